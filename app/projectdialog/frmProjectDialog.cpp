/*
 * Runs one modal dialog that lists the folders inside a projects folder and lets the user name,
 * pick, recover, open or delete a project. ShowForm calls PrepareForMode to fill the form, waits
 * in exec and turns m_bCancelled into its answer. In Open mode a chosen row is read quietly for
 * display, and confirming it reads the file once more, this time not quietly, before the path is
 * handed out. Two variants, one for each factory function, differ in setting keys, buttons and
 * callbacks. Further behaviour comes from a process-wide set of callbacks, which has to be
 * installed before a dialog is constructed.
 */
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
#include <QGridLayout>
#include <QHBoxLayout>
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
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>

namespace {

const QString kDialogSection = QStringLiteral("ProjectDialog");
const QString kMiscSection = QStringLiteral("MiscOptions");
// Design sizes in twips, turned into pixels by Tw where they are used. The two widths differ by
// 10785 - 6885 = 3900, the least that the properties frame adds to the dialog.
constexpr int kClientHeight = 5010;
constexpr int kWideWidth = 10785;
constexpr int kNarrowWidth = 6885;

// Takes the words True and False in any case, then a whole number, where any value but 0 counts as
// true: "-1" gives true and "0" false. Anything else, the empty string included, gives bDefault,
// so an unreadable setting falls back to the caller's choice.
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

// Writes the same two words that ToBool reads back, so a switch survives being saved and restored.
QString BoolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

using dialogsteps::step;

// A small face for a picture button.
QIcon face(int kind)
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents; without this fill the icon would show stray pixels
    // around its lines.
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
    // The folder is appended to the standard text because PrepareForMode keeps only the number and
    // the description, and the user sees nothing but that description.
    RaiseError(76, QStringLiteral("frmProjectDialog"), StandardErrorText(76) + QStringLiteral(": ") + sFolder);
}

} // namespace

// The keys for the intro page and the unique name are spelt differently from the other variant's
// (SkpIntro and SkipIntro, MkeUniq and MakeUnique). They name stored values, so changing a
// spelling here would lose the user's saved choice. The help topic is not set, which leaves it to
// the variant's default.
ProjectDialogVariant MainProjectDialogVariant()
{
    ProjectDialogVariant v;
    v.skipIntroKey = QStringLiteral("SkpIntro");
    v.makeUniqueKey = QStringLiteral("MkeUniq");
    v.appendTypeDefault = QStringLiteral("Suffix");
    v.appendTextDefault = QStringLiteral("_R");
    // Fixed once when the variant is made: true heads the list's second column "Modified" and
    // shows that date, false makes it "Created".
    v.dateColumnModified = GetWindowsVersion();
    v.hasDeleteButton = true;
    v.hasOptionsToggle = true;
    v.hasEditButtons = true;
    v.propertiesFrameName = QStringLiteral("fraProjectProperties");
    v.descLabel = QStringLiteral("Project Desc:");
    v.contextMenuName = QStringLiteral("mnuEdit2");
    v.ownAppTitle = [] { return ShellAppTitle(); };
    v.createProjectOutFolder = [](clsProject& p) { return CreateProjectOutFolder(p, 0, false); };
    return v;
}

// Without edit buttons the constructor skips buildEditMenu, and BuildControls makes two hidden
// spelling buttons in place of the six editing ones. The output folder callback answers true
// without creating anything.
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
    v.ownAppTitle = [] { return QCoreApplication::applicationName(); };
    v.createProjectOutFolder = [](clsProject&) { return true; };
    // A topic other than 0 takes the place of the table of topics in PrepareForMode, so Help opens
    // 3002 in each mode of this variant.
    v.helpTopic = 3002;
    return v;
}

// An object error is first reduced to its own code. The newer-version and invalid-format results
// are given for object errors only, so a plain error that happens to carry the same number ends as
// prsOtherError.
int16_t ReadStatusForError(int32_t lErrNumber, bool bFromDropList)
{
    const int32_t code = modErrors::IsObjError(lErrNumber) ? modErrors::GetErrorCode(lErrNumber) : lErrNumber;
    if (modErrors::IsObjError(lErrNumber) && code == projectfile::kErrNewerVersion)
        return prsNewerVersion;
    if (modErrors::IsObjError(lErrNumber) && code == projectfile::kErrInvalidFormat)
        return prsInvalid;
    // A missing file is told apart only for a choice from the drop list, whose entry may have
    // vanished since the folder was listed: 53 gives prsNotFound there and prsOtherError
    // otherwise. For a folder without project files LoadProjectInfo sets prsNotFound itself.
    if (bFromDropList && lErrNumber == 53)
        return prsNotFound;
    return prsOtherError;
}

// Gives an empty text for prsRead and for unknown values. DisplayProjectProperties therefore turns
// prsRead without a project into prsOtherError before it asks, so a failed read is not shown as a
// blank box.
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

// Shortens a path to its last two folders for display: a folder Site in a parent called work
// becomes "/../work/Site/". The result is not a usable path, so code that opens files has to keep
// the real folder beside it.
QString ShortFolderDisplay(const QString& sFolder)
{
    const clsFileTool& ft = clsFileTool::instance();
    const QString folder = ft.PreparePath(sFolder);
    QString name;
    const QString parent = ft.ParentFolder(folder, &name, false);
    const QString cleanParent = QDir::cleanPath(parent);
    // A folder without a parent, or directly below the root, has nothing to leave out and is
    // returned whole.
    if (parent.isEmpty() || cleanParent == QLatin1String("/") || folder == QLatin1String("/"))
        return folder;
    return QStringLiteral("/../") + ft.GetFolderName(parent, false) + QLatin1Char('/') +
           ft.GetFolderName(folder, false) + QLatin1Char('/');
}

// The texts are filled in by the first call and shared from then on through a constant reference,
// so callers may keep the reference for the life of the program.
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
        // The same word is the default append type of both variants, and the choice is stored as
        // text, so these spellings and the stored setting belong together.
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
    // Made on first use, so a call during the start of the program finds it ready. One part serves
    // all dialogs of the process.
    static ProjectDialogMainPart part;
    return part;
}
} // namespace

// Replaces the whole set of callbacks. The constructor calls buildWizardPages, connectModes and
// buildEditMenu, so a dialog that already exists does not gain what they add; hookTextBoxes,
// loadMode and dialogKey are looked up each time they are needed.
void SetProjectDialogMainPart(ProjectDialogMainPart part)
{
    MainPart() = std::move(part);
}

// Judges by loadMode alone: a part that has other callbacks but lacks this one counts as not
// installed.
bool ProjectDialogMainPartInstalled()
{
    return bool(MainPart().loadMode);
}

