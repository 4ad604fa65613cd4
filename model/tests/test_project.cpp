/*
 * Exercises clsProject as the root of the model tree: its defaults and how they are saved, a round
 * trip through a project file, the image sizes in use, the output folder names and the check for
 * an unbuilt project. Values can come from the built-in defaults, the user defaults file or a
 * record store, and the tests fix which source wins for option fields, per-project fields and
 * sub-objects. A project takes its defaults while it is being constructed, so the user file and
 * the UseOriginalDefaults flag have to be set first. The folder and build tests call
 * InitOutFolders before they ask for a path.
 */
#include "ModelTestSupport.h"

#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsHomePage.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsPropertyFileIOEx.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"

#include <QDir>

namespace {

// Creates an empty file, making the parent folders first because QFile::open does not. An existing
// file would be cut to zero length; the QFile destructor closes it.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

// Turns templates off for the galleries, trip report, slide show and catalog, so that a case can
// switch on a single page type and see which size it brings into use.
void noPageUsesTemplates(clsProject& p)
{
    for (const auto& g : *p.clsGalleries())
        g->setUseTemplate(false);
    p.clsTripReport()->setUseTemplate(false);
    p.clsSlideShow()->setUseTemplate(false);
    p.clsCatalog()->setUseTemplate(false);
}

} // namespace

class Project : public ModelTest {};

TEST_F(Project, NewProjectTakesTheBuiltInDefaults)
{
    // Taken before construction, so the two dates can be tested as no earlier than this moment
    // without knowing the exact time.
    const QDateTime before = QDateTime::currentDateTime();
    clsProject p;
    EXPECT_EQ(p.ProjectName(), QStringLiteral("NewProjectName"));
    EXPECT_EQ(p.PreparedBy(), QStringLiteral("Tessaly"));
    EXPECT_TRUE(p.ProjectTitle().isEmpty());
    EXPECT_TRUE(p.ProjectDesc().isEmpty());
    EXPECT_GE(p.ProjectDate(), before);
    EXPECT_GE(p.DatePrepared(), before);
    EXPECT_EQ(p.TitleCaps(), CapitalizeEachWord);
    EXPECT_EQ(p.ScalingLimitPercent(), 1.0);
    EXPECT_TRUE(p.DeleteUnusedOutput());
    EXPECT_TRUE(p.CopyProjectFilesToOutFolder());
    EXPECT_FALSE(p.ConvertToJpg());
    EXPECT_FALSE(p.OutFoldersInitialized());
    EXPECT_EQ(p.clsImages()->Parent(), &p);
    EXPECT_EQ(p.clsHomePage()->Parent(), &p);
    EXPECT_EQ(p.clsImageSizes()->Count(), 4);
    EXPECT_EQ(p.clsGalleries()->Count(), 3);
    p.setUseProjectName(true);
    EXPECT_EQ(p.ProjectTitleDisplay(), QStringLiteral("NewProjectName"));
}

