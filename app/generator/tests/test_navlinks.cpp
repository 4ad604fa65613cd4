/*
 * Compares the navigation buttons, pop-up attributes and row bookmarks the generator produces with
 * exact HTML. GetNavLinks takes no arguments and works from the generator's Page state, so each
 * test sets the level, page, row and picture numbers first and then calls it. Small helpers build
 * the expected button cells, and the constants hold the table frame and the separators. Page state
 * carries over between calls in a test, so later cases change only the fields that differ.
 */
#include "fixture_generator.h"

#include <gtest/gtest.h>

namespace {

// Fills in by hand the Page fields taken from the first gallery, so links can be requested without
// generating a page. The resource URL and the index prefix are the ones the expected strings
// contain.
struct NavFixture : GenFixture {
    NavFixture() : GenFixture(3)
    {
        gen.StartOutLog();
        gen.setLogAlways(true);
        const GenGallery& g = project.Galleries[0];
        gen.Page().msOutFolder = g.OutFolder;
        gen.Page().msOutResourceFolder = g.OutResourceFolder;
        gen.Page().msResourceUrl = QStringLiteral("Resources/");
        gen.Page().msOutPrefix = QStringLiteral("index");
        gen.Page().mclsPicPageImage = g.PicPageImage;
        gen.Page().mclsThumbPageImage = g.ThumbPageImage;
    }
};

// The three values are inserted in one pass, so a percent sign inside one of them is not taken for
// a placeholder.
QString Enabled(const char* href, const char* img, const char* name)
{
    return QStringLiteral("<td><a href=\"%1\"><img src=\"Resources/%2\" border=\"0\" alt=\"%3\" title=\"%3\"></a></td>")
        .arg(QLatin1String(href), QLatin1String(img), QLatin1String(name));
}
// A disabled button has no link, and its alt and title texts carry the "[disabled]" suffix.
QString Disabled(const char* img, const char* name)
{
    return QStringLiteral(
               "<td><img src=\"Resources/%1\" border=\"0\" alt=\"%2[disabled]\" title=\"%2[disabled]\"></td>")
        .arg(QLatin1String(img), QLatin1String(name));
}
const QString kOpen = QStringLiteral("\r\n<table class=\"navbuttons\" cellspacing=\"0\" cellpadding=\"0\"><tr>\r\n");
const QString kClose = QStringLiteral("\r\n</tr></table>\r\n");
const QString nl = QStringLiteral("\r\n");
// Index pages put all buttons in one table row, separated by line breaks; picture pages start a
// new row for each button.
const QString row = QStringLiteral("</tr><tr>\r\n");

} // namespace

TEST(NavLinks, IndexPages)
{
    NavFixture fx;
    fx.gen.Page().mlLevel = 0;
    fx.gen.Page().miPageCnt = 3;
    fx.gen.Page().miPageNo = 1;
    EXPECT_EQ(fx.gen.GetNavLinks(), kOpen + Disabled("firstd.png", "First") + nl + Disabled("priord.png", "Prior") +
                                        nl + Enabled("index2.html", "next.png", "Next") + nl +
                                        Enabled("index3.html", "last.png", "Last") + nl +
                                        Enabled("../index.html", "home.png", "Home") + kClose);
    fx.gen.Page().miPageNo = 3;
    // The first page has no number in its name, so First leads to index.html while Prior on page 3
    // leads to index2.html.
    EXPECT_EQ(fx.gen.GetNavLinks(), kOpen + Enabled("index.html", "first.png", "First") + nl +
                                        Enabled("index2.html", "prior.png", "Prior") + nl +
                                        Disabled("nextd.png", "Next") + nl + Disabled("lastd.png", "Last") + nl +
                                        Enabled("../index.html", "home.png", "Home") + kClose);
    fx.gen.Page().mbSinglePage = true;
    fx.gen.Page().miPageNo = 1;
    fx.gen.Page().miPageCnt = 1;
    // With a single page there is nothing to move between, and even the disabled buttons are
    // dropped; Home remains.
    EXPECT_EQ(fx.gen.GetNavLinks(), kOpen + Enabled("../index.html", "home.png", "Home") + kClose);
}

