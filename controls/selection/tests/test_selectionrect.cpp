/*
 * Drives a SelectionRect with synthetic mouse and property calls and checks the resulting
 * geometry, the chosen pixel area and the order of its events. Most expected figures follow from
 * two facts: a pixel is 15 twips, and the control is 30 twips larger than the rectangle on each
 * side. The fixture supplies an adjustable fake target and an active control; the hit-test, cursor
 * and saved-property tests do without it. Dragging an existing rectangle takes a hover, a press, a
 * move and a release in that order, because the hover finds the part to drag. Widgets are created
 * here, so a QApplication must exist before the tests run.
 */
#include "controls/selection/SelectionRect.h"

#include "platform/core/NumberedError.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// global namespace beside AreaRect and EdgeDelta. Inside the anonymous namespace below they would
// not be found, and failures would print raw bytes.
void PrintTo(const AreaRect& a, std::ostream* os)
{
    *os << "(" << a.Left << ", " << a.Top << ", " << a.Width << ", " << a.Height << ")";
}
void PrintTo(const EdgeDelta& d, std::ostream* os)
{
    *os << "(" << d.Left << ", " << d.Top << ", " << d.Right << ", " << d.Bottom << ")";
}

namespace {

// Thrown numbers are this base plus an ESelRectErrors value. The cast makes the base a negative
// int32_t, so subtracting it from a thrown number gives back the plain 7000 or 7001.
constexpr int32_t kObjBase = static_cast<int32_t>(0x80040000u);

// The defaults agree with each other: at zoom 1 an image of 400 × 300 pixels takes 400 * 15 = 6000
// by 300 * 15 = 4500 twips, so it fills the target exactly. Tests that change the zoom and then
// read pixels back must scale w and h too.
struct FakeTarget : abiSelectionTarget {
    int32_t l = 300, t = 300, w = 6000, h = 4500;
    float zoom = 1.0f;
    int32_t iw = 400, ih = 300;
    bool pictureView = true;
    int32_t Left() const override { return l; }
    int32_t Top() const override { return t; }
    int32_t Width() const override { return w; }
    int32_t Height() const override { return h; }
    bool IsPictureView() const override { return pictureView; }
    float IPZoomF() const override { return zoom; }
    int32_t IWidth() const override { return iw; }
    int32_t IHeight() const override { return ih; }
};

struct Geom {
    int32_t L, T, W, H;
    bool operator==(const Geom&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Geom& g)
{
    return os << "(" << g.L << ", " << g.T << ", " << g.W << ", " << g.H << ")";
}

// Reads the control's extent with its margins, not the bare rectangle: one of 1500 twips is
// reported as 1560, starting 30 twips further left and up.
Geom geomOf(const SelectionRect& s)
{
    return {s.Left(), s.Top(), s.Width(), s.Height()};
}

class SelectionRectTest : public ::testing::Test {
protected:
    // The control starts inactive and ignores mouse calls in that state, so setActive must come
    // before a test sends any. Activating alone selects nothing.
    void SetUp() override
    {
        container.resize(800, 600);
        target = std::make_shared<FakeTarget>();
        sel = new SelectionRect(&container);
        sel->setTarget(target);
        container.show();
        sel->setActive(true);
    }

    // Draw_MouseDown takes its arguments by non-const reference and writes positions back. The
    // by-value parameters and the local shift give it variables to write to, so a test can pass
    // literals. Left and Top keep their default 0, so x and y are container twips.
    void down(int16_t button, float x, float y)
    {
        int16_t shift = 0;
        sel->Draw_MouseDown(button, shift, x, y);
    }
    void move(int16_t button, float x, float y)
    {
        int16_t shift = 0;
        sel->Draw_MouseMove(button, shift, x, y);
    }
    void up(int16_t button, float x, float y)
    {
        int16_t shift = 0;
        sel->Draw_MouseUp(button, shift, x, y);
    }
    // Hover to find the part, then drag from there to the end point and release.
    void drag(float x0, float y0, float x1, float y1)
    {
        move(0, x0, y0);
        down(1, x0, y0);
        move(1, x1, y1);
        up(1, x1, y1);
    }

