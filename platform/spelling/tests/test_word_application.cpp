/*
 * Runs the Hunspell spelling service against real dictionaries, so en_US, de_DE, fr_FR, ru_RU and
 * el_GR must be installed in the system folder. Most tests open a new application through Open,
 * which keeps options, custom lists and document counts from leaking between them. Custom lists
 * are written as raw bytes into temporary folders, which lets the tests choose line ends and
 * encoding. The words range over several scripts, to take the conversion to and from a
 * dictionary's encoding through both checking and suggesting.
 */
#include "platform/spelling/WordApplication.h"

#include "platform/core/NumberedError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace platform;

namespace {

// Ends in a slash because locale names are appended to it directly.
const QString kFolder = QStringLiteral("/usr/share/hunspell/");

// The processor may go out of scope here: the application copies the base path into its own state
// and keeps no link back.
std::shared_ptr<WordApplication> Open(const QString& sLocale)
{
    HunspellWordProcessor processor(kFolder + sLocale);
    return processor.Create();
}

// Returns void because a fatal gtest assertion needs that. The file is closed, and so flushed,
// when f goes out of scope, before the caller attaches it.
void WriteList(const QString& sPath, const QByteArray& content)
{
    QFile f(sPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

TEST(HunspellWordProcessor, SuggestsTheForTeh)
{
    auto app = Open(QStringLiteral("en_US"));
    EXPECT_FALSE(app->CheckSpelling(QStringLiteral("teh")));
    const SpellingSuggestions s = app->GetSpellingSuggestions(QStringLiteral("teh"));
    EXPECT_EQ(s.SpellingErrorType, 1);
    ASSERT_GT(s.count(), 0);
    EXPECT_EQ(s.Items.first(), QStringLiteral("the"));
    // The whole list, however far down the intended word comes.
    EXPECT_TRUE(app->GetSpellingSuggestions(QStringLiteral("Teh")).Items.contains(QStringLiteral("The")));
    EXPECT_TRUE(app->GetSpellingSuggestions(QStringLiteral("parc")).Items.contains(QStringLiteral("park")));
    // A text of several known words yields no error type and no items, so both halves of the
    // result are checked.
    EXPECT_EQ(app->GetSpellingSuggestions(QStringLiteral("the cat sat")).SpellingErrorType, 0);
    EXPECT_TRUE(app->GetSpellingSuggestions(QStringLiteral("the cat sat")).Items.isEmpty());
}

// In several rows the misspelling differs from the intended word by an accent alone, so an accent
// lost in conversion would make the wrong form pass or the right one fail.
TEST(HunspellWordProcessor, KnowsWordsOfEachScriptAndSuggestsTheIntendedOne)
{
    struct Row {
        const char* locale;
        const char* known;
        const char* misspelt;
        const char* intended;
        int32_t language;
        const char* name;
    };
    const Row rows[] = {
        {"en_US", "color's", "recieve", "receive", 1033, "English (U.S.)"},
        {"de_DE", "Größe", "Grösse", "Größe", 1031, "German (Germany)"},
        {"fr_FR", "café", "cafe", "café", 1036, "French (France)"},
        {"fr_FR", "prêt", "pret", "prêt", 1036, "French (France)"},
        {"ru_RU", "привет", "привт", "привет", 1049, "Russian (Russia)"},
        {"el_GR", "καλημέρα", "καλημερα", "καλημέρα", 1032, "Greek (Greece)"},
    };
    for (const Row& r : rows) {
        // Adds the locale to failure messages that do not name it, such as those for the language
        // id.
        SCOPED_TRACE(r.locale);
        auto app = Open(QString::fromLatin1(r.locale));
        EXPECT_TRUE(app->CheckSpelling(QString::fromUtf8(r.known))) << r.known;
        EXPECT_FALSE(app->CheckSpelling(QString::fromUtf8(r.misspelt))) << r.misspelt;
        const QStringList items = app->GetSpellingSuggestions(QString::fromUtf8(r.misspelt)).Items;
        EXPECT_TRUE(items.contains(QString::fromUtf8(r.intended))) << items.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(app->Language(), r.language);
        // Covers both sources of a name: the English row has a fixed one in the table, while the
        // others are put together from QLocale.
        EXPECT_EQ(app->LanguageNameLocal(app->Language()), QString::fromLatin1(r.name));
    }
}

// Cyrillic text cannot be converted for the Greek dictionary. That has to end as an unknown word
// with no suggestions, rather than as an exception or a mangled lookup.
TEST(HunspellWordProcessor, WordsTheEncodingCannotHoldAreUnknownWithoutSuggestions)
{
    auto app = Open(QStringLiteral("el_GR"));
    EXPECT_FALSE(app->CheckSpelling(QStringLiteral("привет")));
    EXPECT_TRUE(app->GetSpellingSuggestions(QStringLiteral("привет")).Items.isEmpty());
}

TEST(HunspellWordProcessor, CustomListsAttachAndDetach)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QXZ.dic"));
    // Mixes CR LF and LF ends, a blank line, a Cyrillic word, a word the main dictionary has too
    // and one with inner capitals, so that each rule of reading and matching has an entry.
    WriteList(path, QStringLiteral("zorblat\r\n\r\nзорблат\r\nthe\nMcQuux\r\n").toUtf8());
    auto app = Open(QStringLiteral("en_US"));
    // Shows that the word is unknown beforehand; otherwise the later checks would prove nothing
    // about the list.
    EXPECT_FALSE(app->CheckSpelling(QStringLiteral("zorblat")));
    auto list = app->CustomDictionariesAdd(path);
    EXPECT_EQ(app->CustomDictionariesCount(), 1);
    EXPECT_EQ(list->Path(), path);
    for (const char* w : {"zorblat", "Zorblat", "ZORBLAT", "зорблат", "Зорблат", "McQuux", "MCQUUX"})
        EXPECT_TRUE(app->CheckSpelling(QString::fromUtf8(w))) << w;
    EXPECT_FALSE(app->CheckSpelling(QStringLiteral("mcquux")));
    // Matching against the list cannot produce suggestions, so this shows that its words were
    // added to the engine as well.
    EXPECT_TRUE(app->GetSpellingSuggestions(QStringLiteral("zorblatt")).Items.contains(QStringLiteral("zorblat")));
    list->Delete();
    EXPECT_EQ(app->CustomDictionariesCount(), 0);
    // Detaching must undo both places a word was put: the list search and the engine.
    EXPECT_FALSE(app->CheckSpelling(QStringLiteral("zorblat")));
    EXPECT_FALSE(app->CheckSpelling(QStringLiteral("зорблат")));
    // "the" was in the list and in the main dictionary. It must survive, which it does because
    // Delete builds the engine again instead of removing words from it.
    EXPECT_TRUE(app->CheckSpelling(QStringLiteral("the")));
    EXPECT_TRUE(QFile::exists(path));
}

TEST(HunspellWordProcessor, CustomListLimitsAndFiles)
{
    QTemporaryDir dir;
    auto app = Open(QStringLiteral("en_US"));
    // A missing file is an empty list; a Windows-1252 file is read as such.
    app->CustomDictionariesAdd(dir.filePath(QStringLiteral("missing.dic")));
    const QString cp1252 = dir.filePath(QStringLiteral("old.dic"));
    // The byte 0xEB is "ë" in Windows-1252 and is not valid UTF-8 before a "t". The escape ends
    // there because "t" is no hexadecimal digit.
    WriteList(cp1252, QByteArray("Zo\xEBtermeer\r\n"));
    // The returned handle is dropped at once, yet the list stays attached: detaching takes a call
    // to Delete.
    app->CustomDictionariesAdd(cp1252);
    EXPECT_TRUE(app->CheckSpelling(QString::fromUtf8("Zoëtermeer")));
    // The missing file and the first copy fill two places, so eight more rounds reach ten. The
    // same path counts anew each time.
    while (app->CustomDictionariesCount() < app->CustomDictionariesMaximum())
        app->CustomDictionariesAdd(cp1252);
    EXPECT_EQ(app->CustomDictionariesMaximum(), 10);
    EXPECT_THROW(app->CustomDictionariesAdd(cp1252), NumberedError);
}

TEST(HunspellWordProcessor, OptionsAndApostrophes)
{
    auto app = Open(QStringLiteral("en_US"));
    // A copy, so it still holds the defaults when the options are changed below.
    const WordOptions made = app->Options();
    EXPECT_TRUE(made.IgnoreUppercase && made.IgnoreMixedDigits && made.IgnoreInternetAndFileAddresses);
    EXPECT_TRUE(app->CheckSpelling(QStringLiteral("QWXZY")));
    EXPECT_TRUE(app->CheckSpelling(QStringLiteral("abc123")));
    EXPECT_TRUE(app->CheckSpelling(QStringLiteral("www.qwxzy")));
    // Options() returns a reference, so assigning to it changes the application's own settings.
    // The three words accepted above must now fail, which proves that the options alone let them
    // through.
    app->Options() = WordOptions{false, false, false};
    EXPECT_FALSE(app->CheckSpelling(QStringLiteral("QWXZY")));
    EXPECT_FALSE(app->CheckSpelling(QStringLiteral("abc123")));
    EXPECT_FALSE(app->CheckSpelling(QStringLiteral("www.qwxzy")));
    // The trailing apostrophes are stripped for a second lookup, while the one inside "don't" is
    // part of the word.
    for (const char* w : {"dogs'", "James'", "quoted'", "don't"})
        EXPECT_TRUE(app->CheckSpelling(QString::fromLatin1(w))) << w;
}

TEST(HunspellWordProcessor, DocumentsAndQuit)
{
    auto app = Open(QStringLiteral("en_US"));
    auto doc = app->DocumentsAdd();
    EXPECT_EQ(app->DocumentsCount(), 1);
    doc->Close(0);
    EXPECT_EQ(app->DocumentsCount(), 0);
    // With the count back at zero, Quit really releases the engine, so the check after it has to
    // load the dictionary again.
    app->Quit(0);
    EXPECT_TRUE(app->CheckSpelling(QStringLiteral("the")));
}

TEST(HunspellWordProcessor, RegistrationAndLocaleLookup)
{
    QTemporaryDir dir;
    // The temporary folder is empty, so neither the ".aff" nor the ".dic" file exists.
    HunspellWordProcessor missing(dir.filePath(QStringLiteral("xx_XX")));
    int32_t code = 0;
    EXPECT_FALSE(missing.IsRegistered(code));
    EXPECT_EQ(code, 2);
    EXPECT_THROW(missing.Create(), NumberedError);
    EXPECT_EQ(FindHunspellDictionary(QStringLiteral("de_DE")), kFolder + QStringLiteral("de_DE"));
    // Any German dictionary will do: de_AT itself if installed, otherwise the first by name.
    EXPECT_TRUE(FindHunspellDictionary(QStringLiteral("de_AT")).startsWith(kFolder + QStringLiteral("de_")));
    // Assumes that no Zulu dictionary is installed, which makes the search fall through to en_US.
    EXPECT_EQ(FindHunspellDictionary(QStringLiteral("zu_ZA")), kFolder + QStringLiteral("en_US"));
    EXPECT_EQ(LanguageIdOfLocale(QStringLiteral("en_GB")), 2057);
    EXPECT_EQ(LanguageIdOfLocale(QStringLiteral("zu_ZA")), 0);
}
