// The picture's operations on tiny synthetic images, checked pixel by pixel.
#include "platform/imaging/Codecs.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/PixelMemory.h"
#include "platform/imaging/Resample.h"
#include "platform/imaging/tests/fixture_headers.h"
#include "resident_memory.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <barrier>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using namespace imaging;
using fixture::loaded;

namespace {

// px is row by row from the top and must hold at least w * h values. They are given as 0xRRGGBB;
// the alpha byte is added here, as the 32-bit format expects it set.
QImage make(int w, int h, const std::vector<uint32_t>& px)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, 0xff000000u | px[size_t(y * w + x)]);
    return img;
}

// The inverse of make: row by row, with the alpha byte taken off, so that results compare directly
// with lists of 0xRRGGBB. An empty picture should not come here for its pixels, as the checks
// below look at the result code first.
std::vector<uint32_t> pixels(const Picture& p)
{
    std::vector<uint32_t> v;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            v.push_back(p.Handle().pixel(x, y) & 0xffffffu);
    return v;
}

Picture picture(int w, int h, const std::vector<uint32_t>& px)
{
    Picture p;
    p.SetHandle(make(w, h, px));
    return p;
}

// An asymmetric 2 x 3 picture: a b / c d / e f.
const std::vector<uint32_t> k2x3 = {0x0000a0, 0x0000b0, 0x0000c0, 0x0000d0, 0x0000e0, 0x0000f0};

} // namespace

TEST(PictureRotate, QuarterTurnsAndInverse)
{
    struct Case {
        double angle;
        int w, h;
        std::vector<uint32_t> expect;
    };
    // For 90 degrees the right column b, d, f becomes the top row and the left column a, c, e the
    // bottom one. An angle and the one 360 away from it, such as 90 and -270, must give the same
    // picture.
    const Case cases[] = {
        // Counter-clockwise: the old top row (a b) becomes the left column, read bottom up.
        {90, 3, 2, {0x0000b0, 0x0000d0, 0x0000f0, 0x0000a0, 0x0000c0, 0x0000e0}},
        {-270, 3, 2, {0x0000b0, 0x0000d0, 0x0000f0, 0x0000a0, 0x0000c0, 0x0000e0}},
        {180, 2, 3, {0x0000f0, 0x0000e0, 0x0000d0, 0x0000c0, 0x0000b0, 0x0000a0}},
        {270, 3, 2, {0x0000e0, 0x0000c0, 0x0000a0, 0x0000f0, 0x0000d0, 0x0000b0}},
        {-90, 3, 2, {0x0000e0, 0x0000c0, 0x0000a0, 0x0000f0, 0x0000d0, 0x0000b0}},
        {360, 2, 3, k2x3},
    };
    for (const Case& c : cases) {
        Picture p = picture(2, 3, k2x3);
        p.Rotate(c.angle);
        ASSERT_EQ(p.ResultCode(), 0) << c.angle;
        EXPECT_EQ(p.Width(), c.w) << c.angle;
        EXPECT_EQ(p.Height(), c.h) << c.angle;
        EXPECT_EQ(pixels(p), c.expect) << c.angle;
        // Turning back by the negative angle must restore size and pixels exactly, which also
        // covers the negative forms of 180 and 360.
        p.Rotate(-c.angle);
        EXPECT_EQ(pixels(p), k2x3) << "inverse of " << c.angle;
    }
    Picture p = picture(2, 3, k2x3);
    // An angle that is no quarter turn is refused with the picture left as it was.
    p.Rotate(45);
    EXPECT_EQ(p.ResultCode(), kitInvalidAngle);
    EXPECT_EQ(pixels(p), k2x3);
}

TEST(PictureGeometry, MirrorFlipCrop)
{
    Picture p = picture(2, 3, k2x3);
    p.Mirror();
    EXPECT_EQ(pixels(p), (std::vector<uint32_t>{0xb0, 0xa0, 0xd0, 0xc0, 0xf0, 0xe0}));
    p = picture(2, 3, k2x3);
    p.Flip();
    EXPECT_EQ(pixels(p), (std::vector<uint32_t>{0xe0, 0xf0, 0xc0, 0xd0, 0xa0, 0xb0}));

    p = picture(2, 3, k2x3);
    // The arguments are left, top, width and height: column 1 of rows 1 and 2, which are d and f.
    p.Crop(1, 1, 1, 2);
    EXPECT_EQ(p.ResultCode(), 0);
    EXPECT_EQ(pixels(p), (std::vector<uint32_t>{0xd0, 0xf0}));
    // A rectangle reaching past the picture is cut to it; one outside it fails.
    p = picture(2, 3, k2x3);
    p.Crop(1, 2, 5, 5);
    EXPECT_EQ(pixels(p), (std::vector<uint32_t>{0xf0}));
    p = picture(2, 3, k2x3);
    // Columns 0 and 1 exist, so a rectangle starting at 2 shares nothing with the picture. The
    // failure leaves the old width in place.
    p.Crop(2, 0, 1, 1);
    EXPECT_EQ(p.ResultCode(), kitUnableToCrop);
    EXPECT_EQ(p.Width(), 2);

    Picture empty;
    empty.Mirror();
    EXPECT_EQ(empty.ResultCode(), kitNoImage);
}

TEST(PictureGeometry, AbsurdValuesFailCleanly)
{
    Picture p = picture(2, 3, k2x3);
    // Left plus width would overflow 32 bits here; the result still has to be the cut to the right
    // edge, a single column.
    p.Crop(1, 1, INT32_MAX, INT32_MAX);
    EXPECT_EQ(p.ResultCode(), 0);
    EXPECT_EQ(p.Width(), 1);
    p = picture(2, 3, k2x3);
    // INT32_MIN + INT32_MAX is -1, so this rectangle ends left of the picture and is refused. The
    // pixels stay, and the steps below go on with the same p.
    p.Crop(INT32_MIN, INT32_MIN, INT32_MAX, 2);
    EXPECT_EQ(p.ResultCode(), kitUnableToCrop);
    p.Rotate(1e300);
    EXPECT_EQ(p.ResultCode(), kitInvalidAngle);
    // An area wholly outside the picture is no error: the blur succeeds and changes nothing. The
    // code 0 also shows that the failure of the turn before it does not stick.
    p.SetArea(true, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    p.Blur();
    EXPECT_EQ(p.ResultCode(), 0);
    EXPECT_EQ(pixels(p), k2x3);
    p.SetDrawWidth(INT32_MAX);
    // The last argument asks for the fill, the one before it for the outline. The corners are as
    // far apart as the type allows, so a width computed as a plain 32-bit difference would
    // overflow.
    p.DrawRectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, true, true);
    EXPECT_EQ(pixels(p), std::vector<uint32_t>(6, 0)) << "filled, the outline lies outside";
    p.SetDrawStyle(3);
    p.DrawRectangle(INT32_MIN, 0, INT32_MAX, 1, 0xffffff, true, false);
    EXPECT_EQ(p.ResultCode(), 0);
}

