// The preview, peek and crop-window operations of the image editor.
#include "app/imaging/clsImageEditor.h"
#include "app/imaging/tests/fixture_images.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/tests/fixture_headers.h"

#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using imaging::Picture;
using imaging::PictureView;

namespace {

// Drives a clsImageEditor wired to real view widgets and reads back what those views then hold. A
// test writes a small PNG into a temporary folder, describes it and its settings in an
// EditorImageValues, calls a preview operation and checks the return code (0, or -1 on failure),
// the pixels in input and cache, and their geometry. InitImageEditor must come before the other
// editor calls, so SetUp makes it. Size signals of the editor collect in sizes. Some tests delete
// the source file after the first load, so that a later success proves the file was not needed
// again.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The cache belongs to the Picture class, not to one object, so it outlives a test and has
        // to be emptied between them.
        Picture::ClearDecodeCache();
        owner.resize(1200, 1000);
        // An odd place and size, so that the first test can tell whether the editor moved the
        // control.
        input.setGeometry(10, 20, 200, 100);
        ed.InitImageEditor(&owner, &input, &cache, &background);
        QObject::connect(&ed, &clsImageEditor::ImageSizeChange,
                         [this](int32_t w, int32_t h) { sizes.emplace_back(w, h); });
    }
    QString write(const char* name, const QImage& img)
    {
        const QString p = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(img.save(p, "PNG"));
        return p;
    }
    EditorImageValues image(const QString& path)
    {
        // The key is the same for all values made here. Where ShowImage has to take up a changed
        // picture or crop, the test sets another sKey.
        EditorImageValues v;
        v.sInFullPath = path;
        v.sKey = QStringLiteral("K1");
        return v;
    }
    void setArea(int l, int t, int w, int h)
    {
        // SetPreviewArea takes 15 units a pixel: a 600 x 500 area is passed as 9000 x 7500.
        int32_t a = l * 15, b = t * 15, c = w * 15, d = h * 15;
        ed.SetPreviewArea(a, b, c, d);
    }

    QTemporaryDir dir;
    ScopedScriptedUi ui;
    // Declared before its child views, so that they are destroyed first and take themselves off
    // the parent; otherwise owner would delete widgets that are members here.
    QWidget owner;
    PictureView input{&owner}, cache{&owner}, background;
    // Declared after the views it was given, so it is gone before they are.
    clsImageEditor ed;
    std::vector<std::pair<int, int>> sizes;
};

} // namespace

TEST_F(PreviewTest, FittingIntoThePreviewArea)
{
    setArea(0, 0, 600, 500);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), std::make_pair(0, 0));
    EXPECT_EQ(input.geometry(), QRect(10, 20, 200, 100)) << "nothing shown: the control stays";

    struct Case {
        int w, h;
        int areaW, areaH;
        int shownW, shownH;
        int mode;
        QRect geometry;
    };
    // A picture smaller than the area keeps its size and is centred: (600 - 400) / 2 = 100 and
    // (500 - 300) / 2 = 100. 1600 x 1200 in 800 x 800 is halved to 800 x 600, with (800 - 600) / 2
    // = 100 above it. The third case repeats the first to check the way back from the fitted mode.
    const Case cases[] = {
        {400, 300, 600, 500, 400, 300, imaging::kitDisplayActualSize, QRect(100, 100, 400, 300)},
        {1600, 1200, 800, 800, 800, 600, imaging::kitDisplayFit, QRect(0, 100, 800, 600)},
        {400, 300, 600, 500, 400, 300, imaging::kitDisplayActualSize, QRect(100, 100, 400, 300)},
    };
    int n = 0;
    for (const Case& c : cases) {
        QImage img(c.w, c.h, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        // The names alternate, so the third round writes over a.png; its key, 3, is new all the
        // same, and the picture is loaded afresh.
        EditorImageValues v = image(write(n++ % 2 ? "b.png" : "a.png", img));
        v.sKey = QString::number(n);
        setArea(0, 0, c.areaW, c.areaH);
        ASSERT_EQ(ed.ShowImage(v), 0);
        EXPECT_EQ(sizes.back(), std::make_pair(c.shownW, c.shownH)) << c.w;
        EXPECT_EQ(input.DisplayMode(), c.mode) << c.w;
        EXPECT_EQ(input.geometry(), c.geometry) << c.w;
        EXPECT_TRUE(input.isVisibleTo(&owner));
    }
}

