/*
 * Builds small projects with the page generator and checks the galleries, trip reports, project
 * indexes and slide shows it writes, mostly against exact pieces of their markup. A test changes
 * the project held by its fixture, gives it short templates kept in memory, runs a generator
 * method of gen and reads the pages back from the output folder. Project and output folder last
 * for the whole test, so a second build meets the settings and pages of the first. PageSetFixture
 * starts the log and loads the default item templates before a test builds anything; the slide
 * show tests use the bare GenFixture instead.
 */
#include "fixture_generator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Makes template entries that carry their text themselves: the path stays empty and the kind is
// TemplateString_zqk. The first string of a pair has to equal the page set's IndexPageTmpName or
// PicturePageTmpName, which is how a test says what the text is for.
GenTmpFiles Strings(std::initializer_list<std::pair<const char*, const char*>> items)
{
    GenTmpFiles files;
    for (const auto& [name, text] : items)
        files << GenTmpFile{QString::fromLatin1(name), {}, TemplateString_zqk, QString::fromLatin1(text)};
    return files;
}

// QString::count also counts overlapping matches. The row pattern "\r\n<tr>\r\n" depends on it,
// since two neighbouring matches may share a line end.
int Count(const QString& text, const QString& what)
{
    return static_cast<int>(text.count(what));
}

struct PageSetFixture : GenFixture {
    explicit PageSetFixture(int n) : GenFixture(n)
    {
        gen.StartOutLog();
        gen.LoadDefaultItemTemplates();
    }
    // This body runs before the GenFixture part is destroyed, so gen still exists when the log is
    // ended, also when an ASSERT leaves the test early.
    ~PageSetFixture() { gen.EndOutLog(); }
};

} // namespace

// Seven images, three to a row and two rows to a page, make six images on the first page and one
// on the second. The first page thus has two rows, the second has one, and there is no third page.
TEST(Gallery, GridPagingAndSpacers)
{
    PageSetFixture fx(7);
    GenGallery& g = fx.project.Galleries[0];
    g.TmpFiles = Strings({{"IndexPageTmpHR", "<!--@PageTitle-->|<!--@PageNumber-->/<!--@PageCount-->|<!--@Gallery-->"},
                          {"PicturePageTmpHR", "<!--@PageTitle-->|<!--@ImageNumber-->|<!--@BackHRef-->"}});
    g.ImagesPerRow = 3;
    g.RowsPerPage = 2;
    g.FirstBackLinkRow = 2;
    // Set by hand so that the build has something to clear: afterwards the gallery's flag must be
    // off and ProjectIsDirty must report true.
    g.ImageIsDirty = true;
    fx.gen.GenGallery(g);
    EXPECT_EQ(fx.gen.ErrorCount(), 0);
    EXPECT_TRUE(fx.gen.ProjectIsDirty());
    EXPECT_FALSE(g.ImageIsDirty);

    const QString p1 = fx.readText(g.OutFolder + QStringLiteral("index.html"));
    const QString p2 = fx.readText(g.OutFolder + QStringLiteral("index2.html"));
    EXPECT_FALSE(QFile::exists(g.OutFolder + QStringLiteral("index3.html")));
    EXPECT_TRUE(p1.startsWith(QStringLiteral("[HR-Gallery]|1/2|<table border=\"0\">\r\n\r\n<tr>\r\n")));
    EXPECT_TRUE(p2.startsWith(QStringLiteral("[HR-Gallery]|2/2|")));
    EXPECT_EQ(Count(p1, QStringLiteral("\r\n<tr>\r\n")), 2);
    EXPECT_EQ(Count(p1, QStringLiteral("img5.html")), 1);
    EXPECT_EQ(Count(p2, QStringLiteral("\r\n<tr>\r\n")), 1);
    EXPECT_EQ(Count(p1, QStringLiteral("<a name=\"row")), 2); // one anchor per row
    // The last row is filled with spacers as large as the last image's thumbnail.
    EXPECT_EQ(
        Count(p2, QStringLiteral("<img src=\"Resources/dot.gif\" width=\"120\" height=\"90\" alt=\"\" border=\"0\">")),
        2);
    // Image 7 stands alone in a row of three, which leaves two cells for spacers. Its thumbnail is
    // 120 by 90, the size expected of the spacers above.
    EXPECT_TRUE(p2.contains(QStringLiteral("<img src=\"../Images/Small/img7.jpg\" width=\"120\" height=\"90\"")));
    EXPECT_TRUE(p1.endsWith(QStringLiteral("</tr>\r\n</table>\r\n")));
    // Picture pages link back to their index page, with the row bookmark from row 2.
    EXPECT_EQ(fx.readText(g.OutFolder + QStringLiteral("img2.html")), QStringLiteral("img2.jpg|2|index.html\r\n"));
    // Image 5 is the second one in row 2 (images 4 to 6), and FirstBackLinkRow is 2, so its link
    // gets a bookmark. Image 2 is in row 1, and image 7 is in row 1 again because rows are counted
    // anew on page two; neither gets one.
    EXPECT_EQ(fx.readText(g.OutFolder + QStringLiteral("img5.html")), QStringLiteral("img5.jpg|5|index.html#row2\r\n"));
    EXPECT_EQ(fx.readText(g.OutFolder + QStringLiteral("img7.html")), QStringLiteral("img7.jpg|7|index2.html\r\n"));

    // SinglePage overrides RowsPerPage: all seven images go on one page in rows of 3, 3 and 1,
    // again with two spacers.
    g.SinglePage = true;
    fx.project.ProjectTitleDisplay = QString(80, QLatin1Char('T'));
    fx.gen.GenGallery(g);
    const QString single = fx.readText(g.OutFolder + QStringLiteral("index.html"));
    // The title of 80 letters comes out as its first 75, with no dots added.
    EXPECT_TRUE(single.startsWith(QString(75, QLatin1Char('T')) + QStringLiteral("|1/1|")));
    EXPECT_EQ(Count(single, QStringLiteral("\r\n<tr>\r\n")), 3);
    EXPECT_EQ(Count(single, QStringLiteral("dot.gif")), 2);
}

