/*
 * Checks the slide show settings and the list of transitions they own. A clsSlideShow is filled
 * from defaults when constructed, and ReadImpl and WriteImpl then move its values through a
 * property set, with the mode deciding which fields take part. The transitions have a section of
 * their own, PSSTN, holding a count and numbered name and text pairs. Much of the code is about
 * when the built-in "Fade" is supplied: a list that was never saved gets it in the default modes,
 * while a list saved empty stays empty.
 */
#include "ModelTestSupport.h"

#include "model/clsPropertyDefIOEx.h"
#include "model/clsPropertyFileIOEx.h"
#include "model/clsSlideShow.h"
#include "model/clsTransitions.h"

namespace {
// The text of the one transition a list starts with when no defaults for it have been saved.
const QString kFade = QStringLiteral("progid:DXImageTransform.Microsoft.Fade(duration=1,overlap=1.0)");

// Turns each entry into "name=text", so one comparison covers the number of entries, their order
// and both fields. Keys are left out and are checked separately.
QStringList namesOf(const clsTransitions& t)
{
    QStringList names;
    for (const auto& e : t)
        names << e->Name() + QLatin1Char('=') + e->Tran();
    return names;
}
} // namespace

class SlideShow : public ModelTest {};

// These values hold when no user defaults exist. An empty size box reads as the number -1, which
// tells "not set" from a width of 0.
TEST_F(SlideShow, BuiltInDefaults)
{
    clsSlideShow s;
    EXPECT_EQ(s.Interval(), QStringLiteral("4"));
    EXPECT_EQ(s.Interval_MilliSeconds(), QStringLiteral("4000"));
    EXPECT_EQ(s.SpaceReservedForText(), QStringLiteral("100"));
    EXPECT_EQ(s.LockOption(), ViewAndZoomLock_kvq);
    EXPECT_EQ(s.DescLocation(), SameLineAsTitle_kvq);
    EXPECT_TRUE(s.ShowTitle() && s.ShowDesc() && s.BoldTitle() && s.ColonAfterTitle());
    EXPECT_FALSE(s.UnderlineTitle());
    EXPECT_TRUE(s.AddTitleToList());
    EXPECT_FALSE(s.AddFilenameToList());
    EXPECT_TRUE(s.DrawTextBox());
    EXPECT_TRUE(s.UseTransitions());
    EXPECT_TRUE(s.UseTemplate());
    EXPECT_TRUE(s.Generate());
    EXPECT_FALSE(s.ImageIsDirty());
    for (const auto& [sel, preset] : {std::pair{s.ThumbPageImage(), 2}, std::pair{s.PicPageImage(), 1}}) {
        EXPECT_EQ(sel->ImageSizeIdx(), preset);
        EXPECT_TRUE(sel->ContainerW_Display().isEmpty() && sel->ContainerH_Display().isEmpty());
        EXPECT_FALSE(sel->ContainerWChecked_Display() || sel->ContainerHChecked_Display());
        EXPECT_EQ(sel->ContainerW(), -1);
    }
    ASSERT_TRUE(s.clsTransitions());
    EXPECT_EQ(namesOf(*s.clsTransitions()), QStringList{QStringLiteral("Fade=") + kFade});
    EXPECT_TRUE(s.clsTransitions()->Item(1)->Key.isEmpty());
}

// The text is read up to the first character that cannot belong to a number, and the result is
// multiplied by 1000. Blanks are skipped, so " 1 2\t" is 12 and gives 12000. Only a point
// separates decimals, so "2,5" stops at the comma and gives 2000. Text with no leading number
// gives 0, and fractions of a millisecond are kept: 0.0015 gives 1.5.
TEST_F(SlideShow, IntervalInMilliseconds)
{
    const struct {
        const char* interval;
        const char* ms;
    } cases[] = {
        {"4", "4000"},  {"2.5", "2500"},   {"2,5", "2000"}, {"abc", "0"},     {"", "0"},     {" 1 2\t", "12000"},
        {"3s", "3000"}, {"0.0015", "1.5"}, {"-1", "-1000"}, {"1e1", "10000"}, {".5", "500"}, {"+", "0"},
    };
    clsSlideShow s;
    for (const auto& c : cases) {
        s.setInterval(QString::fromLatin1(c.interval));
        EXPECT_EQ(s.Interval_MilliSeconds(), QString::fromLatin1(c.ms)) << c.interval;
        EXPECT_EQ(s.Interval(), QString::fromLatin1(c.interval)); // stored as typed
    }
}

