/*
 * Puts dialogs around the lower-level file tool: opening, checking devices, finding a default
 * folder, deleting, renaming and creating folders. The lower calls report trouble as
 * NumberedError, and the methods here turn that into a message whose answer decides between
 * another try and giving up. Work of several steps is retried at the step that failed, either
 * through RunStep with a handler or, in Rename, through a step number. Callers mostly learn the
 * outcome from the return value, where an empty string or false stands for failure or refusal.
 */
#include "visualtools/clsOrviFileTool.h"

#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/clsSHFileOp.h"
#include "tools/filetool_deleteguard.h"
#include "tools/filetool_volumes.h"
#include "tools/gclZqkToolErrors.h"
#include "visualtools/RetrySteps.h"
#include "visualtools/clsMsgBoxEx.h"
#include "visualtools/frmOpenWith.h"
#include "visualtools/gclZqkOrviToolErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString NL = QStringLiteral("\r\n");
const QString kAppTitle = QStringLiteral("Hastrel");

clsFileTool& FT()
{
    return clsFileTool::instance();
}

const gclZqkOrviToolErrors& OE()
{
    return gclZqkOrviToolErrors::instance();
}

bool IsNumber(const NumberedError& e, int32_t n)
{
    return e.Number() == n;
}

// Errors raised with RaiseObjError are recognised by this mapped number, so the catch blocks
// compare with ObjErr(n) and not with the bare enum value.
int32_t ObjErr(int32_t n)
{
    return modErrors::ObjError(n);
}

int32_t ApiErr(int32_t n)
{
    return modErrors::ApiError(n);
}

// Hidden and system entries count too, so a folder holding just a dot file is not empty. With
// filesOnly, a folder that holds only subfolders counts as empty. A folder that does not exist
// also gives an empty list, so callers check that it exists first.
bool FolderIsEmpty(const QString& folder, bool filesOnly)
{
    const QDir d(folder);
    const QDir::Filters f =
        (filesOnly ? QDir::Files : QDir::AllEntries) | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    return d.entryList(f).isEmpty();
}

// The folder that holds this library's own file.
QString LibraryFolder()
{
    // dladdr finds the loaded module that contains this function's own address, which gives the
    // library's file even when another program has loaded it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    return QString();
}

} // namespace

using retrysteps::Aborted;
using retrysteps::Next;
using retrysteps::RunStep;

clsOrviFileTool& clsOrviFileTool::instance()
{
    static clsOrviFileTool tool;
    return tool;
}

// ---------------------------------------------------------------- opening

void clsOrviFileTool::OpenWithDialog(const QString& FileName)
{
    // A dialog that fails is dropped silently. SHExecuteOnNameEx calls this while it is already
    // handling an error, and it should end there without a second one.
    try {
        frmOpenWith form;
        form.ShowForm(FileName);
    } catch (...) {}
}

void clsOrviFileTool::SHOpenFileEx(const QString& sFilename, int32_t hWnd, const QString& sTitle)
{
    SHExecuteOnNameEx(sFilename, hWnd, 3, 1, QStringLiteral("1"), QStringLiteral("1"), sTitle);
}

void clsOrviFileTool::SHExecuteOnNameEx(QString sFilename, int32_t hWnd, int32_t nOperation, int32_t nShowCmd,
                                        QString sParameters, QString sDefDirectory, const QString& sTitle)
{
    // Each turn is one attempt. Only the answer Resume_fop leads to another turn; success and the
    // other answers return.
    for (;;) {
        try {
            FT().SHExecuteOnName(sFilename, hWnd, nOperation, nShowCmd, sParameters, sDefDirectory);
            return;
        } catch (const NumberedError& e) {
            // Splitting the path or showing a message can fail as well. The inner try then ends
            // the whole operation quietly instead of letting a new error out of the handler.
            try {
                const TPath_Spec R = FT().parsePath(sFilename);
                if (IsNumber(e, ObjErr(enuobeNoAppAssociatedWithFileType))) {
                    const QString q = QStringLiteral("Your computer has no application registered") + NL +
                                      QStringLiteral("for opening files with the '") + R.FExt +
                                      QStringLiteral("' file extension.") + NL + NL +
                                      QStringLiteral("Would you like to try to find an application") + NL +
                                      QStringLiteral("to open these files?");
                    if (Ui().MsgBox(q, vbYesNo + vbExclamation, sTitle) == vbYes)
                        OpenWithDialog(sFilename);
                    // Ends here whether or not the user picked an application, because the dialog
                    // takes over and the first attempt is not repeated.
                    return;
                }
                if (IsNumber(e, enuvbeOutOfMemory7)) {
                    Ui().MsgBox(QStringLiteral("Out of memory, close any unnecessary") + NL +
                                    QStringLiteral("applications and documents that are open."),
                                vbCritical, sTitle);
                    return;
                }
                if (OE().DirErrors(e, R.Dir, R.FName, sTitle, AllChoices_zqk) != Resume_fop)
                    return;
            } catch (...) {
                return;
            }
        }
    }
}

