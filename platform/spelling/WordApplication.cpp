/*
 * Checks spelling and offers suggestions with Hunspell, adding custom word lists on top of one
 * dictionary. HunspellWordProcessor settles on a base path and creates an application, which keeps
 * the engine, its text codec, the attached lists and the document count in one shared EngineState.
 * Documents and list handles hold that state weakly, so they may outlive the application. A word
 * passes the ignore options, then the custom lists, then the engine. Quit may drop engine and
 * codec together, so code must call Engine() before it touches the codec.
 */
#include "platform/spelling/WordApplication.h"

#include "platform/core/NumberedError.h"
#include "platform/core/RegularFile.h"
#include "platform/core/TextCodec.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <iconv.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

const QString kSource = QStringLiteral("Hunspell");

// Converts between QString and one dictionary's own encoding.
class DictionaryCodec {
public:
    explicit DictionaryCodec(const std::string& sEncoding)
    {
        QString name = QString::fromStdString(sEncoding).trimmed().toUpper();
        // Hunspell dictionaries may name a code page with this ten-character prefix, which iconv
        // does not know: "microsoft-cp1251" becomes "CP1251".
        if (name.startsWith(QLatin1String("MICROSOFT-")))
            name = name.mid(10);
        m_utf8 = name.isEmpty() || name == QLatin1String("UTF-8") || name == QLatin1String("UTF8");
        m_name = name.toStdString();
    }

    // The word in the dictionary's encoding; nothing when the encoding cannot hold it.
    std::optional<std::string> Encode(const QString& sText) const
    {
        const QByteArray utf8 = sText.toUtf8();
        if (m_utf8)
            return utf8.toStdString();
        return Convert("UTF-8", m_name.c_str(), utf8);
    }

    // Gives an empty string when the conversion fails; GetSpellingSuggestions relies on that to
    // drop such a suggestion.
    QString Decode(const std::string& sText) const
    {
        if (m_utf8)
            return QString::fromUtf8(sText.data(), static_cast<qsizetype>(sText.size()));
        const auto converted = Convert(m_name.c_str(), "UTF-8", QByteArray::fromStdString(sText));
        return converted ? QString::fromUtf8(converted->data(), static_cast<qsizetype>(converted->size())) : QString();
    }

private:
    // Converts the whole input in one call or gives nothing, so a partly converted word does not
    // reach the engine. The descriptor is opened and closed per call, and no conversion state
    // carries over to the next word.
    static std::optional<std::string> Convert(const char* from, const char* to, const QByteArray& input)
    {
        iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1))
            return std::nullopt;
        // Room for four output bytes per input byte, enough for a single-byte character that grows
        // in UTF-8, plus a little spare. If it were too small, iconv would fail and the word would
        // count as not convertible.
        std::string out(static_cast<size_t>(input.size()) * 4 + 8, '\0');
        // iconv's signature wants a non-const pointer, though it moves the pointer and leaves the
        // input bytes alone.
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        char* dst = out.data();
        size_t outLeft = out.size();
        const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
        iconv_close(cd);
        // An error covers a character the target encoding lacks; input left over means that the
        // conversion stopped early.
        if (rc == static_cast<size_t>(-1) || inLeft != 0)
            return std::nullopt;
        // Cuts off the unused tail. "café" is 5 bytes in UTF-8, so the buffer has 28; in Latin-1
        // it takes 4, outLeft is 24 and the result has 4 bytes.
        out.resize(out.size() - outLeft);
        return out;
    }

    bool m_utf8 = true;
    std::string m_name;
};

struct LanguageRow {
    const char* locale;
    int32_t id;
    const char* name; // empty: QLocale's English language and territory names
};