    QWidget container;
    std::shared_ptr<FakeTarget> target;
    SelectionRect* sel = nullptr;
};

} // namespace

// The borders belong to the control: (1000, 1000) and (4000, 3000) still hit corners, while one
// twip outside gives ocNone. A corner needs both coordinates near it: (1100, 1100) is north-west,
// but at y = 1121 the point (1090, 1121) is already the west edge and (1120, 1121) the inside.
TEST(SelectionRectGeometry, HitTest)
{
    // A control at (1000, 1000), 3000 × 2000.
    struct Case {
        double x, y;
        EDirectionConstants expected;
    } cases[] = {
        {1100, 1100, ocNorthWest}, {1060, 2000, ocWest},      {1100, 2900, ocSouthWest}, {1200, 1050, ocNorth},
        {3900, 1100, ocNorthEast}, {3900, 2900, ocSouthEast}, {3950, 2000, ocEast},      {2500, 2950, ocSouth},
        {2500, 2000, ocMove},      {999, 2000, ocNone},       {4001, 2000, ocNone},      {2500, 3001, ocNone},
        {1000, 1000, ocNorthWest}, {4000, 3000, ocSouthEast}, {1090, 1121, ocWest},      {1120, 1121, ocMove},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectionRect::HitTest(c.x, c.y, 1000, 1000, 3000, 2000), c.expected) << c.x << "," << c.y;
}

// The cursor shows which ways a part can still go. At the minimum size of 180 × 210 an edge can
// only move outwards, at 32000 only inwards, and between them both ways. For a corner one
// dimension at its limit is enough: height 210 gives NORTHWEST_ops although the width is 1000.
TEST(SelectionRectGeometry, CursorIndexAtLimits)
{
    struct Case {
        EDirectionConstants d;
        int32_t w, h;
        EAllowedDirectionConstants expected;
    } cases[] = {
        {ocWest, 180, 1000, WEST_ops},
        {ocWest, 1000, 1000, EASTWEST_ops},
        {ocWest, 32000, 1000, EAST_ops},
        {ocEast, 180, 1000, EAST_ops},
        {ocNorth, 1000, 210, NORTH_ops},
        {ocSouth, 1000, 32000, NORTH_ops},
        {ocNorthWest, 1000, 210, NORTHWEST_ops},
        {ocNorthWest, 32000, 1000, SOUTHEAST_ops},
        {ocSouthWest, 500, 500, SOUTHWESTNORTHEAST_ops},
        {ocMove, 1, 1, MOVE_ops},
        {ocNone, 1000, 1000, NONE_ops},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectionRect::CursorIndex(c.d, c.w, c.h), c.expected) << c.d << " " << c.w << "x" << c.h;
    for (int i = 0; i <= LOCK_ops; ++i) {
        bool ok = false;
        SelectionRect::CursorAt(i, &ok);
        EXPECT_TRUE(ok) << "cursor " << i;
    }
    // ok starts as true so that the check proves CursorAt clears it for the index -1.
    bool ok = true;
    SelectionRect::CursorAt(NONE_ops, &ok);
    EXPECT_FALSE(ok);
}

// Pixels become twips through zoom * 15. At zoom 2 an offset of 10 pixels is 300 twips, so the
// left side is 300 + 300 - 30 = 570, and a width of 100 pixels gives 3000 + 60 = 3060. Sizes of 0
// and 1 pixel are raised to the minimum control of 180 × 210 and raise no error.
TEST_F(SelectionRectTest, SelectTargetExPlacesByImagePixels)
{
    struct Case {
        int32_t w;
        double h;
        int32_t l, t;
        // Centring replaces the offsets: 100 pixels are 1500 twips, which leaves (6000 - 1500) / 2
        // = 2250 at the left and (4500 - 1500) / 2 = 1500 at the top.
        bool center;
        float zoom;
        Geom expected;
        int32_t error;
    } cases[] = {
        {-1, -1, 0, 0, false, 1, {270, 270, 6060, 4560}, 0},                // whole target
        {100, 50, 10, 20, false, 2, {300 + 270, 300 + 570, 3060, 1560}, 0}, // zoom 2
        {500, 50, 0, 0, false, 1, {270, 270, 6060, 4560}, enuSelectionIsTooLarge},
        {0, 0, 0, 0, false, 1, {270, 270, 180, 210}, 0},
        {1, 1, 0, 0, false, 1, {270, 270, 180, 210}, 0},
        {100, 100, 0, 0, true, 1, {300 - 30 + 2250, 300 - 30 + 1500, 1560, 1560}, 0},
    };
    for (const auto& c : cases) {
        target->zoom = c.zoom;
        int32_t error = 0;
        bool result = false;
        try {
            result = sel->SelectTargetEx(c.w, c.h, c.l, c.t, c.center);
        } catch (const NumberedError& e) {
            error = e.Number() - kObjBase;
            EXPECT_TRUE(e.Source().isEmpty());
        }
        EXPECT_EQ(error, c.error) << c.w << "x" << c.h;
        EXPECT_EQ(result, c.error == 0);
        EXPECT_EQ(geomOf(*sel), c.expected) << c.w << "x" << c.h;
        // This holds for the 7001 case as well, since the whole target is selected and shown
        // before the exception leaves the call.
        EXPECT_TRUE(sel->Visible());
        EXPECT_TRUE(sel->TimerEnabled());
    }

    // Only a negative target extent gives a rectangle of 15 twips or less.
    target->zoom = 1;
    target->w = -100;
    const Geom before = geomOf(*sel);
    try {
        sel->SelectTargetEx();
        FAIL() << "expected 7000";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), kObjBase + enuSelectionIsTooSmall);
    }
    // Unlike 7001, the error 7000 leaves the control where it was.
    EXPECT_EQ(geomOf(*sel), before);
}

