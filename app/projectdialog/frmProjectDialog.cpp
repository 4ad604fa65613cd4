#include "app/projectdialog/frmProjectDialog.h"

#include "app/controls/BuddyBox.h"
#include "app/projectdialog/modDialogSteps.h"
#include "app/shell/ProjectFileCore.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modLaunch.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modProjectFile.h"
#include "app/shell/modSlideShow.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modTextHelpers.h"
#include "app/shellforms/modViewFields.h"
#include "common/modProjectStats.h"
#include "common/modSortListView.h"
#include "controls/misc/NoFocButton.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsHomePage.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/clsSHFileOp.h"
#include "tools/clsUtilityTool.h"
#include "tools/gclZqkToolErrors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>

namespace {

const QString kDialogSection = QStringLiteral("ProjectDialog");
const QString kMiscSection = QStringLiteral("MiscOptions");
constexpr int kClientHeight = 5010;
constexpr int kWideWidth = 10785;
constexpr int kNarrowWidth = 6885;
constexpr int kButtonLine = 4575;

bool ToBool(const QString& s, bool bDefault)
{
    const QString t = s.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n != 0 : bDefault;
}

QString BoolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

using dialogsteps::step;

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(frmProjectDialog::Tw(left), frmProjectDialog::Tw(top), frmProjectDialog::Tw(width),
                   frmProjectDialog::Tw(height));
}

// A small face for a picture button.
QIcon face(int kind)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    switch (kind) {
    case 0: // report view: lines
        for (int y = 3; y < 14; y += 3)
            p.drawLine(2, y, 13, y);
        break;
    case 1: // properties: a page
        p.drawRect(3, 1, 9, 13);
        p.drawLine(5, 5, 10, 5);
        p.drawLine(5, 8, 10, 8);
        break;
    case 2: // delete: a cross
        p.setPen(QPen(Qt::darkRed, 2));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
        break;
    case 3: // home page: a house
        p.drawLine(1, 8, 8, 1);
        p.drawLine(8, 1, 15, 8);
        p.drawRect(3, 8, 10, 6);
        break;
    default: // a folder, the list's picture 2
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(1, 4, 14, 10);
        p.drawRect(1, 2, 6, 2);
        break;
    }
    return QIcon(pm);
}

// The Windows error numbers of the folder list's refusals.
[[noreturn]] void RaisePathNotFound(const QString& sFolder)
{
    RaiseError(76, QStringLiteral("frmProjectDialog"), StandardErrorText(76) + QStringLiteral(": ") + sFolder);
}

} // namespace

ProjectDialogVariant MainProjectDialogVariant()
{
    ProjectDialogVariant v;
    v.skipIntroKey = QStringLiteral("SkpIntro");
    v.makeUniqueKey = QStringLiteral("MkeUniq");
    v.appendTypeDefault = QStringLiteral("Suffix");
    v.appendTextDefault = QStringLiteral("_R");
    v.dateColumnModified = GetWindowsVersion();
    v.hasDeleteButton = true;
    v.hasOptionsToggle = true;
    v.hasEditButtons = true;
    v.propertiesFrameName = QStringLiteral("fraProjectProperties");
    v.descLabel = QStringLiteral("Project Desc:");
    v.contextMenuName = QStringLiteral("mnuEdit2");
    v.okLeft = 3570;
    v.preparedByLeft = 4170;
    v.ownAppTitle = [] { return ShellAppTitle(); };
    v.createProjectOutFolder = [](clsProject& p) { return CreateProjectOutFolder(p, 0, false); };
    return v;
}

ProjectDialogVariant DiscWriterProjectDialogVariant()
{
    ProjectDialogVariant v;
    v.skipIntroKey = QStringLiteral("SkipIntro");
    v.makeUniqueKey = QStringLiteral("MakeUnique");
    v.appendTypeDefault = QStringLiteral("Suffix");
    v.appendTextDefault = QStringLiteral("_Recovered");
    v.dateColumnModified = false;
    v.hasDeleteButton = false;
    v.hasOptionsToggle = false;
    v.hasEditButtons = false;
    v.propertiesFrameName = QStringLiteral("frmProjectProperties");
    v.descLabel = QStringLiteral("Project Description:");
    v.contextMenuName = QStringLiteral("mnuEdit");
    v.okLeft = 3555;
    v.preparedByLeft = 4185;
    v.ownAppTitle = [] { return QCoreApplication::applicationName(); };
    v.createProjectOutFolder = [](clsProject&) { return true; };
    v.helpTopic = 3002;
    return v;
}

int16_t ReadStatusForError(int32_t lErrNumber, bool bFromDropList)
{
    const int32_t code = modErrors::IsObjError(lErrNumber) ? modErrors::GetErrorCode(lErrNumber) : lErrNumber;
    if (modErrors::IsObjError(lErrNumber) && code == projectfile::kErrNewerVersion)
        return prsNewerVersion;
    if (modErrors::IsObjError(lErrNumber) && code == projectfile::kErrInvalidFormat)
        return prsInvalid;
    if (bFromDropList && lErrNumber == 53)
        return prsNotFound;
    return prsOtherError;
}

QString ReadStatusText(int16_t iStatus)
{
    switch (iStatus) {
    case prsNotFound: return QStringLiteral("Project File not Found.");
    case prsInvalid: return QStringLiteral("Cannot Read Project File -- Invalid File Format.");
    case prsNewerVersion: return QStringLiteral("Cannot Read Project File -- Version Upgrade Required.");
    case prsOtherError: return QStringLiteral("Error Reading Project -- Click Open to Resolve Error.");
    default: return {};
    }
}

QString ShortFolderDisplay(const QString& sFolder)
{
    const clsFileTool& ft = clsFileTool::instance();
    const QString folder = ft.PreparePath(sFolder);
    QString name;
    const QString parent = ft.ParentFolder(folder, &name, false);
    const QString cleanParent = QDir::cleanPath(parent);
    if (parent.isEmpty() || cleanParent == QLatin1String("/") || folder == QLatin1String("/"))
        return folder;
    return QStringLiteral("/../") + ft.GetFolderName(parent, false) + QLatin1Char('/') +
           ft.GetFolderName(folder, false) + QLatin1Char('/');
}

