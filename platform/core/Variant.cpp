#include "platform/core/Variant.h"

#include "platform/core/NumberedError.h"
#include "platform/core/Rounding.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QDate kSerialEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

std::optional<double> parseRadix(const QString& t)
{
    if (t.size() < 3 || t[0] != u'&')
        return std::nullopt;
    const QChar kind = t[1].toUpper();
    const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (!base)
        return std::nullopt;
    bool ok = false;
    const qulonglong v = t.mid(2).toULongLong(&ok, base);
    // Anything wider than 32 bits is refused, so the casts below lose no digits.
    if (!ok || v > 0xFFFFFFFFull)
        return std::nullopt;
    // The runtime reads up to four hex digits as a 16-bit value, more as 32-bit;
    // both are signed.
    if (t.size() - 2 <= (base == 16 ? 4 : 6) && v <= 0xFFFF)
        return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(v)));
    // The count of digits matters as well as the value: "&HFFFF" has four and gives -1, while
    // "&H0FFFF" has five and gives 65535.
    return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
}

bool plainNumberChars(const QString& t)
{
    // Reject words such as "inf" or "nan" that the locale parsers accept.
    for (const QChar c : t)
        if (c.isLetter() && c != u'e' && c != u'E')
            return false;
    return true;
}
} // namespace

