/*
 * Turns an error number into a worded message box and the user's answer into a code for the
 * caller. The public overloads all end in Show, which picks the text and a Kind from the number,
 * then lets the Kind and the caller's allowed choices decide the buttons and the return value. In
 * quiet mode no box appears and the text can only be had through sMessageOut.
 */
#include "gclZqkOrviToolErrors.h"

#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/filetool_volumes.h"

namespace {

// Decides how the box is answered: Plain just reports, Retry and Question offer a choice if the
// caller allows it, and Unrecognised reports but returns a code of its own.
enum class Kind { Plain, Retry, Question, Unrecognised };

const QString NL = QStringLiteral("\r\n");

// The drive a message names: the mount point that holds the folder (or, for a
// volume that is not there, the folder it would be mounted on).
QString DriveText(const QString& sFolder)
{
    // Without an absolute path there is no drive to look up, and the message shows an empty pair
    // of quotes.
    if (!sFolder.startsWith('/'))
        return {};
    return filetool::DriveOf(sFolder).root;
}

// The first branch that matches the number sets the text and, where it is not Plain, the kind; the
// switch at the end shows the box. Resume_fop is returned only for Retry and ResumeNext_fop only
// for Yes.
int32_t Show(const NumberedError& err, const QString& sFolder, const QString& sFile, const QString& sTitle,
             int32_t UserChoices, bool bSuggestDelay, QString* sMessageOut, bool bQuiet)
{
    // Every bit of the choice constant must be present in UserChoices, not just one of them.
    const bool wantsYesNo = (UserChoices & YesNo_zqk) == YesNo_zqk;
    const bool wantsRetry = (UserChoices & RetryCancel_zqk) == RetryCancel_zqk;
    // Folder and file are joined without a separator, so the folder must end in one when a file is
    // given: "/home/a/" and "b.txt" give '/home/a/b.txt'.
    const QString Q = '\'' + sFolder + sFile + '\'';
    const int32_t n = err.Number();

    QString msg;
    Kind kind = Kind::Plain;
    if (n == enuvbeBadFileNameOrNumber) {
        msg = Q + NL + NL + QStringLiteral("The above name is invalid.");
    } else if (n == enuvbeFileNotFound) {
        msg = Q + NL + NL + QStringLiteral("File not found.");
    } else if (n == enuvbePathNotFound) {
        // Names the folder alone, since the path is what was not found.
        msg = '\'' + sFolder + '\'' + NL + NL + QStringLiteral("Path not found.");
    } else if (n == enuvbeDiskFull) {
        msg = QStringLiteral("Out of space on drive '") + DriveText(sFolder) + QStringLiteral("'.");
    } else if (n == modErrors::ObjError(enuobeNoAppAssociatedWithFileType)) {
        msg = QStringLiteral("Your computer has no application registered") + NL +
              QStringLiteral("to open files with the '") + clsFileTool::instance().GetFileExt(sFile) +
              QStringLiteral("' file extension.");
    } else if (n == enuvbeDeviceIOError) {
        msg = '\'' + DriveText(sFolder) + QStringLiteral("' Internal device error.");
        kind = Kind::Retry;
    } else if (n == enuvbeDeviceUnavailable) {
        // A mount point is shown as it is spelt: names are case-sensitive here.
        msg = '\'' + DriveText(sFolder) + QStringLiteral("' is not accessible.") + NL + NL +
              QStringLiteral("The device is unavailable.");
        kind = Kind::Retry;
    } else if (n == enuvbePermissionDenied) {
        msg = Q + NL + NL + QStringLiteral("Permission Denied.");
        // The delay hint applies to this error alone; bSuggestDelay has no effect on the others.
        if (bSuggestDelay)
            msg += NL + NL + QStringLiteral("Please wait 3 to 4 seconds before you retry.");
        kind = Kind::Retry;
    } else if (n == enuvbeDiskNotReady) {
        msg = '\'' + DriveText(sFolder) + QStringLiteral("' is not accessible.") + NL + NL +
              QStringLiteral("The device is not ready.");
        kind = Kind::Retry;
    } else if (n == enuvbePathFileAccessError) {
        msg = Q + NL + NL + QStringLiteral("Path or file access error.");
        kind = Kind::Retry;
    } else if (n == enuvbeCannotCreateNecessaryTempFile) {
        msg = Q + NL + NL + QStringLiteral("Cannot create necessary temp file.");
        kind = Kind::Retry;
    } else if (n == modErrors::ApiError(19)) {
        msg = '\'' + DriveText(sFolder) + QStringLiteral("' The disk is write protected.") + NL + NL +
              QStringLiteral("Remove the write protection or use another disk.");
        kind = Kind::Retry;
    } else if (n == enuvbeFileAlreadyExists) {
        // The wording follows the buttons: the question is put only when the box will have Yes and
        // No, otherwise the sentence just ends.
        msg = Q + NL + NL + QStringLiteral("File already exists") +
              (wantsYesNo ? QStringLiteral(", do you want to replace it?") : QStringLiteral("."));
        kind = Kind::Question;
    } else {
        // The error's own description is followed by its code, so a description "Failed" with code
        // 5 reads "Failed (5[DirErrors]).".
        msg = err.Description() + QStringLiteral(" (") + QString::number(modErrors::GetErrorCode(n)) +
              QStringLiteral("[DirErrors]).");
        kind = Kind::Unrecognised;
    }

    // Filled in before the quiet check, so a quiet caller still receives the text.
    if (sMessageOut)
        *sMessageOut = msg;
    // With nobody to ask, each error counts as unrecoverable here, even one outside the table that
    // would otherwise return UnrecognizedError_fop.
    if (bQuiet)
        return UnrecoverableError_fop;

    UiServices& ui = Ui();
    switch (kind) {
    case Kind::Plain: ui.MsgBox(msg, vbCritical, sTitle); return UnrecoverableError_fop;
    case Kind::Retry:
        // If the caller does not allow a retry, the same text appears without a Retry button and
        // the operation counts as failed.
        if (wantsRetry)
            return ui.MsgBox(msg, vbRetryCancel + vbCritical, sTitle) == vbRetry ? Resume_fop : UnrecoverableError_fop;
        ui.MsgBox(msg, vbCritical, sTitle);
        return UnrecoverableError_fop;
    case Kind::Question:
        if (wantsYesNo)
            return ui.MsgBox(msg, vbYesNo + vbExclamation, sTitle) == vbYes ? ResumeNext_fop : UnrecoverableError_fop;
        ui.MsgBox(msg, vbCritical, sTitle);
        return UnrecoverableError_fop;
    case Kind::Unrecognised: ui.MsgBox(msg, vbCritical, sTitle); return UnrecognizedError_fop;
    }
    // Each Kind returns inside the switch; this line gives the function a value on the path after
    // it.
    return UnrecoverableError_fop;
}

} // namespace

