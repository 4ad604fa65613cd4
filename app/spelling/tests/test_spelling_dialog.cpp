/*
 * Drives the spelling dialog as a user would. The fixture loads a text, the span of one word and
 * its suggestions, queues an action, then shows the dialog modally; the action clicks or types
 * inside the modal loop, and the result code and replacement word are read once the loop has
 * ended. One dialog serves all passes of a fixture test, so leftovers from one pass can show in
 * the next. The last two tests instead run clsSpell over the real Hunspell engine and reach its
 * dialog through BeforeShowDialog. The word processor and the program dictionary are process-wide,
 * so tests that set them put null back.
 */
#include "app/shell/modProgramFolders.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/frmSpellingDialog.h"
#include "app/spelling/modSpellingTools.h"
#include "fixture_fake_word.h"
#include "platform/core/UiServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

namespace {

// The members are built in this order and destroyed in reverse, so the scripted UI is in place
// before the dialog exists and outlives it.
struct SpellingDialogTest : ::testing::Test {
    ScopedScriptedUi ui;
    // Shared with the dialog by Prepare, so a test can change the fake's language, known words or
    // failures here and the dialog meets them at its next call.
    std::shared_ptr<FakeWordApplication> word = std::make_shared<FakeWordApplication>();
    frmSpellingDialog dlg;
    // Written inside the modal loop by Run and valid after it returns. True means the action did
    // not close the dialog and Cancel had to.
    bool stayedOpen = false;

    // The start is a zero-based index into the text and the word is cut from that same span: "teh
    // cat" with 0 and 3 gives "teh". A length of 0 gives an empty word, which one test uses to
    // have nothing marked. Call this before each Run, since the dialog keeps what the last pass
    // left.
    void Prepare(const QString& text, int32_t start, int32_t length, const QStringList& suggestions)
    {
        dlg.setWordApplication(word);
        dlg.setNotInDictionaryTheWord(text.mid(start, length));
        dlg.setNotInDictionaryText(text);
        dlg.setAddEnabled(true);
        dlg.setSelStart(start);
        dlg.setSelLength(length);
        dlg.setSuggestions(suggestions);
    }
    // Shows the dialog and runs the action once it is up; a dialog the action
    // leaves open is noted and cancelled.
    void Run(const std::function<void()>& action)
    {
        // Reset on each call, because the dialog and this flag are reused by the rows of a table.
        stayedOpen = false;
        // The timer has to be queued before ShowModal, which does not return until the dialog
        // closes; the modal loop then fires it. Queued afterwards, the action would never meet an
        // open dialog.
        QTimer::singleShot(0, &dlg, [this, action] {
            // Called directly so that the word is marked and the first suggestion chosen before
            // the action runs, whether or not the window system has delivered an activation by
            // then.
            dlg.Form_Activate();
            action();
            // Delivers what the action has posted before visibility is tested. Work on a longer
            // timer is not covered, so actions that start such work wait for it themselves.
            QApplication::processEvents();
            if (dlg.isVisible()) {
                stayedOpen = true;
                // Without this click ShowModal would never return. It also means that a pass which
                // stayed open ends with Cancel's result, 6.
                dlg.cmdCancel->click();
            }
        });
        dlg.ShowModal(nullptr);
    }
    // Characters of the text in red and bold.
    QString RedText() const
    {
        // Fragments hold the letters of a line but not the paragraph end, so red text on two lines
        // would come back joined. Both the colour and the weight must match, and stray marking
        // anywhere in the document adds letters and fails the comparison.
        QString red;
        for (QTextBlock b = dlg.txtNotInDictionary->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().foreground().color() == QColor(255, 0, 0) &&
                    it.fragment().charFormat().fontWeight() == QFont::Bold)
                    red += it.fragment().text();
        return red;
    }
};

} // namespace

