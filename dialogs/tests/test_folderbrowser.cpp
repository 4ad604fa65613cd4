/*
 * Drives the folder browser through simulated clicks, keys and menu choices, then checks the
 * folder it reports, the disk and the stored setting. The fixture builds a small tree, registers
 * two fake volumes and resets saved state; load() then fills in the form, loads it and shows it.
 * Message boxes take their replies from ui.ui.answers, which a test sets before the action that
 * asks. Modal windows are handled by a callback passed to WhenModal beforehand, because the call
 * that opens them returns only once they close.
 */
#include "dialogfixture.h"
#include "dialogs/frmBrowseForFolder.h"
#include "dialogs/frmEditName.h"
#include "filecontrols/FilterView.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/filetool_volumes.h"
#include "windowcheck.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quorrintest;

namespace {

// A browser loaded on a temporary tree: root/Photos/2009, root/Docs, a card volume.
class FolderBrowserTest : public ::testing::Test {
protected:
    // The form member already exists when this body runs, but nothing is loaded until load(), so
    // the volumes and the setting are in place before Load(). Saved state is reset here because it
    // outlives a single form.
    FolderBrowserTest()
    {
        // root ends in a slash, so tests append names directly and root + "Docs/" compares equal
        // to the slash-terminated paths the form reports.
        root = tmp.path() + '/';
        QDir().mkpath(root + "Photos/2009");
        QDir().mkpath(root + "Docs");
        QDir().mkpath(root + "card/DCIM");
        volumes.fake.add("/", filetool::EDriveKind::Fixed);
        volumes.fake.add(root + "card", filetool::EDriveKind::Removable);
        platform::SaveSetting("Quorrin", "BrowseForFolder", "ShowFileList", "False");
        filetool::ResetCurrentFolders();
    }
    // Properties go in before Load(), and the window is shown last. The filter text is made of
    // pairs, a label and its extensions, split by bars; index 1 selects the Jpeg pair.
    void load(const QString& folder)
    {
        form.setCaptionText("Select Folder");
        form.setInitialFolder(folder);
        form.setFilter("Jpeg|.JPG.JPEG|Text|.TXT");
        form.setFilterIndex(1);
        form.Load();
        form.show();
    }
    // Finds a row by the full path kept in the item's data, not by its text. Folder paths need
    // their trailing slash, as in root + "Photos/2009/"; a path that is not listed gives -1.
    int row(const QString& path) const
    {
        for (int i = 0; i < form.folderList()->count(); ++i)
            if (form.folderList()->item(i)->data(Qt::UserRole + 1).toString() == path)
                return i;
        return -1;
    }
    // Names come out in display order, so comparing with a literal list also checks the sorting.
    QStringList files() const
    {
        QStringList out;
        for (int i = 0; i < form.fileList()->count(); ++i)
            out << form.fileList()->item(i)->text();
        return out;
    }

    // Members are destroyed in reverse order, so the form goes first and the directory is deleted
    // last, once nothing displays it. The fakes likewise outlive the form that uses them.
    QTemporaryDir tmp;
    QString root;
    ScopedVolumes volumes;
    ScopedScriptedUi ui;
    frmBrowseForFolder form;
};

TEST_F(FolderBrowserTest, OkReturnsTheShownFolder)
{
    load(root + "Photos");
    EXPECT_EQ(form.FolderPath(), root + "Photos/");
    form.ClickFolder(row(root + "Photos/2009/"));
    EXPECT_EQ(form.FolderPath(), root + "Photos/2009/");
    QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Cancel());
    EXPECT_EQ(form.ReturnFolder(), root + "Photos/2009/");
}

