#pragma once
// The standard box for an unexpected error caught in a handler, and a message box
// whose Help button shows exactly when a help topic is given.
#include <QString>
#include <cstdint>

class clsOrviUtilityTool {
public:
    static clsOrviUtilityTool& instance();

    // Buttons loses or gains the Help-button bit (0x4000) as HelpContextId asks.
    int32_t HelpMsgbox(const QString& Prompt, int32_t& Buttons, const QString& Title, const QString& HelpFile,
                       int32_t HelpContextId);
    // A blank Title becomes ErrProj (in the caller's variable too, when given).
    void ShowGenericErrMsg(const QString& ErrNo, const QString& ErrDesc, const QString& ErrProj, const QString& ErrMod,
                           const QString& ErrProc, QString* Title = nullptr, int32_t MBStyle = 16);

private:
    clsOrviUtilityTool() = default;
};
