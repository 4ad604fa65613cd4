#include "platform/imaging/Resample.h"

#include "platform/imaging/PixelMemory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace imaging {

namespace {
constexpr int kBits = 14;
constexpr int32_t kOne = 1 << kBits;
constexpr int32_t kHalf = kOne / 2;
constexpr double kPi = 3.14159265358979323846;
constexpr double kLobes = 3.0;

double lanczos(double x)
{
    x = std::fabs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= kLobes)
        return 0.0;
    const double px = kPi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// For each target index: the first source index and its weights from there on
// (adding up to kOne). Weights go in pairs (an odd count ends with a zero weight)
// so that two taps are summed in one step.
struct Taps {
    std::vector<int> first, count, offset; // offset: index of the first pair
    std::vector<int16_t> weight;           // pairs: w0 w1 | w2 w3 | ...
    int maxCount = 0;
};

// Target pixel i of m covers begin + i * len / m .. begin + (i + 1) * len / m of a
// source axis of n pixels.
Taps makeTaps(int n, double begin, double len, int m)
{
    Taps t;
    t.first.resize(size_t(m));
    t.count.resize(size_t(m));
    t.offset.resize(size_t(m));
    const double scale = len / m;
    const bool shrink = scale > 1.0;
    const double support = shrink ? kLobes * scale : 1.0;
    std::vector<double> w;
    for (int i = 0; i < m; ++i) {
        // The target pixel's centre in source pixel indexes (pixel j's centre is j).
        const double c = begin + (i + 0.5) * scale - 0.5;
        int lo = int(std::floor(c - support)) + 1, hi = int(std::ceil(c + support)) - 1;
        if (hi < lo)
            lo = hi = int(std::lround(c));
        const int first = std::clamp(lo, 0, n - 1), last = std::clamp(hi, 0, n - 1);
        w.assign(size_t(last - first + 1), 0.0);
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            const double d = j - c;
            const double v = shrink ? lanczos(d / scale) : std::max(0.0, 1.0 - std::fabs(d));
            w[size_t(std::clamp(j, 0, n - 1) - first)] += v;
            sum += v;
        }
        if (!(sum > 1e-12)) {
            std::fill(w.begin(), w.end(), 0.0);
            w[size_t(std::clamp(int(std::lround(c)), first, last) - first)] = sum = 1.0;
        }
        // Whole-number weights; what rounding left over goes to the largest one.
        // Zero weights at either end are dropped.
        std::vector<int32_t> q(w.size());
        int32_t total = 0;
        size_t big = 0;
        for (size_t k = 0; k < w.size(); ++k) {
            q[k] = int32_t(std::lround(w[k] / sum * kOne));
            total += q[k];
            if (q[k] > q[big])
                big = k;
        }
        q[big] += kOne - total;
        size_t a = 0, b = q.size();
        while (a + 1 < b && q[a] == 0)
            ++a;
        while (b - 1 > a && q[b - 1] == 0)
            --b;
        t.first[size_t(i)] = first + int(a);
        t.count[size_t(i)] = int(b - a);
        t.offset[size_t(i)] = int(t.weight.size());
        t.maxCount = std::max(t.maxCount, int(b - a));
        for (size_t k = a; k < b; ++k)
            t.weight.push_back(int16_t(q[k]));
        if ((b - a) % 2)
            t.weight.push_back(0);
    }
    return t;
}

