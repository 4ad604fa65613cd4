// A project made with the model, with settings away from the defaults, built into
// pages from the installed templates: what the user chose is what the pages show.
#include "fixture_generator.h"

#include "app/generator/GenModelAdapter.h"
#include "app/generator/clsGenerate.h"
#include "app/project/clsOptions.h"
#include "app/shell/modSlideShow.h"
#include "model/clsCatalog.h"
#include "model/clsColumns.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImage.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsSelImageSize.h"
#include "model/clsSlideShow.h"
#include "model/clsStartUp.h"
#include "model/clsTransitions.h"
#include "model/clsTripReport.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Filter strings with parentheses, commas and equals signs; the slide show page must carry them
// unchanged.
const QString kIris = QStringLiteral("progid:DXImageTransform.Microsoft.Iris(irisstyle=CIRCLE,motion=out)");
const QString kWipe = QStringLiteral("progid:DXImageTransform.Microsoft.GradientWipe(duration=2)");

// Creates the parent folders first, since opening a file for writing doesn't make them. A failed
// assertion returns from this helper only; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A project with three pictures in a temporary folder, plus what the generator needs to build it.
// A test changes the model, calls Start, runs one Gen method, calls Finish and then inspects pages
// and model. The generator is handed pointers to data, host and measurer, so gen is declared last
// and is destroyed before them.
struct ModelSite {
    ModelSite()
    {
        clsStartUp().setTemplateSrcFolderKVQ(testenv::sourceDir() + QStringLiteral("/templates"));
        // The slash at the end lets tests append relative paths directly.
        projectFolder = dir.filePath(QStringLiteral("Alps")) + QLatin1Char('/');
        host.logPath = dir.filePath(QStringLiteral("OutLog.txt"));
        project.setProjectTitle(QStringLiteral("Alps"));
        project.InitOutFolders(projectFolder);
        CreateOutputFolders(project, 0, true);
        // Each file name also serves as the picture's key, and its first letter makes the texts
        // distinct: b.jpg gets "Title of b" and "Desc b". The input paths are only named here;
        // this loop writes no picture files.
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
            const QString file = QString::fromLatin1(name);
            project.clsImages()->Add(file, dir.filePath(QStringLiteral("in/") + file),
                                     QStringLiteral("Title of ") + file.left(1), QStringLiteral("Desc ") + file.left(1),
                                     file);
        }
    }

    // Fills the generator's picture from the model and readies the generator.
    void Start()
    {
        // The model's settings are taken over at this point, so a test has to finish changing the
        // project before it calls Start.
        data = GenDataFromProject(project);
        gen.setProject(&data);
        gen.setHost(&host);
        gen.setMeasurer(&measurer);
        gen.StartOutLog();
        gen.LoadDefaultItemTemplates();
        // Works on the project data set above and fills in the display titles the pages use, so it
        // has to come after setProject and before any page is generated.
        gen.SetDisplayTitles();
    }
    // Closes the log before reading it, so a failure message shows the whole log. The write-back
    // comes last: until then, fields changed by the build exist only in data, and checks on the
    // model belong after this call.
    void Finish()
    {
        gen.EndOutLog();
        EXPECT_EQ(gen.ErrorCount(), 0) << Read(host.logPath).toStdString();
        WriteBackToProject(data, project);
    }
    // An unreadable page yields a marker word instead of an empty string, so a failed check shows
    // the cause. A check that some text is absent would pass on such a page, so pair it with one
    // that expects text.
    static QString Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
    }

    QTemporaryDir dir;
    QString projectFolder;
    clsProject project;
    GenProjectData data;
    FakeHost host;
    FixedWidthMeasurer measurer;
    clsGenerate gen;
};

} // namespace