// Runs each mode through a read from an empty set and then a write. The read shows which flags the
// mode sets by itself, and the write shows which groups of keys it saves.
TEST_F(SlideShow, ModeRulesAndWrittenKeys)
{
    const struct {
        int32_t mode;
        bool generate, dirty;
        // A project without a saved list has none; defaults without one take the built-in "Fade".
        int32_t transitionsRead;
        bool writesFlags, writesTransitions;
    } cases[] = {
        {1, true, false, 1, false, false}, {2, true, false, 0, true, true},    {4, false, true, 1, false, false},
        {8, true, true, 1, false, true},   {3, false, false, 1, false, false},
    };
    for (const auto& c : cases) {
        clsSlideShow s;
        // Both flags start as false, so a true after the read can come only from the rule for that
        // mode.
        s.setGenerate(false);
        s.setImageIsDirty(false);
        clsPropertyFileIOEx empty;
        s.ReadImpl(empty, c.mode);
        EXPECT_EQ(s.Generate(), c.generate) << c.mode;
        EXPECT_EQ(s.ImageIsDirty(), c.dirty) << c.mode;
        EXPECT_EQ(s.clsTransitions()->Count(), c.transitionsRead) << c.mode;

        // Makes sure there is at least one entry to write, also in mode 2, where the read leaves
        // the list empty.
        s.clsTransitions()->Add(QStringLiteral("Wipe"), QStringLiteral("wipe"));
        clsPropertyFileIOEx out;
        out.setSection(QStringLiteral("PSS"));
        s.WriteImpl(out, c.mode);
        const QStringList keys = keysOf(*out.clsProperties());
        EXPECT_EQ(keys.contains(QStringLiteral("PSSGenerate")), c.writesFlags) << c.mode;
        EXPECT_EQ(keys.contains(QStringLiteral("PSSTNtCount")), c.writesTransitions) << c.mode;
        // One key for the count and two for each entry. In mode 2 the list holds just "Wipe",
        // giving 3 keys and 24 + 2 + 3 = 29 in all. In mode 8 it holds "Fade" and "Wipe", giving 5
        // keys and 24 + 0 + 5 = 29.
        const int32_t transitionKeys = c.writesTransitions ? 1 + 2 * s.clsTransitions()->Count() : 0;
        EXPECT_EQ(keys.size(), 24 + (c.writesFlags ? 2 : 0) + transitionKeys) << c.mode;
        if (c.writesFlags) {
            // The transitions come after the dirty flag and before the options.
            EXPECT_EQ(keys.mid(0, 3), (QStringList{QStringLiteral("PSSGenerate"), QStringLiteral("PSSImageIsDirty"),
                                                   QStringLiteral("PSSTNtCount")}));
            // Two flags come first, then the transition keys, so with three of those the first
            // option is at index 5.
            EXPECT_EQ(keys.at(2 + transitionKeys), QStringLiteral("PSSUseTemplate"));
        }
        EXPECT_EQ(keys.last(), QStringLiteral("PSSPPSelImage"));
        EXPECT_EQ(out.clsProperties()->Item(QStringLiteral("PSSInterval"))->Value(), Variant(QStringLiteral("4")));
        EXPECT_EQ(out.clsProperties()->Item(QStringLiteral("PSSLockOption"))->Value().VarType(), vbLong);
    }
}

