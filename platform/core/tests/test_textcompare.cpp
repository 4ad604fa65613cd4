/*
 * Checks the order CompareTextNoCase gives pairs of texts under a US English default locale,
 * restored at the end.
 */
#include "platform/core/TextCompare.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(TextCompare, CaseIgnoredInTheUsersLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char* a;
        const char* b;
        // Compared for equality, so the result must be exactly -1, 0 or 1.
        int expected;
    } cases[] = {
        {"abc", "ABC", 0},       {"Apple", "banana", -1}, {"b", "A", 1},     {"", "a", -1},
        {"résumé", "RESUME", 1}, {"Zebra", "zebra", 0},   {"a10", "a9", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::CompareTextNoCase(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected)
            << c.a << " vs " << c.b;
    QLocale::setDefault(saved);
}
