/*
 * Routes user-interface calls to one process-wide object, or to a scripted fallback when none is
 * installed. The installed pointer is held without ownership, so its object must stay alive until
 * SetUi replaces it. The settings notice looks up Ui() when it fires, so it reaches whatever is in
 * force by then.
 */
#include "UiServices.h"

#include "Settings.h"

namespace {
UiServices*& current()
{
    static UiServices* ui = nullptr;
    return ui;
}
ScriptedUiServices& fallback()
{
    static ScriptedUiServices ui;
    return ui;
}
} // namespace

UiServices& Ui()
{
    UiServices* ui = current();
    return ui ? *ui : fallback();
}

void SetUi(UiServices* services)
{
    current() = services;
    // A program with services in force tells in a message box what its settings cannot keep.
    platform::SetSettingsNotice([](const QString& text) { Ui().MsgBox(text, vbExclamation, QString()); });
}

bool UiInstalled()
{
    return current() != nullptr;
}

int32_t ScriptedUiServices::FirstButtonAnswer(int32_t style)
{
    // The low three bits hold the button set: vbYesNo + vbQuestion is 36, and 36 & 7 is 4.
    switch (style & 7) {
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
    }
}

int32_t ScriptedUiServices::MsgBox(const QString& prompt, int32_t style, const QString& title, const QString&, int32_t)
{
    shown.push_back({prompt, style, title, m_pointer});
    if (answers.empty())
        return FirstButtonAnswer(style);
    const int32_t a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedUiServices::SetMousePointer(int32_t pointer)
{
    m_pointer = pointer;
    pointerHistory.push_back(pointer);
}
