#pragma once
// The two per-project flags of a page set: whether the build makes it and
// whether its output must be made again. They follow one rule in every mode:
// a new project builds and is clean; a project file stores both; resetting the
// object's own defaults marks it dirty and keeps Generate; resetting all
// defaults builds and marks dirty. Only a project file holds them.
#include "model/abiPropertyIO.h"

#include <QString>
#include <cstdint>

namespace modPageFlags {
void ReadFlags(abiPropertyIO& store, int32_t mode, bool& generate, bool& dirty, const QString& dirtyKey);
void WriteFlags(abiPropertyIO& store, int32_t mode, bool generate, bool dirty, const QString& dirtyKey);
} // namespace modPageFlags