// The controls are built before the callbacks run, because the callbacks receive the dialog itself
// and may reach for any of them.
frmProjectDialog::frmProjectDialog(ProjectDialogVariant variant, QWidget* parent)
    : QDialog(parent), m_variant(std::move(variant))
{
    // ShowForm and PrepareForMode call ownAppTitle without testing it, so a variant that leaves it
    // empty gets the application's name here.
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

// Covers the first five buttons, cut to redo. The spelling button at index 5 is left out because
// PrepareForMode handles it by itself. In a variant without these buttons only the flag changes.
void frmProjectDialog::ShowTextButtons(bool bShow)
{
    m_bTextButtonsShown = bShow;
    for (int i = 0; i < 5; ++i)
        if (cmdEdit[i])
            cmdEdit[i]->setVisible(bShow);
}

// FillProjectList and LoadProjectInfo append a folder's name straight to this path, so it has to
// end in a separator; PreparePath is relied on for that.
void frmProjectDialog::setProjectsFolder(const QString& sFolder)
{
    m_sProjectsFolder = clsFileTool::instance().PreparePath(sFolder);
}

// Makes the controls once for all modes and both variants; the modes later only hide, lock or move
// them. Controls that a variant lacks stay null pointers, so code that uses cmdDelete, tglOptions,
// cmdEdit or cmdSpellCheck has to test them first.
void frmProjectDialog::BuildControls()
{
    // The main area holds the left part, the properties frame and the row of buttons;
    // the first two pages of the recovery wizard take its place (the same cell of the
    // dialog's layout), the third page and the progress strip lie over its button row.
    m_mainArea = new QWidget(this);
    m_mainArea->setObjectName(QStringLiteral("mainArea"));
    // Lets a hidden widget keep its space in the layout, so its neighbours do not jump when it
    // disappears.
    auto retained = [](QWidget* w) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    };
    retained(m_mainArea);
    QWidget* area = m_mainArea;

    picFocus = new QWidget(area);
    picFocus->setObjectName(QStringLiteral("picFocus"));
    // Takes the focus from code only, never by Tab: the keyboard never lands on nothing.
    picFocus->setFocusPolicy(Qt::ClickFocus);
    // One pixel is enough, as nothing is drawn here: the picture buttons' handlers send the focus
    // to this widget after a click.
    picFocus->setGeometry(0, 0, 1, 1);

    auto label = [](const QString& text, QWidget* in) { return new QLabel(text, in); };
    lblProjectName = label(QStringLiteral("Project Name:"), area);
    txtProjectName = new QLineEdit(area);
    txtProjectName->setObjectName(QStringLiteral("txtProjectName"));
    // The limit also cuts text set by code, so a longer folder name taken from the list arrives
    // here with its first 32 characters.
    txtProjectName->setMaxLength(32);
    retained(txtProjectName);
    // Stands in for the name box in Open mode. It has no limit of 32 characters, so long names and
    // the messages about failed reads fit in whole.
    txtDisplayProjectName = new QLineEdit(area);
    txtDisplayProjectName->setObjectName(QStringLiteral("txtDisplayProjectName"));
    txtDisplayProjectName->setReadOnly(true);
    txtDisplayProjectName->hide();
    lblPreparedBy = label(QStringLiteral("Prepared By:"), area);
    txtPreparedBy = new QLineEdit(area);
    txtPreparedBy->setObjectName(QStringLiteral("txtPreparedBy"));

    QLabel* lblFolder = label(QStringLiteral("Project Folder and Filename:"), area);
    cmbProjectFiles = new QComboBox(area);
    cmbProjectFiles->setObjectName(QStringLiteral("cmbProjectFiles"));
    cmbProjectFiles->setFocusPolicy(Qt::NoFocus);
    // The display box lies over the drop list (inside it, leaving its arrow free when
    // the folder holds several project files).
    txtProjectFolderDisplay = new QLineEdit(cmbProjectFiles);
    txtProjectFolderDisplay->setObjectName(QStringLiteral("txtProjectFolderDisplay"));
    txtProjectFolderDisplay->setReadOnly(true);
    // No layout manages the box laid over the drop list, so eventFilter has to place it again
    // whenever the drop list is resized.
    cmbProjectFiles->installEventFilter(this);

    QLabel* lblExisting = label(QStringLiteral("Existing Projects:"), area);
    lblImageCnt = label(QString(), area);
    lblImageCnt->setObjectName(QStringLiteral("lblImageCnt"));

    ListView1 = new QTreeWidget(area);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting is done by ColumnClick through SortListView, which can sort the second column by
    // date; the widget's own sorting would compare the shown texts.
    ListView1->setSortingEnabled(false);
    // Mouse events of a scrolling widget go to its viewport, so a filter on the tree itself would
    // not see the release that ListMouseUp needs.
    ListView1->viewport()->installEventFilter(this);
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ListItemClick(item); });
    // A project reached with the arrow keys is chosen as a clicked one is (a click chooses on release).
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Each test shuts out another source of this signal: m_bLoading the filling of the list,
        // hasFocus a change made by code while the focus is elsewhere, and the button test a mouse
        // press, which itemClicked follows up on release. Without the last one a click would read
        // the project twice.
        if (item && m_iMode == pdmOpen && !m_bLoading && ListView1->hasFocus() &&
            QApplication::mouseButtons() == Qt::NoButton)
            ListItemClick(item);
    });
    // The first click of the pair has already chosen the row through itemClicked, so in Open mode
    // CheckChosenProject finds the file set.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*) {
        if (m_iMode == pdmOpen)
            CheckChosenProject();
        else
            step([&] { emit OkRequested(); });
    });
    // The header counts its sections from 0, while ColumnClick and m_bSortAsc count from 1.
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int section) { ColumnClick(section + 1); });

    auto pictureButton = [area](const QString& name, const QString& tip, int kind) {
        auto* b = new QToolButton(area);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setIcon(face(kind));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    chkView = pictureButton(QStringLiteral("chkView"), QStringLiteral("File View"), 0);
    chkView->setCheckable(true);
    chkShowProperties = pictureButton(QStringLiteral("chkShowProperties"), QStringLiteral("Project Properties"), 1);
    chkShowProperties->setCheckable(true);
    if (m_variant.hasDeleteButton)
        cmdDelete = pictureButton(QStringLiteral("cmdDelete"), QStringLiteral("Delete Project"), 2);
    cmdDisplayHomePage =
        pictureButton(QStringLiteral("cmdDisplayHomePage"), QStringLiteral("Display Project Home Page"), 3);
    // The clicked signal, unlike toggled, is not sent by setChecked. ReadSettings can therefore
    // restore both switches without running these handlers, and the view and the width are applied
    // by direct calls while loading.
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
        // The path is set only for a page that existed when the project was displayed; it is
        // tested again because the file may have gone since then.
        if (!m_sHomePagePath.isEmpty() && QFileInfo(m_sHomePagePath).isFile()) {
            step([&] { OpenOutputFile(m_sHomePagePath, 0, QStringLiteral("Home Page")); });
        } else {
            Ui().MsgBox(QStringLiteral("Project Home-Page file was not found.") + QStringLiteral("\n\n") +
                            QStringLiteral("The project was probably not be built."),
                        vbExclamation, m_sDialogTitle);
        }
    });

    auto command = [area](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, area);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default, so Enter would press one of them whatever
        // the mode. With that off, keyPressEvent decides what Enter confirms.
        b->setAutoDefault(false);
        return b;
    };
    cmdOpen = command(QStringLiteral("cmdOpen"), QStringLiteral("&Open"));
    cmdOk = command(QStringLiteral("cmdOk"), QStringLiteral("&OK"));
    // OK keeps its place when hidden: Open stands there in Open mode, and the
    // wizard's buttons stand on the same row.
    retained(cmdOk);
    cmdCancel = command(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    cmdHelp = command(QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    connect(cmdOpen, &QPushButton::clicked, this, [this] { CheckChosenProject(); });
    // Unlike Open, OK does not close the dialog by itself: whoever receives the signal has to end
    // it.
    connect(cmdOk, &QPushButton::clicked, this, [this] { emit OkRequested(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Unload(true); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] {
        // A helpFile that has been set wins over the program's own. The topic is read at the
        // moment of the click because PrepareForMode sets it after the button is built.
        step([&] { ShowHelpTopic(0, helpFile.isEmpty() ? GetHelpFilePath() : helpFile, m_lHelpTopic); });
    });

    fraProjectProperties = new QFrame(area);
    fraProjectProperties->setObjectName(m_variant.propertiesFrameName);
    fraProjectProperties->setFrameShape(QFrame::StyledPanel);
    fraProjectProperties->hide();
    QWidget* fr = fraProjectProperties;
    QLabel* lblProjectDate = label(QStringLiteral("Project Date:"), fr);
    dtpProjectDate = new QDateEdit(fr);
    dtpProjectDate->setObjectName(QStringLiteral("dtpProjectDate"));
    dtpProjectDate->setCalendarPopup(true);
    QLabel* lblDatePrepared = label(QStringLiteral("Date Prepared:"), fr);
    dtpDatePrepared = new QDateEdit(fr);
    dtpDatePrepared->setObjectName(QStringLiteral("dtpDatePrepared"));
    dtpDatePrepared->setCalendarPopup(true);
    QLabel* lblProjectTitle = label(QStringLiteral("Project Title:"), fr);
    chkUseProjectName = new QCheckBox(QStringLiteral("Use Project Name"), fr);
    chkUseProjectName->setObjectName(QStringLiteral("chkUseProjectName"));
    // Here toggled is wanted, because it also fires when code changes the box: the title follows
    // whether the user or DisplayProjectProperties ticks it. Setting the state it already has
    // sends nothing.
    connect(chkUseProjectName, &QCheckBox::toggled, this, [this] { UseProjectNameClick(); });
    txtProjectTitle = new QLineEdit(fr);
    txtProjectTitle->setObjectName(QStringLiteral("txtProjectTitle"));
    txtProjectTitle->setMaxLength(75);
    // This signal is also sent for text set by code. While the project name fills the box the text
    // is not the user's own, so it is not remembered; otherwise unticking the switch could not
    // bring the typed title back.
    connect(txtProjectTitle, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!chkUseProjectName->isChecked())
            m_sRememberedTitle = text;
    });
    lblProjectDesc = label(m_variant.descLabel, fr);
    txtProjectDesc = new QPlainTextEdit(fr);
    txtProjectDesc->setObjectName(QStringLiteral("txtProjectDesc"));
    // The small picture buttons keep the size of their pictures.
    const QSize editButton(Tw(345), Tw(225));
    // A variant has either the six editing buttons or the two spelling buttons. The positions
    // carry meaning: index 5 is the spelling check wherever cmdEdit is used, and the gaps in the
    // row below go before 3 and 5.
    if (m_variant.hasEditButtons) {
        static const char* const names[] = {"cmdCutText",  "cmdCopyText", "cmdPasteText",
                                            "cmdUndoText", "cmdRedoText", "cmdSpellCheck"};
        static const char* const tips[] = {"Cut", "Copy", "Paste", "Undo", "Redo", "Spell Check"};
        for (int i = 0; i < 6; ++i) {
            cmdEdit[i] = new NoFocButton(fr);
            cmdEdit[i]->setObjectName(QString::fromLatin1(names[i]));
            cmdEdit[i]->setToolTip(QString::fromLatin1(tips[i]));
            cmdEdit[i]->setFixedSize(editButton);
        }
    } else {
        for (int i = 0; i < 2; ++i) {
            cmdSpellCheck[i] = new NoFocButton(fr);
            cmdSpellCheck[i]->setObjectName(QStringLiteral("cmdSpellCheck%1").arg(i));
            cmdSpellCheck[i]->setFixedSize(Tw(405), Tw(225));
            cmdSpellCheck[i]->hide();
            cmdSpellCheck[i]->setEnabled(false);
        }
    }
    {
        // The frame: the two dates side by side, the title with its switch, the
        // description with the editing buttons on its label's line.
        auto* g = new QGridLayout(fr);
        g->addWidget(lblProjectDate, 0, 0);
        g->addWidget(lblDatePrepared, 0, 1);
        g->addWidget(dtpProjectDate, 1, 0);
        g->addWidget(dtpDatePrepared, 1, 1);
        auto* titleRow = new QHBoxLayout;
        titleRow->addWidget(lblProjectTitle);
        titleRow->addWidget(chkUseProjectName);
        titleRow->addStretch(1);
        if (cmdSpellCheck[0])
            titleRow->addWidget(cmdSpellCheck[0]);
        g->addLayout(titleRow, 2, 0, 1, 2);
        g->addWidget(txtProjectTitle, 3, 0, 1, 2);
        auto* descRow = new QHBoxLayout;
        descRow->addWidget(lblProjectDesc);
        descRow->addStretch(1);
        // Cut, copy and paste side by side; undo and redo; the spelling check.
        auto* editButtons = new QHBoxLayout;
        editButtons->setSpacing(0);
        for (int i = 0; i < 6; ++i) {
            if (!cmdEdit[i])
                continue;
            if (i == 3 || i == 5)
                editButtons->addSpacing(Tw(60));
            editButtons->addWidget(cmdEdit[i]);
        }
        descRow->addLayout(editButtons);
        if (cmdSpellCheck[1])
            descRow->addWidget(cmdSpellCheck[1]);
        g->addLayout(descRow, 4, 0, 1, 2);
        g->addWidget(txtProjectDesc, 5, 0, 1, 2);
        g->setRowStretch(5, 1);
    }

    // Made in both variants although only one has a button to open it: the action also holds the
    // UseProjectNameByDefault setting, which is read, saved and used for projects that cannot be
    // read.
    mnuOptions = new QMenu(QStringLiteral("Options"), this);
    mnuOptionsUseProjectNameByDefault = mnuOptions->addAction(QStringLiteral("Use Project Name for Title by Default"));
    mnuOptionsUseProjectNameByDefault->setCheckable(true);
    if (m_variant.hasOptionsToggle) {
        tglOptions = new ToggleButton(area);
        tglOptions->setObjectName(QStringLiteral("tglOptions"));
        tglOptions->setCaption(QStringLiteral("Options"));
        tglOptions->hide();
        connect(tglOptions, &ToggleButton::Click, this, [this] {
            step([&] {
                // Choosing the item toggles its mark: the menu's own toggle is the whole command.
                const QPoint corner = tglOptions->mapToGlobal(QPoint(tglOptions->width(), tglOptions->height()));
                // exec takes the menu's upper left corner, so the menu's width is taken off the
                // button's right edge. With that edge at 900 and a menu 240 wide it opens at 660
                // and ends flush with the button. The hint is used because the menu has no final
                // size before it is shown.
                const QSize sz = mnuOptions->sizeHint();
                mnuOptions->exec(QPoint(corner.x() - sz.width(), corner.y()));
            });
            // exec returns only when the menu has closed, so the button stays pressed for as long
            // as the menu is open.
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
        // The third frame lies over the main area's button row and is its child. The first two are
        // children of the dialog, so they can stay visible while the main area is hidden.
        fraTabs[i] = new QFrame(i == 2 ? area : this);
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
    // textEdited reports the user's typing only, so filling the box from the settings does not
    // count as a change through this signal.
    connect(txtAppendText, &QLineEdit::textEdited, this, [this] { m_bOptionsChanged = true; });

    fraProgress = new QFrame(area);
    fraProgress->setObjectName(QStringLiteral("fraProgress"));
    fraProgress->hide();
    pgbProgress = new QProgressBar(fraProgress);

    // The main area's layout: the left part, the properties frame beside it, the
    // buttons below both.
    auto* grid = new QGridLayout(area);
    auto* left = new QGridLayout;
    left->addWidget(lblProjectName, 0, 0);
    left->addWidget(lblPreparedBy, 0, 1);
    left->addWidget(txtProjectName, 1, 0);
    // Both name boxes share one cell; in Open mode DialogLayout hides the first and brings this
    // one to the front.
    left->addWidget(txtDisplayProjectName, 1, 0);
    left->addWidget(txtPreparedBy, 1, 1);
    left->addWidget(lblFolder, 2, 0, 1, 2);
    left->addWidget(cmbProjectFiles, 3, 0, 1, 2);
    auto* listHead = new QHBoxLayout;
    listHead->addWidget(lblExisting);
    listHead->addWidget(lblImageCnt);
    listHead->addStretch(1);
    left->addLayout(listHead, 4, 0, 1, 2);
    left->addWidget(ListView1, 5, 0, 1, 2);
    left->setRowStretch(5, 1);
    // The name box and the prepared-by box share the width as the design does.
    left->setColumnStretch(0, 4035);
    left->setColumnStretch(1, 2535);
    grid->addLayout(left, 0, 0);
    grid->addWidget(fraProjectProperties, 0, 1);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addWidget(chkView);
    m_buttonRow->addWidget(chkShowProperties);
    if (cmdDelete)
        m_buttonRow->addWidget(cmdDelete);
    m_buttonRow->addWidget(cmdDisplayHomePage);
    m_buttonRow->addStretch(1);
    auto* okPlace = new QGridLayout;
    okPlace->setContentsMargins(0, 0, 0, 0);
    okPlace->addWidget(cmdOk, 0, 0);
    okPlace->addWidget(cmdOpen, 0, 0);
    m_buttonRow->addLayout(okPlace);
    m_buttonRow->addWidget(cmdCancel);
    m_buttonRow->addWidget(cmdHelp);
    // The row is as high as its highest button, whichever of them are shown.
    m_buttonRow->addStrut(std::max(chkView->sizeHint().height(), cmdCancel->sizeHint().height()));
    grid->addLayout(m_buttonRow, 1, 0);
    if (tglOptions) {
        const QFontMetrics fm(font());
        tglOptions->setMinimumSize(std::max(Tw(930), fm.horizontalAdvance(tglOptions->Caption()) + 4 * fm.height() / 3),
                                   cmdCancel->sizeHint().height());
        grid->addWidget(tglOptions, 1, 1, Qt::AlignRight);
    }
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);

    // The third page: a strip over the button row with the wizard's buttons (the
    // dialog's loading moves "File View" and "Project Properties" into it).
    m_wizardRow = new QHBoxLayout(fraTabs[2]);
    m_wizardRow->addStretch(1);
    for (QPushButton* b : {cmdPrior[2], cmdForward[2], cmdCancelWiz[2], cmdHelpWiz[2]})
        m_wizardRow->addWidget(b);

    auto* top = new QGridLayout(this);
    // Without margins the main area starts at the dialog's corner, so positions measured in it
    // also hold for the two wizard pages, which DialogLayout relies on.
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_mainArea, 0, 0);
    top->addWidget(fraTabs[0], 0, 0);
    top->addWidget(fraTabs[1], 0, 0);

    for (QWidget* w :
         std::initializer_list<QWidget*>{txtProjectName, txtDisplayProjectName, txtPreparedBy, txtProjectFolderDisplay,
                                         txtProjectTitle, txtProjectDesc, txtAppendText, bubAppendType})
        w->installEventFilter(this);
    // The keys typed into the buddy box arrive at its inner widgets, so these are watched as well;
    // eventFilter leads them back to the box. Only children that exist at this moment are covered.
    for (QWidget* w : bubAppendType->findChildren<QWidget*>())
        w->installEventFilter(this);
    // Comes after the layouts are complete, because the filter answers a resize of the main area
    // with DialogLayout, which reads the button row and the list.
    m_mainArea->installEventFilter(this);

    // The activated signal comes from the user's choice only, so LoadProjectInfo can clear and
    // fill the list without starting a read.
    connect(cmbProjectFiles, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (m_bBusy || index < 0)
            return;
        std::shared_ptr<clsProject> project;
        step([&] {
            m_sChosenFileDisplay = cmbProjectFiles->itemText(index);
            // The entries show the shortened path, which cannot be opened, so the real one is put
            // together again: "/../Projects/Site/b.qxz" with the folder "/data/Projects/Site/"
            // becomes "/data/Projects/Site/b.qxz".
            m_sChosenFile = m_sProjectFolder + FileNameFromPath(m_sChosenFileDisplay);
            int32_t lErr = 0;
            ReadChosenFile(true, project, lErr);
        });
        DisplayProjectProperties(project);
    });
}

