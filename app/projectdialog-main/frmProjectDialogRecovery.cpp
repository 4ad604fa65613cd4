// The project dialog's recovery wizard: a new project made from the built output
// of a project, its full-size images becoming the new project's source images and
// a custom home page coming along.
#include "app/projectdialog/frmProjectDialog.h"

#include "app/controls/BuddyBox.h"
#include "app/projectdialog/modDialogSteps.h"
#include "app/shell/modOutputTree.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "app/shell/modValueFile.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modFileDialogs.h"
#include "app/shellforms/modTextHelpers.h"
#include "common/modExecLog.h"
#include "common/modProjectStats.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsStartUp.h"
#include "model/clsTripReport.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "visualtools/clsOrviFileTool.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPolygonF>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using dialogsteps::step;

namespace {

// The banner's picture: a folder with the arrow that brings it back.
QPixmap RecoveryPicture()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 110, 30), 1));
    p.setBrush(QColor(240, 190, 70));
    p.drawRoundedRect(QRectF(2.5, 9.5, 27, 19), 2, 2);
    p.drawRect(QRectF(2.5, 6.5, 10, 4));
    p.setPen(QPen(QColor(30, 110, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc starts at the top and runs 270 degrees to the right side; the triangle sits on its start
    // at (16, 12) and points right.
    p.drawArc(QRectF(9, 12, 14, 14), 90 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 110, 40));
    p.drawPolygon(QPolygonF({QPointF(16, 8), QPointF(21, 12), QPointF(16, 16)}));
    return pm;
}

// The last folder name of a folder path ("a/b/c/" gives "c").
QString LastFolderName(const QString& sFolder)
{
    return clsFileTool::instance().GetFolderName(sFolder, false);
}

} // namespace

// Adds the text to a name unless it is already there at that end, whatever its case, so a second
// pass does not double it. When the result would be too long the name is shortened: "Holiday" with
// a limit of 8 gives "Holida_R" for "_R" at the end and "R_Holida" for "R_" at the start.
QString ApplyAppendText(const QString& sName, const QString& sText, bool bAtEnd, int iMaxLen)
{
    if (sText.isEmpty())
        return sName;
    if (bAtEnd) {
        if (sName.endsWith(sText, Qt::CaseInsensitive))
            return sName;
        // QString::left returns the whole string for a negative count, so without the max a text
        // longer than the limit would keep the full name in front of it.
        return sName.left(std::max(0, iMaxLen - int(sText.size()))) + sText;
    }
    if (sName.startsWith(sText, Qt::CaseInsensitive))
        return sName;
    return (sText + sName).left(iMaxLen);
}