// Read in both directions: LanguageIdOfLocale looks up the locale, LanguageNameLocal the id. The
// first match wins, so both columns must stay free of duplicates.
const LanguageRow kLanguages[] = {
    {"en_US", 1033, "English (U.S.)"},
    {"en_GB", 2057, "English (U.K.)"},
    {"en_AU", 3081, "English (Australia)"},
    {"en_CA", 4105, "English (Canada)"},
    {"en_NZ", 5129, "English (New Zealand)"},
    {"en_IE", 6153, "English (Ireland)"},
    {"en_ZA", 7177, "English (South Africa)"},
    {"de_DE", 1031, ""},
    {"fr_FR", 1036, ""},
    {"ru_RU", 1049, ""},
    {"el_GR", 1032, ""},
};

// One attached custom list: its words as read when it was added.
struct CustomList {
    QString path;
    QStringList words;
    // Cleared by the first Delete, which makes later calls do nothing.
    bool attached = true;
};

// What an application and the objects it hands out share.
struct EngineState {
    QString base;
    // Null after Quit has released it; Engine() loads it again from base.
    std::unique_ptr<Hunspell> engine;
    // Belongs to the engine beside it, as it is built from that dictionary's encoding. The two are
    // made and reset together.
    std::unique_ptr<DictionaryCodec> codec;
    std::vector<std::shared_ptr<CustomList>> lists;
    int32_t documents = 0;

    // Loads the dictionary afresh and replays the attached lists. The order matters: the encoding
    // comes from the new engine, and AddWords needs both engine and codec.
    void Make()
    {
        const QByteArray aff = QFile::encodeName(base + QStringLiteral(".aff"));
        const QByteArray dic = QFile::encodeName(base + QStringLiteral(".dic"));
        engine = std::make_unique<Hunspell>(aff.constData(), dic.constData());
        codec = std::make_unique<DictionaryCodec>(engine->get_dict_encoding());
        for (const auto& list : lists)
            AddWords(*list);
    }

    void AddWords(const CustomList& list)
    {
        // A word the encoding cannot hold is left out of the engine and so out of its suggestions,
        // but CheckSpelling still accepts it, because ListAccepts compares the QString itself.
        for (const QString& w : list.words)
            if (const auto encoded = codec->Encode(w))
                engine->add(*encoded);
    }

    Hunspell& Engine()
    {
        if (!engine)
            Make();
        return *engine;
    }
};

// Gives the non-empty lines of a list file, or an empty list when it cannot be read, so attaching
// a missing file succeeds.
QStringList ReadWordList(const QString& sPath)
{
    QString text;
    try {
        // A FIFO or device of the list's name is no list: never waited on or read.
        text = DecodeText(ReadRegularFile(sPath));
    } catch (const NumberedError&) {
        return {};
    }
    QStringList words;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Done before the empty test, so that a blank line of a CR LF file, which is a lone "\r"
        // here, is dropped too.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            words << line;
    }
    return words;
}

// A lower-case entry also takes the word capitalised or in capitals; an entry
// with capitals takes itself and its all-capitals form.
bool ListAccepts(const QStringList& words, const QString& sWord)
{
    // "zorblat" accepts "zorblat", "ZORBLAT" and, through the second test, "Zorblat". "McQuux"
    // accepts itself and "MCQUUX" but not "mcquux", since an entry with capitals fails the
    // lower-case condition.
    for (const QString& entry : words) {
        if (entry == sWord || entry.toUpper() == sWord)
            return true;
        if (entry == entry.toLower() && !entry.isEmpty() && entry.at(0).toUpper() + entry.mid(1) == sWord)
            return true;
    }
    return false;
}

