// The find engine, its patterns, the recent-entries combo and the find dialog's own
// behaviour (options kept between openings).
#include "app/shell/modSlideShow.h"
#include "app/workspace/clsComboMRU.h"
#include "app/workspace/clsFindEngine.h"
#include "app/workspace/frmFindText.h"
#include "model/clsImages.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {
// The two searchable texts of one image; the engine knows the title as field 1 and the description
// as field 2.
struct Caption {
    QString title, desc;
};

// A source held in memory. Images count from 1, so image 1 is items[0] and has the key "K1". The
// index is not checked: it must lie between 1 and Count().
struct VectorSource : abiFindSource {
    std::vector<Caption> items;
    int32_t Count() const override { return int32_t(items.size()); }
    QString Key(int32_t i) const override { return QStringLiteral("K%1").arg(i); }
    QString FieldText(int32_t i, int32_t f) const override
    {
        return f == 1 ? items[size_t(i - 1)].title : items[size_t(i - 1)].desc;
    }
};

// One click and what it reports: "F" a match, "R" a replacement, "S" the return to
// the start, then key:location:position:length; the outcome as "found",
// "not found" or "searched".
struct Click {
    // True for a click on Replace, false for one on Find.
    bool replace;
    std::vector<const char*> events;
    const char* outcome;
};

// One search from its start to its end. The numbers image, location, pos and shownLen go to
// InitSearch() as they are, and the clicks then run in order on the same engine, each going on
// from where the last one stopped.
struct Scenario {
    const char* what;
    std::vector<Caption> items;
    FindOptions options;
    int image, location, pos, shownLen;
    const char* search;
    const char* replacement;
    std::vector<Click> clicks;
    // The titles, then the descriptions, after the clicks (empty: unchanged).
    std::vector<Caption> after;
};

// The dialog keeps its options in the settings, so a test could otherwise start with what an
// earlier one left there.
void ClearFindSettings()
{
    for (const char* key : {"WholeWords", "MatchCase", "PatternMatch", "Location", "Scope", "ReturnToStart",
                            "AutoDetectLocation"})
        platform::SaveSetting(ShellAppTitle(), QStringLiteral("FindText"), QString::fromUtf8(key), QString());
}

// Location 1 searches the titles, 2 the descriptions and 3 both; Scope 1 stays in the current
// image and 2 takes all. Auto Detect Location is off, so the engine cannot change the Location
// during a scenario.
FindOptions Opts(int location, int scope, bool returnToStart = false)
{
    FindOptions o;
    o.Location = location;
    o.Scope = scope;
    o.ReturnToStart = returnToStart;
    o.AutoDetectLocation = false;
    return o;
}
} // namespace