const RecoveryWizardTexts& WizardTexts()
{
    static const RecoveryWizardTexts t = [] {
        RecoveryWizardTexts w;
        w.dialogTitle = QStringLiteral("Project Recovery");
        w.pageTitle[0] = QStringLiteral("Project Recovery - Introduction");
        w.pageTitle[1] = QStringLiteral("Project Recovery - Choose the Project File");
        w.pageTitle[2] = QStringLiteral("Project Recovery - Name and Properties");
        w.copyingTitle = QStringLiteral("Project Recovery - Copying Files...");
        w.mastHead = QStringLiteral("Project Recovery");
        w.intro1 = QStringLiteral(
            "This wizard makes a new project from the output of a project that has been built. The full-size "
            "images of the output become the new project's source images, and a custom home page is copied along.");
        w.intro2 = QStringLiteral(
            "You need the project file (.qxz) of the built output: the one in the project's folder beside "
            "\"WebRoot\", or its copy in the output's \"ProjectFiles\" folder.");
        w.skipIntro = QStringLiteral("Skip this page next time");
        w.hint[0] = QStringLiteral("Click Next to go on.");
        w.hint[1] = QStringLiteral("Choose the project file to recover:");
        w.hint[2] = QStringLiteral("Check the name and the properties, then click Finish.");
        w.appendCaption = QStringLiteral("Add this text to the name:");
        w.appendTypeLabel = QStringLiteral("Add the text as a:");
        w.makeUnique = QStringLiteral("Make the name unique in the projects folder");
        w.namingNote =
            QStringLiteral("The new project's name is made from the old one; you can change it on the next page.");
        w.back = QStringLiteral("< &Back");
        w.next = QStringLiteral("&Next >");
        w.finish = QStringLiteral("&Finish");
        w.noFileChosen = QStringLiteral("Please choose the project file of the built output first.");
        w.operationWord = QStringLiteral("recovered");
        w.homePageWord = QStringLiteral("while checking");
        w.continueWord = QStringLiteral("recovery");
        w.folderWord = QStringLiteral("Recovered Home Page");
        w.completionWord = QStringLiteral("Recovered");
        w.appendTypeWord[0] = QStringLiteral("Suffix");
        w.appendTypeWord[1] = QStringLiteral("Prefix");
        return w;
    }();
    return t;
}

namespace {
// What the main program adds; empty in the disc writer.
ProjectDialogMainPart& MainPart()
{
    static ProjectDialogMainPart part;
    return part;
}
} // namespace

void SetProjectDialogMainPart(ProjectDialogMainPart part)
{
    MainPart() = std::move(part);
}

bool ProjectDialogMainPartInstalled()
{
    return bool(MainPart().loadMode);
}

frmProjectDialog::frmProjectDialog(ProjectDialogVariant variant, QWidget* parent)
    : QDialog(parent), m_variant(std::move(variant))
{
    if (!m_variant.ownAppTitle)
        m_variant.ownAppTitle = [] { return QCoreApplication::applicationName(); };
    setObjectName(QStringLiteral("frmProjectDialog"));
    BuildControls();
    const ProjectDialogMainPart& part = MainPart();
    if (part.buildWizardPages)
        part.buildWizardPages(*this);
    if (part.connectModes)
        part.connectModes(*this);
    if (m_variant.hasEditButtons && part.buildEditMenu)
        part.buildEditMenu(*this);
}

frmProjectDialog::~frmProjectDialog() = default;

void frmProjectDialog::ShowTextButtons(bool bShow)
{
    m_bTextButtonsShown = bShow;
    for (int i = 0; i < 5; ++i)
        if (cmdEdit[i])
            cmdEdit[i]->setVisible(bShow);
}

void frmProjectDialog::setProjectsFolder(const QString& sFolder)
{
    m_sProjectsFolder = clsFileTool::instance().PreparePath(sFolder);
}

