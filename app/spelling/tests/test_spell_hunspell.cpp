/*
 * Runs clsSpell with Hunspell dictionaries from the system directory instead of a fake, so the
 * words found wrong and the suggestions depend on the installed fr_FR, el_GR and de_DE files.
 */
#include "app/spelling/clsSpell.h"
#include "fixture_fake_word.h"
#include "platform/core/UiServices.h"
#include "platform/spelling/WordApplication.h"

#include <gtest/gtest.h>

// The check with the real Hunspell stand-in and the dialog taking the first suggestion.
TEST(SpellCheckWithHunspell, CorrectsSentencesInSeveralLanguages)
{
    struct Row {
        const char* locale;
        const char* text;
        const char* corrected;
        const char* oldWord;
        const char* newWord;
        int32_t selStart;
    };
    // Positions count a combining mark as a character of its own: in the de_DE row the second word
    // takes five characters, so the wrong word starts at 16 and not at 15.
    const Row rows[] = {
        {"fr_FR", "Le café est prèt.", "Le café est prêt.", "prèt", "prêt", 12},
        {"el_GR", "Καλημέρα κόσμμε", "Καλημέρα κόσμε", "κόσμμε", "κόσμε", 9},
        // Words with ’ and accents typed apart are whole words, checked as composed text
        // and replaced where they stand.
        {"fr_FR", "Aujourd’hui le cafe\u0301 est prèt.", "Aujourd’hui le cafe\u0301 est prêt.", "prèt", "prêt", 25},
        {"de_DE", "In Ko\u0308ln ist es scho\u0308nn.", "In Ko\u0308ln ist es schön.", "scho\u0308nn", "schön", 16},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.locale);
        ScopedScriptedUi ui;
        platform::HunspellWordProcessor hunspell(QStringLiteral("/usr/share/hunspell/") +
                                                 QString::fromLatin1(r.locale));
        platform::SetWordProcessor(&hunspell);
        ScopedScriptedDialog dialog;
        // "*" stands for the first suggestion, so a row passes only if Hunspell ranks the expected
        // word first.
        dialog.script.answers = {{clsSpell::rvReplace, QStringLiteral("*")}};
        QStringList events;
        {
            // The inner scope ends the checker while hunspell is still registered, since its
            // destructor closes the word processor.
            clsSpell spell;
            spell.SpellingChanged.connect([&](const QString& n, const QString& o, int32_t s, int32_t, const QString&,
                                              int32_t) { events << QStringLiteral("%1>%2@%3").arg(o, n).arg(s); });
            spell.InitClass();
            QString out;
            // raise is true here, so a failure throws instead of ending in a message box.
            EXPECT_TRUE(spell.SpellCheck(QString::fromUtf8(r.text), out, nullptr, false, 1, true, true, 0, {}, 0));
            EXPECT_EQ(out, QString::fromUtf8(r.corrected));
        }
        platform::SetWordProcessor(nullptr);
        ASSERT_EQ(dialog.script.shows.size(), 1u);
        EXPECT_EQ(events, QStringList{QStringLiteral("%1>%2@%3")
                                          .arg(QString::fromUtf8(r.oldWord), QString::fromUtf8(r.newWord))
                                          .arg(r.selStart)});
    }
}
