// The main program's modes of the project dialog: a new project, Save As with the
// copy of the project's own source folders, and the checks and folder set-up
// behind OK.
#include "app/projectdialog/frmProjectDialog.h"

#include "app/projectdialog/modDialogSteps.h"
#include "app/controls/BuddyBox.h"
#include "common/modExecLog.h"
#include "common/modProjectStats.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modViewFields.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modIniFiles.h"
#include "app/shell/modProgramFolders.h"
#include "controls/misc/NoFocButton.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "visualtools/clsOrviFileTool.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using dialogsteps::step;

namespace {
QString Describe(const std::exception& e, bool bWithNumber)
{
    return dialogsteps::ErrorText(e, bWithNumber);
}
} // namespace

// Brings a path to one spelling so that two paths can be compared as text. An existing path comes
// back with its links resolved. For one that does not exist canonicalFilePath is empty, and the
// absolute path is merely tidied: "/p/x/../Trip/" gives "/p/Trip" even before that folder is made.
QString ResolvedPath(const QString& sPath)
{
    QString p = sPath;
    // The size test keeps the root "/" from being cut to an empty string.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const QString canon = QFileInfo(p).canonicalFilePath();
    return canon.isEmpty() ? QDir::cleanPath(QFileInfo(p).absoluteFilePath()) : canon;
}


// True when the path is the folder itself or lies at any depth inside it. A blank argument gives
// false, so a path that was not set matches no folder.
bool FolderIsOrContains(const QString& sFolder, const QString& sPath)
{
    if (sFolder.trimmed().isEmpty() || sPath.trimmed().isEmpty())
        return false;
    const QString folder = ResolvedPath(sFolder);
    const QString path = ResolvedPath(sPath);
    // The added slash keeps neighbours apart: "/p/Trip2/a" does not lie in "/p/Trip", though its
    // text starts that way. The root already ends in a slash, and a second one would match
    // nothing.
    return path == folder || path.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/'));
}

// Gives the text to show for an unusable name and an empty string for a usable one.
QString ProjectNameProblem(const QString& sName)
{
    static const QString kWhy = QStringLiteral(
        "The project name is also the name of its folder and file: it cannot be \".\" or \"..\", hold any of the "
        "characters / \\ : * ? \" < > | or a control character, or end in a point or a blank.");
    if (sName.isEmpty() || sName == QLatin1String(".") || sName == QLatin1String(".."))
        return kWhy;
    static const QString kReserved = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : sName)
        if (c.unicode() < 32 || c.unicode() == 127 || c.category() == QChar::Other_Control || kReserved.contains(c))
            return kWhy;
    if (sName.endsWith(QLatin1Char('.')) || sName.endsWith(QLatin1Char(' ')))
        return kWhy;
    // The length is taken in UTF-8 bytes, not characters, as file systems commonly allow 255 bytes
    // for one name; the 4 is for ".qxz". 251 plain letters pass and 252 do not, while 126 two-byte
    // letters already make 252 and are refused.
    if (sName.toUtf8().size() + 4 > 255)
        return QStringLiteral("The project name is too long for the name of a folder. Please enter a shorter Name.");
    return {};
}

void frmProjectDialog::ShowError(const std::exception& e, bool bWithNumber) const
{
    Ui().MsgBox(Describe(e, bWithNumber), vbExclamation, m_sDialogTitle);
}

// Shows the path the project will get: the projects folder "/p/" and the name "Trip" give
// "/p/Trip/Trip.qxz". LoadMainMode and WizardForward call it directly as well, because Qt sends no
// textChanged when the text set equals the old one.
void frmProjectDialog::ProjectNameChange()
{
    if (m_iMode == pdmOpen)
        return;
    const QString name = txtProjectName->text();
    const QString text = m_sShortProjectsFolder + name + QLatin1Char('/') + name + QStringLiteral(".qxz");
    txtProjectFolderDisplay->setText(text);
    txtProjectFolderDisplay->setCursorPosition(int(text.size()));
    if (chkUseProjectName->isChecked())
        txtProjectTitle->setText(name);
}

