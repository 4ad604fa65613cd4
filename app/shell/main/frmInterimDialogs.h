#pragma once
// Small windows of the main window that stand in for the project dialog until it
// arrives: a name prompt for a new project and the file dialogs for Open and Save As.
#include "app/project/dialog/abiProjectDialog.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The name of a new project: one folder name, whose folder in the projects folder
// does not exist yet.
class frmNewProjectName : public QDialog {
    Q_OBJECT
public:
    frmNewProjectName(const QString& sProjectsFolder, QWidget* parent = nullptr);
    QString ProjectName() const;
    // Empty when the name is acceptable, else why not.
    static QString CheckName(const QString& sName, const QString& sProjectsFolder);
    void accept() override;

    QLineEdit* txtName = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    QString m_projectsFolder;
};

class frmInterimProjectDialog : public abiProjectDialog {
public:
    void setProjectFullPath(const QString& sPath) override { m_path = sPath; }
    void setProjectsFolder(const QString& sFolder) override { m_projectsFolder = sFolder; }
    void setSpellingAvail(bool) override {}
    void setProject(std::shared_ptr<clsProject> cProject) override { m_project = std::move(cProject); }
    bool ShowForm(QWidget* owner, int16_t iMode, const QString& sCaption) override;
    QString ProjectFullPath() const override { return m_path; }
    std::shared_ptr<clsProject> Project() const override { return m_project; }
    QString ProjectFullPathOld() const override { return m_pathOld; }
    QString ProjectNameOld() const override { return m_nameOld; }

    // A new project with the user defaults, its output tree made in a new folder
    // of the projects folder; its file is "<folder>/<name>.qxz".
    bool CreateNew(const QString& sName);

private:
    QString m_path;
    QString m_projectsFolder;
    QString m_pathOld;
    QString m_nameOld;
    std::shared_ptr<clsProject> m_project;
};

