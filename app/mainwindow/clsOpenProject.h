#pragma once
// The main window's one open project: its changed flag and the window caption, the
// question before a project is given up, the project commands, the backup copy and
// the load check, the recent projects, the build dialog link and the output size.
// The class reaches the window only through abiOpenProjectHost, so it runs without
// a window in tests.
#include "app/build/abiBuildDialog.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

class abiProjectDialog;
class clsStats;
class clsImageEditor;
class clsProject;
class QWidget;

// "Now" for the backup interval, in seconds of a monotonic clock.
class abiClock {
public:
    virtual ~abiClock() = default;
    virtual double Seconds() const = 0;
};

class MonotonicClock : public abiClock {
public:
    MonotonicClock() { m_timer.start(); }
    double Seconds() const override { return double(m_timer.nsecsElapsed()) / 1e9; }

private:
    QElapsedTimer m_timer;
};

// What the project logic asks of the main window.
class abiOpenProjectHost {
public:
    virtual ~abiOpenProjectHost() = default;
    virtual QWidget* OwnerWindow() { return nullptr; }
    virtual void SetWindowCaption(const QString& sCaption) = 0;
    virtual void SetSaveButtonEnabled(bool bEnabled) = 0;
    virtual void SetStatusPanelText(const QString& sKey, const QString& sText) = 0;
    // Toolbar, status panels, caption and workspace in line with the open project.
    virtual void UpdateProjectCommands() = 0;
    // The busy state: False disables toolbar, workspace and menus.
    virtual void EnableWindowCommands(bool bEnable) = 0;
    virtual void CloseFindDialog(bool bClearRecent) = 0;
    // The workspace: clears the preview and captions and refills the image list.
    virtual void ResetImageWorkspace() = 0;
    virtual void ClearImageList() = 0;
    virtual void ClearCropOptionStatus() {}
    virtual void EnableMergeSort(bool bEnable) { (void)bEnable; }
    virtual void UpdateReferenceAR() {}
    virtual void ResetUndoStack() {}
    virtual void RefreshPreviewImage() {}
    virtual void UpdateDisplayedAR() {}
    virtual bool PreviewSize(int32_t& lWidth, int32_t& lHeight)
    {
        lWidth = 0;
        lHeight = 0;
        return true;
    }
    virtual bool SpellingAvailable() const { return false; }
    // The recent-projects items of the File menu, most recent first.
    virtual void ShowMRUList(const QStringList& paths) = 0;
    virtual std::unique_ptr<abiProjectDialog> CreateProjectDialog() = 0;
    // The build dialog, created on first use and kept.
    virtual abiBuildDialog* BuildDialog() = 0;
    // The project properties editor; True when it changed the project.
    virtual bool EditProjectProperties(clsProject& cProject, bool bSpellingAvail)
    {
        (void)cProject;
        (void)bSpellingAvail;
        return false;
    }
    // The project statistics window over the folders of the built output.
    virtual void ShowProjectStatsWindow(std::shared_ptr<clsStats> cStats) { (void)cStats; }
};

// The busy state for the lifetime of the object: the window's commands are
// disabled and the hourglass shown, and both are given back on every path.
class ScopedBusy {
public:
    explicit ScopedBusy(abiOpenProjectHost& host);
    ~ScopedBusy();
    ScopedBusy(const ScopedBusy&) = delete;
    ScopedBusy& operator=(const ScopedBusy&) = delete;

private:
    abiOpenProjectHost& m_host;
};

class clsOpenProject : public QObject, public abiBuildDialogHost {
    Q_OBJECT
public:
    explicit clsOpenProject(abiOpenProjectHost& host, const abiClock* clock = nullptr, QObject* parent = nullptr);
    ~clsOpenProject() override;

    // The open project and its file.
    std::shared_ptr<clsProject> Project() const { return mclsProject; }
    QString ProjectFullPath() const { return msProjectFullPath; }
    QString ProjectFolder() const { return msProjectFolder; }
    bool HasProject() const { return static_cast<bool>(mclsProject); }
    bool HasImages() const;
    void setImageEditor(clsImageEditor* cEditor) { mclsImageEditor = cEditor; }

