/*
 * Hands out spelling checkers, from the factory in the one static SpellTools when it is set, else
 * from the program's own tools.
 */
#include "app/views/modViewSpellTools.h"

#include "app/spelling/modSpellingTools.h"

SpellTools& ViewSpellTools()
{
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
    bCustDictAvail = ProgramCustDictAvail();
    return CreateSpellCheck();
}
