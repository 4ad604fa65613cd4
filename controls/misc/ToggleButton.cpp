/*
 * Draws a button from its value, picture and caption, and gives the left mouse button and Space
 * the same effect. A press sets the value by style and then raises MouseDown; the release raises
 * MouseUp and Click and leaves the value alone. Painting works from m_buttonRect, which is
 * recomputed when the left edge or the size changes, and stores the picture's position for
 * IconLeft(). m_spaceDown ties the release of Space to its press.
 */
#include "controls/misc/ToggleButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

ToggleButton::ToggleButton(QWidget* parent) : PictureButtonBase(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    computeButtonRect();
}

// Measured with the pressed picture whatever the state: 1800 twips of button with a 300-twip
// picture give 1800 - 300 - 63 = 1437.
float ToggleButton::CaptionRight() const
{
    return float(ctl::Width(*this) - ctl::PictureWidth(IconDn()) - 3 - 60);
}

// No repaint is needed, because the style matters to press() and not to the drawing.
void ToggleButton::setButtonStyle(EToggleButtonStyleConstants e)
{
    m_buttonStyle = e;
    emit propertyChanged(QStringLiteral("ButtonStyle"));
}

void ToggleButton::setButtonStyle2(EToggleButtonStyle2Constants e)
{
    m_buttonStyle2 = e;
    emit propertyChanged(QStringLiteral("ButtonStyle2"));
    update();
}

void ToggleButton::setButtonFont(const QFont& f)
{
    setFont(f);
    emit propertyChanged(QStringLiteral("Font"));
    update();
}

void ToggleButton::setEdgeAdjLeft(int16_t i)
{
    m_edgeAdjLeft = i;
    computeButtonRect();
    update();
    emit propertyChanged(QStringLiteral("EdgeAdjLeft"));
}

// Beside the picture, right and centre alignment measure from iconLeft instead of the full width.
// With the picture at 1260 and a caption 300 wide, right gives 960 and centre gives (1260 + 100 -
// 300) / 2 = 530. A caption wider than its room gets a negative x there, and an unknown alignment
// gives 0.
QPointF ToggleButton::CaptionPosition(int32_t alignment, int32_t style2, double innerWidth, double innerHeight,
                                      double w, double h, double iconLeft)
{
    const double y = (innerHeight - h) / 2;
    const bool besideIcon = style2 == TextLeftOFIcon_tgl;
    double x = 0;
    switch (alignment) {
    case ctl::vbLeftJustify: x = 70; break;
    case ctl::vbRightJustify: x = besideIcon ? iconLeft - w : innerWidth - (w + 70); break;
    case ctl::vbCenter: x = besideIcon ? (iconLeft + 100 - w) / 2 : (innerWidth - w) / 2; break;
    default: x = 0; break;
    }
    return {x, y};
}

void ToggleButton::computeButtonRect()
{
    // left, top, right and bottom in pixels; QRect keeps right and bottom inclusive.
    m_buttonRect = QRect(QPoint(m_edgeAdjLeft, 0), QPoint(width() - 1, height() - 1));
}

void ToggleButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool enabled = isEnabled();
    const QPixmap& pic = pictureFor(enabled);
    const double innerW = ctl::Width(*this);
    const double innerH = ctl::Height(*this);
    m_iconLeft = float(innerW - ctl::PictureWidth(pic));
    m_iconTop = 0;

    // A disabled button passes false here even while its value is true.
    ctl::DrawButtonFrame(p, this, m_buttonRect, enabled && Value());
    // Where the keys are: the style's focus mark inside the frame.
    if (hasFocus()) {
        QStyleOptionFocusRect mark;
        mark.initFrom(this);
        mark.rect = m_buttonRect.adjusted(3, 3, -3, -3);
        mark.backgroundColor = palette().color(QPalette::Button);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &p, this);
    }
    if (!pic.isNull())
        p.drawPixmap(QPointF(ctl::TwipsToPixels(m_iconLeft + 3), ctl::TwipsToPixels(m_iconTop + 3)), pic);

    const QFont f = font();
    const QString caption = Caption();
    const QPointF at = CaptionPosition(Alignment(), m_buttonStyle2, innerW, innerH, ctl::TextWidth(f, caption),
                                       ctl::TextHeight(f), m_iconLeft);
    if (enabled) {
        p.setPen(palette().color(QPalette::ButtonText));
        ctl::PrintText(p, f, at.x(), at.y(), caption);
    } else {
        // The white copy must go first, one pixel to the right and slightly lower, so that the
        // grey text over it looks engraved.
        p.setPen(QColor(255, 255, 255));
        ctl::PrintText(p, f, at.x() + 15, at.y() + 10, caption);
        p.setPen(QColor(128, 128, 128));
        ctl::PrintText(p, f, at.x(), at.y(), caption);
    }
}

