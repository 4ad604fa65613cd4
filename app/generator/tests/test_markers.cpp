/*
 * Exercises the generator's marker scanner, its template loading and lookup, and its output log.
 * The scanner cases go through a local helper that calls GetNextTag until it returns nothing and
 * collects each result. The other two tests work on a GenFixture: they open the log, feed the
 * generator good and bad input, close the log and read the file back. They compare both the
 * generator's own counters and the written text, because a message can be counted without being
 * written.
 */
#include "fixture_generator.h"

#include "platform/core/NumberedError.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Positions are 1-based, and end is the position of the marker's last character, not the one after
// it.
struct Tag {
    QString tag;
    int32_t start, end;
    bool bad;
};

// Collects the markers of a text in order. The generator keeps the text and the scan position
// between calls, so one generator can run only one scan at a time. An empty tag is the end signal.
std::vector<Tag> Scan(clsGenerate& gen, const QString& text)
{
    std::vector<Tag> tags;
    int32_t s = 0, e = 0;
    bool bad = false;
    QString t = gen.GetNextTag(text, QStringLiteral("<!--@"), QStringLiteral("-->"), s, e, bad);
    while (!t.isEmpty()) {
        tags.push_back({t, s, e, bad});
        // Passing an empty text means "go on with the current one"; passing the text again would
        // start a new scan.
        t = gen.GetNextTag({}, QStringLiteral("<!--@"), QStringLiteral("-->"), s, e, bad);
    }
    return tags;
}

} // namespace

TEST(Markers, ScannerFindsWellFormedAndMalformedMarkers)
{
    clsGenerate gen;
    // Well formed, with spaces around the name.
    auto tags = Scan(gen, QStringLiteral("ab<!--@ PageTitle -->cd<!--@x-->"));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].tag, QStringLiteral("PageTitle"));
    // The two letters before it put the marker at 3. It is 19 characters long (5 for the opening,
    // 11 for the name with its spaces, 3 for the closing), so it ends at 3 + 19 - 1 = 21.
    EXPECT_EQ(tags[0].start, 3);
    EXPECT_EQ(tags[0].end, 21);
    EXPECT_FALSE(tags[0].bad);
    EXPECT_EQ(tags[1].tag, QStringLiteral("x"));

    // Unclosed: the rest of the text is consumed; the tag quotes 30 characters.
    const QString unclosed = QStringLiteral("x<!--@PageTitle and then a long tail of text");
    tags = Scan(gen, unclosed);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_TRUE(tags[0].bad);
    EXPECT_EQ(tags[0].tag, unclosed.mid(1, 30));
    EXPECT_EQ(tags[0].end, unclosed.size());

    // Nested: the first marker is malformed and ends the scan.
    tags = Scan(gen, QStringLiteral("<!--@A <!--@B-->"));
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_TRUE(tags[0].bad);
    // The text is 16 characters long, under the 30-character limit of the quote, so the tag holds
    // all of it.
    EXPECT_EQ(tags[0].tag, QStringLiteral("<!--@A <!--@B-->"));

    // A closing mark alone is text; no markers, nothing found.
    EXPECT_TRUE(Scan(gen, QStringLiteral("a --> b")).empty());
    EXPECT_TRUE(Scan(gen, QStringLiteral("<!-- plain comment -->")).empty());
}

