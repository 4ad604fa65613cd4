/*
 * Splits a container between two panes with a draggable bar, which is simply the gap left between
 * them. Create stores the settings, watches the container through an event filter and places the
 * panes; from then on mouse events move the bar and resize events lay the panes out again.
 * Positions are computed in twips and turned into whole pixels when a widget is moved. The share
 * and the two pane sizes link both paths: a drag records them, and the next layout reads them
 * according to the resize option.
 */
#include "visualtools/clsSplit.h"

#include "platform/core/NumberedError.h"
#include "platform/core/Twips.h"
#include "platform/widgets/ControlSupport.h"
#include "tools/gclZqkToolErrors.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <algorithm>
#include <cmath>

namespace {
using platform::kTwipsPerPixel;

int ToPixels(float twips)
{
    return platform::TwipsToPixelsRounded(double(twips));
}

} // namespace

clsSplit::clsSplit(QObject* parent) : QObject(parent)
{}

// The band is a child of the container, not of this object, so it has to be deleted here.
clsSplit::~clsSplit()
{
    if (m_container)
        m_container->removeEventFilter(this);
    delete m_band;
}

float clsSplit::L(const QWidget* w)
{
    return float(w->x()) * kTwipsPerPixel;
}
float clsSplit::T(const QWidget* w)
{
    return float(w->y()) * kTwipsPerPixel;
}
float clsSplit::W(const QWidget* w)
{
    return float(w->width()) * kTwipsPerPixel;
}
float clsSplit::H(const QWidget* w)
{
    return float(w->height()) * kTwipsPerPixel;
}

// A negative size, as in a container smaller than its borders and bar, becomes 0.
void clsSplit::MovePane(QWidget* w, float left, float top, float width, float height)
{
    w->setGeometry(ToPixels(left), ToPixels(top), std::max(0, ToPixels(width)), std::max(0, ToPixels(height)));
}

float clsSplit::ScaleWidth() const
{
    return W(m_container);
}

float clsSplit::ScaleHeight() const
{
    return H(m_container);
}

// Callers go on to use the pointers they have just checked, so they depend on this not returning.
// Codes above 1000 are the splitter's own and get a source and text; others are raised as they
// are.
void clsSplit::RaiseSplitError(int32_t n) const
{
    if (n > 1000) {
        QString desc;
        if (n == eeInvalidControl)
            desc = QStringLiteral("Create: Invalid controls or container");
        else if (n == eeSplitNotCreated)
            desc = QStringLiteral("Create splitter before using members");
        RaiseError(modErrors::ObjError(n), QStringLiteral("Hastrel.CSplitter"), desc);
    }
    RaiseError(n);
}

void clsSplit::CheckCreated() const
{
    if (!m_created || !m_nw || !m_se || !m_container)
        RaiseSplitError(eeSplitNotCreated);
}

void clsSplit::Create(QWidget* LeftControl, QWidget* RightControl, bool Vertical, int32_t SplitPixels,
                      bool AutoInitBorders, int32_t ResizeOption, int16_t Percent, const QCursor* Cursor, bool ShowDrag,
                      bool CustomCtl, bool Enabled)
{
    // Cleared first, so that a call failing on its arguments leaves the splitter marked as not
    // created.
    m_created = false;
    if (!LeftControl || !RightControl || !LeftControl->parentWidget())
        RaiseSplitError(eeInvalidControl);
    m_nw = LeftControl;
    m_se = RightControl;
    // When the splitter moves to another container, the old one must stop sending it events.
    if (m_container && m_container != LeftControl->parentWidget())
        m_container->removeEventFilter(this);
    m_container = LeftControl->parentWidget();
    m_vertical = Vertical;
    m_showDrag = ShowDrag;
    m_autoInitBorders = AutoInitBorders;
    m_resizeOption = ResizeOption;
    m_customCtl = CustomCtl;
    m_enabled = Enabled;

    m_unitsPerPixelX = kTwipsPerPixel;
    m_unitsPerPixelY = kTwipsPerPixel;
    m_barCursor = Cursor ? *Cursor : QCursor(Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);

    // A width of 0 means the default of 4 pixels.
    m_splitPixels = SplitPixels == 0 ? 4 : SplitPixels;
    const float upp = Vertical ? m_unitsPerPixelX : m_unitsPerPixelY;
    m_barThickness = float(m_splitPixels) * upp;
    m_minPane = 20.0f * upp;

    // Manual mode is left out because setSplitPercent measures its borders afresh on each call.
    if (m_autoInitBorders && m_resizeOption != ManualResize_ops)
        BordersFromPanes();

    // Without tracking, moves arrive only while a button is held, and the pointer could not change
    // when it merely passes over the bar.
    m_container->setMouseTracking(true);
    m_container->installEventFilter(this);
    if (!m_band)
        m_band = new QRubberBand(QRubberBand::Line, m_container);
    else
        m_band->setParent(m_container);
    m_band->hide();
    m_bandAt = -1;

    // Must be set before setSplitPercent, whose CheckCreated would otherwise raise. When Enabled
    // is false that call returns at once and the panes stay where they are.
    m_created = true;
    setSplitPercent(Percent);
}