void frmProjectDialog::ConnectMainModes()
{
    // The recovery mode treats OK as the finish button of its last page, hence the index 2.
    connect(this, &frmProjectDialog::OkRequested, this, [this] {
        if (m_iMode == pdmRecover)
            WizardForward(2);
        else if (m_iMode == pdmCreateNew || m_iMode == pdmSaveAs)
            cmdOk_Click();
    });
    connect(txtProjectName, &QLineEdit::textChanged, this, [this] { ProjectNameChange(); });
    for (int i = 0; i < 3; ++i) {
        connect(cmdForward[i], &QPushButton::clicked, this, [this, i] { WizardForward(i); });
        connect(cmdPrior[i], &QPushButton::clicked, this, [this, i] { WizardPrior(i); });
        connect(cmdCancelWiz[i], &QPushButton::clicked, this, [this, i] { WizardCancel(i); });
        connect(cmdHelpWiz[i], &QPushButton::clicked, this, [this] {
            step([&] { ShowHelpTopic(0, helpFile.isEmpty() ? GetHelpFilePath() : helpFile, m_lHelpTopic); });
        });
    }
    connect(chkAppend, &QCheckBox::clicked, this, [this] { AppendClick(); });
    connect(chkMkeUniq, &QCheckBox::clicked, this, [this] { m_bOptionsChanged = true; });
    connect(bubAppendType, &BuddyBox::MouseUp, this,
            [this](int16_t&, int16_t&, float&, float&, int32_t&) { AppendTypeToggle(); });
    // BuildWizardPages creates this box, so it has to run before the connections are made.
    connect(bubFileName1, &BuddyBox::Click, this, [this](int32_t& area) { ChooseRecoveryFile(area); });
}

// The mode's set-up and the properties panel of modes 1 to 3 (loading runs it).
void frmProjectDialog::LoadMainMode()
{
    switch (m_iMode) {
    case pdmCreateNew: {
        {
            // The inner braces end the guard as soon as the project is constructed, so the rest of
            // the set-up runs without it.
            ScopedOriginalDefaults userDefaults(false);
            m_cProject = std::make_shared<clsProject>();
        }
        // ApplyDialogFields stores this value when it succeeds. Until one is stored, the new
        // project's own value is the default.
        txtPreparedBy->setText(platform::GetSetting(m_sAppName, QStringLiteral("ProjectDialog"),
                                                    QStringLiteral("MRUPreparedBy"), m_cProject->PreparedBy()));
        chkUseProjectName->setChecked(mnuOptionsUseProjectNameByDefault->isChecked());
        ShowTextButtons(true);
        if (cmdDelete)
            cmdDelete->show();
        break;
    }
    case pdmSaveAs:
        if (!m_cProject)
            RaiseError(91, QStringLiteral("frmProjectDialog"), QStringLiteral("There is no project to save."));
        // The old name and path are kept before anything changes: PrepareProjectFolder puts them
        // back when the new folder cannot be made, and CopyCachedAndRecoveredFiles finds the old
        // source folders through the path.
        m_sProjectNameOld = m_cProject->ProjectName();
        m_sProjectFullPathOld = m_sProjectFullPath;
        txtPreparedBy->setText(m_cProject->PreparedBy());
        chkUseProjectName->setChecked(m_cProject->UseProjectName());
        ShowTextButtons(true);
        if (cmdDelete)
            cmdDelete->show();
        break;
    case pdmRecover: {
        const RecoveryWizardTexts& t = WizardTexts();
        step([&] { SetupBuddyBox(bubFileName1, 2, 0, 0); });
        for (int i = 0; i < 3; ++i) {
            cmdPrior[i]->setText(t.back);
            cmdForward[i]->setText(i == 2 ? t.finish : t.next);
        }
        cmdPrior[0]->hide();
        if (cmdDelete)
            cmdDelete->hide();
        // The wizard's own buttons lead; the dialog's lie under its pages.
        for (QWidget* w : std::initializer_list<QWidget*>{cmdOk, cmdCancel, cmdHelp, cmdOpen, tglOptions})
            if (w)
                w->hide();
        // The wizard starts with no project and no file read, so leaving its second page has to go
        // through GetRDObj first.
        m_cProject.reset();
        m_sRecoveryFile.clear();
        m_sLastReadFile.clear();
        ShowWizardPage(chkSkpIntro->isChecked() ? 1 : 0);
        break;
    }
    default: break;
    }
    if (m_iMode != pdmRecover)
        setWindowTitle(m_sDialogTitle);
    if (m_iMode == pdmCreateNew || m_iMode == pdmSaveAs) {
        clsProject& p = *m_cProject;
        txtProjectName->setText(p.ProjectName());
        dtpDatePrepared->setDateTime(p.DatePrepared());
        // The box may show the project name instead of the title. The title itself goes into
        // m_sRememberedTitle, which ApplyDialogFields writes to the project, so the name in the
        // box does not overwrite it.
        txtProjectTitle->setText(chkUseProjectName->isChecked() ? p.ProjectName() : p.ProjectTitle());
        m_sRememberedTitle = p.ProjectTitle();
        txtProjectDesc->setPlainText(p.ProjectDesc());
        dtpProjectDate->setDateTime(p.ProjectDate());
        ProjectNameChange();
    } else if (m_iMode == pdmRecover) {
        chkShowProperties->setChecked(false);
    }
}

