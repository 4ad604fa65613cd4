/*
 * Drives the spelling options dialog and checks the stored options, the state of its controls, its
 * questions and its links to the spelling dialog and the dictionary editor. Run shows the dialog
 * and executes the test's action from a timer inside the dialog's event loop; a dialog opened from
 * there needs a further timer, queued before the click that blocks. The options object and the
 * program's dictionary file are shared by the whole process, so SetUp puts both into a known state
 * first.
 */
#include "app/project/clsOptions.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/frmDictionaryEdit.h"
#include "app/spelling/frmSpellOptions.h"
#include "app/spelling/frmSpellingDialog.h"
#include "app/spelling/modSpellingTools.h"
#include "fixture_fake_word.h"
#include "platform/core/UiServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

struct SpellOptionsTest : ::testing::Test {
    ScopedScriptedUi ui;
    clsOptions& options = clsOptions::instance();
    bool stayedOpen = false;

    // The values are also saved, because the tests compare what is stored and not only what is in
    // memory. After the null, ProgramDictionaryFile() still returns an object, which tests below
    // use directly.
    void SetUp() override
    {
        options.setSpellUseCustDict(true);
        options.setSpellIgnoreAllCaps(false);
        options.setSpellIgnoreInternetAndFileAddresses(true);
        options.setSpellWordsWithNumbers(1);
        options.SaveSettings();
        setProgramDictionaryFile(nullptr);
    }
    void TearDown() override { setProgramDictionaryFile(nullptr); }

    // Shows the dialog, runs the action once it is up; one left open is noted and closed with No.
    bool Run(frmSpellOptions& dlg, const std::function<void()>& action)
    {
        stayedOpen = false;
        QTimer::singleShot(0, &dlg, [&, action] {
            action();
            QApplication::processEvents();
            if (dlg.isVisible()) {
                stayedOpen = true;
                // Goes behind the answers given by the test, so it is the last to be used.
                ui.ui.answers.push_back(vbNo);
                dlg.cmdCancel->click();
            }
        });
        return dlg.ShowForm(nullptr, options);
    }
};

} // namespace

TEST_F(SpellOptionsTest, ClosingWithAndWithoutChanges)
{
    struct Row {
        const char* name;
        std::function<void(frmSpellOptions&)> act;
        std::vector<int32_t> answers;
        bool result;
        bool stayedOpen;
        // Counts the question from Run's own Cancel as well. In "change, Cancel, Cancel keeps it"
        // the first question is answered with Cancel and the dialog stays open; then Run's Cancel
        // meets the No, which makes two questions and nothing saved.
        size_t questions;
        bool savedAllCaps;
    };
    const Row rows[] = {
        {"closed at once", [](frmSpellOptions& d) { d.close(); }, {}, false, false, 0, false},
        {"Esc at once", [](frmSpellOptions& d) { QTest::keyClick(&d, Qt::Key_Escape); }, {}, false, false, 0, false},
        {"change and OK",
         [](frmSpellOptions& d) {
             d.chkIgnoreAllCaps->click();
             d.cmdOk->click();
         },
         {},
         true,
         false,
         0,
         true},
        {"change, Cancel, Cancel keeps it",
         [](frmSpellOptions& d) {
             d.chkIgnoreAllCaps->click();
             d.cmdCancel->click();
         },
         {vbCancel},
         false,
         true,
         2,
         false},
        {"change, Cancel, No",
         [](frmSpellOptions& d) {
             d.chkIgnoreAllCaps->click();
             d.cmdCancel->click();
         },
         {vbNo},
         false,
         false,
         1,
         false},
        {"change, close box, Yes",
         [](frmSpellOptions& d) {
             d.chkIgnoreAllCaps->click();
             d.close();
         },
         {vbYes},
         true,
         false,
         1,
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Rows ending in OK or Yes save their change, so the options are put back for each row.
        SetUp();
        ui.ui.shown.clear();
        ui.ui.answers.assign(r.answers.begin(), r.answers.end());
        frmSpellOptions dlg;
        EXPECT_EQ(Run(dlg, [&] { r.act(dlg); }), r.result);
        EXPECT_EQ(stayedOpen, r.stayedOpen);
        ASSERT_EQ(ui.ui.shown.size(), r.questions);
        if (r.questions) {
            EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Do you want to Apply changes?"));
            EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Unapplied Changes"));
            EXPECT_EQ(ui.ui.shown[0].style, vbYesNoCancel + vbExclamation + vbDefaultButton2);
        }
        // Memory gets the opposite of the expected value, so the comparison passes only if
        // GetSettings really reads the stored one.
        options.setSpellIgnoreAllCaps(!r.savedAllCaps);
        options.GetSettings();
        EXPECT_EQ(options.SpellIgnoreAllCaps(), r.savedAllCaps);
    }
}

TEST_F(SpellOptionsTest, ControlsFollowTheStoredOptionsAndTheDictionary)
{
    options.setSpellWordsWithNumbers(3);
    options.SaveSettings();
    frmSpellOptions dlg;
    Run(dlg, [&] {
        EXPECT_TRUE(dlg.optWordsWithNumbers[3]->isChecked());
        EXPECT_TRUE(dlg.chkUseCustomerDictionary->isChecked());
        EXPECT_TRUE(dlg.cmdEditDictionary->isEnabled());
        // Turning the custom dictionary off disables Edit at once; OK then passes the choice to
        // the program's dictionary file as well as to the options.
        dlg.chkUseCustomerDictionary->click();
        EXPECT_FALSE(dlg.cmdEditDictionary->isEnabled());
        dlg.optWordsWithNumbers[2]->click();
        dlg.cmdOk->click();
    });
    options.GetSettings();
    EXPECT_EQ(options.SpellWordsWithNumbers(), 2);
    EXPECT_FALSE(options.SpellUseCustDict());
    EXPECT_FALSE(ProgramDictionaryFile()->Enabled());

    options.setSpellWordsWithNumbers(1);
    options.SaveSettings();
    // A dictionary marked as failed to load must lock both the check box and Edit.
    ProgramDictionaryFile()->setErrorOnLoad(true);
    frmSpellOptions dlg2;
    Run(dlg2, [&] {
        EXPECT_TRUE(dlg2.optWordsWithNumbers[1]->isChecked());
        EXPECT_FALSE(dlg2.chkUseCustomerDictionary->isEnabled());
        EXPECT_FALSE(dlg2.cmdEditDictionary->isEnabled());
        dlg2.close();
    });
}

TEST_F(SpellOptionsTest, TestButtonReportsFailureOrSuccess)
{
    FakeWordProcessor word;
    frmSpellOptions dlg;
    Run(dlg, [&] {
        dlg.cmdTestSpellingTools->click();
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("All Spelling Tools are Loaded and Available."));
        EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Spelling Tools Test"));
        ui.ui.shown.clear();
        // The same open dialog runs the test again, now with a dictionary that cannot be added:
        // the message carries the title used for failures, and Edit is switched off.
        word.app->throwOnAddDictionary = true;
        dlg.cmdTestSpellingTools->click();
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Spelling Tools"));
        EXPECT_FALSE(dlg.cmdEditDictionary->isEnabled());
        dlg.close();
    });
    frmSpellOptions fromDialog;
    // Has to be set before the dialog is shown. The spelling dialog opens the options with Test
    // disabled too.
    fromDialog.setDisableTestButton(true);
    Run(fromDialog, [&] {
        EXPECT_FALSE(fromDialog.cmdTestSpellingTools->isEnabled());
        fromDialog.close();
    });
}

