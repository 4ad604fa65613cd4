/*
 * Turns a colour number into its "#RRGGBB" text and back again. In the number red is the lowest
 * byte, while in the text it comes first, so both directions swap the outer pairs of digits.
 * Decoding runs the validator quietly before it reads a digit; encoding instead raises an error
 * for a number out of range.
 */
#include "app/project/modColorCode.h"

#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"

QString ColorToHexCode(int32_t lColor, int16_t& iRed, int16_t& iGreen, int16_t& iBlue)
{
    // The limit keeps the number within six digits; 0x1000000 would give seven, and the fixed
    // positions below would cut the wrong pairs.
    if (lColor < 0 || lColor > 0xFFFFFF)
        RaiseError(5, QStringLiteral("ColorToHexCode"));
    // Six digits in the value's byte order (blue, green, red), then swapped to red, green, blue.
    const QString digits = QStringLiteral("%1").arg(lColor, 6, 16, QLatin1Char('0')).toUpper();
    // With 0x123456 the digits are "123456": red is 56 (86), green 34 (52), blue 12 (18), and the
    // code becomes "#563412".
    iRed = static_cast<int16_t>(digits.mid(4, 2).toInt(nullptr, 16));
    iGreen = static_cast<int16_t>(digits.mid(2, 2).toInt(nullptr, 16));
    iBlue = static_cast<int16_t>(digits.mid(0, 2).toInt(nullptr, 16));
    return QLatin1Char('#') + digits.mid(4, 2) + digits.mid(2, 2) + digits.mid(0, 2);
}

QString ColorToHexCode(int32_t lColor)
{
    int16_t r = 0, g = 0, b = 0;
    return ColorToHexCode(lColor, r, g, b);
}

int32_t HexCodeToColor(const QString& sCode, int16_t& iRed, int16_t& iGreen, int16_t& iBlue)
{
    // The result 0 is also the value of "#000000", so a caller that must tell the two apart has to
    // validate the code itself.
    if (!ValidateHexColorCode(sCode, true))
        return 0;
    iRed = static_cast<int16_t>(sCode.mid(1, 2).toInt(nullptr, 16));
    iGreen = static_cast<int16_t>(sCode.mid(3, 2).toInt(nullptr, 16));
    iBlue = static_cast<int16_t>(sCode.mid(5, 2).toInt(nullptr, 16));
    return iRed + 256 * iGreen + 65536 * iBlue;
}

bool ValidateHexColorCode(const QString& sCode, bool bQuiet)
{
    QString fault;
    static const QString allowed = QStringLiteral("#0123456789abcdefABCDEF");
    // The order of the tests decides which fault is reported: "#12#4" is also too short, but the
    // second hash is found first.
    if (!sCode.startsWith(QLatin1Char('#'))) {
        fault = QStringLiteral("The hash '#' prefix must be the first character.");
    } else if (sCode.indexOf(QLatin1Char('#'), 1) >= 0) {
        fault = QStringLiteral("Only one hash '#' character is allowed.");
    } else if (sCode.size() != 7) {
        fault = QStringLiteral("Incorrect length. All HexColorCodes must be exactly 7\r\n"
                               "characters long including the hash '#' prefix.");
    } else {
        for (QChar c : sCode) {
            if (!allowed.contains(c)) {
                fault = QStringLiteral("Invalid character '") + c + QStringLiteral("'.");
                break;
            }
        }
    }
    if (fault.isEmpty())
        return true;
    if (!bQuiet)
        Ui().MsgBox(fault, 48, QStringLiteral("InValid HexColorCode:"));
    return false;
}