// ---------------------------------------------------------------- names and devices

QString clsOrviFileTool::GetUniqueNameOrvi(const QString& sName, const QString& sPath, bool bIsFileName,
                                           QString* sCaption, bool bQuietMode)
{
    for (;;) {
        try {
            return FT().GetUniqueName(sName, sPath, bIsFileName);
        } catch (const NumberedError& e) {
            if (bQuietMode)
                return QString();
            // The caption is settled only once a message is needed. A caller who passed an empty
            // one gets the title that was used back through sCaption; a quiet call returns before
            // this and leaves it alone.
            QString caption = sCaption ? *sCaption : QString();
            if (caption.isEmpty()) {
                caption = kAppTitle;
                if (sCaption)
                    *sCaption = caption;
            }
            if (OE().DirErrors(e, sPath, sName, caption, AllChoices_zqk) != Resume_fop)
                return QString();
        }
    }
}

// Returns true when the path passed its checks, not when an error was shown. The device test and
// the optional write test are separate steps, so a retry of the write test does not repeat the
// device test.
bool clsOrviFileTool::ShowDeviceErrors(QString& sPath, const QString& sCaption, bool bQuietMode, bool bTestWrite,
                                       int32_t*)
{
    Ui().SetMousePointer(vbHourglass);
    const QString C = sCaption.isEmpty() ? kAppTitle : sCaption;
    // Shared by both steps. The normal pointer is set before any message, and the hourglass
    // returns only if the user chooses to try again.
    auto handle = [&](const NumberedError& e) {
        Ui().SetMousePointer(vbDefault);
        if (bQuietMode)
            return Next::Abort;
        if (OE().DirErrors(e, sPath, QString(), C, AllChoices_zqk) == Resume_fop) {
            Ui().SetMousePointer(vbHourglass);
            return Next::Retry;
        }
        return Next::Abort;
    };
    try {
        RunStep([&] { FT().TestDevice(sPath); }, handle);
        if (bTestWrite)
            RunStep([&] { FT().TestWrite(sPath, QString(), true, true); }, handle);
    } catch (const Aborted&) {
        Ui().SetMousePointer(vbDefault);
        return false;
    }
    Ui().SetMousePointer(vbDefault);
    return true;
}

// ---------------------------------------------------------------- default folder and drive

QString clsOrviFileTool::GetDirOutOfDateMsg(const QString& sPath, bool bIsFile) const
{
    return QStringLiteral("'") + sPath + QStringLiteral("' is not accessible.") + NL + NL + QStringLiteral("This ") +
           (bIsFile ? QStringLiteral("File") : QStringLiteral("Folder")) +
           QStringLiteral(" was moved, removed or renamed, but the") + NL +
           QStringLiteral("file-system directory has not yet been updated.");
}