TEST_F(SpellOptionsTest, EditRefusesAnUnusableDictionary)
{
    ProgramDictionaryFile()->setErrorOnLoad(true);
    frmSpellOptions dlg;
    Run(dlg, [&] {
        // click() does nothing on a disabled button, so the signal is raised directly to reach the
        // handler's own check. The direct connection makes the message appear before close.
        QMetaObject::invokeMethod(dlg.cmdEditDictionary, "clicked", Qt::DirectConnection, Q_ARG(bool, false));
        dlg.close();
    });
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(
        ui.ui.shown[0].prompt,
        QStringLiteral("The Custom Dictionary is not Avaliable.\r\n\r\nClick the Test button for more information."));
}

TEST_F(SpellOptionsTest, SpellingDialogActivatesAgainAfterTheOptionsClose)
{
    auto word = std::make_shared<FakeWordApplication>();
    frmSpellingDialog dlg;
    dlg.setWordApplication(word);
    dlg.setNotInDictionaryText(QStringLiteral("teh"));
    dlg.setSelLength(3);
    dlg.setSuggestions({QStringLiteral("the")});
    QString replaceAfter;
    QTimer::singleShot(0, &dlg, [&] {
        dlg.Form_Activate();
        // Overwrites the box, so that the later activation can be seen to fill in the suggestion
        // again.
        dlg.txtReplace->setText(QStringLiteral("typed"));
        // Queued before cmdOptions is clicked, because the click returns only after the options
        // dialog has closed; this timer runs inside that dialog's loop.
        QTimer::singleShot(0, [&] {
            auto* opts = qobject_cast<frmSpellOptions*>(QApplication::activeModalWidget());
            ASSERT_TRUE(opts);
            EXPECT_FALSE(opts->cmdTestSpellingTools->isEnabled());
            opts->cmdOk->click();
        });
        dlg.cmdOptions->click();
        QApplication::processEvents();
        // The activation is sent by hand, so the result does not depend on the window system.
        // Finding "the" instead of "typed" shows that activation works again once the options are
        // closed.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&dlg, &activate);
        replaceAfter = dlg.txtReplace->text();
        dlg.cmdCancel->click();
    });
    dlg.ShowModal(nullptr);
    EXPECT_EQ(replaceAfter, QStringLiteral("the"));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Spelling Options"));
}

TEST_F(SpellOptionsTest, ASavedEditReachesTheProgramsWordList)
{
    QTemporaryDir dir;
    auto file = std::make_shared<clsDictionaryFile>();
    file->setFilePath(dir.filePath(QStringLiteral("QXZ.dic")));
    // The fresh directory holds no such file yet, and loading must still succeed.
    ASSERT_TRUE(file->LoadDictionary(true));
    setProgramDictionaryFile(file);
    frmSpellOptions dlg;
    Run(dlg, [&] {
        QTimer::singleShot(0, [&] {
            auto* ed = qobject_cast<frmDictionaryEdit*>(QApplication::activeModalWidget());
            ASSERT_TRUE(ed);
            ed->txtNewWord->setText(QStringLiteral("zorblat"));
            ed->cmdAdd->click();
            ed->cmdApply->click();
            ed->cmdCancel->click(); // saved before: reported as saved
        });
        dlg.cmdEditDictionary->click();
        dlg.close();
    });
    // Looks at the dictionary the program holds in memory, not at the file, so the list saved by
    // the editor must have been taken over.
    EXPECT_TRUE(ProgramDictionaryFile()->Dictionary()->Exists(QStringLiteral("zorblat")));
}
