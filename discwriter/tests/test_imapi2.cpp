/*
 * Pins the messages and the code list for disc-burning errors. The first test compares whole
 * messages for chosen codes, listed and unlisted. The second rebuilds the full list from ranges,
 * compares it with ImapiListedCodes and then asks ImapiErrorText for each listed code. Codes are
 * written unsigned here, and those taken from the tables are cast to int32_t for the call.
 */
#include "discwriter/modImapi2.h"

#include <gtest/gtest.h>

TEST(ImapiErrorText, TextsAndCodes)
{
    struct Row {
        uint32_t code;
        const char* text;
    };
    // A code without a text of its own still gets its hexadecimal number appended: C0AAB107 falls
    // between the listed C0AAB106 and C0AAB108, so it reads as unknown.
    const Row rows[] = {
        {0, "Unknown Error. (0)"},
        {0xC0AAB107u, "Unknown Error. (C0AAB107)"},
        {0xC0AA0202u, "There is no media in the device. (C0AA0202)"},
        {0xC0AA0408u, "The client name is not valid. (C0AA0408)"},
        {0xC0AA0606u, "Only blank CD-R/RW media is supported. (C0AA0606)"},
        {0xC0AA020Eu, "The device failed to accept the command within the timeout period. (C0AA020E)"},
        {0x80AA0A05u, " The disc-burning service reported an error. (80AA0A05)"},
        {0x80070015u, "Unknown Error. (80070015)"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ImapiErrorText(int32_t(r.code)), QString::fromUtf8(r.text)) << std::hex << r.code;
    // The number is printed without leading zeros, so 0x00AA0004 ends in (AA0004).
    EXPECT_TRUE(ImapiErrorText(0x00AA0004).endsWith(QStringLiteral("(AA0004)")));
    EXPECT_FALSE(ImapiErrorText(0x00AA0004).startsWith(QStringLiteral("Unknown")));
}

TEST(ImapiErrorText, ExactlyTheListedCodesHaveTexts)
{
    const auto& codes = ImapiListedCodes();
    ASSERT_EQ(codes.size(), 144u);
    const std::pair<uint32_t, uint32_t> ranges[] = {
        {0x00AA0004, 0x00AA0006}, {0x00AA0200, 0x00AA0200}, {0x00AA0302, 0x00AA0302}, {0x00AA0A08, 0x00AA0A08},
        {0x80AA0900, 0x80AA0908}, {0x80AA0A00, 0x80AA0A07}, {0x80AA0A09, 0x80AA0A0A}, {0xC0AA0002, 0xC0AA0003},
        {0xC0AA0007, 0xC0AA0007}, {0xC0AA0201, 0xC0AA0211}, {0xC0AA02FF, 0xC0AA0301}, {0xC0AA0400, 0xC0AA0408},
        {0xC0AA0500, 0xC0AA050F}, {0xC0AA0600, 0xC0AA0604}, {0xC0AA0606, 0xC0AA0607}, {0xC0AA0609, 0xC0AA060A},
        {0xC0AA060D, 0xC0AA0610}, {0xC0AA0909, 0xC0AA090B}, {0xC0AAB100, 0xC0AAB106}, {0xC0AAB108, 0xC0AAB10B},
        {0xC0AAB110, 0xC0AAB113}, {0xC0AAB118, 0xC0AAB11A}, {0xC0AAB120, 0xC0AAB121}, {0xC0AAB128, 0xC0AAB12A},
        {0xC0AAB130, 0xC0AAB132}, {0xC0AAB138, 0xC0AAB13B}, {0xC0AAB140, 0xC0AAB142}, {0xC0AAB148, 0xC0AAB14A},
        {0xC0AAB150, 0xC0AAB15E}, {0xC0AAB200, 0xC0AAB203}};
    // The comparison goes element by element, so the order of the list is pinned too, not just its
    // content.
    std::vector<uint32_t> expected;
    for (const auto& [a, b] : ranges)
        for (uint32_t c = a; c <= b; ++c)
            expected.push_back(c);
    EXPECT_EQ(codes, expected);
    int blanks = 0;
    for (uint32_t c : codes)
        blanks += ImapiErrorText(int32_t(c)).startsWith(QLatin1Char(' ')) ? 1 : 0;
    EXPECT_EQ(blanks, 6);
}
