/*
 * Places widgets by twips and keeps windows, frame included, inside the screen's available area.
 * FrameMargins measures the frame of a visible window and remembers it in g_lastFrame, which then
 * stands in for windows not shown yet; the sizing and moving functions build on that figure.
 * FixFormSize bounds a size by it and then calls KeepFrameInWorkArea. FillWorkArea attaches a
 * WorkAreaFiller to the window, which fills again when the window is shown or moved with another
 * frame than the one assumed.
 */
#include "visualtools/FormMetrics.h"

#include "controls/misc/MsgLabelEx.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace formmetrics {

void PlaceTwips(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

double WidthTwips(const QWidget* w)
{
    return double(w->width()) * kTwipsPerPixel;
}

double HeightTwips(const QWidget* w)
{
    return double(w->height()) * kTwipsPerPixel;
}

namespace {

// The frame the last shown window had: the best guess for a window not shown yet.
QMargins g_lastFrame;

} // namespace

QMargins FrameMargins(const QWidget* form)
{
    if (form && form->isWindow() && form->testAttribute(Qt::WA_WState_Created) && form->isVisible()) {
        const QRect frame = form->frameGeometry(), client = form->geometry();
        // Both rectangles are in screen coordinates, so the differences are border widths: a frame
        // starting at x 100 around a client area starting at x 108 gives a left margin of 8.
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                               frame.bottom() - client.bottom());
        // An all-zero frame is returned but not remembered, so it cannot wipe out a useful guess
        // for the next window.
        if (!margins.isNull())
            g_lastFrame = margins;
        return margins;
    }
    return g_lastFrame;
}

QSize AvailableClientSize(const QWidget* form)
{
    const QScreen* s = form && form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    // Without a screen the bound is Qt's largest widget size, so boundedTo in FixFormSize leaves
    // ordinary sizes alone.
    if (!s)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return s->availableGeometry().size().shrunkBy(FrameMargins(form)).expandedTo(QSize(1, 1));
}

QSize FixFormSize(QWidget* form, const QSize& want)
{
    if (!form)
        return want;
    // No maximise button: a fixed size cannot grow. The hint also keeps the size where the
    // window manager reads it.
    Qt::WindowFlags flags = form->windowFlags();
    flags &= ~Qt::WindowMaximizeButtonHint;
    flags |= Qt::MSWindowsFixedSizeDialogHint;
    if (flags != form->windowFlags()) {
        // Read before setWindowFlags, which hides the window; without the show() a visible form
        // would vanish.
        const bool shown = form->isVisible();
        form->setWindowFlags(flags);
        if (shown)
            form->show();
    }
    const QSize size = want.boundedTo(AvailableClientSize(form));
    if (size != form->minimumSize() || size != form->maximumSize())
        form->setFixedSize(size);
    KeepFrameInWorkArea(form);
    return size;
}

void KeepFrameInWorkArea(QWidget* form)
{
    if (!form || !form->isVisible() || (form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QScreen* s = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QSize outer = form->size().grownBy(FrameMargins(form));
    // A window's x() and y() include its frame, hence the outer size here. With an area 1920 wide
    // from 0 and an outer width of 816, x 1500 becomes 1104. The inner max keeps clamp's upper
    // bound from falling below its lower one; a window larger than the area goes to its left or
    // top edge.
    const QPoint place(
        std::clamp(form->x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width())),
        std::clamp(form->y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height())));
    if (place != form->pos())
        form->move(place);
}

namespace {

// Keeps a window's frame filling the available area while the frame it was filled for is
// not yet the one the desktop gave it (the frame comes once the window is shown).
class WorkAreaFiller : public QObject {
public:
    WorkAreaFiller(QWidget* form, std::function<void()> refilled) : QObject(form), m_refilled(std::move(refilled)) {}
    void Fill(QWidget* form)
    {
        const QScreen* s = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
        if (!s)
            return;
        // Stored before setGeometry, whose Move event can come back through eventFilter and should
        // find the frame already matching.
        m_frame = FrameMargins(form);
        const QRect client = s->availableGeometry().marginsRemoved(m_frame);
        form->setGeometry(QRect(client.topLeft(), client.size().expandedTo(form->minimumSize())));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* form = static_cast<QWidget*>(o);
        if (e->type() == QEvent::Show)
            m_refills = 0;
        // A few times at most: on a scaled screen the frame's pixels round either way.
        if ((e->type() == QEvent::Show || e->type() == QEvent::Move) && form->isVisible() && m_refills < 3 &&
            !(form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) &&
            FrameMargins(form) != m_frame) {
            ++m_refills;
            const QSize before = form->size();
            Fill(form);
            // Laid out again once the event is done with, not within it.
            if (m_refilled && form->size() != before)
                QMetaObject::invokeMethod(this, m_refilled, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_refilled;
    QMargins m_frame;
    int m_refills = 0;
};

} // namespace

void FillWorkArea(QWidget* form, const std::function<void()>& refilled)
{
    if (!form)
        return;
    WorkAreaFiller* filler = nullptr;
    // One filler per window: a later call finds the earlier one among the children, which it
    // joined through its QObject parent.
    for (QObject* child : form->children())
        if (auto* f = dynamic_cast<WorkAreaFiller*>(child))
            filler = f;
    if (!filler) {
        filler = new WorkAreaFiller(form, refilled);
        form->installEventFilter(filler);
    }
    filler->Fill(form);
}

MsgLabelEx* SetUpMessageForm(QDialog* form, const QString& name, double promptLeft, double promptTop)
{
    form->setObjectName(name);
    // This replaces the whole flag set, so no minimise or maximise button is asked for.
    form->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
    form->setModal(true);
    auto* prompt = new MsgLabelEx(form, QStringLiteral("mlbPrompt"));
    prompt->setObjectName(QStringLiteral("mlbPrompt"));
    prompt->setBorder(false);
    prompt->setBackColor(ctl::vbButtonFace);
    prompt->move(TwipsToPixels(promptLeft), TwipsToPixels(promptTop));
    return prompt;
}

} // namespace formmetrics
