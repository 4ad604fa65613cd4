#pragma once
// Twips arithmetic shared by the library's dialogs: a fixed 15 twips per pixel, and
// the fixed frame of a dialog window (borders and title bar), so a window laid out
// by its outer size in twips gets the same client area on every screen.
#include "platform/core/Rounding.h"

#include <cstdint>

namespace formmetrics {

constexpr int kTwipsPerPixel = 15;
// Left plus right border of a fixed dialog, and top border, title bar and bottom border.
constexpr int32_t kNonClientWidth = 6 * kTwipsPerPixel;
constexpr int32_t kNonClientHeight = 27 * kTwipsPerPixel;

// To the nearest whole number, halves to the even neighbour.
inline int32_t RoundEven(double v)
{
    return static_cast<int32_t>(platform::BankersRound(v));
}

inline int TwipsToPixels(double twips)
{
    return static_cast<int>(platform::BankersRound(twips / kTwipsPerPixel));
}

} // namespace formmetrics
