/*
 * Each call builds its own dialog and runs it, so nothing carries over between calls except
 * through the caller's bChecked pointer.
 */
#include "visualtools/clsCheckedMsgBox.h"

#include "visualtools/frmCheckedMsgBox.h"

int32_t clsCheckedMsgBox::ShowMsg(const QString& Prompt, int32_t Buttons, bool* bChecked,
                                  const QString& CheckBoxCaption, const QString& Title, const QString& HelpFile,
                                  int32_t Context)
{
    frmCheckedMsgBox form;
    return form.ShowMsg(Prompt, Buttons, bChecked, CheckBoxCaption, Title, HelpFile, Context);
}
