// The crop options dialog offscreen and the nine options in the user-defaults file;
// the input-images warning in its two modes.
#include "fixture_crop.h"
#include "testenv.h"

#include "app/project/frmCopyInputFiles.h"
#include "app/shell/modIniFiles.h"
#include "app/shell/modProgramFolders.h"
#include "app/workspace/frmCropOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {
// Builds the dialog in the order it needs: values first, then LoadForm, which corrects them and
// fills the controls. It is shown without a modal loop, so the test keeps control and can click
// and type.
std::unique_ptr<frmCropOptions> Loaded(const std::function<void(frmCropOptions&)>& set = {})
{
    auto d = std::make_unique<frmCropOptions>();
    if (set)
        set(*d);
    EXPECT_TRUE(d->LoadForm());
    d->show();
    return d;
}
} // namespace

class CropOptionsDialog : public CropFixture {};

TEST_F(CropOptionsDialog, LoadsItsValuesWithTheirRules)
{
    // Values outside the rules: 120 percent falls back to 90, an addition of 60 to 10, a screen
    // size missing from the list to the first row, and an initial selection of 2 to no selection.
    auto d = Loaded([](frmCropOptions& o) {
        o.setPercentSize(120);
        o.setAddPercent(60);
        o.setTargetScreenW(1366);
        o.setTargetScreenH(768);
        o.setInitialSelection(2);
    });
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Crop Options"));
    // The value in brackets is the reciprocal: 100 / 90 gives 111.1 percent.
    EXPECT_EQ(d->txtPercentSize->text(), QStringLiteral("90.0% (111.1%)"));
    EXPECT_EQ(d->txtAddOnPercentage->text(), QStringLiteral("10%"));
    // The box is locked because the option that adds a percentage was not switched on.
    EXPECT_FALSE(d->txtAddOnPercentage->isEnabled());
    EXPECT_EQ(d->cmbScreenSizes->currentText(), QStringLiteral("640x480   (4:3=1.333)"));
    EXPECT_EQ(d->cmbScreenSizes->count(), 10);
    EXPECT_EQ(d->cmbInitialSelection->currentIndex(), -1);
    EXPECT_EQ(d->lblTargetSizeAR->text(), QStringLiteral("Target Size Aspect Ratio = 1.3333"));
    // Corrections made while loading do not count as changes by the user, although PercentSize
    // already reads 90 instead of 120.
    EXPECT_FALSE(d->ChangesPending());
    // Unless applied, the caller's values stay.
    EXPECT_EQ(d->PercentSize(), 90);
    // The label follows the typing. A height of 0 would mean dividing by zero, so it shows a word
    // instead of a ratio.
    d->txtTargetHeight->setText(QStringLiteral("0"));
    EXPECT_EQ(d->lblTargetSizeAR->text(), QStringLiteral("Target Size Aspect Ratio = Undefined"));
}

// Row 0 is both the place of 640x480 and the answer for sizes that are not found. 280x800 must not
// match the end of "1280x800", which is row 5, so it gives 0 as well.
TEST_F(CropOptionsDialog, ScreenRowMatchesItsLeadingSizeExactly)
{
    struct Case {
        int32_t w, h;
        int row;
    };
    for (const Case c : {Case{1600, 1200, 3}, Case{1280, 800, 5}, Case{280, 800, 0}, Case{640, 480, 0},
                         Case{2560, 1600, 9}, Case{1366, 768, 0}})
        EXPECT_EQ(frmCropOptions::FindScreenSizeRow(c.w, c.h), c.row) << c.w << "x" << c.h;
    auto d = Loaded([](frmCropOptions& o) {
        o.setTargetScreenW(280);
        o.setTargetScreenH(800);
    });
    // OK takes the size from the selected row, so an unlisted size that was set before loading is
    // replaced by 640x480.
    QTest::mouseClick(d->cmdOk, Qt::LeftButton);
    EXPECT_EQ(d->TargetScreenW(), 640);
    EXPECT_EQ(d->TargetScreenH(), 480);
}

