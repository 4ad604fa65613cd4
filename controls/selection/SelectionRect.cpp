/*
 * Lets the user draw, move and resize a selection rectangle over a target and reports which part
 * of the target it covers. The control itself paints nothing: it raises Draw for the band being
 * dragged and DrawBorder for the resting border, and the host does the drawing. Mouse input
 * arrives either from the host through the Draw_Mouse methods or from the control's own events,
 * and both end in the same press, step and release methods in container twips. Hovering fixes the
 * direction, a press stores the starting geometry, and each move computes a new rectangle from
 * that start. While a new rectangle is being drawn the control stays hidden, and its visibility
 * tells the move and release handlers which case they are in.
 */
#include "controls/selection/SelectionRect.h"

#include "platform/core/NumberedError.h"
#include "platform/core/Rounding.h"
#include "platform/widgets/ControlSupport.h"

#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The cast makes this a negative number, so adding a small positive error code cannot overflow.
constexpr int32_t kObjErrorBase = static_cast<int32_t>(0x80040000u);
constexpr int32_t kMargin = 30; // control edge to border line; also room beyond the target
// All in twips and for the whole control, margins included.
constexpr int32_t kMinW = 180, kMinH = 210, kMaxSize = 32000;
// Corners reach 120 twips in and edges 90, so a corner is a little easier to hit than the edge
// beside it.
constexpr int32_t kCornerZone = 120, kEdgeZone = 90;
constexpr int32_t kWhite = 0xFFFFFF, kBlack = 0;
constexpr int kTimerInterval = 400;

int32_t CLng(double v)
{
    return platform::RoundToInt32(v);
}

double clampD(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
int32_t clampI(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// The 14 cursors, loaded once from the library's resources (names by index).
const std::array<const char*, 14> kCursorNames = {"MOVETO",
                                                  "NORTHEAST",
                                                  "SOUTHWEST",
                                                  "SOUTHWESTNORTHEAST",
                                                  "NORTHWEST",
                                                  "SOUTHEAST",
                                                  "NORTHWESTSOUTHEAST",
                                                  "EAST",
                                                  "WEST",
                                                  "EASTWEST",
                                                  "NORTH",
                                                  "SOUTH",
                                                  "NORTHSOUTH",
                                                  "LOCK"};

// Two arrays run in parallel with the name list. CursorIndex picks positions in them, so the order
// of the names must agree with its constants.
struct CursorTable {
    std::array<QCursor, 14> cursors;
    std::array<bool, 14> loaded{};
    CursorTable()
    {
        for (size_t i = 0; i < kCursorNames.size(); ++i) {
            const QPixmap pic(QStringLiteral(":/zelmont/cursors/%1.xpm").arg(QLatin1String(kCursorNames[i])));
            if (pic.isNull())
                continue; // left empty; loading goes on
            // The hot spot is the middle of the picture: (16, 16) for one of 32 by 32.
            cursors[i] = QCursor(pic, pic.width() / 2, pic.height() / 2);
            loaded[i] = true;
        }
    }
};

const CursorTable& Cursors()
{
    // Built on first use, because pixmaps and cursors need the application object, which does not
    // exist yet when namespace-level statics are set up.
    static const CursorTable table;
    return table;
}

} // namespace

SelectionRect::SelectionRect(QWidget* container) : QWidget(container)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves must arrive with no button down too, since hovering is what chooses the direction of
    // the next drag.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    m_timer.setInterval(kTimerInterval);
    connect(&m_timer, &QTimer::timeout, this, &SelectionRect::Timer1_Timer);
    hide();
}

void SelectionRect::setUseRubberBand(bool b)
{
    m_rubberBand = b;
    emit propertyChanged(QStringLiteral("UseRubberBand"));
}

void SelectionRect::setAnimate(bool b)
{
    m_animate = b;
    emit propertyChanged(QStringLiteral("Animate"));
}

void SelectionRect::setPreserveAspectRatio(const QVariant& v)
{
    // Not saved with the properties. A resize takes it up at the next hover, when the resize mode
    // is chosen, while drawing a new rectangle reads it at each step.
    m_keepAspect = v.toBool();
}

void SelectionRect::readProperties(const QVariantMap& bag)
{
    // Sets the fields directly, so loading raises no propertyChanged. The defaults must match
    // those in writeProperties, or a value missing from the bag would come back changed.
    m_rubberBand = ctl::ReadProperty<bool>(bag, QStringLiteral("UseRubberBand"), true);
    m_animate = ctl::ReadProperty<bool>(bag, QStringLiteral("Animate"), false);
}