// Checks what each click reports and how it ends. A cycle runs from the start position to the end
// of the region, wraps round and stops where it began; the click that finds nothing more returns
// "searched".
TEST(FindEngine, SearchCycles)
{
    // A search goes on one character after a match, so "aa" in "aaaa" is found at 1, 2 and 3.
    // Replace works in two steps: the first click only finds, the next replaces that match and
    // looks for another. It goes on by the length of the match, not of the replacement. With "cat
    // cat" it continues at 1 + 3 = 4, inside "tiger", and finds 7. In the last scenario it
    // continues at 1 + 2 = 3 in "aaa", where one letter is left.
    const Scenario scenarios[] = {
        {"overlapping matches, then the region is searched and the next cycle starts at the last match",
         {{"aaaa", ""}},
         Opts(1, 2),
         1, 1, 1, 0, "aa", "",
         {{false, {"F K1:1:1:2"}, "found"},
          {false, {"F K1:1:2:2"}, "found"},
          {false, {"F K1:1:3:2"}, "found"},
          {false, {}, "searched"},
          {false, {"F K1:1:3:2"}, "found"}},
         {}},
        {"the search wraps from the last image to the first",
         {{"x red", ""}, {"none", ""}, {"red y", ""}},
         Opts(1, 2),
         2, 1, 1, 0, "red", "",
         {{false, {"F K3:1:1:3"}, "found"}, {false, {"F K1:1:3:3"}, "found"}, {false, {}, "searched"}},
         {}},
        {"a match before the start in the start field is found in the second pass",
         {{"red and red", ""}},
         Opts(1, 2),
         1, 1, 5, 0, "red", "",
         {{false, {"F K1:1:9:3"}, "found"}, {false, {"F K1:1:1:3"}, "found"}, {false, {}, "searched"}},
         {}},
        {"titles first, then descriptions, with Location both",
         {{"a b", "b"}, {"", "xb"}},
         Opts(3, 2),
         1, 1, 1, 0, "B", "",
         {{false, {"F K1:1:3:1"}, "found"},
          {false, {"F K1:2:1:1"}, "found"},
          {false, {"F K2:2:2:1"}, "found"},
          {false, {}, "searched"}},
         {}},
        {"the current image only",
         {{"cat", ""}, {"cat", ""}},
         Opts(1, 1),
         2, 1, 1, 0, "cat", "",
         {{false, {"F K2:1:1:3"}, "found"}, {false, {}, "searched"}},
         {}},
        {"nothing found leaves the position; Return After Search reports the start",
         {{"one two", ""}},
         Opts(1, 2, true),
         1, 1, 1, 0, "zzz", "",
         {{false, {"S K1:1:1:0"}, "not found"}},
         {}},
        {"return to the start after the last match",
         {{"one two", ""}},
         Opts(1, 2, true),
         1, 1, 1, 0, "two", "",
         {{false, {"F K1:1:5:3"}, "found"}, {false, {"S K1:1:1:0"}, "searched"}},
         {}},
        {"an opening with a search text starts one character on, so a selected word is found last",
         {{"dog and dog", ""}},
         Opts(1, 2),
         1, 1, 1, 3, "dog", "",
         {{false, {"F K1:1:9:3"}, "found"}, {false, {"F K1:1:1:3"}, "found"}, {false, {}, "searched"}},
         {}},
        {"a longer replacement goes on after the matched length, inside the replacement",
         {{"cat cat", ""}},
         Opts(1, 2),
         1, 1, 1, 0, "cat", "tiger",
         {{true, {"F K1:1:1:3"}, "found"},
          {true, {"R K1:1:1:5 tiger cat|tiger|cat", "F K1:1:7:3"}, "found"},
          {true, {"R K1:1:7:5 tiger tiger|tiger|cat"}, "searched"}},
         {{"tiger tiger", ""}}},
        {"a shorter replacement of two letters a by one",
         {{"aaaa", ""}},
         Opts(1, 2),
         1, 1, 1, 0, "aa", "a",
         {{true, {"F K1:1:1:2"}, "found"}, {true, {"R K1:1:1:1 aaa|a|aa"}, "searched"}},
         {{"aaa", ""}}},
    };
    for (const auto& sc : scenarios) {
        // Declared before the engine, which is given its address, so that it also outlives it.
        VectorSource src;
        src.items = sc.items;
        clsFindEngine engine(&src);
        engine.Options = sc.options;
        std::vector<QString> log;
        engine.DisplayResult = [&](const QString& key, int32_t loc, int32_t pos, int32_t len, bool rep,
                                   const QString& whole, const QString& newText, const QString& oldText) {
            // A replacement brings the whole new text, the inserted piece and the piece it took
            // the place of. The handler must store the whole text before it returns, because the
            // same click goes on searching in it. The key "K3" leads back to items[2].
            if (rep) {
                log.push_back(QStringLiteral("R %1:%2:%3:%4 %5|%6|%7")
                                  .arg(key).arg(loc).arg(pos).arg(len).arg(whole, newText, oldText));
                // The handler changes the caption at once.
                auto& c = src.items[size_t(key.mid(1).toInt() - 1)];
                (loc == 1 ? c.title : c.desc) = whole;
            } else {
                // A length of 0 marks the return to the start, as a match here has at least one
                // character.
                log.push_back(QStringLiteral("%1 %2:%3:%4:%5").arg(len == 0 ? "S" : "F", key).arg(loc).arg(pos).arg(len));
            }
        };
        engine.InitSearch(sc.image, sc.location, sc.pos, sc.shownLen);
        int n = 0;
        for (const auto& c : sc.clicks) {
            // Each click is judged by its own reports alone.
            log.clear();
            bool replaced = false;
            const auto r = engine.Click(QString::fromUtf8(sc.search), QString::fromUtf8(sc.replacement), c.replace,
                                        replaced);
            const char* outcome = r == clsFindEngine::crFound      ? "found"
                                  : r == clsFindEngine::crNotFound ? "not found"
                                                                   : "searched";
            std::vector<QString> expected;
            for (const char* e : c.events)
                expected.push_back(QString::fromUtf8(e));
            EXPECT_EQ(log, expected) << sc.what << ", click " << n;
            EXPECT_STREQ(outcome, c.outcome) << sc.what << ", click " << n;
            ++n;
        }
        // Compares the titles, the field in which the scenarios replace. An empty list skips the
        // loop.
        for (size_t i = 0; i < sc.after.size(); ++i)
            EXPECT_EQ(src.items[i].title, sc.after[i].title) << sc.what;
    }
}

