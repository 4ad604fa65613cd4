#include "child_test.h"
#include "old_text_cases.h"
#include "platform/core/LegacyCodePage.h"
#include "platform/core/TextCodec.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

bool qtHas(const char* name)
{
    return QStringDecoder(name).isValid();
}

} // namespace

// The code page Windows gives each locale, from the first of LC_ALL, LC_CTYPE and
// LANG that is set and not empty.
TEST(LegacyCodePage, TheCodePageIsTheOneWindowsGivesTheLocale)
{
    const int japanese = qtHas("windows-932") ? 932 : 1252;
    const int chinese = qtHas("windows-936") ? 936 : 1252;
    const int korean = qtHas("windows-949") ? 949 : 1252;
    const int taiwanese = qtHas("windows-950") ? 950 : 1252;
    const struct {
        const char *lcAll, *lcCtype, *lang;
        int codePage;
    } cases[] = {
        {"pl_PL.UTF-8", "", "", 1250},
        {"cs_CZ.UTF-8", "", "", 1250},
        {"sk_SK", "", "", 1250},
        {"hu_HU.UTF-8", "", "", 1250},
        {"sl_SI.UTF-8", "", "", 1250},
        {"hr_HR.UTF-8", "", "", 1250},
        {"ro_RO.UTF-8", "", "", 1250},
        {"sq_AL.UTF-8", "", "", 1250},
        {"bs_BA.UTF-8", "", "", 1250},
        {"sr_RS@latin", "", "", 1250},
        {"sr_RS.UTF-8@latin", "", "", 1250},
        {"sr_RS.UTF-8", "", "", 1251},
        {"sr_ME.UTF-8", "", "", 1251},
        {"ru_RU.UTF-8", "", "", 1251},
        {"ru_UA.KOI8-U", "", "", 1251},
        {"uk_UA.UTF-8", "", "", 1251},
        {"be_BY.UTF-8", "", "", 1251},
        {"bg_BG.CP1251", "", "", 1251},
        {"mk_MK.UTF-8", "", "", 1251},
        {"kk_KZ.UTF-8", "", "", 1251},
        {"el_GR.UTF-8", "", "", 1253},
        {"el_CY", "", "", 1253},
        {"tr_TR", "", "", 1254},
        {"tr_CY.UTF-8", "", "", 1254},
        {"az_AZ.UTF-8", "", "", 1254},
        {"uz_UZ.UTF-8", "", "", 1254},
        {"uz_UZ@cyrillic", "", "", 1251},
        {"he_IL.UTF-8", "", "", 1255},
        {"ar_EG.UTF-8", "", "", 1256},
        {"ar_SA", "", "", 1256},
        {"fa_IR.UTF-8", "", "", 1256},
        {"lt_LT.UTF-8", "", "", 1257},
        {"lv_LV.UTF-8", "", "", 1257},
        {"et_EE.UTF-8", "", "", 1257},
        {"vi_VN", "", "", 1258},
        {"th_TH.UTF-8", "", "", 874},
        {"ja_JP", "", "", japanese},
        {"ja_JP.UTF-8", "", "", japanese},
        {"zh_CN.GB18030", "", "", chinese},
        {"zh_SG.UTF-8", "", "", chinese},
        {"zh_TW.UTF-8", "", "", taiwanese},
        {"zh_HK.UTF-8", "", "", taiwanese},
        {"ko_KR.EUC-KR", "", "", korean},
        // Every other language, and C and POSIX.
        {"de_DE.UTF-8", "", "", 1252},
        {"de_DE@euro", "", "", 1252},
        {"fr_FR", "", "", 1252},
        {"en_US.UTF-8", "", "", 1252},
        {"pt_BR.UTF-8", "", "", 1252},
        {"ca_ES@valencia", "", "", 1252},
        {"ka_GE.UTF-8", "", "", 1252},
        {"C", "", "", 1252},
        {"C.UTF-8", "", "", 1252},
        {"POSIX", "", "", 1252},
        {"", "", "", 1252},
        // The first that is set and not empty counts.
        {"", "tr_TR.UTF-8", "pl_PL.UTF-8", 1254},
        {"", "", "pl_PL.UTF-8", 1250},
        {"C", "tr_TR.UTF-8", "pl_PL.UTF-8", 1252},
        {"el_GR.UTF-8", "C", "", 1253},
        {"", "C.UTF-8", "ru_RU.UTF-8", 1252},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::CodePageOfLocale(c.lcAll, c.lcCtype, c.lang), c.codePage)
            << "LC_ALL=" << c.lcAll << " LC_CTYPE=" << c.lcCtype << " LANG=" << c.lang;
}