TEST(Gallery, AFailedCaptionStillLetsEveryPictureAndIndexPageBeRewritten)
{
    PageSetFixture fx(2);
    GenGallery& g = fx.project.Galleries[0];
    g.TmpFiles = Strings({{"IndexPageTmpHR", "<!--@PageTitle-->"}, {"PicturePageTmpHR", "<!--@PageTitle-->"}});
    // The first build leaves pages with the old title on disc. A page that the second build
    // skipped would still show it, so the final loop can tell a rewritten page from a left-over
    // one.
    fx.project.ProjectTitleDisplay = QStringLiteral("Last year");
    fx.gen.GenGallery(g);
    EXPECT_EQ(fx.readText(g.OutFolder + QStringLiteral("img1.html")), QStringLiteral("Last year\r\n"));

    // The next build's captions cannot be measured: the caption cells are logged and
    // left empty, but the pages whose own fill worked carry the new title.
    fx.project.ProjectTitleDisplay = QStringLiteral("This year");
    fx.gen.setMeasurer(nullptr);
    fx.gen.GenGallery(g);
    EXPECT_EQ(fx.gen.ErrorCount(), 2); // both captions of the first row, then the level switch stops
    for (const char* page : {"img1.html", "img2.html", "index.html"})
        EXPECT_EQ(fx.readText(g.OutFolder + QLatin1String(page)), QStringLiteral("This year\r\n")) << page;
}