// Sets up the frames and boxes the dialog already has and creates the labels, lines and the file
// box that go with them. Pages 0 and 1 get a banner and a layout; page 2 gets neither, since it is
// shown together with the main area and its fields. ConnectMainModes uses bubFileName1, so it has
// to run later.
void frmProjectDialog::BuildWizardPages()
{
    const RecoveryWizardTexts& t = WizardTexts();
    for (int i = 0; i < 3; ++i)
        fraTabs[i]->setAutoFillBackground(true);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    const QPixmap picture = RecoveryPicture();
    for (int i = 0; i < 2; ++i) {
        shpMastHead[i] = new QFrame(fraTabs[i]);
        shpMastHead[i]->setObjectName(QStringLiteral("shpMastHead%1").arg(i));
        // The palette's Window colour is painted when the background is filled. White and black
        // are both fixed, so the title stays readable when the system uses dark colours.
        shpMastHead[i]->setAutoFillBackground(true);
        QPalette pal = shpMastHead[i]->palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        shpMastHead[i]->setPalette(pal);
        // The picture and the title lie on the white band.
        picIcon[i] = new QLabel(shpMastHead[i]);
        picIcon[i]->setObjectName(QStringLiteral("picIcon%1").arg(i));
        picIcon[i]->setPixmap(picture);
        picIcon[i]->resize(picture.size());
        lblMastHead[i] = new QLabel(t.mastHead, shpMastHead[i]);
        lblMastHead[i]->setObjectName(QStringLiteral("lblMastHead%1").arg(i));
        lblMastHead[i]->setFont(bold);
        lblMastHead[i]->setPalette(pal);
        lblMastHead[i]->adjustSize();
        linFoot[i] = new QFrame(fraTabs[i]);
        linFoot[i]->setObjectName(QStringLiteral("linFoot%1").arg(i));
        linFoot[i]->setFrameShape(QFrame::HLine);
        linFoot[i]->setFrameShadow(QFrame::Sunken);
        // The dialog's layout places the banner and the line (DialogLayout).
        lblHint[i] = new QLabel(t.hint[i], fraTabs[i]);
        lblHint[i]->setObjectName(QStringLiteral("lblHint%1").arg(i));
    }
    Label11 = new QLabel(t.intro1, fraTabs[0]);
    Label12 = new QLabel(t.intro2, fraTabs[0]);
    for (QLabel* l : {Label11, Label12})
        l->setWordWrap(true);
    chkSkpIntro->setText(t.skipIntro);
    chkSkpIntro->setObjectName(QStringLiteral("chkSkpIntro"));

    bubFileName1 = new BuddyBox(fraTabs[1], QStringLiteral("bubFileName1"));
    bubFileName1->setObjectName(QStringLiteral("bubFileName1"));
    chkAppend->setText(t.appendCaption);
    chkAppend->setObjectName(QStringLiteral("chkAppend"));
    txtAppendText->setObjectName(QStringLiteral("txtAppendText"));
    lblAOption = new QLabel(t.appendTypeLabel, fraTabs[1]);
    bubAppendType->setObjectName(QStringLiteral("bubAppendType"));
    chkMkeUniq->setText(t.makeUnique);
    chkMkeUniq->setObjectName(QStringLiteral("chkMkeUniq"));
    Label14 = new QLabel(t.namingNote, fraTabs[1]);
    Label14->setWordWrap(true);
    // The drawn boxes are as high as a text box, the type box as wide as its longer word.
    const int boxH = txtAppendText->sizeHint().height();
    const QFontMetrics fm(font());
    bubFileName1->setMinimumSize(Tw(3000), boxH);
    bubAppendType->setMinimumSize(std::max(Tw(1500), std::max(fm.horizontalAdvance(t.appendTypeWord[0]),
                                                              fm.horizontalAdvance(t.appendTypeWord[1])) +
                                                         2 * boxH),
                                  boxH);
    txtAppendText->setMinimumWidth(Tw(1500));

    // Each of the first two pages: its content under the banner, its buttons on the
    // dialog's button row (DialogLayout sets the margins that place them).
    const QMargins margins = m_mainArea->layout()->contentsMargins();
    for (int i = 0; i < 2; ++i) {
        auto* page = new QVBoxLayout(fraTabs[i]);
        auto* content = new QVBoxLayout;
        content->setContentsMargins(Tw(300), 0, Tw(300), 0);
        if (i == 0) {
            content->addWidget(Label11);
            content->addSpacing(Tw(120));
            content->addWidget(Label12);
            content->addSpacing(Tw(120));
            content->addWidget(chkSkpIntro);
            content->addStretch(1);
            content->addWidget(lblHint[0]);
        } else {
            content->addWidget(lblHint[1]);
            content->addWidget(bubFileName1);
            content->addSpacing(Tw(120));
            auto* options = new QGridLayout;
            options->addWidget(chkAppend, 0, 0);
            options->addWidget(txtAppendText, 0, 1);
            options->addWidget(lblAOption, 1, 0);
            options->addWidget(bubAppendType, 1, 1, Qt::AlignLeft);
            options->setColumnMinimumWidth(0, 0);
            options->setColumnStretch(2, 1);
            // The type of the text belongs to the switch above it.
            lblAOption->setIndent(Tw(270));
            content->addLayout(options);
            content->addWidget(chkMkeUniq);
            content->addSpacing(Tw(120));
            content->addWidget(Label14);
            content->addStretch(1);
        }
        page->addLayout(content, 1);
        auto* buttons = new QHBoxLayout;
        // The row takes the side margins of the main area, so the buttons line up with those of
        // the dialog itself.
        buttons->setContentsMargins(margins.left(), 0, margins.right(), 0);
        buttons->addStretch(1);
        for (QPushButton* b : {cmdPrior[i], cmdForward[i], cmdCancelWiz[i], cmdHelpWiz[i]})
            buttons->addWidget(b);
        page->addSpacing(Tw(120));
        page->addLayout(buttons);
    }
    for (int i = 0; i < 3; ++i) {
        cmdPrior[i]->setObjectName(QStringLiteral("cmdPrior%1").arg(i));
        cmdForward[i]->setObjectName(QStringLiteral("cmdForward%1").arg(i));
        cmdCancelWiz[i]->setObjectName(QStringLiteral("cmdCancelWiz%1").arg(i));
        cmdHelpWiz[i]->setObjectName(QStringLiteral("cmdHelpWiz%1").arg(i));
        cmdCancelWiz[i]->setText(QStringLiteral("&Cancel"));
        // Qt makes a push button in a dialog auto-default, and then the Enter key can press it.
        // Turning that off keeps Enter from moving the wizard on by accident.
        for (QPushButton* b : {cmdPrior[i], cmdForward[i], cmdCancelWiz[i], cmdHelpWiz[i]})
            b->setAutoDefault(false);
    }
}