TEST(PictureColour, PointOperations)
{
    // One pixel per case: 0xRRGGBB in, 0xRRGGBB out.
    struct Case {
        const char* name;
        std::function<void(Picture&)> op;
        uint32_t in, out;
    };
    // Percentages are of 255: in the balance case 20 is 51, so 128 becomes 179 (0xb3) in red and
    // 77 (0x4d) in blue. Results are rounded and held within 0 to 255.
    const Case cases[] = {
        {"negate", [](Picture& p) { p.Negate(); }, 0x102030, 0xefdfcf},
        {"brightness +10", [](Picture& p) { p.Brightness(10); }, 0x00807f, 0x1a9a99}, // +26 (25.5 away from zero)
        {"brightness -100", [](Picture& p) { p.Brightness(-100); }, 0xffffff, 0x000000},
        {"contrast +50", [](Picture& p) { p.Contrast(50); }, 0x4080c0, 0x2080e0}, // 128 + (v-128)*1.5
        {"contrast -100", [](Picture& p) { p.Contrast(-100); }, 0x00ff33, 0x808080},
        {"balance", [](Picture& p) { p.ColorBalance(0, 20, 0, -20); }, 0x808080, 0xb3804d},
        {"black and white", [](Picture& p) { p.ColorAdjust(0, -100, 0); }, 0xff0000, 0x4c4c4c}, // 299*255/1000
        {"gamma 2", [](Picture& p) { p.Gamma(2.0f); }, 0x40ff00, 0x80ff00}, // 255*sqrt(64/255)=127.7
        {"gamma 1", [](Picture& p) { p.Gamma(1.0f); }, 0x123456, 0x123456},
    };
    for (const Case& c : cases) {
        Picture p = picture(1, 1, {c.in});
        c.op(p);
        EXPECT_EQ(p.ResultCode(), 0) << c.name;
        EXPECT_EQ(pixels(p)[0], c.out) << c.name << std::hex << " got " << pixels(p)[0];
    }
    struct Bad {
        const char* name;
        std::function<void(Picture&)> op;
        int32_t code;
    };
    // Values just past the accepted ranges: brightness and contrast go from -100 to 100 and
    // sharpening from 1 to 10. A refused value must leave the pixel alone, which the loop below
    // checks.
    const Bad bad[] = {
        {"brightness 101", [](Picture& p) { p.Brightness(101); }, kitInvalidPropertyValue},
        {"contrast -101", [](Picture& p) { p.Contrast(-101); }, kitInvalidPropertyValue},
        {"gamma 0.05", [](Picture& p) { p.Gamma(0.05f); }, kitInvalidPropertyValue},
        {"gamma 10.5", [](Picture& p) { p.Gamma(10.5f); }, kitInvalidPropertyValue},
        {"sharpen 0", [](Picture& p) { p.Sharpen(0); }, kitInvalidPropertyValue},
        {"sharpen 11", [](Picture& p) { p.Sharpen(11); }, kitInvalidPropertyValue},
    };
    for (const Bad& b : bad) {
        Picture p = picture(1, 1, {0x808080});
        b.op(p);
        EXPECT_EQ(p.ResultCode(), b.code) << b.name;
        EXPECT_EQ(pixels(p)[0], 0x808080u) << b.name;
    }
}

TEST(PictureFilters, SharpenGrowsWithLevelAndKeepsFlatAreas)
{
    // A vertical edge 40 | 200 across a 4 x 3 picture.
    const std::vector<uint32_t> edge = {0x282828, 0x282828, 0xc8c8c8, 0xc8c8c8, 0x282828, 0x282828,
                                        0xc8c8c8, 0xc8c8c8, 0x282828, 0x282828, 0xc8c8c8, 0xc8c8c8};
    // In a flat area a pixel equals its own blur, so the difference that sharpening adds is zero
    // even at the highest level.
    Picture flat = picture(3, 3, std::vector<uint32_t>(9, 0x336699));
    flat.Sharpen(10);
    EXPECT_EQ(pixels(flat), std::vector<uint32_t>(9, 0x336699));

    int previous = 40;
    for (int level : {1, 5, 10}) {
        Picture p = picture(4, 3, edge);
        p.Sharpen(level);
        // Dark side of the edge: blur = (40 + 80 + 200)/4 = 80, so v' = 40 - 40 * level / 5.
        const int dark = int(pixels(p)[5] & 255);
        // Level 1 gives 32, and levels 5 and 10 both end at 0, hence "not more than before" rather
        // than "less". Index 5 is the second pixel of the middle row; index 4, the first, has only
        // 40s around it and must not move.
        EXPECT_EQ(dark, std::max(0, 40 - 8 * level)) << level;
        EXPECT_LE(dark, previous);
        previous = dark;
        EXPECT_EQ(pixels(p)[4] & 255, 40u) << "pixel away from the edge stays";
    }
}