TEST_F(CropOptionsDialog, ScrollBarsRunUpsideDown)
{
    // The second percentage can only be edited with this option on.
    auto d = Loaded([](frmCropOptions& o) { o.setbAddPercent(true); });
    EXPECT_TRUE(d->txtAddOnPercentage->isEnabled());
    // A scroll bar grows downwards, so the percentage is mirrored within its range: value = 100 +
    // 25 - percent. The default of 80 puts the bar at 45.
    EXPECT_EQ(d->VScroll1->value(), 100 + 25 - 80);
    // One step up moves the bar from 45 to 44, and 125 - 44 gives 81 percent; the reciprocal 100 /
    // 81 rounds to 123.5.
    d->VScroll1->triggerAction(QScrollBar::SliderSingleStepSub);
    EXPECT_EQ(d->txtPercentSize->text(), QStringLiteral("81.0% (123.5%)"));
    d->VScroll2->triggerAction(QScrollBar::SliderSingleStepSub);
    EXPECT_EQ(d->txtAddOnPercentage->text(), QStringLiteral("11%"));
    EXPECT_TRUE(d->ChangesPending());
    QTest::mouseClick(d->cmdOk, Qt::LeftButton);
    // The getters give the new numbers after OK, which is what the caller reads once the dialog
    // has closed.
    EXPECT_EQ(d->PercentSize(), 81);
    EXPECT_EQ(d->AddPercent(), 11);
    EXPECT_TRUE(d->bAddPercent());
}

// The order is width present, height present, width in range, height in range, selection made.
// Only the first failure is reported, so one attempt never shows two messages.
TEST_F(CropOptionsDialog, ValidationStopsAtTheFirstFailureInOrder)
{
    struct Case {
        const char* width;
        const char* height;
        int32_t initial;
        const char* prompt;
        const char* title;
    };
    // Each row repairs the fault reported by the one before it, so the next check in line becomes
    // the first to fail. 179 and 209 are both too small, yet only the width is named. The last row
    // tests the upper limit.
    const Case cases[] = {
        {"", "", 2, "TargetWidth is a required field.", "TargetWidth"},
        {"1024", "", 2, "TargetHeight is a required field.", "TargetHeight"},
        {"179", "209", 2, "Please enter a number between 180 and 32000 Pixels.", "TargetWidth"},
        {"180", "209", 2, "Please enter a number between 210 and 32000 Pixels.", "TargetHeight"},
        {"180", "210", 2, "Please select the Default Initial Selection.", "Default Initial Selection"},
        {"32001", "210", 3, "Please enter a number between 180 and 32000 Pixels.", "TargetWidth"},
    };
    for (const Case& c : cases) {
        scripted().shown.clear();
        // A selection of 2 loads as none, which keeps the last check failing until the others
        // pass; 3 is accepted.
        auto d = Loaded([&](frmCropOptions& o) { o.setInitialSelection(c.initial); });
        d->txtTargetWidth->setText(QString::fromLatin1(c.width));
        d->txtTargetHeight->setText(QString::fromLatin1(c.height));
        EXPECT_FALSE(d->ValidateOptions()) << c.prompt;
        ASSERT_EQ(scripted().shown.size(), 1u) << c.prompt;
        EXPECT_EQ(scripted().shown[0].prompt, QString::fromLatin1(c.prompt));
        EXPECT_EQ(scripted().shown[0].title, QString::fromLatin1(c.title));
    }
    // The default values include a valid selection, and 180 by 210 shows that the lower limits
    // themselves are allowed.
    auto d = Loaded();
    d->txtTargetWidth->setText(QStringLiteral("180"));
    d->txtTargetHeight->setText(QStringLiteral("210"));
    EXPECT_TRUE(d->ValidateOptions());
}

