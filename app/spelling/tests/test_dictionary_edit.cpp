/*
 * Drives the dictionary editor and compares its list, its message boxes, the stored settings and
 * the bytes of the dictionary file with what is expected. Each test hands a lambda to Run, which
 * shows the editor and executes the lambda from inside the editor's own event loop. Questions
 * asked by the editor are answered from the queue in ui.ui.answers, and what it showed is recorded
 * in ui.ui.shown. SetUp rewrites the file and three stored settings first, because both outlive an
 * editor.
 */
#include "app/shell/modSlideShow.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/frmDictionaryEdit.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString kSection = QStringLiteral("DictionaryEdit");

// path is initialised from dir, so dir has to stay declared before it.
struct DictionaryEditTest : ::testing::Test {
    ScopedScriptedUi ui;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("QXZ.dic"));
    bool stayedOpen = false;

    void SetUp() override
    {
        // Unsorted and of mixed case: the list must read alpha, bravo, Charlie, delta, while a
        // session that saves nothing must leave the file in this very order.
        Write("delta\r\nalpha\r\nCharlie\r\nbravo\r\n");
        // Settings persist from one test to the next: one test ends with AfterAddOption at 2 and
        // AutoSelect at False, which would change how the following ones behave.
        platform::SaveSetting(ShellAppTitle(), kSection, QStringLiteral("AfterAddOption"), QStringLiteral("0"));
        platform::SaveSetting(ShellAppTitle(), kSection, QStringLiteral("AutoSelect"), QStringLiteral("True"));
        platform::SaveSetting(ShellAppTitle(), kSection, QStringLiteral("AutoSearchIsCaseSensitive"),
                              QStringLiteral("True"));
    }
    void Write(const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read()
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Shows the editor and runs the action; one left open is closed with Cancel and No.
    bool Run(frmDictionaryEdit& ed, const std::function<void()>& action)
    {
        stayedOpen = false;
        ed.setFilePath(path);
        // The timer is queued before ShowForm blocks, so the action runs once the editor's event
        // loop turns. With ed as context the call is dropped if the editor is destroyed first.
        QTimer::singleShot(0, &ed, [&, action] {
            action();
            // Handles what the action queued, such as a pending close, before visibility is
            // judged.
            QApplication::processEvents();
            if (ed.isVisible()) {
                stayedOpen = true;
                // The No goes behind answers the action left unused. With no change pending Cancel
                // asks nothing, and the No remains in the queue.
                ui.ui.answers.push_back(vbNo);
                ed.cmdCancel->click();
            }
        });
        bool result = false;
        ed.ShowForm(nullptr, result);
        return result;
    }
    // Makes the selection exactly these rows, counted from 0 in displayed order. The rows have to
    // exist, since topLevelItem gives null past the end.
    void Select(frmDictionaryEdit& ed, std::initializer_list<int> rows)
    {
        ed.ListView1->clearSelection();
        for (int r : rows)
            ed.ListView1->topLevelItem(r)->setSelected(true);
    }
};

} // namespace

// Each row opens a new editor on the same four words. An accepted word is not saved, because Run
// finds the editor open and closes it with No.
TEST_F(DictionaryEditTest, AddChecksTheNewWord)
{
    struct Row {
        const char* word;
        const char* message; // empty: added
        bool dataChanged;
    };
    // Floating-point parsers accept "nan" and "inf" as numbers, so these two rows show that such
    // words are still taken as words, while "123" is refused for having no letter.
    const Row rows[] = {
        {"  ", "Please enter a New Word to Add.", false},
        {"123", "Words must contain at least one letter.", false},
        {"ab cd", "Words cannot contain spaces.", false},
        {"bravo", "The word is already in the dictionary.", false},
        {"café", "", true},
        {"nan", "", true},
        {"inf", "", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.word);
        ui.ui.shown.clear();
        frmDictionaryEdit ed;
        Run(ed, [&] {
            ed.txtNewWord->setText(QString::fromUtf8(r.word));
            ed.cmdAdd->click();
            EXPECT_EQ(ed.DataChanged(), r.dataChanged);
            EXPECT_EQ(ed.cmdApply->isEnabled(), r.dataChanged);
            if (*r.message) {
                ASSERT_GE(ui.ui.shown.size(), 1u);
                EXPECT_EQ(ui.ui.shown[0].prompt, QString::fromUtf8(r.message));
                EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Add"));
            } else {
                EXPECT_TRUE(ed.ListedWords().contains(QString::fromUtf8(r.word)));
                EXPECT_EQ(ed.SelectedWords(), QStringList{QString::fromUtf8(r.word)});
            }
            // A refused duplicate still moves the selection to the entry already listed.
            if (QString::fromUtf8(r.word) == QLatin1String("bravo")) {
                EXPECT_EQ(ed.SelectedWords(), QStringList{QStringLiteral("bravo")});
            }
        });
    }
}