// Every pixel of a picture with detail in both directions: v' = v + (v - b) x n / 5,
// b the picture's own blur, rounded halves away from zero.
TEST(PictureFilters, SharpenIsThePictureLessItsOwnBlur)
{
    QImage img(9, 7, QImage::Format_RGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            img.setPixel(x, y, qRgb((x * 53 + y * 31) % 256, (x * x * 7 + y * 90) % 256, (y * y * 29 + x * 3) % 256));
    // The expected values are built on Blur's own output, so this test checks the relation between
    // the two filters, while the blur's weights are checked in BlurStaysInsideTheArea.
    Picture blurred;
    blurred.SetHandle(img);
    blurred.Blur();
    for (int level : {1, 3, 10}) {
        Picture p;
        p.SetHandle(img);
        p.Sharpen(level);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                for (int sh : {0, 8, 16}) {
                    const int v = int((img.pixel(x, y) >> sh) & 255),
                              b = int((blurred.Handle().pixel(x, y) >> sh) & 255);
                    // Integer division cuts toward zero, so each sign is rounded on its own side.
                    // With v = 10, b = 13 and level 1, t is -3 and the change is -((3 + 2) / 5) =
                    // -1, giving 9.
                    const int t = (v - b) * level;
                    const int want = std::clamp(v + (t >= 0 ? (t + 2) / 5 : -((-t + 2) / 5)), 0, 255);
                    ASSERT_EQ(int((p.Handle().pixel(x, y) >> sh) & 255), want) << x << "," << y << " level " << level;
                }
    }
}

TEST(PictureFilters, BlurStaysInsideTheArea)
{
    // White picture with one black pixel at (2, 2) of 5 x 5.
    std::vector<uint32_t> px(25, 0xffffff);
    px[12] = 0;
    Picture p = picture(5, 5, px);
    // The area covers columns 2 and 3 of rows 2 and 3, with the black pixel in its top left
    // corner. Pixels outside it are read as neighbours but not written.
    p.SetArea(true, 2, 2, 2, 2);
    p.Blur();
    const auto out = pixels(p);
    // (2,2): (4*0 + 12*255)/16 = 191.25 -> 191; (3,2): neighbours weight 2 on black.
    EXPECT_EQ(out[12] & 255, 191u);
    // The neighbour is still taken as black although its blurred value is 191. A blur that read
    // its own results would give (14*255 + 2*191 + 8)/16 = 247 here.
    EXPECT_EQ(out[13] & 255, 223u); // (14*255 + 8)/16
    EXPECT_EQ(out[18] & 255, 239u); // diagonal: weight 1
    EXPECT_EQ(out[11], 0xffffffu) << "outside the area: unchanged";
    EXPECT_EQ(out[7], 0xffffffu);
}

TEST(PictureResize, SizesAndLinearGrowth)
{
    struct Case {
        int sw;
        std::vector<uint32_t> in;
        int dw;
        std::vector<uint32_t> out;
    };
    // The outer centres lie beyond those of the source and take the end pixels unchanged. The
    // inner ones mix by distance: 200 * 0.25 = 50 (0x32) and 200 * 0.75 = 150 (0x96). A width that
    // stays the same must return the same pixels.
    const Case cases[] = {
        {2, {0, 0xc8}, 4, {0, 0x32, 0x96, 0xc8}}, // centres at -0.25, 0.25, 0.75, 1.25
        {3, {0, 0x90, 0xff}, 3, {0, 0x90, 0xff}},
    };
    for (const Case& c : cases) {
        Picture p = picture(c.sw, 1, c.in);
        p.Resize(c.dw, 1);
        ASSERT_EQ(p.ResultCode(), 0);
        EXPECT_EQ(pixels(p), c.out) << c.sw << " -> " << c.dw;
    }
    // Shrinks one direction and grows the other in a single call. A picture of one colour must
    // keep that colour exactly, so the weights must not lose anything to rounding.
    Picture p = picture(7, 5, std::vector<uint32_t>(35, 0x4080c0));
    p.Resize(3, 11);
    EXPECT_EQ(p.Width(), 3);
    EXPECT_EQ(p.Height(), 11);
    EXPECT_EQ(pixels(p), std::vector<uint32_t>(33, 0x4080c0));
    p.Resize(0, 4);
    EXPECT_EQ(p.ResultCode(), kitInvalidPropertyValue);
}

TEST(PictureResize, TheContentAreaFollowsCropsAndTurns)
{
    std::vector<uint32_t> px;
    for (int i = 0; i < 12 * 8; ++i)
        px.push_back(uint32_t((i * 53) % 256) << 8 | uint32_t(i % 12) * 20);
    const QImage src = make(12, 8, px);
    // A fractional crop keeps the pixels it touches; Resize then samples just the rectangle.
    Picture p;
    p.SetHandle(src);
    // The rectangle spans 2.5 to 9.5 across and 1.25 to 6.75 down. The crop widens it to whole
    // pixels and remembers where the asked rectangle lies inside them, here at (0.5, 0.25).
    p.CropContent(2.5, 1.25, 7.0, 5.5);
    ASSERT_EQ(p.ResultCode(), 0);
    EXPECT_EQ(p.Width(), 8);  // columns 2 .. 9
    EXPECT_EQ(p.Height(), 6); // rows 1 .. 6
    EXPECT_EQ(p.ContentArea(), QRectF(0.5, 0.25, 7.0, 5.5));
    p.Resize(5, 4);
    // The same sampling done directly on the cut pixels. Had Resize sampled the whole 8 x 6
    // picture instead of the content area, the two would differ.
    const QImage want = Resample(src.copy(2, 1, 8, 6), QRectF(0.5, 0.25, 7.0, 5.5), 5, 4);
    EXPECT_EQ(p.Handle(), want);
    EXPECT_EQ(p.ContentArea(), QRectF(0, 0, 5, 4));

    struct Case {
        const char* name;
        std::function<void(Picture&)> op;
        QRectF area;
    };
    // A mirrored edge is the width less the old far edge: 8 - 7.75 = 0.25. A flip does the same
    // with the height, 6 - 5.5 = 0.5, and quarter turns swap the two sizes. A whole-pixel crop
    // makes the content area the whole picture again.
    const Case cases[] = {
        {"mirror", [](Picture& q) { q.Mirror(); }, QRectF(0.25, 0.25, 7.25, 5.25)},
        {"flip", [](Picture& q) { q.Flip(); }, QRectF(0.5, 0.5, 7.25, 5.25)},
        {"quarter turn", [](Picture& q) { q.Rotate(90); }, QRectF(0.25, 0.25, 5.25, 7.25)},
        {"half turn", [](Picture& q) { q.Rotate(180); }, QRectF(0.25, 0.5, 7.25, 5.25)},
        {"three quarters", [](Picture& q) { q.Rotate(-90); }, QRectF(0.5, 0.5, 5.25, 7.25)},
        {"crop", [](Picture& q) { q.Crop(1, 1, 6, 4); }, QRectF(0, 0, 6, 4)},
    };
    for (const Case& c : cases) {
        // In an 8 x 6 picture the content lies at 0.5 .. 7.75 by 0.25 .. 5.5.
        Picture q;
        q.SetHandle(src);
        q.CropContent(2.5, 1.25, 7.25, 5.25);
        c.op(q);
        EXPECT_EQ(q.ContentArea(), c.area) << c.name;
    }
    // A rectangle off the picture, or of no size, is no crop.
    p.SetHandle(src);
    p.CropContent(20, 0, 3, 3);
    EXPECT_EQ(p.ResultCode(), kitUnableToCrop);
    p.CropContent(1, 1, 0, 3);
    EXPECT_EQ(p.ResultCode(), kitUnableToCrop);
    EXPECT_EQ(p.Width(), 12);
}

TEST(PictureCompose, NewImageMergeAndRectangle)
{
    Picture canvas;
    canvas.NewImage(4, 3, 24, 0x0000ff); // red in the platform's colour form
    EXPECT_EQ(pixels(canvas), std::vector<uint32_t>(12, 0xff0000));
    // A depth other than 24 may be refused; 8 is. The canvas is made anew below before it is used
    // again.
    canvas.NewImage(4, 3, 8, 0);
    EXPECT_EQ(canvas.ResultCode(), kitInvalidOption);

    // A 1 x 1 black image blended at 50 % into a 2 x 2 area of a white canvas.
    canvas.NewImage(4, 3, 24, 0xffffff);
    canvas.SetArea(true, 1, 1, 2, 2);
    canvas.SetMerge(true, 2, 5, false, 0xffffff, 50);
    // With merging on, SetHandle does not replace the canvas but draws the given picture into the
    // area, so area and merge must be set before it. The canvas keeps its size.
    canvas.SetHandle(make(1, 1, {0}));
    const auto out = pixels(canvas);
    EXPECT_EQ(out[0], 0xffffffu);
    EXPECT_EQ(out[5], 0x808080u); // (0*50 + 255*50 + 50)/100 = 128
    EXPECT_EQ(out[10], 0x808080u);
    EXPECT_EQ(out[11], 0xffffffu);

    // Style 0 copies, stretched into the area.
    canvas.SetArea(true, 0, 0, 4, 1);
    canvas.SetMerge(true, 2, 0);
    canvas.SetHandle(make(2, 1, {0x000011, 0x000022}));
    EXPECT_EQ(pixels(canvas)[0], 0x11u);
    EXPECT_EQ(pixels(canvas)[3], 0x22u);
    EXPECT_EQ(canvas.Width(), 4);
}

TEST(PictureCompose, RectangleIsRightAndBottomExclusive)
{
    struct Case {
        int width, style, x1, y1, x2, y2;
        std::vector<int> cols;
    };
    // Columns of row 4 (the middle) that the outline covers on a 12 x 9 canvas.
    const Case cases[] = {
        {1, 1, 0, 0, 12, 9, {0, 11}},
        {3, 0, 1, 1, 11, 8, {0, 1, 2, 9, 10, 11}}, // h = 1: covers c-1 .. c+1
        {2, 1, 1, 1, 11, 8, {0, 1, 9, 10}},        // h = 1: covers c-1 .. c
        {5, 2, 0, 0, 12, 9, {0, 11}},              // dashed: always one pixel wide
    };
    for (const Case& c : cases) {
        Picture p;
        p.NewImage(12, 9, 24, 0xffffff);
        p.SetDrawMode(13);
        p.SetDrawStyle(c.style);
        p.SetDrawWidth(c.width);
        p.DrawRectangle(c.x1, c.y1, c.x2, c.y2, 0, true, false);
        ASSERT_EQ(p.ResultCode(), 0);
        // Row 4 lies clear of the top and bottom sides at these widths, so only the vertical sides
        // show up in it.
        std::vector<int> cols;
        for (int x = 0; x < 12; ++x)
            if ((p.Handle().pixel(x, 4) & 0xffffff) == 0)
                cols.push_back(x);
        // A gap of the dashes may fall on row 4, so the sides are searched over their whole
        // length. Pixel (1, 4) has to stay white: the width of 5 does not count for a dashed line.
        if (c.style == 2) {
            // A dashed outline reaches both sides somewhere along its length.
            bool left = false, right = false;
            for (int y = 0; y < 9; ++y) {
                left |= (p.Handle().pixel(0, y) & 0xffffff) == 0;
                right |= (p.Handle().pixel(11, y) & 0xffffff) == 0;
            }
            EXPECT_TRUE(left && right);
            EXPECT_EQ(p.Handle().pixel(1, 4) & 0xffffff, 0xffffffu);
            continue;
        }
        EXPECT_EQ(cols, c.cols) << "width " << c.width;
    }
}

TEST(PictureCompose, ButtonEdgesLightTheTopAndShadeTheBottom)
{
    Picture p = picture(6, 6, std::vector<uint32_t>(36, 0x646464)); // 100 grey
    p.ButtonEdges(1, 2, 50);
    ASSERT_EQ(p.ResultCode(), 0);
    // Pixels are indexed as 6 * row + column. The shares are cut, not rounded: 155*50/100 = 77.5
    // adds 77 at the top, and 155*25/100 = 38.75 adds 38 at the right.
    const auto out = pixels(p);
    EXPECT_EQ(out[2] & 255, 177u);         // top: 100 + 155*50/100
    EXPECT_EQ(out[6 * 5 + 2] & 255, 50u);  // bottom: 100 - 50
    EXPECT_EQ(out[6 * 2 + 5] & 255, 138u); // right: lightened by 25 %
    EXPECT_EQ(out[6 * 2 + 0] & 255, 75u);  // left: darkened by 25 %
    EXPECT_EQ(out[6 * 2 + 2] & 255, 100u); // middle untouched
    p.ButtonEdges(9, 2, 50);
    EXPECT_EQ(p.ResultCode(), kitInvalidOption);
}

TEST(PixelMemory, BlocksComeBackForTheNextPictureAndCopiesKeepThem)
{
    QImage a = NewPixels(1000, 400);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.format(), QImage::Format_RGB32);
    a.fill(0xff123456u);
    const uchar* block = a.constBits();
    // The copy shares the pixels, so dropping the first holder must not hand the block back. Once
    // copy is the only holder, writing does not detach it, which is why the address stays the
    // same.
    QImage copy = a;
    a = QImage();
    EXPECT_EQ(copy.pixel(999, 399), 0xff123456u) << "a copy keeps the block";
    copy.setPixel(0, 0, 0xff000000u); // the last holder writes in place
    EXPECT_EQ(copy.constBits(), block);
    copy = QImage();
    // The same size is asked for while no one holds the earlier block, so the very address has to
    // come back. Comparing the kept pointer is fine even though its picture is gone, as it is not
    // read through.
    const QImage next = NewPixels(1000, 400);
    EXPECT_EQ(next.constBits(), block) << "the block is used again";
    EXPECT_EQ(NewPixels(3, 2).size(), QSize(3, 2));
    EXPECT_TRUE(NewPixels(0, 5).isNull());
}

