#pragma once
// A small file that holds one 32-bit value, least significant byte first.
#include <QString>
#include <cstdint>

// Replaces the file through a temporary file beside it; failures are not reported.
void WriteValueFile(const QString& sPath, int32_t lValue);
// True with the value of the file's first four bytes; False and 0 when the file is
// missing, shorter than four bytes or cannot be read.
bool ReadValueFile(const QString& sPath, int32_t& lValue);
