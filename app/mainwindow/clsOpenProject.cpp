/*
 * Keeps one open project and everything that depends on it: its path and folder, the changed
 * flags, the caption, the backup copy and the recent list. A command first stops the backup timer,
 * asks about unsaved changes, swaps or writes the project, and then turns the timer on again.
 * SaveProjectTo does the writing for both the project file and the backup copy, and mbSaving keeps
 * a second save from starting inside a running one. Two settings, the backup file's name and the
 * project path, let AutoBackup reopen a leftover copy later. The window is reached through the
 * host, and the build dialog calls back into the same object.
 */
#include "app/mainwindow/clsOpenProject.h"

#include "common/clsStats.h"
#include "common/modProjectStats.h"

#include "app/imaging/clsImageEditor.h"
#include "app/project/clsOptions.h"
#include "app/projectdialog/abiProjectDialog.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modProjectFile.h"
#include "model/clsHomePage.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/modFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSection = QStringLiteral("ApplicationSettings");
const QString kMRUSection = QStringLiteral("MRUFiles");
// Longest recent list kept; AddToMRUList drops the oldest entries beyond it.
constexpr int kMRUMax = 5;

// The number and description of a caught error.
struct ErrInfo {
    // Stays 0 when the caught exception carries no number.
    int32_t number = 0;
    QString description;
};

// The dynamic cast finds a NumberedError behind the general reference, so one catch of
// std::exception serves both kinds; other exceptions give number 0 and their what() text.
ErrInfo Describe(const std::exception& e)
{
    if (const auto* n = dynamic_cast<const NumberedError*>(&e))
        return {n->Number(), n->Description()};
    return {0, QString::fromUtf8(e.what())};
}

// Description "X" with number 7 gives "X (7) ", including the trailing blank.
QString NumberText(const ErrInfo& err)
{
    return err.description + QStringLiteral(" (") + QString::number(err.number) + QStringLiteral(") ");
}

