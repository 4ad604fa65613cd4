/*
 * Splits a caption into lines, measures them, sizes the widget around them and paints them with an
 * optional frame. setCaption does the measuring and resizing; paintEvent then works from the
 * stored lines and the current offset, colours and focus state. The other property setters store a
 * value, announce it through propertyChanged and request a repaint without measuring again.
 * readProperties fills the lines directly and sends the remaining values through those setters.
 * writeProperties uses the same names and defaults, so the two must change together.
 */
#include "controls/misc/MsgLabelEx.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <limits>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
constexpr int16_t kDefaultOffset = 200;
constexpr ctl::OleColor kWhite = ctl::RGB(255, 255, 255);
} // namespace

MsgLabelEx::MsgLabelEx(QWidget* parent, const QString& sName) : QWidget(parent), m_name(sName)
{
    setObjectName(sName);
    setFocusPolicy(Qt::StrongFocus);
    // Promises Qt that the whole area is painted, which holds because paintEvent starts by filling
    // rect().
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A newly placed label: sized by its name while the offset is still 0.
    m_lastLine = 0;
    setCaption(sName);
    setBackColor(kWhite);
    setForeColor(0);
    setBorderColor(0);
    setBorder(true);
    setOffset(kDefaultOffset);
    setShowFocus(true);
}

QString MsgLabelEx::Caption() const
{
    return m_lines.join(kCrLf);
}

void MsgLabelEx::setCaption(const QString& sCaption)
{
    m_widestLine = 0;
    // Only CR LF breaks a line. There is at least one line even for an empty caption, so the label
    // keeps one line's height.
    m_lines = sCaption.isEmpty() ? QStringList{QString()} : sCaption.split(kCrLf);
    m_lastLine = static_cast<int16_t>(std::min<qsizetype>(m_lines.size() - 1, std::numeric_limits<int16_t>::max()));

    for (const QString& line : m_lines)
        m_widestLine = std::max(m_widestLine, static_cast<int32_t>(std::lround(ctl::TextWidth(font(), line))));
    m_lineHeight = static_cast<int32_t>(std::lround(ctl::TextHeight(font())));

    // Twice the offset must fit the 16-bit range; otherwise the size stays as it was.
    const int32_t twice = 2 * int32_t(m_offset);
    // With offset 200, three lines, a widest line of 1800 and a line height of 240, the size is
    // 2200 by 1120 twips. An offset of 16383 still passes (32766), while 16384 does not (32768). A
    // negative offset that would give a negative size also leaves the old one.
    if (twice >= std::numeric_limits<int16_t>::min() && twice <= std::numeric_limits<int16_t>::max()) {
        const int64_t w = int64_t(twice) + m_widestLine;
        const int64_t h = int64_t(m_lastLine + 1) * m_lineHeight + twice;
        if (w >= 0 && h >= 0)
            resize(ctl::TwipsToPixelsRounded(double(w)), ctl::TwipsToPixelsRounded(double(h)));
    }
    // The lines are saved as C0, C1 and so on; a caption change is announced once, under the first
    // name.
    emit propertyChanged(QStringLiteral("C0"));
    Refresh();
}

void MsgLabelEx::setBackColor(ctl::OleColor c)
{
    m_backColor = c;
    emit propertyChanged(QStringLiteral("BackColor"));
    Refresh();
}

void MsgLabelEx::setForeColor(ctl::OleColor c)
{
    m_foreColor = c;
    emit propertyChanged(QStringLiteral("ForeColor"));
    Refresh();
}

void MsgLabelEx::setBorder(bool b)
{
    m_border = b;
    emit propertyChanged(QStringLiteral("Border"));
    Refresh();
}

void MsgLabelEx::setOffset(int16_t iOffset)
{
    m_offset = iOffset;
    emit propertyChanged(QStringLiteral("Offset"));
    Refresh();
}

void MsgLabelEx::setBorderColor(ctl::OleColor c)
{
    m_borderColor = c;
    emit propertyChanged(QStringLiteral("BorderColor"));
    Refresh();
}

void MsgLabelEx::setShowFocus(bool b)
{
    m_showFocus = b;
    emit propertyChanged(QStringLiteral("ShowFocus"));
    Refresh();
}

void MsgLabelEx::Refresh()
{
    update();
}

