/*
 * Tests the window that asks for a new file or folder name. A table runs typed names through
 * Prepare, typing and OK, and checks whether the window closed, which name it gave and how its
 * message starts. Single tests then cover the long path message, the ways of leaving without a
 * name, and the keyboard. The folders are real ones in a temporary directory, because the
 * validation looks at what exists there.
 */
#include "dialogs/frmEditName.h"
#include "platform/core/UiServices.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One call of the window, typed and confirmed with real keys and clicks.
struct EditCase {
    const char* name;
    const char* start;
    // Says whether the start name is an existing entry to rename or a proposal for a new one.
    int32_t option;
    QString typed; // replaces the selected text; "\x01" types nothing
    bool accepted;
    // Compared only in accepted cases; refused ones leave it empty.
    QString result;
    QString message; // the start of the message shown, empty for none
    int beeps;
};

class EditNameTable : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditNameTable, ValidatesOnOk)
{
    const EditCase& c = GetParam();
    ScopedScriptedUi ui;
    QTemporaryDir tmp;
    // Photos is the entry being renamed and Taken the name already in use. Vanished is
    // deliberately not made, for the case whose source is gone.
    QDir(tmp.path()).mkdir("Photos");
    QDir(tmp.path()).mkdir("Taken");
    frmEditName form;
    form.Prepare(c.start, tmp.path(), "Rename Folder", false, c.option);
    form.show();
    // The name starts selected, so the first key replaces it instead of adding to it.
    if (c.typed != "\x01")
        QTest::keyClicks(form.txtName(), c.typed);
    QTest::mouseClick(form.cmdOk(), Qt::LeftButton);
    EXPECT_EQ(!form.isVisible(), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(form.Name(), c.result);
    }
    if (c.message.isEmpty()) {
        EXPECT_TRUE(ui.ui.shown.empty());
    } else {
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(c.message)) << ui.ui.shown[0].prompt.toStdString();
        EXPECT_EQ(ui.ui.shown[0].title, "Rename Error");
    }
    EXPECT_EQ(ui.ui.beeps, c.beeps);
}

// The longest name accepted; the TooLong case adds one character and is refused.
const QString k255(255, 'n');

// A change of case alone is no clash with the entry itself, and ? and : are allowed while a slash
// is not. Outer blanks are cut off, so "  Pics  " gives Pics and three blanks give no name at all.
// A message given as a single quote or slash checks just that the text opens with a quoted name or
// with a path.
INSTANTIATE_TEST_SUITE_P(
    Table, EditNameTable,
    ::testing::Values(EditCase{"SameName", "Photos", ValidateRenamewv, "\x01", true, "Photos", "", 0},
                      EditCase{"CaseOnly", "Photos", ValidateRenamewv, "PHOTOS", true, "PHOTOS", "", 0},
                      EditCase{"Existing", "Photos", ValidateRenamewv, "Taken", false, "",
                               "Cannot rename 'Photos' to 'Taken'", 0},
                      EditCase{"NewExisting", "New Folder", ValidateNewNamewv, "Taken", false, "",
                               "Cannot rename 'New Folder' to 'Taken'", 0},
                      EditCase{"QuestionAndColon", "Photos", ValidateRenamewv, "a?b:c", true, "a?b:c", "", 0},
                      EditCase{"Slash", "Photos", ValidateRenamewv, "a/b", false, "", "'", 0},
                      EditCase{"LongestName", "Photos", ValidateRenamewv, k255, true, k255, "", 0},
                      EditCase{"TooLong", "Photos", ValidateRenamewv, k255 + "x", false, "", "/", 0},
                      EditCase{"Blanks", "Photos", ValidateRenamewv, "  Pics  ", true, "Pics", "", 0},
                      EditCase{"Blank", "Photos", ValidateRenamewv, "   ", false, "", "'", 0},
                      EditCase{"Dot", "Photos", ValidateRenamewv, ".", false, "", "'", 0},
                      EditCase{"DotDot", "Photos", ValidateRenamewv, "..", false, "", "'", 0},
                      EditCase{"Gone", "Vanished", ValidateRenamewv, "Other", false, "", "'", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditName, TooLongNamesThePath)
{
    ScopedScriptedUi ui;
    QTemporaryDir tmp;
    frmEditName form;
    form.Prepare("a", tmp.path(), "New", false, ValidateNewNamewv);
    form.show();
    // Set in one go instead of typed; 256 is one more than the longest name allowed.
    form.txtName()->setText(QString(256, 'x'));
    QTest::mouseClick(form.cmdOk(), Qt::LeftButton);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.endsWith("\r\n\r\nThe Path Name is too long"));
    // The message opens with the full path, joined by a slash because tmp.path() has none at its
    // end.
    EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(tmp.path() + "/xxx"));
}

TEST(EditName, CancelEscAndCloseBoxGiveNothing)
{
    ScopedScriptedUi ui;
    QTemporaryDir tmp;
    for (int way = 0; way < 3; ++way) {
        frmEditName form;
        form.Prepare("Photos", tmp.path(), "Rename", false, ValidateRenamewv);
        form.show();
        if (way == 0)
            QTest::mouseClick(form.cmdCancel(), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(form.txtName(), Qt::Key_Escape);
        else
            form.close();
        EXPECT_FALSE(form.isVisible()) << way;
        // The name is empty, not Photos, so a caller can tell leaving the window from confirming
        // an unchanged name, which gives the name back.
        EXPECT_EQ(form.Name(), QString()) << way;
    }
}

TEST(EditName, EnterPressesOkAndTheTextStartsSelected)
{
    ScopedScriptedUi ui;
    QTemporaryDir tmp;
    QDir(tmp.path()).mkdir("Photos");
    frmEditName form;
    form.Prepare("Photos", tmp.path(), "Rename", false, ValidateRenamewv);
    form.show();
    EXPECT_EQ(form.txtName()->selectedText(), "Photos");
    EXPECT_EQ(form.windowTitle(), "Rename");
    // Typing over the selection gives Pics, not PhotosPics.
    QTest::keyClicks(form.txtName(), "Pics");
    // The key goes to the text box, not to the button, so this shows that Enter works while
    // typing.
    QTest::keyClick(form.txtName(), Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Name(), "Pics");
}

} // namespace