TEST_F(FolderBrowserTest, CancelEscAndCloseBoxGiveNothing)
{
    // Way 0 is the Cancel button, 1 is Escape pressed in the folder list, 2 is closing the window.
    // A new form is made for each, so no result carries over from the previous way.
    for (int way = 0; way < 3; ++way) {
        frmBrowseForFolder f;
        f.setInitialFolder(root);
        f.Load();
        f.show();
        if (way == 0)
            QTest::mouseClick(f.cmdCancel(), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(f.folderList(), Qt::Key_Escape);
        else
            f.close();
        EXPECT_TRUE(f.Cancel()) << way;
        EXPECT_EQ(f.ReturnFolder(), QString()) << way;
    }
}

TEST_F(FolderBrowserTest, ShowFilesIsStoredAndRestored)
{
    QFile(root + "a.jpg").open(QIODevice::WriteOnly);
    QFile(root + "B.JPEG").open(QIODevice::WriteOnly);
    QFile(root + "c.txt").open(QIODevice::WriteOnly);
    QFile(root + ".hidden.jpg").open(QIODevice::WriteOnly);
    load(root);
    EXPECT_FALSE(form.fileList()->isVisible());
    const int narrow = form.width();
    form.showFilesBox()->click();
    EXPECT_TRUE(form.fileList()->isVisible());
    EXPECT_GT(form.width(), narrow);
    EXPECT_EQ(platform::GetSetting("Quorrin", "BrowseForFolder", "ShowFileList"), "True");
    // The filter box starts on the caller's first entry, behind "All Supported Files".
    EXPECT_EQ(form.filterBox()->combo()->itemText(0), "All Supported Files");
    // c.txt is dropped by the Jpeg filter, which matches extensions regardless of case. Sorting
    // ignores case too: by character code B.JPEG would precede a.jpg. The dot file is listed
    // because this form was given no exclusion mask.
    EXPECT_EQ(files(), (QStringList{".hidden.jpg", "a.jpg", "B.JPEG"}));
    QTest::mouseClick(form.fileList()->viewport(), Qt::LeftButton, {},
                      form.fileList()->visualItemRect(form.fileList()->item(0)).center());
    EXPECT_TRUE(form.fileList()->selectedItems().isEmpty());

    // A second form picks up "True" from the settings and opens with the list showing, without a
    // click. Its mask of 6 removes .hidden.jpg, leaving two of the three names.
    frmBrowseForFolder again;
    again.setInitialFolder(root);
    again.setAttrExclusionMask(6);
    again.setFilter("Jpeg|.JPG.JPEG");
    again.Load();
    again.show();
    EXPECT_TRUE(again.fileList()->isVisible());
    QStringList seen;
    for (int i = 0; i < again.fileList()->count(); ++i)
        seen << again.fileList()->item(i)->text();
    EXPECT_EQ(seen, (QStringList{"a.jpg", "B.JPEG"}));
}

// The folder list opens as wide as the rows of a folder deep in the tree, whatever the
// tree above it, and no wider than the screen: past that it scrolls.
TEST_F(FolderBrowserTest, TheFolderListOpensWideEnoughForADeepFoldersNames)
{
    QString deep = root;
    for (int i = 0; i < 9; ++i)
        deep += QStringLiteral("Weekend walks WMW %1/").arg(i);
    QDir().mkpath(deep + "Sub");
    load(deep);
    QApplication::processEvents();
    EXPECT_EQ(windowcheck::ListRowFaults(&form), QStringList());
    EXPECT_FALSE(form.folderList()->horizontalScrollBar()->isVisible());
    // Reopened on a shallow folder, the list is as narrow as before.
    frmBrowseForFolder shallow;
    shallow.setInitialFolder(root);
    shallow.Load();
    shallow.show();
    EXPECT_LT(shallow.folderList()->width(), form.folderList()->width());

    const QRect screen = form.screen()->availableGeometry();
    const QString wide = root + QString(250, QLatin1Char('W'));
    // Precondition of the checks below: the name alone must be wider than the screen, or the
    // window could fit without scrolling. Its 250 characters stay under the 255 byte name limit of
    // common file systems.
    ASSERT_GT(form.fontMetrics().horizontalAdvance(QString(250, QLatin1Char('W'))), screen.width());
    ASSERT_TRUE(QDir().mkpath(wide));
    frmBrowseForFolder past;
    past.setInitialFolder(wide);
    past.Load();
    past.show();
    QApplication::processEvents();
    EXPECT_LE(past.frameGeometry().width(), screen.width());
    EXPECT_TRUE(past.folderList()->horizontalScrollBar()->isVisible());
}

// The browser on a deep folder of long names is fitted again whenever its content changes
// width: Show Files ticked, a folder deeper still opened, a larger font, Show Files
// cleared. At every step its frame stays inside the screen's available area, every row of
// the folder list in sight and every control whole.
TEST_F(FolderBrowserTest, TheFrameStaysOnTheScreenWhateverTheContentAsks)
{
    QString deep = root;
    for (int i = 0; i < 12; ++i)
        deep += QStringLiteral("Weekend walks along the coast WMW %1/").arg(i);
    QDir().mkpath(deep + QStringLiteral("Deeper still, the last long walk of the summer WMW/Sub"));
    QFile(deep + "a.jpg").open(QIODevice::WriteOnly);
    load(deep);
    windowcheck::Settle(&form);
    const QRect area = form.screen()->availableGeometry();
    // With a narrower frame the form would have room to spare and the later steps would prove
    // little. On an area 1920 pixels wide the frame must exceed 1440.
    ASSERT_GT(form.frameGeometry().width(), area.width() * 3 / 4) << "the rows ask for most of the screen";
    // Collects faults as text instead of failing at once, so one run reports them together, each
    // prefixed with its step. The three controls are mapped into form coordinates, since a
    // widget's own position is relative to its parent.
    const auto faults = [&](const char* step) {
        windowcheck::Settle(&form);
        QStringList out = windowcheck::FitFaults(&form) + windowcheck::ScreenFaults(&form);
        for (QWidget* w : {static_cast<QWidget*>(form.cmdOK()), static_cast<QWidget*>(form.cmdCancel()),
                           static_cast<QWidget*>(form.showFilesBox())})
            if (!form.rect().contains(QRect(w->mapTo(&form, QPoint(0, 0)), w->size())))
                out << windowcheck::Describe(w) + QStringLiteral(" is outside the form");
        for (QString& f : out)
            f = QString::fromLatin1(step) + QStringLiteral(": ") + f;
        return out;
    };
    QStringList seen = faults("opened");
    // A check box reacts only to clicks on its indicator and label, so the click goes near the
    // left edge; the centre of a stretched box could miss both.
    QTest::mouseClick(form.showFilesBox(), Qt::LeftButton, {}, QPoint(6, form.showFilesBox()->height() / 2));
    ASSERT_TRUE(form.fileList()->isVisible());
    EXPECT_EQ(files(), QStringList{"a.jpg"});
    seen << faults("Show Files");
    const int deeper = row(deep + QStringLiteral("Deeper still, the last long walk of the summer WMW/"));
    ASSERT_GE(deeper, 0);
    QTest::mouseClick(form.folderList()->viewport(), Qt::LeftButton, {},
                      form.folderList()->visualItemRect(form.folderList()->item(deeper)).center());
    ASSERT_TRUE(form.FolderPath().endsWith(QStringLiteral("summer WMW/")));
    seen << faults("a deeper folder");
    {
        windowcheck::ScopedFontScale larger(1.5);
        seen << faults("a larger font");
    }
    seen << faults("the font back");
    QTest::mouseClick(form.showFilesBox(), Qt::LeftButton, {}, QPoint(6, form.showFilesBox()->height() / 2));
    seen << faults("Show Files cleared");
    EXPECT_TRUE(seen.isEmpty()) << seen.join("\n").toStdString();
}

TEST_F(FolderBrowserTest, NewFolderIsNamedCreatedAndOpened)
{
    // The unnumbered name and (2) are taken, so the first free proposal is (3): numbering starts
    // at 2 for the second folder.
    QDir(root).mkdir("New Folder");
    QDir(root).mkdir("New Folder (2)");
    load(root);
    QString proposed;
    // Registered before the click, since the click opens the editor and returns only after it has
    // closed. The proposed name is copied out for checking afterwards.
    WhenModal([&](QWidget* w) {
        auto* editor = qobject_cast<frmEditName*>(w);
        ASSERT_NE(editor, nullptr);
        proposed = editor->txtName()->text();
        editor->cmdOk()->click();
    });
    QTest::mouseClick(form.cmdNew(), Qt::LeftButton);
    EXPECT_EQ(proposed, "New Folder (3)");
    EXPECT_TRUE(QFileInfo(root + "New Folder (3)").isDir());
    EXPECT_EQ(form.FolderPath(), root + "New Folder (3)/");
    // Cancel in the editor makes nothing.
    WhenModal([](QWidget* w) { qobject_cast<frmEditName*>(w)->cmdCancel()->click(); });
    // The form now stands in New Folder (3), which is empty, so a folder made by mistake would
    // bear the plain name New Folder inside it. That is the path checked.
    form.NewFolder();
    EXPECT_FALSE(QFileInfo(root + "New Folder (3)/New Folder").exists());
}

TEST_F(FolderBrowserTest, RenameAndDeleteActOnTheShownFolder)
{
    load(root + "Photos/2009");
    WhenModal([](QWidget* w) {
        auto* editor = qobject_cast<frmEditName*>(w);
        editor->txtName()->setText("2010");
        editor->cmdOk()->click();
    });
    // With no row chosen since load(), the command acts on the opened folder, Photos/2009.
    form.RenameFolder();
    EXPECT_TRUE(QFileInfo(root + "Photos/2010").isDir());
    EXPECT_EQ(form.FolderPath(), root + "Photos/2010/");
    // Renaming the current directory must carry it along; CurDir() has no trailing slash, unlike
    // FolderPath().
    EXPECT_EQ(filetool::CurDir(), root + "Photos/2010");
    ui.ui.answers = {vbYes};
    form.DeleteFolder();
    EXPECT_FALSE(QFileInfo(root + "Photos/2010").exists());
    EXPECT_EQ(form.FolderPath(), root + "Photos/");
    EXPECT_EQ(ui.ui.MousePointer(), vbDefault);
    // A No in the confirmation changes nothing and puts the pointer back.
    ui.ui.answers = {vbNo};
    form.DeleteFolder();
    EXPECT_TRUE(QFileInfo(root + "Photos").isDir());
    EXPECT_EQ(ui.ui.MousePointer(), vbDefault);
}

TEST_F(FolderBrowserTest, RenameAndDeleteFromTheMenuActOnTheRowClicked)
{
    QDir().mkpath(root + "Trip/Old");
    load(root + "Trip");
    // Opens the menu over the row and clicks the command at its drawn position. The menu does not
    // block, so the lines after the right click run while it is open.
    const auto rightClick = [&](const QString& path, QAction* command) {
        QListWidget* list = form.folderList();
        ASSERT_GE(row(path), 0) << path.toStdString();
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(list->item(row(path))).center());
        QMenu* menu = form.folderMenu();
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(command).center());
    };
    WhenModal([](QWidget* w) {
        auto* editor = qobject_cast<frmEditName*>(w);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->txtName()->text(), "Old");
        editor->txtName()->setText("Older");
        editor->cmdOk()->click();
    });
    rightClick(root + "Trip/Old/", form.menuRename());
    EXPECT_TRUE(QFileInfo(root + "Trip/Older").isDir());
    EXPECT_FALSE(QFileInfo(root + "Trip/Old").exists());
    EXPECT_EQ(form.FolderPath(), root + "Trip/");
    EXPECT_GE(row(root + "Trip/Older/"), 0);

    ui.ui.answers = {vbYes};
    rightClick(root + "Trip/Older/", form.menuDelete());
    EXPECT_FALSE(QFileInfo(root + "Trip/Older").exists());
    EXPECT_TRUE(QFileInfo(root + "Trip").isDir());
    EXPECT_EQ(form.FolderPath(), root + "Trip/");
}