TEST_F(SelectionRectTest, GetSelectionClipsToTheTarget)
{
    AreaRect area;
    EdgeDelta delta;
    EXPECT_FALSE(sel->Selected()) << "switching on shows nothing";
    EXPECT_FALSE(sel->GetSelection(area, delta));

    EXPECT_TRUE(sel->SelectTarget());
    EXPECT_TRUE(sel->Selected());
    ASSERT_TRUE(sel->GetSelection(area, delta));
    EXPECT_EQ(area, (AreaRect{0, 0, 400, 300}));
    EXPECT_EQ(delta, (EdgeDelta{0, 0, 0, 0}));

    // The target grows with the zoom, 400 * 2 * 15 = 12000, so that it still holds the whole
    // image. The delta is the image left over on each side: 400 - 10 - 100 = 290 at the right and
    // 300 - 20 - 50 = 230 at the bottom.
    target->zoom = 2;
    target->w = 12000;
    target->h = 9000;
    sel->SelectTargetEx(100, 50, 10, 20);
    ASSERT_TRUE(sel->GetSelection(area, delta));
    EXPECT_EQ(area, (AreaRect{10, 20, 100, 50}));
    EXPECT_EQ(delta, (EdgeDelta{10, 20, 290, 230}));

    // A small rectangle drawn leftwards from near the left side reaches past it:
    // only the overlap is selected.
    target->zoom = 1;
    target->w = 6000;
    target->h = 4500;
    down(1, 300 + 45, 1000);
    move(1, 0, 1500);
    up(1, 0, 1500);
    ASSERT_TRUE(sel->Visible());
    // The pointer is held at the target's side, 300, which gives less than the minimum width of
    // 120. The right side stays at 345 + 15 = 360, so the rectangle widens leftwards to 240, past
    // the target, and the control starts at 210.
    EXPECT_EQ(sel->Left(), 345 - 105 - 30);
    ASSERT_TRUE(sel->GetSelection(area, delta));
    // The overlap runs from 300 to 360, which is 60 / 15 = 4 pixels. Vertically, 700 / 15 rounds
    // to 47 and 515 / 15 to 34.
    EXPECT_EQ(area, (AreaRect{0, 47, 4, 34})); // box (240, 1000)-(360, 1515)
    EXPECT_EQ(delta.Left, 0);

    // area and delta still hold the previous result here, so the checks show that a failed call
    // resets both.
    sel->setHide(true);
    EXPECT_FALSE(sel->GetSelection(area, delta));
    EXPECT_EQ(area, AreaRect{});
    EXPECT_EQ(delta, EdgeDelta{});
}

