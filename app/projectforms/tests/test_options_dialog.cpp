/*
 * Drives the options dialog through its real controls and checks what reaches the settings store.
 * A test stores values, opens the dialog with Run, acts on it inside the modal loop, and reads the
 * store again after it has closed. SetUp empties the stored section, and loops over cases call it
 * again where they need a clean start. Messages and beeps are recorded and questions get scripted
 * answers, so no real message box holds up a test.
 */
#include "app/project/clsOptions.h"
#include "app/projectforms/frmOptions.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {
QString Stored(const char* key)
{
    return platform::GetSetting(clsOptions::AppTitle(), QStringLiteral("Options"), QLatin1String(key),
                                QStringLiteral("<none>"));
}
void Store(const char* key, const char* value)
{
    platform::SaveSetting(clsOptions::AppTitle(), QStringLiteral("Options"), QLatin1String(key), QLatin1String(value));
}

// Clicks a check box on its box (a click on the empty part of a wide row does nothing).
void clickBox(QCheckBox* chk)
{
    QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(6, chk->height() / 2));
}

class OptionsDialog : public ::testing::Test {
protected:
    // A failure to delete is ignored, so that a section that doesn't exist yet can't stop a test.
    // The recorded messages, the answers and `options` are not reset here.
    void SetUp() override
    {
        try {
            platform::DeleteSetting(clsOptions::AppTitle(), QStringLiteral("Options"));
        } catch (...) {}
    }
    ScopedScriptedUi ui;
    clsOptions options;

    // Opens the dialog and runs `act` while it is shown; returns ShowForm's result.
    bool Run(const std::function<void(frmOptions&)>& act, bool* shown = nullptr)
    {
        frmOptions f;
        // Starts as true, so a false result must have come from ShowForm.
        bool result = true;
        bool wasShown = false;
        // Queued before ShowForm blocks, and run once its event loop turns. Capturing locals by
        // reference works because Run doesn't return before the dialog has closed.
        QTimer::singleShot(0, [&] {
            wasShown = f.isVisible();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
            act(f);
            // Without this, a dialog left open would keep ShowForm from returning. Tests that care
            // whether it stayed open must read that inside `act`.
            if (f.isVisible())
                f.done(QDialog::Rejected); // a test that left it open
        });
        f.ShowForm(nullptr, options, result);
        if (shown)
            *shown = wasShown;
        return result;
    }
};
} // namespace

TEST_F(OptionsDialog, LoadsWhatIsStored)
{
    Store("AutoBackupInterval", "7");
    Store("AutoBackupEnabled", "False");
    Store("DateTakenFmt", "9");
    Store("TimeTakenFmt", "3");
    Store("ProjectDateFmt", "42"); // outside the list: its first entry
    Run([](frmOptions& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Options"));
        EXPECT_EQ(f.txtAutoBackupInterval->text(), QStringLiteral("7"));
        EXPECT_FALSE(f.chkAutoBackupEnabled->isChecked());
        // The interval and its label can be used only while automatic backup is ticked.
        EXPECT_FALSE(f.txtAutoBackupInterval->isEnabled());
        EXPECT_FALSE(f.lblAutoBackupInterval->isEnabled());
        EXPECT_EQ(f.cmbDateTakenFmts->count(), 11);
        EXPECT_EQ(f.cmbDateTakenFmts->currentText(), QStringLiteral("dd/mm/yyyy"));
        EXPECT_EQ(f.cmbTimeTakenFmts->currentText(), QStringLiteral("hh:mm:ss 24Hr"));
        EXPECT_EQ(f.cmbTimeTakenFmts->currentData().toInt(), 3);
        EXPECT_EQ(f.cmbProjectDateFmts->currentIndex(), 0);
        // Nothing is stored for this format, for the save option or for opening the last project,
        // so these checks show the defaults.
        EXPECT_EQ(f.cmbDatePreparedFmts->currentText(), QStringLiteral("mm/dd/yy"));
        EXPECT_TRUE(f.optProjectSaveOpts[1]->isChecked());
        EXPECT_TRUE(f.chkOpenMRUOnStartup->isChecked());
        EXPECT_FALSE(f.cmdApply->isEnabled());
        // Checking the backup box enables the interval and Apply.
        clickBox(f.chkAutoBackupEnabled);
        EXPECT_TRUE(f.txtAutoBackupInterval->isEnabled());
        EXPECT_TRUE(f.lblAutoBackupInterval->isEnabled());
        EXPECT_TRUE(f.cmdApply->isEnabled());
        f.done(QDialog::Rejected);
    });
}