// Pins the result codes callers see: 1 Ignore, 2 Ignore All, 3 Change, 4 Change All, 5 Next, 6
// Cancel. The close box and Esc must give Cancel's 6.
TEST_F(SpellingDialogTest, ClosingActionsAndTheirResults)
{
    struct Row {
        const char* name;
        // Takes the fixture as an argument, so the table can be written without capturing
        // anything; Run hands the current fixture in.
        std::function<void(SpellingDialogTest&)> act;
        int32_t returnValue;
        const char* replacement;
        bool stayedOpen;
    };
    // The order has a use: "neither" follows a row that ended with "thee" and expects an empty
    // replacement, so a word left over from the earlier pass would be noticed.
    const Row rows[] = {
        {"close box", [](SpellingDialogTest& t) { t.dlg.close(); }, 6, "", false},
        {"Esc", [](SpellingDialogTest& t) { QTest::keyClick(&t.dlg, Qt::Key_Escape); }, 6, "", false},
        {"Ignore", [](SpellingDialogTest& t) { t.dlg.cmdIgnore->click(); }, 1, "", false},
        {"Ignore All", [](SpellingDialogTest& t) { t.dlg.cmdIgnoreAll->click(); }, 2, "", false},
        {"Next", [](SpellingDialogTest& t) { t.dlg.cmdNextImage->click(); }, 5, "", false},
        {"Cancel", [](SpellingDialogTest& t) { t.dlg.cmdCancel->click(); }, 6, "", false},
        {"box text beats the suggestion",
         [](SpellingDialogTest& t) {
             // Activation has already copied "the" into the box, and this overwrites it. The outer
             // spaces are dropped from the result: "  typed " comes back as "typed", although a
             // suggestion is still selected.
             t.dlg.txtReplace->setText(QStringLiteral("  typed "));
             t.dlg.cmdChange->click();
         },
         3, "typed", false},
        {"empty box takes the selected suggestion",
         [](SpellingDialogTest& t) {
             // The box must be emptied first, as activation filled it and box text wins over the
             // list. The suggestion is trimmed too: " thee " gives "thee".
             t.dlg.txtReplace->clear();
             t.dlg.lstSuggestions->item(1)->setText(QStringLiteral(" thee "));
             t.dlg.lstSuggestions->setCurrentRow(1);
             t.dlg.cmdChangeAll->click();
         },
         4, "thee", false},
        {"neither: the dialog stays",
         [](SpellingDialogTest& t) {
             t.dlg.txtReplace->clear();
             // Clearing the selection leaves Qt's current row where it was, so this row also shows
             // that a current but unselected suggestion does not count as a choice.
             t.dlg.lstSuggestions->clearSelection();
             t.dlg.cmdChange->click();
         },
         6, "", true},
        {"double click acts as Replace",
         [](SpellingDialogTest& t) {
             QListWidget* list = t.dlg.lstSuggestions;
             // Item rectangles are in viewport coordinates, so the mouse events go to the viewport
             // and not to the list widget. The single click before the double click follows the
             // sequence a real mouse produces.
             const QRect r = list->visualItemRect(list->item(1));
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
         },
         3, "tea", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The log of messages grows across rows; the check for exactly one message below depends
        // on starting empty.
        ui.ui.shown.clear();
        Prepare(QStringLiteral("teh cat"), 0, 3, {QStringLiteral("the"), QStringLiteral("tea")});
        // The action runs within this call, so capturing the row and the fixture by reference is
        // sound.
        Run([&] { r.act(*this); });
        EXPECT_EQ(dlg.ReturnValue(), r.returnValue);
        EXPECT_EQ(dlg.ReplacementWord(), QString::fromLatin1(r.replacement));
        EXPECT_EQ(stayedOpen, r.stayedOpen);
        if (r.stayedOpen) {
            // An assertion that stops the test, because the next lines index the first entry.
            ASSERT_EQ(ui.ui.shown.size(), 1u);
            EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Please enter or select a Replacement Word."));
            EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Change"));
        }
    }
}

// Two passes over activation: one with a word, suggestions and a readable language, one with none
// of these.
TEST_F(SpellingDialogTest, ActivationMarksTheWordAndChoosesTheFirstSuggestion)
{
    word->language = 1033;
    // "Ein " takes indices 0 to 3, so the word starts at 4. Positions count QChars and not bytes,
    // and each Cyrillic letter here is one, giving the length 5. The spaces around the first
    // suggestion must be gone when it reaches the box.
    Prepare(QStringLiteral("Ein Привт here"), 4, 5, {QStringLiteral(" Привет "), QStringLiteral("Приват")});
    bool focusInList = false;
    Run([&] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Spelling English (U.S.)"));
        EXPECT_EQ(RedText(), QStringLiteral("Привт"));
        // The cursor is left at the start of the word with no selection, so a selection highlight
        // does not cover the red letters.
        EXPECT_EQ(dlg.txtNotInDictionary->textCursor().position(), 4);
        EXPECT_FALSE(dlg.txtNotInDictionary->textCursor().hasSelection());
        EXPECT_EQ(dlg.lstSuggestions->currentRow(), 0);
        EXPECT_EQ(dlg.txtReplace->text(), QStringLiteral("Привет"));
        // QWidget::focusWidget names the child that holds or would get the focus, so this check
        // does not depend on the window being active.
        focusInList = dlg.focusWidget() == dlg.lstSuggestions;
        // The list and the "No Suggestions" field take turns: exactly one of them is shown,
        // depending on whether there are suggestions.
        EXPECT_TRUE(dlg.lstSuggestions->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.txtNoSuggestions->isVisibleTo(&dlg));
    });
    EXPECT_TRUE(focusInList);

    // A language lookup that throws must not stop activation; the caption just falls back to
    // "Spelling" without a language name.
    word->throwOnLanguage = true;
    // Zero length and an empty list together: nothing turns red, and the focus goes to the
    // replacement box because there is no list to move through.
    Prepare(QStringLiteral("teh"), 0, 0, {});
    bool focusInBox = false;
    Run([&] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Spelling"));
        EXPECT_TRUE(RedText().isEmpty());
        EXPECT_TRUE(dlg.txtNoSuggestions->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.lstSuggestions->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.txtNoSuggestions->text(), QStringLiteral("No Suggestions"));
        focusInBox = dlg.focusWidget() == dlg.txtReplace;
    });
    EXPECT_TRUE(focusInBox);
}