// Three of the seven typed characters are dropped, the point, the comma and the letter, but only
// one beep is counted. Some are therefore discarded without a sound.
TEST_F(CropOptionsDialog, TargetBoxesTakeOnlyDigits)
{
    auto d = Loaded();
    d->txtTargetWidth->clear();
    d->txtTargetWidth->setFocus();
    QTest::keyClicks(d->txtTargetWidth, QStringLiteral("1.2,4a5"));
    EXPECT_EQ(d->txtTargetWidth->text(), QStringLiteral("1245"));
    EXPECT_EQ(scripted().beeps, 1);
}

TEST_F(CropOptionsDialog, ClosingAsksOnlyAfterAChange)
{
    {
        auto d = Loaded();
        // Without a change Cancel closes at once and asks nothing.
        QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(scripted().shown.empty());
    }
    struct Case {
        int32_t answer;
        bool open, applied;
    };
    // Cancel returns to the open dialog, No closes and discards, Yes closes and applies. Only Yes
    // may give the Accepted result.
    for (const Case c : {Case{vbCancel, true, false}, Case{vbNo, false, false}, Case{vbYes, false, true}}) {
        scripted().shown.clear();
        auto d = Loaded();
        // A single step is enough to make a pending change.
        d->VScroll1->triggerAction(QScrollBar::SliderSingleStepSub);
        // Queued before the key press because the question is asked while the key is being
        // handled.
        scripted().answers = {c.answer};
        // Escape leads to the same question as closing, so it cannot drop changes unnoticed.
        QTest::keyClick(d.get(), Qt::Key_Escape);
        ASSERT_EQ(scripted().shown.size(), 1u);
        EXPECT_EQ(scripted().shown[0].prompt, QStringLiteral("Do you want to Apply changes?"));
        EXPECT_EQ(scripted().shown[0].title, QStringLiteral("Unapplied Changes"));
        EXPECT_EQ(d->isVisible(), c.open) << c.answer;
        EXPECT_EQ(d->result() == QDialog::Accepted, c.applied) << c.answer;
    }
}

// Reads without stored values, writes all nine with values unlike the defaults, reads them back
// and then damages two of them.
TEST_F(CropOptionsDialog, NineOptionsRoundTripThroughTheUserDefaults)
{
    const CropOptions defaults = CropOptions::Read();
    // Before anything has been written, reading gives the same values as a newly made CropOptions.
    EXPECT_EQ(defaults, CropOptions());
    CropOptions o;
    o.PercentSize = 55;
    o.TargetScreenW = 1920;
    o.TargetScreenH = 1200;
    o.bAddPercent = true;
    o.AddPercent = 20;
    o.TargetW = 800;
    o.TargetH = 600;
    o.HideErrMsgOnSelTooLarge = true;
    o.InitialSelection = 5;
    o.Write();
    EXPECT_EQ(CropOptions::Read(), o);
    // The file is also read as plain text. The round trip alone would still pass if section, key
    // names or the spelling of True changed, but settings already stored would then be lost.
    QFile ini(GetUserDefaultsIniPath(0, true));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("[CropDialog]"));
    EXPECT_TRUE(text.contains("bAddPercent=True"));
    EXPECT_TRUE(text.contains("TargetScreenW=1920"));
    // A value that does not convert takes its key's default.
    SetOption(QStringLiteral("TargetW"), QStringLiteral("wide"));
    // Neither word converts, so each key falls back alone: TargetW to 1024 and bAddPercent to
    // false, while TargetH keeps the stored 600.
    SetOption(QStringLiteral("bAddPercent"), QStringLiteral("maybe"));
    const CropOptions r = CropOptions::Read();
    EXPECT_EQ(r.TargetW, 1024);
    EXPECT_FALSE(r.bAddPercent);
    EXPECT_EQ(r.TargetH, 600);
}

class InputImagesWarning : public CropFixture {};

