/*
 * Checks clsSplit, which lays out two sibling panes on either side of a bar and lets the user drag
 * that bar. Create takes the panes and settles the bar size, borders and resize mode; from then on
 * mouse events and resizes of the parent container drive the layout, so the tests act on the
 * container and read the pane geometry back. The splitter's own sizes are in twips, 15 to a pixel,
 * while the widget geometry is in pixels.
 */
#include "visualtools/clsSplit.h"

#include "platform/core/NumberedError.h"
#include "tools/gclZqkToolErrors.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// A 400 x 300 pixel container with two panes 10 pixels in from its edges.
struct Panes {
    // The container is declared first because the panes are created as its children; it also
    // deletes them.
    QWidget container;
    QWidget* left = new QWidget(&container);
    QWidget* right = new QWidget(&container);
    explicit Panes(bool vertical = true)
    {
        container.resize(400, 300);
        if (vertical) {
            left->setGeometry(10, 10, 150, 280);
            right->setGeometry(170, 10, 220, 280);
        } else {
            left->setGeometry(10, 10, 380, 100);
            right->setGeometry(10, 120, 380, 170);
        }
        // Qt holds back the resize event of a hidden widget until it is shown, so the container
        // must be visible for the resizes in the tests to reach the splitter at once.
        container.show();
    }
    // QRect::right() is x + width - 1, so 1 is added to get the near edge of the bar.
    int barMiddle() const { return (left->geometry().right() + 1 + right->x()) / 2; }
};

// Returns 0 when f raises nothing, and desc is written only on an error.
int32_t ErrorNumber(const std::function<void()>& f, QString* desc = nullptr)
{
    try {
        f();
    } catch (const NumberedError& e) {
        if (desc)
            *desc = e.Description();
        return e.Number();
    }
    return 0;
}
} // namespace

TEST(Splitter, CreateWithDefaults)
{
    Panes p;
    clsSplit s;
    s.Create(p.left, p.right, true);
    EXPECT_EQ(s.SplitterSize(), 60); // 4 pixels
    EXPECT_FLOAT_EQ(s.LeftBorder(), 150);
    EXPECT_FLOAT_EQ(s.TopBorder(), 150);
    EXPECT_FLOAT_EQ(s.RightBorder(), 150);
    EXPECT_FLOAT_EQ(s.BottomBorder(), 150);
    EXPECT_EQ(p.left->x(), 10);
    // The panes are laid out afresh: the 10 pixel gap becomes the 4 pixel bar, and 400 - 20 - 4
    // leaves 376 to share, 188 each.
    EXPECT_EQ(p.right->x(), p.left->geometry().right() + 1 + 4);
    EXPECT_EQ(p.right->geometry().right(), 389);
    EXPECT_LE(std::abs(p.left->width() - p.right->width()), 1);
    EXPECT_EQ(p.left->height(), 280);
}

TEST(Splitter, PercentLimitsKeepTheMinimum)
{
    Panes p;
    clsSplit s;
    s.Create(p.left, p.right, true);
    s.setSplitPercent(0);
    EXPECT_EQ(p.left->width(), 20);
    s.setSplitPercent(100);
    EXPECT_EQ(p.right->width(), 20);
    EXPECT_EQ(p.right->geometry().right(), 389);
    // Not even two minimums of room: both at the minimum, the SE pane past the margin.
    p.container.resize(50, 300);
    EXPECT_EQ(p.left->width(), 20);
    EXPECT_EQ(p.right->width(), 20);
    // 50 - 20 - 4 leaves 26 pixels, less than two minimums of 20, so the right pane runs from 34
    // to 53, beyond the margin at 40.
    EXPECT_GT(p.right->geometry().right(), 50 - 10);
}