void SelectionRect::writeProperties(QVariantMap& bag) const
{
    ctl::WriteProperty<bool>(bag, QStringLiteral("UseRubberBand"), m_rubberBand, true);
    ctl::WriteProperty<bool>(bag, QStringLiteral("Animate"), m_animate, false);
}

// ---------------------------------------------------------------------------------
// Geometry, selection and events

AreaRect SelectionRect::BorderRect(const Geometry& g)
{
    // The width loses 30 on each side and 15 more for the last pixel. A control 300 wide at 0
    // gives a border from 30 with width 225, so its last pixel starts at 255 and ends at 270,
    // which is 300 - 30.
    return {g.L + kMargin, g.T + kMargin, g.W - 75, g.H - 75};
}

// Keeps the exact twips beside the widget's geometry, which is in whole pixels. Hit tests and
// drags use these fields, so rounding does not creep into them. Negative sizes are cut to 0 for
// the widget only.
void SelectionRect::moveControl(const Geometry& g)
{
    m_ctlL = g.L;
    m_ctlT = g.T;
    m_ctlW = g.W;
    m_ctlH = g.H;
    ctl::Move(*this, g.L, g.T, std::max(0, g.W), std::max(0, g.H));
}

// Takes a snapshot of the target's zoom and box. Later area calculations use this copy, so a
// target that moves or zooms is not noticed until the next call. The code after the null check
// relies on RaiseError not returning.
void SelectionRect::readTarget()
{
    m_zoom = 1.0f;
    if (!m_target)
        RaiseError(91, QStringLiteral("SelectionRect"));
    if (m_target->IsPictureView())
        m_zoom = m_target->IPZoomF();
    const int32_t l = m_target->Left(), t = m_target->Top();
    m_targetBox = {l, t, l + m_target->Width(), t + m_target->Height()};
}

bool SelectionRect::computeSelectionArea()
{
    const Box& s = m_selected;
    const Box& t = m_targetBox;
    // The comparisons are strict, so boxes that only touch along an edge do not meet.
    m_selMeets = s.t < t.b && t.t < s.b && s.l < t.r && t.l < s.r;
    if (!m_selMeets) {
        m_selArea = {};
        return false;
    }
    // The result is relative to the target's corner. With a selection from 130 to 430 and a target
    // starting at 200, Left is max(0, -70) = 0 and Width is 430 - 200 = 230.
    m_selArea.Left = std::max(0, s.l - t.l);
    m_selArea.Top = std::max(0, s.t - t.t);
    m_selArea.Width = std::min(s.r, t.r) - std::max(s.l, t.l);
    m_selArea.Height = std::min(s.b, t.b) - std::max(s.t, t.t);
    return true;
}

void SelectionRect::raiseSelectedArea()
{
    const bool meets = computeSelectionArea();
    emit SelectedArea(m_selArea, meets);
}

// Raises SelectedArea even when nothing was selected before, so listeners must accept repeated
// empty reports.
void SelectionRect::clearSelection()
{
    m_selArea = {};
    m_selMeets = false;
    emit SelectedArea(m_selArea, false);
}

void SelectionRect::raiseDrawBorder()
{
    // Silent during a rubber band drag, when the host is drawing the band instead.
    if (!m_borderHidden)
        emit DrawBorder(BorderRect(m_work), m_color1, m_color2);
}

// Hands the host the last band and the new one together, so it can remove one and draw the other.
// On the first step of a drag there is no earlier band, so both are the same.
void SelectionRect::raiseDraw(const AreaRect& curr)
{
    m_currDraw = curr;
    if (m_drawMode == StartDraw_zqk)
        m_prevDraw = m_currDraw;
    emit Draw(m_prevDraw, m_currDraw, m_drawMode);
    m_prevDraw = m_currDraw;
}

void SelectionRect::hideBorder()
{
    m_borderHidden = true;
    m_timer.stop();
    update();
}

void SelectionRect::showBorder()
{
    // The flag has to be cleared first, or raiseDrawBorder below would return without raising
    // anything.
    m_borderHidden = false;
    m_timer.start();
    raiseDrawBorder();
}

// Leaves the active flag alone, so a new rectangle can still be drawn afterwards.
void SelectionRect::stopShowing()
{
    hide();
    m_timer.stop();
}

// Needs a fresh target box, since the area is reported at the end. The working geometry must be
// stored before DrawBorder is raised and the selected box before SelectedArea, because each signal
// is built from them. A control at 100 with width 300 selects 130 to 370.
void SelectionRect::placeRectangle(const Geometry& g)
{
    moveControl(g);
    show();
    raise();
    m_work = g;
    m_selected = {g.L + kMargin, g.T + kMargin, g.L + g.W - kMargin, g.T + g.H - kMargin};
    m_timer.start();
    raiseDrawBorder();
    raiseSelectedArea();
}