TEST(NavLinks, PicturePagesForEachOption)
{
    NavFixture fx;
    fx.gen.Page().mlLevel = 1;
    fx.gen.Page().miPageNo = 2;
    fx.gen.Page().miPageCnt = 2;
    // Row 4 is not before the first back-link row, 3, so Back gets the bookmark #row4 on index
    // page 2.
    fx.gen.Page().miRowNo = 4;
    fx.gen.Page().miFirstBackLinkRow = 3;
    fx.gen.Page().miImageNo = 1;
    fx.gen.Page().miPicPageNavOption = FullNavigation_zqk;
    EXPECT_EQ(fx.gen.GetNavLinks(), kOpen + Disabled("firstd.png", "First") + row + Disabled("priord.png", "Prior") +
                                        row + Enabled("img2.html", "next.png", "Next") + row +
                                        Enabled("img3.html", "last.png", "Last") + row +
                                        Enabled("../index.html", "home.png", "Home") + row +
                                        Enabled("index2.html#row4", "back.png", "Back") + kClose);
    for (int option : {BackButtonOnly_zqk, BackButtonOnlyWPopUpScript_zqk, BackButtonOnlyWPopUpWDragScript_zqk}) {
        fx.gen.Page().miPicPageNavOption = option;
        // Zero turns bookmarks off, although row 4 is greater than 0. These options also drop
        // Home, leaving Back alone.
        fx.gen.Page().miFirstBackLinkRow = 0; // no bookmark
        EXPECT_EQ(fx.gen.GetNavLinks(), kOpen + Enabled("index2.html", "back.png", "Back") + kClose) << option;
    }
}

TEST(NavLinks, PopUpAttributeAndRowAnchors)
{
    NavFixture fx;
    // The quote and parentheses in this name would end the script call early if copied as they
    // are. They must arrive percent-encoded, such as %27 for the quote, so the name stays within
    // the quoted argument.
    fx.project.Images[0].FilenameConvt = QStringLiteral("a');alert(1);x.jpg");
    fx.gen.Page().mlLevel = 2;
    struct Case {
        int option;
        QString attr;
    };
    // Options without a pop-up give an empty attribute. The drag variant appends ",noscrollbars"
    // inside the same quoted string, so imageViewer still receives one argument.
    const Case cases[] = {
        {BackButtonOnly_zqk, QString()},
        {FullNavigation_zqk, QString()},
        {BackButtonOnlyWPopUpScript_zqk,
         QStringLiteral(
             " onclick=\"imageViewer('..%2f..%2fImages%2fLarge%2fa%27%29%3Balert%281%29%3Bx.jpg');return false;\"")},
        {BackButtonOnlyWPopUpWDragScript_zqk,
         QStringLiteral(" onclick=\"imageViewer('..%2f..%2fImages%2fLarge%2fa%27%29%3Balert%281%29%3Bx.jpg,"
                        "noscrollbars');return false;\"")},
    };
    for (const Case& c : cases) {
        fx.gen.Page().miPicPageNavOption = c.option;
        EXPECT_EQ(fx.gen.GetPopWindowAttr(fx.project.Images[0]), c.attr) << c.option;
    }
    fx.gen.Page().miRowNo = 7;
    EXPECT_EQ(fx.gen.GetRowAnchor(), QStringLiteral("<a name=\"row7\"></a>"));
    // The limit itself is included: row 7 gets a bookmark when the first back-link row is 7, and
    // none when it is 8.
    fx.gen.Page().miFirstBackLinkRow = 7;
    EXPECT_EQ(fx.gen.GetRowBookmark(), QStringLiteral("#row7"));
    fx.gen.Page().miFirstBackLinkRow = 8;
    EXPECT_EQ(fx.gen.GetRowBookmark(), QString());
}