TEST_F(Project, UserDefaultsPrecedence)
{
    // The built-in values are false, 2, 1.0 and 4, and each row shows which of them the file
    // replaces. Keys fall back one by one: ConvertToJpg=abc gives false while TitleCaps=3 beside
    // it is still taken. The damaged file is dropped whole, so its readable TitleCaps=3 has no
    // effect. Its bytes need the explicit length 18 (4 + 12 + 2), as a plain C string would end at
    // the first NUL.
    const struct {
        const char* what;
        QByteArray ini; // empty: no file
        bool useOriginal;
        bool convertToJpg;
        int32_t titleCaps;
        double scaling;
        int16_t hrImagesPerRow;
    } cases[] = {
        {"no user defaults", {}, false, false, 2, 1.0, 4},
        {"some keys", "[P]\nConvertToJpg=True\nScalingLimitPercent=1.5\n[PGA1]\nImagesPerRow=6\n", false, true, 2, 1.5,
         6},
        {"forced built-in", "[P]\nConvertToJpg=True\n[PGA1]\nImagesPerRow=6\n", true, false, 2, 1.0, 4},
        {"a bad value takes its own default only", "[P]\nConvertToJpg=abc\nTitleCaps=3\n[PGA1]\nImagesPerRow=x\n",
         false, false, 3, 1.0, 4},
        {"a damaged file is not used", QByteArray("[P]\nTitleCaps=3\n\0\0", 18), false, false, 2, 1.0, 4},
    };
    for (const auto& c : cases) {
        // Each case starts without a file; otherwise an empty ini would pick up the one left by
        // the case before.
        QFile::remove(userDefaults());
        if (!c.ini.isEmpty())
            writeUserDefaults(c.ini);
        // Set on every pass, false included, so that the forced built-in case does not carry over
        // to the later ones.
        clsStartUp().setUseOriginalDefaults(c.useOriginal);
        clsProject p;
        EXPECT_EQ(p.ConvertToJpg(), c.convertToJpg) << c.what;
        EXPECT_EQ(p.TitleCaps(), c.titleCaps) << c.what;
        EXPECT_EQ(p.ScalingLimitPercent(), c.scaling) << c.what;
        EXPECT_EQ(p.clsGalleries()->Item(1)->ImagesPerRow(), c.hrImagesPerRow) << c.what;
        EXPECT_EQ(p.ProjectName(), QStringLiteral("NewProjectName")) << c.what;
    }
}

TEST_F(Project, ModeRules)
{
    // Which operation touches which fields: option fields, per-project fields, sub-objects.
    writeUserDefaults("[P]\nTitleCaps=3\nProjectName=FromIni\n[PGA1]\nImagesPerRow=6\n");
    // Every case starts from TitleCaps 1, the name Mine and 9 images per row, values that neither
    // source holds, so a field left alone can be told from one that was reset. Mode 4 resets the
    // project's options only; mode 8 also reaches the galleries, giving 6 from the file or 4 built
    // in. Both keep the name. Reading an empty set replaces all three with built-in values and
    // passes over the user file, so TitleCaps becomes 2 and not 3.
    const struct {
        const char* what;
        std::function<void(clsProject&)> op;
        int32_t titleCaps;
        const char* projectName;
        int16_t hrImagesPerRow;
    } cases[] = {
        {"ResetDefaults (4)", [](clsProject& p) { p.ResetDefaults(false); }, 3, "Mine", 9},
        {"ResetDefaults original (4)", [](clsProject& p) { p.ResetDefaults(true); }, 2, "Mine", 9},
        {"ResetAllDefaults (8)", [](clsProject& p) { p.ResetAllDefaults(false); }, 3, "Mine", 6},
        {"ResetAllDefaults original (8)", [](clsProject& p) { p.ResetAllDefaults(true); }, 2, "Mine", 4},
        {"ReadProperties of an empty set (2)",
         [](clsProject& p) {
             clsPropertyFileIOEx io;
             p.ReadProperties(io);
         },
         2, "NewProjectName", 4},
    };
    for (const auto& c : cases) {
        clsProject p;
        p.setTitleCaps(1);
        p.setProjectName(QStringLiteral("Mine"));
        p.clsGalleries()->Item(1)->setImagesPerRow(9);
        c.op(p);
        EXPECT_EQ(p.TitleCaps(), c.titleCaps) << c.what;
        EXPECT_EQ(p.ProjectName(), QString::fromLatin1(c.projectName)) << c.what;
        EXPECT_EQ(p.clsGalleries()->Item(1)->ImagesPerRow(), c.hrImagesPerRow) << c.what;
    }
}

