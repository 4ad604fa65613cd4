/*
 * Checks the settings of a catalog page and its three column sets: the built-in values, the effect
 * of the read and write mode, the stored key names and the output names. Values travel through
 * WriteImpl into a property set held in memory and back through ReadImpl; the user defaults go
 * through an ini file instead. A catalog loads its values while it is constructed, so a changed
 * ini file or start-up folder is put in place before the object is created.
 */
#include "ModelTestSupport.h"

#include "model/clsCatalog.h"
#include "model/clsPropertyDefIOEx.h"
#include "model/clsPropertyFileIOEx.h"

namespace {
std::vector<int32_t> typesOf(const clsColumns& set)
{
    std::vector<int32_t> types;
    for (const auto& c : set)
        types.push_back(c->ColumnType());
    return types;
}

bool allShown(const clsColumns& set)
{
    for (const auto& c : set)
        if (!c->Selected())
            return false;
    return true;
}
} // namespace

class Catalog : public ModelTest {};

TEST_F(Catalog, BuiltInDefaultsAndColumnSets)
{
    clsCatalog c;
    EXPECT_TRUE(c.Generate());
    EXPECT_FALSE(c.ImageIsDirty());
    EXPECT_EQ(c.SelColumnFmt(), FourColumn_kvq);
    EXPECT_EQ(c.TitleMaxLen(), 30);
    EXPECT_EQ(c.DescMaxLen(), 250);
    EXPECT_EQ(c.ThumbnailWd(), 150);
    EXPECT_EQ(c.ImagesPerPage(), 50);
    EXPECT_EQ(c.SortOptions(), SortNone_kvq);
    EXPECT_EQ(c.PicPageNavOption(), BackButtonOnlyWPopUpScript_zqk);
    EXPECT_EQ(c.TitleDescOpts(), TitleAndDescDiffLines_cat);
    EXPECT_EQ(c.FirstBackLinkRow(), 1);
    EXPECT_TRUE(c.UseTemplate() && c.TitleBold() && c.TitleUnderline() && c.TitleColonAfter());
    EXPECT_TRUE(c.TitleFullLen() && c.DescFullLen() && c.SortAscending() && c.FileAndDateUseSmType());
    EXPECT_FALSE(c.SinglePage() || c.HideFileTime());
    EXPECT_EQ(c.ThumbPageImage()->ContainerW(), 240);
    EXPECT_EQ(c.ThumbPageImage()->ContainerH(), 240);
    EXPECT_EQ(c.ThumbPageImage()->ImageSizeIdx(), 4);
    EXPECT_EQ(c.PicPageImage()->ContainerW(), 980);
    EXPECT_EQ(c.PicPageImage()->ContainerH(), 558);
    EXPECT_EQ(c.PicPageImage()->ImageSizeIdx(), 1);

    const struct {
        int32_t fmt;
        std::vector<int32_t> types;
    } sets[] = {
        {TwoColumn_kvq, {ThumbnailType_kvq, TitleFilenameDate_kvq}},
        {ThreeColumn_kvq, {ThumbnailType_kvq, TitleType_kvq, FilenameDate_kvq}},
        {FourColumn_kvq, {ThumbnailType_kvq, TitleType_kvq, FilenameType_kvq, FileDateType_kvq}},
    };
    for (const auto& s : sets) {
        const auto set = c.Columns(s.fmt);
        ASSERT_TRUE(set) << s.fmt;
        EXPECT_EQ(typesOf(*set), s.types) << s.fmt;
        EXPECT_TRUE(allShown(*set));
        for (int32_t i = 1; i <= set->Count(); ++i)
            EXPECT_EQ(set->Item(i)->ColumnNum(), i);
    }
    EXPECT_FALSE(c.Columns(3));
    EXPECT_FALSE(c.Columns(-1));
    EXPECT_EQ(ErrorOf([&] { c.Columns(TwoColumn_kvq)->Item(3); }), 9);
}

