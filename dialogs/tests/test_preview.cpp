/*
 * Checks the picture preview from its arithmetic up to the running window. The layout, percent and
 * stored-zoom functions are tested with plain numbers, and panning against a fake viewer, so no
 * window is needed there. The later tests load the real form with an image or a file name and
 * compare its mode, title, panels and drawn pixels. The remembered default zoom is a saved setting
 * that outlives a test, so tests that depend on it save it before they load the form.
 */
#include "controls/misc/ToggleButton.h"
#include "dialogs/clsImxPanImageEx.h"
#include "dialogs/frmPreview.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PictureView.h"
#include "windowcheck.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A 1024 x 768 screen: the window's inner area, a toolbar of 450 twips and bars of 780.
ZoomInput Screen(int w, int h, int opt)
{
    // Sizes are in twips at 15 to a pixel: 1024 x 15 = 15360 and 768 x 15 = 11520. The bars' 780
    // leaves 10740, or 716 pixels, for the viewer, which starts below the toolbar at 450.
    ZoomInput in;
    in.imageW = w;
    in.imageH = h;
    in.clientW = 15360;
    in.innerH = 11520;
    in.toolbarH = 450;
    in.barH = 780;
    in.zoomOpt = opt;
    return in;
}

// LargeShrinks: 3000 pixels are 45000 twips, so the factor is 15360 / 45000. The height becomes
// 30000 x 0.3413 = 10240, and half of the 500 left over moves the top from 450 to 700.
TEST(ZoomLayout, TableOfLayouts)
{
    struct Row {
        const char* name;
        ZoomInput in;
        // SmallCentred: 200 x 100 pixels are 3000 x 1500 twips, placed at (15360 - 3000) / 2 =
        // 6180 across and 450 + (10740 - 1500) / 2 = 5070 down.
        QRect viewer;
        // For FullFitCovers the larger of the two ratios counts: 10740 / 30000 = 0.358 against
        // 0.341 for the width, so no part of the viewer stays empty.
        float factor;
        int mode;
        // In image pixels. Actual size centres at (3000 - 1024) / 2 = 988 and (2000 - 716) / 2 =
        // 642. Full fit is 1074 pixels wide, 50 too many; half of that, 25 / 0.358, is about 70.
        QPoint offset;
        const char* modeName;
    } rows[] = {
        {"LargeShrinks", Screen(3000, 2000, 3), QRect(0, 700, 15360, 10240), 15360.0f / 45000, 1, QPoint(0, 0),
         "Best Fit"},
        {"SmallCentred", Screen(200, 100, 3), QRect(6180, 5070, 3000, 1500), 1, 0, QPoint(0, 0), "Actual Size"},
        {"ExactFits", Screen(1024, 716, 3), QRect(0, 450, 15360, 10740), 1, 0, QPoint(0, 0), "Actual Size"},
        {"ActualCentresTheView", Screen(3000, 2000, 0), QRect(0, 450, 15360, 10740), 1, 0, QPoint(988, 642),
         "Actual Size"},
        {"FullFitCovers", Screen(3000, 2000, 2), QRect(0, 450, 15360, 10740), 0.358f, 2, QPoint(70, 0), "Full Fit"},
    };
    for (const Row& r : rows) {
        const ZoomResult z = ZoomLayout(r.in);
        EXPECT_EQ(z.viewer, r.viewer) << r.name;
        EXPECT_FLOAT_EQ(z.factor, r.factor) << r.name;
        EXPECT_EQ(z.mode, r.mode) << r.name;
        EXPECT_EQ(z.offset, r.offset) << r.name;
        EXPECT_EQ(z.modeName, r.modeName) << r.name;
    }
}

