// The driver's own rules: distinct output names, deletes that stay inside the output
// tree, and the disc extras as the project's switches say.
#include "fixture_driver.h"

#include "app/shell/modProgramFolders.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "platform/core/UiServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// A file that cannot be opened gives the same empty array as an empty file, so compare the result
// with contents that are not empty.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Makes the parent folders first. A failed assertion here returns from this helper only: the
// calling test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& b = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}
// Switches the page outputs (galleries, project index, trip report, slide show).
void usePageTemplates(clsProject& project, bool on)
{
    // The home page has no switch here, but its index.html depends on these outputs: DiscExtras
    // expects it gone once they are all off.
    project.clsCatalog()->setUseTemplate(on);
    project.clsTripReport()->setUseTemplate(on);
    project.clsSlideShow()->setUseTemplate(on);
    for (const auto& g : *project.clsGalleries())
        g->setUseTemplate(on);
}
} // namespace

TEST(OutputNames, CollidingNamesGetNumberedSuffixesInProjectOrder)
{
    const QStringList prefixes{QStringLiteral("index")};
    // Names collide by what comes before the extension, whatever the case, and the first in the
    // list keeps its name. A prefix followed by nothing or by digits is taken as well, since pages
    // may use it: index12 gets a suffix, indexes does not. A suffixed name counts as taken in its
    // turn: the second a.jpg becomes a_2.jpg, so a photo really called a_2.jpg ends up as
    // a_2_2.jpg.
    struct {
        QStringList in, out;
    } cases[] = {
        {{"a.jpg", "a.jpg", "a.jpg"}, {"a.jpg", "a_2.jpg", "a_3.jpg"}},
        // a.bmp becomes a.jpg; a.gif keeps its type but would share the picture page.
        {{"a.jpg", "a.jpg", "a.gif"}, {"a.jpg", "a_2.jpg", "a_3.gif"}},
        {{"A.jpg", "a.JPG"}, {"A.jpg", "a_2.JPG"}},
        {{"index.jpg", "Index2.png", "index12.jpg", "indexes.jpg"},
         {"index_2.jpg", "Index2_2.png", "index12_2.jpg", "indexes.jpg"}},
        {{"a.jpg", "a.jpg", "a_2.jpg"}, {"a.jpg", "a_2.jpg", "a_2_2.jpg"}},
        {{"noext", "noext"}, {"noext", "noext_2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsGenerate::UniqueOutputNames(c.in, prefixes), c.out) << c.in.join(',').toStdString();
}

// Calls DeleteOldFiles directly on folders it must refuse, then on one it must empty. Both halves
// matter: a delete that did nothing at all would pass the first.
TEST(OutputDeletes, StayStrictlyInsideTheOutputRootAndRemoveLinksNotTargets)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("one.jpg"), 120, 90, "jpg");
    // The build gives the root real contents, among them the index.html looked for below.
    ASSERT_TRUE(s.build());
    clsGenerate& g = *s.gen;
    const QString outside = s.dir.filePath(QStringLiteral("Outside")) + QLatin1Char('/');
    writeFile(outside + QStringLiteral("keep.txt"));
    const QString small = s.root() + QStringLiteral("Images/Small/");
    QDir().mkpath(small);
    // This link leads out of the tree from within a folder that may be emptied. Following it would
    // delete keep.txt.
    ASSERT_TRUE(QFile::link(outside, small + QStringLiteral("link")));
    writeFile(small + QStringLiteral("old.jpg"));

    // No build is running to open the log, so it is started by hand before the deletes report to
    // it.
    g.StartOutLog();
    g.setLogAlways(true);
    g.DeleteOldFiles(outside, QStringLiteral("Outside"));
    g.DeleteOldFiles(s.root(), QStringLiteral("Root"));
    // A folder of the tree that is itself a link out of it is not emptied either.
    const QString linked = s.root() + QStringLiteral("LinkedOut/");
    // The link is created without the closing slash, because a path that ends in a slash stands
    // for the folder behind the link and not for the link itself.
    ASSERT_TRUE(QFile::link(outside, s.root() + QStringLiteral("LinkedOut")));
    g.DeleteOldFiles(linked, QStringLiteral("Linked"));
    // One error for each refusal: the folder outside, the root itself and the link out of the
    // tree. The root is refused because only folders strictly below it may be emptied.
    EXPECT_EQ(g.ErrorCount(), 3);
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("keep.txt")));
    EXPECT_TRUE(QFile::exists(s.root() + QStringLiteral("index.html")));

    // A real folder below the root is emptied without a further error, so the count stays at 3.
    // Both old.jpg and the link go, while the file behind the link stays.
    g.DeleteOldFiles(small, QStringLiteral("Small Image"));
    EXPECT_EQ(g.ErrorCount(), 3);
    EXPECT_TRUE(QDir(small).isEmpty());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("keep.txt")));
}

