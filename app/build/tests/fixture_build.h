#pragma once
// Shared pieces of the build dialog's tests: a host that records the dialog's
// events, a small project of generated photos in a temporary folder with every
// output on, and a way to act on the next modal window or pop-up menu.
#include "app/build/abiBuildDialog.h"
#include "app/imaging/clsImageEditor.h"
#include "modal_window.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"
#include "platform/imaging/PictureView.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QMenu;
class frmGenerate;
class QWidget;

struct RecordingHost : abiBuildDialogHost {
    QStringList calls;
    bool dirty = false;
    bool saveOk = true;
    // What ConditionalSave does: 6 save, 7 go on without saving, 2 stop.
    int32_t conditionalAnswer = 6;
    // The event that throws an error when raised (its name), none when empty.
    QString throwOn;

    bool ConditionalSave(bool& bSaved) override;
    void EnableAutoBackupTimer(bool bEnable) override;
    void ProjectIsDirty() override;
    bool IsProjectDirty() override;
    bool SaveProjectToFile() override;
    void ShowProjectStats() override;
    void ReloadPreviewImage() override { record(QStringLiteral("ReloadPreviewImage")); }
    bool PreviewSize(int32_t& w, int32_t& h) override
    {
        w = 640;
        h = 480;
        return true;
    }
    void SpellCheck(QString&, bool&) override {}
    void UpdateDisplayedAR() override { record(QStringLiteral("UpdateDisplayedAR")); }
    void record(const QString& sCall);
};

// A project of a few photos of two kinds (JPEG and PNG) below a temporary folder,
// every output switched on and marked for building, the real templates.
struct BuildProjectFixture {
    explicit BuildProjectFixture(int iPhotos = 3, int iWidth = 160);
    ~BuildProjectFixture();
    QString photo(int i) const;

    QTemporaryDir dir;
    QString oldDefaults;
    std::unique_ptr<ScopedOriginalDefaults> original;
    QString projectFolder, projectFile;
    std::shared_ptr<clsProject> project;
    imaging::PictureView input, cache, background;
    clsImageEditor editor;
};

// The real build dialog over a fixture's project; the generator's save is recorded
// by the host as "SaveProjectCallBack".
struct DialogOverProject {
    explicit DialogOverProject(BuildProjectFixture& f);
    ~DialogOverProject();
    // Shows the dialog and runs act in it; act must close it.
    void show(const std::function<void(frmGenerate*)>& act);
    RecordingHost host;
    std::unique_ptr<frmGenerate> owned;
    frmGenerate& dlg;
};

// Clicks a check box on its box (a click right of a short caption misses it).
void ClickCheckBox(QWidget* box);
// Forgets what the build dialog remembered in the settings store.
void ForgetBuildDialogSettings();
// Picks the item with this text from the next pop-up menu (empty: closes it with Escape).
void PickFromNextMenu(const QString& sText);
