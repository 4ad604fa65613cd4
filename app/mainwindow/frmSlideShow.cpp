/*
 * Builds and runs the main window: menus, toolbar, status bar, the image list above its caption
 * boxes, and the preview above its settings panel. The constructor makes the pieces in a fixed
 * order, since the workspace and the caption editor are handed widgets and actions made before
 * them; Form_Load later restores the stored layout, adds the splitters and may reopen a project.
 * Menu and toolbar commands go mostly to m_project, m_workspace or m_captions, and the Update and
 * Refresh methods then set what is enabled. Layout is driven by eventFilter, which answers a
 * pane's resize with the matching Layout method; sizes are kept in twips and converted to pixels.
 * Closing goes through QueryUnload, which may refuse, and then Form_Unload, which runs once and
 * stores the settings.
 */
#include "app/mainwindow/frmSlideShow.h"

#include "common/modDesktopIcons.h"

#include "app/build/frmGenerate.h"
#include "app/build/frmLogDisplay.h"
#include "app/build/frmProjectStats.h"
#include "app/mainwindow/frmSplash.h"
#include "app/mainwindow/modMain.h"
#include "app/project/clsOptions.h"
#include "app/projectdialog-main/ProjectDialogMainPart.h"
#include "app/projectdialog/frmProjectDialog.h"
#include "app/projectforms/frmAbout.h"
#include "app/projectforms/frmEditProject.h"
#include "app/projectforms/frmOptions.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modLaunch.h"
#include "app/shell/modProgramFolders.h"
#include "app/shellforms/modFileDialogs.h"
#include "app/shellforms/modFormPlacement.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/frmSpellOptions.h"
#include "app/spelling/modSpellingTools.h"
#include "app/workspace/clsCropWorkspace.h"
#include "app/workspace/clsImageSettingSliders.h"
#include "app/workspace/frmGoto.h"
#include "common/modExecLog.h"
#include "controls/misc/FadedPicture.h"
#include "controls/misc/NoFocButton.h"
#include "model/clsHomePage.h"
#include "model/clsImage.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"
#include "tools/clsFileTool.h"
#include "tools/clsUtilityTool.h"
#include "visualtools/FormMetrics.h"
#include "visualtools/clsSplit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <cmath>
#include <functional>

namespace {

// A status bar panel: its whole text while the bar has room for it; where a window held
// to a small screen leaves it less, the text ends in "..." instead of being cut off.
class StatusPanel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Leaves the drawing to QLabel while the whole text fits, and otherwise draws frame and
    // shortened text itself. text() is never changed, so FitStatusPanels can still measure the
    // whole text and give the panel more room later.
    void paintEvent(QPaintEvent* event) override
    {
        // The margin comes off both sides, so the width tested is the width drawn in: a contents
        // width of 100 with a margin of 2 leaves 96 for the text.
        const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        if (fontMetrics().horizontalAdvance(text()) <= room.width()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter p(this);
        // QLabel's own painting is skipped on this path, so the frame has to be drawn here or a
        // shortened panel would lose its border.
        drawFrame(&p);
        style()->drawItemText(&p, room, int(alignment()), palette(), isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideRight, room.width()), foregroundRole());
    }
};

// Hands F1 pressed on an open menu to the window (the window says whether the menu is its own).
class MenuHelpFilter : public QObject {
public:
    // The parent owns the filter, so it goes away with the window that the callback refers to.
    MenuHelpFilter(QObject* parent, std::function<bool(QMenu*)> help) : QObject(parent), m_help(std::move(help)) {}
    // Installed on the application object, so it sees the events of every widget; the cheap tests
    // come first. The cast to QKeyEvent is valid only because the type test before it has already
    // let nothing but key presses through.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        // The same key press can also be offered to objects that are not menus; for those the cast
        // gives null and the event goes on its way.
        auto* menu = qobject_cast<QMenu*>(watched);
        return menu && m_help(menu);
    }

private:
    // Returns true when the menu was the window's own and help was shown; that true also stops the
    // key press from going any further.
    std::function<bool(QMenu*)> m_help;
};

// Name of the dynamic property that holds an object's help topic number. SetTopic writes it;
// MenuHelpTopic, FocusHelpTopic and ToolbarHelpAt read it.
const char* kTopic = "helpTopic";

// The status bar's panels, the first kept whole longest, and their designed least widths.
const struct {
    // Serves as the label's object name, as its key in m_panels, and as the key SetStatusPanelText
    // is called with.
    const char* key;
    int32_t minTwips;
} kStatusPanels[] = {
    {"ImageCount", 800}, {"CropOption", 800}, {"ProjectStats", 1440}, {"ImageSize", 1440}, {"Progress", 1440}};
// Property with a panel's designed width in pixels. It is kept apart from minimumWidth() because
// FitStatusPanels overwrites that one with whatever the panel gets at the moment.
const char* kLeastWidth = "leastWidth";

// The freedesktop name of a toolbar button's picture.
QString ToolIconName(const QString& sKey)
{
    // Built on the first call and kept. The keys are those of the image column in CreateToolbar,
    // not of the key column: the button AddImages looks up AddImage, BuildDialog looks up Generate
    // and Zoom looks up enlarge.
    static const std::map<QString, QString> names = {
        {QStringLiteral("NewProject"), QStringLiteral("document-new")},
        {QStringLiteral("OpenProject"), QStringLiteral("document-open")},
        {QStringLiteral("SaveProject"), QStringLiteral("document-save")},
        {QStringLiteral("ProjectProps"), QStringLiteral("document-properties")},
        {QStringLiteral("AddImage"), QStringLiteral("list-add")},
        {QStringLiteral("Generate"), QStringLiteral("system-run")},
        {QStringLiteral("ProjectStats"), QStringLiteral("document-page-setup")},
        {QStringLiteral("Analysis"), QStringLiteral("zoom-fit-best")},
        {QStringLiteral("Find"), QStringLiteral("edit-find")},
        {QStringLiteral("SpellCheck"), QStringLiteral("tools-check-spelling")},
        {QStringLiteral("Disc"), QStringLiteral("media-optical-burn")},
        {QStringLiteral("enlarge"), QStringLiteral("zoom-in")},
        {QStringLiteral("Help"), QStringLiteral("help-contents")},
    };
    // A picture without an entry gives an empty name; find is used so that asking never adds to
    // the map.
    const auto it = names.find(sKey);
    return it == names.end() ? QString() : it->second;
}

// The freedesktop names of the menu commands that show a picture.
const std::pair<const char*, const char*> kMenuIcons[] = {
    {"mnuFileNewProject", "document-new"},
    {"mnuFileOpenProject", "document-open"},
    {"mnuFileAddImages", "list-add"},
    {"mnuFileSaveProject", "document-save"},
    {"mnuFileSaveProjectAs", "document-save-as"},
    {"mnuEditUndo", "edit-undo"},
    {"mnuEditRedo", "edit-redo"},
    {"mnuEditCut", "edit-cut"},
    {"mnuEditCopy", "edit-copy"},
    {"mnuEditPaste", "edit-paste"},
    {"mnuEditDelete", "edit-delete"},
    {"mnuEditFind", "edit-find"},
    {"mnuEditReplace", "edit-find-replace"},
    {"mnuEditProjectProperties", "document-properties"},
    {"mnuOptionsViewBuildDialog", "system-run"},
    {"mnuToolOpts0", "tools-check-spelling"},
    {"mnuToolOpts3", "document-page-setup"},
    {"mnuToolOpts11", "media-optical-burn"},
    {"mnuHelpHelp", "help-contents"},
};

// Dereferences its argument at once, so callers must pass an existing object; a later call on the
// same object replaces the earlier topic, which SetHelpContextIds relies on for the toolbar.
void SetTopic(QObject* o, int32_t id)
{
    o->setProperty(kTopic, id);
}

int32_t RoundTwips(double v)
{
    return int32_t(std::nearbyint(v));
}

} // namespace

frmSlideShow::frmSlideShow(QWidget* parent, const abiClock* clock) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmSlideShow"));
    setWindowIcon(TessalyIcon());
    // Has to exist before CreatePanes, which hands it the image editor.
    m_project = std::make_unique<clsOpenProject>(*this, clock, this);
    // Panes, menus and toolbar come before the workspace, because CreateWorkspace takes the pane
    // widgets and looks up menu actions by name. The caption editor is last: it needs the
    // workspace and the Edit menu.
    CreatePanes();
    CreateMenus();
    CreateToolbar();
    CreateStatusBar();
    CreateWorkspace();
    CreateCaptionEditor();
    // The home page opens once, 25 ms after the menu command starts the timer, and so from the
    // event loop instead of from inside the menu's own signal.
    OpenHtmlPage.setSingleShot(true);
    OpenHtmlPage.setInterval(25);
    connect(&OpenHtmlPage, &QTimer::timeout, this, [this] {
        // The project is asked for when the timer fires, not when it was started, since it may
        // have been closed in between.
        if (const auto p = m_project->Project())
            OpenOutputFile(p->clsHomePage()->OutFullPath(), 0, QStringLiteral("Home Page"));
    });
    setWindowTitle(AppTitle());
    // 12000 x 8000 twips at design time.
    resize(800, 560);
}

// Takes the window apart in the reverse of its dependencies: first what can call back, then the
// helpers that hold pointers to the panes, and last, in the base class, the widgets themselves.
frmSlideShow::~frmSlideShow()
{
    // The project logic must not call back into a half-destroyed window.
    m_project->BackupTimer.stop();
    // The splitters go before the panes they watch.
    delete mclsSplitList;
    delete mclsSplitPanes;
    // The caption editor unhooks the caption boxes, so it goes while they still exist.
    delete m_captions;
    // CloseFindDialog, ResetUndoStack and UpdateImageCommands test this pointer, so a call that
    // arrives during the rest of the destruction does not reach a deleted editor.
    m_captions = nullptr;
    // Its progress callbacks reach the progress bar through this window, so it is deleted while
    // the bar still exists.
    delete m_cropWorkspace;
    m_cropWorkspace = nullptr;
}

// ---- construction ----

QAction* frmSlideShow::AddMenuItem(QMenu* menu, const QString& sName, const QString& sCaption,
                                   const QKeySequence& shortcut)
{
    // The menu owns the new action; the caller gets it back so that it can connect a handler or
    // change its state in the same expression.
    QAction* a = menu->addAction(sCaption);
    a->setObjectName(sName);
    // Without a sequence the item simply has no shortcut. With one, the key works wherever the
    // focus is inside the window, not just while the menu is open.
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    // The name is the handle by which the rest of the class finds the command: Action,
    // RefreshMenuStates, SetHelpContextIds and EnableWindowCommands all go through this map. Names
    // must be unique, since a second item of the same name would replace the first here.
    m_actions[sName] = a;
    return a;
}

