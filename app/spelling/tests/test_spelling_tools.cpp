/*
 * Runs LoadSpellingTools against a fake word processor and checks what it leaves behind: its
 * result, the state of the program dictionary, the messages shown and the mouse pointer. A table
 * takes it through failures at successive steps, quiet and not quiet; two further tests cover the
 * normal start and the custom dictionary switched off. The options object is shared by the whole
 * process and the dictionary path is a real one on disk, so the fixture resets both before each
 * test.
 */
#include "app/project/clsOptions.h"
#include "app/shell/modLaunch.h"
#include "app/shell/modProgramFolders.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/modSpellingTools.h"
#include "fixture_fake_word.h"
#include "platform/core/UiServices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// The failure table also calls SetUp by hand between its rows, so SetUp must stay repeatable.
struct SpellingToolsTest : ::testing::Test {
    ScopedScriptedUi ui;
    FakeWordProcessor word;
    QString path;
    void SetUp() override
    {
        clsOptions::instance().setSpellUseCustDict(true);
        path = GetCustomDictionaryPath(0, true);
        // The path can hold a file, from a normal load, or a directory, from the step 8 row. This
        // call removes the file, the next one the directory.
        QFile::remove(path);
        QDir(path).removeRecursively();
    }
    void TearDown() override { QDir(path).removeRecursively(); }
};

} // namespace

// Failures at steps 3 and 4 make the call return false. From step 7 on it returns true: the word
// processor is usable and only the custom dictionary is not.
TEST_F(SpellingToolsTest, FailureLadder)
{
    struct Row {
        const char* name;
        std::function<void(SpellingToolsTest&)> arrange;
        bool startWord;
        bool result;
        const char* head; // empty: no failure
        // Expected in parentheses at the end of the message, as in "(429)"; -1 means the number is
        // not compared.
        int32_t number;
    };
    // Step 3 appears with both values of startWord, since the registration is checked even when
    // the word processor is not started. For step 8 a directory is made at the dictionary's path,
    // so it cannot be opened as a file.
    const Row rows[] = {
        {"all well, start-up", [](SpellingToolsTest&) {}, false, true, "", 0},
        {"all well, test", [](SpellingToolsTest&) {}, true, true, "", 0},
        {"step 3 not registered", [](SpellingToolsTest& t) { t.word.registered = false; }, false, false,
         "Could Not Locate Hunspell.", 2},
        {"step 3 from the test", [](SpellingToolsTest& t) { t.word.registered = false; }, true, false,
         "Could Not Locate Hunspell.", 2},
        {"step 4 raises", [](SpellingToolsTest& t) { t.word.throwOnCreate = true; }, true, false,
         "Could Not Open Hunspell.", 429},
        {"step 4 nothing made", [](SpellingToolsTest& t) { t.word.nullOnCreate = true; }, true, false,
         "Could Not Open Hunspell.", 5},
        {"step 7.1 maximum", [](SpellingToolsTest& t) { t.word.app->customCount = 10; }, true, true,
         "Could Not Add Custom Dictionary QXZ.dic to Hunspell -- Would Exceed Maximum.", 5},
        {"step 7.2 raises", [](SpellingToolsTest& t) { t.word.app->throwOnAddDictionary = true; }, true, true,
         "Could Not Add Custom Dictionary QXZ.dic to Hunspell.", 77},
        {"step 7.2 nothing returned", [](SpellingToolsTest& t) { t.word.app->nullDictionary = true; }, true, true,
         "Could Not Add Custom Dictionary QXZ.dic to Hunspell.", 5},
        {"step 8 load fails", [](SpellingToolsTest& t) { QDir().mkpath(t.path); }, false, true,
         "Could Not Load the QXZ.dic Custom Dictionary File.", -1},
    };
    for (const Row& r : rows) {
        // Quiet suppresses the message and nothing else: the result and the dictionary's state
        // must be the same both ways.
        for (bool quiet : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + (quiet ? " quiet" : " shown"));
            SetUp();
            word.registered = true;
            word.throwOnCreate = word.nullOnCreate = false;
            // A fresh application drops the dictionaries and switches of the row before.
            word.app = std::make_shared<FakeWordApplication>();
            ui.ui.shown.clear();
            // Has to come after the resets, which would undo it.
            r.arrange(*this);
            ui.ui.SetMousePointer(vbArrow);
            int32_t hWnd = 0;
            EXPECT_EQ(LoadSpellingTools(hWnd, quiet, r.startWord), r.result);
            // Whatever pointer is used while loading, the arrow set above must be back on success
            // and on failure.
            EXPECT_EQ(ui.ui.MousePointer(), vbArrow);
            const bool failed = *r.head != 0;
            // The dictionary is marked as failed for any step, even step 3, which stops before the
            // dictionary is reached.
            EXPECT_EQ(ProgramDictionaryFile()->ErrorOnLoad(), failed);
            EXPECT_EQ(ProgramDictionaryFile()->Available(), !failed);
            for (const auto& d : word.app->dictionaries)
                EXPECT_TRUE(d->deleted); // the test detaches what it added
            if (!failed || quiet) {
                EXPECT_TRUE(ui.ui.shown.empty());
                continue;
            }
            ASSERT_EQ(ui.ui.shown.size(), 1u);
            EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Spelling Tools"));
            EXPECT_EQ(ui.ui.shown[0].style, vbExclamation);
            // The pointer is already back to normal while the message is up, not just after the
            // call.
            EXPECT_EQ(ui.ui.shown[0].pointerAtShow, vbDefault);
            const QString prompt = ui.ui.shown[0].prompt;
            // The headline is followed by a blank line, then the details.
            EXPECT_TRUE(prompt.startsWith(QString::fromLatin1(r.head) + QStringLiteral("\r\n\r\n")))
                << prompt.toStdString();
            if (r.number >= 0) {
                EXPECT_TRUE(prompt.endsWith(QStringLiteral(" (%1)").arg(r.number))) << prompt.toStdString();
            }
            if (QString::fromLatin1(r.name).startsWith(QLatin1String("step 3"))) {
                EXPECT_TRUE(prompt.contains(GetSystemErrorText(2)));
            }
        }
    }
}

