/*
 * Fills small templates through FillTemplate and checks the returned text together with the errors
 * and the log it leaves behind. Tags have the form <!--@Name--> and match in any letter case; the
 * level passed with them is 0 for an index page, 1 for a picture page and 2 for a single image.
 * The values come from the project and from the page state that FillFixture sets by hand, so a
 * test changes either one before it fills.
 */
#include "fixture_generator.h"

#include <gtest/gtest.h>

namespace {

// The generator set up as a gallery being built, with the log open.
struct FillFixture : GenFixture {
    // The page state keeps a pointer into project.Galleries, so that list must not grow or shrink
    // once the fixture is built.
    FillFixture() : GenFixture(3)
    {
        gen.StartOutLog();
        gen.Page().mbLogIndexLevel = gen.Page().mbLogPictureLevel = gen.Page().mbLogImageLevel = true;
        gen.Page().msIndexPageTmpName = QStringLiteral("IndexPageTmpHR");
        gen.Page().msIndexPageTmpFile = QStringLiteral("/t/IndexPageTmpHR.html");
        gen.Page().msPicturePageTmpName = QStringLiteral("PicturePageTmpHR");
        gen.Page().msItemTmpName = QStringLiteral("TEXTITEMTMPHR");
        const GenGallery& g = project.Galleries[0];
        gen.Page().msOutFolder = g.OutFolder;
        gen.Page().msOutResourceFolder = g.OutResourceFolder;
        gen.Page().msResourceUrl = QStringLiteral("Resources/");
        gen.Page().msOutPrefix = QStringLiteral("index");
        gen.Page().mclsThumbPageImage = g.ThumbPageImage;
        gen.Page().mclsPicPageImage = g.PicPageImage;
        gen.Page().mclsGallery = &project.Galleries[0];
        // Image numbers count from one: number 2 is project.Images[1], the entry the tests below
        // change.
        gen.Page().miImageNo = 2;
        gen.Page().miPageNo = 1;
        gen.Page().miPageCnt = 1;
        gen.Page().miRowNo = 1;
    }
    QString log()
    {
        // The log is ended before it is read, so call this once, after the last fill, and keep the
        // text if several checks need it.
        gen.EndOutLog();
        return readText(host.logPath);
    }
};

} // namespace

