/*
 * Checks a set of three galleries, the template list each one builds and the file names of the
 * navigation buttons. A gallery is stored under its position, such as PGA3, and its values pass
 * through WriteImpl and ReadImpl into a property set, or through SaveAsDefaults into the ini file,
 * which new galleries read on construction. Output and template names are derived from the output
 * folder, the start-up folder and the gallery's Key, so those must be set before a name is asked
 * for.
 */
#include "ModelTestSupport.h"

#include "model/clsGalleries.h"
#include "model/clsNavButtons.h"
#include "model/clsPropertyFileIOEx.h"
#include "model/clsTmpFile.h"

class Galleries : public ModelTest {};

TEST_F(Galleries, BuiltInDefaultsByKind)
{
    // Set before the galleries are created, because they load their defaults during construction.
    clsStartUp().setUseOriginalDefaults(true);
    clsGalleries g;
    ASSERT_EQ(g.Count(), 3);
    const struct {
        const char* key;
        int32_t type;
        int16_t perRow;
        const char *ipW, *ipH, *ppW, *ppH;
        int32_t ppSel;
    } rows[] = {
        {"HR", HighRes, 4, "240", "240", "980", "558", 2},
        {"MR", MediumRes, 4, "180", "180", "760", "390", 2},
        {"LR", LowRes, 3, "180", "180", "590", "279", 3},
    };
    for (int32_t i = 1; i <= 3; ++i) {
        const auto& r = rows[i - 1];
        const auto x = g.Item(i);
        EXPECT_EQ(g.Item(QString::fromLatin1(r.key).toLower()), x);
        EXPECT_EQ(x->Key, QString::fromLatin1(r.key));
        EXPECT_EQ(x->GalleryType(), r.type);
        EXPECT_EQ(x->OutPrefix(), QStringLiteral("index"));
        EXPECT_EQ(x->ImagesPerRow(), r.perRow) << r.key;
        EXPECT_EQ(x->RowsPerPage(), 8);
        EXPECT_EQ(x->FirstBackLinkRow(), 2);
        EXPECT_TRUE(x->UseFullWidth());
        EXPECT_FALSE(x->SinglePage());
        EXPECT_EQ(x->ThumbPageImage()->ContainerW_Display(), QString::fromLatin1(r.ipW)) << r.key;
        EXPECT_EQ(x->ThumbPageImage()->ContainerH_Display(), QString::fromLatin1(r.ipH)) << r.key;
        EXPECT_EQ(x->ThumbPageImage()->ImageSizeIdx(), 4);
        EXPECT_EQ(x->PicPageImage()->ContainerW_Display(), QString::fromLatin1(r.ppW)) << r.key;
        EXPECT_EQ(x->PicPageImage()->ContainerH_Display(), QString::fromLatin1(r.ppH)) << r.key;
        EXPECT_EQ(x->PicPageImage()->ImageSizeIdx(), r.ppSel) << r.key;
        EXPECT_TRUE(x->ThumbPageImage()->ContainerWChecked_Display() &&
                    x->ThumbPageImage()->ContainerHChecked_Display() &&
                    x->PicPageImage()->ContainerWChecked_Display() && x->PicPageImage()->ContainerHChecked_Display());
        EXPECT_TRUE(x->Generate());
        EXPECT_FALSE(x->ImageIsDirty());
        EXPECT_TRUE(x->UseTemplate());
        EXPECT_TRUE(x->Title());
        EXPECT_TRUE(x->TitleBold());
        EXPECT_TRUE(x->ColonAfterTitle());
        EXPECT_FALSE(x->TitleUnderline());
        EXPECT_EQ(x->TitleAlignment(), Center_GalTitle_KVQ);
        EXPECT_TRUE(x->Desc());
        EXPECT_EQ(x->DescLines(), 1);
        EXPECT_FALSE(x->Filename());
        EXPECT_EQ(x->FilenameColor(), 0x4F4F4F);
        EXPECT_EQ(x->LegacySSFlag(), 0);
    }
}