// Reads m_sChosenFile quietly and leaves the outcome in the project, in lErr, in m_iReadStatus and
// in the image count label. The caller still has to call DisplayProjectProperties to show it.
void frmProjectDialog::ReadChosenFile(bool bFromDropList, std::shared_ptr<clsProject>& project, int32_t& lErr)
{
    project.reset();
    lErr = 0;
    QString sVersion;
    int32_t iImageCnt = -1;
    // Without a reader the step ends with error 91 and takes the same way as a failed read, so no
    // caller has to test for a reader.
    if (m_reader)
        project = m_reader->OpenProject2New(m_sChosenFile, true, false, lErr, sVersion, iImageCnt);
    else
        lErr = 91;
    // Success is judged by the project itself, not by lErr: a null project is a failure even when
    // no error number was given.
    if (!project) {
        m_iReadStatus = ReadStatusForError(lErr, bFromDropList);
        ShowImageCount(-1);
        return;
    }
    m_iReadStatus = prsRead;
    // The count starts at -1, and a reader that reports none leaves it there. The label is then
    // emptied and m_iImageCnt keeps its earlier value.
    if (iImageCnt >= 0)
        m_iImageCnt = iImageCnt;
    ShowImageCount(iImageCnt);
}

// Returns true only when the dialog ended without being cancelled. An error while loading is shown
// as a message and an exception while the dialog runs ends it; both give false, so the caller must
// read the outputs only after true.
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
        // Says that nobody has ended this showing yet. The flag may still be set from an earlier
        // one, and closeEvent and reject would then take a close by the user for one already dealt
        // with.
        m_bOwnUnload = false;
        // Changing a widget's parent resets its window flags, so they are passed again with
        // Qt::Dialog; without them the dialog would become a plain child drawn inside its owner.
        if (owner)
            setParent(owner, windowFlags() | Qt::Dialog);
        setWindowModality(Qt::ApplicationModal);
        // The user types the name at once, or picks a project from the list (a new parent
        // forgets the focus: it is given here).
        if (m_iMode == pdmCreateNew || m_iMode == pdmSaveAs)
            txtProjectName->setFocus();
        else if (m_iMode == pdmOpen)
            ListView1->setFocus();
        // Waits here until Unload, reject or closing the window ends the dialog; m_bCancelled then
        // holds the answer.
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