void MsgLabelEx::readProperties(const ctl::PropertyBag& bag)
{
    using ctl::ReadProperty;
    // A negative bound counts as 0, so C0 is read in any case and the label has a line to show.
    const int16_t ub = std::max<int16_t>(0, ReadProperty<int16_t>(bag, QStringLiteral("UBound"), 0));
    // The lines are read as they were saved; the container restores the size.
    m_lines.clear();
    // The counter is an int because ub may be 32767, which a 16-bit counter could never exceed. A
    // line absent from the bag becomes the control's name.
    for (int i = 0; i <= ub; ++i)
        m_lines.append(ReadProperty<QString>(bag, QStringLiteral("C%1").arg(i), m_name));
    m_lastLine = ub;
    // These setters also request the repaint that shows the lines just read.
    setBackColor(ReadProperty<ctl::OleColor>(bag, QStringLiteral("BackColor"), kWhite));
    setForeColor(ReadProperty<ctl::OleColor>(bag, QStringLiteral("ForeColor"), 0));
    setBorderColor(ReadProperty<ctl::OleColor>(bag, QStringLiteral("BorderColor"), 0));
    setBorder(ReadProperty<bool>(bag, QStringLiteral("Border"), true));
    setOffset(ReadProperty<int16_t>(bag, QStringLiteral("Offset"), kDefaultOffset));
    setShowFocus(ReadProperty<bool>(bag, QStringLiteral("ShowFocus"), true));
}

void MsgLabelEx::writeProperties(ctl::PropertyBag& bag) const
{
    using ctl::WriteProperty;
    WriteProperty<int16_t>(bag, QStringLiteral("UBound"), m_lastLine, 0);
    for (int i = 0; i <= m_lastLine && i < m_lines.size(); ++i)
        WriteProperty<QString>(bag, QStringLiteral("C%1").arg(i), m_lines.at(i), m_name);
    WriteProperty<ctl::OleColor>(bag, QStringLiteral("BackColor"), m_backColor, kWhite);
    WriteProperty<ctl::OleColor>(bag, QStringLiteral("ForeColor"), m_foreColor, 0);
    WriteProperty<ctl::OleColor>(bag, QStringLiteral("BorderColor"), m_borderColor, 0);
    WriteProperty<bool>(bag, QStringLiteral("Border"), m_border, true);
    WriteProperty<int16_t>(bag, QStringLiteral("Offset"), m_offset, kDefaultOffset);
    WriteProperty<bool>(bag, QStringLiteral("ShowFocus"), m_showFocus, true);
}

void MsgLabelEx::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ctl::ToQColor(m_backColor));
    p.setPen(ctl::ToQColor(m_foreColor));

    const double lineHeight = ctl::TextHeight(font());
    // Line tops are in twips: offset 200 and line height 240 give 200, 440, 680.
    double y = m_offset;
    for (int i = 0; i <= m_lastLine && i < m_lines.size(); ++i) {
        ctl::PrintText(p, font(), m_offset, y, m_lines.at(i));
        y += lineHeight;
    }

    // Drawn after the text, so the frame lies over it. Focus shows only here, as a pen of 2 pixels
    // instead of 1; without a border it leaves no mark.
    if (m_border) {
        const int width = m_hasFocus ? kDrawWidth + 1 : kDrawWidth;
        QPen pen(ctl::ToQColor(m_borderColor), width);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // One pixel (15 twips) in from every edge.
        p.drawRect(QRectF(1, 1, this->width() - 2, height() - 2));
    }
}

void MsgLabelEx::mousePressEvent(QMouseEvent* e)
{
    // QWidget's own handler is not called, since it would ignore the event and let the press
    // travel on to the parent.
    const auto a = ctl::MouseArgsOf(*e);
    emit MouseDown(a.Button, a.Shift, a.x, a.y);
}

void MsgLabelEx::mouseReleaseEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    emit MouseUp(a.Button, a.Shift, a.x, a.y);
}

void MsgLabelEx::focusInEvent(QFocusEvent* e)
{
    if (m_showFocus)
        m_hasFocus = true;
    Refresh();
    QWidget::focusInEvent(e);
}

void MsgLabelEx::focusOutEvent(QFocusEvent* e)
{
    // Cleared whatever ShowFocus says, so a frame thickened before ShowFocus was turned off still
    // returns to normal.
    m_hasFocus = false;
    Refresh();
    QWidget::focusOutEvent(e);
}
