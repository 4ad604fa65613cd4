#include "controls/misc/ToggleButton.h"

#include <QPainter>

ToggleButton::ToggleButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    computeButtonRect();
}

float ToggleButton::CaptionRight() const
{
    return float(ctl::Width(*this) - ctl::PictureWidth(m_iconDn) - 3 - 60);
}

void ToggleButton::setValue(bool b)
{
    m_value = b;
    emit propertyChanged(QStringLiteral("Value"));
    update();
}

void ToggleButton::setToolTipText(const QString& s)
{
    m_toolTipText = s;
    emit propertyChanged(QStringLiteral("ToolTipText"));
}

void ToggleButton::setIconUp(const QPixmap& pic)
{
    m_iconUp = pic;
    emit propertyChanged(QStringLiteral("IconUp"));
    update();
}

void ToggleButton::setIconDn(const QPixmap& pic)
{
    m_iconDn = pic;
    emit propertyChanged(QStringLiteral("IconDn"));
    update();
}

void ToggleButton::setIconDisabled(const QPixmap& pic)
{
    m_iconDisabled = pic;
    emit propertyChanged(QStringLiteral("IconDisabled"));
    update();
}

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

void ToggleButton::setCaption(const QString& s)
{
    m_caption = s;
    emit propertyChanged(QStringLiteral("Caption"));
    update();
}

void ToggleButton::setAlignment(int32_t a)
{
    m_alignment = a;
    emit propertyChanged(QStringLiteral("Alignment"));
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
    const QPixmap& pic = !enabled ? m_iconDisabled : (m_value ? m_iconDn : m_iconUp);
    const double innerW = ctl::Width(*this);
    const double innerH = ctl::Height(*this);
    m_iconLeft = float(innerW - ctl::PictureWidth(pic));
    m_iconTop = 0;

    ctl::DrawButtonFrame(p, this, m_buttonRect, enabled && m_value);
    if (!pic.isNull())
        p.drawPixmap(QPointF(ctl::TwipsToPixels(m_iconLeft + 3), ctl::TwipsToPixels(m_iconTop + 3)), pic);

    const QFont f = font();
    const QPointF at = CaptionPosition(m_alignment, m_buttonStyle2, innerW, innerH, ctl::TextWidth(f, m_caption),
                                       ctl::TextHeight(f), m_iconLeft);
    if (enabled) {
        p.setPen(palette().color(QPalette::ButtonText));
        ctl::PrintText(p, f, at.x(), at.y(), m_caption);
    } else {
        p.setPen(QColor(255, 255, 255));
        ctl::PrintText(p, f, at.x() + 15, at.y() + 10, m_caption);
        p.setPen(QColor(128, 128, 128));
        ctl::PrintText(p, f, at.x(), at.y(), m_caption);
    }
}

void ToggleButton::resizeEvent(QResizeEvent* e)
{
    computeButtonRect();
    QWidget::resizeEvent(e);
}

void ToggleButton::mousePressEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    if (a.Button == ctl::vbLeftButton) {
        setValue(m_buttonStyle == ClickOnAndOff_tgl ? !m_value : true);
        update();
    }
    emit MouseDown(a.Button, a.Shift, a.x, a.y);
}

void ToggleButton::mouseReleaseEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    emit MouseUp(a.Button, a.Shift, a.x, a.y);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
}

void ToggleButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(e);
}

void ToggleButton::readProperties(const ctl::PropertyBag& bag)
{
    using ctl::ReadProperty;
    m_edgeAdjLeft = ReadProperty<int16_t>(bag, QStringLiteral("EdgeAdjLeft"), 0);
    computeButtonRect();
    if (bag.contains(QStringLiteral("Font")))
        setFont(ReadProperty<QFont>(bag, QStringLiteral("Font"), font()));
    m_value = ReadProperty<bool>(bag, QStringLiteral("Value"), false);
    m_caption = ReadProperty<QString>(bag, QStringLiteral("Caption"), QString());
    m_alignment = ReadProperty<int32_t>(bag, QStringLiteral("Alignment"), 0);
    m_toolTipText = ReadProperty<QString>(bag, QStringLiteral("ToolTipText"), QString());
    m_buttonStyle = EToggleButtonStyleConstants(ReadProperty<int32_t>(bag, QStringLiteral("ButtonStyle"), 0));
    m_buttonStyle2 = EToggleButtonStyle2Constants(ReadProperty<int32_t>(bag, QStringLiteral("ButtonStyle2"), 0));
    m_iconUp = ReadProperty<QPixmap>(bag, QStringLiteral("IconUp"), QPixmap());
    m_iconDn = ReadProperty<QPixmap>(bag, QStringLiteral("IconDn"), QPixmap());
    m_iconDisabled = ReadProperty<QPixmap>(bag, QStringLiteral("IconDisabled"), QPixmap());
}

void ToggleButton::writeProperties(ctl::PropertyBag& bag) const
{
    using ctl::WriteProperty;
    WriteProperty<int16_t>(bag, QStringLiteral("EdgeAdjLeft"), m_edgeAdjLeft, 0);
    // The font is stored only when it is not the container's (ambient) font.
    if (testAttribute(Qt::WA_SetFont))
        bag.insert(QStringLiteral("Font"), font());
    else
        bag.remove(QStringLiteral("Font"));
    WriteProperty<bool>(bag, QStringLiteral("Value"), m_value, false);
    WriteProperty<QString>(bag, QStringLiteral("Caption"), m_caption, QString());
    WriteProperty<int32_t>(bag, QStringLiteral("Alignment"), m_alignment, 0);
    WriteProperty<QString>(bag, QStringLiteral("ToolTipText"), m_toolTipText, QString());
    WriteProperty<int32_t>(bag, QStringLiteral("ButtonStyle"), m_buttonStyle, 0);
    WriteProperty<int32_t>(bag, QStringLiteral("ButtonStyle2"), m_buttonStyle2, 0);
    ctl::WritePicture(bag, QStringLiteral("IconUp"), m_iconUp);
    ctl::WritePicture(bag, QStringLiteral("IconDn"), m_iconDn);
    ctl::WritePicture(bag, QStringLiteral("IconDisabled"), m_iconDisabled);
}
