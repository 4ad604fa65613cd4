/*
 * Checks the colour conversions and the validator against tables of known codes, covering round
 * trips, numbers out of range and the exact message for each kind of fault. The validator cases
 * run once quietly and once aloud against a scripted user interface that records message boxes.
 */
#include "app/project/modColorCode.h"

#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"

#include <gtest/gtest.h>

TEST(ColorCode, ValueToCodeAndBack)
{
    struct Case {
        int32_t value;
        const char* code;
        int16_t r, g, b;
    };
    // 0x123456 has three different bytes, so it shows a wrong byte order that 0 or 0xFFFFFF would
    // hide.
    const Case cases[] = {
        {255, "#FF0000", 255, 0, 0},          {0, "#000000", 0, 0, 0},          {0x123456, "#563412", 0x56, 0x34, 0x12},
        {0xFFFFFF, "#FFFFFF", 255, 255, 255}, {0x00FF00, "#00FF00", 0, 255, 0},
    };
    for (const Case& c : cases) {
        // No part can be -1, so the checks below also prove that each one was written.
        int16_t r = -1, g = -1, b = -1;
        EXPECT_EQ(ColorToHexCode(c.value, r, g, b), QString::fromLatin1(c.code)) << c.value;
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
        int16_t r2 = -1, g2 = -1, b2 = -1;
        EXPECT_EQ(HexCodeToColor(QString::fromLatin1(c.code), r2, g2, b2), c.value);
        // Small letters must decode to the same value as capitals.
        EXPECT_EQ(HexCodeToColor(QString::fromLatin1(c.code).toLower(), r2, g2, b2), c.value);
        EXPECT_EQ(r2, c.r);
    }
}

TEST(ColorCode, SystemColourIsAnInvalidArgument)
{
    // As a signed number 0x80000005 is negative; 0x1000000 is one above the highest colour, and -1
    // is one below the lowest.
    for (int32_t bad : {static_cast<int32_t>(0x80000005u), 0x1000000, -1}) {
        try {
            ColorToHexCode(bad);
            FAIL() << bad;
        } catch (const NumberedError& e) {
            EXPECT_EQ(e.Number(), 5);
        }
    }
}

TEST(ColorCode, ValidationReportsTheFirstFault)
{
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"#a1B2c3", nullptr},
        {"1234567", "The hash '#' prefix must be the first character."},
        {"#12#4", "Only one hash '#' character is allowed."},
        {"#12345",
         "Incorrect length. All HexColorCodes must be exactly 7\r\ncharacters long including the hash '#' prefix."},
        {"#12G456", "Invalid character 'G'."},
        {"", "The hash '#' prefix must be the first character."},
    };
    for (const Case& c : cases) {
        // A new scripted interface for each case starts with no messages, so the count of one
        // below belongs to this code alone.
        ScopedScriptedUi ui;
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(ValidateHexColorCode(code, true), c.message == nullptr) << c.code;
        // The quiet call has to come first, while the list of messages is still empty.
        EXPECT_TRUE(ui.ui.shown.empty());
        EXPECT_EQ(ValidateHexColorCode(code, false), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(ui.ui.shown.size(), 1u);
            EXPECT_EQ(ui.ui.shown[0].prompt, QString::fromLatin1(c.message));
            EXPECT_EQ(ui.ui.shown[0].style, 48);
            EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("InValid HexColorCode:"));
            // The 7 is a marker: it must survive, because a refused code leaves the parts alone.
            int16_t r = 7, g = 7, b = 7;
            EXPECT_EQ(HexCodeToColor(code, r, g, b), 0);
            EXPECT_EQ(r, 7);
        } else {
            EXPECT_TRUE(ui.ui.shown.empty());
        }
    }
}