void frmProjectDialog::cmdOk_Click()
{
    try {
        if (ApplyDialogFields())
            Unload(false);
    } catch (const std::exception& e) {
        ShowError(e, false);
    }
}

// Shared by OK and by the wizard's last page. The folder comes first, since it can still be
// refused; the other fields reach the project once the folder is there. On false the dialog stays
// open with its entries.
bool frmProjectDialog::ApplyDialogFields()
{
    try {
        if (!PrepareProjectFolder())
            return false;
        clsProject& p = *m_cProject;
        p.setPreparedBy(txtPreparedBy->text());
        p.setDatePrepared(dtpDatePrepared->dateTime());
        p.setProjectName(txtProjectName->text());
        p.setProjectTitle(m_sRememberedTitle);
        p.setProjectDesc(txtProjectDesc->toPlainText());
        p.setProjectDate(dtpProjectDate->dateTime());
        p.setUseProjectName(chkUseProjectName->isChecked());
        // Built from OutFolder, which PrepareProjectFolder has just pointed to the new folder, so
        // this line must not move above that call.
        m_sProjectFullPath = clsFileTool::instance().PreparePath(p.OutFolder()) + p.ProjectName() + QStringLiteral(".qxz");
        step([&] {
            platform::SaveSetting(m_sAppName, QStringLiteral("ProjectDialog"), QStringLiteral("MRUPreparedBy"),
                                  p.PreparedBy());
        });
        return true;
    } catch (const std::exception& e) {
        ShowError(e, false);
        return false;
    }
}