inline uint32_t clampChannel(int32_t v)
{
    v >>= kBits;
    return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

inline uint32_t packPixel(int32_t r, int32_t g, int32_t b)
{
    return 0xff000000u | clampChannel(r + kHalf) << 16 | clampChannel(g + kHalf) << 8 | clampChannel(b + kHalf);
}

// One target pixel of a row from its taps, in plain arithmetic.
[[maybe_unused]] inline uint32_t rowPixel(const uint32_t* p, const int16_t* w, int n)
{
    int32_t r = 0, g = 0, b = 0;
    for (int k = 0; k < n; ++k) {
        const uint32_t v = p[k];
        r += w[k] * int32_t((v >> 16) & 255);
        g += w[k] * int32_t((v >> 8) & 255);
        b += w[k] * int32_t(v & 255);
    }
    return packPixel(r, g, b);
}

// One target pixel of a row, two taps at a time.
#if defined(__SSE2__)
inline uint32_t rowPixelSse2(const uint32_t* p, const int16_t* w, int n, int k, __m128i acc)
{
    const __m128i zero = _mm_setzero_si128();
    for (; k + 1 < n; k += 2) {
        // b0 g0 r0 a0 b1 g1 r1 a1 -> b0 b1 g0 g1 r0 r1 a0 a1, times w0 w1 and summed in pairs.
        const __m128i px = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + k)), zero);
        const __m128i pairs = _mm_unpacklo_epi16(px, _mm_srli_si128(px, 8));
        int32_t wp;
        std::memcpy(&wp, w + k, 4);
        acc = _mm_add_epi32(acc, _mm_madd_epi16(pairs, _mm_set1_epi32(wp)));
    }
    if (k < n) {
        const __m128i px = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p[k])), zero);
        acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi16(px, zero), _mm_set1_epi32(uint16_t(w[k]))));
    }
    acc = _mm_srai_epi32(acc, kBits);
    acc = _mm_packs_epi32(acc, acc);
    return 0xff000000u | uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(acc, acc)));
}

void rowSse2(const uint32_t* s, uint32_t* d, const Taps& t, int dw)
{
    for (int x = 0; x < dw; ++x)
        d[x] = rowPixelSse2(s + t.first[size_t(x)], t.weight.data() + t.offset[size_t(x)], t.count[size_t(x)], 0,
                            _mm_set1_epi32(kHalf));
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define TESSALY_AVX2 1
// Four taps at a time: two pairs side by side in the two halves of a register.
__attribute__((target("avx2"))) void rowAvx2(const uint32_t* s, uint32_t* d, const Taps& t, int dw)
{
    // Per half: words b0 g0 r0 a0 b1 g1 r1 a1 -> b0 b1 g0 g1 r0 r1 a0 a1.
    const __m256i order = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3, 10,
                                           11, 4, 5, 12, 13, 6, 7, 14, 15);
    const __m256i spread = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    for (int x = 0; x < dw; ++x) {
        const uint32_t* p = s + t.first[size_t(x)];
        const int16_t* w = t.weight.data() + t.offset[size_t(x)];
        const int n = t.count[size_t(x)];
        __m256i acc = _mm256_setzero_si256();
        int k = 0;
        for (; k + 3 < n; k += 4) {
            const __m256i px = _mm256_shuffle_epi8(
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k))), order);
            const __m256i wv = _mm256_permutevar8x32_epi32(
                _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + k))), spread);
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(px, wv));
        }
        const __m128i sum = _mm_add_epi32(_mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1)),
                                          _mm_set1_epi32(kHalf));
        d[x] = rowPixelSse2(p, w, n, k, sum);
    }
}
#endif

[[maybe_unused]] void rowScalar(const uint32_t* s, uint32_t* d, const Taps& t, int dw)
{
    for (int x = 0; x < dw; ++x)
        d[x] = rowPixel(s + t.first[size_t(x)], t.weight.data() + t.offset[size_t(x)], t.count[size_t(x)]);
}

using RowFn = void (*)(const uint32_t*, uint32_t*, const Taps&, int);

RowFn rowFunction()
{
#if defined(TESSALY_AVX2)
    if (__builtin_cpu_supports("avx2"))
        return rowAvx2;
#endif
#if defined(__SSE2__)
    return rowSse2;
#else
    return rowScalar;
#endif
}