TEST(Fill, TagsAtEachLevel)
{
    // The second image gets a title and file name full of markup, to show that each tag escapes
    // for its place: numeric entities in text, percent codes in URLs. Its size is entered under
    // the raw file name.
    FillFixture fx;
    fx.project.Images[1].TitleDisplay = QStringLiteral("Bob's <b>");
    fx.project.Images[1].FilenameConvt = QStringLiteral("x\" onerror=\"y.jpg");
    fx.project.Images[1].FilenameNoExt = QStringLiteral("x\" onerror=\"y");
    fx.host.sizes.insert(QStringLiteral("x\" onerror=\"y.jpg"), QSize(600, 300));
    fx.project.PreparedBy = QStringLiteral("A & B");
    struct Case {
        int level;
        const char* tmpl;
        const char* out;
    };
    // The 600 x 300 photo keeps its 2:1 shape at both sizes, 120x60 as a thumbnail and 640x320 on
    // the picture page, while ActImageWidth still gives 600. A closing "-->" without an opening
    // tag is plain text.
    const Case cases[] = {
        {0, "[<!--@pagenumber-->/<!--@PAGECOUNT-->]", "[1/1]"},
        {0, "<!--@ActImageWidth-->|<!--@IMAGEWIDTH-->|<!--@PreparedBy-->", "0||A &#38; B"},
        {2, "<!--@ImageTitle-->|<!--@ImageTitle:-->|<!--@ImageNumber-->/<!--@ImageCount-->",
         "Bob&#39;s &#60;b&#62;|Bob&#39;s &#60;b&#62;:|2/3"},
        {2, "<!--@ImageWidth-->x<!--@ImageHeight-->|<!--@ActImageWidth-->", "120x60|600"},
        {2, "<!--@ImageSrc-->", "../Images/Small/x%22%20onerror%3D%22y.jpg"},
        {2, "<!--@ImageLinkHRef-->|<!--@FileName-->", "x%22%20onerror%3D%22y.html|x&#34; onerror=&#34;y.jpg"},
        {2, "<!--@BeginTitleWrap-->T<!--@EndTitleWrap-->",
         "<table class=\"titlewrap\" width=\"122\"><tr><td>T</td></tr></table>"},
        {1, "<!--@ImageWidth-->x<!--@ImageHeight-->", "640x320"},
        {0, "<!--@COLSPACING-->|<!--@BLIMITSCALING-->|<!--@BFULLNAV-->", " width=\"100%\" |false|false"},
        {0, "no markers --> here", "no markers --> here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fx.gen.FillTemplate(QString::fromLatin1(c.tmpl), c.level), QString::fromLatin1(c.out)) << c.tmpl;
    // One error for the whole table also shows that ActImageWidth, which gives 0 at the index-page
    // level, is accepted there.
    EXPECT_EQ(fx.gen.ErrorCount(), 1); // IMAGEWIDTH at the index-page level
    EXPECT_TRUE(fx.log().contains(QStringLiteral(
        "Error - Image-Level or Picture-Page-Level tag 'IMAGEWIDTH' found at Index-Page-Level in template "
        "'/t/IndexPageTmpHR.html'.")));
}

TEST(Fill, MisplacedMalformedAndUnknownTagsAreLogged)
{
    FillFixture fx;
    // A misplaced or unknown tag is dropped and the text on both sides of it is kept.
    EXPECT_EQ(fx.gen.FillTemplate(QStringLiteral("a<!--@BackHRef-->b"), 0), QStringLiteral("ab"));
    EXPECT_EQ(fx.gen.FillTemplate(QStringLiteral("c<!--@NoSuchTag-->d"), 1), QStringLiteral("cd"));
    // The first tag has no end of its own, so it runs to the "-->" of the second. Filling stops
    // there: the "f" is lost and only the text before the tag is returned.
    EXPECT_EQ(fx.gen.FillTemplate(QStringLiteral("e<!--@PageTitle <!--@PageNumber-->f"), 0), QStringLiteral("e"));
    EXPECT_EQ(fx.gen.FillTemplate(QStringLiteral("<!--@BeginTitleWrap-->x"), 2).left(24),
              QStringLiteral("<table class=\"titlewrap\""));
    const QString log = fx.log();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Picture-Page tag 'BackHRef' found in Index-Page template '/t/IndexPageTmpHR.html'.")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Invalid tag 'NoSuchTag' in 'PicturePageTmpHR' template. Level: 'Picture Page Level' (FillTemplate)")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Invalid tag '<!--@PageTitle <!--@PageNumber'. (Tag not properly formed.) in "
                                    "'IndexPageTmpHR' template. Level: 'Index Page Level' (FillTemplate)")));
    // The malformed tag is logged twice. Here the closing quote is followed by " in", not by a
    // full stop, so this check cannot be met by the message above.
    EXPECT_TRUE(log.contains(QStringLiteral("Invalid tag '<!--@PageTitle <!--@PageNumber' in 'IndexPageTmpHR'")));
    EXPECT_EQ(log.count(QStringLiteral(
                  "Missing TitleWrap 'End' tag in 'TEXTITEMTMPHR' template. Level: 'Image Level' (FillTemplate)")),
              1);
}

TEST(Fill, AFailedFillDoesNotReplaceTheLastGoodPage)
{
    FillFixture fx;
    fx.gen.Page().mclsGallery = nullptr; // the caption tag cannot work without its gallery
    const QString page = fx.gen.Page().msOutFolder + QStringLiteral("page.html");
    fx.gen.SavePage(QStringLiteral("good"), page);
    // A fill that fails halfway returns nothing at all, not even the "x" before the tag. SavePage
    // leaves the existing file alone when it is handed that empty text, so the page still holds
    // "good" and the line end added by the first save.
    const QString filled = fx.gen.FillTemplate(QStringLiteral("x<!--@THUMBNAILTEXT-->y"), 2);
    EXPECT_EQ(filled, QString());
    fx.gen.SavePage(filled, page);
    EXPECT_EQ(fx.readText(page), QStringLiteral("good\r\n"));
    EXPECT_TRUE(fx.log().contains(
        QStringLiteral("Could not build 'TEXTITEMTMPHR' template. Param: 'THUMBNAILTEXT' Level: 'Image Level' -- ")));
}