TEST_F(SelectionRectTest, ResizeAndMoveBlocks)
{
    // Every case starts from the control (1770, 1770, 1560, 1560) over the target
    // (300, 300, 6000, 4500); limits are 30 twips beyond the target.
    struct Case {
        const char* what;
        bool keepAspect;
        float x0, y0, x1, y1;
        Geom expected;
    } cases[] = {
        {"west edge to its minimum", false, 1830, 2550, 3830, 2550, {3150, 1770, 180, 1560}},
        {"west edge past the target", false, 1830, 2550, 0, 2550, {270, 1770, 3060, 1560}},
        {"east edge past the target", false, 3270, 2550, 9000, 2550, {1770, 1770, 4560, 1560}},
        {"north edge past the target", false, 2550, 1830, 2550, 0, {1770, 270, 1560, 3060}},
        {"south edge to its minimum", false, 2550, 3270, 2550, 1000, {1770, 1770, 1560, 210}},
        {"north-west corner", false, 1830, 1830, 1330, 1530, {1270, 1470, 2060, 1860}},
        {"north-east corner", false, 3270, 1830, 3770, 1270, {1770, 1210, 2060, 2120}},
        {"south-west corner", false, 1830, 3270, 1330, 3770, {1270, 1770, 2060, 2060}},
        {"south-east corner", false, 3270, 3270, 3470, 3870, {1770, 1770, 1760, 2160}},
        {"south-east kept ratio stops at the bottom", true, 3270, 3270, 9000, 9000, {1770, 1770, 3060, 3060}},
        {"west edge with kept ratio moves as the corner", true, 1830, 2550, 1330, 2550, {1270, 1270, 2060, 2060}},
        {"north-east kept ratio stops at the top", true, 3270, 1830, 9000, 0, {1770, 270, 3060, 3060}},
        {"move", false, 2550, 2550, 2750, 2350, {1970, 1570, 1560, 1560}},
        {"move past the left side", false, 2550, 2550, -1000, 2550, {270, 1770, 1560, 1560}},
        {"move past the bottom", false, 2550, 2550, 2550, 9000, {1770, 4830 - 1560, 1560, 1560}},
    };
    // The control may span 270 to 6330 across and 270 to 4830 down. Dragging the west edge keeps
    // the right side at 1770 + 1560 = 3330, so the minimum width puts the left at 3330 - 180 =
    // 3150. With the ratio kept, the start's 1:1 shape counts, not the target's 4:3: the bottom
    // limit allows a height of 4830 - 1770 = 3060, and the width follows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sel->setPreserveAspectRatio(false);
        sel->SelectTargetEx(100, 100, 100, 100);
        ASSERT_EQ(geomOf(*sel), (Geom{1770, 1770, 1560, 1560}));
        // Set only after the placement, so each case starts from the same square whatever the
        // previous one used.
        sel->setPreserveAspectRatio(c.keepAspect);
        drag(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(geomOf(*sel), c.expected);
        EXPECT_TRUE(sel->TimerEnabled());
    }
}

