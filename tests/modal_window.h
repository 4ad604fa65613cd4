#pragma once
// Drives the next modal window of a type from the event loop: the check waits, without
// blocking, until such a window is up and visible, then runs the test's steps in it
// (the window runs its own event loop meanwhile). A test must never wait for ever in a
// modal loop: a window the steps leave open, or a modal window of another kind that came
// instead, is closed with a failure, so the test fails at once.
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace modaltest {

// Ends a modal window the test gave up on: a dialog is rejected, any other window closed.
inline void CloseModal(QWidget* w)
{
    if (auto* dlg = qobject_cast<QDialog*>(w))
        dlg->reject();
    else
        w->close();
}

inline std::string ClassOf(const QWidget* w)
{
    return w ? w->metaObject()->className() : "nothing";
}

// The steps' window, watched once they have run: still open a while later, it is closed.
inline void CloseIfLeftOpen(QPointer<QWidget> w, int msAllowed)
{
    auto* watch = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(watch, &QTimer::timeout, [watch, waited, w, msAllowed] {
        if (!w || !w->isVisible()) {
            watch->stop();
            watch->deleteLater();
            return;
        }
        if ((*waited += 10) < msAllowed)
            return;
        watch->stop();
        watch->deleteLater();
        ADD_FAILURE() << "the modal window " << ClassOf(w) << " was still open after the test's steps";
        CloseModal(w);
    });
    watch->start(10);
}

// Runs fn on the next visible modal window that inherits className. msToAppear bounds the
// wait for it; msLeftOpen how long the window may stay open once fn has returned.
inline void OnNextModal(const char* className, std::function<void(QWidget*)> fn, int msToAppear = 5000,
                        int msLeftOpen = 3000)
{
    const QByteArray name(className);
    auto* poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, fn, name, msToAppear, msLeftOpen] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->inherits(name.constData()) && w->isVisible()) {
            poll->stop();
            poll->deleteLater();
            QPointer<QWidget> shown(w);
            fn(w);
            if (shown && shown->isVisible())
                CloseIfLeftOpen(shown, msLeftOpen);
            return;
        }
        if ((*waited += 10) < msToAppear)
            return;
        poll->stop();
        poll->deleteLater();
        ADD_FAILURE() << "no modal window " << name.constData() << " appeared (the active one: " << ClassOf(w) << ")";
        if (w)
            CloseModal(w);
    });
    poll->start(10);
}

} // namespace modaltest

// The same for a window class T: fn gets the window as a T.
template <typename T>
void OnModal(std::function<void(T*)> fn)
{
    modaltest::OnNextModal(T::staticMetaObject.className(), [fn](QWidget* w) { fn(static_cast<T*>(w)); });
}
