/*
 * Exercises three property stores through the same ReadProperty, WriteProperty and NewLevel calls:
 * one that just answers defaults, one over an ini file and one keyed by application name. The last
 * two hold values as text, so a raw read gives text and the modPropertyIO readers convert it or
 * fall back to the caller's default. File or application name plus section decide where a key
 * lives, and a sub-level extends the section.
 */
#include "ModelTestSupport.h"

#include "model/clsPropertyDefIOEx.h"
#include "model/clsPropertyIniIOEx.h"
#include "model/clsPropertyRegIOEx.h"

#include <QDateTime>

class Stores : public ModelTest {};

TEST_F(Stores, DefaultsStoreAnswersTheDefault)
{
    clsPropertyDefIOEx d;
    d.setSection(QStringLiteral("P"));
    EXPECT_TRUE(d.Section().isEmpty());
    d.WriteProperty(QStringLiteral("A"), Variant(true));
    // The value written above is dropped; the default returns with its own int16 type, not as
    // text.
    EXPECT_EQ(d.ReadProperty(QStringLiteral("A"), Variant(int16_t(4))), Variant(int16_t(4)));
    EXPECT_EQ(d.NewLevel(QStringLiteral("IS"))
                  ->ClassName()
                  .compare(QStringLiteral("CLSPROPERTYDEFIOEX"), Qt::CaseInsensitive),
              0);
    // The base class ignores even the default passed in and has no sub-levels; SubLevel turns that
    // null into error 91.
    abiPropertyIO none;
    EXPECT_TRUE(none.ReadProperty(QStringLiteral("A"), Variant(true)).IsEmpty());
    EXPECT_EQ(none.NewLevel(QStringLiteral("X")), nullptr);
    EXPECT_EQ(ErrorOf([&] { modPropertyIO::SubLevel(none, QStringLiteral("X")); }), 91);
}

TEST_F(Stores, IniStoreReadsAndWritesTextForms)
{
    clsPropertyIniIOEx ini;
    ini.setFilename(userDefaults());
    ini.setSection(QStringLiteral(" PSS "));
    EXPECT_EQ(ini.Section(), QStringLiteral("PSS"));
    // The level gets the trimmed parent section plus its own name, "PSS" + "TN", in a separate
    // object, so the parent's section must stay unchanged.
    const auto tn = ini.NewLevel(QStringLiteral("TN"));
    EXPECT_EQ(tn->Section(), QStringLiteral("PSSTN"));
    EXPECT_EQ(ini.Section(), QStringLiteral("PSS"));

    // Absent: the default's text form.
    EXPECT_EQ(ini.ReadProperty(QStringLiteral("B"), Variant(true)), Variant(QStringLiteral("True")));
    EXPECT_EQ(ini.ReadProperty(QStringLiteral("N"), Variant(int32_t(12))), Variant(QStringLiteral("12")));

    ini.WriteProperty(QStringLiteral("B"), Variant(false));
    ini.WriteProperty(QStringLiteral("D"), Variant(2.5));
    tn->WriteProperty(QStringLiteral("tCount"), Variant(int16_t(3)));
    tn->WriteProperty(QStringLiteral("Long"), Variant(QString(800, QLatin1Char('v'))));
    const QDateTime when(QDate(2004, 7, 1), QTime(13, 5, 7));
    ini.WriteProperty(QStringLiteral("When"), Variant::FromDateTime(when));
    EXPECT_TRUE(readFile(userDefaults()).startsWith("[PSS]\nB=False\nD=2.5\n"));

    EXPECT_EQ(modPropertyIO::ReadBoolean(ini, QStringLiteral("B"), true), false);
    EXPECT_EQ(modPropertyIO::ReadDouble(ini, QStringLiteral("D"), 0), 2.5);
    EXPECT_EQ(modPropertyIO::ReadInteger(*tn, QStringLiteral("tCount"), 0), 3);
    // Of the 800 characters written, 749 come back: long texts are cut on the round trip.
    EXPECT_EQ(modPropertyIO::ReadString(*tn, QStringLiteral("Long"), {}).size(), 749);
    EXPECT_EQ(modPropertyIO::ReadDate(ini, QStringLiteral("When"), QDateTime()), when);
}