// Tries candidates in a fixed order and returns the first usable one, or an empty string. The
// ExFolderTypes bits take out single candidates but never InitialFolder itself. ExDriveTypes and
// bPromptUser matter only for the drive search at the end, so a message can appear only after the
// folder candidates have failed.
QString clsOrviFileTool::GetValidDefaultFolder(const QString& InitialFolder, bool bPromptUser, const QString& sCaption,
                                               int32_t ExFolderTypes, int32_t ExDriveTypes)
{
    const QString C = sCaption.isEmpty() ? QStringLiteral("Initial Folder Error") : sCaption;
    // Writes to out only on success, so a rejected candidate leaves nothing behind. A result other
    // than 0 and an exception both mean that the candidate is not usable.
    auto usable = [](QString candidate, QString& out) {
        try {
            if (candidate.trimmed().isEmpty())
                return false;
            if (FT().TestDeviceAndPermission(candidate, false) != 0)
                return false;
            out = candidate;
            return true;
        } catch (...) {
            return false;
        }
    };
    // A special folder that cannot be found becomes an empty string, which usable() rejects, so
    // the search simply moves on.
    auto special = [](int32_t csidl) {
        try {
            return FT().GetSpecialFolder(csidl, 0, false);
        } catch (...) {
            return QString();
        }
    };
    QString out;
    if (usable(InitialFolder, out))
        return out;
    if (!(ExFolderTypes & EXMyPictures) && usable(special(CSIDL_MYPICTURES), out))
        return out;
    if (!(ExFolderTypes & ExPersonal) && usable(special(CSIDL_PERSONAL), out))
        return out;
    if (!(ExFolderTypes & ExDeskTop) && usable(special(CSIDL_DESKTOP), out))
        return out;
    if (!(ExFolderTypes & ExCurDir)) {
        // The two lookups have separate try blocks, so a failure for InitialFolder's drive does
        // not keep the general current folder from being tried.
        try {
            if (FT().IsPath(InitialFolder) && usable(filetool::CurDir(InitialFolder), out))
                return out;
        } catch (...) {}
        try {
            if (usable(filetool::CurDir(), out))
                return out;
        } catch (...) {}
    }
    if (!(ExFolderTypes & ExAppPath) && usable(LibraryFolder(), out))
        return out;
    QString title = C;
    const QString drive = GetFirstValidDrive(&title, bPromptUser, ExDriveTypes);
    if (!drive.isEmpty() && usable(FT().PreparePath(drive), out))
        return out;
    return QString();
}

// Returns the first drive of the given type that passes the test, or an empty string if none does.
QString clsOrviFileTool::ScanDrives(const QStringList& drives, int32_t driveType) const
{
    for (const QString& root : drives) {
        try {
            if (int32_t(filetool::DriveOf(root).info.kind) != driveType)
                continue;
            QString d = root;
            // The result is not looked at: with true as second argument, a failed test is expected
            // as an exception, which the catch blocks sort out.
            FT().TestDeviceAndPermission(d, true);
            return d;
        } catch (const NumberedError& e) {
            const int32_t n = e.Number();
            // These four errors concern just this drive, so the scan goes on with the next one.
            // Any other error ends the scan for this type, and GetFirstValidDrive then turns to
            // the next type.
            if (n == enuvbeDiskNotReady || n == enuvbeDeviceUnavailable || n == enuvbeDeviceIOError ||
                n == enuvbePermissionDenied)
                continue;
            return QString();
        } catch (...) {
            return QString();
        }
    }
    return QString();
}

QString clsOrviFileTool::DriveListText(const QStringList& drives) const
{
    if (drives.isEmpty())
        return QStringLiteral("No drives where found.");
    QString t;
    for (const QString& d : drives)
        t += d + QLatin1Char(' ');
    return t;
}

QString clsOrviFileTool::GetFirstValidDrive(QString* strTitle, bool bPromptUser, int32_t ExDriveTypes)
{
    QString title = strTitle ? *strTitle : QString();
    if (title.trimmed().isEmpty()) {
        title = QStringLiteral("Drive Error");
        if (strTitle)
            *strTitle = title;
    }
    QString T;
    // The drive list is read again on each turn, so a drive connected while the message was open
    // is found after Retry.
    for (;;) {
        QStringList drives;
        try {
            drives = FT().GetDrives2(true);
        } catch (const NumberedError& e) {
            // The error is not shown by itself. Its text is put in front of the message about
            // missing drives, which the emptied list leads to.
            T = e.Description() + QStringLiteral(" (") + QString::number(modErrors::GetErrorCode(e.Number())) +
                QStringLiteral(")") + NL + NL;
            drives.clear();
        }
        if (drives.isEmpty()) {
            if (bPromptUser && Ui().MsgBox(T + QStringLiteral("No drives found, contact your system administrator."),
                                           vbRetryCancel + vbCritical, title) == vbRetry)
                continue;
            return QString();
        }
        // One pass over the drive types, in order of preference.
        QString R;
        // The numbers 3, 4, 2 and 5 are the drive kinds that ScanDrives compares with, each paired
        // with the flag that excludes it. The order of these calls is the order of preference, and
        // a later kind is tried only while R is still empty.
        if (!(ExDriveTypes & ExFixed))
            R = ScanDrives(drives, 3);
        if (R.isEmpty() && !(ExDriveTypes & ExRemote))
            R = ScanDrives(drives, 4);
        if (R.isEmpty() && !(ExDriveTypes & ExRemovable))
            R = ScanDrives(drives, 2);
        if (R.isEmpty() && !(ExDriveTypes & ExReadOnly))
            R = ScanDrives(drives, 5);
        if (!R.isEmpty())
            return R;
        if (bPromptUser &&
            Ui().MsgBox(QStringLiteral("The following drives where found, but were not accessible.") + NL + NL +
                            DriveListText(drives) + NL + NL + QStringLiteral("Contact your system administrator."),
                        vbRetryCancel + vbCritical, title) == vbRetry)
            continue;
        return QString();
    }
}

