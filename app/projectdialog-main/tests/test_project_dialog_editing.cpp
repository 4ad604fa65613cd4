// The main program's project dialog: the typing filters of its boxes, the undo and
// redo of the title and description, the editing commands from keys, menu and
// buttons, and the spelling and dictionary commands, on real widgets offscreen.
#include "app/project/clsOptions.h"
#include "app/projectdialog/frmProjectDialog.h"
#include "app/projectdialog-main/ProjectDialogMainPart.h"
#include "modal_window.h"
#include "app/shell/modProgramFolders.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/frmDictionaryEdit.h"
#include "app/spelling/modSpellingTools.h"
#include "app/spelling/tests/fixture_fake_word.h"
#include "app/textundo/clsUndoStack.h"
#include "controls/misc/NoFocButton.h"
#include "model/clsProject.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <gtest/gtest.h>

namespace {

// Types the text key by key; a character off the keyboard's ASCII keys comes as a key
// that only carries its text, as an input of another script does.
void Type(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        // The range 32 to 126 is printable ASCII, which keyClick can turn into a key from the char
        // alone. É (0xC9, 201) lies above it and the \x01 of the title case below it, so both take
        // the other branch and arrive as bare text.
        if (c.unicode() >= 32 && c.unicode() < 127) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            // sendKeyEvent sends a single event, so the press and the release are given one by
            // one, as keyClick does by itself.
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Opens real main-program dialogs for the editing tests. A test calls open(), puts the focus where
// it needs it, sends keys or clicks, then reads the widgets and the beeps and messages gathered in
// m_ui. The spelling fixture below builds on it.
class ProjectDialogEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallProjectDialogMainPart();
        // The process id keeps test programs running side by side apart, and the counter keeps the
        // tests of one process apart: process 4711 uses PdEdit4711_1, then PdEdit4711_2.
        m_app = QStringLiteral("PdEdit%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_n);
        // Written before a dialog is prepared, so that the properties panel with the title and
        // description starts open. The cut and undo test relies on this, since its one click on
        // chkShowProperties has to hide the panel.
        platform::SaveSetting(m_app, QStringLiteral("ProjectDialog"), QStringLiteral("ShowProperties"),
                              QStringLiteral("True"));
        m_projects = CreateProjectsFolder(0, true);
    }
    void TearDown() override { QFile::remove(platform::SettingsStore({}, m_app).FileName()); }

    // Gives back a dialog that is loaded, shown and active. The checks inside are EXPECT and not
    // ASSERT, because ASSERT returns without a value and does not compile in a function that
    // returns one.
    std::unique_ptr<frmProjectDialog> open(int16_t mode = pdmCreateNew, bool spelling = false)
    {
        auto d = CreateMainProjectDialog();
        // The folder and the spelling flag go in before PrepareForMode, which sets the dialog up
        // for its mode under the settings name m_app.
        d->setProjectsFolder(m_projects);
        d->setSpellingAvail(spelling);
        d->PrepareForMode(mode, m_app);
        EXPECT_EQ(d->LoadFailure(), 0);
        d->show();
        d->activateWindow();
        // Qt gives a widget the keyboard focus only while its window is active, so the tests wait
        // for that before they call focus().
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
    static void focus(QWidget* w)
    {
        w->setFocus();
        // Lets the events that follow the change of focus run before the test sends keys.
        QApplication::processEvents();
    }

    // Shared by all tests of the process, those of the derived spelling fixture included, so no
    // two of them get the same settings name.
    static inline int s_n = 0;
    QString m_app;
    QString m_projects;
    ScopedScriptedUi m_ui;
};

} // namespace

// One dialog serves all rows. The rows compare the text that is left and whether a beep came, not
// how many beeps there were.
TEST_F(ProjectDialogEditing, EachBoxFiltersWhatIsTyped)
{
    auto d = open();
    struct Case {
        QWidget* box;
        QString typed;
        QString expected; // the box's text afterwards
        // True where a character is refused aloud: "a:b?c" leaves "abc" and beeps. The control
        // character \x01 in the title is dropped silently, so its row says false.
        bool beep;
    } cases[] = {
        {d->txtProjectName, QStringLiteral("Trip"), QStringLiteral("Trip"), false},
        {d->txtProjectName, QStringLiteral("a:b?c"), QStringLiteral("abc"), true},
        {d->txtProjectName, QStringLiteral("Été"), QStringLiteral("Été"), false},
        {d->txtPreparedBy, QStringLiteral("Jean-Luc"), QStringLiteral("Jean-Luc"), false},
        {d->txtPreparedBy, QStringLiteral("A.B"), QStringLiteral("AB"), true},
        {d->txtPreparedBy, QStringLiteral("éßЖ"), QStringLiteral("éßЖ"), false},
        {d->txtProjectTitle, QStringLiteral("Über Жизнь!?"), QStringLiteral("Über Жизнь!?"), false},
        {d->txtProjectTitle, QStringLiteral("a\x01"), QStringLiteral("a"), false},
        {d->txtAppendText, QStringLiteral("_R*"), QStringLiteral("_R"), true},
    };
    for (const Case& c : cases) {
        // The rows hold plain widgets because focus() and Type() take those. Each row names a
        // QLineEdit, so the cast gives no null; a row with the description box would need other
        // handling.
        auto* line = qobject_cast<QLineEdit*>(c.box);
        // Several rows use the same box, so the text of the row before has to go first. The beeps
        // are counted after this and after the focus change, so that just the typing is measured.
        line->clear();
        focus(c.box);
        const int beeps = m_ui.ui.beeps;
        Type(c.box, c.typed);
        EXPECT_EQ(line->text(), c.expected) << c.typed.toStdString();
        EXPECT_EQ(m_ui.ui.beeps > beeps, c.beep) << c.typed.toStdString();
    }
    // Enter: a new line in the description, one undo step; dropped with a beep in the title.
    focus(d->txtProjectDesc);
    d->txtProjectDesc->clear();
    QTest::keyClicks(d->txtProjectDesc, QStringLiteral("one"));
    QTest::keyClick(d->txtProjectDesc, Qt::Key_Return);
    QTest::keyClicks(d->txtProjectDesc, QStringLiteral("two"));
    EXPECT_EQ(d->txtProjectDesc->toPlainText(), QStringLiteral("one\ntwo"));
    focus(d->txtProjectTitle);
    // Set directly, so the title holds a known text before Return is pressed and the check can
    // tell that the key neither added to it nor cleared it.
    d->txtProjectTitle->setText(QStringLiteral("T"));
    const int beeps = m_ui.ui.beeps;
    QTest::keyClick(d->txtProjectTitle, Qt::Key_Return);
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("T"));
    EXPECT_GT(m_ui.ui.beeps, beeps);
    // Ctrl+C is a command, not a typed character: no beep.
    focus(d->txtProjectName);
    // Copy takes the selection, so the whole text is selected and the clipboard can be compared
    // with the box.
    d->txtProjectName->selectAll();
    const int before = m_ui.ui.beeps;
    QTest::keyClick(d->txtProjectName, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_ui.ui.beeps, before);
    EXPECT_EQ(QApplication::clipboard()->text(), d->txtProjectName->text());
}

