#include "controls/misc/NoFocButton.h"

#include <QPainter>
#include <limits>

namespace {
constexpr int16_t kDefaultRightOffset = 60;
constexpr int16_t kDefaultTopOffset = 30;
// The band of the picture that is drawn: from 45 twips below its top, 165 twips high.
constexpr double kBandTop = 45;
constexpr double kBandHeight = 165;
}

NoFocButton::NoFocButton(QWidget* parent) : QWidget(parent)
{
    // Never takes the focus, by mouse or keyboard.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void NoFocButton::setValue(bool b)
{
    m_value = b;
    emit propertyChanged(QStringLiteral("Value"));
    update();
}

void NoFocButton::setToolTipText(const QString& s)
{
    m_toolTipText = s;
    emit propertyChanged(QStringLiteral("ToolTipText"));
}

void NoFocButton::assignPicture(QPixmap& slot, float& width, const QPixmap& pic, const char* name)
{
    slot = pic;
    width = float(ctl::PictureWidth(pic));
    emit propertyChanged(QString::fromLatin1(name));
    update();
}

void NoFocButton::setIconUp(const QPixmap& pic) { assignPicture(m_iconUp, m_upWidth, pic, "IconUp"); }
void NoFocButton::setIconDn(const QPixmap& pic) { assignPicture(m_iconDn, m_dnWidth, pic, "IconDn"); }
void NoFocButton::setIconDisabled(const QPixmap& pic) { assignPicture(m_iconDisabled, m_disabledWidth, pic, "IconDisabled"); }

void NoFocButton::setButtonStyle(int32_t e)
{
    m_buttonStyle = e;
    emit propertyChanged(QStringLiteral("ButtonStyle"));
}

void NoFocButton::setCaption(const QString& s)
{
    m_caption = s;
    update();
    emit propertyChanged(QStringLiteral("Caption"));
}

void NoFocButton::setAlignment(int32_t a)
{
    m_alignment = a;
    update();
    emit propertyChanged(QStringLiteral("Alignment"));
}

void NoFocButton::setRightIOffset(int16_t i)
{
    m_rightOffset = i;
    update();
    emit propertyChanged(QStringLiteral("RightIOffset"));
}

void NoFocButton::setTopIOffset(int16_t i)
{
    m_topOffset = i;
    update();
    emit propertyChanged(QStringLiteral("TopIOffset"));
}

void NoFocButton::Refresh()
{
    update();
}

bool NoFocButton::PicturePosition(double innerWidth, double pictureWidth, bool pressed, QPointF& at) const
{
    const double iconLeft = innerWidth - pictureWidth;
    const double iconTop = 0;
    if (!pressed) {
        at = {iconLeft - m_rightOffset, m_topOffset + iconTop};
        return true;
    }
    // The pressed shift is worked out in 16-bit arithmetic, as the offsets are stored.
    const int32_t right = int32_t(m_rightOffset) - 15;
    const int32_t top = int32_t(m_topOffset) + 15;
    if (right < std::numeric_limits<int16_t>::min() || top > std::numeric_limits<int16_t>::max())
        return false;
    at = {iconLeft - right, top + iconTop};
    return true;
}

QPointF NoFocButton::CaptionPosition(int32_t alignment, bool value, double innerWidth, double innerHeight,
                                     double w, double h)
{
    const double shift = value ? 8 : 0;
    const double y = (innerHeight - h) / 2 + shift;
    double x = 0;
    switch (alignment) {
    case ctl::vbLeftJustify: x = 70 + shift; break;
    case ctl::vbRightJustify: x = innerWidth - (w + 70) + shift; break;
    case ctl::vbCenter: x = (innerWidth - w) / 2 + shift; break;
    default: break;
    }
    return {x, y};
}

void NoFocButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool enabled = isEnabled();
    const bool pressed = enabled && m_value;
    const QPixmap& pic = !enabled ? m_iconDisabled : (m_value ? m_iconDn : m_iconUp);
    const float picWidth = !enabled ? m_disabledWidth : (m_value ? m_dnWidth : m_upWidth);
    const double innerW = ctl::Width(*this);
    const double innerH = ctl::Height(*this);

    ctl::DrawButtonFrame(p, this, rect(), pressed);

    m_lastPicture = QPointF();
    QPointF at;
    if (!pic.isNull() && PicturePosition(innerW, picWidth, pressed, at)) {
        const double dpr = pic.devicePixelRatio();
        const QRectF source(0, ctl::TwipsToPixels(kBandTop) * dpr, pic.width(), ctl::TwipsToPixels(kBandHeight) * dpr);
        const QRectF target(ctl::TwipsToPixels(at.x()), ctl::TwipsToPixels(at.y()), pic.width() / dpr,
                            ctl::TwipsToPixels(kBandHeight));
        p.drawPixmap(target, pic, source);
        m_lastPicture = at;
    }

    const QFont f = font();
    const QPointF c = CaptionPosition(m_alignment, m_value, innerW, innerH, ctl::TextWidth(f, m_caption),
                                      ctl::TextHeight(f));
    p.setPen(enabled ? palette().color(QPalette::ButtonText) : QColor(128, 128, 128));
    ctl::PrintText(p, f, c.x(), c.y(), m_caption);
}