// Switches the dialog between four views. Pages 0 and 1 replace the main area, page 2 shows the
// main area with the wizard's buttons over it, and a number outside 0 to 2 raises the progress
// panel; WizardForward passes -1 for that while files are copied.
void frmProjectDialog::ShowWizardPage(int iPage)
{
    const RecoveryWizardTexts& t = WizardTexts();
    // For -1 all three frames are hidden, and with them the buttons that could start the step
    // again during the copying.
    for (int i = 0; i < 3; ++i)
        if (i != iPage)
            fraTabs[i]->hide();
    m_iWizardPage = iPage;
    // The first two pages take the main area's place; the third lies over its buttons.
    m_mainArea->setVisible(iPage != 0 && iPage != 1);
    if (iPage < 0 || iPage > 2) {
        fraProgress->show();
        fraProgress->raise();
        setWindowTitle(t.copyingTitle);
        return;
    }
    fraProgress->hide();
    fraTabs[iPage]->show();
    fraTabs[iPage]->raise();
    setWindowTitle(t.pageTitle[iPage]);
    DialogLayout();
}

void frmProjectDialog::WizardPrior(int iPage)
{
    step([&] {
        if (iPage == 1 || iPage == 2)
            ShowWizardPage(iPage - 1);
    });
}

void frmProjectDialog::WizardCancel(int)
{
    Unload(true);
}

