#include "app/shell/main/frmInterimDialogs.h"

#include "app/project/dialog/frmProjectDialog.h"

#include "app/build/frmLogDisplay.h"
#include "app/project/clsOptions.h"
#include "app/shell/forms/modFileDialogs.h"
#include "app/shell/main/clsOpenProject.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "model/clsProject.h"
#include "platform/core/UiServices.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// ---- the build window ----

frmInterimBuild::frmInterimBuild(std::function<bool()> saveCallBack, QWidget* parent)
    : QDialog(parent), m_saveCallBack(std::move(saveCallBack))
{
    setObjectName(QStringLiteral("frmInterimBuild"));
    setWindowTitle(QStringLiteral("Build Project"));
    auto* layout = new QVBoxLayout(this);
    lblProcess = new QLabel(QStringLiteral("Ready to build."), this);
    pgbOuter = new QProgressBar(this);
    pgbInner = new QProgressBar(this);
    layout->addWidget(lblProcess);
    layout->addWidget(pgbOuter);
    layout->addWidget(pgbInner);
    auto* row = new QHBoxLayout;
    cmdBuild = new QPushButton(QStringLiteral("&Build"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel Build"), this);
    cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    cmdCancel->setEnabled(false);
    row->addWidget(cmdBuild);
    row->addWidget(cmdCancel);
    row->addStretch();
    row->addWidget(cmdClose);
    layout->addLayout(row);
    resize(420, 150);
    connect(cmdBuild, &QPushButton::clicked, this, &frmInterimBuild::Build);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { m_run.CancelBuild(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

void frmInterimBuild::ShowForm(QWidget* owner)
{
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    m_cancel = false;
    lblProcess->setText(QStringLiteral("Ready to build."));
    pgbInner->setValue(0);
    pgbOuter->setValue(0);
    exec();
}

void frmInterimBuild::reject()
{
    if (m_run.IsBuilding()) {
        m_run.CancelBuild();
        return;
    }
    m_cancel = true;
    QDialog::reject();
}

void frmInterimBuild::Build()
{
    if (!m_project || m_run.IsBuilding())
        return;
    cmdBuild->setEnabled(false);
    cmdClose->setEnabled(false);
    cmdCancel->setEnabled(true);
    if (m_host)
        m_host->EnableAutoBackupTimer(false);
    bool dirty = false;
    const bool okToAutoSave = clsOptions::instance().ProjectSaveOptions() != 0;
    const bool built =
        m_run.BuildProject(this, *m_project, m_editor, m_path, okToAutoSave, pgbInner, pgbOuter, lblProcess, dirty);
    lblProcess->setText(built ? QStringLiteral("Build complete.") : QStringLiteral("The build did not complete."));
    if (m_host) {
        m_host->EnableAutoBackupTimer(true);
        m_host->ShowProjectStats();
        m_host->ReloadPreviewImage();
    }
    cmdBuild->setEnabled(true);
    cmdClose->setEnabled(true);
    cmdCancel->setEnabled(false);
}

bool frmInterimBuild::ShowLogForm(bool bAllowContinue, int16_t iShowTab)
{
    frmLogDisplay log(this);
    return log.ShowForm(bAllowContinue, iShowTab);
}