gclZqkOrviToolErrors& gclZqkOrviToolErrors::instance()
{
    // Created on the first call and shared from then on.
    static gclZqkOrviToolErrors inst;
    return inst;
}

int32_t gclZqkOrviToolErrors::DirErrors(const int32_t& lErrNumber, const QString& sFolder, const QString& sFile,
                                        const QString& sTitle, int32_t UserChoices) const
{
    // The short form gives no delay hint, hands back no text and always shows the box.
    return DirErrorsEx(lErrNumber, sFolder, sFile, sTitle, UserChoices, false, nullptr, false);
}

int32_t gclZqkOrviToolErrors::DirErrorsEx(const int32_t& lErrNumber, const QString& sFolder, const QString& sFile,
                                          const QString& sTitle, int32_t UserChoices, bool bSuggestDelay,
                                          QString* sMessageOut, bool bQuiet) const
{
    // Only the number is known here, so the description used for a number outside the table comes
    // from a NumberedError built from it.
    return Show(NumberedError(lErrNumber), sFolder, sFile, sTitle, UserChoices, bSuggestDelay, sMessageOut, bQuiet);
}

int32_t gclZqkOrviToolErrors::DirErrors(const NumberedError& err, const QString& sFolder, const QString& sFile,
                                        const QString& sTitle, int32_t UserChoices) const
{
    return DirErrorsEx(err, sFolder, sFile, sTitle, UserChoices, false, nullptr, false);
}

int32_t gclZqkOrviToolErrors::DirErrorsEx(const NumberedError& err, const QString& sFolder, const QString& sFile,
                                          const QString& sTitle, int32_t UserChoices, bool bSuggestDelay,
                                          QString* sMessageOut, bool bQuiet) const
{
    // Passes the caller's error through unchanged, which keeps its own description for numbers
    // outside the table.
    return Show(err, sFolder, sFile, sTitle, UserChoices, bSuggestDelay, sMessageOut, bQuiet);
}
