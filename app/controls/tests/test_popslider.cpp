/*
 * Checks a pop-up slider panel and its exchange of values with a buddy control, using real Qt
 * widgets in a shown window. The shared fixture builds a host window with a box, the hidden pop-up
 * and a plain line edit, and swaps the pop-up's delay timer for one that the test fires by hand.
 * Change and Scroll signals go into a log as short strings, so a test can compare their order,
 * value and origin in one go. Layout and binding run from parameter tables, the rest as single
 * scenarios. Widgets are sized in pixels, while padding and margins count in twips, 15 to the
 * pixel.
 */
#include "app/controls/BuddyBox.h"
#include "app/controls/PopSlider.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"

#include "controls/misc/SmallCombo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A delay timer whose ticks the test raises.
class ManualTimer : public SliderTimer {
public:
    int Interval() const override { return interval; }
    void SetInterval(int ms) override { interval = ms; }
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool on) override { enabled = on; }
    // Ticks only while enabled, as a real timer would. A test can therefore call it after a
    // release to prove that the pending report was dropped.
    void Fire()
    {
        if (enabled)
            emit Timer();
    }
    int interval = 0;
    bool enabled = false;
};

// Owns the window through host: box, pop and other are its children and go with it in TearDown.
class PopFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = new QWidget;
        host->resize(600, 400);
        box = new BuddyBox(host, QStringLiteral("bubCompression"));
        box->setGeometry(100, 50, 120, 24);
        pop = new PopSlider(host);
        // Hidden before the host is shown, as Qt would otherwise show the child along with its
        // parent.
        pop->hide();
        pop->setGeometry(300, 300, 120, 30);
        timer = new ManualTimer;
        // The hand-driven timer goes in before any scrolling, so no test has to wait for real time
        // to pass.
        pop->SetTimer1(timer);
        other = new QLineEdit(host);
        other->setGeometry(400, 10, 80, 20);
        host->show();
        host->activateWindow();
        // Focus changes only take effect in an active window, and several tests rely on them. A
        // failure here ends SetUp and skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host));
        // Connected last, so the log starts with what the test itself causes. An entry reads
        // "Change:4:user" or "Change:3:code".
        QObject::connect(pop, &PopSlider::Change, pop, [this](int32_t v, bool byCode) {
            log << QStringLiteral("Change:%1:%2").arg(v).arg(byCode ? "code" : "user");
        });
        QObject::connect(pop, &PopSlider::Scroll, pop, [this](int32_t v, bool after) {
            log << QStringLiteral("Scroll:%1:%2").arg(v).arg(after ? "after" : "now");
        });
    }
    void TearDown() override { delete host; }

    // One step of a drag of the thumb to a value.
    void DragTo(int value)
    {
        // QAbstractSlider emits sliderMoved only while the slider is down, so the press must come
        // before the new position. The thumb stays held, which lets several calls make up one drag
        // until EndDrag.
        pop->Slider1()->setSliderDown(true);
        pop->Slider1()->setSliderPosition(value);
    }
    void EndDrag() { pop->Slider1()->setSliderDown(false); }

    // Declared first, so it is built before the widgets. They are already deleted in TearDown when
    // it is destroyed.
    ScopedScriptedUi ui;
    QWidget* host = nullptr;
    BuddyBox* box = nullptr;
    PopSlider* pop = nullptr;
    ManualTimer* timer = nullptr;
    QLineEdit* other = nullptr;
    QStringList log;
};

} // namespace

// ---------------------------------------------------------------------------
// Layout of the panel

struct PanelCase {
    const char* name;
    int width, height; // pixels
    bool reset;
    QRect slider;
    // The control gives back height that the slider does not need: 100 pixels shrink to 3 + 42 + 3
    // = 48, while 7 and 47 stay as they are.
    int heightAfter;
};