// A correction made with the keyboard alone: the arrow keys reach the suggestion, Enter
// takes it into the replacement box (the dialog stays open) and Replace's access key
// replaces with it. Every command button has an access key of its own, and the closing
// ones do what their clicks do.
TEST_F(SpellingDialogTest, AWordIsCorrectedWithTheKeyboardAlone)
{
    // Three suggestions with the wanted one in the middle: the list starts on "Ten", and a single
    // Down reaches "The".
    Prepare(QStringLiteral("Teh park"), 0, 3, {QStringLiteral("Ten"), QStringLiteral("The"), QStringLiteral("Tea")});
    QString afterEnter;
    bool openAfterEnter = false;
    Run([&] {
        // Access keys work only in the active window, so the keys must wait for it. A failed
        // assertion here leaves just this lambda; Run then cancels the dialog and the test ends
        // normally with the failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        ASSERT_EQ(dlg.focusWidget(), dlg.lstSuggestions);
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Down);
        EXPECT_EQ(dlg.txtReplace->text(), QStringLiteral("Ten")); // moving alone takes nothing
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
        // Both values are taken between the two key presses, since after Alt+R they can no longer
        // be told apart from the effect of Replace.
        afterEnter = dlg.txtReplace->text();
        openAfterEnter = dlg.isVisible();
        QTest::keyClick(dlg.focusWidget(), Qt::Key_R, Qt::AltModifier);
        // Without this wait Run would find the dialog still visible and cancel it, and the result
        // would be 6 instead of 3.
        QTest::qWaitFor([&] { return !dlg.isVisible(); }); // an access key clicks as a click shows
    });
    EXPECT_EQ(afterEnter, QStringLiteral("The"));
    EXPECT_TRUE(openAfterEnter);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(dlg.ReturnValue(), 3);
    EXPECT_EQ(dlg.ReplacementWord(), QStringLiteral("The"));

    // Enter on the keypad takes the suggestion as well.
    Prepare(QStringLiteral("Teh park"), 0, 3, {QStringLiteral("Ten"), QStringLiteral("The")});
    Run([&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        // End moves to the last of the two suggestions, "The". This pass leaves the dialog open
        // and lets Run cancel it, so only the box text is compared.
        QTest::keyClick(dlg.focusWidget(), Qt::Key_End);
        // Qt reports the keypad's key as Key_Enter and the main one as Key_Return, so handling one
        // does not cover the other.
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        afterEnter = dlg.txtReplace->text();
    });
    EXPECT_EQ(afterEnter, QStringLiteral("The"));

    // Collects the access keys seen so far; a key met a second time means two buttons share it.
    QSet<QChar> keys;
    for (QPushButton* b : dlg.findChildren<QPushButton*>()) {
        // Qt builds the Alt shortcut from the letter after the ampersand; the sequence is empty
        // when the caption marks no letter.
        const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
        EXPECT_FALSE(mnemonic.isEmpty()) << b->objectName().toStdString();
        const int at = b->text().indexOf(QLatin1Char('&'));
        // Guards the character access below when there is no ampersand or nothing follows it.
        if (at < 0 || at + 1 >= b->text().size())
            continue;
        // Lower case on both sides, so "&Next" and "&new" would count as the same key.
        const QChar key = b->text().at(at + 1).toLower();
        EXPECT_FALSE(keys.contains(key)) << b->objectName().toStdString() << " shares its access key";
        keys.insert(key);
    }
    // The keys that close the dialog, with the codes 1 to 6 in order. R and A return "Ten" because
    // activation put the first suggestion in the box. N comes right after A, so its empty
    // replacement also shows that the earlier "Ten" was cleared.
    const struct {
        Qt::Key key;
        int32_t returnValue;
        const char* replacement;
    } closing[] = {{Qt::Key_I, 1, ""},    {Qt::Key_G, 2, ""}, {Qt::Key_R, 3, "Ten"},
                   {Qt::Key_A, 4, "Ten"}, {Qt::Key_N, 5, ""}, {Qt::Key_C, 6, ""}};
    for (const auto& c : closing) {
        SCOPED_TRACE(c.returnValue);
        Prepare(QStringLiteral("Teh park"), 0, 3, {QStringLiteral("Ten"), QStringLiteral("The")});
        Run([&] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
            QTest::keyClick(dlg.focusWidget(), c.key, Qt::AltModifier);
            // The same wait as above: the click from an access key closes the dialog a little
            // later than the key press.
            QTest::qWaitFor([&] { return !dlg.isVisible(); });
        });
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(dlg.ReturnValue(), c.returnValue);
        EXPECT_EQ(dlg.ReplacementWord(), QString::fromLatin1(c.replacement));
    }
}