TEST(ZoomLayout, PannedPlaceIsKeptPerMode)
{
    ZoomInput in = Screen(3000, 2000, 1);
    // Tells the layout that a view already exists, so the place the user panned to has to be saved
    // under the mode being left.
    in.first = false;
    in.currentMode = 0;
    in.viewOffset = QPoint(120, 80);
    in.actualOffset = QPoint(988, 642);
    in.fullOffset = QPoint(70, 0);
    ZoomResult z = ZoomLayout(in);
    // Leaving mode 0 replaces its stored (988, 642) by the current (120, 80).
    EXPECT_EQ(z.actualOffset, QPoint(120, 80));
    EXPECT_EQ(z.offset, QPoint(0, 0)); // best fit starts at the corner
    // The remembered places travel through input and result, so the caller has to carry them into
    // the next call. Going back to mode 0 must then find (120, 80) again.
    in.actualOffset = z.actualOffset;
    in.currentMode = 1;
    in.zoomOpt = 0;
    z = ZoomLayout(in);
    EXPECT_EQ(z.offset, QPoint(120, 80));
}

TEST(ZoomLayout, PercentAndStoredZoom)
{
    EXPECT_EQ(ZoomPercentText(0.5), "50% ");
    EXPECT_EQ(ZoomPercentText(1), "100% ");
    // Numbers outside 0 to 3 are brought to the nearer end, text that is no number gives 3, and
    // spaces around a number are ignored.
    struct Row {
        const char* text;
        int zoom;
    } rows[] = {{"2", 2}, {"-1", 0}, {"7", 3}, {"abc", 3}, {"", 3}, {" 1 ", 1}};
    for (const Row& r : rows)
        EXPECT_EQ(PreviewZoomFromText(r.text), r.zoom) << r.text;
}

// A viewer of known size and zoom for the panning.
class FakeViewer : public PanTarget {
public:
    // The crop and the image size are in image pixels, the viewer's size in twips, and z is the
    // zoom factor.
    float x = 0, y = 0, z = 1, iw = 0, ih = 0, w = 0, h = 0;
    float CropX() const override { return x; }
    float CropY() const override { return y; }
    void SetCrop(float nx, float ny) override
    {
        x = nx;
        y = ny;
    }
    float ZoomF() const override { return z; }
    float IWidth() const override { return iw; }
    float IHeight() const override { return ih; }
    float WidthTw() const override { return w; }
    float HeightTw() const override { return h; }
};

TEST(ImagePanning, Table)
{
    // RightTenAtTwo: ten screen pixels at zoom 2 are five image pixels, so the crop goes from 100
    // to 95. BeyondRightEdge: 700 + 250 = 950 is held at 1000 - 400 / 2 = 800, the last place
    // where the viewer is still filled. BeyondTopLeft would reach -45 and stops at 0.
    struct Row {
        const char* name;
        float z, iw, ih, wPx, hPx, startX, startY;
        int16_t button;
        float dxPx, dyPx;
        float endX, endY;
        int32_t pointer;
    } rows[] = {
        {"RightTenAtTwo", 2, 1000, 1000, 400, 300, 100, 50, 1, 10, 0, 95, 50, 43},
        {"BeyondRightEdge", 2, 1000, 1000, 400, 300, 700, 50, 1, -500, 0, 1000 - 400 / 2.0f, 50, 43},
        {"BeyondTopLeft", 1, 1000, 1000, 400, 300, 5, 5, 1, 50, 50, 0, 0, 0},
        {"SmallerThanViewer", 1, 100, 80, 400, 300, 0, 0, 1, -30, -30, 0, 0, 0},
        {"RightButtonOnly", 1, 1000, 1000, 400, 300, 10, 10, 2, 50, 0, 10, 10, 43},
    };
    for (const Row& r : rows) {
        FakeViewer v;
        v.z = r.z;
        v.iw = r.iw;
        v.ih = r.ih;
        v.w = r.wPx * 15;
        v.h = r.hPx * 15;
        v.x = r.startX;
        v.y = r.startY;
        clsImxPanImageEx pan;
        // Pressed with button 1 in each row, so in RightButtonOnly the button of the move alone
        // decides that the crop stays. The distance from this point is what pans, not the point
        // itself.
        pan.MouseDown(1, 100 * 15, 100 * 15);
        const int32_t ptr = pan.MouseMove2(v, r.button, (100 + r.dxPx) * 15, (100 + r.dyPx) * 15);
        EXPECT_FLOAT_EQ(v.x, r.endX) << r.name;
        EXPECT_FLOAT_EQ(v.y, r.endY) << r.name;
        EXPECT_EQ(ptr, r.pointer) << r.name;
    }
}

