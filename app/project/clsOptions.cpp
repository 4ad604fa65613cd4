/*
 * Moves the program's options between memory and the settings store as text, and turns dates and
 * times into display text from numbered patterns. One table drives both directions: loading and
 * saving walk the same rows, and a row carries the key, the default text, a reader that parses
 * into the options object and a writer that formats back. Store errors and texts that do not
 * convert are swallowed here, so one bad entry does not stop the rows after it. The formatting
 * half replaces pattern letters by hand and takes names and separators from the default locale.
 */
#include "app/project/clsOptions.h"

#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "platform/core/Variant.h"
#include "tools/modFormat.h"

#include <QLocale>

#include <functional>

namespace {

// Stored options are found by this section together with AppTitle(); changing either leaves
// existing entries unread, and the defaults apply.
const QString kSection = QStringLiteral("Options");

QString ReadText(const QString& key, const QString& sDefault)
{
    // A store error counts as a missing key: the caller gets the default text and goes on to the
    // next option.
    try {
        return platform::GetSetting(clsOptions::AppTitle(), kSection, key, sDefault);
    } catch (const NumberedError&) {
        return sDefault;
    }
}

void WriteText(const QString& key, const QString& value)
{
    // A failed write is dropped without a message, and SaveSettings still tries the remaining
    // keys.
    try {
        platform::SaveSetting(clsOptions::AppTitle(), kSection, key, value);
    } catch (const NumberedError&) {}
}

// Fixed English words, independent of the locale, in the same form as the default texts that
// ToBool reads back.
QString BoolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// The runtime's conversions: Booleans from "True"/"False" in any case or from a
// number; whole numbers from decimal text. A text that does not convert gives False.
bool ToBool(const QString& text, bool& out)
{
    // The assignment happens only after the conversion has succeeded, so on failure out keeps what
    // it held.
    try {
        out = Variant(text).ToBoolean();
        return true;
    } catch (const NumberedError&) {
        return false;
    }
}

bool ToLong(const QString& text, int32_t& out)
{
    try {
        out = Variant(text).ToLong();
        return true;
    } catch (const NumberedError&) {
        return false;
    }
}

// One stored option: its key, default text, and how it is read and written.
struct OptionKey {
    // Only the pointers are stored, so key and default must be string literals or live as long as
    // the table; both are read as Latin-1.
    const char* key;
    const char* sDefault;
    std::function<void(clsOptions&, const QString&)> read;
    std::function<QString(const clsOptions&)> write;
};

// Builds a row from a getter and a setter given as member pointers. The lambdas capture these, not
// an object, so the options object is passed in at each call.
template <typename Get, typename Set>
OptionKey BoolKey(const char* key, const char* def, Get get, Set set)
{
    return {key, def,
            [set](clsOptions& o, const QString& t) {
                // Left unset on purpose: it is read only when ToBool returns true. Otherwise the
                // setter is skipped and the option keeps its current value, not the default.
                bool b;
                if (ToBool(t, b))
                    (o.*set)(b);
            },
            [get](const clsOptions& o) { return BoolText((o.*get)()); }};
}

template <typename Get, typename Set>
OptionKey LongKey(const char* key, const char* def, Get get, Set set)
{
    return {key, def,
            [set](clsOptions& o, const QString& t) {
                int32_t l;
                if (ToLong(t, l))
                    (o.*set)(l);
            },
            [get](const clsOptions& o) { return QString::number((o.*get)()); }};
}

// The keys in the order in which they are read and written.
const std::vector<OptionKey>& Keys()
{
    // Built once, on the first call. A new option needs a row here to be both loaded and saved.
    static const std::vector<OptionKey> keys = {
        LongKey("AutoBackupInterval", "1", &clsOptions::AutoBackupInterval, &clsOptions::setAutoBackupInterval),
        BoolKey("AutoBackupEnabled", "True", &clsOptions::AutoBackupEnabled, &clsOptions::setAutoBackupEnabled),
        BoolKey("MaximizeOnStartUp", "False", &clsOptions::MaximizeOnStartUp, &clsOptions::setMaximizeOnStartUp),
        // Only 0 (ask before a build) and 1 (save automatically) exist; any other stored
        // number reads as the default 1, which is what a build does with it, so the
        // options dialog can show it and save a valid value.
        {"ProjectSaveOptions", "1",
         [](clsOptions& o, const QString& t) {
             // For example "0" gives 0, "5" gives 1, and "abc" leaves the option unchanged.
             int32_t l;
             if (ToLong(t, l))
                 o.setProjectSaveOptions(l == 0 ? 0 : 1);
         },
         [](const clsOptions& o) { return QString::number(o.ProjectSaveOptions()); }},
        LongKey("SpellWordsWithNumbers", "1", &clsOptions::SpellWordsWithNumbers,
                &clsOptions::setSpellWordsWithNumbers),
        BoolKey("SpellIgnoreAllCaps", "False", &clsOptions::SpellIgnoreAllCaps, &clsOptions::setSpellIgnoreAllCaps),
        BoolKey("SpellIgnoreInternetAndFileAddresses", "True", &clsOptions::SpellIgnoreInternetAndFileAddresses,
                &clsOptions::setSpellIgnoreInternetAndFileAddresses),
        BoolKey("SpellUseCustDict", "True", &clsOptions::SpellUseCustDict, &clsOptions::setSpellUseCustDict),
        LongKey("DateTakenFmt", "6", &clsOptions::DateTakenFmt, &clsOptions::setDateTakenFmt),
        LongKey("TimeTakenFmt", "0", &clsOptions::TimeTakenFmt, &clsOptions::setTimeTakenFmt),
        BoolKey("RetainMetaData", "False", &clsOptions::RetainMetaData, &clsOptions::setRetainMetaData),
        LongKey("ProjectDateFmt", "7", &clsOptions::ProjectDateFmt, &clsOptions::setProjectDateFmt),
        LongKey("DatePreparedFmt", "0", &clsOptions::DatePreparedFmt, &clsOptions::setDatePreparedFmt),
        BoolKey("OpenMRUOnStartup", "True", &clsOptions::OpenMRUOnStartup, &clsOptions::setOpenMRUOnStartup),
    };
    return keys;
}

// The first character of a locale format that is not a letter: its separator.
QString SeparatorOf(const QString& format, QChar fallback)
{
    // Letters, blanks and quotes are skipped, so "dd.MM.yy" gives "." and "h:mm" gives ":". The
    // result is one character long in either return, which lets callers take at(0).
    for (QChar c : format) {
        if (!c.isLetter() && c != QLatin1Char(' ') && c != QLatin1Char('\''))
            return QString(c);
    }
    return QString(fallback);
}

} // namespace