void NoFocButton::mousePressEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    setValue(m_buttonStyle == ClickOnAndOff_tgl ? !m_value : true);
    update();
    emit MouseDown(a.Button, a.Shift, a.x, a.y);
}

void NoFocButton::mouseReleaseEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    if (m_buttonStyle == StandardButton_tgl)
        setValue(false);
    update();
    emit MouseUp(a.Button, a.Shift, a.x, a.y);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
}

void NoFocButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(e);
}

void NoFocButton::readProperties(const ctl::PropertyBag& bag)
{
    using ctl::ReadProperty;
    m_value = ReadProperty<bool>(bag, QStringLiteral("Value"), false);
    m_caption = ReadProperty<QString>(bag, QStringLiteral("Caption"), QString());
    m_alignment = ReadProperty<int32_t>(bag, QStringLiteral("Alignment"), 0);
    m_toolTipText = ReadProperty<QString>(bag, QStringLiteral("ToolTipText"), QString());
    m_buttonStyle = ReadProperty<int32_t>(bag, QStringLiteral("ButtonStyle"), StandardButton_tgl);
    setIconUp(ReadProperty<QPixmap>(bag, QStringLiteral("IconUp"), QPixmap()));
    setIconDn(ReadProperty<QPixmap>(bag, QStringLiteral("IconDn"), QPixmap()));
    setIconDisabled(ReadProperty<QPixmap>(bag, QStringLiteral("IconDisabled"), QPixmap()));
    m_rightOffset = ReadProperty<int16_t>(bag, QStringLiteral("RightIOffset"), kDefaultRightOffset);
    m_topOffset = ReadProperty<int16_t>(bag, QStringLiteral("TopIOffset"), kDefaultTopOffset);
    setEnabled(ReadProperty<bool>(bag, QStringLiteral("Enabled"), true));
}

void NoFocButton::writeProperties(ctl::PropertyBag& bag) const
{
    using ctl::WriteProperty;
    WriteProperty<bool>(bag, QStringLiteral("Value"), m_value, false);
    WriteProperty<QString>(bag, QStringLiteral("Caption"), m_caption, QString());
    WriteProperty<int32_t>(bag, QStringLiteral("Alignment"), m_alignment, 0);
    WriteProperty<QString>(bag, QStringLiteral("ToolTipText"), m_toolTipText, QString());
    WriteProperty<int32_t>(bag, QStringLiteral("ButtonStyle"), m_buttonStyle, StandardButton_tgl);
    ctl::WritePicture(bag, QStringLiteral("IconUp"), m_iconUp);
    ctl::WritePicture(bag, QStringLiteral("IconDn"), m_iconDn);
    ctl::WritePicture(bag, QStringLiteral("IconDisabled"), m_iconDisabled);
    WriteProperty<int16_t>(bag, QStringLiteral("RightIOffset"), m_rightOffset, kDefaultRightOffset);
    WriteProperty<int16_t>(bag, QStringLiteral("TopIOffset"), m_topOffset, kDefaultTopOffset);
    WriteProperty<bool>(bag, QStringLiteral("Enabled"), isEnabled(), true);
}