class PreviewTest : public ::testing::Test {
protected:
    // Image, caption, format and help topic are set before Load, as the form's users are expected
    // to do.
    void open(QSize size)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        form.sethDib(img);
        form.setCaptionText("photo.jpg");
        form.setImageFormat("jpeg");
        form.setHelpContextId2(2014);
        form.Load();
        form.show();
    }
    ScopedScriptedUi ui;
    frmPreview form;
};

TEST_F(PreviewTest, ToolbarSwitchesTheModes)
{
    platform::SaveSetting("Quorrin", "TNPreviewDialog", "PreviewZoom", "3");
    open(QSize(200, 100));
    // Option 3 picks the mode by size: a 200 x 100 picture fits the window, so it opens in mode 0
    // while the menu still marks option 3.
    EXPECT_EQ(form.CurrentMode(), 0);
    EXPECT_TRUE(form.zoomButton(0)->isChecked());
    EXPECT_TRUE(form.zoomOption(3)->isChecked());
    EXPECT_EQ(form.panel(0)->text(), " JPEG");
    EXPECT_EQ(form.panel(2)->text(), "Image Size: 200w x 100h pixels ");
    EXPECT_TRUE(form.windowTitle().startsWith("photo.jpg  -  Actual Size  -  Zoom=100% "));
    form.zoomButton(1)->trigger();
    EXPECT_EQ(form.CurrentMode(), 1);
    EXPECT_TRUE(form.zoomButton(1)->isChecked());
    EXPECT_FALSE(form.zoomButton(0)->isChecked());
    EXPECT_TRUE(form.windowTitle().contains("Best Fit"));
    form.zoomButton(2)->trigger();
    EXPECT_EQ(form.CurrentMode(), 2);
    // The toolbar leaves the remembered default alone.
    form.close();
    // The stored default must survive closing the form in another mode than it was opened in.
    EXPECT_EQ(platform::GetSetting("Quorrin", "TNPreviewDialog", "PreviewZoom"), "3");
}

TEST_F(PreviewTest, DefaultZoomMenuIsRemembered)
{
    open(QSize(200, 100));
    // Unlike the toolbar buttons, this menu changes both the current mode and the default, so "2"
    // has to be stored by the time Escape has closed the form.
    form.zoomOption(2)->trigger();
    EXPECT_EQ(form.CurrentMode(), 2);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(platform::GetSetting("Quorrin", "TNPreviewDialog", "PreviewZoom"), "2");
    platform::SaveSetting("Quorrin", "TNPreviewDialog", "PreviewZoom", "nonsense");
    frmPreview next;
    QImage img(QSize(200, 100), QImage::Format_RGB32);
    next.sethDib(img);
    next.Load();
    // Stored text that is no number falls back to option 3. Loading is enough to see this, so the
    // form is not shown.
    EXPECT_TRUE(next.zoomOption(3)->isChecked());
}

// The Default Zoom button shows its pictures and opens its menu for the left button only.
TEST_F(PreviewTest, DefaultZoomButtonOpensItsMenuOnTheLeftButton)
{
    open(QSize(200, 100));
    ToggleButton* button = form.defZoomButton();
    EXPECT_FALSE(button->IconUp().isNull());
    EXPECT_FALSE(button->IconDn().isNull());
    EXPECT_FALSE(button->IconDisabled().isNull());
    for (const Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(button, b);
        EXPECT_FALSE(form.zoomMenu()->isVisible()) << int(b);
    }
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(form.zoomMenu()->isVisible());
    // The button must not stay pressed after it has opened the menu. The menu is then closed so
    // that no popup is left open when the test ends.
    EXPECT_FALSE(button->Value());
    form.zoomMenu()->close();
}

