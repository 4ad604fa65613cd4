/*
 * Shows message boxes through Ui() from one shared object that keeps no state between calls. Both
 * methods may change a variable of the caller's before the box appears.
 */
#include "visualtools/clsOrviUtilityTool.h"

#include "platform/core/UiServices.h"

clsOrviUtilityTool& clsOrviUtilityTool::instance()
{
    static clsOrviUtilityTool tool;
    return tool;
}

int32_t clsOrviUtilityTool::HelpMsgbox(const QString& Prompt, int32_t& Buttons, const QString& Title,
                                       const QString& HelpFile, int32_t HelpContextId)
{
    // Buttons is a reference, so the caller's variable changes too: 16 with a help topic becomes
    // 16400.
    if (HelpContextId != 0)
        Buttons |= vbMsgBoxHelpButton;
    else
        Buttons &= ~int32_t(vbMsgBoxHelpButton);
    return Ui().MsgBox(Prompt, Buttons, Title, HelpFile, HelpContextId);
}

void clsOrviUtilityTool::ShowGenericErrMsg(const QString& ErrNo, const QString& ErrDesc, const QString& ErrProj,
                                           const QString& ErrMod, const QString& ErrProc, QString* Title,
                                           int32_t MBStyle)
{
    QString title = Title ? *Title : QString();
    // A title made of spaces counts as missing too.
    if (title.trimmed().isEmpty()) {
        title = ErrProj;
        if (Title)
            *Title = title;
    }
    const QString text = ErrDesc + " (" + ErrNo + ")\r\n(" + ErrProj + "." + ErrMod + "." + ErrProc + ")";
    Ui().MsgBox(text, MBStyle, title);
}
