/*
 * Pins down how numbers round and how Variant values convert, print, order, multiply and divide.
 * Most tests walk a table of inputs and expected results, then check the failures by error number:
 * 6 for a result out of range, 13 for a text that does not convert, 94 for a Null that is
 * converted. Tests that read or print in the user's format hold a ScopedLocale for their whole
 * body, since the default locale is shared by the process.
 */
#include "platform/core/Rounding.h"
#include "platform/core/Variant.h"

#include "expect_error.h"

#include <QLocale>
#include <cmath>

namespace {
// Sets the user's locale for one test.
struct ScopedLocale {
    // The member is initialised before the body runs, so it holds the earlier default by the time
    // setDefault replaces it.
    explicit ScopedLocale(const QLocale& l) : saved(QLocale()) { QLocale::setDefault(l); }
    // Runs on an early exit too, so one test's locale does not leak into the next.
    ~ScopedLocale() { QLocale::setDefault(saved); }
    QLocale saved;
};
} // namespace

TEST(Rounding, HalvesGoToEven)
{
    // 2.5 lies midway between 2 and 3 and goes to the even 2, while 3.5 goes to 4. A double holds
    // 1e15 + 0.5 exactly, so that case is a true tie as well.
    const struct {
        double in, out;
    } cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},      {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {7, 7},    {1e15 + 0.5, 1e15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::BankersRound(c.in), c.out) << c.in;
}

