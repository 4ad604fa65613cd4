/*
 * Turns numbers, dates and variants into display text by pattern. Format picks the path: a named
 * date pattern on a date goes to FormatDate, a number goes to FormatNumber, and what is left is
 * given as its own text. FormatNumber first reads the pattern into a DigitPattern, then rounds,
 * lets the locale write a fixed number of decimals, and trims or pads that text. No state is kept
 * between calls.
 */
#include "tools/modFormat.h"

#include <cmath>
#include <limits>

namespace {

bool isDatePattern(const QString& p)
{
    for (const char* name : {"Short Date", "Long Date", "Medium Time", "General Date"})
        if (p.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

struct DigitPattern {
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

// Returns false at the first character it does not know; d may be half filled by then and must not
// be used. "###0.0##" gives minInteger 1, minDecimals 1 and maxDecimals 3.
bool parseDigits(const QString& p, DigitPattern& d)
{
    if (p.isEmpty())
        return false;
    bool afterPoint = false;
    for (const QChar c : p) {
        if (c == QLatin1Char('.')) {
            if (afterPoint)
                return false;
            afterPoint = true;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            d.grouping = true;
        } else if (c == QLatin1Char('0')) {
            // A "0" after the point also makes the "#" places before it compulsory: ".#0" gives
            // two fixed decimals.
            if (afterPoint)
                d.minDecimals = ++d.maxDecimals;
            else
                ++d.minInteger;
        } else if (c == QLatin1Char('#')) {
            if (afterPoint)
                ++d.maxDecimals;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

QString FormatNumber(double value, const QString& sPattern, const QLocale& locale)
{
    // A trailing "%" shows the value times 100 with the locale's percent sign.
    if (sPattern.size() > 1 && sPattern.endsWith(QLatin1Char('%')))
        return FormatNumber(value * 100, sPattern.chopped(1), locale) + locale.percent();
    DigitPattern d;
    if (!parseDigits(sPattern, d))
        return platform::NumberText(value);
    // Half away from zero at the last place shown.
    const double scale = std::pow(10.0, d.maxDecimals);
    // The factor lifts products that fall just short of a half: 1.005 * 100 is stored slightly
    // below 100.5, and without it "0.00" would give 1.00 instead of 1.01.
    const double rounded =
        std::round(std::abs(value) * scale * (1 + 4 * std::numeric_limits<double>::epsilon())) / scale;
    // -0.004 under "0.00" rounds to zero and must show as 0.00, without a sign.
    const bool negative = value < 0 && rounded != 0;
    QLocale loc = locale;
    loc.setNumberOptions(d.grouping ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    QString text = loc.toString(rounded, 'f', d.maxDecimals);
    if (d.maxDecimals > d.minDecimals) {
        const QString point = loc.decimalPoint();
        int cut = 0;
        // Removes at most the optional places: 1.5 under "0.0##" is written 1.500 and ends as 1.5.
        while (cut < d.maxDecimals - d.minDecimals && text.endsWith(loc.zeroDigit()))
            text.chop(1), ++cut;
        if (d.minDecimals == 0 && text.endsWith(point))
            text.chop(point.size());
    }
    // Integer digits: at least as many as the pattern's zeros; none for a pure fraction with "#.0".
    const QString point = loc.decimalPoint();
    qsizetype intLen = text.indexOf(point);
    if (intLen < 0)
        intLen = text.size();
    // 0.5 under "#.00" becomes .50, but a value rounded to zero keeps its 0.
    if (d.minInteger == 0 && text.startsWith(loc.zeroDigit()) && intLen == 1 && d.maxDecimals > 0 && rounded != 0)
        text.remove(0, 1);
    else
        for (qsizetype n = intLen; n < d.minInteger; ++n)
            text.prepend(loc.zeroDigit());
    return negative ? loc.negativeSign() + text : text;
}

QString FormatDate(const QDateTime& dt, const QString& sPattern, const QLocale& locale)
{
    if (!dt.isValid())
        return {};
    const QString p = sPattern.toLower();
    if (p == QLatin1String("short date"))
        return locale.toString(dt.date(), QLocale::ShortFormat);
    if (p == QLatin1String("long date"))
        return locale.toString(dt.date(), QLocale::LongFormat);
    if (p == QLatin1String("medium time"))
        return locale.toString(dt.time(), QLocale::ShortFormat);
    // General Date: the long time without its time-zone name.
    const QString date = locale.toString(dt.date(), QLocale::ShortFormat);
    if (dt.time() == QTime(0, 0))
        return date;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return date + QLatin1Char(' ') + locale.toString(dt.time(), timeFormat.trimmed());
}

QString Format(const Variant& value, const QString& sPattern, const QLocale& locale)
{
    if (value.IsEmpty() || value.IsNull())
        return {};
    if (isDatePattern(sPattern) && value.IsDate())
        return FormatDate(value.ToDateTime(), sPattern, locale);
    // Dates are kept out here, so a date under a digit pattern falls through to its own text.
    if (value.IsNumeric() && value.VarType() != vbDate)
        return FormatNumber(value.ToDouble(), sPattern, locale);
    return value.ToString();
}