TEST_F(PreviewTest, ShowImageLoadsOnce)
{
    const QString path = write("a.png", fixture::Asymmetric());
    EditorImageValues v = image(path);
    EXPECT_EQ(ed.ShowImage(v), 0);
    EXPECT_EQ(input.Pic().Width(), 2);
    EXPECT_TRUE(ed.ImageIsLoaded(v));
    // With the file gone a second load would have to fail, so the 0 below means none was tried.
    QFile::remove(path);
    EXPECT_EQ(ed.ShowImage(v), 0) << "already shown: not loaded again";
    // Forgets which image is loaded but leaves the picture in the view, as the width checked after
    // the failed load shows.
    ed.ClearInputImage();
    EXPECT_FALSE(ed.ImageIsLoaded(v));
    EXPECT_EQ(ed.ShowImage(v), -1);
    EXPECT_EQ(input.Pic().Width(), 2) << "a failed load leaves the preview as it was";
}

TEST_F(PreviewTest, CacheIsPreparedOncePerKindOfSetting)
{
    const QString path = write("a.png", fixture::Asymmetric());
    EditorImageValues v = image(path);
    v.bBrightness = true;
    v.iBrightnessLevel = 10;
    ASSERT_EQ(ed.AdjBrightnessContrastAndColor(v), 0);
    QFile::remove(path); // from now on, every preparation fails
    v.iBrightnessLevel = 20;
    EXPECT_EQ(ed.AdjBrightnessContrastAndColor(v), 0) << "the prepared cache is reused";
    // Level 20 adds 51, a fifth of 255. It is added to the prepared picture, not to the preview of
    // level 10, which would have pushed red to its limit of 255.
    EXPECT_EQ(input.Pic().Handle().pixel(0, 0) & 0xffffff, 0xfb3333u) << "200 + 51 and 0 + 51";
    v.bGamma = true;
    EXPECT_EQ(ed.GammaPreview(v), -1) << "another kind of setting prepares again";
    // Gamma is still on in v, so brightness cannot fall back on the cache prepared without it.
    EXPECT_EQ(ed.AdjBrightnessContrastAndColor(v), -1);
}

TEST_F(PreviewTest, PreviewShowsWhatTheBuildWrites)
{
    const QString path = write("a.png", fixture::Asymmetric());
    for (int16_t quarter : {int16_t(1), int16_t(2), int16_t(3)})
        for (int m = 0; m < 4; ++m) {
            // Twelve rounds: three quarter turns by four values of m, whose bit 0 is the mirror
            // and bit 1 the flip, so m = 3 sets both.
            EditorImageValues v = image(path);
            v.bRotate = true;
            v.iRotateSelAngle = quarter;
            v.bMirrorHoriz = m & 1;
            v.bFlipVert = m & 2;
            v.bNegative = true;
            // Path and key stay the same from round to round, so the load is forced.
            bool force = true;
            ASSERT_EQ(ed.LoadImage(v, force), 0);
            // Kept in a variable of its own, because ProcessImage and RotateMirrorFlip below work
            // on the same editor and may replace what input holds.
            const QImage shown = input.Pic().Handle();

            clsImageEdits e;
            e.setImageType(3);
            e.setRotate(true);
            // The preview counts quarter turns, the edit list degrees: 3 becomes 270.
            e.setRotateAngle(int16_t(quarter * 90));
            e.setMirror(v.bMirrorHoriz);
            e.setFlip(v.bFlipVert);
            e.setNegative(true);
            const QString out = dir.filePath("built.png");
            ASSERT_TRUE(ed.ProcessImage(path, out, e, false));
            Picture built;
            built.SetFileName(out);
            EXPECT_TRUE(built.Handle() == shown) << "quarter " << quarter << " mirror/flip " << m;

            // RotateMirrorFlip redraws the same picture from its own cache.
            ASSERT_EQ(ed.RotateMirrorFlip(v), 0);
            EXPECT_TRUE(input.Pic().Handle() == shown);
        }
}

