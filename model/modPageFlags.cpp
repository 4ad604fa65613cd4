/*
 * Translates the mode into values for the two flags. The store is used in project mode alone, and
 * the caller names the key of its dirty flag.
 */
#include "model/modPageFlags.h"

namespace modPageFlags {

void ReadFlags(abiPropertyIO& s, int32_t mode, bool& generate, bool& dirty, const QString& dirtyKey)
{
    switch (mode) {
    case enuModeNewProject:
        generate = true;
        dirty = false;
        break;
    case enuModeProject:
        generate = modPropertyIO::ReadBoolean(s, QStringLiteral("Generate"), true);
        dirty = modPropertyIO::ReadBoolean(s, dirtyKey, false);
        break;
    // Here generate is not assigned, so the caller's variable keeps its value; an unlisted mode
    // leaves both flags as they were.
    case enuModeOwnDefaults: dirty = true; break;
    case enuModeAllDefaults:
        generate = true;
        dirty = true;
        break;
    default: break;
    }
}

void WriteFlags(abiPropertyIO& s, int32_t mode, bool generate, bool dirty, const QString& dirtyKey)
{
    if (mode != enuModeProject)
        return;
    s.WriteProperty(QStringLiteral("Generate"), Variant(generate), Variant(true));
    s.WriteProperty(dirtyKey, Variant(dirty), Variant(false));
}

} // namespace modPageFlags