// Sets up the form for one showing. Numbered and standard errors do not leave this method: they
// are put into m_lLoadErr and m_sLoadErrText for ShowForm, and 0 in the first means the form is
// ready.
void frmProjectDialog::PrepareForMode(int16_t iFormMode, const QString& sAppTitle)
{
    m_sAppName = sAppTitle.trimmed().isEmpty() ? m_variant.ownAppTitle() : sAppTitle;
    // Mode 5 is not in eProjectDialogMode. It is Open used to select: m_iMode becomes pdmOpen, and
    // m_bSelect changes the captions and makes CheckChosenProject refuse a project that is not
    // built.
    m_bSelect = iFormMode == 5;
    m_iMode = m_bSelect ? int16_t(pdmOpen) : iFormMode;
    m_bCancelled = false;
    m_lLoadErr = 0;
    m_sLoadErrText.clear();
    Ui().SetMousePointer(vbHourglass);
    // While this is set, the handlers for the current row and for the properties button ignore
    // what the loading does to their controls.
    m_bLoading = true;
    // Whatever happens below, the program-wide choice of defaults is as it was.
    ScopedOriginalDefaults keepDefaults(clsStartUp().UseOriginalDefaults());
    try {
        if (MainPart().hookTextBoxes)
            MainPart().hookTextBoxes(*this);
        // The path given by the caller is that of the open project. It is kept apart because
        // CheckChosenProject writes the user's choice into m_sProjectFullPath, while DeleteProject
        // has to recognise the open project by this copy.
        m_sOpenProjectPath = m_sProjectFullPath;
        // A projects folder that is missing or cannot be listed raises error 76 here; the handler
        // below turns it into the load error.
        FillProjectList();
        m_sShortProjectsFolder = ShortFolderDisplay(m_sProjectsFolder);
        txtProjectFolderDisplay->setText(m_sShortProjectsFolder);
        ReadSettings();
        // The dialog can be shown more than once, so these parts are hidden first and each mode
        // shows again what it needs.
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
        // Modes start at 1, so entry 0 only fills the place: mode 2, Save As, gets 2015. A
        // variant's own topic goes before the table, and a mode outside 1 to 4 gets the Open topic
        // 2023.
        static const int32_t topics[] = {0, 2007, 2015, 3015, 2023};
        m_lHelpTopic =
            m_variant.helpTopic != 0 ? m_variant.helpTopic : (m_iMode >= 1 && m_iMode <= 4 ? topics[m_iMode] : 2023);
        // Open mode only displays a project, so its texts and dates are locked. This mode is
        // handled here in full and needs no loadMode callback.
        if (m_iMode == pdmOpen) {
            if (m_bSelect)
                cmdOpen->setText(QStringLiteral("Select"));
            // Overrides what the caller passed to setSpellingAvail: there is no text to correct
            // when the boxes are read-only.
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
        // ReadSettings has called AppendClick, which sets this flag. Clearing it after the loading
        // makes it stand for changes by the user alone.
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
        // An exception without a number is stored as 5, since a 0 here would mean that the loading
        // succeeded.
        m_lLoadErr = 5;
        m_sLoadErrText = QString::fromUtf8(e.what());
    }
    // Reached after a caught error as well, so the handlers are released and the pointer is
    // restored on both ways out.
    m_bLoading = false;
    // The timer runs only for a form that will be shown; Unload stops it again.
    if (m_lLoadErr == 0 && tmrClipBoard)
        tmrClipBoard->start();
    Ui().SetMousePointer(vbDefault);
    if (m_lLoadErr == 0)
        Ui().DoEvents();
}

// Makes one row for each direct subfolder of the projects folder, sorted by name in the order of
// the user's language. A row keeps its folder's path, with a closing slash, as data, and m_rows
// uses the same path as its key; DeleteProject depends on the two being equal.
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
    // Index 0 is not used, as columns count from 1. ColumnClick turns a flag round before it
    // sorts, so the first click on the name column reverses the order made below, and the first
    // click on the date column sorts ascending.
    m_bSortAsc[1] = true;
    m_bSortAsc[2] = false;

    namespace fs = std::filesystem;
    // Names pass through Qt's file name encoding in both directions, so letters outside ASCII come
    // back unchanged.
    const fs::path root(QFile::encodeName(m_sProjectsFolder).toStdString());
    std::error_code ec;
    if (m_sProjectsFolder.isEmpty() || !fs::is_directory(fs::status(root, ec)))
        RaisePathNotFound(m_sProjectsFolder);
    QStringList names;
    // On an error, increment moves the iterator to the end, so a broken listing looks like a
    // finished one. Only the test of ec after the loop tells them apart, and it keeps a shortened
    // list from passing as complete.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        // The first test follows symbolic links, so a link to a folder would pass it; the second
        // leaves such links out of the list.
        if (!it->is_directory(ec2) || it->is_symlink(ec2))
            continue;
        const QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().string()));
        // Folders whose names begin with a dot are hidden by convention and are not offered as
        // projects.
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
    // The dialog starts with no row chosen, so no project is read before the user picks one.
    ListView1->clearSelection();
    ListView1->setCurrentItem(nullptr);
}