// ---------------------------------------------------------------- delete and rename

int32_t clsOrviFileTool::DeleteItemEx(const QString& sName, QString& sParentFolder, bool bIsFile, bool bMultiSelected,
                                      int32_t ItemNo, bool bOkToDelSystem, bool bDirOutOfDateMsg, bool bRaiseErr)
{
    // Returns Yeswv after a delete, the user's Nowv or Cancelwv when nothing was deleted, and
    // Cancelwv after an error that was shown. An item that no longer exists also gives Yeswv,
    // unless bDirOutOfDateMsg asks for the message about it.
    clsMsgBoxEx& MB = clsMsgBoxEx::instance();
    Ui().SetMousePointer(vbHourglass);
    Ui().DoEvents();
    const QString P = FT().PreparePath(sParentFolder) + sName;
    try {
        int32_t result = Yeswv;
        const bool exists = bIsFile ? FT().FileExists(P) : FT().DirExists(P);
        if (!exists) {
            if (bDirOutOfDateMsg)
                modErrors::RaiseObjError(enuobeNotAccessibleBecauseMovedOrRemoved);
        } else {
            // Tested before the confirmation, so the user is not asked about a folder that this
            // check rules out anyway.
            if (!bIsFile && !FT().HasPermission(P))
                RaiseError(enuvbePermissionDenied);
            // May lift the item's read-only protection as a side effect, which is why a failed
            // delete below has to give it back. It also rewrites sParentFolder in its prepared
            // form, which the caller sees.
            result = MB.ConfirmDeleteAttr(sName, sParentFolder, bIsFile, bMultiSelected, ItemNo, bOkToDelSystem);
            Ui().SetMousePointer(vbHourglass);
            Ui().DoEvents();
            if (result == Yeswv) {
                const QByteArray native = QFile::encodeName(P);
                // A link to a folder arrives with bIsFile false, but rmdir refuses links, so links
                // are recognised here and go to unlink as well.
                const bool link = QFileInfo(P).isSymLink();
                int rc;
                if (bIsFile || link) {
                    rc = ::unlink(native.constData()); // a link goes, never its target
                } else {
                    FT().LockFolder(sParentFolder);
                    // rmdir takes only an empty folder, so a folder with contents stays as it is
                    // and its error is reported below.
                    rc = ::rmdir(native.constData());
                }
                if (rc != 0) {
                    // Saved first, because the calls made while restoring the attributes can
                    // overwrite errno.
                    const int err = errno;
                    MB.RestoreClearedAttributes();
                    modErrors::RaiseErrno(err, P);
                }
            }
        }
        Ui().SetMousePointer(vbDefault);
        return result;
    } catch (const NumberedError& e) {
        Ui().SetMousePointer(vbDefault);
        const QString T = bIsFile ? QStringLiteral("File") : QStringLiteral("Folder");
        QString text;
        if (IsNumber(e, ObjErr(enuobeNotAccessibleBecauseMovedOrRemoved)))
            text = GetDirOutOfDateMsg(sName, bIsFile);
        else if (IsNumber(e, ApiErr(145)))
            text = QStringLiteral("Can't delete '") + sName + QStringLiteral("'.") + NL + NL +
                   QStringLiteral("The folder is not empty.");
        else if (IsNumber(e, ApiErr(32)))
            text = QStringLiteral("Can't delete '") + sName + QStringLiteral("', there has been a sharing violation.") +
                   NL + NL + QStringLiteral("The ") + T + QStringLiteral(" may be in use.");
        else
            text = QStringLiteral("Can't delete '") + sName + QStringLiteral("'.") + NL + NL + e.Description() +
                   QStringLiteral(" (") + QString::number(modErrors::GetErrorCode(e.Number())) + QStringLiteral(")");
        Ui().MsgBox(text, vbCritical, T + QStringLiteral(" Delete"));
        // The message has been shown by now. A caller who asks for the error gets the same number
        // and description again, with this method named as the source.
        if (bRaiseErr)
            RaiseError(e.Number(), kAppTitle + QStringLiteral(".DeleteItemEx"), e.Description());
        return Cancelwv;
    }
}

