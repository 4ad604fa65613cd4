/*
 * Checks the four image size presets: their starting values, how box texts become pixel limits,
 * which aspect ratio a crop option yields, and what reading, resetting and saving change. Tables
 * of cases drive the getters, and presets are fetched by a 1-based index. Defaults come from the
 * built-in values or from a section such as [PIS3] in the user defaults file, which has to be
 * written before the presets are built or reset.
 */
#include "ModelTestSupport.h"

#include "model/clsImageSizes.h"
#include "model/clsPropertyFileIOEx.h"
#include "model/clsSelImageSize.h"

class ImageSizes : public ModelTest {};

TEST_F(ImageSizes, BuiltInDefaultsOfThePresets)
{
    clsImageSizes sizes;
    ASSERT_EQ(sizes.Count(), 4);
    // One row per preset, in index order. FullSize has empty texts, hence a box of -1 and a ratio
    // of 0.0, and it stores compression 0 while displaying 1. Medium's 600 by 390 gives a ratio of
    // about 1.54.
    const struct {
        const char* key;
        const char* w;
        const char* h;
        bool ticks, crop;
        int16_t comp, compDisp;
        bool border;
        int16_t borderW, lineW;
        bool shadow, edit;
        int32_t boxW, boxH;
        double ar;
    } rows[] = {
        {"FullSize", "", "", false, false, 0, 1, false, 0, 0, false, false, -1, -1, 0.0},
        {"Large", "1680", "1680", true, false, 7, 7, false, 4, 1, false, true, 1680, 1680, 1.0},
        {"Medium", "600", "390", true, false, 7, 7, false, 4, 1, false, true, 600, 390, 600.0 / 390.0},
        {"Small", "240", "240", true, true, 7, 7, true, 4, 1, true, true, 240, 240, 1.0},
    };
    for (int32_t i = 1; i <= 4; ++i) {
        const auto& r = rows[i - 1];
        const auto s = sizes.Item(i);
        EXPECT_EQ(s->Key(), QString::fromLatin1(r.key));
        EXPECT_EQ(s->ImageSizeIdx(), i);
        EXPECT_EQ(s->ContainerW_Display(), QString::fromLatin1(r.w)) << r.key;
        EXPECT_EQ(s->ContainerH_Display(), QString::fromLatin1(r.h)) << r.key;
        EXPECT_EQ(s->ContainerWChecked_Display(), r.ticks) << r.key;
        EXPECT_EQ(s->ContainerHChecked_Display(), r.ticks) << r.key;
        EXPECT_EQ(s->ResizeToContainer(), r.ticks) << r.key;
        EXPECT_EQ(s->CropToAspectRatio(), r.crop) << r.key;
        EXPECT_EQ(s->CompressionIdx(), r.comp) << r.key;
        EXPECT_EQ(s->CompressionIdx_Display(), r.compDisp) << r.key;
        EXPECT_EQ(s->Border(), r.border) << r.key;
        EXPECT_EQ(s->BorderWidth(), r.borderW) << r.key;
        EXPECT_EQ(s->LineWidth(), r.lineW) << r.key;
        EXPECT_EQ(s->Shadow(), r.shadow) << r.key;
        EXPECT_EQ(s->EditImage(), r.edit) << r.key;
        EXPECT_EQ(s->ContainerW(), r.boxW) << r.key;
        EXPECT_EQ(s->ContainerH(), r.boxH) << r.key;
        EXPECT_DOUBLE_EQ(s->ContainerAR(), r.ar) << r.key;
        // Common to all four.
        EXPECT_EQ(s->ReferenceAR(), 1.0);
        EXPECT_EQ(s->RecommendedAR(), 1.0);
        EXPECT_EQ(s->CropOptions(), CropToRecommendedAR);
        EXPECT_EQ(s->BorderColor(), 0xFFFFFF);
        EXPECT_EQ(s->LineColor(), 0xA9A9A9);
        EXPECT_EQ(s->ShadowColor(), 0x8F8F8F);
        EXPECT_EQ(s->BackColor(), 0xFFFFFF);
        EXPECT_EQ(s->ShadowHOffset(), 3);
        EXPECT_EQ(s->ShadowVOffset(), 3);
        EXPECT_EQ(s->ShadowBlur(), 10);
        EXPECT_EQ(s->ShadowOpacity(), 45);
        EXPECT_FALSE(s->OuterMargin());
        EXPECT_EQ(s->OuterMarginWidth(), 0);
        EXPECT_EQ(s->CompressionIdxDef(), 7);
        EXPECT_FALSE(s->Generate());
        EXPECT_FALSE(s->ImageIsDirty());
        EXPECT_TRUE(s->OutFolder().isEmpty());
    }
    EXPECT_EQ(sizes.Item(3)->Key(), QStringLiteral("Medium"));
    // One past the last preset raises error 9, subscript out of range, instead of returning null.
    EXPECT_EQ(ErrorOf([&] { sizes.Item(5); }), 9);
}