TEST_F(OptionsDialog, StoredSaveOptionsOutsideTheButtonsReadAsAutoSave)
{
    // 2 and -1 match no button and fall back to button 1. Ok then stores the number of the button
    // shown, so a stored "2" becomes "1".
    struct Case {
        const char* stored;
        int button;
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 1}, {"-1", 1}};
    for (const Case& c : cases) {
        Store("ProjectSaveOptions", c.stored);
        bool shown = false;
        bool result = Run(
            [&](frmOptions& f) {
                EXPECT_TRUE(f.optProjectSaveOpts[static_cast<size_t>(c.button)]->isChecked()) << c.stored;
                QTest::mouseClick(f.cmdOk, Qt::LeftButton);
            },
            &shown);
        EXPECT_TRUE(shown) << c.stored;
        EXPECT_TRUE(result) << c.stored;
        EXPECT_EQ(Stored("ProjectSaveOptions"), QString::number(c.button)) << c.stored;
    }
    EXPECT_TRUE(ui.ui.shown.empty());
}

TEST_F(OptionsDialog, OkWithoutChangesWritesTheStoredValuesBack)
{
    Store("DateTakenFmt", "12");
    EXPECT_TRUE(Run([](frmOptions& f) { QTest::mouseClick(f.cmdOk, Qt::LeftButton); }));
    // The 12 lies outside the list, so the first entry is shown and Ok stores its 0. The other
    // keys had no value and now hold their defaults, although nothing was edited.
    EXPECT_EQ(Stored("DateTakenFmt"), QStringLiteral("0"));
    EXPECT_EQ(Stored("AutoBackupInterval"), QStringLiteral("1"));
    EXPECT_EQ(Stored("TimeTakenFmt"), QStringLiteral("0"));
    EXPECT_EQ(Stored("ProjectDateFmt"), QStringLiteral("7"));
    EXPECT_EQ(Stored("OpenMRUOnStartup"), QStringLiteral("True"));
}

TEST_F(OptionsDialog, LeavingWithAndWithoutChanges)
{
    auto changeList = [](frmOptions& f) { f.cmbTimeTakenFmts->setCurrentIndex(2); };
    auto cancel = [](frmOptions& f) { QTest::mouseClick(f.cmdCancel, Qt::LeftButton); };
    auto escape = [](frmOptions& f) { QTest::keyClick(&f, Qt::Key_Escape); };
    auto closeBox = [](frmOptions& f) { f.close(); };
    // `change` may be empty, for leaving with nothing edited. `answers` are the replies to the
    // question, and `timeStored` is what the store must hold at the end.
    struct Case {
        const char* name;
        std::function<void(frmOptions&)> change;
        std::function<void(frmOptions&)> leave;
        std::vector<int32_t> answers;
        int questions;
        bool staysOpen;
        QString timeStored;
    } cases[] = {
        {"Cancel without changes", {}, cancel, {}, 0, false, "<none>"},
        {"Escape without changes", {}, escape, {}, 0, false, "<none>"},
        {"close box without changes", {}, closeBox, {}, 0, false, "<none>"},
        {"Cancel, No", changeList, cancel, {vbNo}, 1, false, "<none>"},
        {"Cancel, Yes applies", changeList, cancel, {vbYes}, 1, false, "2"},
        {"Cancel, Cancel stays", changeList, cancel, {vbCancel}, 1, true, "<none>"},
        {"close box, Cancel stays", changeList, closeBox, {vbCancel}, 1, true, "<none>"},
        {"close box, No", changeList, closeBox, {vbNo}, 1, false, "<none>"},
        {"Escape, Yes", changeList, escape, {vbYes}, 1, false, "2"},
        {"a click on the start-up box counts",
         [](frmOptions& f) { clickBox(f.chkOpenMRUOnStartup); },
         cancel,
         {vbNo},
         1,
         false,
         "<none>"},
    };
    for (const Case& c : cases) {
        SetUp();
        ui.ui.shown.clear();
        ui.ui.answers.assign(c.answers.begin(), c.answers.end());
        bool open = false, applyOn = false;
        const bool result = Run([&](frmOptions& f) {
            if (c.change)
                c.change(f);
            c.leave(f);
            // Read before Run closes a dialog that is still open; afterwards it would be hidden in
            // every case.
            open = f.isVisible();
            applyOn = f.cmdApply->isEnabled();
        });
        // False even when the answer Yes has saved the change, as only Ok gives true.
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(static_cast<int>(ui.ui.shown.size()), c.questions) << c.name;
        if (c.questions) {
            EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Do you want to Apply changes?")) << c.name;
            EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Unapplied Changes")) << c.name;
            // The second button, No, is the default, so pressing Enter on the question discards
            // the changes.
            EXPECT_EQ(ui.ui.shown[0].style, vbYesNoCancel + vbExclamation + vbDefaultButton2) << c.name;
        }
        EXPECT_EQ(open, c.staysOpen) << c.name;
        // After the answer Cancel the edit is still pending, so Apply must still be available.
        if (c.staysOpen) {
            EXPECT_TRUE(applyOn) << c.name;
        }
        EXPECT_EQ(Stored("TimeTakenFmt"), c.timeStored) << c.name;
    }
}

