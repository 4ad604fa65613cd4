#pragma once
// What the image workspace needs of the main window that owns it: the open
// project, its changed flag, the auto-backup timer, the status bar and the
// image-dependent commands.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class clsProject;
class QWidget;

class abiWorkspaceWindow {
public:
    virtual ~abiWorkspaceWindow() = default;
    virtual QWidget* OwnerWindow() = 0;
    virtual std::shared_ptr<clsProject> WorkspaceProject() const = 0;
    virtual void SetDirty(bool bDirty) = 0;
    virtual void EnableAutoBackupTimer(bool bEnable) = 0;
    virtual void SetStatusPanelText(const QString& sKey, const QString& sText) = 0;
    virtual void UpdateImageCommands() = 0;
    virtual void UpdateWindowCaption() = 0;
    virtual void CloseFindDialog(bool bUnload) = 0;
    virtual void ResetUndoStack() = 0;
    // The toolbar button "Zoom".
    virtual void EnableZoomButton(bool bEnable) = 0;
    virtual void ShowHelpTopic(int32_t lTopic) = 0;
    virtual QString HelpFile() const = 0;
    // The program-wide image filter.
    virtual QString ImageFilter() const = 0;
    // The load check around measuring the images (1 before, 2 after).
    virtual void SetLoadCheck(const QString& sProjectName, int32_t lFlag) = 0;
};

// The open dialog through which images are added. ShowOpen answers False on Cancel;
// the chosen names come back whole as a list, in the dialog's order.
struct ImageOpenRequest {
    bool AllowDupes = false;
    QString Caption;
    QString Filter;
    QString InitialFolder;
    QString HelpFile;
    int32_t MaxMultiSelect = 32767;
};

class abiImageFileDialog {
public:
    virtual ~abiImageFileDialog() = default;
    virtual bool ShowOpen(QWidget* owner, const ImageOpenRequest& request) = 0;
    // The folder of the chosen files, ending in "/".
    virtual QString ReturnFolder() const = 0;
    virtual QStringList ReturnFileNames() const = 0;
};

// The dialogs library's open dialog, with the settings of the request.
std::unique_ptr<abiImageFileDialog> CreateImageOpenDialog();