TEST_F(SpellingToolsTest, StartUpCreatesTheDictionaryAndTheTestClosesTheWordProcessor)
{
    int32_t hWnd = 0;
    // With startWord false the dictionary file is created and loaded without starting the word
    // processor, so the creation count stays 0.
    EXPECT_TRUE(LoadSpellingTools(hWnd, true, false));
    EXPECT_EQ(word.creates, 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ProgramDictionaryFile()->FilePath(), path);
    EXPECT_TRUE(ProgramDictionaryFile()->IsLoaded());

    EXPECT_TRUE(LoadSpellingTools(hWnd, false, true));
    EXPECT_EQ(word.creates, 1);
    ASSERT_EQ(word.app->dictionaries.size(), 1u);
    EXPECT_TRUE(word.app->dictionaries[0]->deleted);
    // The test start closes the word processor again when no documents are open.
    EXPECT_EQ(word.app->quits, 1);
    // The user's own documents keep it running.
    word.app->documents = 1;
    // The quit count adds up over calls, so staying at 1 means this call did not quit.
    EXPECT_TRUE(LoadSpellingTools(hWnd, false, true));
    EXPECT_EQ(word.app->quits, 1);
}

TEST_F(SpellingToolsTest, CustomDictionaryOffCreatesNoFile)
{
    clsOptions::instance().setSpellUseCustDict(false);
    int32_t hWnd = 0;
    EXPECT_TRUE(LoadSpellingTools(hWnd, true, false));
    EXPECT_FALSE(QFile::exists(path));
    // Switched off is not a failure: the dictionary is unavailable, yet no error is recorded.
    EXPECT_FALSE(ProgramDictionaryFile()->ErrorOnLoad());
    EXPECT_FALSE(ProgramDictionaryFile()->Available());
    // Puts the shared option back for whatever runs next in the process.
    clsOptions::instance().setSpellUseCustDict(true);
}