TEST_F(DictionaryEditTest, TheListShowsEachWordOfTheDictionaryOnce)
{
    // "cafÉ" is the key of "café": the list holds one of them, as the file will.
    Write("café\r\n");
    frmDictionaryEdit ed;
    EXPECT_FALSE(Run(ed, [&] {
        ed.txtNewWord->setText(QStringLiteral("cafÉ"));
        ed.cmdAdd->click();
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("The word is already in the dictionary."));
        EXPECT_EQ(ed.ListedWords(), QStringList{QStringLiteral("café")});
        EXPECT_EQ(ed.SelectedWords(), QStringList{QStringLiteral("café")});
        EXPECT_FALSE(ed.DataChanged());
        ed.cmdCancel->click();
    }));

    // Both spellings share one key, so "café", the first in the file, stands for the two at row 1,
    // after "alpha". Removing it and saving drops both lines, which leaves "alpha" alone in the
    // file.
    Write("café\r\ncafÉ\r\nalpha\r\n");
    ui.ui.shown.clear();
    ui.ui.answers = {vbYes};
    frmDictionaryEdit ed2;
    EXPECT_TRUE(Run(ed2, [&] {
        EXPECT_EQ(ed2.ListedWords(), (QStringList{QStringLiteral("alpha"), QStringLiteral("café")}));
        Select(ed2, {1});
        ed2.cmdRemove->click();
        EXPECT_EQ(ed2.ListedWords(), QStringList{QStringLiteral("alpha")});
        ed2.cmdOk->click();
    }));
    EXPECT_EQ(Read(), QByteArray("alpha\r\n"));
}

TEST_F(DictionaryEditTest, WhatAddLeavesInTheBox)
{
    // Option 0 empties the box, 1 keeps the word and selects it, 2 keeps it without a selection.
    for (int32_t option : {0, 1, 2}) {
        SCOPED_TRACE(option);
        frmDictionaryEdit ed;
        Run(ed, [&] {
            ed.setAfterAddOption(option);
            // Gives echoa, echob and echoc. OK writes the word to the file shared by the passes,
            // so a repeated one would be refused as a duplicate.
            const QString word = QStringLiteral("echo%1").arg(QChar(u'a' + option));
            ed.txtNewWord->setText(word);
            ed.cmdAdd->click();
            EXPECT_TRUE(ed.DataChanged());
            EXPECT_EQ(ed.txtNewWord->text(), option == 0 ? QString() : word);
            EXPECT_EQ(ed.txtNewWord->selectedText(), option == 1 ? word : QString());
            ed.cmdOk->click();
        });
        EXPECT_EQ(platform::GetSetting(ShellAppTitle(), kSection, QStringLiteral("AfterAddOption")),
                  QString::number(option));
    }
}

