#pragma once
// Lines of text as the files of the Windows program and of this one hold them,
// for every reader of such files: lines written whole in Windows-1252 (some of
// them well-formed UTF-8 by chance, some holding a form UTF-8 refuses), lines this
// program wrote in UTF-8 in several scripts, and lines of an old file that mix
// UTF-8 typed in since with the file's own bytes.
#include <QByteArray>
#include <QString>

#include <vector>

namespace oldtext {

enum class File {
    Windows1252, // an old file: its other lines hold Windows-1252 bytes too
    Utf8,        // a file this program wrote
};

struct Case {
    const char* what;
    QByteArray bytes;
    QString text;
    File file;
    // False for an old line that is well-formed UTF-8 by chance: it reads as
    // written only beside the old bytes of its file.
    bool readsAlone = true;
};

inline const std::vector<Case>& Cases()
{
    using enum File;
    static const std::vector<Case> cases = {
        // Windows-1252: a capital or "ß" before a Windows punctuation byte is a valid UTF-8 pair.
        {"quotes around a word ending in sharp s", QByteArray::fromHex("84 47 72 75 DF 93"), QStringLiteral("„Gruß“"),
         Windows1252},
        {"an accented capital before a quote", QByteArray::fromHex("93 43 41 46 C9 94"), QStringLiteral("“CAFÉ”"),
         Windows1252},
        {"guillemets", QByteArray::fromHex("AB 45 54 C9 BB"), QStringLiteral("«ETÉ»"), Windows1252},
        {"sharp s before an ellipsis (UTF-8 on its own)", QByteArray::fromHex("47 72 75 DF 85"),
         QStringLiteral("Gruß…"), Windows1252, false},
        {"a capital before a no-break space (UTF-8 on its own)", QByteArray::fromHex("4F D9 A0 3F"),
         QStringLiteral("OÙ\u00A0?"), Windows1252, false},
        {"a grave a before a no-break space and a guillemet", QByteArray::fromHex("AB A0 76 6F 69 6C E0 A0 BB"),
         QStringLiteral("«\u00A0voilà\u00A0»"), Windows1252},
        {"plain old letters and a dash", QByteArray("Caf\xE9 \x96 K\xF6ln"), QStringLiteral("Café – Köln"),
         Windows1252},
        // Windows-1252 whose only UTF-8 lookalike is a form UTF-8 refuses: an overlong
        // three- or four-byte form, a code point past U+10FFFF, a surrogate.
        {"overlong after E0", QByteArray::fromHex("76 6F 69 6C E0 80 80"), QStringLiteral("voilà€€"), Windows1252},
        {"overlong after F0", QByteArray::fromHex("6D 65 F0 80 80 80"), QStringLiteral("með€€€"), Windows1252},
        {"past U+10FFFF after F4", QByteArray::fromHex("52 F4 93 85 85"), QStringLiteral("Rô“……"), Windows1252},
        {"a surrogate after ED", QByteArray::fromHex("41 6C 6C ED A0 BB"), QStringLiteral("Allí\u00A0»"), Windows1252},
        // UTF-8 typed into an old file beside its bytes.
        {"Greek with an old byte",
         QByteArray("\xCE\x96\xCE\xAC\xCE\xBA\xCF\x85\xCE\xBD\xCE\xB8\xCE\xBF\xCF\x82 caf\xE9"),
         QStringLiteral("Ζάκυνθος café"), Windows1252},
        {"Greek with a one-letter word and an old byte",
         QByteArray("\xCE\xBF \xCE\xBB\xCE\xB9\xCE\xBC\xCE\xAC\xCE\xBD\xCE\xB9 \xE0"), QStringLiteral("ο λιμάνι à"),
         Windows1252},
        {"a UTF-8 letter with old quotes", QByteArray("K\xC3\xB6ln \x93x\x94"), QStringLiteral("Köln “x”"),
         Windows1252},
        {"the euro sign both ways", QByteArray("\xE2\x82\xAC and \x80"), QStringLiteral("€ and €"), Windows1252},
        {"a pictograph and an old letter", QByteArray("\xF0\x9F\x98\x80\xE9"), QStringLiteral("😀é"), Windows1252},
        {"a Cyrillic line among old ones", QByteArray("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"),
         QStringLiteral("Москва"), Windows1252},
        {"a UTF-8 Latin line among old ones",
         QByteArray("Stra\xC3\x9F"
                    "e \xE2\x80\x93 Z\xC3\xBCrich"),
         QStringLiteral("Straße – Zürich"), Windows1252},
        // UTF-8 this program wrote, in any script.
        {"Greek", QStringLiteral("Ζάκυνθος, ο λιμάνι").toUtf8(), QStringLiteral("Ζάκυνθος, ο λιμάνι"), Utf8},
        {"Cyrillic", QStringLiteral("Москва — Кремль").toUtf8(), QStringLiteral("Москва — Кремль"), Utf8},
        {"Hebrew", QStringLiteral("ירושלים העתיקה").toUtf8(), QStringLiteral("ירושלים העתיקה"), Utf8},
        {"Arabic with its digits", QStringLiteral("القاهرة ٢٠٠٩").toUtf8(), QStringLiteral("القاهرة ٢٠٠٩"), Utf8},
        {"one CJK character", QStringLiteral("猫").toUtf8(), QStringLiteral("猫"), Utf8},
        {"one NKo letter", QStringLiteral("Gru߅").toUtf8(), QStringLiteral("Gru߅"), Utf8},
        {"Latin quotes and letters", QStringLiteral("„Grüße“ – «Été»").toUtf8(), QStringLiteral("„Grüße“ – «Été»"),
         Utf8},
        {"a pictograph", QStringLiteral("Strand 🌊").toUtf8(), QStringLiteral("Strand 🌊"), Utf8},
    };
    return cases;
}

// The lines of one file of that kind.
inline std::vector<Case> CasesOf(File file)
{
    std::vector<Case> out;
    for (const Case& c : Cases())
        if (c.file == file)
            out.push_back(c);
    return out;
}

} // namespace oldtext
