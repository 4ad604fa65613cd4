/*
 * Drives the editor of the custom folder button with real clicks on a temporary folder tree. The
 * fixture loads and shows a form with a valid caption and folder, and the scripted UI records
 * messages and supplies answers, so no message box waits for a user. The outcome is read from the
 * form after it has closed. The browse test opens a second modal form, so its handler is set up
 * before the click.
 */
#include "dialogfixture.h"
#include "dialogs/frmBrowseForFolder.h"
#include "dialogs/frmCustomFolderButton.h"
#include "platform/core/UiServices.h"
#include "tools/filetool_volumes.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorrintest;

namespace {

class CustomFolderTest : public ::testing::Test {
protected:
    CustomFolderTest()
    {
        // The closing slash lets the tests append names directly.
        root = tmp.path() + '/';
        QDir().mkpath(root + "Pics/2009");
        form.setButtonCaption("My Folder");
        form.setCustomFolderPath(root + "Pics/");
        form.Load();
        form.show();
    }
    // Members are destroyed in reverse order, so the form goes while the scripted UI and the
    // folder still exist.
    QTemporaryDir tmp;
    QString root;
    ScopedScriptedUi ui;
    frmCustomFolderButton form;
};

TEST_F(CustomFolderTest, ValidationMessages)
{
    // Each row breaks a single rule: no caption with a good folder, a folder of blanks, which
    // counts as none, and a folder that is not on the disk.
    struct Row {
        const char* caption;
        QString folder;
        QString message;
    } rows[] = {{"", root, "Please enter a button Caption."},
                {"Cards", "  ", "Please use the browse button to select a Target Folder Path."},
                {"Cards", root + "missing/", "Folder Not Found. \r\n\r\n" + root + "missing/"}};
    for (const Row& r : rows) {
        // Emptied for each row, so that the count of 1 below means this row's message.
        ui.ui.shown.clear();
        form.txtButtonCaption()->setText(r.caption);
        form.txtCustomFolderPath()->setText(r.folder);
        QTest::mouseClick(form.cmdOk(), Qt::LeftButton);
        ASSERT_EQ(ui.ui.shown.size(), 1u) << r.caption;
        EXPECT_EQ(ui.ui.shown[0].prompt, r.message);
        EXPECT_EQ(ui.ui.shown[0].title, "Custom Folder Button");
        EXPECT_TRUE(form.isVisible());
    }
}

TEST_F(CustomFolderTest, ShowTakesTheTrimmedEntries)
{
    QTest::keyClicks(form.txtButtonCaption(), "  ");
    form.txtButtonCaption()->setText("  Cards  ");
    // The preview shows the blanks as typed; they are trimmed when OK takes the entries.
    EXPECT_EQ(form.lblButtonCaption()->text(), "  Cards  ");
    form.txtCustomFolderPath()->setText("  " + root + "Pics/2009/  ");
    QTest::mouseClick(form.cmdOk(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Cancelled());
    EXPECT_TRUE(form.ShowButton());
    EXPECT_EQ(form.ButtonCaption(), "Cards");
    EXPECT_EQ(form.CustomFolderPath(), root + "Pics/2009/");
}

TEST_F(CustomFolderTest, HideAsksOnlyAfterAChange)
{
    // Nothing was edited, so Hide closes without a question and counts as a choice, not as a
    // cancel.
    QTest::mouseClick(form.cmdHide(), Qt::LeftButton);
    EXPECT_TRUE(ui.ui.shown.empty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.ShowButton());
    EXPECT_FALSE(form.Cancelled());

    frmCustomFolderButton other;
    other.Load();
    other.show();
    QTest::keyClicks(other.txtButtonCaption(), "x");
    // The answer must be queued before the click that asks. No keeps the form open with its text
    // untouched.
    ui.ui.answers = {vbNo};
    QTest::mouseClick(other.cmdHide(), Qt::LeftButton);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].style, vbYesNo | vbInformation);
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(other.txtButtonCaption()->text(), "x");
}

TEST_F(CustomFolderTest, CloseBoxCountsAsCancel)
{
    form.close();
    EXPECT_TRUE(form.Cancelled());
    EXPECT_FALSE(form.ShowButton());
    // The caption given before Load is still there after a cancel.
    EXPECT_EQ(form.ButtonCaption(), "My Folder");
}

TEST_F(CustomFolderTest, BrowseTidiesTheTextAndTakesTheChoice)
{
    filetool::ChDir(root);
    // Read back rather than taken from root, so the later comparison does not depend on how the
    // current folder is spelled. Browsing must not change it.
    const QString before = filetool::CurDir();
    // Blanks around the path, a doubled slash and no closing slash: the browser has to start at
    // the tidied Pics/2009/.
    form.txtCustomFolderPath()->setText("  " + root + "Pics//2009  ");
    QString startedAt;
    WhenModal([&](QWidget* w) {
        auto* b = qobject_cast<frmBrowseForFolder*>(w);
        ASSERT_NE(b, nullptr);
        startedAt = b->FolderPath();
        b->cmdOK()->click();
    });
    QTest::mouseClick(form.cmdBrowse(), Qt::LeftButton);
    EXPECT_EQ(startedAt, root + "Pics/2009/");
    EXPECT_EQ(form.txtCustomFolderPath()->text(), root + "Pics/2009/");
    // The chosen path comes back fully selected.
    EXPECT_EQ(form.txtCustomFolderPath()->selectedText(), root + "Pics/2009/");
    EXPECT_EQ(filetool::CurDir(), before);
    // Cancelling the browser keeps the text.
    WhenModal([](QWidget* w) { qobject_cast<frmBrowseForFolder*>(w)->cmdCancel()->click(); });
    form.txtCustomFolderPath()->setText(root + "Pics/");
    QTest::mouseClick(form.cmdBrowse(), Qt::LeftButton);
    EXPECT_EQ(form.txtCustomFolderPath()->text(), root + "Pics/");
}

} // namespace