// Runs the checks on the name first and touches the project after the last of them, so a refusal
// leaves it as it was. Then it renames the project, points its folders to the new place and has
// the folder created.
bool frmProjectDialog::PrepareProjectFolder()
{
    const clsFileTool& ft = clsFileTool::instance();
    const QString caption = windowTitle();
    bool bResult = false;
    bool bChanged = false;
    // Undoes the renaming for Save As, where m_cProject is the project the user already had. In
    // the other modes there is no earlier name or folder to return to.
    auto restoreOld = [&] {
        if (m_iMode != pdmSaveAs || !bChanged || !m_cProject)
            return;
        step([&] {
            m_cProject->setProjectName(m_sProjectNameOld);
            m_cProject->InitOutFolders(ft.parsePath(m_sProjectFullPathOld).Dir);
        });
    };
    try {
        txtProjectName->setText(txtProjectName->text().trimmed());
        if (ValidateRequired(txtProjectName, QStringLiteral("ProjectName"), caption, nullptr, 0, vbOKOnly))
            return false;
        txtPreparedBy->setText(txtPreparedBy->text().trimmed());
        if (ValidateRequired(txtPreparedBy, QStringLiteral("PreparedBy"), caption, nullptr, 0, vbOKOnly))
            return false;
        const QString name = txtProjectName->text();
        if (const QString why = ProjectNameProblem(name); !why.isEmpty()) {
            Ui().MsgBox(why, vbExclamation, caption);
            step([&] { txtProjectName->setFocus(); });
            return false;
        }
        const QString folder = ft.PreparePath(m_sProjectsFolder + name);
        // The old project file must not lie anywhere in the target folder. With an old path of
        // "/p/Trip/Trip.qxz" the name "Trip" gives "/p/Trip/" and is refused. Where no old path is
        // set, the test is false.
        if (FolderIsOrContains(folder, m_sProjectFullPathOld)) {
            Ui().MsgBox(QStringLiteral("A project cannot be Saved-As to itself. Please select a different name to "
                                       "save to."),
                        vbExclamation, caption);
            return false;
        }
        const int32_t len = int32_t((folder + name + QStringLiteral(".qxz")).size());
        if (len >= 261) {
            // The name occurs twice in the path, as folder and as file, so cutting one character
            // saves two. A path of 265 is 5 over; 5 / 2 = 2.5, rounded up to 3 characters.
            Ui().MsgBox(QStringLiteral("The project name is too long by ") +
                            QString::number(Ceiling(double(len - 260) / 2.0)) + QStringLiteral(" characters.") +
                            QStringLiteral("\r\n\r\nPlease enter a shorter Name."),
                        vbExclamation, caption);
            return false;
        }
        if (m_iMode != pdmSaveAs && FolderIsOrContains(folder, m_sOpenProjectPath)) {
            Ui().MsgBox(QStringLiteral("You cannot replace the currently open project. Please enter a different Name."),
                        vbExclamation, caption);
            return false;
        }
        // m_sOutRoot holds the images that GetRDLoad has yet to copy; a target that is or contains
        // this folder would put them at risk before they are read.
        if (m_iMode == pdmRecover && FolderIsOrContains(folder, m_sOutRoot)) {
            Ui().MsgBox(QStringLiteral("The project is recovered from the output in this folder: it cannot be "
                                       "replaced. Please enter a different Name."),
                        vbExclamation, caption);
            return false;
        }
        if (!m_cProject)
            RaiseError(91, QStringLiteral("PrepareProjectFolder"), QStringLiteral("There is no project."));
        // Set before the first change, so that an exception inside either of the next two calls is
        // undone too.
        bChanged = true;
        m_cProject->setProjectName(name);
        m_cProject->InitOutFolders(folder);
        const bool made =
            m_variant.createProjectOutFolder ? m_variant.createProjectOutFolder(*m_cProject) : false;
        if (made) {
            bResult = true;
            // Copying needs the new folder, and its failures go to a log instead of into this
            // result: a Save As with one image not copied still succeeds.
            if (m_iMode == pdmSaveAs)
                CopyCachedAndRecoveredFiles();
            WriteProjectIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"), QStringLiteral("1"),
                                 m_cProject->OutFolder());
        } else {
            restoreOld();
        }
        return bResult;
    } catch (const std::exception&) {
        restoreOld();
        return false;
    }
}

