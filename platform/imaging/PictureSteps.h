#pragma once
// What the picture's operations and its waiting decode share: the pixel helpers (the
// colour tables, the blur, the sharpening of a row, the button edges, a part of the
// picture as it lies on its decode) and the steps a waiting picture replays on the rows
// of its decode.
#include "platform/imaging/Resample.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace imaging::steps {

// The part of (left, top, width, height) inside a w x h picture, computed without
// overflow whatever the values.
QRect clipRect(int64_t left, int64_t top, int64_t width, int64_t height, int w, int h);

inline uint8_t clamp8(int v)
{
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}
// a / b rounded to the nearest whole number, halves away from zero (b > 0).
inline int divRound(int a, int b)
{
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

using Lut = uint8_t[256];

void offsetLut(Lut& lut, int level);

// The 3x3 blur (1 2 1)^T (1 2 1) / 16 of the pixels of rect, edges repeated.
// Returns the blurred pixels of rect, row by row.
std::vector<uint32_t> blur3(const QImage& img, const QRect& rect);

// The sums a + 2b + c across a row of w pixels (edge pixels repeated), three a pixel.
void acrossSums(const uint32_t* r, int w, uint16_t* hs);

// One row of Sharpen(level): the row cur of w pixels, from the sums across it (at) and
// across the rows above and below it (the row itself at an edge of the picture).
void sharpenRow(const uint16_t* up, const uint16_t* at, const uint16_t* down, const uint32_t* cur, int w, int level,
                uint32_t* out);

// The button edges of a W x H picture, e pixels wide (0 < e <= W / 2, H / 2), at its
// pixel (x, y): full and half the opacity in percent.
struct ButtonEdge {
    int W, H, e, full, half;
    bool raised;
    bool Touches(int x, int y) const { return std::min({x, y, W - 1 - x, H - 1 - y}) < e; }
    uint32_t Shade(uint32_t v, int x, int y) const
    {
        const int dt = y, db = H - 1 - y, dl = x, dr = W - 1 - x;
        const int dv = std::min(dt, db), dh = std::min(dl, dr);
        if (std::min(dv, dh) >= e)
            return v;
        if (dv <= dh)
            return shade(v, full, (dt <= db) == raised);
        return shade(v, half, (dr < dl) == raised);
    }
    static uint32_t shade(uint32_t v, int p, bool light)
    {
        uint32_t o = 0xff000000u;
        for (int sh = 0; sh <= 16; sh += 8) {
            const int c = int((v >> sh) & 255);
            o |= uint32_t(light ? c + (255 - c) * p / 100 : c - c * p / 100) << sh;
        }
        return o;
    }
};

// The part r of a picture shown in orientation o, as a part of its w x h source.
QRect sourceRect(const QRect& r, Orientation o, int w, int h);

// The content area of a W x H picture after `turns` quarter turns counter-clockwise.
QRectF turnedContent(const QRectF& a, int turns, int W, int H);

// A colour change of every pixel by itself: channel tables, or a change of saturation,
// which mixes the channels.
struct PixelStep {
    bool saturate = false;
    int saturation = 0;
    Lut r, g, b;

    void Apply(uint32_t* p, int w) const
    {
        if (!saturate) {
            for (int x = 0; x < w; ++x) {
                const uint32_t v = p[x];
                p[x] = 0xff000000u | uint32_t(r[(v >> 16) & 255]) << 16 | uint32_t(g[(v >> 8) & 255]) << 8 | b[v & 255];
            }
            return;
        }
        const int f = 100 + saturation;
        for (int x = 0; x < w; ++x) {
            const int R = int((p[x] >> 16) & 255), G = int((p[x] >> 8) & 255), B = int(p[x] & 255);
            const int Y = (299 * R + 587 * G + 114 * B + 500) / 1000;
            if (f == 0) {
                p[x] = 0xff000000u | uint32_t(Y) << 16 | uint32_t(Y) << 8 | uint32_t(Y);
                continue;
            }
            p[x] = 0xff000000u | uint32_t(clamp8(Y + divRound((R - Y) * f, 100))) << 16 |
                   uint32_t(clamp8(Y + divRound((G - Y) * f, 100))) << 8 | clamp8(Y + divRound((B - Y) * f, 100));
        }
    }
    // This step after `first`, as one step (both tables).
    void After(const PixelStep& first)
    {
        for (int v = 0; v < 256; ++v) {
            r[v] = r[first.r[v]];
            g[v] = g[first.g[v]];
            b[v] = b[first.b[v]];
        }
    }
    static PixelStep Tables(const Lut& lr, const Lut& lg, const Lut& lb)
    {
        PixelStep st;
        std::copy(lr, lr + 256, st.r);
        std::copy(lg, lg + 256, st.g);
        std::copy(lb, lb + 256, st.b);
        return st;
    }
};

struct Deferred {
    // A change made while the pixels waited, on the picture as it was then.
    struct Step {
        enum Kind { Pixels, Sharpen, Button } kind = Pixels;
        PixelStep pixels;
        QRect region;                          // Sharpen, Button: the part of the decode the picture was
        Orientation orient;                    // Button: how the picture lay on it
        int level = 0;                         // Sharpen
        int style = 0, width = 0, opacity = 0; // Button
    };
    class Rows;

    QString path;
    bool jpeg = true;
    int denom = 1;
    QSize size;         // of the decoded picture
    QRect crop;         // the part of it kept
    Orientation orient; // how the picture lies on the part kept
    std::vector<Step> steps;

    int Width() const { return orient.transpose ? crop.height() : crop.width(); }
    int Height() const { return orient.transpose ? crop.width() : crop.height(); }
};

// The steps of a waiting picture made on the rows of its decode as they come in: each
// row of the part kept comes out once the steps are done with it (a sharpening waits
// for the row below). Only a few rows are held.

} // namespace imaging::steps
