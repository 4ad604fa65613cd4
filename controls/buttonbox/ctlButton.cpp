/*
 * Draws one button and turns mouse events into signals. The setters store the new state and, where
 * it shows, ask for a repaint. Caption and picture are measured in twips when they are set, and
 * paintEvent hands those measures to ContentLayout together with the extent last given to Move, so
 * the content is placed by that extent and not by the widget's pixel size. A left click also
 * selects the button before ButtonClick goes out.
 */
#include "controls/buttonbox/ctlButton.h"

#include "platform/core/Rounding.h"

#include <QPainter>
#include <cmath>

namespace {
// Rounds to the nearest whole twip, halves away from zero. The result must fit 16 bits, so at most
// 32767.
int16_t twips16(double v)
{
    return static_cast<int16_t>(std::lround(v));
}
} // namespace

ctlButton::ctlButton(QWidget* parent, const QString& sName) : QWidget(parent)
{
    setObjectName(sName);
    // Without tracking, Qt sends move events only while a mouse button is held.
    setMouseTracking(true);
    // A new button shows its name; its key stays blank until a caption or key is given.
    m_caption = sName;
    measureCaption();
}

void ctlButton::measureCaption()
{
    m_capW = twips16(ctl::TextWidth(font(), m_caption));
    m_capH = twips16(ctl::TextHeight(font()));
}

void ctlButton::setMouseOver(bool b)
{
    m_mouseOver = b;
    update();
}

void ctlButton::setPicture(const QPixmap& pic)
{
    m_picture = pic;
    m_picW = twips16(ctl::PictureWidth(pic));
    m_picH = twips16(ctl::PictureHeight(pic));
    emit propertyChanged(QStringLiteral("Picture"));
    update();
}

void ctlButton::setCaption(const QString& s)
{
    m_caption = s;
    measureCaption();
    // A new button captioned Desktop gets the key Desktop; a later caption leaves that key alone.
    if (m_key.trimmed().isEmpty())
        m_key = s;
    emit propertyChanged(QStringLiteral("Caption"));
    update();
}

void ctlButton::setValue(bool b)
{
    m_value = b;
    emit propertyChanged(QStringLiteral("Value"));
    update();
}

void ctlButton::setButtonFont(const QFont& f)
{
    setFont(f);
    emit propertyChanged(QStringLiteral("Font"));
    update();
}

void ctlButton::setForeColor(ctl::OleColor c)
{
    m_foreColor = c;
    emit propertyChanged(QStringLiteral("ForeColor"));
    update();
}

void ctlButton::setBackColor(ctl::OleColor c)
{
    m_backColor = c;
    emit propertyChanged(QStringLiteral("BackColor"));
    update();
}

void ctlButton::setKey(const QString& s)
{
    m_key = s;
    emit propertyChanged(QStringLiteral("Key"));
}

void ctlButton::setCtlVisible(bool b)
{
    // Kept apart from QWidget::isVisible(), which is false while a parent is hidden. The box lays
    // out by this flag.
    m_ctlVisible = b;
    setVisible(b);
}

void ctlButton::Move(int32_t L, int32_t T, int32_t W, int32_t H)
{
    // The twips are stored because the widget's geometry is in whole pixels: a top of 1536 would
    // be 102.4 pixels at 15 twips each.
    m_L = L;
    m_T = T;
    m_W = W;
    m_H = H;
    ctl::Move(*this, L, T, W, H);
}

void ctlButton::ContentLayout(double width, double height, double capW, double capH, double picW, double picH,
                              QPointF& picture, QPointF& text)
{
    const double textX = (width - capW) / 2;
    if (picW <= 0 && picH <= 0) {
        picture = {};
        text = {textX, (height - capH) / 2};
        return;
    }
    const double x = platform::BankersRound((width - picW) / 2);
    // Picture, a gap of a quarter caption height and caption are centred as one block. In a 1000
    // by 1000 button with a 300 by 200 caption and a 400 by 400 picture, y is (1000 - 650) / 2 =
    // 175 and the text starts at 175 + 400 + 50 = 625, which leaves 175 below it.
    const double y = platform::BankersRound((height - (capH * 1.25 + picH)) / 2);
    picture = {x, y};
    text = {textX, y + picH + capH * 0.25};
}

void ctlButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ctl::ToQColor(m_backColor));
    // Pressed is tested before hover, so a selected button keeps its pressed edge under the
    // pointer.
    if (m_value)
        ctl::DrawThinEdge(p, rect(), palette(), true);
    else if (m_mouseOver)
        ctl::DrawThinEdge(p, rect(), palette(), false);

    QPointF pic, text;
    // Zero sizes for a null picture make ContentLayout centre the caption alone.
    ContentLayout(m_W, m_H, m_capW, m_capH, m_picture.isNull() ? 0 : m_picW, m_picture.isNull() ? 0 : m_picH, pic,
                  text);
    if (!m_picture.isNull())
        p.drawPixmap(QPointF(ctl::TwipsToPixels(pic.x()), ctl::TwipsToPixels(pic.y())), m_picture);
    if (!m_caption.trimmed().isEmpty()) {
        p.setPen(ctl::ToQColor(m_foreColor));
        ctl::PrintText(p, font(), text.x(), text.y(), m_caption);
    }
}

void ctlButton::mousePressEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    emit MouseDown(a.Button, a.Shift, a.x, a.y);
}

void ctlButton::mouseMoveEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    emit MouseMove(a.Button, a.Shift, a.x, a.y);
}

void ctlButton::mouseReleaseEvent(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    emit MouseUp(a.Button, a.Shift, a.x, a.y);
    // Qt delivers the release to the widget that took the press, even outside its area, so the
    // position decides whether this was a click. The value is set before the signal, so a listener
    // already sees Value() as true.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        setValue(true);
        emit ButtonClick(this);
    }
}
