// Fitting, aspect-ratio cuts and the border layout, as tables.
#include "app/imaging/ImageGeometry.h"
#include "app/imaging/clsImageEditor.h"
#include "app/imaging/clsImageEdits.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace imagegeom;

// Checks how a size is scaled to fit a container with its proportions kept. A container side of 0
// or less sets no bound on that side, and with neither side bound the size stays as it is. The
// smaller scale wins: 1600 x 1200 into 800 x 800 compares 0.5 with 0.667 and gives 800 x 600. With
// the limit on, enlarging stops at the factor: 400 x 300 would double, but 1.5 holds it to 600 x
// 450.
TEST(Geometry, FitIntoContainer)
{
    struct Case {
        int w, h, cw, ch;
        bool limit;
        double factor;
        int ow, oh;
    };
    const Case cases[] = {
        {1600, 1200, 800, 800, false, 1.0, 800, 600},
        {1600, 1200, 800, 0, false, 1.0, 800, 600},
        {1600, 1200, 0, 300, false, 1.0, 400, 300},
        {1600, 1200, 0, 0, false, 1.0, 1600, 1200},
        {1600, 1200, -1, -1, true, 1.0, 1600, 1200},
        {400, 300, 800, 800, false, 1.0, 800, 600},
        {400, 300, 800, 800, true, 1.0, 400, 300},
        {400, 300, 800, 800, true, 1.5, 600, 450},
        {5, 1, 3, 3, false, 1.0, 3, 1}, // 0.6 -> 1 (nearest)
        {4, 5, 0, 2, false, 1.0, 2, 2}, // 1.6 -> 2
        {2, 5, 0, 5, false, 1.0, 2, 5},
        {6, 4, 5, 0, false, 1.0, 5, 3},  // 3.333 -> 3
        {10, 1, 5, 0, false, 1.0, 5, 0}, // 0.5 -> 0 (halves to even)
        {10, 3, 5, 0, false, 1.0, 5, 2}, // 1.5 -> 2
    };
    for (const Case& c : cases) {
        // FitSize takes the size by reference and overwrites it with the result, so it works on
        // copies and the case stays intact for the messages.
        int32_t w = c.w, h = c.h;
        FitSize(w, h, c.cw, c.ch, c.limit, c.factor);
        EXPECT_EQ(w, c.ow) << c.w << "x" << c.h << " into " << c.cw << "x" << c.ch;
        EXPECT_EQ(h, c.oh) << c.w << "x" << c.h << " into " << c.cw << "x" << c.ch;
    }
}

// Checks the largest cut of a given width-to-height ratio. At 1000 x 500, ratio 1 keeps the height
// and trims the width to 500, while ratio 3 keeps the width and trims the height to 333. Alignment
// 1 centres the cut and 2 puts it at the far edge (500 - 333 = 167); 0 and the unlisted value 7
// both start at 0. Halves go to the even number, hence 83.5 to 84 but 100.5 to 100.
TEST(Geometry, AspectCutsAndAnchors)
{
    struct Case {
        int w, h;
        double r;
        int align;
        bool apply;
        int l, t, cw, ch;
    };
    const Case cases[] = {
        {1000, 500, 1.0, 1, true, 250, 0, 500, 500},  {1000, 500, 1.0, 2, true, 500, 0, 500, 500},
        {1000, 500, 1.0, 0, true, 0, 0, 500, 500},    {1000, 500, 1.0, 7, true, 0, 0, 500, 500},
        {1000, 500, 3.0, 1, true, 0, 84, 1000, 333}, // (500 - 333) / 2 = 83.5 -> 84
        {1000, 500, 3.0, 2, true, 0, 167, 1000, 333}, {1000, 500, 2.0, 1, false, 0, 0, 0, 0}, // already that ratio
        {1000, 500, 0.0, 1, false, 0, 0, 0, 0},       {1000, 500, -1.0, 1, false, 0, 0, 0, 0},
        {301, 100, 1.0, 1, true, 100, 0, 100, 100}, // 201 / 2 = 100.5 -> 100
    };
    for (const Case& c : cases) {
        const Cut cut = AspectCut(c.w, c.h, c.r, c.align);
        EXPECT_EQ(cut.apply, c.apply) << c.r << " " << c.align;
        // Without a cut only the apply flag is checked; the zeros in those cases are fillers.
        if (!c.apply)
            continue;
        EXPECT_EQ(cut.left, c.l) << c.r << " " << c.align;
        EXPECT_EQ(cut.top, c.t) << c.r << " " << c.align;
        EXPECT_EQ(cut.width, c.cw) << c.r << " " << c.align;
        EXPECT_EQ(cut.height, c.ch) << c.r << " " << c.align;
    }
}