TEST_F(PreviewTest, MirrorAfterAQuarterTurnFlips)
{
    EditorImageValues v = image(write("a.png", fixture::Asymmetric()));
    v.bRotate = true;
    v.iRotateSelAngle = 1;
    ASSERT_EQ(ed.ShowImage(v), 0);
    Picture expect;
    expect.SetHandle(input.Pic().Handle());
    // Mirroring comes before the turn, so left and right of the source are top and bottom of the
    // turned picture, and a mirror shows up as a flip.
    expect.Flip();
    ASSERT_EQ(ed.MirrorPreview(v), 0);
    EXPECT_EQ(input.Pic().Handle(), expect.Handle());
    // Without the turn a flip is a plain flip. The expectation starts from what is shown now,
    // since FlipPreview alters the present picture and does not load it anew.
    v.bRotate = false;
    expect.SetHandle(input.Pic().Handle());
    expect.Flip();
    ASSERT_EQ(ed.FlipPreview(v), 0);
    EXPECT_EQ(input.Pic().Handle(), expect.Handle());
}

TEST_F(PreviewTest, PeekShowsThePictureWithoutColourWork)
{
    EditorImageValues v = image(write("a.png", fixture::Asymmetric()));
    v.bBrightness = true;
    v.iBrightnessLevel = 20;
    ASSERT_EQ(ed.ShowImage(v), 0);
    ed.PeekWithOutColorAdj(v, true);
    EXPECT_TRUE(cache.isVisibleTo(&owner));
    EXPECT_EQ(cache.geometry(), input.geometry());
    // The cache view lies exactly over the input view and holds the source's red of 200, while the
    // input view underneath keeps its 251.
    EXPECT_EQ(cache.Pic().Handle().pixel(0, 0) & 0xffffff, 0xc80000u);
    EXPECT_EQ(input.Pic().Handle().pixel(0, 0) & 0xffffff, 0xfb3333u);
    ed.PeekWithOutColorAdj(v, false);
    EXPECT_FALSE(cache.isVisibleTo(&owner));
}

TEST_F(PreviewTest, CropWindowPictureAndSourceSize)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    EditorImageValues v = image(write("c.png", img));
    v.bCrop = true;
    v.lCropL = 5;
    v.lCropW = 10;
    v.lCropH = 10;
    v.bNegative = true;
    v.bRotate = true;
    v.iRotateSelAngle = 1;
    PictureView target;
    PictureView* t = &target;
    ASSERT_EQ(ed.LoadCropImage(t, v), 0);
    EXPECT_EQ(target.Pic().Width(), 30) << "all settings but the crop";
    EXPECT_EQ(target.Pic().Height(), 40);
    // The negative of (10, 20, 30) is (245, 235, 225). The quarter turn has swapped 40 x 30,
    // whereas the source size below stays unturned.
    EXPECT_EQ(target.Pic().Handle().pixel(0, 0) & 0xffffff, 0xf5ebe1u);
    EXPECT_EQ(ed.InputImageWidth(), 40);
    EXPECT_EQ(ed.InputImageHeight(), 30);
}

TEST_F(PreviewTest, CropFrame)
{
    QImage img(1600, 1200, QImage::Format_RGB32);
    img.fill(Qt::gray);
    PictureView view;
    view.resize(800, 600);
    view.Pic().SetHandle(img);
    struct Case {
        double ratio;
        int align;
        QRect frame;
    };
    // The view shows the picture at half size, filling 800 x 600. Ratio 1 gives a 600 x 600 frame,
    // placed left, centred or right by 0, 1 and 2; ratio 2 gives 800 x 400, centred in height. The
    // corners are inclusive, so 100 to 699 is 600 pixels. Ratio 0 gives an empty rectangle, yet
    // the frame counts as shown.
    const Case cases[] = {
        {1.0, 1, QRect(QPoint(100, 0), QPoint(699, 599))},     {1.0, 0, QRect(QPoint(0, 0), QPoint(599, 599))},
        {1.0, 2, QRect(QPoint(200, 0), QPoint(799, 599))},     {2.0, 1, QRect(QPoint(0, 100), QPoint(799, 499))},
        {4.0 / 3.0, 1, QRect(QPoint(0, 0), QPoint(799, 599))}, {0.0, 1, QRect(QPoint(0, 0), QPoint(-1, -1))},
    };
    for (const Case& c : cases) {
        ed.ShowCropArea(&view, c.ratio, c.align, false);
        EXPECT_TRUE(view.CropFrameShown());
        EXPECT_EQ(view.CropFrame(), c.frame) << c.ratio << " " << c.align;
    }
    PictureView empty;
    EXPECT_THROW(ed.ShowCropArea(&empty, 1.0, 1, false), NumberedError);
    // With the last argument true the missing picture raises nothing.
    EXPECT_NO_THROW(ed.ShowCropArea(&empty, 1.0, 1, true));
}