// A box of -1 means no usable limit. The tick must be on and the text, with outer blanks trimmed,
// must be plain digits above zero that fit an int32_t: 2147483647 passes, 99999999999 does not.
// Nothing is parsed in part, so "1,200" gives -1 and not 1.
TEST_F(ImageSizes, BoxTexts)
{
    const struct {
        const char* text;
        bool ticked;
        int32_t box;
    } cases[] = {
        {"600", true, 600},
        {"600", false, -1},
        {" 600 ", true, 600},
        {"letters", true, -1},
        {"0", true, -1},
        {"", true, -1},
        {"1,200", true, -1},
        {"1 200", true, -1},
        {"12.5", true, -1},
        {"-5", true, -1},
        {"+5", true, -1},
        {"99999999999", true, -1},
        {"2147483647", true, 2147483647},
        {"&H10", true, -1},
    };
    clsImageSize s;
    clsSelImageSize sel;
    // Both objects are reused, so each case sets text and tick again; the two classes must follow
    // the same rule.
    for (const auto& c : cases) {
        s.setContainerW_Display(QString::fromLatin1(c.text));
        s.setContainerWChecked_Display(c.ticked);
        sel.setContainerH_Display(QString::fromLatin1(c.text));
        sel.setContainerHChecked_Display(c.ticked);
        EXPECT_EQ(s.ContainerW(), c.box) << c.text;
        EXPECT_EQ(sel.ContainerH(), c.box) << c.text;
    }
    EXPECT_EQ(clsSelImageSize().ContainerW(), -1);
    EXPECT_EQ(clsSelImageSize().ImageSizeIdx(), 0);
}

TEST_F(ImageSizes, AspectRatioAndEditImage)
{
    clsImageSize s;
    s.setContainerW_Display(QStringLiteral("600"));
    s.setContainerH_Display(QStringLiteral("300"));
    s.setContainerWChecked_Display(true);
    s.setContainerHChecked_Display(true);
    s.setReferenceAR(1.5);
    s.setRecommendedAR(0.75);
    // Option 0 takes the ratio of the box, 600 / 300 = 2.0, but only while resizing is on. Options
    // 1 and 2 return the reference and recommended ratios even with resizing off, and the unknown
    // option 5 gives 0.0.
    const struct {
        int32_t option;
        bool resize;
        double ar;
    } cases[] = {{0, true, 2.0}, {0, false, 0.0}, {1, false, 1.5}, {2, false, 0.75}, {5, true, 0.0}};
    for (const auto& c : cases) {
        s.setCropOptions(c.option);
        s.setResizeToContainer(c.resize);
        EXPECT_EQ(s.AspectRatio(), c.ar) << c.option;
    }
    clsImageSize e;
    // A negative compression index and a line width alone do not count as an edit.
    e.setCompressionIdx(-3);
    e.setLineWidth(5);
    EXPECT_FALSE(e.EditImage());
    e.setOuterMargin(true);
    EXPECT_TRUE(e.EditImage());
}

