// The project properties editor offscreen: fields to the project and back, Apply, Ok,
// Cancel and the close box with their question, the text editing through keys, menu
// and buttons, the prepared-by filter, the spell check and the dictionary editor.
#include "app/project/clsOptions.h"
#include "app/projectforms/frmEditProject.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/modSpellingTools.h"
#include "app/textundo/clsUndoStack.h"
#include "controls/misc/NoFocButton.h"
#include "model/clsProject.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A spelling pass that replaces the given words, one report a word; it may stop
// with an error after its corrections.
struct ScriptedSpeller : abiSpellCheck {
    std::vector<std::pair<QString, QString>> fixes; // old, new
    bool failAfter = false;
    // Points to a counter outside the speller, since the factory makes a new speller on request
    // and a count kept inside would be lost with it.
    int* checks = nullptr;
    void setCustDictAvail(bool) override {}
    void InitClass() override {}
    int32_t StatusFlag() const override { return 1; }
    // Each pair replaces only the first match, in the text already corrected by the pairs before.
    // For "Teh quik walk", "Teh" is found at 0 and gives "The quik walk", then "quik" is found at
    // 4. The reported position therefore belongs to the partly corrected text.
    bool SpellCheck(const QString& sOriginal, QString& sNewText, QWidget*, bool, int32_t, bool, bool, int32_t field,
                    const QString& RefId, int32_t RefNo) override
    {
        if (checks)
            ++*checks;
        sNewText = sOriginal;
        bool changed = false;
        for (const auto& [o, n] : fixes) {
            const int at = int(sNewText.indexOf(o));
            if (at < 0)
                continue;
            sNewText.replace(at, o.size(), n);
            changed = true;
            SpellingChanged(n, o, at, field, RefId, RefNo);
        }
        // Raised after the text is changed and the corrections are reported, so the caller gets no
        // return value but has already heard of each correction.
        if (failAfter)
            RaiseError(440, QStringLiteral("clsSpell"), QStringLiteral("The spelling engine stopped"));
        return changed;
    }
};

class EditProject : public ::testing::Test {
protected:
    // Builds a new project and dialog, and is called again by tests that loop over cases. It
    // leaves `sui`, `fixes`, `failAfter` and `checks` alone, so a loop has to clear what it uses
    // of them.
    void SetUp() override
    {
        project = std::make_shared<clsProject>();
        project->setProjectName(QStringLiteral("Alps"));
        project->setProjectTitle(QStringLiteral("Summer walk"));
        project->setPreparedBy(QStringLiteral("Ann Lee"));
        project->setProjectDesc(QStringLiteral("Line one\r\nLine two"));
        project->setDatePrepared(QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
        project->setProjectDate(QDateTime(QDate(2024, 7, 8), QTime(0, 0)));
        dlg = std::make_unique<frmEditProject>();
        dlg->setProject(project);
        dlg->setSpellingAvail(true);
        // The lambda reads `fixes` and `failAfter` when a speller is made, not here, so a test can
        // still set them after SetUp.
        dlg->setSpellerFactory([this] {
            auto s = std::make_unique<ScriptedSpeller>();
            s->fixes = fixes;
            s->failAfter = failAfter;
            s->checks = &checks;
            return s;
        });
    }
    // Shows the dialog without a modal loop, for tests that call it directly. Key input and focus
    // checks need the window active, hence the wait.
    void Load()
    {
        dlg->LoadForm();
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }
    // Runs ShowForm with the steps done inside the modal loop.
    bool Show(std::function<void()> steps)
    {
        // Once the modal loop runs (the loading steps let pending events run too).
        auto* poll = new QTimer(dlg.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, dlg.get(), [this, steps, poll] {
            // The timer can fire during loading, before the window is up; such a tick is skipped
            // and the next one tries again.
            if (!dlg->isVisible())
                return;
            // Stopped before the steps run, since events handled during them could bring another
            // tick and start them a second time.
            poll->stop();
            dlg->activateWindow();
            steps();
        });
        poll->start();
        bool result = false;
        // Blocks until the dialog closes, so the steps must close it themselves or the test hangs
        // here.
        dlg->ShowForm(nullptr, result);
        return result;
    }

    // Declared before `dlg`, so it is destroyed after it and still handles any message raised
    // while the dialog goes away. Replies are taken from its `answers`; `shown` and `beeps` record
    // what the user would have met.
    ScopedScriptedUi sui;
    std::shared_ptr<clsProject> project;
    std::unique_ptr<frmEditProject> dlg;
    std::vector<std::pair<QString, QString>> fixes;
    bool failAfter = false;
    int checks = 0;
};
} // namespace