// The settings are filed under m_sAppName, which is the caption passed to ShowForm or, when that
// is blank, the variant's own title. A program has to use the same caption each time to find its
// stored choices again.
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
    // This switch and the next are on when nothing is stored; the others in this method start
    // switched off.
    chkMkeUniq->setChecked(ToBool(get(kDialogSection, m_variant.makeUniqueKey, QStringLiteral("True")), true));
    chkAppend->setChecked(ToBool(get(kDialogSection, QStringLiteral("Append"), QStringLiteral("True")), true));
    step([&] { SetupTextBuddyBox(bubAppendType, m_variant.appendTypeDefault); });
    bubAppendType->SetText(get(kDialogSection, QStringLiteral("AppendType"), m_variant.appendTypeDefault), false);
    txtAppendText->setText(get(kDialogSection, QStringLiteral("AppendText"), m_variant.appendTextDefault));
    // Called directly so that the two boxes are locked or freed to match the switch just restored,
    // even when setChecked did not change its state.
    AppendClick();
    chkShowProperties->setChecked(
        ToBool(get(kDialogSection, QStringLiteral("ShowProperties"), QStringLiteral("False")), false));
}

// The text and its type make sense only while something is added to the name, so both are locked
// together with the switch.
void frmProjectDialog::AppendClick()
{
    step([&] { EnableControl(txtAppendText, chkAppend->isChecked()); });
    step([&] { EnableControl(bubAppendType, chkAppend->isChecked()); });
    m_bOptionsChanged = true;
}

// The counterpart of ReadSettings: the same eight values under the same sections and keys, so a
// change to a key has to be made in both. It also runs when the dialog is cancelled, which keeps
// the chosen look even if no project was picked.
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

// The plain view is a list of names without a header; the file view adds the header and the date.
// Since sorting starts with a click on the header, it is available in the file view only.
void frmProjectDialog::ApplyView()
{
    ListView1->setHeaderHidden(!chkView->isChecked());
    ListView1->setColumnHidden(1, !chkView->isChecked());
}

// Shows or hides the properties frame and changes the dialog's width by the same amount, so the
// left part keeps its size. The first call sets the design size, a changed switch adds or removes
// the extra width, and a call without a change keeps the size unless it has fallen below the least
// allowed.
void frmProjectDialog::ApplyPropertiesWidth()
{
    const bool wide = chkShowProperties->isChecked();
    int w = width();
    int h = height();
    fraProjectProperties->setVisible(wide);
    if (tglOptions)
        tglOptions->setVisible(wide && m_iMode != pdmRecover);
    // The design's sizes grow with a font larger than the one they were made for; the
    // properties frame adds its width (at least the design's) to the dialog's.
    const double scale = std::max(1.0, fontMetrics().height() / 16.0);
    // The scale is the font's height over 16 and never less than 1: a font 20 pixels high gives
    // 1.25, so a design width of 400 pixels becomes 500.
    const auto design = [scale](int twips) { return int(Tw(twips) * scale); };
    // The frame may need more than the design's 3900 twips, for instance with long labels, so the
    // larger of the two is taken, with the gap between the columns counted in.
    const int extra = std::max(design(kWideWidth - kNarrowWidth), fraProjectProperties->minimumSizeHint().width() +
                                                                      std::max(m_mainArea->layout()->spacing(), 0));
    if (!m_bSized) {
        w = design(wide ? kWideWidth : kNarrowWidth);
        h = design(kClientHeight);
        if (wide)
            m_iWideExtra = extra;
    } else if (wide != m_bWide) {
        // The width added is remembered, and exactly that much is taken off on hiding. From 600
        // the dialog goes to 860 with an extra of 260 and back to 600, even if the frame's hint
        // has changed in between.
        if (wide)
            m_iWideExtra = extra;
        w += wide ? m_iWideExtra : -m_iWideExtra;
    }
    m_bWide = wide;
    // The dialog's least size follows the frame now, not when the layouts next run.
    m_mainArea->layout()->invalidate();
    m_mainArea->updateGeometry();
    layout()->activate();
    const QSize least = minimumSizeHint();
    // The size is raised to the layout's minimum measured after the frame was shown or hidden; the
    // old minimum would be that of the other state.
    w = std::max(w, least.width());
    h = std::max(h, least.height());
    // Wrapped text can need more height at a given width, so the height is checked once more
    // against the final width.
    if (layout()->hasHeightForWidth())
        h = std::max(h, layout()->totalHeightForWidth(w));
    // Taken before the flag is set, because the placing on the screen below still has to know
    // whether this is the first sizing.
    const bool first = !m_bSized;
    m_bSized = true;
    resize(w, h);
    // The dialog stays centred across the screen and keeps its top; it first shows in
    // the middle of the screen.
    step([&] {
        if (const QScreen* s = screen()) {
            const QRect sg = s->geometry();
            // With 1040 pixels of free screen height and a dialog 400 high, the top lies 320 below
            // the start of the free area. A dialog higher than that area starts at its upper edge,
            // since max keeps the offset from going negative.
            const int top = first && !isVisible()
                                ? s->availableGeometry().y() + std::max(0, (s->availableGeometry().height() - h) / 2)
                                : y();
            move(sg.x() + (sg.width() - w) / 2, top);
        }
    });
    // A hidden window gets its resize event only when it is shown, and an unchanged size sends
    // none, so the parts are placed here without waiting for one.
    DialogLayout();
}

void frmProjectDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    DialogLayout();
}