// Creates the menus and connects the commands that the window or the project answers. Several
// items are left unconnected on purpose of order: the preview dialog, goto, analysis and merge
// sort items get their handlers in CreateWorkspace, because the workspace does not exist yet. The
// Edit menu as a whole is handed to the caption editor.
void frmSlideShow::CreateMenus()
{
    // Makes a top-level menu and registers it by name, so that Menu, the help topics and
    // EnableWindowCommands can find it.
    auto top = [this](const QString& name, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(name);
        m_menus[name] = m;
        return m;
    };
    // File
    QMenu* file = top(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    // The handlers capture the window and read m_project, m_captions or m_workspace only when
    // triggered. That is why items may be connected here to helpers that the constructor makes
    // later.
    connect(AddMenuItem(file, QStringLiteral("mnuFileNewProject"), QStringLiteral("&New Project..."),
                        QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, [this] { m_project->NewProject(); });
    connect(AddMenuItem(file, QStringLiteral("mnuFileOpenProject"), QStringLiteral("&Open Project..."),
                        QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, [this] { m_project->OpenProject(); });
    connect(AddMenuItem(file, QStringLiteral("mnuFileProject"), QStringLiteral("Project &Recovery..."),
                        QKeySequence(Qt::CTRL | Qt::Key_R)),
            &QAction::triggered, this, [this] { m_project->RecoverProject(); });
    file->addSeparator();
    // False refuses duplicates; the toolbar's drop-down menu has the variant that allows them.
    connect(AddMenuItem(file, QStringLiteral("mnuFileAddImages"), QStringLiteral("Add &Images..."),
                        QKeySequence(Qt::CTRL | Qt::Key_I)),
            &QAction::triggered, this, [this] { AddImages(false); });
    file->addSeparator();
    // The menu saves through SaveProjectFromMenu while the toolbar button calls SaveProject, so a
    // change to saving has to consider both ways in.
    connect(AddMenuItem(file, QStringLiteral("mnuFileSaveProject"), QStringLiteral("&Save Project..."),
                        QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, [this] { m_project->SaveProjectFromMenu(); });
    connect(AddMenuItem(file, QStringLiteral("mnuFileSaveProjectAs"), QStringLiteral("Save Project &As..."),
                        QKeySequence(Qt::CTRL | Qt::Key_W)),
            &QAction::triggered, this, [this] { m_project->SaveProjectAs(); });
    file->addSeparator();
    connect(AddMenuItem(file, QStringLiteral("mnuFileCloseProject"), QStringLiteral("&Close Project")),
            &QAction::triggered, this, [this] { m_project->CloseProject(); });
    file->addSeparator();
    // Marks the place of the recent projects: ShowMRUList inserts its items in front of this
    // separator, which stays hidden while the list is empty.
    m_mruAnchor = file->addSeparator();
    m_sepFileMRU = m_mruAnchor;
    m_sepFileMRU->setVisible(false);
    connect(
        AddMenuItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q)),
        &QAction::triggered, this, &frmSlideShow::UnloadMainWindow);
    // States are worked out as the menu opens. Shortcuts do not open a menu, so
    // UpdateImageCommands calls the same refresh whenever the project or its images change.
    connect(file, &QMenu::aboutToShow, this, &frmSlideShow::RefreshMenuStates);

    // Edit: the workspace fills in its commands.
    QMenu* edit = top(QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    AddMenuItem(edit, QStringLiteral("mnuEditUndo"), QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    AddMenuItem(edit, QStringLiteral("mnuEditRedo"), QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    edit->addSeparator();
    AddMenuItem(edit, QStringLiteral("mnuEditCut"), QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    AddMenuItem(edit, QStringLiteral("mnuEditCopy"), QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    AddMenuItem(edit, QStringLiteral("mnuEditPaste"), QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    AddMenuItem(edit, QStringLiteral("mnuEditDelete"), QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete))
        ->setVisible(false);
    edit->addSeparator();
    AddMenuItem(edit, QStringLiteral("mnuEditSelectAll"), QStringLiteral("Select &All"),
                QKeySequence(Qt::CTRL | Qt::Key_A));
    edit->addSeparator();
    AddMenuItem(edit, QStringLiteral("mnuEditFind"), QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    AddMenuItem(edit, QStringLiteral("mnuEditFindNext"), QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3))
        ->setVisible(false);
    AddMenuItem(edit, QStringLiteral("mnuEditReplace"), QStringLiteral("&Replace..."),
                QKeySequence(Qt::CTRL | Qt::Key_H));
    AddMenuItem(edit, QStringLiteral("mnuEditGoto"), QStringLiteral("&Goto"), QKeySequence(Qt::CTRL | Qt::Key_G));
    edit->addSeparator();
    connect(AddMenuItem(edit, QStringLiteral("mnuEditProjectProperties"), QStringLiteral("Project Prop&erties..."),
                        QKeySequence(Qt::CTRL | Qt::Key_E)),
            &QAction::triggered, this, [this] { m_project->EditProjectProperties(); });
    edit->addSeparator();
    QMenu* merge = edit->addMenu(QStringLiteral("&Merge Sort"));
    merge->setObjectName(QStringLiteral("mnuEditMerge"));
    // The order in this submenu is a contract: CreateWorkspace reaches the items by position, with
    // the four sort keys at 0 to 3, the separator at 4 and the two directions at 5 and 6. An item
    // inserted here would shift them all.
    for (const char* c : {"By File &Date", "By &Filename", "By Image &Title", "By Image De&sc"})
        merge->addAction(QString::fromUtf8(c))->setCheckable(true);
    merge->addSeparator();
    for (const char* c : {"&Ascending", "Desce&nding"})
        merge->addAction(QString::fromUtf8(c))->setCheckable(true);
    // Starts disabled, and is handed to the workspace through setMergeMenu together with the
    // submenu.
    AddMenuItem(edit, QStringLiteral("mnuEditUndoMerge"), QStringLiteral("U&ndo Merge Sort"))->setEnabled(false);
    connect(edit, &QMenu::aboutToShow, this, &frmSlideShow::RefreshMenuStates);

    // View
    QMenu* view = top(QStringLiteral("mnuOptions"), QStringLiteral("&View"));
    QMenu* scroll = view->addMenu(QStringLiteral("SliderBar &Scroll Options"));
    scroll->setObjectName(QStringLiteral("mnuAdjBCCScrollAction"));
    // The position is what counts: it is stored as BCCScrollAction when the window closes, and
    // CreateWorkspace turns position 0 into slider mode true and position 1 into false.
    for (const char* c : {"Execute &while scrolling", "Execute &after scrolling (Faster)"}) {
        QAction* a = scroll->addAction(QString::fromUtf8(c));
        a->setCheckable(true);
        mnuAdjBCCScrollActionOpt.push_back(a);
        // Position of the action just added: after the first push the size is 1 and the index 0.
        // It is captured by value, so each handler keeps its own.
        const int index = int(mnuAdjBCCScrollActionOpt.size()) - 1;
        // Makes the two items behave like radio buttons. A click on the item already checked would
        // toggle it off; the loop sets it again, so exactly one stays checked.
        connect(a, &QAction::triggered, this, [this, index] {
            for (size_t i = 0; i < mnuAdjBCCScrollActionOpt.size(); ++i)
                mnuAdjBCCScrollActionOpt[i]->setChecked(int(i) == index);
        });
    }
    view->addSeparator();
    connect(AddMenuItem(view, QStringLiteral("mnuOptionsViewBuildDialog"), QStringLiteral("&Build Dialog..."),
                        QKeySequence(Qt::CTRL | Qt::Key_B)),
            &QAction::triggered, this, [this] {
                // Tested again here, because the item's enabled state is only as fresh as the last
                // RefreshMenuStates and the shortcut does not refresh it.
                if (m_project->HasImages())
                    m_project->OpenBuildDialog();
            });
    view->addSeparator();
    AddMenuItem(view, QStringLiteral("mnuOptionsViewPreviewDialog"), QStringLiteral("Preview Dialog..."),
                QKeySequence(Qt::CTRL | Qt::Key_M));
    view->addSeparator();
    connect(AddMenuItem(view, QStringLiteral("mnuOptionsViewLog"), QStringLiteral("Display Build Execution &Log..."),
                        QKeySequence(Qt::CTRL | Qt::Key_L)),
            &QAction::triggered, this, [this] {
                // A new dialog for each call, so nothing of an earlier display is carried over.
                frmLogDisplay log(this);
                log.ShowForm(false, 2);
            });
    connect(view, &QMenu::aboutToShow, this, &frmSlideShow::RefreshMenuStates);

    // Tools
    QMenu* tools = top(QStringLiteral("mnuTool"), QStringLiteral("&Tools"));
    connect(
        AddMenuItem(tools, QStringLiteral("mnuToolOpts0"), QStringLiteral("&Spell Check"), QKeySequence(Qt::Key_F7)),
        &QAction::triggered, this, [this] { m_captions->SpellCheckAllImages(); });
    connect(AddMenuItem(tools, QStringLiteral("mnuToolOpts1"), QStringLiteral("&Edit Dictionary"),
                        QKeySequence(Qt::CTRL | Qt::Key_F7)),
            &QAction::triggered, this, [this] { m_captions->EditCustomDictionary(); });
    tools->addSeparator();
    connect(AddMenuItem(tools, QStringLiteral("mnuToolOpts3"), QStringLiteral("Project S&tats..."),
                        QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, [this] {
                if (m_project->HasProject())
                    m_project->ShowProjectStats(true);
            });
    AddMenuItem(tools, QStringLiteral("mnuToolOpts4"), QStringLiteral("Project &Analysis..."),
                QKeySequence(Qt::Key_F6));
    tools->addSeparator();
    connect(AddMenuItem(tools, QStringLiteral("mnuToolOpts8"), QStringLiteral("O&ptions Spelling...")),
            &QAction::triggered, this, &frmSlideShow::SpellingOptions);
    connect(AddMenuItem(tools, QStringLiteral("mnuToolOpts9"), QStringLiteral("&Options...")), &QAction::triggered,
            this, &frmSlideShow::ApplicationOptions);
    // The separator gets a name and an entry in m_actions so that Form_Load can hide it together
    // with the disc command below it; otherwise a bare line would stay at the end of the menu.
    QAction* sepDisc = tools->addSeparator();
    sepDisc->setObjectName(QStringLiteral("mnuToolOpts10"));
    m_actions[QStringLiteral("mnuToolOpts10")] = sepDisc;
    connect(AddMenuItem(tools, QStringLiteral("mnuToolOpts11"), QStringLiteral("&Burn Output Disc"),
                        QKeySequence(Qt::Key_F12)),
            &QAction::triggered, this, [this] { OpenOmbrell(true); });
    connect(tools, &QMenu::aboutToShow, this, &frmSlideShow::RefreshMenuStates);

    // Help
    QMenu* help = top(QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    // A row without a name stands for a separator. The tab in the first caption puts F1 into the
    // shortcut column as plain text; the key itself belongs to the separate action made further
    // down.
    const struct {
        const char* name;
        const char* caption;
        int32_t topic;
    } helpItems[] = {
        {"mnuHelpHelp", "&Help\tF1", 1001},
        {"mnuHelpTutorial", "&Tutorial", 3019},
        {"mnuHelpQuickHelp", "&Quick Help", 3034},
        {"mnuHelpTutorialTroubleShooting", "&FAQ && Trouble Shooting", 3020},
        {"mnuHelpHelpOnHelp", "Help &On Help", 3018},
        {nullptr, nullptr, 0},
        {"mnuHelpUserLicense", "&License Agreement", 3036},
        {"mnuHelpSupport", "Product &Support", 3038},
    };
    for (const auto& item : helpItems) {
        if (!item.name) {
            help->addSeparator();
            continue;
        }
        QAction* a = AddMenuItem(help, QString::fromUtf8(item.name), QString::fromUtf8(item.caption));
        // Copied out of the row because the table is local to this method, while the handler that
        // captures the number lives as long as the menu.
        const int32_t topic = item.topic;
        connect(a, &QAction::triggered, this, [this, topic] { ShowHelpTopic(topic); });
    }
    m_actions[QStringLiteral("mnuHelpTutorial")]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    m_actions[QStringLiteral("mnuHelpQuickHelp")]->setShortcut(QKeySequence(Qt::Key_F2));
    help->addSeparator();
    connect(AddMenuItem(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("&About...")), &QAction::triggered, this,
            [this] {
                frmAbout about(this);
                about.exec();
            });
    // Each name in kMenuIcons belongs to an item made above. This must stay so: operator[] would
    // add a null entry for an unknown name, and EnableWindowCommands later uses every entry of
    // m_actions without a test.
    for (const auto& [name, icon] : kMenuIcons) {
        if (QAction* a = m_actions[QString::fromLatin1(name)]) {
            a->setIcon(desktopicons::Icon(QString::fromLatin1(icon)));
            a->setProperty("iconName", QString::fromLatin1(icon));
        }
    }
    // The title is put together each time the menu opens, so the item shows what AppTitle()
    // returns at that moment.
    connect(help, &QMenu::aboutToShow, this, [this] {
        m_actions[QStringLiteral("mnuHelpAbout")]->setText(QStringLiteral("&About ") + AppTitle() +
                                                           QStringLiteral("..."));
    });

    // F1 asks the focus widget for its topic.
    auto* f1 = new QAction(this);
    // Belongs to the window and to no menu, and is not entered in m_actions. EnableWindowCommands
    // therefore leaves it alone, and F1 keeps working while the other commands are disabled.
    f1->setShortcut(QKeySequence(Qt::Key_F1));
    f1->setShortcutContext(Qt::WindowShortcut);
    addAction(f1);
    connect(f1, &QAction::triggered, this, [this] { ShowHelpTopic(FocusHelpTopic()); });

    // One shared pop-up serves the whole toolbar; ToolbarHelpAt stores the topic of the button
    // under the mouse in mlToolbarHelpId just before showing it.
    m_toolbarMenu = new QMenu(QStringLiteral("&ToolBarMenu"), this);
    connect(m_toolbarMenu->addAction(QStringLiteral("&Help")), &QAction::triggered, this,
            [this] { ShowHelpTopic(mlToolbarHelpId); });
}

// Builds the buttons from a table, registers them in m_buttons by key and sends every click to
// Toolbar1_ButtonClick. The two buttons with drop-down menus are completed afterwards.
void frmSlideShow::CreateToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // With this policy a right click raises customContextMenuRequested instead of the main
    // window's standard menu for showing and hiding toolbars.
    Toolbar1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Toolbar1, &QWidget::customContextMenuRequested, this, &frmSlideShow::ToolbarHelpAt);
    // A row without a caption is a separator. The key names the command and is used in m_buttons;
    // the image names the picture for ToolIconName, and the two differ for some buttons.
    const struct {
        const char* caption;
        const char* key;
        const char* tip;
        const char* image;
    } buttons[] = {
        {"New", "NewProject", "Create New Project", "NewProject"},
        {"Open", "OpenProject", "Open Project", "OpenProject"},
        {"Save", "SaveProject", "Save Project", "SaveProject"},
        {nullptr, nullptr, nullptr, nullptr},
        {"Project", "ProjectProps", "Project Properties", "ProjectProps"},
        {"Add", "AddImages", "Add Images", "AddImage"},
        {"Build", "BuildDialog", "Open Build Dialog", "Generate"},
        {nullptr, nullptr, nullptr, nullptr},
        {"Stats", "ProjectStats", "Project Output Statistics", "ProjectStats"},
        {"Aspect", "Analysis", "Image Size and Aspect Ratio Anaylsis", "Analysis"},
        {nullptr, nullptr, nullptr, nullptr},
        {"Find", "Find", "Find", "Find"},
        {"Spell", "SpellCheck", "Spell Check All Titles && Descriptons", "SpellCheck"},
        {"Burn", "Disc", "Burn Output Disc", "Disc"},
        {nullptr, nullptr, nullptr, nullptr},
        {"Zoom", "Zoom", "Preview Dialog", "enlarge"},
        {nullptr, nullptr, nullptr, nullptr},
        {"Help", "Help", "Show Help", "Help"},
    };
    for (const auto& b : buttons) {
        if (!b.caption) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString key = QString::fromUtf8(b.key);
        const QString iconName = ToolIconName(QString::fromUtf8(b.image));
        QAction* a = Toolbar1->addAction(desktopicons::Icon(iconName), QString::fromUtf8(b.caption));
        a->setProperty("iconName", iconName);
        a->setObjectName(QStringLiteral("tb") + key);
        a->setData(key);
        // A tool tip shows "&&" as one "&".
        a->setToolTip(QString::fromUtf8(b.tip).replace(QStringLiteral("&&"), QStringLiteral("&")));
        // From here on the key must exist for code that uses m_buttons[...] directly, as the
        // Update methods do; a key missing from the table would yield a null action there.
        m_buttons[key] = a;
        // The key is captured by value because the variable ends with this turn of the loop.
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    m_addMenu = new QMenu(this);
    QAction* dupes = m_addMenu->addAction(QStringLiteral("Add Images (Allow Duplicates)"));
    dupes->setData(QStringLiteral("AddAllowDupes"));
    connect(dupes, &QAction::triggered, this, [this] { AddImages(true); });
    // Clicking the button itself adds images without duplicates; this menu behind the arrow offers
    // the variant that allows them.
    m_buttons[QStringLiteral("AddImages")]->setMenu(m_addMenu);
    m_buildMenu = new QMenu(this);
    QAction* openDlg = m_buildMenu->addAction(QStringLiteral("Open Build Dialog"));
    openDlg->setData(QStringLiteral("OpenBuildDlg"));
    openDlg->setEnabled(false);
    openDlg->setVisible(false);
    QAction* home = m_buildMenu->addAction(QStringLiteral("Open Project Home Page"));
    home->setData(QStringLiteral("OpenHomePage"));
    // Only starts the timer; the page is opened by the handler connected in the constructor.
    connect(home, &QAction::triggered, this, [this] { OpenHtmlPage.start(); });
    QAction* webRoot = m_buildMenu->addAction(QStringLiteral("Open WebRoot (Output) Folder"));
    webRoot->setData(QStringLiteral("OpenWebRoot"));
    // Without an open project nothing happens. Normally the item is already disabled then, by
    // Toolbar1_ButtonDropDown.
    connect(webRoot, &QAction::triggered, this, [this] {
        if (const auto p = m_project->Project())
            OpenFolder(p->clsHomePage()->OutFolder(), 0, true);
    });
    m_buttons[QStringLiteral("BuildDialog")]->setMenu(m_buildMenu);
    // Refreshed on each opening, since the home page and the output folder can appear or vanish on
    // disc while the window is open.
    connect(m_buildMenu, &QMenu::aboutToShow, this, &frmSlideShow::Toolbar1_ButtonDropDown);
    connect(m_addMenu, &QMenu::aboutToShow, this, &frmSlideShow::Toolbar1_ButtonDropDown);
    // Splits the button in two: the face triggers the action and the arrow opens the menu. The
    // mode belongs to the tool button widget, not to the action, so the widget has to be looked up
    // after the action has been added.
    for (const QString& key : {QStringLiteral("AddImages"), QStringLiteral("BuildDialog")})
        if (QToolButton* tb = ToolButtonWidget(key))
            tb->setPopupMode(QToolButton::MenuButtonPopup);
}

// Makes one label for each row of kStatusPanels, in the order in which FitStatusPanels later hands
// out room.
void frmSlideShow::CreateStatusBar()
{
    for (const auto& p : kStatusPanels) {
        auto* label = new StatusPanel(this);
        const QString key = QString::fromUtf8(p.key);
        label->setObjectName(key);
        // The designed width is remembered as a property and also set as the first minimum; at 15
        // twips to a pixel 1440 twips are 96 pixels.
        label->setProperty(kLeastWidth, ctl::TwipsToPixelsRounded(p.minTwips));
        label->setMinimumWidth(ctl::TwipsToPixelsRounded(p.minTwips));
        label->setFrameShape(key == QStringLiteral("Progress") ? QFrame::NoFrame : QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        // Only the Progress panel stretches, so it takes whatever width the others leave and gives
        // the progress bar inside it as much room as there is.
        statusBar()->addWidget(label, key == QStringLiteral("Progress") ? 1 : 0);
        m_panels[key] = label;
    }
    m_panels[QStringLiteral("CropOption")]->setToolTip(QStringLiteral("Thumbnail Crop Option and [Aspect Ratio]"));
    m_progressPanel = m_panels[QStringLiteral("Progress")];
    // A plain child of the panel without a layout, which is why ShowProgressBar sets its geometry
    // each time.
    ProgressBar1 = new QProgressBar(m_progressPanel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    // The panels stay hidden until UpdateProjectCommands finds an open project.
    ShowStatusPanels(false);
    // Lets eventFilter notice a changed label text, which arrives as a layout request, and a
    // changed width of the bar; both lead to FitStatusPanels.
    statusBar()->installEventFilter(this);
}

// Shares the width of the status bar among the visible panels by setting their minimum widths.
// Earlier panels get their whole text first, while later ones are assured at least a few letters;
// StatusPanel then shortens what does not fit.
void frmSlideShow::FitStatusPanels()
{
    // isVisibleTo asks whether a panel would show if the window did, so the result is right even
    // before the window itself is on the screen.
    std::vector<QLabel*> shown;
    for (const auto& p : kStatusPanels)
        if (QLabel* l = Panel(QString::fromUtf8(p.key)); l && l->isVisibleTo(this))
            shown.push_back(l);
    if (shown.empty())
        return;
    // The bar's own room: its edge, the gaps between the panels, and the size grip with its gap
    // (a few pixels more are kept, so that the panels never reach over each other).
    const int gap = 6;
    // For example, a bar 600 pixels wide with five panels gives 600 - 2 - 24 - 12 = 562 pixels.
    int room = statusBar()->contentsRect().width() - 2 - gap * int(shown.size() - 1) - 2 * gap;
    // The grip counts only where it shows; one 16 pixels wide takes another 23 away.
    if (auto* grip = statusBar()->findChild<QSizeGrip*>(); grip && grip->isVisibleTo(this))
        room -= grip->width() + 1 + gap;
    // Each panel its whole text (at least its designed width) while the room lasts, in order;
    // what gives way keeps room for a few letters and "...".
    const auto least = [](const QLabel* l) {
        // The smaller of the designed width and four average letters plus the frame and margins.
        // With a designed width of 53, letters of 7 and a frame of 1, the least is 30.
        return std::min(l->property(kLeastWidth).toInt(),
                        4 * l->fontMetrics().averageCharWidth() + 2 * l->frameWidth() + 2 * l->margin());
    };
    std::vector<int> floors;
    for (QLabel* l : shown)
        floors.push_back(least(l));
    // Sum of the least widths of the panels not served yet. Each panel is offered the room minus
    // this sum, so the first cannot starve the rest.
    int later = 0;
    for (int f : floors)
        later += f;
    for (size_t i = 0; i < shown.size(); ++i) {
        QLabel* l = shown[i];
        later -= floors[i];
        // The hint of the whole text, never less than the designed width. As the floor is at most
        // the designed width, the lower bound of the clamp below cannot exceed the upper one,
        // which std::clamp requires.
        const int whole = std::max(l->property(kLeastWidth).toInt(), l->QLabel::sizeHint().width());
        // Three panels with floors of 30, whole widths of 120 and 100 for the first two, and a
        // room of 200: the first may have 140 and takes 120, the second is left 80 - 30 = 50, and
        // the last gets its floor of 30. The last one can stay at its floor because the stretching
        // panel comes last.
        const int give = i + 1 == shown.size() ? floors[i] : std::clamp(room - later, floors[i], whole);
        // A new minimum width makes the bar send another layout request, which eventFilter answers
        // with this method again. Setting it only when it differs lets that cycle come to rest.
        if (l->minimumWidth() != give)
            l->setMinimumWidth(give);
        room -= give;
    }
}

// Works out the wanted minimum size of the window, cuts it down to the screen, and where something
// had to be cut gives the page a minimum of its own so that it scrolls. It runs again whenever the
// window moves, the status texts change or the preview's message changes.
void frmSlideShow::FitMinimumSize()
{
    // The smallest window that shows the status texts, the settings panel and its preview whole.
    const QSize settings = fraImageSettings->minimumSizeHint();
    const int bar = ctl::TwipsToPixelsRounded(60);
    // 200 pixels for the left pane, then the splitter bar and the settings panel: with a bar of 4
    // and a panel of 480 this makes 684.
    const int panes = 200 + bar + settings.width();
    const int width = std::max({panes, statusBar()->sizeHint().width(), 400});
    // The bars, the settings panel and 120 pixels for the preview above it.
    const int height = menuBar()->sizeHint().height() + (Toolbar1 ? Toolbar1->sizeHint().height() : 0) +
                       statusBar()->sizeHint().height() + fraImageSettings->sizeHint().height() + 120;
    // Never more than the screen leaves beside the window's frame. Where that is less, the
    // status texts are shortened and the workspace scrolls: its page keeps what its controls
    // need whole (the caption frame's row of text buttons beside the settings panel, the
    // panel above a smaller preview).
    const QSize want(width, height);
    // Cuts width and height separately, so a screen that is only too low leaves the width as
    // wanted.
    const QSize fitted = want.boundedTo(formmetrics::AvailableClientSize(this));
    // The preview's message, where it shows, keeps it whole as well: it is read by the
    // page's one scroll bar, never by a second one of its own beside it.
    QSize page(0, 0);
    // An empty minimum leaves the page to fill the view port exactly; only a window smaller than
    // wanted gives it a size that can exceed the view port and bring up scroll bars.
    if (fitted != want) {
        // The same 2685 twips, 179 pixels, that LayoutRightPane uses for the panel; the two have
        // to agree or the page would be too low for what is laid out on it.
        const int settingsH = std::max(ctl::TwipsToPixelsRounded(2685), fraImageSettings->sizeHint().height());
        page = QSize(std::max(200, m_captionRowWidth) + bar + settings.width(),
                     settingsH + 1 + std::max(60, PreviewMessageHeight()));
    }
    if (fraTabs0->minimumSize() != page)
        fraTabs0->setMinimumSize(page);
    // Setting a minimum can resize or move the window, and that calls this method again through
    // eventFilter. The comparison ends the recursion once the size no longer changes.
    if (minimumSize() != fitted) {
        // A window the new minimum made larger is moved back into the available area.
        setMinimumSize(fitted);
        formmetrics::KeepFrameInWorkArea(this);
    }
}

// Height the preview box needs for its message to show whole, or 0 when no message is showing, in
// which case FitMinimumSize falls back on 60 pixels.
int frmSlideShow::PreviewMessageHeight() const
{
    // The message sits 2 pixels inside the preview's box (as the picture does); one wider
    // than the box scrolls sideways there, its bar below it.
    const auto* area = picPreview->findChild<const QScrollArea*>(QStringLiteral("scrWarningMsg"));
    // isVisibleTo the preview is used because the message may be switched on while the window
    // itself is not yet visible.
    if (!area || !area->isVisibleTo(picPreview) || !area->widget())
        return 0;
    const QWidget* message = area->widget();
    // In a box 300 pixels wide the message has 296; one of 310 needs a horizontal bar, whose
    // height is then added. The last 4 pixels of the result are the inset above and below.
    const int bar = message->width() > picPreview->width() - 4 ? area->horizontalScrollBar()->sizeHint().height() : 0;
    return message->height() + bar + 4;
}

// Builds the nested panes: view port, page, left and right pane, and what each holds. Positions
// given here are mostly provisional, since the Layout methods and eventFilter set the final ones
// when the panes are resized.
void frmSlideShow::CreatePanes()
{
    // The view port covers its inner area with the workspace page; it scrolls the page only
    // where the window is held smaller than the page needs (see FitMinimumSize).
    auto* viewPort = new QScrollArea(this);
    picViewPort = viewPort;
    picViewPort->setObjectName(QStringLiteral("picViewPort"));
    viewPort->setFrameShape(QFrame::Panel);
    viewPort->setFrameShadow(QFrame::Sunken);
    viewPort->setFocusPolicy(Qt::NoFocus);
    // The page follows the size of the view port but never goes below its own minimum size, which
    // is how FitMinimumSize turns scrolling on and off.
    viewPort->setWidgetResizable(true);
    setCentralWidget(picViewPort);
    fraTabs0 = new QWidget;
    fraTabs0->setObjectName(QStringLiteral("fraTabs0"));
    // The page is made without a parent; the scroll area takes ownership of it here.
    viewPort->setWidget(fraTabs0);
    picLeft = new QWidget(fraTabs0);
    picLeft->setObjectName(QStringLiteral("picLeft"));
    picRight = new QWidget(fraTabs0);
    picRight->setObjectName(QStringLiteral("picRight"));

    ListView1 = new QTreeWidget(picLeft);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setAlternatingRowColors(true);
    fraImageTitle = new QFrame(picLeft);
    fraImageTitle->setObjectName(QStringLiteral("fraImageTitle"));
    // The rows of the caption frame follow the font: the title's label and box, then the
    // description's label beside its text buttons, then the description box.
    auto* lblTitle = new QLabel(QStringLiteral("Title:"), fraImageTitle);
    lblTitle->setObjectName(QStringLiteral("lblImageTitle"));
    lblTitle->setGeometry(QRect(QPoint(0, 4), lblTitle->sizeHint()));
    txtImageTitle = new QLineEdit(fraImageTitle);
    txtImageTitle->setObjectName(QStringLiteral("txtImageTitle"));
    // QRect::bottom() is the last row inside the label, so adding 3 leaves two free rows. The
    // width of 200 is a placeholder: eventFilter stretches the box to its frame on the first
    // resize.
    txtImageTitle->setGeometry(0, lblTitle->geometry().bottom() + 3, 200, txtImageTitle->sizeHint().height());
    auto* lblDesc = new QLabel(QStringLiteral("Description:"), fraImageTitle);
    // At least 22 pixels, or the label's height plus 4 with a larger font, so buttons and label
    // can share one row.
    const int buttonH = std::max(22, lblDesc->sizeHint().height() + 4);
    const int buttonsY = txtImageTitle->geometry().bottom() + 3;
    // Centres the label on the button row: with buttons of 22 and a label of 17 it starts 2 pixels
    // lower than they do.
    lblDesc->setGeometry(
        QRect(QPoint(0, buttonsY + (buttonH - lblDesc->sizeHint().height()) / 2), lblDesc->sizeHint()));
    int x = lblDesc->width() + 10;
    // The object names are how CreateCaptionEditor finds the buttons. The order is also that of
    // the tips array below, which is read in step with this one, so a button added to one needs a
    // tip in the other.
    const std::pair<const char*, const char*> textButtons[] = {
        {"cmdSpellCheck", "tools-check-spelling"},
        {"cmdCutText", "edit-cut"},
        {"cmdCopyText", "edit-copy"},
        {"cmdPasteText", "edit-paste"},
        {"cmdDeleteText", "edit-delete"},
        {"cmdUndoText", "edit-undo"},
        {"cmdRedoText", "edit-redo"},
    };
    const char* tips[] = {"Spell Check Title && Description", "Cut", "Copy", "Paste", "Delete", "Undo", "Redo"};
    int t = 0;
    for (const auto& [name, icon] : textButtons) {
        auto* b = new NoFocButton(fraImageTitle);
        b->setObjectName(QString::fromUtf8(name));
        // The desktop's icon where it has one, else our drawing of it.
        const QIcon picture = desktopicons::Icon(QString::fromUtf8(icon));
        // A button of height 22 is 24 wide; with the gap of 2 each one moves x on by 26.
        const int width = std::max(24, buttonH + 2);
        b->setGeometry(x, buttonsY, width, buttonH);
        b->setIconUp(picture.pixmap(16, 16));
        // Made from the normal picture, so that one has to be set first.
        b->setIconDisabled(FadedPicture(b->IconUp()));
        b->setProperty("iconName", QString::fromUtf8(icon));
        b->setToolTipText(QString::fromUtf8(tips[t++]).replace(QStringLiteral("&&"), QStringLiteral("&")));
        b->setEnabled(false);
        x += width + 2;
    }
    // Width the text row needs whole, which FitMinimumSize uses as the least width of the left
    // pane on a small screen. With a label of 70 it is 80 + 7 * 26 = 262, the gap after the last
    // button included.
    m_captionRowWidth = x;
    txtImageDesc = new QPlainTextEdit(fraImageTitle);
    txtImageDesc->setObjectName(QStringLiteral("txtImageDesc"));
    txtImageDesc->setGeometry(0, buttonsY + buttonH + 4, 200, 100);
    // A resize of this frame is what stretches the title box and the description box.
    fraImageTitle->installEventFilter(this);

    picPreview = new QFrame(picRight);
    picPreview->setObjectName(QStringLiteral("picPreview"));
    picPreview->setFrameShape(QFrame::StyledPanel);
    ImagXpress1 = new imaging::PictureView(picPreview);
    ImagXpress1->setObjectName(QStringLiteral("ImagXpress1"));
    ImagXpress1->SetDisplayMode(imaging::kitDisplayFit);
    // Two picture views that stay hidden; they have the window as parent and no place in the
    // layout, and serve the image editor initialised below.
    imxCache = new imaging::PictureView(this);
    imxCache->hide();
    imxBGroundImageCtl = new imaging::PictureView(this);
    imxBGroundImageCtl->hide();
    fraImageSettings = new QFrame(picRight);
    fraImageSettings->setObjectName(QStringLiteral("fraImageSettings"));
    fraImageSettings->setFrameShape(QFrame::StyledPanel);
    picPreview->installEventFilter(this);

    // The resize events of these four drive the layout, and the paint events of the page and the
    // left pane draw the grab handles.
    for (QWidget* w : {picViewPort, fraTabs0, picLeft, picRight})
        w->installEventFilter(this);
    // Comes after the three picture views it is given; the project gets the editor only once it is
    // initialised.
    mclsImageEditor.InitImageEditor(this, ImagXpress1, imxCache, imxBGroundImageCtl);
    m_project->setImageEditor(&mclsImageEditor);
}

// ---- layout ----

int32_t frmSlideShow::RightPanelWidth() const
{
    // In twips, as the user last dragged it or as it was stored. LayoutPanes may show the pane
    // wider than this, but the remembered value stays as it was.
    return m_rightPanelWidth;
}

// Divides the page between the left pane, the splitter bar and the right pane. The right pane
// keeps its width and the left one takes up the change when the window is resized.
void frmSlideShow::LayoutPanes()
{
    const int32_t pageW = ctl::PixelsToTwips(fraTabs0->width());
    const int32_t pageH = ctl::PixelsToTwips(fraTabs0->height());
    // Before Form_Load has made the splitter a bar of 60 twips is assumed, so the panes can be
    // laid out earlier as well.
    const int32_t bar = mclsSplitPanes ? mclsSplitPanes->SplitterSize() : 60;
    // The right pane is never narrower than its settings panel's controls.
    const int32_t right = std::max(m_rightPanelWidth, ctl::PixelsToTwips(fraImageSettings->minimumSizeHint().width()));
    // A page of 12000 twips with a right pane of 7305 and a bar of 60 leaves 4635. On a page too
    // narrow for the right pane the left one shrinks to 0 and never goes negative.
    const int32_t left = std::max(0, pageW - right - bar);
    picLeft->setGeometry(0, 0, ctl::TwipsToPixelsRounded(left), fraTabs0->height());
    // Measured again from the left pane's whole pixels, so that rounding goes into the right pane
    // and it ends at the edge of the page. With a page of 6000 twips the left pane is 0 and this
    // gives 5940.
    const int32_t r = std::max(0, pageW - ctl::PixelsToTwips(picLeft->width()) - bar);
    picRight->setGeometry(picLeft->width() + ctl::TwipsToPixelsRounded(bar), 0, ctl::TwipsToPixelsRounded(r),
                          ctl::TwipsToPixelsRounded(pageH));
}

// The caption frame keeps its height and the list takes the rest; in a pane lower than the frame
// and the bar together the list goes down to 0.
void frmSlideShow::LayoutLeftPane()
{
    const int32_t gap = mclsSplitList ? mclsSplitList->SplitterSize() : 60;
    const int32_t frameH = m_captionFrameHeight;
    const int32_t listH = std::max(0, ctl::PixelsToTwips(picLeft->height()) - frameH - gap);
    ListView1->setGeometry(0, 0, picLeft->width(), ctl::TwipsToPixelsRounded(listH));
    // Placed from the list's height in pixels, not from the twips, so that rounding cannot open a
    // gap or an overlap between the two.
    fraImageTitle->setGeometry(0, ListView1->height() + ctl::TwipsToPixelsRounded(gap), picLeft->width(),
                               ctl::TwipsToPixelsRounded(frameH));
}

// The settings panel keeps its height at the bottom and the preview gets what remains above it.
void frmSlideShow::LayoutRightPane()
{
    // The settings panel's design height, or more where its controls need it at the font.
    const int32_t settingsH = std::max(2685, ctl::PixelsToTwips(fraImageSettings->sizeHint().height()));
    // The 15 twips are the one pixel by which the preview starts lower. A pane of 9000 twips
    // leaves 6300, or 420 pixels: the preview covers rows 1 to 420 and the panel of 179 pixels
    // ends exactly at 600.
    const int32_t ph = std::max(0, ctl::PixelsToTwips(picRight->height()) - settingsH - 15);
    picPreview->setGeometry(0, 1, picRight->width(), ctl::TwipsToPixelsRounded(ph));
    fraImageSettings->setGeometry(0, picPreview->y() + picPreview->height(), picRight->width(),
                                  ctl::TwipsToPixelsRounded(settingsH));
}

// Draws the small white and grey line pair that marks where a splitter can be dragged. The bars
// are bare strips of the parent widget, so the handles are painted on the page for the pane bar
// and on the left pane for the list bar.
void frmSlideShow::PaintGrabHandles(QWidget* on)
{
    QPainter p(on);
    const QColor white(0xFF, 0xFF, 0xFF), grey(0x80, 0x80, 0x80);
    const int len = ctl::TwipsToPixelsRounded(120);
    if (on == fraTabs0) {
        // On the pane bar, at the middle of the image list's height.
        const int y = ListView1->height() / 2 + picLeft->y();
        // One pixel inside the strip between the two panes; the list bar's handle is set in by
        // two.
        const int x = picLeft->x() + picLeft->width() + 1;
        p.setPen(white);
        p.drawLine(x, y, x, y + len);
        p.setPen(grey);
        p.drawLine(x + 1, y, x + 1, y + len);
    } else if (on == picLeft) {
        // On the list bar, in the middle, or at three quarters when the label reaches past it.
        const int y = ListView1->y() + ListView1->height() + 2;
        int x = picLeft->width() / 2;
        const QWidget* label = fraImageTitle->findChild<QWidget*>(QStringLiteral("lblImageTitle"));
        // In a pane 100 pixels wide the handle starts at 50; a label that reaches to 60 moves it
        // to 75.
        if (label && label->x() + label->width() > x)
            x = picLeft->width() - picLeft->width() / 4;
        if (!label || label->x() <= x) {
            p.setPen(white);
            p.drawLine(x, y, x + len, y);
            p.setPen(grey);
            p.drawLine(x, y + 1, x + len, y + 1);
        }
    }
}

// The one place where the window reacts to events of its parts: painting of handles, fitting of
// the status bar and minimum size, and layout of the panes. Except for painting, everything is
// skipped once mbUnloaded is set.
bool frmSlideShow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && (watched == fraTabs0 || watched == picLeft)) {
        PaintGrabHandles(static_cast<QWidget*>(watched));
        // False lets the widget go on to handle its own paint event.
        return false;
    }
    // Raised when a status text changes the size its label wants, which may change the least size
    // of the window too.
    if (event->type() == QEvent::LayoutRequest && watched == statusBar() && !mbUnloaded) {
        FitStatusPanels();
        FitMinimumSize();
    }
    // A new width only changes how the room is shared; the minimum size does not depend on it.
    if (event->type() == QEvent::Resize && watched == statusBar() && !mbUnloaded)
        FitStatusPanels();
    // The window watches itself from Form_Load on, since the room a screen offers beside the frame
    // can differ after a move.
    if (watched == this && (event->type() == QEvent::Show || event->type() == QEvent::Move) && !mbUnloaded)
        FitMinimumSize();
    // The message is recognised by its object name. It is watched from CreateWorkspace on, and its
    // height enters into the page's minimum.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize) &&
        !mbUnloaded && watched->objectName() == QLatin1String("lblWarningMsg"))
        FitMinimumSize();
    if (event->type() == QEvent::Resize && !mbUnloaded) {
        if (watched == fraTabs0) {
            // While Form_Load runs, the page changes size several times before the stored widths
            // and the splitters are in place; the layout is made once at the end of the load.
            if (!mbFormLoading)
                LayoutPanes();
        } else if (watched == picLeft) {
            LayoutLeftPane();
        } else if (watched == picRight) {
            LayoutRightPane();
        } else if (watched == fraImageTitle) {
            // Only the widths follow the frame, while the rows keep the positions CreatePanes
            // derived from the font. The description box also takes the height that is left.
            txtImageTitle->setGeometry(0, txtImageTitle->y(), fraImageTitle->width(), txtImageTitle->height());
            txtImageDesc->setGeometry(0, txtImageDesc->y(), fraImageTitle->width(),
                                      std::max(0, fraImageTitle->height() - txtImageDesc->y()));
        } else if (watched == picPreview) {
            // The preview inset 2 pixels inside its box.
            ImagXpress1->setGeometry(picPreview->rect().adjusted(2, 2, -2, -2));
            // The same inset as the picture's, now in twips for the image editor: 30 are 2 pixels,
            // and 60 come off the width and the height. A box 480 pixels wide, 7200 twips, gives
            // 7140.
            int32_t l = ctl::PixelsToTwips(picPreview->x()) + 30, t = ctl::PixelsToTwips(picPreview->y()) + 30;
            int32_t w = std::max(0, ctl::PixelsToTwips(picPreview->width()) - 60);
            int32_t h = std::max(0, ctl::PixelsToTwips(picPreview->height()) - 60);
            mclsImageEditor.SetPreviewArea(l, t, w, h);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- load and unload ----

void frmSlideShow::setSplash(frmSplash* splash)
{
    mfrmSplash = splash;
}

// From here on ShowSplashProgress does nothing, so progress texts may be sent whether or not a
// splash window is there.
void frmSlideShow::ReleaseSplash()
{
    mfrmSplash = nullptr;
}

void frmSlideShow::ShowSplashProgress(const QString& sText)
{
    if (mfrmSplash)
        mfrmSplash->ShowProgressCallBack(sText);
}

// Puts together the text that ReopenAtStartUp shows for load check flag 1; it displays nothing
// itself.
QString frmSlideShow::LoadCheckWarning(const QString& sProjectName)
{
    const QString t = AppTitle();
    return QStringLiteral("An image (or images) in the last project opened '") + sProjectName +
           QStringLiteral("' caused ") + t + QStringLiteral(" to terminate.\r\n\r\n") +
           QStringLiteral("You should use an image editor (or an image viewer) to identify and delete the\r\n") +
           QStringLiteral("problem image(s), before you attempt to reload the project into ") + t +
           QStringLiteral(" .\r\n") +
           QStringLiteral("(This is most likely caused by an image with an incorrect file extension.)");
}

bool frmSlideShow::SpellingAvailable() const
{
    return SpellingToolsAvailable();
}

// Finishes what the constructor left open. The order matters: stored settings first, then the
// window's place, then the splitters, which are created from the sizes the panes have by then, and
// only after that the project, whose state decides what UpdateProjectCommands enables.
void frmSlideShow::Form_Load()
{
    // Keeps eventFilter from laying out the page until the end of this method.
    mbFormLoading = true;
    Ui().SetMousePointer(vbHourglass);
    ShowSplashProgress(QStringLiteral("Loading Main Form..."));
    ClearExecLog();
    QElapsedTimer watch;
    watch.start();
    // Writes the seconds since the previous step and starts the clock anew, so each line covers
    // one step only: 1234 ms appear as 1.234.
    auto stepLine = [&watch](const QString& label) {
        AppendExecLog(label + QString::number(double(watch.elapsed()) / 1000.0, 'f', 3));
        watch.restart();
    };
    // A failure here is passed over, as start-up can go on without it.
    try {
        clsStartUp startUp;
        startUp.setUseOriginalDefaults(false);
        startUp.setUserDefaultsFilename(GetUserDefaultsIniPath(0, true));
    } catch (const std::exception&) {}
    OpenHtmlPage.stop();
    // Needs the menus, toolbar buttons, workspace and caption editor, all of which exist since the
    // constructor.
    SetHelpContextIds();
    stepLine(QStringLiteral("Step1 Time:"));
    stepLine(QStringLiteral("Step2 Loading mfrmGenerate Time:"));
    // Whether spelling is there, and the user's custom dictionary; the word processor starts at the first check.
    int32_t hWndSpell = 0;
    // Remembered before any command is enabled, because SpellingAvailable decides about the
    // spelling item and button.
    setSpellingToolsAvailable(LoadSpellingTools(hWndSpell, true, false));

    // The file dialog's custom folder, seeded once.
    const QString seed =
        platform::GetSetting(QStringLiteral("Quorrin"), QStringLiteral("OpenDialog"), QStringLiteral("MyFolderPath1"))
            .trimmed();
    // Written only while the setting is empty, so a folder already stored is never replaced at a
    // later start.
    if (seed.isEmpty()) {
        try {
            const QString projects = CreateProjectsFolder(0, true);
            platform::SaveSetting(QStringLiteral("Quorrin"), QStringLiteral("OpenDialog"),
                                  QStringLiteral("MyFolderPath1"), projects);
            platform::SaveSetting(QStringLiteral("Quorrin"), QStringLiteral("OpenDialog"),
                                  QStringLiteral("MyFolderCaption1"), AppTitle());
            platform::SaveSetting(QStringLiteral("Quorrin"), QStringLiteral("OpenDialog"),
                                  QStringLiteral("ShowMyFolder1"), QStringLiteral("True"));
        } catch (const std::exception&) {}
    }
    msOpenProjectPath = GetAppSetting(QStringLiteral("OpenProjectPath"), CreateProjectsFolder(0, true));
    const QString lastProject = GetAppSetting(QStringLiteral("ProjectFullPath"));
    msMRUInputImageFolder = GetAppSetting(QStringLiteral("MRUInputImageFolder"));
    bool ok = false;
    const double width = GetAppSetting(QStringLiteral("RightPanelWidth"), QStringLiteral("7305")).toDouble(&ok);
    // An unreadable value gives 0 and a negative one is raised to 0; LayoutPanes then widens the
    // pane to what the settings panel needs.
    m_rightPanelWidth = ok ? std::max(0, RoundTwips(width)) : 0;
    const int scrollAction = GetAppSetting(QStringLiteral("BCCScrollAction"), QStringLiteral("1")).toInt(&ok);
    // trigger() is used instead of setChecked() because it also runs the handlers: the one that
    // unchecks the other item and the one that sets the slider mode. A stored number outside the
    // list is ignored, and neither handler runs.
    if (ok && scrollAction >= 0 && scrollAction < int(mnuAdjBCCScrollActionOpt.size()))
        mnuAdjBCCScrollActionOpt[size_t(scrollAction)]->trigger();

    // The first size (15000 x 10500 twips), wider when the stored right pane needs it
    // beside a left pane of 4695 twips, fitted and centred in the work area; then the
    // place where the user left it when that place is still on the screen; maximised
    // when it was left so or the option asks for it. The place stored is the frame's
    // corner and the client area's size, and the frame is kept inside the work area
    // (once the desktop has given the window its frame, too).
    resize(ctl::TwipsToPixelsRounded(std::max(15000, m_rightPanelWidth + 4695)), ctl::TwipsToPixelsRounded(10500));
    // With a stored right pane of 7305 twips the width just set is 15000, as 7305 + 4695 makes
    // only 12000; a right pane of 12000 would give 16695.
    PlaceFormInWorkArea(this, false, true, 0);
    bool maximized = false;
    {
        const QRect area = WorkAreaRect();
        const QStringList place = GetAppSetting(QStringLiteral("WindowPlacement")).split(QLatin1Char(','));
        const QMargins frame = FrameMargins(this);
        QRect stored;
        // Anything but five parts leaves the rectangle invalid, and so does a width or height that
        // is not a number, since that reads as 0. The window then stays where the centring put it.
        if (place.size() == 5)
            stored = QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
        // A place on a screen that is no longer attached does not touch the work area and is
        // dropped.
        if (stored.isValid() && area.intersects(stored)) {
            SetFramePlace(this, FitFrameInArea(QRect(stored.topLeft(), stored.size().grownBy(frame)), area), frame);
            maximized = place[4] == QLatin1String("1");
        }
    }
    FitFrameOnceShown(this);
    // Before the frame's fitting: once the desktop has given the window its frame, and on
    // each move (to another screen, too), the minimum size leaves room for the frame.
    installEventFilter(this);
    // Comes after the normal place has been set, so that leaving the maximised state returns to
    // that place.
    if (maximized || clsOptions::instance().MaximizeOnStartUp())
        setWindowState(Qt::WindowMaximized);
    // Lets the resizing take effect before the sizes of the panes are read for the splitters.
    Ui().DoEvents();

    picRight->resize(ctl::TwipsToPixelsRounded(m_rightPanelWidth), picRight->height());
    mclsSplitPanes = new clsSplit(this);
    mclsSplitPanes->setInitFixedSize(float(m_rightPanelWidth));
    mclsSplitPanes->setMaxSizeOption(ManualModeMaxSE);
    // The right pane may be dragged to 98 percent of the window's present width: for 1000 pixels,
    // or 15000 twips, the limit is 14700.
    mclsSplitPanes->setMaxSize(float(std::nearbyint(ctl::PixelsToTwips(this->width()) * 0.98)));
    // If the splitter cannot be created the load goes on, and the panes are still placed by the
    // Layout methods.
    try {
        mclsSplitPanes->Create(picLeft, picRight, true, 4, true, ManualResize_ops, 50, nullptr, false, false, true);
    } catch (const std::exception&) {}
    mclsSplitList = new clsSplit(this);
    mclsSplitList->setInitFixedSize(float(ctl::PixelsToTwips(picPreview->height())));
    mclsSplitList->setMaxSizeOption(NoMax);
    mclsSplitList->setMaxSize(float(ctl::PixelsToTwips(picLeft->height())));
    try {
        mclsSplitList->Create(ListView1, fraImageTitle, false, 4, true, SpringSE_ops, 50, nullptr, false, false, true);
    } catch (const std::exception&) {}
    // A drag gives the right pane its width and the caption frame its height.
    connect(mclsSplitPanes, &clsSplit::Resize, this, [this](float, float, float se) {
        // Only the last value of the signal is used, the new size of the second pane in twips. It
        // becomes the remembered width, and LayoutPanes applies it.
        m_rightPanelWidth = std::max(0, RoundTwips(se));
        LayoutPanes();
        // The handle is painted on the page itself and moves with the bar, so the page has to be
        // drawn again.
        fraTabs0->update();
    });
    connect(mclsSplitList, &clsSplit::Resize, this, [this](float, float, float se) {
        m_captionFrameHeight = std::max(0, RoundTwips(se));
        LayoutLeftPane();
        picLeft->update();
    });

    // Button, menu item and the separator above it are shown or hidden together.
    const bool disc = DiscRecorderIsAvailable();
    m_buttons[QStringLiteral("Disc")]->setVisible(disc);
    m_actions[QStringLiteral("mnuToolOpts10")]->setVisible(disc);
    m_actions[QStringLiteral("mnuToolOpts11")]->setVisible(disc);

    m_project->LoadMRUList();
    stepLine(QStringLiteral("Step3 Time:"));

    bool numeric = false;
    // A missing setting gives 99, and text that is not a number gives 0. Both take the last branch
    // of ReopenAtStartUp, which reopens nothing.
    int32_t flag = GetAppSetting(QStringLiteral("LoadCheckFlag"), QStringLiteral("99")).toInt(&numeric);
    if (!numeric)
        flag = 0;
    m_project->SetLoadCheck(QString(), flag);
    if (flag == 1)
        ShowSplashProgress(QStringLiteral("Opening Auto-Back Project..."));
    else if (clsOptions::instance().OpenMRUOnStartup())
        ShowSplashProgress(QStringLiteral("Opening Most Recent Project..."));
    ReopenAtStartUp(flag);
    (void)lastProject;
    // After the reopening, because nearly every command depends on whether a project and images
    // are there.
    UpdateProjectCommands();
    stepLine(QStringLiteral("Step4 Loading MRU Project Time:"));
    ReleaseSplash();
    Ui().SetMousePointer(vbDefault);
    // Cleared before the closing layout, which makes up for the page resizes that were ignored
    // during the load.
    mbFormLoading = false;
    LayoutPanes();
}

// Chooses what to do with the flag the last run left. 2 tries the backup copy first and then, if
// the options ask for it, the last project; 1 only shows the warning about a problem image and
// opens nothing; any other value starts without a project.
void frmSlideShow::ReopenAtStartUp(int32_t lFlag)
{
    if (lFlag == 2) {
        m_project->AutoBackup(1);
        // The last project is tried only if the backup step brought none, so restored work is not
        // replaced by the saved file.
        if (!m_project->HasProject()) {
            m_project->SetDirty(false);
            if (clsOptions::instance().OpenMRUOnStartup()) {
                const QString last = GetAppSetting(QStringLiteral("ProjectFullPath"));
                // A project that cannot be opened leaves the window without one, and start-up
                // continues.
                try {
                    if (!last.trimmed().isEmpty())
                        m_project->OpenProjectByPath(last, true);
                } catch (const std::exception&) {}
            }
        }
    } else if (lFlag == 1) {
        m_project->SetDirty(false);
        QString name;
        // The project's name is fetched before the call further down replaces it with an empty
        // one.
        m_project->GetLoadCheck(name);
        Ui().MsgBox(LoadCheckWarning(name), vbExclamation + vbOKOnly, AppTitle());
        // Once the user has been warned the flag moves on from 1, to a value this method treats as
        // nothing special.
        m_project->SetLoadCheck(QString(), 4);
    } else {
        m_project->SetDirty(false);
    }
}

// Answers whether the window may close. True means the user has dealt with unsaved changes; false
// leaves everything as it was.
bool frmSlideShow::QueryUnload()
{
    // A close inside a busy run would unload what the run still uses.
    if (Busy())
        return false;
    // No backup may run while the question is open. The timer is started again only when the user
    // cancels; after a yes it stays off, since the unload follows.
    m_project->EnableAutoBackupTimer(false);
    if (!m_project->AskSaveChanges(m_project->ProjectFullPath())) {
        m_project->EnableAutoBackupTimer(true);
        return false;
    }
    return true;
}

// Runs once, however often a close arrives. It writes down what the next Form_Load reads, so the
// names and formats of the settings must match there.
void frmSlideShow::Form_Unload()
{
    if (mbUnloaded)
        return;
    // Set before anything is taken down, so that eventFilter stops fitting and laying out from
    // here on.
    mbUnloaded = true;
    // The build dialog holds a callback that saves through m_project, so it goes first.
    mfrmGenerate.reset();
    m_captions->CloseFindDialog(true);
    // What the window remembers goes into the settings file in one write: a write of
    // its own for each value kept the closed program waiting on the disc.
    platform::SettingsBatch batch(AppTitle());
    SaveAppSetting(QStringLiteral("ProjectFullPath"), m_project->ProjectFullPath());
    // Counts if neither item is checked, and equals the default that Form_Load uses.
    int checked = 1;
    for (size_t i = 0; i < mnuAdjBCCScrollActionOpt.size(); ++i)
        if (mnuAdjBCCScrollActionOpt[i]->isChecked())
            checked = int(i);
    SaveAppSetting(QStringLiteral("BCCScrollAction"), QString::number(checked));
    SaveAppSetting(QStringLiteral("MRUInputImageFolder"), msMRUInputImageFolder);
    SaveAppSetting(QStringLiteral("OpenProjectPath"), msOpenProjectPath);
    SaveAppSetting(QStringLiteral("RightPanelWidth"), QString::number(RightPanelWidth()));
    // The frame's corner (the place a window is moved to) and the client area's size.
    QRect place(pos(), size());
    // pos() includes the frame but normalGeometry() does not, so the frame is taken off the
    // corner: a normal area at 108, 131 with a frame of 8 and 31 is stored as 100, 100. Without
    // this a maximised window would creep to the right and down with each run.
    if (isMaximized()) {
        const QMargins frame = FrameMargins(this);
        place = normalGeometry();
        place.translate(-frame.left(), -frame.top());
    }
    // Five parts, which Form_Load insists on: 100,100,1000,700,0 is a window of 1000 x 700 at 100,
    // 100 that was not maximised.
    SaveAppSetting(QStringLiteral("WindowPlacement"), QStringLiteral("%1,%2,%3,%4,%5")
                                                          .arg(place.x())
                                                          .arg(place.y())
                                                          .arg(place.width())
                                                          .arg(place.height())
                                                          .arg(isMaximized() ? 1 : 0));
    m_project->SaveMRUList();
    m_project->AutoBackup(2);
}

void frmSlideShow::changeEvent(QEvent* event)
{
    // The rotation buttons are reached by the mouse and the arrow keys, never by Tab.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        for (QRadioButton* b : m_workspace->optRotate)
            if (b)
                b->setFocusPolicy(Qt::ClickFocus);
    QMainWindow::changeEvent(event);
}

void frmSlideShow::closeEvent(QCloseEvent* event)
{
    // The settings are already stored and the user already asked, so a further close is simply
    // accepted.
    if (mbUnloaded) {
        event->accept();
        return;
    }
    // The question comes before the unload, because Form_Unload cannot be undone: once mbUnloaded
    // is set the window no longer lays itself out.
    if (!QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

// ---- help ----

void frmSlideShow::SetHelpContextIds()
{
    // The window's own topic ends the search of FocusHelpTopic, for widgets that have none on the
    // way up.
    SetTopic(this, 1001);
    const std::pair<const char*, int32_t> menus[] = {
        {"mnuFile", 3000}, {"mnuOptions", 3008}, {"mnuEdit", 3026}, {"mnuTool", 3028}, {"mnuHelp", 3016}};
    for (const auto& [name, id] : menus)
        SetTopic(m_menus[QString::fromUtf8(name)], id);
    const std::pair<const char*, int32_t> items[] = {{"mnuFileNewProject", 3001},
                                                     {"mnuFileOpenProject", 3002},
                                                     {"mnuFileProject", 3015},
                                                     {"mnuFileAddImages", 3003},
                                                     {"mnuFileSaveProject", 3004},
                                                     {"mnuFileSaveProjectAs", 3005},
                                                     {"mnuFileCloseProject", 3007},
                                                     {"mnuOptionsViewBuildDialog", 3033},
                                                     {"mnuOptionsViewLog", 3014},
                                                     {"mnuEditGoto", 3026},
                                                     {"mnuEditCut", 3026},
                                                     {"mnuEditCopy", 3026},
                                                     {"mnuEditPaste", 3026},
                                                     {"mnuEditSelectAll", 3026},
                                                     {"mnuEditFind", 3027},
                                                     {"mnuEditReplace", 3027},
                                                     {"mnuEditProjectProperties", 3013},
                                                     {"mnuEditUndoMerge", 3039},
                                                     {"mnuToolOpts0", 3029},
                                                     {"mnuToolOpts1", 3029},
                                                     {"mnuToolOpts3", 3030},
                                                     {"mnuToolOpts4", 3031},
                                                     {"mnuToolOpts8", 2019},
                                                     {"mnuToolOpts9", 3009},
                                                     {"mnuToolOpts11", 2090},
                                                     {"mnuHelpHelp", 3017},
                                                     {"mnuHelpHelpOnHelp", 3018},
                                                     {"mnuHelpQuickHelp", 3034},
                                                     {"mnuHelpTutorial", 3019},
                                                     {"mnuHelpUserLicense", 3036},
                                                     {"mnuHelpSupport", 3038}};
    // Looked up through Action, so a name without an item is passed over.
    for (const auto& [name, id] : items)
        if (QAction* a = Action(QString::fromUtf8(name)))
            SetTopic(a, id);
    // The submenus with their items, and the pop-up menus of the list and the preview.
    auto menuTopic = [](QMenu* menu, int32_t id) {
        if (!menu)
            return;
        SetTopic(menu, id);
        // Set on the submenu's entry as well, because MenuHelpTopic looks at the highlighted item
        // before it looks at a menu.
        SetTopic(menu->menuAction(), id);
        for (QAction* a : menu->actions())
            SetTopic(a, id);
    };
    menuTopic(findChild<QMenu*>(QStringLiteral("mnuEditMerge")), 3039);
    menuTopic(findChild<QMenu*>(QStringLiteral("mnuAdjBCCScrollAction")), 3010);
    if (m_captions) {
        for (QAction* a :
             {m_captions->mnuHiddenRefImageCopy, m_captions->mnuHiddenRefImagePaste, m_captions->mnuHiddenRefImageDel})
            SetTopic(a, 3021);
        SetTopic(m_captions->mnuHiddenRefImageSet[0], 3022);
        SetTopic(m_captions->mnuHiddenRefImageSet[1], 3023);
    }
    if (QMenu* copy = m_workspace->mnuHiddenCopy)
        SetTopic(copy->actions().first(), 3025);
    // F1 on an open menu asks the highlighted item for its topic: watched for every menu of the
    // window, those made later (the recent list, the pop-ups) included.
    // (A filter of its own, so that the window's other filtering sees only its own widgets.)
    qApp->installEventFilter(new MenuHelpFilter(this, [this](QMenu* menu) {
        // Follows the parents up from the menu. If they do not lead to this window the callback
        // returns false, and the key press goes on to the menu.
        const QWidget* owner = menu;
        while (owner && owner != this)
            owner = owner->parentWidget();
        if (!owner)
            return false;
        // Read before the menus are closed, since it depends on the item highlighted now. The
        // closing loop below stops after eight rounds, so a pop-up that stays open cannot hold the
        // program there.
        const int32_t topic = MenuHelpTopic(menu);
        // The menus close before the help page opens.
        for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
            QApplication::activePopupWidget()->close();
        ShowHelpTopic(topic);
        return true;
    }));
    SetTopic(Toolbar1, 4000);
    const std::pair<const char*, int32_t> tb[] = {{"NewProject", 4001},   {"OpenProject", 4002}, {"SaveProject", 4003},
                                                  {"ProjectProps", 4011}, {"AddImages", 4008},   {"BuildDialog", 4010},
                                                  {"ProjectStats", 4004}, {"Analysis", 4006},    {"Find", 4009},
                                                  {"SpellCheck", 4005},   {"Disc", 2090},        {"Help", 4007}};
    // Every button first gets the toolbar's general topic and the table then replaces it where
    // there is a better one. Zoom is not in the table and keeps 4000.
    for (auto& [key, b] : m_buttons)
        SetTopic(b, 4000);
    for (const auto& [key, id] : tb)
        SetTopic(m_buttons[QString::fromUtf8(key)], id);
}

// Looks for the most particular topic first: the highlighted item, then the submenu it opens, then
// the menu itself. A recent project has no topic of its own, so F1 on it gives 3000, the topic of
// the File menu; without any topic it is 1001.
int32_t frmSlideShow::MenuHelpTopic(const QMenu* menu)
{
    for (const QObject* o : {static_cast<const QObject*>(menu->activeAction()),
                             static_cast<const QObject*>(menu->activeAction() ? menu->activeAction()->menu() : nullptr),
                             static_cast<const QObject*>(menu)}) {
        // An object without the property gives an invalid value, and 0 counts as no topic too, so
        // the search goes on in both cases.
        const QVariant v = o ? o->property(kTopic) : QVariant();
        if (v.isValid() && v.toInt() > 0)
            return v.toInt();
    }
    return 1001;
}

// Climbs from the widget with the focus through its parents and takes the first topic found. With
// no focus widget, as when another program is active, the general topic is returned.
int32_t frmSlideShow::FocusHelpTopic() const
{
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        const QVariant v = w->property(kTopic);
        if (v.isValid() && v.toInt() > 0)
            return v.toInt();
    }
    return 1001;
}

// The leading colons pick the global function; without them the name would mean this member, which
// takes a single argument.
void frmSlideShow::ShowHelpTopic(int32_t lTopic)
{
    ::ShowHelpTopic(0, GetHelpFile(), lTopic);
}

void frmSlideShow::ToolbarHelpAt(const QPoint& pos)
{
    // Between the buttons there is no action, and a separator has no help of its own; both give
    // the toolbar's topic 4000.
    QAction* a = Toolbar1->actionAt(pos);
    mlToolbarHelpId = (a && !a->isSeparator() && a->property(kTopic).isValid()) ? a->property(kTopic).toInt() : 4000;
    m_toolbarMenu->popup(Toolbar1->mapToGlobal(pos));
}

// ---- toolbar ----

void frmSlideShow::Toolbar1_ButtonClick(const QString& sKey)
{
    // The keys are those of the table in CreateToolbar, and an unknown one does nothing. A new
    // button therefore needs a row there and a branch here.
    if (sKey == QStringLiteral("NewProject"))
        m_project->NewProject();
    else if (sKey == QStringLiteral("OpenProject"))
        m_project->OpenProject();
    else if (sKey == QStringLiteral("SaveProject"))
        m_project->SaveProject();
    else if (sKey == QStringLiteral("ProjectProps"))
        m_project->EditProjectProperties();
    else if (sKey == QStringLiteral("Analysis"))
        ShowAspectRatios();
    else if (sKey == QStringLiteral("AddImages"))
        AddImages(false);
    else if (sKey == QStringLiteral("Zoom"))
        m_workspace->ShowZoomPreview();
    else if (sKey == QStringLiteral("BuildDialog"))
        m_project->OpenBuildDialog();
    else if (sKey == QStringLiteral("ProjectStats"))
        m_project->ShowProjectStats(true);
    else if (sKey == QStringLiteral("Help"))
        ShowHelpTopic(1001);
    else if (sKey == QStringLiteral("Disc"))
        OpenOmbrell(true);
    else if (sKey == QStringLiteral("Find"))
        m_captions->EditFind(false);
    else if (sKey == QStringLiteral("SpellCheck"))
        m_captions->SpellCheckAllImages();
}

// Runs when either drop-down opens, but only the items of the build menu have states to refresh.
// Each is enabled if a project is open and its page or folder is really on disc.
void frmSlideShow::Toolbar1_ButtonDropDown()
{
    const auto p = m_project->Project();
    const clsFileTool& ft = clsFileTool::instance();
    for (QAction* a : m_buildMenu->actions()) {
        const QString key = a->data().toString();
        if (key == QStringLiteral("OpenHomePage"))
            a->setEnabled(p && ft.FileExists(p->clsHomePage()->OutFullPath()));
        else if (key == QStringLiteral("OpenWebRoot"))
            a->setEnabled(p && ft.DirExists(p->clsHomePage()->OutFolder()));
    }
}

// Uses find, as do the lookups below: operator[] would add a null entry for an unknown name, and
// it is not allowed in a const method. Callers have to expect null.
QAction* frmSlideShow::Action(const QString& sName) const
{
    const auto it = m_actions.find(sName);
    return it == m_actions.end() ? nullptr : it->second;
}

QAction* frmSlideShow::ToolButton(const QString& sKey) const
{
    const auto it = m_buttons.find(sKey);
    return it == m_buttons.end() ? nullptr : it->second;
}

QToolButton* frmSlideShow::ToolButtonWidget(const QString& sKey) const
{
    QAction* a = ToolButton(sKey);
    // The toolbar makes the widget for an action, so this works only after the action was added; a
    // separator's widget is no tool button and gives null.
    return a ? qobject_cast<QToolButton*>(Toolbar1->widgetForAction(a)) : nullptr;
}

QMenu* frmSlideShow::Menu(const QString& sName) const
{
    const auto it = m_menus.find(sName);
    return it == m_menus.end() ? nullptr : it->second;
}

QLabel* frmSlideShow::Panel(const QString& sKey) const
{
    const auto it = m_panels.find(sKey);
    return it == m_panels.end() ? nullptr : it->second;
}

// ---- states ----

void frmSlideShow::RefreshMenuStates()
{
    const bool open = m_project->HasProject();
    const bool images = m_project->HasImages();
    const bool dirty = m_project->GetDirty();
    const bool selected = ListView1->currentItem() != nullptr;
    // Skips names without an action, so the list below may be longer than the menus.
    auto set = [this](const char* name, bool on) {
        if (QAction* a = Action(QString::fromUtf8(name)))
            a->setEnabled(on);
    };
    set("mnuFileSaveProject", dirty && open);
    set("mnuFileSaveProjectAs", open);
    set("mnuFileCloseProject", open);
    set("mnuFileAddImages", open);
    set("mnuOptionsViewBuildDialog", images);
    set("mnuOptionsViewLog", clsFileTool::instance().FileExists(GetOutLogPath()));
    set("mnuOptionsViewPreviewDialog", selected && images);
    set("mnuToolOpts0", images && SpellingAvailable());
    set("mnuToolOpts3", open);
    set("mnuToolOpts4", images);
    // Editing the dictionary needs images, a dictionary that loaded without error, and the option
    // to use it; the pointer is tested before it is asked for its error.
    const auto dict = ProgramDictionaryFile();
    set("mnuToolOpts1", images && dict && !dict->ErrorOnLoad() && clsOptions::instance().SpellUseCustDict());
    set("mnuEditProjectProperties", open);
}

// Sets what depends on images being present, on the buttons directly and on the menus through
// RefreshMenuStates. It is called after each reset of the workspace as well as from
// UpdateProjectCommands.
void frmSlideShow::UpdateImageCommands()
{
    const bool images = m_project->HasImages();
    m_buttons[QStringLiteral("SpellCheck")]->setEnabled(images && SpellingAvailable());
    m_buttons[QStringLiteral("BuildDialog")]->setEnabled(images);
    m_buttons[QStringLiteral("Analysis")]->setEnabled(images);
    // The caption editor is tested because it is made last and deleted early.
    m_buttons[QStringLiteral("Find")]->setEnabled(images && m_captions && m_captions->FindAvailable());
    // Images alone are not enough for the zoom: the preview must hold a picture at the moment.
    m_buttons[QStringLiteral("Zoom")]->setEnabled(images && !ImagXpress1->Pic().Handle().isNull());
    RefreshMenuStates();
}

// The full refresh after a project is opened or closed. It deals with what needs an open project
// and ends with UpdateImageCommands, which handles images and menus, so callers need no further
// update.
void frmSlideShow::UpdateProjectCommands()
{
    const bool open = m_project->HasProject();
    // Disabling the page disables everything on it at once, including the list, the caption boxes
    // and the settings.
    fraTabs0->setEnabled(open);
    m_workspace->EnableImageControls(open);
    m_buttons[QStringLiteral("ProjectProps")]->setEnabled(open);
    m_buttons[QStringLiteral("AddImages")]->setEnabled(open);
    ShowStatusPanels(open);
    m_buttons[QStringLiteral("ProjectStats")]->setEnabled(open);
    m_buttons[QStringLiteral("SaveProject")]->setEnabled(open && m_project->GetDirty());
    m_project->UpdateWindowCaption();
    UpdateImageCommands();
}

void frmSlideShow::ShowStatusPanels(bool bVisible)
{
    // Showing or hiding the labels changes the layout of the status bar, and FitStatusPanels then
    // shares the room anew.
    for (auto& [key, label] : m_panels)
        label->setVisible(bVisible);
}

void frmSlideShow::ShowProgressBar(bool bShow, int32_t lMin, int32_t lMax, int32_t lValue)
{
    // The panel has no layout for the bar and its width changes with the other panels, so the bar
    // is fitted to it on every call.
    ProgressBar1->setGeometry(m_progressPanel->rect());
    if (bShow) {
        // The range is set before the value, because a progress bar ignores a value outside its
        // range.
        ProgressBar1->setMinimum(lMin);
        ProgressBar1->setMaximum(lMax);
        ProgressBar1->setValue(lValue);
        ProgressBar1->show();
        // Handles waiting events in the middle of the caller's work, so the bar appears; other
        // handlers can run here too, and QueryUnload therefore refuses a close while the window is
        // busy.
        Ui().DoEvents();
    } else {
        // Holds the last state of the bar in view for a moment; the whole window waits for these
        // 50 ms.
        QThread::msleep(50);
        ProgressBar1->hide();
    }
}

void frmSlideShow::StepProgressBar()
{
    // Stops at the maximum, so more steps than announced do no harm to the display.
    if (ProgressBar1->value() < ProgressBar1->maximum())
        ProgressBar1->setValue(ProgressBar1->value() + 1);
    // repaint draws at once, where update would wait for the event loop that the running work is
    // holding up.
    ProgressBar1->repaint();
    Ui().DoEvents();
}

void frmSlideShow::EnableWindowCommands(bool bEnable)
{
    // Busy runs can nest, so the calls are counted: after two calls with false the first call with
    // true only brings the depth from 2 to 1, and the commands stay disabled until the second.
    m_busyDepth += bEnable ? -1 : 1;
    // An extra enabling call must not go below 0, or the next disabling call would bring the depth
    // to 0 and leave the commands enabled.
    if (m_busyDepth < 0)
        m_busyDepth = 0;
    const bool enable = m_busyDepth == 0;
    CloseFindDialog(false);
    Toolbar1->setEnabled(enable);
    // The page comes back only if a project is still open, as the run may have closed it.
    fraTabs0->setEnabled(enable && m_project->HasProject());
    for (const char* name : {"mnuFile", "mnuEdit", "mnuOptions", "mnuTool", "mnuHelp"})
        m_menus[QString::fromUtf8(name)]->setEnabled(enable);
    // A disabled menu keeps its shortcuts; the actions follow the menus.
    for (auto& [name, a] : m_actions)
        if (!enable)
            a->setProperty("busyWasEnabled", a->isEnabled()), a->setEnabled(false);
        else if (a->property("busyWasEnabled").isValid())
            a->setEnabled(a->property("busyWasEnabled").toBool()), a->setProperty("busyWasEnabled", QVariant());
    // The states put back are those from before the run; this brings them in line with the project
    // as it is now.
    if (enable)
        RefreshMenuStates();
}

// ---- host of the open project ----

void frmSlideShow::SetWindowCaption(const QString& sCaption)
{
    setWindowTitle(sCaption);
}

void frmSlideShow::SetSaveButtonEnabled(bool bEnabled)
{
    m_buttons[QStringLiteral("SaveProject")]->setEnabled(bEnabled);
    // During a busy run the menu command is left alone; RefreshMenuStates sets it by the project's
    // state when the run ends.
    if (QAction* a = Action(QStringLiteral("mnuFileSaveProject")); a && !Busy())
        a->setEnabled(bEnabled);
}

void frmSlideShow::SetStatusPanelText(const QString& sKey, const QString& sText)
{
    // A key without a panel is ignored. A longer or shorter text leads to a layout request of the
    // status bar, and so to a new sharing of its room.
    if (QLabel* l = Panel(sKey))
        l->setText(sText);
}

void frmSlideShow::ResetImageWorkspace()
{
    m_workspace->ResetImageWorkspace();
    UpdateImageCommands();
    // Without a project the load check keeps its value, since nothing has been loaded that could
    // be counted as measured.
    if (!m_project->Project())
        return;
    // The images of a loaded project are not measured yet, so none can make the
    // measuring crash: the load counts as measured, and the next start may reopen
    // the backup copy after an abnormal end.
    m_project->SetLoadCheck(QString(), 2);
}

void frmSlideShow::ClearImageList()
{
    m_workspace->ClearImageList();
}

// Gives the size of the picture view in pixels, which is 2 pixels smaller on each side than its
// box.
bool frmSlideShow::PreviewSize(int32_t& lWidth, int32_t& lHeight)
{
    lWidth = ImagXpress1->width();
    lHeight = ImagXpress1->height();
    return true;
}

void frmSlideShow::ShowMRUList(const QStringList& paths)
{
    QMenu* file = m_menus[QStringLiteral("mnuFile")];
    // The old items are taken out first. deleteLater is used because this method may be reached
    // from the triggered signal of one of these very items, which has to live until its handler
    // returns.
    for (QAction* a : mnuFileMRU) {
        file->removeAction(a);
        a->deleteLater();
    }
    mnuFileMRU.clear();
    QAction* exit = Action(QStringLiteral("mnuFileExit"));
    for (const QString& path : paths) {
        // The menu shows the file name only, so projects of the same name in different folders
        // look alike; the full path is kept in the data and in the handler.
        auto* a = new QAction(QFileInfo(path).fileName(), file);
        a->setData(path);
        // Each item goes directly before the separator, and so behind those inserted earlier: the
        // menu has the order of the list.
        file->insertAction(m_sepFileMRU, a);
        connect(a, &QAction::triggered, this, [this, path] { m_project->OpenMRUProject(path); });
        mnuFileMRU.push_back(a);
    }
    m_sepFileMRU->setVisible(!paths.isEmpty());
    (void)exit;
}

std::unique_ptr<abiProjectDialog> frmSlideShow::CreateProjectDialog()
{
    InstallProjectDialogMainPart();
    return CreateMainProjectDialog();
}

abiBuildDialog* frmSlideShow::BuildDialog()
{
    // Made on the first request and then kept until Form_Unload. The callback lets the dialog have
    // the project saved without knowing this window's project object.
    if (!mfrmGenerate)
        mfrmGenerate = std::make_unique<frmGenerate>([this] { return m_project->SaveProjectCallBack(); }, this);
    return mfrmGenerate.get();
}

void frmSlideShow::ShowProjectStatsWindow(std::shared_ptr<clsStats> cStats)
{
    // The dialog is modal and lives for this call alone; it shares ownership of the figures, so
    // they stay valid while it is open.
    frmProjectStats stats(this);
    stats.mclsStats = std::move(cStats);
    stats.exec();
}

// ---- frame commands ----

void frmSlideShow::AddImages(bool bAllowDupes)
{
    // The window holds the folder that is stored in the settings, while the workspace works with
    // its own copy. It is handed over before the call and taken back after it, so a folder chosen
    // in between is remembered.
    m_workspace->msMRUInputImageFolder = msMRUInputImageFolder;
    m_workspace->AddImages(bAllowDupes);
    msMRUInputImageFolder = m_workspace->msMRUInputImageFolder;
}

// Makes the workspace and the crop workspace and then connects the menu items that CreateMenus
// left without a handler, as these call into the objects made here.
void frmSlideShow::CreateWorkspace()
{
    m_workspace = new clsImageWorkspace(
        *this, {ListView1, txtImageTitle, txtImageDesc, picPreview, fraImageSettings, ImagXpress1}, mclsImageEditor);
    // Takes a reference to the workspace, so it has to be made after it, and the destructor
    // deletes it explicitly.
    m_cropWorkspace = new clsCropWorkspace(*this, *m_workspace, mclsImageEditor, ListView1, this);
    // The preview's message shown, changed or hidden: the least page follows it.
    if (auto* area = picPreview->findChild<QScrollArea*>(QStringLiteral("scrWarningMsg")); area && area->widget())
        area->widget()->installEventFilter(this);
    // The crop workspace reports progress through these two callbacks and so needs no knowledge of
    // the status bar.
    m_cropWorkspace->ShowStatusProgress = [this](bool b, int32_t lo, int32_t hi, int32_t v) {
        ShowProgressBar(b, lo, hi, v);
    };
    m_cropWorkspace->StepStatusProgress = [this] { StepProgressBar(); };
    QMenu* merge = findChild<QMenu*>(QStringLiteral("mnuEditMerge"));
    // The positions follow the order in CreateMenus: 0 to 3 are the sort keys, 4 is the separator,
    // 5 is ascending and 6 descending.
    const QList<QAction*> items = merge->actions();
    for (int i = 0; i < 4; ++i) {
        // The sort keys are commands that start a sort, so they carry no check mark; only the two
        // directions keep one.
        items[i]->setCheckable(false);
        connect(items[i], &QAction::triggered, this, [this, i] { m_workspace->mnuEditMergeOpts_Click(i); });
    }
    for (int i = 0; i < 2; ++i) {
        QAction* a = items[5 + i];
        a->setChecked(i == 0);
        // Keeps exactly one direction checked, even when the checked one is clicked again.
        // Choosing descending, with i = 1, clears item 5 and checks item 6. The list is copied
        // into the handler because it is local here.
        connect(a, &QAction::triggered, this, [this, items, i] {
            items[5]->setChecked(i == 0);
            items[6]->setChecked(i == 1);
            m_workspace->mnuEditMergeDirection_Click(i);
        });
    }
    m_workspace->setMergeMenu(merge, Action(QStringLiteral("mnuEditUndoMerge")));
    connect(Action(QStringLiteral("mnuEditUndoMerge")), &QAction::triggered, this,
            [this] { m_workspace->mnuEditUndoMerge_Click(); });
    connect(Action(QStringLiteral("mnuOptionsViewPreviewDialog")), &QAction::triggered, this,
            [this] { m_workspace->ShowZoomPreview(); });
    // A second handler on the same actions. The one from CreateMenus was connected earlier and so
    // runs first: the check marks are already right when the slider mode changes.
    for (size_t i = 0; i < mnuAdjBCCScrollActionOpt.size(); ++i)
        connect(mnuAdjBCCScrollActionOpt[i], &QAction::triggered, this,
                [this, i] { m_workspace->SetSliderMode(i == 0); });
    m_workspace->Sliders->setScrollMenu(findChild<QMenu*>(QStringLiteral("mnuAdjBCCScrollAction")));
    connect(Action(QStringLiteral("mnuEditGoto")), &QAction::triggered, this, &frmSlideShow::GotoImage);
    connect(Action(QStringLiteral("mnuToolOpts4")), &QAction::triggered, this, &frmSlideShow::ShowAspectRatios);
}

void frmSlideShow::CreateCaptionEditor()
{
    // Finds a text button by the object name CreatePanes gave it; a misspelt name would give null,
    // not an error.
    auto button = [this](const char* name) { return fraImageTitle->findChild<NoFocButton*>(QString::fromUtf8(name)); };
    m_captions = new clsCaptionEditor(*this, *this, *m_workspace,
                                      {this, ListView1, txtImageTitle, txtImageDesc, button("cmdUndoText"),
                                       button("cmdRedoText"), button("cmdCutText"), button("cmdCopyText"),
                                       button("cmdPasteText"), button("cmdDeleteText"), button("cmdSpellCheck"),
                                       Menu(QStringLiteral("mnuEdit")), ImagXpress1});
}

void frmSlideShow::CloseFindDialog(bool bClear)
{
    // Null once the destructor has deleted the editor, when late calls are still possible.
    if (m_captions)
        m_captions->CloseFindDialog(bClear);
}

void frmSlideShow::ResetUndoStack()
{
    if (m_captions)
        m_captions->ResetUndoStack();
}

void frmSlideShow::EnableZoomButton(bool bEnable)
{
    // Uses find so that a call for a button that does not exist changes nothing, where operator[]
    // would add a null entry.
    if (auto it = m_buttons.find(QStringLiteral("Zoom")); it != m_buttons.end())
        it->second->setEnabled(bEnable);
}

QString frmSlideShow::HelpFile() const
{
    return GetHelpFile();
}

QString frmSlideShow::ImageFilter() const
{
    return ImageFilterText();
}

// Frame shared by the options dialogs: backup timer off, dialog, errors shown under the given
// title, timer on again.
void frmSlideShow::RunOptionsDialog(const QString& sTitle, const std::function<void()>& show)
{
    // No backup is written while the user changes options.
    m_project->EnableAutoBackupTimer(false);
    // The error is caught here so that the timer is switched on again after a failed dialog too.
    try {
        show();
    } catch (const std::exception& e) {
        Ui().MsgBox(ErrorDescription(e), vbExclamation, sTitle);
    }
    m_project->EnableAutoBackupTimer(true);
}

void frmSlideShow::ApplicationOptions()
{
    RunOptionsDialog(QStringLiteral("ApplicationOptions"), [this] {
        // One options dialog for the whole run, made on first use.
        if (!mfrmOptions)
            mfrmOptions = std::make_unique<frmOptions>(this);
        bool accepted = false;
        mfrmOptions->ShowForm(this, clsOptions::instance(), accepted);
    });
}

void frmSlideShow::SpellingOptions()
{
    RunOptionsDialog(QStringLiteral("SpellingOptions"), [this] {
        // Made anew for each call, unlike the application options, which keep one dialog for the
        // whole run.
        frmSpellOptions options;
        options.ShowForm(this, clsOptions::instance());
    });
}

// Starts the disc program with the project when it has images and its file exists and the caller
// asked for the check. In every other case the program is started without a project.
void frmSlideShow::OpenOmbrell(bool bCheck)
{
    const auto p = m_project->Project();
    const bool fileExists = clsFileTool::instance().FileExists(m_project->ProjectFullPath());
    if (p && m_project->HasImages() && bCheck && fileExists) {
        // If the project reports itself as not built, nothing is started at all; the return below
        // keeps the call from falling through to a start without a project.
        if (!p->ProjectIsUnBuilt(QStringLiteral("Open Ombrell")))
            LaunchOmbrell(m_project->ProjectFullPath());
        return;
    }
    LaunchOmbrell(QString());
}

// ---- the image tools of the workspace ----

void frmSlideShow::GotoImage()
{
    if (ListView1->topLevelItemCount() == 0)
        return;
    // Remembered before the dialog takes the focus, so that it can be given back at the end
    // whether or not an image was chosen.
    QWidget* back = m_workspace->GetReturnFocusControl(ListView1);
    frmGoto dlg(this);
    // Tells the dialog how many images there are before it is shown; an empty list never gets this
    // far.
    dlg.setImageCount(ListView1->topLevelItemCount());
    if (dlg.ShowForm(this))
        m_workspace->ShowImageNo(dlg.ImageNo());
    clsUtilityTool::instance().SetFoc(back);
}

void frmSlideShow::ShowAspectRatios()
{
    // Both the toolbar button and the menu item arrive here, and the check covers a call without
    // an open project.
    if (!m_project->Project())
        return;
    // The call needs a variable for this argument; its value is not used here.
    double dAR = 0.0;
    m_workspace->AnalyzeAspectRatios(dAR, true);
}

void frmSlideShow::ClearCropOptionStatus()
{
    m_workspace->ClearCropStatus();
}

void frmSlideShow::EnableMergeSort(bool bEnable)
{
    m_workspace->EnableMergeSort(bEnable);
}

void frmSlideShow::UpdateReferenceAR()
{
    m_workspace->UpdateReferenceImage();
}

void frmSlideShow::RefreshPreviewImage()
{
    m_workspace->RefreshPreviewImage();
}

void frmSlideShow::UpdateDisplayedAR()
{
    // The status text and the frame over the preview are refreshed together, so that both show the
    // same ratio.
    m_workspace->ShowCropStatus();
    m_workspace->ShowCropFrame();
}

void frmSlideShow::SetLoadCheck(const QString& sProjectName, int32_t lFlag)
{
    m_project->SetLoadCheck(sProjectName, lFlag);
}

bool frmSlideShow::EditProjectProperties(clsProject& cProject, bool bSpellingAvail)
{
    // Works only for the project that is open here. The dialog needs shared ownership, which the
    // plain reference cannot give, so the open project is used and compared by address; for any
    // other project the answer is false.
    const auto project = m_project->Project();
    if (!project || project.get() != &cProject)
        return false;
    frmEditProject dlg(this);
    dlg.setSpellingAvail(bSpellingAvail);
    dlg.setProject(project);
    bool bResult = false;
    dlg.ShowForm(this, bResult);
    // Tells the caller what the dialog reports about the project being changed, not the result
    // that ShowForm returned.
    return dlg.ProjectIsDirty();
}