void clsOrviFileTool::MoveItem(const QString& from, const QString& to)
{
    // UnPreparePath undoes the prepared form that Rename gives to folder paths before the system
    // calls see them.
    const QByteArray a = QFile::encodeName(FT().UnPreparePath(from));
    const QByteArray b = QFile::encodeName(FT().UnPreparePath(to));
    // Never replaces an existing item.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return;
    int err = errno;
    // The file system (EINVAL) or the kernel (ENOSYS) may not know RENAME_NOREPLACE. The check for
    // an existing target is then made here, before a plain rename, which would replace a file.
    if (err == EINVAL || err == ENOSYS) {
        // exists() follows links and is false for one whose target is missing, so the link itself
        // is tested too.
        if (QFileInfo::exists(QFile::decodeName(b)) || QFileInfo(QFile::decodeName(b)).isSymLink())
            err = EEXIST;
        else if (::rename(a.constData(), b.constData()) == 0)
            return;
        else
            err = errno;
    }
    modErrors::RaiseErrno(err, QFile::decodeName(a));
}

// Runs as numbered steps inside a loop. The number moves on only when a step is done, so a retry
// after an error resumes at the failed step with O and N as they stand. Returns true when the item
// was renamed or the names are equal, and false when the user gives up or the error allows no
// retry. sParentFolder must end with a separator, because the names are simply appended to it.
bool clsOrviFileTool::Rename(const QString& sParentFolder, const QString& sOldName, const QString& sNewName,
                             bool bIsFile, bool bValidate)
{
    QString O = sOldName;
    QString N = sNewName;
    const QString T = bIsFile ? QStringLiteral("File") : QStringLiteral("Folder");
    const QString title = T + QStringLiteral(" Rename Error");
    int step = 2;
    for (;;) {
        try {
            if (step == 2) {
                // Letter case is ignored, so going from a.TXT to a.txt raises no question, while
                // a.txt to a.doc does.
                if (FT().GetFileExt(O).compare(FT().GetFileExt(N), Qt::CaseInsensitive) != 0)
                    modErrors::RaiseObjError(enuobeChangingFileExtMayMakeFileUnusable);
                step = 3;
            }
            if (step == 3) {
                if (bValidate)
                    FT().ValidateReName(sParentFolder, O, N, bIsFile, true);
                step = 40;
            }
            if (step == 40) {
                // Names compare exactly: a change of letter case is a real rename.
                if (O == N)
                    return true;
                // Must happen only once. With the parent /tmp/, a.txt becomes /tmp/a.txt; a second
                // pass would put the folder in front again. Moving to step 41 right after it
                // prevents that.
                O = sParentFolder + O;
                N = sParentFolder + N;
                step = 41;
            }
            if (step == 41) {
                QString parent = sParentFolder;
                if (bIsFile) {
                    FT().SetAndTestCurrDriveAndDir(parent, true);
                } else {
                    O = FT().PreparePath(O);
                    N = FT().PreparePath(N);
                    QString old = O;
                    FT().SetAndTestCurrDriveAndDir(old, true);
                }
                step = 42;
            }
            if (step == 42) {
                if (!bIsFile)
                    FT().LockFolder(sParentFolder);
                step = 43;
            }
            if (step == 43) {
                MoveItem(O, N);
                // From here the item has its new name. If the last step fails and is retried, the
                // move must not run again, since the old path is gone.
                step = 44;
            }
            if (step == 44 && !bIsFile)
                FT().LockFolder(N);
            return true;
        } catch (const NumberedError& e) {
            // The changed extension is raised as an error only to reach this question. After Yes
            // the work goes on at step 3, past the comparison, which would otherwise ask again for
            // ever.
            if (IsNumber(e, ObjErr(enuobeChangingFileExtMayMakeFileUnusable))) {
                const QString q = QStringLiteral("If you change a filename extension, the file may become unusable.") +
                                  NL + NL + QStringLiteral("Are you sure you want to change it?");
                if (Ui().MsgBox(q, vbYesNo + vbExclamation, QStringLiteral("Rename")) != vbYes)
                    return false;
                step = 3;
                continue;
            }
            if (IsNumber(e, ObjErr(enuobeNotAccessibleBecauseMovedOrRemoved))) {
                // O is the bare name until step 40 and the full path after it, so the messages
                // show whichever form the failed step was using.
                Ui().MsgBox(GetDirOutOfDateMsg(O, bIsFile), vbCritical, title);
                return false;
            }
            if (IsNumber(e, enuvbeFileAlreadyExists)) {
                Ui().MsgBox(QStringLiteral("Cannot rename '") + O + QStringLiteral("' to '") + N +
                                QStringLiteral("', the name already exists.") + NL +
                                QStringLiteral("Specify a different name."),
                            vbCritical, title);
                return false;
            }
            if (IsNumber(e, ApiErr(32))) {
                Ui().MsgBox(QStringLiteral("Can't rename '") + O +
                                QStringLiteral("', there has been a sharing violation.") + NL + NL +
                                QStringLiteral("The ") + T + QStringLiteral(" may be in use."),
                            vbCritical, title);
                return false;
            }
            if (IsNumber(e, ObjErr(enuobePathIsTooLong))) {
                Ui().MsgBox(N + NL + NL + QStringLiteral("The new path is too long (Max: ") +
                                QString::number(clsFileTool::kMaxPathLength) + QStringLiteral(")"),
                            vbCritical, title);
                return false;
            }
            // For the remaining errors the user can only retry or cancel. Resume_fop falls through
            // to the loop, which repeats the step that failed.
            if (OE().DirErrors(e, sParentFolder, sNewName, title, RetryCancel_zqk) != Resume_fop)
                return false;
        }
    }
}