TEST(PixelMemory, AReadBlockIsKeptOnlyWhileOtherReadsRun)
{
    // Blocks left by earlier tests would spoil the counts, so they go first. The lambda after this
    // takes its starting value when it is made and reports the growth since then.
    ReleaseIdleBlocks();
    // What the heap keeps free moves a little with every allocation: blocks are megabytes.
    const auto kept = [before = KeptMemory()] { return double(KeptMemory() - before); };
    const double slack = 256 << 10;
    const size_t mb = size_t(1) << 20;
    size_t room = 0;
    // room comes back as the size really given, at least what was asked for. FreeReadBlock needs
    // that number again, so it has to be kept beside the pointer.
    void* alone = NewReadBlock(3 * mb, room);
    ASSERT_NE(alone, nullptr);
    EXPECT_GE(room, 3 * mb);
    static_cast<uchar*>(alone)[3 * mb - 1] = 7; // all of it is there to write
    FreeReadBlock(alone, room);
    EXPECT_NEAR(kept(), 0, slack) << "a read running alone hands its block back at once";

    size_t roomA = 0, roomB = 0;
    void* a = NewReadBlock(3 * mb, roomA);
    void* b = NewReadBlock(2 * mb, roomB);
    ASSERT_TRUE(a && b);
    FreeReadBlock(a, roomA);
    EXPECT_NEAR(kept(), double(roomA), slack) << "kept while another read runs";
    size_t roomC = 0;
    // 100 bytes less than the block kept from a, so that block fits and is handed out with its
    // full room. The kept memory drops to nothing because the block is in use again.
    void* c = NewReadBlock(3 * mb - 100, roomC);
    EXPECT_EQ(c, a) << "the next read of about its size takes it";
    EXPECT_EQ(roomC, roomA);
    EXPECT_NEAR(kept(), 0, slack);
    // c goes back while b is still out, so it is kept at first. b is the last read running, and
    // its return releases both.
    FreeReadBlock(c, roomC);
    FreeReadBlock(b, roomB);
    EXPECT_NEAR(kept(), 0, slack) << "the last read running hands back every block kept";

    size_t none = 0;
    EXPECT_EQ(NewReadBlock(0, none), nullptr);
}

// Under a sanitizer its own allocator holds the memory freed, not the system's heap.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizersHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizersHeap = true;
#else
constexpr bool kSanitizersHeap = false;
#endif
#else
constexpr bool kSanitizersHeap = false;
#endif