// Moving the cursor or changing the image while a search runs makes the engine start a new cycle
// at that place instead of going on from the last match.
TEST(FindEngine, PositionUpdatesStartANewCycleThere)
{
    VectorSource src;
    src.items = {{"red red red", "red"}, {"red", ""}};
    clsFindEngine engine(&src);
    engine.Options = Opts(1, 2);
    engine.Options.AutoDetectLocation = true;
    QStringList log;
    engine.DisplayResult = [&](const QString& key, int32_t loc, int32_t pos, int32_t, bool, const QString&,
                               const QString&, const QString&) { log << QStringLiteral("%1:%2:%3").arg(key).arg(loc).arg(pos); };
    engine.InitSearch(1, 1, 1, 0);
    bool replaced = false;
    // Finds the first "red" at position 1. The others in this title start at 5 and 9.
    engine.Click(QStringLiteral("red"), {}, false, replaced);
    // A click into the title at position 5: the next match starts there.
    engine.UpdateTextPos(1, 5, 1);
    engine.Click(QStringLiteral("red"), {}, false, replaced);
    // A click into the description switches the Location with Auto Detect Location.
    engine.UpdateTextPos(2, 1, 1);
    // The change shows at once in the public Options, without a search in between.
    EXPECT_EQ(engine.Options.Location, 2);
    engine.Click(QStringLiteral("red"), {}, false, replaced);
    // Set back by hand, because the second image has text only in its title.
    engine.Options.Location = 1;
    engine.UpdateImageNo(2);
    engine.Click(QStringLiteral("red"), {}, false, replaced);
    // An image number outside the collection changes nothing.
    engine.UpdateImageNo(7);
    // One entry for each of the four clicks; the call with image number 7 makes no report.
    EXPECT_EQ(log, QStringList({"K1:1:1", "K1:1:5", "K1:2:1", "K2:1:1"}));
}

// Checks the regular expression built from the user's text by what it matches. With patterns on, *
// stands for a run of letters, digits or underscores within a word, and # for text across words,
// but not across a line break. With patterns off both are plain characters.
TEST(FindPattern, PatternsMatchAsDesigned)
{
    const QString fox = QStringLiteral("The red fox jumped over the brown dog.");
    // In plain mode the special characters of regular expressions must be escaped: "a.b" may not
    // match "axb". The whole-word case "caf" in "cafés" does match, as the word boundary knows
    // only ASCII letters and é ends the word for it.
    const struct {
        const char* search;
        bool pattern, whole;
        QString text;
        const char* found; // nullptr: no match
    } cases[] = {
        {"b*n", true, false, fox, "brown"},
        {"red#over", true, false, fox, "red fox jumped over"},
        {"b*n", false, false, fox, nullptr},
        {"b*n", false, false, QStringLiteral("a b*n c"), "b*n"},
        {"a.b", false, false, QStringLiteral("axb a.b"), "a.b"},
        {"a.b", false, false, QStringLiteral("axb"), nullptr},
        {"(1+2)?", false, false, QStringLiteral("is (1+2)? yes"), "(1+2)?"},
        {"own", false, true, QStringLiteral("brown"), nullptr},
        {"own", false, true, QStringLiteral("brown own"), "own"},
        {"red#over", true, false, QStringLiteral("red fox\njumped over"), nullptr},
        {"#tag", false, false, QStringLiteral("a #tag"), "#tag"},
        {"caf", false, true, QStringLiteral("cafés"), "caf"},
    };
    for (const auto& c : cases) {
        const QRegularExpression re(BuildSearchPattern(QString::fromUtf8(c.search), c.pattern, c.whole),
                                    QRegularExpression::CaseInsensitiveOption);
        // An expression that is not valid never matches, so the cases that expect no match would
        // pass for the wrong reason.
        ASSERT_TRUE(re.isValid()) << c.search;
        const auto m = re.match(c.text);
        if (!c.found)
            EXPECT_FALSE(m.hasMatch()) << c.search << " in " << c.text.toStdString();
        else
            EXPECT_EQ(m.captured(), QString::fromUtf8(c.found)) << c.search;
    }
    // Fixes the exact expression where both options meet: the boundaries enclose the whole
    // pattern, and the * has turned into a character class.
    EXPECT_EQ(BuildSearchPattern(QStringLiteral("b*n"), true, true), QStringLiteral("\\bb[A-Za-z0-9_]*n\\b"));
}

