// The picture's operations on its pixels: crop, rotate, mirror, flip, the colour work,
// sharpen, blur, button edges, a new picture, the area, the merge and rectangles. A
// waiting picture takes the geometric ones and the colour work as steps of its decode.
#include "platform/imaging/Picture.h"

#include "platform/imaging/PictureSteps.h"
#include "platform/imaging/PixelMemory.h"
#include "platform/imaging/Resample.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace imaging {

using namespace steps;

// Clips the asked rectangle to the picture before anything changes, so a partly outside rectangle
// still crops and one wholly outside gives kitUnableToCrop with pixels and content untouched. The
// content is cut down to the same rectangle, still in the old coordinates; cropTo() shifts it.
void Picture::Crop(int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (!anyImage())
        return;
    const QRect r = clipRect(left, top, width, height, Width(), Height());
    if (r.isEmpty()) {
        m_result = kitUnableToCrop;
        return;
    }
    cropTo(r, m_content.intersected(QRectF(r)));
}

// Crops by fractional bounds, limited to m_content rather than to the whole picture. The exact
// bounds live on as the new content, while the pixels are cut on whole-pixel borders around them.
void Picture::CropContent(double left, double top, double width, double height)
{
    if (!anyImage())
        return;
    // Written as !(width > 0) so that NaN is turned away along with zero and negative sizes. The
    // sum is infinite when either size is.
    if (!std::isfinite(left) || !std::isfinite(top) || !(width > 0) || !(height > 0) ||
        !std::isfinite(width + height)) {
        m_result = kitUnableToCrop;
        return;
    }
    // Intersecting first bounds the values before they are cast to integers. Edges then round
    // outwards so that partly covered pixels stay: 10.4 to 15.6 becomes left 10 and width 16 - 10
    // = 6, with the content at 0.4 to 5.6 inside it.
    const QRectF want = QRectF(left, top, width, height).intersected(m_content);
    const int64_t l = int64_t(std::floor(want.left())), t = int64_t(std::floor(want.top()));
    const QRect r = want.isEmpty() ? QRect()
                                   : clipRect(l, t, int64_t(std::ceil(want.right())) - l,
                                              int64_t(std::ceil(want.bottom())) - t, Width(), Height());
    if (r.isEmpty()) {
        m_result = kitUnableToCrop;
        return;
    }
    cropTo(r, want);
}

// Expects r to be non-empty and inside the picture, and content in the coordinates from before the
// crop. m_content is replaced only once the crop has succeeded, so running out of memory leaves
// picture and content matching.
void Picture::cropTo(const QRect& r, const QRectF& content)
{
    m_result = kitOK;
    QRectF kept = content.translated(-r.left(), -r.top());
    // A crop that misses the content altogether would leave none, so the whole new picture becomes
    // the content.
    if (kept.isEmpty())
        kept = QRectF(0, 0, r.width(), r.height());
    // Nothing is cut off, so the pixels and the pending decode stay as they are and changed() is
    // not called; only the content may shrink.
    if (r == QRect(0, 0, Width(), Height())) {
        m_content = kept;
        return;
    }
    if (m_deferred) {
        editDeferred([&](Deferred& d) {
            // r is in the picture as shown, d.crop in the undecoded source. sourceRect() undoes
            // the orientation within the current crop, and the shift by its corner makes
            // successive crops add up: a part at (10, 5) of a crop starting at (100, 50) starts at
            // (110, 55).
            d.crop = sourceRect(r, d.orient, d.crop.width(), d.crop.height()).translated(d.crop.topLeft());
            m_content = kept;
        });
        return;
    }
    QImage c = m_image.copy(r);
    if (c.isNull()) {
        m_result = kitOutOfMemory;
        return;
    }
    m_image = c;
    m_content = kept;
    changed();
}