void frmProjectDialog::BuildControls()
{
    picFocus = new QWidget(this);
    picFocus->setObjectName(QStringLiteral("picFocus"));
    picFocus->setFocusPolicy(Qt::StrongFocus);
    picFocus->setGeometry(0, 0, 1, 1);

    auto label = [this](const QString& text, int left, int top, int width, int height, QWidget* in = nullptr) {
        auto* l = new QLabel(text, in ? in : this);
        place(l, left, top, width, height);
        return l;
    };
    lblProjectName = label(QStringLiteral("Project Name:"), 60, 75, 2400, 210);
    txtProjectName = new QLineEdit(this);
    txtProjectName->setObjectName(QStringLiteral("txtProjectName"));
    txtProjectName->setMaxLength(32);
    place(txtProjectName, 60, 300, 4035, 315);
    txtDisplayProjectName = new QLineEdit(this);
    txtDisplayProjectName->setObjectName(QStringLiteral("txtDisplayProjectName"));
    txtDisplayProjectName->setReadOnly(true);
    txtDisplayProjectName->setGeometry(0, 0, Tw(4035), Tw(315));
    txtDisplayProjectName->hide();
    lblPreparedBy = label(QStringLiteral("Prepared By:"), m_variant.preparedByLeft + 15, 75, 2400, 210);
    txtPreparedBy = new QLineEdit(this);
    txtPreparedBy->setObjectName(QStringLiteral("txtPreparedBy"));
    place(txtPreparedBy, m_variant.preparedByLeft, 300, 2535, 315);

    label(QStringLiteral("Project Folder and Filename:"), 60, 675, 4500, 210);
    cmbProjectFiles = new QComboBox(this);
    cmbProjectFiles->setObjectName(QStringLiteral("cmbProjectFiles"));
    place(cmbProjectFiles, 60, 900, 6660, 315);
    cmbProjectFiles->setFocusPolicy(Qt::NoFocus);
    txtProjectFolderDisplay = new QLineEdit(this);
    txtProjectFolderDisplay->setObjectName(QStringLiteral("txtProjectFolderDisplay"));
    txtProjectFolderDisplay->setReadOnly(true);
    place(txtProjectFolderDisplay, 60, 900, 6660, 315);

    label(QStringLiteral("Existing Projects:"), 60, 1275, 1650, 210);
    lblImageCnt = label(QString(), 1740, 1350, 1290, 180);
    lblImageCnt->setObjectName(QStringLiteral("lblImageCnt"));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    place(ListView1, 60, 1485, 6660, 3030);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSortingEnabled(false);
    ListView1->viewport()->installEventFilter(this);
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ListItemClick(item); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*) {
        if (m_iMode == pdmOpen)
            CheckChosenProject();
        else
            step([&] { emit OkRequested(); });
    });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int section) { ColumnClick(section + 1); });

    auto pictureButton = [this](const QString& name, const QString& tip, int kind, int left) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setIcon(face(kind));
        b->setFocusPolicy(Qt::NoFocus);
        place(b, left, kButtonLine, 345, 345);
        return b;
    };
    chkView = pictureButton(QStringLiteral("chkView"), QStringLiteral("File View"), 0, 60);
    chkView->setCheckable(true);
    chkShowProperties =
        pictureButton(QStringLiteral("chkShowProperties"), QStringLiteral("Project Properties"), 1, 465);
    chkShowProperties->setCheckable(true);
    cmdDelete = pictureButton(QStringLiteral("cmdDelete"), QStringLiteral("Delete Project"), 2, 870);
    cmdDisplayHomePage =
        pictureButton(QStringLiteral("cmdDisplayHomePage"), QStringLiteral("Display Project Home Page"), 3,
                      m_variant.hasDeleteButton ? 1275 : 870);
    if (!m_variant.hasDeleteButton) {
        delete cmdDelete;
        cmdDelete = nullptr;
    }
    connect(chkView, &QToolButton::clicked, this, [this] {
        step([&] { clsUtilityTool::instance().SetFoc(picFocus); });
        ApplyView();
    });
    connect(chkShowProperties, &QToolButton::clicked, this, [this] {
        if (m_bLoading)
            return;
        step([&] { clsUtilityTool::instance().SetFoc(picFocus); });
        ApplyPropertiesWidth();
    });
    if (cmdDelete)
        connect(cmdDelete, &QToolButton::clicked, this, [this] {
            step([&] { clsUtilityTool::instance().SetFoc(picFocus); });
            const auto sel = ListView1->selectedItems();
            if (sel.isEmpty()) {
                Ui().MsgBox(QStringLiteral("Please select a project to delete."), vbExclamation,
                            QStringLiteral("Delete Project"));
                return;
            }
            DeleteProject(sel.first());
        });
    connect(cmdDisplayHomePage, &QToolButton::clicked, this, [this] {
        step([&] { clsUtilityTool::instance().SetFoc(picFocus); });
        if (!m_sHomePagePath.isEmpty() && QFileInfo(m_sHomePagePath).isFile()) {
            step([&] { OpenOutputFile(m_sHomePagePath, 0, QStringLiteral("Home Page")); });
        } else {
            Ui().MsgBox(QStringLiteral("Project Home-Page file was not found.") + QStringLiteral("\n\n") +
                            QStringLiteral("The project was probably not be built."),
                        vbExclamation, m_sDialogTitle);
        }
    });

    auto command = [this](const QString& name, const QString& text, int left) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        place(b, left, kButtonLine, 1005, 345);
        return b;
    };
    cmdOpen = command(QStringLiteral("cmdOpen"), QStringLiteral("&Open"), 2490);
    cmdOk = command(QStringLiteral("cmdOk"), QStringLiteral("&OK"), m_variant.okLeft);
    cmdCancel = command(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 4635);
    cmdHelp = command(QStringLiteral("cmdHelp"), QStringLiteral("Help"), 5715);
    connect(cmdOpen, &QPushButton::clicked, this, [this] { CheckChosenProject(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { emit OkRequested(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Unload(true); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] {
        step([&] { ShowHelpTopic(0, helpFile.isEmpty() ? GetHelpFilePath() : helpFile, m_lHelpTopic); });
    });

    fraProjectProperties = new QFrame(this);
    fraProjectProperties->setObjectName(m_variant.propertiesFrameName);
    fraProjectProperties->setFrameShape(QFrame::StyledPanel);
    place(fraProjectProperties, 6795, 0, 3855, 4500);
    QWidget* fr = fraProjectProperties;
    label(QStringLiteral("Project Date:"), 120, 135, 1770, 195, fr);
    dtpProjectDate = new QDateEdit(fr);
    dtpProjectDate->setObjectName(QStringLiteral("dtpProjectDate"));
    dtpProjectDate->setCalendarPopup(true);
    place(dtpProjectDate, 120, 360, 1770, 315);
    label(QStringLiteral("Date Prepared:"), 1965, 135, 1770, 195, fr);
    dtpDatePrepared = new QDateEdit(fr);
    dtpDatePrepared->setObjectName(QStringLiteral("dtpDatePrepared"));
    dtpDatePrepared->setCalendarPopup(true);
    place(dtpDatePrepared, 1965, 360, 1770, 315);
    label(QStringLiteral("Project Title:"), 120, 735, 1400, 210, fr);
    chkUseProjectName = new QCheckBox(QStringLiteral("Use Project Name"), fr);
    chkUseProjectName->setObjectName(QStringLiteral("chkUseProjectName"));
    place(chkUseProjectName, 1560, 705, 2175, 255);
    connect(chkUseProjectName, &QCheckBox::toggled, this, [this] { UseProjectNameClick(); });
    txtProjectTitle = new QLineEdit(fr);
    txtProjectTitle->setObjectName(QStringLiteral("txtProjectTitle"));
    txtProjectTitle->setMaxLength(75);
    place(txtProjectTitle, 120, 960, 3615, 315);
    connect(txtProjectTitle, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!chkUseProjectName->isChecked())
            m_sRememberedTitle = text;
    });
    lblProjectDesc = label(m_variant.descLabel, 120, 1335, 1400, 195, fr);
    txtProjectDesc = new QPlainTextEdit(fr);
    txtProjectDesc->setObjectName(QStringLiteral("txtProjectDesc"));
    place(txtProjectDesc, 120, 1560, 3615, 2895);
    if (m_variant.hasEditButtons) {
        static const char* const names[] = {"cmdCutText",  "cmdCopyText", "cmdPasteText",
                                            "cmdUndoText", "cmdRedoText", "cmdSpellCheck"};
        static const char* const tips[] = {"Cut", "Copy", "Paste", "Undo", "Redo", "Spell Check"};
        static const int lefts[] = {1530, 1875, 2220, 2625, 2970, 3375};
        for (int i = 0; i < 6; ++i) {
            cmdEdit[i] = new NoFocButton(fr);
            cmdEdit[i]->setObjectName(QString::fromLatin1(names[i]));
            cmdEdit[i]->setToolTip(QString::fromLatin1(tips[i]));
            place(cmdEdit[i], lefts[i], 1320, 345, 225);
        }
    } else {
        for (int i = 0; i < 2; ++i) {
            cmdSpellCheck[i] = new NoFocButton(fr);
            cmdSpellCheck[i]->setObjectName(QStringLiteral("cmdSpellCheck%1").arg(i));
            place(cmdSpellCheck[i], 3330, i == 0 ? 705 : 1305, 405, 225);
            cmdSpellCheck[i]->hide();
            cmdSpellCheck[i]->setEnabled(false);
        }
    }

    mnuOptions = new QMenu(QStringLiteral("Options"), this);
    mnuOptionsUseProjectNameByDefault = mnuOptions->addAction(QStringLiteral("Use Project Name for Title by Default"));
    mnuOptionsUseProjectNameByDefault->setCheckable(true);
    if (m_variant.hasOptionsToggle) {
        tglOptions = new ToggleButton(this);
        tglOptions->setObjectName(QStringLiteral("tglOptions"));
        tglOptions->setCaption(QStringLiteral("Options"));
        place(tglOptions, 9720, kButtonLine, 930, 345);
        connect(tglOptions, &ToggleButton::Click, this, [this] {
            step([&] {
                // Choosing the item toggles its mark: the menu's own toggle is the whole command.
                const QPoint corner = tglOptions->mapToGlobal(QPoint(tglOptions->width(), tglOptions->height()));
                const QSize sz = mnuOptions->sizeHint();
                mnuOptions->exec(QPoint(corner.x() - sz.width(), corner.y()));
            });
            step([&] { tglOptions->setValue(false); });
        });
    }
    // The menu's own toggling is replaced by the handler's: an action is only checkable for its mark.
    mnuEdit = new QMenu(QStringLiteral("Edit"), this);
    mnuEdit->setObjectName(m_variant.contextMenuName);
    mnuEditOpts0 = mnuEdit->addAction(QStringLiteral("Delete Project"));
    mnuEditOpts0->setCheckable(true);

    // The recovery wizard's pages and options (their handlers come with the main program's modes).
    for (int i = 0; i < 3; ++i) {
        fraTabs[i] = new QFrame(this);
        fraTabs[i]->setObjectName(QStringLiteral("fraTabs%1").arg(i));
        fraTabs[i]->hide();
        cmdPrior[i] = new QPushButton(QStringLiteral("< Back"), fraTabs[i]);
        cmdForward[i] = new QPushButton(i == 2 ? QStringLiteral("Finish") : QStringLiteral("Next >"), fraTabs[i]);
        cmdCancelWiz[i] = new QPushButton(QStringLiteral("Cancel"), fraTabs[i]);
        cmdHelpWiz[i] = new QPushButton(QStringLiteral("Help"), fraTabs[i]);
    }
    chkSkpIntro = new QCheckBox(QStringLiteral("Skip this page next time"), fraTabs[0]);
    chkMkeUniq = new QCheckBox(QStringLiteral("Make the name unique"), fraTabs[1]);
    chkAppend = new QCheckBox(QStringLiteral("Add to the name"), fraTabs[1]);
    bubAppendType = new BuddyBox(fraTabs[1]);
    txtAppendText = new QLineEdit(fraTabs[1]);
    connect(txtAppendText, &QLineEdit::textEdited, this, [this] { m_bOptionsChanged = true; });

    fraProgress = new QFrame(this);
    fraProgress->setObjectName(QStringLiteral("fraProgress"));
    fraProgress->hide();
    pgbProgress = new QProgressBar(fraProgress);

    for (QWidget* w :
         std::initializer_list<QWidget*>{txtProjectName, txtDisplayProjectName, txtPreparedBy, txtProjectFolderDisplay,
                                         txtProjectTitle, txtProjectDesc, txtAppendText, bubAppendType})
        w->installEventFilter(this);
    for (QWidget* w : bubAppendType->findChildren<QWidget*>())
        w->installEventFilter(this);

    connect(cmbProjectFiles, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (m_bBusy || index < 0)
            return;
        std::shared_ptr<clsProject> project;
        step([&] {
            m_sChosenFileDisplay = cmbProjectFiles->itemText(index);
            m_sChosenFile = m_sProjectFolder + FileNameFromPath(m_sChosenFileDisplay);
            int32_t lErr = 0;
            ReadChosenFile(true, project, lErr);
        });
        DisplayProjectProperties(project);
    });

    setFixedSize(Tw(kNarrowWidth), Tw(kClientHeight));
}