// Checks how a fixed 400 x 300 canvas is divided between picture, border, line, shadow and margin.
// Each part that is switched on takes its room from the picture: a border of 10 and a line of 1 on
// both sides leave 400 - 20 - 2 = 378.
TEST(Geometry, BorderLayout)
{
    struct Case {
        const char* name;
        // Changes only what the case is about; the rest keeps the class defaults, which is why the
        // extent is 2 wherever the blur is not set.
        std::function<void(clsBorderEffects&)> set;
        int W, H;           // picture
        int plateX, plateY; // plate on the canvas
        int shadowX, shadowY, shadowW, shadowH;
        int x1, y1, x2, y2; // line rectangle
        // Not simply half the blur: 10 and 9 both give 5, 3 gives 4, 2 gives 2 and 0 gives 0.
        int extent;
    };
    const Case cases[] = {
        {"defaults", [](clsBorderEffects&) {}, 400, 300, 0, 0, 0, 0, 400, 300, 0, 0, 402, 302, 2},
        {"border 10 and a line",
         [](clsBorderEffects& b) {
             b.setBorder(true);
             b.setBorderWidth(10);
             b.setLineBorder(true);
         },
         378, 278, 1, 1, 0, 0, 400, 300, 0, 0, 400, 300, 2},
        {"dashed wide line",
         [](clsBorderEffects& b) {
             b.setLineBorder(true);
             b.setLineStyle(2);
             // With style 2 the width of 5 counts as 1, so the picture loses 2 and not 10.
             b.setLineWidth(5);
         },
         398, 298, 1, 1, 0, 0, 400, 300, 0, 0, 400, 300, 2},
        {"line width 3",
         [](clsBorderEffects& b) {
             b.setLineBorder(true);
             b.setLineStyle(0);
             // With style 0 the full width counts on both sides: 400 - 2 * 3 = 394.
             b.setLineWidth(3);
         },
         394, 294, 3, 3, 0, 0, 400, 300, 1, 1, 399, 299, 2},
        {"shadow (4, 4)", [](clsBorderEffects& b) { b.setCreateShadow(true); }, 394, 294, 0, 0, 4, 4, 394, 294, 0, 0,
         396, 296, 2},
        {"shadow (-4, 4)",
         [](clsBorderEffects& b) {
             b.setCreateShadow(true);
             // A negative offset moves the picture instead: the plate starts at 4 + 2 = 6 to leave
             // room for the shadow and its blur, and the shadow lies at 6 - 4 = 2.
             b.setShadowOffsetX(-4);
         },
         394, 294, 6, 0, 2, 4, 394, 294, 6, 0, 402, 296, 2},
        {"shadow, margin 8",
         [](clsBorderEffects& b) {
             b.setCreateShadow(true);
             // The margin applies on both sides and the blur of 2 fits inside it, so only the
             // offset is added: 400 - 16 - 4 = 380.
             b.setOuterMargin(8);
         },
         380, 280, 8, 8, 12, 12, 380, 280, 8, 8, 390, 290, 2},
        {"blur 10",
         [](clsBorderEffects& b) {
             b.setCreateShadow(true);
             // The offset and the extent of 5 both come off: 400 - 4 - 5 = 391.
             b.setShadowBlur(10);
         },
         391, 291, 0, 0, 4, 4, 391, 291, 0, 0, 393, 293, 5},
        {"blur 9", [](clsBorderEffects& b) { b.setShadowBlur(9); }, 400, 300, 0, 0, 0, 0, 400, 300, 0, 0, 402, 302, 5},
        {"blur 3", [](clsBorderEffects& b) { b.setShadowBlur(3); }, 400, 300, 0, 0, 0, 0, 400, 300, 0, 0, 402, 302, 4},
        {"blur 0", [](clsBorderEffects& b) { b.setShadowBlur(0); }, 400, 300, 0, 0, 0, 0, 400, 300, 0, 0, 402, 302, 0},
    };
    for (const Case& c : cases) {
        clsBorderEffects b;
        c.set(b);
        const BorderLayout L = LayoutBorder(400, 300, b);
        EXPECT_EQ(L.W, c.W) << c.name;
        EXPECT_EQ(L.H, c.H) << c.name;
        EXPECT_EQ(L.plateX, c.plateX) << c.name;
        EXPECT_EQ(L.plateY, c.plateY) << c.name;
        EXPECT_EQ(L.blurExtent, c.extent) << c.name;
        // The shadow numbers are compared only when a shadow is on, and the line numbers below
        // only with a line. In other cases those columns are not checked, so they prove nothing
        // about the layout.
        if (b.CreateShadow()) {
            EXPECT_EQ(L.shadowX, c.shadowX) << c.name;
            EXPECT_EQ(L.shadowY, c.shadowY) << c.name;
            EXPECT_EQ(L.shadowW, c.shadowW) << c.name;
            EXPECT_EQ(L.shadowH, c.shadowH) << c.name;
        }
        if (b.LineBorder()) {
            EXPECT_EQ(L.lineX1, c.x1) << c.name;
            EXPECT_EQ(L.lineY1, c.y1) << c.name;
            EXPECT_EQ(L.lineX2, c.x2) << c.name;
            EXPECT_EQ(L.lineY2, c.y2) << c.name;
        }
    }
}

// Checks the same fitting on a real file, where the unscaled size has to be read from the picture
// first. An empty result means success; otherwise the text is the error message.
TEST(Geometry, ScaledSizeOfAFile)
{
    QTemporaryDir dir;
    QImage img(160, 120, QImage::Format_RGB32);
    img.fill(Qt::gray);
    const QString png = dir.filePath("a.png");
    // Stops the test here if the file cannot be written, as the checks below need it.
    ASSERT_TRUE(img.save(png));
    clsImageEditor ed;
    // Starting at -1 shows that the call really writes all four values.
    int32_t w = -1, h = -1, uw = -1, uh = -1;
    EXPECT_EQ(ed.GetScaledSize(png, 80, 80, w, h, uw, uh, false, 1.0), QString());
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 60);
    EXPECT_EQ(uw, 160);
    EXPECT_EQ(uh, 120);
    EXPECT_EQ(ed.GetScaledSize(png, 400, 400, w, h, uw, uh, true, 1.5), QString());
    // 400 / 160 would scale by 2.5, but the limit of 1.5 stops at 240.
    EXPECT_EQ(w, 240);
    const QString missing = dir.filePath("none.jpg");
    const QString msg = ed.GetScaledSize(missing, 80, 80, w, h, uw, uh, false, 1.0);
    EXPECT_EQ(msg, QStringLiteral("Could not determine Width or Height for image - ") + missing +
                       QStringLiteral(". Cannot find or cannot open the image file. (-1)"));
    // The call before left 240 in w, so the zeros show that a failed call clears the scaled size
    // instead of leaving old values.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}
