#pragma once
// The main window's crop and source-copy procedures: it opens the crop window for
// the selected image and takes back its result, saves a cropped copy as a new image
// (its source copied into "CroppedSourceImages"), and checks the folder images are
// added from, offering to copy them into "CachedSourceImages" when they lie on a
// removable disk or inside a built project's output. Both folders lie in the
// project's output folder; the images refer to them by "./<folder>/<name>".
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class abiWorkspaceWindow;
class clsCoordinates;
class clsImage;
class clsImageEditor;
class clsImageWorkspace;
class clsProject;
class frmCustomCrop;
class QTreeWidget;

class clsCropWorkspace : public QObject {
    Q_OBJECT
public:
    // Hooks itself to the workspace: its crop button and the check of added images.
    clsCropWorkspace(abiWorkspaceWindow& host, clsImageWorkspace& workspace, clsImageEditor& editor, QTreeWidget* list,
                     QObject* parent = nullptr);

    // Opens the crop window for the selected image; True when something was saved. A failure
    // is shown in a message box and ends the command.
    bool ManualCrop();
    // The new image after the source (image in: the source; out: the new image, only when saved).
    void SaveCroppedImage(std::shared_ptr<clsImage>& image, const clsCoordinates& crop, bool& bSaved);
    // Inserts the image after the one with that key, in the project and in the list.
    std::shared_ptr<clsImage> InsertImageAfter(const std::shared_ptr<clsImage>& image, int16_t iLayerNo,
                                               const QString& sKey);
    QString GetUniqueImageKey(const QString& sBaseKey) const;
    void CheckImageSourceFolder(QStringList& names, QString& folder, bool& bOk);
    void CopyImagesToProjectFolder(QStringList& names, QString& folder, bool& bOk);
    // A file name from outside, made one path component: "/" and "\" become "_".
    static QString SafeFileComponent(const QString& sName);

    // The status-bar progress of the main window (show, minimum, maximum, value) and its step.
    std::function<void(bool, int32_t, int32_t, int32_t)> ShowStatusProgress;
    std::function<void()> StepStatusProgress;
    // The input-images warning: the choice (1 continue, 2 copy, 3 cancel) for a mode.
    std::function<int32_t(int32_t)> AskInputFiles;
    // Called with the crop window before it is shown (tests drive it from here).
    std::function<void(frmCustomCrop&)> BeforeShowCropWindow;

private:
    std::shared_ptr<clsProject> Project() const;
    // The crop window shown on the selected image and what it saved brought into the project.
    bool ShowCropWindow();
    QString SourceFolder(const QString& sName) const;

    abiWorkspaceWindow& m_host;
    clsImageWorkspace& m_ws;
    clsImageEditor& m_editor;
    QTreeWidget* m_list;
    bool m_cropWindowOpen = false;
};
