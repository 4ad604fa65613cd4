/*
 * Checks that a project's saved fields survive each way of storing them. The fixture takes the
 * records of a default project, changes the values and loads them into a project, so a field that
 * is not written or not read back appears as a difference. One test sends that project through a
 * record set and a file. The other saves its options as user defaults, then compares a new project
 * and an older one that is reset. Both compare records and not single getters, so a new field is
 * covered as soon as it is written.
 */
#include "ModelTestSupport.h"
#include "RoundTripSupport.h"

#include "model/clsCatalog.h"
#include "model/clsHomePage.h"
#include "model/clsImage.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsPropertyFileIOEx.h"
#include "model/clsSlideShow.h"
#include "model/clsTransitions.h"
#include "model/clsTripReport.h"

#include <QRegularExpression>

namespace {

// Returns what the project would save in the given mode. WriteProperties is called for a whole
// project, while the other modes go straight to WriteImpl and so need section P set first. The
// returned pointer keeps the set alive after the local writer is gone.
std::shared_ptr<clsPropertiesEx> recordsOf(clsProject& p, int32_t mode)
{
    clsPropertyFileIOEx out;
    if (mode == enuModeProject) {
        p.WriteProperties(out);
    } else {
        out.setSection(QStringLiteral("P"));
        p.WriteImpl(out, mode);
    }
    return out.clsProperties();
}

// The records that differ between two sets, key by key, in order.
QStringList differences(const clsPropertiesEx& a, const clsPropertiesEx& b)
{
    // The loop goes through a alone, so a record found only in b is reported just by the key
    // comparison, as "key order". Calling Exists first keeps Item from being asked for a key that
    // b lacks.
    QStringList diff;
    if (keysOf(a) != keysOf(b))
        diff << QStringLiteral("key order");
    for (const auto& r : a) {
        if (!b.Exists(r->Key()))
            diff << r->Key() + QStringLiteral(" missing");
        else if (b.Item(r->Key())->Value() != r->Value())
            diff << r->Key() + QStringLiteral(": ") + r->Value().ToString() + QStringLiteral(" / ") +
                        b.Item(r->Key())->Value().ToString();
    }
    return diff;
}

} // namespace

class RoundTrip : public ModelTest {
protected:
    // A project with a value other than its default in every saved field, and
    // the records of the same project with every default.
    void SetUp() override
    {
        // The base class comes first, since the projects made below read the user defaults when
        // they are constructed.
        ModelTest::SetUp();
        clsProject base;
        // Together with the built-in Fade this makes three transitions, so the comparison also
        // covers numbered entries after the first.
        base.clsSlideShow()->clsTransitions()->Add(QStringLiteral("Wipe"), QStringLiteral("wipe(direction=left)"));
        base.clsSlideShow()->clsTransitions()->Add(QStringLiteral("Iris"), QStringLiteral("iris(shape=\"circle\")"));
        defaults = recordsOf(base, enuModeProject);
        clsPropertyFileIOEx in;
        // The keys already carry their sections, so they are added directly to the set. The
        // transition count keeps its value because it tells the reader how many entries follow: a
        // changed count would cut the list short or ask for entries that are not there.
        for (const auto& r : *defaults)
            in.clsProperties()->Add(
                r->Key(), r->Key() == QLatin1String("PSSTNtCount") ? r->Value() : ChangedValue(r->Key(), r->Value()));
        everything = in.clsProperties();
        project.ReadProperties(in);
        // The images come after the records are loaded. They add no records to the set, so the
        // comparison with everything still holds.
        AddEditedImages(*project.clsImages(), {QStringLiteral("Titel 1"), QStringLiteral("Titel 2")});
    }

    // The same keys in both sets: defaults holds the unchanged values, and everything the values
    // that project was loaded from.
    std::shared_ptr<clsPropertiesEx> defaults, everything;
    clsProject project;
};