TEST_F(SelectionRectTest, MoveFollowsAgainWhenBackFromASide)
{
    sel->SelectTargetEx(100, 100, 100, 100);
    move(0, 2550, 2550);
    down(1, 2550, 2550);
    move(1, -1000, 2550);
    EXPECT_EQ(sel->Left(), 1770) << "a rubber-band drag moves the control only on release";
    move(1, 400, 2550);
    up(1, 400, 2550);
    // The pointer went to 300 (held inside the target) and the press point followed it.
    EXPECT_EQ(sel->Left(), 270 + 100);
}

TEST_F(SelectionRectTest, DirectModeMovesAtEachStep)
{
    sel->setUseRubberBand(false);
    sel->SelectTargetEx(100, 100, 100, 100);
    QSignalSpy draws(sel, &SelectionRect::Draw);
    QSignalSpy borders(sel, &SelectionRect::DrawBorder);
    move(0, 3270, 2550);
    down(1, 3270, 2550);
    move(1, 3470, 2550);
    // Checked before the release: without the rubber band the 200-twip drag already shows, 1560 +
    // 200 = 1760.
    EXPECT_EQ(sel->Width(), 1760);
    up(1, 3470, 2550);
    EXPECT_TRUE(draws.isEmpty());
    EXPECT_FALSE(borders.isEmpty());
}

TEST_F(SelectionRectTest, RubberBandDragEvents)
{
    sel->SelectTargetEx(100, 100, 100, 100);
    // Collects the events of several signals in one list, because separate spies would not show
    // their order relative to each other. A Draw entry holds the mode, the left side and the
    // width.
    QStringList log;
    QObject::connect(sel, &SelectionRect::Draw, [&](AreaRect, AreaRect c, int32_t mode) {
        log << QStringLiteral("Draw%1:%2,%3").arg(mode).arg(c.Left).arg(c.Width);
    });
    QObject::connect(sel, &SelectionRect::DrawBorder, [&](AreaRect, int32_t, int32_t) { log << "Border"; });
    QObject::connect(sel, &SelectionRect::SelectedArea,
                     [&](AreaRect, bool b) { log << QStringLiteral("Sel%1").arg(b); });
    QObject::connect(sel, &SelectionRect::SetCursor, [&](int32_t d) { log << QStringLiteral("Cursor%1").arg(d); });
    QObject::connect(sel, &SelectionRect::MouseDown, [&](int16_t, int16_t, float, float) { log << "Down"; });
    QObject::connect(sel, &SelectionRect::MouseMove, [&](int16_t, int16_t, float, float) { log << "Move"; });
    QObject::connect(sel, &SelectionRect::MouseUp, [&](int16_t, int16_t, float, float) { log << "Up"; });

    move(0, 2550, 2550);
    EXPECT_EQ(log, (QStringList{"Cursor256", "Border", "Border", "Border", "Move"}));
    log.clear();
    move(0, 2560, 2560);
    EXPECT_EQ(log, (QStringList{"Move"})) << "no change of part: only MouseMove";
    log.clear();
    move(0, 1830, 2550);
    EXPECT_EQ(log, (QStringList{"Cursor128", "Border", "Border", "Border", "Move"}));
    log.clear();

    down(1, 1830, 2550);
    // The band's width is the rectangle's less one pixel: 1560 - 60 - 15 = 1485. Moving the west
    // edge by 100 then gives left 1700 and width 1585.
    EXPECT_EQ(log, (QStringList{"Draw0:1800,1485", "Down"}));
    log.clear();
    move(1, 1730, 2550);
    EXPECT_EQ(log, (QStringList{"Draw1:1700,1585", "Sel1", "Move"})) << "no border while the band is shown";
    log.clear();
    up(1, 1730, 2550);
    // The band is ended before the border is drawn at the new place, and the host hears of the
    // release last.
    EXPECT_EQ(log, (QStringList{"Draw2:1700,1585", "Border", "Up"}));
    log.clear();

    // A right release outside raises nothing; inside, MouseUp.
    up(2, 100, 100);
    EXPECT_TRUE(log.isEmpty());
    up(2, 2550, 2550);
    EXPECT_EQ(log, (QStringList{"Up"}));
}