// Places what the layouts cannot: the wizard's pages and strips and the progress bar, which lie
// over rows of the main area. The layouts are run first, then their positions are read and the
// overlays follow them.
void frmProjectDialog::DialogLayout()
{
    // Setting sizes below sends resize and layout events to the main area, and eventFilter and
    // resizeEvent answer those with another call; the flag stops that circle.
    if (m_bPlacing)
        return;
    m_bPlacing = true;
    step([&] {
        // The main area is laid out even while a wizard page covers it: the pages and
        // strips are placed by its rows.
        layout()->setGeometry(rect());
        m_mainArea->layout()->setGeometry(m_mainArea->rect());
        const QMargins margins = m_mainArea->layout()->contentsMargins();
        const int clientW = m_mainArea->width();
        const int clientH = m_mainArea->height();
        const int line = m_buttonRow->geometry().top();
        const int listBottom = ListView1->geometry().bottom();
        if (m_iMode == pdmRecover) {
            QFrame* strip = fraTabs[2];
            // The parent shows whether the move into the wizard's strip has been made, so it
            // happens once however often the layout runs.
            if (chkView->parentWidget() != strip) {
                chkView->setParent(strip);
                chkShowProperties->setParent(strip);
                m_wizardRow->insertWidget(0, chkView);
                m_wizardRow->insertWidget(1, chkShowProperties);
                // Giving a widget a new parent hides it, so both switches have to be shown again.
                chkView->show();
                chkShowProperties->show();
            }
            // The wizard's buttons are of one width, so that they keep their places from page to page.
            int buttonW = 0;
            // The widest button is looked for on all three frames first; only then is the width
            // given to each of them.
            for (int i = 0; i < 3; ++i)
                for (QPushButton* b : {cmdPrior[i], cmdForward[i], cmdCancelWiz[i], cmdHelpWiz[i]})
                    buttonW = std::max(buttonW, b->sizeHint().width());
            for (int i = 0; i < 3; ++i)
                for (QPushButton* b : {cmdPrior[i], cmdForward[i], cmdCancelWiz[i], cmdHelpWiz[i]})
                    b->setMinimumWidth(buttonW);
            m_wizardRow->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
            strip->setGeometry(0, line, clientW, clientH - line);
            strip->setFrameShape(QFrame::NoFrame);
            // The layout of a hidden widget does not run by itself, so it is run here and the
            // strip is in order when it is shown.
            m_wizardRow->setGeometry(strip->rect());
            for (int i = 0; i < 2; ++i) {
                // Both pages cover the whole client area (the one not shown too, so
                // that it is ready when it is).
                QFrame* page = fraTabs[i];
                page->setFrameShape(QFrame::NoFrame);
                page->setGeometry(0, 0, clientW, clientH);
                auto* pageLayout = qobject_cast<QBoxLayout*>(page->layout());
                // BuildControls does not make the banner and what belongs to it. Where it is
                // missing, the page gets its size only, and the pointers used below are left
                // alone.
                if (!shpMastHead[i] || !pageLayout)
                    continue;
                // The banner: as high as the design's, or as its title needs.
                lblMastHead[i]->adjustSize();
                const int picH = picIcon[i]->height();
                // The title starts level with the top of the picture, which is centred in the
                // banner, and the third term makes room below it. With a picture 32 high, a title
                // 40 high and Tw giving 10 and 3, it is 2 * 53 - 32 = 74: the picture then starts
                // at 21 - 3 = 18, the title ends at 58, and 16 remain.
                const int banner =
                    std::max({Tw(1160), picH + Tw(300), 2 * (lblMastHead[i]->height() + Tw(150) + Tw(45)) - picH});
                // The banner begins left of the page and ends beyond its right edge, which puts
                // its side borders out of sight.
                shpMastHead[i]->setGeometry(-Tw(15), 0, page->width() + Tw(30), banner);
                // Put behind its siblings, as it would otherwise cover the picture and the title.
                shpMastHead[i]->lower();
                picIcon[i]->move(Tw(285), (banner - picIcon[i]->height()) / 2 - Tw(45));
                lblMastHead[i]->move(picIcon[i]->x() + picIcon[i]->width() + Tw(300), picIcon[i]->y());
                const int foot = listBottom - page->y();
                linFoot[i]->setGeometry(-Tw(15), foot - 1, page->width() + Tw(45), 2);
                // The page's content lies between the banner and the footer line; its
                // buttons stand on the dialog's button row.
                const QLayoutItem* buttons = pageLayout->itemAt(pageLayout->count() - 1);
                // Counts on the page's last layout item being its row of buttons; a page with
                // something added after that row would have its buttons in the wrong place.
                const int rowH = buttons ? buttons->sizeHint().height() : 0;
                // The bottom margin is what remains below the buttons: with 60 pixels from the
                // button row's top to the lower edge and buttons 28 high it is 32, so they start
                // on the same line as the dialog's own.
                pageLayout->setContentsMargins(0, banner + std::max(pageLayout->spacing(), 0), 0,
                                               std::max(0, clientH - line - rowH));
                pageLayout->setGeometry(page->rect());
            }
        }
        // Swaps the two pairs that share a cell. The hidden name box and OK button keep their
        // space, so the rest of the form does not move.
        if (m_iMode == pdmOpen) {
            txtProjectName->hide();
            txtDisplayProjectName->show();
            txtDisplayProjectName->raise();
            cmdOk->hide();
            cmdOpen->show();
            cmdOpen->raise();
        }
        fraProgress->setFrameShape(QFrame::NoFrame);
        fraProgress->setGeometry(0, line, clientW, clientH - line);
        // The bar takes the height its style asks for but stays within the strip, and it does not
        // shrink below 255 twips even if the strip is lower than that.
        const int barH = std::max(Tw(255), std::min(pgbProgress->sizeHint().height(), fraProgress->height() - Tw(45)));
        pgbProgress->setGeometry(Tw(60), Tw(45), fraProgress->width() - Tw(120), barH);
    });
    m_bPlacing = false;
}

// In Open mode the row's project is read and shown. In the other modes the row only lends its name
// as a start for a new one, and the text is selected so that the next key typed replaces it.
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
    // The number is used as an index into m_bSortAsc, so columns outside 1 and 2 are turned away
    // first.
    if (iColumn < 1 || iColumn > 2)
        return;
    // Each column keeps its own direction: coming back to a column reverses its own last order,
    // not that of the column sorted in between.
    m_bSortAsc[iColumn] = !m_bSortAsc[iColumn];
    step([&] {
        SortListView(ListView1, int16_t(iColumn), iColumn == 1 ? lvSortText : lvSortDate, m_bSortAsc[iColumn]);
    });
    step([&] { Ui().DoEvents(); });
}

// Finds the project file of a folder, reads it and shows the result. The file named like the
// folder is preferred. Otherwise the first four are tried in turn, and if none can be read the
// first is read again, so that the name and the error on show belong to the same file.
void frmProjectDialog::LoadProjectInfo(const QString& sName)
{
    // A second choice made while a project is still being read is dropped, as it would change the
    // member fields the first one is using.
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
            // Collection counts its items from 1, unlike the list they are copied into.
            for (int32_t i = 1; i <= found.Count(); ++i)
                files << found.Item(i);
        });
        nFiles = int(files.size());
        cmbProjectFiles->clear();
        const QString display = ShortFolderDisplay(m_sProjectFolder);
        // The expected file is set before anything is found, so for a folder without project files
        // the form still names the file that was looked for.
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
            // The first entry added to an empty drop list becomes its current one. No entry is
            // marked here, as the box laid over the list shows the chosen file.
            cmbProjectFiles->setCurrentIndex(-1);
            int32_t lErr = 0;
            if (ft.FileExists(m_sChosenFile)) {
                ReadChosenFile(false, project, lErr);
            } else {
                // With six files and none named like the folder, entries 0 to 3 are tried; the
                // last two can be reached through the drop list only.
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
    // Called with a null project as well: the form then shows the read status in place of the
    // properties.
    DisplayProjectProperties(project);
    SetBusy(false);
}