TEST_F(ProjectDialogEditing, TheNameShowsItsFolderAndCanBeTheTitle)
{
    auto d = open();
    focus(d->txtProjectName);
    d->txtProjectName->clear();
    // With the box unchecked the title is the user's own. The text set next is what the dialog has
    // to remember once the name takes over.
    d->chkUseProjectName->setChecked(false);
    d->txtProjectTitle->setText(QStringLiteral("My own title"));
    for (const QString& name : {QStringLiteral("Ro"), QStringLiteral("Rome")}) {
        // With all the text selected, the first key replaces it, so the second round shows "Rome"
        // and not "RoRome".
        d->txtProjectName->selectAll();
        QTest::keyClicks(d->txtProjectName, name);
        // The name stands in the path twice, as folder and as file: "Rome" has to end in
        // Rome/Rome.qxz.
        EXPECT_TRUE(d->txtProjectFolderDisplay->text().endsWith(name + QLatin1Char('/') + name +
                                                                QStringLiteral(".qxz")));
        // A line edit scrolls to its cursor, so a cursor at the end keeps the name in view when
        // the path is longer than the box.
        EXPECT_EQ(d->txtProjectFolderDisplay->cursorPosition(), d->txtProjectFolderDisplay->text().size());
    }
    d->chkUseProjectName->click();
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Rome"));
    // The title follows the name key by key while the box is checked, and the remembered title
    // must not be overwritten by that.
    QTest::keyClicks(d->txtProjectName, QStringLiteral("2"));
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Rome2"));
    EXPECT_EQ(d->RememberedTitle(), QStringLiteral("My own title"));
    d->chkUseProjectName->click();
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("My own title"));
}