// What many threads of the program freed (a build's workers, the preview's decoders,
// threads that ran before any build) goes back to the system when the kept memory is
// handed back: it lies in one heap that gives back all it holds free, however many
// threads the program ran before.
TEST(PixelMemory, WhatManyThreadsFreedGoesBackWithTheKeptMemory)
{
    if (kSanitizersHeap)
        GTEST_SKIP() << "the sanitizer's own allocator holds the memory, not the system's heap";
    // A picture first, as a build's first photo makes one: the heap is set up for pictures.
    ASSERT_FALSE(NewPixels(1000, 1000).isNull());
    // Memory kept from the first picture is handed back before the starting value is read, so that
    // the difference shows only what the threads leave behind.
    ReleaseKeptMemory();
    const double before = ResidentMiB();
    // Twelve threads at once, each filling and freeing 12 MB of small pieces.
    constexpr int kThreads = 12;
    // 12 MiB in pieces of 16 KiB are 768 pieces a thread, and 144 MiB over the twelve threads. The
    // limit of 24 at the end is a sixth of that.
    constexpr size_t kPiece = 16 << 10, kPieces = (size_t(12) << 20) / kPiece;
    std::barrier allThere(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            std::vector<void*> pieces;
            for (size_t i = 0; i < kPieces; ++i) {
                pieces.push_back(std::malloc(kPiece));
                // Memory counts as resident only once it has been touched, so the pieces are
                // written to. Without this the test could pass with nothing ever having been held.
                if (pieces.back())
                    std::memset(pieces.back(), 0x5a, kPiece);
            }
            // No thread frees before all have filled their pieces. Otherwise one thread could
            // reuse what another had freed, and the peak would stay far below the full amount.
            allThere.arrive_and_wait();
            for (void* p : pieces)
                std::free(p);
        });
    for (std::thread& t : threads)
        t.join();
    ReleaseKeptMemory();
    EXPECT_LT(ResidentMiB() - before, 24.0) << "MB still held of the " << kThreads * 12 << " MB the threads freed";
}

// While pictures are made side by side, a decoder's buffer of several megabytes goes back
// to the system as it is freed instead of staying in the heap beside the others' growing
// pictures; made alone, the heap keeps it for the next photo, as before and after.
TEST(PixelMemory, LargeBuffersFreedSideBySideGoBackAtOnce)
{
    if (kSanitizersHeap)
        GTEST_SKIP() << "the sanitizer's own allocator holds the memory, not the system's heap";
    constexpr size_t kBuffer = size_t(8) << 20;
    constexpr double kMiB = 1 << 20;
    // The heap's free memory a freed 8 MB buffer adds (MB).
    const auto keptOfFreed = [] {
        // The kept memory is emptied first, so the growth measured is that of this one buffer. A
        // failed allocation returns -1, which the caller tells apart from a buffer that was given
        // back.
        ReleaseKeptMemory();
        const int64_t before = KeptMemory();
        void* buffer = std::malloc(kBuffer);
        if (!buffer)
            return -1.0;
        std::memset(buffer, 1, kBuffer);
        std::free(buffer);
        return double(KeptMemory() - before) / kMiB;
    };
    ASSERT_FALSE(NewPixels(1000, 1000).isNull()); // the heap is set up for pictures
    const struct {
        const char* when;
        int sideBySide; // nested calls
        bool kept;
    } cases[] = {{"alone", 0, true}, {"side by side", 1, false}, {"side by side, nested", 2, false}};
    for (const auto& c : cases) {
        for (int i = 0; i < c.sideBySide; ++i)
            MakePicturesSideBySide(true);
        const double kept = keptOfFreed();
        // The calls nest, so as many ends as starts are needed. They come before the assertion,
        // which may leave the test, so that a failure does not leave the setting on for the tests
        // that follow.
        for (int i = 0; i < c.sideBySide; ++i)
            MakePicturesSideBySide(false);
        ASSERT_GE(kept, 0.0) << c.when << ": no memory for the buffer";
        if (c.kept)
            EXPECT_GE(kept, 7.0) << c.when;
        else
            EXPECT_LT(kept, 1.0) << c.when;
    }
    EXPECT_GE(keptOfFreed(), 7.0) << "kept again once the pictures are no longer made side by side";
    ReleaseKeptMemory();
}

namespace {
// A JPEG photo of w x h with detail everywhere, written into dir.
QString jpegPhoto(const QTemporaryDir& dir, int w, int h)
{
    // The three channels change with both coordinates, so a pixel taken from the wrong row or
    // column shows. The file is written with Picture's own JPEG save and always has the same name
    // in dir.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y / 5) % 256, (200 + x - 2 * y) & 255));
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    Picture p;
    p.SetHandle(img);
    p.SetSaveFileName(path);
    p.SetSaveFileType(kitFileJpeg);
    p.Save();
    EXPECT_EQ(p.ResultCode(), 0);
    return path;
}

// Saves the image as a JPEG of several scans: the result code.
int32_t saveProgressive(const QImage& img, const QString& path)
{
    Picture p;
    p.SetHandle(img);
    p.SetSaveFileName(path);
    p.SetSaveFileType(kitFileJpeg);
    p.SetSaveJpegProgressive(true);
    p.Save();
    return p.ResultCode();
}
} // namespace