// A new rectangle includes the pixel under the pointer, so a drag of 3000 twips gives a control of
// 3000 + 15 + 60 = 3075. With the ratio kept, the width and the target's 3:2 shape set the height,
// 3000 * 2 / 3 = 2000, and the horizontal direction decides whether it grows down or up, whatever
// the pointer's y.
TEST_F(SelectionRectTest, DrawingANewRectangle)
{
    struct Case {
        const char* what;
        bool keepAspect;
        float x1, y1, x2, y2;
        bool placed;
        Geom expected;
    } cases[] = {
        {"a click leaves none", false, 1000, 1000, 1010, 1010, false, {}},
        {"a small drag down and right", false, 1000, 1000, 1100, 1100, true, {970, 970, 180, 210}},
        {"a small drag leftwards", false, 1000, 1000, 900, 1100, true, {1000 - 105 - 30, 970, 180, 210}},
        {"a large drag", false, 1000, 1000, 4000, 3000, true, {970, 970, 3075, 2075}},
        {"held inside the target",
         false,
         1000,
         1000,
         9000,
         9000,
         true,
         {970, 970, 300 + 6000 - 15 - 1000 + 75, 300 + 4000 - 15 - 1000 + 75}},
        {"kept ratio goes down and right", true, 1000, 1000, 4000, 500, true, {970, 970, 3075, 2075}},
        {"kept ratio goes up and left", true, 3000, 3000, 1500, 3500, true, {1500 - 30, 2000 - 30, 1575, 1075}},
    };
    target->w = 6000;
    target->h = 4000; // 3 : 2
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's rectangle, so that the press starts a new one instead of
        // dragging the old. It comes before the spies because it raises SelectedArea itself.
        sel->ResetDrawMode();
        sel->setPreserveAspectRatio(c.keepAspect);
        QSignalSpy areas(sel, &SelectionRect::SelectedArea);
        QSignalSpy draws(sel, &SelectionRect::Draw);
        down(1, c.x1, c.y1);
        EXPECT_FALSE(sel->Visible());
        move(1, c.x2, c.y2);
        up(1, c.x2, c.y2);
        ASSERT_EQ(draws.size(), 3);
        EXPECT_EQ(draws[0][2].toInt(), StartDraw_zqk);
        EXPECT_EQ(draws[1][2].toInt(), Draw_zqk);
        EXPECT_EQ(draws[2][2].toInt(), EndDraw_zqk);
        EXPECT_EQ(sel->Visible(), c.placed);
        ASSERT_FALSE(areas.isEmpty());
        EXPECT_EQ(areas.last()[1].toBool(), c.placed);
        if (c.placed) {
            EXPECT_EQ(geomOf(*sel), c.expected);
        }
        EXPECT_EQ(sel->Selected(), c.placed);
    }
}

// Hiding also deactivates but remembers the rectangle, so showing restores the same geometry.
// ResetDrawMode and setActive(false) drop the selection.
TEST_F(SelectionRectTest, ActiveHideAndReset)
{
    sel->SelectTarget();
    const Geom placed = geomOf(*sel);
    sel->setHide(true);
    EXPECT_FALSE(sel->Visible());
    EXPECT_FALSE(sel->Active());
    QSignalSpy draws(sel, &SelectionRect::Draw);
    down(1, 1000, 1000);
    EXPECT_TRUE(draws.isEmpty()) << "inactive: mouse calls do nothing";
    sel->setHide(false);
    EXPECT_TRUE(sel->Visible());
    EXPECT_TRUE(sel->Active());
    EXPECT_EQ(geomOf(*sel), placed);

    QSignalSpy areas(sel, &SelectionRect::SelectedArea);
    QSignalSpy cursors(sel, &SelectionRect::SetCursor);
    sel->ResetDrawMode();
    EXPECT_FALSE(sel->Visible());
    EXPECT_FALSE(sel->TimerEnabled());
    ASSERT_EQ(areas.size(), 1);
    EXPECT_FALSE(areas[0][1].toBool());
    ASSERT_EQ(cursors.size(), 1);
    EXPECT_EQ(cursors[0][0].toInt(), ocNone);

    sel->SelectTarget();
    sel->setActive(false);
    EXPECT_FALSE(sel->Visible());
    EXPECT_FALSE(sel->Selected());
}