TEST_F(Project, SavedDefaultsHoldOptionsButNoPerProjectFields)
{
    clsProject p;
    p.setTitleCaps(4);
    p.setProjectName(QStringLiteral("Alps"));
    p.SaveAsDefaults();
    QByteArray ini = readFile(userDefaults());
    EXPECT_TRUE(ini.startsWith("[P]\nConvertToJpg=False\nCopyProjectFile=True\n"));
    EXPECT_TRUE(ini.contains("TitleCaps=4\n"));
    // A substring search, so it rules out UseProjectName as well as ProjectName. The next check
    // shows that SaveAsDefaults leaves out the sub-objects, which need SaveAllAsDefaults.
    EXPECT_FALSE(ini.contains("ProjectName"));
    EXPECT_FALSE(ini.contains("[PIS1]"));

    p.SaveAllAsDefaults();
    ini = readFile(userDefaults());
    for (const char* section : {"[P]", "[PIS1]", "[PIS4]", "[PGA1]", "[PGA3]"})
        EXPECT_TRUE(ini.contains(section)) << section;
    // Generate and the dirty flags are state of one project, so even the full save leaves them
    // out.
    EXPECT_FALSE(ini.contains("Generate"));
    EXPECT_FALSE(ini.contains("IsDirty"));
    EXPECT_FALSE(ini.contains("ProjectName"));

    clsProject fresh;
    EXPECT_EQ(fresh.TitleCaps(), 4);
}

TEST_F(Project, WrittenAndReadBackThroughARecordFile)
{
    clsProject p;
    // Many of these values are the opposite of the built-in defaults, such as ConvertToJpg true
    // and DeleteUnusedOutput false, so a field lost on the way would come back as its default and
    // fail below.
    p.setConvertToJpg(true);
    p.setCopyProjectFilesToOutFolder(false);
    p.setWriteReadMeTextToProjectOutFolder(false);
    p.setWriteAutoRunInfToProjectOutFolder(false);
    p.setAutoRunTarget(eTripReport);
    p.setLimitScaling(false);
    p.setScalingLimitPercent(1.25);
    p.setOverRideTitleCaps(true);
    p.setTitleCaps(CapitalizeAllLetters);
    p.setLeaveExistingCaps(false);
    p.setReplaceSpacesWithUnderScores(true);
    p.setLowerCaseFilenames(true);
    p.setDeleteUnusedOutput(false);
    p.setUseProjectName(true);
    p.setReferenceImageKey(QStringLiteral("K7"));
    p.setProjectName(QStringLiteral("Trip"));
    p.setProjectTitle(QStringLiteral("Über die Alpen"));
    p.setProjectDesc(QStringLiteral("Line 1\r\nLine 2"));
    p.setProjectDate(QDateTime(QDate(2004, 8, 2), QTime(9, 30)));
    p.setPreparedBy(QStringLiteral("Me"));
    p.setDatePrepared(QDateTime(QDate(2005, 1, 3), QTime(18, 0)));
    p.clsImageSizes()->Item(2)->setContainerW_Display(QStringLiteral("1024"));
    p.clsImageSizes()->Item(3)->setGenerate(true);
    p.clsGalleries()->Item(3)->setRowsPerPage(5);
    p.clsGalleries()->Item(2)->PicPageImage()->setImageSizeIdx(1);
    int written = 0;
    p.WritePropertiesEvent.Connect([&](Variant& progress) {
        EXPECT_TRUE(progress.IsEmpty());
        ++written;
    });

    clsPropertyFileIOEx out;
    p.WriteProperties(out);
    EXPECT_EQ(written, 1);
    const QStringList keys = keysOf(*out.clsProperties());
    // Sub-levels first, in their order, then the options, then the per-project fields.
    EXPECT_EQ(keys.first(), QStringLiteral("PIS1Generate"));
    EXPECT_LT(keys.indexOf(QStringLiteral("PIS4OutMarginW")), keys.indexOf(QStringLiteral("PGA1Generate")));
    EXPECT_LT(keys.indexOf(QStringLiteral("PGA3PPSelImage")), keys.indexOf(QStringLiteral("PConvertToJpg")));
    EXPECT_EQ(keys.last(), QStringLiteral("PDatePrepared"));
    EXPECT_EQ(keys.indexOf(QStringLiteral("PUseProjectName")), keys.indexOf(QStringLiteral("PDeleteUnusedOutput")) + 1);
    // A second save into the same store is refused: every save takes a fresh one.
    EXPECT_EQ(ErrorOf([&] { p.WriteProperties(out); }), 457);

    const QString file = dir.filePath(QStringLiteral("Trip.qxz"));
    ASSERT_TRUE(out.WritePropertyFile(file));
    clsPropertyFileIOEx in;
    ASSERT_TRUE(in.ReadPropertyFile(file));

    clsProject q;
    int read = 0;
    q.ReadPropertiesEvent.Connect([&](Variant&) { ++read; });
    q.ReadProperties(in);
    EXPECT_EQ(read, 1);
    EXPECT_TRUE(q.ConvertToJpg());
    EXPECT_FALSE(q.CopyProjectFilesToOutFolder());
    EXPECT_FALSE(q.WriteReadMeTextToProjectOutFolder());
    EXPECT_FALSE(q.WriteAutoRunInfToProjectOutFolder());
    EXPECT_EQ(q.AutoRunTarget(), eTripReport);
    EXPECT_FALSE(q.LimitScaling());
    EXPECT_EQ(q.ScalingLimitPercent(), 1.25);
    EXPECT_TRUE(q.OverRideTitleCaps());
    EXPECT_EQ(q.TitleCaps(), CapitalizeAllLetters);
    EXPECT_FALSE(q.LeaveExistingCaps());
    EXPECT_TRUE(q.ReplaceSpacesWithUnderScores());
    EXPECT_TRUE(q.LowerCaseFilenames());
    EXPECT_FALSE(q.DeleteUnusedOutput());
    EXPECT_TRUE(q.UseProjectName());
    EXPECT_EQ(q.ReferenceImageKey(), QStringLiteral("K7"));
    EXPECT_EQ(q.ProjectName(), QStringLiteral("Trip"));
    EXPECT_EQ(q.ProjectTitle(), QStringLiteral("Über die Alpen"));
    EXPECT_EQ(q.ProjectDesc(), QStringLiteral("Line 1\r\nLine 2"));
    EXPECT_EQ(q.ProjectDate(), p.ProjectDate());
    EXPECT_EQ(q.PreparedBy(), QStringLiteral("Me"));
    EXPECT_EQ(q.DatePrepared(), p.DatePrepared());
    EXPECT_EQ(q.clsImageSizes()->Item(2)->ContainerW_Display(), QStringLiteral("1024"));
    EXPECT_TRUE(q.clsImageSizes()->Item(3)->Generate());
    EXPECT_EQ(q.clsGalleries()->Item(3)->RowsPerPage(), 5);
    EXPECT_EQ(q.clsGalleries()->Item(2)->PicPageImage()->ImageSizeIdx(), 1);

    // Written again, the tree gives the same records.
    clsPropertyFileIOEx again;
    q.WriteProperties(again);
    EXPECT_EQ(keysOf(*again.clsProperties()), keys);
}

