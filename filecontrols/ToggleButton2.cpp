/*
 * Paints a button with a caption and a picture, and keeps an on/off value that a mouse press
 * changes. The setters store a value and raise propertyChanged, and those that alter the look also
 * ask for a repaint. paintEvent then derives frame, picture and colours from the enabled state and
 * the value. Positions are worked out in twips and turned into pixels for drawing.
 */
#include "ToggleButton2.h"

#include <QPaintEvent>

ToggleButton2::ToggleButton2(QWidget* parent) : QWidget(parent)
{
    // Qt paints the background first, so paintEvent need not cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    resize(100, 25);
}

// propertyChanged is raised even when the value stays the same. repaint draws at once instead of
// waiting for the event loop, so a press is visible before its MouseDown goes out.
void ToggleButton2::setValue(bool b)
{
    m_value = b;
    emit propertyChanged(QStringLiteral("Value"));
    repaint();
}

void ToggleButton2::setToolTipText(const QString& s)
{
    m_toolTipText = s;
    emit propertyChanged(QStringLiteral("ToolTipText"));
}

// Picture and width must change together, because paintEvent places the picture by the stored
// width and does not measure it again.
void ToggleButton2::assignIcon(QPixmap& slot, float& width, const QPixmap& p, const QString& key)
{
    slot = p; // an empty picture stands for the background picture
    width = float(ctl::PictureWidth(slot));
    emit propertyChanged(key);
    update();
}

void ToggleButton2::setIconUp(const QPixmap& p)
{
    assignIcon(m_iconUp, m_upWidth, p, QStringLiteral("IconUp"));
}

void ToggleButton2::setIconDn(const QPixmap& p)
{
    assignIcon(m_iconDn, m_dnWidth, p, QStringLiteral("IconDn"));
}

void ToggleButton2::setIconDisabled(const QPixmap& p)
{
    assignIcon(m_iconDisabled, m_disabledWidth, p, QStringLiteral("IconDisabled"));
}

// No repaint is needed: the style only decides what the next press does.
void ToggleButton2::setButtonStyle(int32_t s)
{
    m_buttonStyle = s;
    emit propertyChanged(QStringLiteral("ButtonStyle"));
}

void ToggleButton2::setCaption(const QString& s)
{
    m_caption = s;
    update();
    emit propertyChanged(QStringLiteral("Caption"));
}

void ToggleButton2::setAlignment(int32_t a)
{
    m_alignment = a;
    update();
    emit propertyChanged(QStringLiteral("Alignment"));
}

void ToggleButton2::setEnabledState(bool b)
{
    setEnabled(b);
    update();
}

// A larger offset moves the picture further left, away from the right edge.
void ToggleButton2::setRightIOffset(int16_t v)
{
    m_rightIOffset = v;
    update();
    emit propertyChanged(QStringLiteral("RightIOffset"));
}

void ToggleButton2::setTopIOffset(int16_t v)
{
    m_topIOffset = v;
    update();
    emit propertyChanged(QStringLiteral("TopIOffset"));
}

// Left and right captions keep a margin of 70. For an inner width of 1500 and a text width of 600,
// left gives 70, right 830 and centre 450. Text wider than the button gives a negative start when
// centred. An unknown alignment returns the previous value, which paintEvent passes as 0.
double ToggleButton2::CaptionLeft(int32_t alignment, double innerWidth, double textWidth, double previous)
{
    switch (alignment) {
    case ctl::vbLeftJustify: return 70;
    case ctl::vbRightJustify: return innerWidth - (textWidth + 70);
    case ctl::vbCenter: return (innerWidth - textWidth) / 2;
    default: return previous;
    }
}

void ToggleButton2::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_frame = QRect(0, 0, width(), height());
}

void ToggleButton2::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Disabling a parent widget also arrives here, without a call to setEnabledState.
    if (e->type() == QEvent::EnabledChange)
        update();
}

