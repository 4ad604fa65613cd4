/*
 * Runs a checking session against a word processor object: SpellCheck cuts the text into tokens,
 * tests each word token, and puts a word the processor rejects to a modal dialog whose answer
 * decides what happens to it. InitClass has to succeed first, otherwise SpellCheck only reports
 * and returns. The ignore-all and replace-all lists last until CloseClass or the next InitClass,
 * so an answer given for one text holds for later ones too. mlStatusFlag carries the outcome of a
 * check: 1 means go on, 2 follows rvNext, 3 follows cancel or a failed check.
 */
#include "app/spelling/clsSpell.h"

#include "app/spelling/clsWordParser.h"
#include "app/spelling/frmSpellingDialog.h"
#include "app/spelling/modSpellingTools.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/spelling/WordApplication.h"

namespace {

// A function-local static is built on first use, so the slot also works when it is set while other
// globals are still being initialised.
SpellingDialogFactory& FactorySlot()
{
    static SpellingDialogFactory factory;
    return factory;
}

const int32_t kEnglishLanguages[] = {1033, 2057, 3081, 10249, 4105, 9225, 6153, 8201, 5129, 13321, 7177, 11273, 12297};

} // namespace

void SetSpellingDialogFactory(SpellingDialogFactory factory)
{
    FactorySlot() = std::move(factory);
}
// An empty factory selects the built-in dialog, so installing an empty one brings the default
// back.
SpellingDialogFactory SpellingDialogFactoryInForce()
{
    if (FactorySlot())
        return FactorySlot();
    return [] { return std::make_unique<frmSpellingDialog>(); };
}

clsSpell::clsSpell() = default;

clsSpell::~clsSpell()
{
    CloseClass();
}

void clsSpell::InitClass()
{
    // Fresh lists on each call: answers remembered from an earlier session are dropped here.
    m_replaceAll = std::make_unique<clsDictionary>();
    m_ignoreAll = std::make_unique<clsDictionary>();
    mlStatusFlag = 1;
    try {
        m_objWord = platform::CurrentWordProcessor().Create();
        if (!m_objWord)
            RaiseError(429);
        m_objWord->setVisible(false);
        m_objDoc = m_objWord->DocumentsAdd();
        mbEnglish = IsEnglishLanguage();
        mbLoaded = true;
    } catch (const NumberedError&) {
        // CloseClass also frees both word lists, which SpellCheck uses without a null test; its
        // check of mbLoaded at the top keeps it away from them.
        mbLoaded = false;
        CloseClass();
        return;
    }
    // The custom dictionary is optional: if it cannot be added, the session stays loaded and only
    // adding words is switched off.
    if (mbCustDictAvail) {
        try {
            m_objCustDict = m_objWord->CustomDictionariesAdd(ProgramDictionaryFile()->FilePath());
        } catch (const NumberedError&) {
            m_objCustDict.reset();
        }
        if (!m_objCustDict)
            mbCustDictAvail = false;
    }
}

bool clsSpell::IsEnglishLanguage()
{
    int32_t language = 0;
    try {
        language = m_objWord->Language();
    } catch (const NumberedError&) {
        return false;
    }
    for (int32_t id : kEnglishLanguages)
        if (id == language)
            return true;
    return false;
}

void clsSpell::RestoreOptions()
{
    if (!m_objWord)
        return;
    // Options() gives a reference, so these assignments act on the word processor itself.
    // SpellCheck fills the mbSaved members before it changes anything, and calls this on its early
    // return, at its normal end and in its catch.
    platform::WordOptions& options = m_objWord->Options();
    options.IgnoreUppercase = mbSavedUpper;
    options.IgnoreMixedDigits = mbSavedDigits;
    options.IgnoreInternetAndFileAddresses = mbSavedAddresses;
}