// The limits here are far above the three images. A page count or page size kept in too narrow a
// type would show up as a wrong "1/1" or as a link to a second page.
TEST(PageSets, VeryLargePagesHoldEveryImageOnOnePage)
{
    PageSetFixture fx(3);
    // Gallery and trip report share this list, so the report's template names are set to the
    // gallery's further down.
    const GenTmpFiles index = Strings(
        {{"IndexPageTmpHR", "<!--@PageNumber-->/<!--@PageCount--><!--@NavLinks-->"}, {"PicturePageTmpHR", "p"}});
    GenGallery& g = fx.project.Galleries[0];
    g.TmpFiles = index;
    g.ImagesPerRow = 4;
    g.RowsPerPage = 10000; // 40000 entries: more than 16 bits hold
    fx.gen.GenGallery(g);
    GenTripReport& tr = fx.project.TripReport;
    tr.IndexPageTmpName = QStringLiteral("IndexPageTmpHR");
    tr.PicturePageTmpName = QStringLiteral("PicturePageTmpHR");
    tr.TmpFiles = index;
    // At this value a round-up such as images + per page - 1 no longer fits 32 bits: 3 +
    // 2147483647 - 1 is 2 too large.
    tr.ImagesPerPage = INT32_MAX;
    fx.gen.GenTripReport();
    for (const QString& folder : {g.OutFolder, tr.OutFolder}) {
        const QString page = fx.readText(folder + QStringLiteral("index.html"));
        EXPECT_TRUE(page.startsWith(QStringLiteral("1/1"))) << folder.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("index2.html"))) << folder.toStdString();
    }
    EXPECT_EQ(fx.gen.ErrorCount(), 0);
}

TEST(Gallery, MissingTemplatesWriteNoPage)
{
    PageSetFixture fx(2);
    GenGallery& g = fx.project.Galleries[1];
    // The entry points to a file the test does not create. The build must log that as one error
    // and leave no file in the gallery's folder, picture pages included.
    g.TmpFiles << GenTmpFile{g.IndexPageTmpName, fx.dir.filePath(QStringLiteral("missing.html")), TemplateFile_zqk, {}};
    fx.gen.GenGallery(g);
    EXPECT_EQ(fx.gen.ErrorCount(), 1);
    EXPECT_TRUE(QDir(g.OutFolder).entryList(QDir::Files).isEmpty());
}

TEST(TripReport, PlacementOfTitleAndDescription)
{
    const QString T = QStringLiteral("T"), D = QStringLiteral("D");
    // t and d tell whether title and description are shown, tl and dl where they go; pre and post
    // are the texts expected before and after the image.
    struct Case {
        bool t, d;
        int tl, dl;
        const char* pre;
        const char* post;
    };
    // A title on the description's line, or on the line above it, follows the description to its
    // side of the image; a title with a place of its own stays there. Text after the image ends
    // with two breaks, text before it with none. A title without a description goes above the
    // image, even if the description's place is below.
    const Case cases[] = {
        {true, true, LineAboveDesc_zqk, AboveImage_zqk, "T<br>D", ""},
        {true, true, LineAboveDesc_zqk, BelowImage_zqk, "", "T<br>D<br><br>"},
        {true, true, SameLineDesc_zqk, AboveImage_zqk, "TD", ""},
        {true, true, SameLineDesc_zqk, BelowImage_zqk, "", "TD<br><br>"},
        {true, true, AboveImage_zqk, AboveImage_zqk, "T<br>D", ""},
        {true, true, AboveImage_zqk, BelowImage_zqk, "T", "D<br><br>"},
        {true, false, SameLineDesc_zqk, BelowImage_zqk, "T", ""},
        {false, true, LineAboveDesc_zqk, AboveImage_zqk, "D", ""},
        {false, true, LineAboveDesc_zqk, BelowImage_zqk, "", "D<br><br>"},
        {false, false, LineAboveDesc_zqk, BelowImage_zqk, "", ""},
    };
    for (const Case& c : cases) {
        QString pre, post;
        // T and D are passed in all cases, also when their flag is off, so it is the flags and not
        // empty strings that must keep a text out.
        clsGenerate::TripReportTexts(c.t, c.d, c.tl, c.dl, T, D, pre, post);
        EXPECT_EQ(pre, QString::fromLatin1(c.pre)) << c.t << c.d << c.tl << c.dl;
        EXPECT_EQ(post, QString::fromLatin1(c.post)) << c.t << c.d << c.tl << c.dl;
    }
}

