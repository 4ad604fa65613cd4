/*
 * Draws a caption bar on a widget it is given and turns mouse presses there into signals. Init
 * installs an event filter on the bar; from then on eventFilter passes paint events to Paint,
 * presses to MouseDown, releases to MouseUp and size changes to LayoutButtons. LayoutButtons
 * stores the two button rectangles that both painting and hit testing read, so the drawn buttons
 * and the reacting areas agree. A press on a button sets a flag that the next release turns into a
 * signal, while a press elsewhere becomes a drag request at once.
 */
#include "visualtools/clsTitleBar.h"

#include "platform/core/Twips.h"
#include "platform/widgets/ControlSupport.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
using platform::kTwipsPerPixel;
constexpr uint32_t kInactiveCaptionText = 0x80000013u;
constexpr uint32_t kInactiveCaption = 0x80000003u;
constexpr uint32_t kCaptionText = 0x80000009u;
constexpr uint32_t kActiveCaption = 0x80000002u;

int Px(double twips)
{
    return platform::TwipsToPixelsRounded(twips);
}
} // namespace

clsTitleBar::clsTitleBar(QObject* parent) : QObject(parent)
{}

clsTitleBar::~clsTitleBar()
{
    // The QPointer turns null if the bar is destroyed first, so the filter is removed only from a
    // bar that still exists.
    if (mpicTitleBar)
        mpicTitleBar->removeEventFilter(this);
}

void clsTitleBar::Init(QWidget* TitleBar, const QString& Caption, bool bDimmed, bool bWhatsThisButton)
{
    // A second Init may name another bar; without this the old one would keep sending its events
    // here.
    if (mpicTitleBar)
        mpicTitleBar->removeEventFilter(this);
    mpicTitleBar = TitleBar;
    m_caption = Caption;
    if (!mpicTitleBar)
        return;
    mpicTitleBar->installEventFilter(this);
    setDimmed(bDimmed);
    m_whatsThis = bWhatsThisButton;
    m_container = mpicTitleBar->parentWidget();
    TitleBar_Resize();
}

bool clsTitleBar::Dimmed() const
{
    // The state is read back from the background colour, so the two colours in setDimmed must stay
    // different. Before setDimmed has run the colour is 0 and the answer is false.
    return m_backColor == kInactiveCaption;
}

void clsTitleBar::setDimmed(bool b)
{
    m_foreColor = b ? kInactiveCaptionText : kCaptionText;
    m_backColor = b ? kInactiveCaption : kActiveCaption;
    if (mpicTitleBar)
        mpicTitleBar->update();
}

void clsTitleBar::TitleBar_Resize()
{
    if (!mpicTitleBar)
        return;
    // Only the width follows the container; the bar keeps its height. The filter watches the bar
    // and not the container, so the host calls this when the container changes size.
    if (m_container)
        mpicTitleBar->setGeometry(0, 0, m_container->width(), mpicTitleBar->height());
    LayoutButtons();
}

void clsTitleBar::LayoutButtons()
{
    if (!mpicTitleBar)
        return;
    const double w = mpicTitleBar->width() * kTwipsPerPixel;
    const double h = mpicTitleBar->height() * kTwipsPerPixel;
    // Centres the button row with a 10 twip bias upward. A bar of 200 by 18 pixels is 3000 by 270
    // twips, so top is 20 and the close button runs from 2770 to 2970 twips, which is pixels 185
    // to 198.
    const double top = (h - 230) / 2;
    m_closeRect = QRect(QPoint(Px(w - 230), Px(top)), QPoint(Px(w - 30), Px(top + 210)));
    m_helpRect = QRect(QPoint(Px(w - 460), Px(top)), QPoint(Px(w - 260), Px(top + 210)));
    mpicTitleBar->update();
}

void clsTitleBar::setCaption(const QString& s)
{
    m_caption = s;
    if (mpicTitleBar)
        mpicTitleBar->update();
}

void clsTitleBar::Move(float Left, float Top, float Width, float Height)
{
    // Width and Height default to 0 in the declaration, which means a zero size and not the
    // current one.
    if (mpicTitleBar)
        mpicTitleBar->setGeometry(Px(Left), Px(Top), Px(Width), Px(Height));
}

float clsTitleBar::Left() const
{
    return float(mpicTitleBar->x() * kTwipsPerPixel);
}
float clsTitleBar::Top() const
{
    return float(mpicTitleBar->y() * kTwipsPerPixel);
}
float clsTitleBar::Width() const
{
    return float(mpicTitleBar->width() * kTwipsPerPixel);
}
float clsTitleBar::Height() const
{
    return float(mpicTitleBar->height() * kTwipsPerPixel);
}

void clsTitleBar::setLeft(float v)
{
    if (mpicTitleBar)
        mpicTitleBar->move(Px(v), mpicTitleBar->y());
}