TEST_F(Catalog, ModeRulesAndWrittenKeys)
{
    // Both flags start out false, so a true one after the read was set by ReadImpl. Mode 8, for
    // example, turns both on, mode 4 only the dirty flag, and mode 16 leaves both as they were.
    const struct {
        int32_t mode;
        bool generate, dirty;
        bool writesFlags;
    } cases[] = {{1, true, false, false},
                 {2, true, false, true},
                 {4, false, true, false},
                 {8, true, true, false},
                 {16, false, false, false}};
    for (const auto& c : cases) {
        clsCatalog x;
        x.setGenerate(false);
        x.setImageIsDirty(false);
        // Hidden beforehand, so that finding it shown again proves the read reached the columns.
        x.Columns(FourColumn_kvq)->Item(2)->setSelected(false);
        clsPropertyFileIOEx empty;
        x.ReadImpl(empty, c.mode);
        EXPECT_EQ(x.Generate(), c.generate) << c.mode;
        EXPECT_EQ(x.ImageIsDirty(), c.dirty) << c.mode;
        EXPECT_TRUE(x.Columns(FourColumn_kvq)->Item(2)->Selected()) << c.mode; // columns are read in every mode

        clsPropertyFileIOEx out;
        out.setSection(QStringLiteral("PPI"));
        x.WriteImpl(out, c.mode);
        const QStringList keys = keysOf(*out.clsProperties());
        // One key for the format, two for each of the 9 columns (4 + 3 + 2), 10 from IPScaleW on
        // and 18 from UseTemplate on make 47, or 49 when the two flags are written.
        EXPECT_EQ(keys.size(), 1 + 2 * 9 + 10 + 18 + (c.writesFlags ? 2 : 0)) << c.mode;
        // The flags are written ahead of the rest, so in mode 2 the later positions shift by two.
        const int32_t first = c.writesFlags ? 2 : 0;
        EXPECT_EQ(keys.at(first), QStringLiteral("PPISelColumnFmt"));
        EXPECT_EQ(keys.mid(first + 1, 2),
                  (QStringList{QStringLiteral("PPI4C1ColumnType"), QStringLiteral("PPI4C1Selected")}));
        // The sets follow from widest to narrowest: four columns fill offsets 1 to 8, three fill 9
        // to 14 and two fill 15 to 18, which puts the image settings at 19.
        EXPECT_EQ(keys.at(first + 9), QStringLiteral("PPI3C1ColumnType"));
        EXPECT_EQ(keys.at(first + 15), QStringLiteral("PPI2C1ColumnType"));
        EXPECT_EQ(keys.at(first + 19), QStringLiteral("PPIIPScaleW"));
        EXPECT_EQ(keys.at(first + 29), QStringLiteral("PPIUseTemplate"));
        EXPECT_EQ(keys.last(), QStringLiteral("PPIHideFileTime"));
        EXPECT_TRUE(keys.contains(QStringLiteral("PPIPPNavOption")));
        EXPECT_TRUE(keys.contains(QStringLiteral("PPIUseSmFontForFileDate")));
        EXPECT_EQ(out.clsProperties()->Item(QStringLiteral("PPIIPScaleW"))->Value(), Variant(QStringLiteral("240")));
    }
}

TEST_F(Catalog, DuplicateColumnTypesRestoreTheBuiltInSet)
{
    // The stored columns are hidden without exception, so shown tells which path was taken: {4, 6,
    // 4} repeats type 4 and the whole set is replaced by the visible built-in one, while {9, 4, 6}
    // has no repeat and is kept together with its hidden flags.
    const struct {
        const char* what;
        std::vector<int32_t> stored;
        std::vector<int32_t> loaded;
        bool shown;
    } cases[] = {
        {"a duplicate", {4, 6, 4}, {4, 1, 6}, true},
        {"distinct types", {1, 4, 6}, {1, 4, 6}, false},
        {"an unknown type", {9, 4, 6}, {9, 4, 6}, false},
        {"an adjacent duplicate", {2, 2, 3}, {4, 1, 6}, true},
    };
    for (const auto& c : cases) {
        clsPropertyFileIOEx io;
        for (size_t i = 0; i < c.stored.size(); ++i) {
            // Keys count columns from 1, so i = 0 yields PPI3C1ColumnType and PPI3C1Selected.
            const QString level = QStringLiteral("PPI3C%1").arg(i + 1);
            io.clsProperties()->Add(level + QStringLiteral("ColumnType"), Variant(c.stored[i]));
            io.clsProperties()->Add(level + QStringLiteral("Selected"), Variant(false));
        }
        io.setSection(QStringLiteral("PPI"));
        clsCatalog x;
        x.ReadImpl(io, enuModeProject);
        const auto set = x.Columns(ThreeColumn_kvq);
        EXPECT_EQ(typesOf(*set), c.loaded) << c.what;
        EXPECT_EQ(allShown(*set), c.shown) << c.what;
        // No keys were stored for this set, so it has its built-in types, and a reset of the
        // three-column set does not reach it.
        EXPECT_EQ(typesOf(*x.Columns(FourColumn_kvq)), (std::vector<int32_t>{4, 1, 2, 3})) << c.what;
    }
}

TEST(Columns, InitializeAndFormat)
{
    clsColumns set;
    set.Initialize(5);
    EXPECT_EQ(set.Count(), 0);
    set.Initialize(FourColumn_kvq);
    ASSERT_EQ(set.Count(), 4);
    EXPECT_EQ(set.Item(4)->ColumnNum(), 4);
    EXPECT_EQ(set.Item(1)->ColumnType(), 0); // filled by the first read
    EXPECT_FALSE(set.Item(1)->Selected());
    set.setColumnFmt(TwoColumn_kvq); // existing columns keep their format
    clsPropertyDefIOEx builtIn;
    set.ReadImpl(builtIn, enuModeNewProject);
    // Still the four-column defaults, although the set now names the two-column format: each
    // column looks up its own format.
    EXPECT_EQ(typesOf(set), (std::vector<int32_t>{4, 1, 2, 3}));
    set.Initialize(TwoColumn_kvq); // appends
    ASSERT_EQ(set.Count(), 6);
    // Numbering restarts for the appended columns, so position 6 holds number 2 of the new pair.
    EXPECT_EQ(set.Item(6)->ColumnNum(), 2);
    // Removal moves later columns forward without renumbering them, so ColumnNum and position
    // differ from here on. Five columns remain, which makes position 6 invalid.
    set.Remove(1);
    EXPECT_EQ(set.Item(1)->ColumnNum(), 2);
    EXPECT_EQ(ErrorOf([&] { set.Remove(6); }), 9);
}