TEST_F(DictionaryEditTest, RemoveSelectsTheNeighbour)
{
    // The list reads alpha, bravo, Charlie, delta.
    struct Row {
        std::initializer_list<int> selected;
        QStringList left;
        const char* nowSelected;
    };
    // The selection goes to the word just above the first removed row, or to the new first word
    // when row 0 was removed. Removing row 2 leaves alpha, bravo, delta and selects row 1, bravo;
    // removing all four selects nothing.
    const Row rows[] = {
        {{0}, {"bravo", "Charlie", "delta"}, "bravo"},
        {{0, 1}, {"Charlie", "delta"}, "Charlie"},
        {{2}, {"alpha", "bravo", "delta"}, "bravo"},
        {{2, 3}, {"alpha", "bravo"}, "bravo"},
        {{0, 1, 2, 3}, {}, ""},
    };
    for (const Row& r : rows) {
        frmDictionaryEdit ed;
        Run(ed, [&] {
            ASSERT_EQ(ed.ListedWords(), (QStringList{"alpha", "bravo", "Charlie", "delta"}));
            Select(ed, r.selected);
            ui.ui.answers = {vbYes};
            ed.cmdRemove->click();
            EXPECT_EQ(ed.ListedWords(), r.left);
            EXPECT_EQ(ed.SelectedWords(),
                      *r.nowSelected ? QStringList{QString::fromLatin1(r.nowSelected)} : QStringList{});
            EXPECT_TRUE(ed.DataChanged());
        });
    }
    ui.ui.shown.clear();
    frmDictionaryEdit ed;
    Run(ed, [&] {
        ed.cmdRemove->click();
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Please select one or more words to Remove."));
        ui.ui.answers = {vbNo}; // the default answer
        ed.cmdRemoveAll->click();
        EXPECT_EQ(ui.ui.shown[1].style, vbYesNo + vbExclamation + vbDefaultButton2);
        EXPECT_EQ(ed.ListedWords().size(), 4);
        EXPECT_FALSE(ed.DataChanged());
        ed.cmdCancel->click();
    });
    EXPECT_EQ(ui.ui.shown.size(), 2u); // Cancel without changes asks nothing
}

TEST_F(DictionaryEditTest, ALongListIsEditedWhole)
{
    QByteArray bytes;
    // Zero padding to five digits makes sorted order equal numeric order, so row 0 is w00000. A
    // line takes 8 bytes, six characters plus CR and LF, hence the mid(8) below.
    for (int i = 0; i < 40000; ++i)
        bytes += QStringLiteral("w%1\r\n").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
    Write(bytes);
    frmDictionaryEdit ed;
    EXPECT_TRUE(Run(ed, [&] {
        ASSERT_EQ(ed.ListedWords().size(), 40000);
        Select(ed, {0});
        ui.ui.answers = {vbYes};
        ed.cmdRemove->click();
        ed.cmdOk->click();
    }));
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(Read(), bytes.mid(8));
}

// The result of Run tells whether anything was saved during the session, not how the session
// ended: a discarded change gives false, and Apply followed by Cancel gives true.
TEST_F(DictionaryEditTest, SavingAndClosing)
{
    frmDictionaryEdit ed;
    // Cancel after an Add asks; No drops the change.
    EXPECT_FALSE(Run(ed, [&] {
        ed.txtNewWord->setText(QStringLiteral("echo"));
        ed.cmdAdd->click();
        ui.ui.answers = {vbNo};
        ed.cmdCancel->click();
    }));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Do you want to Apply changes?"));
    EXPECT_EQ(Read(), QByteArray("delta\r\nalpha\r\nCharlie\r\nbravo\r\n"));

    // Save, then a further change, then Cancel: reported saved, with the list as saved.
    ui.ui.shown.clear();
    frmDictionaryEdit ed2;
    EXPECT_TRUE(Run(ed2, [&] {
        ed2.txtNewWord->setText(QStringLiteral("echo"));
        ed2.cmdAdd->click();
        ed2.cmdApply->click();
        EXPECT_FALSE(ed2.cmdApply->isEnabled());
        ed2.cmdCancel->click(); // right after Save: no question
    }));
    EXPECT_TRUE(ui.ui.shown.empty());
    EXPECT_TRUE(ed2.Dictionary()->Exists(QStringLiteral("echo")));
    EXPECT_TRUE(Read().contains("echo\r\n"));

    // The list now holds six words with alpha at row 0. Yes confirms its removal and No answers
    // the question raised by close, so the dictionary falls back to its state at Apply.
    frmDictionaryEdit ed3;
    EXPECT_TRUE(Run(ed3, [&] {
        ed3.txtNewWord->setText(QStringLiteral("foxtrot"));
        ed3.cmdAdd->click();
        ed3.cmdApply->click();
        Select(ed3, {0});
        ui.ui.answers = {vbYes, vbNo};
        ed3.cmdRemove->click();
        ed3.close(); // asks; No drops the removal
    }));
    EXPECT_TRUE(ed3.Dictionary()->Exists(QStringLiteral("alpha")));
    EXPECT_TRUE(ed3.Dictionary()->Exists(QStringLiteral("foxtrot")));
}

