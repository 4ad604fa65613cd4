/*
 * Checks number and date patterns against the text they give in an English and a German locale.
 * Each table row holds one value, one pattern and both expected texts, so a row shows that the
 * pattern's own '.' and ',' are fixed signs and that the locale supplies the printed ones. The
 * last lines go through Format, which takes a Variant and chooses number, date or plain text by
 * what it holds.
 */
#include "tools/modFormat.h"

#include <gtest/gtest.h>

TEST(Format, PatternsInAnEnglishAndAGermanLocale)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, while -0.2 loses its sign along
    // with its digits. 2.675 is stored slightly below that value yet must give 2.68, so rounding
    // the raw binary number is not enough. A '0' always prints a digit and '#' only a needed one:
    // 3 under "###0.0##" is "3.0". '%' multiplies by 100.
    struct Case {
        double value;
        const char* pattern;
        const char* english;
        const char* german;
    } cases[] = {
        {75, "0", "75", "75"},
        {2.5, "0", "3", "3"},
        {-2.5, "0", "-3", "-3"},
        {-0.2, "0", "0", "0"},
        {1, "0.00", "1.00", "1,00"},
        {2.675, "0.00", "2.68", "2,68"},
        {1234567.25, "###,###,##0.0", "1,234,567.3", "1.234.567,3"},
        {0.04, "###,###,##0.00", "0.04", "0,04"},
        {12345.5, "###,###,##0.00", "12,345.50", "12.345,50"},
        {1.5, "###0.0##", "1.5", "1,5"},
        {12345.12345, "###0.0##", "12345.123", "12345,123"},
        {3, "###0.0##", "3.0", "3,0"},
        {1536, "###,###,###0.000", "1,536.000", "1.536,000"},
        {0.00048828125, "###,###,###0.000", "0.000", "0,000"},
        {0.25, "0.00%", "25.00%", "25,00%"},
        {1, "0.00%", "100.00%", "100,00%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
        EXPECT_EQ(FormatNumber(c.value, QLatin1String(c.pattern), en), QLatin1String(c.english));
        EXPECT_EQ(FormatNumber(c.value, QLatin1String(c.pattern), de), QLatin1String(c.german));
    }

    const QDateTime noon(QDate(2004, 8, 2), QTime(14, 30, 5));
    // General Date leaves out the time when it is exactly midnight, and an invalid date gives
    // empty text.
    const QDateTime midnight(QDate(2004, 8, 2), QTime(0, 0));
    struct DateCase {
        QDateTime dt;
        const char* pattern;
        // The English short forms are asked from Qt because they vary with its locale data; a
        // fixed text would tie the test to one set.
        QString english;
        QString german;
    } dates[] = {
        {noon, "Short Date", en.toString(noon.date(), QLocale::ShortFormat), QStringLiteral("02.08.04")},
        {noon, "Long Date", QStringLiteral("Monday, August 2, 2004"), QStringLiteral("Montag, 2. August 2004")},
        {noon, "Medium Time", en.toString(noon.time(), QLocale::ShortFormat), QStringLiteral("14:30")},
        {noon, "General Date", en.toString(noon.date(), QLocale::ShortFormat) + QStringLiteral(" 2:30:05\u202fPM"),
         QStringLiteral("02.08.04 14:30:05")},
        {midnight, "General Date", en.toString(midnight.date(), QLocale::ShortFormat), QStringLiteral("02.08.04")},
        {QDateTime(), "General Date", QString(), QString()},
    };
    for (const DateCase& c : dates) {
        SCOPED_TRACE(c.pattern);
        const QString enText = FormatDate(c.dt, QLatin1String(c.pattern), en);
        // The time's blank before AM/PM differs between locale data versions.
        EXPECT_EQ(QString(enText).replace(QChar(0x202f), QLatin1Char(' ')),
                  QString(c.english).replace(QChar(0x202f), QLatin1Char(' ')));
        EXPECT_EQ(FormatDate(c.dt, QLatin1String(c.pattern), de), c.german);
    }

    // Text that reads as a number is formatted as one; "abc" does not and comes back unchanged.
    EXPECT_EQ(Format(Variant(QStringLiteral("12.5")), QStringLiteral("0.00"), en), QStringLiteral("12.50"));
    EXPECT_EQ(Format(Variant::FromDateTime(midnight), QStringLiteral("Short Date"), de), QStringLiteral("02.08.04"));
    EXPECT_EQ(Format(Variant(QStringLiteral("abc")), QStringLiteral("0"), en), QStringLiteral("abc"));
}