TEST(TripReport, PagesArrowsAndFormattedTitles)
{
    PageSetFixture fx(12);
    GenTripReport& tr = fx.project.TripReport;
    tr.IndexPageTmpName = QStringLiteral("IndexPageTmpTR");
    tr.PicturePageTmpName = QStringLiteral("PicturePageTmpTR");
    tr.TmpFiles = Strings(
        {{"IndexPageTmpTR", "<!--@TripTitle-->|<!--@TripReport-->"}, {"PicturePageTmpTR", "<!--@PageTitle-->"}});
    // Twelve images at five per page make pages of 5, 5 and 2, so index3.html is the last one and
    // holds two items.
    tr.ImagesPerPage = 5;
    tr.ShowIndicatorArrow = true;
    tr.TitleLocation = LineAboveDesc_zqk;
    tr.DescLocation = BelowImage_zqk;
    tr.ColonAfterTitle = true;
    tr.TitleBold = true;
    // The title already ends in a colon. With ColonAfterTitle on, TitleFormatted must still have
    // one colon, not two.
    fx.project.Images[0].TitleDisplay = QStringLiteral("Day one:");
    // The angle brackets must reach the page as character codes, while the spaces at both ends are
    // kept.
    fx.project.Images[0].Description = QStringLiteral(" We <left> ");
    fx.project.Images[1].TitleDisplay.clear();
    // An empty file will do for the arrow, as the expected image tag gives no width or height for
    // it.
    QFile arrow(tr.OutResourceFolder + QStringLiteral("tripreport_uparrow.gif"));
    ASSERT_TRUE(arrow.open(QIODevice::WriteOnly));
    arrow.close();

    fx.gen.GenTripReport();
    EXPECT_EQ(fx.gen.ErrorCount(), 0);
    const QString p1 = fx.readText(tr.OutFolder + QStringLiteral("index.html"));
    const QString p3 = fx.readText(tr.OutFolder + QStringLiteral("index3.html"));
    EXPECT_FALSE(QFile::exists(tr.OutFolder + QStringLiteral("index4.html")));
    EXPECT_TRUE(p1.startsWith(QStringLiteral("Trip Report|<table border=\"0\">\r\n\r\n")));
    EXPECT_EQ(Count(p1, QStringLiteral("<td class=\"tripitem\">")), 5);
    EXPECT_EQ(Count(p3, QStringLiteral("<td class=\"tripitem\">")), 2);
    EXPECT_EQ(fx.project.Images[0].TitleFormatted, QStringLiteral("<b>Day one:</b>&nbsp;&nbsp;"));
    // The entry with text carries the up arrow after the image; the one without text carries none.
    EXPECT_TRUE(p1.contains(QStringLiteral("</table><img src=\"Resources/tripreport_uparrow.gif\" border=\"0\">"
                                           "<b>Day one:</b>&nbsp;&nbsp;<br> We &#60;left&#62; <br><br></td></tr>")));
    EXPECT_TRUE(
        p1.contains(QStringLiteral("<tr><td class=\"tripitem\"><a name=\"row2\"></a><table class=\"tripimage\">")));
    EXPECT_TRUE(p1.contains(QStringLiteral("src=\"Resources/enlarge.gif\"")));
    // Page one has five entries, and the second lost its title above, so four arrows remain.
    EXPECT_EQ(Count(p1, QStringLiteral("uparrow")), 4);
    EXPECT_EQ(fx.readText(tr.OutFolder + QStringLiteral("img12.html")), QStringLiteral("img12.jpg\r\n"));
}