// The handle given out for one attached list. It shares the list, so Path() still works after
// Delete or after the application has gone. Dropping the handle does not detach the list.
class HunspellDictionary : public WordDictionary {
public:
    HunspellDictionary(std::weak_ptr<EngineState> state, std::shared_ptr<CustomList> list)
        : m_state(std::move(state)), m_list(std::move(list))
    {}
    QString Path() const override { return m_list->path; }
    void Delete() override
    {
        if (!m_list->attached)
            return;
        m_list->attached = false;
        auto state = m_state.lock();
        if (!state)
            return;
        auto& lists = state->lists;
        // Compares pointers, not paths: when one file was attached twice, just this attachment
        // goes. It must precede the rebuild below, which adds whatever is still in the vector.
        lists.erase(std::remove(lists.begin(), lists.end(), m_list), lists.end());
        // Hunspell cannot forget run-time words one by one without hiding words of
        // its main dictionary: make it again with the lists still attached.
        if (state->engine)
            state->Make();
    }

private:
    std::weak_ptr<EngineState> m_state;
    std::shared_ptr<CustomList> m_list;
};

// Stands for an open document merely by being counted. The destructor closes it as well, and
// m_closed keeps an explicit Close followed by destruction from counting down twice.
class HunspellDocument : public WordDocument {
public:
    explicit HunspellDocument(std::weak_ptr<EngineState> state) : m_state(std::move(state)) {}
    ~HunspellDocument() override { Close(0); }
    void Close(int32_t) override
    {
        if (m_closed)
            return;
        m_closed = true;
        // With the application gone there is no count left to adjust.
        if (auto state = m_state.lock())
            --state->documents;
    }

private:
    std::weak_ptr<EngineState> m_state;
    bool m_closed = false;
};

class HunspellApplication : public WordApplication {
public:
    explicit HunspellApplication(const QString& sBase) : m_state(std::make_shared<EngineState>())
    {
        m_state->base = sBase;
        m_state->Make();
        // The base path ends in the locale name: "/usr/share/hunspell/en_US" gives "en_US", from
        // which Language() finds the id.
        m_locale = QFileInfo(sBase).fileName();
    }

    bool Visible() const override { return m_visible; }
    void setVisible(bool b) override { m_visible = b; }
    std::shared_ptr<WordDocument> DocumentsAdd() override
    {
        ++m_state->documents;
        return std::make_shared<HunspellDocument>(m_state);
    }
    int32_t DocumentsCount() const override { return m_state->documents; }
    WordOptions& Options() override { return m_options; }

    // Accepts a word as soon as one test does, and asks the engine last. The lists are searched
    // directly as well, since the engine may lack words that its encoding cannot hold.
    bool CheckSpelling(const QString& sWord) override
    {
        if (sWord.isEmpty())
            return true;
        if (m_options.IgnoreUppercase && IsAllUpper(sWord))
            return true;
        if (m_options.IgnoreMixedDigits && std::any_of(sWord.begin(), sWord.end(), [](QChar c) { return c.isDigit(); }))
            return true;
        if (m_options.IgnoreInternetAndFileAddresses && LooksLikeAddress(sWord))
            return true;
        for (const auto& list : m_state->lists)
            if (ListAccepts(list->words, sWord))
                return true;
        if (EngineKnows(sWord))
            return true;
        // Quote marks around a word may have come along with it, so the word is tried again
        // without its outer apostrophes: "dogs'" becomes "dogs", while the inner one of "don't"
        // stays. The full form went first, so entries with an apostrophe of their own still match.
        QString trimmed = sWord;
        while (trimmed.startsWith(QLatin1Char('\'')))
            trimmed.remove(0, 1);
        while (trimmed.endsWith(QLatin1Char('\'')))
            trimmed.chop(1);
        // An unchanged word has already failed above, and one made of apostrophes alone leaves
        // nothing to look up.
        return trimmed != sWord && !trimmed.isEmpty() && EngineKnows(trimmed);
    }

