#pragma once
// Runs a check on the next modal window of a type once it is up (the window then
// runs its own event loop while the test drives it).
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

template <typename T>
void OnModal(std::function<void(T*)> fn)
{
    // Polled without blocking: a window whose loading lets pending events run comes up
    // in between.
    auto* poll = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, fn, tries] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            fn(w);
        } else if (++*tries > 300) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no modal window appeared";
        }
    });
    poll->start();
}

// Runs a check on the next pop-up menu once it is open (QMenu::exec or popup); the
// check chooses an item as a user does, with the keys or the mouse.
inline void OnPopupMenu(std::function<void(QMenu*)> fn)
{
    auto* poll = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, fn, tries] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            poll->stop();
            poll->deleteLater();
            fn(m);
        } else if (++*tries > 300) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no pop-up menu appeared";
        }
    });
    poll->start();
}

// Chooses the item of an open pop-up menu with the mouse.
inline void ClickMenuItem(QMenu* menu, QAction* item)
{
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
}