// With one file the box covers the whole drop list, so the list cannot be opened. The flag is kept
// because eventFilter repeats the placing after each resize.
void frmProjectDialog::PlaceFolderDisplay(bool bSeveralFiles)
{
    m_bSeveralFiles = bSeveralFiles;
    txtProjectFolderDisplay->setFrame(!bSeveralFiles);
    txtProjectFolderDisplay->raise();
    if (!bSeveralFiles) {
        txtProjectFolderDisplay->setGeometry(cmbProjectFiles->rect());
        return;
    }
    // Several files: the drop list's arrow stays free to open it.
    QStyleOptionComboBox opt;
    opt.initFrom(cmbProjectFiles);
    opt.editable = false;
    opt.frame = true;
    const QRect field = cmbProjectFiles->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                                 QStyle::SC_ComboBoxEditField, cmbProjectFiles);
    const QRect inset = cmbProjectFiles->rect().adjusted(Tw(30), Tw(30), -Tw(300), -Tw(30));
    // The style's own field is cut to an inset that leaves 300 twips free on the right, so the
    // arrow can be reached even if the style's field runs beneath it. If the style gives no valid
    // field, the inset is used alone.
    txtProjectFolderDisplay->setGeometry(field.isValid() ? field.intersected(inset) : inset);
}

// A negative count means unknown and empties the label; a project without images shows "[Image
// Count: 0]".
void frmProjectDialog::ShowImageCount(int32_t iCount)
{
    if (iCount < 0)
        lblImageCnt->clear();
    else
        lblImageCnt->setText(QStringLiteral("[Image Count: ") + QString::number(iCount) + QLatin1Char(']'));
}