// Takes whole quarter turns only, positive being counter-clockwise; other angles give
// kitInvalidAngle.
void Picture::Rotate(double degrees)
{
    if (!anyImage())
        return;
    const double q = degrees / 90.0;
    // The size limit keeps the cast to int64_t below within range, and isfinite() stops NaN and
    // infinity.
    if (!std::isfinite(q) || q != std::floor(q) || std::fabs(q) > 1e9) {
        m_result = kitInvalidAngle;
        return;
    }
    // The remainder of a negative number is negative in C++, hence the added 4: -90 gives -1, then
    // 3 turns, and 450 gives 5, then 1.
    const int turns = int(((int64_t(q) % 4) + 4) % 4);
    m_result = kitOK;
    if (turns == 0)
        return;
    if (m_deferred) {
        // A waiting picture is turned as its rows come in.
        editDeferred([&](Deferred& d) {
            // Must come before the orientation is turned, since turnedContent() is given the width
            // and height from before the turn.
            m_content = turnedContent(m_content, turns, Width(), Height());
            for (int i = 0; i < turns; ++i)
                d.orient = d.orient.TurnedLeft();
        });
        return;
    }
    const int W = m_image.width(), H = m_image.height();
    const bool swap = turns != 2;
    QImage d(swap ? H : W, swap ? W : H, QImage::Format_RGB32);
    if (d.isNull()) {
        m_result = kitOutOfMemory;
        return;
    }
    const auto* src = reinterpret_cast<const uint32_t*>(m_image.constBits());
    const qsizetype sstride = m_image.bytesPerLine() / 4;
    auto* dst = reinterpret_cast<uint32_t*>(d.bits());
    const qsizetype dstride = d.bytesPerLine() / 4;
    // Works in 64 by 64 tiles. A quarter turn writes down columns of the target, and on a large
    // picture going row by row would touch a distant target row for each pixel and use the cache
    // badly.
    constexpr int T = 64;
    for (int by = 0; by < H; by += T)
        for (int bx = 0; bx < W; bx += T)
            for (int y = by; y < std::min(by + T, H); ++y) {
                const uint32_t* s = src + y * sstride;
                for (int x = bx; x < std::min(bx + T, W); ++x) {
                    int nx, ny;
                    // With W = 4 the top right pixel (3, 0) goes to (0, 0), the top left, which is
                    // a turn to the left.
                    if (turns == 1) {
                        nx = y;
                        ny = W - 1 - x;
                    } // counter-clockwise
                    else if (turns == 2) {
                        nx = W - 1 - x;
                        ny = H - 1 - y;
                    } else {
                        nx = H - 1 - y;
                        ny = x;
                    } // clockwise
                    dst[ny * dstride + nx] = s[x];
                }
            }
    m_content = turnedContent(m_content, turns, W, H);
    m_image = d;
    changed();
}

void Picture::Mirror()
{
    if (!anyImage())
        return;
    m_result = kitOK;
    // The distance to the right border becomes the distance to the left one: in a picture 100
    // wide, content from 10 to 30 moves to 70 to 90.
    m_content.moveLeft(Width() - m_content.right());
    if (m_deferred) {
        editDeferred([](Deferred& d) { d.orient = d.orient.Mirrored(); });
        return;
    }
    for (int y = 0; y < m_image.height(); ++y) {
        auto* p = reinterpret_cast<uint32_t*>(m_image.scanLine(y));
        std::reverse(p, p + m_image.width());
    }
    changed();
}

void Picture::Flip()
{
    if (!anyImage())
        return;
    m_result = kitOK;
    m_content.moveTop(Height() - m_content.bottom());
    if (m_deferred) {
        editDeferred([](Deferred& d) { d.orient = d.orient.Flipped(); });
        return;
    }
    const int H = m_image.height(), W = m_image.width();
    // Swaps rows from the outside in, stopping halfway; going on would swap them back. With an odd
    // height the middle row stays put.
    for (int y = 0; y < H / 2; ++y) {
        auto* a = reinterpret_cast<uint32_t*>(m_image.scanLine(y));
        auto* b = reinterpret_cast<uint32_t*>(m_image.scanLine(H - 1 - y));
        std::swap_ranges(a, a + W, b);
    }
    changed();
}

void Picture::Negate()
{
    if (!anyImage())
        return;
    Lut l;
    for (int v = 0; v < 256; ++v)
        l[v] = uint8_t(255 - v);
    applyStep(PixelStep::Tables(l, l, l));
}

// Only saturation can be adjusted: a hue or lightness other than zero is refused with
// kitInvalidOption instead of being ignored.
void Picture::ColorAdjust(int32_t hue, int32_t saturation, int32_t lightness)
{
    if (!anyImage())
        return;
    if (hue != 0 || lightness != 0) {
        m_result = kitInvalidOption;
        return;
    }
    if (saturation < -100 || saturation > 100) {
        m_result = kitInvalidPropertyValue;
        return;
    }
    PixelStep st;
    st.saturate = true;
    st.saturation = saturation;
    applyStep(st);
}