TEST_F(Project, MissingPerProjectKeysTakeTheirDefaults)
{
    clsPropertyFileIOEx io;
    io.clsProperties()->Add(QStringLiteral("PProjectTitle"), Variant(QStringLiteral("T")));
    // A value that cannot be converted is treated like a missing one: TitleCaps goes to its
    // built-in 2 and does not keep the 1 set on the project.
    io.clsProperties()->Add(QStringLiteral("PTitleCaps"), Variant(QStringLiteral("not a number")));
    clsProject p;
    p.setTitleCaps(1);
    // Taken after p was built, so that the later check points to a date set by ReadProperties and
    // not by the constructor.
    const QDateTime before = QDateTime::currentDateTime();
    p.ReadProperties(io);
    EXPECT_EQ(p.ProjectTitle(), QStringLiteral("T"));
    EXPECT_EQ(p.ProjectName(), QStringLiteral("NewProjectName"));
    EXPECT_EQ(p.PreparedBy(), QStringLiteral("Tessaly"));
    EXPECT_GE(p.ProjectDate(), before);
    EXPECT_EQ(p.TitleCaps(), CapitalizeEachWord);
}

TEST_F(Project, ImageIsUsed)
{
    clsProject p;
    noPageUsesTemplates(p);
    // Size 1 is in use even when no page has a template; sizes 2 to 4 need a page that refers to
    // them.
    for (int32_t size = 1; size <= 4; ++size)
        EXPECT_EQ(p.ImageIsUsed(size), size == 1) << size;

    // A size other than the first counts only through a page whose template is on. Galleries 2 and
    // 3 bring in sizes 4 and 3 by their defaults, while gallery 1 and the slide show point to size
    // 2 with the template off and so do not use it. The trip report and catalog rows cover the
    // picture and the thumbnail setting in turn.
    const struct {
        const char* what;
        std::function<void(clsProject&)> setUp;
        int32_t size;
        bool used;
    } cases[] = {
        {"gallery thumbnails", [](clsProject& p) { p.clsGalleries()->Item(2)->setUseTemplate(true); }, 4, true},
        {"gallery pictures", [](clsProject& p) { p.clsGalleries()->Item(3)->setUseTemplate(true); }, 3, true},
        {"gallery not shown",
         [](clsProject& p) {
             auto g = p.clsGalleries()->Item(1);
             g->ThumbPageImage()->setImageSizeIdx(2);
         },
         2, false},
        {"trip report",
         [](clsProject& p) {
             p.clsTripReport()->setUseTemplate(true);
             p.clsTripReport()->PicPageImage()->setImageSizeIdx(3);
         },
         3, true},
        {"slide show without template", [](clsProject& p) { p.clsSlideShow()->ThumbPageImage()->setImageSizeIdx(2); },
         2, false},
        {"project index",
         [](clsProject& p) {
             p.clsCatalog()->setUseTemplate(true);
             p.clsCatalog()->ThumbPageImage()->setImageSizeIdx(2);
         },
         2, true},
    };
    for (const auto& c : cases) {
        clsProject q;
        noPageUsesTemplates(q);
        c.setUp(q);
        EXPECT_EQ(q.ImageIsUsed(c.size), c.used) << c.what;
    }
}

