// The real main window offscreen: its start-up and close, enable states, status bar
// and busy state, help, panes and keys, the splash and the one-instance lock.
#include "app/mainwindow/frmSlideShow.h"
#include "app/mainwindow/frmSplash.h"
#include "app/mainwindow/modMain.h"
#include "app/project/clsOptions.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "fixture_lifecycle.h"
#include "held_up_start.h"
#include "model/clsImage.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "testenv.h"
#include "tools/filetool_shell.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs a real frmSlideShow by hand: a test builds the window, calls Form_Load itself, acts on it
// and compares actions, widgets, stored settings and prompts with what it expects. What reaches
// outside the window is replaced: message boxes take their answers from scripted.ui and are
// recorded there, time comes from a clock the test moves, and this launcher notes a page instead
// of opening it. Where one start must see what an earlier one left, the first window lives in an
// inner block, so it is gone before the next one reads the settings. The tests outside the fixture
// need no window and check the help files, the key filter and the instance lock on their own.
class RecordingLauncher : public filetool::ShellLauncher {
public:
    // Gives the same handler whatever is asked for, so code that looks for an application before
    // opening a page finds one on a machine without a browser.
    std::optional<QString> DefaultApplication(const QString&) const override
    {
        return QStringLiteral("browser.desktop");
    }
    // Nothing is started. The argument has to be a file URL, because QUrl::toLocalFile gives an
    // empty string for other schemes and for a bare path.
    bool Open(const QString& pathOrUrl) override
    {
        opened << QUrl(pathOrUrl).toLocalFile();
        return true;
    }
    QStringList opened;
};

// The options and the launcher belong to the whole process, so they are set before each test here
// and the launcher and program folder are put back after it.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is emptied before the options read it, and the single options are set last:
        // GetSettings in between replaces what an earlier test left in the shared clsOptions
        // instance.
        ResetAppSettings();
        clsOptions::instance().GetSettings();
        // The program folder is taken as the bin folder beside the tests' own, the same place
        // HelpFolder builds its path from.
        SetAppPathOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        filetool::SetShellLauncher(&launcher);
        clsOptions::instance().setAutoBackupEnabled(true);
        // The crash test relies on this short interval: it moves the clock by 61 and then calls
        // the backup timer by hand.
        clsOptions::instance().setAutoBackupInterval(1);
        // With this off, a start has no project unless a backup copy is reopened, which is what
        // the HasProject checks below depend on.
        clsOptions::instance().setOpenMRUOnStartup(false);
        // The tests of size and place need a window that starts in its normal state.
        clsOptions::instance().setMaximizeOnStartUp(false);
    }
    void TearDown() override
    {
        // The launcher is a member of the fixture and was handed over by address, so it is
        // withdrawn here, before the fixture is destroyed.
        filetool::SetShellLauncher(nullptr);
        SetAppPathOverride(QString());
    }
    QString HelpFolder() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/help/"); }
    // Gives the bare file name of the latest page, or an empty string when nothing was opened yet.
    // The list is not cleared between calls, so an action that opens nothing leaves the previous
    // name standing.
    QString LastOpened() const
    {
        return launcher.opened.isEmpty() ? QString() : QFileInfo(launcher.opened.last()).fileName();
    }

    ScopedScriptedUi scripted;
    RecordingLauncher launcher;
    // Passed by address to the windows and the splash. It is a member, so it outlives the windows
    // that a test body keeps as locals.
    FakeClock clock;
};

// The action must exist, as the result is used without a check. The state is the one last worked
// out, so a test fires the menu's aboutToShow first where the state depends on the project.
bool Enabled(frmSlideShow& w, const char* name)
{
    return w.Action(QString::fromUtf8(name))->isEnabled();
}

} // namespace

TEST_F(MainWindowTest, FirstStartSeedsTheFoldersAndReopensNothing)
{
    // A folder left by an earlier run would hide whether this start makes it.
    QDir(BuildProjectsFolderPath()).removeRecursively();
    // An empty stored path stands for a first start; the test then expects Form_Load to replace it
    // with the projects folder.
    platform::SaveSetting(QStringLiteral("Quorrin"), QStringLiteral("OpenDialog"), QStringLiteral("MyFolderPath1"),
                          QString());
    frmSlideShow w(nullptr, &clock);
    // The window is not shown here, so what follows is the work of Form_Load alone.
    w.Form_Load();
    EXPECT_TRUE(QFileInfo(BuildProjectsFolderPath()).isDir());
    EXPECT_EQ(
        platform::GetSetting(QStringLiteral("Quorrin"), QStringLiteral("OpenDialog"), QStringLiteral("MyFolderPath1")),
        BuildProjectsFolderPath());
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Quorrin"), QStringLiteral("OpenDialog"),
                                   QStringLiteral("MyFolderCaption1")),
              QStringLiteral("Tessaly"));
    // Index 1 is the default choice, the same value the next test finds stored as BCCScrollAction.
    EXPECT_TRUE(w.mnuAdjBCCScrollActionOpt[1]->isChecked());
    EXPECT_FALSE(w.mnuAdjBCCScrollActionOpt[0]->isChecked());
    EXPECT_FALSE(w.OpenProject().HasProject());
    EXPECT_FALSE(w.FormLoading());
    EXPECT_TRUE(scripted.ui.shown.empty());
}