// Does the work of leaving a page: page 0 just moves on, page 1 reads the chosen project, page 2
// prepares the new project folder and copies the files into it. A step that gives no result leaves
// the user on its page or returns there, so the entries can be changed and tried again.
void frmProjectDialog::WizardForward(int iPage)
{
    try {
        if (iPage == 0) {
            ShowWizardPage(1);
        } else if (iPage == 1) {
            // A file already read is not read again, so edits made on page 2 survive going back
            // and forward. If an option for the name changed in between, just the name is built
            // anew. Choosing another file makes the two paths differ and leads to the other
            // branch.
            if (!m_sLastReadFile.isEmpty() && m_sRecoveryFile == m_sLastReadFile && m_cProject) {
                if (m_bOptionsChanged)
                    txtProjectName->setText(GetRecoveredProjectName(m_cProject->ProjectName()));
            } else {
                std::shared_ptr<clsProject> project = GetRDObj();
                // Page 1 stays in view and m_cProject keeps its old value. GetRDObj has left
                // m_sLastReadFile empty, so the next try reads the file again.
                if (!project)
                    return;
                m_cProject = project;
                clsProject& p = *project;
                txtPreparedBy->setText(p.PreparedBy());
                chkUseProjectName->setChecked(p.UseProjectName());
                txtProjectName->setText(GetRecoveredProjectName(p.ProjectName()));
                dtpDatePrepared->setDateTime(p.DatePrepared());
                txtProjectTitle->setText(p.ProjectTitleDisplay());
                m_sRememberedTitle = p.ProjectTitle();
                txtProjectDesc->setPlainText(p.ProjectDesc());
                dtpProjectDate->setDateTime(p.ProjectDate());
            }
            ProjectNameChange();
            // The name now matches the options, so a later pass without a change leaves an edited
            // name alone.
            m_bOptionsChanged = false;
            ShowWizardPage(2);
        } else if (iPage == 2) {
            // The order matters: ApplyDialogFields renames the project and sets its out folder,
            // and GetRDLoad copies into that folder.
            if (!ApplyDialogFields())
                return;
            ShowWizardPage(-1);
            if (GetRDLoad(m_sDialogTitle, false)) {
                Unload(false);
                return;
            }
            ShowWizardPage(2);
        }
    } catch (const std::exception& e) {
        ShowError(e, true);
    }
}

// Stores and shows the chosen path without opening the file; that waits for the forward button.
// Clicks outside the text and the button are ignored, and a cancelled choice keeps the earlier
// file.
void frmProjectDialog::ChooseRecoveryFile(int32_t lArea)
{
    if (lArea != BuddyBox::haTextBox && lArea != BuddyBox::haButton)
        return;
    try {
        const QString filter = m_variant.ownAppTitle() + QStringLiteral(" Projects (*.qxz)|*.qxz|All (*.*)|*.*");
        const QString folder = CreateProjectsFolder(0, true);
        QString hint = lblHint[1]->text();
        if (hint.endsWith(QLatin1Char(':')))
            hint.chop(1);
        QString file;
        // When openFileHook is set, it supplies the file in place of the dialog; either one
        // reports a choice by returning true.
        const bool chosen = openFileHook ? openFileHook(file) : ShowOpenFileDialog(file, hint, filter, folder, this);
        if (!chosen)
            return;
        m_sRecoveryFile = file.trimmed();
        ShowWizardFileName(m_sRecoveryFile);
        Ui().DoEvents();
    } catch (const std::exception& e) {
        ShowError(e, true);
    }
}

// The box gets a shortened form and the tooltips the full path. The box is for display: GetRDObj
// takes the path from m_sRecoveryFile.
void frmProjectDialog::ShowWizardFileName(const QString& sPath)
{
    step([&] {
        const QString path = sPath.trimmed();
        bubFileName1->SetText(ShortenPathForDisplay(path, 40, true, true), false);
        bubFileName1->SelectAllText();
        bubFileName1->setToolTip(path);
        bubFileName1->SetToolTipText2(path);
    });
}

// The word in the box is itself the state; there is no separate flag. The first word means at the
// end, as AppendAtEnd reads it, and any other text switches back to it. Through m_bOptionsChanged
// WizardForward then rebuilds the name.
void frmProjectDialog::AppendTypeToggle()
{
    const RecoveryWizardTexts& t = WizardTexts();
    step([&] {
        bubAppendType->SetText(bubAppendType->Text() == t.appendTypeWord[0] ? t.appendTypeWord[1] : t.appendTypeWord[0],
                               false);
    });
    m_bOptionsChanged = true;
}