// Drops the current rectangle but stays active, so the user can draw the next one at once.
void SelectionRect::ResetDrawMode()
{
    if (!m_active)
        return;
    stopShowing();
    emit SetCursor(ocNone);
    clearSelection();
}

// Switching on shows nothing; a rectangle appears only once it is drawn or placed by numbers.
// Switching off also forgets the last pointer and cursor. Either way an empty selection is
// reported.
void SelectionRect::setActive(bool b)
{
    m_borderHidden = false;
    m_active = b;
    if (!b) {
        stopShowing();
        m_lastPointer = 0;
        m_lastCursor = -1;
    }
    clearSelection();
}

// Unlike setActive, this keeps the selected box and area, so showing again brings back the same
// selection. It also switches the active flag, which stops the Draw_Mouse methods while hidden.
void SelectionRect::setHide(bool b)
{
    m_borderHidden = false;
    setVisible(!b);
    if (b)
        m_timer.stop();
    else
        m_timer.start();
    m_active = !b;
}

bool SelectionRect::Selected() const
{
    // False while a new rectangle is being dragged, because the control is still hidden then, even
    // though areas are already being reported.
    return Visible() && (m_selArea.Height > 0 || m_selArea.Width > 0);
}

void SelectionRect::Refresh()
{
    update();
}

void SelectionRect::Timer1_Timer()
{
    if (m_animate) {
        // Counts 0, 1, 2 and swaps the colours on reaching 1, so a change comes every third tick,
        // or 1200 ms.
        m_tick = static_cast<int16_t>((m_tick + 1) % 3);
        if (m_tick == 1) {
            if (m_color1 == kWhite) {
                m_color1 = kBlack;
                m_color2 = kWhite;
            } else {
                m_color1 = kWhite;
                m_color2 = kBlack;
            }
        }
    }
    // Raised on each tick even without animation, which gives the host a regular chance to restore
    // a border that was painted over.
    raiseDrawBorder();
}

void SelectionRect::paintEvent(QPaintEvent*)
{
    // Transparent at run time: the host draws the band, the border and the handles.
}

// ---------------------------------------------------------------------------------
// Placing by numbers and reading back

bool SelectionRect::SelectTarget()
{
    return SelectTargetEx();
}

bool SelectionRect::SelectTargetEx(int32_t lWidth, double lHeight, int32_t lLeft, int32_t lTop, bool bCenter)
{
    // Sizes and offsets come in as image pixels and are turned into twips at the current zoom, so
    // the zoom must be read before anything else.
    readTarget();
    int32_t error = 0;
    // The sums are made in double, so large arguments cannot overflow. Too large a request selects
    // the whole target instead, and the error is kept for the end.
    if (double(lWidth) + lLeft > m_target->IWidth() || lHeight + lTop > m_target->IHeight()) {
        lLeft = 0;
        lTop = 0;
        lWidth = -1;
        lHeight = -1;
        error = enuSelectionIsTooLarge;
    }
    const double zoom = m_zoom;
    // Only positive offsets are scaled: 10 pixels at zoom 2 become 150 and then 300 twips. Zero
    // and negative values pass through as they are.
    if (lLeft > 0)
        lLeft = CLng(double(ctl::PixelsToTwips(lLeft)) * zoom);
    if (lTop > 0)
        lTop = CLng(double(ctl::PixelsToTwips(lTop)) * zoom);
    double height;
    const int32_t TW = m_target->Width(), TH = m_target->Height();
    // The 60 is the margin on both sides: 100 pixels at zoom 1 give 1500 + 60 = 1560. If either
    // size is -1, both are taken from the target.
    if (lHeight > -1 && lWidth >= 0) {
        lWidth = CLng(double(lWidth) * ctl::kTwipsPerPixel * zoom + 60);
        height = lHeight * ctl::kTwipsPerPixel * zoom + 60;
    } else {
        lWidth = TW + 60;
        height = TH + 60;
    }
    // Replaces the given offsets. For a target 3000 wide and a control of 1560 this gives 720 + 30
    // = 750, and the added 30 cancels the margin taken off below.
    if (bCenter) {
        lLeft = CLng((TW - lWidth) / 2.0 + 30);
        lTop = CLng((TH - height) / 2.0 + 30);
    }
    Geometry g;
    g.L = m_target->Left() - kMargin - LineWidth + lLeft;
    g.T = m_target->Top() - kMargin - LineWidth + lTop;
    g.W = lWidth;
    g.H = CLng(height);

    bool result = false;
    if (g.W <= 15 || g.H <= 15) {
        error = enuSelectionIsTooSmall;
    } else {
        // Small requests are enlarged, not refused: 5 pixels at zoom 1 give 75 + 60 = 135, which
        // becomes 180.
        g.W = std::max(g.W, kMinW);
        g.H = std::max(g.H, kMinH);
        placeRectangle(g);
        result = true;
    }
    // Thrown after placing, so a caller that catches the too-large error finds the whole target
    // selected and visible.
    if (error)
        throw NumberedError(kObjErrorBase + error);
    return result;
}

