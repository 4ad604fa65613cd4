/*
 * Gathers messages in one string shared by the whole program and shows them in frmExecLog. Both
 * show functions do nothing on a blank log. Headers and footers are written into the log itself,
 * so they stay for the next showing until it is cleared.
 */
#include "common/modExecLog.h"

#include "common/frmExecLog.h"
#include "platform/core/UiServices.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString& Log()
{
    static QString log;
    return log;
}

// Blank: nothing but space characters (line breaks and tabs are not blank).
bool IsBlank(const QString& s)
{
    // An empty string counts as blank, but a lone CR LF does not: appending an empty text already
    // makes the log count as filled.
    for (QChar c : s) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

void PrependHeader(const QString& sHeader)
{
    if (!IsBlank(sHeader))
        Log() = sHeader + kCrLf + kCrLf + Log();
}
} // namespace

void AppendExecLog(const QString& sText, bool bClearFirst)
{
    if (bClearFirst)
        ClearExecLog();
    Log() += sText + kCrLf;
}

bool ExecLogIsEmpty()
{
    return IsBlank(Log());
}

void ClearExecLog()
{
    Log().clear();
}

const QString& ExecLogText()
{
    return Log();
}

void ShowExecLog(const QString& sHeader, const QString& sTitle, const QString& sQuestion, const QString& sHelpFile,
                 int32_t lHelpContext)
{
    if (ExecLogIsEmpty())
        return;
    bool show = true;
    if (!IsBlank(sQuestion)) {
        int32_t style = vbYesNo + vbExclamation;
        // The help button needs both a file and a topic.
        if (!IsBlank(sHelpFile) && lHelpContext != 0)
            style += vbMsgBoxHelpButton;
        show = Ui().MsgBox(sQuestion, style, sTitle, sHelpFile, lHelpContext) == vbYes;
    }
    // Added even when the answer was No, and before the window is built, because its constructor
    // copies the log.
    PrependHeader(sHeader);
    if (!show)
        return;
    frmExecLog frm;
    frm.setWindowTitle(sTitle);
    frm.setHelpFile(sHelpFile);
    frm.ShowModal();
}

bool ShowExecLogWithContinue(const QString& sHeader, const QString& sTitle, const QString& sFooter,
                             const QString& sHelpFile, int32_t lHelpContext, int32_t lButtonAlignment)
{
    // With nothing to show, the caller is told to go on.
    if (ExecLogIsEmpty())
        return true;
    PrependHeader(sHeader);
    if (!IsBlank(sFooter))
        Log() = Log() + kCrLf + kCrLf + sFooter;
    frmExecLog frm;
    if (!IsBlank(sTitle))
        frm.setWindowTitle(sTitle);
    frm.setHelpFile(sHelpFile);
    frm.setHelpContextId(lHelpContext);
    frm.setShowContinuePrompt(true);
    frm.setButtonAlignment(lButtonAlignment);
    frm.ShowModal();
    return frm.Continue();
}
