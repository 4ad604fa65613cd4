#pragma once
// The spelling check of one text at a time: cuts it into words, skips what the
// options and the ignore-all and replace-all lists say, asks the word processor
// about the rest and shows the spelling dialog for each unknown word. Holders hear
// of each replacement through SpellingChanged and get the corrected text back.
#include "app/spelling/clsDictionary.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
namespace platform {
class WordApplication;
class WordDictionary;
class WordDocument;
} // namespace platform

// A small typed list of callbacks: the events of a plain class.
template <typename... Args>
class CallbackList {
public:
    using Handler = std::function<void(Args...)>;
    void connect(Handler h) { m_handlers.push_back(std::move(h)); }
    void raise(Args... args) const
    {
        for (const auto& h : m_handlers)
            h(args...);
    }

private:
    std::vector<Handler> m_handlers;
};

// What the check sets on the spelling dialog before it shows it, and reads back.
class abiSpellingDialog {
public:
    virtual ~abiSpellingDialog() = default;
    virtual void setWordApplication(std::shared_ptr<platform::WordApplication> objWord) = 0;
    virtual void setCustDictWordObj(std::shared_ptr<platform::WordDictionary> objDict) = 0;
    virtual std::shared_ptr<platform::WordDictionary> CustDictWordObj() const = 0;
    virtual void setNotInDictionaryTheWord(const QString& sWord) = 0;
    // The text of txtNotInDictionary.
    virtual void setNotInDictionaryText(const QString& sText) = 0;
    virtual void setAddEnabled(bool bEnabled) = 0;
    // The word's 0-based start and length in the text.
    virtual void setSelStart(int32_t lStart) = 0;
    virtual void setSelLength(int32_t lLength) = 0;
    virtual void setSuggestions(const QStringList& suggestions) = 0;
    // Shows the dialog modally; owner nullptr: without owner.
    virtual void ShowModal(QWidget* fOwner) = 0;
    virtual int32_t ReturnValue() const = 0;
    virtual QString ReplacementWord() const = 0;
};

using SpellingDialogFactory = std::function<std::unique_ptr<abiSpellingDialog>()>;
// The dialog every check shows; the program installs the real one, tests a scripted one.
void SetSpellingDialogFactory(SpellingDialogFactory factory);
SpellingDialogFactory SpellingDialogFactoryInForce();

class clsSpell {
public:
    enum EReturnValue : int32_t { rvIgnore = 1, rvIgnoreAll, rvReplace, rvReplaceAll, rvNext, rvCancel, rvAdd };

    clsSpell();
    ~clsSpell();
    clsSpell(const clsSpell&) = delete;
    clsSpell& operator=(const clsSpell&) = delete;

    int32_t StatusFlag() const { return mlStatusFlag; }
    void setCustDictAvail(bool b) { mbCustDictAvail = b; }
    bool CustDictAvail() const { return mbCustDictAvail; }
    void InitClass();
    bool SpellCheck(const QString& sOriginal, QString& sNewText, QWidget* fOwner, bool bIgnoreAllCaps,
                    int32_t eNumbersInWordOpt, bool bIgnoreInternetAndFileAddresses, bool bRaiseError,
                    int32_t TextBoxRefNo, const QString& RefId, int32_t RefNo);
    bool Loaded() const { return mbLoaded; }

    // Events.
    CallbackList<> BeforeShowDialog;
    CallbackList<> AfterShowDialog;
    // NewWord, OldWord, SelStart (0-based, in the text corrected so far), TextBoxRefNo, RefId, RefNo.
    CallbackList<const QString&, const QString&, int32_t, int32_t, const QString&, int32_t> SpellingChanged;

private:
    bool IsEnglishLanguage();
    void RestoreOptions();
    void CloseClass();

    std::shared_ptr<platform::WordApplication> m_objWord;
    std::shared_ptr<platform::WordDocument> m_objDoc;
    std::shared_ptr<platform::WordDictionary> m_objCustDict;
    std::unique_ptr<clsDictionary> m_replaceAll;
    std::unique_ptr<clsDictionary> m_ignoreAll;
    int32_t mlStatusFlag = 1;
    bool mbLoaded = false;
    std::unique_ptr<abiSpellingDialog> m_dialog;
    bool mbSavedUpper = true;
    bool mbSavedDigits = true;
    bool mbSavedAddresses = true;
    bool mbEnglish = false;
    bool mbCustDictAvail = false;
};