void frmProjectDialog::ReadChosenFile(bool bFromDropList, std::shared_ptr<clsProject>& project, int32_t& lErr)
{
    project.reset();
    lErr = 0;
    QString sVersion;
    int32_t iImageCnt = -1;
    if (m_reader)
        project = m_reader->OpenProject2New(m_sChosenFile, true, false, lErr, sVersion, iImageCnt);
    else
        lErr = 91;
    if (!project) {
        m_iReadStatus = ReadStatusForError(lErr, bFromDropList);
        ShowImageCount(-1);
        return;
    }
    m_iReadStatus = prsRead;
    if (iImageCnt >= 0)
        m_iImageCnt = iImageCnt;
    ShowImageCount(iImageCnt);
}

bool frmProjectDialog::ShowForm(QWidget* owner, int16_t iMode, const QString& sCaption)
{
    m_owner = owner;
    PrepareForMode(iMode, sCaption);
    if (m_lLoadErr != 0) {
        m_bCancelled = true;
        Ui().MsgBox(m_sLoadErrText, vbExclamation, m_variant.ownAppTitle());
        step([&] { Unload(true); });
        return false;
    }
    try {
        m_bOwnUnload = false;
        if (owner)
            setParent(owner, windowFlags() | Qt::Dialog);
        setWindowModality(Qt::ApplicationModal);
        exec();
        // The caller owns the dialog: the owner must not delete it later.
        if (owner)
            setParent(nullptr);
    } catch (...) {
        m_bCancelled = true;
        step([&] { Unload(true); });
        return false;
    }
    return !m_bCancelled;
}

void frmProjectDialog::PrepareForMode(int16_t iFormMode, const QString& sAppTitle)
{
    m_sAppName = sAppTitle.trimmed().isEmpty() ? m_variant.ownAppTitle() : sAppTitle;
    m_bSelect = iFormMode == 5;
    m_iMode = m_bSelect ? int16_t(pdmOpen) : iFormMode;
    m_bCancelled = false;
    m_lLoadErr = 0;
    m_sLoadErrText.clear();
    Ui().SetMousePointer(vbHourglass);
    m_bLoading = true;
    // Whatever happens below, the program-wide choice of defaults is as it was.
    ScopedOriginalDefaults keepDefaults(clsStartUp().UseOriginalDefaults());
    try {
        if (MainPart().hookTextBoxes)
            MainPart().hookTextBoxes(*this);
        m_sOpenProjectPath = m_sProjectFullPath;
        FillProjectList();
        m_sShortProjectsFolder = ShortFolderDisplay(m_sProjectsFolder);
        txtProjectFolderDisplay->setText(m_sShortProjectsFolder);
        ReadSettings();
        for (QFrame* f : fraTabs)
            f->hide();
        cmdOpen->hide();
        lblImageCnt->clear();
        cmdDisplayHomePage->hide();
        ShowTextButtons(false);
        switch (m_iMode) {
        case pdmCreateNew: m_sDialogTitle = QStringLiteral("Create New Project"); break;
        case pdmSaveAs: m_sDialogTitle = QStringLiteral("Save Project As"); break;
        case pdmRecover: m_sDialogTitle = WizardTexts().dialogTitle; break;
        default: m_sDialogTitle = m_bSelect ? QStringLiteral("Select Project") : QStringLiteral("Open Project"); break;
        }
        static const int32_t topics[] = {0, 2007, 2015, 3015, 2023};
        m_lHelpTopic =
            m_variant.helpTopic != 0 ? m_variant.helpTopic : (m_iMode >= 1 && m_iMode <= 4 ? topics[m_iMode] : 2023);
        if (m_iMode == pdmOpen) {
            if (m_bSelect)
                cmdOpen->setText(QStringLiteral("Select"));
            m_bSpellingAvail = false;
            for (NoFocButton* b : cmdSpellCheck)
                if (b)
                    b->hide();
            if (cmdEdit[5])
                cmdEdit[5]->hide();
            cmdDisplayHomePage->show();
            cmdDisplayHomePage->setEnabled(false);
            if (cmdDelete)
                cmdDelete->show();
            txtDisplayProjectName->setReadOnly(true);
            txtProjectTitle->setReadOnly(true);
            txtProjectDesc->setReadOnly(true);
            txtPreparedBy->setReadOnly(true);
            chkUseProjectName->setEnabled(false);
            dtpProjectDate->setEnabled(false);
            dtpDatePrepared->setEnabled(false);
            setWindowTitle(m_sDialogTitle);
        } else if (MainPart().loadMode) {
            MainPart().loadMode(*this);
        }
        ApplyPropertiesWidth();
        m_bOptionsChanged = false;
        for (NoFocButton* b : cmdSpellCheck)
            if (b)
                b->setEnabled(m_bSpellingAvail);
        if (cmdEdit[5])
            cmdEdit[5]->setEnabled(m_bSpellingAvail);
        DialogLayout();
    } catch (const NumberedError& e) {
        m_lLoadErr = e.Number();
        m_sLoadErrText = e.Description();
    } catch (const std::exception& e) {
        m_lLoadErr = 5;
        m_sLoadErrText = QString::fromUtf8(e.what());
    }
    m_bLoading = false;
    if (m_lLoadErr == 0 && tmrClipBoard)
        tmrClipBoard->start();
    Ui().SetMousePointer(vbDefault);
    if (m_lLoadErr == 0)
        Ui().DoEvents();
}

