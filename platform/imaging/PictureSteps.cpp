#include "platform/imaging/PictureSteps.h"

#include <algorithm>

namespace imaging::steps {

// The part of (left, top, width, height) inside a w x h picture, computed without
// overflow whatever the values.
QRect clipRect(int64_t left, int64_t top, int64_t width, int64_t height, int w, int h)
{
    const int64_t l = std::max<int64_t>(left, 0), t = std::max<int64_t>(top, 0);
    const int64_t r = std::min<int64_t>(left + width, w), b = std::min<int64_t>(top + height, h);
    if (width < 1 || height < 1 || r <= l || b <= t)
        return {};
    return QRect(int(l), int(t), int(r - l), int(b - t));
}

void offsetLut(Lut& lut, int level)
{
    const int off = divRound(level * 255, 100);
    for (int v = 0; v < 256; ++v)
        lut[v] = clamp8(v + off);
}

// The 3x3 blur (1 2 1)^T (1 2 1) / 16 of the pixels of rect, edges repeated.
// Returns the blurred pixels of rect, row by row.
std::vector<uint32_t> blur3(const QImage& img, const QRect& rect)
{
    const int W = img.width(), H = img.height();
    const int rw = rect.width(), rh = rect.height();
    // Horizontal sums for the rows rect.top()-1 .. rect.bottom()+1 (clamped).
    std::vector<uint16_t> hs(size_t(rw) * 3 * size_t(rh + 2));
    for (int k = 0; k < rh + 2; ++k) {
        const int y = std::clamp(rect.top() - 1 + k, 0, H - 1);
        const auto* s = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint16_t* d = hs.data() + size_t(k) * 3 * size_t(rw);
        for (int i = 0; i < rw; ++i, d += 3) {
            const int x = rect.left() + i;
            const uint32_t a = s[std::max(x - 1, 0)], b = s[x], c = s[std::min(x + 1, W - 1)];
            for (int ch = 0; ch < 3; ++ch) {
                const int sh = 16 - 8 * ch;
                d[ch] = uint16_t(((a >> sh) & 255) + 2 * ((b >> sh) & 255) + ((c >> sh) & 255));
            }
        }
    }
    std::vector<uint32_t> out(size_t(rw) * size_t(rh));
    for (int j = 0; j < rh; ++j) {
        const uint16_t* r0 = hs.data() + size_t(j) * 3 * size_t(rw);
        const uint16_t* r1 = r0 + 3 * size_t(rw);
        const uint16_t* r2 = r1 + 3 * size_t(rw);
        uint32_t* d = out.data() + size_t(j) * size_t(rw);
        for (int i = 0; i < rw; ++i) {
            uint32_t v = 0xff000000u;
            for (int ch = 0; ch < 3; ++ch) {
                const int k = 3 * i + ch;
                v |= uint32_t((r0[k] + 2 * r1[k] + r2[k] + 8) >> 4) << (16 - 8 * ch);
            }
            d[i] = v;
        }
    }
    return out;
}

// The sums a + 2b + c across a row of w pixels (edge pixels repeated), three a pixel.
void acrossSums(const uint32_t* r, int w, uint16_t* hs)
{
    for (int x = 0; x < w; ++x, hs += 3) {
        const uint32_t a = r[std::max(x - 1, 0)], b = r[x], c = r[std::min(x + 1, w - 1)];
        for (int ch = 0; ch < 3; ++ch) {
            const int sh = 16 - 8 * ch;
            hs[ch] = uint16_t(((a >> sh) & 255) + 2 * ((b >> sh) & 255) + ((c >> sh) & 255));
        }
    }
}

// One row of Sharpen(level): the row cur of w pixels, from the sums across it (at) and
// across the rows above and below it (the row itself at an edge of the picture).
void sharpenRow(const uint16_t* up, const uint16_t* at, const uint16_t* down, const uint32_t* cur, int w, int level,
                uint32_t* out)
{
    for (int x = 0; x < w; ++x) {
        uint32_t v = 0xff000000u;
        for (int ch = 0; ch < 3; ++ch) {
            const int sh = 16 - 8 * ch;
            const size_t k = size_t(3 * x + ch);
            const int q = (up[k] + 2 * at[k] + down[k] + 8) >> 4;
            const int p = int((cur[x] >> sh) & 255);
            const int t = (p - q) * level;
            v |= uint32_t(clamp8(p + (t >= 0 ? (t + 2) / 5 : -((-t + 2) / 5)))) << sh;
        }
        out[x] = v;
    }
}

// The part r of a picture shown in orientation o, as a part of its w x h source.
QRect sourceRect(const QRect& r, Orientation o, int w, int h)
{
    int x0 = o.transpose ? r.top() : r.left(), x1 = o.transpose ? r.bottom() : r.right();
    int y0 = o.transpose ? r.left() : r.top(), y1 = o.transpose ? r.right() : r.bottom();
    if (o.reverseX) {
        std::swap(x0, x1);
        x0 = w - 1 - x0;
        x1 = w - 1 - x1;
    }
    if (o.reverseY) {
        std::swap(y0, y1);
        y0 = h - 1 - y0;
        y1 = h - 1 - y1;
    }
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// The content area of a W x H picture after `turns` quarter turns counter-clockwise.
QRectF turnedContent(const QRectF& a, int turns, int W, int H)
{
    if (turns == 1)
        return QRectF(a.top(), W - a.right(), a.height(), a.width());
    if (turns == 2)
        return QRectF(W - a.right(), H - a.bottom(), a.width(), a.height());
    return QRectF(H - a.bottom(), a.left(), a.height(), a.width());
}

} // namespace imaging::steps
