// The edit list's defaults and clamps, the compression factor table and the
// imaging error texts.
#include "app/imaging/ImagingErrorText.h"
#include "app/imaging/clsImageEdits.h"
#include "platform/core/NumberedError.h"

#include <gtest/gtest.h>

// Pins the values a fresh edit list starts with, since callers set only what they need and rely on
// the rest.
TEST(ImageEdits, DefaultsAndTheBorderObject)
{
    clsImageEdits e;
    EXPECT_EQ(e.CropAlignment(), 1);
    EXPECT_EQ(e.SharpenLevel(), 1);
    EXPECT_FLOAT_EQ(e.GammaLevel(), 1.0f);
    EXPECT_DOUBLE_EQ(e.ScalingLimitPercent(), 1.0);
    EXPECT_FALSE(e.Crop() || e.ConvertToJpeg() || e.Rotate() || e.AddBorderEffects() || e.Gamma());
    EXPECT_EQ(e.CompressionIdx(), 0);
    EXPECT_DOUBLE_EQ(e.AspectRatio(), 0.0);
    auto b = e.Border();
    // Compares the two pointers, not the settings, so an equal but newly made object would fail
    // here.
    EXPECT_EQ(b, e.Border()) << "the first read keeps the object";
    EXPECT_EQ(b->ButtonLightSource(), 3);
    EXPECT_EQ(b->BackgroundColor(), 0xFFFFFF);
    EXPECT_EQ(b->ShadowOffsetX(), 4);
    EXPECT_EQ(b->ShadowBlur(), 2);
    EXPECT_EQ(b->ShadowOpacity(), 50);
    EXPECT_EQ(b->ButtonEdgeWidth(), 10);
    EXPECT_EQ(b->ButtonEdgeOpacity(), 25);
    EXPECT_EQ(b->LineStyle(), 1);
    auto other = std::make_shared<clsBorderEffects>();
    e.setBorder(other);
    EXPECT_EQ(e.Border(), other);
}

// Runs each setter and getter pair through member pointers. The cases lie above, below and inside
// the range; the last one shows that a shadow offset of -40 passes through unclamped.
TEST(ImageEdits, ClampingSetters)
{
    struct Case {
        void (clsBorderEffects::*set)(int16_t);
        int16_t (clsBorderEffects::*get)() const;
        int16_t in, out;
    };
    const Case cases[] = {
        {&clsBorderEffects::setShadowBlur, &clsBorderEffects::ShadowBlur, 15, 10},
        {&clsBorderEffects::setShadowBlur, &clsBorderEffects::ShadowBlur, -3, 0},
        {&clsBorderEffects::setShadowBlur, &clsBorderEffects::ShadowBlur, 7, 7},
        {&clsBorderEffects::setShadowOpacity, &clsBorderEffects::ShadowOpacity, 250, 100},
        {&clsBorderEffects::setButtonEdgeOpacity, &clsBorderEffects::ButtonEdgeOpacity, -1, 0},
        {&clsBorderEffects::setShadowOffsetX, &clsBorderEffects::ShadowOffsetX, -40, -40},
    };
    for (const Case& c : cases) {
        // A fresh object per case keeps one case's value from hiding a setter that does nothing.
        clsBorderEffects b;
        (b.*c.set)(c.in);
        EXPECT_EQ((b.*c.get)(), c.out) << c.in;
    }
}

TEST(CompFactors, DefaultTable)
{
    clsCompFactors f;
    struct Case {
        int16_t idx, lum, chrom;
    };
    // Rows 1 to 126 follow 2 * i and 2 * i + 2, so 7 gives 14 and 16. Rows 0 and 127 are the
    // exceptions at the ends.
    for (const Case c :
         {Case{0, 0, 0}, Case{1, 2, 4}, Case{2, 4, 6}, Case{7, 14, 16}, Case{126, 252, 254}, Case{127, 253, 255}}) {
        // The lookups take a non-const reference, which the const c.idx cannot bind to.
        int16_t i = c.idx;
        EXPECT_EQ(f.LumFactor(i), c.lum) << c.idx;
        EXPECT_EQ(f.ChromFactor(i), c.chrom) << c.idx;
    }
    EXPECT_EQ(f.UpBound(), 127);
    EXPECT_EQ(f.LowBound(), 0);
    // The first index past each end of the table.
    for (int16_t bad : {int16_t(128), int16_t(-1)}) {
        try {
            f.LumFactor(bad);
            // Reached only if the lookup returned instead of throwing.
            ADD_FAILURE() << bad;
        } catch (const NumberedError& e) {
            EXPECT_EQ(e.Number(), 9);
        }
    }
}

TEST(ImagingErrorText, TextsAndUnknownCodes)
{
    EXPECT_EQ(GetImagingErrorText(-7), QStringLiteral("Cannot allocate memory for the image. (-7)"));
    EXPECT_EQ(GetImagingErrorText(-26),
              QStringLiteral("The operation failed because the control’s picture property is not set. (-26)"));
    // The two spaces after the full stop are part of the expected text.
    EXPECT_TRUE(GetImagingErrorText(-19).contains(QStringLiteral("failed.  The image")));
    // Codes without a text of their own, zero and positive ones included, share one fallback that
    // shows the number.
    for (int code : {0, 5, -18, -38, -999})
        EXPECT_EQ(GetImagingErrorText(code), QStringLiteral("Unknow error. (%1)").arg(code));
}
