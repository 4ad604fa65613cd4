#include "old_text_cases.h"
#include "platform/core/TextCodec.h"

#include <gtest/gtest.h>

TEST(TextCodec, Windows1252ReadsAsWindowsReadsIt)
{
    const QByteArray bytes("Caf\xe9 \x80 \x93quoted\x94 \x9f \x81", 19);
    EXPECT_EQ(platform::DecodeCodePage(bytes, 1252), QString::fromUtf8("Café € “quoted” Ÿ \xc2\x81"));
}

TEST(TextCodec, DecodeTextPrefersUtf8)
{
    const oldtext::LocaleScope locale("fr_FR.UTF-8");
    const struct {
        QByteArray in;
        QString out;
    } cases[] = {
        {QByteArray("plain"), "plain"},
        {QByteArray("\xef\xbb\xbfwith bom"), "with bom"},
        {QByteArray("Caf\xc3\xa9"), QString::fromUtf8("Café")},
        {QByteArray("Caf\xe9"), QString::fromUtf8("Café")},                     // old file
        {QByteArray("ends in half \xc3"), QString::fromUtf8("ends in half Ã")}, // truncated sequence
        {QByteArray("\x93hi\x94"), QString::fromUtf8("“hi”")},
        // Line by line: one old line leaves the UTF-8 lines as they were.
        {QByteArray("\xef\xbb\xbf\xce\x96\xce\xac\r\nK\xf6ln\r\nK\xc3\xb6ln"), QString::fromUtf8("Ζά\r\nKöln\r\nKöln")},
        {QByteArray("Caf\xe9\n\xef\xbb\xbf\n"), QString::fromUtf8("Café\n\xef\xbb\xbf\n")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::DecodeText(c.in), c.out) << c.in.toStdString();
    EXPECT_TRUE(platform::IsValidUtf8("Caf\xc3\xa9"));
    EXPECT_FALSE(platform::IsValidUtf8("Caf\xe9"));
    EXPECT_FALSE(platform::IsValidUtf8("\xc3"));
}

// A line that is no UTF-8 reads in the code page, every byte of it: UTF-8 in it too,
// save a word of a script the code page lacks (and every character of that kind in its
// line), as what only looks like UTF-8 (overlong forms, surrogates, code points past
// U+10FFFF, sequences cut short).
TEST(TextCodec, ALineThatIsNoUtf8ReadsInTheCodePageSaveAWordOfAnotherScript)
{
    const oldtext::LocaleScope locale("fr_FR.UTF-8");
    const struct {
        QByteArray in;
        QString out;
    } cases[] = {
        {QByteArray("\xce\x96\xce\xac\xce\xba\xcf\x85\xce\xbd\xce\xb8\xce\xbf\xcf\x82 caf\xe9"),
         QString::fromUtf8("Ζάκυνθος café")},
        {QByteArray("\xce\x96\xce\xac caf\xc3\xa9 \xf0\x9f\x98\x80 \xe9"), QString::fromUtf8("Ζά cafÃ© 😀 é")},
        {QByteArray("\xe2\x82\xac and \x80"), QString::fromUtf8("â‚¬ and €")},
        {QByteArray("\xf0\x9f\x98\x80\xe9"), QString::fromUtf8("ðŸ˜€é")},
        {QByteArray("K\xc3\xb6ln \x93x\x94"), QString::fromUtf8("KÃ¶ln “x”")},
        {QByteArray("\xc0\xaf \xc3\xa9"), QString::fromUtf8("À¯ Ã©")},
        {QByteArray("\xed\xa0\x80 \xc3\xa9"), QString::fromUtf8("í\xc2\xa0€ Ã©")},
        {QByteArray("\xf4\x90\x80\x80 \xc3\xa9"), QString::fromUtf8("ô\xc2\x90€€ Ã©")},
        {QByteArray("\xe2\x82x \xc3\xa9"), QString::fromUtf8("â‚x Ã©")},
        {QByteArray("\xc3\xa9 ends in half \xe2\x82"), QString::fromUtf8("Ã© ends in half â‚")},
        // A byte-order mark counts at the start of the file only; a UTF-8 line keeps
        // one of its own.
        {QByteArray("\xef\xbb\xbf\xc3\xa9\xe9\n\xef\xbb\xbf\xe9\n\xef\xbb\xbf\xc3\xa9"),
         QString::fromUtf8("Ã©é\nï»¿é\n\xef\xbb\xbfé")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::DecodeText(c.in), c.out) << c.in.toStdString();
        // A line read on its own keeps a mark at its start.
        if (!c.in.startsWith("\xef\xbb\xbf")) {
            EXPECT_EQ(platform::DecodeLine(c.in), c.out) << c.in.toStdString();
        }
    }
}

// Each line of an old file of every code page and of a new one, in the whole
// file and on its own, under a locale of the code page.
TEST(TextCodec, EveryLineReadsAsItsFileWasWritten)
{
    oldtext::ForEachFile([&](const oldtext::File& f) {
        ASSERT_EQ(platform::LegacyCodePage(), f.codePage);
        QByteArray bytes;
        QString text;
        for (const auto& c : f.lines) {
            bytes += c.bytes + "\r\n";
            text += c.text + "\r\n";
            if (c.readsAlone) {
                EXPECT_EQ(platform::DecodeText(c.bytes).toStdString(), c.text.toStdString()) << c.what;
                EXPECT_EQ(platform::DecodeLine(c.bytes).toStdString(), c.text.toStdString()) << c.what;
            }
        }
        EXPECT_EQ(platform::DecodeText(bytes).toStdString(), text.toStdString());
        EXPECT_EQ(platform::DecodeText("\xEF\xBB\xBF" + bytes).toStdString(), text.toStdString());
        // A record file's texts: each alone as a piece of the file.
        platform::FileTexts texts(platform::EncodingOf(bytes));
        for (const auto& c : f.lines)
            EXPECT_EQ(texts.Decode(c.bytes).toStdString(), c.text.toStdString()) << c.what;
    });
}
