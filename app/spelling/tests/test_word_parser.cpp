/*
 * Checks clsWordParser by writing each parsed token list as one readable string and comparing it
 * with a table row for that text, mode and language flag. A second test parses varied texts in
 * several modes and requires the tokens to join back into the input. The last one checks the
 * lookup of a token's place in the text and the test for words to spell check.
 */
#include "app/spelling/clsWordParser.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Tokens written as in the parser's description: W[...] a word, [...] a separator;
// a word with numbers gets a "#" after its bracket, one in capitals a "^", an
// ordinal suffix (not a word) "[...]o".
QString Describe(const clsTokens& tokens)
{
    // The marks are asked of the tokens themselves, so a wrong flag fails a row just as a wrong
    // cut does.
    QStringList parts;
    for (const auto& t : tokens) {
        QString s = (t->IsWord() ? QStringLiteral("W[") : QStringLiteral("[")) + t->Text() + QLatin1Char(']');
        if (t->HasNumbers())
            s += QLatin1Char('#');
        if (t->IsAllCaps())
            s += QLatin1Char('^');
        parts << s;
    }
    return parts.join(QLatin1Char(' '));
}

struct Row {
    const char* text;
    int32_t mode;
    bool english;
    const char* expected;
};

} // namespace

TEST(clsWordParser, CutsTextsIntoTokens)
{
    // The modes differ in how they treat digits. Modes 0 and 1 keep abc123def whole, 2 cuts out
    // each run of digits, and 3 splits digits off at the start or end of a word but not inside it.
    // Digits cut off share a token with the separator after them, as in [123 ]. In mode 3 with
    // English on, the nd of 2nd is no word; a space between them, or English off, makes it one.
    const Row rows[] = {
        {"It's a don't-care", 1, false, "W[It's] [ ] W[a] [ ] W[don't] [-] W[care]"},
        {"'quoted'", 1, false, "['] W[quoted] [']"},
        {"‘quoted’ isn't", 1, false, "[‘] W[quoted] [’ ] W[isn't]"},
        {"Aujourd’hui isn’t rock'n'roll", 1, false, "W[Aujourd’hui] [ ] W[isn’t] [ ] W[rock'n'roll]"},
        {"don''t l’", 1, false, "W[don] [''] W[t] [ ] W[l] [’]"},
        {"café", 1, false, "W[café]"},
        {"cafe\u0301 Ko\u0308ln", 1, false, "W[cafe\u0301] [ ] W[Ko\u0308ln]"},
        {"\u0301e\u0301", 1, false, "[\u0301] W[e\u0301]"},
        {"cafe\u0301123 x", 3, false, "W[cafe\u0301] [123 ] W[x]"},
        {"KO\u0308LN", 1, false, "W[KO\u0308LN]^"},
        {"naïve Straße", 1, false, "W[naïve] [ ] W[Straße]"},
        {"one.two.three", 1, false, "W[one] [.] W[two] [.] W[three]"},
        {"abc123def", 0, false, "W[abc123def]#"},
        {"abc123def", 1, false, "W[abc123def]#"},
        {"abc123def", 2, false, "W[abc] [123] W[def]"},
        {"abc123def", 3, false, "W[abc123def]#"},
        {"abc123 x", 3, false, "W[abc] [123 ] W[x]"},
        {"abc123 x", 1, false, "W[abc123]# [ ] W[x]"},
        {"123abc", 1, false, "W[123abc]#"},
        {"123abc", 2, false, "[123] W[abc]"},
        {"123abc", 3, false, "[123] W[abc]"},
        {"2nd", 3, true, "[2] [nd]"},
        {"2nd", 3, false, "[2] W[nd]"},
        {"2 nd", 3, true, "[2 ] W[nd]"},
        {"21st", 1, true, "W[21st]#"},
        {"21st", 2, true, "[21] W[st]"},
        {"1999", 1, false, "W[1999]#^"},
        {"1999", 2, false, "[1999]"},
        {"1999", 3, false, "[1999]"},
        {"NASA Nasa", 1, false, "W[NASA]^ [ ] W[Nasa]"},
        {"", 1, false, ""},
        {"   ", 1, false, "[   ]"},
        {"Привет, мир", 1, false, "W[Привет] [, ] W[мир]"},
        {"ΚΑΛΗΜΕΡΑ κόσμε", 1, false, "W[ΚΑΛΗΜΕΡΑ]^ [ ] W[κόσμε]"},
        {"שלום עולם", 1, false, "W[שלום] [ ] W[עולם]"},
        {"abc٣٤", 1, false, "W[abc٣٤]#"},
        {"abc٣٤def", 2, false, "W[abc] [٣٤] W[def]"},
    };
    for (const Row& r : rows) {
        // Adds the row's text to a failure message, since all rows fail at the same line.
        SCOPED_TRACE(r.text);
        clsWordParser parser;
        parser.setLanguageIsEnglish(r.english);
        const clsTokens tokens = parser.ParseAll(QString::fromUtf8(r.text), r.mode);
        EXPECT_EQ(Describe(tokens), QString::fromUtf8(r.expected));
    }
}

TEST(clsWordParser, GetAllGivesBackTheTextInEveryMode)
{
    const char* texts[] = {"",       " ",      "\r\n",          "a\r\nb",     "1234567890", ".,;:!?-'\"",
                           "'''",    "café",   "naïve 2nd 3rd", "Привет мир", "καλημέρα",   "שלום",
                           "日本語", "😀 ok 😀", "x😀y",           "a1b2c3 ٣٤",  "'tis 90's",  "e.g. www.x.org"};
    // The table above uses modes 0 to 3; -1 and 7 lie outside that range and must not lose text
    // either.
    for (int32_t mode : {-1, 0, 1, 2, 3, 7}) {
        for (const char* text : texts) {
            clsWordParser parser;
            parser.setLanguageIsEnglish(true);
            const QString input = QString::fromUtf8(text);
            // This shows lost, doubled or reordered characters only; where the cuts fall is left
            // to the table.
            EXPECT_EQ(parser.ParseAll(input, mode).GetAll(), input) << text << " mode " << mode;
        }
    }
}

TEST(clsTokens, GetAllGivesTheStartOfItsOwnTokensOnly)
{
    clsWordParser parser;
    const clsTokens tokens = parser.ParseAll(QStringLiteral("ab, Привет"), 1);
    // Stops the test here if the count is wrong, because the third token is dereferenced below.
    ASSERT_EQ(tokens.count(), 3);
    // No real position or length is -5, so an output that was not written can be told from one set
    // to 0.
    int32_t pos = -5, len = -5;
    tokens.GetAll(tokens.Item(3).get(), pos, len);
    // Positions count from 1: two letters and a two-character separator come first, so the third
    // token starts at 5. Its length is 6 letters, not the 12 bytes they take in UTF-8.
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(len, 6);
    clsToken foreign;
    pos = len = -5;
    // A token that is not in the list must leave both outputs as they were.
    tokens.GetAll(&foreign, pos, len);
    EXPECT_EQ(pos, -5);
    EXPECT_EQ(len, -5);
    EXPECT_TRUE(tokens.HasWordsToSpellCheck());
    // Mode 2 turns digits into separators, so nothing is left to check.
    EXPECT_FALSE(parser.ParseAll(QStringLiteral("12 34"), 2).HasWordsToSpellCheck());
}