void Picture::Brightness(int32_t level)
{
    if (!anyImage())
        return;
    if (level < -100 || level > 100) {
        m_result = kitInvalidPropertyValue;
        return;
    }
    Lut l;
    offsetLut(l, level);
    applyStep(PixelStep::Tables(l, l, l));
}

void Picture::Contrast(int32_t level)
{
    if (!anyImage())
        return;
    if (level < -100 || level > 100) {
        m_result = kitInvalidPropertyValue;
        return;
    }
    Lut l;
    // Stretches the distance from mid-grey 128, which itself never moves. At level 50, 200 becomes
    // 128 + 72 * 150 / 100 = 236; at -100 all values become 128. Strong levels leave the byte
    // range, hence the clamp.
    for (int v = 0; v < 256; ++v)
        l[v] = clamp8(128 + divRound((v - 128) * (100 + level), 100));
    applyStep(PixelStep::Tables(l, l, l));
}

void Picture::ColorBalance(int32_t mode, int32_t red, int32_t green, int32_t blue)
{
    if (!anyImage())
        return;
    if (mode != 0) {
        m_result = kitInvalidOption;
        return;
    }
    // All three levels are checked before any table is built, so one bad value rejects the whole
    // call.
    for (int v : {red, green, blue})
        if (v < -100 || v > 100) {
            m_result = kitInvalidPropertyValue;
            return;
        }
    Lut r, g, b;
    offsetLut(r, red);
    offsetLut(g, green);
    offsetLut(b, blue);
    applyStep(PixelStep::Tables(r, g, b));
}

void Picture::Gamma(float gamma)
{
    if (!anyImage())
        return;
    // Compared with a little slack: the value arrives as a single-precision number.
    if (!(gamma >= 0.0999f && gamma <= 10.0001f)) {
        m_result = kitInvalidPropertyValue;
        return;
    }
    Lut l;
    // Black and white stay fixed while a gamma above 1 lightens the tones between: with gamma 2,
    // 64 becomes 255 * sqrt(64 / 255), rounded to 128.
    for (int v = 0; v < 256; ++v)
        l[v] = clamp8(int(std::lround(255.0 * std::pow(v / 255.0, 1.0 / double(gamma)))));
    applyStep(PixelStep::Tables(l, l, l));
}

void Picture::Sharpen(int32_t level)
{
    if (!anyImage())
        return;
    if (level < 1 || level > 10) {
        m_result = kitInvalidPropertyValue;
        return;
    }
    m_result = kitOK;
    if (m_deferred) {
        // Sharpened as the rows come in, on the picture as it is now.
        editDeferred([level](Deferred& d) {
            Deferred::Step st;
            st.kind = Deferred::Step::Sharpen;
            // The crop and level are stored by value, so this step keeps the region it was asked
            // for even if d.crop is narrowed later.
            st.region = d.crop;
            st.level = level;
            d.steps.push_back(st);
        });
        return;
    }
    const int W = m_image.width(), H = m_image.height();
    // Shares the pixels without copying them. Results go to a separate image, so that sharpenRow()
    // reads original pixels and not already sharpened ones.
    const QImage src = m_image;
    QImage out(W, H, QImage::Format_RGB32);
    if (out.isNull()) {
        m_result = kitOutOfMemory;
        return;
    }
    // The sums across three rows at a time, row y's in slot y % 3.
    std::vector<uint16_t> sums(size_t(W) * 9);
    auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(src.constScanLine(y)); };
    // Clamping y makes the first and last rows serve as their own missing neighbours.
    auto at = [&](int y) { return sums.data() + size_t(std::clamp(y, 0, H - 1) % 3) * 3 * size_t(W); };
    acrossSums(row(0), W, at(0));
    for (int y = 0; y < H; ++y) {
        // Row y + 1 must be summed just before row y is sharpened, and no earlier, since it
        // overwrites row y - 2. At y = 4, row 5 replaces row 2 in slot 2, while rows 3 and 4 stay
        // in slots 0 and 1.
        if (y + 1 < H)
            acrossSums(row(y + 1), W, at(y + 1));
        sharpenRow(at(y - 1), at(y), at(y + 1), row(y), W, level, reinterpret_cast<uint32_t*>(out.scanLine(y)));
    }
    m_image = out;
    changed();
}