TEST(Rounding, WholeNumberRangesRaiseOverflow)
{
    EXPECT_EQ(platform::RoundToInt16(32767.4), 32767);
    // The range applies after rounding: this tie goes to the even -32768 and fits, while 32767.5
    // goes to 32768 and does not.
    EXPECT_EQ(platform::RoundToInt16(-32768.5), -32768);
    EXPECT_NUMBERED_ERROR(platform::RoundToInt16(32767.5), 6);
    EXPECT_NUMBERED_ERROR(platform::RoundToInt16(-32768.51), 6);
    EXPECT_EQ(platform::RoundToInt32(2147483647.4), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(platform::RoundToInt32(-2147483648.5), -2147483647 - 1);
    EXPECT_NUMBERED_ERROR(platform::RoundToInt32(2147483647.5), 6);
    // NaN compares false with both bounds, so a range check has to turn it down explicitly or by
    // its form.
    EXPECT_NUMBERED_ERROR(platform::RoundToInt32(std::nan("")), 6);
}

TEST(Variant, TextToNumber)
{
    const ScopedLocale en(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char* text;
        // Four hex digits read as a signed 16-bit number, so &HFFFF is -1; &H10000 needs more bits
        // and stays 65536.
        double value;
    } good[] = {
        {"12", 12},         {"  -3.25 ", -3.25}, {"1e3", 1000},       {"1.5E-2", 0.015}, {"&HFF", 255}, {"&hFFFF", -1},
        {"&H10000", 65536}, {"&O17", 15},        {"1,234.5", 1234.5}, {"+7", 7},         {"true", -1},  {"FALSE", 0},
    };
    for (const auto& g : good) {
        EXPECT_DOUBLE_EQ(Variant(g.text).ToDouble(), g.value) << g.text;
        // compare returns 0 on a match, so the words true and false skip the IsNumeric check
        // though they convert to -1 and 0.
        if (QString(g.text).compare("true", Qt::CaseInsensitive) &&
            QString(g.text).compare("false", Qt::CaseInsensitive)) {
            EXPECT_TRUE(Variant(g.text).IsNumeric()) << g.text;
        }
    }
    for (const char* bad : {"", "abc", "12abc", "inf", "nan", "1.2.3", "&HZZ"}) {
        EXPECT_NUMBERED_ERROR(Variant(bad).ToDouble(), 13);
        EXPECT_FALSE(Variant(bad).IsNumeric()) << bad;
    }
}

TEST(Variant, TextToNumberInTheUsersLocale)
{
    const ScopedLocale de(QLocale(QLocale::German, QLocale::Germany));
    // The C locale first: "1.5" stays one and a half, not fifteen.
    EXPECT_DOUBLE_EQ(Variant("1.5").ToDouble(), 1.5);
    // Only the German reading gives these two values: the comma is the decimal sign and the point
    // groups thousands.
    EXPECT_DOUBLE_EQ(Variant("1,5").ToDouble(), 1.5);
    EXPECT_DOUBLE_EQ(Variant("1.234,5").ToDouble(), 1234.5);
    // The text of a number does not depend on the locale, so it reads back.
    EXPECT_EQ(Variant(2.75).ToString(), "2.75");
}

TEST(Variant, WholeNumbersAndBooleans)
{
    // The text becomes 2.5 first and then rounds half to even, giving 2.
    EXPECT_EQ(Variant("2.5").ToInteger(), 2);
    EXPECT_EQ(Variant(3.5).ToLong(), 4);
    EXPECT_EQ(Variant(true).ToInteger(), -1);
    EXPECT_EQ(Variant(false).ToLong(), 0);
    EXPECT_EQ(Variant().ToLong(), 0);
    // The text is a readable number, so the failure is overflow (6) and not a type mismatch (13);
    // 40000 still fits a Long.
    EXPECT_NUMBERED_ERROR(Variant("40000").ToInteger(), 6);
    EXPECT_EQ(Variant("40000").ToLong(), 40000);
    EXPECT_NUMBERED_ERROR(Variant(3e9).ToLong(), 6);
    EXPECT_NUMBERED_ERROR(Variant(1e300).ToSingle(), 6);
    EXPECT_NUMBERED_ERROR(Variant("x").ToInteger(), 13);

    // Other than the two words, a text counts by its number, unrounded: "0.1" is true although it
    // would round to 0.
    const struct {
        Variant v;
        bool b;
    } bools[] = {
        {Variant("True"), true},      {Variant("tRUE"), true},     {Variant("false"), false},
        {Variant("0"), false},        {Variant("-1"), true},       {Variant("0.1"), true},
        {Variant(int16_t(0)), false}, {Variant(int32_t(7)), true}, {Variant(), false},
    };
    for (const auto& c : bools)
        EXPECT_EQ(c.v.ToBoolean(), c.b) << c.v.ToString().toStdString();
    EXPECT_NUMBERED_ERROR(Variant("yes").ToBoolean(), 13);
    // Null raises an error where Empty, above, converts to 0.
    EXPECT_NUMBERED_ERROR(Variant::Null().ToLong(), 94);
    EXPECT_NUMBERED_ERROR(Variant::Null().ToString(), 94);
}

TEST(Variant, TagsAndTexts)
{
    EXPECT_EQ(Variant().VarType(), vbEmpty);
    EXPECT_EQ(Variant::Null().VarType(), vbNull);
    EXPECT_EQ(Variant(int16_t(1)).VarType(), vbInteger);
    EXPECT_EQ(Variant(1).VarType(), vbLong);
    EXPECT_EQ(Variant(1.0f).VarType(), vbSingle);
    EXPECT_EQ(Variant(1.0).VarType(), vbDouble);
    EXPECT_EQ(Variant::FromDateSerial(1).VarType(), vbDate);
    EXPECT_EQ(Variant("s").VarType(), vbString);
    EXPECT_EQ(Variant(true).VarType(), vbBoolean);
    // Equality includes the type tag, unlike platform::Compare, which ranks an Integer 3 and a
    // Double 3.0 as equal.
    EXPECT_NE(Variant(1), Variant(int16_t(1)));
    EXPECT_EQ(Variant("a"), Variant(QString("a")));

    // Doubles print with up to 15 significant digits, so 1.0 / 3 ends after fifteen threes. A
    // Single needs fewer: 1.1f widened to double is about 1.10000002, which must not show.
    const struct {
        Variant v;
        const char* text;
    } texts[] = {
        {Variant(), ""},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(int16_t(-5)), "-5"},
        {Variant(0.1), "0.1"},
        {Variant(1e16), "1E+16"},
        {Variant(0.00001), "1E-05"},
        {Variant(123456789012345.0), "123456789012345"},
        {Variant(1.1f), "1.1"},
        {Variant(1.0 / 3), "0.333333333333333"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.v.ToString(), t.text);
}

TEST(Variant, DateSerial)
{
    // Day 0 is 30 December 1899. The fraction counts forward from midnight even on negative days:
    // -1.25 is day -1, the 29th, plus a quarter day, 06:00.
    const struct {
        double serial;
        QDateTime dt;
    } cases[] = {
        {0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},     {1, QDateTime(QDate(1899, 12, 31), QTime(0, 0))},
        {2.5, QDateTime(QDate(1900, 1, 1), QTime(12, 0))},    {38412.25, QDateTime(QDate(2005, 3, 1), QTime(6, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))}, {-0.5, QDateTime(QDate(1899, 12, 30), QTime(12, 0))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::SerialToDate(c.serial), c.dt) << c.serial;
        // -0.5 and 0.5 both mean noon on day 0, so the way back can only give one of them, 0.5.
        EXPECT_DOUBLE_EQ(platform::DateToSerial(c.dt), c.serial == -0.5 ? 0.5 : c.serial);
    }
    // A time a hair before midnight rounds to the next day, not to 24:00.
    EXPECT_EQ(platform::SerialToDate(1.9999999999), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    // The milliseconds must survive the trip through a double that counts days.
    const QDateTime now(QDate(2026, 12, 21), QTime(13, 45, 7, 250));
    EXPECT_EQ(Variant::FromDateTime(now).ToDateTime(), now);
    EXPECT_NUMBERED_ERROR(platform::SerialToDate(1e12), 6);
}

TEST(Variant, TextsAsDates)
{
    const ScopedLocale en(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(Variant("2005-03-01").IsDate());
    EXPECT_TRUE(Variant("2005:03:01 06:00:00").IsDate());
    EXPECT_TRUE(Variant("3/1/05").IsDate());
    EXPECT_TRUE(Variant("13:05").IsDate());
    // A text that is a plain number is no date, even where its value would be a valid serial.
    EXPECT_FALSE(Variant("38412.5").IsDate());
    EXPECT_FALSE(Variant("hello").IsDate());
    EXPECT_FALSE(Variant(5).IsDate());
    // 06:00 is a quarter of a day, hence 38412 + 0.25; a time without a date falls on day 0.
    EXPECT_DOUBLE_EQ(Variant("2005-03-01 06:00:00").ToDateSerial(), 38412.25);
    EXPECT_DOUBLE_EQ(Variant("12:00").ToDateSerial(), 0.5);
    EXPECT_NUMBERED_ERROR(Variant("hello").ToDateSerial(), 13);
    // A whole serial prints as a date alone, and a fraction on day 0 as a time alone, both in the
    // locale's format.
    EXPECT_EQ(Variant::FromDateSerial(38412).ToString(), "3/1/05");
    EXPECT_EQ(Variant::FromDateSerial(0.75).ToString(), "6:00:00 PM");
}

TEST(Variant, PlainOrdering)
{
    // Two texts compare by character, so "10" comes before "9", and "B" (66) before "a" (97).
    // Empty ties with the number 0 and comes before "a".
    const struct {
        Variant a, b;
        int expected;
    } cases[] = {
        {Variant(2), Variant(10.5), -1},  {Variant(int16_t(3)), Variant(3.0), 0},
        {Variant(true), Variant(0), -1},                                     // True is -1
        {Variant(), Variant(0), 0},       {Variant("10"), Variant("9"), -1}, // texts by character codes
        {Variant("B"), Variant("a"), -1}, {Variant("ab"), Variant("abc"), -1},
        {Variant(""), Variant(), 0},      {Variant(), Variant("a"), -1},
        {Variant(100), Variant("1"), -1}, // a number orders before a text
        {Variant("1"), Variant(100), 1},  {Variant::FromDateSerial(2), Variant(1.5), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::Compare(c.a, c.b), c.expected)
            << c.a.ToString().toStdString() << " vs " << c.b.ToString().toStdString();
    // With Null on either side there is no order, so the optional comes back without a value.
    EXPECT_FALSE(platform::Compare(Variant::Null(), Variant(1)).has_value());
    EXPECT_FALSE(platform::Compare(Variant(1), Variant::Null()).has_value());
}

TEST(Variant, ProductsAndQuotients)
{
    // An Integer factor, so the result type in each row follows from the other operand and the
    // size of the product: 32 * 1000 fits 16 bits, 33 * 1000 exceeds 32767 and becomes a Long.
    const Variant k(int16_t(1000));
    const struct {
        Variant in;
        EVarType type;
        double value;
    } products[] = {
        {Variant(int16_t(32)), vbInteger, 32000},
        {Variant(int16_t(33)), vbLong, 33000}, // widens instead of overflowing
        {Variant(3000000), vbDouble, 3e9},     // Long widens to Double
        {Variant(1.5f), vbSingle, 1500},
        {Variant(2.25), vbDouble, 2250},
        {Variant("1.5"), vbDouble, 1500},
        {Variant(true), vbInteger, -1000},
        {Variant(), vbInteger, 0},
        {Variant::FromDateSerial(1), vbDouble, 1000},
    };
    for (const auto& c : products) {
        const Variant r = platform::Multiply(c.in, k);
        EXPECT_EQ(r.VarType(), c.type) << c.value;
        EXPECT_DOUBLE_EQ(r.ToDouble(), c.value);
    }
    // A Single cannot hold every Long exactly, and the mixed product is a Double.
    EXPECT_EQ(platform::Multiply(Variant(2), Variant(1.5f)).VarType(), vbDouble);
    // Null passes through arithmetic as Null instead of raising 94 as the conversions do.
    EXPECT_TRUE(platform::Multiply(Variant::Null(), k).IsNull());
    EXPECT_NUMBERED_ERROR(platform::Multiply(Variant("abc"), k), 13);
    // A Single product past about 3.4e38 overflows; it does not widen to Double as the whole
    // numbers do.
    EXPECT_NUMBERED_ERROR(platform::Multiply(Variant(3e38f), k), 6);
    EXPECT_NUMBERED_ERROR(platform::Multiply(Variant(1e306), k), 6);

    // Two Integers still divide as Doubles, so 1500 / 1000 keeps its fraction.
    const Variant q = platform::Divide(Variant(int16_t(1500)), k);
    EXPECT_EQ(q.VarType(), vbDouble);
    EXPECT_DOUBLE_EQ(q.ToDouble(), 1.5);
    EXPECT_TRUE(platform::Divide(Variant::Null(), k).IsNull());
    EXPECT_NUMBERED_ERROR(platform::Divide(k, Variant(0)), 11);
    // Empty counts as 0 here, and zero over zero raises 6, while a nonzero number over zero raises
    // 11.
    EXPECT_NUMBERED_ERROR(platform::Divide(Variant(0), Variant()), 6);
    EXPECT_NUMBERED_ERROR(platform::Divide(Variant("x"), k), 13);
}
