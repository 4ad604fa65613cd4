#pragma once
// Runs a check on the next modal window of a type once it is up (the window then
// runs its own event loop while the test drives it).
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

template <typename T>
void OnModal(std::function<void(T*)> fn)
{
    QTimer::singleShot(0, [fn] {
        for (int i = 0; i < 300; ++i) {
            if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
                fn(w);
                return;
            }
            QTest::qWait(10);
        }
        ADD_FAILURE() << "no modal window appeared";
    });
}
