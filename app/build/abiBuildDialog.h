#pragma once
// The build dialog as the main window uses it, and the requests the dialog makes
// of the main window while it is open (its events). Answers that the dialog reads
// back are return values.
#include <QString>
#include <cstdint>
#include <memory>

class clsImageEditor;
class clsProject;
class QWidget;

class abiBuildDialogHost {
public:
    virtual ~abiBuildDialogHost() = default;
    // Takes over the dialog's changed flag, then asks the save question; returns
    // whether the caller may go on; bSaved tells whether a save happened.
    virtual bool ConditionalSave(bool& bSaved) = 0;
    virtual void EnableAutoBackupTimer(bool bEnable) = 0;
    // The dialog wrote into the project.
    virtual void ProjectIsDirty() = 0;
    virtual bool IsProjectDirty() = 0;
    // Takes over the dialog's changed flag and saves the project to its file;
    // True when the save succeeded (also when nothing needed writing).
    virtual bool SaveProjectToFile() = 0;
    virtual void ShowProjectStats() = 0;
    virtual void ReloadPreviewImage() = 0;
    // The main window's preview area in pixels; always True.
    virtual bool PreviewSize(int32_t& lWidth, int32_t& lHeight) = 0;
    virtual void SpellCheck(QString& sText, bool& bChanged) = 0;
    virtual void UpdateDisplayedAR() = 0;
};

class abiBuildDialog {
public:
    virtual ~abiBuildDialog() = default;
    virtual void setHost(abiBuildDialogHost* host) = 0;
    virtual void setProjectIsDirty(bool bDirty) = 0;
    virtual bool ProjectIsDirty() const = 0;
    virtual void setProjectFullPath(const QString& sPath) = 0;
    virtual void setProject(std::shared_ptr<clsProject> cProject) = 0;
    virtual void setImageEditor(clsImageEditor* cEditor) = 0;
    // Shows the dialog modally over the owner.
    virtual void ShowForm(QWidget* owner) = 0;
    // The dialog was closed with Cancel.
    virtual bool Cancel() const = 0;
};
