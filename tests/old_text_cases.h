#pragma once
// Lines of text as the files of the Windows program and of this one hold them,
// for every reader of such files: lines an old file holds in its code page (some
// of them well-formed UTF-8 by chance, some holding a form UTF-8 refuses), with
// the lines this program wrote into it since in UTF-8, for the code pages of the
// locales it meets; and files this program wrote in UTF-8 in several scripts.
// Each file is read under a locale of its code page, set in the test.
#include "platform/core/LegacyCodePage.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <vector>

namespace oldtext {

struct Case {
    const char* what;
    QByteArray bytes;
    QString text;
    // False for an old line that is well-formed UTF-8 by chance: it reads as
    // written only beside the old bytes of its file.
    bool readsAlone = true;
};

struct File {
    QString what;
    int codePage;       // the code page of the locale
    const char* locale; // LC_ALL while the file is read
    std::vector<Case> lines;
};

namespace detail {

struct OldFile {
    int codePage;
    const char* locale;
    std::vector<Case> lines;
};

// Windows-1252 lines, and lines a Windows-1252 file may hold in UTF-8 since.
inline std::vector<Case> Windows1252Lines()
{
    return {
        // A capital or "ß" before a Windows punctuation byte is a valid UTF-8 pair.
        {"quotes around a word ending in sharp s", QByteArray::fromHex("84 47 72 75 DF 93"), QStringLiteral("„Gruß“")},
        {"an accented capital before a quote", QByteArray::fromHex("93 43 41 46 C9 94"), QStringLiteral("“CAFÉ”")},
        {"guillemets", QByteArray::fromHex("AB 45 54 C9 BB"), QStringLiteral("«ETÉ»")},
        {"sharp s before an ellipsis (UTF-8 on its own)", QByteArray::fromHex("47 72 75 DF 85"),
         QStringLiteral("Gruß…"), false},
        {"a capital before a no-break space (UTF-8 on its own)", QByteArray::fromHex("4F D9 A0 3F"),
         QStringLiteral("OÙ\u00A0?"), false},
        {"a grave a before a no-break space and a guillemet", QByteArray::fromHex("AB A0 76 6F 69 6C E0 A0 BB"),
         QStringLiteral("«\u00A0voilà\u00A0»")},
        {"plain old letters and a dash", QByteArray("Caf\xE9 \x96 K\xF6ln"), QStringLiteral("Café – Köln")},
        // A capital A with a tilde before a punctuation byte: "Ã”" is the UTF-8 pair
        // of "Ô", "Ã" and a no-break space that of "à", characters the code page has.
        {"quotes around a word ending in a tilde", QByteArray::fromHex("93 4D 41 C7 C3 94"), QStringLiteral("“MAÇÃ”")},
        {"a tilde before a no-break space", QByteArray::fromHex("AB A0 49 52 4D C3 A0 BB"),
         QStringLiteral("«\u00A0IRMÃ\u00A0»")},
        // Only a form UTF-8 refuses looks like UTF-8: an overlong three- or four-byte
        // form, a code point past U+10FFFF, a surrogate.
        {"overlong after E0", QByteArray::fromHex("76 6F 69 6C E0 80 80"), QStringLiteral("voilà€€")},
        {"overlong after F0", QByteArray::fromHex("6D 65 F0 80 80 80"), QStringLiteral("með€€€")},
        {"past U+10FFFF after F4", QByteArray::fromHex("52 F4 93 85 85"), QStringLiteral("Rô“……")},
        {"a surrogate after ED", QByteArray::fromHex("41 6C 6C ED A0 BB"), QStringLiteral("Allí\u00A0»")},
        // Lines written in UTF-8 since: in any script where two characters stand in a
        // row, else where the code page has the character.
        {"a Cyrillic line among old ones", QByteArray("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"),
         QStringLiteral("Москва")},
        {"a UTF-8 Latin line among old ones",
         QByteArray("Stra\xC3\x9F"
                    "e \xE2\x80\x93 Z\xC3\xBCrich"),
         QStringLiteral("Straße – Zürich")},
        {"a lone UTF-8 letter of the code page", QByteArray("K\xC3\xB6ln"), QStringLiteral("Köln")},
        {"a lone euro sign in UTF-8", QByteArray("5 \xE2\x82\xAC"), QStringLiteral("5 €")},
        {"a lone pictograph", QByteArray("Strand \xF0\x9F\x8C\x8A"), QStringLiteral("Strand 🌊")},
        // An old line typed in part in UTF-8 since: it is no UTF-8, yet a word of a
        // script the code page lacks reads as UTF-8, as does every character of that
        // kind in its line; the old bytes read in the code page.
        {"Greek in UTF-8 with an old byte",
         QByteArray("\xCE\x96\xCE\xAC\xCE\xBA\xCF\x85\xCE\xBD\xCE\xB8\xCE\xBF\xCF\x82 caf\xE9"),
         QStringLiteral("Ζάκυνθος café")},
        {"Greek in UTF-8 with a one-letter word and an old byte",
         QByteArray("\xCE\xBF \xCE\xBB\xCE\xB9\xCE\xBC\xCE\xAC\xCE\xBD\xCE\xB9 \xE0"), QStringLiteral("ο λιμάνι à")},
        {"Cyrillic in UTF-8 with old quotes", QByteArray("\x93\xD0\x9C\xD0\xB8\xD1\x80\x94"), QStringLiteral("“Мир”")},
        // Without such a word it is read in the code page, every byte of it.
        {"a UTF-8 letter with old quotes", QByteArray("K\xC3\xB6ln \x93x\x94"), QStringLiteral("KÃ¶ln “x”")},
        {"the euro sign both ways", QByteArray("\xE2\x82\xAC and \x80"), QStringLiteral("â‚¬ and €")},
        {"a pictograph and an old letter", QByteArray("\xF0\x9F\x98\x80\xE9"), QStringLiteral("ðŸ˜€é")},
    };
}

// Lines of old files in the other code pages, each no UTF-8.
inline const std::vector<OldFile>& OtherOldFiles()
{
    static const std::vector<OldFile> files = {
        {1250,
         "pl_PL.UTF-8",
         {
             {"Zażółć gęślą jaźń", QByteArray::fromHex("5A 61 BF F3 B3 E6 20 67 EA 9C 6C B9 20 6A 61 9F F1"),
              QStringLiteral("Zażółć gęślą jaźń")},
             {"Příliš žluťoučký kůň úpěl ďábelské ódy",
              QByteArray::fromHex("50 F8 ED 6C 69 9A 20 9E 6C 75 9D 6F 75 E8 6B FD 20 6B F9 F2 20 FA 70 EC 6C 20 EF E1 "
                                  "62 65 6C 73 6B E9 20 F3 64 79"),
              QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy")},
             {"Árvíztűrő tükörfúrógép",
              QByteArray::fromHex("C1 72 76 ED 7A 74 FB 72 F5 20 74 FC 6B F6 72 66 FA 72 F3 67 E9 70"),
              QStringLiteral("Árvíztűrő tükörfúrógép")},
             {"„Ştiinţă” – Braşov", QByteArray::fromHex("84 AA 74 69 69 6E FE E3 94 20 96 20 42 72 61 BA 6F 76"),
              QStringLiteral("„Ştiinţă” – Braşov")},
         }},
        {1251,
         "ru_RU.UTF-8",
         {
             {"Съешь же ещё этих мягких французских булок",
              QByteArray::fromHex("D1 FA E5 F8 FC 20 E6 E5 20 E5 F9 B8 20 FD F2 E8 F5 20 EC FF E3 EA E8 F5 20 F4 F0 E0 "
                                  "ED F6 F3 E7 F1 EA E8 F5 20 E1 F3 EB EE EA"),
              QStringLiteral("Съешь же ещё этих мягких французских булок")},
             {"Їжак і ґава, «Київ»", QByteArray::fromHex("AF E6 E0 EA 20 B3 20 B4 E0 E2 E0 2C 20 AB CA E8 BF E2 BB"),
              QStringLiteral("Їжак і ґава, «Київ»")},
             {"Жълтата дюля", QByteArray::fromHex("C6 FA EB F2 E0 F2 E0 20 E4 FE EB FF"),
              QStringLiteral("Жълтата дюля")},
             {"Ђурђевдан – Љубљана", QByteArray::fromHex("80 F3 F0 90 E5 E2 E4 E0 ED 20 96 20 8A F3 E1 9A E0 ED E0"),
              QStringLiteral("Ђурђевдан – Љубљана")},
         }},
        {1253,
         "el_GR.UTF-8",
         {
             {"Ζάκυνθος, το λιμάνι", QByteArray::fromHex("C6 DC EA F5 ED E8 EF F2 2C 20 F4 EF 20 EB E9 EC DC ED E9"),
              QStringLiteral("Ζάκυνθος, το λιμάνι")},
             {"«ΑΘΉΝΑ» – Ήπειρος", QByteArray::fromHex("AB C1 C8 B9 CD C1 BB 20 96 20 B9 F0 E5 E9 F1 EF F2"),
              QStringLiteral("«ΑΘΉΝΑ» – Ήπειρος")},
         }},
        {1254,
         "tr_TR.UTF-8",
         {
             {"Şişli’de ığdır çiğ köfte",
              QByteArray::fromHex("DE 69 FE 6C 69 92 64 65 20 FD F0 64 FD 72 20 E7 69 F0 20 6B F6 66 74 65"),
              QStringLiteral("Şişli’de ığdır çiğ köfte")},
             {"İstanbul – Ğ ğ Ş", QByteArray::fromHex("DD 73 74 61 6E 62 75 6C 20 96 20 D0 20 F0 20 DE"),
              QStringLiteral("İstanbul – Ğ ğ Ş")},
         }},
        {1255,
         "he_IL.UTF-8",
         {
             {"ירושלים העתיקה", QByteArray::fromHex("E9 F8 E5 F9 EC E9 ED 20 E4 F2 FA E9 F7 E4"),
              QStringLiteral("ירושלים העתיקה")},
             {"ש\u05B8\u05C1לו\u05B9ם ₪", QByteArray::fromHex("F9 C8 D1 EC E5 C9 ED 20 A4"),
              QStringLiteral("ש\u05B8\u05C1לו\u05B9ם ₪")},
         }},
        {1256,
         "ar_EG.UTF-8",
         {
             {"القاهرة 2009", QByteArray::fromHex("C7 E1 DE C7 E5 D1 C9 20 32 30 30 39"),
              QStringLiteral("القاهرة 2009")},
             {"پارسي گچ ژ", QByteArray::fromHex("81 C7 D1 D3 ED 20 90 8D 20 8E"), QStringLiteral("پارسي گچ ژ")},
         }},
        {1257,
         "lt_LT.UTF-8",
         {
             {"Ąžuolas ėjo į šilą", QByteArray::fromHex("C0 FE 75 6F 6C 61 73 20 EB 6A 6F 20 E1 20 F0 69 6C E0"),
              QStringLiteral("Ąžuolas ėjo į šilą")},
             {"Rīga – ķēniņš Ģirts", QByteArray::fromHex("52 EE 67 61 20 96 20 ED E7 6E 69 F2 F0 20 CC 69 72 74 73"),
              QStringLiteral("Rīga – ķēniņš Ģirts")},
             {"Tõnu Šõu Ääremaa", QByteArray::fromHex("54 F5 6E 75 20 D0 F5 75 20 C4 E4 72 65 6D 61 61"),
              QStringLiteral("Tõnu Šõu Ääremaa")},
         }},
        {1258,
         "vi_VN.UTF-8",
         {
             {"Tiê\u0301ng Viê\u0323t", QByteArray::fromHex("54 69 EA EC 6E 67 20 56 69 EA F2 74"),
              QStringLiteral("Tiê\u0301ng Viê\u0323t")},
             {"Đà Nă\u0303ng ₫", QByteArray::fromHex("D0 E0 20 4E E3 DE 6E 67 20 FE"),
              QStringLiteral("Đà Nă\u0303ng ₫")},
         }},
        {874,
         "th_TH.UTF-8",
         {
             {"ภาษาไทย สวัสดี", QByteArray::fromHex("C0 D2 C9 D2 E4 B7 C2 20 CA C7 D1 CA B4 D5"),
              QStringLiteral("ภาษาไทย สวัสดี")},
             {"กรุงเทพฯ – ๒๕๔๗", QByteArray::fromHex("A1 C3 D8 A7 E0 B7 BE CF 20 96 20 F2 F5 F4 F7"),
              QStringLiteral("กรุงเทพฯ – ๒๕๔๗")},
         }},
        {932,
         "ja_JP.UTF-8",
         {
             {"日本語のテキスト", QByteArray::fromHex("93 FA 96 7B 8C EA 82 CC 83 65 83 4C 83 58 83 67"),
              QStringLiteral("日本語のテキスト")},
             {"東京ﾀﾜ\uFF70「夜景」", QByteArray::fromHex("93 8C 8B 9E C0 DC B0 81 75 96 E9 8C 69 81 76"),
              QStringLiteral("東京ﾀﾜ\uFF70「夜景」")},
         }},
        {936,
         "zh_CN.UTF-8",
         {
             {"简体中文 北京", QByteArray::fromHex("BC F2 CC E5 D6 D0 CE C4 20 B1 B1 BE A9"),
              QStringLiteral("简体中文 北京")},
             {"“长城”…", QByteArray::fromHex("A1 B0 B3 A4 B3 C7 A1 B1 A1 AD"), QStringLiteral("“长城”…")},
         }},
        {949,
         "ko_KR.UTF-8",
         {
             {"한국어 서울", QByteArray::fromHex("C7 D1 B1 B9 BE EE 20 BC AD BF EF"), QStringLiteral("한국어 서울")},
             {"똠방각하 ㈜", QByteArray::fromHex("8C 63 B9 E6 B0 A2 C7 CF 20 A2 DF"), QStringLiteral("똠방각하 ㈜")},
         }},
        {950,
         "zh_TW.UTF-8",
         {
             {"繁體中文 臺北", QByteArray::fromHex("C1 63 C5 E9 A4 A4 A4 E5 20 BB 4F A5 5F"),
              QStringLiteral("繁體中文 臺北")},
             {"「測試」～", QByteArray::fromHex("A1 75 B4 FA B8 D5 A1 76 A1 E3"), QStringLiteral("「測試」～")},
         }},
    };
    return files;
}

// Lines written in UTF-8 into an old file of the code page since, beside its own.
inline std::vector<Case> Utf8LinesSince(int codePage)
{
    switch (codePage) {
    case 1250:
        // "ł" is no character of Windows-1252, but one of Windows-1250.
        return {{"a lone UTF-8 letter of the code page", QByteArray("Bia\xC5\x82"), QStringLiteral("Biał")},
                {"Polish in UTF-8", QStringLiteral("Łódź, Kraków").toUtf8(), QStringLiteral("Łódź, Kraków")}};
    case 932:
        // "ﾃｩ" in the code page is "é" in UTF-8, which the code page does not have.
        return {{"half-width katakana (UTF-8 on its own)", QByteArray::fromHex("C3 A9"), QStringLiteral("ﾃｩ"), false},
                {"a lone UTF-8 character of the code page", QStringLiteral("猫").toUtf8(), QStringLiteral("猫")},
                {"Japanese in UTF-8", QStringLiteral("東京タワー").toUtf8(), QStringLiteral("東京タワー")}};
    default:
        // Each old line again, changed and written by this program.
        return {};
    }
}

// Lines a file this program wrote holds, in any script.
inline std::vector<Case> Utf8Lines()
{
    return {
        {"Greek", QStringLiteral("Ζάκυνθος, ο λιμάνι").toUtf8(), QStringLiteral("Ζάκυνθος, ο λιμάνι")},
        {"Cyrillic", QStringLiteral("Москва — Кремль").toUtf8(), QStringLiteral("Москва — Кремль")},
        {"Hebrew", QStringLiteral("ירושלים העתיקה").toUtf8(), QStringLiteral("ירושלים העתיקה")},
        {"Arabic with its digits", QStringLiteral("القاهرة ٢٠٠٩").toUtf8(), QStringLiteral("القاهرة ٢٠٠٩")},
        {"one CJK character", QStringLiteral("猫").toUtf8(), QStringLiteral("猫")},
        {"one NKo letter", QStringLiteral("Gru߅").toUtf8(), QStringLiteral("Gru߅")},
        {"Latin quotes and letters", QStringLiteral("„Grüße“ – «Été»").toUtf8(), QStringLiteral("„Grüße“ – «Été»")},
        {"a pictograph", QStringLiteral("Strand 🌊").toUtf8(), QStringLiteral("Strand 🌊")},
        {"Polish", QStringLiteral("Zażółć gęślą jaźń").toUtf8(), QStringLiteral("Zażółć gęślą jaźń")},
        {"Japanese", QStringLiteral("日本語のテキスト").toUtf8(), QStringLiteral("日本語のテキスト")},
    };
}

} // namespace detail

// Every file: an old one of each code page, and one this program wrote, read
// under each of those locales.
inline const std::vector<File>& Files()
{
    static const std::vector<File> files = [] {
        std::vector<detail::OldFile> old{{1252, "de_DE.UTF-8", detail::Windows1252Lines()}};
        for (const detail::OldFile& f : detail::OtherOldFiles()) {
            old.push_back(f);
            std::vector<Case>& lines = old.back().lines;
            std::vector<Case> since = detail::Utf8LinesSince(f.codePage);
            if (since.empty())
                for (const Case& c : f.lines) {
                    const QString text = c.text + QStringLiteral(" (2)"); // a word of its own
                    since.push_back({c.what, text.toUtf8(), text});
                }
            lines.insert(lines.end(), since.begin(), since.end());
        }
        std::vector<File> out;
        for (const detail::OldFile& f : old)
            out.push_back(
                {QStringLiteral("an old file of code page %1 (%2)").arg(f.codePage).arg(QLatin1String(f.locale)),
                 f.codePage, f.locale, f.lines});
        for (const detail::OldFile& f : old)
            out.push_back({QStringLiteral("a UTF-8 file under %1").arg(QLatin1String(f.locale)), f.codePage, f.locale,
                           detail::Utf8Lines()});
        return out;
    }();
    return files;
}

// Old files are read under `locale` while it lives, as in a process started in
// that locale; no other test sees it.
class LocaleScope {
public:
    explicit LocaleScope(const char* locale)
        : m_before(platform::SetLegacyCodePageForTests(platform::CodePageOfLocale(locale, "", "")))
    {}
    explicit LocaleScope(const File& file) : LocaleScope(file.locale) {}
    ~LocaleScope() { platform::SetLegacyCodePageForTests(m_before); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    int m_before;
};

// Whether the file's code page can be read here: Qt may hold no converter of a
// double-byte one (its locale then reads in Windows-1252).
inline bool Readable(const File& file)
{
    return platform::CodePageOfLocale(file.locale, "", "") == file.codePage;
}

// Runs `test` on every file, each read under its locale; a file whose code page
// cannot be read here is passed over.
template <class Test>
void ForEachFile(Test&& test)
{
    for (const File& f : Files()) {
        SCOPED_TRACE(f.what.toStdString());
        if (!Readable(f))
            continue;
        const LocaleScope locale(f);
        test(f);
    }
}

} // namespace oldtext