TEST(ProjectIndex, HeadCellsAndDateOrder)
{
    PageSetFixture fx(0);
    QDir().mkpath(fx.dir.filePath(QStringLiteral("in")));
    struct Src {
        const char* name;
        QDateTime when;
    };
    const Src srcs[] = {
        {"b.jpg", QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0))},
        {"a.jpg", QDateTime(QDate(2024, 5, 1), QTime(0, 0, 0))}, // midnight sorts before later times
        {"c.jpg", QDateTime(QDate(2024, 4, 30), QTime(23, 0, 0))},
    };
    for (const Src& s : srcs) {
        fx.addImage(QString::fromLatin1(s.name), QStringLiteral("Title of ") + QLatin1String(s.name),
                    QStringLiteral("Desc"));
        QFile f(fx.project.Images.last().InFullPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // setFileTime needs an open file. Nothing is written to it, so closing it does not change
        // the time again. The dates expected on the page are these modification times.
        ASSERT_TRUE(f.setFileTime(s.when, QFileDevice::FileModificationTime));
        f.close();
    }
    GenCatalog& cat = fx.project.Catalog;
    cat.IndexPageTmpName = QStringLiteral("IndexPageTmpCAT");
    cat.PicturePageTmpName = QStringLiteral("PicturePageTmpCAT");
    cat.TmpFiles =
        Strings({{"IndexPageTmpCAT", "<!--@Catalog-->"}, {"PicturePageTmpCAT", "<!--@FormattedImageTitle-->"}});
    cat.ThumbPageImage = {4, 60, 60};
    // The number column is not listed here but is expected in the head all the same. The
    // switched-off thumbnail column and the unknown kind 99 must add no cell.
    cat.Columns = {{TitleFilenameDate_kvq, true}, {FileDateType_kvq, true}, {ThumbnailType_kvq, false}, {99, true}};
    cat.TitleDescOpts = TitleAndDescSameLine_cat;
    cat.TitleBold = true;
    // "Title of c.jpg" is cut after eight characters, which gives "Title of" and then three dots.
    // The picture page further down shows the same cut title.
    cat.TitleMaxLen = 8;
    cat.TitleFullLen = false;
    cat.HideFileTime = true;
    cat.SortOptions = SortInputDate_kvq;
    cat.SinglePage = true;

    EXPECT_EQ(
        fx.gen.ProjectIndexHead(),
        QStringLiteral("<table class=\"projectindex\" border=\"0\" cellpadding=\"3\" cellspacing=\"0\" width=\"100%\">"
                       "<thead><tr valign=\"top\"><th class=\"filenohd\" width=\"5\"><nobr>No.</nobr></th>"
                       "<th class=\"titlehd\">Title and Description</th>"
                       "<th class=\"filedatehd\" width=\"5\"><nobr>File Date</nobr></th></tr></thead>\r\n\r\n<tbody>"));
    fx.gen.GenProjectIndex();
    EXPECT_EQ(fx.gen.ErrorCount(), 0);
    const QString page = fx.readText(cat.OutFolder + QStringLiteral("index.html"));
    const qsizetype c = page.indexOf(QStringLiteral(">c.jpg<")), a = page.indexOf(QStringLiteral(">a.jpg<")),
                    b = page.indexOf(QStringLiteral(">b.jpg<"));
    // indexOf gives -1 for a name that is not found. With c above 0, c below a and a below b, all
    // three names are proved present as well as in order.
    ASSERT_GT(c, 0);
    EXPECT_LT(c, a);
    EXPECT_LT(a, b);
    // c.jpg is the project's third image but the first by date, so it gets number 001: the index
    // numbers its rows after sorting.
    EXPECT_TRUE(page.contains(
        QStringLiteral("<tr valign=\"top\"><td class=\"fileno\" width=\"5\"><a name=\"row1\"></a><nobr>001</nobr></td>"
                       "<td class=\"title\"><b>Title of...</b>&nbsp;-&nbsp;Desc<br><br><div "
                       "class=\"filename\">c.jpg<br>04/30/24</div></td>"
                       "<td class=\"filedate\" width=\"5\"><nobr>04/30/24</nobr></td></tr>\r\n")))
        << page.toStdString();
    EXPECT_TRUE(page.endsWith(QStringLiteral("</tbody>\r\n</table>\r\n\r\n")));
    EXPECT_EQ(fx.readText(cat.OutFolder + QStringLiteral("a.html")), QStringLiteral("<b>Title of...</b>\r\n"));
    // The key is year, month, day, hour, minute and second, zeros included, so that comparing text
    // compares times: 20240430230000, 20240501000000, 20240501093000. Images[1] is still a.jpg
    // after the build, so sorting left the project's own list alone.
    EXPECT_EQ(clsGenerate::DateSortKey(fx.project.Images[1].DateTaken), QStringLiteral("20240501000000"));
    EXPECT_EQ(clsGenerate::DateTakenValue(fx.project.Images[0].DateTaken), srcs[0].when);

    // Descending by file name; and twelve entries five to a page give three pages.
    cat.SortOptions = SortInputFName_kvq;
    cat.SortAscending = false;
    cat.SinglePage = false;
    // Three images at two per page: descending by name, c and b fill the first page and a opens
    // the second as number 003, so numbers run on across pages.
    cat.ImagesPerPage = 2;
    fx.gen.GenProjectIndex();
    const QString first = fx.readText(cat.OutFolder + QStringLiteral("index.html"));
    EXPECT_LT(first.indexOf(QStringLiteral(">c.jpg<")), first.indexOf(QStringLiteral(">b.jpg<")));
    EXPECT_TRUE(
        fx.readText(cat.OutFolder + QStringLiteral("index2.html")).contains(QStringLiteral("<nobr>003</nobr>")));
}