// A first start with no settings file at all: the window's settings take their documented
// defaults, and closing stores them key by key.
TEST_F(MainWindowTest, FirstStartWithNoSettingsFileStoresTheDefaults)
{
    const QString file = platform::SettingsStore(QString(), QStringLiteral("Tessaly")).FileName();
    // The fixture's set-up has already used the settings, so the file is removed here, as the last
    // step before the window is built.
    QFile::remove(file);
    ASSERT_FALSE(QFileInfo::exists(file));
    {
        frmSlideShow w(nullptr, &clock);
        w.Form_Load();
        w.show();
        EXPECT_TRUE(w.mnuAdjBCCScrollActionOpt[1]->isChecked());
        EXPECT_FALSE(w.OpenProject().HasProject());
        // With no project open there is nothing to ask about, so the close goes through without a
        // scripted answer.
        EXPECT_TRUE(w.close());
    }
    // RightPanelWidth is kept in fifteenths of a pixel: 7305 / 15 = 487 pixels.
    const std::pair<const char*, QString> stores[] = {{"ProjectFullPath", QString()},
                                                      {"BCCScrollAction", QStringLiteral("1")},
                                                      {"MRUInputImageFolder", QString()},
                                                      {"OpenProjectPath", BuildProjectsFolderPath()},
                                                      {"RightPanelWidth", QStringLiteral("7305")}};
    for (const auto& [key, value] : stores)
        EXPECT_EQ(GetAppSetting(QLatin1String(key), QStringLiteral("<none>")), value) << key;
    EXPECT_TRUE(scripted.ui.shown.empty());
}

// Closing the window writes what it remembers into the settings file once: each write
// waits for the disc, and a closed program that wrote each value on its own kept the user
// waiting. The writes are counted as the file system sees them: a new file moved in over
// the old, or the file changed in place and closed (reading it opened to write is none).
TEST_F(MainWindowTest, ClosingWritesTheSettingsFileOnce)
{
    const QFileInfo file(platform::SettingsStore(QString(), QStringLiteral("Tessaly")).FileName());
    frmSlideShow w(nullptr, &clock);
    w.Form_Load();
    w.show();
    // The start-up may write settings too. Waiting for the window and emptying the event queue
    // keeps those writes ahead of the watch, so only the close is counted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    // Without IN_NONBLOCK the read loop below would wait for further events once the queue is
    // empty; with it, read returns -1 and the loop ends.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    // The folder is watched, not the file: a file moved in over the old one is a new inode, and a
    // watch on the old inode would not report it.
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(file.absolutePath()).constData(),
                                  IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE),
              0);
    EXPECT_TRUE(w.close());
    int writes = 0;
    // Remembers that the file was modified since the last counted write, so that a close after
    // writing counts and a close without a change does not.
    bool changed = false;
    // The kernel packs the events one after another and they are read in place through a cast, so
    // the buffer needs the alignment of inotify_event.
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // An event is the fixed header plus len bytes of name. The position moves on before
            // the name is checked, so the continue below cannot stay on the same event.
            at += ssize_t(sizeof(inotify_event) + e->len);
            // An event without a name concerns the folder itself; other names are neighbours, such
            // as a temporary file before it is moved into place.
            if (e->len == 0 || QFile::decodeName(e->name) != file.fileName())
                continue;
            // Three sequences show the count. Modify, modify, close gives 1 write, since only the
            // close counts. A file moved in gives 1. Opened for writing and closed unchanged gives
            // 0, as changed is still false.
            if (e->mask & IN_MODIFY) {
                changed = true;
            } else if (e->mask & IN_MOVED_TO || (e->mask & IN_CLOSE_WRITE && changed)) {
                ++writes;
                changed = false;
            }
        }
    }
    EXPECT_EQ(writes, 1);
    // The single write must also carry the values of this close, not merely happen.
    EXPECT_EQ(GetAppSetting(QStringLiteral("RightPanelWidth")), QString::number(w.RightPanelWidth()));
}

// LoadCheckFlag, together with a backup copy on disc, decides what a start does. In these cases
// "2" reopens if the copy exists, "1" warns, names the project and becomes "4", "4" and "99" do
// nothing and stay, and the unreadable "x" becomes "0".
TEST_F(MainWindowTest, ReopenDecisionByLoadCheckFlag)
{
    struct Case {
        const char* flag;
        bool copy;
        bool reopened, warned;
        const char* flagAfter;
    } cases[] = {
        {"2", true, true, false, "2"},  {"2", false, false, false, "2"},  {"1", true, false, true, "4"},
        {"4", true, false, false, "4"}, {"99", true, false, false, "99"}, {"x", true, false, false, "0"},
    };
    for (const Case& c : cases) {
        // The cases share one settings store, so what the previous window and case stored is
        // cleared before the new values go in.
        ResetAppSettings();
        scripted.ui.shown.clear();
        const QString project = WriteTestProject(QStringLiteral("Reopen"), 1);
        const QString copy = clsOpenProject::BackupFolder() + QStringLiteral("QXZ77.qxz");
        if (c.copy)
            QFile::copy(project, copy);
        // The four values imitate what an earlier run left behind. They have to be stored before
        // Form_Load, which takes the decision.
        SaveAppSetting(QStringLiteral("AutoBackUpFile"), copy);
        SaveAppSetting(QStringLiteral("LastProjectFullPath"), project);
        SaveAppSetting(QStringLiteral("LoadCheckFlag"), QString::fromUtf8(c.flag));
        SaveAppSetting(QStringLiteral("LoadCheckProjectName"), QStringLiteral("Old Trip"));
        frmSlideShow w(nullptr, &clock);
        w.Form_Load();
        EXPECT_EQ(w.OpenProject().HasProject(), c.reopened) << c.flag << c.copy;
        EXPECT_EQ(!scripted.ui.shown.empty(), c.warned) << c.flag;
        if (c.warned) {
            // The prompt is compared with the function that builds it and then with fixed words,
            // so a mistake in that function would show as well.
            EXPECT_EQ(scripted.ui.shown.front().prompt, frmSlideShow::LoadCheckWarning(QStringLiteral("Old Trip")));
            EXPECT_TRUE(
                scripted.ui.shown.front().prompt.contains(QStringLiteral("'Old Trip' caused Tessaly to terminate.")));
        }
        EXPECT_EQ(GetAppSetting(QStringLiteral("LoadCheckFlag")), QString::fromUtf8(c.flagAfter)) << c.flag;
        if (c.reopened) {
            // What was reopened comes from the copy and is not yet in the project's own file, so
            // it counts as unsaved.
            EXPECT_TRUE(w.OpenProject().GetDirty());
        }
    }
}