// Three builds into the same output tree: everything on, the extras and pages off, then on again
// with two sources taken away. The order matters, because the second build has to remove what the
// first one left.
TEST(DiscExtras, FollowTheProjectSwitchesAndReportEveryFailure)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("one.jpg"), 120, 90, "jpg");
    ASSERT_TRUE(s.build());
    const QString root = s.root();
    // The start program need not be in the application folder of the machine running the test, so
    // the expectation follows whether it is. AUTORUN.INF is tied to it: without the program there
    // is nothing for it to start.
    const bool haveExe = QFile::exists(GetAppPath() + QStringLiteral("AutoRun/AutoRun.exe"));
    EXPECT_EQ(QFile::exists(root + QStringLiteral("AutoRun.exe")), haveExe);
    EXPECT_EQ(QFile::exists(root + QStringLiteral("AUTORUN.INF")), haveExe);

    // Switched off after a build: the start files and the project copy go, the
    // recovery file stays; the read-me keeps only the print hint without pages.
    s.project.setWriteAutoRunInfToProjectOutFolder(false);
    s.project.setCopyProjectFilesToOutFolder(false);
    usePageTemplates(s.project, false);
    ASSERT_TRUE(s.build());
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("AutoRun.exe")));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("AUTORUN.INF")));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("index.html")));
    EXPECT_EQ(SiteProject::files(root + QStringLiteral("ProjectFiles")),
              QStringList{QStringLiteral("ProjectRecovery.dat")});
    // The numbering starts again at 1 because the hints about the pages are left out, and the
    // lines end in CR LF.
    EXPECT_EQ(bytesOf(root + QStringLiteral("ReadMe.txt")),
              QByteArray("1) To create high quality printouts, use the full-size images located in the "
                         "'Images\\FullSize' folder.\r\n"));

    // A missing start program and a project file that cannot be copied are errors.
    usePageTemplates(s.project, true);
    s.project.setWriteAutoRunInfToProjectOutFolder(true);
    s.project.setCopyProjectFilesToOutFolder(true);
    s.project.setAutoRunTarget(eSlideShow);
    // Each missing source causes one of the two errors expected below: the project file is
    // deleted, and the application path points to an empty folder that holds no AutoRun program.
    QFile::remove(s.projectFile);
    QTemporaryDir emptyApp;
    SetAppPathOverride(emptyApp.path());
    // Failed extras do not fail the build: it still returns true, and the trouble shows in the
    // error count and the log.
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.gen->ErrorCount(), 2);
    // The counter runs over all three builds of this project, so only one of them may have shown
    // the log.
    EXPECT_EQ(s.parent.logShown, 1);
    EXPECT_EQ(s.parent.lastTab, 2);
    const QString log = SiteProject::readText(GetOutLogPath());
    EXPECT_TRUE(log.contains(QStringLiteral("Could not copy the 'AutoRun' program"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Could not copy the project file"))) << log.toStdString();
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("AUTORUN.INF")));
    // The text is asked for directly, since no AUTORUN.INF was written to read it from. The target
    // set above selects the slide show's page, written with a backslash as a Windows path.
    EXPECT_EQ(s.gen->GetAutoRunInfText(false),
              QStringLiteral("[AutoRun]\r\nOPEN=AutoRun Flex\\index.html\r\nshell\\software\\command=AutoRun "
                             "Flex\\index.html\r\nshell\\software=Display Slideshow Start Page"));
}