// Works the area out again from the stored boxes without raising a signal. With no visible
// selection on the target, both results are zeroed and false is returned.
bool SelectionRect::GetSelection(AreaRect& SelArea, EdgeDelta& Delta)
{
    if (!Visible() || !computeSelectionArea()) {
        SelArea = {};
        Delta = {};
        return false;
    }
    const double zoom = m_zoom;
    const auto toPixels = [zoom](int32_t twips) {
        // Undoes the zoom before leaving twips: 3000 twips at zoom 2 are 1500, or 100 image
        // pixels.
        const int32_t scaled = std::max(0, CLng(twips / zoom));
        return CLng(ctl::TwipsToPixels(scaled));
    };
    SelArea = {toPixels(m_selArea.Left), toPixels(m_selArea.Top), toPixels(m_selArea.Width),
               toPixels(m_selArea.Height)};
    const Box& s = m_selected;
    const Box& t = m_targetBox;
    // The gaps from the selection to the target's left, top, right and bottom edges; a side that
    // sticks out counts as 0.
    Delta = {toPixels(std::max(0, s.l - t.l)), toPixels(std::max(0, s.t - t.t)), toPixels(std::max(0, t.r - s.r)),
             toPixels(std::max(0, t.b - s.b))};
    return true;
}

// ---------------------------------------------------------------------------------
// Mouse engine

EDirectionConstants SelectionRect::HitTest(double x, double Y, int32_t L, int32_t T, int32_t W, int32_t H)
{
    if (x < L || x > L + W || Y < T || Y > T + H)
        return ocNone;
    // Corners are tested before edges because the zones overlap: in a square of 600, the point
    // (100, 50) lies in the top edge zone too but must count as the corner. In a control only 180
    // wide the left and right corner zones also overlap, and the left one wins.
    if (x <= L + kCornerZone && Y <= T + kCornerZone)
        return ocNorthWest;
    if (x <= L + kCornerZone && Y >= T + H - kCornerZone)
        return ocSouthWest;
    if (x >= L + W - kCornerZone && Y <= T + kCornerZone)
        return ocNorthEast;
    if (x >= L + W - kCornerZone && Y >= T + H - kCornerZone)
        return ocSouthEast;
    if (x <= L + kEdgeZone)
        return ocWest;
    if (Y <= T + kEdgeZone)
        return ocNorth;
    if (x >= L + W - kEdgeZone)
        return ocEast;
    if (Y >= T + H - kEdgeZone)
        return ocSouth;
    return ocMove;
}

EAllowedDirectionConstants SelectionRect::CursorIndex(EDirectionConstants d, int32_t W, int32_t H)
{
    // At a size limit the arrow points only the way that is still possible: outwards at the
    // minimum, inwards at the maximum. For a corner one dimension at its limit is enough, so a
    // control of 180 by 600 shows a single arrow at the north-west corner.
    const bool atMin = W <= kMinW || H <= kMinH;
    const bool atMax = W >= kMaxSize || H >= kMaxSize;
    const auto corner = [&](EAllowedDirectionConstants small, EAllowedDirectionConstants large,
                            EAllowedDirectionConstants both) { return atMin ? small : (atMax ? large : both); };
    switch (d) {
    case ocNorthWest: return corner(NORTHWEST_ops, SOUTHEAST_ops, NORTHWESTSOUTHEAST_ops);
    case ocSouthEast: return corner(SOUTHEAST_ops, NORTHWEST_ops, NORTHWESTSOUTHEAST_ops);
    case ocSouthWest: return corner(SOUTHWEST_ops, NORTHEAST_ops, SOUTHWESTNORTHEAST_ops);
    case ocNorthEast: return corner(NORTHEAST_ops, SOUTHWEST_ops, SOUTHWESTNORTHEAST_ops);
    case ocNorth: return H >= kMaxSize ? SOUTH_ops : (H <= kMinH ? NORTH_ops : NORTHSOUTH_ops);
    case ocSouth: return H >= kMaxSize ? NORTH_ops : (H <= kMinH ? SOUTH_ops : NORTHSOUTH_ops);
    case ocWest: return W >= kMaxSize ? EAST_ops : (W <= kMinW ? WEST_ops : EASTWEST_ops);
    case ocEast: return W >= kMaxSize ? WEST_ops : (W <= kMinW ? EAST_ops : EASTWEST_ops);
    case ocMove: return MOVE_ops;
    default: return NONE_ops;
    }
}

