/*
 * Polls for a visible modal widget from the event loop and hands it to a callback, so a test can
 * arm its reaction before the call that blocks in the dialog.
 */
#include "fixture_dialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace fixture {

void WhenModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer(qApp);
    int tries = 0;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action]() mutable {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible()) {
            // Polling ends before the action runs, so an action that lets events through is not
            // started a second time.
            timer->stop();
            timer->deleteLater();
            action(w);
        } else if (++tries > 400) {
            // On the 401st empty tick of 5 ms, after about two seconds, polling ends and the
            // action never runs.
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void ClickButton(QWidget* dialog, const QString& name)
{
    auto* b = dialog->findChild<QPushButton*>(name);
    if (b)
        QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace fixture