bool frmProjectDialog::AppendAtEnd() const
{
    return bubAppendType->Text() == WizardTexts().appendTypeWord[0];
}

// Looks for a name that has no folder yet in the projects folder. With "Trip" and "Trip1" taken it
// gives "Trip2". After 2000 tries it returns the name without a number, so callers cannot rely on
// the result being free.
QString frmProjectDialog::MakeUniqueProjectName(const QString& sName, int iMaxLen) const
{
    const clsFileTool& ft = clsFileTool::instance();
    const QString first = sName.left(iMaxLen);
    if (!ft.DirExists(m_sProjectsFolder + first + QLatin1Char('/')))
        return first;
    for (int n = 1; n <= 2000; ++n) {
        const QString number = QString::number(n);
        // The number replaces the end of a name that fills the limit: with a limit of 5, "Trips"
        // becomes "Trip1", then "Trip2", and from 10 on "Tri10".
        const QString candidate = sName.left(iMaxLen - int(number.size())) + number;
        if (!ft.DirExists(m_sProjectsFolder + candidate + QLatin1Char('/')))
            return candidate;
    }
    return first;
}

// The order is needed: the text is added first, then the name is cut to 32 characters, and the
// search for a free name comes last, because a cut after it could drop the number or give a name
// that is taken.
QString frmProjectDialog::GetRecoveredProjectName(const QString& sName) const
{
    QString name = sName;
    if (chkAppend->isChecked())
        name = ApplyAppendText(name, txtAppendText->text(), AppendAtEnd());
    name = name.left(32);
    if (chkMkeUniq->isChecked())
        name = MakeUniqueProjectName(name);
    return name;
}

// The guard gets true here, the opposite of a new project in LoadMainMode. GetRDObj uses the
// result just as a source of folder and file names and then lets it go.
std::shared_ptr<clsProject> frmProjectDialog::CreateDummyProject() const
{
    std::shared_ptr<clsProject> p;
    step([&] {
        ScopedOriginalDefaults builtIn(true);
        p = std::make_shared<clsProject>();
    });
    step([&] {
        if (p)
            p->InitOutFolders(m_sProjectsFolder + QStringLiteral("DummyProject/"));
    });
    return p;
}