// Works on decoded pixels and has no waiting branch, hence needImage() where the others here
// mostly use anyImage(). Only areaRect() is blurred; an empty one counts as success and changes
// nothing.
void Picture::Blur()
{
    if (!needImage())
        return;
    m_result = kitOK;
    const QRect r = areaRect();
    if (r.isEmpty())
        return;
    // The blurred pixels are collected in a buffer of their own, packed r.width() to a row, and
    // copied back afterwards so that blurring never feeds on its own output.
    const std::vector<uint32_t> b = blur3(m_image, r);
    for (int j = 0; j < r.height(); ++j) {
        auto* d = reinterpret_cast<uint32_t*>(m_image.scanLine(r.top() + j)) + r.left();
        std::copy(b.begin() + long(j) * r.width(), b.begin() + long(j + 1) * r.width(), d);
    }
    changed();
}

void Picture::ButtonEdges(int32_t style, int32_t width, int32_t opacity)
{
    if (!anyImage())
        return;
    if (style != 1 && style != 2) {
        m_result = kitInvalidOption;
        return;
    }
    if (width < 0 || opacity < 0 || opacity > 100) {
        m_result = kitInvalidPropertyValue;
        return;
    }
    m_result = kitOK;
    const int W = Width(), H = Height();
    // Limits the edge to half of each side so that opposite edges cannot overlap: width 15 on a
    // 100 by 20 picture gives 10.
    const int e = std::min({width, W / 2, H / 2});
    if (e == 0 || opacity == 0)
        return;
    if (m_deferred) {
        // Shaded as the rows come in, on the picture as it lies now.
        editDeferred([&](Deferred& d) {
            Deferred::Step st;
            st.kind = Deferred::Step::Button;
            st.region = d.crop;
            // The orientation is kept with the step because turns added later change d.orient,
            // while the shading belongs to the sides as they are now.
            st.orient = d.orient;
            st.style = style;
            st.width = width;
            st.opacity = opacity;
            d.steps.push_back(st);
        });
        return;
    }
    // Per side: percent and whether it lightens (top, bottom, left, right).
    const ButtonEdge b{W, H, e, opacity, opacity / 2, style == 1};
    for (int y = 0; y < H; ++y) {
        auto* p = reinterpret_cast<uint32_t*>(m_image.scanLine(y));
        const bool band = y < e || y >= H - e;
        for (int x = 0; x < W; ++x) {
            // Rows between the top and bottom bands need only their two ends: with W = 100 and e =
            // 10, x jumps from 10 to 90. As e is at most W / 2, the jump never goes backwards.
            if (!band && x == e)
                x = W - e; // skip the untouched middle
            if (x >= W)
                break;
            p[x] = b.Shade(p[x], x, y);
        }
    }
    changed();
}

// Replaces whatever picture was there, so none needs to exist. The old state is dropped only after
// the new image has been allocated, and a failed call leaves it intact.
void Picture::NewImage(int32_t width, int32_t height, int32_t bitsPerPixel, uint32_t fillColor)
{
    if (bitsPerPixel != 24) {
        m_result = kitInvalidOption;
        return;
    }
    // Multiplied in 64 bits because the product of two int32_t values could overflow before the
    // comparison.
    if (width < 1 || height < 1 || int64_t(width) * height > (int64_t(1) << 29)) {
        m_result = kitInvalidPropertyValue;
        return;
    }
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull()) {
        m_result = kitOutOfMemory;
        return;
    }
    img.fill(KitColorToPixel(fillColor));
    m_image = img;
    // The edits test m_deferred first, so a leftover waiting picture would take the steps meant
    // for the new image.
    m_deferred.reset();
    m_loadError = 0;
    m_icc.clear();
    m_content = wholePicture();
    m_fileName.clear();
    m_areaOn = m_mergeOn = false;
    m_result = kitOK;
    changed();
}

// Stores the values as given, without checking them against a picture; NewImage() switches the
// area off again.
void Picture::SetArea(bool on, int32_t left, int32_t top, int32_t width, int32_t height)
{
    m_areaOn = on;
    m_areaL = left;
    m_areaT = top;
    m_areaW = width;
    m_areaH = height;
    m_result = kitOK;
}