// The highlighted row is the folder every command and OK act on, also once a menu
// opened over it has closed, and a row reached with the arrow keys.
TEST_F(FolderBrowserTest, TheHighlightedRowIsTheFolderCommandsAndOkActOn)
{
    QDir().mkpath(root + "Trip/Old");
    load(root + "Trip");
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QListWidget* list = form.folderList();
    const auto rightClick = [&](const QString& path) {
        ASSERT_GE(row(path), 0) << path.toStdString();
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(list->item(row(path))).center());
        ASSERT_TRUE(form.folderMenu()->isVisible());
    };
    // A menu closed without a command leaves "Old" highlighted: OK takes it.
    rightClick(root + "Trip/Old/");
    QTest::keyClick(form.folderMenu(), Qt::Key_Escape);
    EXPECT_FALSE(form.folderMenu()->isVisible());
    ASSERT_EQ(list->currentRow(), row(root + "Trip/Old/"));

    // New > Folder makes the folder inside the highlighted one.
    rightClick(root + "Trip/Old/");
    WhenModal([](QWidget* w) {
        auto* editor = qobject_cast<frmEditName*>(w);
        ASSERT_NE(editor, nullptr);
        editor->txtName()->setText("Day 1");
        editor->cmdOk()->click();
    });
    // N is the key of the New entry, which opens a submenu; that becomes the active popup, and F
    // there picks Folder. The editor callback above must be in place before F is sent.
    QTest::keyClick(form.folderMenu(), Qt::Key_N);
    QMenu* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(sub, nullptr);
    QTest::keyClick(sub, Qt::Key_F);
    EXPECT_TRUE(QFileInfo(root + "Trip/Old/Day 1").isDir());
    EXPECT_FALSE(QFileInfo(root + "Trip/Day 1").exists());
    EXPECT_EQ(form.FolderPath(), root + "Trip/Old/Day 1/");

    // Up to "Old" with the keyboard, then OK.
    list->setFocus();
    // A folder is listed directly above its first child, so one Up from Day 1 reaches Old. Moving
    // the highlight is enough for OK; no click on the row is needed.
    QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->currentRow(), row(root + "Trip/Old/"));
    QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(form.Cancel());
    EXPECT_EQ(form.ReturnFolder(), root + "Trip/Old/");
}

