#pragma once
// What the settings pages need of the caption spelling checker: one checker per
// check and its two dialog events. The program's checker (clsSpell) is used while
// the program's spelling tools are available; tests install a factory of their own.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

class abiSpellCheck {
public:
    virtual ~abiSpellCheck() = default;
    virtual void setCustDictAvail(bool bAvail) = 0;
    virtual void InitClass() = 0;
    // True when the text was changed; the changed text (also the part corrected
    // before a failure) is in sNewText. With bRaiseErrors a failure is raised.
    virtual bool SpellCheck(const QString& sText, QString& sNewText, QWidget* owner, bool bIgnoreAllCaps,
                            int32_t lWordsWithNumbers, bool bIgnoreAddresses, bool bRaiseErrors, int32_t lFieldNo,
                            const QString& sKey, int32_t lItemNo) = 0;

    // The checker's events, set by its holder.
    std::function<void()> BeforeShowDialog;
    std::function<void()> AfterShowDialog;
};

struct SpellTools {
    // Installed by tests; when empty the program's checker is used.
    std::function<std::unique_ptr<abiSpellCheck>()> factory;
    bool customDictionaryAvailable = false;
};
SpellTools& ViewSpellTools();
// A checker for one check, or none when the spelling tools are not available.
std::unique_ptr<abiSpellCheck> NewSpellCheck(bool& bCustDictAvail);
