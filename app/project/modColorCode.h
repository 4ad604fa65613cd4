#pragma once
// Colour values (0x00BBGGRR) and the "#RRGGBB" codes that pages and settings show.
#include <QString>
#include <cstdint>

// "#" and the red, green and blue parts in two capital hexadecimal digits each; the
// parts are also returned. A value outside 0..0xFFFFFF raises the invalid-argument
// error (5).
QString ColorToHexCode(int32_t lColor, int16_t& iRed, int16_t& iGreen, int16_t& iBlue);
QString ColorToHexCode(int32_t lColor);

// The colour value of a code, or 0 when the code is not valid (the parts are then
// left unchanged).
int32_t HexCodeToColor(const QString& sCode, int16_t& iRed, int16_t& iGreen, int16_t& iBlue);

// True when the code is valid; unless bQuiet, the first fault is reported in a message box.
bool ValidateHexColorCode(const QString& sCode, bool bQuiet);