// The custom page is expected byte for byte, and the WebSite folder beside it has to come along,
// as the page may refer to files in it.
TEST(HomePage, ACustomPageIsCopiedWithItsFolderAndMarkedInTheRecoveryFile)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("one.jpg"), 120, 90, "jpg");
    // The closing slash is needed: the file names are appended to this string as it is.
    const QString custom = s.dir.filePath(QStringLiteral("Custom/"));
    writeFile(custom + QStringLiteral("home.html"), "<!DOCTYPE html><p>mine</p>");
    writeFile(custom + QStringLiteral("WebSite/pic.png"), "png");
    const auto home = s.project.clsHomePage();
    home->setHomePageIsCustom(true);
    home->setInFullPath(custom + QStringLiteral("home.html"));
    home->setIsDirty(true);
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.gen->ErrorCount(), 0) << SiteProject::readText(GetOutLogPath()).toStdString();
    EXPECT_EQ(bytesOf(s.root() + QStringLiteral("index.html")), QByteArray("<!DOCTYPE html><p>mine</p>"));
    EXPECT_EQ(bytesOf(s.root() + QStringLiteral("WebSite/pic.png")), QByteArray("png"));
    // The length is given because the bytes contain zeros. Without it the array would end at the
    // first zero and hold one byte instead of four.
    EXPECT_EQ(bytesOf(s.root() + QStringLiteral("ProjectFiles/ProjectRecovery.dat")),
              QByteArray("\x01\x00\x00\x00", 4));
    EXPECT_TRUE(s.gen->ProjectIsDirty() == false); // saved by the callback at the end
    EXPECT_EQ(s.parent.saves, 1);
}

// Builds the page text in memory from bare project data, with no host, files or whole build.
TEST(HomePage, BuiltInPageLinksOnlyTheOutputsSwitchedOn)
{
    GenProjectData d;
    // The galleries go by position. Only the middle one, at index 1, is ever switched on, so
    // MedRes may be linked while HighRes and LowRes must not be.
    d.Galleries.resize(3);
    clsGenerate gen;
    // The project is set once and d is changed for every case afterwards, so GetDefaultHomePage
    // has to read the data through the pointer at each call.
    gen.setProject(&d);
    // Besides the links, the cases cover the title cell. A description is escaped, D <1> becoming
    // D &#60;1&#62;, and is followed by two line breaks. A title without a description leaves a
    // single break. A title of spaces counts as none and leaves the cell empty.
    struct {
        bool recs, slideShow, gallery2, trip, index;
        QString title, desc;
        QStringList present, absent;
    } cases[] = {
        {true,
         true,
         true,
         true,
         true,
         QStringLiteral("T"),
         QStringLiteral("D <1>"),
         {"(JavaScript and Cookies Required)", "MedRes/index.html", "TripReports/index.html", "Index/index.html",
          "pageViewer('Flex/index.html?NoScrollBars')", "D &#60;1&#62;<br><br>\r\n"},
         {"HighRes/index.html", "LowRes/index.html"}},
        {false,
         true,
         false,
         false,
         false,
         QStringLiteral("T"),
         QString(),
         {"Drag to Pan</a>\r\n", "Scroll to Pan</a> \r\n", "<td align=\"left\">\r\n<br>\r\n</td>"},
         {"requirements\">(", "Thumbnail Galleries", "Trip Report:", "Project Index:"}},
        {true,
         false,
         false,
         false,
         false,
         QStringLiteral("  "),
         QString(),
         {"<td align=\"left\">\r\n</td></tr></table>"},
         {"Slideshows:", "<br>\r\n</td>"}},
    };
    for (const auto& c : cases) {
        d.HomePage.ShowBrowserRecs = c.recs;
        d.SlideShow.UseTemplate = c.slideShow;
        d.Galleries[1].UseTemplate = c.gallery2;
        d.TripReport.UseTemplate = c.trip;
        d.Catalog.UseTemplate = c.index;
        d.ProjectTitleDisplay = c.title;
        d.ProjectDesc = c.desc;
        const QString page = gen.GetDefaultHomePage();
        for (const QString& s : c.present)
            EXPECT_TRUE(page.contains(s)) << s.toStdString() << "\n" << page.toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(page.contains(s)) << s.toStdString();
        // Whatever is switched off, the page must still close every element it opened, so the
        // ending is the same in all cases.
        EXPECT_TRUE(page.endsWith(QStringLiteral("</div>\r\n</div>\r\n</div>\r\n</body>\r\n</html>\r\n")));
    }
}

