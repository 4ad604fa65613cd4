/*
 * Gives the settings pages a spelling checker without tying them to the program's own class.
 * NewSpellCheck takes one from the installed factory if there is one, and otherwise wraps clsSpell
 * in an adapter that forwards the calls and hands its two dialog events on.
 */
#include "app/views/abiSpellCheck.h"

#include "app/spelling/clsDictionary.h"
#include "app/spelling/clsSpell.h"
#include "app/spelling/modSpellingTools.h"

namespace {

// The program's checker behind the pages' interface.
class ProgramSpellCheck : public abiSpellCheck {
public:
    ProgramSpellCheck()
    {
        // The callbacks are looked up when the event fires, so the holder can set them after
        // construction. An empty one is skipped, because calling an empty std::function throws.
        m_spell.BeforeShowDialog.connect([this] {
            if (BeforeShowDialog)
                BeforeShowDialog();
        });
        m_spell.AfterShowDialog.connect([this] {
            if (AfterShowDialog)
                AfterShowDialog();
        });
    }
    void setCustDictAvail(bool bAvail) override { m_spell.setCustDictAvail(bAvail); }
    void InitClass() override { m_spell.InitClass(); }
    bool SpellCheck(const QString& sText, QString& sNewText, QWidget* owner, bool bIgnoreAllCaps,
                    int32_t lWordsWithNumbers, bool bIgnoreAddresses, bool bRaiseErrors, int32_t lFieldNo,
                    const QString& sKey, int32_t lItemNo) override
    {
        return m_spell.SpellCheck(sText, sNewText, owner, bIgnoreAllCaps, lWordsWithNumbers, bIgnoreAddresses,
                                  bRaiseErrors, lFieldNo, sKey, lItemNo);
    }

private:
    clsSpell m_spell;
};

} // namespace

SpellTools& ViewSpellTools()
{
    // One instance serves the whole process, so an installed factory stays in force until it is
    // cleared.
    static SpellTools tools;
    return tools;
}

std::unique_ptr<abiSpellCheck> NewSpellCheck(bool& bCustDictAvail)
{
    auto& tools = ViewSpellTools();
    if (tools.factory) {
        bCustDictAvail = tools.customDictionaryAvailable;
        return tools.factory();
    }
    // On this path bCustDictAvail keeps the caller's value.
    if (!SpellingToolsAvailable())
        return nullptr;
    const auto dict = ProgramDictionaryFile();
    bCustDictAvail = dict && dict->Available();
    return std::make_unique<ProgramSpellCheck>();
}