// The list holds at most eight entries, newest first, and compares them without regard to case.
TEST(ComboMRU, RecentEntries)
{
    // Adding "b" to C, B, A moves the entry up and takes the new spelling: b, C, A. Adding "c"
    // changes nothing, because the entry is already on top. A ninth entry pushes out the last one.
    const struct {
        const char* what;
        QStringList buffer;
        QStringList adds;
        QStringList list;
        const char* text; // the combo's text afterwards; nullptr: not looked at
    } cases[] = {
        {"newest on top", {}, {"A", "B", "C"}, {"C", "B", "A"}, nullptr},
        {"an entry equal but for case moves up with the new spelling", {"C", "B", "A"}, {"b"}, {"b", "C", "A"}, "b"},
        {"the top entry keeps its spelling", {"C", "B", "A"}, {"c"}, {"C", "B", "A"}, nullptr},
        {"a ninth entry drops the oldest", {"8", "7", "6", "5", "4", "3", "2", "1"}, {"9"},
         {"9", "8", "7", "6", "5", "4", "3", "2"}, nullptr},
        {"a buffer loads without duplicates", {"A", "B", "a"}, {}, {"A", "B"}, nullptr},
        {"a long buffer loads its first eight", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, {},
         {"1", "2", "3", "4", "5", "6", "7", "8"}, nullptr},
        {"an empty text is an entry", {"A"}, {""}, {"", "A"}, nullptr},
    };
    for (const auto& c : cases) {
        QComboBox combo;
        combo.setEditable(true);
        // Shared with the object under test, so the list written back can be read after that
        // object is gone.
        auto buffer = std::make_shared<QStringList>(c.buffer);
        {
            // Lives in a block of its own, because its destructor writes the buffer that is
            // checked after the block. The combo is declared outside and so outlives it.
            clsComboMRU mru;
            // Loads the buffer into the combo; duplicates and entries beyond the eighth are left
            // out here already.
            mru.SetCombo(buffer, &combo);
            for (const QString& a : c.adds)
                mru.AddToComboMRU(a);
            QStringList list;
            for (int i = 0; i < combo.count(); ++i)
                list << combo.itemText(i);
            EXPECT_EQ(list, c.list) << c.what;
            if (c.text) {
                EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.text)) << c.what;
            }
        }
        // The list goes back into the buffer as the object ends.
        EXPECT_EQ(*buffer, c.list) << c.what;
    }
    // An object that was never given a combo has nothing to write back and must still end cleanly.
    auto untouched = std::make_shared<QStringList>(QStringList{"X"});
    { clsComboMRU never; }
    EXPECT_EQ(*untouched, QStringList{"X"});
}

