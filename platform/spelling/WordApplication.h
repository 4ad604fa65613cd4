#pragma once
// The word processor's spelling service: an application object with its pseudo
// documents, its options, its custom dictionaries and its language, as the
// spelling check drives it. The real one stands on Hunspell; tests put a fake of
// their own behind WordProcessor. Failures throw NumberedError.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class WordApplication;

// One custom dictionary attached to an application.
class WordDictionary {
public:
    virtual ~WordDictionary() = default;
    virtual QString Path() const = 0;
    // Detaches the list from its application; the file stays.
    virtual void Delete() = 0;
};

// One open (pseudo) document.
class WordDocument {
public:
    virtual ~WordDocument() = default;
    virtual void Close(int32_t savechanges) = 0;
};

struct WordOptions {
    bool IgnoreUppercase = true;
    bool IgnoreMixedDigits = true;
    bool IgnoreInternetAndFileAddresses = true;
};

struct SpellingSuggestions {
    // 0 when every word of the text is known.
    int32_t SpellingErrorType = 0;
    QStringList Items;
    int32_t count() const { return static_cast<int32_t>(Items.size()); }
};

class WordApplication {
public:
    virtual ~WordApplication() = default;
    virtual bool Visible() const = 0;
    virtual void setVisible(bool b) = 0;
    virtual std::shared_ptr<WordDocument> DocumentsAdd() = 0;
    virtual int32_t DocumentsCount() const = 0;
    virtual WordOptions& Options() = 0;
    virtual bool CheckSpelling(const QString& sWord) = 0;
    virtual SpellingSuggestions GetSpellingSuggestions(const QString& sText) = 0;
    // The language identifier of the dictionary in use.
    virtual int32_t Language() = 0;
    // The language's name, raising for an identifier it does not know.
    virtual QString LanguageNameLocal(int32_t lId) = 0;
    virtual int32_t CustomDictionariesCount() const = 0;
    virtual int32_t CustomDictionariesMaximum() const = 0;
    virtual std::shared_ptr<WordDictionary> CustomDictionariesAdd(const QString& sPath) = 0;
    virtual void Quit(int32_t savechanges) = 0;
};

// The installed word processor: whether it is there and how to start it.
class WordProcessor {
public:
    virtual ~WordProcessor() = default;
    // True when it can be started; else lErrCode receives the system error code.
    virtual bool IsRegistered(int32_t& lErrCode) = 0;
    // A new application; throws NumberedError when it cannot be made.
    virtual std::shared_ptr<WordApplication> Create() = 0;
};

// The one in force: Hunspell with the user's dictionary unless a test installed another.
WordProcessor& CurrentWordProcessor();
// Installs a word processor (the caller keeps it); nullptr restores Hunspell.
void SetWordProcessor(WordProcessor* processor);

// The Hunspell word processor with one dictionary, given by its base path (the
// ".aff" and ".dic" files without their extension); empty: the user's locale.
class HunspellWordProcessor : public WordProcessor {
public:
    explicit HunspellWordProcessor(QString sDictionaryBase = {});
    bool IsRegistered(int32_t& lErrCode) override;
    std::shared_ptr<WordApplication> Create() override;
    QString DictionaryBase() const;

private:
    QString m_base;
};

// The dictionary folders searched, in order: Debian's Hunspell folder, then those of $DICPATH.
QStringList HunspellDictionaryFolders();
// The base path of the dictionary for a locale name ("de_DE"): that locale, else any
// of its language ("de_*"), else en_US; in the first folder that has it.
QString FindHunspellDictionary(const QString& sLocaleName);
// The Windows language identifier of a locale name, 0 when it is not one we know.
int32_t LanguageIdOfLocale(const QString& sLocaleName);

// Whether a text looks like an internet or file address.
bool LooksLikeAddress(const QString& sText);

} // namespace platform