// ---------------------------------------------------------------- folder creation

QString clsOrviFileTool::CreateFolderEngine(const QString& sFolderName, const QString& sUniquePart, int32_t hParentWnd,
                                            int32_t option, bool bOverWritePrompt, bool bCreationPrompt,
                                            bool bQuietMode, const QString& sCaption, const QString& sOwnedTree)
{
    // Returns the path of the folder, or an empty string when the user declined, a step was given
    // up or the final check failed. The steps run through RunStep with the handler below, and an
    // abort in one of them arrives as Aborted in the catch at the end.
    UiServices& ui = Ui();
    ui.SetMousePointer(vbHourglass);
    const QString C = sCaption.isEmpty() ? QStringLiteral("Create Folder") : sCaption;
    QString P = FT().PreparePath(sFolderName);
    bool ignoreErrors = false; // quiet mode, once its checks have passed
    bool creating = false;     // the folder itself is being made

    // Decides what happens after a failed step. Once ignoreErrors is set, the step is skipped;
    // before that, quiet mode aborts without a message. Otherwise device, permission and path
    // errors offer a retry, and the rest get a plain message and an abort.
    auto handle = [&](const NumberedError& e) {
        if (ignoreErrors)
            return Next::Skip;
        ui.SetMousePointer(vbDefault);
        if (bQuietMode)
            return Next::Abort;
        const int32_t E = e.Number();
        if (E == enuvbeDiskNotReady || E == enuvbeDeviceUnavailable || E == enuvbeDeviceIOError ||
            E == enuvbePermissionDenied || E == enuvbePathNotFound || E == enuvbePathFileAccessError ||
            E == ApiErr(19)) {
            // Only a refusal while the folder itself is being made sets this, not one from the
            // tests before it.
            const bool delay = creating && E == enuvbePermissionDenied;
            if (OE().DirErrorsEx(e, P, QString(), C, AllChoices_zqk, delay) == Resume_fop) {
                ui.SetMousePointer(vbHourglass);
                return Next::Retry;
            }
            return Next::Abort;
        }
        ui.MsgBox(e.Description() + QStringLiteral(" (") + QString::number(modErrors::GetErrorCode(E)) +
                      QStringLiteral(").") + NL + NL + QStringLiteral("Cannot create folder.") + NL + NL + P,
                  vbCritical, C);
        return Next::Abort;
    };
    auto ask = [&](const QString& q) {
        ui.SetMousePointer(vbDefault);
        const bool yes = ui.MsgBox(q, vbYesNo + vbExclamation, C) == vbYes;
        if (yes)
            ui.SetMousePointer(vbHourglass);
        return yes;
    };

    try {
        RunStep([&] { FT().TestDevice(P); }, handle);
        // P is assigned only after both calls have succeeded, so a retry starts from the unchanged
        // parent path and does not append a name twice.
        if (!sUniquePart.trimmed().isEmpty())
            RunStep([&] { P = FT().PreparePath(P + FT().GetUniqueName(sUniquePart, P, false)); }, handle);

        bool existed = false;
        if (FT().DirExists(P)) {
            existed = true;
            // The folder and its contents stay, so there is no overwrite question; it only has to
            // be accessible and writable.
            if (option == DoNotRemoveFolderOrContents) {
                RunStep([&] { FT().TestPermission(P); }, handle);
                RunStep([&] { FT().TestWrite(P, QString(), true, true); }, handle);
            } else {
                RunStep(
                    [&] {
                        // The guard runs before the user is asked and before anything is removed.
                        // Its last argument is true when the folder stays and is only emptied, and
                        // false when the folder goes too. A refusal is raised as a permission
                        // error and so passes through the same handler as the others.
                        if (!deleteguard::MayDeleteOrEmpty(P, sOwnedTree, option != RemoveFolderAndAllContents))
                            RaiseError(enuvbePermissionDenied);
                    },
                    handle);
                if (bQuietMode) {
                    // In quiet mode these checks still count: a failure in one of them aborts
                    // before anything has been deleted.
                    RunStep(
                        [&] {
                            QString p = P;
                            FT().SetAndTestCurrDriveAndDir(p, true);
                        },
                        handle);
                    RunStep([&] { FT().LockFolder(FT().ParentFolder(P)); }, handle);
                    RunStep([&] { FT().TestWrite(P, QString(), true, true); }, handle);
                    // From here failed steps are skipped, and what is found on disc decides the
                    // result.
                    ignoreErrors = true;
                }
                if (bOverWritePrompt && !bQuietMode &&
                    !ask(QStringLiteral("The folder '") + P + QStringLiteral(" already exists.") + NL + NL +
                         QStringLiteral("Do you want to over-write it?"))) {
                    ui.SetMousePointer(vbDefault);
                    return QString();
                }
                clsSHFileOp op;
                bool ok = false;
                if (option == RemoveFolderAndAllContents) {
                    RunStep([&] { ok = op.DelFolder(hParentWnd, P, false, false, true); }, handle);
                    // ok is still false if DelFolder failed or its step was skipped, so even a
                    // quiet run stops here and does not go on to make the folder.
                    if (!ok)
                        throw Aborted{};
                    creating = true;
                    RunStep([&] { FT().MkDirApi(P); }, handle);
                    creating = false;
                } else {
                    // With OnlyRemoveContainedFiles the subfolders are left in place. The
                    // emptiness tests before and after the delete follow the same distinction.
                    op.setIncludeDirectories(option == OnlyRemoveContainedFilesAndSubFolders);
                    // With nothing to remove, DelFile is not called at all, because a false result
                    // from it would abort the operation.
                    if (!FolderIsEmpty(P, option == OnlyRemoveContainedFiles)) {
                        RunStep([&] { ok = op.DelFile(hParentWnd, P + QStringLiteral("*.*"), false, false, true); },
                                handle);
                        if (!ok)
                            throw Aborted{};
                    }
                }
            }
        } else {
            if (bCreationPrompt && !bQuietMode &&
                !ask(QStringLiteral("The directory '") + P + QStringLiteral("' does not exist.") + NL + NL +
                     QStringLiteral("Do you want to created it?"))) {
                ui.SetMousePointer(vbDefault);
                return QString();
            }
            // Missing parent folders are made too, outermost first.
            QStringList missing;
            // Walks upwards until something exists. If only /a is there, the path /a/b/c gives
            // /a/b and then /a/b/c. A link with a missing target also ends the walk, since a
            // folder cannot be made under that name.
            for (QString q = FT().UnPreparePath(P);
                 !q.isEmpty() && q != QLatin1String("/") && !QFileInfo::exists(q) && !QFileInfo(q).isSymLink();
                 q = QFileInfo(q).path())
                missing.prepend(q);
            // Happens when the name is taken by something that is not a folder, such as a file. P
            // is then tried anyway, so the user sees the resulting error instead of nothing.
            if (missing.isEmpty())
                missing.append(P);
            creating = true;
            for (const QString& m : missing)
                RunStep(
                    [&] {
                        // Tested again on each attempt, so a folder that has appeared in the
                        // meantime does not count as a failure.
                        if (!FT().DirExists(m))
                            FT().MkDirApi(m);
                    },
                    handle);
            creating = false;
        }

        // The answer is what is on disc: the folder is there, and empty where the
        // option asked for it.
        bool ok = FT().DirExists(P);
        // Only a folder that was there before is tested for leftovers. With
        // OnlyRemoveContainedFiles, remaining subfolders are allowed. Files that survived a
        // skipped error make the result empty here.
        if (ok && existed && option == RemoveFolderAndAllContents)
            ok = FolderIsEmpty(P, false);
        else if (ok && existed && option == OnlyRemoveContainedFiles)
            ok = FolderIsEmpty(P, true);
        else if (ok && existed && option == OnlyRemoveContainedFilesAndSubFolders)
            ok = FolderIsEmpty(P, false);
        ui.SetMousePointer(vbDefault);
        return ok ? P.trimmed() : QString();
    } catch (const Aborted&) {
        // Whichever step gave up, the normal pointer is set again, because a retry or a Yes may
        // have left the hourglass on.
        ui.SetMousePointer(vbDefault);
        return QString();
    }
}

