#pragma once
// The user-interface services over Qt Widgets: QMessageBox with the platform's
// style and answer numbers, the override cursor for the mouse pointer, event
// processing and the system beep. A program installs one with SetUi().
#include "platform/core/UiServices.h"

#include <functional>

class QMessageBox;

class QtUiServices : public UiServices {
public:
    ~QtUiServices() override;

    int32_t MsgBox(const QString& prompt, int32_t style, const QString& title, const QString& helpFile = {},
                   int32_t helpContext = 0) override;
    void SetMousePointer(int32_t pointer) override;
    int32_t MousePointer() const override { return m_pointer; }
    void DoEvents() override;
    void Beep() override;

    // Opens a topic of a help file; the Help button of a message box calls it and the
    // box stays open. The program installs one (this library knows no help viewer).
    using HelpHandler = std::function<void(const QString& helpFile, int32_t helpContext)>;
    void setHelpHandler(HelpHandler handler) { m_helpHandler = std::move(handler); }

    // Builds the message box that MsgBox shows (exposed so that its buttons and
    // icon can be checked); each button carries its answer number in the
    // "answer" property. Style 16384 adds a Help button that calls onHelp.
    static QMessageBox* BuildMessageBox(const QString& prompt, int32_t style, const QString& title,
                                        const QString& helpFile = {}, int32_t helpContext = 0,
                                        const HelpHandler& onHelp = {});

private:
    int32_t m_pointer = vbDefault;
    bool m_overridden = false;
    HelpHandler m_helpHandler;
};
