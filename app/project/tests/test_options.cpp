/*
 * Checks how the program options are read from and written to the settings store, and how date and
 * time patterns are looked up and applied. The store tests share a fixture that empties the
 * "Options" section first, then compare the raw stored texts as well as the values read back
 * through clsOptions. The pattern tests need no stored settings and run without the fixture.
 */
#include "app/project/clsOptions.h"

#include "platform/core/Settings.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

QString Stored(const char* key)
{
    return platform::GetSetting(clsOptions::AppTitle(), "Options", QLatin1String(key), "<none>");
}
void Store(const char* key, const char* value)
{
    platform::SaveSetting(clsOptions::AppTitle(), "Options", QLatin1String(key), QLatin1String(value));
}

// The defaults test pairs this list by index with its expected values, so a new key needs a value
// at the same position there.
const char* const kOrder[] = {
    "AutoBackupInterval",
    "AutoBackupEnabled",
    "MaximizeOnStartUp",
    "ProjectSaveOptions",
    "SpellWordsWithNumbers",
    "SpellIgnoreAllCaps",
    "SpellIgnoreInternetAndFileAddresses",
    "SpellUseCustDict",
    "DateTakenFmt",
    "TimeTakenFmt",
    "RetainMetaData",
    "ProjectDateFmt",
    "DatePreparedFmt",
    "OpenMRUOnStartup",
};

class OptionsStore : public ::testing::Test {
protected:
    // Each test starts from an empty section, since settings saved by one test would otherwise
    // reach the next. An exception from the deletion is swallowed and the test goes on.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        try {
            platform::DeleteSetting(clsOptions::AppTitle(), QStringLiteral("Options"));
        } catch (...) {}
    }
};

} // namespace

TEST_F(OptionsStore, NothingStoredGivesTheDefaultsAndSavesThem)
{
    clsOptions o;
    o.GetSettings();
    o.SaveSettings();
    // Matched by index with kOrder: for example, position 8 is DateTakenFmt with "6" and position
    // 11 is ProjectDateFmt with "7".
    const char* const expected[] = {"1",    "True", "False", "1",     "1", "False", "True",
                                    "True", "6",    "0",     "False", "7", "0",     "True"};
    const platform::SettingPairs all = platform::GetAllSettings(clsOptions::AppTitle(), QStringLiteral("Options"));
    // The count also catches a key that is saved but not listed in kOrder.
    ASSERT_EQ(all.size(), std::size(kOrder));
    for (size_t i = 0; i < std::size(kOrder); ++i)
        EXPECT_EQ(Stored(kOrder[i]), QLatin1String(expected[i])) << kOrder[i];
    // The argument selects one of three kinds of date, 1 to 3; 0 and 4 lie just outside and give
    // an empty pattern.
    EXPECT_EQ(o.DateTypeFormatString(1), QStringLiteral("ddd, dd-mmm-yy"));
    EXPECT_EQ(o.DateTypeFormatString(2), QStringLiteral("ddd, dd-mmm-yyyy"));
    EXPECT_EQ(o.DateTypeFormatString(3), QStringLiteral("mm/dd/yy"));
    EXPECT_EQ(o.DateTypeFormatString(0), QString());
    EXPECT_EQ(o.DateTypeFormatString(4), QString());
    EXPECT_EQ(o.TimeTakenFmtString(), QStringLiteral("Hh:Nnam/pm"));
}

TEST_F(OptionsStore, StoredTextsConvertOrLeaveTheField)
{
    Store("AutoBackupEnabled", "TRUE");
    Store("MaximizeOnStartUp", "-1");
    Store("OpenMRUOnStartup", "0");
    Store("SpellUseCustDict", "yes");
    Store("AutoBackupInterval", "abc");
    Store("ProjectSaveOptions", "-3");
    clsOptions o;
    // Both fields get values that differ from the defaults (True and 1), so that a text that does
    // not convert can be seen to leave the field as it was, not reset it.
    o.setSpellUseCustDict(false);
    o.setAutoBackupInterval(42);
    o.GetSettings();
    EXPECT_TRUE(o.AutoBackupEnabled());
    EXPECT_TRUE(o.MaximizeOnStartUp());
    EXPECT_FALSE(o.OpenMRUOnStartup());
    EXPECT_FALSE(o.SpellUseCustDict());    // "yes" does not convert
    EXPECT_EQ(o.AutoBackupInterval(), 42); // letters do not convert
    EXPECT_EQ(o.ProjectSaveOptions(), 1);  // neither 0 nor 1: the default
    // Zero must survive the round trip; a fresh object would show 1 if the stored 0 were taken as
    // missing.
    o.setAutoBackupInterval(0);
    o.SaveSettings();
    clsOptions back;
    back.GetSettings();
    EXPECT_EQ(back.AutoBackupInterval(), 0);
    // Saving wrote the field's own value over the text "yes" that could not be read.
    EXPECT_EQ(Stored("SpellUseCustDict"), QStringLiteral("False"));
}

TEST(OptionsPatterns, IndexesOutsideTheTablesAreEmpty)
{
    EXPECT_EQ(clsOptions::DateFormatString(7), QStringLiteral("ddd, dd-mmm-yyyy"));
    // Index 10 is the last date pattern, so 11 and -1 test both sides of the table.
    EXPECT_EQ(clsOptions::DateFormatString(10), QStringLiteral("yyyy/mm/dd"));
    EXPECT_EQ(clsOptions::DateFormatString(11), QString());
    EXPECT_EQ(clsOptions::DateFormatString(-1), QString());
    EXPECT_EQ(clsOptions::TimeFmtString(1), QStringLiteral("Hh:Nn:Ssam/pm"));
    EXPECT_EQ(clsOptions::TimeFmtString(2), QStringLiteral("Hh:Nn"));
    EXPECT_EQ(clsOptions::TimeFmtString(4), QString());
}

TEST(OptionsPatterns, FormatsDatesAndTimes)
{
    // Day and month names come from the locale, and this suite does not use the fixture that sets
    // it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime sun(QDate(2004, 3, 7), QTime(14, 5, 9));
    const QDateTime morning(QDate(2004, 3, 7), QTime(0, 7, 0));
    struct Case {
        QDateTime dt;
        const char* pattern;
        const char* text;
    };
    // With am/pm in the pattern the hour counts to twelve, so 14:05 gives "02:05pm" and 00:07
    // gives "12:07am"; without it the same Hh gives 14 and 00. Minutes are Nn, because mm is the
    // month.
    const Case cases[] = {
        {sun, "ddd, dd-mmm-yyyy", "Sun, 07-Mar-2004"},
        {sun, "ddd, dd-mmm-yy", "Sun, 07-Mar-04"},
        {sun, "mm/dd/yy", "03/07/04"},
        {sun, "yyyy/mm/dd", "2004/03/07"},
        {sun, "Hh:Nnam/pm", "02:05pm"},
        {sun, "Hh:Nn:Ssam/pm", "02:05:09pm"},
        {sun, "Hh:Nn", "14:05"},
        {morning, "Hh:Nnam/pm", "12:07am"},
        {morning, "Hh:Nn:Ss", "00:07:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDatePattern(c.dt, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text)) << c.pattern;
}