void clsTitleBar::setTop(float v)
{
    if (mpicTitleBar)
        mpicTitleBar->move(mpicTitleBar->x(), Px(v));
}

void clsTitleBar::setWidth(float v)
{
    if (mpicTitleBar)
        mpicTitleBar->resize(Px(v), mpicTitleBar->height());
}

void clsTitleBar::setHeight(float v)
{
    if (mpicTitleBar)
        mpicTitleBar->resize(mpicTitleBar->width(), Px(v));
}

// Edges are whole numbers of the target unit; the rectangle keeps its edges exactly
// (right and bottom are the first points outside it).
QRect clsTitleBar::ConvertRect(const QRect& r, double factor)
{
    auto conv = [factor](int v) { return int(platform::BankersRound(v * factor)); };
    // The two-point constructor keeps right() and bottom() as given. Building from a width would
    // shift them by one, because QRect counts its last column as inside.
    return QRect(QPoint(conv(r.left()), conv(r.top())), QPoint(conv(r.right()), conv(r.bottom())));
}

void clsTitleBar::Paint()
{
    QPainter p(mpicTitleBar);
    p.fillRect(mpicTitleBar->rect(), ctl::ToQColor(m_backColor));
    p.setPen(ctl::ToQColor(m_foreColor));
    const QFontMetricsF fm(mpicTitleBar->font());
    const double y = (mpicTitleBar->height() - fm.height()) / 2;
    // drawText places the baseline, not the top of the text, hence the added ascent.
    p.drawText(QPointF(10.0 / kTwipsPerPixel, y + fm.ascent()), m_caption);

    QStyle* st = mpicTitleBar->style();
    auto drawButton = [&](const QRect& edges, bool pressed, QStyle::StandardPixmap icon) {
        QStyleOptionButton opt;
        opt.initFrom(mpicTitleBar);
        // Must follow initFrom, which fills the rectangle and state from the whole bar. The stored
        // right and bottom lie just outside the button, so one is taken off each for QRect.
        opt.rect = QRect(edges.topLeft(), QPoint(edges.right() - 1, edges.bottom() - 1));
        opt.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        opt.icon = st->standardIcon(icon, nullptr, mpicTitleBar);
        opt.iconSize = opt.rect.size() - QSize(4, 4);
        st->drawControl(QStyle::CE_PushButton, &opt, &p, mpicTitleBar);
    };
    drawButton(m_closeRect, m_closePressed, QStyle::SP_TitleBarCloseButton);
    if (m_whatsThis)
        drawButton(m_helpRect, m_helpPressed, QStyle::SP_TitleBarContextHelpButton);
}

void clsTitleBar::MouseDown(int16_t Button, int16_t Shift, float X, float Y)
{
    const int x = int(platform::BankersRound(X));
    const int y = int(platform::BankersRound(Y));
    auto inside = [x, y](const QRect& edges) {
        return x >= edges.left() && x < edges.right() && y >= edges.top() && y < edges.bottom();
    };
    // Compares in twips, so the pixel edges are scaled by 15: 185 to 198 becomes 2775 to 2970, and
    // a press at exactly 2970 misses.
    if (inside(ConvertRect(m_closeRect, kTwipsPerPixel))) {
        m_closePressed = true;
        mpicTitleBar->update();
    } else if (m_whatsThis && inside(ConvertRect(m_helpRect, kTwipsPerPixel))) {
        m_helpPressed = true;
        mpicTitleBar->update();
    } else {
        // Adding the bar's own position gives container coordinates: a bar 10 pixels in, pressed
        // at 300 twips, reports 450.
        emit DragRequest(Button, Shift, Left() + X, Top() + Y);
    }
}

void clsTitleBar::MouseUp()
{
    if (m_closePressed) {
        // The flag is cleared before the signal goes out, so a handler that runs its own event
        // loop finds the button released.
        m_closePressed = false;
        mpicTitleBar->update();
        emit CloseButton();
    } else if (m_helpPressed) {
        m_helpPressed = false;
        mpicTitleBar->update();
        emit WhatsThisMode();
    }
}

bool clsTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mpicTitleBar)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    // Returning true keeps the event from the widget, whose own painting would otherwise run over
    // the caption.
    case QEvent::Paint: Paint(); return true;
    case QEvent::Resize: LayoutButtons(); break;
    case QEvent::MouseButtonPress: {
        const auto* me = static_cast<QMouseEvent*>(event);
        MouseDown(ctl::MouseButtonOf(me->button()), ctl::ShiftOf(me->modifiers()),
                  float(me->position().x() * kTwipsPerPixel), float(me->position().y() * kTwipsPerPixel));
        return true;
    }
    case QEvent::MouseButtonRelease: MouseUp(); return true;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