TEST(ProjectIndex, EachSortOrderAndThePicturePagesStayInProjectOrder)
{
    PageSetFixture fx(0);
    QDir().mkpath(fx.dir.filePath(QStringLiteral("in")));
    const QDateTime morning(QDate(2024, 5, 1), QTime(9, 30, 0));
    struct Src {
        const char* name;
        QDateTime when;
    };
    // B and a share one time, so their order by date rests on the name. c is eleven hours earlier,
    // at 22:30 on the day before. The capital B would come before a if case counted.
    const Src srcs[] = {{"B.jpg", morning}, {"a.jpg", morning}, {"c.jpg", morning.addSecs(-3600 * 11)}};
    for (const Src& s : srcs) {
        fx.addImage(QString::fromLatin1(s.name));
        QFile f(fx.project.Images.last().InFullPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.setFileTime(s.when, QFileDevice::FileModificationTime));
    }
    GenCatalog& cat = fx.project.Catalog;
    cat.IndexPageTmpName = QStringLiteral("IndexPageTmpCAT");
    cat.PicturePageTmpName = QStringLiteral("PicturePageTmpCAT");
    cat.TmpFiles = Strings({{"IndexPageTmpCAT", "<!--@Catalog-->"},
                            {"PicturePageTmpCAT", "<!--@ImageNumber-->|<!--@PriorHRef-->|<!--@NextHRef-->"}});
    cat.Columns = {{FilenameType_kvq, true}};
    cat.SinglePage = true;

    struct Case {
        int sort;
        bool ascending;
        const char* order;
    };
    // The descending date case turns the names within one time round too. The last case has the
    // same result for another reason: no sorting is done, and a reversed project order would read
    // c,a,B.
    const Case cases[] = {
        {SortInputFName_kvq, true, "a,B,c"},     // ignoring case
        {SortInputDateFName_kvq, true, "c,a,B"}, // same time: by name
        {SortInputDateFName_kvq, false, "B,a,c"},
        {SortNone_kvq, false, "B,a,c"}, // project order, whatever the direction
    };
    for (const Case& c : cases) {
        cat.SortOptions = c.sort;
        cat.SortAscending = c.ascending;
        fx.gen.GenProjectIndex();
        const QString page = fx.readText(cat.OutFolder + QStringLiteral("index.html"));
        QStringList order;
        // Captures the row number and the one-letter name from neighbouring cells. The loop checks
        // that the numbers count up from 1 as displayed, and collects the letters to compare with
        // the expected order.
        for (const auto& m : QRegularExpression(QStringLiteral("<nobr>(\\d{3})</nobr></td><td class=\"filename\" "
                                                               "width=\"5\"><nobr>(\\w)\\.jpg</nobr>"))
                                 .globalMatch(page)) {
            EXPECT_EQ(m.captured(1).toInt(), order.size() + 1);
            order << m.captured(2);
        }
        EXPECT_EQ(order.join(QLatin1Char(',')), QString::fromLatin1(c.order)) << c.sort << c.ascending;
        // Picture pages number and link their images in the project's order.
        EXPECT_EQ(fx.readText(cat.OutFolder + QStringLiteral("a.html")), QStringLiteral("2|B.html|c.html\r\n"));
    }
    EXPECT_EQ(fx.gen.ErrorCount(), 0);
}