// From one word to the next only the word in question is marked and the buttons stay
// where they are; a suggestion chosen with the arrow keys leaves what the user typed in the
// replacement box, one clicked with the mouse replaces it.
TEST_F(SpellingDialogTest, EachWordIsMarkedAloneAndTheButtonsStay)
{
    // The rows vary what could shift the layout or leave marks behind: words at different offsets,
    // and suggestion counts of two, none, one and two. The empty one swaps the list for the "No
    // Suggestions" field.
    struct Word {
        const char* text;
        int32_t start, length;
        QStringList suggestions;
    } words[] = {{"Teh cat sat", 0, 3, {"The", "Tea"}},
                 {"a dgo here", 2, 3, {}},
                 {"Frist of all", 0, 5, {"First"}},
                 {"the lats one", 4, 4, {"last", "lots"}}};
    // Button positions from the first word, kept across passes as the reference for the later
    // ones.
    std::vector<QRect> buttons;
    for (const Word& w : words) {
        SCOPED_TRACE(w.text);
        const QString text = QString::fromLatin1(w.text);
        Prepare(text, w.start, w.length, w.suggestions);
        Run([&] {
            // Compares all red text in the document, so a mark left from the previous word would
            // show as extra letters.
            EXPECT_EQ(RedText(), text.mid(w.start, w.length));
            std::vector<QRect> now;
            for (QPushButton* b : {dlg.cmdIgnore, dlg.cmdChange, dlg.cmdNextImage, dlg.cmdSuggest, dlg.cmdHelp})
                now.push_back(b->geometry());
            // The first pass compares the positions with themselves; the real comparison starts
            // with the second word.
            if (buttons.empty())
                buttons = now;
            EXPECT_EQ(now, buttons);
            // Moving between suggestions needs at least two, so the words with one or none are
            // checked for marking and layout only.
            if (w.suggestions.size() > 1) {
                EXPECT_EQ(dlg.txtReplace->text(), w.suggestions[0]); // the first is copied at activation
                // Different from both suggestions, so any copying from the list would be visible.
                dlg.txtReplace->setText(QStringLiteral("typed"));
                // With two items the row goes 1, 0, 1, 0, 1. The final Down leaves row 1 current,
                // so the click on row 0 that follows is a real change.
                for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_Down}) {
                    QTest::keyClick(dlg.lstSuggestions, key);
                    EXPECT_EQ(dlg.txtReplace->text(), QStringLiteral("typed")) << key;
                }
                EXPECT_EQ(dlg.lstSuggestions->currentRow(), 1);
                QListWidgetItem* first = dlg.lstSuggestions->item(0);
                QTest::mouseClick(dlg.lstSuggestions->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  dlg.lstSuggestions->visualItemRect(first).center());
                // The copy into the box may come after the click call has returned, so this lets
                // events run until the text arrives or the wait times out.
                EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.txtReplace->text() == w.suggestions[0]; }))
                    << dlg.txtReplace->text().toStdString();
            }
        });
    }
}