// Rows: each target pixel sums its source pixels.
QImage horizontal(const QImage& src, const Taps& t, int dw)
{
    const int h = src.height();
    QImage dst = NewPixels(dw, h);
    if (dst.isNull())
        return dst;
    static const RowFn row = rowFunction();
    for (int y = 0; y < h; ++y)
        row(reinterpret_cast<const uint32_t*>(src.constScanLine(y)), reinterpret_cast<uint32_t*>(dst.scanLine(y)), t,
            dw);
    return dst;
}

#if defined(TESSALY_AVX2)
// Columns, eight pixels at a time. The accumulators of a group of eight lie in the
// order the unpacking leaves them (pixels 0 and 4, 1 and 5, ...), which the packing
// undoes; returns how many pixels were done.
__attribute__((target("avx2"))) int columnsAvx2(const uint32_t* u, const uint32_t* v, int32_t wp, int32_t* acc, int bw)
{
    const __m256i wv = _mm256_set1_epi32(wp), zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= bw; i += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i));
        const __m256i al = _mm256_unpacklo_epi8(a, zero), ah = _mm256_unpackhi_epi8(a, zero);
        const __m256i bl = _mm256_unpacklo_epi8(b, zero), bh = _mm256_unpackhi_epi8(b, zero);
        auto* q = reinterpret_cast<__m256i*>(acc + 4 * i);
        _mm256_storeu_si256(
            q, _mm256_add_epi32(_mm256_loadu_si256(q), _mm256_madd_epi16(_mm256_unpacklo_epi16(al, bl), wv)));
        _mm256_storeu_si256(
            q + 1, _mm256_add_epi32(_mm256_loadu_si256(q + 1), _mm256_madd_epi16(_mm256_unpackhi_epi16(al, bl), wv)));
        _mm256_storeu_si256(
            q + 2, _mm256_add_epi32(_mm256_loadu_si256(q + 2), _mm256_madd_epi16(_mm256_unpacklo_epi16(ah, bh), wv)));
        _mm256_storeu_si256(
            q + 3, _mm256_add_epi32(_mm256_loadu_si256(q + 3), _mm256_madd_epi16(_mm256_unpackhi_epi16(ah, bh), wv)));
    }
    return i;
}

__attribute__((target("avx2"))) int packAvx2(const int32_t* acc, uint32_t* d, int bw)
{
    int i = 0;
    for (; i + 8 <= bw; i += 8) {
        const auto* q = reinterpret_cast<const __m256i*>(acc + 4 * i);
        const __m256i lo = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_loadu_si256(q), kBits),
                                              _mm256_srai_epi32(_mm256_loadu_si256(q + 1), kBits));
        const __m256i hi = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_loadu_si256(q + 2), kBits),
                                              _mm256_srai_epi32(_mm256_loadu_si256(q + 3), kBits));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(int(0xff000000u))));
    }
    return i;
}
#endif

