/*
 * Pins down the arithmetic between own numbers, Windows codes and raised numbers, and what a
 * raised error carries as number, source and description. Number checks sit at the edges of the
 * ranges, where an off-by-one would show. The raising tests put FAIL() after the call, so a call
 * that returns normally fails the test.
 */
#include "tools/gclZqkToolErrors.h"

#include <gtest/gtest.h>

namespace {
const auto& E = gclZqkToolErrors::instance();
}

TEST(NumberedErrors, NumberSpaces)
{
    EXPECT_EQ(E.ObjError(5001), int32_t(0x80040000u) + 5001);
    EXPECT_EQ(E.GetErrorCode(E.ObjError(5001)), 5001);
    // Code 2 has the classic file number 53, and the way back ends there: GetErrorCode(53) is 53,
    // not 2. Code 19 has none, so it is offset from the base and can be recovered.
    EXPECT_EQ(E.ApiError(2), 53);
    EXPECT_EQ(E.GetErrorCode(53), 53);
    EXPECT_EQ(E.ApiError(19), int32_t(0x800488B8u) + 19);
    EXPECT_EQ(E.GetErrorCode(E.ApiError(19)), 19);
    EXPECT_EQ(E.ApiError(0), -2147186504);
    EXPECT_TRUE(E.IsApiError(E.ApiError(0)));
    EXPECT_TRUE(E.IsObjError(E.ApiError(0)));
    EXPECT_EQ(E.GetErrorCode(E.ApiError(0)), 0);
    // The last own number is 0x8004FFFF; one more is outside the range.
    EXPECT_TRUE(E.IsObjError(-2147155969));
    EXPECT_FALSE(E.IsObjError(-2147155968));
    EXPECT_FALSE(E.IsApiError(int32_t(0x800488B8u) - 1));
    EXPECT_TRUE(E.IsObjError(int32_t(0x800488B8u) - 1));
    // One below the API base is still an own number: 35000 - 1 = 34999.
    EXPECT_EQ(E.GetErrorCode(int32_t(0x800488B8u) - 1), 34999);
    // 35000 + 30536 = 65536 lands on 0x80050000, just past the range, so GetErrorCode hands it
    // back unchanged.
    EXPECT_EQ(E.ApiError(30536), -2147155968);
    EXPECT_EQ(E.GetErrorCode(-2147155968), -2147155968);
}

TEST(NumberedErrors, OverflowRaisesSix)
{
    try {
        // 0x80040000 lies 262144 above the smallest int32_t, so -262144 still fits and -262145
        // overflows, which raises error 6.
        E.ObjError(-262145);
        FAIL();
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), 6);
    }
    EXPECT_NO_THROW(E.ObjError(-262144));
}

TEST(NumberedErrors, FullSourceMarksFirstPlace)
{
    EXPECT_EQ(E.FullSource("", "modA", "Proc"), "%^&#.modA.Proc");
    EXPECT_EQ(E.FullSource("Lib", "modA", "Proc"), "%^&#Lib.modA.Proc");
    // A source that already has the marker is returned as it is; otherwise each handler passed
    // would add its own place.
    EXPECT_EQ(E.FullSource("%^&#Lib.x.y", "modA", "Proc"), "%^&#Lib.x.y");
}

TEST(NumberedErrors, RaiseApiError)
{
    try {
        E.RaiseApiError(5);
        FAIL();
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), 70);
        EXPECT_EQ(e.Source(), "Strovik");
        EXPECT_EQ(e.Description(), "Permission denied");
    }
    try {
        E.RaiseApiError(1223);
        FAIL();
    } catch (const NumberedError& e) {
        // Code 1223 has no classic number, so the number is offset and the description is the
        // system's message, unlike code 5 above.
        EXPECT_EQ(e.Number(), int32_t(0x800488B8u) + 1223);
        EXPECT_EQ(e.Description(), E.FormatMsg(1223));
        EXPECT_FALSE(e.Description().isEmpty());
    }
    EXPECT_TRUE(E.FormatMsg(999999).isEmpty());
}

TEST(NumberedErrors, SystemMessageEnds)
{
    const struct {
        QString in, out;
    } cases[] = {
        {"Access is denied.\r\n", "Access is denied."},
        {"Two lines\r\nend\na", "Two lines\r\nenda"}, // a line feed and a letter: the letter stays
        {"x\n\r", "x"},
        {"ab\r", "ab"},
        {"\n", ""},
        {"", ""},
        {QString("cut") + QChar(0) + "rest\r\n", "cut"},
        {QString(255, 'm'), QString(255, 'm')},
        {QString(256, 'm'), ""}, // does not fit with its NUL
    };
    // The length limit counts the closing NUL: 255 characters pass, 256 give an empty text.
    for (const auto& c : cases)
        EXPECT_EQ(modErrors::TrimSystemMessage(c.in), c.out) << c.in.toStdString();
}

TEST(NumberedErrors, RaisingOwnNumbers)
{
    try {
        E.RaiseObjError(enuobePathIsTooLong);
        FAIL();
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), E.ObjError(5001));
        EXPECT_EQ(e.Source(), "");
        EXPECT_EQ(e.Description(), "Application-defined or object-defined error");
    }
    try {
        E.RaiseObjErrorEx(enuobeUnExpectedError, "Src", "Something failed");
        FAIL();
    } catch (const NumberedError& e) {
        EXPECT_EQ(E.GetErrorCode(e.Number()), 5999);
        EXPECT_EQ(e.Source(), "Src");
        EXPECT_EQ(e.Description(), "Something failed");
    }
    // Library error 5006 is raised as the plain number by its callers.
    EXPECT_FALSE(E.IsObjError(enuobeErrorLoadingHtmlHelp));
}
