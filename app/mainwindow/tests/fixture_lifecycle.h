#pragma once
// The open project's logic without a window: a host that records what the window
// would show, a project dialog and a build dialog that do what a test tells them,
// and a clock the test moves.
#include "app/mainwindow/clsOpenProject.h"
#include "app/projectdialog/abiProjectDialog.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

class frmSlideShow;

// Saves the window's project with Ctrl+S, closes it and opens it again from the
// recent list, as a user would.
void SaveCloseAndReopen(frmSlideShow& w);

class FakeClock : public abiClock {
public:
    double Seconds() const override { return now; }
    double now = 1000;
};

class FakeProjectDialog : public abiProjectDialog {
public:
    void setProjectFullPath(const QString& s) override { path = s; }
    void setProjectsFolder(const QString& s) override { projectsFolder = s; }
    void setSpellingAvail(bool) override {}
    void setProject(std::shared_ptr<clsProject> p) override { project = std::move(p); }
    bool ShowForm(QWidget*, int16_t iMode, const QString&) override
    {
        mode = iMode;
        return onShow ? onShow(*this) : false;
    }
    QString ProjectFullPath() const override { return path; }
    std::shared_ptr<clsProject> Project() const override { return project; }
    QString ProjectFullPathOld() const override { return pathOld; }
    QString ProjectNameOld() const override { return nameOld; }

    std::function<bool(FakeProjectDialog&)> onShow;
    QString path, projectsFolder, pathOld, nameOld;
    std::shared_ptr<clsProject> project;
    int16_t mode = 0;
};

class FakeBuildDialog : public abiBuildDialog {
public:
    void setHost(abiBuildDialogHost* h) override { host = h; }
    void setProjectIsDirty(bool b) override { dirty = b; }
    bool ProjectIsDirty() const override { return dirty; }
    void setProjectFullPath(const QString& s) override { path = s; }
    void setProject(std::shared_ptr<clsProject> p) override { project = std::move(p); }
    void setImageEditor(clsImageEditor*) override {}
    void ShowForm(QWidget*) override
    {
        ++shown;
        if (onShow)
            onShow(*this);
    }
    bool Cancel() const override { return cancel; }

    std::function<void(FakeBuildDialog&)> onShow;
    abiBuildDialogHost* host = nullptr;
    std::shared_ptr<clsProject> project;
    QString path;
    bool dirty = false;
    bool cancel = false;
    int shown = 0;
};

class FakeHost : public abiOpenProjectHost {
public:
    QWidget* OwnerWindow() override { return nullptr; }
    void SetWindowCaption(const QString& s) override { caption = s; }
    void SetSaveButtonEnabled(bool b) override { saveEnabled = b; }
    void SetStatusPanelText(const QString& key, const QString& text) override
    {
        if (key == QStringLiteral("ProjectStats"))
            stats = text;
    }
    void UpdateProjectCommands() override { ++commandUpdates; }
    void EnableWindowCommands(bool b) override { busy += b ? -1 : 1; }
    void CloseFindDialog(bool) override { ++findClosed; }
    void ResetImageWorkspace() override { ++refills; }
    void ClearImageList() override { ++listCleared; }
    void ClearCropOptionStatus() override { ++cropStatusCleared; }
    void EnableMergeSort(bool b) override { mergeEnabled.push_back(b); }
    void UpdateReferenceAR() override { ++referenceUpdates; }
    void ResetUndoStack() override { ++undoResets; }
    void RefreshPreviewImage() override { ++previewRefreshes; }
    void UpdateDisplayedAR() override { ++displayedARUpdates; }
    bool PreviewSize(int32_t& w, int32_t& h) override
    {
        w = 0;
        h = 0;
        return true;
    }
    bool SpellingAvailable() const override { return false; }
    void ShowMRUList(const QStringList& p) override { mru = p; }
    std::unique_ptr<abiProjectDialog> CreateProjectDialog() override
    {
        auto d = std::make_unique<FakeProjectDialog>();
        d->onShow = projectDialog;
        return d;
    }
    abiBuildDialog* BuildDialog() override { return &build; }
    bool EditProjectProperties(clsProject&, bool) override { return propertiesChange; }
    void ShowProjectStatsWindow(std::shared_ptr<clsStats>) override { ++statsWindows; }

    std::function<bool(FakeProjectDialog&)> projectDialog;
    FakeBuildDialog build;
    QString caption, stats;
    QStringList mru;
    bool saveEnabled = false;
    bool propertiesChange = false;
    std::vector<bool> mergeEnabled;
    int commandUpdates = 0, busy = 0, findClosed = 0, refills = 0, listCleared = 0, cropStatusCleared = 0;
    int referenceUpdates = 0, undoResets = 0, previewRefreshes = 0, displayedARUpdates = 0, statsWindows = 0;
};

// A project file with `images` photos' entries in a fresh folder of the test
// home's projects folder, written through the shell's project file.
QString WriteTestProject(const QString& sName, int images = 2);
// Wipes the main window's settings and the backup folder between tests.
void ResetAppSettings();

// The program as the window checks open it, for the life of the scope: its folders beside
// the test programs, the page templates of the source tree, fresh settings, and a project
// of `images` photos written under sName.
class ScopedWindowCheckProgram {
public:
    explicit ScopedWindowCheckProgram(const QString& sName, int images = 3);
    ~ScopedWindowCheckProgram();
    ScopedWindowCheckProgram(const ScopedWindowCheckProgram&) = delete;
    ScopedWindowCheckProgram& operator=(const ScopedWindowCheckProgram&) = delete;

    QString project;
};
// Opens the main window with the project at the desktop's font and at one and a half
// and twice its size, and hands each to check with the "@scale" its pictures' names end in.
class frmSlideShow;
void AtEveryFontScale(const QString& project, const std::function<void(frmSlideShow& w, const QString& at)>& check);
// The main window's status panels, which shorten their texts where the window is held to
// a screen narrower than the texts (the window checks take them as shortening on purpose).
class QLabel;
QList<const QLabel*> StatusPanels(const frmSlideShow& w);
// The files of the backup folder.
QStringList BackupFiles();
