#pragma once
// What the settings pages need of the caption spelling checker: one checker per
// check, made by the program's factory, and its two dialog events. Until the
// program installs a factory the spelling tools count as unavailable.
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
    std::function<std::unique_ptr<abiSpellCheck>()> factory;
    // The custom dictionary is enabled and loaded.
    bool customDictionaryAvailable = false;
};
// The program's spelling tools; an empty factory means they are not available.
SpellTools& ViewSpellTools();