TEST(PictureDeferredLoad, TheSamePixelsAsALoadMadeAtOnce)
{
    QTemporaryDir dir;
    // Neither 203 nor 157 is a multiple of 8, so the last blocks of the JPEG are only partly
    // picture, at full size and at reduced sizes.
    const QString path = jpegPhoto(dir, 203, 157);
    struct Case {
        const char* name;
        int option;
        std::function<void(Picture&)> ops;
    };
    const Case cases[] = {
        {"resize", 1, [](Picture& p) { p.Resize(61, 47); }},
        {"reduced resize", 4, [](Picture& p) { p.Resize(20, 15); }},
        {"crop and colours, then resize", 2,
         [](Picture& p) {
             p.CropContent(10.5, 7.25, 80.5, 60.75);
             p.Negate();
             p.Brightness(12);
             p.ColorAdjust(0, -100, 0);
             p.Contrast(-20);
             p.Gamma(1.4f);
             p.ColorBalance(0, 5, -7, 9);
             p.Crop(3, 2, 30, 25);
             p.Resize(13, 11);
         }},
        {"a size it already has", 1,
         [](Picture& p) {
             p.Crop(5, 5, 50, 40);
             p.Resize(50, 40);
             p.Mirror();
         }},
        {"a turn needs the whole picture", 2,
         [](Picture& p) {
             p.Brightness(-30);
             p.Rotate(90);
             p.Resize(30, 40);
         }},
        {"sharpened", 1,
         [](Picture& p) {
             p.Crop(0, 0, 100, 100);
             p.Sharpen(4);
         }},
        {"growth", 8, [](Picture& p) { p.Resize(70, 55); }},
    };
    for (const Case& c : cases) {
        Picture now = loaded(path, c.option, false);
        Picture later = loaded(path, c.option, true);
        // A deferred load reports success, its size and its content area before any pixel is
        // decoded, and these must already agree with the picture loaded at once.
        ASSERT_EQ(later.ResultCode(), 0) << c.name;
        EXPECT_EQ(later.Width(), now.Width()) << c.name;
        EXPECT_EQ(later.ContentArea(), now.ContentArea()) << c.name;
        c.ops(now);
        c.ops(later);
        EXPECT_EQ(later.ResultCode(), now.ResultCode()) << c.name;
        EXPECT_EQ(later.ContentArea(), now.ContentArea()) << c.name;
        // Asking for the pixels makes a waiting picture decode, and the check after this shows
        // that it no longer waits. The order of the two lines therefore matters.
        EXPECT_TRUE(later.Handle() == now.Handle()) << c.name;
        EXPECT_FALSE(later.IsDeferred()) << c.name;
    }

    // Several pictures of the photo resized together: one decode, each its own result.
    std::vector<Picture> together, alone;
    const QSize sizes[] = {{40, 31}, {101, 78}, {17, 9}};
    for (int i = 0; i < 3; ++i) {
        together.push_back(loaded(path, 2, true));
        alone.push_back(loaded(path, 2, false));
        together.back().Crop(i * 5, i * 3, 90 - i * 7, 70);
        alone.back().Crop(i * 5, i * 3, 90 - i * 7, 70);
        if (i == 1) {
            together.back().Negate();
            alone.back().Negate();
        }
    }
    // The list points into the vector, so it is filled only after the last push_back: growing the
    // vector would move the pictures and leave the pointers dangling.
    std::vector<std::pair<Picture*, QSize>> list;
    for (int i = 0; i < 3; ++i) {
        list.push_back({&together[size_t(i)], sizes[i]});
        alone[size_t(i)].Resize(sizes[i].width(), sizes[i].height());
    }
    Picture::ResizeTogether(list);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(together[i].Handle() == alone[i].Handle()) << i;

    // Saved as a JPEG without a resize: written row by row, the same file.
    QByteArray files[2];
    // Both runs write the same path, so each file is read back before the next run overwrites it.
    // The flag itself serves as the index: 0 for the load made at once, 1 for the deferred one.
    for (const bool deferred : {false, true}) {
        Picture p = loaded(path, 2, deferred);
        p.CropContent(7.5, 3.25, 60.5, 50.5);
        p.Contrast(25);
        p.SetSaveFileName(dir.filePath(QStringLiteral("saved.jpg")));
        p.SetSaveFileType(kitFileJpeg);
        p.SetSaveJpegLumFactor(3);
        p.Save();
        EXPECT_EQ(p.ResultCode(), 0);
        QFile f(dir.filePath(QStringLiteral("saved.jpg")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        files[deferred] = f.readAll();
    }
    EXPECT_FALSE(files[0].isEmpty());
    EXPECT_TRUE(files[0] == files[1]);
}

// The same photo as a JPEG, a PNG and a GIF: whatever waits for the rows (crops, turns,
// mirroring, sharpening, button edges, colours) gives the pixels of the whole picture.
TEST(PictureDeferredLoad, EveryKindWaitsAndGivesTheWholePicturesPixels)
{
    QTemporaryDir dir;
    const QString jpeg = jpegPhoto(dir, 203, 157);
    QString files[] = {jpeg, dir.filePath(QStringLiteral("photo.png")), dir.filePath(QStringLiteral("photo.gif"))};
    // The PNG and the GIF are made from the decoded JPEG. The GIF need not match the JPEG's
    // pixels, since each file is compared only with its own load made at once.
    for (int i = 1; i < 3; ++i) {
        Picture p = loaded(jpeg, 1, false);
        p.SetSaveFileName(files[i]);
        p.SetSaveFileType(i == 1 ? kitFilePng : kitFileGif);
        p.Save();
        ASSERT_EQ(p.ResultCode(), 0);
    }
    struct Case {
        const char* name;
        int option;
        std::function<void(Picture&)> ops;
    };
    // The steps are put in orders that make a step depend on the ones before it: a sharpening
    // followed by a crop, for instance, still needs the neighbours that the crop removes.
    const Case cases[] = {
        {"a crop", 1,
         [](Picture& p) {
             p.Crop(13, 9, 120, 90);
             p.Resize(47, 33);
         }},
        {"a quarter turn and a cut", 1,
         [](Picture& p) {
             p.Rotate(90);
             p.Crop(5, 7, 100, 80);
             p.Resize(31, 27);
         }},
        {"mirrored, turned back and flipped", 1,
         [](Picture& p) {
             p.Crop(2, 30, 180, 101);
             p.Mirror();
             p.Rotate(-90);
             p.Flip();
             p.Brightness(10);
             p.Resize(40, 150);
         }},
        {"a reduced load turned, with a fractional cut", 2,
         [](Picture& p) {
             p.Rotate(270);
             p.CropContent(3.5, 2.25, 60.5, 40.75);
             p.Resize(21, 17);
         }},
        {"sharpened, then cut", 1,
         [](Picture& p) {
             p.Crop(3, 4, 150, 120);
             p.Negate();
             p.Sharpen(5);
             p.Gamma(1.3f);
             p.Crop(10, 6, 100, 90);
             p.Resize(33, 29);
         }},
        {"turned, sharpened, with button edges", 1,
         [](Picture& p) {
             p.Rotate(90);
             p.Sharpen(3);
             p.Rotate(180);
             p.ButtonEdges(1, 9, 40);
             p.Rotate(-180);
             p.Resize(50, 70);
         }},
        {"whole, once turned, sharpened and edged", 1,
         [](Picture& p) {
             p.Rotate(180);
             p.Mirror();
             p.Crop(1, 1, 190, 150);
             p.Sharpen(2);
             p.ButtonEdges(2, 4, 30);
         }},
    };
    for (const QString& file : files)
        for (const Case& c : cases) {
            const std::string what = QFileInfo(file).suffix().toStdString() + ": " + c.name;
            Picture::ClearDecodeCache(); // a kept copy would serve the load at once
            // The deferred picture is loaded first, straight after the cache is cleared. In the
            // other order the load made at once could leave a copy behind, and IsDeferred would be
            // false.
            Picture later = loaded(file, c.option, true);
            Picture now = loaded(file, c.option, false);
            ASSERT_TRUE(later.IsDeferred()) << what;
            c.ops(now);
            c.ops(later);
            EXPECT_EQ(later.ResultCode(), now.ResultCode()) << what;
            EXPECT_EQ(later.Width(), now.Width()) << what;
            EXPECT_EQ(later.ContentArea(), now.ContentArea()) << what;
            EXPECT_TRUE(later.Handle() == now.Handle()) << what;
        }

    // Pictures of one photo in different orientations resized together: one decode.
    for (const QString& file : files) {
        std::vector<Picture> together, alone;
        const std::function<void(Picture&)> ops[] = {
            [](Picture& p) { p.Rotate(90); },
            [](Picture& p) {
                p.Crop(20, 10, 100, 100);
                p.Sharpen(4);
                p.Mirror();
            },
            [](Picture& p) { p.Flip(); },
        };
        const QSize sizes[] = {{40, 51}, {33, 30}, {101, 78}};
        for (const auto& op : ops) {
            // Cleared for each picture and not once for the file, because the load made at once at
            // the end of a round may leave a decoded copy for the next.
            Picture::ClearDecodeCache();
            together.push_back(loaded(file, 1, true));
            alone.push_back(loaded(file, 1, false));
            op(together.back());
            op(alone.back());
        }
        std::vector<std::pair<Picture*, QSize>> list;
        for (size_t i = 0; i < 3; ++i) {
            list.push_back({&together[i], sizes[i]});
            alone[i].Resize(sizes[i].width(), sizes[i].height());
        }
        Picture::ResizeTogether(list);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(together[i].Handle() == alone[i].Handle()) << file.toStdString() << " " << i;
    }
}

TEST(PictureDeferredLoad, ADamagedPhotoFailsWhenItIsDecoded)
{
    QTemporaryDir dir;
    const QString path = jpegPhoto(dir, 120, 90);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 whole = f.size();
    // Cutting the file in half leaves the header whole and the picture data incomplete. A load
    // made at once notices this itself; a deferred one can notice it only when its rows are read.
    ASSERT_TRUE(f.resize(whole / 2));
    f.close();
    Picture now = loaded(path, 1, false);
    EXPECT_EQ(now.ResultCode(), kitReadError);
    // Ways to bring about the decode: a resize, a look at the pixels and a save. Each must end in
    // the same error and leave no picture, whichever call met the damage first.
    const std::function<void(Picture&)> steps[] = {
        [](Picture& p) { p.Resize(30, 20); },
        [](Picture& p) {
            p.Mirror();
            p.Handle();
        },
        [&](Picture& p) {
            p.SetSaveFileName(dir.filePath(QStringLiteral("out.jpg")));
            p.Save();
        },
        // Only rows above the damage are kept: the rest is read all the same.
        [](Picture& p) {
            p.Crop(10, 0, 40, 10);
            p.Resize(20, 5);
        },
        [&](Picture& p) {
            p.Crop(10, 0, 40, 10);
            p.SetSaveFileName(dir.filePath(QStringLiteral("out.jpg")));
            p.Save();
        },
    };
    for (const auto& step : steps) {
        Picture later = loaded(path, 1, true);
        ASSERT_EQ(later.ResultCode(), 0) << "the header is whole";
        step(later);
        EXPECT_EQ(later.ResultCode(), kitReadError);
        EXPECT_EQ(later.LoadError(), kitReadError);
        EXPECT_FALSE(later.HasImage());
    }
    // The two steps that save must not leave even a partial file at the target.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.jpg"))));
}

namespace {
// The row at which the encoder is to fail. The hook is given the row alone, so the test passes its
// choice through this variable; -1 matches no row.
int g_failRow = -1;
bool failAtRow(int row)
{
    return row == g_failRow;
}
} // namespace

TEST(PictureSave, AJpegEncodeThatFailsPartwayIsAWriteErrorAndLeavesTheTarget)
{
    QTemporaryDir dir;
    const QString photo = jpegPhoto(dir, 203, 157);
    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    auto save = [&](bool deferred) {
        Picture p = loaded(photo, 1, deferred);
        p.SetSaveFileName(out);
        p.SetSaveFileType(kitFileJpeg);
        p.Save();
        return p.ResultCode();
    };
    auto bytes = [&] {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A good file is put at the target first. The failing saves below must leave exactly these
    // bytes, which proves that a failed encode does not touch an existing file.
    ASSERT_EQ(save(false), 0);
    const QByteArray whole = bytes();
    // Before the first row, once the output has grown well past its first block, and
    // as the encode is finished; the whole picture and the one written row by row.
    for (const int row : {0, 140, 157})
        for (const bool deferred : {false, true}) {
            // Row 157 is one past the last row of the photo and stands for the end of the encode.
            // The hook is taken off again directly after the save, before the checks, so it cannot
            // act on a later one.
            g_failRow = row;
            codec::SetJpegEncodeFaultHook(&failAtRow);
            const int32_t rc = save(deferred);
            codec::SetJpegEncodeFaultHook(nullptr);
            EXPECT_EQ(rc, kitWriteError) << row << deferred;
            EXPECT_EQ(bytes(), whole) << row << deferred;
        }
    for (const bool deferred : {false, true}) {
        // Fails only if the file exists and cannot be removed. The save after it then has to
        // create the target anew, which shows that the failures left nothing behind that disturbs
        // later saves.
        ASSERT_FALSE(QFile::exists(out) && !QFile::remove(out));
        EXPECT_EQ(save(deferred), 0);
        EXPECT_EQ(bytes(), whole) << deferred;
    }
}

TEST(OneScanCopy, LoadsReadingItGiveThePhotosOwnPixelsAndProfile)
{
    QTemporaryDir dir;
    const QByteArray icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    // A photo of several scans, and the same in one scan (of which no copy is made).
    struct Case {
        const char* name;
        bool progressive;
        int subsampling;
    };
    const Case cases[] = {{"progressive, colours at full resolution", true, 0},
                          {"progressive, colours at a quarter", true, 2},
                          {"one scan", false, 2}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("%1.jpg").arg(c.name));
        {
            Picture p;
            p.SetHandle(make(203, 157, [] {
                std::vector<uint32_t> px;
                for (int y = 0; y < 157; ++y)
                    for (int x = 0; x < 203; ++x)
                        px.push_back(uint32_t((x * 7 + y * 3) % 256) << 16 | uint32_t((x * y / 5) % 256) << 8 |
                                     uint32_t((200 + x - 2 * y) & 255));
                return px;
            }()));
            p.SetColorProfile(icc);
            p.SetSaveFileName(path);
            p.SetSaveFileType(kitFileJpeg);
            p.SetSaveJpegProgressive(c.progressive);
            p.SetSaveJpegSubsampling(c.subsampling);
            p.Save();
            ASSERT_EQ(p.ResultCode(), 0) << c.name;
        }
        // Each load decoded from the file (no picture kept from another load), whole,
        // as rows, and as the rows of a part.
        auto decoded = [&](int option, int how) {
            // how chooses the load: 0 at once, 1 deferred and whole, 2 deferred with a strip of
            // five rows near the bottom. The pixels are asked for before the return, so the decode
            // happens while the copy, if there is one, is still alive.
            Picture::ClearDecodeCache();
            Picture p = loaded(path, option, how > 0);
            if (how == 2)
                p.Crop(3, 150 / option, 190 / option, 5);
            p.Handle();
            return p;
        };
        // Twelve reference pictures, four reductions by three kinds of load, all decoded before
        // any copy exists.
        std::vector<Picture> own;
        for (int option : {1, 2, 4, 8})
            for (int how : {0, 1, 2})
                own.push_back(decoded(option, how));
        // One core reads the photo whole; four read its scans in groups and write the
        // copy in bands.
        for (int threads : {1, 4}) {
            // Loads of this path read the copy as long as the object lives, so it is made before
            // them and goes at the end of the round. A photo already in one scan reports 0 bytes.
            const OneScanCopy copy(path, threads);
            EXPECT_EQ(copy.Bytes() > 0, c.progressive) << c.name;
            // Walks through the references in the order they were made, so the two loops below
            // must stay nested as the ones above are.
            size_t i = 0;
            for (int option : {1, 2, 4, 8}) {
                for (int how : {0, 1, 2}) {
                    const Picture p = decoded(option, how);
                    const Picture& want = own[i++];
                    const std::string at = std::string(c.name) + " at 1/" + std::to_string(option) + ", " +
                                           std::to_string(threads) + " threads, load " + std::to_string(how);
                    ASSERT_EQ(p.ResultCode(), 0) << at;
                    EXPECT_EQ(p.ColorProfile(), icc) << at;
                    EXPECT_EQ(p.ContentArea(), want.ContentArea()) << at;
                    EXPECT_TRUE(p.Handle() == want.Handle()) << at;
                }
            }
        }
    }
    Picture::ClearDecodeCache();
}

TEST(OneScanCopy, LeavesNoFileBehindAndWithoutATemporaryFolderThePhotoIsReadItself)
{
    QTemporaryDir dir, temp;
    const QString path = dir.filePath(QStringLiteral("scans.jpg"));
    const QImage img = make(160, 96, [] {
        std::vector<uint32_t> px;
        for (int i = 0; i < 160 * 96; ++i)
            px.push_back(uint32_t(i * 2654435761u) & 0xffffffu);
        return px;
    }());
    ASSERT_EQ(saveProgressive(img, path), 0);
    Picture::ClearDecodeCache();
    // The reference is decoded before any copy exists and before the environment is changed.
    const Picture own = loaded(path, 2, false);
    ASSERT_EQ(own.ResultCode(), 0);
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // Puts the variable back, or removes it if there was none, even when an assertion leaves the
    // test early. The cache goes too, so later tests do not meet pictures from here.
    const auto restore = qScopeGuard([&] {
        if (tmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir);
        Picture::ClearDecodeCache();
    });
    struct Case {
        const char* what;
        QString folder;
        bool copied;
    };
    const Case cases[] = {{"a temporary folder", temp.path(), true},
                          {"a temporary folder that is not there", temp.filePath(QStringLiteral("gone")), false}};
    for (const Case& c : cases) {
        qputenv("TMPDIR", QFile::encodeName(c.folder));
        const OneScanCopy copy(path);
        EXPECT_EQ(copy.Bytes() > 0, c.copied) << c.what;
        // Looked at while the copy is still alive: even then no entry, hidden ones included, may
        // show in the folder, so nothing is left over if the program ends abruptly.
        EXPECT_TRUE(QDir(temp.path())
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                        .isEmpty())
            << c.what;
        Picture::ClearDecodeCache();
        const Picture p = loaded(path, 2, false);
        ASSERT_EQ(p.ResultCode(), 0) << c.what;
        EXPECT_TRUE(p.Handle() == own.Handle()) << c.what;
    }
}

// A progressive photo that ends before its later scans: its decode estimates the lowest
// coefficients those scans would have refined, from the blocks around; a load while a
// copy in one scan lives gives those very pixels all the same.
TEST(OneScanCopy, APhotoMissingItsLaterScansLoadsAsItsOwnDecode)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.jpg"));
    const QImage img = make(203, 157, [] {
        std::vector<uint32_t> px;
        for (int y = 0; y < 157; ++y)
            for (int x = 0; x < 203; ++x)
                px.push_back(uint32_t((x * x / 7 + y * 3) % 256) << 16 | uint32_t((x * y / 5) % 256) << 8 |
                             uint32_t((200 + x - 2 * y) & 255));
        return px;
    }());
    ASSERT_EQ(saveProgressive(img, whole), 0);
    QFile f(whole);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray photo = f.readAll();
    std::vector<qsizetype> scans;
    // The bytes ff da start a scan. Within coded data an ff is followed by a zero, so the pair
    // does not turn up there by chance. The search goes on two bytes further each time and ends
    // when indexOf returns -1.
    for (qsizetype at = photo.indexOf("\xff\xda"); at > 0; at = photo.indexOf("\xff\xda", at + 2))
        scans.push_back(at);
    ASSERT_GT(scans.size(), size_t(4));
    // The photo ending (properly) after its first scans, each count of them in turn, and
    // the whole photo, of which a copy is made.
    for (size_t kept = 1; kept <= scans.size(); ++kept) {
        const QString path = dir.filePath(QStringLiteral("scans%1.jpg").arg(kept));
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            // Cutting at the start of scan number kept, counted from 0, leaves exactly that many
            // scans; ff d9 then ends the JPEG in the regular way. With kept = 1 only the first
            // scan is left.
            out.write(kept < scans.size() ? photo.left(scans[kept]) + "\xff\xd9" : photo);
        }
        for (const int option : {1, 2}) {
            Picture::ClearDecodeCache();
            const Picture own = loaded(path, option, false);
            ASSERT_EQ(own.ResultCode(), 0) << kept << " scans";
            for (const int threads : {1, 4}) {
                const OneScanCopy copy(path, threads);
                // Only for the complete photo is a copy demanded. For the shortened ones it is
                // left open whether one is made, as long as the pixels are those of the photo's
                // own decode.
                if (kept == scans.size()) {
                    EXPECT_GT(copy.Bytes(), 0) << threads << " threads";
                }
                for (const bool deferred : {false, true}) {
                    // Without this the load could be served from the picture decoded just before,
                    // and neither the copy nor the deferred path would be tried.
                    Picture::ClearDecodeCache();
                    const Picture p = loaded(path, option, deferred);
                    ASSERT_EQ(p.ResultCode(), 0) << kept << " scans";
                    EXPECT_TRUE(p.Handle() == own.Handle())
                        << kept << " of " << scans.size() << " scans at 1/" << option << ", " << threads << " threads"
                        << (deferred ? ", deferred" : "");
                }
            }
        }
    }
    Picture::ClearDecodeCache();
}

TEST(OneScanCopy, NoneIsMadeOfADamagedPhoto)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.jpg"));
    const QImage img = make(120, 90, std::vector<uint32_t>(120 * 90, 0x336699));
    ASSERT_EQ(saveProgressive(img, path), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Two thirds of the file keep the header but lose the end of the data, and unlike the
    // shortened photos of the test before no end marker is added.
    ASSERT_TRUE(f.resize(f.size() * 2 / 3));
    f.close();
    const OneScanCopy copy(path);
    EXPECT_EQ(copy.Bytes(), 0);
    Picture later = loaded(path, 1, true);
    ASSERT_EQ(later.ResultCode(), 0) << "the header is whole";
    // The deferred load read only the header, so the damage comes to light here, with the same
    // error as if no copy had been attempted.
    later.Resize(30, 20);
    EXPECT_EQ(later.LoadError(), kitReadError);
}
