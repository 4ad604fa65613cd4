/*
 * Checks the static text helpers of clsGenerate that turn project text into page text, URLs,
 * script strings and titles, mostly through tables of an input and its exact output. The last test
 * needs an instance instead, since SetDisplayTitles reads its titles from the project data given
 * to the generator and writes the results back there.
 */
#include "app/generator/clsGenerate.h"

#include <gtest/gtest.h>

TEST(Escaping, EncodeHtml)
{
    struct Case {
        QString in, out;
    };
    // In a run of spaces the last one stays plain, so three give two &nbsp; and a space where the
    // line can still break. Only the pair CR LF becomes <br>; a lone LF or CR passes through.
    const Case cases[] = {
        {QStringLiteral("Tom & Jerry's"), QStringLiteral("Tom &#38; Jerry&#39;s")},
        {QStringLiteral("a   b"), QStringLiteral("a&nbsp;&nbsp; b")},
        {QStringLiteral("<x>\"(y)\""), QStringLiteral("&#60;x&#62;&#34;&#40;y&#41;&#34;")},
        {QStringLiteral("one\r\ntwo\nthree\r"), QStringLiteral("one<br>two\nthree\r")},
        {QStringLiteral("été"), QStringLiteral("été")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsGenerate::EncodeHtml(c.in), c.out) << c.in.toStdString();
}

TEST(Escaping, ColonsSlashesAndLengths)
{
    // The text is trimmed before the colon is added, and blank text stays empty instead of
    // becoming a lone colon.
    EXPECT_EQ(clsGenerate::AppendColon(QStringLiteral(" Title ")), QStringLiteral("Title:"));
    EXPECT_EQ(clsGenerate::AppendColon(QStringLiteral("Title:")), QStringLiteral("Title:"));
    EXPECT_EQ(clsGenerate::AppendColon(QStringLiteral("   ")), QString());
    EXPECT_EQ(clsGenerate::EscapeSlashes(QStringLiteral("../Images/a.jpg")), QStringLiteral("..%2fImages%2fa.jpg"));
    // The limit counts the characters kept, not the dots: "abcdef" at 3 comes out six long.
    // Passing true as the last argument turns the cut off.
    EXPECT_EQ(clsGenerate::TruncateToLength(QStringLiteral("abcdef"), 3, false), QStringLiteral("abc..."));
    EXPECT_EQ(clsGenerate::TruncateToLength(QStringLiteral("abc"), 3, false), QStringLiteral("abc"));
    EXPECT_EQ(clsGenerate::TruncateToLength(QStringLiteral("abcdef"), 3, true), QStringLiteral("abcdef"));
}

TEST(Escaping, UrlSegmentsAreEncodedOneByOne)
{
    struct Case {
        QString in, out;
    };
    // Slashes stay as separators, even two in a row, and other characters are encoded by their
    // UTF-8 bytes, so "é" becomes %C3%A9. Encoded quotes cannot end the attribute or script string
    // around the URL.
    const Case cases[] = {
        {QStringLiteral("../Images/Large/Bob's #1 100%.jpg"),
         QStringLiteral("../Images/Large/Bob%27s%20%231%20100%25.jpg")},
        {QStringLiteral("été.jpg"), QStringLiteral("%C3%A9t%C3%A9.jpg")},
        {QStringLiteral("a\");alert(1);//.jpg"), QStringLiteral("a%22%29%3Balert%281%29%3B//.jpg")},
        {QStringLiteral("x\" onerror=\"y.jpg"), QStringLiteral("x%22%20onerror%3D%22y.jpg")},
        {QStringLiteral("Resources/"), QStringLiteral("Resources/")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsGenerate::EncodeUrlPath(c.in), c.out) << c.in.toStdString();
}

TEST(Escaping, ScriptStrings)
{
    struct Case {
        QString in, out;
    };
    // A "<" is escaped only before "/" or "!", where it could end the script element or open a
    // comment; the one in "<b>" stays.
    const Case cases[] = {
        {QStringLiteral("a\"b'c"), QStringLiteral("a\\\"b\\'c")},
        {QStringLiteral("trailing\\"), QStringLiteral("trailing\\\\")},
        {QStringLiteral("line\nbreak\r"), QStringLiteral("line\\nbreak\\r")},
        {QString(QChar(0x2028)) + QChar(0x2029), QStringLiteral("\\u2028\\u2029")},
        {QStringLiteral("</script><!-- <b>"), QStringLiteral("\\x3c/script>\\x3c!-- <b>")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsGenerate::EscapeScriptString(c.in), c.out) << c.in.toStdString();
}

TEST(DisplayTitles, CapitalizeTitle)
{
    struct Case {
        const char* in;
        int mode;
        bool keep;
        const char* out;
    };
    // Mode 2 starts a word after white space but not after a hyphen. The literals are split after
    // \x0b and \x0c because a following "e" or "f" would be read as another hex digit.
    const Case cases[] = {
        {"  hELLO wORLD", 1, false, "  Hello world"},
        {"hello WORLD", 1, true, "Hello WORLD"},
        {"the bIG-apple. x", 2, true, "The BIG-apple. X"},
        {"the bIG-apple", 2, false, "The Big-apple"},
        {"a\tb\nc\rd\x0b"
         "e\x0c"
         "f",
         2, false,
         "A\tB\nC\rD\x0b"
         "E\x0c"
         "F"},
        {"   ", 1, false, "   "},
        {"", 2, false, ""},
        {"Mixed Case", 3, false, "MIXED CASE"},
        {"Mixed Case", 4, true, "mixed case"},
        {"Mixed Case", 9, false, "Mixed Case"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsGenerate::CapitalizeTitle(QString::fromLatin1(c.in), c.mode, c.keep), QString::fromLatin1(c.out))
            << c.in << " mode " << c.mode;
}

TEST(DisplayTitles, SetDisplayTitlesTrimsAndAppliesTheMode)
{
    GenProjectData p;
    GenImage a;
    a.Title = QStringLiteral("  my TRIP  ");
    p.Images << a << GenImage{};
    clsGenerate gen;
    gen.setProject(&p);
    gen.SetDisplayTitles();
    EXPECT_EQ(p.Images[0].TitleDisplay, QStringLiteral("my TRIP"));
    // The generator holds a pointer to p, so these changes reach the next call. With
    // LeaveExistingCaps off, "TRIP" is lowered to "Trip".
    p.OverRideTitleCaps = true;
    p.TitleCaps = CapitalizeEachWord;
    p.LeaveExistingCaps = false;
    gen.SetDisplayTitles();
    EXPECT_EQ(p.Images[0].TitleDisplay, QStringLiteral("My Trip"));
    EXPECT_EQ(p.Images[1].TitleDisplay, QString());
}