clsOptions& clsOptions::instance()
{
    static clsOptions options;
    return options;
}

QString clsOptions::AppTitle()
{
    return QStringLiteral("Tessaly");
}

QString clsOptions::DateFormatString(int32_t eKVQDateFmt)
{
    static const char* const patterns[] = {
        "mm/dd/yy",       "dd/mm/yy",         "yy/mm/dd",   "ddd, mm/dd/yy", "ddd, dd/mm/yy", "ddd, yy/mm/dd",
        "ddd, dd-mmm-yy", "ddd, dd-mmm-yyyy", "mm/dd/yyyy", "dd/mm/yyyy",    "yyyy/mm/dd",
    };
    // The bound matches the eleven patterns, 0 to 10, and must move with the array. Number 7, the
    // default project date, is "ddd, dd-mmm-yyyy".
    if (eKVQDateFmt < 0 || eKVQDateFmt > 10)
        return {};
    return QString::fromLatin1(patterns[eKVQDateFmt]);
}

QString clsOptions::TimeFmtString(int32_t eKVQTimeFmt)
{
    switch (eKVQTimeFmt) {
    // The blank is taken out, leaving "Hh:Nnam/pm", so 14:05 shows as "02:05pm".
    case 0: return QStringLiteral("Hh:Nn am/pm").remove(QLatin1Char(' '));
    case 1: return QStringLiteral("Hh:Nn:Ss am/pm").remove(QLatin1Char(' '));
    case 2: return QStringLiteral("Hh:Nn");
    case 3: return QStringLiteral("Hh:Nn:Ss");
    default: return {};
    }
}