TEST_F(PreviewTest, DoubleClickClosesAndLetsGoOfThePicture)
{
    open(QSize(200, 100));
    QTest::mouseDClick(form.viewer(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    // The form object lives on after it closes, so the picture has to be dropped explicitly or it
    // would stay in memory with it.
    EXPECT_FALSE(form.viewer()->Pic().HasImage());
}

TEST_F(PreviewTest, DraggingPansWithinTheLimits)
{
    // Actual size with a picture of 4000 x 3000 gives room to pan, and at 100% one mouse pixel
    // moves the view by one image pixel.
    platform::SaveSetting("Quorrin", "TNPreviewDialog", "PreviewZoom", "0");
    open(QSize(4000, 3000));
    const QPoint start = form.ViewOffset();
    imaging::PictureView* v = form.viewer();
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(v, QPoint(150, 120));
    // Built by hand so that it surely carries the held left button. From (100, 100) to (150, 120)
    // the picture follows the mouse, so the offset shrinks by (50, 20).
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 120), v->mapToGlobal(QPointF(150, 120)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &move);
    EXPECT_EQ(form.ViewOffset(), start - QPoint(50, 20));
    EXPECT_EQ(v->cursor().shape(), Qt::SizeAllCursor);
    // Far beyond the top-left corner stops there.
    QMouseEvent far(QEvent::MouseMove, QPointF(5000, 5000), v->mapToGlobal(QPointF(5000, 5000)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the offset can be checked at once.
    QApplication::sendEvent(v, &far);
    EXPECT_EQ(form.ViewOffset(), QPoint(0, 0));
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(5000, 5000));
}

TEST_F(PreviewTest, FileShownByNameAndAPipeRefused)
{
    QTemporaryDir tmp;
    QImage img(QSize(64, 32), QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(tmp.path() + "/red.png"));
    frmPreview shown;
    shown.setFilename(tmp.path() + "/red.png");
    shown.setImageFormat("png");
    shown.Load();
    EXPECT_EQ(shown.viewer()->Pic().Width(), 64);
    const QString pipe = tmp.path() + "/pipe.jpg";
    // Opening a pipe for reading waits until something writes to it, so a Load that opened this
    // one would hang the test. The .jpg name makes sure the kind of file is looked at, not just
    // its extension.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    frmPreview refused;
    refused.setFilename(pipe);
    refused.Load(); // returns at once: nothing is opened
    EXPECT_FALSE(refused.viewer()->Pic().HasImage());
}

TEST_F(PreviewTest, NegativeHelpTopicHidesHelp)
{
    QImage img(QSize(20, 10), QImage::Format_RGB32);
    form.sethDib(img);
    form.setHelpContextId2(-1);
    form.Load();
    EXPECT_FALSE(form.helpButton()->isVisible());
}

} // namespace

namespace {
// A mark's colour, which neither the test pictures nor the window otherwise draw, and its
// width in photo pixels.
const QColor kMark(255, 0, 255);
constexpr int kMarkWidth = 300;

// The percent a zoom text ("Zoom=22% ") says.
double ZoomTextPercent(const QString& text)
{
    // "Zoom=22% " is cut down to "22". Text that does not parse gives 0, which then fails the
    // comparison with the drawn scale.
    return QString(text).remove(QStringLiteral("Zoom=")).remove(QLatin1Char('%')).trimmed().toDouble();
}
} // namespace

// A photo larger than the screen shows its own pixels at Actual Size, drawn one for one, and
// at every zoom the zoom text tells the scale the photo is drawn at.
TEST_F(PreviewTest, APhotoShowsItsOwnPixelsAndTheZoomTextTellsItsScale)
{
    QTemporaryDir tmp;
    QImage photo(5120, 2880, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        // Red and green repeat after 256 pixels; the blue part changes from one such tile to the
        // next, so a view shifted by a whole tile does not match either.
        for (int x = 0; x < photo.width(); ++x)
            row[x] = qRgb(x & 255, y & 255, ((x >> 8) * 13 + (y >> 8) * 7) & 255);
    }
    // A mark of a colour the pattern does not make, in the part Actual Size shows (the
    // middle), whose drawn width tells the zoom.
    QPainter(&photo).fillRect(QRect(2260, 1340, kMarkWidth, 200), kMark);
    // The painter above was a temporary that ended with its statement, so the mark is finished
    // before the photo is saved.
    ASSERT_TRUE(photo.save(tmp.path() + "/big.png"));
    platform::SaveSetting("Quorrin", "TNPreviewDialog", "PreviewZoom", "0");
    frmPreview shown;
    shown.setCaptionText("big.png");
    shown.setFilename(tmp.path() + "/big.png");
    shown.setImageFormat("png");
    shown.Load();
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    imaging::PictureView* v = shown.viewer();
    EXPECT_EQ(QSize(v->Pic().Width(), v->Pic().Height()), QSize(5120, 2880));
    EXPECT_TRUE(shown.windowTitle().startsWith("big.png  -  Actual Size  -  Zoom=100% "))
        << shown.windowTitle().toStdString();
    EXPECT_EQ(shown.panel(2)->text(), "Image Size: 5120w x 2880h pixels ");
    EXPECT_TRUE(shown.zoomButton(0)->isEnabled());
    // The screen's own pixels, each one of the photo's (on a scaled screen too).
    const QImage drawn = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The offset is the photo pixel at the viewer's top left corner, so viewer pixel p must show
    // photo pixel at + p. The far corner is among the points because a slight error of scale is
    // largest there.
    const QPoint at = shown.ViewOffset();
    for (const QPoint p : {QPoint(0, 0), QPoint(17, 5), QPoint(drawn.width() - 1, drawn.height() - 1)})
        EXPECT_EQ(drawn.pixel(p), photo.pixel(at + p)) << p.x() << "," << p.y();
    // Mode 0 comes again at the end to check that the text and the drawing return from the other
    // zooms.
    for (int mode : {0, 1, 2, 0}) {
        shown.zoomButton(mode)->trigger();
        // A mark 300 pixels wide that is drawn 66 wide means 22%. One drawn pixel more or less is
        // a third of a percent, so the tolerance of 1 absorbs rounding.
        const double drawnZoom = 100.0 * windowcheck::DrawnWidth(v, kMark) / kMarkWidth;
        EXPECT_NEAR(ZoomTextPercent(shown.panel(3)->text()), drawnZoom, 1.0) << shown.panel(3)->text().toStdString();
        EXPECT_TRUE(shown.windowTitle().endsWith(shown.panel(3)->text())) << shown.windowTitle().toStdString();
    }
    shown.close();
}

// A photo held reduced (too large to hold whole) opens in Best Fit whatever the default, its
// Actual Size is off and says why, and the zoom text is the scale against the photo's own size.
TEST_F(PreviewTest, AReducedPhotoOpensInBestFitAndTellsItsZoomAgainstItsOwnSize)
{
    // Both defaults would show a picture of 1600 x 900 differently if it were taken at face value:
    // 0 asks for actual size, and 3 picks the mode by size.
    for (const char* stored : {"0", "3"}) {
        platform::SaveSetting("Quorrin", "TNPreviewDialog", "PreviewZoom", stored);
        frmPreview shown;
        QImage img(QSize(1600, 900), QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        // A mark 400 of the picture's pixels wide: 16000 of the photo's.
        QPainter(&img).fillRect(QRect(600, 350, 400, 200), kMark);
        shown.sethDib(img);
        // States the photo's own size, 40 times that of the picture held, and has to be set before
        // Load. The mark of 400 pixels therefore counts as 16000.
        shown.setImageSize(QSize(64000, 36000));
        shown.setCaptionText("hostile.png");
        shown.Load();
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        EXPECT_EQ(shown.CurrentMode(), 1) << stored;
        EXPECT_FALSE(shown.zoomButton(0)->isEnabled());
        EXPECT_TRUE(shown.zoomButton(0)->toolTip().contains("reduced"));
        EXPECT_EQ(shown.panel(2)->text(), "Image Size: 64000w x 36000h pixels ");
        // Measures again on each call, so the second use sees the drawing after the change to full
        // fit. A mark drawn 400 pixels wide would be 400 / 16000, or 2.5%.
        const auto drawnZoom = [&] { return 100.0 * windowcheck::DrawnWidth(shown.viewer(), kMark) / 16000.0; };
        EXPECT_NEAR(ZoomTextPercent(shown.panel(3)->text()), drawnZoom(), 0.6) << shown.panel(3)->text().toStdString();
        EXPECT_TRUE(shown.windowTitle().contains("Best Fit  -  " + shown.panel(3)->text()));
        shown.zoomButton(2)->trigger();
        EXPECT_NEAR(ZoomTextPercent(shown.panel(3)->text()), drawnZoom(), 0.6) << shown.panel(3)->text().toStdString();
        shown.close();
    }
}