TEST_F(ProjectDialogEditing, CutUndoRedoAndPasteInTheTitle)
{
    auto d = open();
    // The buttons are reached by index: 0 cuts, 2 pastes, 3 undoes and 4 redoes here, and the
    // spelling tests use 5 for the spell check.
    NoFocButton* cut = d->cmdEdit[0];
    NoFocButton* paste = d->cmdEdit[2];
    NoFocButton* undo = d->cmdEdit[3];
    NoFocButton* redo = d->cmdEdit[4];
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Undo (Title and Desc)"));
    d->chkUseProjectName->setChecked(false);
    focus(d->txtProjectTitle);
    d->txtProjectTitle->clear();
    QTest::keyClicks(d->txtProjectTitle, QStringLiteral("Hello world"));
    // Start 5 and length 6 select " world" with its blank, which leaves "Hello" after the cut.
    d->txtProjectTitle->setSelection(5, 6);
    // The timer's handler sets which buttons are enabled. Calling it directly spares the test a
    // wait for the next tick.
    d->tmrClipBoard_Timer();
    EXPECT_TRUE(cut->isEnabled());
    QTest::mouseClick(cut, Qt::LeftButton);
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Hello"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" world"));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Hello world"));
    EXPECT_TRUE(redo->isEnabled());
    QTest::mouseClick(redo, Qt::LeftButton);
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Hello"));
    EXPECT_FALSE(redo->isEnabled());
    // Ctrl+V pastes once, as one step.
    d->txtProjectTitle->setCursorPosition(5);
    // Paste depends on there being text on the clipboard, so the text is set before the handler
    // runs again.
    QApplication::clipboard()->setText(QStringLiteral("!"));
    d->tmrClipBoard_Timer();
    EXPECT_TRUE(paste->isEnabled());
    QTest::keyClick(d->txtProjectTitle, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Hello!"));
    QTest::keyClick(d->txtProjectTitle, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Hello"));
    QTest::keyClick(d->txtProjectTitle, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Hello!"));

    // With the panel hidden, the commands leave the title alone.
    d->chkShowProperties->click();
    // Stops the test here if the panel is still open, since the two direct commands below would
    // then be free to change the title.
    ASSERT_FALSE(d->chkShowProperties->isChecked());
    d->DoEditCommand(5);
    d->DoEditCommand(4);
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Hello!"));
}

TEST_F(ProjectDialogEditing, TheNameBoxKeepsItsOwnUndo)
{
    auto d = open();
    focus(d->txtProjectName);
    d->txtProjectName->clear();
    QTest::keyClicks(d->txtProjectName, QStringLiteral("Trip"));
    // Typing over a selection is a single step for the line edit, so one Ctrl+Z has to bring back
    // the whole of "Trip".
    d->txtProjectName->selectAll();
    QTest::keyClicks(d->txtProjectName, QStringLiteral("X"));
    ASSERT_EQ(d->txtProjectName->text(), QStringLiteral("X"));
    QTest::keyClick(d->txtProjectName, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d->txtProjectName->text(), QStringLiteral("Trip"));
    QTest::keyClick(d->txtProjectName, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(d->txtProjectName->text(), QStringLiteral("X"));
    EXPECT_FALSE(d->UndoStack()->CanUndo()) << "the name's edits are not steps of the title's stack";
}

TEST_F(ProjectDialogEditing, ALockedBoxIsNotOfferedPaste)
{
    auto d = open(pdmOpen);
    // With text on the clipboard, a disabled Paste can come only from the lock on the box and not
    // from there being nothing to paste.
    QApplication::clipboard()->setText(QStringLiteral("text"));
    d->txtProjectTitle->setText(QStringLiteral("Shown"));
    focus(d->txtProjectTitle);
    // Opening the Edit menu is what refreshes its items, so the handler is called before their
    // states are read. Select All stays enabled because it changes no text.
    d->mnuEdit_Click();
    EXPECT_FALSE(d->mnuEditPaste->isEnabled());
    EXPECT_FALSE(d->mnuEditCut->isEnabled());
    EXPECT_TRUE(d->mnuEditSelectAll->isEnabled());
    EXPECT_FALSE(d->mnuEditSpellCheck->isEnabled());
    d->tmrClipBoard_Timer();
    EXPECT_FALSE(d->cmdEdit[2]->isEnabled());
    // The key does not go through the button or the menu item, so it is tried as well.
    QTest::keyClick(d->txtProjectTitle, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Shown"));
    // The right button opens the Edit menu over the title.
    QMenu* shown = nullptr;
    // The hook is handed the menu and notes it, so the test can compare it with the expected one
    // without picking an item.
    d->menuHook = [&](QMenu* m) {
        shown = m;
        return false;
    };
    QTest::mouseClick(d->txtProjectTitle, Qt::RightButton);
    EXPECT_EQ(shown, d->mnuTextEdit);
}

// ---- spelling ----

class ProjectDialogSpelling : public ProjectDialogEditing {
protected:
    void SetUp() override
    {
        // The override replaces the base's SetUp, so it is called by hand; without it there would
        // be no settings name and no projects folder.
        ProjectDialogEditing::SetUp();
        // The words the fake speller accepts. "Teh", "wrld" and "rund" are left out, so the checks
        // stop at them.
        word.app->known = {QStringLiteral("The"), QStringLiteral("world"), QStringLiteral("is"),
                           QStringLiteral("round"), QStringLiteral("Trip")};
        clsOptions::instance().setSpellUseCustDict(true);
    }
    // The fake word processor does the checking and the scripted dialog answers for the user,
    // taking its answers in order and recording each time it is shown.
    FakeWordProcessor word;
    ScopedScriptedDialog dialog;
};

TEST_F(ProjectDialogSpelling, EachCorrectionIsOneUndoStepAndTheFocusReturns)
{
    auto d = open(pdmCreateNew, true);
    d->chkUseProjectName->setChecked(false);
    d->txtProjectTitle->setText(QStringLiteral("Teh wrld"));
    d->txtProjectDesc->setPlainText(QStringLiteral("is rund"));
    // The answers follow the order of the check: the two words of the title, then the one of the
    // description.
    dialog.script.answers = {{clsSpell::rvReplace, QStringLiteral("The")},
                             {clsSpell::rvReplace, QStringLiteral("world")},
                             {clsSpell::rvReplace, QStringLiteral("round")}};
    // F7 from the name box: the menu item wants the focus in the title or description, the key does not.
    focus(d->txtProjectName);
    // A place in the middle of the name, so that the check below can tell a restored cursor from
    // one put at the start or the end.
    d->txtProjectName->setCursorPosition(2);
    d->mnuEdit_Click();
    EXPECT_FALSE(d->mnuEditSpellCheck->isEnabled());
    QTest::keyClick(d->txtProjectName, Qt::Key_F7);
    EXPECT_EQ(dialog.script.shows.size(), 3u);
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("The world"));
    EXPECT_EQ(d->txtProjectDesc->toPlainText(), QStringLiteral("is round"));
    EXPECT_EQ(d->ActiveControl(), d->txtProjectName);
    EXPECT_EQ(d->txtProjectName->cursorPosition(), 2);
    EXPECT_FALSE(d->SpellRunning());
    // Undo takes the corrections back, the last first.
    d->mnuEditUndo_Click();
    EXPECT_EQ(d->txtProjectDesc->toPlainText(), QStringLiteral("is rund"));
    // After this step the title is "The wrld": the correction of its second word is gone and that
    // of its first is still there, so they are two steps.
    d->mnuEditUndo_Click();
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("The wrld"));
    d->mnuEditUndo_Click();
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Teh wrld"));
}

TEST_F(ProjectDialogSpelling, AFailureIsToldTheOtherTextIsStillCheckedAndUndoAgrees)
{
    auto d = open(pdmCreateNew, true);
    d->chkUseProjectName->setChecked(false);
    d->txtProjectTitle->setText(QStringLiteral("Teh wrld"));
    d->txtProjectDesc->setPlainText(QStringLiteral("rund"));
    // The fake fails at the title's second word. "Teh" is corrected before that and "rund" after
    // it, so two answers are enough.
    word.app->throwOnCheck = QStringLiteral("wrld");
    dialog.script.answers = {{clsSpell::rvReplace, QStringLiteral("The")},
                             {clsSpell::rvReplace, QStringLiteral("round")}};
    focus(d->txtProjectTitle);
    QTest::mouseClick(d->cmdEdit[5], Qt::LeftButton);
    // front() needs an element, so an empty list of messages ends the test here.
    ASSERT_FALSE(m_ui.ui.shown.empty());
    EXPECT_TRUE(m_ui.ui.shown.front().prompt.startsWith(QStringLiteral("Error: Could not complete spell check.")));
    EXPECT_EQ(m_ui.ui.shown.front().title, QStringLiteral("Spell Check"));
    EXPECT_EQ(d->txtProjectDesc->toPlainText(), QStringLiteral("round"));
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("The wrld"));
    // Two steps for the two corrections made. The word that failed must leave none, or these two
    // undos would not reach "Teh wrld".
    d->mnuEditUndo_Click();
    d->mnuEditUndo_Click();
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Teh wrld"));
    EXPECT_EQ(d->txtProjectDesc->toPlainText(), QStringLiteral("rund"));
}

TEST_F(ProjectDialogSpelling, NothingToCheckOffersNothing)
{
    auto d = open(pdmCreateNew, true);
    d->chkUseProjectName->setChecked(false);
    d->txtProjectTitle->clear();
    d->txtProjectDesc->clear();
    focus(d->txtProjectTitle);
    d->tmrClipBoard_Timer();
    EXPECT_FALSE(d->cmdEdit[5]->isEnabled());
    d->mnuEdit_Click();
    EXPECT_FALSE(d->mnuEditSpellCheck->isEnabled());
    // F7 does not depend on the state of the button or menu item, so the key has to find out by
    // itself that both texts are empty.
    QTest::keyClick(d->txtProjectTitle, Qt::Key_F7);
    EXPECT_TRUE(dialog.script.shows.empty());
    // The word processor is not even started when there is nothing to check.
    EXPECT_EQ(word.creates, 0);
    // Blanks only: offered, and the title is then skipped.
    d->txtProjectTitle->setText(QStringLiteral("  "));
    d->tmrClipBoard_Timer();
    EXPECT_TRUE(d->cmdEdit[5]->isEnabled());
}

TEST_F(ProjectDialogSpelling, TheDictionaryCommand)
{
    // Holds the dictionary that the editor writes and is deleted with its contents at the end of
    // the test.
    QTemporaryDir dir;
    auto file = std::make_shared<clsDictionaryFile>();
    file->setFilePath(dir.filePath(QStringLiteral("QXZ.dic")));
    file->setErrorOnLoad(true);
    // The dictionary file belongs to the whole program, so the test clears it again at its end;
    // later tests would otherwise get a path in a folder that is gone.
    setProgramDictionaryFile(file);
    auto d = open(pdmCreateNew, true);
    focus(d->txtProjectTitle);
    d->mnuEdit_Click();
    EXPECT_FALSE(d->mnuEditDictionary->isEnabled());
    // Called directly because the menu item is disabled, to reach the message behind it.
    d->EditDictionary();
    ASSERT_EQ(m_ui.ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.ui.shown[0].prompt,
              QStringLiteral("The Custom Dictionary is not Avaliable.\r\n\r\nClick the Test button for more information."));
    EXPECT_EQ(m_ui.ui.shown[0].title, QStringLiteral("Edit Dictionary"));

    // The dialog holds on to no earlier answer: clearing the flag on the same file and opening the
    // menu again is enough to enable the command.
    file->setErrorOnLoad(false);
    d->mnuEdit_Click();
    EXPECT_TRUE(d->mnuEditDictionary->isEnabled());
    // Set up before the key is sent, because the key press does not return until the modal editor
    // has closed.
    OnModal<frmDictionaryEdit>([](frmDictionaryEdit* editor) {
        editor->txtNewWord->setText(QStringLiteral("Zorblat"));
        QTest::mouseClick(editor->cmdAdd, Qt::LeftButton);
        QTest::mouseClick(editor->cmdOk, Qt::LeftButton);
    });
    QTest::keyClick(d->txtProjectTitle, Qt::Key_F7, Qt::ControlModifier);
    EXPECT_TRUE(file->Dictionary()->Exists(QStringLiteral("Zorblat")));
    setProgramDictionaryFile(nullptr);
}
