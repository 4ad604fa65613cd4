/*
 * Checks a title bar built on a plain widget: its layout, its dimmed state and how mouse input
 * turns into signals. Each test builds a Bar, which calls Init before the window is shown, then
 * drives the widget with synthetic presses and reads the outcome from signal spies or getters.
 * Widget geometry is in pixels, while Move, Left and the drag coordinates are in twips, 15 to the
 * pixel.
 */
#include "visualtools/clsTitleBar.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Member order matters: pic needs window as its parent, and tb, declared last, is destroyed before
// window deletes pic.
struct Bar {
    QWidget window;
    QWidget* pic = new QWidget(&window);
    clsTitleBar tb;
    explicit Bar(bool help)
    {
        window.resize(300, 200);
        pic->setGeometry(5, 7, 100, 22); // 330 twips high
        tb.Init(pic, "Preview", true, help);
        window.show();
    }
};
} // namespace

TEST(TitleBar, InitStretchesTheBarAndPlacesTheButtons)
{
    Bar b(true);
    EXPECT_EQ(b.pic->geometry(), QRect(0, 0, 300, 22));
    // From 50 to 260 twips below the top; close 230..30 and help 460..260 twips from the right.
    EXPECT_EQ(b.tb.CloseRect(), QRect(QPoint(285, 3), QPoint(298, 17)));
    // The 300 pixels are 4500 twips, so the left edge is (4500 - 460) / 15 = 269.3, rounded to
    // 269, and the right edge 4240 / 15 = 282.7, rounded to 283.
    EXPECT_EQ(b.tb.HelpRect(), QRect(QPoint(269, 3), QPoint(283, 17)));
    EXPECT_TRUE(b.tb.Dimmed());
    EXPECT_EQ(b.tb.BackColor(), 0x80000003u);
    b.tb.setDimmed(false);
    EXPECT_FALSE(b.tb.Dimmed());
    EXPECT_EQ(b.tb.ForeColor(), 0x80000009u);
    b.window.resize(400, 200);
    b.tb.TitleBar_Resize();
    EXPECT_EQ(b.pic->width(), 400);
    EXPECT_EQ(b.tb.CloseRect().left(), 385);
    b.pic->repaint(); // painting runs without a host
}

TEST(TitleBar, PressesBecomeEvents)
{
    Bar b(true);
    QSignalSpy close(&b.tb, &clsTitleBar::CloseButton);
    QSignalSpy help(&b.tb, &clsTitleBar::WhatsThisMode);
    QSignalSpy drag(&b.tb, &clsTitleBar::DragRequest);
    QTest::mousePress(b.pic, Qt::LeftButton, {}, QPoint(290, 10));
    EXPECT_EQ(close.count(), 0);
    QTest::mouseRelease(b.pic, Qt::LeftButton, {}, QPoint(20, 10)); // release anywhere
    EXPECT_EQ(close.count(), 1);
    QTest::mousePress(b.pic, Qt::RightButton, {}, QPoint(275, 10));
    QTest::mouseRelease(b.pic, Qt::RightButton, {}, QPoint(275, 10));
    EXPECT_EQ(help.count(), 1);
    QTest::mousePress(b.pic, Qt::LeftButton, Qt::ShiftModifier, QPoint(40, 10));
    QTest::mouseRelease(b.pic, Qt::LeftButton, {}, QPoint(40, 10));
    ASSERT_EQ(drag.count(), 1);
    EXPECT_EQ(drag.at(0).at(0).value<int16_t>(), 1);
    EXPECT_EQ(drag.at(0).at(1).value<int16_t>(), 1);
    EXPECT_FLOAT_EQ(drag.at(0).at(2).toFloat(), 40 * 15);
    EXPECT_FLOAT_EQ(drag.at(0).at(3).toFloat(), 10 * 15);
    EXPECT_EQ(close.count(), 1);
    EXPECT_EQ(help.count(), 1);
}

TEST(TitleBar, WithoutHelpButtonItsPlaceDrags)
{
    Bar b(false);
    QSignalSpy help(&b.tb, &clsTitleBar::WhatsThisMode);
    QSignalSpy drag(&b.tb, &clsTitleBar::DragRequest);
    // x 275 lies in the 269 to 283 span that the help button would take.
    QTest::mousePress(b.pic, Qt::LeftButton, {}, QPoint(275, 10));
    QTest::mouseRelease(b.pic, Qt::LeftButton, {}, QPoint(275, 10));
    EXPECT_EQ(help.count(), 0);
    EXPECT_EQ(drag.count(), 1);
    // 100 twips are 6.67 pixels, rounded to 7, so Left reads back 7 * 15 = 105.
    b.tb.Move(100);
    EXPECT_EQ(b.pic->geometry(), QRect(7, 0, 0, 0));
    EXPECT_FLOAT_EQ(b.tb.Left(), 105);
}