// One target row of the columns pass: sums its n source rows (rows[n] repeats rows[0],
// the partner of an odd last tap, whose weight is zero), two at a time, into integer
// accumulators for a block of the row that stays in the first-level cache.
void columnRow(const uint32_t* const* rows, const int16_t* wt, int n, uint32_t* d, int w, int32_t* acc)
{
    constexpr int kBlock = 512; // pixels; acc holds 4 x kBlock
#if defined(TESSALY_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    for (int x0 = 0; x0 < w; x0 += kBlock) {
        const int bw = std::min(kBlock, w - x0);
        std::fill(acc, acc + 4 * bw, kHalf);
        for (int k = 0; k < n; k += 2) {
            const uint32_t* u = rows[k] + x0;
            const uint32_t* v = rows[k + 1] + x0;
            const int32_t w0 = wt[k], w1 = wt[k + 1];
            int32_t wp;
            std::memcpy(&wp, wt + k, 4);
            int i = 0;
#if defined(TESSALY_AVX2)
            if (avx2)
                i = columnsAvx2(u, v, wp, acc, bw);
#endif
#if defined(__SSE2__)
            const __m128i wv = _mm_set1_epi32(wp), zero = _mm_setzero_si128();
            for (; i + 4 <= bw; i += 4) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
                const __m128i al = _mm_unpacklo_epi8(a, zero), ah = _mm_unpackhi_epi8(a, zero);
                const __m128i bl = _mm_unpacklo_epi8(b, zero), bh = _mm_unpackhi_epi8(b, zero);
                auto* q = reinterpret_cast<__m128i*>(acc + 4 * i);
                _mm_storeu_si128(q, _mm_add_epi32(_mm_loadu_si128(q), _mm_madd_epi16(_mm_unpacklo_epi16(al, bl), wv)));
                _mm_storeu_si128(q + 1,
                                 _mm_add_epi32(_mm_loadu_si128(q + 1), _mm_madd_epi16(_mm_unpackhi_epi16(al, bl), wv)));
                _mm_storeu_si128(q + 2,
                                 _mm_add_epi32(_mm_loadu_si128(q + 2), _mm_madd_epi16(_mm_unpacklo_epi16(ah, bh), wv)));
                _mm_storeu_si128(q + 3,
                                 _mm_add_epi32(_mm_loadu_si128(q + 3), _mm_madd_epi16(_mm_unpackhi_epi16(ah, bh), wv)));
            }
#endif
            for (; i < bw; ++i) {
                int32_t* a = acc + 4 * i;
                for (int c = 0; c < 4; ++c)
                    a[c] += w0 * int32_t((u[i] >> (8 * c)) & 255) + w1 * int32_t((v[i] >> (8 * c)) & 255);
            }
        }
        int i = 0;
#if defined(TESSALY_AVX2)
        if (avx2)
            i = packAvx2(acc, d + x0, bw);
#endif
#if defined(__SSE2__)
        for (; i + 4 <= bw; i += 4) {
            const auto* q = reinterpret_cast<const __m128i*>(acc + 4 * i);
            const __m128i lo = _mm_packs_epi32(_mm_srai_epi32(_mm_loadu_si128(q), kBits),
                                               _mm_srai_epi32(_mm_loadu_si128(q + 1), kBits));
            const __m128i hi = _mm_packs_epi32(_mm_srai_epi32(_mm_loadu_si128(q + 2), kBits),
                                               _mm_srai_epi32(_mm_loadu_si128(q + 3), kBits));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x0 + i),
                             _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(int(0xff000000u))));
        }
#endif
        for (; i < bw; ++i) {
            const int32_t* a = acc + 4 * i;
            d[x0 + i] = 0xff000000u | clampChannel(a[2]) << 16 | clampChannel(a[1]) << 8 | clampChannel(a[0]);
        }
    }
}
constexpr int kColumnAcc = 512 * 4;

// Columns: each target row sums its source rows.
QImage vertical(const QImage& src, const Taps& t, int dh)
{
    const int w = src.width();
    QImage dst = NewPixels(w, dh);
    if (dst.isNull())
        return dst;
    std::vector<const uint32_t*> rows(size_t(t.maxCount) + 1);
    std::vector<int32_t> acc(kColumnAcc);
    for (int y = 0; y < dh; ++y) {
        const int n = t.count[size_t(y)];
        for (int k = 0; k < n; ++k)
            rows[size_t(k)] = reinterpret_cast<const uint32_t*>(src.constScanLine(t.first[size_t(y)] + k));
        rows[size_t(n)] = rows[0];
        columnRow(rows.data(), t.weight.data() + t.offset[size_t(y)], n, reinterpret_cast<uint32_t*>(dst.scanLine(y)),
                  w, acc.data());
    }
    return dst;
}

int64_t tapWork(const Taps& t)
{
    int64_t n = 0;
    for (int c : t.count)
        n += (c + 1) / 2;
    return n;
}

// How a resample runs: its taps and the order of its passes.
struct Plan {
    enum Mode { Copy, Rows, Columns, RowsFirst, ColumnsFirst } mode = Copy;
    Taps tx, ty;
};

