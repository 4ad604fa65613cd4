#pragma once
// A small window of the main window that stands in for the build dialog until it
// arrives: a build window with progress and Cancel.
#include "app/build/abiBuildDialog.h"
#include "app/build/clsBuildRun.h"
#include "app/generator/GenDriver.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The build window: the process label, two progress bars, Build, Cancel and Close.
class frmInterimBuild : public QDialog, public abiBuildDialog, public abiGenerateParent {
    Q_OBJECT
public:
    frmInterimBuild(std::function<bool()> saveCallBack, QWidget* parent = nullptr);

    // abiBuildDialog
    void setHost(abiBuildDialogHost* host) override { m_host = host; }
    void setProjectIsDirty(bool bDirty) override { m_dirty = bDirty; }
    bool ProjectIsDirty() const override { return m_dirty; }
    void setProjectFullPath(const QString& sPath) override { m_path = sPath; }
    void setProject(std::shared_ptr<clsProject> cProject) override { m_project = std::move(cProject); }
    void setImageEditor(clsImageEditor* cEditor) override { m_editor = cEditor; }
    void ShowForm(QWidget* owner) override;
    bool Cancel() const override { return m_cancel; }

    // abiGenerateParent
    bool SaveProjectCallBack() override { return m_saveCallBack ? m_saveCallBack() : true; }
    bool ShowLogForm(bool bAllowContinue, int16_t iShowTab) override;

    void Build();
    bool Building() const { return m_run.IsBuilding(); }
    void reject() override;

    QLabel* lblProcess = nullptr;
    QProgressBar* pgbInner = nullptr;
    QProgressBar* pgbOuter = nullptr;
    QPushButton* cmdBuild = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    std::function<bool()> m_saveCallBack;
    abiBuildDialogHost* m_host = nullptr;
    std::shared_ptr<clsProject> m_project;
    clsImageEditor* m_editor = nullptr;
    QString m_path;
    bool m_dirty = false;
    bool m_cancel = false;
    clsBuildRun m_run;
};