void frmProjectDialog::FillProjectList()
{
    ListView1->clear();
    m_rows.clear();
    ListView1->setColumnCount(2);
    const bool modified = m_variant.dateColumnModified;
    ListView1->setHeaderLabels(
        {QStringLiteral("Project Name"), modified ? QStringLiteral("Modified") : QStringLiteral("Created")});
    ListView1->setColumnWidth(0, Tw(4500));
    ListView1->setColumnWidth(1, Tw(1800));
    m_bSortAsc[1] = true;
    m_bSortAsc[2] = false;

    namespace fs = std::filesystem;
    const fs::path root(QFile::encodeName(m_sProjectsFolder).toStdString());
    std::error_code ec;
    if (m_sProjectsFolder.isEmpty() || !fs::is_directory(fs::status(root, ec)))
        RaisePathNotFound(m_sProjectsFolder);
    QStringList names;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (!it->is_directory(ec2) || it->is_symlink(ec2))
            continue;
        const QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().string()));
        if (name.startsWith(QLatin1Char('.')))
            continue;
        names << name;
    }
    if (ec)
        RaisePathNotFound(m_sProjectsFolder);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    const QIcon folderIcon = face(4);
    for (const QString& name : names) {
        const QString path = m_sProjectsFolder + name + QLatin1Char('/');
        auto* row = new QTreeWidgetItem(ListView1);
        row->setText(0, name);
        row->setIcon(0, folderIcon);
        row->setData(0, Qt::UserRole, path);
        row->setText(1, GetFileDateText(path, modified ? 1 : 0));
        m_rows.insert(path, row);
    }
    ListView1->clearSelection();
    ListView1->setCurrentItem(nullptr);
}

void frmProjectDialog::ReadSettings()
{
    const QString& app = m_sAppName;
    auto get = [&](const QString& section, const QString& key, const QString& def) {
        return platform::GetSetting(app, section, key, def);
    };
    mnuOptionsUseProjectNameByDefault->setChecked(
        ToBool(get(kMiscSection, QStringLiteral("UseProjectNameByDefault"), QStringLiteral("False")), false));
    chkView->setChecked(ToBool(get(kDialogSection, QStringLiteral("ListView"), QStringLiteral("False")), false));
    ApplyView();
    chkSkpIntro->setChecked(ToBool(get(kDialogSection, m_variant.skipIntroKey, QStringLiteral("False")), false));
    chkMkeUniq->setChecked(ToBool(get(kDialogSection, m_variant.makeUniqueKey, QStringLiteral("True")), true));
    chkAppend->setChecked(ToBool(get(kDialogSection, QStringLiteral("Append"), QStringLiteral("True")), true));
    step([&] { SetupTextBuddyBox(bubAppendType, m_variant.appendTypeDefault); });
    bubAppendType->SetText(get(kDialogSection, QStringLiteral("AppendType"), m_variant.appendTypeDefault), false);
    txtAppendText->setText(get(kDialogSection, QStringLiteral("AppendText"), m_variant.appendTextDefault));
    AppendClick();
    chkShowProperties->setChecked(
        ToBool(get(kDialogSection, QStringLiteral("ShowProperties"), QStringLiteral("False")), false));
}

void frmProjectDialog::AppendClick()
{
    step([&] { EnableControl(txtAppendText, chkAppend->isChecked()); });
    step([&] { EnableControl(bubAppendType, chkAppend->isChecked()); });
    m_bOptionsChanged = true;
}

void frmProjectDialog::SaveDialogSettings()
{
    const QString& app = m_sAppName;
    auto save = [&](const QString& section, const QString& key, const QString& value) {
        step([&] { platform::SaveSetting(app, section, key, value); });
    };
    save(kMiscSection, QStringLiteral("UseProjectNameByDefault"),
         BoolText(mnuOptionsUseProjectNameByDefault->isChecked()));
    save(kDialogSection, QStringLiteral("ShowProperties"), BoolText(chkShowProperties->isChecked()));
    save(kDialogSection, m_variant.skipIntroKey, BoolText(chkSkpIntro->isChecked()));
    save(kDialogSection, m_variant.makeUniqueKey, BoolText(chkMkeUniq->isChecked()));
    save(kDialogSection, QStringLiteral("Append"), BoolText(chkAppend->isChecked()));
    save(kDialogSection, QStringLiteral("AppendType"), bubAppendType->Text());
    save(kDialogSection, QStringLiteral("AppendText"), txtAppendText->text());
    save(kDialogSection, QStringLiteral("ListView"), BoolText(chkView->isChecked()));
}

void frmProjectDialog::ApplyView()
{
    ListView1->setHeaderHidden(!chkView->isChecked());
    ListView1->setColumnHidden(1, !chkView->isChecked());
}

void frmProjectDialog::ApplyPropertiesWidth()
{
    const int width = Tw(chkShowProperties->isChecked() ? kWideWidth : kNarrowWidth);
    setFixedSize(width, Tw(kClientHeight));
    DialogLayout();
}

void frmProjectDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    DialogLayout();
}

