/*
 * Saves and opens project files around the core reader and writer in projectfile, adding messages,
 * retries and the mouse pointer. Both directions run the same kind of loop: the core returns a
 * result with an error number, a drive error may be retried through DirErrors, and anything else
 * ends in a message box and a return value. After a normal save, or a full load that is not of a
 * backup copy, the folder's project settings get their entry if the policy asks for it.
 * OpenProject2New is the reading path with this program's own policy and title.
 */
#include "app/shell/modProjectFile.h"

#include "app/shell/ProjectFileCore.h"
#include "app/shell/modIniFiles.h"
#include "common/modProjectStats.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"
#include "visualtools/gclZqkOrviToolErrors.h"

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// Drive and device errors, which offer Retry: write protection, device I/O error,
// device unavailable, permission denied, disk not ready.
bool isDriveError(int32_t n)
{
    // The first number is built by ApiError and the others are plain error numbers, so the core
    // has to report write protection in the ApiError form to be recognised.
    return n == modErrors::ApiError(19) || n == 57 || n == 68 || n == 70 || n == 71;
}

// Puts the pointer back when the operation ends, however it ends.
class PointerGuard {
public:
    // The member is initialised before the body runs, so the old pointer is saved before the
    // hourglass replaces it.
    PointerGuard() : m_saved(Ui().MousePointer()) { Ui().SetMousePointer(vbHourglass); }
    ~PointerGuard() { Ui().SetMousePointer(m_saved); }
    // Copying is ruled out because each copy would restore the pointer when it is destroyed,
    // possibly while the operation still runs.
    PointerGuard(const PointerGuard&) = delete;
    PointerGuard& operator=(const PointerGuard&) = delete;

private:
    int32_t m_saved;
};

void writeFolderEntry(const QString& sFolder)
{
    WriteProjectIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"), QStringLiteral("1"), sFolder);
}

} // namespace

int32_t WriteProjectFile(clsProject& project, const QString& sPath, bool bBackup)
{
    const ProjectFilePolicy policy = TessalyProjectFilePolicy();
    const TPath_Spec spec = clsFileTool::instance().parsePath(sPath);
    PointerGuard pointer;
    for (;;) {
        const projectfile::WriteResult r = projectfile::WriteProject(project, sPath, policy);
        if (r.written)
            break;
        // A failed backup returns at once, with no message and no retry.
        if (bBackup)
            return enuProjectNotWritten;
        // The normal pointer is shown while a message waits for an answer. A retry sets the
        // hourglass again, and on return the guard restores the pointer saved at the start.
        Ui().SetMousePointer(vbDefault);
        const NumberedError err(r.errNumber, QString(), r.description);
        // DirErrors is asked only for drive errors. When the user declines the retry, control goes
        // on to the question below, so two messages can follow one failure.
        if (isDriveError(r.errNumber) &&
            gclZqkOrviToolErrors::instance().DirErrors(err, spec.Dir, spec.FName, QStringLiteral("Save Project"),
                                                       RetryCancel_zqk) == Resume_fop) {
            Ui().SetMousePointer(vbHourglass);
            continue;
        }
        const QString prompt = QStringLiteral("Error: ") + QString::number(err.Number()) + QStringLiteral(" - ") +
                               err.Description() + kCrLf2 + sPath + kCrLf2 +
                               QStringLiteral("The project could not be Saved.") + kCrLf2 +
                               QStringLiteral("Do you want to continue without saving?");
        // The second button, No, is the default, so confirming without choosing counts as not
        // continuing. Both answers mean that the file was not written; they differ only in whether
        // the caller may go on.
        const int32_t answer =
            Ui().MsgBox(prompt, vbYesNo + vbCritical + vbDefaultButton2, QStringLiteral("Save Project"));
        return answer == vbYes ? enuProjectNotWrittenContinue : enuProjectNotWritten;
    }
    if (!bBackup) {
        SyncFileTimeEx(sPath, spec.Dir, true);
        if (policy.writeFolderIni)
            writeFolderEntry(spec.Dir);
    }
    return enuProjectWritten;
}

