#pragma once
// Twips, the unit the forms and controls measure in: a fixed 15 twips to the
// pixel, and one rule for turning twips into whole pixels.
#include "platform/core/Rounding.h"

#include <cstdint>

namespace platform {

constexpr int kTwipsPerPixel = 15;

inline double TwipsToPixels(double twips)
{
    return twips / kTwipsPerPixel;
}
// To the nearest whole pixel, halves to the even neighbour, as the forms runtime rounded.
inline int TwipsToPixelsRounded(double twips)
{
    return static_cast<int>(BankersRound(twips / kTwipsPerPixel));
}
inline int32_t PixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

} // namespace platform