// The borders are the gaps between the panes' outer edges and the container. In a container 400
// pixels wide, a first pane starting at 10 and a second ending at 390 give 10 on each side.
void clsSplit::BordersFromPanes()
{
    m_topBorder = T(m_nw);
    m_bottomBorder = ScaleHeight() - BottomEdge(m_se);
    m_leftBorder = L(m_nw);
    m_rightBorder = ScaleWidth() - RightEdge(m_se);
}

int32_t clsSplit::SplitterSize() const
{
    return static_cast<int32_t>(platform::BankersRound(m_barThickness));
}

// The length the two panes share: 400 pixels with borders of 10 and a bar of 4 leaves 376.
float clsSplit::Available() const
{
    if (m_vertical)
        return ScaleWidth() - m_leftBorder - m_rightBorder - m_barThickness;
    return ScaleHeight() - m_topBorder - m_bottomBorder - m_barThickness;
}

// Keeps the first pane's share within the minimum pane size and the optional maximum. The maximum
// includes the bar: with 400 available, a maximum of 104 and a bar of 4, m is 0.75, so a limited
// first pane gets at most 0.25 (100), and a limited second pane forces the share up to at least
// 0.75. If the limits cross, the upper one wins.
float clsSplit::ClampShare(float share, float available) const
{
    // With no room there is nothing to divide by, so the share passes unchanged.
    if (!(available > 0))
        return share;
    float low = m_minPane / available;
    float high = 1 - low;
    if (m_maxSize > 0) {
        const float m = (available - m_maxSize + m_barThickness) / available;
        if (m_maxSizeOption == ManualModeMaxNW && m_resizeOption == ManualResize_ops)
            high = std::min(high, 1 - m);
        else if (m_maxSizeOption == ManualModeMaxSE && m_resizeOption == ManualResize_ops)
            low = std::max(low, m);
        else if (m_maxSizeOption == SpringModeFixedSideMax && m_resizeOption == SpringNW_ops)
            low = std::max(low, m);
        else if (m_maxSizeOption == SpringModeFixedSideMax && m_resizeOption == SpringSE_ops)
            high = std::min(high, 1 - m);
    }
    if (share < low)
        share = low;
    if (share > high)
        share = high;
    return share;
}