// The slide show's own SaveAsDefaults and ResetDefaults deal with its options. They neither save
// nor replace the transitions, which have their own pair of methods.
TEST_F(SlideShow, OwnDefaultsLeaveTheTransitionsAlone)
{
    clsSlideShow s;
    s.setInterval(QStringLiteral("2.5"));
    s.setLockOption(NoLock_kvq);
    s.setUnderlineTitle(true);
    s.setDescLocation(LineBelowTitle_kvq);
    s.ThumbPageImage()->setContainerW_Display(QStringLiteral("800"));
    s.ThumbPageImage()->setContainerWChecked_Display(true);
    s.PicPageImage()->setImageSizeIdx(3);
    s.SaveAsDefaults();
    const QByteArray ini = readFile(userDefaults());
    EXPECT_TRUE(ini.startsWith("[PSS]\nUseTemplate=True\nDescLocation=2\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("\nInterval=2.5\n"));
    // Generate and ImageIsDirty describe one project's state, so they must not become a default
    // for others.
    for (const char* absent : {"Generate", "ImageIsDirty", "[PSSTN]", "tCount"})
        EXPECT_FALSE(ini.contains(absent)) << absent;

    clsSlideShow t; // a new slide show starts from the user defaults
    EXPECT_EQ(t.Interval_MilliSeconds(), QStringLiteral("2500"));
    EXPECT_EQ(t.ThumbPageImage()->ContainerW(), 800);
    EXPECT_EQ(t.PicPageImage()->ImageSizeIdx(), 3);
    // No saved transitions: a new slide show still takes "Fade", or the site it builds could not be built.
    EXPECT_EQ(namesOf(*t.clsTransitions()), QStringList{QStringLiteral("Fade=") + kFade});

    // Moves every kind of value away from its default before the reset, so that what is restored
    // can be told from what is left alone.
    s.clsTransitions()->Clear();
    s.clsTransitions()->Add(QStringLiteral("Wipe"), QStringLiteral("wipe"));
    s.setInterval(QStringLiteral("9"));
    s.setGenerate(false);
    // true takes the built-in values and marks the images as changed. Generate stays false and
    // "Wipe" stays in the list. The saved defaults are not erased, as the reset with false shows
    // by bringing back 2.5.
    s.ResetDefaults(true);
    EXPECT_EQ(s.Interval(), QStringLiteral("4"));
    EXPECT_EQ(s.LockOption(), ViewAndZoomLock_kvq);
    EXPECT_TRUE(s.ImageIsDirty());
    EXPECT_FALSE(s.Generate());
    EXPECT_EQ(namesOf(*s.clsTransitions()), QStringList{QStringLiteral("Wipe=wipe")});
    s.ResetDefaults(false);
    EXPECT_EQ(s.Interval(), QStringLiteral("2.5"));
    EXPECT_TRUE(s.UnderlineTitle());
}

TEST_F(SlideShow, OutputNamesAndTemplate)
{
    clsStartUp().setTemplateSrcFolderKVQ(QStringLiteral("/opt/tessaly"));
    clsSlideShow s;
    // Before an output folder is set, the names are bare file names without a path.
    EXPECT_EQ(s.OutFNamePage1(), QStringLiteral("index.html"));
    EXPECT_EQ(s.OutFilename(), QStringLiteral("index.html"));
    // With or without a slash at the end, the folder must lead to the same paths, with exactly one
    // slash before the file name.
    for (const char* folder : {"/t/WebRoot/Flex", "/t/WebRoot/Flex/"}) {
        s.SetOutFolder(QString::fromLatin1(folder));
        EXPECT_EQ(s.OutFNamePage1(), QStringLiteral("/t/WebRoot/Flex/index.html"));
        EXPECT_EQ(s.OutResourceFolder(), QStringLiteral("/t/WebRoot/Flex/Resources/"));
    }
    EXPECT_EQ(s.TmpResourceFolder(), QStringLiteral("/opt/tessaly/Templates/Resources/"));
    EXPECT_EQ(s.IndexPageTmpName(), QStringLiteral("IndexPageTmpSS"));
    const auto list = s.TmpFiles();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Item(QStringLiteral("indexpagetmpss"))->Filename(),
              QStringLiteral("/opt/tessaly/Templates/IndexPageTmpSS.html"));
    EXPECT_EQ(list->Item(1)->TmpType(), TemplateFile_zqk);
    // The template list is built once and then kept. Changing the source folder later neither
    // replaces the list nor alters the paths in it, so the folder must be set before the first
    // call to TmpFiles.
    clsStartUp().setTemplateSrcFolderKVQ(QStringLiteral("/elsewhere"));
    EXPECT_EQ(s.TmpFiles(), list);
    EXPECT_EQ(list->Item(1)->Filename(), QStringLiteral("/opt/tessaly/Templates/IndexPageTmpSS.html"));
}

TEST_F(SlideShow, AnotherTransitionListTakesOver)
{
    clsSlideShow s;
    auto mine = std::make_shared<clsTransitions>();
    mine->Clear();
    mine->Add(QStringLiteral("Wipe"), QStringLiteral("wipe"));
    mine->Add(QStringLiteral("Iris"), QStringLiteral("iris"));
    // The slide show writes from the list it was given. PSSTNN2 is section PSS, then TN, then N2,
    // the name of the second entry.
    s.setclsTransitions(mine);
    clsPropertyFileIOEx out;
    out.setSection(QStringLiteral("PSS"));
    s.WriteImpl(out, enuModeProject);
    EXPECT_EQ(out.clsProperties()->Item(QStringLiteral("PSSTNtCount"))->Value(), Variant(int32_t(2)));
    EXPECT_EQ(out.clsProperties()->Item(QStringLiteral("PSSTNN2"))->Value(), Variant(QStringLiteral("Iris")));

    clsSlideShow t;
    // Keeps hold of the list from before the read. ReadImpl must refill that same object, because
    // others who hold it would otherwise go on seeing the old entries.
    auto theirs = t.clsTransitions();
    t.ReadImpl(out, enuModeProject);
    EXPECT_EQ(t.clsTransitions(), theirs);
    EXPECT_EQ(namesOf(*theirs), (QStringList{QStringLiteral("Wipe=wipe"), QStringLiteral("Iris=iris")}));
}

class Transitions : public ModelTest {};

// Entries can be reached by a position from 1 or by a key in which case does not matter. A key of
// blanks is stored as given but cannot be used for a lookup, so asking for it raises error 5.
TEST_F(Transitions, KeyedAndUnkeyedEntries)
{
    clsTransitions t;
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    t.Clear(); // an empty list: nothing happens
    const auto a = t.Add(QStringLiteral("Wipe"), QStringLiteral("wipe"), QStringLiteral("W"));
    const auto b = t.Add(QStringLiteral("Iris"), QStringLiteral("iris"), QStringLiteral("   "));
    const auto c = t.Add(QStringLiteral("Dots"), QStringLiteral("dots"));
    EXPECT_EQ(a->Key, QStringLiteral("W"));
    EXPECT_EQ(b->Key, QStringLiteral("   ")); // blanks only: kept, but the entry is unkeyed
    EXPECT_EQ(t.Item(QStringLiteral("w")), a);
    EXPECT_EQ(t.Item(2), b);
    EXPECT_EQ(ErrorOf([&] { t.Item(QStringLiteral("   ")); }), 5);
    // A refused duplicate adds nothing, so the count stays at 3. With three entries, positions 4
    // and 0 are both outside the list and raise error 9.
    EXPECT_EQ(ErrorOf([&] { t.Add(QStringLiteral("Again"), QStringLiteral("x"), QStringLiteral("w")); }), 457);
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(ErrorOf([&] { t.Item(4); }), 9);
    EXPECT_EQ(ErrorOf([&] { t.Remove(0); }), 9);
    t.Remove(QStringLiteral("W"));
    // Removing an entry moves the later ones down, so "Iris" goes from position 2 to 1.
    EXPECT_EQ(t.Item(1), b);
    // The entry has already left the list but is still held here, so it can be used like any
    // other.
    a->Tag = std::make_shared<int>(7);
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(c->Name(), QStringLiteral("Dots")); // held elsewhere, the entry lives on
}

// What counts is whether a transition count was saved, not whether the file exists or the list is
// empty. A file with other sections alone still gives "Fade", while a saved count of 0 gives an
// empty list.
TEST_F(Transitions, FadeComesFromDefaultsThatHoldNoSavedList)
{
    const QStringList fade{QStringLiteral("Fade=") + kFade};
    EXPECT_EQ(namesOf(clsTransitions()), fade); // no user-defaults file
    writeUserDefaults("[PSS]\nInterval=3\n");   // another window saved its own section
    clsTransitions t;
    EXPECT_EQ(namesOf(t), fade);
    t.Clear();
    t.ResetDefaults(false);
    EXPECT_EQ(namesOf(t), fade);
    t.Clear();
    t.ResetDefaults(true);
    EXPECT_EQ(namesOf(t), fade);

    // A list saved empty on purpose stays empty.
    t.Clear();
    t.SaveAsDefaults();
    EXPECT_EQ(clsTransitions().Count(), 0);
    t.ResetDefaults(false);
    EXPECT_EQ(t.Count(), 0);
    // The built-in defaults take the place of the file, so "Fade" returns even though an empty
    // list is saved there.
    clsStartUp().setUseOriginalDefaults(true);
    EXPECT_EQ(namesOf(clsTransitions()), fade);
}

TEST_F(Transitions, SavedDefaultsAndStaleKeys)
{
    clsTransitions t;
    t.Clear();
    t.Add(QStringLiteral("Wipe"), QStringLiteral("wipe(d=1)"), QStringLiteral("k"));
    t.Add(QStringLiteral("Iris"), QStringLiteral("iris(d=2)"));
    t.SaveAsDefaults();
    // The count comes first and the pairs are numbered from 1. Key "k" of the first entry is not
    // written, so it is lost when the list is loaded again.
    EXPECT_EQ(readFile(userDefaults()),
              QByteArray("[PSSTN]\ntCount=2\nN1=Wipe\nT1=wipe(d=1)\nN2=Iris\nT2=iris(d=2)\n"));

    t.Remove(2);
    t.SaveAsDefaults();
    const QByteArray ini = readFile(userDefaults());
    EXPECT_TRUE(ini.contains("tCount=1\n"));
    EXPECT_TRUE(ini.contains("N2=Iris\n")); // nothing is deleted beyond the count

    clsTransitions u;
    // The old N2 and T2 lines are still in the file. The reader stops at the count, so they do not
    // come back as an entry.
    EXPECT_EQ(namesOf(u), QStringList{QStringLiteral("Wipe=wipe(d=1)")});
    EXPECT_TRUE(u.Item(1)->Key.isEmpty()); // keys are not saved
}

// Of the five announced pairs, the second has a blank name, the third has no text and the fifth is
// absent. The two that remain move together, so "Iris" is written as N2 although it was read from
// N4.
TEST_F(Transitions, BlankPairsAreSkippedAndTheListRenumbered)
{
    writeUserDefaults("[PSSTN]\ntCount=5\nN1=Wipe\nT1=wipe\nN2=  \nT2=blank name\nN3=No filter\nT3=\n"
                      "N4=Iris\nT4=iris\n");
    clsTransitions t;
    EXPECT_EQ(namesOf(t), (QStringList{QStringLiteral("Wipe=wipe"), QStringLiteral("Iris=iris")}));
    t.SaveAsDefaults();
    clsPropertyFileIOEx out;
    // No section is set on the writer, so the keys appear without a prefix.
    t.WriteImpl(out, enuModeProject);
    EXPECT_EQ(keysOf(*out.clsProperties()),
              (QStringList{QStringLiteral("tCount"), QStringLiteral("N1"), QStringLiteral("T1"), QStringLiteral("N2"),
                           QStringLiteral("T2")}));

    // A count that does not fit 16 bits is a bad value: it takes the default, no entries.
    writeUserDefaults("[PSSTN]\ntCount=40000\nN1=Wipe\nT1=wipe\n");
    // The count is present but bad, so the list counts as saved and stays empty. "Fade" is not
    // supplied here.
    EXPECT_EQ(clsTransitions().Count(), 0);
}

// The largest count is 32767. One entry more raises error 6 before any record is added, so a
// failed write does not leave half a list in the set.
TEST_F(Transitions, ACountBeyondSixteenBitsIsNotSaved)
{
    clsTransitions t;
    // Starts at the present count because a new list already holds "Fade", and ends with exactly
    // 32768 entries. They have no keys, so repeating the same name is no conflict.
    for (int32_t i = t.Count(); i < 32768; ++i)
        t.Add(QStringLiteral("n"), QStringLiteral("t"));
    clsPropertyFileIOEx out;
    EXPECT_EQ(ErrorOf([&] { t.WriteImpl(out, enuModeProject); }), 6);
    EXPECT_EQ(out.clsProperties()->Count(), 0);
    // One entry fewer brings the list to the limit, and the same write now succeeds with the count
    // as its first record.
    t.Remove(1);
    t.WriteImpl(out, enuModeProject);
    EXPECT_EQ(out.clsProperties()->Item(1)->Value(), Variant(int32_t(32767)));
}