QString clsOptions::DateTypeFormatString(int32_t eDateType) const
{
    // Maps a kind of date to the pattern chosen for it in the options; an unknown kind gives an
    // empty string.
    switch (eDateType) {
    case 1: return DateFormatString(mlDateTakenFmt);
    case 2: return DateFormatString(mlProjectDateFmt);
    case 3: return DateFormatString(mlDatePreparedFmt);
    default: return {};
    }
}

QString clsOptions::TimeTakenFmtString() const
{
    return TimeFmtString(mlTimeTakenFmt);
}

void clsOptions::SaveSettings()
{
    for (const OptionKey& k : Keys())
        WriteText(QString::fromLatin1(k.key), k.write(*this));
}

void clsOptions::GetSettings()
{
    for (const OptionKey& k : Keys())
        k.read(*this, ReadText(QString::fromLatin1(k.key), QString::fromLatin1(k.sDefault)));
}

// Walks the pattern in runs of one repeated letter, ignoring case; the run's length picks the
// form. Minutes are "n", because "m" is the month wherever it stands. An invalid date gives an
// empty string.
QString FormatDatePattern(const QDateTime& dt, const QString& sPattern)
{
    if (!dt.isValid())
        return {};
    const QLocale loc = QLocale();
    const QString dateSep = SeparatorOf(loc.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
    const QString timeSep = SeparatorOf(loc.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Settled before the loop, because the hour usually comes ahead of the am/pm mark that changes
    // it.
    const bool twelveHour = sPattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };

    QString out;
    int i = 0;
    while (i < sPattern.size()) {
        // Must come before the run scan, which would copy the "a" and replace the "m" with the
        // month.
        if (sPattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        const QChar c = sPattern.at(i).toLower();
        int run = 1;
        while (i + run < sPattern.size() && sPattern.at(i + run).toLower() == c)
            ++run;
        switch (c.unicode()) {
        case 'd':
            // Four or more letters give the full day name, three the short one, two a padded
            // number: the 7th is "07" for "dd" and "7" for "d".
            if (run >= 4)
                out += loc.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (run == 3)
                out += loc.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += run == 2 ? two(d.day()) : QString::number(d.day());
            break;
        case 'm':
            if (run >= 4)
                out += loc.monthName(d.month(), QLocale::LongFormat);
            else if (run == 3)
                out += loc.monthName(d.month(), QLocale::ShortFormat);
            else
                out += run == 2 ? two(d.month()) : QString::number(d.month());
            break;
        // Three or more letters give the whole year, fewer the last two digits: 2005 becomes "05"
        // for "yy".
        case 'y': out += run >= 3 ? QString::number(d.year()) : two(d.year() % 100); break;
        case 'h': {
            int h = t.hour();
            if (twelveHour) {
                // Hour 0 and hour 12 both become 12, and 13 becomes 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += run >= 2 ? two(h) : QString::number(h);
            break;
        }
        case 'n': out += run >= 2 ? two(t.minute()) : QString::number(t.minute()); break;
        case 's': out += run >= 2 ? two(t.second()) : QString::number(t.second()); break;
        // The slash stands for the locale's date separator, so "dd/mm/yy" comes out with dots
        // where the short date format uses dots.
        case '/': out += QString(run, dateSep.at(0)); break;
        case ':': out += QString(run, timeSep.at(0)); break;
        // Copied from the pattern itself, not from c, which keeps the original case.
        default: out += sPattern.mid(i, run); break;
        }
        i += run;
    }
    return out;
}

QString FormatGeneralDate(const QDateTime& dt)
{
    // This is a format name for FormatDate. FormatDatePattern knows no names and would take its
    // "n" for minutes and its "D" for the day.
    return FormatDate(dt, QStringLiteral("General Date"));
}

QString FormatLongDate(const QDateTime& dt)
{
    return FormatDate(dt, QStringLiteral("Long Date"));
}