// Starting the generator with nothing but null pointers makes the build fail at once. The error
// must come out as one message and a false result, not as an exception that leaves Generate.
TEST(Driver, AnErrorThatReachesTheBuildIsShownAndStopsIt)
{
    // The scripted UI records the message instead of showing it, so the test does not wait for
    // someone to answer. It has to be in place before Generate runs.
    ScopedScriptedUi ui;
    clsGenerate gen;
    gen.InitializeGenerator(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(gen.Generate(3, false));
    // This has to be an ASSERT, since the lines below index the first entry.
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    // Only the start and the end of the prompt are fixed. The reason in between is left open.
    EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(QStringLiteral("Error Building Output -- ")));
    EXPECT_TRUE(ui.ui.shown[0].prompt.endsWith(QStringLiteral(". (clsGenerate.Generate)")));
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("clsGenerate.Generate"));
    EXPECT_EQ(ui.ui.shown[0].style, vbExclamation);
}

TEST(DiscExtras, AProjectFilesFolderThatCannotBeWrittenIsReported)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("one.jpg"), 120, 90, "jpg");
    const QString files = s.root() + QStringLiteral("ProjectFiles");
    ASSERT_TRUE(QDir(files).removeRecursively());
    // A plain file now has the folder's name, so the folder cannot be made and nothing can be
    // written into it.
    writeFile(files, "in the way");
    // With the start files off, a machine without the AutoRun program adds no error of its own to
    // the two counted below.
    s.project.setWriteAutoRunInfToProjectOutFolder(false);
    ASSERT_TRUE(s.build());
    const QString log = SiteProject::readText(GetOutLogPath());
    EXPECT_EQ(s.gen->ErrorCount(), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Could not copy the project file"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Could not write the project recovery file"))) << log.toStdString();
    // The file in the way is left as it was: the build neither deletes nor overwrites it.
    EXPECT_EQ(bytesOf(files), QByteArray("in the way"));
}

// Rebuilding a changed size must mark each output that shows images, because its pages give the
// old dimensions. This is checked with all photos there and with one gone, as the two differ in
// whether the size itself stays marked.
TEST(OutputImages, ARebuiltChangedSizeMarksEveryImageShowingOutput)
{
    for (const bool photoMissing : {false, true}) {
        SCOPED_TRACE(photoMissing ? "a photo missing" : "every photo there");
        SiteProject s;
        s.addPhoto(QStringLiteral("one.jpg"), 120, 90, "jpg");
        s.addPhoto(QStringLiteral("two.jpg"), 120, 90, "jpg");
        // The build before the removal makes the old picture of two.jpg, which the size then has
        // to keep.
        if (photoMissing) {
            ASSERT_TRUE(s.build());
            ASSERT_TRUE(QFile::remove(s.srcFolder + QStringLiteral("two.jpg")));
        }
        const auto full = s.project.clsImageSizes()->Item(1);
        full->setGenerate(true);
        full->setImageIsDirty(true);
        full->setImageSizeChange(true);
        // No page output is marked for building, so the marks stay for the next build.
        s.project.clsCatalog()->setGenerate(false);
        s.project.clsTripReport()->setGenerate(false);
        s.project.clsSlideShow()->setGenerate(false);
        for (const auto& g : *s.project.clsGalleries())
            g->setGenerate(false);
        s.project.clsHomePage()->setGenerate(false);
        // Only the changed size is built, so the marks checked below can come from no other.
        for (const auto& z : *s.project.clsImageSizes())
            z->setGenerate(z == full);
        // The run with the missing photo has already built once, so saves are counted from here
        // and not from zero.
        const int saves = s.parent.saves;
        s.build();
        // A missing photo keeps the size marked (its old picture stays), and says so.
        EXPECT_EQ(full->ImageIsDirty(), photoMissing);
        EXPECT_EQ(s.gen->WarningCount() + s.gen->ErrorCount() > 0, photoMissing);
        EXPECT_EQ(SiteProject::readText(GetOutLogPath()).contains(QStringLiteral("two.jpg")), photoMissing);
        // The two marks part ways: the size change has been passed on to the outputs and is
        // cleared in both runs, while ImageIsDirty stays set as long as a photo is missing.
        EXPECT_FALSE(full->ImageSizeChange());
        EXPECT_TRUE(s.project.clsCatalog()->ImageIsDirty());
        EXPECT_TRUE(s.project.clsTripReport()->ImageIsDirty());
        EXPECT_TRUE(s.project.clsSlideShow()->ImageIsDirty());
        for (const auto& g : *s.project.clsGalleries())
            EXPECT_TRUE(g->ImageIsDirty());
        // The build changed the model, so the project was saved at its end.
        EXPECT_EQ(s.parent.saves, saves + 1);
        EXPECT_FALSE(s.gen->ProjectIsDirty());
    }
}