TEST(ModelAdapterPages, ProjectIndexShowsTheChosenColumnsInTheirOrder)
{
    ModelSite site;
    auto cat = site.project.clsCatalog();
    cat->setGenerate(true);
    // Set to true so that the false expected after the build proves the build cleared it and the
    // write-back carried it over.
    cat->setImageIsDirty(true);
    cat->setSelColumnFmt(ThreeColumn_kvq);
    auto cols = cat->Columns(ThreeColumn_kvq);
    ASSERT_EQ(cols->Count(), 3);
    // The order of this array is the column order expected in the page head. Item counts from 1,
    // hence i + 1 below, and i == 1 is the second column.
    const int32_t types[] = {ThumbnailType_kvq, FilenameType_kvq, TitleType_kvq};
    for (int i = 0; i < 3; ++i) {
        cols->Item(i + 1)->setColumnType(types[i]);
        cols->Item(i + 1)->setSelected(i != 1); // the file name column is hidden
    }
    cat->setTitleDescOpts(TitleOnly_cat);
    cat->setTitleBold(false);
    cat->setTitleUnderline(true);
    cat->setTitleColonAfter(false);
    cat->setThumbnailWd(77);
    cat->setSortOptions(SortInputFName_kvq);
    cat->setSortAscending(false);
    // Three pictures at two to a page need two pages. With the descending sort, c and b land on
    // index.html and a on index2.html, and there must be no index3.html.
    cat->setImagesPerPage(2);
    cat->setSinglePage(false);
    cat->setPicPageNavOption(BackButtonOnly_zqk);

    site.Start();
    site.gen.GenProjectIndex();
    site.Finish();

    const QString folder = site.data.Catalog.OutFolder;
    const QString p1 = ModelSite::Read(folder + QStringLiteral("index.html"));
    const QString p2 = ModelSite::Read(folder + QStringLiteral("index2.html"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("index3.html")));
    // The head: number, thumbnail, title; the hidden column and the other formats' columns are absent.
    EXPECT_TRUE(p1.contains(QStringLiteral("<nobr>No.</nobr></th><th class=\"thumbnailhd\" width=\"5\">Thumbnail</th>"
                                           "<th class=\"titlehd\">Title</th></tr></thead>")))
        << p1.toStdString();
    EXPECT_FALSE(p1.contains(QStringLiteral("filenamehd")));
    EXPECT_FALSE(p1.contains(QStringLiteral("filedatehd")));
    EXPECT_TRUE(p1.contains(QStringLiteral("border=\"0\" width=\"77\" alt=\"Click to Enlarge\"")));
    // Underline is on while bold and the colon are off, so the u element directly encloses the
    // bare title.
    EXPECT_TRUE(p1.contains(QStringLiteral("<u>Title of c</u>")));
    EXPECT_FALSE(p1.contains(QStringLiteral("<b>Title of")));
    EXPECT_FALSE(p1.contains(QStringLiteral("Desc c")));
    // Descending by file name, two to a page; without the pop-up option no viewer script.
    EXPECT_LT(p1.indexOf(QStringLiteral("Title of c")), p1.indexOf(QStringLiteral("Title of b")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Title of a")));
    EXPECT_FALSE(p1.contains(QStringLiteral("imageViewer(")));
    // Back button only: the picture pages have no page buttons.
    const QString pic = ModelSite::Read(folder + QStringLiteral("b.html"));
    EXPECT_TRUE(pic.contains(QStringLiteral("back.png")));
    EXPECT_FALSE(pic.contains(QStringLiteral("next.png")));

    // What the build wrote reaches the model.
    EXPECT_FALSE(cat->ImageIsDirty());
    EXPECT_TRUE(site.gen.ProjectIsDirty());
    // No date was given when the pictures were added, so a value here was filled in during the run
    // and written back.
    EXPECT_FALSE(site.project.clsImages()->Item(1)->DateTaken().isEmpty());
    EXPECT_EQ(site.project.clsImages()->Item(1)->TitleDisplay(), QStringLiteral("Title of a"));
}

TEST(ModelAdapterPages, TripReportTakesItsOwnTextsAndLayout)
{
    ModelSite site;
    auto tr = site.project.clsTripReport();
    tr->setGenerate(true);
    tr->setImageIsDirty(true);
    tr->setUseProjectTitle(false);
    // The angle brackets, and the ampersand in the destination, must come out as decimal character
    // references: 60 and 62 for the brackets, 38 for the ampersand.
    tr->setTripTile(QStringLiteral("Alpine <Diary>"));
    tr->setTripDestination(QStringLiteral("Zermatt & Saas-Fee"));
    tr->setTripDate(QDateTime(QDate(2023, 9, 2), QTime(8, 0)));
    tr->setTitleLocation(SameLineDesc_zqk);
    tr->setDescLocation(BelowImage_zqk);
    tr->setUnderlineTitle(true);
    tr->setTitleBold(false);
    tr->setColonAfterTitle(false);
    tr->setShowIndicatorArrow(false);
    // One picture to a page makes three pages, so index3.html is the last.
    tr->setImagesPerPage(1);
    tr->setSinglePage(false);

    site.Start();
    site.gen.GenTripReport();
    site.Finish();

    const QString folder = site.data.TripReport.OutFolder;
    const QString p1 = ModelSite::Read(folder + QStringLiteral("index.html"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("index3.html")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("index4.html")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Alpine &#60;Diary&#62;"))) << p1.toStdString();
    EXPECT_TRUE(p1.contains(QStringLiteral("Zermatt &#38; Saas-Fee")));
    // The expected date is formatted with the pattern from the options instead of being spelled
    // out, so the check holds whichever pattern is configured there.
    EXPECT_TRUE(p1.contains(FormatDatePattern(tr->TripDate(), clsOptions::instance().DateTypeFormatString(2))));
    // The project's own title must not appear as an element's text, because the trip report was
    // told to use its own.
    EXPECT_FALSE(p1.contains(QStringLiteral(">Alps<")));
    // Title and description on one line below the picture, underlined, no arrows.
    EXPECT_TRUE(p1.contains(QStringLiteral("</table><u>Title of a</u>&nbsp;&nbsp;Desc a<br><br></td></tr>")));
    EXPECT_FALSE(p1.contains(QStringLiteral("arrow")));
    // The picture pages are titled with the trip's title.
    EXPECT_TRUE(ModelSite::Read(folder + QStringLiteral("c.html")).contains(QStringLiteral("Alpine &#60;Diary&#62;")));
    EXPECT_FALSE(tr->ImageIsDirty());
}

TEST(ModelAdapterPages, SlideShowTakesItsIntervalTransitionsAndTexts)
{
    ModelSite site;
    auto ss = site.project.clsSlideShow();
    ss->setGenerate(true);
    ss->setImageIsDirty(true);
    // The interval is entered in seconds, and the script variable holds milliseconds: 2.5 becomes
    // 2500.
    ss->setInterval(QStringLiteral("2.5"));
    ss->setSpaceReservedForText(QStringLiteral("80"));
    ss->setLockOption(NoLock_kvq);
    ss->setDrawTextBox(false);
    ss->setUseTransitions(true);
    // Emptied first so that the page lists exactly the two transitions added here, in this order.
    ss->clsTransitions()->Clear();
    ss->clsTransitions()->Add(QStringLiteral("Iris"), kIris);
    ss->clsTransitions()->Add(QStringLiteral("Wipe"), kWipe);
    ss->setAddFilenameToList(true);
    ss->setAddTitleToList(false);
    ss->setBoldTitle(false);
    ss->setColonAfterTitle(false);
    ss->setShowDesc(false);
    // This index counts from 1, while the generator's list counts from 0, so size 3 is
    // ImageSizes.at(2) in the path check below.
    ss->ThumbPageImage()->setImageSizeIdx(3);

    site.Start();
    site.gen.GenSlideShow();
    site.Finish();

    const QString page = ModelSite::Read(site.data.SlideShow.OutFolder + QStringLiteral("index.html"));
    EXPECT_TRUE(page.contains(QStringLiteral("g_textAreaHeight = 80\r\n"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("g_loop_interval = 2500\r\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("g_bUseIETransitions = true\r\n")));
    // A switched-off flag is left out of the page altogether; it is not written as false.
    EXPECT_FALSE(page.contains(QStringLiteral("g_bViewIsLockable")));
    EXPECT_FALSE(page.contains(QStringLiteral("g_bAddBorderToText")));
    EXPECT_TRUE(page.contains(QStringLiteral("g_HomePageURL = \"../index.html\"\r\n")));
    const QString medium = site.gen.RelativeUrl(site.data.ImageSizes.at(2).OutFolder, site.data.SlideShow.OutFolder);
    EXPECT_TRUE(page.contains(QStringLiteral("g_imagePath=\"") + medium + QStringLiteral("\"\r\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("g_Transitions = new Transitions()\r\ng_Transitions.add(\"") + kIris +
                              QStringLiteral("\")\r\ng_Transitions.add(\"") + kWipe + QStringLiteral("\")\r\n")));
    // The list entry has the picture's number and file name but no title, as set above. The
    // caption keeps its two trailing non-breaking spaces even though the description that would
    // follow them is turned off.
    EXPECT_TRUE(page.contains(QStringLiteral("imgDesc = \"Title of b&nbsp;&nbsp;\"\r\n"
                                             "g_album.add(new Photo(\"b.jpg\",\"2 -- b.jpg\", imgDesc,")));
    EXPECT_TRUE(page.contains(QStringLiteral("2.5"))); // the interval as the page shows it
    EXPECT_FALSE(ss->ImageIsDirty());
}

TEST(ModelAdapterPages, CustomHomePageIsCopiedWithItsResources)
{
    ModelSite site;
    auto home = site.project.clsHomePage();
    // The custom page can have any name; it is published as index.html. The WebSite folder beside
    // it goes along, keeping its relative place so that links from the page still work.
    const QString page = site.projectFolder + QStringLiteral("Home/start.html");
    WriteFile(page, "<!DOCTYPE html><title>Mine</title>\r\n");
    WriteFile(site.projectFolder + QStringLiteral("Home/WebSite/mine.css"), "body{}");
    home->setHomePageIsCustom(true);
    home->setInFullPath(page);
    home->setGenerate(true);
    home->setIsDirty(true);

    site.Start();
    EXPECT_EQ(site.data.HomePage.InFullPath, page);
    site.gen.GenHomePage();
    site.Finish();

    const QString root = site.data.HomePage.OutFolder;
    // Compared as a whole, line end included: the page is copied as it stands, without template
    // processing.
    EXPECT_EQ(ModelSite::Read(root + QStringLiteral("index.html")),
              QStringLiteral("<!DOCTYPE html><title>Mine</title>\r\n"));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("WebSite/mine.css")));
    EXPECT_TRUE(site.gen.ProjectIsDirty());
    EXPECT_FALSE(home->IsDirty());
}

// The generator reads the model's images, sizes and galleries, and the fields a
// build writes go back into the model.
TEST(ModelAdapter, ReadsTheModelAndWritesTheBuildsFieldsBack)
{
    clsProject p;
    p.InitOutFolders(QStringLiteral("/home/u/Trips/Alps"));
    // With the override on, the capitals rule applies to the titles: " peak " is trimmed and
    // becomes PEAK in the display title, while the title stored in the model is the input.
    p.setOverRideTitleCaps(true);
    p.setTitleCaps(CapitalizeAllLetters);
    p.clsImages()->Add(QStringLiteral("a b.JPG"), QStringLiteral("/pics/a b.JPG"), QStringLiteral(" peak "),
                       QStringLiteral("Desc"), QStringLiteral("k1"));
    p.clsImages()->Add(QStringLiteral("c.png"), QStringLiteral("/pics/c.png"), QStringLiteral("lake"), QString(),
                       QStringLiteral("k2"));
    auto hr = p.clsGalleries()->Item(QStringLiteral("HR"));
    hr->setImagesPerRow(5);
    hr->setImageIsDirty(true);

    GenProjectData d = GenDataFromProject(p);
    ASSERT_EQ(d.Images.size(), 2);
    EXPECT_EQ(d.Images[0].FilenameNoExt, QStringLiteral("a b"));
    // The data lists count from 0 and the model's collections from 1, so Images[1] and Item(2) are
    // the same picture.
    EXPECT_EQ(d.Images[1].FilenameConvt, p.clsImages()->Item(2)->FilenameConvt());
    ASSERT_EQ(d.ImageSizes.size(), p.clsImageSizes()->Count());
    // The project folder was given without a slash at the end, but each size folder must have one
    // because file names are appended to it directly.
    for (const GenImageSize& s : d.ImageSizes)
        EXPECT_TRUE(s.OutFolder.endsWith(QLatin1Char('/'))) << s.OutFolder.toStdString();
    ASSERT_EQ(d.Galleries.size(), 3);
    EXPECT_EQ(d.Galleries[0].Key, QStringLiteral("HR"));
    EXPECT_EQ(d.Galleries[0].ImagesPerRow, 5);
    EXPECT_EQ(d.Galleries[0].TmpFiles.size(), hr->TmpFiles()->Count());
    EXPECT_TRUE(d.Galleries[0].OutResourceFolder.startsWith(d.Galleries[0].OutFolder));

    clsGenerate gen;
    gen.setProject(&d);
    gen.SetDisplayTitles();
    // No page is built in this test. These assignments play the part of a build, so the checks
    // after the write-back cover the transfer alone.
    d.Images[1].TitleFormatted = QStringLiteral("<b>LAKE</b>");
    d.Images[0].DateTaken = QStringLiteral("2024-05-01 00:00:00");
    d.Galleries[0].ImageIsDirty = false;
    WriteBackToProject(d, p);
    EXPECT_EQ(p.clsImages()->Item(1)->TitleDisplay(), QStringLiteral("PEAK"));
    EXPECT_EQ(p.clsImages()->Item(2)->TitleFormatted(), QStringLiteral("<b>LAKE</b>"));
    EXPECT_EQ(p.clsImages()->Item(1)->DateTaken(), QStringLiteral("2024-05-01 00:00:00"));
    EXPECT_FALSE(hr->ImageIsDirty());
}