Plan makePlan(int sw, int sh, const QRectF& region, int width, int height)
{
    Plan p;
    const bool sameX = region.left() == 0 && region.width() == sw && width == sw;
    const bool sameY = region.top() == 0 && region.height() == sh && height == sh;
    if (sameX && sameY)
        return p;
    p.tx = makeTaps(sw, region.left(), region.width(), width);
    p.ty = makeTaps(sh, region.top(), region.height(), height);
    if (sameX) {
        p.mode = Plan::Columns;
    } else if (sameY) {
        p.mode = Plan::Rows;
    } else {
        // The order with less work: rows first makes width x sh pixels, columns first
        // sw x height (each by its own taps).
        const int64_t rowsFirst = tapWork(p.tx) * sh + tapWork(p.ty) * width;
        const int64_t columnsFirst = tapWork(p.ty) * sw + tapWork(p.tx) * height;
        p.mode = rowsFirst <= columnsFirst ? Plan::RowsFirst : Plan::ColumnsFirst;
    }
    return p;
}

bool validRequest(int sw, int sh, const QRectF& region, int width, int height)
{
    return sw >= 1 && sh >= 1 && width >= 1 && height >= 1 && region.width() > 0 && region.height() > 0;
}

// The taps of an axis of n source pixels read from the far end: target m - 1 - i takes
// the weights of target i on the source pixels n - 1 - j.
Taps reversed(const Taps& t, int n)
{
    Taps r;
    const size_t m = t.first.size();
    r.first.resize(m);
    r.count.resize(m);
    r.offset.resize(m);
    r.maxCount = t.maxCount;
    for (size_t u = 0; u < m; ++u) {
        const size_t i = m - 1 - u;
        const int c = t.count[i];
        r.first[u] = n - t.first[i] - c;
        r.count[u] = c;
        r.offset[u] = int(r.weight.size());
        for (int k = c - 1; k >= 0; --k)
            r.weight.push_back(t.weight[size_t(t.offset[i] + k)]);
        if (c % 2)
            r.weight.push_back(0);
    }
    return r;
}

// The plan of a resample of the source shown in orientation o, made on the source's
// own rows: the same taps and order of passes as the oriented picture's plan, carried
// over to the source's axes; the target comes out in the source's orientation.
Plan orientedPlan(int sw, int sh, const QRectF& region, int width, int height, Orientation o)
{
    const bool tr = o.transpose;
    const Plan d = makePlan(tr ? sh : sw, tr ? sw : sh, region, width, height);
    if (d.mode == Plan::Copy)
        return d;
    Plan p;
    p.tx = tr ? d.ty : d.tx;
    p.ty = tr ? d.tx : d.ty;
    if (o.reverseX)
        p.tx = reversed(p.tx, sw);
    if (o.reverseY)
        p.ty = reversed(p.ty, sh);
    switch (d.mode) {
    case Plan::Rows: p.mode = tr ? Plan::Columns : Plan::Rows; break;
    case Plan::Columns: p.mode = tr ? Plan::Rows : Plan::Columns; break;
    case Plan::RowsFirst: p.mode = tr ? Plan::ColumnsFirst : Plan::RowsFirst; break;
    case Plan::ColumnsFirst: p.mode = tr ? Plan::RowsFirst : Plan::ColumnsFirst; break;
    case Plan::Copy: break;
    }
    return p;
}
} // namespace

Orientation Orientation::Mirrored() const
{
    Orientation o = *this;
    (transpose ? o.reverseY : o.reverseX) ^= true;
    return o;
}

Orientation Orientation::Flipped() const
{
    Orientation o = *this;
    (transpose ? o.reverseX : o.reverseY) ^= true;
    return o;
}

Orientation Orientation::TurnedLeft() const
{
    return transpose ? Orientation{false, reverseX, !reverseY} : Orientation{true, !reverseX, reverseY};
}

