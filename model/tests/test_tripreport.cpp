/*
 * Checks the trip report's settings: their built-in values, how the load and save mode changes
 * what is read and written, what goes into the user defaults file, and the names and templates
 * derived from its folders. The thread through the tests is that title, destination and date
 * belong to one project, so they pass through a property store in just one of the tested modes and
 * stay out of the user defaults. Stores are filled and read back through in-memory property
 * objects or the ini file of the fixture.
 */
#include "ModelTestSupport.h"

#include "model/clsPropertyFileIOEx.h"
#include "model/clsTripReport.h"

class TripReport : public ModelTest {};

TEST_F(TripReport, BuiltInDefaults)
{
    // The default date is the moment of construction, so it is bracketed by two clock readings
    // instead of compared with a fixed value.
    const QDateTime before = QDateTime::currentDateTime();
    clsTripReport t;
    EXPECT_EQ(t.TripTile(), QStringLiteral("Trip Report"));
    EXPECT_TRUE(t.TripDestination().isEmpty());
    EXPECT_GE(t.TripDate(), before);
    EXPECT_LE(t.TripDate(), QDateTime::currentDateTime());
    EXPECT_EQ(t.ImagesPerPage(), 10);
    EXPECT_EQ(t.TitleLocation(), SameLineDesc_zqk);
    EXPECT_EQ(t.DescLocation(), AboveImage_zqk);
    EXPECT_EQ(t.PicPageNavOption(), BackButtonOnly_zqk);
    EXPECT_EQ(t.FirstBackLinkRow(), 1);
    EXPECT_TRUE(t.Generate() && t.UseTemplate() && t.UseProjectTitle() && t.TitleShow() && t.TitleBold());
    EXPECT_TRUE(t.ColonAfterTitle() && t.ShowIndicatorArrow() && t.DescShow());
    EXPECT_FALSE(t.ImageIsDirty() || t.UnderlineTitle() || t.SinglePage());
    EXPECT_EQ(t.ThumbPageImage()->ContainerW(), 600);
    EXPECT_EQ(t.ThumbPageImage()->ContainerH(), 320);
    EXPECT_EQ(t.ThumbPageImage()->ImageSizeIdx(), 3);
    EXPECT_EQ(t.PicPageImage()->ContainerW(), 760);
    EXPECT_EQ(t.PicPageImage()->ContainerH(), 390);
    EXPECT_EQ(t.PicPageImage()->ImageSizeIdx(), 1);
}

TEST_F(TripReport, ModeRulesKeepTheTripTexts)
{
    const QDateTime trip(QDate(2003, 7, 14), QTime(8, 15));
    // One row per mode, with the outcome expected of ReadImpl on an empty store and of WriteImpl
    // afterwards. Mode 2 alone takes the trip texts from the store and writes the per-project
    // keys; mode 8 differs from 4 in that it also turns Generate on.
    const struct {
        int32_t mode;
        bool generate, dirty;
        bool textsFromStore; // the store is empty: texts take their defaults
        bool writesPerProject;
    } cases[] = {{2, true, false, true, true},
                 {4, false, true, false, false},
                 {8, true, true, false, false},
                 {0, false, false, false, false}};
    for (const auto& c : cases) {
        clsTripReport t;
        // Both flags start false, so a true in the table can come from ReadImpl alone. Likewise
        // the 3 images per page set below must turn into the default 10 in each mode.
        t.setGenerate(false);
        t.setImageIsDirty(false);
        t.setTripTile(QStringLiteral("Alps"));
        t.setTripDestination(QStringLiteral("Chamonix"));
        t.setTripDate(trip);
        t.setImagesPerPage(3);
        const QDateTime before = QDateTime::currentDateTime();
        clsPropertyFileIOEx empty;
        t.ReadImpl(empty, c.mode);
        EXPECT_EQ(t.Generate(), c.generate) << c.mode;
        EXPECT_EQ(t.ImageIsDirty(), c.dirty) << c.mode;
        EXPECT_EQ(t.ImagesPerPage(), 10) << c.mode;
        if (c.textsFromStore) {
            EXPECT_EQ(t.TripTile(), QStringLiteral("Trip Report"));
            EXPECT_TRUE(t.TripDestination().isEmpty());
            EXPECT_GE(t.TripDate(), before); // no date stored: the moment of loading
        } else {
            EXPECT_EQ(t.TripTile(), QStringLiteral("Alps")) << c.mode;
            EXPECT_EQ(t.TripDestination(), QStringLiteral("Chamonix")) << c.mode;
            EXPECT_EQ(t.TripDate(), trip) << c.mode;
        }

        // In mode 2 the load has replaced the date with the current time; the fixed date is put
        // back so that the written value can be compared exactly.
        t.setTripDate(trip);
        clsPropertyFileIOEx out;
        out.setSection(QStringLiteral("PTR"));
        t.WriteImpl(out, c.mode);
        const QStringList keys = keysOf(*out.clsProperties());
        // 24 keys are written in each mode, and mode 2 puts five per-project keys in front of
        // them, 29 in all.
        EXPECT_EQ(keys.size(), 24 + (c.writesPerProject ? 5 : 0)) << c.mode;
        if (c.writesPerProject) {
            EXPECT_EQ(keys.mid(0, 6), (QStringList{QStringLiteral("PTRGenerate"), QStringLiteral("PTRImageIsDirty"),
                                                   QStringLiteral("PTRTripTile"), QStringLiteral("PTRTripDestination"),
                                                   QStringLiteral("PTRTripDate"), QStringLiteral("PTRUseTemplate")}));
            EXPECT_EQ(out.clsProperties()->Item(QStringLiteral("PTRTripDate"))->Value(), Variant::FromDateTime(trip));
        } else {
            EXPECT_EQ(keys.first(), QStringLiteral("PTRUseTemplate"));
        }
        // Counted from the end, because the per-project keys shift the front: the last 11 keys
        // start at index 18 of 29 in mode 2 and at index 13 of 24 otherwise.
        EXPECT_EQ(keys.at(keys.size() - 11), QStringLiteral("PTRPPNavOption"));
        EXPECT_EQ(keys.last(), QStringLiteral("PTRPPSelImage"));
    }
}

