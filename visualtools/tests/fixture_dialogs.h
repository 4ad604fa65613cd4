#pragma once
// Drives modal dialogs in tests: the action runs on the next modal window that opens.
#include <QWidget>
#include <functional>

namespace fixture {
// Runs `action` on the next modal widget, polling until one is shown.
void WhenModal(std::function<void(QWidget*)> action);
// Clicks the child push button whose object name is `name` of the dialog.
void ClickButton(QWidget* dialog, const QString& name);
} // namespace fixture