void frmProjectDialog::DialogLayout()
{
    step([&] {
        if (const QScreen* s = screen())
            move(s->geometry().x() + (s->geometry().width() - width()) / 2, y());
    });
    const int clientW = width();
    const int clientH = height();
    const int line = Tw(kButtonLine);
    if (m_iMode == pdmRecover) {
        for (int i = 0; i < 3; ++i) {
            QFrame* page = fraTabs[i];
            if (i == 2) {
                page->setGeometry(0, line, clientW, clientH - line);
                chkView->setParent(page);
                chkView->move(ListView1->x() - page->x(), line - page->y());
                chkView->show();
                chkShowProperties->setParent(page);
                chkShowProperties->move(chkView->x() + Tw(405), chkView->y());
                chkShowProperties->show();
            } else {
                page->setGeometry(0, -Tw(30), clientW, clientH + Tw(30));
                if (shpMastHead[i]) {
                    shpMastHead[i]->setGeometry(-Tw(15), 0, clientW + Tw(30), Tw(1160));
                    shpMastHead[i]->lower();
                    picIcon[i]->move(Tw(285), (Tw(1160) - picIcon[i]->height()) / 2 - Tw(45));
                    lblMastHead[i]->move(picIcon[i]->x() + picIcon[i]->width() + Tw(300), picIcon[i]->y());
                    const int foot = ListView1->y() + ListView1->height() - page->y();
                    linFoot[i]->setGeometry(-Tw(15), foot - 1, clientW + Tw(45), 2);
                }
            }
            page->setFrameShape(QFrame::NoFrame);
            const int top = line - page->y();
            cmdPrior[i]->setGeometry(Tw(2475), top, Tw(1005), Tw(345));
            cmdForward[i]->setGeometry(Tw(3555), top, Tw(1005), Tw(345));
            cmdCancelWiz[i]->setGeometry(Tw(4635), top, Tw(1005), Tw(345));
            cmdHelpWiz[i]->setGeometry(Tw(5715), top, Tw(1005), Tw(345));
        }
    }
    if (m_iMode == pdmOpen) {
        txtProjectName->hide();
        txtDisplayProjectName->setGeometry(txtProjectName->x(), txtProjectName->y(), txtProjectName->width(),
                                           txtDisplayProjectName->height());
        txtDisplayProjectName->show();
        txtDisplayProjectName->raise();
        cmdOk->hide();
        cmdOpen->move(cmdOk->pos());
        cmdOpen->show();
        cmdOpen->raise();
    }
    fraProgress->setFrameShape(QFrame::NoFrame);
    fraProgress->setGeometry(0, line, clientW, clientH - line);
    pgbProgress->setGeometry(Tw(60), line - fraProgress->y() + Tw(45), fraProgress->width() - Tw(120), Tw(255));
}

void frmProjectDialog::ListItemClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (m_iMode == pdmOpen) {
        LoadProjectInfo(item->text(0));
    } else {
        txtProjectName->setText(item->text(0));
        step([&] { clsUtilityTool::instance().SelectText(txtProjectName); });
    }
}

void frmProjectDialog::ColumnClick(int iColumn)
{
    if (iColumn < 1 || iColumn > 2)
        return;
    m_bSortAsc[iColumn] = !m_bSortAsc[iColumn];
    step([&] {
        SortListView(ListView1, int16_t(iColumn), iColumn == 1 ? lvSortText : lvSortDate, m_bSortAsc[iColumn]);
    });
    step([&] { Ui().DoEvents(); });
}

void frmProjectDialog::LoadProjectInfo(const QString& sName)
{
    if (m_bBusy)
        return;
    SetBusy(true);
    const clsFileTool& ft = clsFileTool::instance();
    std::shared_ptr<clsProject> project;
    int nFiles = 0;
    step([&] {
        m_sProjectFolder = m_sProjectsFolder + sName + QLatin1Char('/');
        QStringList files;
        step([&] {
            const Collection<QString> found = GetFileList(m_sProjectFolder, QStringLiteral("*.qxz"));
            for (int32_t i = 1; i <= found.Count(); ++i)
                files << found.Item(i);
        });
        nFiles = int(files.size());
        cmbProjectFiles->clear();
        const QString display = ShortFolderDisplay(m_sProjectFolder);
        m_sChosenFile = m_sProjectFolder + sName + QStringLiteral(".qxz");
        m_sChosenFileDisplay = display + sName + QStringLiteral(".qxz");
        m_iImageCnt = 0;
        m_iReadStatus = prsRead;
        if (files.isEmpty()) {
            m_iReadStatus = prsNotFound;
            ShowImageCount(-1);
        } else {
            for (const QString& f : files)
                cmbProjectFiles->addItem(display + f);
            cmbProjectFiles->setCurrentIndex(-1);
            int32_t lErr = 0;
            if (ft.FileExists(m_sChosenFile)) {
                ReadChosenFile(false, project, lErr);
            } else {
                const int tries = std::min(4, int(files.size()));
                for (int i = 0; i < tries && !project; ++i) {
                    m_sChosenFile = m_sProjectFolder + files[i];
                    m_sChosenFileDisplay = display + files[i];
                    ReadChosenFile(false, project, lErr);
                }
                if (!project) {
                    m_sChosenFile = m_sProjectFolder + files[0];
                    m_sChosenFileDisplay = display + files[0];
                    ReadChosenFile(false, project, lErr);
                }
            }
        }
    });
    step([&] { PlaceFolderDisplay(nFiles > 1); });
    step([&] {
        if (nFiles < 2)
            setWindowTitle(m_sDialogTitle);
        else
            setWindowTitle(m_sDialogTitle + QStringLiteral(" - [") + QString::number(nFiles) +
                           QStringLiteral(" Project Files Found - See Drop List]"));
    });
    DisplayProjectProperties(project);
    SetBusy(false);
}

void frmProjectDialog::PlaceFolderDisplay(bool bSeveralFiles)
{
    txtProjectFolderDisplay->setFrame(!bSeveralFiles);
    txtProjectFolderDisplay->raise();
    const QRect r = cmbProjectFiles->geometry();
    if (bSeveralFiles)
        txtProjectFolderDisplay->setGeometry(r.x() + Tw(30), r.y() + Tw(30), r.width() - Tw(300), r.height() - Tw(60));
    else
        txtProjectFolderDisplay->setGeometry(r);
}

void frmProjectDialog::ShowImageCount(int32_t iCount)
{
    if (iCount < 0)
        lblImageCnt->clear();
    else
        lblImageCnt->setText(QStringLiteral("[Image Count: ") + QString::number(iCount) + QLatin1Char(']'));
}