QCursor SelectionRect::CursorAt(int32_t index, bool* ok)
{
    const auto& table = Cursors();
    // The range is tested first, so the loaded flags are never read outside the array.
    const bool valid = index >= 0 && index < int32_t(table.cursors.size()) && table.loaded[size_t(index)];
    if (ok)
        *ok = valid;
    return valid ? table.cursors[size_t(index)] : QCursor();
}

void SelectionRect::applyPointer(QWidget* w, int32_t pointer, int32_t index)
{
    // The two caller widgets may be unset, so a null widget is simply skipped.
    if (!w)
        return;
    switch (pointer) {
    case vbPointerCrosshair: w->setCursor(Qt::CrossCursor); break;
    case vbPointerCustom: {
        bool ok = false;
        const QCursor c = CursorAt(index, &ok);
        // Without a picture the widget keeps the cursor it had.
        if (ok)
            w->setCursor(c);
        break;
    }
    default: w->unsetCursor(); break;
    }
}

bool SelectionRect::insideControl(double x, double Y) const
{
    return x >= m_ctlL && x <= m_ctlL + m_ctlW && Y >= m_ctlT && Y <= m_ctlT + m_ctlH;
}

AreaRect SelectionRect::newRectangle() const
{
    // Width and height are signed: a drag from 500 back to 200 gives -300. Hosts get this in Draw,
    // and finishNewRectangle puts the corners in order.
    return {m_x1, m_y1, m_x2 - m_x1, m_y2 - m_y1};
}

// Adds the offsets to x and Y in place, so the caller's variables hold container coordinates
// afterwards. A press inside the visible control starts an adjustment, a left press elsewhere
// starts a new rectangle, and other presses are ignored.
void SelectionRect::Draw_MouseDown(int16_t& Button, int16_t& Shift, float& x, float& Y, float Left, float Top)
{
    if (!m_active)
        return;
    if (!m_target)
        RaiseError(91, QStringLiteral("SelectionRect"));
    const int32_t th = m_target->Height();
    // The height is the divisor of the ratio below.
    if (th == 0)
        RaiseError(11, QStringLiteral("SelectionRect"));
    // The ratio is kept as text and parsed again in drawingStep. Both conversions use a decimal
    // point whatever the locale.
    m_aspectText = QString::number(double(m_target->Width()) / th, 'g', 15);
    x += Left;
    Y += Top;
    if (Visible() && insideControl(x, Y) && !m_borderHidden) {
        commonPress(Button, Shift, x, Y);
    } else if (Button == ctl::vbLeftButton) {
        // Hiding the old rectangle is also what sends the following moves to drawingStep.
        stopShowing();
        emit SetCursor(ocNone);
        applyPointer(m_caller1, vbPointerCrosshair, NONE_ops);
        applyPointer(m_caller2, vbPointerCrosshair, NONE_ops);
        m_x1 = m_x2 = CLng(x);
        m_y1 = m_y2 = CLng(Y);
        readTarget();
        // The start mode lasts for this one signal; the draw mode set after it is what the move
        // and release handlers look for.
        m_drawMode = StartDraw_zqk;
        raiseDraw(newRectangle());
        m_drawMode = Draw_zqk;
    }
}

void SelectionRect::Draw_MouseMove(int16_t& Button, int16_t& Shift, float& x, float& Y, float Left, float Top)
{
    if (!m_active)
        return;
    x += Left;
    Y += Top;
    if (Visible())
        engineStep(Button, Shift, x, Y);
    else if (m_drawMode == Draw_zqk)
        drawingStep(x, Y);
}

void SelectionRect::Draw_MouseUp(int16_t& Button, int16_t& Shift, float& x, float& Y, float Left, float Top)
{
    if (!m_active)
        return;
    x += Left;
    Y += Top;
    if (!Visible()) {
        if (m_drawMode == Draw_zqk)
            finishNewRectangle();
        return;
    }
    // A right release counts only inside the control. Other buttons are taken anywhere, because a
    // drag may well end outside it.
    if (Button == ctl::vbRightButton) {
        if (insideControl(x, Y) && !m_borderHidden)
            commonRelease(Button, Shift, x, Y);
    } else {
        commonRelease(Button, Shift, x, Y);
    }
}