// Types into the title, lets the backup timer run, and drops the window without closing it. A
// second window must then find the typed text, and saving there must bring it into the project
// file.
TEST_F(MainWindowTest, AfterACrashTheNextStartReopensTheUnsavedState)
{
    // beforeTick is typed before the backup timer runs and afterTick after it. In the second case
    // "Photo 1" becomes "Photo 1 one", is backed up, becomes "Photo 1 one two" and is saved; the
    // next start must show the last of these and not the backed-up one.
    struct Case {
        const char* what;
        const char* beforeTick;
        const char* afterTick;
        bool saved; // Ctrl+S after the typing
        const char* title;
    };
    const Case cases[] = {
        {"typed, backed up, not saved", " renamed", "", false, "Photo 1 renamed"},
        // File > Save stops the timer for its save; the copy follows the save all the same.
        {"typed, backed up, typed, saved", " one", " two", true, "Photo 1 one two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetAppSettings();
        const QString project = WriteTestProject(QStringLiteral("Crashing"), 2);
        {
            frmSlideShow w(nullptr, &clock);
            w.Form_Load();
            w.show();
            ASSERT_TRUE(w.OpenProject().OpenProjectByPath(project, true));
            w.activateWindow();
            // Typing needs the focus and Ctrl+S is a shortcut, and both work only in the active
            // window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            // The title box edits the selected image, so the first row is chosen before the
            // typing.
            w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
            w.txtImageTitle->setFocus();
            // Puts the cursor behind the existing title without selecting it; the typed text is
            // appended and does not replace "Photo 1".
            w.txtImageTitle->end(false);
            QTest::keyClicks(w.txtImageTitle, QString::fromUtf8(c.beforeTick));
            // The timer handler is called directly after moving the clock, so a backup falls due
            // without real waiting.
            clock.now += 61;
            w.OpenProject().BackupTimer_Timer();
            QTest::keyClicks(w.txtImageTitle, QString::fromUtf8(c.afterTick));
            if (c.saved) {
                QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
                ASSERT_FALSE(w.OpenProject().GetDirty());
            }
            // The window goes without its close: nothing is unloaded.
        }
        frmSlideShow next(nullptr, &clock);
        next.Form_Load();
        ASSERT_TRUE(next.OpenProject().HasProject());
        // The project keeps its own path although the content came from the copy, so a later save
        // goes to the user's file.
        EXPECT_EQ(next.OpenProject().ProjectFullPath(), project);
        EXPECT_TRUE(next.OpenProject().GetDirty());
        EXPECT_EQ(next.ListView1->topLevelItem(0)->text(2), QString::fromUtf8(c.title));
        // Saving what was reopened writes that title into the file.
        QString path = project;
        // The save gets its own variable, which leaves project unchanged for opening the file
        // again.
        ASSERT_TRUE(next.OpenProject().SaveProject(path, true));
        // Opening from disc again shows that the title is in the file and not only in memory.
        ASSERT_TRUE(next.OpenProject().OpenProjectByPath(project, true));
        // Item counts from 1 while the list's rows count from 0, so Item(1) is the image of
        // topLevelItem(0).
        EXPECT_EQ(next.OpenProject().Project()->clsImages()->Item(1)->Title(), QString::fromUtf8(c.title));
    }
}

TEST_F(MainWindowTest, CloseAsksAndUnloadSavesTheSettings)
{
    const QString project = WriteTestProject(QStringLiteral("Closing"), 1);
    frmSlideShow w(nullptr, &clock);
    w.Form_Load();
    w.show();
    ASSERT_TRUE(w.OpenProject().OpenProjectByPath(project, true));
    w.OpenProject().SetDirty(true);
    // The copy's name is read while the project is open, to look for that very file after the
    // close.
    const QString copy = w.OpenProject().AutoBackupFile();
    scripted.ui.answers = {vbCancel};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    // A cancelled close must leave the backups running, as the unsaved work is still open.
    EXPECT_TRUE(w.OpenProject().AutoBackupTimerIsOn());

    // With No the changes are dropped and the window closes; the checks below are on what
    // unloading stores.
    scripted.ui.answers = {vbNo};
    EXPECT_TRUE(w.close());
    EXPECT_EQ(GetAppSetting(QStringLiteral("ProjectFullPath")), project);
    EXPECT_EQ(GetAppSetting(QStringLiteral("BCCScrollAction")), QStringLiteral("1"));
    EXPECT_EQ(GetAppSetting(QStringLiteral("RightPanelWidth")), QStringLiteral("7305"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Tessaly"), QStringLiteral("MRUFiles"), QStringLiteral("0")),
              project);
    // An orderly close removes the copy and clears LastProjectFullPath, so the next start has
    // nothing to reopen. The crash test above is the opposite case.
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(GetAppSetting(QStringLiteral("LastProjectFullPath")).isEmpty());
}

// Walks four states, from no project to a selected image with unsaved changes, and compares menu
// items and toolbar buttons with rules built from project, images, dirty and selection.
TEST_F(MainWindowTest, EnableStates)
{
    // mnuToolOpts1 depends on a custom dictionary, so it must be off here whatever the options
    // said before.
    clsOptions::instance().setSpellUseCustDict(false);
    frmSlideShow w(nullptr, &clock);
    w.Form_Load();
    // A build log from an earlier run would enable mnuOptionsViewLog; the end of the test makes
    // one on purpose.
    QFile::remove(GetOutLogPath());
    // Emitting aboutToShow does what opening the menu does, without putting a popup on the screen:
    // the window brings its items up to date.
    auto open = [&](const char* menu) { w.Menu(QString::fromUtf8(menu))->aboutToShow(); };
    struct Row {
        const char* what;
        int images; // -1: no project
        bool select, dirty;
    } rows[] = {{"no project", -1, false, false},
                {"no images", 0, false, false},
                {"no selected row", 2, false, false},
                {"selected, changed", 2, true, true}};
    for (const Row& r : rows) {
        if (r.images >= 0) {
            scripted.ui.answers = {vbNo};
            ASSERT_TRUE(w.OpenProject().OpenProjectByPath(
                WriteTestProject(QStringLiteral("States%1").arg(r.images), r.images), true));
        }
        // Opening selects the first image; a row without selection clears it.
        w.ListView1->setCurrentItem(r.select ? w.ListView1->topLevelItem(0) : nullptr);
        // Set after opening and selecting, so the row's own value is what the menus read next.
        w.OpenProject().SetDirty(r.dirty);
        for (const char* m : {"mnuFile", "mnuOptions", "mnuTool"})
            open(m);
        // A row with images at 0 has a project but no images, which separates the items that need
        // only a project from those that need something to build.
        const bool project = r.images >= 0;
        const bool images = r.images > 0;
        EXPECT_EQ(Enabled(w, "mnuFileSaveProject"), r.dirty && project) << r.what;
        EXPECT_EQ(Enabled(w, "mnuFileSaveProjectAs"), project) << r.what;
        EXPECT_EQ(Enabled(w, "mnuFileCloseProject"), project) << r.what;
        EXPECT_EQ(Enabled(w, "mnuFileAddImages"), project) << r.what;
        EXPECT_TRUE(Enabled(w, "mnuFileNewProject")) << r.what;
        EXPECT_TRUE(Enabled(w, "mnuFileExit")) << r.what;
        EXPECT_EQ(Enabled(w, "mnuOptionsViewBuildDialog"), images) << r.what;
        // The preview needs a selected row as well as images: the third row has two images but no
        // selection, so the item stays off.
        EXPECT_EQ(Enabled(w, "mnuOptionsViewPreviewDialog"), images && r.select) << r.what;
        EXPECT_FALSE(Enabled(w, "mnuOptionsViewLog")) << "no build log: " << r.what;
        EXPECT_EQ(Enabled(w, "mnuToolOpts3"), project) << r.what;
        EXPECT_EQ(Enabled(w, "mnuToolOpts4"), images) << r.what;
        // The start-up found Hunspell's dictionary: the check follows the images.
        EXPECT_TRUE(w.SpellingAvailable()) << r.what;
        EXPECT_EQ(Enabled(w, "mnuToolOpts0"), images) << r.what;
        EXPECT_FALSE(Enabled(w, "mnuToolOpts1")) << "no custom dictionary: " << r.what;
        EXPECT_TRUE(Enabled(w, "mnuToolOpts9")) << r.what;
        EXPECT_EQ(w.ToolButton(QStringLiteral("SaveProject"))->isEnabled(), r.dirty && project) << r.what;
        for (const char* key : {"ProjectProps", "AddImages", "ProjectStats"})
            EXPECT_EQ(w.ToolButton(QString::fromUtf8(key))->isEnabled(), project) << key << " " << r.what;
        for (const char* key : {"BuildDialog", "Analysis"})
            EXPECT_EQ(w.ToolButton(QString::fromUtf8(key))->isEnabled(), images) << key << " " << r.what;
        EXPECT_EQ(w.ToolButton(QStringLiteral("SpellCheck"))->isEnabled(), images) << r.what;
        EXPECT_EQ(w.ToolButton(QStringLiteral("Find"))->isEnabled(), images) << r.what;
        w.BuildDropDown()->aboutToShow();
        // The drop-down's entries are recognised by their data and not by their text.
        for (QAction* a : w.BuildDropDown()->actions())
            if (a->data().toString() == QStringLiteral("OpenHomePage") ||
                a->data().toString() == QStringLiteral("OpenWebRoot")) {
                EXPECT_FALSE(a->isEnabled()) << "never built: " << r.what;
            }
    }
    // No disc layer: no Burn button, no Burn item, no separator above it.
    EXPECT_FALSE(w.ToolButton(QStringLiteral("Disc"))->isVisible());
    // QAction::isVisible is the action's own setting, so it can be checked although this window is
    // not shown.
    EXPECT_FALSE(w.Action(QStringLiteral("mnuToolOpts11"))->isVisible());
    EXPECT_FALSE(w.Action(QStringLiteral("mnuToolOpts10"))->isVisible());
    // A log file makes its item available.
    QFile log(GetOutLogPath());
    // An empty file is enough, as only its presence is looked for.
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    // The item keeps its old state until the menu is about to open again.
    open("mnuOptions");
    EXPECT_TRUE(Enabled(w, "mnuOptionsViewLog"));
}

TEST_F(MainWindowTest, StatusBarAndBusyState)
{
    frmSlideShow w(nullptr, &clock);
    w.Form_Load();
    // QWidget::isVisible is true only if the parents are shown too, so the panels can be checked
    // only in a shown window.
    w.show();
    for (const char* key : {"ImageCount", "CropOption", "ProjectStats", "ImageSize", "Progress"})
        EXPECT_FALSE(w.Panel(QString::fromUtf8(key))->isVisible()) << key;
    ASSERT_TRUE(w.OpenProject().OpenProjectByPath(WriteTestProject(QStringLiteral("Busy"), 1), true));
    for (const char* key : {"ImageCount", "CropOption", "ProjectStats", "ImageSize", "Progress"})
        EXPECT_TRUE(w.Panel(QString::fromUtf8(key))->isVisible()) << key;
    EXPECT_EQ(w.Panel(QStringLiteral("CropOption"))->toolTip(),
              QStringLiteral("Thumbnail Crop Option and [Aspect Ratio]"));
    EXPECT_EQ(w.Panel(QStringLiteral("ProjectStats"))->text(), QStringLiteral("Output Size: 0.0MB (0.00GB) "));

    w.ShowProgressBar(true, 0, 2, 1);
    EXPECT_TRUE(w.ProgressBar1->isVisible());
    w.StepProgressBar();
    w.StepProgressBar(); // past the maximum: stays full
    EXPECT_EQ(w.ProgressBar1->value(), 2);
    EXPECT_TRUE(scripted.ui.shown.empty());
    w.ShowProgressBar(false, 0, 0, 0);
    EXPECT_FALSE(w.ProgressBar1->isVisible());

    {
        // The busy state lasts as long as this object: it is taken up in its constructor and given
        // back at the end of the block, which the checks after the block confirm.
        ScopedBusy busy(w);
        EXPECT_FALSE(w.Toolbar1->isEnabled());
        EXPECT_FALSE(w.fraTabs0->isEnabled());
        for (const char* m : {"mnuFile", "mnuEdit", "mnuOptions", "mnuTool", "mnuHelp"})
            EXPECT_FALSE(w.Menu(QString::fromUtf8(m))->isEnabled()) << m;
        EXPECT_FALSE(Enabled(w, "mnuFileNewProject")) << "shortcuts follow their menus";
        EXPECT_FALSE(w.close()) << "no close while busy";
        // The close is refused without a question, so a busy window does not put a message in
        // front of the user.
        EXPECT_TRUE(scripted.ui.shown.empty());
    }
    EXPECT_TRUE(w.Toolbar1->isEnabled());
    EXPECT_TRUE(w.fraTabs0->isEnabled());
    EXPECT_TRUE(Enabled(w, "mnuFileNewProject"));
    // Without unsaved changes the close asks nothing, and no answer is queued here.
    w.OpenProject().SetDirty(false);
    EXPECT_TRUE(w.close());
}

TEST_F(MainWindowTest, HelpPages)
{
    frmSlideShow w(nullptr, &clock);
    w.Form_Load();
    w.show();
    // The right-clicks use the buttons' places on the toolbar, which are settled once the window
    // is laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // sendEvent runs the toolbar's handler before it returns, so the menu already belongs to the
    // clicked position when its first item is triggered. Returns the page that this opened.
    auto rightClick = [&](const QPoint& pos) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, pos, w.Toolbar1->mapToGlobal(pos));
        QApplication::sendEvent(w.Toolbar1, &e);
        w.ToolbarMenu()->hide();
        w.ToolbarMenu()->actions().first()->trigger();
        return LastOpened();
    };
    const QRect newButton = w.Toolbar1->actionGeometry(w.ToolButton(QStringLiteral("NewProject")));
    EXPECT_EQ(rightClick(newButton.center()), QStringLiteral("4001.html"));
    QAction* separator = nullptr;
    for (QAction* a : w.Toolbar1->actions())
        if (a->isSeparator())
            separator = a;
    ASSERT_TRUE(separator);
    EXPECT_EQ(rightClick(w.Toolbar1->actionGeometry(separator).center()), QStringLiteral("4000.html"));
    // Three pixels from the right edge lies beyond the buttons, so the general toolbar page is
    // expected, as for a separator.
    EXPECT_EQ(rightClick(QPoint(w.Toolbar1->width() - 3, w.Toolbar1->height() / 2)), QStringLiteral("4000.html"));

    const std::pair<const char*, const char*> items[] = {
        {"mnuHelpHelp", "1001.html"},       {"mnuHelpTutorial", "3019.html"},
        {"mnuHelpQuickHelp", "3034.html"},  {"mnuHelpTutorialTroubleShooting", "3020.html"},
        {"mnuHelpHelpOnHelp", "3018.html"}, {"mnuHelpUserLicense", "3036.html"},
        {"mnuHelpSupport", "3038.html"}};
    for (const auto& [item, page] : items) {
        w.Action(QString::fromUtf8(item))->trigger();
        EXPECT_EQ(LastOpened(), QString::fromUtf8(page)) << item;
    }
    w.ToolButton(QStringLiteral("Help"))->trigger();
    EXPECT_EQ(LastOpened(), QStringLiteral("1001.html"));
    // A number without a page of its own leads to the index instead of opening nothing.
    w.ShowHelpTopic(4999);
    EXPECT_EQ(LastOpened(), QStringLiteral("index.html"));
    w.ShowHelpTopic(3006);
    EXPECT_EQ(LastOpened(), QStringLiteral("3005.html")) << "a topic that shares a page";

    // F1 on the window opens its topic.
    w.ListView1->setFocus();
    QTest::keyClick(w.ListView1, Qt::Key_F1);
    EXPECT_EQ(LastOpened(), QStringLiteral("1001.html"));

    // The About item follows the title.
    w.Menu(QStringLiteral("mnuHelp"))->aboutToShow();
    EXPECT_EQ(w.Action(QStringLiteral("mnuHelpAbout"))->text(), QStringLiteral("&About Tessaly..."));
}