QPoint Orientation::SourceOf(int x, int y, int w, int h) const
{
    const int a = transpose ? y : x, b = transpose ? x : y;
    return QPoint(reverseX ? w - 1 - a : a, reverseY ? h - 1 - b : b);
}

QImage Orient(const QImage& src, Orientation o)
{
    if (o.IsIdentity() || src.isNull())
        return src;
    const int w = src.width(), h = src.height();
    const int rw = o.transpose ? h : w, rh = o.transpose ? w : h;
    QImage dst = NewPixels(rw, rh);
    if (dst.isNull())
        return dst;
    const auto* s = reinterpret_cast<const uint32_t*>(src.constBits());
    const qsizetype ss = src.bytesPerLine() / 4;
    // Source pixel of (x, y): s[sx(x, y) + sy(x, y) * ss], both moving by whole steps.
    const QPoint o0 = o.SourceOf(0, 0, w, h), ox = o.SourceOf(1, 0, w, h), oy = o.SourceOf(0, 1, w, h);
    const qsizetype base = o0.x() + o0.y() * ss;
    const qsizetype stepX = (ox.x() - o0.x()) + (ox.y() - o0.y()) * ss;
    const qsizetype stepY = (oy.x() - o0.x()) + (oy.y() - o0.y()) * ss;
    constexpr int T = 64;
    for (int by = 0; by < rh; by += T)
        for (int bx = 0; bx < rw; bx += T)
            for (int y = by; y < std::min(by + T, rh); ++y) {
                auto* d = reinterpret_cast<uint32_t*>(dst.scanLine(y));
                const uint32_t* p = s + base + y * stepY + bx * stepX;
                for (int x = bx; x < std::min(bx + T, rw); ++x, p += stepX)
                    d[x] = *p;
            }
    return dst;
}

QImage Resample(const QImage& in, int width, int height)
{
    return Resample(in, QRectF(0, 0, in.width(), in.height()), width, height);
}

QImage Resample(const QImage& in, const QRectF& region, int width, int height)
{
    if (in.isNull() || !validRequest(in.width(), in.height(), region, width, height))
        return {};
    const QImage src = in.format() == QImage::Format_RGB32 ? in : in.convertToFormat(QImage::Format_RGB32);
    if (src.isNull())
        return src;
    const Plan p = makePlan(src.width(), src.height(), region, width, height);
    switch (p.mode) {
    case Plan::Copy: return src;
    case Plan::Columns: return vertical(src, p.ty, height);
    case Plan::Rows: return horizontal(src, p.tx, width);
    case Plan::RowsFirst: {
        const QImage mid = horizontal(src, p.tx, width);
        return mid.isNull() ? mid : vertical(mid, p.ty, height);
    }
    case Plan::ColumnsFirst: break;
    }
    const QImage mid = vertical(src, p.ty, height);
    return mid.isNull() ? mid : horizontal(mid, p.tx, width);
}

struct BandResampler::State {
    Plan plan;
    int sw = 0, sh = 0, dw = 0, dh = 0;
    int ringRows = 0, ringWidth = 0;
    std::vector<uint32_t> ring; // ringRows rows of ringWidth pixels; source row y in slot y % ringRows
    std::vector<uint32_t> mid;  // one row of the columns pass when rows come second
    std::vector<int32_t> acc;
    std::vector<const uint32_t*> rows;
    int next = 0;     // the next target row
    int received = 0; // source rows taken so far
    QImage dst;
    Orientation orientation;
};

BandResampler::BandResampler(int srcWidth, int srcHeight, const QRectF& region, int width, int height)
    : BandResampler(srcWidth, srcHeight, region, width, height, Orientation{})
{}