void SelectionRect::commonPress(int16_t Button, int16_t Shift, float x, float Y)
{
    if (Button == ctl::vbLeftButton) {
        m_pressX = CLng(x);
        m_pressY = CLng(Y);
        // With these offsets, pointer plus offset gives the new size directly. Pressed at 700 on a
        // control 600 wide, the offset is -100, and moving to 750 gives 650.
        m_pressWOff = CLng(m_ctlW - double(x));
        m_pressHOff = CLng(m_ctlH - double(Y));
        m_press = {m_ctlL, m_ctlT, m_ctlW, m_ctlH};
        // In this mode the control stays where it is until the release, and only the band follows
        // the pointer.
        if (m_rubberBand) {
            hideBorder();
            m_drawMode = StartDraw_zqk;
            raiseDraw(BorderRect(m_work));
            m_drawMode = Draw_zqk;
        }
    }
    emit MouseDown(Button, Shift, x, Y);
}

void SelectionRect::engineStep(int16_t Button, int16_t Shift, float x, float Y)
{
    if (Button & ctl::vbLeftButton) {
        // The direction was fixed by the last move without a button, so it cannot change in the
        // middle of a drag, wherever the pointer goes.
        if (m_direction != ocNone) {
            m_work = rectangleForDirection(x, Y);
            if (m_rubberBand)
                raiseDraw(BorderRect(m_work));
            else
                moveControl(m_work);
            // Follows the working rectangle even when the control has not moved, so the reported
            // area is current during a band drag.
            m_selected = {m_work.L + kMargin, m_work.T + kMargin, m_work.L + m_work.W - kMargin,
                          m_work.T + m_work.H - kMargin};
        }
        raiseSelectedArea();
    } else {
        m_direction = HitTest(x, Y, m_ctlL, m_ctlT, m_ctlW, m_ctlH);
        // Mode 0 changes one dimension, 1 changes both freely, and 2 keeps the ratio, which lets
        // an edge drag change both dimensions as well.
        if (m_keepAspect)
            m_resizeMode = 2;
        else
            m_resizeMode =
                (m_direction == ocNorth || m_direction == ocSouth || m_direction == ocEast || m_direction == ocWest)
                    ? 0
                    : 1;
    }
    updatePointer();
    emit MouseMove(Button, Shift, x, Y);
}

void SelectionRect::drawingStep(float x, float Y)
{
    if (!m_target)
        return;
    const int32_t TL = m_target->Left(), TT = m_target->Top();
    const int32_t TW = m_target->Width(), TH = m_target->Height();
    const double r = m_aspectText.toDouble();
    m_x2 = CLng(x);
    m_y2 = CLng(Y);
    // The end point stops one pixel, 15 twips, before the far edge, because it names the start of
    // the last pixel. The selected box below adds those 15 back. A target at 0 with width 3000
    // allows 2985, which selects up to 3000.
    if (m_x2 < TL)
        m_x2 = TL;
    else if (m_x2 > TL + TW - 15)
        m_x2 = TL + TW - 15;
    // Height follows width first. If the target then cuts the height, the width is worked out
    // again from it: with ratio 2 and a start at 0, x 2000 asks for y 1000, but a limit of 600
    // gives 600 and x 1200.
    if (m_keepAspect)
        m_y2 = m_y1 + CLng((m_x2 - m_x1) / r);
    if (m_y2 < TT)
        m_y2 = TT;
    else if (m_y2 > TT + TH - 15)
        m_y2 = TT + TH - 15;
    if (m_keepAspect)
        m_x2 = m_x1 + CLng((m_y2 - m_y1) * r);
    raiseDraw(newRectangle());
    m_selected = {std::min(m_x1, m_x2), std::min(m_y1, m_y2), std::max(m_x1, m_x2) + 15, std::max(m_y1, m_y2) + 15};
    raiseSelectedArea();
}

void SelectionRect::finishNewRectangle()
{
    m_drawMode = EndDraw_zqk;
    raiseDraw(newRectangle());
    // A click or a tiny drag of up to 15 twips either way makes no rectangle and clears the
    // selection.
    if (std::abs(m_x1 - m_x2) > 15 && std::abs(m_y1 - m_y2) > 15) {
        // Drags of up to 179 wide or 209 high are set to 105 and 135. With the 75 added below they
        // give exactly the minimum control size, 180 by 210, on the side the user was dragging
        // towards.
        if (std::abs(m_x1 - m_x2) <= 179)
            m_x2 = m_x1 <= m_x2 ? m_x1 + 105 : m_x1 - 105;
        if (std::abs(m_y1 - m_y2) <= 209)
            m_y2 = m_y1 <= m_y2 ? m_y1 + 135 : m_y1 - 135;
        placeRectangle({std::min(m_x1, m_x2) - kMargin, std::min(m_y1, m_y2) - kMargin, std::abs(m_x2 - m_x1) + 75,
                        std::abs(m_y2 - m_y1) + 75});
    } else {
        stopShowing();
        clearSelection();
    }
}