// Finds the output folder that belongs to the chosen file, reads the project and reports what is
// missing. A null result covers refusals, failures and a user who does not want to continue. On
// the way it sets m_sOutRoot and m_sFullSizeFolder, which PrepareProjectFolder and GetRDLoad use
// later.
std::shared_ptr<clsProject> frmProjectDialog::GetRDObj()
{
    const RecoveryWizardTexts& t = WizardTexts();
    const clsFileTool& ft = clsFileTool::instance();
    try {
        // Cleared first and set again just before the successful return, so a failed read cannot
        // pass for a finished one in WizardForward.
        m_sLastReadFile.clear();
        const QString chosen = m_sRecoveryFile.trimmed();
        if (chosen.isEmpty()) {
            Ui().MsgBox(t.noFileChosen, vbExclamation, m_sDialogTitle);
            return nullptr;
        }
        const TPath_Spec spec = ft.parsePath(chosen);
        // The part after the last point is taken: "a.b.QXZ" gives "QXZ", which passes because case
        // is ignored. Without a point, section would return the whole name, hence the test for
        // one.
        const QString ext =
            spec.FName.contains(QLatin1Char('.')) ? spec.FName.section(QLatin1Char('.'), -1) : QString();
        if (ext.compare(QLatin1String("qxz"), Qt::CaseInsensitive) != 0 &&
            ext.compare(QLatin1String("kvq"), Qt::CaseInsensitive) != 0) {
            Ui().MsgBox(QStringLiteral("Invalid project file type '") + ext + QStringLiteral("'. Only ") +
                            m_variant.ownAppTitle() + QStringLiteral(" project files can be ") + t.operationWord +
                            QStringLiteral(".\r\nThese files have '.qxz' file extensions."),
                        vbExclamation, m_sDialogTitle);
            return nullptr;
        }
        const std::shared_ptr<clsProject> dummy = CreateDummyProject();
        m_sOutRoot.clear();
        m_sFullSizeFolder.clear();
        // The chosen project is not open yet, so the names come from the dummy. Its folders lie
        // elsewhere, so just the last name of each path is of use.
        const QString rootName = LastFolderName(dummy->clsHomePage()->OutFolder());
        const QString fullSizePart = LastFolderName(dummy->ImagesOutFolder()) + QLatin1Char('/') +
                                     LastFolderName(dummy->clsImageSizes()->Item(1)->OutFolder()) + QLatin1Char('/');
        m_sProjectFilesName = LastFolderName(dummy->OutProjectFilesFolder());
        m_sRecoveryFileName = dummy->OutProjectRecoveryFilename();

        const QString dir = ft.PreparePath(spec.Dir);
        // Two places are possible. An output root beside the project file is taken as it is;
        // otherwise the file is assumed to lie in a folder of the output. With a root named R,
        // "/p/R/files/a.qxz" has no "/p/R/files/R/" next to it, so the parent "/p/R/" is taken.
        if (ft.DirExists(dir + rootName + QLatin1Char('/')))
            m_sOutRoot = dir + rootName + QLatin1Char('/');
        else
            m_sOutRoot = ft.PreparePath(ft.ParentFolder(dir));
        m_sFullSizeFolder = m_sOutRoot + fullSizePart;
        if (!ft.DirExists(m_sFullSizeFolder)) {
            Ui().MsgBox(QStringLiteral("Cannot find the selected project's full size output images folder.\r\n\r\n") +
                            m_sFullSizeFolder + QStringLiteral("\r\n\r\nThe project cannot be ") + t.operationWord +
                            QLatin1Char('.'),
                        vbExclamation, m_sDialogTitle);
            return nullptr;
        }
        int32_t lErr = 0;
        QString version;
        int32_t count = -1;
        std::shared_ptr<clsProject> project =
            m_reader ? m_reader->OpenProject2New(spec.FullPath, false, true, lErr, version, count) : nullptr;
        if (!project)
            return nullptr;

        // The parts below are switched on and marked dirty, so that they do not count as already
        // built for the new project. These collections count from 1.
        project->clsSlideShow()->setGenerate(true);
        project->clsTripReport()->setGenerate(true);
        for (int32_t i = 1; i <= 3; ++i)
            project->clsGalleries()->Item(i)->setGenerate(true);
        project->clsCatalog()->setGenerate(true);
        project->clsHomePage()->setGenerate(true);
        project->clsSlideShow()->setImageIsDirty(true);
        project->clsTripReport()->setImageIsDirty(true);
        for (int32_t i = 1; i <= 3; ++i)
            project->clsGalleries()->Item(i)->setImageIsDirty(true);
        project->clsCatalog()->setImageIsDirty(true);
        project->clsHomePage()->setIsDirty(true);
        for (int32_t i = 1; i <= 4; ++i)
            project->clsImageSizes()->Item(i)->setImageIsDirty(true);

        ClearExecLog();
        bool found = false;
        bool listed = false;
        for (const auto& image : *project->clsImages()) {
            const QString name = image->FilenameConvt();
            // The name comes from the project file and is joined to a folder path, so anything but
            // a plain file name counts as not found. GetRDLoad applies the same test.
            if (IsPlainFileName(name) && ft.FileExists(m_sFullSizeFolder + name)) {
                found = true;
                continue;
            }
            if (!listed) {
                AppendExecLog(QStringLiteral("\r\nThe following source images could not be found:"));
                listed = true;
            }
            QString line = QStringLiteral("> ") + name;
            if (!image->Title().trimmed().isEmpty())
                line += QStringLiteral(" - ") + image->Title();
            AppendExecLog(line);
        }
        // One image found is enough to go on: with 1 of 10 there, the other 9 are listed in the
        // log and the user decides below. With none there is nothing to recover.
        if (!found) {
            Ui().SetMousePointer(vbDefault);
            Ui().MsgBox(QStringLiteral("Cannot find the selected project's full size output images.\r\n(The project "
                                       "was probably never built.)\r\n\r\nThe project cannot be ") +
                            t.operationWord + QLatin1Char('.'),
                        vbExclamation, m_sDialogTitle);
            return nullptr;
        }
        int32_t value = 0;
        // The lowest bit tells whether the home page is custom: 3 gives true, 2 gives false. If
        // the file cannot be read, the project keeps its own setting.
        if (ReadValueFile(m_sOutRoot + m_sProjectFilesName + QLatin1Char('/') + m_sRecoveryFileName, value))
            project->clsHomePage()->setHomePageIsCustom((value & 1) != 0);
        if (project->clsHomePage()->HomePageIsCustom()) {
            const QString page = m_sOutRoot + project->clsHomePage()->OutFilename();
            // A missing home page is logged and does not stop the recovery by itself; GetRDLoad
            // passes over it.
            if (!ft.FileExists(page)) {
                const QString heading = ExecLogIsEmpty() ? QStringLiteral("Errors ")
                                                         : QStringLiteral("\r\n==========\r\nAdditional errors ");
                AppendExecLog(heading + QStringLiteral("occurred ") + t.homePageWord +
                              QStringLiteral(" the custom home page:\r\n") +
                              QStringLiteral("> Could not find the custom home page file: ") + page);
            }
        }
        // Declining ends the method before m_sLastReadFile is set, so pressing forward again reads
        // the file anew.
        if (!ShowExecLogWithContinue(QString(), QString(),
                                     QStringLiteral("Do you want to continue the ") + t.continueWord + QLatin1Char('?'),
                                     QString(), m_lHelpTopic, 1))
            return nullptr;
        m_sLastReadFile = m_sRecoveryFile;
        return project;
    } catch (const std::exception& e) {
        Ui().SetMousePointer(vbDefault);
        ShowError(e, true);
        return nullptr;
    }
}