TEST(Markers, TemplateFilesAndTheCollections)
{
    GenFixture fx;
    clsGenerate& gen = fx.gen;
    const QString spaces = fx.dir.filePath(QStringLiteral("spaces.html"));
    const QString newline = fx.dir.filePath(QStringLiteral("newline.html"));
    QFile f1(spaces);
    ASSERT_TRUE(f1.open(QIODevice::WriteOnly));
    f1.write("    ");
    f1.close();
    QFile f2(newline);
    ASSERT_TRUE(f2.open(QIODevice::WriteOnly));
    f2.write("\n");
    f2.close();

    struct Case {
        QString path;
        int32_t number;
    };
    // A file of nothing but spaces and an absent file are told apart by error number. A lone line
    // feed, checked after the loop, counts as content and is returned unchanged.
    for (const Case& c : {Case{spaces, 321}, Case{fx.dir.filePath(QStringLiteral("none.html")), 53}}) {
        try {
            clsGenerate::ReadTemplateFile(c.path);
            FAIL() << c.path.toStdString();
        } catch (const NumberedError& e) {
            EXPECT_EQ(e.Number(), c.number);
        }
    }
    EXPECT_EQ(clsGenerate::ReadTemplateFile(newline), QStringLiteral("\n"));

    gen.StartOutLog();
    gen.setLogAlways(true);
    gen.LoadDefaultItemTemplates();
    gen.Page().msIndexPageTmpName = QStringLiteral("IndexPageTmpHR");
    GenTmpFiles files;
    files << GenTmpFile{QStringLiteral("IndexPageTmpHR"), newline, TemplateFile_zqk, {}}
          << GenTmpFile{QStringLiteral("PicturePageTmpHR"),
                        fx.dir.filePath(QStringLiteral("none.html")),
                        TemplateFile_zqk,
                        {}};
    // One failing entry makes the result false, yet the entry loaded before it stays usable. The
    // lookup that follows also shows that template names are matched without regard to case.
    EXPECT_FALSE(gen.LoadTemplates(files));
    EXPECT_EQ(gen.GetTemplate(QStringLiteral("indexpagetmphr"), true), QStringLiteral("\n"));
    // The built-in item answers when the output's list lacks it.
    EXPECT_TRUE(gen.GetTemplate(QStringLiteral("ImageItemTmpHR"), true).startsWith(QStringLiteral("<a href=")));
    // The second argument decides what a miss does: false gives an empty string, true throws.
    EXPECT_EQ(gen.GetTemplate(QStringLiteral("Nothing"), false), QString());
    EXPECT_THROW(gen.GetTemplate(QStringLiteral("Nothing"), true), NumberedError);
    // The absent file accounts for one error, which leaves one for the two lookups of the unknown
    // name.
    EXPECT_EQ(gen.ErrorCount(), 2);
    gen.EndOutLog();
    const QString log = fx.readText(fx.host.logPath);
    EXPECT_TRUE(log.contains(QStringLiteral("              Error - Error loading template 'IndexPageTmpHR' from '") +
                             fx.dir.filePath(QStringLiteral("none.html")) +
                             QStringLiteral("' -- Template File Not Found. (LoadTemplates)\r\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Template 'Nothing' not found in template collection -- ")));
}

TEST(OutLog, LayoutGateAndCounts)
{
    GenFixture fx;
    clsGenerate& gen = fx.gen;
    gen.StartOutLog();
    gen.setLogAlways(true);
    gen.WriteOutLog(QStringLiteral("Heading"), 0, false);
    // Type 2 is counted and labelled as an error, type 1 as a warning. In the expected lines, true
    // as the third argument goes with an indent of 14 spaces and false with 7.
    gen.WriteOutLog(QStringLiteral("broken"), 2, true);
    gen.setLogAlways(false);
    gen.Page().mlLevel = 1;
    gen.Page().mbLogPictureLevel = false;
    gen.WriteOutLog(QStringLiteral("gated"), 2, true); // neither written nor counted
    gen.Page().mbLogPictureLevel = true;
    gen.setLogWarnings(false);
    gen.WriteOutLog(QStringLiteral("quiet warning"), 1, true); // counted, not written
    gen.setLogWarnings(true);
    // A type without a label still gets the separator, so the line has the 7-space indent, an
    // empty label and then " - odd".
    gen.WriteOutLog(QStringLiteral("odd"), 7, false);
    EXPECT_EQ(gen.ErrorCount(), 1);
    EXPECT_EQ(gen.WarningCount(), 1);
    gen.EndOutLog();

    QStringList lines = fx.readText(fx.host.logPath).split(QStringLiteral("\r\n"));
    // Eleven lines are written, and the split adds the empty tail. The gated message and the quiet
    // warning leave no line behind, not even a blank one.
    ASSERT_EQ(lines.size(), 12); // the last CR LF leaves an empty tail
    EXPECT_EQ(lines[0], QString(150, QLatin1Char('*')));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral(">>> Start of Template Output Log - ")));
    EXPECT_TRUE(lines[1].endsWith(QLatin1Char('.')));
    EXPECT_EQ(lines[2], QStringLiteral("       Heading"));
    EXPECT_EQ(lines[3], QStringLiteral("              Error - broken"));
    EXPECT_EQ(lines[4], QStringLiteral("        - odd"));
    EXPECT_EQ(lines[5], QString());
    EXPECT_EQ(lines[6], QStringLiteral("       There were 1 Warnings and 1 Errors."));
    EXPECT_EQ(lines[7], QString());
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral(">>> End of Template Output Log  - ")));
    EXPECT_EQ(lines[9], QString());
    EXPECT_EQ(lines[10], QString(150, QLatin1Char('*')));
}