TEST(Splitter, DragMovesPanesOnReleaseWithinLimits)
{
    Panes p;
    clsSplit s;
    s.Create(p.left, p.right, true);
    QSignalSpy spy(&s, &clsSplit::Resize);
    const int y = 100;
    const int leftWidth = p.left->width();
    QTest::mouseMove(&p.container, QPoint(p.barMiddle(), y));
    EXPECT_EQ(p.container.cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(&p.container, Qt::LeftButton, {}, QPoint(p.barMiddle(), y));
    QTest::mouseMove(&p.container, QPoint(100, y));
    // A drag bar is drawn; the panes wait for the release.
    ASSERT_TRUE(s.DragBarRect().has_value());
    EXPECT_EQ(s.DragBarRect()->width(), 3);
    EXPECT_EQ(p.left->width(), leftWidth);
    QTest::mouseRelease(&p.container, Qt::LeftButton, {}, QPoint(100, y));
    EXPECT_FALSE(s.DragBarRect().has_value());
    // The pane ends half a bar short of the pointer: 100 - 10 - 2 = 88 pixels, which Resize
    // reports as 1320 twips.
    EXPECT_EQ(p.left->width(), 100 - 10 - 2);
    EXPECT_EQ(p.right->x(), p.left->geometry().right() + 1 + 4);
    EXPECT_EQ(p.right->geometry().right(), 389);
    ASSERT_EQ(spy.count(), 1);
    const float share = spy.at(0).at(0).toFloat();
    EXPECT_GT(share, 0.0f);
    EXPECT_LT(share, 1.0f);
    EXPECT_FLOAT_EQ(spy.at(0).at(1).toFloat(), float(p.left->width() * 15));
    EXPECT_FLOAT_EQ(spy.at(0).at(2).toFloat(), float(p.right->width() * 15));

    // Dragging far past the left edge stops at the minimum plus half the bar.
    QTest::mouseMove(&p.container, QPoint(p.barMiddle(), y));
    QTest::mousePress(&p.container, Qt::LeftButton, {}, QPoint(p.barMiddle(), y));
    QTest::mouseMove(&p.container, QPoint(0, y));
    QTest::mouseRelease(&p.container, Qt::LeftButton, {}, QPoint(0, y));
    EXPECT_EQ(p.left->width(), 20);
    EXPECT_EQ(spy.count(), 2);

    // The right button starts no drag.
    const int before = p.left->width();
    QTest::mousePress(&p.container, Qt::RightButton, {}, QPoint(p.barMiddle(), y));
    QTest::mouseMove(&p.container, QPoint(200, y));
    QTest::mouseRelease(&p.container, Qt::RightButton, {}, QPoint(200, y));
    EXPECT_EQ(p.left->width(), before);
    EXPECT_EQ(spy.count(), 2);
}

TEST(Splitter, ShowDragMovesPanesWhileDragging)
{
    Panes p(false);
    clsSplit s;
    s.Create(p.left, p.right, false, 4, true, Proportional_ops, 50, nullptr, true);
    const int x = 200;
    const int mid = (p.left->geometry().bottom() + 1 + p.right->y()) / 2;
    QTest::mouseMove(&p.container, QPoint(x, mid));
    EXPECT_EQ(p.container.cursor().shape(), Qt::SplitVCursor);
    QTest::mousePress(&p.container, Qt::LeftButton, {}, QPoint(x, mid));
    QTest::mouseMove(&p.container, QPoint(x, 80));
    // With the last argument of Create true no drag bar is drawn, and the pane follows the pointer
    // before the release: 80 - 10 - 2 = 68.
    EXPECT_FALSE(s.DragBarRect().has_value());
    EXPECT_EQ(p.left->height(), 80 - 10 - 2);
    QTest::mouseRelease(&p.container, Qt::LeftButton, {}, QPoint(x, 80));
    EXPECT_EQ(p.right->geometry().bottom(), 289);
    QTest::mouseMove(&p.container, QPoint(x, 200)); // off the bar: the pointer comes back
    EXPECT_NE(p.container.cursor().shape(), Qt::SplitVCursor);
}

TEST(Splitter, SpringKeepsTheFixedPaneWithinMaxSize)
{
    Panes p;
    clsSplit s;
    // The limits are set before Create, which applies them: 3000 exceeds 2000, so the fixed pane
    // gets 2000 less the 60 of the bar, 1940 twips or 129 pixels.
    s.setInitFixedSize(3000);
    s.setMaxSize(2000);
    s.setMaxSizeOption(SpringModeFixedSideMax);
    s.Create(p.left, p.right, true, 4, true, SpringSE_ops);
    EXPECT_FLOAT_EQ(s.InitFixedSize(), 2000 - 60);
    EXPECT_EQ(p.left->width(), 129); // 1940 twips
    p.container.resize(700, 300);
    EXPECT_EQ(p.left->width(), 129);
    EXPECT_EQ(p.right->geometry().right(), 689);

    // Spring NW: the SE pane keeps its length when the container grows.
    Panes q;
    clsSplit t;
    t.Create(q.left, q.right, true, 4, true, SpringNW_ops, 75);
    const int seWidth = q.right->width();
    q.container.resize(600, 300);
    EXPECT_EQ(q.right->width(), seWidth);
    EXPECT_EQ(q.right->geometry().right(), 589);

    // Manual: container resizes leave the panes alone.
    Panes m;
    clsSplit u;
    u.Create(m.left, m.right, true, 4, true, ManualResize_ops);
    const QRect before = m.right->geometry();
    m.container.resize(600, 300);
    EXPECT_EQ(m.right->geometry(), before);
    EXPECT_FLOAT_EQ(u.LeftBorder(), 0);
}

TEST(Splitter, ErrorsBeforeCreateAndForBadControls)
{
    clsSplit s;
    QString desc;
    EXPECT_EQ(ErrorNumber([&] { s.Splitter_MouseMove(0, 0, 1, 1); }, &desc), modErrors::ObjError(eeSplitNotCreated));
    EXPECT_EQ(desc, "Create splitter before using members");
    // A resize before Create is quietly ignored, whereas a mouse move raises an error.
    EXPECT_EQ(ErrorNumber([&] { s.Splitter_Resize(); }), 0);
    QWidget orphan, other;
    // The two widgets have no parent, so there is no container to split.
    EXPECT_EQ(ErrorNumber([&] { s.Create(&orphan, &other, true); }, &desc), modErrors::ObjError(eeInvalidControl));
    EXPECT_EQ(desc, "Create: Invalid controls or container");

    Panes p;
    clsSplit z;
    z.Create(p.left, p.right, true);
    const QRect before = p.right->geometry();
    // With no width to divide, the layout is skipped and the panes keep their last geometry.
    p.container.resize(0, 300);
    z.Splitter_Resize();
    EXPECT_EQ(p.right->geometry(), before);
}
