/*
 * Puts the spelling engine clsSpell behind the interface that the text boxes use, and reports
 * checks that fail. Calls go straight down to the engine, and its events come back up through the
 * callbacks that the holder has set. The dictionary question and the error message are free
 * functions, so they need no checker.
 */
#include "app/spelling/abiSpellCheck.h"

#include "app/spelling/clsDictionary.h"
#include "app/spelling/clsSpell.h"
#include "app/spelling/modSpellingTools.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"

namespace {

// clsSpell behind the text boxes' interface: its events pass through to the holder's.
class ProgramSpellCheck : public abiSpellCheck {
public:
    ProgramSpellCheck()
    {
        // The callback is looked up when the event comes, not when it is connected, so the holder
        // may set or replace it after construction; an empty one is skipped, as calling it would
        // throw.
        m_spell.BeforeShowDialog.connect([this] {
            if (BeforeShowDialog)
                BeforeShowDialog();
        });
        m_spell.AfterShowDialog.connect([this] {
            if (AfterShowDialog)
                AfterShowDialog();
        });
        m_spell.SpellingChanged.connect(
            [this](const QString& n, const QString& o, int32_t s, int32_t f, const QString& id, int32_t no) {
                if (SpellingChanged)
                    SpellingChanged(n, o, s, f, id, no);
            });
    }
    void setCustDictAvail(bool bAvail) override { m_spell.setCustDictAvail(bAvail); }
    void InitClass() override { m_spell.InitClass(); }
    bool SpellCheck(const QString& sText, QString& sNewText, QWidget* fOwner, bool bIgnoreAllCaps,
                    int32_t eNumbersInWordOpt, bool bIgnoreAddresses, bool bRaiseError, int32_t TextBoxRefNo,
                    const QString& RefId, int32_t RefNo) override
    {
        return m_spell.SpellCheck(sText, sNewText, fOwner, bIgnoreAllCaps, eNumbersInWordOpt, bIgnoreAddresses,
                                  bRaiseError, TextBoxRefNo, RefId, RefNo);
    }
    int32_t StatusFlag() const override { return m_spell.StatusFlag(); }

private:
    clsSpell m_spell;
};

} // namespace

std::unique_ptr<abiSpellCheck> CreateSpellCheck()
{
    return std::make_unique<ProgramSpellCheck>();
}

bool ProgramCustDictAvail()
{
    // No dictionary file object counts as not available.
    const auto dict = ProgramDictionaryFile();
    return dict && dict->Available();
}

void ShowSpellCheckError(const std::exception& e, int32_t lUnnumbered)
{
    // The pointer form of the cast gives null for other exceptions instead of throwing, and those
    // fall back to what() and lUnnumbered. A NumberedError with number 5 ends the message in "-
    // (5)".
    const auto* ne = dynamic_cast<const NumberedError*>(&e);
    const QString desc = ne ? ne->Description() : QString::fromUtf8(e.what());
    const int32_t number = ne ? ne->Number() : lUnnumbered;
    Ui().MsgBox(QStringLiteral("Error: Could not complete spell check.\r\n\r\n") + desc + QStringLiteral("- (") +
                    QString::number(number) + QStringLiteral(")"),
                vbExclamation, QStringLiteral("Spell Check"));
}