TEST(SlideShow, BlockWithoutImages)
{
    GenFixture fx(0);
    GenSlideShow& ss = fx.project.SlideShow;
    ss.ThumbPageImage = {3, 640, 480};
    ss.PicPageImage = {2, 800, 600};
    ss.LockOption = ViewAndZoomLock_kvq;
    ss.UseTransitions = true;
    ss.Transitions = {QStringLiteral("progid:DXImageTransform.Microsoft.Fade(duration=1,overlap=1.0)")};
    // Not a plain number, so the whole value must become 0 in g_textAreaHeight; neither its
    // leading 60 nor the rest may get into the script.
    ss.SpaceReservedForText = QStringLiteral("60\";alert(1)");
    // SlideShowBlock is called directly here, without GenSlideShow, so the test sets the page's
    // folder itself. The relative paths expected below, such as ../index.html, start from that
    // folder.
    fx.gen.Page().msOutFolder = ss.OutFolder;
    EXPECT_EQ(fx.gen.SlideShowBlock(),
              QStringLiteral("<SCRIPT LANGUAGE=\"JavaScript\">\r\n"
                             "var imgDesc = \"\"\r\n"
                             "g_textAreaHeight = 0\r\n"
                             "g_bViewIsLockable = true\r\n"
                             "g_bZoomIsLockable = true\r\n"
                             "g_bUseIETransitions = true\r\n"
                             "g_loop_interval = 5000\r\n"
                             "g_HomePageURL = \"../index.html\"\r\n"
                             "g_imagePath=\"../Images/Medium/\"\r\n"
                             "g_imagePathLarge=\"..%2f..%2fImages%2fLarge%2f\"\r\n"
                             "g_album = new Album()\r\n"
                             "g_Transitions = new Transitions()\r\n"
                             "g_Transitions.add(\"progid:DXImageTransform.Microsoft.Fade(duration=1,overlap=1.0)\")\r\n"
                             "</SCRIPT>\r\n"));
}

