#include "app/views/abiSpellCheck.h"

SpellTools& ViewSpellTools()
{
    static SpellTools tools;
    return tools;
}
