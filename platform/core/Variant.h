#pragma once
// A tagged value as the Windows runtime's variant held it, with the runtime's
// conversions: texts read as numbers in the C locale and then in the user's,
// Booleans from "True"/"False" (any case) and from numbers (non-zero is True, True
// is -1), whole numbers rounded halves to even, overflow raising 6, a text that is
// not a number raising 13. Dates are the date serial: days since 1899-12-30, the
// fraction being the time of day.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

// The type tags, with the runtime's numbers (they are stored in record files).
enum EVarType : int16_t {
    vbEmpty = 0,
    vbNull = 1,
    vbInteger = 2,
    vbLong = 3,
    vbSingle = 4,
    vbDouble = 5,
    vbDate = 7,
    vbString = 8,
    vbBoolean = 11,
};

namespace platform {
// The date serial of a local date and time (days since 1899-12-30; for days
// before that, the time still counts forward from midnight, as the runtime kept it).
double DateToSerial(const QDateTime& dt);
// The local date and time of a date serial, to the millisecond.
QDateTime SerialToDate(double serial);

// A text read as a number: surrounding blanks allowed, "&H" and "&O" prefixes,
// first in the C locale (no group separators), then in the user's locale.
std::optional<double> ParseNumber(const QString& text);
// A text read as a date and time: ISO forms and the user's locale's formats.
std::optional<QDateTime> ParseDate(const QString& text);
// A number's text as the runtime wrote it: up to 15 significant digits for a
// double and 7 for a single, "." as the decimal point, "E+16" style exponents.
QString NumberText(double value, int significantDigits = 15);
} // namespace platform

class Variant {
public:
    Variant() = default;
    Variant(int16_t v) : m_type(vbInteger), m_value(static_cast<double>(v)) {}
    Variant(int32_t v) : m_type(vbLong), m_value(static_cast<double>(v)) {}
    Variant(float v) : m_type(vbSingle), m_value(static_cast<double>(v)) {}
    Variant(double v) : m_type(vbDouble), m_value(v) {}
    Variant(bool v) : m_type(vbBoolean), m_value(v ? -1.0 : 0.0) {}
    Variant(const QString& v) : m_type(vbString), m_value(v) {}
    Variant(const char* v) : m_type(vbString), m_value(QString::fromUtf8(v)) {}

    static Variant Null();
    static Variant FromDateSerial(double serial);
    static Variant FromDateTime(const QDateTime& dt);

    EVarType VarType() const { return m_type; }
    bool IsEmpty() const { return m_type == vbEmpty; }
    bool IsNull() const { return m_type == vbNull; }
    // True for numbers, Booleans, dates, the empty value, and texts that read as numbers.
    bool IsNumeric() const;
    // True for dates and texts that read as dates.
    bool IsDate() const;

    // Conversions; each raises 13 for a value that cannot convert, 6 on overflow,
    // and 94 (invalid use of Null) for Null.
    int16_t ToInteger() const;
    int32_t ToLong() const;
    float ToSingle() const;
    double ToDouble() const;
    bool ToBoolean() const;
    QString ToString() const;
    double ToDateSerial() const;
    QDateTime ToDateTime() const;

    // Same type and same value.
    bool operator==(const Variant& other) const { return m_type == other.m_type && m_value == other.m_value; }
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    const QString& Text() const { return std::get<QString>(m_value); }
    double Number() const { return std::get<double>(m_value); }

    EVarType m_type = vbEmpty;
    std::variant<double, QString> m_value = 0.0;
};

namespace platform {
// The plain ordering of two values as the runtime compared variants: numbers,
// dates, Booleans and the empty value by value; two texts by character codes; a
// number orders before a text; the empty value against a text counts as "". No
// answer (nullopt) when either is Null. Otherwise -1, 0 or 1.
std::optional<int> Compare(const Variant& a, const Variant& b);
// The product of two values by the runtime's rules: Integer and Boolean stay
// Integer, widening to Long and then Double while the result does not fit; Long
// stays Long likewise; Single stays Single; texts and dates multiply as Double.
// Null gives Null; 13 for a text that is not a number; 6 when a Single or Double
// result overflows.
Variant Multiply(const Variant& a, const Variant& b);
// The quotient of two values, always a Double (Null gives Null); 11 for a division
// by zero, 6 for 0 / 0 or an overflow.
Variant Divide(const Variant& a, const Variant& b);
} // namespace platform