TEST_F(ImageSizes, ModeRulesAndKeys)
{
    // The source is empty, so the columns show what each mode does by itself to flags that start
    // as true, false, true. Modes 1 and 2 end with all three false. Modes 4 and 8 both end dirty,
    // but 8 clears Generate while 4 leaves it true.
    const struct {
        const char* what;
        int32_t mode;
        bool generate, dirty, sizeChange;
    } cases[] = {
        {"new project", 1, false, false, false},
        {"project file (no keys)", 2, false, false, false},
        {"own defaults", 4, true, true, true},
        {"all defaults", 8, false, true, true},
    };
    for (const auto& c : cases) {
        clsImageSizes sizes;
        auto s = sizes.Item(2);
        s->setGenerate(true);
        s->setImageIsDirty(false);
        s->setImageSizeChange(true);
        clsPropertyFileIOEx empty;
        empty.setSection(QStringLiteral("PIS2"));
        s->ReadImpl(empty, c.mode);
        EXPECT_EQ(s->Generate(), c.generate) << c.what;
        EXPECT_EQ(s->ImageIsDirty(), c.dirty) << c.what;
        EXPECT_EQ(s->ImageSizeChange(), c.sizeChange) << c.what;

        clsPropertyFileIOEx out;
        out.setSection(QStringLiteral("P"));
        // Key names grow level by level: P, then IS, then preset index and field, as in
        // PIS2Generate. The sub-level writes into the store of out.
        sizes.WriteImpl(*out.NewLevel(QStringLiteral("IS")), c.mode);
        const QStringList keys = keysOf(*out.clsProperties());
        EXPECT_EQ(keys.contains(QStringLiteral("PIS2Generate")), c.mode == 2) << c.what;
        EXPECT_EQ(keys.contains(QStringLiteral("PIS4SizeChg")), c.mode == 2) << c.what;
        EXPECT_TRUE(keys.contains(QStringLiteral("PIS2TargetW"))) << c.what;
        // Each preset writes 25 keys, 100 in all; mode 2 adds 3 per preset, which makes 112.
        EXPECT_EQ(keys.size(), 4 * 25 + (c.mode == 2 ? 12 : 0)) << c.what;
    }
}

TEST_F(ImageSizes, UserDefaultsOfOnePreset)
{
    writeUserDefaults("[PIS3]\nTargetW=800\n");
    clsImageSizes sizes;
    auto medium = sizes.Item(3);
    EXPECT_EQ(medium->ContainerW(), 800);
    EXPECT_TRUE(medium->ContainerWChecked_Display());

    writeUserDefaults("[PIS3]\nTargetW=0\n");
    medium->ResetDefaults(false);
    EXPECT_FALSE(medium->ContainerWChecked_Display()); // the computed default follows the text read
    EXPECT_TRUE(medium->ImageIsDirty());
    // With true the user file is passed over, so the width returns to 600 although the file still
    // says 0.
    medium->ResetDefaults(true);
    EXPECT_EQ(medium->ContainerW_Display(), QStringLiteral("600"));

    medium->setBorder(true);
    medium->setShadowBlur(4);
    medium->setContainerH_Display(QStringLiteral("333"));
    medium->setReferenceAR(1.25);
    medium->SaveAsDefaults();
    const QByteArray ini = readFile(userDefaults());
    // Matching the three lines as one run fixes the key order as well as the values.
    EXPECT_TRUE(ini.contains("[PIS3]\nTargetW=600\nTargetH=333\nbTargetW=True\n"));
    EXPECT_FALSE(ini.contains("Generate"));
    clsImageSizes again;
    EXPECT_TRUE(again.Item(3)->Border());
    EXPECT_EQ(again.Item(3)->ShadowBlur(), 4);
    EXPECT_EQ(again.Item(3)->ContainerH(), 333);
    EXPECT_EQ(again.Item(3)->ReferenceAR(), 1.25);
    EXPECT_FALSE(again.Item(2)->Border());
}
