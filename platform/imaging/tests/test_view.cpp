// The picture view: fitted and actual-size display, zoom, panning by dragging and
// the crop frame.
#include "platform/imaging/PictureView.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace imaging;

TEST(PictureView, DisplayModesZoomAndPanning)
{
    PictureView v;
    v.resize(200, 100);
    EXPECT_EQ(v.ExtentWidth(), 0);
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::red);
    v.Pic().SetHandle(img);
    EXPECT_EQ(v.ExtentWidth(), 400 * 15);
    EXPECT_DOUBLE_EQ(v.ZoomFactor(), 1.0);
    v.SetDisplayMode(kitDisplayFit);
    // The tighter side decides: min(200/400, 100/400) = 0.25, so the picture shows as 100 by 100
    // pixels of 15 twips each.
    EXPECT_DOUBLE_EQ(v.ZoomFactor(), 0.25);
    EXPECT_EQ(v.ExtentWidth(), 100 * 15);
    EXPECT_EQ(v.ExtentHeight(), 100 * 15);
    v.SetDisplayMode(kitDisplayActualSize);
    v.SetZoom(0.5);
    EXPECT_EQ(v.ExtentHeight(), 200 * 15);

    // Dragging pans within the picture's bounds.
    v.show();
    // At zoom 0.5 the picture is 200 by 200 pixels in a 200 by 100 view, leaving 0 to pan in x and
    // 100 in y. The drag by (-50, -40) moves the pan the opposite way, to y = 40.
    QTest::mousePress(&v, Qt::LeftButton, {}, QPoint(150, 80));
    QTest::mouseMove(&v, QPoint(100, 40));
    QTest::mouseRelease(&v, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(v.Pan(), QPoint(0, 40)) << "x cannot pan: the picture is as wide as the view";
    v.SetPan(QPoint(500, 500));
    EXPECT_EQ(v.Pan(), QPoint(0, 100));
    // Without scroll bars the same drag, which gave y = 40 above, leaves the pan at the origin.
    v.SetScrollBars(false);
    v.SetPan(QPoint(0, 0));
    QTest::mousePress(&v, Qt::LeftButton, {}, QPoint(150, 80));
    QTest::mouseMove(&v, QPoint(100, 40));
    QTest::mouseRelease(&v, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(v.Pan(), QPoint(0, 0));

    // Divided by 15, the twips 150, 300, 3000, 1500 give the pixels 10, 20, 200, 100.
    v.MoveTw(150, 300, 3000, 1500);
    EXPECT_EQ(v.geometry(), QRect(10, 20, 200, 100));
    EXPECT_EQ(v.WidthTw(), 3000);

    v.ShowCropFrame(true, 5, 6);
    v.SetCropFrameEnd(50, 60);
    EXPECT_TRUE(v.CropFrameShown());
    EXPECT_EQ(v.CropFrame(), QRect(QPoint(5, 6), QPoint(50, 60)));
    // Painting a zoomed picture with its frame does not disturb the picture.
    const QImage shot = v.grab().toImage();
    // This pixel lies outside the crop frame, which ends at x = 50; the mask drops the alpha byte.
    EXPECT_EQ(shot.pixel(100, 30) & 0xffffff, 0xff0000u);
    EXPECT_EQ(v.Pic().Width(), 400);
}