std::shared_ptr<clsProject> ReadProjectFileWithMessages(const QString& sPath, const ProjectFilePolicy& policy,
                                                        const QString& sTitle, bool bQuiet, bool bLoadImages,
                                                        int32_t& lErrNumber, QString& sVersionText, int32_t& iImageCnt,
                                                        const ProjectFileReader& reader)
{
    // The outputs are set before the extension check, so a file refused there returns null with
    // error 0, image count -1 and an empty version text.
    lErrNumber = 0;
    iImageCnt = -1;
    sVersionText.clear();
    const TPath_Spec spec = clsFileTool::instance().parsePath(sPath);
    if (!projectfile::HasProjectExtension(sPath, policy)) {
        if (!bQuiet)
            Ui().MsgBox(QStringLiteral("The selected file is not a ") + policy.appTitle + QStringLiteral(" (*") +
                            policy.messageExtension + QStringLiteral(") project file.") + kCrLf2 + spec.FName,
                        vbOKOnly + vbExclamation, sTitle);
        return nullptr;
    }
    PointerGuard pointer;
    ScopedOriginalDefaults originals(true);
    for (;;) {
        const projectfile::ReadResult r =
            reader ? reader(sPath, policy, bLoadImages) : projectfile::ReadProject(sPath, policy, bLoadImages);
        // Version text and image count are taken over before success is known, so a failed read
        // can still tell the caller the file's version.
        sVersionText = r.versionText;
        iImageCnt = r.imageCnt;
        if (r.project)
            return r.project;
        lErrNumber = r.errNumber;
        // In quiet mode the number in lErrNumber is the only report of the failure, and drive
        // errors are not retried.
        if (bQuiet)
            return nullptr;
        Ui().SetMousePointer(vbDefault);
        const NumberedError err(r.errNumber, QString(), r.description);
        const auto& dirErrors = gclZqkOrviToolErrors::instance();
        // After the folder's own message the last box gives the description alone.
        const bool toldByFolderMessage = isDriveError(r.errNumber) || r.errNumber == 53;
        if (isDriveError(r.errNumber)) {
            // Resume starts a whole new read. Any other answer falls through to the last box,
            // which then shows the description alone.
            if (dirErrors.DirErrors(err, spec.Dir, spec.FName, sTitle, RetryCancel_zqk) == Resume_fop) {
                Ui().SetMousePointer(vbHourglass);
                continue;
            }
        } else if (r.errNumber == 53) {
            dirErrors.DirErrors(err, spec.Dir, spec.FName, sTitle, OkOnly_zqk);
        }
        const QString head = QStringLiteral("Cannot read the project file: '") + spec.FName + QLatin1Char('\'');
        const QString recovery = kCrLf2 + QStringLiteral("The file is left as it is. A built project can be rebuilt "
                                                         "from its site with File, Project Recovery.");
        QString text;
        // This test has to come first, since it covers the numbers already explained by DirErrors.
        // The core's own errors follow, compared in their ObjError form, and the last branch takes
        // every other number.
        if (toldByFolderMessage)
            text = err.Description();
        else if (r.errNumber == modErrors::ObjError(projectfile::kErrInvalidFormat))
            text = head + QStringLiteral(". The file format is invalid or corrupted. ") + r.marker +
                   (r.damage.isEmpty() ? QString() : kCrLf2 + r.damage + recovery);
        else if (r.errNumber == modErrors::ObjError(projectfile::kErrDamaged))
            text = head + QStringLiteral(". ") + r.description + recovery;
        else if (r.errNumber == modErrors::ObjError(projectfile::kErrNewerVersion))
            text = head + QStringLiteral(". The project was created with a newer version of ") + policy.appTitle +
                   QStringLiteral(". You will need to upgrade to open this project.") + kCrLf2 + r.versionText;
        else
            text = head + QLatin1Char('.') + kCrLf2 + err.Description();
        Ui().MsgBox(text, vbOKOnly + vbExclamation, sTitle);
        return nullptr;
    }
}

std::shared_ptr<clsProject> OpenProject2New(const QString& sPath, bool bQuiet, bool bLoadImages, int32_t& lErrNumber,
                                            QString& sVersionText, int32_t& iImageCnt, bool bBackupCopy)
{
    const ProjectFilePolicy policy = TessalyProjectFilePolicy();
    std::shared_ptr<clsProject> project = ReadProjectFileWithMessages(
        sPath, policy, QStringLiteral("Open Project"), bQuiet, bLoadImages, lErrNumber, sVersionText, iImageCnt);
    // bQuiet plays no part here: a quiet load with images writes the entry too. A load without
    // images or of a backup copy leaves the folder's settings untouched.
    if (project && bLoadImages && policy.writeFolderIni && !bBackupCopy)
        writeFolderEntry(clsFileTool::instance().parsePath(sPath).Dir);
    return project;
}