void clsSplit::setSplitPercent(int32_t Percent)
{
    CheckCreated();
    if (!m_enabled)
        return;
    // Manual mode has no lasting borders: they are measured for this layout and set back to 0
    // after it.
    if (m_resizeOption == ManualResize_ops)
        BordersFromPanes();
    const float available = Available();
    float share = ClampShare(float(Percent) / 100.0f, available);
    const bool spring = m_resizeOption == SpringNW_ops || m_resizeOption == SpringSE_ops;
    // In the spring modes a preset fixed size overrides Percent. With 400 available and a preset
    // of 100, the share is 0.25 when the first pane is fixed (SpringSE_ops) and 0.75 when the
    // second is.
    if (spring && m_initFixedSize > 0) {
        if (m_maxSize > 0 && m_maxSizeOption == SpringModeFixedSideMax && m_maxSize - m_barThickness < m_initFixedSize)
            m_initFixedSize = m_maxSize - m_barThickness;
        if (available > 0) {
            if (m_resizeOption == SpringSE_ops)
                share = ClampShare(m_initFixedSize / available, available);
            else
                share = ClampShare(1 - m_initFixedSize / available, available);
        }
    }
    m_share = share;
    // The fixed pane's size must be stored before ArrangePanes, which reads it instead of the
    // share in the spring modes.
    if (m_resizeOption == SpringSE_ops)
        m_nwSize = available * share;
    else if (m_resizeOption == SpringNW_ops)
        m_seSize = (1 - share) * available;
    ArrangePanes();
    if (m_resizeOption == ManualResize_ops)
        m_topBorder = m_bottomBorder = m_leftBorder = m_rightBorder = 0;
}

// The fixed pane keeps its size until the other would fall below the minimum, then gives up the
// difference. With 110 available, 100 fixed and a minimum of 20, the result is 90 and 20. Below
// twice the minimum both stay at the minimum and together exceed the available length.
void clsSplit::SplitSpring(float available, float& fixed, float& other) const
{
    other = available - fixed;
    if (other < m_minPane) {
        const float diff = m_minPane - other;
        other = m_minPane;
        fixed = std::max(fixed - diff, m_minPane);
    }
}

void clsSplit::SplitProportional(float available, float& nw, float& se) const
{
    nw = m_share * available;
    if (nw < m_minPane)
        nw = m_minPane;
    se = available - nw;
    if (se < m_minPane) {
        const float diff = m_minPane - se;
        se = m_minPane;
        nw = std::max(nw - diff, m_minPane);
    }
}

void clsSplit::ArrangePanes()
{
    const float w = ScaleWidth() - m_leftBorder - m_rightBorder;
    const float h = ScaleHeight() - m_topBorder - m_bottomBorder;
    const float available = (m_vertical ? w : h) - m_barThickness;
    float nw = 0;
    float se = 0;
    // The split works on local copies, so a fixed pane squeezed by a small container regains its
    // stored size when the container grows.
    if (m_resizeOption == SpringNW_ops) {
        se = m_seSize;
        SplitSpring(available, se, nw);
    } else if (m_resizeOption == SpringSE_ops) {
        nw = m_nwSize;
        SplitSpring(available, nw, se);
    } else {
        SplitProportional(available, nw, se);
    }
    if (m_vertical) {
        MovePane(m_nw, m_leftBorder, m_topBorder, nw, h);
        // Placed from the first pane's edge after its move, already rounded to pixels, so rounding
        // does not alter the gap that forms the bar.
        MovePane(m_se, RightEdge(m_nw) + m_barThickness, m_topBorder, se, h);
    } else {
        MovePane(m_nw, m_leftBorder, m_topBorder, w, nw);
        MovePane(m_se, m_leftBorder, BottomEdge(m_nw) + m_barThickness, w, se);
    }
}

bool clsSplit::OverBar(float X, float Y, bool areaTest) const
{
    // While the container holds the mouse, positions outside it are reported too; these must not
    // count as the bar.
    if (areaTest && !(X >= 0 && X <= ScaleWidth() && Y >= 0 && Y <= ScaleHeight()))
        return false;
    if (m_vertical)
        return RightEdge(m_nw) < X && X < L(m_se);
    return BottomEdge(m_nw) < Y && Y < T(m_se);
}

void clsSplit::ShowBarPointer(bool on)
{
    // Showing twice would save the bar cursor as the container's own, and it could then never be
    // restored.
    if (on == m_barPointerShown)
        return;
    if (on) {
        m_savedCursor.reset();
        // Tells a cursor set on the container from an inherited one; an inherited one is brought
        // back by unsetting, not by setting a copy.
        if (m_container->testAttribute(Qt::WA_SetCursor))
            m_savedCursor = m_container->cursor();
        m_container->setCursor(m_barCursor);
    } else if (m_savedCursor) {
        m_container->setCursor(*m_savedCursor);
    } else {
        m_container->unsetCursor();
    }
    m_barPointerShown = on;
}