void ToggleButton2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool enabled = isEnabled();
    const QPixmap* icon = &m_iconUp;
    float iconWidth = m_upWidth;
    bool pressed = false;
    QColor captionColor = palette().color(QPalette::ButtonText);
    // Being disabled outranks the value: a button that is on but disabled gets the disabled
    // picture and a raised frame.
    if (!enabled) {
        icon = &m_iconDisabled;
        iconWidth = m_disabledWidth;
        captionColor = QColor(0x80, 0x80, 0x80);
    } else if (m_value) {
        icon = &m_iconDn;
        iconWidth = m_dnWidth;
        pressed = true;
    }
    const double innerWidth = ctl::Width(*this);
    const double innerHeight = ctl::Height(*this);
    const double iconLeft = innerWidth - iconWidth;
    // The whole widget serves as the frame until a resize event has set m_frame.
    ctl::DrawButtonFrame(p, this, m_frame.isEmpty() ? rect() : m_frame, pressed);
    // This and the other painted members record what the last paint drew.
    m_paintedPressed = pressed;
    // With an inner width of 1500, a picture width of 240 and the default offsets of 60 and 30,
    // the picture starts at 1200, 30.
    m_iconPos = QPointF(iconLeft - m_rightIOffset, m_topIOffset);
    if (!icon->isNull())
        p.drawPixmap(QPointF(ctl::TwipsToPixels(m_iconPos.x()), ctl::TwipsToPixels(m_iconPos.y())), *icon);
    // The caption, centred vertically, placed by its alignment.
    const QFont f = font();
    // The caption is drawn after the picture and so lies over it where they meet.
    const double tw = ctl::TextWidth(f, m_caption);
    const double th = ctl::TextHeight(f);
    m_lastCaptionLeft = CaptionLeft(m_alignment, innerWidth, tw, 0);
    m_captionPos = QPointF(m_lastCaptionLeft, (innerHeight - th) / 2);
    m_paintedCaptionColor = captionColor;
    p.setPen(captionColor);
    ctl::PrintText(p, f, m_captionPos.x(), m_captionPos.y(), m_caption);
}

// With ClickOnOnly_tgl2 a press can only turn the button on; turning it off takes a setValue call.
// The value changes before MouseDown is raised, so handlers find the new state.
void ToggleButton2::mousePressEvent(QMouseEvent* e)
{
    const ctl::MouseArgs a = ctl::MouseArgsOf(*e);
    setValue(m_buttonStyle == ClickOnAndOff_tgl2 ? !m_value : true);
    repaint();
    emit MouseDown(a.Button, a.Shift, a.x, a.y);
}

// Qt sends the release to the pressed widget even when the pointer has left it, so MouseUp always
// follows but Click needs a release inside. Neither changes the value.
void ToggleButton2::mouseReleaseEvent(QMouseEvent* e)
{
    const ctl::MouseArgs a = ctl::MouseArgsOf(*e);
    emit MouseUp(a.Button, a.Shift, a.x, a.y);
    if (rect().contains(e->position().toPoint()))
        emit Click();
}

void ToggleButton2::readProperties(const ctl::PropertyBag& bag)
{
    using ctl::ReadProperty;
    m_value = ReadProperty(bag, QStringLiteral("Value"), false);
    m_caption = ReadProperty(bag, QStringLiteral("Caption"), QString());
    m_alignment = ReadProperty(bag, QStringLiteral("Alignment"), int32_t(0));
    m_toolTipText = ReadProperty(bag, QStringLiteral("ToolTipText"), QString());
    m_buttonStyle = ReadProperty(bag, QStringLiteral("ButtonStyle"), int32_t(ClickOnOnly_tgl2));
    // The pictures go through their setters so that their widths are worked out; these raise
    // propertyChanged, unlike the plain fields. The repaint they request is deferred, so it
    // already sees the offsets read below.
    setIconUp(ReadProperty(bag, QStringLiteral("IconUp"), QPixmap()));
    setIconDn(ReadProperty(bag, QStringLiteral("IconDn"), QPixmap()));
    setIconDisabled(ReadProperty(bag, QStringLiteral("IconDisabled"), QPixmap()));
    m_rightIOffset = ReadProperty(bag, QStringLiteral("RightIOffset"), int16_t(60));
    m_topIOffset = ReadProperty(bag, QStringLiteral("TopIOffset"), int16_t(30));
}

// The defaults must stay equal to those in readProperties, such as 60 and 30 for the offsets, so
// change them in pairs.
void ToggleButton2::writeProperties(ctl::PropertyBag& bag) const
{
    using ctl::WriteProperty;
    WriteProperty(bag, QStringLiteral("Value"), m_value, false);
    WriteProperty(bag, QStringLiteral("Caption"), m_caption, QString());
    WriteProperty(bag, QStringLiteral("Alignment"), m_alignment, int32_t(0));
    WriteProperty(bag, QStringLiteral("ToolTipText"), m_toolTipText, QString());
    WriteProperty(bag, QStringLiteral("ButtonStyle"), m_buttonStyle, int32_t(ClickOnOnly_tgl2));
    ctl::WritePicture(bag, QStringLiteral("IconUp"), m_iconUp);
    ctl::WritePicture(bag, QStringLiteral("IconDn"), m_iconDn);
    ctl::WritePicture(bag, QStringLiteral("IconDisabled"), m_iconDisabled);
    WriteProperty(bag, QStringLiteral("RightIOffset"), m_rightIOffset, int16_t(60));
    WriteProperty(bag, QStringLiteral("TopIOffset"), m_topIOffset, int16_t(30));
}