void frmProjectDialog::DisplayProjectProperties(const std::shared_ptr<clsProject>& project)
{
    try {
        m_sHomePagePath.clear();
        cmdDisplayHomePage->setEnabled(false);
        txtProjectFolderDisplay->setText(m_sChosenFileDisplay);
        txtProjectFolderDisplay->setCursorPosition(int(m_sChosenFileDisplay.size()));
        QLineEdit* nameBox = m_iMode == pdmOpen ? txtDisplayProjectName : txtProjectName;
        QPalette pal = nameBox->palette();
        if (m_iReadStatus != prsRead || !project) {
            pal.setColor(QPalette::Base, QColor(255, 192, 192));
            nameBox->setPalette(pal);
            nameBox->setText(ReadStatusText(m_iReadStatus == prsRead ? int16_t(prsOtherError) : m_iReadStatus));
            const QDateTime now = QDateTime::currentDateTime();
            dtpProjectDate->setDateTime(now);
            dtpDatePrepared->setDateTime(now);
            txtProjectTitle->clear();
            txtProjectDesc->clear();
            txtPreparedBy->clear();
            chkUseProjectName->setChecked(mnuOptionsUseProjectNameByDefault->isChecked());
            return;
        }
        pal.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
        nameBox->setPalette(pal);
        nameBox->setText(project->ProjectName());
        dtpProjectDate->setDateTime(project->ProjectDate());
        dtpDatePrepared->setDateTime(project->DatePrepared());
        txtProjectTitle->setText(project->ProjectTitle());
        txtProjectDesc->setPlainText(project->ProjectDesc());
        txtPreparedBy->setText(project->PreparedBy());
        chkUseProjectName->setChecked(project->UseProjectName());
        project->InitOutFolders(m_sProjectFolder);
        if (const auto home = project->clsHomePage()) {
            const QString page = home->OutFullPath();
            if (!page.isEmpty() && clsFileTool::instance().FileExists(page)) {
                m_sHomePagePath = page;
                cmdDisplayHomePage->setEnabled(true);
            }
        }
    } catch (...) {}
}

void frmProjectDialog::UseProjectNameClick()
{
    const bool checked = chkUseProjectName->isChecked();
    if (m_iMode != pdmOpen) {
        step([&] {
            if (checked) {
                const QString remembered = m_sRememberedTitle;
                txtProjectTitle->setText(txtProjectName->text());
                m_sRememberedTitle = remembered;
            } else {
                txtProjectTitle->setText(m_sRememberedTitle);
            }
        });
    }
    step([&] { EnableControl(txtProjectTitle, !checked); });
}