TEST(SlideShow, BlockWithThreeImagesAndThePage)
{
    GenFixture fx(3);
    fx.gen.StartOutLog();
    GenSlideShow& ss = fx.project.SlideShow;
    ss.ThumbPageImage = {3, 640, 480};
    // The second tag prints the interval as 5 after the script, while the script of the block test
    // above has g_loop_interval = 5000: seconds on the page, milliseconds in the script.
    ss.TmpFiles = Strings({{"IndexPageTmpSS", "<html><!--@SlideShow--><!--@Interval--></html>"}});
    ss.AddFilenameToList = true;
    ss.AddTitleToList = true;
    ss.UnderlineTitle = true;
    ss.ColonAfterTitle = true;
    ss.BoldTitle = true;
    ss.DescLocation = LineBelowTitle_kvq;
    fx.project.LimitScaling = true;
    fx.project.Images[0].TitleDisplay = QStringLiteral("Say \"hi\"\\");
    fx.project.Images[0].Description = QStringLiteral("line\nbreak </script>");
    fx.project.Images[1].FilenameConvt = QStringLiteral("Bob's #1 100%.jpg");
    fx.project.Images[2].TitleDisplay.clear();
    ss.AddFilenameToList = false;
    fx.gen.GenSlideShow();
    EXPECT_EQ(fx.gen.ErrorCount(), 0);
    fx.gen.EndOutLog();
    const QString page = fx.readText(ss.OutFolder + QStringLiteral("index.html"));
    EXPECT_TRUE(page.contains(QStringLiteral("g_bLockBestFit = false\r\n")));
    // Two layers of escaping meet here. Quotes and brackets from the user's text become character
    // codes, a backslash is doubled and a line break becomes \n so the script string stays whole.
    // In the generator's own closing tags the bracket is written as \x3c, so that no closing tag
    // appears inside the script.
    EXPECT_TRUE(page.contains(QStringLiteral(
        "imgDesc = \"<b><u>Say &#34;hi&#34;\\\\\\x3c/u>:\\x3c/b>&nbsp;&nbsp;<br>line\\nbreak &#60;/script&#62;\"\r\n"
        "g_album.add(new Photo(\"img1.jpg\",\"1 -- Say &#34;hi&#34;\\\\\", imgDesc,\"640\",\"480\"))\r\n")))
        << page.toStdString();
    // The name is percent-encoded as part of an address: apostrophe %27, space %20, hash %23. The
    // percent sign itself becomes %25, or it would be read as the start of an escape.
    EXPECT_TRUE(page.contains(QStringLiteral("new Photo(\"Bob%27s%20%231%20100%25.jpg\",\"2 -- Title 2\", imgDesc,")));
    // The third image has no title or description, so its description is empty and the list shows
    // the bare number, without the dashes.
    EXPECT_TRUE(page.contains(QStringLiteral("imgDesc = \"\"\r\ng_album.add(new Photo(\"img3.jpg\",\"3\", imgDesc,")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</SCRIPT>\r\n5</html>\r\n")));
    // The colon stands outside the underline but inside the bold, and the break at the end comes
    // from LineBelowTitle_kvq.
    EXPECT_EQ(fx.project.Images[1].TitleFormatted, QStringLiteral("<b><u>Title 2</u>:</b>&nbsp;&nbsp;<br>"));
    // The list text of the third image without options.
    ss.AddTitleToList = false;
    // With both list options off the text is "Image 3", not the bare "3" that an empty title gives
    // while AddTitleToList is on.
    EXPECT_TRUE(fx.gen.SlideShowBlock().contains(QStringLiteral("new Photo(\"img3.jpg\",\"Image 3\", imgDesc,")));
}

// The picture list goes into the page's markup: a file name can never add markup.
TEST(SlideShow, FileNamesInThePictureListAreEscaped)
{
    GenFixture fx(1);
    GenSlideShow& ss = fx.project.SlideShow;
    ss.ThumbPageImage = {3, 640, 480};
    ss.AddFilenameToList = true;
    ss.AddTitleToList = false;
    fx.project.Images[0].FilenameConvt = QStringLiteral("<img src=x onerror=alert(1)>.jpg");
    const QString block = fx.gen.SlideShowBlock();
    // Round brackets are turned into character codes too, not just the angle ones.
    EXPECT_TRUE(block.contains(QStringLiteral("\"1 -- &#60;img src=x onerror=alert&#40;1&#41;&#62;.jpg\"")))
        << block.toStdString();
    // A bracket escaped just for the script would appear as \x3c, and the script would turn it
    // back into a real one when it reads the string. Hence both this form and the plain tag must
    // be absent.
    EXPECT_FALSE(block.contains(QStringLiteral("x3cimg")));
    EXPECT_FALSE(block.contains(QStringLiteral("<img")));
}