TEST_F(SelectionRectTest, BorderAnimation)
{
    sel->SelectTarget();
    QSignalSpy borders(sel, &SelectionRect::DrawBorder);
    std::vector<int32_t> colour1;
    for (int i = 0; i < 7; ++i) {
        // Ticks are called directly, so the test need not wait for the 400 ms timer, and with no
        // event loop running here the timer adds none of its own.
        sel->Timer1_Timer();
        colour1.push_back(sel->Color1());
    }
    EXPECT_EQ(colour1, std::vector<int32_t>(7, 0xFFFFFF)) << "no animation: colours stay";
    EXPECT_EQ(borders.size(), 7);

    sel->setAnimate(true);
    colour1.clear();
    for (int i = 0; i < 7; ++i) {
        sel->Timer1_Timer();
        colour1.push_back(sel->Color1());
    }
    // With animation on, the two colours change places at the first, fourth and seventh tick, so
    // each pairing lasts three ticks.
    EXPECT_EQ(colour1, (std::vector<int32_t>{0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0}));
    EXPECT_EQ(borders.last()[1].toInt(), 0);
    EXPECT_EQ(borders.last()[2].toInt(), 0xFFFFFF);
    // The border is one pixel smaller than the rectangle, 6000 - 15 = 5985 by 4500 - 15 = 4485.
    EXPECT_EQ(borders.last()[0].value<AreaRect>(), (AreaRect{300, 300, 5985, 4485}));
}

TEST_F(SelectionRectTest, OwnMouseEventsDragTheRectangle)
{
    sel->setCaller1(&container);
    sel->SelectTargetEx(100, 100, 100, 100); // control at 118, 118 px, 104 × 104 px
    QSignalSpy ups(sel, &SelectionRect::MouseUp);
    const QPoint mid(52, 52);
    QTest::mouseMove(sel, mid);
    EXPECT_EQ(sel->Direction(), ocMove);
    EXPECT_EQ(sel->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(container.cursor().shape(), Qt::BitmapCursor);
    QTest::mousePress(sel, Qt::LeftButton, {}, mid);
    // Positions are relative to the control, which in rubber-band mode stays put until the
    // release. The same point therefore serves for both calls, and 10 × 20 pixels become 150 × 300
    // twips.
    QTest::mouseMove(sel, mid + QPoint(10, 20));
    QTest::mouseRelease(sel, Qt::LeftButton, {}, mid + QPoint(10, 20));
    EXPECT_EQ(geomOf(*sel), (Geom{1770 + 150, 1770 + 300, 1560, 1560}));
    EXPECT_EQ(sel->pos(), QPoint(128, 138));
    ASSERT_EQ(ups.size(), 1);
}

TEST(SelectionRectProperties, SavedKeys)
{
    SelectionRect a;
    QVariantMap bag;
    a.writeProperties(bag);
    // Properties at their defaults are not written, so a fresh control leaves the bag empty.
    EXPECT_TRUE(bag.isEmpty());
    a.setUseRubberBand(false);
    a.setAnimate(true);
    a.writeProperties(bag);
    SelectionRect b;
    b.readProperties(bag);
    EXPECT_FALSE(b.UseRubberBand());
    EXPECT_TRUE(b.Animate());
    // A property missing from the bag reads back as its default.
    EXPECT_EQ(b.PreserveAspectRatio(), QVariant(false));
    b.setPreserveAspectRatio(QVariant(1));
    EXPECT_EQ(b.PreserveAspectRatio(), QVariant(true));
}
