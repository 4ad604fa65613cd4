// The capacity gauge and the drawn Update button of the disc writer's window.
#include "discwriter/frmOmbrell.h"
#include "platform/burning/FakeBurning.h"
#include "platform/core/UiServices.h"
#include "tools/clsUtilityTool.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The pointer where the test puts it, in pixels of the asked container.
struct PointerDesktop : abiUtilityDesktop {
    // Kept in global coordinates, so one point serves for whichever widget is asked about.
    QPoint globalPos;
    // Translates the point into the container's own coordinates, which may be negative or beyond
    // its size when the pointer is outside. Anything that is not a widget gets false and leaves
    // pos untouched.
    bool CursorPosIn(const QObject* container, QPoint& pos) override
    {
        const auto* w = qobject_cast<const QWidget*>(container);
        if (!w)
            return false;
        pos = w->mapFromGlobal(globalPos);
        return true;
    }
    int32_t KeyModifiers() override { return 0; }
    bool SetClipboardFiles(const QStringList&, int32_t) override { return false; }
    bool SetTopMost(QObject*, bool) override { return false; }
};

// Builds a window without drives for each test. It is declared after the fakes and so destroyed
// before them.
class OmbrellGauge : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected texts use a decimal point, so the locale is fixed before the window exists;
        // TearDown() puts the system's back for other tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        w = std::make_unique<frmOmbrell>();
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    ScopedScriptedUi ui;
    burning::ScopedFakeBurning burn;
    std::unique_ptr<frmOmbrell> w;
};

} // namespace

TEST_F(OmbrellGauge, FormatCapacity)
{
    // The unit changes only above 1024: 1024 stays "1024MB", 1536 becomes "1.5GB", and 1024 * 1024
    // + 1 becomes "1TB". Trailing zeros are dropped. For 4482.625, division by 1024 gives 4.3776,
    // hence "4.4GB".
    const std::tuple<double, int, const char*, const char*> rows[] = {
        {700, 1, "700MB", "0MB"},
        {4482.625, 1, "4.4GB", "0GB"},
        {1024, 1, "1024MB", "0MB"},
        {1536, 3, "1.5GB", "0GB"},
        {4096, 3, "4GB", "0GB"},
        {1024.0 * 1024 + 1, 1, "1TB", "0TB"},
        {3.5 * 1024 * 1024, 2, "3.5TB", "0TB"},
        {700.25, 0, "700MB", "0MB"},  // digits below 1 count as 1
        {0.5, 1, "0MB", "0MB"},       // half to even
        {1.5, 1, "2MB", "0MB"},
        {12.345, 3, "12.34MB", "0MB"}, // 12.345 is stored just below the half
        {0, 1, "0MB", "0MB"},
    };
    for (const auto& [mb, digits, text, low] : rows) {
        // FormatCapacity() also sets the label at the low end of the gauge to zero in the same
        // unit. The "?" makes sure it is written anew in each row.
        w->lblMediaGaugeLowValue->setText(QStringLiteral("?"));
        EXPECT_EQ(w->FormatCapacity(mb, int16_t(digits)), QString::fromUtf8(text)) << mb;
        EXPECT_EQ(w->lblMediaGaugeLowValue->text(), QString::fromUtf8(low)) << mb;
    }
    w->lblMediaGaugeLowValue->setText(QStringLiteral("0MB"));
    // With false as the last argument the low label keeps its unit: 5000 / 1024 is 4.8828, shown
    // as "4.883GB", while the label stays "0MB".
    EXPECT_EQ(w->FormatCapacity(5000, 3, false), QStringLiteral("4.883GB"));
    EXPECT_EQ(w->lblMediaGaugeLowValue->text(), QStringLiteral("0MB"));
}