bool frmProjectDialog::IsOpenProjectFolder(const QString& sTag) const
{
    if (m_sOpenProjectPath.trimmed().isEmpty())
        return false;
    const QString openDir = clsFileTool::instance().parsePath(m_sOpenProjectPath).Dir;
    if (sTag.compare(openDir, Qt::CaseInsensitive) == 0)
        return true;
    const QString a = QFileInfo(sTag).canonicalFilePath();
    const QString b = QFileInfo(openDir).canonicalFilePath();
    return !a.isEmpty() && !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The folder a row deletes, or empty when the row does not name a project folder:
// an entry directly inside the projects folder (its last part not followed, so a
// symbolic link is removed as a link).
QString frmProjectDialog::CheckedDeleteTarget(const QString& sTag) const
{
    QString path = sTag;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString parent = QFileInfo(info.path()).canonicalFilePath();
    const QString projects = QFileInfo(m_sProjectsFolder).canonicalFilePath();
    if (parent.isEmpty() || projects.isEmpty() || parent != projects)
        return {};
    const QString target = parent + QLatin1Char('/') + name;
    const QFileInfo t(target);
    if (!t.exists() && !t.isSymLink())
        return {};
    return target;
}

void frmProjectDialog::DeleteProject(QTreeWidgetItem* row)
{
    if (!row)
        return;
    bool bAnswered = false;
    try {
        const QString tag = row->data(0, Qt::UserRole).toString();
        if (IsOpenProjectFolder(tag)) {
            Ui().MsgBox(QStringLiteral("You cannot delete the currently open project."), vbExclamation,
                        QStringLiteral("Delete Project"));
            return;
        }
        if (Ui().MsgBox(QStringLiteral("Are you sure you want to permanently delete the project '") + row->text(0) +
                            QStringLiteral("'."),
                        vbQuestion + vbYesNo, QStringLiteral("Delete Project")) != vbYes)
            return;
        bAnswered = true;
        Ui().SetMousePointer(vbHourglass);
        const QString target = CheckedDeleteTarget(tag);
        if (target.isEmpty())
            RaiseError(76, QStringLiteral("DeleteProject"),
                       QStringLiteral("The folder is not a project of the projects folder: ") + tag);
        clsSHFileOp op;
        if (!op.DelFolder(0, target, false, false, true) || QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            RaiseError(75, QStringLiteral("DeleteProject"),
                       QStringLiteral("The project's folder could not be deleted: ") + target);
        m_rows.remove(tag);
        delete row;
        Ui().SetMousePointer(vbDefault);
    } catch (const std::exception& e) {
        Ui().SetMousePointer(vbDefault);
        const NumberedError* ne = dynamic_cast<const NumberedError*>(&e);
        const QString desc = ne ? ne->Description() : QString::fromUtf8(e.what());
        Ui().MsgBox((bAnswered ? QStringLiteral("Error Deleting Project") + QStringLiteral("\n\n") : QString()) + desc,
                    vbExclamation, QStringLiteral("Delete Project"));
    }
}

void frmProjectDialog::ListMouseUp(Qt::MouseButton button, const QPoint& pos)
{
    QTreeWidgetItem* row = ListView1->itemAt(pos);
    if (!row)
        return;
    ListView1->setCurrentItem(row);
    row->setSelected(true);
    if (button == Qt::RightButton) {
        mnuEditOpts0->setText(QStringLiteral("Delete: ") + row->text(0));
        mnuEditOpts0->setChecked(false);
        bool chosen = false;
        if (menuHook)
            chosen = menuHook(mnuEdit);
        else
            chosen = mnuEdit->exec(ListView1->viewport()->mapToGlobal(pos)) == mnuEditOpts0;
        if (chosen)
            DeleteProject(row);
    }
    mnuEditOpts0->setChecked(false);
}

bool frmProjectDialog::CheckChosenProject()
{
    try {
        if (m_sChosenFile.trimmed().isEmpty()) {
            Ui().MsgBox(QStringLiteral("Please select a project") +
                            (m_bSelect ? QStringLiteral(".") : QStringLiteral(" to open.")),
                        vbExclamation, m_sDialogTitle);
            return false;
        }
        int32_t lErr = 0;
        QString sVersion;
        int32_t iImageCnt = -1;
        std::shared_ptr<clsProject> project =
            m_reader ? m_reader->OpenProject2New(m_sChosenFile, false, false, lErr, sVersion, iImageCnt) : nullptr;
        if (!project)
            return false;
        if (m_bSelect) {
            project->InitOutFolders(clsFileTool::instance().parsePath(m_sChosenFile).Dir);
            if (project->ProjectIsUnBuilt(QStringLiteral("UnBuilt Project")))
                return false;
        }
        m_sProjectFullPath = m_sChosenFile;
        Unload(false);
        return true;
    } catch (const std::exception& e) {
        const NumberedError* ne = dynamic_cast<const NumberedError*>(&e);
        Ui().MsgBox(ne ? ne->Description() : QString::fromUtf8(e.what()), vbExclamation, m_sDialogTitle);
        return false;
    }
}

void frmProjectDialog::Unload(bool bCancelled)
{
    if (tmrClipBoard)
        tmrClipBoard->stop();
    m_bCancelled = bCancelled;
    m_bOwnUnload = true;
    m_owner = nullptr;
    SaveDialogSettings();
    QDialog::done(bCancelled ? QDialog::Rejected : QDialog::Accepted);
}

void frmProjectDialog::closeEvent(QCloseEvent* e)
{
    if (!m_bOwnUnload) {
        m_bCancelled = true;
        m_bOwnUnload = true;
        m_owner = nullptr;
        SaveDialogSettings();
    }
    QDialog::closeEvent(e);
}

void frmProjectDialog::reject()
{
    if (!m_bOwnUnload)
        Unload(true);
    else
        QDialog::reject();
}

void frmProjectDialog::ShowProgress(int32_t lMin, int32_t lMax, int32_t lValue, bool bShow)
{
    step([&] {
        if (bShow) {
            pgbProgress->setRange(lMin, lMax);
            pgbProgress->setValue(lValue);
            fraProgress->show();
            fraProgress->raise();
            pgbProgress->show();
            Ui().DoEvents();
        } else {
            QThread::msleep(50);
            fraProgress->hide();
        }
    });
}

void frmProjectDialog::StepProgress()
{
    step([&] {
        pgbProgress->setValue(pgbProgress->value() + 1);
        pgbProgress->repaint();
        Ui().DoEvents();
    });
}

bool frmProjectDialog::eventFilter(QObject* o, QEvent* e)
{
    if (o == ListView1->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        try {
            ListMouseUp(me->button(), me->position().toPoint());
        } catch (const std::exception& ex) {
            Ui().SetMousePointer(vbDefault);
            Ui().MsgBox(QString::fromUtf8(ex.what()), vbExclamation, QStringLiteral("Context Menu"));
            mnuEditOpts0->setChecked(false);
        }
        return false;
    }
    if (e->type() == QEvent::FocusIn && o == txtPreparedBy) {
        QTimer::singleShot(0, txtPreparedBy,
                           [this] { step([&] { clsUtilityTool::instance().SelectText(txtPreparedBy); }); });
        return false;
    }
    if (e->type() == QEvent::FocusIn && o == txtProjectName && m_iMode != pdmOpen) {
        QTimer::singleShot(0, txtProjectName,
                           [this] { step([&] { clsUtilityTool::instance().SelectText(txtProjectName); }); });
        return false;
    }
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    if (mclsUndoStack && MainPart().dialogKey)
        return MainPart().dialogKey(*this, o, ke);
    QWidget* box = qobject_cast<QWidget*>(o);
    if (box && box->parentWidget() && qobject_cast<QPlainTextEdit*>(box->parentWidget()))
        box = box->parentWidget();
    if (box && !qobject_cast<QLineEdit*>(box) && !qobject_cast<QPlainTextEdit*>(box)) {
        if (BuddyBox* bb = qobject_cast<BuddyBox*>(box)) {
            (void)bb;
        } else if (auto* inner = box->parentWidget(); inner && qobject_cast<BuddyBox*>(inner)) {
            box = inner;
        }
    }
    if (ke->modifiers() & Qt::ControlModifier) {
        const int key = ke->key();
        if (key != Qt::Key_V && key != Qt::Key_C && key != Qt::Key_X && key != Qt::Key_Z)
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        step([&] {
            QWidget* target = box;
            if (BuddyBox* bb = qobject_cast<BuddyBox*>(box))
                if (QLineEdit* le = bb->findChild<QLineEdit*>())
                    target = le;
            bool bCut = false, bCopy = false, bPaste = false, bAll = false;
            GetTextBoxEditState(target, bCut, bCopy, bPaste, bAll);
            // A locked box keeps its text: the edit state allows only copying there.
            const bool locked =
                (qobject_cast<QLineEdit*>(target) && qobject_cast<QLineEdit*>(target)->isReadOnly()) ||
                (qobject_cast<QPlainTextEdit*>(target) && qobject_cast<QPlainTextEdit*>(target)->isReadOnly());
            if (key == Qt::Key_V && bPaste && !locked)
                TextBoxPaste(target);
            else if (key == Qt::Key_C && bCopy)
                TextBoxCopy(target);
            else if (key == Qt::Key_X && bCut && !locked)
                TextBoxCut(target);
            else if (key == Qt::Key_Z && !locked && TextBoxCanUndo(target))
                TextBoxUndo(target);
        });
        return true;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    const int32_t code = dialogsteps::TypedCode(ke->text());
    if (code == 0)
        return false;
    if (code < 32 && code != 8)
        return false; // Enter, Tab and Escape belong to the dialog
    if (box == txtPreparedBy) {
        if (code == '-')
            return false;
        int16_t k = int16_t(code > 0x7FFF ? 0x7FFF : code);
        return clsUtilityTool::instance().AlphaNumFilter(k) == 0;
    }
    if (box == txtProjectTitle || box == txtProjectDesc)
        return FilterTextKey(code) == 0;
    return false;
}

std::unique_ptr<frmProjectDialog> CreateProjectChooser(abiProjectDialogOwner* reader, QWidget* parent)
{
    auto dlg = std::make_unique<frmProjectDialog>(DiscWriterProjectDialogVariant(), parent);
    dlg->setOwnerReader(reader);
    return dlg;
}

abiProjectDialogOwner& MainProgramProjectReader()
{
    class Reader : public abiProjectDialogOwner {
    public:
        std::shared_ptr<clsProject> OpenProject2New(const QString& sPath, bool bQuiet, bool bReadImages,
                                                    int32_t& lErrNumber, QString& sVersionText,
                                                    int32_t& iImageCnt) override
        {
            return ::OpenProject2New(sPath, bQuiet, bReadImages, lErrNumber, sVersionText, iImageCnt);
        }
    };
    static Reader reader;
    return reader;
}

std::unique_ptr<frmProjectDialog> CreateMainProjectDialog(QWidget* parent)
{
    auto dlg = std::make_unique<frmProjectDialog>(MainProjectDialogVariant(), parent);
    dlg->setOwnerReader(&MainProgramProjectReader());
    return dlg;
}