TEST_F(TripReport, UserDefaultsNeverHoldTheTripTexts)
{
    clsTripReport t;
    t.setTripTile(QStringLiteral("Alps"));
    t.setTitleLocation(BelowImage_zqk);
    t.setSinglePage(true);
    // A width that is not a number is kept as typed: it survives saving and loading as display
    // text, while the numeric ContainerW reads -1.
    t.ThumbPageImage()->setContainerW_Display(QStringLiteral("abc"));
    t.SaveAsDefaults();
    const QByteArray ini = readFile(userDefaults());
    EXPECT_TRUE(ini.startsWith("[PTR]\nUseTemplate=True\n")) << ini.constData();
    // The search covers the whole file, so these names may not turn up even as part of another key
    // or in another section.
    for (const char* absent : {"Generate", "ImageIsDirty", "TripTile", "TripDestination", "TripDate"})
        EXPECT_FALSE(ini.contains(absent)) << absent;

    // A new report picks up the saved defaults on construction, yet its title is the built-in one,
    // since "Alps" was not saved.
    clsTripReport u;
    EXPECT_EQ(u.TripTile(), QStringLiteral("Trip Report"));
    EXPECT_EQ(u.TitleLocation(), BelowImage_zqk);
    EXPECT_TRUE(u.SinglePage());
    EXPECT_EQ(u.ThumbPageImage()->ContainerW_Display(), QStringLiteral("abc"));
    EXPECT_EQ(u.ThumbPageImage()->ContainerW(), -1);
    u.setTripTile(QStringLiteral("Kept"));
    // The reset goes back to the built-in SameLineDesc_zqk, not to the saved BelowImage_zqk. It
    // leaves the trip title alone and marks the images dirty.
    u.ResetDefaults(true);
    EXPECT_EQ(u.TripTile(), QStringLiteral("Kept"));
    EXPECT_EQ(u.TitleLocation(), SameLineDesc_zqk);
    EXPECT_TRUE(u.ImageIsDirty());
}

TEST_F(TripReport, NamesAndTemplateItems)
{
    // The template folder has to be set before the template paths are asked for, as they are built
    // from it.
    clsStartUp().setTemplateSrcFolderKVQ(QStringLiteral("/opt/tessaly"));
    clsTripReport t;
    EXPECT_EQ(t.ItemTmpName(), QStringLiteral("TripReportItemTmp"));
    EXPECT_EQ(t.ItemTmpName(true), QStringLiteral("TRIPREPORTITEMTMP"));
    // The folder is given without a closing slash; the resource folders derived from it and from
    // the template folder end with one.
    t.SetOutFolder(QStringLiteral("/t/WebRoot/TripReports"));
    EXPECT_EQ(t.OutFNamePage1(), QStringLiteral("/t/WebRoot/TripReports/index.html"));
    EXPECT_EQ(t.OutResourceFolder(), QStringLiteral("/t/WebRoot/TripReports/Resources/"));
    EXPECT_EQ(t.TmpResourceFolder(), QStringLiteral("/opt/tessaly/Templates/Resources/"));

    const auto list = t.TmpFiles();
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Item(1)->Filename(), QStringLiteral("/opt/tessaly/Templates/IndexPageTmpTR.html"));
    EXPECT_EQ(list->Item(2)->Filename(), QStringLiteral("/opt/tessaly/Templates/PicturePageTmpTR.html"));
    // The list counts from 1 and also finds an item by its key; both ways must lead to the same
    // object. This third item is a template held as a string, hence its empty file name.
    const auto item = list->Item(QStringLiteral("TRIPREPORTITEMTMP"));
    EXPECT_EQ(item, list->Item(3));
    EXPECT_EQ(item->TmpName(), QStringLiteral("TRIPREPORTITEMTMP"));
    EXPECT_EQ(item->TmpType(), TemplateString_zqk);
    EXPECT_TRUE(item->Filename().isEmpty());
    const QString text = item->TmpString();
    EXPECT_EQ(text.size(), 384);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("<table class=\"tripimage\"><tr><td><a href=\"<!--@ImageLinkHRef-->\" ")));
    EXPECT_EQ(text.count(QStringLiteral("<!--@PopWindow-->")), 2);
    // The count is case-sensitive: the link marker stands once in capitals here and once in mixed
    // case at the start of the text, so code that fills the template must handle both spellings.
    EXPECT_EQ(text.count(QStringLiteral("<!--@IMAGELINKHREF-->")), 1);
    for (const char* marker : {"<!--@ImageSrc-->", "<!--@ImageWidth-->", "<!--@ImageHeight-->"})
        EXPECT_TRUE(text.contains(QLatin1String(marker))) << marker;
    // The link names the resource folder in the case it has on disc.
    EXPECT_TRUE(text.contains(QStringLiteral("src=\"Resources/enlarge.gif\"")));
    // A second call returns the same list object, not a rebuilt copy.
    EXPECT_EQ(t.TmpFiles(), list);
}
