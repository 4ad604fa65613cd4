// What both file forms share: the folder a form opens in, the shortcut strip, the
// strip's menu and what's-this help; and the open form's sort menus.
#include "controls/buttonbox/ctlButtonBox.h"
#include "dialogfixture.h"
#include "dialogs/frmCustomFolderButton.h"
#include "dialogs/frmFileForm.h"
#include "dialogs/frmOpenDialog.h"
#include "dialogs/frmSaveDialog.h"
#include "filecontrols/FolderView.h"
#include "filecontrols/PathView.h"
#include "filecontrols/PelloryTypes.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tests/testenv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quorrintest;

namespace {

TEST(InitialFolder, DecisionTable)
{
    // Targets by button: Most Recent, My Pictures, My Documents, Desktop, My Folder.
    const std::array<QString, 5> targets = {"/recent/", "/pics/", "/docs/", "/desk/", "/mine/"};
    // The stored key wins, whatever its case, if its button is shown and its folder exists.
    // Otherwise the first button that meets both conditions is taken: with the custom button and
    // My Pictures hidden and no recent folder on the disk, the choice falls to My Documents,
    // number 2. If no folder exists, the desktop is returned with entry 4 checked.
    struct Row {
        const char* name;
        QString stored;
        std::array<bool, 5> shown;
        QStringList existing;
        QString folder;
        int checked;
        // True where a stored key had to give way to another existing folder. It is false on first
        // use, when there was no key, and when nothing exists.
        bool store;
    } rows[] = {
        {"first use", "", {true, true, true, true, false}, {"/recent/", "/pics/"}, "/recent/", 0, false},
        {"stored desktop", "Desktop", {true, true, true, true, false}, {"/recent/", "/desk/"}, "/desk/", 3, false},
        {"small letters", "desktop", {true, true, true, true, false}, {"/recent/", "/desk/"}, "/desk/", 3, false},
        {"recent gone", "MostRecent", {true, true, true, true, false}, {"/pics/", "/desk/"}, "/pics/", 1, true},
        {"hidden custom", "MyFolder", {true, false, true, true, false}, {"/mine/", "/docs/"}, "/docs/", 2, true},
        {"custom shown", "MyFolder", {true, true, true, true, true}, {"/mine/"}, "/mine/", 4, false},
        {"unknown key", "Elsewhere", {true, true, true, true, false}, {"/desk/"}, "/desk/", 3, true},
        {"nothing exists", "MostRecent", {true, true, false, true, false}, {}, "/desk/", 4, false},
    };
    for (const Row& r : rows) {
        // The test for existence is passed in, so the table needs no real folders.
        const InitialFolderChoice c =
            ChooseInitialFolder(r.stored, targets, r.shown, [&](const QString& f) { return r.existing.contains(f); });
        EXPECT_EQ(c.folder, r.folder) << r.name;
        EXPECT_EQ(c.checked, r.checked) << r.name;
        EXPECT_EQ(c.store, r.store) << r.name;
    }
}

TEST(WhatsThisTopics, ReadFromTheTopicFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("topics.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(".topic 10104\nOpen: adds\nthe pictures.\n.topic 10105\nCancel.\n");
    // Closed before reading, so that the buffered text is in the file.
    f.close();
    // A topic runs up to the next .topic line; its inner line break stays and the last one is
    // dropped. An unknown number, 0 or a missing file gives an empty text.
    EXPECT_EQ(WhatsThisTopicText(file, 10104), "Open: adds\nthe pictures.");
    EXPECT_EQ(WhatsThisTopicText(file, 10105), "Cancel.");
    EXPECT_EQ(WhatsThisTopicText(file, 10106), QString());
    EXPECT_EQ(WhatsThisTopicText(file, 0), QString());
    EXPECT_EQ(WhatsThisTopicText(dir.filePath("none.txt"), 10104), QString());
}

// Gives each test an open form on a fresh folder holding Sub and an empty a.jpg. The form is not
// loaded in the constructor, so a test can first change the settings that Load reads and then call
// open.
class FileFormTest : public ::testing::Test {
protected:
    FileFormTest()
    {
        root = tmp.path() + '/';
        QDir(root).mkdir("Sub");
        QFile(root + "a.jpg").open(QIODevice::WriteOnly);
        // Settings outlast a form, so values left by an earlier test are cleared before the known
        // start state is written. The open form's keys end in 1.
        for (const char* k : {"DefInitFolderKey1", "MyFolderPath1", "MyFolderCaption1"})
            platform::SaveSetting("Quorrin", "OpenDialog", k, "");
        platform::SaveSetting("Quorrin", "OpenDialog", "DefInitFolderKey1", "MostRecent");
        platform::SaveSetting("Quorrin", "OpenDialog", "ShowMyFolder1", "False");
    }
    // Hides the custom button again, since a test may have left it shown in the settings.
    ~FileFormTest() override { platform::SaveSetting("Quorrin", "OpenDialog", "ShowMyFolder1", "False"); }
    // Caption, flags and initial folder have to be set before Load, which uses them to set up the
    // form.
    void open(int32_t flags = 0)
    {
        form.setCaptionText("Add Images");
        form.setMaxMultiSelect(32767);
        form.setFileDialogFlags(flags);
        form.setInitialFolder(root);
        form.Load();
        form.resize(900, 520);
        form.show();
    }
    QTemporaryDir tmp;
    QString root;
    ScopedScriptedUi ui;
    frmOpenDialog form;
};

TEST_F(FileFormTest, StripAndInitialFolderOnFirstUse)
{
    open();
    ctlButtonBox* strip = form.buttonBox();
    EXPECT_TRUE(strip->ButtonVisible("MostRecent"));
    EXPECT_FALSE(strip->ButtonVisible("MyFolder"));
    EXPECT_EQ(strip->ButtonCaption(2), "My Documents");
    EXPECT_EQ(form.folderView()->CurrFolder(), root);
    // The folder handed to the form serves as the most recent one, which is why this button is
    // selected and why the path view reports root below.
    EXPECT_TRUE(strip->ButtonSelected("MostRecent"));
    EXPECT_TRUE(form.menuInitialFolderOpt(0)->isChecked());
    EXPECT_EQ(form.menuInitialFolderOpt(0)->text(), "Most Recent");
    // The menu follows the strip: a hidden button hides its entry too.
    EXPECT_FALSE(form.menuInitialFolderOpt(4)->isVisible());
    EXPECT_EQ(form.pathView()->MostRecentFolder(), root);
    // Choosing another entry stores its key.
    form.menuInitialFolderOpt(2)->trigger();
    // The key is written as soon as the entry is chosen, without closing the form, and the old
    // entry loses its check mark.
    EXPECT_EQ(platform::GetSetting("Quorrin", "OpenDialog", "DefInitFolderKey1"), "MyDocuments");
    EXPECT_FALSE(form.menuInitialFolderOpt(0)->isChecked());
}

// At the form's least height the strip still holds every button it shows, with the
// margin above the first kept below the last (four and five shown buttons).
TEST_F(FileFormTest, StripHoldsItsButtonsAndMarginsAtTheLeastHeight)
{
    for (const char* myFolder : {"False", "True"}) {
        SCOPED_TRACE(myFolder);
        // Written before the form is made, because Load reads them; hence a new form for each
        // round.
        platform::SaveSetting("Quorrin", "OpenDialog", "ShowMyFolder1", myFolder);
        platform::SaveSetting("Quorrin", "OpenDialog", "MyFolderCaption1", "Trips");
        platform::SaveSetting("Quorrin", "OpenDialog", "MyFolderPath1", root + "Sub/");
        frmOpenDialog shown;
        shown.setInitialFolder(root);
        shown.Load();
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        // A height of 1 is raised to the form's minimum, which is the height under test.
        shown.resize(900, 1);
        QApplication::processEvents();
        ctlButtonBox* strip = shown.buttonBox();
        // Start values that the first shown button replaces: its top can only be smaller and its
        // bottom only larger.
        int top = strip->height(), bottom = 0, count = 0;
        for (int16_t i = 0; i <= 4; ++i) {
            const QWidget* b = strip->ctlButtons(i);
            if (!b->isVisibleTo(strip))
                continue;
            ++count;
            top = std::min(top, b->y());
            // QRect::bottom is the last row inside the rectangle, so 1 is added: a button at y 10
            // with height 40 has bottom 49 and ends at 50.
            bottom = std::max(bottom, b->geometry().bottom() + 1);
        }
        EXPECT_EQ(count, QString(myFolder) == "True" ? 5 : 4);
        EXPECT_GT(top, 0) << "no margin above the first button";
        // With 8 above the first button and the last one ending at 300, the strip must be at least
        // 308 high.
        EXPECT_GE(strip->height(), bottom + top) << "the buttons end at " << bottom << ", the margin is " << top;
    }
}

TEST_F(FileFormTest, ShortcutWhoseFolderIsGone)
{
    platform::SaveSetting("Quorrin", "OpenDialog", "ShowMyFolder1", "True");
    platform::SaveSetting("Quorrin", "OpenDialog", "MyFolderCaption1", "Trips");
    // Gone is not created, so the shortcut has a target path but no folder behind it.
    platform::SaveSetting("Quorrin", "OpenDialog", "MyFolderPath1", root + "Gone/");
    open();
    // The lower-case key finds the button too: keys are compared without regard to case.
    ASSERT_TRUE(form.buttonBox()->ButtonVisible("myfolder"));
    form.ShortcutButtonClick(4, "MyFolder");
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].title, "Shortcut Button");
    EXPECT_EQ(ui.ui.shown[0].prompt, "The Target folder was not found for the 'Trips' Shortcut Button.\r\n"
                                     "Use the 'Custom Folder Button' dialog to select a new target folder.\r\n\r\n" +
                                         root + "Gone/");
    // After the message the list stays where it was.
    EXPECT_EQ(form.folderView()->CurrFolder(), root);
    // An existing target opens.
    platform::SaveSetting("Quorrin", "OpenDialog", "MyFolderPath1", root + "Sub/");
    // A second form is needed to load the corrected path. It is not shown, as the shortcut works
    // without that.
    frmOpenDialog second;
    second.setInitialFolder(root);
    second.Load();
    second.ShortcutButtonClick(4, "MyFolder");
    EXPECT_EQ(second.folderView()->CurrFolder(), root + "Sub/");
    EXPECT_TRUE(second.buttonBox()->ButtonSelected("MyFolder"));
}