    // Changed flag and caption.
    bool GetDirty() const { return mbProjectIsDirty; }
    void SetDirty(bool bDirty);
    bool BackupIsDirty() const { return mbBackupIsDirty; }
    bool Saving() const { return mbSaving; }
    void UpdateWindowCaption();
    QString WindowCaption() const;

    // Commands.
    bool AskSaveChanges(const QString& sPath, bool* bSaved = nullptr);
    bool SaveProject(QString& sPath, bool bForce);
    bool SaveProject() { return SaveProject(msProjectFullPath, false); }
    bool SaveProjectTo(QString& sPath, bool bBackup, bool bForce);
    // File > Save: the backup timer is off while the save runs.
    void SaveProjectFromMenu();
    bool NewProject();
    bool RecoverProject();
    bool OpenProject();
    bool OpenProjectByPath(const QString& sPath, bool bQuiet);
    void SaveProjectAs();
    bool CloseProject();
    void EditProjectProperties();
    void RefreshWorkspace();

    // Backup copy and load check.
    void EnableAutoBackupTimer(bool bEnable) override;
    bool AutoBackupTimerIsOn() const { return BackupTimer.isActive(); }
    void BackupTimer_Timer();
    void DoAutoBackup();
    void AutoBackup(int32_t iMode);
    QString AutoBackupFile() const { return msAutoBackupFile; }
    void SetLoadCheck(const QString& sProjectName, int32_t lFlag);
    int32_t GetLoadCheck(QString& sProjectName) const;
    // "Backup/" below the per-user data folder, created private to the user.
    static QString BackupFolder();

    // Recent projects.
    void LoadMRUList();
    void SaveMRUList() const;
    void AddToMRUList(const QString& sPath);
    int32_t FindInMRUList(const QString& sPath) const;
    QStringList MRUList() const { return m_mru; }
    // A recent project was chosen.
    void OpenMRUProject(const QString& sPath);

    // Build dialog link.
    void OpenBuildDialog();
    bool SaveProjectCallBack();
    bool ConditionalSave(bool& bSaved) override;
    void ProjectIsDirty() override { SetDirty(true); }
    bool IsProjectDirty() override { return GetDirty(); }
    bool SaveProjectToFile() override;
    void ShowProjectStats() override { ShowProjectStats(false); }
    void ReloadPreviewImage() override { m_host.RefreshPreviewImage(); }
    bool PreviewSize(int32_t& lWidth, int32_t& lHeight) override { return m_host.PreviewSize(lWidth, lHeight); }
    void SpellCheck(QString&, bool&) override {}
    void UpdateDisplayedAR() override { m_host.UpdateDisplayedAR(); }

    // Output size in the status bar, and the statistics window when asked.
    void ShowProjectStats(bool bShowWindow);
    static QString OutputSizeText(double dBytes);
    static double RoundHalfUp(double dValue, int16_t iDecimals);

    // The project file's folder of a path, ending in "/".
    static QString FolderOf(const QString& sPath);

    QTimer BackupTimer;

private:
    bool ProjectDialogCommand(int16_t iMode, const QString& sErrTitle);
    void AdoptProject(std::shared_ptr<clsProject> cProject, const QString& sPath);
    bool DeleteBackupCopy();
    // Writes the backup copy when the project changed since the last one.
    void WriteBackupCopy();
    // After a successful save made with the timer off: the copy is rewritten, or
    // removed when backups are switched off.
    void FollowSaveWithBackupCopy();
    static bool IsOwnBackupFile(const QString& sPath);

    abiOpenProjectHost& m_host;
    MonotonicClock m_ownClock;
    const abiClock* m_clock;
    std::shared_ptr<clsProject> mclsProject;
    clsImageEditor* mclsImageEditor = nullptr;
    QString msProjectFullPath;
    QString msProjectFolder;
    bool mbProjectIsDirty = false;
    bool mbBackupIsDirty = false;
    bool mbSaving = false;
    QString msAutoBackupFile;
    double mdLastBackupTime = 0;
    int32_t mlLoadCheckFlag = 99;
    QStringList m_mru;
};

// The settings of the main window: application "Tessaly", section "ApplicationSettings".
QString AppTitle();
QString GetAppSetting(const QString& sKey, const QString& sDefault = {});
void SaveAppSetting(const QString& sKey, const QString& sValue);