void SelectionRect::commonRelease(int16_t Button, int16_t Shift, float x, float Y)
{
    if (Button == ctl::vbLeftButton) {
        if (m_rubberBand) {
            // The last band is raised first, so the host can finish with it before the control
            // moves and the border returns.
            m_drawMode = EndDraw_zqk;
            raiseDraw(BorderRect(m_work));
            moveControl(m_work);
            showBorder();
        }
        // Tested after the move, so it is the new geometry that decides.
        if (!insideControl(x, Y))
            applyPointer(this, vbPointerDefault, NONE_ops);
    }
    emit MouseUp(Button, Shift, x, Y);
}

// Works from the geometry at the press and not from the previous step, so rounding does not add up
// and a rectangle held at a limit recovers when the pointer comes back. Each direction keeps the
// opposite side or corner fixed.
SelectionRect::Geometry SelectionRect::rectangleForDirection(double X, double Y)
{
    const int32_t TL = m_target ? m_target->Left() : 0, TT = m_target ? m_target->Top() : 0;
    const int32_t TW = m_target ? m_target->Width() : 0, TH = m_target ? m_target->Height() : 0;
    const auto [L0, T0, W0, H0] = m_press;
    double dx = X - m_pressX;
    double dy = Y - m_pressY;
    const double ew = X + m_pressWOff;
    const double eh = Y + m_pressHOff;
    // The ratio is that of the whole control at the press, margins included.
    const double r = H0 != 0 ? double(float(W0) / float(H0)) : 1.0;
    const bool free = m_resizeMode == 1 || m_resizeMode == 2;
    const bool keep = m_resizeMode == 2;
    // The control may pass the target by its margin, so that its border can reach the target's
    // edge.
    const int32_t minL = TL - kMargin, minT = TT - kMargin;
    const int32_t maxR = TL + TW + kMargin, maxB = TT + TH + kMargin;
    int32_t L = L0, T = T0, W = W0, H = H0;

    switch (m_direction) {
    case ocMove: {
        X = clampD(X, TL, TL + TW);
        Y = clampD(Y, TT, TT + TH);
        L = CLng(X - m_pressX + L0);
        T = CLng(Y - m_pressY + T0);
        if (L < minL)
            L = minL;
        else if (L + W0 > maxR)
            L = maxR - W0;
        if (T < minT)
            T = minT;
        else if (T + H0 > maxB)
            T = maxB - H0;
        // Changes only when the rectangle was stopped, and then takes up the excess. With L0 100,
        // a press at 500 and the pointer at 300, L would be -100 but stops at 0, and the press
        // point becomes 400. Moving back to 310 then gives L 10 at once, with no dead stretch.
        m_pressX = CLng(X + L0 - L);
        m_pressY = CLng(Y + T0 - T);
        return {L, T, W0, H0};
    }
    case ocNorthWest:
    case ocWest:
        if (free) {
            // The right edge stays fixed, so each cut in width must correct dx too. With W0 600
            // and dx 500 the width is raised from 100 to 180 and dx drops to 420, which puts L at
            // L0 + 420.
            W = CLng(W0 - dx);
            if (W < kMinW) {
                W = kMinW;
                dx = W0 - kMinW;
            } else if (W > kMaxSize) {
                W = kMaxSize;
                dx = W0 - kMaxSize;
            }
            L = CLng(L0 + dx);
            if (L < minL) {
                L = minL;
                dx = L - L0;
                W = CLng(W0 - dx);
            }
            H = keep ? CLng(W / r) : CLng(H0 - dy);
            if (H < kMinH) {
                H = kMinH;
                dy = H0 - kMinH;
            } else if (H > kMaxSize) {
                H = kMaxSize;
            }
            // Taken from the final height, which keeps the bottom edge in place.
            T = T0 + H0 - H;
            if (T < minT) {
                T = minT;
                H = T0 + H0 - T;
                // The top limit has changed the height, so the width is derived again and L is
                // measured back from the fixed right edge.
                if (keep) {
                    W = CLng(H * r);
                    L = CLng(double(L0) + W0 - W);
                }
            }
            return {L, T, W, H};
        }
        if (W0 - dx < kMinW)
            dx = W0 - kMinW;
        W = CLng(W0 - dx);
        L = CLng(L0 + dx);
        if (L < minL) {
            L = minL;
            W = CLng(double(W0) - (L - L0));
        }
        return {L, T0, W, H0};
    case ocNorthEast:
    case ocNorth:
        if (free) {
            // Here the height leads and the width follows; the bottom left corner stays fixed.
            H = CLng(H0 - dy);
            if (H < kMinH) {
                H = kMinH;
                dy = H0 - kMinH;
            } else if (H > kMaxSize) {
                H = kMaxSize;
                dy = H0 - kMaxSize;
            }
            T = CLng(T0 + dy);
            if (T < minT) {
                T = minT;
                H = CLng(double(H0) - (T - T0));
            }
            W = keep ? CLng(H * r) : CLng(ew);
            W = clampI(W, kMinW, kMaxSize);
            if (L0 + W > maxR) {
                // This is maxR - L0, the room left up to the target's right edge plus the margin.
                W = TL + TW - L0 + kMargin;
                if (keep) {
                    H = CLng(W / r);
                    T = T0 + H0 - H;
                }
            }
            return {L0, T, W, H};
        }
        if (H0 - dy < kMinH)
            dy = H0 - kMinH;
        H = CLng(H0 - dy);
        T = CLng(T0 + dy);
        if (T < minT) {
            T = minT;
            H = CLng(double(H0) - (T - T0));
        }
        return {L0, T, W0, H};
    case ocSouthEast:
    case ocEast:
        if (free) {
            // The top left corner is fixed, so only the sizes change and no position has to be
            // corrected.
            W = clampI(CLng(ew), kMinW, kMaxSize);
            if (L0 + W > maxR)
                W = TL + TW - L0 + kMargin;
            H = keep ? CLng(W / r) : CLng(eh);
            H = clampI(H, kMinH, kMaxSize);
            if (T0 + H > maxB) {
                H = TT + TH - T0 + kMargin;
                if (keep)
                    W = CLng(H * r);
            }
            return {L0, T0, W, H};
        }
        W = std::max(CLng(ew), kMinW);
        if (L0 + W > maxR)
            W = TL + TW - L0 + kMargin;
        return {L0, T0, W, H0};
    case ocSouthWest:
    case ocSouth:
        if (free) {
            H = clampI(CLng(eh), kMinH, kMaxSize);
            if (T0 + H > maxB)
                H = TT + TH - T0 + kMargin;
            W = keep ? CLng(H * r) : CLng(W0 - dx);
            W = clampI(W, kMinW, kMaxSize);
            // The top right corner is the fixed one, so L moves to make up for the change in
            // width.
            L = L0 + W0 - W;
            if (L < minL) {
                L = minL;
                W = L0 + W0 - L;
                if (keep)
                    H = CLng(W / r);
            }
            return {L, T0, W, H};
        }
        H = std::max(CLng(eh), kMinH);
        if (T0 + H > maxB)
            H = TT + TH - T0 + kMargin;
        return {L0, T0, W0, H};
    default: return m_work;
    }
}

