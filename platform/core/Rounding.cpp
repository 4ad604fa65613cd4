/*
 * Rounds doubles with halves to even and narrows them to 16 or 32 bits, raising on overflow.
 */
#include "platform/core/Rounding.h"

#include "platform/core/NumberedError.h"

#include <cmath>

namespace platform {

double BankersRound(double value)
{
    if (!std::isfinite(value))
        return value;
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff > 0.5)
        return lower + 1.0;
    if (diff < 0.5)
        return lower;
    // Exactly half: 3.5 has the odd lower 3 and gives 4; -2.5 has the even lower -2 after its
    // floor of -3 is raised.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

int16_t RoundToInt16(double value)
{
    const double r = BankersRound(value);
    // Negated so that NaN, which fails both comparisons, raises too.
    if (!(r >= -32768.0 && r <= 32767.0))
        RaiseError(6);
    return static_cast<int16_t>(r);
}

int32_t RoundToInt32(double value)
{
    const double r = BankersRound(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        RaiseError(6);
    return static_cast<int32_t>(r);
}

} // namespace platform
