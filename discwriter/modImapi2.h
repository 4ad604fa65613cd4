#pragma once
// The texts of the disc-burning service's result codes.
#include <QString>
#include <cstdint>
#include <vector>

// The English text of a result code, " (", the code in upper-case hexadecimal and
// ")"; a code the service does not list gives "Unknown Error.".
QString ImapiErrorText(int32_t lCode);
// Whether the code has a text of its own.
bool ImapiCodeIsListed(int32_t lCode);
// Every listed code, in ascending order of its unsigned value.
const std::vector<uint32_t>& ImapiListedCodes();