TEST_F(OptionsDialog, ApplyThenCancelAsksNothingAndKeepsTheChange)
{
    const bool result = Run([](frmOptions& f) {
        clickBox(f.chkMaximizeOnStartUp);
        EXPECT_TRUE(f.cmdApply->isEnabled());
        QTest::mouseClick(f.cmdApply, Qt::LeftButton);
        EXPECT_FALSE(f.cmdApply->isEnabled());
        QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(ui.ui.shown.empty());
    EXPECT_EQ(Stored("MaximizeOnStartUp"), QStringLiteral("True"));
    // Apply updates the options object handed to the dialog as well as the store, so the running
    // program sees the change without loading again.
    EXPECT_TRUE(options.MaximizeOnStartUp());
}

TEST_F(OptionsDialog, IntervalKeyFilter)
{
    // The field starts with the default "1". A digit is added behind it, so 5 gives "15";
    // Backspace empties it; anything else listed leaves it alone with one beep.
    struct Case {
        Qt::Key key;
        char text;
        const char* after;
        int beeps;
    } cases[] = {
        {Qt::Key_5, '5', "15", 0},     {Qt::Key_0, '0', "10", 0},        {Qt::Key_A, 'a', "1", 1},
        {Qt::Key_Period, '.', "1", 1}, {Qt::Key_Comma, ',', "1", 1},     {Qt::Key_Minus, '-', "1", 1},
        {Qt::Key_Space, ' ', "1", 1},  {Qt::Key_Backspace, '\b', "", 0},
    };
    for (const Case& c : cases) {
        SetUp();
        ui.ui.beeps = 0;
        QString after;
        Run([&](frmOptions& f) {
            f.txtAutoBackupInterval->setFocus();
            // Moves the cursor behind the "1" without selecting it. With the text selected, a
            // digit would replace it and give "5" instead of "15".
            f.txtAutoBackupInterval->end(false);
            QTest::keyClick(f.txtAutoBackupInterval, c.key);
            after = f.txtAutoBackupInterval->text();
        });
        EXPECT_EQ(after, QLatin1String(c.after)) << c.text;
        EXPECT_EQ(ui.ui.beeps, c.beeps) << c.text;
    }
}

TEST_F(OptionsDialog, BadIntervalsKeepTheDialogOpenAndWriteNothing)
{
    // One case for each way to fail: blank once trimmed, not a number, and a number too large for
    // a 32-bit integer. Each has its own message, and the first is the only one with a title.
    struct Case {
        const char* text;
        const char* message;
        const char* title;
    } cases[] = {
        {"  ", "Auto Backup Interval is a required field.", "Options"},
        {"abc", "Please check your entries, a required numeric field is missing or invalid.", ""},
        {"99999999999", "Please check your entries, a required field is missing or invalid.\r\n\r\nOverflow (6)", ""},
    };
    for (const Case& c : cases) {
        SetUp();
        ui.ui.shown.clear();
        bool open = false;
        const bool result = Run([&](frmOptions& f) {
            f.txtAutoBackupInterval->setText(QLatin1String(c.text)); // as pasted
            QTest::mouseClick(f.cmdOk, Qt::LeftButton);
            open = f.isVisible();
            // Apply is refused for the same reason as Ok and stays enabled, because the entry is
            // still unsaved.
            QTest::mouseClick(f.cmdApply, Qt::LeftButton);
            EXPECT_TRUE(f.cmdApply->isEnabled()) << c.text;
            // The bad entry counts as a change, so Cancel asks about it; No lets the dialog close
            // without checking the field again.
            ui.ui.answers = {vbNo};
            QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
        });
        EXPECT_TRUE(open) << c.text;
        EXPECT_FALSE(result) << c.text;
        ASSERT_FALSE(ui.ui.shown.empty()) << c.text;
        // The first message is the one from Ok; Apply and Cancel add theirs after it.
        EXPECT_EQ(ui.ui.shown[0].prompt, QString::fromUtf8(c.message)) << c.text;
        EXPECT_EQ(ui.ui.shown[0].title, QString::fromUtf8(c.title)) << c.text;
        EXPECT_EQ(Stored("AutoBackupInterval"), QStringLiteral("<none>")) << c.text;
    }
    // "0" is accepted and saved.
    SetUp();
    EXPECT_TRUE(Run([](frmOptions& f) {
        f.txtAutoBackupInterval->setText(QStringLiteral("0"));
        QTest::mouseClick(f.cmdOk, Qt::LeftButton);
    }));
    // The default is "1", so "0" here can only come from the entry.
    EXPECT_EQ(Stored("AutoBackupInterval"), QStringLiteral("0"));
}