// Each single-byte code page reads every byte as Qt's converter of it does, where
// Qt has one; a byte the code page leaves undefined reads as the character of its
// number, as in Windows-1252.
TEST(LegacyCodePage, EachSingleByteCodePageReadsAsItsStandardMapping)
{
    for (const int codePage : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        SCOPED_TRACE(codePage);
        QStringDecoder qt(QByteArray("windows-" + QByteArray::number(codePage)).constData());
        for (int b = 0; b < 256; ++b) {
            const QByteArray byte(1, char(b));
            const QString ours = platform::DecodeCodePage(byte, codePage);
            ASSERT_EQ(ours.size(), 1) << b;
            if (b < 0x80) {
                EXPECT_EQ(ours, QString(QChar(b)));
                continue;
            }
            const bool defined = ours[0] != QChar(b) || platform::CodePageHolds(codePage, char32_t(b));
            EXPECT_EQ(platform::CodePageHolds(codePage, ours[0].unicode()), defined) << b;
            if (!qt.isValid() || !defined)
                continue;
            const QString theirs = qt.decode(byte);
            if (theirs != QString(QChar(0xFFFD))) {
                EXPECT_EQ(ours.toStdString(), theirs.toStdString()) << "byte " << b;
            }
        }
    }
    EXPECT_EQ(platform::DecodeCodePage("\x81\x8D\x8F\x90\x9D", 1252),
              QString::fromUtf8("\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"));
    EXPECT_FALSE(platform::CodePageHolds(1252, 0x81));
    EXPECT_TRUE(platform::CodePageHolds(1250, 0x142)); // ł
    EXPECT_FALSE(platform::CodePageHolds(1252, 0x142));
    EXPECT_TRUE(platform::CodePageHolds(1251, 0x416)); // Ж
    EXPECT_FALSE(platform::CodePageHolds(1251, 0xE9)); // é
}

// The double-byte code pages read through Qt's converter; a character left open
// at the end reads as the converter's stand-in, not as nothing.
TEST(LegacyCodePage, TheDoubleByteCodePagesReadThroughQtsConverter)
{
    if (!qtHas("windows-932"))
        GTEST_SKIP() << "Qt holds no converter of the code page";
    EXPECT_EQ(platform::DecodeCodePage(QByteArray::fromHex("93 FA 96 7B"), 932), QStringLiteral("日本"));
    const QString open = platform::DecodeCodePage(QByteArray::fromHex("93 FA 96"), 932);
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[0], QChar(u'日'));
    EXPECT_TRUE(platform::CodePageHolds(932, U'猫'));
    EXPECT_TRUE(platform::CodePageHolds(932, U'ｶ'));
    EXPECT_FALSE(platform::CodePageHolds(932, U'é'));
    EXPECT_FALSE(platform::CodePageHolds(932, U'😀'));
}

// A test run in a child with the locale's variables as given: it reads the bytes
// in TESSALY_TEST_BYTES (hex) and finds the text in TESSALY_TEST_TEXT, by the code
// page of the locale (not by the one the tests' start sets).
TEST(LegacyCodePageChild, DISABLED_ReadsOldBytesAsTheEnvironmentSays)
{
    platform::SetLegacyCodePageForTests(0);
    const QByteArray bytes = QByteArray::fromHex(qgetenv("TESSALY_TEST_BYTES"));
    EXPECT_EQ(platform::DecodeText(bytes).toStdString(), qgetenv("TESSALY_TEST_TEXT").toStdString());
}

// A program reads old text in the code page of the locale it was started in, by
// the first of LC_ALL, LC_CTYPE and LANG that is set and not empty.
TEST(LegacyCodePage, AProgramReadsOldTextInTheCodePageOfItsLocale)
{
    const struct {
        const char *lcAll, *lcCtype, *lang;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"pl_PL.UTF-8", "", "", "Za\xBF\xF3\xB3\xE6", QStringLiteral("Zażółć")},
        {"", "", "ru_RU.UTF-8", "\xCC\xEE\xF1\xEA\xE2\xE0", QStringLiteral("Москва")},
        {"", "tr_TR.UTF-8", "de_DE.UTF-8", "\xDE\x69\xFE\x6C\x69", QStringLiteral("Şişli")},
        {"C", "", "el_GR.UTF-8", "\xC6\xDC", QStringLiteral("ÆÜ")},
        {"sr_RS@latin", "", "", "\x8A\x61\x62\x61\xE8", QStringLiteral("Šabač")},
        {"de_DE.UTF-8", "", "", "\x84\x47\x72\x75\xDF\x93", QStringLiteral("„Gruß“")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("LC_ALL=") + c.lcAll + " LC_CTYPE=" + c.lcCtype + " LANG=" + c.lang);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QLatin1String(c.lcAll));
        env.insert(QStringLiteral("LC_CTYPE"), QLatin1String(c.lcCtype));
        env.insert(QStringLiteral("LANG"), QLatin1String(c.lang));
        env.insert(QStringLiteral("TESSALY_TEST_BYTES"), QString::fromLatin1(c.bytes.toHex()));
        env.insert(QStringLiteral("TESSALY_TEST_TEXT"), c.text);
        const auto child = testenv::RunChildTest(
            QStringLiteral("LegacyCodePageChild.DISABLED_ReadsOldBytesAsTheEnvironmentSays"), env);
        ASSERT_TRUE(child.ended) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
    }
}