void clsSplit::SetMouseCapture(bool on)
{
    // With the mouse grabbed, the move that leaves the bar for a pane still reaches the container,
    // so the pointer can be restored.
    if (on) {
        if (m_container->isVisible() && QWidget::mouseGrabber() != m_container)
            m_container->grabMouse();
    } else if (QWidget::mouseGrabber() == m_container) {
        m_container->releaseMouse();
    }
}

void clsSplit::Splitter_MouseMove(int16_t, int16_t, float X, float Y)
{
    CheckCreated();
    if (!m_enabled)
        return;
    if (OverBar(X, Y, true)) {
        if (!m_barPointerShown) {
            ShowBarPointer(true);
            SetMouseCapture(true);
        }
    } else if (m_barPointerShown && !m_dragging) {
        ShowBarPointer(false);
        SetMouseCapture(false);
    }
    if (!m_dragging)
        return;
    float p = m_vertical ? X : Y;
    const float h = m_barThickness / 2;
    const float nearEdge = m_vertical ? L(m_nw) : T(m_nw);
    const float farEdge = m_vertical ? RightEdge(m_se) : BottomEdge(m_se);
    // The limits are for the bar's centre, hence the half thickness. With panes from 0 to 404, a
    // bar of 4 and a minimum of 20, the centre may run from 22 to 382. A maximum of 104 for the
    // first pane lowers the upper end to 102, making that pane 100 wide, as in ClampShare.
    float lo = nearEdge + m_minPane + h;
    float hi = farEdge - m_minPane - h;
    if (m_maxSize > 0) {
        if ((m_maxSizeOption == ManualModeMaxNW && m_resizeOption == ManualResize_ops) ||
            (m_maxSizeOption == SpringModeFixedSideMax && m_resizeOption == SpringSE_ops))
            hi = std::min(hi, nearEdge + m_maxSize - h);
        if ((m_maxSizeOption == ManualModeMaxSE && m_resizeOption == ManualResize_ops) ||
            (m_maxSizeOption == SpringModeFixedSideMax && m_resizeOption == SpringNW_ops))
            lo = std::max(lo, farEdge - m_maxSize + h);
    }
    if (p != m_dragPos) {
        if (p < lo)
            p = lo;
        else if (p > hi)
            p = hi;
        // Compared again after limiting, so moving on past a limit does no further work.
        if (p != m_dragPos) {
            DrawDragBar(p, m_dragPos);
            m_dragPos = p;
            MoveSplit();
        }
    }
}

void clsSplit::Splitter_MouseDown(int16_t Button, int16_t, float X, float Y)
{
    CheckCreated();
    if (!m_enabled)
        return;
    if (!OverBar(X, Y, false)) {
        if (m_barPointerShown)
            ShowBarPointer(false);
        return;
    }
    if (Button != 1)
        return;
    m_dragging = true;
    // The drag starts from the bar's centre, not from the point pressed, so a press without a move
    // leaves the split in place.
    m_dragPos = (m_vertical ? RightEdge(m_nw) : BottomEdge(m_nw)) + m_barThickness / 2;
    DrawDragBar(m_dragPos, -1);
}

void clsSplit::Splitter_MouseUp(int16_t, int16_t, float, float)
{
    CheckCreated();
    if (!m_enabled)
        return;
    if (m_dragging) {
        // Repeating the last position with -1 hides the outline.
        DrawDragBar(m_dragPos, -1);
        // Must be cleared before MoveSplit, which does nothing during a drag that shows an
        // outline.
        m_dragging = false;
        MoveSplit();
        emit Resize(m_share, m_nwSize, m_seSize);
        PaintBar(m_dragPos);
    }
    if (m_barPointerShown) {
        ShowBarPointer(false);
        SetMouseCapture(false);
    }
}