    // Reports on the first unknown word of the text and ignores those after it. The error type is
    // 1 even when no suggestion is found, so callers must not take an empty Items for a correct
    // text.
    SpellingSuggestions GetSpellingSuggestions(const QString& sText) override
    {
        SpellingSuggestions result;
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString& word : sText.split(blanks, Qt::SkipEmptyParts)) {
            if (CheckSpelling(word))
                continue;
            result.SpellingErrorType = 1;
            // Called for its effect: it makes sure the codec used on the next line exists.
            m_state->Engine();
            if (const auto encoded = m_state->codec->Encode(word)) {
                for (const std::string& s : m_state->Engine().suggest(*encoded)) {
                    const QString decoded = m_state->codec->Decode(s);
                    if (!decoded.isEmpty())
                        result.Items << decoded;
                }
            }
            break;
        }
        return result;
    }

    // Raises for a dictionary outside the table: one named "de_AT" can check words, but has no id
    // here.
    int32_t Language() override
    {
        const int32_t id = LanguageIdOfLocale(m_locale);
        if (id == 0)
            RaiseError(5, kSource, QStringLiteral("The language of the dictionary %1 is not known.").arg(m_locale));
        return id;
    }

    QString LanguageNameLocal(int32_t lId) override
    {
        for (const auto& row : kLanguages) {
            if (row.id != lId)
                continue;
            // A fixed name wins; otherwise Qt's English names are joined, so de_DE gives "German
            // (Germany)".
            if (*row.name)
                return QString::fromLatin1(row.name);
            const QLocale locale(QString::fromLatin1(row.locale));
            return QStringLiteral("%1 (%2)").arg(QLocale::languageToString(locale.language()),
                                                 QLocale::territoryToString(locale.territory()));
        }
        RaiseError(5, kSource, QStringLiteral("The language %1 is not known.").arg(lId));
    }

    int32_t CustomDictionariesCount() const override { return static_cast<int32_t>(m_state->lists.size()); }
    int32_t CustomDictionariesMaximum() const override { return 10; }
    std::shared_ptr<WordDictionary> CustomDictionariesAdd(const QString& sPath) override
    {
        // Tested before the file is read or the state changed, so a refused list leaves the
        // application as it was. An unreadable file takes up one of the ten places too.
        if (CustomDictionariesCount() >= CustomDictionariesMaximum())
            RaiseError(5, kSource, QStringLiteral("Too many custom dictionaries."));
        auto list = std::make_shared<CustomList>();
        list->path = sPath;
        list->words = ReadWordList(sPath);
        m_state->lists.push_back(list);
        // AddWords uses the engine and codec directly, and after Quit both are null until this
        // call.
        m_state->Engine();
        m_state->AddWords(*list);
        return std::make_shared<HunspellDictionary>(m_state, list);
    }

    // Releases the dictionary's memory when no document is open, and otherwise does nothing. The
    // base path and the lists stay, so a later check loads everything again.
    void Quit(int32_t) override
    {
        if (m_state->documents == 0) {
            m_state->engine.reset();
            m_state->codec.reset();
        }
    }

private:
    // Skips characters that are not letters, so "U.S." counts as upper case, but demands at least
    // one letter, so "123" does not.
    static bool IsAllUpper(const QString& sWord)
    {
        bool letter = false;
        for (QChar c : sWord) {
            if (!c.isLetter())
                continue;
            letter = true;
            if (!c.isUpper())
                return false;
        }
        return letter;
    }

    bool EngineKnows(const QString& sWord)
    {
        // Must come before the codec is used, as it may have to create it.
        Hunspell& engine = m_state->Engine();
        const auto encoded = m_state->codec->Encode(sWord);
        return encoded && engine.spell(*encoded);
    }

    std::shared_ptr<EngineState> m_state;
    WordOptions m_options;
    QString m_locale;
    bool m_visible = true;
};

// Not owned; null means the built-in Hunspell processor.
WordProcessor* g_processor = nullptr;

} // namespace

