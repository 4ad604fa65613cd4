/*
 * Asks for a new project's name and carries out the create, open and save-as modes of the project
 * dialog. The name prompt closes on OK only when CheckName has no objection, so CreateNew gets a
 * name that had no folder at that moment. ShowForm chooses the steps by mode and returns true once
 * the members behind the getters hold the result. The caller has to set the projects folder
 * beforehand, and save-as needs a project as well. Save-as changes only the project in memory; the
 * file itself is not written here.
 */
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

// ---- new project name ----

frmNewProjectName::frmNewProjectName(const QString& sProjectsFolder, QWidget* parent)
    : QDialog(parent), m_projectsFolder(sProjectsFolder)
{
    setObjectName(QStringLiteral("frmNewProjectName"));
    setWindowTitle(QStringLiteral("Create New Project"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Project Name:"), this));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    layout->addWidget(txtName);
    auto* where = new QLabel(QStringLiteral("The project's folder is made in ") + sProjectsFolder, this);
    where->setWordWrap(true);
    layout->addWidget(where);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    cmdOK = buttons->button(QDialogButtonBox::Ok);
    cmdCancel = buttons->button(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    // OK goes through this class's accept(), so the name is checked before the dialog can close;
    // Cancel skips the check.
    connect(buttons, &QDialogButtonBox::accepted, this, &frmNewProjectName::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmNewProjectName::reject);
}

QString frmNewProjectName::ProjectName() const
{
    // Trimmed here so that the check and the folder creation see the same text: "  Trip " gives
    // "Trip", and blanks alone give the empty name that CheckName refuses.
    return txtName->text().trimmed();
}

QString frmNewProjectName::CheckName(const QString& sName, const QString& sProjectsFolder)
{
    if (sName.isEmpty())
        return QStringLiteral("Please enter a name for the project.");
    // A "/" would make nested folders, "." and ".." name folders that already exist, and a null
    // character cannot be part of a path.
    if (sName.contains(QLatin1Char('/')) || sName == QStringLiteral(".") || sName == QStringLiteral("..") ||
        sName.contains(QChar(0)))
        return QStringLiteral("The project name must be a single folder name (no \"/\").");
    // The two parts are joined as they are, so the projects folder must end in "/": "/p/" and
    // "Trip" test "/p/Trip". A plain file of that name is refused too.
    if (QFileInfo::exists(sProjectsFolder + sName))
        return QStringLiteral("The Project '") + sName + QStringLiteral("' Already Exists.");
    return {};
}

void frmNewProjectName::accept()
{
    const QString why = CheckName(ProjectName(), m_projectsFolder);
    if (!why.isEmpty()) {
        Ui().MsgBox(why, vbExclamation, QStringLiteral("Create New Project"));
        txtName->setFocus();
        // Leaving without QDialog::accept() keeps exec() running, with the typed text still there
        // to correct.
        return;
    }
    QDialog::accept();
}

// ---- the project dialog's interim ----

bool frmInterimProjectDialog::CreateNew(const QString& sName)
{
    auto project = std::make_shared<clsProject>();
    project->setProjectName(sName);
    // With "/p/" and "Trip" the folder is "/p/Trip/" and the project file "/p/Trip/Trip.qxz".
    const QString folder = m_projectsFolder + sName + QLatin1Char('/');
    project->InitOutFolders(folder);
    // m_project and m_path change only after this succeeds, so a failure leaves the earlier
    // project and path in place.
    if (!CreateProjectOutFolder(*project, 0, true))
        return false;
    m_project = project;
    m_path = folder + sName + QStringLiteral(".qxz");
    return true;
}

bool frmInterimProjectDialog::ShowForm(QWidget* owner, int16_t iMode, const QString& sCaption)
{
    const QString caption = sCaption.isEmpty() ? AppTitle() : sCaption;
    switch (iMode) {
    case pdmCreateNew: {
        frmNewProjectName dlg(m_projectsFolder, owner);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        if (!CreateNew(dlg.ProjectName())) {
            Ui().MsgBox(QStringLiteral("The project folder could not be created in ") + m_projectsFolder, vbExclamation,
                        caption);
            return false;
        }
        return true;
    }
    case pdmOpen: {
        std::unique_ptr<frmProjectDialog> dlg = CreateMainProjectDialog();
        dlg->setProjectFullPath(m_path);
        dlg->setProjectsFolder(m_projectsFolder);
        dlg->setSpellingAvail(false);
        // A cancelled dialog leaves m_path as it was.
        if (!dlg->ShowForm(owner, pdmOpen, sCaption))
            return false;
        m_path = dlg->ProjectFullPath();
        return true;
    }
    case pdmSaveAs: {
        if (!m_project)
            return false;
        const QString chosen =
            ShowSaveFileDialog(m_projectsFolder, QStringLiteral("Save Project As"),
                               QStringLiteral("Tessaly Projects (*.qxz)|*.qxz"), QStringLiteral("qxz"), owner);
        if (chosen.isEmpty())
            return false;
        // Kept before the next lines overwrite them; ProjectFullPathOld and ProjectNameOld hand
        // them out.
        m_pathOld = m_path;
        m_nameOld = m_project->ProjectName();
        m_path = chosen;
        // Only the last suffix is dropped: "/p/My.Trip.qxz" names the project "My.Trip". The
        // output folders then follow the folder of the new file.
        m_project->setProjectName(QFileInfo(m_path).completeBaseName());
        m_project->InitOutFolders(clsOpenProject::FolderOf(m_path));
        return true;
    }
    default:
        Ui().MsgBox(QStringLiteral("Project Recovery comes with the project dialog; it is not part of this build yet."),
                    vbInformation, caption);
        return false;
    }
}