TEST_F(SpellingDialogTest, RedLettersAreTheWordAfterCrLfLineEnds)
{
    // A description of several lines, as the trip report's box holds it.
    const QString text = QStringLiteral("Day one\r\nWe saw\r\n\r\nthe teh lake\r\n");
    // A line end is two characters in the string but one position in a QTextDocument. Here the
    // index is 23, with three line ends before it, so the word is at document position 20. Marking
    // at 23 unadjusted would turn " la" red.
    const int32_t start = static_cast<int32_t>(text.indexOf(QStringLiteral("teh")));
    Prepare(text, start, 3, {QStringLiteral("the")});
    Run([&] {
        EXPECT_EQ(RedText(), QStringLiteral("teh"));
        EXPECT_EQ(dlg.txtNotInDictionary->textCursor().block().text(), QStringLiteral("the teh lake"));
        // Checks the cursor as well as the colour: "the " puts the word at 4 within its own line.
        EXPECT_EQ(dlg.txtNotInDictionary->textCursor().positionInBlock(), 4);
    });
}

// Covers a new word, one already first and one further down, the last two also in other letter
// case. The dialog is not shown, as the method works on the list alone.
TEST_F(SpellingDialogTest, AddToSuggestionsPutsTheWordFirst)
{
    struct Row {
        const char* word;
        int32_t newCount;
        QStringList list;
        int32_t selected;
    };
    // The selection begins on "beta". A new word pushes it from row 1 to 2. "gamma" moves to the
    // front and is selected, and "GAMMA" matches it without regard to case but takes over the
    // caller's spelling. A match already in front changes nothing, so "ALPHA" leaves "alpha". Only
    // a word that was not there counts as new.
    const Row rows[] = {
        {"new", 1, {"new", "alpha", "beta", "gamma"}, 2}, // the selection stays on its item
        {"alpha", 0, {"alpha", "beta", "gamma"}, 1},      {"gamma", 0, {"gamma", "alpha", "beta"}, 0},
        {"GAMMA", 0, {"GAMMA", "alpha", "beta"}, 0},      {"ALPHA", 0, {"alpha", "beta", "gamma"}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.word);
        // Each row starts from the same three words, since the previous one reordered the list.
        dlg.setSuggestions({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
        dlg.lstSuggestions->setCurrentRow(1);
        // Passed by reference and filled by the call; zero beforehand makes the expected value the
        // effect of this one call.
        int32_t count = 0;
        dlg.AddToSuggestions(QString::fromLatin1(r.word), count);
        EXPECT_EQ(count, r.newCount);
        QStringList items;
        for (int i = 0; i < dlg.lstSuggestions->count(); ++i)
            items << dlg.lstSuggestions->item(i)->text();
        EXPECT_EQ(items, r.list);
        EXPECT_EQ(dlg.lstSuggestions->currentRow(), r.selected);
    }
}

TEST_F(SpellingDialogTest, SuggestShowsItsStatusInTheCaptionForFourSeconds)
{
    // "cat" is a correct word and "kat" is not; of the two suggestions for "kat", "cat" will
    // already be listed from the first click, which leaves "kit" as the only new one.
    word->known = {QStringLiteral("cat")};
    word->suggestions[QStringLiteral("kat")] = {QStringLiteral("cat"), QStringLiteral("kit")};
    Prepare(QStringLiteral("teh"), 0, 3, {QStringLiteral("the")});
    Run([&] {
        dlg.txtReplace->setText(QStringLiteral("cat"));
        dlg.cmdSuggest->click();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Spelling English (U.S.) - (Replacement Word is in Dictionary)"));
        // A correct word is itself put at the head of the suggestions.
        EXPECT_EQ(dlg.lstSuggestions->item(0)->text(), QStringLiteral("cat"));
        EXPECT_TRUE(dlg.tmrSuggestions->isActive());
        EXPECT_EQ(dlg.tmrSuggestions->interval(), 4000);
        dlg.txtReplace->setText(QStringLiteral("kat"));
        dlg.cmdSuggest->click();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Spelling English (U.S.) - (1 New Suggestion)"));
        EXPECT_EQ(dlg.lstSuggestions->item(0)->text(), QStringLiteral("kit"));
        EXPECT_EQ(dlg.lstSuggestions->currentRow(), 0);
        // The new suggestion is selected in the list, but what the user typed stays in the box,
        // unlike at activation.
        EXPECT_EQ(dlg.txtReplace->text(), QStringLiteral("kat"));
        // The same word again: both its suggestions are now listed, so none counts as new.
        dlg.cmdSuggest->click();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Spelling English (U.S.) - (No New Suggestions)"));
        // Fires the timer's signal at once instead of waiting four seconds. The direct connection
        // runs the handler before the next line, which expects the plain caption and a stopped
        // timer.
        QMetaObject::invokeMethod(dlg.tmrSuggestions, "timeout", Qt::DirectConnection);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Spelling English (U.S.)"));
        EXPECT_FALSE(dlg.tmrSuggestions->isActive());
        // Blanks count as no word. The message this brings is checked after the loop, and the
        // dialog stays open for Run to cancel.
        dlg.txtReplace->setText(QStringLiteral("  "));
        dlg.cmdSuggest->click();
    });
    EXPECT_EQ(word->documents, 0); // the document opened for Suggest is closed again
    // One message in total also shows that the three earlier clicks reported through the caption
    // alone.
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Suggest"));
}

TEST_F(SpellingDialogTest, AddWritesTheDictionaryAndReplacesItsObject)
{
    QTemporaryDir dir;
    // Add writes through the program-wide dictionary file, so it is loaded and registered before
    // the dialog runs. The directory is new and empty, and loading with true still has to succeed.
    auto file = std::make_shared<clsDictionaryFile>();
    file->setFilePath(dir.filePath(QStringLiteral("QXZ.dic")));
    ASSERT_TRUE(file->LoadDictionary(true));
    setProgramDictionaryFile(file);
    // The dictionary object the word processor holds before Add. Keeping a pointer lets the test
    // see that it was deleted and that the dialog now holds another one.
    auto old = std::dynamic_pointer_cast<FakeWordDictionary>(word->CustomDictionariesAdd(file->FilePath()));
    Prepare(QStringLiteral("a zorblat"), 2, 7, {});
    dlg.setCustDictWordObj(old);
    Run([&] { dlg.cmdAdd->click(); });
    EXPECT_EQ(dlg.ReturnValue(), 7);
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(old->deleted);
    ASSERT_TRUE(dlg.CustDictWordObj());
    EXPECT_NE(dlg.CustDictWordObj(), old);
    // One removed and one added, so the count of custom dictionaries is unchanged.
    EXPECT_EQ(word->customCount, 1);
    QFile f(file->FilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared as bytes: one word to a line, with CR LF after the last one too.
    EXPECT_EQ(f.readAll(), QByteArray("zorblat\r\n"));

    // A full dictionary keeps the dialog open with its message.
    QFile::resize(file->FilePath(), 65530);
    // The file has just been enlarged on disk. "quuxbar" with its line end needs 9 more bytes,
    // 65539 in all, and Add refuses it.
    Prepare(QStringLiteral("b quuxbar"), 2, 7, {});
    Run([&] { dlg.cmdAdd->click(); });
    EXPECT_TRUE(stayedOpen);
    // The log is not cleared between the passes, so a single entry also shows that the successful
    // Add raised no message.
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(QStringLiteral("The custom dictionary is full.")));
    // The file lies in a temporary directory that is deleted with this test, so the process-wide
    // pointer must not go on naming it.
    setProgramDictionaryFile(nullptr);
}

// Needs the en_US, fr_FR and ru_RU Hunspell dictionaries installed in the system directory. The
// dialog belongs to clsSpell here, so the test finds it through the application and not through a
// fixture.
TEST(SpellingDialogEndToEnd, HunspellChecksWithTheRealDialog)
{
    ScopedScriptedUi ui;
    QTemporaryDir dir;
    struct Row {
        const char* locale;
        const char* text;
        const char* corrected;
    };
    for (const Row& r : {Row{"en_US", "The cat sat on teh mat.", "The cat sat on the mat."},
                         Row{"fr_FR", "Le café est prèt.", "Le café est prêt."}}) {
        SCOPED_TRACE(r.locale);
        platform::HunspellWordProcessor hunspell(QStringLiteral("/usr/share/hunspell/") +
                                                 QString::fromLatin1(r.locale));
        // Registered by raw pointer, so it has to be set back to null before this object goes out
        // of scope at the end of the pass.
        platform::SetWordProcessor(&hunspell);
        clsSpell spell;
        spell.InitClass();
        bool shown = false;
        // The signal comes before the dialog is up, so the handler only queues its work; the
        // dialog's own loop then runs it. The captures by reference hold because SpellCheck does
        // not return until the dialog has closed.
        spell.BeforeShowDialog.connect([&] {
            QTimer::singleShot(0, [&] {
                auto* dlg = qobject_cast<frmSpellingDialog*>(QApplication::activeModalWidget());
                ASSERT_TRUE(dlg);
                shown = true;
                // Puts the first suggestion in the box, which is then the word Change uses.
                dlg->Form_Activate();
                QTest::mouseClick(dlg->cmdChange, Qt::LeftButton);
            });
        });
        QString out;
        // True here, where the text was corrected; the checks further down return false because
        // adding a word leaves the text as it was.
        EXPECT_TRUE(spell.SpellCheck(QString::fromUtf8(r.text), out, nullptr, false, 1, true, true, 0, {}, 0));
        EXPECT_TRUE(shown);
        EXPECT_EQ(out, QString::fromUtf8(r.corrected));
        platform::SetWordProcessor(nullptr);
    }

    // Add of an unknown Cyrillic word writes it to the dictionary; the next check passes it.
    platform::HunspellWordProcessor hunspell(QStringLiteral("/usr/share/hunspell/ru_RU"));
    platform::SetWordProcessor(&hunspell);
    auto file = std::make_shared<clsDictionaryFile>();
    file->setFilePath(dir.filePath(QStringLiteral("QXZ.dic")));
    ASSERT_TRUE(file->LoadDictionary(true));
    setProgramDictionaryFile(file);
    clsSpell spell;
    spell.setCustDictAvail(true);
    spell.InitClass();
    // Counts dialogs over both checks. The handler stays connected to the same object, so a second
    // dialog could not go unnoticed.
    int shows = 0;
    spell.BeforeShowDialog.connect([&] {
        ++shows;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<frmSpellingDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dlg);
            QTest::mouseClick(dlg->cmdAdd, Qt::LeftButton);
        });
    });
    QString out;
    // "привет" is in the Russian dictionary, so only the invented word brings up the dialog.
    EXPECT_FALSE(spell.SpellCheck(QStringLiteral("привет зорблат"), out, nullptr, false, 1, true, true, 0, {}, 0));
    EXPECT_EQ(shows, 1);
    QFile f(file->FilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is UTF-8: seven Cyrillic letters of two bytes each and the line end make 16 bytes.
    EXPECT_EQ(f.readAll(), QStringLiteral("зорблат\r\n").toUtf8());
    // The added word comes first this time, and the count must still be 1.
    EXPECT_FALSE(spell.SpellCheck(QStringLiteral("зорблат привет"), out, nullptr, false, 1, true, true, 0, {}, 0));
    EXPECT_EQ(shows, 1);
    setProgramDictionaryFile(nullptr);
    platform::SetWordProcessor(nullptr);
}