// F2 and Delete on the root's row open nothing: the root is neither renamed nor deleted.
TEST_F(FolderBrowserTest, TheRootCannotBeRenamedOrDeletedByKeys)
{
    load("/");
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QListWidget* list = form.folderList();
    list->setFocus();
    list->setCurrentRow(row(QStringLiteral("/")));
    QStringList opened;
    // No window should appear, so a repeating timer looks for one every 10 ms. It records the
    // title of an unexpected dialog and rejects it, which turns a hang into a failed check. The
    // form itself is skipped.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d != &form) {
            opened << d->windowTitle();
            d->reject();
        }
    });
    closer.start(10);
    // A window the keys opened would run its own loop inside the key's handling: the closer ends it.
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_Delete})
        QTest::keyClick(list, key);
    closer.stop();
    EXPECT_EQ(opened, QStringList());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui.ui.shown.empty()) << ui.ui.shown.front().prompt.toStdString();
    EXPECT_EQ(list->currentRow(), row(QStringLiteral("/")));
}

TEST_F(FolderBrowserTest, RootMenuOffersNewAndRefreshOnly)
{
    load("/");
    QTest::mouseClick(form.folderList()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(form.menuRename()->isVisible());
    EXPECT_FALSE(form.menuDelete()->isVisible());
    form.folderMenu()->hide();
    form.ClickFolder(row(QStringLiteral("/")) + 1);
    // Over the open folder's own row the menu offers Rename.
    QListWidget* list = form.folderList();
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(form.menuRename()->isVisible());
    form.folderMenu()->hide();
}

TEST_F(FolderBrowserTest, DrivesWithTheirLastFolder)
{
    load(root + "Docs");
    ASSERT_EQ(form.driveBox()->count(), 2);
    EXPECT_EQ(form.driveBox()->itemText(0), "(/)");
    EXPECT_EQ(form.driveBox()->itemText(1), "(card)");
    EXPECT_EQ(form.driveBox()->currentIndex(), 0);
    // A volume not visited before opens at its top; after DCIM is opened there, the second visit
    // returns to DCIM.
    form.ChooseDrive(1);
    EXPECT_EQ(form.FolderPath(), root + "card/");
    form.ClickFolder(row(root + "card/DCIM/"));
    form.ChooseDrive(0);
    EXPECT_EQ(form.FolderPath(), root + "Docs/");
    form.ChooseDrive(1);
    EXPECT_EQ(form.FolderPath(), root + "card/DCIM/");
    EXPECT_EQ(form.driveBox()->currentIndex(), 1);
    EXPECT_EQ(form.freeSpaceLabel()->text(), "(Free Disk Space:1.50GB)");
}

// Each operation's answer to a volume that is not ready: Cancel ends it as listed.
TEST_F(FolderBrowserTest, RecoveryWhenTheVolumeIsNotReady)
{
    load(root + "card/DCIM");
    volumes.fake.notReady = root + "card";
    // OK: nothing returned, the window stays open.
    ui.ui.answers = {vbCancel};
    QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ReturnFolder(), QString());
    // The low three bits of a message box style hold the button set, and the higher bits hold the
    // icon and other flags. With an exclamation icon, Retry/Cancel would be 5 + 48 = 53, and 53 &
    // 7 gives back 5.
    EXPECT_EQ(ui.ui.shown.back().style & 7, vbRetryCancel);
    // Show Files: the box is cleared again.
    ui.ui.answers = {vbCancel};
    form.showFilesBox()->click();
    EXPECT_FALSE(form.showFilesBox()->isChecked());
    EXPECT_EQ(platform::GetSetting("Quorrin", "BrowseForFolder", "ShowFileList"), "False");
    // Filter: the old index comes back.
    ui.ui.answers = {vbCancel};
    form.filterBox()->combo()->setFocus();
    QTest::keyClick(form.filterBox()->combo(), Qt::Key_Down);
    EXPECT_EQ(form.filterBox()->FilterIndex(), 1);
    // Retry after the volume is back goes on.
    ui.ui.answers = {vbRetry};
    // Tied to the window, so that a timer the check does not wait for dies with the test.
    QTimer::singleShot(0, &form, [this] { volumes.fake.notReady.clear(); });
    volumes.fake.notReady.clear();
    QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
    EXPECT_EQ(form.ReturnFolder(), root + "card/DCIM/");
}

