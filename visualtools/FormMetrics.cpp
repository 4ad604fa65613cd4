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
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                               frame.bottom() - client.bottom());
        if (!margins.isNull())
            g_lastFrame = margins;
        return margins;
    }
    return g_lastFrame;
}

QSize AvailableClientSize(const QWidget* form)
{
    const QScreen* s = form && form->screen() ? form->screen() : QGuiApplication::primaryScreen();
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
    const QPoint place(
        std::clamp(form->x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width())),
        std::clamp(form->y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height())));
    if (place != form->pos())
        form->move(place);
}

MsgLabelEx* SetUpMessageForm(QDialog* form, const QString& name, double promptLeft, double promptTop)
{
    form->setObjectName(name);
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