// Copies the images and the custom home page into the new project's folder and points the project
// to the copies. Single failures go to the log and still give true, on which WizardForward closes
// the dialog. False is for an images folder that cannot be made or an exception during the
// copying.
bool frmProjectDialog::GetRDLoad(const QString& sTitle, bool bQuiet)
{
    const RecoveryWizardTexts& t = WizardTexts();
    const clsFileTool& ft = clsFileTool::instance();
    bool bResult = false;
    try {
        Ui().SetMousePointer(vbHourglass);
        clsProject& p = *m_cProject;
        const QString projectFolder = ft.PreparePath(p.OutFolder());
        const QString owned = ResolvedPath(projectFolder);
        const QString imagesFolder = projectFolder + QStringLiteral("RecoveredSourceImages/");
        if (!clsOrviFileTool::instance().CreateFolderExxx(imagesFolder, QString(), 0,
                                                          OnlyRemoveContainedFilesAndSubFolders, false, false, bQuiet,
                                                          QString(), owned)) {
            Ui().SetMousePointer(vbDefault);
            return false;
        }
        // Taken after the images folder has been made: ResolvedPath follows links for existing
        // paths, so an earlier call could give a spelling that does not match in the comparison
        // below.
        const QString canonFullSize = ResolvedPath(m_sFullSizeFolder);
        const QString canonImages = ResolvedPath(imagesFolder);
        ClearExecLog();
        ShowProgress(0, p.clsImages()->Count(), 0, true);
        for (const auto& image : *p.clsImages()) {
            const QString name = image->FilenameConvt();
            const QString source = m_sFullSizeFolder + name;
            // An image that is missing was already listed by GetRDObj. It is passed over here,
            // keeps its path and still counts as a step.
            if (IsPlainFileName(name) && ft.FileExists(source)) {
                const QString target = imagesFolder + name;
                // Both ends must stay in their folders, whatever the project file said.
                const QString canonSource = ResolvedPath(source);
                // A link in the full-size folder resolves to its real file; if that lies in
                // another folder, the parents differ and the image is refused. The target may not
                // exist yet, so its parent is compared instead of the file itself.
                const bool inside = ResolvedPath(QFileInfo(canonSource).path()) == canonFullSize &&
                                    ResolvedPath(QFileInfo(target).path()) == canonImages;
                if (!inside || platform::CopyFileAtomic(source, target) != 0) {
                    AppendExecLog(QStringLiteral("The image could not be copied ") + source);
                } else {
                    // From here on the built image is the source, so edits recorded for the former
                    // one are dropped. The path is relative to the project, such as
                    // "./RecoveredSourceImages/a.jpg". An image whose copy failed keeps its former
                    // path and edits.
                    image->ResetImageLevelEdits();
                    image->setInFullPath(QStringLiteral("./RecoveredSourceImages/") + name);
                    SyncFileTime(source, target, false);
                }
            }
            StepProgress();
        }
        const auto home = p.clsHomePage();
        if (home->HomePageIsCustom()) {
            const QString heading = QStringLiteral("\r\n") + QString(80, QLatin1Char('=')) +
                                    QStringLiteral("\r\nThe Following Errors occurred ") + t.homePageWord +
                                    QStringLiteral(" the Custom HomePage:\r\n") + QString(80, QLatin1Char('='));
            const QString sourceFile = m_sOutRoot + home->OutFilename();
            if (ft.FileExists(sourceFile)) {
                const QString sourceRes = ft.PreparePath(m_sOutRoot + home->OutResourceFolderName());
                const QString homeFolder = projectFolder + QStringLiteral("RecoveredHomePage/");
                if (!clsOrviFileTool::instance().CreateFolderExxx(homeFolder, QString(), 0,
                                                                  OnlyRemoveContainedFilesAndSubFolders, false, false,
                                                                  bQuiet, QString(), owned)) {
                    AppendExecLog(heading);
                    AppendExecLog(QStringLiteral("Could Not Create the ") + t.folderWord + QStringLiteral(" Folder: ") +
                                  homeFolder);
                } else if (platform::CopyFileAtomic(sourceFile, homeFolder + home->OutFilename()) != 0) {
                    AppendExecLog(heading);
                    AppendExecLog(QStringLiteral("Could not copy the custom home page file ") + sourceFile);
                } else {
                    // A home page need not have a resource folder. If there is one and it cannot
                    // be copied, that is logged and the project still takes the copied page.
                    if (ft.DirExists(sourceRes)) {
                        bool copied = false;
                        step([&] { copied = CopyFolderFiles(sourceRes, homeFolder, 0, false, true); });
                        if (!copied) {
                            AppendExecLog(heading);
                            AppendExecLog(QStringLiteral("Could not copy the custom home page resource folder ") +
                                          sourceRes);
                        }
                    }
                    home->setInFullPath(QStringLiteral("./RecoveredHomePage/") + home->OutFilename());
                }
            }
        }
        // Set before the progress panel and the log are dealt with: the copying is over by now, so
        // an exception from there on is shown but does not turn the result to false.
        bResult = true;
        ShowProgress(0, 0, 0, false);
        Ui().SetMousePointer(vbDefault);
        ShowExecLog(QString(), sTitle,
                    QStringLiteral("There Were Errors, The Project Could Not Be Fully ") + t.completionWord +
                        QStringLiteral(".\r\n\r\nDo you want to view the Log?"));
    } catch (const std::exception& e) {
        Ui().SetMousePointer(vbDefault);
        ShowError(e, true);
    }
    return bResult;
}
