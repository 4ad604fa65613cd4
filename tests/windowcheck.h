#pragma once
// Checks a shown window as its user meets it: the keyboard's Tab order reaches every
// control and comes back, and (see FitFaults) the controls show their whole text.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace windowcheck {

// How a control is named in a fault: its object name, else its class and text.
inline QString Describe(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(none)");
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text.left(30) + QLatin1Char('"');
}

// The controls Tab can stop at: shown, enabled, taking the focus by Tab and not handing
// it on to another control.
inline std::vector<QWidget*> TabStops(QWidget* window)
{
    std::vector<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled() || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            out.push_back(w);
    }
    return out;
}

// Presses Tab (or Shift+Tab) from the first stop until the focus comes back to it, and
// reports a stop it cannot leave, a stop it never reaches and a way back that differs.
inline QStringList TabRingFaults(QWidget* window)
{
    QStringList faults;
    const std::vector<QWidget*> stops = TabStops(window);
    if (stops.size() < 2)
        return faults;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return {QStringLiteral("the window does not become active")};
    const auto ring = [&](QWidget* start, Qt::Key key, std::vector<QWidget*>& seen) {
        start->setFocus(Qt::TabFocusReason);
        QWidget* at = QApplication::focusWidget();
        seen = {at};
        for (size_t i = 0; i <= 2 * stops.size() + 2; ++i) {
            QTest::keyClick(at, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* next = QApplication::focusWidget();
            if (next == at) {
                faults << QStringLiteral("%1 keeps the focus on %2")
                              .arg(key == Qt::Key_Tab ? "Tab" : "Shift+Tab", Describe(at));
                return false;
            }
            at = next;
            if (at == seen.front())
                return true;
            seen.push_back(at);
        }
        faults << QStringLiteral("%1 never comes back to %2")
                      .arg(key == Qt::Key_Tab ? "Tab" : "Shift+Tab", Describe(seen.front()));
        return false;
    };
    std::vector<QWidget*> forward, backward;
    if (!ring(stops.front(), Qt::Key_Tab, forward))
        return faults;
    for (QWidget* w : stops)
        if (std::find(forward.begin(), forward.end(), w) == forward.end())
            faults << QStringLiteral("Tab never reaches %1").arg(Describe(w));
    if (!ring(forward.front(), Qt::Key_Backtab, backward))
        return faults;
    std::reverse(backward.begin() + 1, backward.end());
    if (backward != forward)
        faults << QStringLiteral("Shift+Tab does not go back the way Tab came");
    return faults;
}

} // namespace windowcheck