TEST_F(OmbrellGauge, PercentageAndBar)
{
    w->show();
    // The bar runs inside the frame, so a full bar is 4 pixels narrower than the frame.
    const int frameInner = w->shpProgressFrame->width() - 4;
    // Free sectors of 1,000 MB: 512,000.
    struct Row {
        double projectMB;
        int32_t sectors;
        const char* text;
        bool bar;
        QRgb colour;
        bool warning;
        int width; // -1: not checked
    };
    // The unrounded percentage picks the decimals: two below 10, one below 100, then none. So
    // 99.99 of 1000 is 9.999 and reads "10.00%", and 999.6 is 99.96 and reads "100%". Zero
    // capacity gives 0.00% without a bar, whatever the project's size. Only beyond 100% do colour
    // and warning change, and the bar stops at the frame.
    const Row rows[] = {
        {0, 0, "0.00% of 0MB", false, frmOmbrell::kBarFits, false, -1},
        {10, 0, "0.00% of 0MB", false, frmOmbrell::kBarFits, false, -1},
        {0, 512000, "0.00% of 1000MB", false, frmOmbrell::kBarFits, false, -1},
        {99.99, 512000, "10.00% of 1000MB", true, frmOmbrell::kBarFits, false, -1},
        {123.4, 512000, "12.3% of 1000MB", true, frmOmbrell::kBarFits, false, -1},
        {999.6, 512000, "100% of 1000MB", true, frmOmbrell::kBarFits, false, -1},
        {1000, 512000, "100% of 1000MB", true, frmOmbrell::kBarFits, false, frameInner},
        {500, 512000, "50.0% of 1000MB", true, frmOmbrell::kBarFits, false, frameInner / 2},
        {1500, 512000, "150% of 1000MB", true, frmOmbrell::kBarFull, true, frameInner},
        {1000, 2295104, "22.3% of 4.4GB", true, frmOmbrell::kBarFits, false, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Resets the gauge, so that a bar or warning from the row before cannot satisfy this one.
        w->DrawCapacityGauge(0, 0, true);
        w->DrawCapacityGauge(r.projectMB, r.sectors, false);
        EXPECT_EQ(w->lblDiscCapacity->text(), QString::fromUtf8(r.text));
        EXPECT_EQ(w->shpProgressBar->isVisible(), r.bar);
        EXPECT_EQ(w->lblDiscFullMsg->isVisible(), r.warning);
        if (r.bar) {
            EXPECT_EQ(w->BarColor().rgb() & 0xFFFFFF, r.colour);
        }
        if (r.width >= 0) {
            // One pixel of tolerance covers the rounding of the width.
            EXPECT_NEAR(w->shpProgressBar->width(), r.width, 1);
        }
        // One sector is 2048 / 1048576 = 1/512 MB, which a double holds exactly, so the values can
        // be compared for equality.
        EXPECT_DOUBLE_EQ(w->m.mdDiscCapacityMB, r.sectors * 0.001953125);
        // The status sits between the end labels.
        EXPECT_GE(w->lblMediaStatus->x(), w->lblMediaGaugeLowValue->geometry().right());
        EXPECT_LE(w->lblMediaStatus->geometry().right(), w->lblDiscCapacity->geometry().right());
    }
    // The last row was shown in GB; the reset that follows has to bring the low label back to MB
    // too.
    EXPECT_EQ(w->lblMediaGaugeLowValue->text(), QStringLiteral("0GB"));
    w->DrawCapacityGauge(0, 0, true);
    EXPECT_EQ(w->lblDiscCapacity->text(), QStringLiteral("0MB"));
    EXPECT_EQ(w->lblMediaGaugeLowValue->text(), QStringLiteral("0MB"));
    EXPECT_FALSE(w->shpProgressBar->isVisible());
    EXPECT_FALSE(w->lblDiscFullMsg->isVisible());
    EXPECT_EQ(w->BarColor().rgb() & 0xFFFFFF, frmOmbrell::kBarFits);
    EXPECT_EQ(w->shpProgressBar->width(), 0);
}

TEST_F(OmbrellGauge, UpdateButtonFollowsThePointer)
{
    PointerDesktop desktop;
    clsUtilityTool::SetDesktop(&desktop);
    // Stopped so that the only ticks are the ones the test makes itself; a stray one would upset
    // the paint counts.
    w->tmrUpdateButton->stop();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Under the gauge, its right edge on the frame's.
    EXPECT_GT(w->picUpdateButton->y(), w->shpProgressFrame->geometry().bottom());
    EXPECT_EQ(w->picUpdateButton->geometry().right(), w->shpProgressFrame->geometry().right());
    const QPoint inside = w->picUpdateButton->mapToGlobal(w->shpUpdateButton->geometry().center());
    const QPoint outside = w->picUpdateButton->mapToGlobal(QPoint(-20, -20));
    struct Step {
        QPoint at;
        bool enabled;
        bool lit;
        bool repaint;
    };
    // The button repaints only when its state changes. The fourth step is the special one: the
    // pointer has left, but the window is disabled, so the button stays lit and unpainted until
    // the tick after enabling.
    const Step steps[] = {{outside, true, false, false}, {inside, true, true, true},    {inside, true, true, false},
                          {outside, false, true, false}, {outside, true, false, true}, {outside, true, false, false}};
    for (const Step& s : steps) {
        desktop.globalPos = s.at;
        w->setEnabled(s.enabled);
        // Read after setEnabled(), so only painting done within the tick itself is counted; no
        // events are processed in between.
        const int before = w->picUpdateButton->PaintCount();
        w->tmrUpdateButton_Timer();
        EXPECT_EQ(w->picUpdateButton->Lit(), s.lit);
        EXPECT_EQ(w->picUpdateButton->PaintCount() > before, s.repaint);
    }
    w->setEnabled(true);
    // The fixture's window outlives this function but the desktop does not, so the pointer to it
    // must be cleared here.
    clsUtilityTool::SetDesktop(nullptr);
}

TEST_F(OmbrellGauge, UpdateButtonClickRunsTheCheckWithMessages)
{
    burning::FakeDrive d;
    d.id = QStringLiteral("/dev/sr0");
    d.blank = false;
    burn.fake.drives = {d};
    // SetUp() built its window before this drive existed, so a second one is needed to have it in
    // the list.
    w = std::make_unique<frmOmbrell>();
    w->tmrUpdateButton->stop();
    w->show();
    w->cmbRecorders->setCurrentIndex(0);
    ui.ui.shown.clear();
    // Aims at the middle of the drawn button, not of the widget around it. The message proves that
    // a click runs the check with messages on, unlike the quiet one at activation.
    QTest::mouseClick(w->picUpdateButton, Qt::LeftButton, {}, w->shpUpdateButton->geometry().center());
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Disc is already written. Please insert a blank disc in drive "
                                                    "[/dev/sr0]."));
    EXPECT_EQ(w->lblMediaStatus->text(), QStringLiteral("Disc is not Blank - Insert Blank then Click Update"));
    EXPECT_TRUE(w->isEnabled());
}