namespace platform {

double DateToSerial(const QDateTime& dt)
{
    const qint64 days = kSerialEpoch.daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / kMsPerDay;
    // The fraction counts away from zero on both sides of the epoch: 29 December 1899 at 06:00 is
    // day -1 and serial -1.25, not -0.75. SerialToDate relies on this when it takes the fraction's
    // absolute value as the time.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime SerialToDate(double serial)
{
    // This has to come before the cast to a whole number, which is undefined for NaN or a value
    // out of range.
    if (!std::isfinite(serial) || std::fabs(serial) > 2958466.0)
        RaiseError(6);
    const double whole = std::trunc(serial);
    qint64 ms = std::llround(std::fabs(serial - whole) * kMsPerDay);
    qint64 days = static_cast<qint64>(whole);
    // Rounding to milliseconds can fill up the day: 1.999999999 gives 86400000 ms, which is no
    // valid time, so it becomes midnight of day 2. Negative serials carry the other way, to the
    // day before.
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms -= static_cast<qint64>(kMsPerDay);
        days += serial < 0 ? -1 : 1;
    }
    return QDateTime(kSerialEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

std::optional<double> ParseNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Tried before the letter check, which would turn away the "H" or "O" of the prefix.
    if (const auto r = parseRadix(t))
        return r;
    if (!plainNumberChars(t))
        return std::nullopt;
    QLocale c = QLocale::c();
    // With group separators refused, "1,5" fails here and is left to the user's locale, which may
    // read the comma as its decimal sign. A text with a point, such as "1.5", reads the same in
    // every locale because this attempt comes first.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double v = c.toDouble(t, &ok);
    if (!ok)
        v = QLocale().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QDateTime> ParseDate(const QString& text)
{
    const QString t = text.simplified();
    if (t.isEmpty() || !std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    const bool hasTime = t.contains(u':');
    const QLocale loc;
    // Date formats to try: fixed ones, then the locale's, each of the locale's also
    // with a four-digit year.
    QStringList dateFormats = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/MM/dd"),
                               QStringLiteral("yyyy:MM:dd")};
    for (const QString& f : {loc.dateFormat(QLocale::ShortFormat), loc.dateFormat(QLocale::LongFormat)}) {
        // The four-digit form goes in ahead of the locale's own. The list is tried in order and
        // the first format that fits wins, so its order decides how an ambiguous text is read.
        if (!f.contains(QLatin1String("yyyy")) && f.contains(QLatin1String("yy")))
            dateFormats << QString(f).replace(QLatin1String("yy"), QLatin1String("yyyy"));
        dateFormats << f;
    }
    const QStringList timeFormats = {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"), QStringLiteral("h:mm:ss AP"),
                                     QStringLiteral("h:mm AP"), QStringLiteral("HH:mm:ss.zzz")};
    // A two-digit year means 1930 to 2029, as the runtime read it.
    const auto windowed = [](const QDate& d, const QString& f) {
        // Qt puts a two-digit year in the 1900s, so "29" arrives as 1929 and moves to 2029, while
        // "30" stays 1930. A year written in full is left alone.
        return (!f.contains(QLatin1String("yyyy")) && f.contains(QLatin1String("yy")) && d.year() < 1930)
                   ? d.addYears(100)
                   : d;
    };
    for (const QString& df : dateFormats) {
        const QDate d = loc.toDate(t, df);
        if (d.isValid())
            return QDateTime(windowed(d, df), QTime(0, 0));
        if (!hasTime)
            continue;
        for (const QString& tf : timeFormats) {
            for (const QString& sep : {QStringLiteral(" "), QStringLiteral("T")}) {
                const QString f = df + sep + tf;
                const QDateTime dt = loc.toDateTime(t, f);
                if (dt.isValid())
                    return QDateTime(windowed(dt.date(), df), dt.time());
            }
        }
    }
    for (const QString& tf : timeFormats) {
        // A time alone is dated on the epoch, so its serial is just the fraction: "6:00" becomes
        // 0.25, which ToString shows as a time without a date.
        const QTime tm = QLocale::c().toTime(t, tf);
        if (tm.isValid())
            return QDateTime(kSerialEpoch, tm);
    }
    return std::nullopt;
}

QString NumberText(double value, int significantDigits)
{
    // Minus zero compares equal here too, so it loses its sign.
    if (value == 0.0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', significantDigits);
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) {
        s[e] = u'E';
        // "1E+16", "1E-05": at least two exponent digits, as Qt already gives.
    }
    return s;
}

} // namespace platform

Variant Variant::Null()
{
    Variant v;
    v.m_type = vbNull;
    return v;
}

Variant Variant::FromDateSerial(double serial)
{
    // The serial is not checked here; one out of range raises 6 only when SerialToDate turns it
    // into a date.
    Variant v(serial);
    v.m_type = vbDate;
    return v;
}

Variant Variant::FromDateTime(const QDateTime& dt)
{
    return FromDateSerial(platform::DateToSerial(dt));
}

bool Variant::IsNumeric() const
{
    switch (m_type) {
    case vbString: return platform::ParseNumber(Text()).has_value();
    case vbNull: return false;
    default: return true;
    }
}

bool Variant::IsDate() const
{
    if (m_type == vbDate)
        return true;
    return m_type == vbString && platform::ParseDate(Text()).has_value();
}

double Variant::ToDouble() const
{
    switch (m_type) {
    case vbEmpty: return 0.0;
    // RaiseError must not return: control would otherwise run on into the string case.
    case vbNull: RaiseError(94);
    case vbString: {
        const QString t = Text().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return -1.0;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0.0;
        const auto v = platform::ParseNumber(t);
        if (!v)
            RaiseError(13);
        return *v;
    }
    default: return Number();
    }
}

int16_t Variant::ToInteger() const
{
    return platform::RoundToInt16(ToDouble());
}

int32_t Variant::ToLong() const
{
    return platform::RoundToInt32(ToDouble());
}

float Variant::ToSingle() const
{
    const double d = ToDouble();
    // Checked before the cast, as a double beyond the range of float has no defined conversion.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        RaiseError(6);
    return static_cast<float>(d);
}

bool Variant::ToBoolean() const
{
    return ToDouble() != 0.0;
}

QString Variant::ToString() const
{
    switch (m_type) {
    case vbEmpty: return {};
    case vbNull: RaiseError(94);
    case vbString: return Text();
    case vbBoolean: return Number() != 0.0 ? QStringLiteral("True") : QStringLiteral("False");
    // Seven digits hide the noise of a Single widened to double: 0.1 would show as
    // 0.100000001490116 with fifteen.
    case vbSingle: return platform::NumberText(Number(), 7);
    case vbDate: {
        const QDateTime dt = platform::SerialToDate(Number());
        const QLocale loc;
        // The locale's long time without its time-zone name.
        static const QRegularExpression zone(QStringLiteral("\\s*t+"));
        const QString timeText = loc.toString(dt.time(), loc.timeFormat(QLocale::LongFormat).remove(zone).trimmed());
        // A serial with no whole days shows as a time only, so 0 gives midnight rather than 30
        // December 1899. A whole serial other than 0 shows as a date only.
        if (std::trunc(Number()) == 0.0)
            return timeText;
        const QString dateText = loc.toString(dt.date(), QLocale::ShortFormat);
        if (dt.time() == QTime(0, 0))
            return dateText;
        return dateText + u' ' + timeText;
    }
    default: return platform::NumberText(Number(), 15);
    }
}

double Variant::ToDateSerial() const
{
    switch (m_type) {
    case vbNull: RaiseError(94);
    case vbString: {
        // The date reading wins over the numeric one; a text that fits no date format may still be
        // a serial written as a number.
        const auto dt = platform::ParseDate(Text());
        if (dt)
            return platform::DateToSerial(*dt);
        const auto n = platform::ParseNumber(Text());
        if (!n)
            RaiseError(13);
        return *n;
    }
    case vbEmpty: return 0.0;
    default: return Number();
    }
}

QDateTime Variant::ToDateTime() const
{
    return platform::SerialToDate(ToDateSerial());
}

namespace platform {

namespace {
// 0 Integer, 1 Long, 2 Single, 3 Double: the kind a product is computed in.
int productKind(const Variant& v)
{
    // The kinds are numbered from narrow to wide so that Multiply can take the larger of two.
    // Texts and dates count as Double.
    switch (v.VarType()) {
    case vbEmpty:
    case vbBoolean:
    case vbInteger: return 0;
    case vbLong: return 1;
    case vbSingle: return 2;
    default: return 3;
    }
}

int sign(double d)
{
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}
} // namespace

std::optional<int> Compare(const Variant& a, const Variant& b)
{
    if (a.IsNull() || b.IsNull())
        return std::nullopt;
    const EVarType ta = a.VarType(), tb = b.VarType();
    if (ta == vbString || tb == vbString) {
        // Empty stands for an empty text beside a string, so the two compare equal when the string
        // is empty.
        if ((ta == vbString || ta == vbEmpty) && (tb == vbString || tb == vbEmpty))
            return sign(a.ToString().compare(b.ToString(), Qt::CaseSensitive));
        // A string ranks above any other type without being converted: "5" against the number 10
        // gives 1.
        return ta == vbString ? 1 : -1;
    }
    const double x = a.ToDouble(), y = b.ToDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

Variant Multiply(const Variant& a, const Variant& b)
{
    if (a.IsNull() || b.IsNull())
        return Variant::Null();
    const double r = a.ToDouble() * b.ToDouble();
    int kind = std::max(productKind(a), productKind(b));
    // The larger kind alone would pick Single for this pair.
    if ((productKind(a) == 1 && productKind(b) == 2) || (productKind(a) == 2 && productKind(b) == 1))
        kind = 3; // Long by Single is computed as Double
    // A whole-number product that does not fit moves to the next kind instead of raising: Integer
    // 300 by 300 is 90000 and comes back as a Long, and Long 100000 by 100000 comes back as a
    // Double. A Single does not widen and raises 6.
    if (kind <= 0 && r >= -32768.0 && r <= 32767.0)
        return Variant(static_cast<int16_t>(r));
    if (kind <= 1 && r >= -2147483648.0 && r <= 2147483647.0)
        return Variant(static_cast<int32_t>(r));
    if (kind == 2) {
        if (std::fabs(r) > static_cast<double>(std::numeric_limits<float>::max()))
            RaiseError(6);
        return Variant(static_cast<float>(r));
    }
    if (!std::isfinite(r))
        RaiseError(6);
    return Variant(r);
}

Variant Divide(const Variant& a, const Variant& b)
{
    if (a.IsNull() || b.IsNull())
        return Variant::Null();
    const double x = a.ToDouble();
    const double y = b.ToDouble();
    // Zero by zero raises 6, anything else by zero 11. The quotient is a Double even for two
    // Integers.
    if (y == 0.0)
        RaiseError(x == 0.0 ? 6 : 11);
    const double r = x / y;
    if (!std::isfinite(r))
        RaiseError(6);
    return Variant(r);
}

} // namespace platform