TEST_F(DictionaryEditTest, StoredOptionsAndFailedLoads)
{
    for (const char* stored : {"7", "x"}) {
        platform::SaveSetting(ShellAppTitle(), kSection, QStringLiteral("AfterAddOption"), QString::fromLatin1(stored));
        frmDictionaryEdit ed;
        Run(ed, [&] {
            EXPECT_EQ(ed.AfterAddOption(), 0) << stored;
            ed.cmdCancel->click();
        });
    }
    // These differ from what SetUp stored, so a failed editor that wrote its own values on closing
    // would show.
    platform::SaveSetting(ShellAppTitle(), kSection, QStringLiteral("AfterAddOption"), QStringLiteral("2"));
    platform::SaveSetting(ShellAppTitle(), kSection, QStringLiteral("AutoSelect"), QStringLiteral("False"));
    QFile::remove(path);
    QDir().mkpath(path); // a folder where the file should be: it cannot be loaded
    frmDictionaryEdit ed;
    ed.setFilePath(path);
    bool result = true;
    EXPECT_THROW(ed.ShowForm(nullptr, result), NumberedError);
    EXPECT_FALSE(result);
    ed.close();
    EXPECT_EQ(platform::GetSetting(ShellAppTitle(), kSection, QStringLiteral("AfterAddOption")), QStringLiteral("2"));
    EXPECT_EQ(platform::GetSetting(ShellAppTitle(), kSection, QStringLiteral("AutoSelect")), QStringLiteral("False"));
}

TEST_F(DictionaryEditTest, AutoSearchAndDoubleClick)
{
    frmDictionaryEdit ed;
    Run(ed, [&] {
        QTest::keyClicks(ed.txtNewWord, QStringLiteral("ch"));
        EXPECT_TRUE(ed.SelectedWords().isEmpty()); // case sensitive: "Charlie" does not begin with "ch"
        // Entry 1 makes the search ignore case and repeats it at once for the "ch" still in the
        // box.
        ed.mnuOptionAutoSearch[1]->trigger();
        EXPECT_EQ(ed.SelectedWords(), QStringList{QStringLiteral("Charlie")});
        ed.txtNewWord->clear();
        QTest::keyClicks(ed.txtNewWord, QStringLiteral("Ch"));
        EXPECT_EQ(ed.SelectedWords(), QStringList{QStringLiteral("Charlie")});
        ed.chkAutoSelect->click();
        EXPECT_TRUE(ed.SelectedWords().isEmpty());
        ed.chkAutoSelect->click();
        Select(ed, {3});
        QTreeWidget* list = ed.ListView1;
        const QRect r = list->visualItemRect(list->topLevelItem(0));
        // Emitting the signal avoids the mouse press that would itself select row 0. The
        // double-click copies alpha into the box, yet delta stays selected although automatic
        // selection is on again.
        emit list->itemDoubleClicked(list->topLevelItem(0), 0);
        EXPECT_EQ(ed.txtNewWord->text(), QStringLiteral("alpha"));
        EXPECT_EQ(ed.SelectedWords(), QStringList{QStringLiteral("delta")});
        (void)r;
        ed.cmdCancel->click();
    });
}