void ToggleButton::resizeEvent(QResizeEvent* e)
{
    computeButtonRect();
    QWidget::resizeEvent(e);
}

// The value changes before MouseDown is raised, so a listener reads the new state. Outside the
// on-and-off style, pressing a button that is already down leaves it down.
void ToggleButton::press(int16_t shift, float x, float y)
{
    setValue(m_buttonStyle == ClickOnAndOff_tgl ? !Value() : true);
    update();
    emit MouseDown(ctl::vbLeftButton, shift, x, y);
}

void ToggleButton::mousePressEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    if (a.Button == ctl::vbLeftButton) {
        press(a.Shift, a.x, a.y);
        return;
    }
    emit MouseDown(a.Button, a.Shift, a.x, a.y);
}

void ToggleButton::keyPressEvent(QKeyEvent* e)
{
    // Space with Ctrl or Alt is left to the base class; with Shift it still presses, and the
    // signal carries the shift state.
    if (e->key() != Qt::Key_Space || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        PictureButtonBase::keyPressEvent(e);
        return;
    }
    e->accept();
    // A held key repeats, and without this test the on-and-off style would flip at each repeat.
    if (e->isAutoRepeat() || m_spaceDown)
        return;
    m_spaceDown = true;
    press(ctl::ShiftOf(e->modifiers()), float(ctl::Width(*this)) / 2, float(ctl::Height(*this)) / 2);
}

void ToggleButton::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Space || !m_spaceDown) {
        PictureButtonBase::keyReleaseEvent(e);
        return;
    }
    e->accept();
    // Some platforms also send a release for each repeat, and the press must outlast those.
    if (e->isAutoRepeat())
        return;
    m_spaceDown = false;
    emit MouseUp(ctl::vbLeftButton, ctl::ShiftOf(e->modifiers()), float(ctl::Width(*this)) / 2,
                 float(ctl::Height(*this)) / 2);
    emit Click();
}

void ToggleButton::focusInEvent(QFocusEvent* e)
{
    PictureButtonBase::focusInEvent(e);
    update();
}

void ToggleButton::focusOutEvent(QFocusEvent* e)
{
    // A Space still down when the focus leaves is no press any more.
    m_spaceDown = false;
    PictureButtonBase::focusOutEvent(e);
    update();
}

void ToggleButton::mouseReleaseEvent(QMouseEvent* e)
{
    raiseRelease(e);
}

void ToggleButton::readProperties(const ctl::PropertyBag& bag)
{
    using ctl::ReadProperty;
    m_edgeAdjLeft = ReadProperty<int16_t>(bag, QStringLiteral("EdgeAdjLeft"), 0);
    computeButtonRect();
    // setFont marks the widget as having its own font, which writeProperties tests, so it is
    // called only when the bag holds one.
    if (bag.contains(QStringLiteral("Font")))
        setFont(ReadProperty<QFont>(bag, QStringLiteral("Font"), font()));
    readShared(bag, false);
    m_buttonStyle = EToggleButtonStyleConstants(ReadProperty<int32_t>(bag, QStringLiteral("ButtonStyle"), 0));
    m_buttonStyle2 = EToggleButtonStyle2Constants(ReadProperty<int32_t>(bag, QStringLiteral("ButtonStyle2"), 0));
}

// Removing the Font entry matters when a bag is reused, since an older font would otherwise come
// back on reading.
void ToggleButton::writeProperties(ctl::PropertyBag& bag) const
{
    using ctl::WriteProperty;
    WriteProperty<int16_t>(bag, QStringLiteral("EdgeAdjLeft"), m_edgeAdjLeft, 0);
    // The font is stored only when it is not the container's (ambient) font.
    if (testAttribute(Qt::WA_SetFont))
        bag.insert(QStringLiteral("Font"), font());
    else
        bag.remove(QStringLiteral("Font"));
    writeShared(bag);
    WriteProperty<int32_t>(bag, QStringLiteral("ButtonStyle"), m_buttonStyle, 0);
    WriteProperty<int32_t>(bag, QStringLiteral("ButtonStyle2"), m_buttonStyle2, 0);
}
