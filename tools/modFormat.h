#pragma once
// The one formatter of the runtime's Format patterns that the programs use, on the
// user's locale (or the one given): numbers by digit patterns ("0", "0.00",
// "###,###,##0.0", "###0.0##": "0" a digit always shown, "#" one shown only when
// needed, "," anywhere before the point: the locale's digit grouping; a trailing
// "%" shows the value times 100 with the percent sign: "0.00%") and dates
// and times by the named formats "Short Date", "Long Date", "Medium Time" and
// "General Date". Numbers round half away from zero, as the runtime's Format did.
#include "platform/core/Variant.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

// A number by a digit pattern. A pattern that is no digit pattern gives the
// number in its shortest form.
QString FormatNumber(double value, const QString& sPattern, const QLocale& locale = QLocale());
// A date and time by a named format; an invalid date-time gives an empty text.
// "General Date": the short date, followed by the long time (without a time-zone
// name) unless the time is midnight.
QString FormatDate(const QDateTime& dt, const QString& sPattern, const QLocale& locale = QLocale());
// A value by any of the patterns above: a named date format for a date or a date
// text, a digit pattern for a number or a numeric text; anything else as its text.
QString Format(const Variant& value, const QString& sPattern, const QLocale& locale = QLocale());