void SelectionRect::updatePointer()
{
    const int32_t pointer = m_direction == ocNone ? vbPointerCrosshair : vbPointerCustom;
    // Uses the working size, so the arrow changes as soon as a drag reaches a limit, before the
    // control itself has moved.
    const int32_t index = CursorIndex(m_direction, m_work.W, m_work.H);
    applyPointer(this, pointer, index);
    // The callers and the signal are served only on a change. One change raises DrawBorder up to
    // three times, so the host's handler must bear being called repeatedly.
    if (pointer != m_lastPointer || index != m_lastCursor) {
        emit SetCursor(m_direction);
        raiseDrawBorder();
        applyPointer(m_caller1, pointer, index);
        raiseDrawBorder();
        applyPointer(m_caller2, pointer, index);
        raiseDrawBorder();
    }
    m_lastPointer = pointer;
    m_lastCursor = index;
}

void SelectionRect::mousePressEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    // The event is relative to the control; adding its position gives the container twips that the
    // Draw_Mouse methods also pass on.
    commonPress(a.Button, a.Shift, a.x + m_ctlL, a.y + m_ctlT);
}

void SelectionRect::mouseMoveEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    engineStep(a.Button, a.Shift, a.x + m_ctlL, a.y + m_ctlT);
}

void SelectionRect::mouseReleaseEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    commonRelease(a.Button, a.Shift, a.x + m_ctlL, a.y + m_ctlT);
}
