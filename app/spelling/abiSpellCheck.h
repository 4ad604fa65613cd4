#pragma once
// The spelling checker of one command, as the text boxes use it: one checker per
// command, set up with setCustDictAvail and InitClass, then SpellCheck for each
// text. The program's checker is clsSpell; tests put scripted ones in its place.
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

class QWidget;

class abiSpellCheck {
public:
    virtual ~abiSpellCheck() = default;
    virtual void setCustDictAvail(bool bAvail) = 0;
    virtual void InitClass() = 0;
    // True when the text was changed; sNewText holds the text corrected so far, also
    // when it raises. With bRaiseError a failure is raised.
    virtual bool SpellCheck(const QString& sText, QString& sNewText, QWidget* fOwner, bool bIgnoreAllCaps,
                            int32_t eNumbersInWordOpt, bool bIgnoreAddresses, bool bRaiseError, int32_t TextBoxRefNo,
                            const QString& RefId, int32_t RefNo) = 0;
    // 1 finished, 2 the rest of the text skipped, 3 cancelled or no engine.
    virtual int32_t StatusFlag() const = 0;

    // The checker's events, set by its holder.
    std::function<void()> BeforeShowDialog;
    std::function<void()> AfterShowDialog;
    // NewWord, OldWord, SelStart (in the text corrected so far), TextBoxRefNo, RefId, RefNo.
    std::function<void(const QString&, const QString&, int32_t, int32_t, const QString&, int32_t)> SpellingChanged;
};

// The program's checker (clsSpell), not yet set up.
std::unique_ptr<abiSpellCheck> CreateSpellCheck();
// True when the program's custom dictionary file is there to add words to.
bool ProgramCustDictAvail();
// The message of a spelling check that could not complete: the error's description
// and number (lUnnumbered for an error that carries none).
void ShowSpellCheckError(const std::exception& e, int32_t lUnnumbered = 0);