BandResampler::BandResampler(int srcWidth, int srcHeight, const QRectF& region, int width, int height, Orientation o)
    : m(std::make_unique<State>())
{
    if (!validRequest(srcWidth, srcHeight, region, width, height))
        return;
    State& s = *m;
    s.orientation = o;
    s.plan = orientedPlan(srcWidth, srcHeight, region, width, height, o);
    // The target in the source's orientation.
    if (o.transpose)
        std::swap(width, height);
    s.sw = srcWidth;
    s.sh = srcHeight;
    s.dw = width;
    s.dh = height;
    s.dst = NewPixels(width, height);
    if (s.dst.isNull())
        return;
    const Plan::Mode mode = s.plan.mode;
    if (mode == Plan::Columns || mode == Plan::RowsFirst || mode == Plan::ColumnsFirst) {
        // Target row i is made once the last source row any row up to i needs has come
        // in; the ring keeps every row from the first that target row needs.
        const Taps& t = s.plan.ty;
        int reach = -1;
        for (int i = 0; i < height; ++i) {
            reach = std::max(reach, t.first[size_t(i)] + t.count[size_t(i)] - 1);
            s.ringRows = std::max(s.ringRows, reach - t.first[size_t(i)] + 1);
        }
        s.ringWidth = mode == Plan::RowsFirst ? width : srcWidth;
        s.ring.resize(size_t(s.ringRows) * size_t(s.ringWidth));
        s.rows.resize(size_t(t.maxCount) + 1);
        s.acc.resize(kColumnAcc);
        if (mode == Plan::ColumnsFirst)
            s.mid.resize(size_t(srcWidth));
    }
}

BandResampler::~BandResampler() = default;

bool BandResampler::IsNull() const
{
    return m->dst.isNull();
}

int64_t BandResampler::BufferBytes() const
{
    return int64_t(m->ring.size() + m->mid.size()) * 4 + int64_t(m->acc.size()) * 4;
}

void BandResampler::Push(const uint32_t* row)
{
    State& s = *m;
    if (s.dst.isNull() || s.received >= s.sh)
        return;
    const int y = s.received++;
    static const RowFn rowFn = rowFunction();
    switch (s.plan.mode) {
    case Plan::Copy: std::memcpy(s.dst.scanLine(y), row, size_t(s.sw) * 4); return;
    case Plan::Rows: rowFn(row, reinterpret_cast<uint32_t*>(s.dst.scanLine(y)), s.plan.tx, s.dw); return;
    case Plan::RowsFirst:
        rowFn(row, s.ring.data() + size_t(y % s.ringRows) * size_t(s.ringWidth), s.plan.tx, s.dw);
        break;
    case Plan::Columns:
    case Plan::ColumnsFirst:
        std::memcpy(s.ring.data() + size_t(y % s.ringRows) * size_t(s.ringWidth), row, size_t(s.sw) * 4);
        break;
    }
    const Taps& t = s.plan.ty;
    while (s.next < s.dh && t.first[size_t(s.next)] + t.count[size_t(s.next)] - 1 <= y) {
        const int i = s.next++;
        const int n = t.count[size_t(i)];
        for (int k = 0; k < n; ++k)
            s.rows[size_t(k)] = s.ring.data() + size_t((t.first[size_t(i)] + k) % s.ringRows) * size_t(s.ringWidth);
        s.rows[size_t(n)] = s.rows[0];
        auto* d = reinterpret_cast<uint32_t*>(s.dst.scanLine(i));
        const int16_t* wt = t.weight.data() + t.offset[size_t(i)];
        if (s.plan.mode == Plan::ColumnsFirst) {
            columnRow(s.rows.data(), wt, n, s.mid.data(), s.sw, s.acc.data());
            rowFn(s.mid.data(), d, s.plan.tx, s.dw);
        } else {
            columnRow(s.rows.data(), wt, n, d, s.ringWidth, s.acc.data());
        }
    }
}

bool BandResampler::Done() const
{
    return !m->dst.isNull() && m->received >= m->sh;
}

QImage BandResampler::Take()
{
    if (!Done())
        return {};
    QImage d = Orient(m->dst, m->orientation);
    m->dst = QImage();
    return d;
}

} // namespace imaging
