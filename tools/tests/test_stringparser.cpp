#include "tools/clsStringParser.h"

#include "expect_error.h"

#include <QStringList>

namespace {
// Every token strtok gives until the empty end.
QStringList tokens(clsStringParser& p, const QString& text, const QString& delims)
{
    QStringList out;
    for (QString t = p.strtok(text, delims); !t.isEmpty(); t = p.strtok("", delims))
        out << t;
    return out;
}

// Every field StrTokEx gives until it reports the end.
QStringList fields(clsStringParser& p, const QString& text, const QString& delims)
{
    QStringList out;
    bool done = false;
    QString f = p.StrTokEx(text, delims, done);
    while (!done) {
        out << f;
        f = p.StrTokEx("", delims, done);
    }
    EXPECT_TRUE(f.isEmpty());
    return out;
}
} // namespace

TEST(StringParser, Scans)
{
    const clsStringParser p;
    const struct {
        const char* text;
        const char* delims;
        int32_t begin, span, cspan;
    } cases[] = {
        {"  a", " ", 1, 3, 1}, {"ab,c", ",", 1, 1, 3}, {"ab,c", ",", 3, 4, 3}, {"abc", ",", 1, 1, 0}, // no delimiter
        {"abc", ",", 4, 0, 0}, // one past the end
        {",,,", ",", 1, 0, 1}, // only delimiters
        {"xX", "x", 1, 2, 1},  // exact character codes
        {"abc", "", 2, 2, 0},  // an empty delimiter text holds none
        {"", ",", 1, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p.strspn(c.text, c.delims, c.begin), c.span) << c.text << " from " << c.begin;
        EXPECT_EQ(p.strcspn(c.text, c.delims, c.begin), c.cspan) << c.text << " from " << c.begin;
    }
    EXPECT_NUMBERED_ERROR(p.strspn("abc", ",", 0), 5);
    EXPECT_NUMBERED_ERROR(p.strcspn("", ",", -1), 5);
}

TEST(StringParser, StrtokSkipsRunsOfDelimiters)
{
    const struct {
        const char* text;
        const char* delims;
        QStringList expected;
    } cases[] = {
        {"  a  b ", " ", {"a", "b"}},       {"   ", " ", {}},
        {"whole text", "", {"whole text"}}, {"a,b;c", ",;", {"a", "b", "c"}},
        {"axbXc", "x", {"a", "bXc"}},       {"", " ", {}},
    };
    for (const auto& c : cases) {
        clsStringParser p;
        EXPECT_EQ(tokens(p, c.text, c.delims), c.expected) << c.text;
        // Used up: every later call with an empty target gives the empty text.
        EXPECT_EQ(p.strtok("", c.delims), "");
    }

    clsStringParser p;
    EXPECT_EQ(p.strtok("a b c", " "), "a");
    EXPECT_EQ(p.strtok("x;y", ";"), "x"); // a new target starts over
    EXPECT_EQ(p.strtok("", ";"), "y");
    EXPECT_EQ(p.strtok("", ";"), "");
    // The delimiters may change from call to call.
    EXPECT_EQ(p.strtok("k=v;w", "="), "k");
    EXPECT_EQ(p.strtok("", ";"), "=v");
    EXPECT_EQ(p.strtok("", ";"), "w");
}

TEST(StringParser, StrTokExKeepsEmptyFields)
{
    const struct {
        const char* text;
        const char* delims;
        QStringList expected;
    } cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a"}}, // no empty field after a final delimiter
        {"one two", "", {"one", "two"}},
        {"k=v", "=", {"k", "v"}},
        {",", ",", {""}},
    };
    for (const auto& c : cases) {
        clsStringParser p;
        EXPECT_EQ(fields(p, c.text, c.delims), c.expected) << c.text;
    }
    clsStringParser fresh;
    bool done = false;
    EXPECT_EQ(fresh.StrTokEx("", ",", done), "");
    EXPECT_TRUE(done);
    // One parser serves text after text.
    EXPECT_EQ(fields(fresh, "1|2", "|"), QStringList({"1", "2"}));
    EXPECT_EQ(fields(fresh, "3", "|"), QStringList({"3"}));
}

TEST(StringParser, SixteenBitLimits)
{
    using namespace stringscan;
    const QString longest(kIntegerLimit, u'a');
    // A scan that runs off the end of a text of the largest length steps past it.
    EXPECT_NUMBERED_ERROR(SpanUntil(longest, ",", 1, kIntegerLimit), 6);
    EXPECT_EQ(SpanOf(longest, ",", kIntegerLimit, kIntegerLimit), kIntegerLimit);
    EXPECT_NUMBERED_ERROR(SpanOf(longest + "a", ",", 1, kIntegerLimit), 6);
    EXPECT_EQ(SpanUntil(longest + ",", ",", 1), kIntegerLimit + 1);

    TokenizerState st;
    EXPECT_NUMBERED_ERROR(NextToken(st, longest + "a", " ", kIntegerLimit), 6);
    const QString fits = QString(kIntegerLimit - 3, u'a') + " b";
    EXPECT_EQ(NextToken(st, fits, " ", kIntegerLimit).size(), kIntegerLimit - 3);
    EXPECT_EQ(NextToken(st, "", " ", kIntegerLimit), "b");
    // At the largest length, reaching the last token runs the scan past the limit.
    EXPECT_EQ(NextToken(st, fits + "c", " ", kIntegerLimit).size(), kIntegerLimit - 3);
    EXPECT_NUMBERED_ERROR(NextToken(st, "", " ", kIntegerLimit), 6);
}