// Covers the text and buttons of each mode first, then the number that each way of closing
// returns.
TEST_F(InputImagesWarning, ModesButtonsAndHelp)
{
    struct Case {
        int32_t mode;
        bool canContinue;
        int32_t topic;
        const char* start;
    };
    // Only mode 2 lets the user continue with the files where they are. The values 0 and 3 on
    // either side behave like mode 1, the stricter warning.
    for (const Case c : {Case{1, false, 5011, "WARNING: You cannot add images directly from project output folders"},
                         Case{2, true, 5010, "WARNING: The images you selected are located on a removable-disk"},
                         Case{0, false, 5011, "WARNING: You cannot"}, Case{3, false, 5011, "WARNING: You cannot"}}) {
        frmCopyInputFiles d;
        ASSERT_TRUE(d.LoadForm(c.mode));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Add Images"));
        EXPECT_EQ(d.cmdContinue->isEnabled(), c.canContinue) << c.mode;
        EXPECT_EQ(d.HelpTopic(), c.topic) << c.mode;
        EXPECT_TRUE(d.lblMsg->text().startsWith(QString::fromLatin1(c.start))) << c.mode;
        EXPECT_TRUE(d.lblMsg->text().endsWith(QStringLiteral("Click Help for more information.")));
    }
    EXPECT_TRUE(frmCopyInputFiles::MessageText(1).contains(QStringLiteral(
        "over-written when projects are generated.\r\n\r\nTo use these images, you must first copy them to a "
        "non-output folder. You can do this manually using your file manager, or use the copy button below.")));

    struct Choice {
        int32_t mode;
        std::function<void(frmCopyInputFiles&)> act;
        int32_t want;
    };
    // The results are 1 for continue, 2 for copy and 3 for cancel. Escape counts as cancel, and
    // Return presses the copy button.
    const Choice choices[] = {
        {2, [](frmCopyInputFiles& d) { QTest::mouseClick(d.cmdContinue, Qt::LeftButton); }, 1},
        {2, [](frmCopyInputFiles& d) { QTest::mouseClick(d.cmdCopy, Qt::LeftButton); }, 2},
        {2, [](frmCopyInputFiles& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); }, 3},
        {2, [](frmCopyInputFiles& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 3},
        {2, [](frmCopyInputFiles& d) { QTest::keyClick(&d, Qt::Key_Return); }, 2},
        {1,
         [](frmCopyInputFiles& d) {
             // Continue is disabled in mode 1, so this click does nothing and the window stays
             // open until close() ends it with 3.
             QTest::mouseClick(d.cmdContinue, Qt::LeftButton);
             d.close();
         },
         3},
        {1, [](frmCopyInputFiles& d) { QTest::mouseClick(d.cmdCopy, Qt::LeftButton); }, 2},
    };
    for (const Choice& c : choices) {
        frmCopyInputFiles d;
        // 0 is not one of the results, so a choice that was never set would be noticed.
        int32_t choice = 0;
        // Registered before ShowForm, which blocks until the action has closed the window.
        OnNextModal([&](QWidget*) { c.act(d); });
        d.ShowForm(nullptr, c.mode, choice);
        EXPECT_EQ(choice, c.want) << c.mode;
        EXPECT_EQ(d.ReturnValue(), c.want);
    }
}

// Reads the pages from the source folder, so a topic number without its page fails here instead of
// when a user asks for help. 5010 and 5011 are the topics of the two modes of the input-images
// warning.
TEST(CropHelpPages, EachTopicOfTheseWindowsHasAPage)
{
    const QString root = testenv::sourceDir();
    for (int topic : {frmCustomCrop::kHelpContextId, frmCropOptions::kHelpContextId, 5010, 5011}) {
        QFile page(root + QStringLiteral("/help/%1.html").arg(topic));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << topic;
        const QByteArray html = page.readAll();
        EXPECT_TRUE(html.contains("<h1>")) << topic;
        EXPECT_TRUE(html.contains("charset=\"utf-8\"")) << topic;
    }
}