TEST_F(Project, OutputFolderLayout)
{
    // The folder is given with and without a trailing slash; both must yield the same root, ending
    // in one slash.
    for (const QString& folder : {dir.filePath(QStringLiteral("Alps")), dir.filePath(QStringLiteral("Alps/"))}) {
        clsProject p;
        p.InitOutFolders(folder);
        const QString root = dir.filePath(QStringLiteral("Alps/"));
        EXPECT_TRUE(p.OutFoldersInitialized());
        EXPECT_EQ(p.OutFolder(), root);
        EXPECT_EQ(p.clsHomePage()->OutFolder(), root + QStringLiteral("WebRoot/"));
        EXPECT_EQ(p.clsTripReport()->OutFolder(), root + QStringLiteral("WebRoot/TripReports/"));
        EXPECT_EQ(p.clsCatalog()->OutFolder(), root + QStringLiteral("WebRoot/Index/"));
        EXPECT_EQ(p.ImagesOutFolder(), root + QStringLiteral("WebRoot/Images/"));
        EXPECT_EQ(p.clsImageSizes()->Item(1)->OutFolder(), root + QStringLiteral("WebRoot/Images/FullSize/"));
        EXPECT_EQ(p.clsImageSizes()->Item(4)->OutFolder(), root + QStringLiteral("WebRoot/Images/Small/"));
        EXPECT_EQ(p.clsGalleries()->Item(1)->OutFolder(), root + QStringLiteral("WebRoot/HighRes/"));
        EXPECT_EQ(p.clsGalleries()->Item(2)->OutFolder(), root + QStringLiteral("WebRoot/MedRes/"));
        EXPECT_EQ(p.clsGalleries()->Item(3)->OutFolder(), root + QStringLiteral("WebRoot/LowRes/"));
        EXPECT_EQ(p.clsSlideShow()->OutFolder(), root + QStringLiteral("WebRoot/Flex/"));
        EXPECT_EQ(p.OutProjectRecoveryFileFullPath(),
                  root + QStringLiteral("WebRoot/ProjectFiles/ProjectRecovery.dat"));
        EXPECT_EQ(p.clsHomePage()->OutFullPath(), root + QStringLiteral("WebRoot/index.html"));
    }
    clsProject rel;
    rel.InitOutFolders(QString());
    EXPECT_EQ(rel.clsHomePage()->OutFolder(), QStringLiteral("WebRoot/"));
    // InitOutFolders only works out names: after two calls for Alps, nothing of that name exists
    // on disk.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Alps"))));
}