// The result has at least the system folder in it, which FindHunspellDictionary relies on when it
// takes the first entry. That folder also wins over DICPATH when both have a dictionary.
QStringList HunspellDictionaryFolders()
{
    QStringList folders{QStringLiteral("/usr/share/hunspell")};
    const QString dicpath = qEnvironmentVariable("DICPATH");
    for (const QString& f : dicpath.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << f;
    return folders;
}

QString FindHunspellDictionary(const QString& sLocaleName)
{
    const QStringList folders = HunspellDictionaryFolders();
    auto has = [](const QString& base) {
        return QFileInfo(base + QStringLiteral(".aff")).isFile() && QFileInfo(base + QStringLiteral(".dic")).isFile();
    };
    // Drops an encoding suffix: "en_US.UTF-8" becomes "en_US".
    const QString locale = sLocaleName.section(QLatin1Char('.'), 0, 0);
    for (const QString& folder : folders)
        if (!locale.isEmpty() && has(folder + QLatin1Char('/') + locale))
            return folder + QLatin1Char('/') + locale;
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    if (!language.isEmpty()) {
        for (const QString& folder : folders) {
            // Sorted by name, so the choice does not depend on directory order: for "de_AT" with
            // just de_CH and de_DE present, de_CH is taken.
            const QStringList affs =
                QDir(folder).entryList({language + QStringLiteral("_*.aff")}, QDir::Files, QDir::Name);
            for (const QString& aff : affs) {
                // Removes ".aff"; the matching ".dic" still has to exist.
                const QString base = folder + QLatin1Char('/') + aff.chopped(4);
                if (has(base))
                    return base;
            }
        }
    }
    for (const QString& folder : folders)
        if (has(folder + QStringLiteral("/en_US")))
            return folder + QStringLiteral("/en_US");
    // Returned even though nothing was found, so the result is no proof of a dictionary.
    // IsRegistered tests the files, and Create names this path in its error.
    return folders.first() + QStringLiteral("/en_US");
}

int32_t LanguageIdOfLocale(const QString& sLocaleName)
{
    for (const auto& row : kLanguages)
        if (sLocaleName == QLatin1String(row.locale))
            return row.id;
    return 0;
}

// Works on form alone and is generous: any slash is enough, so "and/or" counts as an address, and
// so does "note:" with its colon.
bool LooksLikeAddress(const QString& sText)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (scheme.match(sText).hasMatch() || sText.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return true;
    if (sText.contains(QLatin1Char('/')) || sText.contains(QLatin1Char('\\')))
        return true;
    const qsizetype at = sText.indexOf(QLatin1Char('@'));
    // Needs text on both sides of the first '@': in "a@b" it is at 1 of 3 characters and passes;
    // "@b" (at 0) and "a@" (at the last place) fail.
    return at > 0 && at < sText.size() - 1;
}

HunspellWordProcessor::HunspellWordProcessor(QString sDictionaryBase) : m_base(std::move(sDictionaryBase))
{}

// With no fixed base the search runs on each call, so a dictionary installed later is found
// without a new processor.
QString HunspellWordProcessor::DictionaryBase() const
{
    return m_base.isEmpty() ? FindHunspellDictionary(QLocale::system().name()) : m_base;
}

// Leaves lErrCode untouched on success, so callers should set it beforehand if they read it
// regardless.
bool HunspellWordProcessor::IsRegistered(int32_t& lErrCode)
{
    const QString base = DictionaryBase();
    if (QFileInfo(base + QStringLiteral(".aff")).isFile() && QFileInfo(base + QStringLiteral(".dic")).isFile())
        return true;
    lErrCode = 2;
    return false;
}

std::shared_ptr<WordApplication> HunspellWordProcessor::Create()
{
    int32_t code = 0;
    if (!IsRegistered(code))
        RaiseError(429, kSource, QStringLiteral("No Hunspell dictionary was found at %1.").arg(DictionaryBase()));
    return std::make_shared<HunspellApplication>(DictionaryBase());
}

WordProcessor& CurrentWordProcessor()
{
    if (g_processor)
        return *g_processor;
    static HunspellWordProcessor hunspell;
    return hunspell;
}

void SetWordProcessor(WordProcessor* processor)
{
    // Just the pointer is stored: the caller must keep the object alive until another processor or
    // nullptr is set.
    g_processor = processor;
}

} // namespace platform
