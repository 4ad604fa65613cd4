/*
 * Owns five buttons, stacks the visible ones from the top and passes their events on through its
 * own signals. setButtonSize does the layout but returns at once until showEvent has set m_shown;
 * showing, resizing and changes of height or visibility come back to it with the current mode. A
 * timer started on show calls MouseOver, which compares the cursor with the extents that the
 * layout gave the buttons. Callers reach a button by index, which throws when out of range, or by
 * key, where the first match in array order counts.
 */
#include "controls/buttonbox/ctlButtonBox.h"

#include "platform/core/NumberedError.h"
#include "platform/core/Rounding.h"

#include <QCursor>
#include <QPainter>
#include <cmath>

namespace {
// Twips left free at the left, top and right of the buttons. The 60 taken off the box's width and
// height in setButtonSize is this margin on both sides.
constexpr int32_t kMargin = 30;
constexpr int kHoverInterval = 100;
constexpr int32_t kControlArrayElementMissing = 340;
constexpr ctl::OleColor kWhite = 0xFFFFFF;
constexpr ctl::OleColor kGrey = 0x808080;
} // namespace

ctlButtonBox::ctlButtonBox(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        // Each button is a child of the box, so QWidget's destructor deletes it.
        auto* b = new ctlButton(this, QStringLiteral("ctlButtons(%1)").arg(i));
        m_buttons[size_t(i)] = b;
        // The index is copied into the lambda while the key is read at the click, so a key changed
        // after construction is the one reported.
        connect(b, &ctlButton::ButtonClick, this,
                [this, i](ctlButton* button) { emit ButtonClick(int16_t(i), button->Key()); });
        connect(b, &ctlButton::MouseDown, this, [this, b](int16_t Button, int16_t Shift, float X, float Y) {
            forward(b, Button, Shift, X, Y, &ctlButtonBox::MouseDown);
        });
        connect(b, &ctlButton::MouseMove, this, [this, b](int16_t Button, int16_t Shift, float X, float Y) {
            forward(b, Button, Shift, X, Y, &ctlButtonBox::MouseMove);
        });
        connect(b, &ctlButton::MouseUp, this, [this, b](int16_t Button, int16_t Shift, float X, float Y) {
            forward(b, Button, Shift, X, Y, &ctlButtonBox::MouseUp);
        });
    }
    connect(&m_timer, &QTimer::timeout, this, &ctlButtonBox::MouseOver);
}

ctlButtonBox::~ctlButtonBox()
{
    m_timer.stop();
}

// Adds the button's place in the box and the box's place in its container, in twips. With the box
// at 150, 300 and a button at 30, 4548, a press at 60, 90 in the button goes out as 240, 4938. The
// member pointer picks the signal, so the three mouse events share one sum.
void ctlButtonBox::forward(const ctlButton* b, int16_t Button, int16_t Shift, float X, float Y,
                           void (ctlButtonBox::*signal)(int16_t, int16_t, float, float))
{
    X += float(b->Left() + ctl::Left(*this));
    Y += float(b->Top() + ctl::Top(*this));
    emit(this->*signal)(Button, Shift, X, Y);
}

ctlButton* ctlButtonBox::buttonAt(int16_t Index) const
{
    // The limit is the array's size and not m_buttonCount: index 4 is valid even when the count is
    // three.
    if (Index < 0 || Index >= int16_t(m_buttons.size()))
        throw NumberedError(kControlArrayElementMissing, QStringLiteral("ctlButtonBox"),
                            QStringLiteral("Control array element '%1' doesn't exist").arg(Index));
    return m_buttons[size_t(Index)];
}

ctlButton* ctlButtonBox::ctlButtons(int16_t Index) const
{
    return buttonAt(Index);
}