// Shows a project, or the reason why it could not be read: then the name box turns red and carries
// the message, the dates are set to now and the texts are emptied. An exception ends the filling
// without a message and leaves the form as far as it got.
void frmProjectDialog::DisplayProjectProperties(const std::shared_ptr<clsProject>& project)
{
    try {
        // Cleared before anything else, so the button cannot open the previous project's home page
        // when this one fails.
        m_sHomePagePath.clear();
        cmdDisplayHomePage->setEnabled(false);
        txtProjectFolderDisplay->setText(m_sChosenFileDisplay);
        // Puts the cursor at the end, so a path longer than the box shows its file name and not
        // its start.
        txtProjectFolderDisplay->setCursorPosition(int(m_sChosenFileDisplay.size()));
        QLineEdit* nameBox = m_iMode == pdmOpen ? txtDisplayProjectName : txtProjectName;
        QPalette pal = nameBox->palette();
        if (m_iReadStatus != prsRead || !project) {
            pal.setColor(QPalette::Base, QColor(255, 192, 192));
            nameBox->setPalette(pal);
            nameBox->setText(ReadStatusText(m_iReadStatus == prsRead ? int16_t(prsOtherError) : m_iReadStatus));
            // A message longer than the box shows its start.
            nameBox->setCursorPosition(0);
            const QDateTime now = QDateTime::currentDateTime();
            dtpProjectDate->setDateTime(now);
            dtpDatePrepared->setDateTime(now);
            txtProjectTitle->clear();
            txtProjectDesc->clear();
            txtPreparedBy->clear();
            chkUseProjectName->setChecked(mnuOptionsUseProjectNameByDefault->isChecked());
            return;
        }
        // Takes the colour from the application's palette, since the box's own may still hold the
        // red of an earlier failed read.
        pal.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
        nameBox->setPalette(pal);
        nameBox->setText(project->ProjectName());
        dtpProjectDate->setDateTime(project->ProjectDate());
        dtpDatePrepared->setDateTime(project->DatePrepared());
        txtProjectTitle->setText(project->ProjectTitle());
        txtProjectDesc->setPlainText(project->ProjectDesc());
        txtPreparedBy->setText(project->PreparedBy());
        chkUseProjectName->setChecked(project->UseProjectName());
        // Has to come before OutFullPath is asked for below, as the output paths are worked out
        // from the project's folder.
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

// Ticked, the title box takes the project's name and is locked; unticked, it is freed and gets the
// user's own title back. In Open mode the text stays as the file gave it and only the locking
// follows the switch.
void frmProjectDialog::UseProjectNameClick()
{
    const bool checked = chkUseProjectName->isChecked();
    if (m_iMode != pdmOpen) {
        step([&] {
            if (checked) {
                // The title is held across setText, because the box's change handler writes to the
                // same field. With "My trip" typed and the name "Trip1", the box shows "Trip1" and
                // unticking brings "My trip" back.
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

// Decides whether a row is the open project, which must not be deleted. The paths are compared as
// text first and then in canonical form, so a folder reached through a link is recognised too.
bool frmProjectDialog::IsOpenProjectFolder(const QString& sTag) const
{
    if (m_sOpenProjectPath.trimmed().isEmpty())
        return false;
    const QString openDir = clsFileTool::instance().parsePath(m_sOpenProjectPath).Dir;
    if (sTag.compare(openDir, Qt::CaseInsensitive) == 0)
        return true;
    const QString a = QFileInfo(sTag).canonicalFilePath();
    const QString b = QFileInfo(openDir).canonicalFilePath();
    // The canonical path of a missing folder is empty, and two empty results must not pass for the
    // same folder.
    return !a.isEmpty() && !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The folder a row deletes, or empty when the row does not name a project folder:
// an entry directly inside the projects folder (its last part not followed, so a
// symbolic link is removed as a link).
QString frmProjectDialog::CheckedDeleteTarget(const QString& sTag) const
{
    QString path = sTag;
    // QFileInfo gives an empty file name for a path that ends in a slash, so closing slashes are
    // cut off. The size test leaves a lone "/", which is refused below for having no name.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The dot names would stand for the projects folder itself or the folder above it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString parent = QFileInfo(info.path()).canonicalFilePath();
    const QString projects = QFileInfo(m_sProjectsFolder).canonicalFilePath();
    // Only the parent is resolved and compared. With the projects folder "/data/Projects", the row
    // "/data/Projects/Site/" passes, while "/data/Projects/Site/Web/" has Site as its parent and
    // gives an empty result. An unresolved path on either side is refused too.
    if (parent.isEmpty() || projects.isEmpty() || parent != projects)
        return {};
    const QString target = parent + QLatin1Char('/') + name;
    const QFileInfo t(target);
    // exists() follows links and is false for a link whose target is gone; the second test keeps
    // such a link removable.
    if (!t.exists() && !t.isSymLink())
        return {};
    return target;
}

// Refuses the open project, asks the user, checks the folder, deletes it and only then drops the
// row, so the list keeps matching the disk when a step fails. After a success the row is destroyed
// and the caller must not use it again.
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
        // From here on an error belongs to the deletion itself, and the message below gets a
        // heading that says so.
        bAnswered = true;
        Ui().SetMousePointer(vbHourglass);
        const QString target = CheckedDeleteTarget(tag);
        if (target.isEmpty())
            RaiseError(76, QStringLiteral("DeleteProject"),
                       QStringLiteral("The folder is not a project of the projects folder: ") + tag);
        clsSHFileOp op;
        // The answer of DelFolder is not taken alone: the disk is looked at again, and anything
        // left under that name, even a broken link, counts as a failure.
        if (!op.DelFolder(0, target, false, false, true) || QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            RaiseError(75, QStringLiteral("DeleteProject"),
                       QStringLiteral("The project's folder could not be deleted: ") + target);
        // The entry goes first, because it holds a pointer to the row that the next line destroys.
        m_rows.remove(tag);
        delete row;
        Ui().SetMousePointer(vbDefault);
    } catch (const std::exception& e) {
        Ui().SetMousePointer(vbDefault);
        // The cast of a pointer gives null for other exceptions, and then their plain text is
        // used.
        const NumberedError* ne = dynamic_cast<const NumberedError*>(&e);
        const QString desc = ne ? ne->Description() : QString::fromUtf8(e.what());
        Ui().MsgBox((bAnswered ? QStringLiteral("Error Deleting Project") + QStringLiteral("\n\n") : QString()) + desc,
                    vbExclamation, QStringLiteral("Delete Project"));
    }
}

// Called for each release of a mouse button over the list. Any button chooses the row under it;
// the right one also opens the menu with the delete command. A release over empty space does
// nothing.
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
        // When menuHook is set it answers in place of exec, which would wait for the user; it
        // returns whether the delete command was chosen.
        if (menuHook)
            chosen = menuHook(mnuEdit);
        else
            chosen = mnuEdit->exec(ListView1->viewport()->mapToGlobal(pos)) == mnuEditOpts0;
        // The row may no longer exist after this call, so nothing below touches it.
        if (chosen)
            DeleteProject(row);
    }
    mnuEditOpts0->setChecked(false);
}

// Confirms the chosen file. True means that its path is in m_sProjectFullPath and the dialog has
// been ended; false leaves the dialog open for another choice.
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
        // The read above was not a quiet one, so no further message is given here.
        if (!project)
            return false;
        if (m_bSelect) {
            // The output folders have to be set before the next test, which asks whether the
            // project has been built.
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

// Ends the dialog with the given answer. The timer is stopped and the settings are saved before
// exec is allowed to return, while the controls still hold the user's choices.
void frmProjectDialog::Unload(bool bCancelled)
{
    if (tmrClipBoard)
        tmrClipBoard->stop();
    m_bCancelled = bCancelled;
    // Tells closeEvent and reject that the answer has been given; otherwise they would treat the
    // end as a cancel by the user.
    m_bOwnUnload = true;
    m_owner = nullptr;
    SaveDialogSettings();
    QDialog::done(bCancelled ? QDialog::Rejected : QDialog::Accepted);
}

void frmProjectDialog::closeEvent(QCloseEvent* e)
{
    // A close of the window itself comes here without Unload. It counts as a cancel, and the
    // settings are still saved. The flag is set before the base class runs, because that calls
    // reject for a visible dialog, which would otherwise unload a second time.
    if (!m_bOwnUnload) {
        m_bCancelled = true;
        m_bOwnUnload = true;
        m_owner = nullptr;
        SaveDialogSettings();
    }
    QDialog::closeEvent(e);
}

// Escape ends up here. While nobody has ended the dialog, it is a cancel with all that Unload
// does; after that only the base class's part remains.
void frmProjectDialog::reject()
{
    if (!m_bOwnUnload)
        Unload(true);
    else
        QDialog::reject();
}

// Lays the progress strip over the button row, which also covers the buttons while the work goes
// on. With bShow false the three numbers are ignored: the thread sleeps for 50 ms with the strip
// still up, then it is hidden.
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
        // A progress bar ignores a value outside its range, so a step too many leaves it where it
        // stands.
        pgbProgress->setValue(pgbProgress->value() + 1);
        // Draws the bar at once, as a plain update would wait for the event loop.
        pgbProgress->repaint();
        Ui().DoEvents();
    });
}

void frmProjectDialog::keyPressEvent(QKeyEvent* e)
{
    // Enter in a box or in the list confirms, as OK (Open in the open modes) would; a
    // button with the focus is left to the Space bar.
    const bool enter = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                       (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    QWidget* at = focusWidget();
    // The focus has to lie in the main area, so Enter on the wizard's first two pages goes the
    // usual way. The Enter key of the number pad carries a modifier of its own, which was taken
    // out above; with Ctrl or Shift held, Enter does not confirm.
    if (enter && at && m_mainArea->isVisible() && m_mainArea->isAncestorOf(at) && !qobject_cast<QAbstractButton*>(at) &&
        (m_iMode == pdmCreateNew || m_iMode == pdmSaveAs || m_iMode == pdmOpen)) {
        QPushButton* confirm = m_iMode == pdmOpen ? cmdOpen : cmdOk;
        // When the confirming button is hidden or disabled, the key goes on to QDialog.
        if (confirm->isVisible() && confirm->isEnabled()) {
            e->accept();
            confirm->click();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

// True swallows an event and false lets it go on to its widget. The widgets with special needs are
// dealt with first. Keys go to the dialogKey callback when there is an undo stack; otherwise the
// code below handles the Ctrl commands and filters what is typed.
bool frmProjectDialog::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_mainArea) {
        if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
            DialogLayout();
        return false;
    }
    if (o == cmbProjectFiles) {
        if (e->type() == QEvent::Resize)
            step([&] { PlaceFolderDisplay(m_bSeveralFiles); });
        return false;
    }
    if (o == ListView1->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        // Qt does not support exceptions that leave an event handler, so they end here as a
        // message.
        try {
            ListMouseUp(me->button(), me->position().toPoint());
        } catch (const std::exception& ex) {
            Ui().SetMousePointer(vbDefault);
            Ui().MsgBox(QString::fromUtf8(ex.what()), vbExclamation, QStringLiteral("Context Menu"));
            mnuEditOpts0->setChecked(false);
        }
        // The release is passed on, as the tree needs it to send itemClicked.
        return false;
    }
    if (e->type() == QEvent::FocusIn && o == txtPreparedBy) {
        // A mouse press that brings the focus sets the cursor after this event and would undo a
        // selection made now, so the selecting waits for the event loop. Naming the box as the
        // timer's context cancels the call if the box is destroyed first.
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
    // An inner part of the description box stands for the box itself, so the comparisons below
    // need to know only the outer widget.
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
        // Accepting this event makes Qt deliver the keys as an ordinary press instead of using
        // them as a shortcut. The command itself runs on that press, so it is carried out once.
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        step([&] {
            // The buddy box cannot be edited as such; its inner line edit is the box that the
            // commands work on.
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
        // Swallowed even when the command was not allowed; otherwise the box would handle the key
        // as well, and a paste would go in twice.
        return true;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    // Keys that type nothing, such as the arrows, give 0 and pass unfiltered.
    const int32_t code = dialogsteps::TypedCode(ke->text());
    if (code == 0)
        return false;
    // Backspace, code 8, is the one control character that goes on to the filters below.
    if (code < 32 && code != 8)
        return false; // Enter, Tab and Escape belong to the dialog
    if (box == txtPreparedBy) {
        if (code == '-')
            return false;
        // The filter takes a 16-bit number, so larger codes are capped at 32767. Without the cap,
        // code 128512 would wrap round to -2560.
        int16_t k = int16_t(code > 0x7FFF ? 0x7FFF : code);
        return clsUtilityTool::instance().AlphaNumFilter(k) == 0;
    }
    // A result of 0 means that the character is not allowed in these two boxes, and the key is
    // swallowed.
    if (box == txtProjectTitle || box == txtProjectDesc)
        return FilterTextKey(code) == 0;
    return false;
}

// The caller owns the dialog, while the reader is only passed by pointer and has to live as long
// as the dialog is used, since each read goes through it.
std::unique_ptr<frmProjectDialog> CreateProjectChooser(abiProjectDialogOwner* reader, QWidget* parent)
{
    auto dlg = std::make_unique<frmProjectDialog>(DiscWriterProjectDialogVariant(), parent);
    dlg->setOwnerReader(reader);
    return dlg;
}

// Lets the dialog reach the main program's reading function through the same interface that the
// other program fills with a reader of its own. The object is static, so dialogs can go on using
// its address until the program ends.
abiProjectDialogOwner& MainProgramProjectReader()
{
    class Reader : public abiProjectDialogOwner {
    public:
        std::shared_ptr<clsProject> OpenProject2New(const QString& sPath, bool bQuiet, bool bReadImages,
                                                    int32_t& lErrNumber, QString& sVersionText,
                                                    int32_t& iImageCnt) override
        {
            // The leading colons pick the free function; without them the method would call itself
            // without end.
            return ::OpenProject2New(sPath, bQuiet, bReadImages, lErrNumber, sVersionText, iImageCnt);
        }
    };
    static Reader reader;
    return reader;
}

// The dialog is returned unshown. The projects folder has to be set before ShowForm, since an
// empty one makes the loading fail with error 76.
std::unique_ptr<frmProjectDialog> CreateMainProjectDialog(QWidget* parent)
{
    auto dlg = std::make_unique<frmProjectDialog>(MainProjectDialogVariant(), parent);
    dlg->setOwnerReader(&MainProgramProjectReader());
    return dlg;
}