TEST_F(RoundTrip, EveryFieldThroughARecordSetAndARecordFile)
{
    // The fixture changed every record; a record that kept its value names a
    // field the project does not read back.
    int32_t same = 0;
    for (const auto& r : *defaults)
        if (everything->Item(r->Key())->Value() == r->Value())
            ++same;
    EXPECT_EQ(same, 1); // the transition count only
    // Keeps the comparisons below from passing on a set that is empty or nearly so.
    EXPECT_GT(everything->Count(), 300);

    // Checks the project in memory before a file is involved, which tells a fault in the fields
    // from one in the file format.
    const auto written = recordsOf(project, enuModeProject);
    EXPECT_EQ(differences(*everything, *written), QStringList());

    const QString file = dir.filePath(QStringLiteral("Trip.qxz"));
    clsPropertyFileIOEx out;
    project.WriteProperties(out);
    ASSERT_TRUE(out.WritePropertyFile(file));
    clsPropertyFileIOEx in;
    ASSERT_TRUE(in.ReadPropertyFile(file));
    clsProject back;
    back.ReadProperties(in);
    EXPECT_EQ(differences(*everything, *recordsOf(back, enuModeProject)), QStringList());

    // What the pages see of it.
    const auto ss = back.clsSlideShow();
    // 2500 is the changed interval of 2.5 seconds times 1000.
    EXPECT_EQ(ss->Interval_MilliSeconds(), QStringLiteral("2500"));
    ASSERT_EQ(ss->clsTransitions()->Count(), 3);
    EXPECT_EQ(ss->clsTransitions()->Item(3)->Name(), QStringLiteral("IrisGrüße ✓"));
    EXPECT_EQ(ss->clsTransitions()->Item(3)->Tran(), QStringLiteral("iris(shape=\"circle\")Grüße ✓"));
    EXPECT_EQ(back.clsCatalog()->SelColumnFmt(), ThreeColumn_kvq);
    EXPECT_EQ(back.clsCatalog()->Columns(ThreeColumn_kvq)->Item(3)->ColumnType(), FilenameDate_kvq + 7);
    EXPECT_FALSE(back.clsCatalog()->Columns(TwoColumn_kvq)->Item(2)->Selected());
    EXPECT_EQ(back.clsTripReport()->TripTile(), QStringLiteral("Trip ReportGrüße ✓"));
    // The full path of the home page is built from the project's folder, so the folders have to be
    // set before InFullPath is asked for.
    back.InitOutFolders(QStringLiteral("/work/Trip"));
    EXPECT_TRUE(back.clsHomePage()->HomePageIsCustom());
    EXPECT_EQ(back.clsHomePage()->InFullPath(), QStringLiteral("/work/Trip/Site/Start page.html"));
}

// Saves the options of the changed project as user defaults, checks which sections and names reach
// the file, and then loads them by two routes: constructing a project and resetting an existing
// one.
TEST_F(RoundTrip, EveryOptionThroughTheUserDefaults)
{
    const QString before = ImagesText(*project.clsImages());
    clsProject older; // made before the user defaults were saved
    project.SaveAllAsDefaults();

    QStringList sections;
    const QString ini = QString::fromUtf8(readFile(userDefaults()));
    // Multiline mode lets ^ and $ match at each line, so every section header is found and not
    // just one that fills the whole text.
    for (const auto& m :
         QRegularExpression(QStringLiteral("^\\[(.*)\\]$"), QRegularExpression::MultilineOption).globalMatch(ini))
        sections << m.captured(1);
    // Both lists are sorted, since the test is about which sections exist and not about their
    // order in the file.
    sections.sort();
    QStringList expected{QStringLiteral("P"),   QStringLiteral("PSS"), QStringLiteral("PSSTN"),
                         QStringLiteral("PTR"), QStringLiteral("PPI"), QStringLiteral("PHP")};
    for (int i = 1; i <= 4; ++i)
        expected << QStringLiteral("PIS%1").arg(i);
    for (int i = 1; i <= 3; ++i)
        expected << QStringLiteral("PGA%1").arg(i);
    for (int i = 1; i <= 4; ++i)
        expected << QStringLiteral("PPI4C%1").arg(i);
    for (int i = 1; i <= 3; ++i)
        expected << QStringLiteral("PPI3C%1").arg(i);
    for (int i = 1; i <= 2; ++i)
        expected << QStringLiteral("PPI2C%1").arg(i);
    expected.sort();
    EXPECT_EQ(sections, expected);
    // These values belong to a single project and must not spread to others. The search includes
    // the line break and the equals sign, so "IsDirty" does not match a line such as
    // "ImageIsDirty=".
    for (const char* perProject :
         {"Generate", "IsDirty", "SizeChg", "TripTile", "TripDate", "ProjectName", "ProjectTitle", "ReferenceImageKey"})
        EXPECT_FALSE(ini.contains(QLatin1Char('\n') + QLatin1String(perProject) + QLatin1Char('='))) << perProject;

    const auto options = recordsOf(project, enuModeAllDefaults);
    // Constructing a project is enough to load the saved defaults. No reset is called here.
    clsProject fresh;
    EXPECT_EQ(differences(*options, *recordsOf(fresh, enuModeAllDefaults)), QStringList());
    // This project still has the values from before the save. false asks for the user's defaults,
    // and afterwards the pages must be marked as changed so that they are built again.
    older.ResetAllDefaults(false);
    EXPECT_EQ(differences(*options, *recordsOf(older, enuModeAllDefaults)), QStringList());
    EXPECT_TRUE(older.clsSlideShow()->ImageIsDirty() && older.clsSlideShow()->Generate());
    EXPECT_TRUE(older.clsHomePage()->IsDirty());

    // Back to the built-in defaults: the project keeps its name and its images.
    const QString name = project.ProjectName();
    project.ResetAllDefaults(true);
    {
        // While this object lives, a new project starts from the built-in values and not from the
        // user defaults saved above. Without it, plain would hold the changed options and the
        // comparison would be against the wrong set.
        ScopedOriginalDefaults original;
        clsProject plain;
        EXPECT_EQ(differences(*recordsOf(plain, enuModeAllDefaults), *recordsOf(project, enuModeAllDefaults)),
                  QStringList());
    }
    EXPECT_EQ(project.ProjectName(), name);
    EXPECT_EQ(project.clsImages()->Count(), 2);
    EXPECT_EQ(ImagesText(*project.clsImages()), before);
}
