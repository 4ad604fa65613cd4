#include "platform/imaging/Resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace imaging {

namespace {
constexpr int kOne = 1 << 14;

// For each target index: the first source index and the weights of the source
// indexes from there on (they add up to kOne).
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> offset;
    std::vector<int32_t> weight;
};

Taps makeTaps(int n, int m) {
    Taps t;
    t.first.resize(size_t(m));
    t.count.resize(size_t(m));
    t.offset.resize(size_t(m));
    for (int i = 0; i < m; ++i) {
        t.offset[size_t(i)] = int(t.weight.size());
        if (m <= n) {
            // Target pixel i covers [i*n, (i+1)*n) in units of 1/m source pixel.
            const int64_t a = int64_t(i) * n, b = a + n;
            const int j0 = int(a / m), j1 = int((b + m - 1) / m);
            int32_t sum = 0, bigIdx = 0, big = -1;
            for (int j = j0; j < j1; ++j) {
                const int64_t lo = std::max<int64_t>(a, int64_t(j) * m), hi = std::min<int64_t>(b, int64_t(j + 1) * m);
                const auto w = int32_t((hi - lo) * kOne / n);
                if (w > big) { big = w; bigIdx = int(t.weight.size()); }
                t.weight.push_back(w);
                sum += w;
            }
            t.weight[size_t(bigIdx)] += kOne - sum;
            t.first[size_t(i)] = j0;
            t.count[size_t(i)] = j1 - j0;
        } else {
            // Centre of target pixel i in source coordinates: ((2i+1) n - m) / 2m.
            const int64_t num = int64_t(2 * i + 1) * n - m, den = int64_t(2) * m;
            int64_t j0 = num >= 0 ? num / den : -((-num + den - 1) / den);
            int64_t frac = num - j0 * den;
            if (j0 < 0) { j0 = 0; frac = 0; }
            if (j0 >= n - 1) { j0 = n - 1; frac = 0; }
            const auto w1 = int32_t(frac * kOne / den);
            t.first[size_t(i)] = int(j0);
            if (w1 == 0) {
                t.count[size_t(i)] = 1;
                t.weight.push_back(kOne);
            } else {
                t.count[size_t(i)] = 2;
                t.weight.push_back(kOne - w1);
                t.weight.push_back(w1);
            }
        }
    }
    return t;
}

inline uint32_t pack(int32_t r, int32_t g, int32_t b) {
    constexpr int32_t half = kOne / 2;
    return 0xff000000u | uint32_t((r + half) >> 14) << 16 | uint32_t((g + half) >> 14) << 8 | uint32_t((b + half) >> 14);
}

QImage horizontal(const QImage& src, int dw) {
    const int sw = src.width(), h = src.height();
    QImage dst(dw, h, QImage::Format_RGB32);
    if (dst.isNull()) return dst;
    const Taps t = makeTaps(sw, dw);
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
        auto* d = reinterpret_cast<uint32_t*>(dst.scanLine(y));
        for (int x = 0; x < dw; ++x) {
            const uint32_t* p = s + t.first[size_t(x)];
            const int32_t* w = t.weight.data() + t.offset[size_t(x)];
            int32_t r = 0, g = 0, b = 0;
            for (int k = 0, n = t.count[size_t(x)]; k < n; ++k) {
                const uint32_t v = p[k];
                r += w[k] * int32_t((v >> 16) & 255);
                g += w[k] * int32_t((v >> 8) & 255);
                b += w[k] * int32_t(v & 255);
            }
            d[x] = pack(r, g, b);
        }
    }
    return dst;
}

QImage vertical(const QImage& src, int dh) {
    const int w = src.width(), sh = src.height();
    QImage dst(w, dh, QImage::Format_RGB32);
    if (dst.isNull()) return dst;
    const Taps t = makeTaps(sh, dh);
    std::vector<int32_t> acc(size_t(w) * 3);
    for (int y = 0; y < dh; ++y) {
        std::fill(acc.begin(), acc.end(), 0);
        const int32_t* wt = t.weight.data() + t.offset[size_t(y)];
        for (int k = 0, n = t.count[size_t(y)]; k < n; ++k) {
            const auto* s = reinterpret_cast<const uint32_t*>(src.constScanLine(t.first[size_t(y)] + k));
            const int32_t wk = wt[k];
            int32_t* a = acc.data();
            for (int x = 0; x < w; ++x, a += 3) {
                const uint32_t v = s[x];
                a[0] += wk * int32_t((v >> 16) & 255);
                a[1] += wk * int32_t((v >> 8) & 255);
                a[2] += wk * int32_t(v & 255);
            }
        }
        auto* d = reinterpret_cast<uint32_t*>(dst.scanLine(y));
        const int32_t* a = acc.data();
        for (int x = 0; x < w; ++x, a += 3) d[x] = pack(a[0], a[1], a[2]);
    }
    return dst;
}
} // namespace

QImage Resample(const QImage& in, int width, int height) {
    if (in.isNull() || width < 1 || height < 1) return {};
    const QImage src = in.format() == QImage::Format_RGB32 ? in : in.convertToFormat(QImage::Format_RGB32);
    const int sw = src.width(), sh = src.height();
    if (sw == width && sh == height) return src;
    if (sw == width) return vertical(src, height);
    if (sh == height) return horizontal(src, width);
    // Work through the smaller intermediate picture.
    if (int64_t(width) * sh <= int64_t(sw) * height) {
        const QImage mid = horizontal(src, width);
        return mid.isNull() ? mid : vertical(mid, height);
    }
    const QImage mid = vertical(src, height);
    return mid.isNull() ? mid : horizontal(mid, width);
}

} // namespace imaging
