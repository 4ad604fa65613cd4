#pragma once
// Rounding as the Windows runtime did it: to the nearest whole number, halves to even.
#include <cstdint>

namespace platform {
// Nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double BankersRound(double value);
// Rounded (halves to even) and range-checked; raises 6 (overflow) outside the
// type's range or for a value that is not a number.
int16_t RoundToInt16(double value);
int32_t RoundToInt32(double value);
} // namespace platform