bool clsOrviFileTool::CreateFolderEx(const QString& sFolderName, const QString&, int32_t hParentWnd, bool bOverWrite,
                                     bool bOverWritePrompt, bool bCreationPrompt, bool bQuietMode,
                                     const QString& sCaption, const QString& sOwnedTree)
{
    // The unique part is passed on empty, so the folder gets exactly the name given, and a
    // returned path counts as success.
    return !CreateFolderExx(sFolderName, QString(), hParentWnd, bOverWrite, bOverWritePrompt, bCreationPrompt,
                            bQuietMode, sCaption, sOwnedTree)
                .isEmpty();
}

QString clsOrviFileTool::CreateFolderExx(const QString& sFolderName, const QString& sFolderName_UniquePart,
                                         int32_t hParentWnd, bool bOverWrite, bool bOverWritePrompt,
                                         bool bCreationPrompt, bool bQuietMode, const QString& sCaption,
                                         const QString& sOwnedTree)
{
    // bOverWrite chooses between the two extremes: true removes an existing folder with all its
    // contents and makes it anew, false leaves it untouched.
    return CreateFolderEngine(sFolderName, sFolderName_UniquePart, hParentWnd,
                              bOverWrite ? RemoveFolderAndAllContents : DoNotRemoveFolderOrContents, bOverWritePrompt,
                              bCreationPrompt, bQuietMode, sCaption, sOwnedTree);
}

bool clsOrviFileTool::CreateFolderExxx(const QString& sFolderName, const QString& sFolderName_UniquePart,
                                       int32_t hParentWnd, int32_t enuOverWriteOpt, bool bOverWritePrompt,
                                       bool bCreationPrompt, bool bQuietMode, const QString& sCaption,
                                       const QString& sOwnedTree)
{
    // Here the caller picks the option, which also allows the two that keep the folder and clear
    // only its files or its files and subfolders.
    return !CreateFolderEngine(sFolderName, sFolderName_UniquePart, hParentWnd, enuOverWriteOpt, bOverWritePrompt,
                               bCreationPrompt, bQuietMode, sCaption, sOwnedTree)
                .isEmpty();
}
