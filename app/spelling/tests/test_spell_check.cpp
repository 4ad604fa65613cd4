/*
 * Runs the spell checker clsSpell against a fake word processor and a scripted dialog, and
 * compares the corrected text, the status, the dialog's calls and the change events. Start builds
 * and initialises a checker on the current word.app, and Check sends one text through it. The fake
 * decides which words are known, the script decides what the user answers, and the events vector
 * collects what the checker reports. A test that wants another application has to set it before
 * Start.
 */
#include "app/spelling/abiSpellCheck.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/clsSpell.h"
#include "app/spelling/modSpellingTools.h"
#include "fixture_fake_word.h"
#include "platform/core/UiServices.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

struct Event {
    QString newWord, oldWord;
    int32_t selStart;
    int32_t box;
    QString refId;
    int32_t refNo;
    bool operator==(const Event& o) const
    {
        return newWord == o.newWord && oldWord == o.oldWord && selStart == o.selStart && box == o.box &&
               refId == o.refId && refNo == o.refNo;
    }
};

// Members are destroyed in reverse order, so spell goes before the fake it still needs: its
// destructor deletes the dictionary entry, closes the document and quits the word processor.
struct SpellCheckTest : ::testing::Test {
    ScopedScriptedUi ui;
    FakeWordProcessor word;
    ScopedScriptedDialog dialog;
    std::unique_ptr<clsSpell> spell;
    std::vector<Event> events;

    // A former checker is destroyed before InitClass runs on the new one. The dictionary flag is a
    // request, which InitClass withdraws when the dictionary cannot be added.
    void Start(bool custDict = false)
    {
        spell = std::make_unique<clsSpell>();
        spell->SpellingChanged.connect(
            [this](const QString& n, const QString& o, int32_t s, int32_t b, const QString& id, int32_t no) {
                events.push_back({n, o, s, b, id, no});
            });
        spell->setCustDictAvail(custDict);
        spell->InitClass();
    }
    // Box 1, "K7" and 7 are passed in to be found again in the events. raise chooses between an
    // exception and a message box when the check fails.
    bool Check(const QString& text, QString& out, int32_t mode = 1, bool raise = false)
    {
        return spell->SpellCheck(text, out, nullptr, false, mode, true, raise, 1, QStringLiteral("K7"), 7);
    }
};

// An entry reads new word, then old word, then position; the other fields repeat what Check
// passes.
std::vector<Event> Events(std::initializer_list<std::pair<const char*, std::pair<const char*, int32_t>>> list)
{
    std::vector<Event> v;
    for (const auto& e : list)
        v.push_back({QString::fromUtf8(e.first), QString::fromUtf8(e.second.first), e.second.second, 1,
                     QStringLiteral("K7"), 7});
    return v;
}

} // namespace

