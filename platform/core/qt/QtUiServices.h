#pragma once
// The user-interface services over Qt Widgets: QMessageBox with the platform's
// style and answer numbers, the override cursor for the mouse pointer, event
// processing and the system beep. A program installs one with SetUi().
#include "platform/core/UiServices.h"

class QMessageBox;

class QtUiServices : public UiServices {
public:
    ~QtUiServices() override;

    int32_t MsgBox(const QString& prompt, int32_t style, const QString& title,
                   const QString& helpFile = {}, int32_t helpContext = 0) override;
    void SetMousePointer(int32_t pointer) override;
    int32_t MousePointer() const override { return m_pointer; }
    void DoEvents() override;
    void Beep() override;

    // Builds the message box that MsgBox shows (exposed so that its buttons and
    // icon can be checked); each button carries its answer number in the
    // "answer" property.
    static QMessageBox* BuildMessageBox(const QString& prompt, int32_t style, const QString& title);

private:
    int32_t m_pointer = vbDefault;
    bool m_overridden = false;
};