// Moves the inner edges to the drag position and keeps the outer ones. With the first pane at 0, a
// centre of 152 and a bar of 4, it becomes 150 wide and the second starts at 154. The second also
// takes the first's position and size across the split.
void clsSplit::MoveSplit()
{
    if (m_dragging && !m_showDrag)
        return;
    const float h = m_barThickness / 2;
    if (m_vertical) {
        // Read before anything moves, since the second pane's new width is measured back from this
        // edge.
        const float seRight = RightEdge(m_se);
        MovePane(m_nw, L(m_nw), T(m_nw), m_dragPos - L(m_nw) - h, H(m_nw));
        const float x = std::round(RightEdge(m_nw) + m_barThickness);
        const float w = std::round(seRight - x);
        MovePane(m_se, x, T(m_nw), w, H(m_nw));
        m_nwSize = W(m_nw);
        m_seSize = W(m_se);
    } else {
        const float seBottom = BottomEdge(m_se);
        MovePane(m_nw, L(m_nw), T(m_nw), W(m_nw), m_dragPos - T(m_nw) - h);
        const float y = std::round(BottomEdge(m_nw) + m_barThickness);
        const float hh = std::round(seBottom - y);
        MovePane(m_se, L(m_nw), y, W(m_nw), hh);
        m_nwSize = H(m_nw);
        m_seSize = H(m_se);
    }
    // The bar is not counted: panes of 100 and 300 give 0.25. Two empty panes keep the former
    // share.
    if (m_nwSize + m_seSize > 0)
        m_share = m_nwSize / (m_nwSize + m_seSize);
}

void clsSplit::DrawDragBar(float position, float old)
{
    // With m_showDrag the panes themselves follow the mouse, so no outline is needed.
    if (m_showDrag || !m_band)
        return;
    // The bar is 3 pixels thick whatever the splitter's width; a second drawing at the
    // same place takes it away again.
    if (old == -1 && m_bandAt == position && m_band->isVisible()) {
        m_band->hide();
        m_bandAt = -1;
        return;
    }
    const int p = ToPixels(position);
    if (m_vertical)
        m_band->setGeometry(p - 2, m_nw->y(), 3, m_nw->height());
    else
        m_band->setGeometry(m_nw->x(), p - 2, m_nw->width(), 3);
    m_band->show();
    m_band->raise();
    m_bandAt = position;
}

void clsSplit::PaintBar(float)
{
    m_container->update();
}

std::optional<QRect> clsSplit::DragBarRect() const
{
    if (m_band && m_band->isVisible())
        return m_band->geometry();
    return std::nullopt;
}

void clsSplit::Splitter_Resize()
{
    // Before Create there is no container, and SetBorders may still store its values without an
    // error.
    if (!m_container)
        return;
    CheckCreated();
    // Manual mode keeps the panes as they are when the container changes size.
    if (m_enabled && m_resizeOption != ManualResize_ops && ScaleWidth() > 0 && ScaleHeight() > 0)
        ArrangePanes();
}

void clsSplit::SetBorders(float Left, float Top, float Right, float Bottom)
{
    m_leftBorder = Left;
    m_topBorder = Top;
    m_rightBorder = Right;
    m_bottomBorder = Bottom;
    Splitter_Resize();
}

bool clsSplit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_container && m_created) {
        // Errors end here because an exception must not pass through Qt's event dispatch.
        try {
            switch (event->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease: {
                auto* me = static_cast<QMouseEvent*>(event);
                const QPointF p = me->position();
                const float x = float(p.x()) * kTwipsPerPixel;
                const float y = float(p.y()) * kTwipsPerPixel;
                const int16_t shift = ctl::ShiftOf(me->modifiers());
                if (event->type() == QEvent::MouseMove)
                    Splitter_MouseMove(ctl::MouseButtonsOf(me->buttons()), shift, x, y);
                else if (event->type() == QEvent::MouseButtonPress)
                    Splitter_MouseDown(ctl::MouseButtonOf(me->button()), shift, x, y);
                else
                    Splitter_MouseUp(ctl::MouseButtonOf(me->button()), shift, x, y);
                break;
            }
            case QEvent::Resize: Splitter_Resize(); break;
            default: break;
            }
        } catch (const NumberedError&) {}
    }
    // The event is passed on, so the container still handles it as usual.
    return QObject::eventFilter(watched, event);
}
