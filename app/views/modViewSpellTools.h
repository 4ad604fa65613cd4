#pragma once
// How the settings pages get the caption spelling checker: the program's checker
// (clsSpell) while the program's spelling tools are available; tests install a
// factory of their own.
#include "app/spelling/abiSpellCheck.h"

#include <functional>
#include <memory>

struct SpellTools {
    // Installed by tests; when empty the program's checker is used.
    std::function<std::unique_ptr<abiSpellCheck>()> factory;
    bool customDictionaryAvailable = false;
};
SpellTools& ViewSpellTools();
// A checker for one check, or none when the spelling tools are not available.
std::unique_ptr<abiSpellCheck> NewSpellCheck(bool& bCustDictAvail);