TEST_F(EditProject, FieldsFromTheProjectAndOkWithoutChanges)
{
    const bool result = Show([this] {
        EXPECT_EQ(dlg->txtPreparedBy->text(), "Ann Lee");
        EXPECT_EQ(dlg->txtProjectTitle->text(), "Summer walk");
        // The project keeps CR LF line ends but the text box gives LF. The check of ProjectDesc
        // after Ok proves that the round trip restores them.
        EXPECT_EQ(dlg->txtProjectDesc->toPlainText(), "Line one\nLine two");
        EXPECT_EQ(dlg->dtpDatePrepared->date(), QDate(2024, 5, 6));
        EXPECT_EQ(dlg->dtpProjectDate->date(), QDate(2024, 7, 8));
        EXPECT_TRUE(dlg->dtpProjectDate->calendarPopup());
        EXPECT_FALSE(dlg->cmdApply->isEnabled());
        EXPECT_EQ(dlg->txtProjectTitle->maxLength(), 75);
        QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    });
    EXPECT_TRUE(result);
    // Ok returns true even when nothing was edited, so the result alone doesn't tell whether the
    // project changed; ProjectIsDirty does.
    EXPECT_FALSE(dlg->ProjectIsDirty());
    EXPECT_TRUE(sui.ui.shown.empty());
    EXPECT_EQ(project->ProjectDesc(), "Line one\r\nLine two");
    // The name is remembered for the next time although it wasn't edited.
    EXPECT_EQ(platform::GetSetting(clsOptions::AppTitle(), "ProjectDialog", "MRUPreparedBy"), "Ann Lee");
}