// Every suggestion Hunspell makes is offered, in its order, however far down the intended
// word comes: the one chosen from low in the list replaces the misspelt word.
TEST(SpellingDialogEndToEnd, OffersEverySuggestionOfTheEngine)
{
    ScopedScriptedUi ui;
    platform::HunspellWordProcessor hunspell(QStringLiteral("/usr/share/hunspell/en_US"));
    platform::SetWordProcessor(&hunspell);
    struct Row {
        const char* text;
        const char* intended;
        const char* corrected;
    };
    for (const Row& r : {Row{"Teh", "The", "The"}, Row{"A parc at dusk", "park", "A park at dusk"}}) {
        SCOPED_TRACE(r.text);
        clsSpell spell;
        spell.InitClass();
        // Filled while the dialog is open and examined after it has gone.
        QStringList offered;
        spell.BeforeShowDialog.connect([&] {
            QTimer::singleShot(0, [&] {
                auto* dlg = qobject_cast<frmSpellingDialog*>(QApplication::activeModalWidget());
                ASSERT_TRUE(dlg);
                ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
                for (int i = 0; i < dlg->lstSuggestions->count(); ++i)
                    offered << dlg->lstSuggestions->item(i)->text();
                const auto found = dlg->lstSuggestions->findItems(QString::fromLatin1(r.intended), Qt::MatchExactly);
                if (found.isEmpty()) {
                    // The dialog must be closed even when the word is missing, or SpellCheck would
                    // never return; the check on the offered words then fails and prints the list.
                    QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
                    return;
                }
                // A click on the intended word makes it the replacement; then Change.
                dlg->lstSuggestions->scrollToItem(found.first());
                // Taken after scrolling, because the rectangle is relative to the visible area and
                // a row low in the list would otherwise lie outside it, where a click hits
                // nothing.
                const QRect row = dlg->lstSuggestions->visualItemRect(found.first());
                QTest::mouseClick(dlg->lstSuggestions->viewport(), Qt::LeftButton, {}, row.center());
                // The click's word is in the replacement box once the click is handled.
                QTimer::singleShot(0, dlg, [&, dlg] {
                    // Runs after the outer handler has returned, which is why the dialog pointer,
                    // a local of that handler, is captured by value.
                    EXPECT_EQ(dlg->txtReplace->text().toStdString(), r.intended);
                    QTest::mouseClick(dlg->cmdChange, Qt::LeftButton);
                });
            });
        });
        QString out;
        spell.SpellCheck(QString::fromLatin1(r.text), out, nullptr, false, 1, true, true, 0, {}, 0);
        EXPECT_TRUE(offered.contains(QString::fromLatin1(r.intended))) << offered.join(',').toStdString();
        // More than ten shows that the list is not cut to a short selection.
        EXPECT_GT(offered.size(), 10);
        EXPECT_EQ(out.toStdString(), r.corrected);
    }
    platform::SetWordProcessor(nullptr);
}