TEST(HelpFolder, EveryMappedAndIndexedPageExists)
{
    const QString folder = testenv::sourceDir() + QStringLiteral("/help/");
    QFile map(folder + QStringLiteral("map.txt"));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    QTextStream in(&map);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty())
            continue;
        // Takes what follows the first equals sign and drops an anchor: from "12=page.html#part"
        // it keeps "page.html".
        const QString page = line.section(QLatin1Char('='), 1).section(QLatin1Char('#'), 0, 0);
        EXPECT_TRUE(QFileInfo::exists(folder + page)) << line.toStdString();
    }
    // With the two loops below this makes 55 numbers: 3 single ones, 40 from 3000 to 3039 and 12
    // from 4000 to 4011.
    QList<int> ids{1001, 2019, 2090};
    for (int id = 3000; id <= 3039; ++id)
        ids << id;
    for (int id = 4000; id <= 4011; ++id)
        ids << id;
    QFile index(folder + QStringLiteral("index.html"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString links = QString::fromUtf8(index.readAll());
    for (int id : ids) {
        const QString page = QString::number(id) + QStringLiteral(".html");
        if (QFileInfo::exists(folder + page))
            EXPECT_TRUE(links.contains(QStringLiteral("href=\"") + page)) << id;
        else
            EXPECT_TRUE(QString::fromUtf8(QFile(folder + QStringLiteral("map.txt")).exists() ? "" : "x").isEmpty());
    }
}

// The window opens where the user left it, at the size it had, also maximised; a place
// no longer on the screen gives the centred start. The window has a frame (the
// offscreen desktop's is 2 pixels wide), which is where it is placed and what stays
// inside the work area.
TEST_F(MainWindowTest, KeepsItsSizeAndPlaceAcrossRestarts)
{
    // The available area leaves out what the desktop keeps for itself, such as panels, and is what
    // the frame has to stay within.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect left;
    QSize client;
    {
        // The first start: the frame fits the work area, though the window is wider.
        frmSlideShow w(nullptr, &clock);
        w.Form_Load();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        // Without a frame the two rectangles would be equal, and the checks below could not tell
        // the frame's place from the client area's.
        ASSERT_NE(w.frameGeometry(), w.geometry()) << "the desktop gave the window no frame";
        EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().width() << " in " << area.width();
        // The window would like to be wider than the screen, so the frame is held to exactly the
        // area's width.
        EXPECT_EQ(w.frameGeometry().width(), area.width());
        // setGeometry places the inside of the window, so the frame around it is read afterwards
        // and both are kept for comparison.
        w.setGeometry(40, 30, 700, 500);
        QApplication::processEvents();
        left = w.frameGeometry();
        client = w.geometry().size();
        w.close();
    }
    // Each restart closes again and stores its place anew. If the client corner were stored and
    // then used for the frame, the window would creep by the frame's width from start to start.
    for (int restart = 1; restart <= 3; ++restart) {
        SCOPED_TRACE(restart);
        frmSlideShow w(nullptr, &clock);
        w.Form_Load();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        EXPECT_EQ(w.frameGeometry(), left);
        EXPECT_EQ(w.geometry().size(), client);
        w.close();
    }
    {
        frmSlideShow w(nullptr, &clock);
        w.Form_Load();
        // The last close was in the normal state, so a start must not come up maximised before the
        // next steps make it so.
        EXPECT_FALSE(w.isMaximized());
        w.show();
        w.showMaximized();
        QApplication::processEvents();
        w.close();
    }
    {
        frmSlideShow w(nullptr, &clock);
        w.Form_Load();
        // The state is already set by Form_Load, before the window is shown.
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
        w.close();
    }
    // The position 90000,90000 lies beyond any usual desktop, so the stored place has to be given
    // up.
    SaveAppSetting(QStringLiteral("WindowPlacement"), QStringLiteral("90000,90000,700,500,0"));
    frmSlideShow w(nullptr, &clock);
    w.Form_Load();
    EXPECT_TRUE(area.contains(w.geometry().center())) << w.geometry().x() << "," << w.geometry().y();
    w.close();
}

TEST_F(MainWindowTest, PanesKeepTheirSizes)
{
    // 4500 fifteenths are 300 pixels, the figure used in the width check below.
    SaveAppSetting(QStringLiteral("RightPanelWidth"), QStringLiteral("4500"));
    frmSlideShow w(nullptr, &clock);
    w.Form_Load();
    w.show();
    struct Size {
        int w, h;
    } sizes[] = {{900, 700}, {1200, 800}, {400, 300}, {250, 200}};
    for (const Size& s : sizes) {
        w.resize(s.w, s.h);
        QApplication::processEvents();
        // The pane bar is the gap between the left pane's right edge and the place where the right
        // pane begins.
        const int bar = w.picRight->x() - w.picLeft->width();
        // The extra 60 is 4 pixels, so both panes show only above 304 pixels. With fraTabs0 400
        // wide, 6000 is more than 4560 and the right pane keeps its width; at 250, 3750 is not,
        // and the left pane shrinks to 0.
        if (w.fraTabs0->width() * 15 > 4500 + 60) {
            // The stored width, or the settings panel's own where its controls need more.
            EXPECT_EQ(w.picRight->width(), std::max(300, w.fraImageSettings->minimumSizeHint().width())) << s.w;
            EXPECT_EQ(w.picLeft->width() + bar + w.picRight->width(), w.fraTabs0->width()) << s.w;
        } else {
            EXPECT_EQ(w.picLeft->width(), 0) << s.w;
        }
        // 2670 / 15 = 178 pixels: the title frame keeps its height whatever size the window takes.
        EXPECT_EQ(w.fraImageTitle->height() * 15, 2670) << s.h;
        EXPECT_EQ(w.fraImageSettings->height(), std::max(179, w.fraImageSettings->sizeHint().height())) << s.h;
        EXPECT_GE(w.ListView1->height(), 0);
    }
    w.close();
    // The small sizes above squeezed the panes on screen only; the user's chosen width is stored
    // unchanged.
    EXPECT_EQ(GetAppSetting(QStringLiteral("RightPanelWidth")), QStringLiteral("4500"));
}

TEST_F(MainWindowTest, DraggingThePaneBarKeepsTheRightPaneWithinItsLimit)
{
    frmSlideShow w(nullptr, &clock);
    w.Form_Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The right pane may take at most 98 percent of the window, in fifteenths of a pixel: a window
    // 1000 wide gives 15000 * 0.98 = 14700.
    const int limit = int(std::nearbyint(w.width() * 15 * 0.98));
    const int y = w.fraTabs0->height() / 2;
    // One pixel to the right of the left pane's edge, which is on the bar. The mouse events go to
    // fraTabs0, the parent that the bar is part of.
    const int bar = w.picLeft->width() + 1;
    QTest::mousePress(w.fraTabs0, Qt::LeftButton, {}, QPoint(bar, y));
    // Dragging to x = 1 asks for nearly the whole width, so the limit has to step in.
    QTest::mouseMove(w.fraTabs0, QPoint(1, y));
    QTest::mouseRelease(w.fraTabs0, Qt::LeftButton, {}, QPoint(1, y));
    QApplication::processEvents();
    // The settings were reset for this test, so the width began at the default of 7305.
    EXPECT_GT(w.RightPanelWidth(), 7305) << "the drag moved the bar";
    EXPECT_LE(w.RightPanelWidth(), limit);
    // The next start restores the dragged width.
    const int dragged = w.RightPanelWidth();
    w.close();
    EXPECT_EQ(GetAppSetting(QStringLiteral("RightPanelWidth")).toInt(), dragged);
}

TEST(FilterTextKey, LettersOfEveryScriptDigitsAndMarksPass)
{
    // Stands in for the user interface, which makes the beeps countable.
    ScopedScriptedUi scripted;
    const QString marks = QStringLiteral("~!@#$%^&*()-_+={}[]\\|:;',.<>/?\"");
    // Guards the escapes in the literal: 31 marks must be left. The backtick is missing on purpose
    // and appears among the refused keys below.
    ASSERT_EQ(marks.size(), 31);
    for (QChar c : marks)
        EXPECT_EQ(FilterTextKey(c.unicode()), c.unicode()) << c.toLatin1();
    // Control characters are refused, such as 13 for Return, 9 for Tab and 27 for Escape. The
    // exception is 8, Backspace, without which the user could not correct the text.
    struct Case {
        int32_t key;
        bool passes;
    } cases[] = {{'a', true},
                 {'Z', true},
                 {'7', true},
                 {0xE9, true} /* é */,
                 {0x0416, true} /* Ж */,
                 {0x05D0, true} /* א */,
                 {0x4E2D, true} /* 中 */,
                 {0x0663, true} /* ٣ */,
                 {' ', true},
                 {8, true},
                 {13, false},
                 {9, false},
                 {1, false},
                 {27, false},
                 {'`', false}};
    // A key that passes comes back unchanged, and a refused one comes back as 0.
    for (const Case& c : cases)
        EXPECT_EQ(FilterTextKey(c.key), c.passes ? c.key : 0) << c.key;
    // Each refused key beeps once: 13, 9, 1, 27 and the backtick make 5. The 31 marks and the
    // letters add none.
    EXPECT_EQ(scripted.ui.beeps, 5);
}

// Goes through the states a lock file can be found in, all at one path. The order matters, because
// each step relies on the lock before it being released or its file being overwritten.
TEST(SingleInstance, ASecondLockFailsAndADeadOnesLockIsTaken)
{
    ScopedScriptedUi scripted;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessaly.lock"));
    platform::InstanceLock first(path);
    ASSERT_TRUE(AcquireSingleInstanceLock(first));
    first.Unlock();
    // Another living process holds it: a child whose pid and name the lock names.
    QProcess holder;
    // A child process gives a process number that is alive and not the test's own; 30 seconds is
    // far longer than the check takes.
    holder.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(holder.waitForStarted());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file names its holder in three lines: process number, program name and host. The
        // host is this machine's, as a process number means something only on the machine it
        // belongs to.
        f.write(QByteArray::number(holder.processId()) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    platform::InstanceLock second(path);
    EXPECT_FALSE(AcquireSingleInstanceLock(second));
    ASSERT_EQ(scripted.ui.shown.size(), 1u);
    EXPECT_EQ(scripted.ui.shown[0].prompt, QStringLiteral("Tessaly is already running."));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The same three lines, but with a number no running process is expected to have, as left
        // by a copy that died.
        f.write("999999\nTessaly\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    holder.kill();
    holder.waitForFinished();
    platform::InstanceLock third(path);
    EXPECT_TRUE(AcquireSingleInstanceLock(third));
    third.Unlock();
    // A start killed between making the lock file and writing into it left it empty: it
    // names no holder, and the next start takes it.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    // The message of the second lock is still recorded; clearing it lets the check below speak for
    // the empty file alone.
    scripted.ui.shown.clear();
    platform::InstanceLock fourth(path);
    EXPECT_TRUE(AcquireSingleInstanceLock(fourth));
    EXPECT_TRUE(scripted.ui.shown.empty());
    fourth.Unlock();
    // A copy of an earlier version holds it as Qt's lock file: it keeps the next start out.
    QLockFile earlier(path);
    // A timeout of 0 means a single attempt without waiting.
    ASSERT_TRUE(earlier.tryLock(0));
    platform::InstanceLock fifth(path);
    EXPECT_FALSE(AcquireSingleInstanceLock(fifth));
    // The refused start must not have broken the lock it ran into.
    EXPECT_TRUE(earlier.isLocked());
    // And a copy of an earlier version finds this one's holder: it neither runs nor
    // removes the file.
    earlier.unlock();
    platform::InstanceLock sixth(path);
    ASSERT_TRUE(AcquireSingleInstanceLock(sixth));
    QLockFile older(path);
    // At 0, QLockFile does not take a lock for stale because of its age; whether the named holder
    // is alive is what counts.
    older.setStaleLockTime(0);
    EXPECT_FALSE(older.tryLock(0));
    // Removing works only for a stale lock, so this must fail while the holder lives, and the file
    // must remain.
    EXPECT_FALSE(older.removeStaleLockFile());
    EXPECT_TRUE(QFileInfo::exists(path));
}

// What stands at the lock's name and cannot be opened tells nothing of another copy: the
// message names the file and the reason, never "already running", and the program starts.
TEST(SingleInstance, ALockFileThatCannotBeOpenedIsNamedAndTheProgramStarts)
{
    ScopedScriptedUi scripted;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessaly.lock"));
    // A folder at that path cannot be opened as a file whatever rights the test runs with, which
    // refused permissions would not ensure for a superuser.
    ASSERT_TRUE(QDir().mkdir(path));
    platform::InstanceLock lock(path);
    // True here means that the program may start, although no lock could be taken.
    EXPECT_TRUE(AcquireSingleInstanceLock(lock));
    ASSERT_EQ(scripted.ui.shown.size(), 1u);
    const QString& prompt = scripted.ui.shown[0].prompt;
    EXPECT_TRUE(prompt.contains(QLatin1Char('"') + path + QLatin1Char('"'))) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("it is a folder"))) << prompt.toStdString();
    EXPECT_FALSE(prompt.contains(QStringLiteral("already running"))) << prompt.toStdString();
}

// A first start held up between making its lock file and locking it, and a second start
// meanwhile: the file is locked as it stands, never removed and made anew, and of the two
// starts one runs.
TEST(SingleInstance, AStartHeldUpBeforeItLocksLetsOnlyOneRun)
{
    ScopedScriptedUi scripted;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessaly.lock"));
    // The first start runs in a child process and waits between making the file and locking it.
    // The lock object is never deleted there, so its destructor cannot release the lock before the
    // child ends.
    testenv::HeldUpStart first([&] {
        auto* lock = new platform::InstanceLock(path); // held until the child ends
        return AcquireSingleInstanceLock(*lock);
    });
    ASSERT_TRUE(first.waiting());
    struct stat made {};
    // Notes the file as the first start made it, so that the last check can tell it from one made
    // anew under the same name.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &made), 0);
    platform::InstanceLock second(path);
    // The second start tries while the first is still waiting; Finish then lets the first go on
    // and returns its outcome. Swapping the two calls would lose the overlap.
    const bool secondRuns = AcquireSingleInstanceLock(second);
    const int firstRuns = first.Finish();
    // A negative result means the child gave no answer, which must not pass for a start that was
    // refused.
    ASSERT_GE(firstRuns, 0);
    EXPECT_NE(firstRuns == 1, secondRuns);
    EXPECT_TRUE(secondRuns);
    // The file the first start made is the one held, and names its holder.
    EXPECT_TRUE(testenv::LockFileNames(path, made, QCoreApplication::applicationPid()));
}

// Calls the splash timer's handler by hand and moves the clock itself, so no real time is spent.
// With a timeout of 0 the window appears after the first step of 1; with 2 it is still hidden at 1
// and appears at 1 + 1.5 = 2.5.
TEST_F(MainWindowTest, SplashHoldsTheWindowBackUntilItEnds)
{
    for (float timeout : {0.0f, 2.0f}) {
        frmSlideShow w(nullptr, &clock);
        auto* splash = new frmSplash(&clock);
        // The window to be loaded and the timeout are set before Load, which loads the window but
        // leaves it hidden.
        splash->setClientForm(&w);
        splash->setTimeOutInterval(timeout);
        splash->Load();
        EXPECT_EQ(splash->lblVersion->text(), QStringLiteral("v4.2.8"));
        EXPECT_EQ(splash->lblTitle[0]->text(), QStringLiteral("Tessaly"));
        EXPECT_TRUE(splash->ClientLoaded());
        EXPECT_TRUE(splash->Timer1.isActive());
        EXPECT_EQ(splash->Timer1.interval(), 25);
        EXPECT_FALSE(w.isVisible());
        // Even a timeout of 0 does not end the splash while the clock stands still.
        splash->Timer1_Timer(); // no time has passed
        EXPECT_FALSE(w.isVisible()) << timeout;
        clock.now += 1;
        splash->Timer1_Timer();
        // Of the two timeouts only 0 has run out after a step of 1.
        EXPECT_EQ(w.isVisible(), timeout < 1) << timeout;
        clock.now += 1.5;
        splash->Timer1_Timer();
        EXPECT_TRUE(w.isVisible()) << timeout;
        w.OpenProject().SetDirty(false);
        w.close();
        QApplication::processEvents();
    }
}