TEST_F(Project, ProjectIsUnBuiltAsksOnlyWhenSomethingIsMissing)
{
    const QString q = QStringLiteral("\r\n\r\nDo you want to CONTINUE ANYWAY?");
    // The flags say which parts are put on disk: the home page, a page of an output format, and
    // images. The message names what is missing, and with all three present no question is asked.
    const struct {
        bool home, pages, images;
        const char* message; // nullptr: no question
    } cases[] = {
        {true, true, true, nullptr},
        {false, false, false,
         "The selected project has not been built. The project home page is missing and no images or output "
         "formats have been generated."},
        {true, true, false,
         "The selected project has not been fully built. There is a project home page, but no images have been "
         "generated."},
        {true, false, true,
         "The selected project has not been fully built. There is a project home page, but no output formats have "
         "been generated."},
        {false, true, true,
         "The selected project has not been fully built. The project home page has not been generated."},
        {false, true, false,
         "The selected project has not been fully built. The project home page is missing and no images have been "
         "generated."},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A folder of its own for each case, p0 to p5, keeps the files of one case from satisfying
        // the next.
        const QString folder = dir.filePath(QStringLiteral("p%1").arg(n++));
        clsProject p;
        p.InitOutFolders(folder);
        if (c.home)
            touch(p.clsHomePage()->OutFullPath());
        if (c.pages)
            touch(p.clsGalleries()->Item(3)->OutFNamePage1());
        if (c.images) {
            // Size 1 gets only a folder that is named like an image. The one image file lies under
            // size 3, with an upper-case extension and a blank in its name.
            QDir().mkpath(p.clsImageSizes()->Item(1)->OutFolder() + QStringLiteral("sub.jpg"));
            touch(p.clsImageSizes()->Item(3)->OutFolder() + QStringLiteral("IMG 1.JPG"));
        }
        ui.ui.shown.clear();
        // Answering No makes the function return true, which tells the caller to stop; Yes, tried
        // further down, makes it return false.
        ui.ui.answers = {vbNo};
        const bool stop = p.ProjectIsUnBuilt(QStringLiteral("Build"));
        if (!c.message) {
            EXPECT_FALSE(stop);
            EXPECT_TRUE(ui.ui.shown.empty());
            continue;
        }
        EXPECT_TRUE(stop) << c.message;
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt, QString::fromLatin1(c.message) + q);
        // No is the default button, so pressing Enter by habit stops the action.
        EXPECT_EQ(ui.ui.shown[0].style, vbYesNo + vbExclamation + vbDefaultButton2);
        EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Build"));
        ui.ui.answers = {vbYes};
        EXPECT_FALSE(p.ProjectIsUnBuilt(QStringLiteral("Build")));
    }
}

TEST_F(Project, ProjectIsUnBuiltStopsWhenTheCheckFails)
{
    clsProject p;
    p.InitOutFolders(dir.path());
    // Without a slide show object the check runs into error 91, object variable not set. The error
    // appears in a single message, the result is true so that the caller stops, and the mouse
    // pointer ends at its default.
    p.setclsSlideShow(nullptr);
    EXPECT_TRUE(p.ProjectIsUnBuilt(QStringLiteral("Build")));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.endsWith(QStringLiteral(" -- (91)")));
    EXPECT_EQ(ui.ui.MousePointer(), vbDefault);
}

TEST_F(Project, ObjectsMadeOnlyToBeFilledTakeTheBuiltInDefaults)
{
    writeUserDefaults("[P]\nTitleCaps=3\n");
    {
        // Switches user defaults off for the length of this block. Its destructor clears the flag
        // again, so the project built after the block takes TitleCaps=3 from the file.
        ScopedOriginalDefaults original;
        EXPECT_EQ(clsProject().TitleCaps(), CapitalizeEachWord);
    }
    EXPECT_FALSE(clsStartUp().UseOriginalDefaults());
    EXPECT_EQ(clsProject().TitleCaps(), CapitalizeAllLetters);
}