TEST_F(Galleries, ModeRulesAndStoredNames)
{
    // Generate and the dirty flag are cleared before the read. Modes 4 and 8 raise the dirty flag,
    // modes 1, 2 and 8 turn Generate on, and mode 2 is the one in which both are written out.
    const struct {
        int32_t mode;
        bool generate, dirty;
        bool writesFlags;
    } cases[] = {{1, true, false, false}, {2, true, false, true}, {4, false, true, false}, {8, true, true, false}};
    for (const auto& c : cases) {
        clsGalleries g;
        auto mr = g.Item(2);
        mr->setGenerate(false);
        mr->setImageIsDirty(false);
        clsPropertyFileIOEx empty;
        mr->ReadImpl(empty, c.mode);
        EXPECT_EQ(mr->Generate(), c.generate) << c.mode;
        EXPECT_EQ(mr->ImageIsDirty(), c.dirty) << c.mode;

        clsPropertyFileIOEx out;
        out.setSection(QStringLiteral("PGA"));
        // Writes the whole collection, not just the gallery read above, so the counts below are a
        // multiple of three: 3 * 32 = 96 keys in mode 2 and 3 * 30 = 90 otherwise.
        g.WriteImpl(out, c.mode);
        const auto set = out.clsProperties();
        EXPECT_EQ(set->Exists(QStringLiteral("PGA2Generate")), c.writesFlags) << c.mode;
        EXPECT_EQ(set->Count(), 3 * (30 + (c.writesFlags ? 2 : 0))) << c.mode;
        if (c.writesFlags) {
            EXPECT_EQ(set->Item(1)->Key(), QStringLiteral("PGA1Generate"));
            EXPECT_EQ(set->Item(2)->Key(), QStringLiteral("PGA1IsDirty"));
            EXPECT_EQ(set->Item(3)->Key(), QStringLiteral("PGA1Enabled"));
        }
        // These names are the storage format and need not match the accessors: ImageIsDirty is
        // kept as IsDirty. Renaming one would cut off values saved under the old name.
        for (const char* key : {"PGA3Enabled", "PGA3TextAlign", "PGA3MaxDescLines", "PGA3FileName", "PGA3IPScaleW",
                                "PGA3PPSelImage", "PGA1LegacySSFlag"})
            EXPECT_TRUE(set->Exists(QString::fromLatin1(key))) << key;
        EXPECT_EQ(set->Item(QStringLiteral("PGA1IPScaleW"))->Value(), Variant(QStringLiteral("240")));
        // The stored type follows the width of the property: ImagesPerRow is a 16-bit number and
        // becomes vbInteger, RowsPerPage becomes the 32-bit vbLong.
        EXPECT_EQ(set->Item(QStringLiteral("PGA1ImagesPerRow"))->Value().VarType(), vbInteger);
        EXPECT_EQ(set->Item(QStringLiteral("PGA1RowsPerPage"))->Value().VarType(), vbLong);
    }
}

TEST_F(Galleries, SavedDefaultsComeBack)
{
    clsGalleries g;
    auto lr = g.Item(3);
    lr->setImagesPerRow(5);
    lr->setSinglePage(true);
    lr->ThumbPageImage()->setContainerW_Display(QStringLiteral("150"));
    lr->setFilenameColor(0x123456);
    lr->SaveAsDefaults();
    const QByteArray ini = readFile(userDefaults());
    EXPECT_TRUE(ini.startsWith("[PGA3]\nEnabled=True\n"));
    EXPECT_FALSE(ini.contains("Generate"));
    EXPECT_FALSE(ini.contains("IsDirty"));

    // Both values are changed after saving, so the reset has something to work on. ImagesPerRow
    // returns from 1 to the saved 5, while Generate is not in the file and stays false.
    lr->setImagesPerRow(1);
    lr->setGenerate(false);
    lr->ResetDefaults(false);
    EXPECT_EQ(lr->ImagesPerRow(), 5);
    EXPECT_TRUE(lr->SinglePage());
    EXPECT_EQ(lr->ThumbPageImage()->ContainerW_Display(), QStringLiteral("150"));
    EXPECT_EQ(lr->FilenameColor(), 0x123456);
    EXPECT_TRUE(lr->ImageIsDirty());
    EXPECT_FALSE(lr->Generate());
    // True bypasses the saved values and brings back the built-in 3 images per row. The ini file
    // is not touched, so a new collection still starts with 5.
    lr->ResetDefaults(true);
    EXPECT_EQ(lr->ImagesPerRow(), 3);
    EXPECT_EQ(clsGalleries().Item(3)->ImagesPerRow(), 5); // new galleries start from the user defaults
}