TEST_F(Catalog, UserDefaults)
{
    clsCatalog c;
    c.setSelColumnFmt(ThreeColumn_kvq);
    c.setTitleMaxLen(-5);
    c.setSortOptions(SortInputDateFName_kvq);
    c.setHideFileTime(true);
    c.PicPageImage()->setContainerH_Display(QStringLiteral("600"));
    // After this call both columns have type 5 for a moment. The setter does not check for
    // duplicates; that check belongs to reading, and by then the types are 5 and 4.
    c.Columns(TwoColumn_kvq)->Item(1)->setColumnType(TitleFilenameDate_kvq);
    c.Columns(TwoColumn_kvq)->Item(2)->setColumnType(ThumbnailType_kvq);
    c.Columns(TwoColumn_kvq)->Item(2)->setSelected(false);
    c.SaveAsDefaults();
    const QByteArray ini = readFile(userDefaults());
    EXPECT_TRUE(ini.startsWith("[PPI]\nSelColumnFmt=1\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("[PPI2C2]\nColumnType=4\nSelected=False\n"));
    EXPECT_FALSE(ini.contains("Generate"));
    EXPECT_FALSE(ini.contains("ImageIsDirty"));

    clsCatalog d;
    EXPECT_EQ(d.SelColumnFmt(), ThreeColumn_kvq);
    EXPECT_EQ(d.TitleMaxLen(), -5);
    EXPECT_EQ(d.SortOptions(), SortInputDateFName_kvq);
    EXPECT_TRUE(d.HideFileTime());
    EXPECT_EQ(d.PicPageImage()->ContainerH(), 600);
    EXPECT_EQ(typesOf(*d.Columns(TwoColumn_kvq)), (std::vector<int32_t>{5, 4}));
    EXPECT_FALSE(d.Columns(TwoColumn_kvq)->Item(2)->Selected());

    // Set to false so that its survival shows ResetDefaults leaves Generate alone; the same call
    // does raise the dirty flag.
    d.setGenerate(false);
    d.ResetDefaults(true);
    EXPECT_EQ(d.TitleMaxLen(), 30);
    EXPECT_EQ(typesOf(*d.Columns(TwoColumn_kvq)), (std::vector<int32_t>{4, 5}));
    EXPECT_TRUE(d.ImageIsDirty());
    EXPECT_FALSE(d.Generate());

    // A value that cannot be read takes its own default; the keys after it still count.
    writeUserDefaults("[PPI]\nTitleMaxLen=abc\nDescMaxLen=99\n");
    clsCatalog e;
    EXPECT_EQ(e.TitleMaxLen(), 30);
    EXPECT_EQ(e.DescMaxLen(), 99);
}

TEST_F(Catalog, OutputNamesAndTemplates)
{
    clsStartUp().setTemplateSrcFolderKVQ(QStringLiteral("/opt/tessaly/"));
    clsCatalog c;
    EXPECT_EQ(c.OutFNamePage1(), QStringLiteral("index.html"));
    c.SetOutFolder(QStringLiteral("/t/WebRoot/Index/"));
    EXPECT_EQ(c.OutFNamePage1(), QStringLiteral("/t/WebRoot/Index/index.html"));
    EXPECT_EQ(c.OutResourceFolder(), QStringLiteral("/t/WebRoot/Index/Resources/"));
    EXPECT_EQ(c.TmpResourceFolder(), QStringLiteral("/opt/tessaly/Templates/Resources/"));
    EXPECT_EQ(c.OutPrefix(), QStringLiteral("index"));
    const auto list = c.TmpFiles();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Item(QStringLiteral("IndexPageTmpCAT")), list->Item(1));
    EXPECT_EQ(list->Item(1)->Filename(), QStringLiteral("/opt/tessaly/Templates/IndexPageTmpCAT.html"));
    EXPECT_EQ(list->Item(2)->TmpName(), QStringLiteral("PicturePageTmpCAT"));
    EXPECT_EQ(list->Item(2)->Filename(), QStringLiteral("/opt/tessaly/Templates/PicturePageTmpCAT.html"));
    // A second call returns the same list object, so its holders share any change made to it.
    EXPECT_EQ(c.TmpFiles(), list);
}