TEST_F(FileFormTest, StripRightClickShowsTheShortMenu)
{
    open();
    // Each value starts as the opposite of what is expected, so the test fails if the timer's code
    // does not run.
    bool styleShown = true, checkBoxesShown = true, initialShown = false;
    // The open menu holds up the click below, so the look at its entries is queued beforehand.
    // Closing the menu from here lets the test go on.
    QTimer::singleShot(0, [&] {
        styleShown = form.menuViewStyle(0)->isVisible();
        checkBoxesShown = form.menuCheckBoxes()->isVisible();
        initialShown = form.menuInitialFolder()->isVisible();
        form.viewMenu()->close();
    });
    // Both press and release are sent, so the test does not depend on which of them opens the
    // menu.
    QTest::mousePress(form.buttonBox(), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(form.buttonBox(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(styleShown);
    EXPECT_FALSE(checkBoxesShown);
    EXPECT_TRUE(initialShown);
    // The entries left out of the short menu are back afterwards, so the full menu is complete the
    // next time.
    EXPECT_TRUE(form.menuViewStyle(0)->isVisible());
    EXPECT_TRUE(form.menuCheckBoxes()->isVisible());
}

TEST_F(FileFormTest, SortMenus)
{
    open();
    // Taken before the batch sort is chosen, to show that this choice changes neither the status
    // text nor the list's column.
    const QString status = form.lblSelectionCnt()->text();
    form.menuSortKeyOpt(1)->trigger();
    form.menuSortOrderOpt(1)->trigger();
    EXPECT_EQ(form.SortKeyOpt(), 1);
    EXPECT_TRUE(form.SortDescending());
    EXPECT_EQ(form.lblSelectionCnt()->text(), status) << "the batch choice leaves the list alone";
    EXPECT_EQ(form.folderView()->SortColumn(), eFilenameWv);

    form.menuViewSortOpt(eFileDateWv)->trigger();
    EXPECT_EQ(form.folderView()->SortColumn(), eFileDateWv);
    // Ascending, although the batch order was just set to descending: the two orders are kept
    // apart.
    EXPECT_TRUE(form.lblSelectionCnt()->text().endsWith("Sorted: File Date (Ascending)"));
    form.menuViewSortOrder(1)->trigger();
    EXPECT_FALSE(form.folderView()->SortAscending());
    // A sort of the list itself checks the matching entries.
    form.folderView()->SortFilesEx(eFileSizeWv, true);
    // This sort did not come through the menu, so the check marks must follow what the list
    // reports.
    EXPECT_TRUE(form.menuViewSortOpt(eFileSizeWv)->isChecked());
    EXPECT_FALSE(form.menuViewSortOpt(eFileDateWv)->isChecked());
    EXPECT_TRUE(form.menuViewSortOrder(0)->isChecked());
    EXPECT_TRUE(form.lblSelectionCnt()->text().endsWith("Sorted: File Size (Ascending)"));
}

TEST_F(FileFormTest, WhatsThisShowsTheControlsText)
{
    form.setHelpFile(testenv::sourceDir() + "/help");
    // Without this flag the What's This button stays hidden.
    open(UseClientHelpFile);
    ASSERT_TRUE(form.cmdWhatsThisHelp()->isVisible());
    const QString expected = WhatsThisTopicText(form.WhatsThisTopicFile(), 10104);
    // An empty expected text would make the comparison below pass without any help shown.
    ASSERT_FALSE(expected.isEmpty()) << form.WhatsThisTopicFile().toStdString();
    QTest::mouseClick(form.cmdWhatsThisHelp(), Qt::LeftButton);
    EXPECT_TRUE(form.WhatsThisModeOn());
    EXPECT_TRUE(form.folderView()->bWhatsThisHelp());
    // In this mode the click on Open is used up as the question: it shows the text and ends the
    // mode in the form and both views, without opening a file.
    QTest::mouseClick(form.cmdOpen(), Qt::LeftButton);
    EXPECT_EQ(form.LastWhatsThisText(), expected);
    EXPECT_FALSE(form.WhatsThisModeOn());
    EXPECT_FALSE(form.folderView()->bWhatsThisHelp());
    EXPECT_FALSE(form.pathView()->bWhatsThisHelp());
    EXPECT_TRUE(form.isVisible()) << "the click only asked what Open does";
    // A control without a topic shows nothing.
    QTest::mouseClick(form.cmdWhatsThisHelp(), Qt::LeftButton);
    // A point near the corner, meant to hit the frame itself rather than a control inside it. The
    // earlier text must be gone, not merely left unchanged.
    QTest::mouseClick(form.propertiesFrame(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(form.LastWhatsThisText(), QString());
}

TEST_F(FileFormTest, HelpKeyAndWithoutClientHelp)
{
    open();
    EXPECT_FALSE(form.cmdWhatsThisHelp()->isVisible());
    QTest::keyClick(form.txtFileName(), Qt::Key_F1);
    // Without the client help flag F1 does nothing, not even a message.
    EXPECT_TRUE(ui.ui.shown.empty());
    frmOpenDialog helped;
    // No such help file exists, so the error box titled Html Help proves that F1 did try to open
    // it.
    helped.setHelpFile(tmp.path() + "/nohelp/Tessaly.chm");
    helped.setFileDialogFlags(UseClientHelpFile);
    helped.setInitialFolder(root);
    helped.Load();
    helped.show();
    QTest::keyClick(helped.txtFileName(), Qt::Key_F1);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].title, "Html Help");
}

TEST_F(FileFormTest, CustomFolderCommandStoresPerForm)
{
    open();
    // The menu command waits in the editor until it closes, so the handler has to be in place
    // before the trigger.
    WhenModal([&](QWidget* w) {
        auto* editor = qobject_cast<frmCustomFolderButton*>(w);
        ASSERT_NE(editor, nullptr);
        editor->txtButtonCaption()->setText("Cards");
        editor->txtCustomFolderPath()->setText(root + "Sub/");
        QTest::mouseClick(editor->cmdOk(), Qt::LeftButton);
        // If OK refused the entries, the editor would stay open and hold up the test; cancelling
        // lets the checks below fail instead.
        if (editor->isVisible())
            editor->cmdCancel()->click();
    });
    form.menuCustomFolder()->trigger();
    // The strip, the menu entry and the path view take the new button at once, without the form
    // being loaded again.
    EXPECT_TRUE(form.buttonBox()->ButtonVisible("MyFolder"));
    EXPECT_EQ(form.buttonBox()->ButtonCaption(4), "Cards");
    EXPECT_TRUE(form.menuInitialFolderOpt(4)->isVisible());
    EXPECT_EQ(form.menuInitialFolderOpt(4)->text(), "Cards");
    EXPECT_EQ(form.pathView()->MyFolder(), root + "Sub/");
    EXPECT_EQ(platform::GetSetting("Quorrin", "OpenDialog", "ShowMyFolder1"), "True");
    EXPECT_EQ(platform::GetSetting("Quorrin", "OpenDialog", "MyFolderCaption1"), "Cards");
    // The save form's button is its own.
    platform::SaveSetting("Quorrin", "SaveDialog", "ShowMyFolder2", "False");
    frmSaveDialog save;
    save.setInitialFolder(root);
    save.Load();
    // The save form has its own section and keys ending in 2, so the button just defined for the
    // open form does not appear here.
    EXPECT_FALSE(save.buttonBox()->ButtonVisible("MyFolder"));
    // Cancelling the editor changes nothing.
    WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    form.menuCustomFolder()->trigger();
    EXPECT_EQ(form.buttonBox()->ButtonCaption(4), "Cards");
}

TEST_F(FileFormTest, DeleteKeyActsOnTheListOnlyWhenItCounts)
{
    open();
    FolderView* fv = form.folderView();
    QListView* lv = fv->iconView();
    // The row is looked up by its text, because Sub is in the list as well. The click goes to the
    // viewport, which is where a Qt list view receives mouse events on its items.
    for (int i = 0; i < fv->itemCount(); ++i)
        if (fv->itemText(i) == "a.jpg")
            QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(lv->model()->index(i, 0)).center());
    ASSERT_TRUE(form.FolderViewHasFocus());
    // The answer No lets the test see the question while the file stays on the disk.
    ui.ui.answers.push_back(vbNo);
    QTest::keyClick(lv, Qt::Key_Delete);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].title.startsWith("Confirm")) << ui.ui.shown[0].title.toStdString();
    EXPECT_TRUE(QFile::exists(root + "a.jpg"));
    QTest::mouseClick(form.txtFileName(), Qt::LeftButton);
    EXPECT_FALSE(form.FolderViewHasFocus());
    // The key is sent straight to the list although the name box was clicked last. The form goes
    // by FolderViewHasFocus, so no second question appears and the count stays 1.
    QTest::keyClick(lv, Qt::Key_Delete);
    EXPECT_EQ(ui.ui.shown.size(), 1u);
}

} // namespace