bool clsSpell::SpellCheck(const QString& sOriginal, QString& sNewText, QWidget* fOwner, bool bIgnoreAllCaps,
                          int32_t eNumbersInWordOpt, bool bIgnoreInternetAndFileAddresses, bool bRaiseError,
                          int32_t TextBoxRefNo, const QString& RefId, int32_t RefNo)
{
    bool changed = false;
    // The same number also goes to the parser as its mode. With 0, "abc12" stays one token marked
    // HasNumbers and is then passed over instead of checked.
    const bool skipNumbers = eNumbersInWordOpt == 0;
    if (!mbLoaded || !m_objWord) {
        Ui().MsgBox(QStringLiteral("Hunspell could not be Loaded."), vbExclamation, QStringLiteral("Spell Check"));
        mlStatusFlag = 3;
        return false;
    }
    // This returns before the options are touched, so there is nothing to restore.
    if (sOriginal.trimmed().isEmpty()) {
        mlStatusFlag = 1;
        return false;
    }
    platform::WordOptions& options = m_objWord->Options();
    mbSavedUpper = options.IgnoreUppercase;
    mbSavedDigits = options.IgnoreMixedDigits;
    mbSavedAddresses = options.IgnoreInternetAndFileAddresses;
    options.IgnoreUppercase = bIgnoreAllCaps;
    options.IgnoreMixedDigits = false;
    options.IgnoreInternetAndFileAddresses = bIgnoreInternetAndFileAddresses;

    clsTokens tokens;
    try {
        clsWordParser parser;
        parser.setLanguageIsEnglish(mbEnglish);
        tokens = parser.ParseAll(sOriginal, eNumbersInWordOpt);
        if (!tokens.HasWordsToSpellCheck()) {
            mlStatusFlag = 1;
            RestoreOptions();
            return false;
        }
        if (!m_dialog) {
            const SpellingDialogFactory factory = SpellingDialogFactoryInForce();
            if (factory)
                m_dialog = factory();
            if (!m_dialog)
                RaiseError(5, QStringLiteral("clsSpell"), QStringLiteral("The spelling dialog is not available."));
        }
        // 1-based start of the current token in the text corrected so far. In "helo wrld",
        // replacing "helo" by "hello" moves it to 6 and the space moves it to 7, so the second
        // word is reported at 0-based 6.
        int32_t position = 1;
        mlStatusFlag = 1;
        auto replace = [&](clsToken& token, const QString& sNew) {
            // Raised before setText, because token.Text() must still be the old word when the
            // handlers receive it.
            SpellingChanged.raise(sNew, token.Text(), position - 1, TextBoxRefNo, RefId, RefNo);
            token.setText(sNew);
            changed = true;
        };
        for (const auto& token : tokens) {
            if (mlStatusFlag != 1)
                break;
            if (token->IsWord()) {
                // A word typed with separate accents is the same word as the composed one.
                const QString word = token->Text().normalized(QString::NormalizationForm_C);
                bool check = !(token->HasNumbers() && skipNumbers);
                if (m_ignoreAll->Exists(word))
                    check = false;
                QString replacement;
                // A replace-all entry applies even to a word that check would skip; the word
                // processor is asked only when there is no such entry.
                if (m_replaceAll->Exists(word, replacement)) {
                    replace(*token, replacement);
                } else if (check && !m_objWord->CheckSpelling(word)) {
                    m_dialog->setWordApplication(m_objWord);
                    m_dialog->setCustDictWordObj(m_objCustDict);
                    m_dialog->setNotInDictionaryTheWord(word);
                    int32_t start = 0, length = 0;
                    // start comes back 1-based and the dialog wants 0-based, hence the subtraction
                    // below. The joined text already holds earlier replacements.
                    m_dialog->setNotInDictionaryText(tokens.GetAll(token.get(), start, length));
                    m_dialog->setAddEnabled(mbCustDictAvail);
                    m_dialog->setSelStart(start - 1);
                    m_dialog->setSelLength(length);
                    m_dialog->setSuggestions(m_objWord->GetSpellingSuggestions(word).Items);

                    BeforeShowDialog.raise();
                    m_dialog->ShowModal(fOwner);
                    AfterShowDialog.raise();
                    Ui().DoEvents();
                    // Takes back whichever dictionary object the dialog ended up with. The dialog
                    // is kept for the next word, so its own reference is cleared.
                    m_objCustDict = m_dialog->CustDictWordObj();
                    m_dialog->setCustDictWordObj(nullptr);
                    const QString chosen = m_dialog->ReplacementWord();
                    switch (m_dialog->ReturnValue()) {
                    case rvIgnore:
                    case rvAdd: mlStatusFlag = 1; break;
                    case rvIgnoreAll:
                        // Stored in composed form, the form the lookup above uses.
                        m_ignoreAll->Add(word, word, false);
                        mlStatusFlag = 1;
                        break;
                    case rvReplaceAll:
                        // An empty replacement is neither remembered nor applied: the word stays
                        // and the check goes on.
                        if (!chosen.isEmpty())
                            m_replaceAll->Add(word, chosen, false);
                        [[fallthrough]];
                    case rvReplace:
                        if (!chosen.isEmpty())
                            replace(*token, chosen);
                        mlStatusFlag = 1;
                        break;
                    // A status other than 1 ends the loop before the next token; corrections made
                    // up to then still reach sNewText.
                    case rvNext: mlStatusFlag = 2; break;
                    case rvCancel: mlStatusFlag = 3; break;
                    default: break;
                    }
                }
            }
            position += static_cast<int32_t>(token->Text().size());
        }
        // sNewText is left alone when nothing changed, so callers must look at the return value
        // first.
        if (changed)
            sNewText = tokens.GetAll();
        RestoreOptions();
        return changed;
    } catch (const NumberedError& e) {
        mlStatusFlag = 3;
        RestoreOptions();
        // The holder was told of every correction made so far: give it the text that holds them.
        if (changed)
            sNewText = tokens.GetAll();
        if (bRaiseError)
            throw;
        Ui().MsgBox(e.Description() + QStringLiteral(" - (") + QString::number(e.Number()) + QStringLiteral(")"),
                    vbExclamation, QStringLiteral("SpellCheck"));
        return false;
    }
}

void clsSpell::CloseClass()
{
    // Separate try blocks: a dictionary that cannot be deleted does not keep the document from
    // being closed.
    try {
        if (m_objCustDict)
            m_objCustDict->Delete();
    } catch (const NumberedError&) {}
    try {
        if (m_objDoc)
            m_objDoc->Close(0);
        // The word processor is told to quit only when no document is left open in it, so the
        // session's own document has to be closed first.
        if (m_objWord && m_objWord->DocumentsCount() == 0)
            m_objWord->Quit(0);
    } catch (const NumberedError&) {}
    m_objCustDict.reset();
    m_objDoc.reset();
    m_objWord.reset();
    mbLoaded = false;
    m_dialog.reset();
    m_replaceAll.reset();
    m_ignoreAll.reset();
}