TEST_F(Stores, IniStoreReadFailureGivesTheDefaultAndWriteFailureRaises)
{
    // The explicit length 9 keeps the final NUL in the array (8 characters of text plus one zero
    // byte). With it the read fails as a whole, so the int32 default comes back untouched, not as
    // the text "5" that an absent key would give.
    writeUserDefaults(QByteArray("[P]\nA=1\n\0", 9));
    clsPropertyIniIOEx ini;
    ini.setFilename(userDefaults());
    ini.setSection(QStringLiteral("P"));
    EXPECT_EQ(ini.ReadProperty(QStringLiteral("A"), Variant(int32_t(5))), Variant(int32_t(5)));
    EXPECT_EQ(ErrorOf([&] { ini.WriteProperty(QStringLiteral("A"), Variant(int32_t(2))); }), 321);

    ini.setFilename(dir.filePath(QStringLiteral("missing/UserDefaults.ini")));
    EXPECT_EQ(ErrorOf([&] { ini.WriteProperty(QStringLiteral("A"), Variant(int32_t(2))); }), 76);
}

TEST_F(Stores, TypedReadsTakeTheDefaultForValuesThatDoNotConvert)
{
    writeUserDefaults("[P]\nB=abc\nI=99999\nL=12\nT=yes\nBn=-1\n");
    clsPropertyIniIOEx ini;
    ini.setFilename(userDefaults());
    ini.setSection(QStringLiteral("P"));
    // The defaults are picked to tell conversion from fallback: "abc" gives the default true,
    // while "-1" gives true against a default of false. 99999 is above the 16-bit limit of 32767,
    // so 7 is returned.
    EXPECT_TRUE(modPropertyIO::ReadBoolean(ini, QStringLiteral("B"), true));
    EXPECT_TRUE(modPropertyIO::ReadBoolean(ini, QStringLiteral("Bn"), false));
    EXPECT_EQ(modPropertyIO::ReadInteger(ini, QStringLiteral("I"), 7), 7); // overflow
    EXPECT_EQ(modPropertyIO::ReadLong(ini, QStringLiteral("L"), 7), 12);
    EXPECT_EQ(modPropertyIO::ReadLong(ini, QStringLiteral("T"), 7), 7);
}

TEST_F(Stores, RegistryStoreKeepsTextsPerApplication)
{
    clsPropertyRegIOEx reg;
    reg.setSection(QStringLiteral("P"));
    EXPECT_EQ(reg.ReadProperty(QStringLiteral("A"), Variant(int32_t(3))), Variant(int32_t(3))); // no application
    EXPECT_EQ(ErrorOf([&] { reg.WriteProperty(QStringLiteral("A"), Variant(true)); }), 5);

    reg.setAppName(QStringLiteral(" TessalyModelTest "));
    // With an application set, an absent key gives the default's text form, so "A" must not be
    // stored yet at this point.
    EXPECT_EQ(reg.ReadProperty(QStringLiteral("A"), Variant(int32_t(3))), Variant(QStringLiteral("3")));
    const auto level = reg.NewLevel(QStringLiteral("IS1"));
    level->WriteProperty(QStringLiteral("TargetW"), Variant(int32_t(800)));
    reg.WriteProperty(QStringLiteral("A"), Variant(true));
    clsPropertyRegIOEx again;
    again.setAppName(QStringLiteral("TessalyModelTest"));
    again.setSection(QStringLiteral("PIS1"));
    // A second object finds the value under the trimmed application name, the joined section "P" +
    // "IS1" and a key in another case. The empty default shows that "800" was really stored.
    EXPECT_EQ(again.ReadProperty(QStringLiteral("targetw"), Variant()), Variant(QStringLiteral("800")));
    EXPECT_TRUE(modPropertyIO::ReadBoolean(reg, QStringLiteral("A"), false));
}