TEST_F(SpellCheckTest, AnswersOfTheDialog)
{
    struct Row {
        const char* name;
        QStringList texts; // checked one after another by the same clsSpell
        // The codes as the rows use them: 1 goes on without a change, 2 ignores all, 3 replaces
        // once, 4 replaces all, 5 is next, 6 cancels, 7 adds.
        std::vector<DialogAnswer> answers;
        int32_t mode;
        const char* lastNewText; // of the last text; "" when nothing was replaced
        // 1 when the check ran through, 2 after next, 3 after cancel.
        int32_t status;
        std::vector<Event> events;
        int shows;
    };
    // In "teh cat teh" the last word stands at 8; "theee" is two characters longer than "teh", so
    // the second event reports 10. In the mode 0 row the first text sets up the replace-all. In
    // "abc1 teh" the word abc1 is then passed over and teh at 5 is replaced without another
    // dialog, hence two events and one show.
    const Row rows[] = {
        {"ignore all is exact for capitals", {"Teh cat", "teh Teh"}, {{2, ""}, {1, ""}}, 1, "", 1, {}, 2},
        {"replace all",
         {"teh teh cat"},
         {{4, "the"}},
         1,
         "the the cat",
         1,
         Events({{"the", {"teh", 0}}, {"the", {"teh", 4}}}),
         1},
        {"longer replacement moves later positions",
         {"teh cat teh"},
         {{3, "theee"}, {3, "x"}},
         1,
         "theee cat x",
         1,
         Events({{"theee", {"teh", 0}}, {"x", {"teh", 10}}}),
         2},
        {"empty replacement changes nothing", {"teh cat"}, {{3, ""}}, 1, "", 1, {}, 1},
        {"next keeps earlier corrections",
         {"teh teh teh"},
         {{3, "the"}, {5, ""}},
         1,
         "the teh teh",
         2,
         Events({{"the", {"teh", 0}}}),
         2},
        {"cancel keeps earlier corrections",
         {"teh teh teh"},
         {{3, "the"}, {6, ""}},
         1,
         "the teh teh",
         3,
         Events({{"the", {"teh", 0}}}),
         2},
        {"mode 0 skips words with numbers, replace-all still applies",
         {"teh", "abc1 teh"},
         {{4, "the"}},
         0,
         "abc1 the",
         1,
         Events({{"the", {"teh", 0}}, {"the", {"teh", 5}}}),
         1},
        {"a mode outside 0 to 3 works as mode 1", {"abc1"}, {{1, ""}}, 9, "", 1, {}, 1},
        {"add goes on", {"teh cat"}, {{7, ""}}, 1, "", 1, {}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        events.clear();
        dialog.script.shows.clear();
        dialog.script.answers.assign(r.answers.begin(), r.answers.end());
        word.app = std::make_shared<FakeWordApplication>();
        word.app->known = {QStringLiteral("cat"), QStringLiteral("the")};
        Start();
        QString out;
        bool changed = false;
        for (const QString& t : r.texts) {
            // The texts share out, so a correction of an earlier text must not pass for one of the
            // last.
            out.clear();
            changed = Check(t, out, r.mode);
        }
        EXPECT_EQ(out, QString::fromUtf8(r.lastNewText));
        EXPECT_EQ(changed, !out.isEmpty());
        EXPECT_EQ(spell->StatusFlag(), r.status);
        EXPECT_TRUE(events == r.events) << events.size();
        EXPECT_EQ(static_cast<int>(dialog.script.shows.size()), r.shows);
        EXPECT_TRUE(word.app->options.IgnoreUppercase && word.app->options.IgnoreMixedDigits &&
                    word.app->options.IgnoreInternetAndFileAddresses);
    }
}

// The first check stores "Teh" as ignored in exactly that form. In the second, "teh" is looked up
// and shown, while "Teh" is dropped before it reaches the word processor, so checked holds one
// entry.
TEST_F(SpellCheckTest, IgnoreAllOfCapitalsDoesNotCoverLowerCase)
{
    dialog.script.answers = {{2, ""}, {1, ""}};
    Start();
    QString out;
    Check(QStringLiteral("Teh"), out);
    word.app->checked.clear();
    Check(QStringLiteral("teh Teh"), out);
    EXPECT_EQ(word.app->checked, QStringList{QStringLiteral("teh")});
    ASSERT_EQ(dialog.script.shows.size(), 2u);
    EXPECT_EQ(dialog.script.shows[1].word, QStringLiteral("teh"));
}

TEST_F(SpellCheckTest, DialogIsToldTheWordItsPlaceAndSuggestions)
{
    word.app->known = {QStringLiteral("a")};
    word.app->suggestions[QStringLiteral("Привт")] = {QStringLiteral("Привет"), QStringLiteral("Приват")};
    dialog.script.answers = {{1, ""}};
    Start();
    QString out;
    Check(QStringLiteral("a, Привт!"), out);
    ASSERT_EQ(dialog.script.shows.size(), 1u);
    const DialogShow& s = dialog.script.shows[0];
    EXPECT_EQ(s.word, QStringLiteral("Привт"));
    EXPECT_EQ(s.text, QStringLiteral("a, Привт!"));
    // The comma and the space at 1 and 2 put the word at 3, and the exclamation mark is not part
    // of its 5 letters. Both numbers count QString characters, not UTF-8 bytes.
    EXPECT_EQ(s.selStart, 3);
    EXPECT_EQ(s.selLength, 5);
    EXPECT_EQ(s.suggestions.size(), 2);
    EXPECT_FALSE(s.addEnabled);
    EXPECT_FALSE(s.hadDictionary);
}

TEST_F(SpellCheckTest, EmptyTextsLeaveTheOptionsAlone)
{
    Start();
    // A mixed pattern, so that setting all three options alike would show. Texts without a letter
    // count as completed: the result is false, the status 1, and out is not touched.
    word.app->options = {false, true, false};
    QString out = QStringLiteral("untouched");
    for (const char* text : {"", "   ", "12 34"}) {
        EXPECT_FALSE(Check(QString::fromLatin1(text), out, 2));
        EXPECT_EQ(spell->StatusFlag(), 1);
    }
    EXPECT_EQ(out, QStringLiteral("untouched"));
    EXPECT_FALSE(word.app->options.IgnoreUppercase);
    EXPECT_TRUE(word.app->options.IgnoreMixedDigits);
    EXPECT_TRUE(dialog.script.shows.empty());
}

// "teh" is corrected before "boom" throws. Either way out already holds "the boom" and one event
// was sent, so a caller has to look at out even after false or an exception.
TEST_F(SpellCheckTest, AnErrorRestoresTheOptionsAndGivesTheCorrectionsSoFar)
{
    word.app->throwOnCheck = QStringLiteral("boom");
    for (bool raise : {true, false}) {
        SCOPED_TRACE(raise);
        word.app->options = {false, true, false};
        dialog.script.answers = {{3, "the"}};
        events.clear();
        ui.ui.shown.clear();
        Start();
        QString out;
        if (raise) {
            EXPECT_THROW(Check(QStringLiteral("teh boom"), out, 1, true), NumberedError);
        } else {
            EXPECT_FALSE(Check(QStringLiteral("teh boom"), out));
            ASSERT_EQ(ui.ui.shown.size(), 1u);
            EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Check failed - (1234)"));
            EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("SpellCheck"));
        }
        EXPECT_EQ(spell->StatusFlag(), 3);
        EXPECT_EQ(out, QStringLiteral("the boom"));
        EXPECT_EQ(events.size(), 1u);
        EXPECT_FALSE(word.app->options.IgnoreUppercase);
        EXPECT_TRUE(word.app->options.IgnoreMixedDigits);
        EXPECT_FALSE(word.app->options.IgnoreInternetAndFileAddresses);
    }
}

