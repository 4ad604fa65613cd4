// Crop rectangles between the unrotated source and the picture the crop window
// shows: the worked numbers, round trips over every mirror, flip and turn, and the
// pixels of the crop window's crop against those a build cuts from the source.
#include "fixture_crop.h"

#include "app/imaging/EditorImage.h"
#include "app/imaging/ProjectImageSettings.h"

#include <QRandomGenerator>

namespace {
// Builds settings for one orientation. The turns argument counts quarter turns, 0 to 3, and
// bRotate is set only when that count is not zero.
EditorImageValues Settings(bool mirror, bool flip, int16_t turns)
{
    EditorImageValues v;
    v.bMirrorHoriz = mirror;
    v.bFlipVert = flip;
    v.bRotate = turns != 0;
    v.iRotateSelAngle = turns;
    return v;
}
std::string Text(const clsCoordinates& r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.Left).arg(r.Top).arg(r.Width).arg(r.Height).toStdString();
}
} // namespace

TEST(CropCoordinates, WorkedNumbers)
{
    ScopedScriptedUi ui;
    struct Case {
        bool mirror, flip;
        int16_t turns;
        clsCoordinates source, shown;
    };
    // In the first case the mirror moves Left to 4000 - 100 - 1000 = 2900. The quarter turn then
    // makes Top the new Left, 200, and the distance to the right edge the new Top, 4000 - 2900 -
    // 1000 = 100, with width and height swapped. Two turns give Left 2900 and Top 3000 - 200 - 500
    // = 2300.
    const Case cases[] = {
        {true, false, 1, {100, 200, 1000, 500}, {200, 100, 500, 1000}},
        {false, false, 0, {100, 200, 1000, 500}, {100, 200, 1000, 500}},
        {true, false, 0, {100, 200, 1000, 500}, {2900, 200, 1000, 500}},
        {false, true, 0, {100, 200, 1000, 500}, {100, 2300, 1000, 500}},
        {false, false, 2, {100, 200, 1000, 500}, {2900, 2300, 1000, 500}},
    };
    for (const Case& c : cases) {
        const auto s = Settings(c.mirror, c.flip, c.turns);
        clsCoordinates shown, back;
        ASSERT_TRUE(frmCustomCrop::ConvertCropCoordinates(s, c.source, 4000, 3000, shown, true));
        EXPECT_TRUE(shown.IsEQ(c.shown)) << Text(shown);
        // The size passed in is that of the picture the rectangle lies in. After an odd number of
        // turns the shown picture is 3000 by 4000, so the way back needs the sides swapped.
        const bool quarter = c.turns % 2 == 1;
        ASSERT_TRUE(
            frmCustomCrop::ConvertCropCoordinates(s, shown, quarter ? 3000 : 4000, quarter ? 4000 : 3000, back, false));
        EXPECT_TRUE(back.IsEQ(c.source)) << Text(back);
    }
    EXPECT_TRUE(ui.ui.shown.empty());
}

TEST(CropCoordinates, RoundTripOverEveryOrientation)
{
    ScopedScriptedUi ui;
    // The fixed seed repeats the same draws on each run, so a failing rectangle can be reproduced.
    QRandomGenerator rng(42);
    for (int m = 0; m < 2; ++m)
        for (int f = 0; f < 2; ++f)
            for (int16_t t = 0; t < 4; ++t)
                for (int i = 0; i < 25; ++i) {
                    const int W = 50 + rng.bounded(4000), H = 50 + rng.bounded(3000);
                    const int l = rng.bounded(W - 1), top = rng.bounded(H - 1);
                    // The extents are at least 1 and end at the picture's edge at the latest: with
                    // W = 50 and l = 48, the width is 1 or 2.
                    const clsCoordinates in(l, top, 1 + rng.bounded(W - l), 1 + rng.bounded(H - top));
                    const auto s = Settings(m, f, t);
                    clsCoordinates shown, back;
                    ASSERT_TRUE(frmCustomCrop::ConvertCropCoordinates(s, in, W, H, shown, true));
                    const bool q = t % 2 == 1;
                    EXPECT_GE(shown.Left, 0);
                    EXPECT_LE(shown.Left + shown.Width, q ? H : W);
                    ASSERT_TRUE(frmCustomCrop::ConvertCropCoordinates(s, shown, q ? H : W, q ? W : H, back, false));
                    EXPECT_TRUE(back.IsEQ(in)) << m << f << t << " " << Text(in) << " -> " << Text(back);
                }
}

TEST(CropCoordinates, OverflowIsReportedAsFalse)
{
    ScopedScriptedUi ui;
    clsCoordinates out;
    // The picture width less this left edge would be 4294967294, beyond a 32-bit int. The call
    // must fail even with no mirror, flip or turn to apply.
    EXPECT_FALSE(frmCustomCrop::ConvertCropCoordinates(Settings(false, false, 0), {-2147483647, 0, 1, 1}, 2147483647,
                                                       10, out, true));
    // ASSERT rather than EXPECT, because the lines below read shown[0] and must not run on an
    // empty list.
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(
        QStringLiteral("The following error occurred rotating the crop coordinates:\r\n\r\n")));
    EXPECT_TRUE(ui.ui.shown[0].prompt.endsWith(QStringLiteral(" (6)")));
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Crop Dialog"));
}

class CropAgainstBuild : public CropFixture {};

// The crop window's picture cropped to the shown rectangle has the pixels that the
// build cuts from the unrotated source and then mirrors, flips and turns.
TEST_F(CropAgainstBuild, SamePixelsForEveryOrientation)
{
    // Off centre in the 200 by 100 picture, with margins of 17 left, 63 right, 9 above and 21
    // below, so a missed mirror or flip selects other pixels.
    const clsCoordinates source(17, 9, 120, 70);
    for (int m = 0; m < 2; ++m)
        for (int f = 0; f < 2; ++f)
            for (int16_t t = 0; t < 4; ++t) {
                image->setMirrorHoriz(m);
                image->setFlipVert(f);
                image->setRotate(t != 0);
                image->setRotateSelAngle(t);
                // The same image object has just been given new settings, so the editor is reset
                // before LoadCropImage runs for this orientation.
                editor.ResetPreparedImage();
                clsCoordinates shown;
                ASSERT_TRUE(
                    frmCustomCrop::ConvertCropCoordinates(ProjectImageSettings(*image), source, 200, 100, shown, true));
                imaging::PictureView* target = view;
                ASSERT_EQ(editor.LoadCropImage(target, ProjectImageSettings(*image)), 0);
                view->Pic().Crop(shown.Left, shown.Top, shown.Width, shown.Height);
                // QImage equality also compares the pixel format, so both sides are converted to
                // RGB32 first.
                const QImage windowCrop = view->Pic().Handle().convertToFormat(QImage::Format_RGB32);

                imaging::Picture built;
                built.SetFileName(photo);
                // Cropping comes first because source is measured in the unrotated picture.
                built.Crop(source.Left, source.Top, source.Width, source.Height);
                // Mirror and flip must precede the turn: a mirror followed by a quarter turn
                // equals that turn followed by a flip, not by a mirror.
                if (m)
                    built.Mirror();
                if (f)
                    built.Flip();
                if (t)
                    built.Rotate(90.0 * t);
                EXPECT_EQ(windowCrop, built.Handle().convertToFormat(QImage::Format_RGB32)) << m << f << t;
            }
}