// A missing photo must be noticed even when no size is marked for building, so the same checks run
// for a normal build and for a rebuild of every size.
TEST(OutputImages, APhotoGoneSinceTheLastBuildIsReportedAndItsSizesStayMarked)
{
    struct Case {
        const char* what;
        bool rebuild;
    };
    for (const Case c : {Case{"a normal build", false}, Case{"a rebuild", true}}) {
        SCOPED_TRACE(c.what);
        SiteProject s;
        s.addPhoto(QStringLiteral("one.jpg"), 120, 90, "jpg");
        s.addPhoto(QStringLiteral("two.jpg"), 120, 90, "jpg");
        ASSERT_TRUE(s.build());
        const auto sizes = s.project.clsImageSizes();
        for (const auto& z : *sizes) {
            z->setGenerate(c.rebuild);
            // The marks are cleared after the first build, so one found set later was set by the
            // build under test.
            z->setImageIsDirty(false);
        }
        ASSERT_TRUE(QFile::remove(s.srcFolder + QStringLiteral("two.jpg")));
        const int logsShown = s.parent.logShown;
        s.build();
        EXPECT_GT(s.gen->WarningCount() + s.gen->ErrorCount(), 0);
        // The log is shown once more than before, so the user hears of the missing photo without
        // looking for it.
        EXPECT_EQ(s.parent.logShown, logsShown + 1);
        EXPECT_TRUE(SiteProject::readText(GetOutLogPath()).contains(QStringLiteral("two.jpg")));
        for (const auto& z : *sizes) {
            // A size that no output uses need not have pictures, so neither its mark nor its file
            // is checked.
            if (!s.project.ImageIsUsed(z->ImageSizeIdx()))
                continue;
            EXPECT_TRUE(z->ImageIsDirty()) << z->Key().toStdString();
            // The pages keep showing the old picture until the photo is back or removed.
            EXPECT_TRUE(QFileInfo::exists(QDir(z->OutFolder()).filePath(QStringLiteral("two.jpg"))));
        }
    }
}

TEST(Driver, EveryBuildTakesTheModelAsItIsThen)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("one.jpg"), 120, 90, "jpg");
    ASSERT_TRUE(s.build());
    s.project.setProjectTitle(QStringLiteral("Winter Trip"));
    // Generate is called on the generator that made the first build, without setting it up again,
    // so the new title can reach the page only if this call takes the project data afresh. Data
    // kept from the first build would still give the old title.
    ASSERT_TRUE(s.gen->Generate(s.outerSteps, true));
    EXPECT_TRUE(SiteProject::readText(s.root() + QStringLiteral("index.html")).contains(QStringLiteral("Winter Trip")));
}
