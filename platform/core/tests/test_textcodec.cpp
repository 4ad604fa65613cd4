#include "old_text_cases.h"
#include "platform/core/TextCodec.h"

#include <gtest/gtest.h>

TEST(TextCodec, Windows1252BothWays)
{
    const QByteArray bytes("Caf\xe9 \x80 \x93quoted\x94 \x9f \x81", 19);
    const QString text = platform::DecodeWindows1252(bytes);
    EXPECT_EQ(text, QString::fromUtf8("Café € “quoted” Ÿ \xc2\x81"));
    EXPECT_EQ(platform::EncodeWindows1252(text), bytes);

    // Every byte survives a round trip.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(platform::EncodeWindows1252(platform::DecodeWindows1252(all)), all);

    // What the code page cannot hold becomes one "?" per character.
    EXPECT_EQ(platform::EncodeWindows1252(QString::fromUtf8("a\xe2\x82\xacz \xd0\x96 \xf0\x9f\x98\x80.")),
              QByteArray("a\x80z ? ?."));
}

TEST(TextCodec, DecodeTextPrefersUtf8)
{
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

TEST(TextCodec, AMixedLineReadsItsUtf8AsUtf8AndOnlyTheStrayBytesAsWindows1252)
{
    const struct {
        QByteArray in;
        QString out;
    } cases[] = {
        {QByteArray("\xce\x96\xce\xac\xce\xba\xcf\x85\xce\xbd\xce\xb8\xce\xbf\xcf\x82 caf\xe9"),
         QString::fromUtf8("Ζάκυνθος café")},
        {QByteArray("\xe2\x82\xac and \x80"), QString::fromUtf8("€ and €")},
        {QByteArray("\xf0\x9f\x98\x80\xe9"), QString::fromUtf8("😀é")},
        {QByteArray("K\xc3\xb6ln \x93x\x94"), QString::fromUtf8("Köln “x”")},
        // What is no well-formed sequence is read byte by byte: overlong forms,
        // surrogates, code points past U+10FFFF, sequences cut short.
        {QByteArray("\xc0\xaf \xc3\xa9"), QString::fromUtf8("À¯ é")},
        {QByteArray("\xed\xa0\x80 \xc3\xa9"), QString::fromUtf8("í\xc2\xa0€ é")},
        {QByteArray("\xf4\x90\x80\x80 \xc3\xa9"), QString::fromUtf8("ô\xc2\x90€€ é")},
        {QByteArray("\xe2\x82x \xc3\xa9"), QString::fromUtf8("â‚x é")},
        {QByteArray("\xc3\xa9 ends in half \xe2\x82"), QString::fromUtf8("é ends in half â‚")},
        // A byte-order mark counts at the start of the file only.
        {QByteArray("\xef\xbb\xbf\xc3\xa9\xe9\n\xef\xbb\xbf\xe9"), QString::fromUtf8("éé\n\xef\xbb\xbfé")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::DecodeText(c.in), c.out) << c.in.toStdString();
        // A line read on its own keeps a mark at its start.
        const QString line = platform::DecodeLine(c.in);
        EXPECT_EQ(c.in.startsWith("\xef\xbb\xbf") ? line.mid(1) : line, c.out) << c.in.toStdString();
    }
}

// Each line of an old file and of a new one, in the whole file and on its own.
TEST(TextCodec, EveryLineReadsAsItsFileWasWritten)
{
    for (const auto file : {oldtext::File::Windows1252, oldtext::File::Utf8}) {
        QByteArray bytes;
        QString text;
        for (const auto& c : oldtext::CasesOf(file)) {
            bytes += c.bytes + "\r\n";
            text += c.text + "\r\n";
            if (c.readsAlone) {
                EXPECT_EQ(platform::DecodeText(c.bytes), c.text) << c.what;
                EXPECT_EQ(platform::DecodeLine(c.bytes), c.text) << c.what;
            }
        }
        EXPECT_EQ(platform::DecodeText(bytes), text);
        EXPECT_EQ(platform::DecodeText("\xEF\xBB\xBF" + bytes), text);
    }
}