TEST_F(Galleries, OutputAndTemplateNames)
{
    clsStartUp().setTemplateSrcFolderKVQ(QStringLiteral("/opt/tessaly/"));
    clsGalleries g;
    auto hr = g.Item(1);
    EXPECT_EQ(hr->OutFNamePage1(), QStringLiteral("index.html"));
    EXPECT_EQ(hr->OutResourceFolder(), QStringLiteral("Resources/"));
    // With or without a closing slash the folder must give the same paths; a missing slash is
    // supplied before names are appended.
    for (const char* folder : {"/t/WebRoot/HighRes", "/t/WebRoot/HighRes/"}) {
        hr->SetOutFolder(QString::fromLatin1(folder));
        EXPECT_EQ(hr->OutFNamePage1(), QStringLiteral("/t/WebRoot/HighRes/index.html"));
        EXPECT_EQ(hr->OutFNamePage1LSS(), QStringLiteral("/t/WebRoot/HighRes/indexLSS.html"));
        EXPECT_EQ(hr->OutResourceFolder(), QStringLiteral("/t/WebRoot/HighRes/Resources/"));
    }
    EXPECT_EQ(hr->TmpResourceFolder(), QStringLiteral("/opt/tessaly/Templates/Resources/"));
    EXPECT_EQ(g.Item(2)->TmpName_ImageItem(), QStringLiteral("ImageItemTmpMR"));
    EXPECT_EQ(g.Item(2)->TmpName_ImageItem(true), QStringLiteral("IMAGEITEMTMPMR"));

    const auto list = hr->TmpFiles();
    ASSERT_EQ(list->Count(), 4);
    EXPECT_EQ(list->Item(1)->TmpName(), QStringLiteral("IndexPageTmpHR"));
    EXPECT_EQ(list->Item(1)->Filename(), QStringLiteral("/opt/tessaly/Templates/IndexPageTmpHR.html"));
    EXPECT_EQ(list->Item(1)->TmpType(), TemplateFile_zqk);
    EXPECT_EQ(list->Item(2)->Filename(), QStringLiteral("/opt/tessaly/Templates/PicturePageTmpHR.html"));
    EXPECT_EQ(list->Item(3)->TmpName(), QStringLiteral("IMAGEITEMTMPHR"));
    EXPECT_EQ(list->Item(3)->TmpType(), TemplateString_zqk);
    EXPECT_TRUE(list->Item(3)->Filename().isEmpty());
    EXPECT_TRUE(list->Item(3)->TmpString().startsWith(QStringLiteral("<a href=\"<!--@ImageLinkHRef-->\">")));
    EXPECT_EQ(list->Item(4)->TmpString(),
              QStringLiteral("<!--@BeginTitleWrap--><!--@THUMBNAILTEXT--><!--@EndTitleWrap-->"));

    // The key is changed after the list was built. Names computed on request follow it at once,
    // but the list keeps the entries made for HR, so a key has to be in place before the first
    // TmpFiles call.
    hr->Key = QStringLiteral("XX");
    EXPECT_EQ(hr->IndexPageTmpName(), QStringLiteral("IndexPageTmpXX"));
    EXPECT_EQ(hr->TmpFiles(), list);
    EXPECT_EQ(list->Item(1)->TmpName(), QStringLiteral("IndexPageTmpHR"));
}

TEST(TemplateItems, KeyedList)
{
    clsTmpFiles list;
    const auto page = list.Add(QStringLiteral("Page"), QStringLiteral("/t/Page.html"));
    EXPECT_EQ(page->TmpType(), TemplateFile_zqk);
    EXPECT_TRUE(page->TmpString().isEmpty());
    const auto frag = list.Add(QStringLiteral("Frag"), {}, TemplateString_zqk, QStringLiteral("<b>x</b>"));
    EXPECT_EQ(frag->TmpString(), QStringLiteral("<b>x</b>"));
    // Keys are unique without regard to case, so PAGE collides with Page. The refused entry must
    // not be left in the list, hence the count of 2.
    EXPECT_EQ(ErrorOf([&] { list.Add(QStringLiteral("PAGE"), {}); }), 457);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(QStringLiteral("frag")), list.Item(2));
    EXPECT_EQ(ErrorOf([&] { list.Item(QStringLiteral("None")); }), 5);
    // Positions close up after a removal: frag moves from 2 to 1.
    list.Remove(1);
    EXPECT_EQ(list.Item(1), frag);
}

TEST(NavButtons, NamesBehindTheRelativeFolder)
{
    clsNavButtons b;
    EXPECT_EQ(b.First(), QStringLiteral("first.png"));
    EXPECT_EQ(b.Nexxt(), QStringLiteral("next.png"));
    EXPECT_EQ(b.Nexxt_Disabled(), QStringLiteral("nextd.png"));
    b.setRelPath(QStringLiteral("../Resources/"));
    EXPECT_EQ(b.Home(), QStringLiteral("../Resources/home.png"));
    // The prefix is joined as it stands, with no slash added: "res" and "lastd.png" give
    // "reslastd.png". Whoever sets RelPath has to include the slash.
    b.setRelPath(QStringLiteral("res"));
    EXPECT_EQ(b.Last_Disabled(), QStringLiteral("reslastd.png"));
    // The bare name is stored and joined with RelPath when read, so a later change of folder
    // applies to it as well.
    b.setBack(QStringLiteral("up.png"));
    b.setRelPath(QStringLiteral("nav/"));
    EXPECT_EQ(b.Back(), QStringLiteral("nav/up.png"));
    EXPECT_EQ(b.RelPath(), QStringLiteral("nav/"));
}