// Case is ignored, and the first match wins when keys repeat. With visibleOnly false hidden
// buttons are found too, which setButtonVisible needs to bring one back; the selection methods
// pass true. The result is null when nothing matches.
ctlButton* ctlButtonBox::firstWithKey(const QString& Key, bool visibleOnly) const
{
    for (ctlButton* b : m_buttons)
        if ((!visibleOnly || b->CtlVisible()) && b->Key().compare(Key, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

void ctlButtonBox::MouseOver()
{
    // The cursor is turned into the box's own coordinates and then into twips, the unit of the
    // buttons' extents.
    const QPoint p = mapFromGlobal(QCursor::pos());
    const double x = ctl::PixelsToTwips(p.x());
    const double y = ctl::PixelsToTwips(p.y());
    for (ctlButton* b : m_buttons) {
        const bool over = b->Left() <= x && x <= b->Left() + b->Width() && b->Top() <= y && y <= b->Top() + b->Height();
        // setMouseOver repaints on each call, so it is called on a change and not on every tick of
        // the timer.
        if (over != b->MouseOver())
            b->setMouseOver(over);
    }
}

void ctlButtonBox::setForeColor(ctl::OleColor c)
{
    m_foreColor = c;
    for (ctlButton* b : m_buttons)
        b->setForeColor(c);
    emit propertyChanged(QStringLiteral("ForeColor"));
    update();
}

void ctlButtonBox::setBackColor(ctl::OleColor c)
{
    m_backColor = c;
    for (ctlButton* b : m_buttons)
        b->setBackColor(c);
    emit propertyChanged(QStringLiteral("BackColor"));
    update();
}

void ctlButtonBox::setButtonSize(eButtonSizes v)
{
    // Before the first show v is not stored either; showEvent then lays out with the mode already
    // held.
    if (!m_shown)
        return;
    m_buttonSize = v;
    const int32_t boxW = ctl::Width(*this);
    const int32_t boxH = ctl::Height(*this);
    int32_t top = kMargin;
    if (v == lcExpandButtonsToBox) {
        // Each visible button takes the height still free divided by the shares still open, so
        // rounding errors don't add up. In a box 7590 high with a count of five, the first gets
        // (7590 - 60) / 5 = 1506 and the second (7530 - 1506) / 4 = 1506. Hiding a button doesn't
        // lower the count, so its share stays empty at the bottom.
        int32_t placed = 0, used = 0, h = 0;
        for (ctlButton* b : m_buttons) {
            if (!b->CtlVisible())
                continue;
            // More visible buttons than the count: the division fails and the
            // button keeps the previous button's height.
            const int32_t share = int32_t(m_buttonCount) - placed;
            if (share != 0)
                h = platform::RoundToInt32(double(boxH - 60 - used) / share);
            // A box less than 60 twips high can make h negative; the button then keeps its old
            // extent.
            if (h >= 0)
                b->Move(kMargin, top, boxW - 60, h);
            used += h;
            ++placed;
            top += h;
        }
    } else if (v == lcExpandButtonWidthToBox) {
        for (ctlButton* b : m_buttons) {
            if (!b->CtlVisible())
                continue;
            // Below 1, m_buttonHeight leaves each button its own height: 1155 twips on a new one,
            // or what the last layout gave it, such as 1506 after sharing.
            const int32_t h = m_buttonHeight >= 1 ? m_buttonHeight : b->Height();
            b->Move(kMargin, top, boxW - 60, h);
            top += h;
        }
    }
    emit propertyChanged(QStringLiteral("ButtonSize"));
    // The minimum size depends on the mode and the heights, so a parent layout has to ask for it
    // again.
    updateGeometry();
    update();
}

bool ctlButtonBox::ButtonVisible(const QString& Key) const
{
    const ctlButton* b = firstWithKey(Key, false);
    return b && b->CtlVisible();
}

void ctlButtonBox::setButtonVisible(const QString& Key, bool bVisible, bool bRefresh)
{
    if (ctlButton* b = firstWithKey(Key, false))
        b->setCtlVisible(bVisible);
    updateGeometry();
    // Passing false lets a caller change several buttons and lay them out once at the end.
    if (bRefresh)
        setButtonSize(m_buttonSize);
}

void ctlButtonBox::setButtonHeight(int32_t h)
{
    m_buttonHeight = h;
    emit propertyChanged(QStringLiteral("ButtonHeight"));
    // Needed here as well, because setButtonSize returns before its own call while the box hasn't
    // been shown.
    updateGeometry();
    setButtonSize(m_buttonSize);
}

QSize ctlButtonBox::minimumSizeHint() const
{
    // Buttons shared out over the box's height fit it at any height.
    if (m_buttonSize != lcExpandButtonWidthToBox)
        return QWidget::minimumSizeHint();
    int32_t height = 2 * kMargin;
    for (const ctlButton* b : m_buttons)
        if (b->CtlVisible())
            height += m_buttonHeight >= 1 ? m_buttonHeight : b->Height();
    // Rounded up so that the last button isn't cut: five buttons of 100 twips need 60 + 500 = 560,
    // which is 37.3 pixels at 15 twips each and gives 38. The width 0 asks for no minimum.
    return {0, int(std::ceil(double(height) / ctl::kTwipsPerPixel))};
}

QString ctlButtonBox::SelectedButtonKey() const
{
    // Several buttons can be selected at once; the first in array order answers, hidden or not.
    for (const ctlButton* b : m_buttons)
        if (b->Value())
            return b->Key();
    return {};
}

bool ctlButtonBox::ButtonSelected(const QString& Key) const
{
    const ctlButton* b = firstWithKey(Key, true);
    return b && b->Value();
}

// The value is ignored. A key found on a visible button selects it and leaves the others as they
// are; a key found on none, or on hidden buttons alone, clears all five.
void ctlButtonBox::setButtonSelected(const QString& Key, bool)
{
    if (ctlButton* b = firstWithKey(Key, true)) {
        b->setValue(true);
        return;
    }
    for (ctlButton* b : m_buttons)
        b->setValue(false);
}

QString ctlButtonBox::ButtonCaption(int16_t Index) const
{
    return buttonAt(Index)->Caption();
}
void ctlButtonBox::setButtonCaption(int16_t Index, const QString& s)
{
    buttonAt(Index)->setCaption(s);
}
QString ctlButtonBox::ButtonKey(int16_t Index) const
{
    return buttonAt(Index)->Key();
}
void ctlButtonBox::setButtonKey(int16_t Index, const QString& s)
{
    buttonAt(Index)->setKey(s);
}
void ctlButtonBox::setButtonPicture(int16_t Index, const QPixmap& pic)
{
    buttonAt(Index)->setPicture(pic);
}

void ctlButtonBox::readProperties(const ctl::PropertyBag& bag)
{
    using ctl::ReadProperty;
    // These fields are set directly because setButtonSize would drop the mode before the first
    // show. Each default must equal the one in writeProperties, since a property at its default
    // isn't saved.
    m_buttonCount = eButtonCount(ReadProperty<int32_t>(bag, QStringLiteral("ButtonCount"), lcFiveButtons));
    m_buttonHeight = ReadProperty<int32_t>(bag, QStringLiteral("ButtonHeight"), 0);
    m_buttonSize = eButtonSizes(ReadProperty<int32_t>(bag, QStringLiteral("ButtonSize"), 0));
    // The setters also hand the colours to the five buttons, which assigning the fields would not.
    setForeColor(ReadProperty<ctl::OleColor>(bag, QStringLiteral("ForeColor"), kWhite));
    setBackColor(ReadProperty<ctl::OleColor>(bag, QStringLiteral("BackColor"), kGrey));
}

void ctlButtonBox::writeProperties(ctl::PropertyBag& bag) const
{
    using ctl::WriteProperty;
    WriteProperty<int32_t>(bag, QStringLiteral("ButtonCount"), m_buttonCount, lcFiveButtons);
    WriteProperty<int32_t>(bag, QStringLiteral("ButtonHeight"), m_buttonHeight, 0);
    WriteProperty<int32_t>(bag, QStringLiteral("ButtonSize"), m_buttonSize, 0);
    WriteProperty<ctl::OleColor>(bag, QStringLiteral("ForeColor"), m_foreColor, kWhite);
    WriteProperty<ctl::OleColor>(bag, QStringLiteral("BackColor"), m_backColor, kGrey);
}

void ctlButtonBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ctl::ToQColor(m_backColor));
    ctl::DrawSunkenEdge(p, rect(), palette());
}

void ctlButtonBox::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Must come before the call to setButtonSize, which does nothing while this is false.
    m_shown = true;
    m_timer.start(kHoverInterval);
    setButtonSize(m_buttonSize);
}

void ctlButtonBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    setButtonSize(m_buttonSize);
}

void ctlButtonBox::mousePressEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    // The buttons handle their own mouse events, so this records a left press on the box's bare
    // surface. Click needs both that press and a left release inside the box.
    m_pressedOnBox = e->button() == Qt::LeftButton;
    // These coordinates stay relative to the box, unlike those forwarded from a button.
    emit MouseDown(a.Button, a.Shift, a.x, a.y);
}

void ctlButtonBox::mouseMoveEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    emit MouseMove(a.Button, a.Shift, a.x, a.y);
}

void ctlButtonBox::mouseReleaseEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    emit MouseUp(a.Button, a.Shift, a.x, a.y);
    if (m_pressedOnBox && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
    m_pressedOnBox = false;
}