// Opens the same dialog three times: with defaults, with the options of the last use and with
// stored values that make no sense.
TEST(FindDialog, OptionsComeBackAtTheNextOpening)
{
    // Takes the message boxes in place of the screen and records them, so that no box waits for a
    // click.
    ScopedScriptedUi sui;
    ClearFindSettings();
    auto images = std::make_shared<clsImages>();
    images->Add(QStringLiteral("a.jpg"), QStringLiteral("/x/"), QStringLiteral("Red fox"), QString(), QStringLiteral("a"));
    frmFindText dlg;
    dlg.setcImages(images);
    dlg.ShowForm(nullptr);
    // The defaults: both fields, all images, Auto Detect Location on.
    EXPECT_TRUE(dlg.optLocation[3]->isChecked());
    EXPECT_TRUE(dlg.optScope[2]->isChecked());
    EXPECT_TRUE(dlg.chkAutoDetectLocation->isChecked());
    // Searching is off while the search box is empty, and the replace box is hidden as long as the
    // dialog is in Find mode.
    EXPECT_FALSE(dlg.cmdSearch[1]->isEnabled());
    EXPECT_FALSE(dlg.cmbReplace->isVisible());
    // This is the Match Case box, as the settings checked below show. The clicks change options
    // away from their defaults, so that values read back cannot be mistaken for those.
    QTest::mouseClick(dlg.chkSearchOpts[2], Qt::LeftButton);
    QTest::mouseClick(dlg.chkReturnToStart, Qt::LeftButton);
    QTest::mouseClick(dlg.optLocation[1], Qt::LeftButton);
    QTest::mouseClick(dlg.optScope[1], Qt::LeftButton);
    // Cancel only closes the dialog; the options are stored all the same.
    QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(dlg.IsActive());
    EXPECT_EQ(platform::GetSetting(ShellAppTitle(), QStringLiteral("FindText"), QStringLiteral("MatchCase")),
              QStringLiteral("True"));
    EXPECT_EQ(platform::GetSetting(ShellAppTitle(), QStringLiteral("FindText"), QStringLiteral("Location")),
              QStringLiteral("1"));

    // "Replace..." switches the mode; the options are read back.
    dlg.ShowForm(nullptr);
    EXPECT_TRUE(dlg.IsActive());
    EXPECT_TRUE(dlg.chkSearchOpts[2]->isChecked());
    EXPECT_TRUE(dlg.chkReturnToStart->isChecked());
    EXPECT_TRUE(dlg.optLocation[1]->isChecked());
    EXPECT_TRUE(dlg.optScope[1]->isChecked());
    // In Find mode this button only switches to Replace mode and does not search. The same button
    // further down, now in Replace mode, starts the work and finds the box empty.
    QTest::mouseClick(dlg.cmdSearch[2], Qt::LeftButton);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Replace"));
    EXPECT_TRUE(dlg.cmbReplace->isVisible());

    // An empty search box refuses to search; a stored Location out of range reads as 3.
    dlg.cmbSearch->setEditText(QString());
    QTest::mouseClick(dlg.cmdSearch[2], Qt::LeftButton);
    ASSERT_FALSE(sui.ui.shown.empty());
    EXPECT_EQ(sui.ui.shown.back().prompt, QStringLiteral("Please enter text to search for in the \"Find What\" box."));
    // The message takes its title from the current mode.
    EXPECT_EQ(sui.ui.shown.back().title, QStringLiteral("Replace"));
    dlg.close();
    // Written after the dialog has closed, since leaving it stores its own options. The 7 is
    // outside 1 to 3 and the "x" is no number; both have to read as the default.
    platform::SaveSetting(ShellAppTitle(), QStringLiteral("FindText"), QStringLiteral("Location"),
                          QStringLiteral("7"));
    platform::SaveSetting(ShellAppTitle(), QStringLiteral("FindText"), QStringLiteral("Scope"),
                          QStringLiteral("x"));
    dlg.ShowForm(nullptr);
    EXPECT_TRUE(dlg.optLocation[3]->isChecked());
    EXPECT_TRUE(dlg.optScope[2]->isChecked());
    dlg.close();
}

// Goes the way of a user: type a text, press Return, search on to the end and leave with Escape.
TEST(FindDialog, TypedTextIsSearchedAndKeptAsRecentEntry)
{
    ScopedScriptedUi sui;
    ClearFindSettings();
    auto images = std::make_shared<clsImages>();
    images->Add(QStringLiteral("a.jpg"), QStringLiteral("/x/"), QStringLiteral("Red fox"), QString(), QStringLiteral("a"));
    auto buffer = std::make_shared<QStringList>();
    frmFindText dlg;
    dlg.setcImages(images);
    // Handed over before the dialog opens, so that the list of recent entries has a place to go
    // to.
    dlg.setSearchMRUBuffer(buffer);
    QStringList found;
    // The matches leave the dialog as a signal; the receiver notes image key, location, position
    // and length.
    QObject::connect(&dlg, &frmFindText::DisplayResult,
                     [&](const QString& key, int32_t loc, int32_t pos, int32_t len, bool, const QString&,
                         const QString&, const QString&) { found << QStringLiteral("%1:%2:%3:%4").arg(key).arg(loc).arg(pos).arg(len); });
    dlg.ShowForm(nullptr);
    // Real key strokes, not setEditText(), since the button has to come on through typing.
    QTest::keyClicks(dlg.cmbSearch->lineEdit(), QStringLiteral("fox"));
    EXPECT_TRUE(dlg.cmdSearch[1]->isEnabled());
    QTest::keyClick(dlg.cmbSearch->lineEdit(), Qt::Key_Return);
    // In "Red fox" the word starts at character 5, counted from 1, and is 3 long.
    EXPECT_EQ(found, QStringList{"a:1:5:3"});
    // The only match has been shown, so this click ends the cycle and brings the message.
    QTest::mouseClick(dlg.cmdSearch[1], Qt::LeftButton);
    ASSERT_FALSE(sui.ui.shown.empty());
    EXPECT_EQ(sui.ui.shown.back().prompt, QStringLiteral("The specified region has been Searched"));
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    // The dialog still exists at this point, so hiding it is enough to write the list back. Two
    // searches for the same text leave a single entry.
    EXPECT_EQ(*buffer, QStringList{"fox"});
}