// Sets a flag for the lifetime of the object.
class FlagScope {
public:
    // The end of the scope sets the flag to false, not to its former value, so a scope may only be
    // opened while the flag is false. SaveProjectTo checks mbSaving first for that reason.
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

QString AppTitle()
{
    return QStringLiteral("Tessaly");
}

QString GetAppSetting(const QString& sKey, const QString& sDefault)
{
    return platform::GetSetting(AppTitle(), kSection, sKey, sDefault);
}

// Failures end here, so callers can store a value in the middle of a command without guarding the
// call.
void SaveAppSetting(const QString& sKey, const QString& sValue)
{
    try {
        platform::SaveSetting(AppTitle(), kSection, sKey, sValue);
    } catch (const std::exception&) {
        // a settings store that cannot be written costs the remembered value only
    }
}

// A null clock selects the object's own monotonic clock. The host and a clock passed in are only
// referred to, so both must outlive this object.
clsOpenProject::clsOpenProject(abiOpenProjectHost& host, const abiClock* clock, QObject* parent)
    : QObject(parent), m_host(host), m_clock(clock ? clock : &m_ownClock)
{
    // A tick only checks whether a copy is due; the user's interval is compared in
    // BackupTimer_Timer. With a 10 minute interval the copy is made at the first tick after 600
    // seconds, so roughly up to 15 seconds late.
    BackupTimer.setInterval(15000);
    connect(&BackupTimer, &QTimer::timeout, this, &clsOpenProject::BackupTimer_Timer);
}

clsOpenProject::~clsOpenProject() = default;

bool clsOpenProject::HasImages() const
{
    return mclsProject && mclsProject->clsImages() && mclsProject->clsImages()->Count() >= 1;
}

// The slash is kept, so a file name can be appended directly: "/a/b.x" gives "/a/". A path without
// a slash gives an empty string.
QString clsOpenProject::FolderOf(const QString& sPath)
{
    const qsizetype slash = sPath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : sPath.left(slash + 1);
}

// ---- changed flag and caption ----

void clsOpenProject::SetDirty(bool bDirty)
{
    // Two flags are kept because the project file and the backup copy fall behind separately. A
    // change sets both, but clearing here touches only the project's flag; the backup flag is
    // cleared in WriteBackupCopy once a copy has been written.
    mbProjectIsDirty = bDirty;
    if (bDirty)
        mbBackupIsDirty = true;
    m_host.SetSaveButtonEnabled(bDirty && HasProject());
    UpdateWindowCaption();
}

// The closing "*" means that changes are waiting for the backup copy while the timer runs. The
// text depends on both flags and on the timer, so it must be rebuilt after any of them changes.
QString clsOpenProject::WindowCaption() const
{
    if (!mclsProject)
        return AppTitle();
    const QString root = clsFileTool::instance().GetRoot(msProjectFullPath, false);
    return AppTitle() + QStringLiteral("  -  ") + mclsProject->ProjectName() + QStringLiteral("  -  [") + root +
           QStringLiteral(".../") + QFileInfo(msProjectFullPath).fileName() + QStringLiteral("]  -  (") +
           (mbProjectIsDirty ? QStringLiteral("Unsaved") : QStringLiteral("Saved")) + QStringLiteral(") ") +
           (mbBackupIsDirty && AutoBackupTimerIsOn() ? QStringLiteral("*") : QString());
}

void clsOpenProject::UpdateWindowCaption()
{
    m_host.SetWindowCaption(WindowCaption());
}

// ---- the save question and the saves ----

bool clsOpenProject::AskSaveChanges(const QString& sPath, bool* bSaved)
{
    // True means the caller may go on and give up the project: nothing was unsaved, the user chose
    // No, or Yes was followed by a successful save. Cancel and a failed save give false, and
    // callers must then leave the project alone. bSaved can become true only after Yes.
    if (bSaved)
        *bSaved = false;
    if (!mclsProject || !mbProjectIsDirty)
        return true;
    Ui().DoEvents();
    const int32_t answer = Ui().MsgBox(QStringLiteral("Do you want to save changes?"), vbYesNoCancel + vbExclamation,
                                       QStringLiteral("Unsaved Project"));
    if (answer == vbYes) {
        // SaveProject takes its path by reference, so it gets a local copy; a path changed during
        // the save does not come back to the caller.
        QString path = sPath;
        const bool saved = SaveProject(path, false);
        if (bSaved)
            *bSaved = saved;
        return saved;
    }
    return answer == vbNo;
}

bool clsOpenProject::SaveProject(QString& sPath, bool bForce)
{
    // With the timer running, DoAutoBackup brings the copy up to date, even after a failed save.
    // With the timer stopped, DoAutoBackup would return at once, so a successful save takes the
    // other branch.
    const bool result = SaveProjectTo(sPath, false, bForce);
    if (result)
        AddToMRUList(sPath);
    // File > Save and the other commands stop the timer around their save; the copy
    // follows a successful save all the same, or a crash now would reopen a copy
    // older than the file just written.
    if (result && !BackupTimer.isActive())
        FollowSaveWithBackupCopy();
    else
        DoAutoBackup();
    return result;
}

bool clsOpenProject::SaveProjectTo(QString& sPath, bool bBackup, bool bForce)
{
    if (!mclsProject)
        return true;
    // This call arrived while another save is still under way. A backup gives up silently: its
    // flag stays set and its time is not moved on, so a later tick tries again. A normal save asks
    // instead, with No as the default button, and Yes counts as success although nothing is
    // written.
    if (mbSaving) {
        if (bBackup)
            return false;
        return Ui().MsgBox(
                   QStringLiteral("Can't save right now. Do you want to continue without saving? (Not Recommended.)"),
                   vbYesNo + vbInformation + vbDefaultButton2, QStringLiteral("Save Catalog")) == vbYes;
    }
    // Set only after the check above; otherwise the inner call would clear the flag on its way out
    // while the outer save was still running.
    FlagScope saving(mbSaving);
    // An unchanged project counts as saved without touching the file. Callers that need a write
    // regardless, such as Save As to a new path, pass bForce.
    if (!mbProjectIsDirty && !bForce && !bBackup)
        return true;
    switch (WriteProjectFile(*mclsProject, sPath, bBackup)) {
    case enuProjectWritten:
        // A backup goes to another file, so it must not move the project's folder or mark the
        // project as saved. msProjectFullPath is not set here either; a caller that changes the
        // path does that itself.
        if (!bBackup) {
            msProjectFolder = FolderOf(sPath);
            SetDirty(false);
        }
        return true;
    // The caller may go on, but the changed flag stays set because no file was written.
    case enuProjectNotWrittenContinue: return true;
    default: return false;
    }
}

void clsOpenProject::SaveProjectFromMenu()
{
    // With the timer stopped, no tick can start a backup during the save, and SaveProject then
    // refreshes the copy through FollowSaveWithBackupCopy.
    EnableAutoBackupTimer(false);
    SaveProject(msProjectFullPath, false);
    EnableAutoBackupTimer(true);
}

// ---- the project commands ----

bool clsOpenProject::NewProject()
{
    return ProjectDialogCommand(pdmCreateNew, QStringLiteral("NewProject"));
}

bool clsOpenProject::RecoverProject()
{
    return ProjectDialogCommand(pdmRecover, QStringLiteral("RecoverProject"));
}

bool clsOpenProject::OpenProject()
{
    return ProjectDialogCommand(pdmOpen, QStringLiteral("OpenProject"));
}

// Shared path of the new, recover and open commands. Every way out turns the timer on again, which
// has effect only if a project is open and backups are enabled. Errors are shown here, so the
// callers just get false.
bool clsOpenProject::ProjectDialogCommand(int16_t iMode, const QString& sErrTitle)
{
    EnableAutoBackupTimer(false);
    if (!AskSaveChanges(msProjectFullPath)) {
        EnableAutoBackupTimer(true);
        return false;
    }
    bool result = false;
    try {
        m_host.CloseFindDialog(false);
        std::unique_ptr<abiProjectDialog> dlg = m_host.CreateProjectDialog();
        dlg->setProjectFullPath(msProjectFullPath);
        dlg->setProjectsFolder(CreateProjectsFolder(0, true));
        if (iMode != pdmOpen)
            dlg->setSpellingAvail(m_host.SpellingAvailable());
        if (dlg->ShowForm(m_host.OwnerWindow(), iMode, QString())) {
            Ui().DoEvents();
            m_host.CloseFindDialog(true);
            if (iMode == pdmOpen) {
                // The dialog only supplies a path here; loading and adopting are left to
                // OpenProjectByPath, whose exceptions reach the catch below.
                result = OpenProjectByPath(dlg->ProjectFullPath(), false);
            } else if (dlg->Project()) {
                mclsProject = dlg->Project();
                msProjectFullPath = dlg->ProjectFullPath();
                msProjectFolder = FolderOf(msProjectFullPath);
                RefreshWorkspace();
                // Must come before AutoBackup(3): it sets the backup flag, without which no copy
                // would be written there. A copy thus exists before the first save of the project
                // is tried, if backups are on.
                SetDirty(true);
                AutoBackup(3);
                // The result is not used: the new project stays open even if the write fails, and
                // its changed flag then stays set.
                SaveProject(msProjectFullPath, true);
                m_host.UpdateReferenceAR();
                m_host.EnableMergeSort(true);
                result = true;
            }
        }
    } catch (const std::exception& e) {
        const ErrInfo err = Describe(e);
        Ui().MsgBox(iMode == pdmOpen ? err.description : NumberText(err), vbExclamation, sErrTitle);
    }
    EnableAutoBackupTimer(true);
    return result;
}

// Path, folder and project change together here. The project must not be null; the callers test it
// first.
void clsOpenProject::AdoptProject(std::shared_ptr<clsProject> cProject, const QString& sPath)
{
    msProjectFullPath = sPath;
    msProjectFolder = FolderOf(sPath);
    // Called before the move below, which leaves cProject empty.
    cProject->InitOutFolders(msProjectFolder);
    mclsProject = std::move(cProject);
}

bool clsOpenProject::OpenProjectByPath(const QString& sPath, bool bQuiet)
{
    EnableAutoBackupTimer(false);
    try {
        int32_t err = 0;
        QString version;
        int32_t count = -1;
        std::shared_ptr<clsProject> project = OpenProject2New(sPath, bQuiet, true, err, version, count);
        // Nothing has been replaced yet, so after a failed load the former project stays open.
        if (!project) {
            EnableAutoBackupTimer(true);
            return false;
        }
        AdoptProject(std::move(project), sPath);
        RefreshWorkspace();
        // Mode 5 only picks a name for the copy; a project just read has no changes to put in it.
        AutoBackup(5);
        AddToMRUList(msProjectFullPath);
        SetDirty(false);
        m_host.EnableMergeSort(true);
        EnableAutoBackupTimer(true);
        return true;
    } catch (...) {
        // The timer is restored, then the error goes on to the caller, which shows the message.
        EnableAutoBackupTimer(true);
        throw;
    }
}

void clsOpenProject::SaveProjectAs()
{
    if (!mclsProject)
        return;
    EnableAutoBackupTimer(false);
    // The question comes first because the save below goes to the new path; the old file gets its
    // changes only here.
    if (!AskSaveChanges(msProjectFullPath)) {
        EnableAutoBackupTimer(true);
        return;
    }
    try {
        std::unique_ptr<abiProjectDialog> dlg = m_host.CreateProjectDialog();
        dlg->setProjectFullPath(msProjectFullPath);
        dlg->setProjectsFolder(CreateProjectsFolder(0, true));
        dlg->setSpellingAvail(m_host.SpellingAvailable());
        dlg->setProject(mclsProject);
        if (dlg->ShowForm(m_host.OwnerWindow(), pdmSaveAs, QString())) {
            Ui().DoEvents();
            QString path = dlg->ProjectFullPath();
            // Forced, because the project is normally unchanged after the question above and would
            // not be written otherwise.
            if (SaveProject(path, true)) {
                // The path must be set before AutoBackup(3), which stores msProjectFullPath as the
                // project that the copy belongs to.
                msProjectFullPath = path;
                msProjectFolder = FolderOf(path);
                SetDirty(false);
                AutoBackup(3);
                // The copy's own output (none until it is built), not the old name's.
                ShowProjectStats(false);
            } else {
                // The project object is still the one that was open before the dialog, so after a
                // failed save it gets back the old name and output folder. msProjectFullPath was
                // not changed yet.
                mclsProject->setProjectName(dlg->ProjectNameOld());
                mclsProject->InitOutFolders(FolderOf(dlg->ProjectFullPathOld()));
                SetDirty(true);
            }
        }
    } catch (const std::exception& e) {
        Ui().MsgBox(QStringLiteral("Could not save project. ") + NumberText(Describe(e)), vbExclamation,
                    QStringLiteral("Save Project As"));
    }
    EnableAutoBackupTimer(true);
}

bool clsOpenProject::CloseProject()
{
    if (!AskSaveChanges(msProjectFullPath))
        return false;
    // Each step has its own guard, so a host call that throws cannot leave the project half
    // closed.
    auto step = [](auto&& fn) {
        try {
            fn();
        } catch (const std::exception&) {}
    };
    step([&] { m_host.ResetUndoStack(); });
    step([&] { EnableAutoBackupTimer(false); });
    step([&] { m_host.CloseFindDialog(true); });
    // Released before SetDirty(false) below, so that the caption falls back to the bare title and
    // the Save button is disabled.
    mclsProject.reset();
    msProjectFullPath.clear();
    msProjectFolder.clear();
    step([&] { m_host.ClearImageList(); });
    step([&] { m_host.ClearCropOptionStatus(); });
    step([&] { SetDirty(false); });
    step([&] { m_host.UpdateProjectCommands(); });
    // Removes the backup copy and blanks the stored project path, so mode 1 finds nothing to
    // reopen after a proper close.
    step([&] { AutoBackup(4); });
    return true;
}

void clsOpenProject::EditProjectProperties()
{
    if (!mclsProject)
        return;
    try {
        if (m_host.EditProjectProperties(*mclsProject, m_host.SpellingAvailable()))
            SetDirty(true);
    } catch (const std::exception& e) {
        Ui().MsgBox(QStringLiteral("Error Editting the project 'Prepared By' field. ") + NumberText(Describe(e)),
                    vbExclamation, QStringLiteral("Prepared By"));
    }
}

void clsOpenProject::RefreshWorkspace()
{
    if (mclsImageEditor)
        mclsImageEditor->ClearInputImage();
    m_host.UpdateProjectCommands();
    m_host.ResetUndoStack();
    m_host.ResetImageWorkspace();
    ShowProjectStats(false);
}

// ---- backup copy and load check ----

void clsOpenProject::EnableAutoBackupTimer(bool bEnable)
{
    // Asking for the timer is not enough: without a project, or with backups switched off, this
    // stops it. Calls are not counted, so an inner true ends an outer pause. A running timer is
    // not started again, since that would put off its next tick.
    if (!mclsProject || !clsOptions::instance().AutoBackupEnabled() || !bEnable)
        BackupTimer.stop();
    else if (!BackupTimer.isActive())
        BackupTimer.start();
}

void clsOpenProject::BackupTimer_Timer()
{
    // A monotonic clock: the elapsed time never goes negative, also across midnight.
    const double interval = double(clsOptions::instance().AutoBackupInterval()) * 60.0;
    const double elapsed = m_clock->Seconds() - mdLastBackupTime;
    // An interval of 0 or less never makes a copy from a tick.
    if (elapsed > interval && interval > 0)
        DoAutoBackup();
}

void clsOpenProject::DoAutoBackup()
{
    // The running timer stands for "backups are on and not paused", so a command that stopped it
    // gets no copy from here.
    if (!mclsProject || !BackupTimer.isActive())
        return;
    WriteBackupCopy();
}

void clsOpenProject::FollowSaveWithBackupCopy()
{
    if (!mclsProject)
        return;
    // Calls the writer directly, because DoAutoBackup would do nothing while the timer is stopped.
    if (clsOptions::instance().AutoBackupEnabled())
        WriteBackupCopy();
    else
        DeleteBackupCopy();
}

void clsOpenProject::WriteBackupCopy()
{
    if (mbBackupIsDirty) {
        // A local copy is passed, as SaveProjectTo may change its path argument and
        // msAutoBackupFile must keep naming the same file.
        QString path = msAutoBackupFile;
        if (!path.isEmpty() && SaveProjectTo(path, true, false)) {
            mbBackupIsDirty = false;
            mdLastBackupTime = m_clock->Seconds();
        }
    } else {
        // Nothing changed since the last copy, so it is still current and the interval simply
        // starts again.
        mdLastBackupTime = m_clock->Seconds();
    }
    // The "*" in the caption depends on the flag that may just have been cleared.
    UpdateWindowCaption();
}

QString clsOpenProject::BackupFolder()
{
    const QString folder = GetUserDataFolder() + QStringLiteral("Backup/");
    // A link another user put at its name (root working in a user's home) is replaced by
    // a folder, never followed; the writer's own link leads to the folder it chose.
    const QString named = QDir::cleanPath(folder);
    const QString real = platform::FileToWrite(named);
    if (QFileInfo(real).isSymLink())
        QFile::remove(real);
    // Missing folders are made outermost first, as the data folder's (a user's, when root
    // works in the user's home), and the folder made private through itself opened.
    QStringList missing;
    // Walks up to the first existing parent: if only "/h" exists, "/h/d/Backup" gives "/h/d", then
    // "/h/d/Backup". exists() follows links and reports a dangling one as missing, hence the
    // separate link test that stops the walk there.
    for (QString q = real; q.size() > 1 && !QFileInfo::exists(q) && !QFileInfo(q).isSymLink(); q = QFileInfo(q).path())
        missing.prepend(q);
    for (const QString& m : missing)
        platform::MakeFolder(m);
    // O_NOFOLLOW refuses a link in the last place of the path and O_DIRECTORY anything but a
    // folder. Changing the mode through the descriptor affects exactly what was opened, even if
    // the name is replaced meanwhile. If opening fails, the mode is left as it is.
    const int fd = ::open(QFile::encodeName(real).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        ::fchmod(fd, 0700);
        ::close(fd);
    }
    return folder;
}

// Limits what DeleteBackupCopy may remove, since the path can come from the settings. The name
// must match, as "QXZ12.qxz" does and "notes.qxz" does not, and the file must lie directly in the
// backup folder.
bool clsOpenProject::IsOwnBackupFile(const QString& sPath)
{
    if (sPath.trimmed().isEmpty())
        return false;
    const QFileInfo info(sPath);
    static const QRegularExpression pattern(QStringLiteral("^QXZ.*\\.qxz$"));
    if (!pattern.match(info.fileName()).hasMatch())
        return false;
    // Canonical paths make the comparison hold when links lead to the folder. They are empty for a
    // folder that does not exist, so without the empty test two missing folders would compare
    // equal.
    const QString folder = QFileInfo(BackupFolder()).canonicalFilePath();
    return !folder.isEmpty() && QFileInfo(info.absolutePath()).canonicalFilePath() == folder;
}

bool clsOpenProject::DeleteBackupCopy()
{
    if (!QFileInfo::exists(msAutoBackupFile) || !IsOwnBackupFile(msAutoBackupFile))
        return false;
    return QFile::remove(msAutoBackupFile);
}

// Mode 1 reopens the copy named in the settings, 2 and 4 drop the copy, 3 and 5 start a new one
// for the open project. Mode 3 also asks for a write at once, which happens only if changes are
// waiting.
void clsOpenProject::AutoBackup(int32_t iMode)
{
    try {
        switch (iMode) {
        case 1: {
            msAutoBackupFile = GetAppSetting(QStringLiteral("AutoBackUpFile"));
            const QString projectPath = GetAppSetting(QStringLiteral("LastProjectFullPath"));
            // A blank project path is what modes 2 and 4 leave behind, so it means there is no
            // project to bring back.
            if (!QFileInfo(msAutoBackupFile).isFile() || projectPath.trimmed().isEmpty())
                return;
            int32_t err = 0;
            QString version;
            int32_t count = -1;
            std::shared_ptr<clsProject> project =
                OpenProject2New(msAutoBackupFile, true, true, err, version, count, true);
            if (!project)
                return;
            // Adopted under the project's own path, not the copy's, so the next save goes to the
            // real file. The project is marked changed below because its content came from the
            // copy and that file may be older.
            AdoptProject(std::move(project), projectPath);
            AddToMRUList(msProjectFullPath);
            mdLastBackupTime = m_clock->Seconds();
            RefreshWorkspace();
            SetDirty(true);
            // The reopened copy is kept up to date like any other.
            EnableAutoBackupTimer(true);
            UpdateWindowCaption();
            return;
        }
        case 2:
        case 4:
            EnableAutoBackupTimer(false);
            DeleteBackupCopy();
            SaveAppSetting(QStringLiteral("LastProjectFullPath"), QString());
            return;
        case 3:
        case 5: {
            // The stored name is taken again so that the previous copy is removed before its name
            // is overwritten below.
            msAutoBackupFile = GetAppSetting(QStringLiteral("AutoBackUpFile"));
            if (QFileInfo::exists(msAutoBackupFile)) {
                EnableAutoBackupTimer(false);
                DeleteBackupCopy();
            }
            QString folder = BackupFolder();
            msAutoBackupFile = clsFileTool::instance().GetUniqueTempFile(&folder, QStringLiteral("QXZ"), true,
                                                                         QStringLiteral("qxz"), true, true);
            // These two values are what mode 1 reads. They are stored before any copy is written,
            // so a copy can be found as soon as it exists.
            SaveAppSetting(QStringLiteral("AutoBackUpFile"), msAutoBackupFile);
            SaveAppSetting(QStringLiteral("LastProjectFullPath"), msProjectFullPath);
            // Must come before DoAutoBackup, which does nothing while the timer is stopped.
            EnableAutoBackupTimer(true);
            mdLastBackupTime = m_clock->Seconds();
            if (iMode == 3)
                DoAutoBackup();
            return;
        }
        default: return;
        }
    } catch (const std::exception&) {
        // the backup copy is a safety net; its own failures are not reported
    }
}

void clsOpenProject::SetLoadCheck(const QString& sProjectName, int32_t lFlag)
{
    mlLoadCheckFlag = lFlag;
    SaveAppSetting(QStringLiteral("LoadCheckFlag"), QString::number(lFlag));
    // The name is replaced only for flag 1 with a name that is not blank; other calls leave the
    // stored one in place.
    if (lFlag == 1 && !sProjectName.trimmed().isEmpty())
        SaveAppSetting(QStringLiteral("LoadCheckProjectName"), sProjectName);
}

// The flag comes from the member, which is 99 until SetLoadCheck is called, while the name is read
// from the settings.
int32_t clsOpenProject::GetLoadCheck(QString& sProjectName) const
{
    sProjectName = GetAppSetting(QStringLiteral("LoadCheckProjectName"));
    return mlLoadCheckFlag;
}

// ---- recent projects ----

int32_t clsOpenProject::FindInMRUList(const QString& sPath) const
{
    // Compares exactly, including case; -1 means not in the list.
    return int32_t(m_mru.indexOf(sPath));
}

void clsOpenProject::AddToMRUList(const QString& sPath)
{
    if (sPath.isEmpty())
        return;
    const int32_t index = FindInMRUList(sPath);
    // Removing the old entry first keeps paths unique and makes a reopened project move up: adding
    // C to A, B, C gives C, A, B. A new F added to A to E gives F, A, B, C, D.
    if (index >= 0)
        m_mru.removeAt(index);
    m_mru.prepend(sPath);
    while (m_mru.size() > kMRUMax)
        m_mru.removeLast();
    m_host.ShowMRUList(m_mru);
}

void clsOpenProject::LoadMRUList()
{
    m_mru.clear();
    QStringList stored;
    // Entries are read from key 0 up to the first missing or blank one, so anything stored after a
    // gap is not read.
    for (int n = 0;; ++n) {
        const QString value = platform::GetSetting(AppTitle(), kMRUSection, QString::number(n)).trimmed();
        if (value.isEmpty())
            break;
        stored << value;
    }
    // Goes backwards because AddToMRUList puts each path in front: stored A, B, C are added as C,
    // B, A and end up as A, B, C. Files that no longer exist are dropped.
    for (qsizetype i = stored.size() - 1; i >= 0; --i)
        if (QFileInfo(stored[i]).isFile())
            AddToMRUList(stored[i]);
    // Needed when no entry was added, as the host would otherwise not be told of the empty list.
    m_host.ShowMRUList(m_mru);
}

void clsOpenProject::SaveMRUList() const
{
    for (qsizetype i = 0; i < m_mru.size(); ++i) {
        try {
            platform::SaveSetting(AppTitle(), kMRUSection, QString::number(i), m_mru[i]);
        } catch (const std::exception&) {}
    }
}

void clsOpenProject::OpenMRUProject(const QString& sPath)
{
    EnableAutoBackupTimer(false);
    if (!AskSaveChanges(msProjectFullPath)) {
        EnableAutoBackupTimer(true);
        return;
    }
    try {
        m_host.CloseFindDialog(true);
        OpenProjectByPath(sPath, false);
    } catch (const std::exception& e) {
        Ui().MsgBox(QStringLiteral("Could not open Recent Project. ") + Describe(e).description, vbExclamation,
                    QStringLiteral("Open Recent Project As"));
    }
    EnableAutoBackupTimer(true);
}

// ---- build dialog link ----

ScopedBusy::ScopedBusy(abiOpenProjectHost& host) : m_host(host)
{
    // The state is not counted, so the end of an inner scope would enable the commands while an
    // outer one is still open.
    Ui().SetMousePointer(vbHourglass);
    m_host.EnableWindowCommands(false);
}

ScopedBusy::~ScopedBusy()
{
    m_host.EnableWindowCommands(true);
    Ui().SetMousePointer(vbDefault);
}

void clsOpenProject::OpenBuildDialog()
{
    ScopedBusy busy(m_host);
    try {
        abiBuildDialog* dlg = m_host.BuildDialog();
        // The host keeps one dialog for later use, so its project, path, flag and editor are
        // handed over again on each opening. Through the host pointer it can save, ask about
        // changes and pause the backup timer.
        dlg->setHost(this);
        dlg->setProjectIsDirty(GetDirty());
        dlg->setProjectFullPath(msProjectFullPath);
        dlg->setProject(mclsProject);
        dlg->setImageEditor(mclsImageEditor);
        dlg->ShowForm(m_host.OwnerWindow());
        // Changes reported by the dialog are taken over only if it was not cancelled.
        if (!dlg->Cancel() && dlg->ProjectIsDirty())
            SetDirty(true);
        // Saves made during a build ran with the timer off: the backup copy catches up,
        // so that a crash now does not reopen a copy older than the project's file.
        DoAutoBackup();
        m_host.RefreshPreviewImage();
    } catch (const std::exception& e) {
        const ErrInfo err = Describe(e);
        Ui().MsgBox(err.description + QStringLiteral(" -- (") + QString::number(err.number) + QStringLiteral(")"),
                    vbExclamation, QStringLiteral("Open Build Dialog"));
    }
}

bool clsOpenProject::ConditionalSave(bool& bSaved)
{
    // The dialog keeps a changed flag of its own; without taking it over, the question would be
    // skipped for changes made only there.
    if (abiBuildDialog* dlg = m_host.BuildDialog(); dlg && dlg->ProjectIsDirty())
        SetDirty(true);
    return AskSaveChanges(msProjectFullPath, &bSaved);
}

bool clsOpenProject::SaveProjectToFile()
{
    // Taken over first, because an unforced save of an unchanged project writes nothing.
    if (abiBuildDialog* dlg = m_host.BuildDialog(); dlg && dlg->ProjectIsDirty())
        SetDirty(true);
    return SaveProject(msProjectFullPath, false);
}

bool clsOpenProject::SaveProjectCallBack()
{
    // Marks the project changed so that the unforced save really writes. The result is the flag
    // afterwards: false means the file was written, true that changes are still unsaved.
    SetDirty(true);
    SaveProject(msProjectFullPath, false);
    return GetDirty();
}

// ---- output size ----

double clsOpenProject::RoundHalfUp(double dValue, int16_t iDecimals)
{
    const double factor = std::pow(10.0, iDecimals);
    // The product to 15 significant digits, as a text conversion would give it, so
    // that 12.25 * 10 rounds as 122.5 and not as 122.4999...
    const double product = QString::number(dValue * factor, 'g', 15).toDouble();
    // With 12.25 and one decimal, 122.5 + 0.5 is 123, giving 12.3. Halves go up for negative
    // values too: -2.5 with no decimals gives -2.
    return std::floor(product + 0.5) / factor;
}

QString clsOpenProject::OutputSizeText(double dBytes)
{
    // Both figures are rounded from the bytes, not one from the other: 52,428,800 bytes give 50.0
    // MB and, from 0.0488, 0.05 GB.
    const double mb = RoundHalfUp(dBytes / (1024.0 * 1024.0), 1);
    const double gb = RoundHalfUp(dBytes / (1024.0 * 1024.0 * 1024.0), 2);
    return QStringLiteral("Output Size: ") + FormatNumber(mb, QStringLiteral("###,###,##0.0")) +
           QStringLiteral("MB (") + FormatNumber(gb, QStringLiteral("###,###,##0.00")) + QStringLiteral("GB) ");
}

void clsOpenProject::ShowProjectStats(bool bShowWindow)
{
    if (!mclsProject)
        return;
    try {
        auto stats = std::make_shared<clsStats>();
        double total = 0;
        int32_t files = 0;
        // Adds up the home page's output folder: the total goes to the status bar, and the
        // collected details go to the window if one is wanted. They are held by shared pointer, so
        // the window can keep them after this method returns.
        GetFolderStats(mclsProject->clsHomePage()->OutFolder(), total, files, *stats);
        m_host.SetStatusPanelText(QStringLiteral("ProjectStats"), OutputSizeText(total));
        if (bShowWindow)
            m_host.ShowProjectStatsWindow(stats);
    } catch (const std::exception& e) {
        Ui().MsgBox(QStringLiteral("Could not calculate project Statistics. \r\n\r\n") + Describe(e).description,
                    vbExclamation, QStringLiteral("ShowProjectStats"));
    }
}