// Start does not throw here; the check fails with status 3, and a single message is shown for the
// two calls together.
TEST_F(SpellCheckTest, WithoutTheWordProcessorEveryCheckStops)
{
    word.throwOnCreate = true;
    Start();
    QString out;
    EXPECT_FALSE(Check(QStringLiteral("teh"), out));
    EXPECT_EQ(spell->StatusFlag(), 3);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Hunspell could not be Loaded."));
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Spell Check"));
}

TEST_F(SpellCheckTest, InitAndCloseTheWordProcessor)
{
    QTemporaryDir dir;
    auto file = std::make_shared<clsDictionaryFile>();
    file->setFilePath(dir.filePath(QStringLiteral("QXZ.dic")));
    // The path handed to the word processor is that of the program's dictionary file, so this has
    // to precede Start.
    setProgramDictionaryFile(file);
    Start(true);
    EXPECT_TRUE(spell->Loaded());
    EXPECT_TRUE(spell->CustDictAvail());
    EXPECT_FALSE(word.app->visible);
    EXPECT_EQ(word.app->documents, 1);
    ASSERT_EQ(word.app->dictionaries.size(), 1u);
    EXPECT_EQ(word.app->dictionaries[0]->Path(), file->FilePath());
    dialog.script.answers = {{1, ""}};
    QString out;
    Check(QStringLiteral("teh"), out);
    EXPECT_TRUE(dialog.script.shows.at(0).addEnabled);
    EXPECT_TRUE(dialog.script.shows.at(0).hadDictionary);
    spell.reset();
    EXPECT_TRUE(word.app->dictionaries[0]->deleted);
    EXPECT_EQ(word.app->documents, 0);
    EXPECT_EQ(word.app->quits, 1);

    // A dictionary that cannot be added only turns the Add command off.
    word.app = std::make_shared<FakeWordApplication>();
    word.app->throwOnAddDictionary = true;
    Start(true);
    EXPECT_TRUE(spell->Loaded());
    EXPECT_FALSE(spell->CustDictAvail());
    // The program's dictionary file is global; clearing it keeps the temporary path away from
    // later tests.
    setProgramDictionaryFile(nullptr);
}

TEST_F(SpellCheckTest, EnglishLanguagesSwitchTheOrdinalRule)
{
    for (int32_t language : {1033, 12297, 1031}) {
        word.app = std::make_shared<FakeWordApplication>();
        word.app->language = language;
        word.app->known = {QStringLiteral("th")};
        Start();
        word.app->checked.clear();
        QString out;
        Check(QStringLiteral("4th"), out, 3);
        // For 1033 and 12297 "4th" passes without a lookup even in mode 3; for 1031 there is one.
        EXPECT_EQ(word.app->checked.isEmpty(), language != 1031) << language;
    }
}

// The program's checker behind the text boxes' interface: the corrected text, the
// events in their order and the status of the check reach the holder.
TEST_F(SpellCheckTest, ProgramCheckerPassesTheCheckAndItsEventsThrough)
{
    dialog.script.answers = {{3, QStringLiteral("the")}, {6, QString()}};
    word.app = std::make_shared<FakeWordApplication>();
    word.app->known = {QStringLiteral("cat"), QStringLiteral("the")};
    std::unique_ptr<abiSpellCheck> checker = CreateSpellCheck();
    QStringList log;
    checker->BeforeShowDialog = [&] { log << QStringLiteral("before"); };
    checker->AfterShowDialog = [&] { log << QStringLiteral("after"); };
    checker->SpellingChanged = [&](const QString& n, const QString& o, int32_t s, int32_t b, const QString& id,
                                   int32_t no) {
        log << QStringLiteral("%1<%2 at %3 box %4 %5/%6").arg(n, o).arg(s).arg(b).arg(id).arg(no);
    };
    checker->setCustDictAvail(false);
    checker->InitClass();
    QString out;
    // True goes together with status 3: Cancel on the second "teh" ends the check but keeps the
    // first correction.
    EXPECT_TRUE(checker->SpellCheck(QStringLiteral("teh cat teh"), out, nullptr, false, 1, true, false, 1,
                                    QStringLiteral("K7"), 7));
    EXPECT_EQ(out, QStringLiteral("the cat teh"));
    EXPECT_EQ(checker->StatusFlag(), 3);
    // The event comes after the dialog has closed, and the cancelled dialog sends none.
    EXPECT_EQ(log,
              (QStringList{QStringLiteral("before"), QStringLiteral("after"), QStringLiteral("the<teh at 0 box 1 K7/7"),
                           QStringLiteral("before"), QStringLiteral("after")}));
}
