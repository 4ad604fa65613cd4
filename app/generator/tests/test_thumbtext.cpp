/*
 * Checks how thumbnail captions are cut to a width and turned into HTML. Most cases use a measurer
 * with a fixed width per character, so the expected cuts can be worked out by hand and do not
 * depend on installed fonts. The last test uses the real font measurer and therefore compares
 * widths with each other instead of with fixed numbers.
 */
#include "fixture_generator.h"

#include <gtest/gtest.h>

TEST(TextFitting, TruncateTextWithAFixedWidthMeasurer)
{
    // 100 twips a character; 60 pixels leave (60 - 10) * 15 = 750 twips: seven characters.
    FixedWidthMeasurer m;
    const clsRefFont font{QStringLiteral("arial"), 10, false, false};
    struct Case {
        const char* text;
        int width, lines;
        bool ellipsisInText;
        const char* out;
        const char* suffix;
    };
    // The dots use up room too: of seven characters, "Hell" takes four and "..." three. At a width
    // of 10 the room is (10 - 10) * 15 = 0 twips, yet the dots are still returned.
    const Case cases[] = {
        {"Hi", 60, 1, false, "Hi", ""},
        {"Hello World", 60, 1, false, "Hell", "..."}, // one word too wide: cut to what fits
        {"Hello World", 60, 1, true, "Hell...", "..."},
        {"aaa bbb ccc", 60, 1, true, "aaa...", "..."}, // two lines' worth in one line
        {"ab averyverylongword cd ef", 60, 3, true, "ab averyverylongword cd ef", ""},
        {"a b c d e f g h", 60, 0, true, "a b c...", "..."}, // lines below 1 count as 1; spaces not measured
        {"Anything", 10, 1, true, "...", "..."},             // no room at all
        {"two\r\nlines", 200, 1, false, "two lines", ""},
    };
    for (const Case& c : cases) {
        QString suffix;
        EXPECT_EQ(clsGenerate::TruncateText(&m, font, QString::fromLatin1(c.text), c.width, c.lines, c.ellipsisInText,
                                            suffix),
                  QString::fromLatin1(c.out))
            << c.text << " / " << c.width;
        // The suffix comes back separately even when the dots are already in the text, so a caller
        // can tell that something was cut.
        EXPECT_EQ(suffix, QString::fromLatin1(c.suffix)) << c.text;
    }
    // The suffix takes 300 of the 650 twips, which leaves 350: three letters fit and a fourth
    // would make 700 in all.
    EXPECT_EQ(clsGenerate::FitTextToWidth(&m, font, QStringLiteral("abcdef"), QStringLiteral("..."), 650),
              QStringLiteral("abc"));
    EXPECT_EQ(clsGenerate::FitTextToWidth(&m, font, QStringLiteral("ab"), QString(), 650), QStringLiteral("ab"));
}

TEST(TextFitting, ThumbnailBlocks)
{
    GenFixture fx(1);
    GenGallery& g = fx.project.Galleries[0];
    // The caption code takes its settings from the page's current gallery, so this is set before
    // the first call. Later changes through g reach it as well.
    fx.gen.Page().mclsGallery = &g;
    // This is a copy, so the edits below leave the project's own picture alone.
    GenImage img = fx.project.Images[0];
    img.Filename = QStringLiteral("été & co.jpg");
    g.TitleAlignment = 1;
    g.TitleBold = true;
    g.TitleUnderline = true;
    g.ColonAfterTitle = true;
    g.Desc = true;
    g.DescAllLines = true;
    g.Filename = true;
    // The low byte is red: 0x0000FF comes out as #FF0000.
    g.FilenameColor = 0x0000FF;

    // The title already ends in a colon, and the output must show just one, outside the underline.
    img.TitleDisplay = QStringLiteral("Hi:");
    img.Description = QStringLiteral(" <b>bold</b>  ");
    EXPECT_EQ(fx.gen.GetThumbnailText(img, &fx.measurer, 200),
              QStringLiteral(
                  "<div class=\"tntitle\" align=\"left\"><b><u>Hi</u>:</b></div>"
                  "<div class=\"tndesc\" align=\"left\">&#60;b&#62;bold&#60;/b&#62;</div>"
                  "<div class=\"tnfilename\" align=\"left\"><font color=\"#FF0000\">été &#38; co.jpg</font></div>"));

    img.TitleDisplay = QStringLiteral("Hello World");
    img.Description.clear();
    // With this set, an empty description still yields a block holding a non-breaking space.
    g.DescPreserveSpace = true;
    g.Filename = false;
    // An alignment outside the known values gives an empty align attribute.
    g.TitleAlignment = 7;
    EXPECT_EQ(fx.gen.GetThumbnailText(img, &fx.measurer, 60),
              QStringLiteral(
                  "<div class=\"tntitle\" align=\"\"><b><u>Hell</u>...</b></div><div class=\"tndesc\">&nbsp;</div>"));

    // A title of blanks counts as empty: it gets the placeholder, without bold, underline or
    // colon.
    img.TitleDisplay = QStringLiteral("   ");
    g.TitlePreserveSpace = true;
    g.Desc = false;
    EXPECT_EQ(fx.gen.GetThumbnailText(img, &fx.measurer, 60), QStringLiteral("<div class=\"tntitle\">&nbsp;</div>"));
}

TEST(TextFitting, RealFontMeasurerIsStableAndBoldIsWider)
{
    QtTextMeasurer m;
    const clsRefFont plain{QStringLiteral("arial"), 10, false, false};
    const clsRefFont bold{QStringLiteral("arial"), 10, true, false};
    const double w = m.TextWidth(plain, QStringLiteral("Holiday pictures"));
    EXPECT_GT(w, 0.0);
    // Repeated measuring must give exactly the same number, so the doubles are compared without a
    // tolerance.
    EXPECT_EQ(w, m.TextWidth(plain, QStringLiteral("Holiday pictures")));
    EXPECT_GT(m.TextWidth(bold, QStringLiteral("Holiday pictures")), w);
    EXPECT_EQ(m.TextWidth(plain, QString()), 0.0);
}
