/*
 * Paints a picture button and turns mouse presses into changes of the inherited Value according to
 * the button style. A press sets or flips Value and raises MouseDown; a release may clear it, then
 * hands over to raiseRelease for MouseUp and Click. paintEvent picks the picture from the enabled
 * state and Value, and leaves the placing to PicturePosition and CaptionPosition, which change no
 * state and can be called on their own.
 */
#include "controls/misc/NoFocButton.h"

#include <QPainter>
#include <limits>

namespace {
// The member initialisers in the class repeat these two defaults, so change them together.
constexpr int16_t kDefaultRightOffset = 60;
constexpr int16_t kDefaultTopOffset = 30;
// The band of the picture that is drawn: from 45 twips below its top, 165 twips high.
constexpr double kBandTop = 45;
constexpr double kBandHeight = 165;
} // namespace

NoFocButton::NoFocButton(QWidget* parent) : PictureButtonBase(parent)
{
    // Never takes the focus, by mouse or keyboard.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void NoFocButton::setButtonStyle(int32_t e)
{
    // No repaint is needed, as the style affects only mouse handling. A value other than
    // ClickOnAndOff_tgl and StandardButton_tgl acts like ClickOnOnly_tgl: a press sets Value and
    // the release leaves it set.
    m_buttonStyle = e;
    emit propertyChanged(QStringLiteral("ButtonStyle"));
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
    // For a button 600 wide, a picture 240 wide and offsets 60 and 30, the released position is
    // (300, 30) and the pressed one (315, 45), one pixel right and down.
    const double iconLeft = innerWidth - pictureWidth;
    const double iconTop = 0;
    if (!pressed) {
        at = {iconLeft - m_rightOffset, m_topOffset + iconTop};
        return true;
    }
    // The pressed shift is worked out in 16-bit arithmetic, as the offsets are stored.
    const int32_t right = int32_t(m_rightOffset) - 15;
    const int32_t top = int32_t(m_topOffset) + 15;
    // Reached with a right offset below -32753 or a top offset above 32752; at is then left
    // untouched and paintEvent draws no picture.
    if (right < std::numeric_limits<int16_t>::min() || top > std::numeric_limits<int16_t>::max())
        return false;
    at = {iconLeft - right, top + iconTop};
    return true;
}

QPointF NoFocButton::CaptionPosition(int32_t alignment, bool value, double innerWidth, double innerHeight, double w,
                                     double h)
{
    // The pressed caption moves 8 twips both ways. With an inner width of 1500 and text 500 wide,
    // x is 70, 930 or 500 for left, right or centre, and 78, 938 or 508 when pressed. An unknown
    // alignment keeps x at 0.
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
    // A disabled button is drawn with a raised frame even while Value is true.
    const bool pressed = enabled && Value();
    float picWidth = 0;
    const QPixmap& pic = pictureFor(enabled, &picWidth);
    const double innerW = ctl::Width(*this);
    const double innerH = ctl::Height(*this);

    ctl::DrawButtonFrame(p, this, rect(), pressed);

    // Reset first, so that a paint without a picture reports a null position.
    m_lastPicture = QPointF();
    QPointF at;
    if (!pic.isNull() && PicturePosition(innerW, picWidth, pressed, at)) {
        const double dpr = pic.devicePixelRatio();
        // The source is in the pixmap's own pixels, the target in logical ones. The band is 3
        // logical pixels down and 11 high, so at a ratio of 2 the source starts at 6 and is 22
        // high.
        const QRectF source(0, ctl::TwipsToPixels(kBandTop) * dpr, pic.width(), ctl::TwipsToPixels(kBandHeight) * dpr);
        const QRectF target(ctl::TwipsToPixels(at.x()), ctl::TwipsToPixels(at.y()), pic.width() / dpr,
                            ctl::TwipsToPixels(kBandHeight));
        p.drawPixmap(target, pic, source);
        m_lastPicture = at;
    }

    const QFont f = font();
    const QString caption = Caption();
    const QPointF c =
        CaptionPosition(Alignment(), Value(), innerW, innerH, ctl::TextWidth(f, caption), ctl::TextHeight(f));
    p.setPen(enabled ? palette().color(QPalette::ButtonText) : QColor(128, 128, 128));
    ctl::PrintText(p, f, c.x(), c.y(), caption);
}

void NoFocButton::mousePressEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    // Which mouse button was pressed is not checked here; it is only passed on in MouseDown.
    setValue(m_buttonStyle == ClickOnAndOff_tgl ? !Value() : true);
    update();
    emit MouseDown(a.Button, a.Shift, a.x, a.y);
}

void NoFocButton::mouseReleaseEvent(QMouseEvent* e)
{
    // Value is cleared before MouseUp and Click go out, so their handlers already see a standard
    // button released.
    if (m_buttonStyle == StandardButton_tgl)
        setValue(false);
    update();
    raiseRelease(e);
}

void NoFocButton::readProperties(const ctl::PropertyBag& bag)
{
    using ctl::ReadProperty;
    // Pictures go through their setters and are announced; the style and offsets below are stored
    // silently.
    readShared(bag, true);
    m_buttonStyle = ReadProperty<int32_t>(bag, QStringLiteral("ButtonStyle"), StandardButton_tgl);
    m_rightOffset = ReadProperty<int16_t>(bag, QStringLiteral("RightIOffset"), kDefaultRightOffset);
    m_topOffset = ReadProperty<int16_t>(bag, QStringLiteral("TopIOffset"), kDefaultTopOffset);
    setEnabled(ReadProperty<bool>(bag, QStringLiteral("Enabled"), true));
}

void NoFocButton::writeProperties(ctl::PropertyBag& bag) const
{
    using ctl::WriteProperty;
    // Names and defaults mirror readProperties and must stay in step with it.
    writeShared(bag);
    WriteProperty<int32_t>(bag, QStringLiteral("ButtonStyle"), m_buttonStyle, StandardButton_tgl);
    WriteProperty<int16_t>(bag, QStringLiteral("RightIOffset"), m_rightOffset, kDefaultRightOffset);
    WriteProperty<int16_t>(bag, QStringLiteral("TopIOffset"), m_topOffset, kDefaultTopOffset);
    WriteProperty<bool>(bag, QStringLiteral("Enabled"), isEnabled(), true);
}