TEST_F(EditProject, EditsReachTheProjectOnApplyAndOk)
{
    const bool result = Show([this] {
        dlg->txtPreparedBy->setFocus();
        dlg->txtPreparedBy->selectAll();
        // Typed over the selected name. The box takes the two leading spaces, and Apply removes
        // them: "  Bo-b" becomes "Bo-b" in the project.
        QTest::keyClicks(dlg->txtPreparedBy, "  Bo-b.'"); // "." and "'" refused, "-" taken
        dlg->dtpProjectDate->setDate(QDate(2025, 1, 2));
        EXPECT_TRUE(dlg->cmdApply->isEnabled());
        QTest::mouseClick(dlg->cmdApply, Qt::LeftButton);
        EXPECT_FALSE(dlg->cmdApply->isEnabled());
        EXPECT_EQ(project->PreparedBy(), "Bo-b"); // trimmed
        dlg->txtProjectDesc->setFocus();
        // Ctrl+End puts the cursor behind the last line, so that Return and "three" extend the
        // text. The new line reaches the project as CR LF.
        QTest::keyClick(dlg->txtProjectDesc, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(dlg->txtProjectDesc, Qt::Key_Return);
        QTest::keyClicks(dlg->txtProjectDesc, "three");
        QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    });
    EXPECT_TRUE(result);
    EXPECT_TRUE(dlg->ProjectIsDirty());
    EXPECT_EQ(project->ProjectDate().date(), QDate(2025, 1, 2));
    EXPECT_EQ(project->ProjectDesc(), "Line one\r\nLine two\r\nthree");
    // One beep for each of the two refused characters; more are tolerated.
    EXPECT_GE(sui.ui.beeps, 2);
}

TEST_F(EditProject, CancelAndCloseBoxAskAboutPendingChanges)
{
    const struct {
        const char* name;
        int32_t answer;
        bool closeBox;
        bool written;
        bool stillOpenAfter;
    } cases[] = {{"No closes", vbNo, false, false, false},
                 {"Yes applies", vbYes, false, true, false},
                 {"Cancel stays", vbCancel, false, false, true},
                 {"close box No", vbNo, true, false, false},
                 {"close box Yes", vbYes, true, true, false}};
    for (const auto& c : cases) {
        // Each case needs an unedited project and a clean dirty flag. The recorded messages are
        // cleared separately, as SetUp keeps them.
        SetUp();
        sui.ui.shown.clear();
        sui.ui.answers = {c.answer};
        bool stillOpen = false;
        const bool result = Show([&] {
            dlg->txtProjectDesc->setFocus();
            QTest::keyClicks(dlg->txtProjectDesc, "x");
            if (c.closeBox)
                dlg->close();
            else
                QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
            stillOpen = dlg->isVisible();
            // After the answer Cancel the dialog stays up, so it is closed by force here;
            // otherwise ShowForm would never return.
            if (stillOpen)
                dlg->done(0);
        });
        // Leaving by Cancel or the close box gives false even when Yes has written the changes.
        // The caller has to look at ProjectIsDirty to learn of them.
        EXPECT_FALSE(result) << c.name;
        ASSERT_EQ(sui.ui.shown.size(), 1u) << c.name;
        EXPECT_EQ(sui.ui.shown[0].prompt, "Do you want to Apply changes?");
        EXPECT_EQ(sui.ui.shown[0].title, "Unapplied Changes");
        // The cursor starts at the front, so a written description begins "xLine one" and an
        // untouched one "Line one".
        EXPECT_EQ(project->ProjectDesc().startsWith("x"), c.written) << c.name;
        EXPECT_EQ(dlg->ProjectIsDirty(), c.written) << c.name;
        EXPECT_EQ(stillOpen, c.stillOpenAfter) << c.name;
    }
}

TEST_F(EditProject, ApplyThenCancelAsksNothing)
{
    const bool result = Show([this] {
        dlg->txtProjectDesc->setFocus();
        QTest::keyClicks(dlg->txtProjectDesc, "y");
        QTest::mouseClick(dlg->cmdApply, Qt::LeftButton);
        QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(sui.ui.shown.empty());
    // Cancel doesn't take back what Apply has written, so the project stays dirty although
    // ShowForm returned false.
    EXPECT_TRUE(dlg->ProjectIsDirty());
}

TEST_F(EditProject, PreparedByIsRequired)
{
    Load();
    dlg->txtPreparedBy->setFocus();
    dlg->txtPreparedBy->selectAll();
    // The space replaces the selected name. ApplyChanges trims it to nothing, writes the empty
    // text back to the box and refuses, leaving the name in the project as it was.
    QTest::keyClicks(dlg->txtPreparedBy, " ");
    EXPECT_FALSE(dlg->ApplyChanges());
    ASSERT_FALSE(sui.ui.shown.empty());
    EXPECT_EQ(sui.ui.shown.back().prompt, "PreparedBy is a required field.");
    EXPECT_EQ(dlg->txtPreparedBy->text(), "");
    EXPECT_EQ(project->PreparedBy(), "Ann Lee");
}

TEST_F(EditProject, UseProjectNameKeepsTheTypedTitle)
{
    project->setUseProjectName(true);
    Load();
    EXPECT_EQ(dlg->txtProjectTitle->text(), "Alps");
    EXPECT_FALSE(dlg->txtProjectTitle->isEnabled());
    // While the box is ticked, the title field shows the project name and is locked. Unticking
    // brings back the title kept aside.
    QTest::mouseClick(dlg->chkUseProjectName, Qt::LeftButton);
    EXPECT_EQ(dlg->txtProjectTitle->text(), "Summer walk");
    EXPECT_TRUE(dlg->txtProjectTitle->isEnabled());
    dlg->txtProjectTitle->setFocus();
    QTest::keyClick(dlg->txtProjectTitle, Qt::Key_End);
    QTest::keyClicks(dlg->txtProjectTitle, "s");
    QTest::mouseClick(dlg->chkUseProjectName, Qt::LeftButton);
    EXPECT_EQ(dlg->txtProjectTitle->text(), "Alps");
    ASSERT_TRUE(dlg->ApplyChanges());
    // The field shows "Alps" at this point, yet the project must receive the title typed before
    // the tick, or unticking later would have nothing to bring back.
    EXPECT_EQ(project->ProjectTitle(), "Summer walks");
    EXPECT_TRUE(project->UseProjectName());
}

TEST_F(EditProject, TitleHoldsAtMost75Characters)
{
    Load();
    dlg->txtProjectTitle->setFocus();
    // Leaves room for one more character: "b" becomes the 75th and "c" is dropped.
    dlg->txtProjectTitle->setText(QString(74, QLatin1Char('a')));
    QTest::keyClick(dlg->txtProjectTitle, Qt::Key_End);
    QTest::keyClicks(dlg->txtProjectTitle, "bc");
    EXPECT_EQ(dlg->txtProjectTitle->text(), QString(74, QLatin1Char('a')) + "b");
    QTest::keyClick(dlg->txtProjectTitle, Qt::Key_Return); // no line in a one-line box
    EXPECT_EQ(dlg->txtProjectTitle->text().size(), 75);
    // Return must not press a default button and close the dialog either.
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(EditProject, UndoRedoAndClipboardThroughKeysMenuAndButtons)
{
    Load();
    auto* desc = dlg->txtProjectDesc;
    desc->setFocus();
    desc->selectAll();
    QTest::keyClicks(desc, "one two");
    EXPECT_TRUE(dlg->cmdUndoText->isEnabled());
    QTest::keyClick(desc, Qt::Key_Z, Qt::ControlModifier);
    // Typing is undone word by word, so one step removes "two" and keeps "one " with its space.
    EXPECT_EQ(desc->toPlainText(), "one ");
    QTest::keyClick(desc, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(desc->toPlainText(), "one two");
    // Select all and copy by keys, cut through the menu, paste by the button.
    QTest::keyClick(desc, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(desc, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "one two");
    // The menu is never opened here, so its items are updated by hand. Triggering a disabled
    // action does nothing, and the cut would silently not happen.
    dlg->UpdateEditMenu();
    EXPECT_TRUE(dlg->mnuEditCut->isEnabled());
    dlg->mnuEditCut->trigger();
    EXPECT_EQ(desc->toPlainText(), "");
    // Calls the timer's handler directly instead of waiting for a tick; the Paste button must be
    // enabled afterwards for the clicks below to work.
    dlg->tmrClipBoard_Timer();
    ASSERT_TRUE(dlg->cmdPasteText->isEnabled());
    QTest::mouseClick(dlg->cmdPasteText, Qt::LeftButton);
    QTest::mouseClick(dlg->cmdPasteText, Qt::LeftButton);
    EXPECT_EQ(desc->toPlainText(), "one twoone two");
    // Every step of the menu, keys and buttons is undone through the one stack.
    QTest::mouseClick(dlg->cmdUndoText, Qt::LeftButton);
    QTest::keyClick(desc, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(desc->toPlainText(), "");
    // The two undos above took back the two pastes and left the box empty, so this third one takes
    // back the cut.
    dlg->mnuEditUndo->trigger();
    EXPECT_EQ(desc->toPlainText(), "one two");
    QTest::keyClick(desc, Qt::Key_V, Qt::ControlModifier); // the box's own paste never runs: one step
    EXPECT_EQ(desc->toPlainText(), "one twoone two");
    EXPECT_TRUE(dlg->DataChanged());
}

TEST_F(EditProject, RightClickShowsTheDialogsEditMenu)
{
    Load();
    // Opening the menu doesn't block, so the test can look at it next. It is closed before the
    // second click, which has to work out the enabled items anew for the title box.
    QTest::mouseClick(dlg->txtPreparedBy, Qt::RightButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_TRUE(dlg->mnuEdit->isVisible());
    EXPECT_FALSE(dlg->mnuEditSpellCheck->isEnabled()); // not for the prepared-by box
    dlg->mnuEdit->close();
    QTest::mouseClick(dlg->txtProjectTitle, Qt::RightButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_TRUE(dlg->mnuEditSpellCheck->isEnabled());
    dlg->mnuEdit->close();
}

TEST_F(EditProject, SpellCheckMakesOneUndoStepAWord)
{
    project->setProjectTitle(QStringLiteral("Teh quik walk"));
    fixes = {{"Teh", "The"}, {"quik", "quick"}};
    Load();
    dlg->txtProjectTitle->setFocus();
    // Position 4 is the start of the second word. The check must bring back both the focus and
    // this position after replacing text.
    dlg->txtProjectTitle->setCursorPosition(4);
    QTest::keyClick(dlg->txtProjectTitle, Qt::Key_F7);
    EXPECT_EQ(dlg->txtProjectTitle->text(), "The quick walk");
    EXPECT_EQ(dlg->UndoStack()->Count(), 2);
    EXPECT_EQ(QApplication::focusWidget(), dlg->txtProjectTitle);
    EXPECT_EQ(dlg->txtProjectTitle->cursorPosition(), 4);
    EXPECT_TRUE(dlg->DataChanged());
    // Undo runs backwards through the corrections: first "quick" returns to "quik", then "The" to
    // "Teh".
    dlg->EditUndo();
    EXPECT_EQ(dlg->txtProjectTitle->text(), "The quik walk");
    dlg->EditUndo();
    EXPECT_EQ(dlg->txtProjectTitle->text(), "Teh quik walk");
}

TEST_F(EditProject, FailedSpellCheckKeepsItsCorrections)
{
    // An empty title isn't checked, so the description is the only text that meets the failing
    // speller.
    project->setProjectTitle(QString());
    project->setProjectDesc(QStringLiteral("A wrod here"));
    fixes = {{"wrod", "word"}};
    failAfter = true;
    Load();
    dlg->SpellCheckFields();
    EXPECT_EQ(dlg->txtProjectDesc->toPlainText(), "A word here");
    EXPECT_EQ(dlg->UndoStack()->Count(), 1);
    ASSERT_FALSE(sui.ui.shown.empty());
    EXPECT_TRUE(sui.ui.shown.back().prompt.startsWith("Error: Could not complete spell check.\r\n\r\n"));
    // The message ends with the text and the number that the speller raised.
    EXPECT_TRUE(sui.ui.shown.back().prompt.endsWith("The spelling engine stopped- (440)"));
    EXPECT_EQ(sui.ui.shown.back().title, "Spell Check");
}

TEST_F(EditProject, NoSpellingOrEmptyTextsChecksNothing)
{
    project->setProjectTitle(QString());
    project->setProjectDesc(QString());
    Load();
    // Spelling is available here but both texts are empty; further down there is text but spelling
    // is off. Each condition alone must keep the speller from running.
    QTest::keyClick(dlg->txtProjectDesc, Qt::Key_F7);
    EXPECT_EQ(checks, 0);
    dlg->setSpellingAvail(false);
    dlg->txtProjectDesc->setPlainText("words");
    dlg->SpellCheckFields();
    EXPECT_EQ(checks, 0);
    EXPECT_FALSE(dlg->CanSpellCheck());
}

TEST_F(EditProject, DictionaryEditorGivesItsWordsToTheProgramDictionary)
{
    auto file = std::make_shared<clsDictionaryFile>();
    file->setFilePath(QStringLiteral("/tmp/QXZ.dic"));
    // The dictionary file and the custom dictionary option belong to the whole program, so both
    // are reset at the end to keep other tests unaffected.
    setProgramDictionaryFile(file);
    clsOptions::instance().setSpellUseCustDict(true);
    auto words = std::make_shared<clsDictionary>();
    QString askedPath;
    // Returning true with `out` set means the user accepted the words. The dialog must hand this
    // same object on to the program dictionary, which the pointer comparison below checks.
    dlg->setDictionaryEditor([&](QWidget*, const QString& path, std::shared_ptr<clsDictionary>& out) {
        askedPath = path;
        out = words;
        return true;
    });
    Load();
    dlg->txtProjectDesc->setFocus();
    QTest::keyClick(dlg->txtProjectDesc, Qt::Key_F7, Qt::ControlModifier);
    EXPECT_EQ(askedPath, "/tmp/QXZ.dic");
    EXPECT_EQ(file->Dictionary(), words);
    // A dictionary that failed to load is not offered, and the command says why.
    file->setErrorOnLoad(true);
    dlg->UpdateEditMenu();
    EXPECT_FALSE(dlg->mnuEditDictionary->isEnabled());
    // Called directly, since the disabled menu item would not run it and the message could not be
    // seen.
    dlg->EditDictionary();
    EXPECT_TRUE(sui.ui.shown.back().prompt.startsWith("The Custom Dictionary is not Avaliable."));
    clsOptions::instance().setSpellUseCustDict(false);
    setProgramDictionaryFile(nullptr);
}

TEST_F(EditProject, OptionsTickStoredWhateverTheWayOut)
{
    // Starts from a known "False", so that one trigger turns the tick to "True". The option is
    // stored even though the dialog is then cancelled.
    platform::SaveSetting(clsOptions::AppTitle(), "MiscOptions", "UseProjectNameByDefault", "False");
    Show([this] {
        dlg->mnuOptionsUseProjectNameByDefault->trigger();
        QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(platform::GetSetting(clsOptions::AppTitle(), "MiscOptions", "UseProjectNameByDefault"), "True");
}

TEST_F(EditProject, LoadFailureIsShownAndNothingOpens)
{
    dlg->setProject(nullptr);
    // Starts as true, so that false afterwards proves ShowForm set it. Show() isn't used because
    // its steps wait for a visible dialog, and none appears here.
    bool result = true;
    dlg->ShowForm(nullptr, result);
    EXPECT_FALSE(result);
    EXPECT_TRUE(dlg->Cancel());
    ASSERT_EQ(sui.ui.shown.size(), 1u);
    EXPECT_TRUE(sui.ui.shown[0].prompt.endsWith(" - (91)"));
}
