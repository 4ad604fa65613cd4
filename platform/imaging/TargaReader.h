#pragma once
// The Targa reader: colour-mapped, true-colour and grey pictures, plain or run-length,
// their rows top to bottom whichever way the file stores them.
#include "platform/imaging/Reader.h"

namespace imaging::codec {

// The dispatcher's entry for Targa.
extern const Reader kTargaReader;

} // namespace imaging::codec
