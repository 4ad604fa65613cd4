#include "platform/imaging/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace imaging {

namespace {
constexpr int kBits = 14;
constexpr int32_t kOne = 1 << kBits;
constexpr int32_t kHalf = kOne / 2;
constexpr double kPi = 3.14159265358979323846;
constexpr double kLobes = 3.0;

double lanczos(double x) {
    x = std::fabs(x);
    if (x < 1e-9) return 1.0;
    if (x >= kLobes) return 0.0;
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
Taps makeTaps(int n, double begin, double len, int m) {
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
        if (hi < lo) lo = hi = int(std::lround(c));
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
            if (q[k] > q[big]) big = k;
        }
        q[big] += kOne - total;
        size_t a = 0, b = q.size();
        while (a + 1 < b && q[a] == 0) ++a;
        while (b - 1 > a && q[b - 1] == 0) --b;
        t.first[size_t(i)] = first + int(a);
        t.count[size_t(i)] = int(b - a);
        t.offset[size_t(i)] = int(t.weight.size());
        t.maxCount = std::max(t.maxCount, int(b - a));
        for (size_t k = a; k < b; ++k) t.weight.push_back(int16_t(q[k]));
        if ((b - a) % 2) t.weight.push_back(0);
    }
    return t;
}

inline uint32_t clampChannel(int32_t v) {
    v >>= kBits;
    return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

inline uint32_t packPixel(int32_t r, int32_t g, int32_t b) {
    return 0xff000000u | clampChannel(r + kHalf) << 16 | clampChannel(g + kHalf) << 8 | clampChannel(b + kHalf);
}

// One target pixel of a row from its taps, in plain arithmetic.
[[maybe_unused]] inline uint32_t rowPixel(const uint32_t* p, const int16_t* w, int n) {
    int32_t r = 0, g = 0, b = 0;
    for (int k = 0; k < n; ++k) {
        const uint32_t v = p[k];
        r += w[k] * int32_t((v >> 16) & 255);
        g += w[k] * int32_t((v >> 8) & 255);
        b += w[k] * int32_t(v & 255);
    }
    return packPixel(r, g, b);
}

QImage horizontal(const QImage& src, const Taps& t, int dw) {
    const int h = src.height();
    QImage dst(dw, h, QImage::Format_RGB32);
    if (dst.isNull()) return dst;
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
        auto* d = reinterpret_cast<uint32_t*>(dst.scanLine(y));
        for (int x = 0; x < dw; ++x) {
            const uint32_t* p = s + t.first[size_t(x)];
            const int16_t* w = t.weight.data() + t.offset[size_t(x)];
            const int n = t.count[size_t(x)];
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            __m128i acc = _mm_set1_epi32(kHalf);
            int k = 0;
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
            d[x] = 0xff000000u | uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(acc, acc)));
#else
            d[x] = rowPixel(p, w, n);
#endif
        }
    }
    return dst;
}

QImage vertical(const QImage& src, const Taps& t, int dh) {
    const int w = src.width();
    QImage dst(w, dh, QImage::Format_RGB32);
    if (dst.isNull()) return dst;
    std::vector<const uint32_t*> rows(size_t(t.maxCount) + 1);
    std::vector<int32_t> acc(size_t(w) * 3);
    for (int y = 0; y < dh; ++y) {
        const int n = t.count[size_t(y)];
        const int16_t* wt = t.weight.data() + t.offset[size_t(y)];
        for (int k = 0; k < n; ++k)
            rows[size_t(k)] = reinterpret_cast<const uint32_t*>(src.constScanLine(t.first[size_t(y)] + k));
        rows[size_t(n)] = rows[0]; // the partner of an odd last tap: its weight is zero
        auto* d = reinterpret_cast<uint32_t*>(dst.scanLine(y));
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= w; x += 4) {
            __m128i a0 = _mm_set1_epi32(kHalf), a1 = a0, a2 = a0, a3 = a0;
            for (int k = 0; k < n; k += 2) {
                const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[size_t(k)] + x));
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[size_t(k) + 1] + x));
                int32_t wp;
                std::memcpy(&wp, wt + k, 4);
                const __m128i wv = _mm_set1_epi32(wp);
                const __m128i ul = _mm_unpacklo_epi8(u, zero), uh = _mm_unpackhi_epi8(u, zero);
                const __m128i vl = _mm_unpacklo_epi8(v, zero), vh = _mm_unpackhi_epi8(v, zero);
                a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi16(ul, vl), wv));
                a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi16(ul, vl), wv));
                a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi16(uh, vh), wv));
                a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi16(uh, vh), wv));
            }
            const __m128i lo = _mm_packs_epi32(_mm_srai_epi32(a0, kBits), _mm_srai_epi32(a1, kBits));
            const __m128i hi = _mm_packs_epi32(_mm_srai_epi32(a2, kBits), _mm_srai_epi32(a3, kBits));
            const __m128i px = _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(int(0xff000000u)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), px);
        }
#endif
        if (x < w) {
            std::fill(acc.begin(), acc.begin() + 3 * (w - x), 0);
            for (int k = 0; k < n; ++k) {
                const uint32_t* s = rows[size_t(k)];
                int32_t* a = acc.data();
                for (int i = x; i < w; ++i, a += 3) {
                    const uint32_t v = s[i];
                    a[0] += wt[k] * int32_t((v >> 16) & 255);
                    a[1] += wt[k] * int32_t((v >> 8) & 255);
                    a[2] += wt[k] * int32_t(v & 255);
                }
            }
            const int32_t* a = acc.data();
            for (int i = x; i < w; ++i, a += 3) d[i] = packPixel(a[0], a[1], a[2]);
        }
    }
    return dst;
}

int64_t tapWork(const Taps& t) {
    int64_t n = 0;
    for (int c : t.count) n += (c + 1) / 2;
    return n;
}
} // namespace

QImage Resample(const QImage& in, int width, int height) {
    return Resample(in, QRectF(0, 0, in.width(), in.height()), width, height);
}

QImage Resample(const QImage& in, const QRectF& region, int width, int height) {
    if (in.isNull() || width < 1 || height < 1 || !(region.width() > 0) || !(region.height() > 0)) return {};
    const QImage src = in.format() == QImage::Format_RGB32 ? in : in.convertToFormat(QImage::Format_RGB32);
    if (src.isNull()) return src;
    const int sw = src.width(), sh = src.height();
    const bool sameX = region.left() == 0 && region.width() == sw && width == sw;
    const bool sameY = region.top() == 0 && region.height() == sh && height == sh;
    if (sameX && sameY) return src;
    const Taps tx = makeTaps(sw, region.left(), region.width(), width);
    const Taps ty = makeTaps(sh, region.top(), region.height(), height);
    if (sameX) return vertical(src, ty, height);
    if (sameY) return horizontal(src, tx, width);
    // The order with less work: rows first makes width x sh pixels, columns first
    // sw x height (each by its own taps).
    const int64_t rowsFirst = tapWork(tx) * sh + tapWork(ty) * width;
    const int64_t columnsFirst = tapWork(ty) * sw + tapWork(tx) * height;
    if (rowsFirst <= columnsFirst) {
        const QImage mid = horizontal(src, tx, width);
        return mid.isNull() ? mid : vertical(mid, ty, height);
    }
    const QImage mid = vertical(src, ty, height);
    return mid.isNull() ? mid : horizontal(mid, tx, width);
}

} // namespace imaging
