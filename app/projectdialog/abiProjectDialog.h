#pragma once
// The project dialog as the main window uses it: create a new project (mode 1),
// save the open project under a new name (2), restore a project from its built
// output (3) and open a project (4). The window fills the inputs, shows the dialog
// and reads the outputs when it was confirmed.
#include <QString>
#include <cstdint>
#include <memory>

class clsProject;
class QWidget;

enum eProjectDialogMode : int16_t {
    pdmCreateNew = 1,
    pdmSaveAs = 2,
    pdmRecover = 3,
    pdmOpen = 4,
};

class abiProjectDialog {
public:
    virtual ~abiProjectDialog() = default;

    // Inputs.
    virtual void setProjectFullPath(const QString& sPath) = 0;
    virtual void setProjectsFolder(const QString& sFolder) = 0;
    virtual void setSpellingAvail(bool bAvail) = 0;
    // Save As: the open project, which the dialog renames in place.
    virtual void setProject(std::shared_ptr<clsProject> cProject) = 0;

    // Shows the dialog modally; True when the user confirmed. An empty caption
    // shows the program's title.
    virtual bool ShowForm(QWidget* owner, int16_t iMode, const QString& sCaption) = 0;

    // Outputs.
    virtual QString ProjectFullPath() const = 0;
    virtual std::shared_ptr<clsProject> Project() const = 0;
    virtual QString ProjectFullPathOld() const = 0;
    virtual QString ProjectNameOld() const = 0;
};