TEST_F(PreviewTest, ResetEmptiesThePreview)
{
    EditorImageValues v = image(write("a.png", fixture::Asymmetric()));
    ASSERT_EQ(ed.ShowImage(v), 0);
    // Shown first, so that the reset has a frame to take away.
    input.ShowCropFrame(true, 0, 0);
    ed.ResetImageControls();
    EXPECT_FALSE(input.Pic().HasImage());
    EXPECT_FALSE(cache.Pic().HasImage());
    EXPECT_FALSE(input.CropFrameShown());
    EXPECT_FALSE(ed.ImageIsLoaded(v));
}

// The preview of a photo far larger than its panel: loaded at the scale the panel shows
// it, decoded in rows, its crop (in the photo's pixels) mapped onto the reduced picture,
// the photo's own size kept for the crop window. The photo's halves differ: a crop of
// either half shows that half.
TEST_F(PreviewTest, ALargePhotoIsPreviewedAtItsPanelsScaleWithinBoundedMemory)
{
    const QString path = dir.filePath(QStringLiteral("tall.png"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fixture::greyPng(4096, 40000, 40, 200)); // 655 MiB whole
    }
    setArea(0, 0, 600, 500);
    EditorImageValues v = image(path);
    {
        // The cap lives for the load alone, not for the checks after it.
        const fixture::DataCap cap(384);
        ASSERT_EQ(ed.ShowImage(v), 0);
    }
    EXPECT_EQ(ed.InputImageWidth(), 4096);
    EXPECT_EQ(ed.InputImageHeight(), 40000);
    EXPECT_LE(cache.Pic().Width(), 600);
    EXPECT_LE(cache.Pic().Height(), 500);
    EXPECT_TRUE(cache.Pic().Width() == 600 || cache.Pic().Height() == 500) << "as large as the panel shows it";
    struct Half {
        const char* name;
        int top;
        int shade;
    };
    for (const Half h : {Half{"upper", 0, 40}, Half{"lower", 20000, 200}}) {
        SCOPED_TRACE(h.name);
        // The path is the same for both halves, so a new key makes ShowImage load again with the
        // new crop.
        v.sKey = QStringLiteral("K-%1").arg(QLatin1String(h.name));
        v.bCrop = true;
        v.lCropL = 0;
        v.lCropT = h.top;
        v.lCropW = 4096;
        v.lCropH = 20000;
        {
            const fixture::DataCap cap(384);
            ASSERT_EQ(ed.ShowImage(v), 0);
        }
        const QImage shown = cache.Pic().Handle();
        // 4096 x 20000 reduced to 500 rows is about 102 wide, so rounding to whole pixels shifts
        // the ratio far less than 0.02.
        EXPECT_NEAR(double(shown.width()) / shown.height(), 4096.0 / 20000, 0.02);
        EXPECT_EQ(shown.height(), 500) << "the half fills the panel's height";
        // Its middle and its far edge (the edge at the other half is blended with it).
        const int farEdge = h.top == 0 ? 0 : shown.height() - 1;
        // The far edge is row 0 for the upper half and row 499 for the lower. A crop placed
        // wrongly would bring the other shade, or a blend, into one of the points.
        for (const QPoint at : {QPoint(shown.width() / 2, shown.height() / 2), QPoint(shown.width() / 2, farEdge)})
            EXPECT_NEAR(qGray(shown.pixel(at)), h.shade, 2) << at.y();
    }
}
