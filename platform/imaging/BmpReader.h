#pragma once
// The BMP reader: every header version, its masks and palette, and its rows (plain or
// run-length) top to bottom whichever way the file stores them.
#include "platform/imaging/Reader.h"

namespace imaging::codec {

// The dispatcher's entry for BMP.
extern const Reader kBmpReader;

} // namespace imaging::codec
