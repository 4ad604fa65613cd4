/*
 * Checks the two text helpers of the generator: a tokenizer that remembers its place between
 * calls, and a file wrapper that writes and reads whole lines. The file tests work in temporary
 * folders and cover a round trip, an empty file and both ways of reporting a failed open.
 */
#include "app/generator/clsFile.h"
#include "app/generator/clsStrTok1.h"

#include "platform/core/NumberedError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(StrTok1, TokensOfATextThenEmpty)
{
    struct Case {
        const char* text;
        const char* delims;
        std::vector<const char*> tokens;
    };
    const Case cases[] = {
        {"  one two,,three ", " ,", {"one", "two", "three"}},
        {"a", " ", {"a"}},
        {" ,, ", " ,", {}},
        {"CASES", "s", {"CASES"}}, // delimiters compare exactly
        {"x--y", "-", {"x", "y"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own tokenizer, since the object holds the text still to be split.
        clsStrTok1 tok;
        QStringList got;
        QString t = tok.strtok(QString::fromLatin1(c.text), QString::fromLatin1(c.delims));
        while (!t.isEmpty()) {
            got << t;
            // An empty text argument asks for the next token of the text given in the first call.
            t = tok.strtok({}, QString::fromLatin1(c.delims));
        }
        QStringList want;
        for (const char* w : c.tokens)
            want << QString::fromLatin1(w);
        EXPECT_EQ(got, want) << c.text;
        // After the last token every further call stays empty.
        EXPECT_EQ(tok.strtok({}, QString::fromLatin1(c.delims)), QString());
        EXPECT_EQ(tok.strtok({}, QString::fromLatin1(c.delims)), QString());
    }
}

TEST(TextFile, WritesLinesWithCrLfAndReadsThemWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    {
        // The inner block ends the writer's life before the same path is opened for reading.
        clsFile f;
        ASSERT_TRUE(f.OpenFile(path, true, true));
        f.WriteFile(QStringLiteral("été"), true);
        // An empty string still writes its line end, hence the second CRLF in the expected text.
        f.WriteFile(QString(), true);
    }
    clsFile r;
    ASSERT_TRUE(r.OpenFile(path, false, true));
    EXPECT_EQ(r.ReadAll(true), QStringLiteral("été\r\n\r\n"));
    r.CloseFile();

    QFile empty(dir.filePath(QStringLiteral("empty.txt")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    clsFile e;
    ASSERT_TRUE(e.OpenFile(empty.fileName(), false, true));
    EXPECT_EQ(e.ReadAll(true), QString());
}

TEST(TextFile, MissingFileFailsWithItsPath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.txt"));
    clsFile f;
    // The last argument picks the kind of failure: false returns false, true throws.
    EXPECT_FALSE(f.OpenFile(path, false, false));
    try {
        f.OpenFile(path, false, true);
        FAIL();
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), 53);
        EXPECT_TRUE(e.Description().endsWith(QStringLiteral("\r\n\r\n") + path)) << e.what();
    }
    try {
        // Writing could create a missing file but not the missing folder, and this failure carries
        // a different number from the one above.
        f.OpenFile(dir.filePath(QStringLiteral("no/such/folder.txt")), true, true);
        FAIL();
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), 76);
    }
}