class PopLayout : public PopFixture, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PopLayout, FitsTheSliderIntoTheMargins)
{
    const PanelCase& c = GetParam();
    pop->SetShowResetButton(c.reset);
    pop->show();
    // Resized after the reset button is switched on, so the layout under test already counts the
    // button.
    pop->resize(c.width, c.height);
    EXPECT_EQ(pop->Slider1()->geometry(), c.slider);
    EXPECT_EQ(pop->height(), c.heightAfter);
    EXPECT_EQ(pop->width(), c.width);
    // isHidden looks at the widget's own flag, so the answer does not depend on whether the parent
    // is visible.
    EXPECT_EQ(pop->cmdReset()->isHidden(), !c.reset);
    if (c.reset) {
        // 75 twips from the left, a 120-twip square centred on the slider's channel.
        EXPECT_EQ(pop->cmdReset()->geometry().left(), 5);
        EXPECT_EQ(pop->cmdReset()->size(), QSize(8, 8));
        QStyleOptionSlider opt;
        // The style needs the slider's size, state and range to tell where it draws the groove,
        // and this differs between styles. The expected centre is therefore computed and not
        // fixed.
        opt.initFrom(pop->Slider1());
        opt.orientation = Qt::Horizontal;
        opt.minimum = pop->Min();
        opt.maximum = pop->Max();
        const QRect groove =
            pop->Slider1()->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, pop->Slider1());
        // The groove is given relative to the slider, so the slider's own y is added to get panel
        // coordinates.
        const double centre = pop->Slider1()->y() + groove.top() + groove.height() / 2.0;
        // Adding 4, half of the 8-pixel button, gives its centre. One pixel of tolerance covers
        // the rounding.
        EXPECT_NEAR(pop->cmdReset()->y() + 4, centre, 1.0);
    }
}