// Works in two passes. The first makes the new folders and gathers the file names, so that the
// progress bar knows its total before the second starts to copy. The project already points to the
// new folder, so the old one is found through m_sProjectFullPathOld.
void frmProjectDialog::CopyCachedAndRecoveredFiles()
{
    static const QString kTitle = QStringLiteral("CopyCachedAndRecoveredFiles");
    const clsFileTool& ft = clsFileTool::instance();
    struct Kind {
        const char* folder;
        const char* noFolder;
        const char* caption;
        const char* noCopy;
    };
    static const Kind kinds[3] = {
        {"CachedSourceImages", "Could not create folder for project's cached source images ",
         "Copying Cached Source Images...", "Could not copy the project's cached source image "},
        {"RecoveredSourceImages", "Could not create folder for project's recovered source images ",
         "Copying Recovered Source Images...", "Could not copy the the project's recovered source image "},
        {"CroppedSourceImages", "Could not create folder for project's cropped source images ",
         "Copying Cropped Source Images...", "Could not copy the the project's cropped source image "},
    };
    QString oldDir[3], newDir[3];
    QStringList names[3];
    bool made[3] = {false, false, false};
    QString oldHome;
    int32_t work = 0;
    try {
        Ui().SetMousePointer(vbHourglass);
        const QString oldFolder = ft.PreparePath(ft.parsePath(m_sProjectFullPathOld).Dir);
        const QString newFolder = ft.PreparePath(m_cProject->OutFolder());
        ClearExecLog();
        for (int k = 0; k < 3; ++k) {
            oldDir[k] = oldFolder + QLatin1String(kinds[k].folder) + QLatin1Char('/');
            newDir[k] = newFolder + QLatin1String(kinds[k].folder) + QLatin1Char('/');
            // A project without this folder has nothing to copy; made[k] stays false and the
            // second pass skips it without a log line.
            if (!ft.DirExists(oldDir[k]))
                continue;
            made[k] = clsOrviFileTool::instance().CreateFolderExxx(newDir[k], QString(), 0,
                                                                   OnlyRemoveContainedFilesAndSubFolders, false, false,
                                                                   true, QString(), ResolvedPath(newFolder));
            if (!made[k]) {
                AppendExecLog(QLatin1String(kinds[k].noFolder) + newDir[k]);
                continue;
            }
            // Only the files are copied; a folder inside is not part of the project.
            const Collection<QString> found = GetFileList(oldDir[k], QStringLiteral("*.*"));
            for (int32_t i = 1; i <= found.Count(); ++i) {
                const QFileInfo info(oldDir[k] + found.Item(i));
                if (info.isFile())
                    names[k] << found.Item(i);
            }
            // The total counts files, and the home page folder below adds a single step whatever
            // it holds: 5 cached images, 3 cropped ones and a home page give 9.
            work += int32_t(names[k].size());
        }
        oldHome = oldFolder + QStringLiteral("RecoveredHomePage/");
        if (ft.DirExists(oldHome))
            ++work;
        else
            oldHome.clear();
    } catch (const std::exception& e) {
        Ui().SetMousePointer(vbDefault);
        Ui().MsgBox(QStringLiteral("Error copying the projects cached source files -- ") + Describe(e, false) +
                        QStringLiteral(" (") +
                        QString::number(dialogsteps::ErrorNumber(e)) +
                        QStringLiteral(")."),
                    vbExclamation, kTitle);
        step([&] { setWindowTitle(m_sDialogTitle); });
        step([&] { fraProgress->hide(); });
        return;
    }
    if (work > 0) {
        step([&] { ShowProgress(0, work, 0, true); });
        for (int k = 0; k < 3; ++k) {
            if (!made[k] || !ft.DirExists(newDir[k]))
                continue;
            step([&] { setWindowTitle(QLatin1String(kinds[k].caption)); });
            for (const QString& name : names[k]) {
                step([&] {
                    const QString src = oldDir[k] + name;
                    const QString dst = newDir[k] + name;
                    // Zero means success. A failed file is logged and the loop goes on;
                    // StepProgress runs for it as well, so the bar still reaches its total.
                    if (platform::CopyFileAtomic(src, dst) != 0)
                        AppendExecLog(QLatin1String(kinds[k].noCopy) + src);
                    else
                        SyncFileTime(src, dst, false);
                });
                StepProgress();
            }
        }
        if (!oldHome.isEmpty()) {
            step([&] { setWindowTitle(QStringLiteral("Copying Recovered Custom Home-Page...")); });
            bool copied = false;
            // The flag starts as false, so a copy that does not finish is logged as failed.
            step([&] { copied = CopyFolderFiles(oldHome, m_cProject->OutFolder(), 0, false, true); });
            if (!copied)
                AppendExecLog(QStringLiteral("Could not copy the project's recovered custom home page ") + oldHome);
            StepProgress();
        }
        step([&] { ShowProgress(0, 0, 0, false); });
        step([&] { fraProgress->hide(); });
        step([&] { setWindowTitle(m_sDialogTitle); });
    }
    Ui().SetMousePointer(vbDefault);
    ShowExecLog(QString(), kTitle,
                QStringLiteral("Not all of the project's cached source files could be copied.") +
                    QStringLiteral("\r\n\r\nDo you want to view the Log?"));
}