// The options are checked only when switching on, and a refused call keeps the earlier settings.
// The unnamed colour argument is ignored, and opacity is clamped to 0 to 100 rather than refused.
void Picture::SetMerge(bool on, int32_t sizeMode, int32_t style, bool transparent, uint32_t, int32_t opacity)
{
    if (on && (sizeMode != 2 || (style != 0 && style != 5) || transparent)) {
        m_result = kitInvalidOption;
        return;
    }
    m_mergeOn = on;
    m_mergeStyle = style;
    m_mergeOpacity = std::clamp(opacity, 0, 100);
    m_result = kitOK;
}

void Picture::DrawRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color, bool outline, bool fill)
{
    if (!needImage())
        return;
    if (m_drawMode != 13 || m_drawStyle < 0 || m_drawStyle > 6) {
        m_result = kitInvalidOption;
        return;
    }
    m_result = kitOK;
    const uint32_t px = KitColorToPixel(color);
    const int W = m_image.width(), H = m_image.height();
    // Beyond one pixel outside the picture nothing of an outline shows.
    auto lim = [](int64_t v, int n) { return int(std::clamp<int64_t>(v, -2, int64_t(n) + 1)); };
    // The corners may come in any order, and the larger coordinate is exclusive: 10 and 20 cover
    // 10 to 19, and equal ones draw nothing. The subtraction is done in 64 bits so that the lowest
    // int32_t cannot overflow.
    const int l = lim(std::min(x1, x2), W), r = lim(int64_t(std::max(x1, x2)) - 1, W);
    const int t = lim(std::min(y1, y2), H), b = lim(int64_t(std::max(y1, y2)) - 1, H);
    if (r < l || b < t)
        return;
    auto plot = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < W && y < H)
            reinterpret_cast<uint32_t*>(m_image.scanLine(y))[x] = px;
    };
    if (fill)
        for (int y = std::max(t, 0); y <= std::min(b, H - 1); ++y)
            for (int x = std::max(l, 0); x <= std::min(r, W - 1); ++x)
                plot(x, y);
    if (!outline || m_drawStyle == 6) {
        changed();
        return;
    }
    if (m_drawStyle <= 1) {
        // The pen is centred on the outline, an even width having its extra pixel towards the top
        // left: with w = 4 and l = 10 the left bar covers 8 to 11. The bars overlap at the
        // corners, which is harmless as plot() simply overwrites.
        const int w = std::clamp(m_drawWidth, 1, 1 << 16), h = w / 2;
        auto block = [&](int xa, int ya, int xb, int yb) {
            for (int y = std::max(ya, 0); y <= std::min(yb, H - 1); ++y)
                for (int x = std::max(xa, 0); x <= std::min(xb, W - 1); ++x)
                    plot(x, y);
        };
        block(l - h, t - h, r - h + w - 1, t - h + w - 1); // top
        block(l - h, b - h, r - h + w - 1, b - h + w - 1); // bottom
        block(l - h, t - h, l - h + w - 1, b - h + w - 1); // left
        block(r - h, t - h, r - h + w - 1, b - h + w - 1); // right
    } else {
        // Patterned one-pixel outline, walked clockwise from the top-left corner.
        static const std::vector<int> patterns[] = {{6, 3}, {1, 1}, {6, 3, 1, 3}, {6, 3, 1, 3, 1, 3}};
        // Styles 2 to 5 pick the patterns. Even entries are drawn lengths and odd ones gaps, so
        // {6, 3} draws six pixels and skips three.
        const std::vector<int>& pat = patterns[m_drawStyle - 2];
        int seg = 0, left = pat[0];
        auto step = [&](int x, int y) {
            if (seg % 2 == 0)
                plot(x, y);
            if (--left == 0) {
                seg = (seg + 1) % int(pat.size());
                left = pat[size_t(seg)];
            }
        };
        // Each side leaves its last corner to the next, so corners advance the pattern once and it
        // runs on around them. For l = 0, r = 3, t = 0, b = 2 that makes 3 + 2 + 3 + 2 = 10 steps,
        // the full border of 4 by 3 pixels.
        for (int x = l; x < r; ++x)
            step(x, t);
        for (int y = t; y < b; ++y)
            step(r, y);
        for (int x = r; x > l; --x)
            step(x, b);
        for (int y = b; y > t; --y)
            step(l, y);
        // For a single pixel none of the four loops runs, so it is plotted here.
        if (l == r || t == b)
            plot(l, t);
    }
    changed();
}

} // namespace imaging