// In WithReset the button covers pixels 5 to 12 and the slider starts at 15, yet it still ends at
// the right margin: 15 + 182 = 197 = 200 - 3. In Snug, 47 - 3 - 3 leaves 41 pixels, one less than
// the usual 42, so the slider takes what there is.
INSTANTIATE_TEST_SUITE_P(Cases, PopLayout,
                         ::testing::Values(
                             // 3000 x 1500 twips: the slider at (45, 45), 2910 x 630; the control 720 high.
                             PanelCase{"Wide", 200, 100, false, QRect(3, 3, 194, 42), 48},
                             PanelCase{"WithReset", 200, 100, true, QRect(15, 3, 182, 42), 48},
                             // Too low for the margins: the track is 30 twips and the control keeps its height.
                             PanelCase{"Low", 200, 7, false, QRect(3, 3, 194, 2), 7},
                             // Exactly track + 2 margins: kept.
                             PanelCase{"Snug", 200, 47, false, QRect(3, 3, 194, 41), 47}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopFixture, ValueLabelLeavesRoomForTheWidestValue)
{
    pop->SetMax(10);
    pop->SetShowValueLabel(true);
    pop->show();
    pop->resize(200, 100);
    // The room is measured with "108", one digit longer than the text of Max, 10, and in the
    // label's own font, since another font would give another width.
    QLabel probe(QStringLiteral("108"));
    probe.setFont(pop->lblSliderValue()->font());
    // Pixels become twips, plus a gap of 60 twips. A label 21 pixels wide takes 21 * 15 + 60 = 375
    // twips, which leaves the slider 3000 - 90 - 375 = 2535 twips, or 169 pixels.
    const int labelTwips = probe.sizeHint().width() * 15 + 60;
    const QRect s = pop->Slider1()->geometry();
    EXPECT_EQ(s.width(), int(std::nearbyint((3000 - 45 - 45 - labelTwips) / 15.0)));
    // The gap of 60 twips shows up here as 4 pixels between slider and label.
    EXPECT_EQ(pop->lblSliderValue()->x(), s.x() + s.width() + 4);
    EXPECT_FALSE(pop->lblSliderValue()->isHidden());
    EXPECT_EQ(pop->lblSliderValue()->text(), "0");
}

TEST_F(PopFixture, VerticalSliderHidesLabelAndResetAndNarrowsTheControl)
{
    pop->SetShowResetButton(true);
    pop->SetShowValueLabel(true);
    pop->show();
    // Both switches are still on at this point; the vertical orientation alone hides the label and
    // the button.
    pop->SetOrientation(1);
    pop->resize(100, 200);
    EXPECT_TRUE(pop->cmdReset()->isHidden());
    EXPECT_TRUE(pop->lblSliderValue()->isHidden());
    EXPECT_EQ(pop->Slider1()->geometry(), QRect(3, 3, 42, 194));
    // Across, the vertical slider takes 42 pixels with 3 on each side, so the width of 100 shrinks
    // to 48. The height of 200 is kept and the slider fills 194 of it.
    EXPECT_EQ(pop->width(), 48);
    EXPECT_EQ(pop->height(), 200);
}

TEST_F(PopFixture, PaddingNeverGoesBelow45)
{
    // A padding below 45 twips, which is 3 pixels, is raised to 45 without an error.
    pop->SetPadding(10);
    EXPECT_EQ(pop->Padding(), 45);
    pop->SetPadding(90);
    EXPECT_EQ(pop->Padding(), 90);
}

// ---------------------------------------------------------------------------
// Placement beside the buddy

TEST_F(PopFixture, AlignmentCodesPlaceThePopUp)
{
    // With the box at (100, 50), 120 x 24, a pop-up of 60 x 30 and a spacer of 5, codes 0 to 2 go
    // below at y = 50 + 24 + 5 = 79, aligned left, centred and right. Codes 3 to 5 go above at y =
    // 50 - 5 - 30 = 15. Codes 6 to 8 go left at x = 100 - 5 - 60 = 35, codes 9 to 11 right at x =
    // 225. Code 12 gives the origin, 13 leaves the position alone, and 99 acts like 0.
    struct {
        int32_t code;
        QPoint at;
    } cases[] = {
        {0, {100, 79}},  {1, {130, 79}},  {2, {160, 79}}, {3, {100, 15}}, {4, {130, 15}},
        {5, {160, 15}},  {6, {35, 50}},   {7, {35, 47}},  {8, {35, 44}},  {9, {225, 50}},
        {10, {225, 47}}, {11, {225, 44}}, {12, {0, 0}},   {13, {7, 9}},   {99, {100, 79}},
    };
    QWidget elsewhere(host);
    box->SetText("5");
    for (const auto& c : cases) {
        // Unbound first, so that setting spacer and alignment cannot move the pop-up beside the
        // buddy of the previous round.
        pop->BuddyCtl(nullptr);
        pop->SetBuddySpacer(5);
        pop->SetBuddyAlignment(c.code);
        // Starting under another parent shows that binding moves the pop-up to the buddy's parent,
        // whose coordinates the placement uses.
        pop->setParent(&elsewhere);
        pop->setGeometry(7, 9, 60, 30);
        pop->BuddyCtl(box);
        EXPECT_EQ(pop->parentWidget(), host) << c.code;
        EXPECT_EQ(pop->pos(), c.at) << c.code;
        EXPECT_EQ(pop->size(), QSize(60, 30)) << c.code;
        // Back under the host in any case, as a child of elsewhere would be deleted with it at the
        // end of the test.
        pop->setParent(host);
    }
}

TEST_F(PopFixture, CentringRoundsHalvesToEven)
{
    pop->resize(60, 30);
    // Centring 60 in 81 leaves 10.5 pixels on each side. Rounding up would give 111 and 112,
    // cutting off 110 and 111, so only rounding to even passes both rounds.
    for (int left : {100, 101}) {
        box->setGeometry(left, 50, 81, 24);
        box->SetText("5");
        pop->SetBuddyAlignment(1);
        pop->BuddyCtl(box);
        EXPECT_EQ(pop->x(), left == 100 ? 110 : 112); // 110.5 and 111.5
    }
}

TEST_F(PopFixture, AlignmentWithoutBuddyOnlyStores)
{
    QSignalSpy notified(pop, &PopSlider::PropertyChanged);
    pop->SetBuddyAlignment(12);
    EXPECT_EQ(pop->BuddyAlignment(), 12);
    // Code 12 would move a bound pop-up to the origin; without a buddy it stays where it was.
    EXPECT_EQ(pop->pos(), QPoint(300, 300));
    EXPECT_EQ(notified.count(), 0);
}

// ---------------------------------------------------------------------------
// Binding a buddy

struct BindCase {
    const char* name;
    const char* kind; // "box", "text", "label", "small", "combo"
    const char* text;
    // As the cases show, 0 sends the slider's value to the buddy, 1 reads the buddy and refuses a
    // value out of range, 2 reads it and clamps, and 5 exchanges nothing.
    int32_t option;
    int value; // a given value, or -1 for none
    int32_t min, max;
    int32_t error; // 0 for none
    int32_t sliderAfter;
    const char* textAfter;
    // Whether the pop-up has moved. In the cases that raise an error it stays put, so the exchange
    // has to succeed before the placement.
    bool placed;
};

class PopBind : public PopFixture, public ::testing::WithParamInterface<BindCase> {};

TEST_P(PopBind, ExchangesTheValueByOption)
{
    const BindCase& c = GetParam();
    QWidget* buddy = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* label = nullptr;
    const QString kind = c.kind;
    if (kind == "box") {
        box->SetText(c.text);
        buddy = box;
    } else if (kind == "text") {
        buddy = edit = new QLineEdit(c.text, host);
    } else if (kind == "label") {
        buddy = label = new QLabel(c.text, host);
    } else if (kind == "small") {
        auto* small = new SmallCombo(host);
        small->AddItem(c.text);
        buddy = small;
    } else {
        auto* combo = new QComboBox(host);
        combo->addItem(c.text);
        buddy = combo;
    }
    buddy->setGeometry(100, 50, 120, 24);
    pop->SetMin(c.min);
    pop->SetMax(c.max);
    // A start value of 6 lies in the range of each case and differs from the values read from the
    // buddies, so an untouched slider can be told from an updated one. The log is cleared because
    // this call reports a Change of its own.
    pop->SetValue(6);
    log.clear();
    QSignalSpy boxChanges(box, &BuddyBox::Change);
    const QPoint before = pop->pos();
    int32_t error = 0;
    try {
        // An empty QVariant stands for "no value given", in which case the option decides where
        // the value comes from.
        pop->BuddyCtl(buddy, c.option, c.value >= 0 ? QVariant(c.value) : QVariant());
    } catch (const NumberedError& e) {
        error = e.Number();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(pop->Value(), c.sliderAfter);
    EXPECT_EQ(pop->pos() != before, c.placed);
    EXPECT_TRUE(log.isEmpty()) << log.join(" ").toStdString(); // binding raises no Change
    // The buddy stays bound, even on an error.
    const QString type = kind == "box"     ? "BuddyBox"
                         : kind == "text"  ? "TextBox"
                         : kind == "label" ? "Label"
                         : kind == "small" ? "SmallCombo"
                                           : "QComboBox";
    EXPECT_EQ(pop->BuddyTypeName(), type);
    const QString textAfter = edit ? edit->text() : label ? label->text() : kind == "box" ? box->Text() : c.text;
    EXPECT_EQ(textAfter, c.textAfter);
    // Where binding rewrote the box, its data value has to follow the text, so that both hold the
    // same number.
    if (kind == "box" && QString(c.textAfter) != c.text) {
        EXPECT_EQ(box->DataValue().toInt(), QString(c.textAfter).toInt());
    }
}

// With option 2 and range 0 to 10, a box holding "12" sets the slider to 10 and is rewritten to
// "10". Text that is no number counts as 0 and is then raised to Min, so "abc" with Min 3 gives 3.
// A given value skips the buddy's text and is not clamped: 8 is taken, 11 raises 380. A plain text
// box is stricter than the box, as "abc" raises 438 there.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopBind,
    ::testing::Values(BindCase{"BoxAboveRangeClamped", "box", "12", 2, -1, 0, 10, 0, 10, "10", true},
                      BindCase{"BoxNotNumericClamped", "box", "abc", 2, -1, 0, 10, 0, 0, "0", true},
                      BindCase{"BoxNotNumericRaisedToMin", "box", "abc", 2, -1, 3, 10, 0, 3, "3", true},
                      BindCase{"BoxInRange", "box", "4", 2, -1, 0, 10, 0, 4, "4", true},
                      BindCase{"BoxStrictOutOfRange", "box", "12", 1, -1, 0, 10, 380, 6, "12", false},
                      BindCase{"BoxStrict", "box", "7", 1, -1, 0, 10, 0, 7, "7", true},
                      BindCase{"SliderToBox", "box", "4", 0, -1, 0, 10, 0, 6, "6", true},
                      BindCase{"GivenValue", "box", "4", 2, 8, 0, 10, 0, 8, "4", true},
                      BindCase{"GivenValueOutOfRange", "box", "4", 2, 11, 0, 10, 380, 6, "4", false},
                      BindCase{"NoExchange", "box", "4", 5, -1, 0, 10, 0, 6, "4", true},
                      BindCase{"TextBoxSliderToBuddy", "text", "5", 0, -1, 0, 10, 438, 6, "5", false},
                      BindCase{"TextBoxClamped", "text", "5", 2, -1, 0, 10, 0, 5, "5", true},
                      BindCase{"TextBoxNotNumeric", "text", "abc", 2, -1, 0, 10, 438, 6, "abc", false},
                      BindCase{"Label", "label", "4", 2, -1, 0, 10, 0, 4, "4", true},
                      // Accepted, but it has no default member to read.
                      BindCase{"SmallCombo", "small", "4", 2, -1, 0, 10, 438, 6, "4", false},
                      BindCase{"OtherKind", "combo", "4", 2, -1, 0, 10, 0, 6, "4", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopFixture, DraggingWritesIntoABuddyBoxButNotIntoATextBox)
{
    QSignalSpy boxChanges(box, &BuddyBox::Change);
    box->SetText("2");
    // Setting the text may raise the box's own Change, so the spy starts afresh before the part
    // under test.
    boxChanges.clear();
    pop->BuddyCtl(box);
    DragTo(5);
    EXPECT_EQ(box->Text(), "5");
    EXPECT_EQ(box->DataValue(), QVariant(5));
    EXPECT_EQ(boxChanges.count(), 0); // written without the box's own Change
    EndDrag();

    QLineEdit edit("3", host);
    pop->BuddyCtl(&edit);
    // Binding a text box reads its value, though dragging does not write back to it.
    EXPECT_EQ(pop->Value(), 3);
    DragTo(8);
    EndDrag();
    EXPECT_EQ(edit.text(), "3");
    // Both bindings changed the slider without leaving an entry; only the two drags and their
    // releases are logged.
    EXPECT_EQ(log.join(" "), "Scroll:5:after Change:5:user Scroll:8:after Change:8:user");
}

// ---------------------------------------------------------------------------
// The value flow and the delay timer

TEST_F(PopFixture, WithoutDelayEveryScrollStepIsFinal)
{
    pop->SetShowScrollCursor(true);
    DragTo(2);
    DragTo(3);
    DragTo(4);
    EXPECT_FALSE(timer->enabled);
    EXPECT_EQ(timer->interval, 0);
    // The scroll cursor is switched on, but with no delay there is nothing to wait for, so the
    // pointer stays at 0.
    EXPECT_EQ(pop->MousePointer(), 0);
    EndDrag();
    EXPECT_EQ(log.join(" "), "Scroll:2:after Scroll:3:after Scroll:4:after Change:4:user");
}

TEST_F(PopFixture, DelayedScrollReportsOnceTheThumbRests)
{
    pop->SetScrollExecutionDelay(300);
    pop->SetShowScrollCursor(true);
    // Each step reports at once as "now" and leaves the timer running, so three quick steps lead
    // to a single "after" report with the last value, 4.
    DragTo(2);
    DragTo(3);
    DragTo(4);
    EXPECT_TRUE(timer->enabled);
    EXPECT_EQ(timer->interval, 300);
    EXPECT_EQ(pop->MousePointer(), 13);
    EXPECT_EQ(log.join(" "), "Scroll:2:now Scroll:3:now Scroll:4:now");
    timer->Fire();
    EXPECT_FALSE(timer->enabled);
    EXPECT_EQ(pop->MousePointer(), 0);
    EXPECT_EQ(log.last(), "Scroll:4:after");
    EXPECT_GT(ui.ui.doEventsCalls, 0);

    // Releasing before the tick drops the pending report.
    log.clear();
    DragTo(6);
    EXPECT_TRUE(timer->enabled);
    EndDrag();
    EXPECT_FALSE(timer->enabled);
    // The release has switched the timer off, so this tick does nothing and no "Scroll:6:after"
    // follows.
    timer->Fire();
    EXPECT_EQ(log.join(" "), "Scroll:6:now Change:6:user");
}

TEST_F(PopFixture, RealDragWritesTheBuddyAndEndsWithChange)
{
    box->SetText("0");
    pop->SetBuddyAlignment(0);
    // A long track gives the mouse enough travel to change the value in any style.
    pop->resize(300, 60);
    pop->ShowPopCtl(box);
    QSlider* s = pop->Slider1();
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    // Without position and value in the option, the style could not tell where the thumb is, and
    // the press might miss it.
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    const QRect handle = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
    QTest::mousePress(s, Qt::LeftButton, {}, handle.center());
    QTest::mouseMove(s, handle.center() + QPoint(s->width() / 2, 0));
    QTest::mouseRelease(s, Qt::LeftButton, {}, handle.center() + QPoint(s->width() / 2, 0));
    // How far half the width takes the value depends on the style, so the test asks for a value
    // above 0 and compares the rest with it.
    ASSERT_GT(pop->Value(), 0);
    EXPECT_EQ(box->Text(), QString::number(pop->Value()));
    EXPECT_TRUE(log.first().startsWith("Scroll:"));
    EXPECT_EQ(log.last(), QStringLiteral("Change:%1:user").arg(pop->Value()));
}

TEST_F(PopFixture, CodeKeysAndResetReportTheirOrigin)
{
    pop->SetShowResetButton(true);
    pop->SetResetValue(7);
    box->SetText("2");
    pop->ShowPopCtl(box);
    EXPECT_TRUE(pop->Slider1()->hasFocus());
    // Set by code, the value is logged as "code"; the key and the reset button below count as
    // "user".
    pop->SetValue(3);
    QTest::keyClick(pop->Slider1(), Qt::Key_Right);
    EXPECT_EQ(box->Text(), "4");
    QTest::mouseClick(pop->cmdReset(), Qt::LeftButton);
    EXPECT_EQ(log.join(" "), "Change:3:code Change:4:user Change:7:user");
    EXPECT_EQ(box->Text(), "7");
    // The click on the reset button must leave the focus in the slider and the pop-up open, since
    // losing the focus is what hides it.
    EXPECT_TRUE(pop->Slider1()->hasFocus());
    EXPECT_TRUE(pop->isVisible());
    // Setting a value from code does not clamp: 11 raises an error.
    EXPECT_THROW(pop->SetValue(11), NumberedError);
}

TEST_F(PopFixture, KeyHandlersCanSwallowTheSlidersKeys)
{
    pop->show();
    // The handler gets the key code by reference, and setting it to 0 keeps the key from the
    // slider. The up arrow goes through unchanged and moves the value from 0 to 1.
    QObject::connect(pop, &PopSlider::KeyDown, pop, [](int16_t& code, int16_t&) {
        if (code == 39) // right arrow
            code = 0;
    });
    QTest::keyClick(pop->Slider1(), Qt::Key_Right);
    EXPECT_EQ(pop->Value(), 0);
    QTest::keyClick(pop->Slider1(), Qt::Key_Up);
    EXPECT_EQ(pop->Value(), 1);
}

// ---------------------------------------------------------------------------
// Showing and hiding

TEST_F(PopFixture, ShowsBelowTheBoxAndHidesWhenTheFocusLeaves)
{
    box->SetButtonAction(1);
    box->SetUpDown_Min(0);
    box->SetUpDown_Max(10);
    box->SetText("4");
    box->SetToggledDown(true);
    // The range comes from the box, so both controls accept the same values.
    pop->SetMin(box->UpDown_Min());
    pop->SetMax(box->UpDown_Max());
    pop->resize(box->width(), 30);
    pop->ShowPopCtl(box);
    EXPECT_TRUE(pop->isVisible());
    EXPECT_EQ(pop->pos(), QPoint(100, 74)); // below, right edges aligned
    EXPECT_EQ(pop->Value(), 4);
    EXPECT_TRUE(pop->Slider1()->hasFocus());

    // Moving the focus to another control closes the pop-up, which also releases the box's toggled
    // button.
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(pop->isVisible());
    EXPECT_FALSE(box->ToggledDown());

    // An invalid binding leaves the pop-up hidden.
    box->SetText("12");
    EXPECT_THROW(pop->ShowPopCtl(box, QVariant(), 1), NumberedError);
    EXPECT_FALSE(pop->isVisible());
}

// From 4 the keys give 5, 4, 4 + 5 = 9 with the large change, then both ends of the range. Escape
// does not undo anything: like Return, it leaves the last value, 20, in the box.
TEST_F(PopFixture, KeysStepTheValueAndEnterOrEscapeCloseThePopUp)
{
    struct {
        int key;
        int value;
    } keys[] = {{Qt::Key_Up, 5}, {Qt::Key_Down, 4}, {Qt::Key_PageUp, 9}, {Qt::Key_Home, 0}, {Qt::Key_End, 20}};
    for (int closing : {Qt::Key_Return, Qt::Key_Escape}) {
        box->SetButtonAction(1);
        box->SetUpDown_Min(0);
        box->SetUpDown_Max(20);
        box->SetText("4");
        pop->SetMin(0);
        pop->SetMax(20);
        pop->SetLargeChange(5);
        pop->ShowPopCtl(box);
        for (const auto& k : keys) {
            QTest::keyClick(pop->Slider1(), Qt::Key(k.key));
            EXPECT_EQ(pop->Value(), k.value) << k.key;
        }
        EXPECT_EQ(box->Text(), "20");
        QTest::keyClick(pop->Slider1(), Qt::Key(closing));
        EXPECT_FALSE(pop->isVisible()) << closing;
        // Closing by key hands the focus back to the box's inner edit field.
        EXPECT_TRUE(box->Text1()->hasFocus()) << closing;
        EXPECT_EQ(box->Text(), "20");
    }
}

TEST_F(PopFixture, StaysOpenWhenHideOnLostFocusIsOff)
{
    QComboBox combo(host);
    combo.setGeometry(10, 10, 80, 20);
    combo.show();
    pop->SetHideOnLostFocus(false);
    pop->ShowPopCtl(&combo);
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(pop->isVisible());
    pop->SetHideOnLostFocus(true);
    // Shown again to bring the focus back to the slider; it already sits in the other field, and
    // without a loss of focus nothing would hide the pop-up.
    pop->ShowPopCtl(&combo);
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(pop->isVisible());
}

// ---------------------------------------------------------------------------
// Saved properties

TEST_F(PopFixture, SavedPropertiesSkipDefaultsAndRestoreTheValue)
{
    ctl::PropertyBag bag;
    pop->WriteProperties(bag);
    // A control with untouched properties writes nothing at all.
    EXPECT_TRUE(bag.isEmpty()) << bag.keys().join(",").toStdString();

    pop->SetMin(3);
    pop->SetMax(30);
    pop->SetValue(17);
    pop->SetResetValue(3); // equal to Min: not stored
    pop->SetScrollExecutionDelay(250);
    pop->SetShowResetButton(true);
    pop->SetTickStyle(0);
    pop->SetPadding(60);
    pop->WriteProperties(bag);
    QStringList keys = bag.keys();
    // Sorted because the test checks which keys are stored and not their order.
    keys.sort();
    EXPECT_EQ(keys,
              QStringList({"Max", "Min", "Padding", "ScrollExecutionDelay", "ShowResetButton", "TickStyle", "Value"}));

    PopSlider copy(host);
    QSignalSpy changes(&copy, &PopSlider::Change);
    copy.ReadProperties(bag);
    // Reading the saved properties sets the value without reporting a Change.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(copy.Min(), 3);
    EXPECT_EQ(copy.Max(), 30);
    EXPECT_EQ(copy.Value(), 17);
    // No ResetValue was stored, so it falls back to Min, here 3.
    EXPECT_EQ(copy.ResetValue(), 3);
    EXPECT_EQ(copy.ScrollExecutionDelay(), 250);
    EXPECT_TRUE(copy.ShowResetButton());
    EXPECT_EQ(copy.TickStyle(), 0);
    EXPECT_EQ(copy.Padding(), 60);
    // One tick for each value from 3 to 30: 30 - 3 + 1 = 28.
    EXPECT_EQ(copy.GetNumTicks(), 28);
}
