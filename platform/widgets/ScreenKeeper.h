#pragma once
// Keeps the windows a program shows inside their screen's available area, frame and all: one
// whose frame reaches past an edge is moved back. The frame is
// the one the desktop gave the window, known once it is shown: the window is looked at as it
// shows and once more when the events of its showing are done with.
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace ctl {

inline void KeepWindowOnScreen(QWidget* w)
{
    if (!w || !w->isVisible() ||
        (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QRect frame = w->frameGeometry(), client = w->geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    // Moved only: a window's own layout decides its size (a window larger than the area is
    // brought to its top-left corner). On a scaled screen the frame's edges may lie between
    // two pixels, and the frame Qt gives is rounded outwards: the larger of the two is kept.
    const QSize outer = w->size().grownBy(margins).expandedTo(frame.size());
    const QPoint place(
        std::clamp(w->x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width())),
        std::clamp(w->y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height())));
    if (place != w->pos())
        w->move(place);
}

class ScreenKeeper : public QObject {
public:
    using QObject::QObject;

private:
    static constexpr const char* kShownAt = "ctlShownAt";
    static constexpr qint64 kFramingMs = 1000;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if ((t != QEvent::Show && t != QEvent::Move && t != QEvent::Resize) || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        const Qt::WindowType type = w->windowType();
        if (!w->isWindow() || !(type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet))
            return false;
        if (t == QEvent::Show) {
            w->setProperty(kShownAt, QDateTime::currentMSecsSinceEpoch());
            KeepWindowOnScreen(w);
            QTimer::singleShot(0, w, [p = QPointer<QWidget>(w)] { KeepWindowOnScreen(p); });
            return false;
        }
        // The desktop frames and places a window a little after it shows: what it does then
        // is looked at too, but a window the user moves later is left where it is put.
        const QVariant shown = w->property(kShownAt);
        if (shown.isValid() && QDateTime::currentMSecsSinceEpoch() - shown.toLongLong() < kFramingMs)
            KeepWindowOnScreen(w);
        return false;
    }
};

// Installs the keeping for the application's life; once is enough.
inline void KeepWindowsOnScreen()
{
    static ScreenKeeper* keeper = nullptr;
    if (keeper || !qApp)
        return;
    keeper = new ScreenKeeper(qApp);
    qApp->installEventFilter(keeper);
}

} // namespace ctl