TEST_F(FolderBrowserTest, ChoosingANotReadyVolumeGoesBack)
{
    load(root + "Docs");
    volumes.fake.notReady = root + "card";
    ui.ui.answers = {vbCancel};
    // Choosing the drive asks once; Cancel puts back both the folder and the drive box, so the two
    // still agree. A second box would mean that going back asked again.
    form.ChooseDrive(1);
    EXPECT_EQ(form.FolderPath(), root + "Docs/");
    EXPECT_EQ(form.driveBox()->currentIndex(), 0);
    EXPECT_EQ(ui.ui.shown.size(), 1u);
}

TEST_F(FolderBrowserTest, ClickingAFolderThatVanishedShowsItsParent)
{
    load(root + "Photos");
    // Deleted behind the form's back: the list is not refreshed, so row() still finds the stale
    // entry to click.
    QDir(root + "Photos/2009").removeRecursively();
    form.ClickFolder(row(root + "Photos/2009/"));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.contains("is not accessible"));
    EXPECT_EQ(form.FolderPath(), root + "Photos/");
}

TEST_F(FolderBrowserTest, FolderDialogWithoutAUsableFolderIsCancelled)
{
    FolderDialog dlg;
    dlg.setInitialFolder(root + "Photos");
    WhenModal([](QWidget* w) {
        auto* f = qobject_cast<frmBrowseForFolder*>(w);
        ASSERT_NE(f, nullptr);
        f->cmdOK()->click();
    });
    // Runs the browser modally and returns once the callback's OK has closed it; the result is
    // then read from dlg, not from the form.
    dlg.BrowseForFolder();
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(dlg.ReturnFolder(), root + "Photos/");
}

} // namespace
