/*
 * Checks BuddyBox from outside, through its setters, simulated mouse and key input and grabbed
 * images, and checks the stepping of UpDownControl on its own. Apart from that stepping table the
 * tests run on the fixture's box, whose expected coordinates count from the inside of the border.
 * Results are read from getters, from the text log that LogEvents fills, and from the scripted UI,
 * which counts beeps. Tables of cases drive the layout, press and key tests. A test that presses
 * the box's own surface a second time first waits out the double-click interval, so that the press
 * isn't taken for a double click.
 */
#include "fixture_controls.h"

#include "app/controls/InputSupport.h"
#include "platform/core/NumberedError.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <cmath>

namespace {
// Moves a rectangle from the box's coordinates to the inner area, so the expected numbers hold for
// borders of different widths.
QRect RelativeTo(const BuddyBox* box, QRect r)
{
    return r.translated(-box->contentsRect().topLeft());
}
} // namespace

// ---------------------------------------------------------------------------
// A freshly placed instance and its saved properties

TEST_F(BuddyFixture, NewInstanceShowsItsNameAndSavesNothing)
{
    EXPECT_EQ(box->Text(), "bubColor1");
    EXPECT_EQ(box->ShownText(), "bubColor1");
    EXPECT_EQ(box->ButtonStyle(), 0);
    EXPECT_EQ(box->FrameState(), 1); // the down arrow
    EXPECT_EQ(box->Edge(), BuddyBox::edgeRaised);
    EXPECT_EQ(box->BorderStyle(), 1);
    EXPECT_EQ(box->BorderInset(), 1);
    EXPECT_EQ(box->ButtonAction(), 1);
    EXPECT_TRUE(box->AutoSelectNewText());
    EXPECT_EQ(box->UpDown_Min(), 0);
    EXPECT_EQ(box->UpDown_Max(), 10);
    EXPECT_EQ(box->BackColor(), 0x80000005u);
    EXPECT_EQ(box->ForeColor(), 0x80000008u);
    EXPECT_EQ(box->SelColor(), 0xFFFFFFu);
    EXPECT_FALSE(box->DataValue().isValid());

    // A bag stays empty as long as the properties hold their defaults; the keys in the failure
    // message name the one that doesn't.
    ctl::PropertyBag bag;
    box->WriteProperties(bag);
    EXPECT_TRUE(bag.isEmpty()) << bag.keys().join(",").toStdString();

    // A disabled host form leaves the box's own switch alone.
    host->setEnabled(false);
    // Qt reports a child of a disabled parent as disabled, so the box must answer from its own
    // switch. Otherwise saving while the form is disabled would store a value the box was never
    // given.
    EXPECT_TRUE(box->Enabled());
    box->WriteProperties(bag);
    EXPECT_TRUE(bag.isEmpty()) << bag.keys().join(",").toStdString();
}

TEST_F(BuddyFixture, PropertiesRoundTripInTheirOrderAndLoadingRaisesChangeOnce)
{
    // Each value differs from the default, so that each property leaves a key in the bag. A
    // default here, such as BorderStyle 1, would be missing from the keys compared below.
    box->SetFilterStyle(1);
    box->SetBorderStyle(2);
    box->SetButtonAction(0);
    box->SetText("42");
    box->SetDataValue(QVariant(3.5));
    box->SetButtonStyle(4);
    box->SetShowSelColor(true);
    box->SetSelColor(0x0000FF);
    box->SetLockText(true);
    box->SetButtonSize(1);
    box->SetCenterTextBox(true);
    box->SetUpDown_Min(5);
    box->SetUpDown_Max(50);
    box->SetUpDown_Wrap(true);
    box->SetAutoSelectNewText(false);

    ctl::PropertyBag bag;
    box->WriteProperties(bag);
    QStringList expected({"FilterStyle", "BorderStyle", "ButtonAction", "Text", "DataValue", "ButtonStyle",
                          "ShowSelColor", "SelColor", "LockText", "ButtonSize", "AutoSelectNewText", "CenterTextBox",
                          "UpDown_Min", "UpDown_Max", "UpDown_Wrap"});
    // The bag hands out its keys sorted, so the comparison shows which keys were written and not
    // the order of writing.
    expected.sort();
    EXPECT_EQ(bag.keys(), expected);

    BuddyBox copy(host, QStringLiteral("bubColor1"));
    QStringList changes;
    // Connected before the load, so that a Change raised by any of the loaded properties is
    // caught. The one expected report carries the saved text and counts as made by code.
    QObject::connect(&copy, &BuddyBox::Change, &copy,
                     [&](const QString& t, bool byCode) { changes << t + (byCode ? ":code" : ":user"); });
    copy.ReadProperties(bag);
    EXPECT_EQ(changes, QStringList({"42:code"}));
    EXPECT_EQ(copy.FilterStyle(), 1);
    EXPECT_EQ(copy.BorderStyle(), 2);
    EXPECT_EQ(copy.ButtonAction(), 0);
    EXPECT_EQ(copy.Text(), "42");
    EXPECT_EQ(copy.DataValue(), QVariant(3.5));
    EXPECT_EQ(copy.ButtonStyle(), 4);
    EXPECT_TRUE(copy.ShowSelColor());
    EXPECT_EQ(copy.SelColor(), 0x0000FFu);
    EXPECT_TRUE(copy.LockText());
    EXPECT_EQ(copy.ButtonSize(), 1);
    // The width isn't a saved property; it follows from ButtonSize 1, which makes the button 22
    // pixels wide instead of 16.
    EXPECT_EQ(copy.ButtonWidth(), 22);
    EXPECT_TRUE(copy.CenterTextBox());
    EXPECT_EQ(copy.UpDown_Min(), 5);
    EXPECT_EQ(copy.UpDown_Max(), 50);
    EXPECT_TRUE(copy.UpDown_Wrap());
    EXPECT_FALSE(copy.AutoSelectNewText());

    // Writing the defaults back removes their keys.
    box->SetUpDown_Min(0);
    box->SetUpDown_Max(10);
    box->SetText("bubColor1");
    box->WriteProperties(bag);
    EXPECT_FALSE(bag.contains("UpDown_Min"));
    EXPECT_FALSE(bag.contains("UpDown_Max"));
    EXPECT_FALSE(bag.contains("Text"));
}

// ---------------------------------------------------------------------------
// Setters

TEST_F(BuddyFixture, StyleOutsideItsValuesIsStoredAsZero)
{
    // Style 1 hides the text box. It is set first so that falling back from 5 to 0 shows as the
    // text box returning.
    box->SetStyle(1);
    EXPECT_TRUE(box->Text1()->isHidden());
    box->SetStyle(5);
    EXPECT_EQ(box->Style(), 0);
    EXPECT_FALSE(box->Text1()->isHidden());
}

TEST_F(BuddyFixture, ButtonStyleSwitchesTheUpDownInAndOut)
{
    QSignalSpy notified(box, &BuddyBox::PropertyChanged);
    // Starts from Style 1 to prove that button style 7 forces Style 0, since the up-down needs a
    // visible text box to write into.
    box->SetStyle(1);
    box->SetButtonStyle(7);
    EXPECT_FALSE(box->UpDown1()->isHidden());
    EXPECT_EQ(box->UpDown1()->BuddyControl(), box->Text1());
    EXPECT_TRUE(box->UpDown1()->SyncBuddy());
    EXPECT_EQ(box->Style(), 0);
    // The up-down takes the button's place: 100 less 16 gives its left edge at 84.
    EXPECT_EQ(RelativeTo(box, box->UpDown1()->geometry()), QRect(84, 0, 16, 20));

    box->SetButtonStyle(4);
    EXPECT_TRUE(box->UpDown1()->isHidden());
    // Leaving style 7 must also cut the link to the text box, or the hidden up-down could go on
    // writing into it.
    EXPECT_EQ(box->UpDown1()->BuddyControl(), nullptr);
    EXPECT_FALSE(box->UpDown1()->SyncBuddy());

    // Cleared after the real change, so the count shows that setting the same style again notifies
    // nobody.
    notified.clear();
    box->SetButtonStyle(4);
    EXPECT_EQ(notified.count(), 0);

    struct {
        int32_t style;
        int32_t frameState;
    } arrows[] = {{1, 3}, {2, 0}, {3, 2}, {0, 1}, {9, 1}};
    // The low byte holds the arrow's direction; the mask drops any state flags above it. Style 9,
    // outside the known values, ends with the same arrow as style 0.
    for (const auto& a : arrows) {
        box->SetButtonStyle(a.style);
        EXPECT_EQ(box->FrameState() & 0xFF, a.frameState) << a.style;
    }
}

TEST_F(BuddyFixture, BorderStyleSetsTheInset)
{
    struct {
        int32_t style;
        int16_t inset;
        int margin;
    } cases[] = {{1, 1, 2}, {2, 1, 1}, {0, 0, 0}, {3, 0, 0}};
    // Inset and margin are separate numbers: styles 1 and 2 share an inset of 1 but have margins
    // of 2 and 1. Style 3 gives the same result as style 0, no border.
    for (const auto& c : cases) {
        box->SetBorderStyle(c.style);
        EXPECT_EQ(box->BorderInset(), c.inset) << c.style;
        EXPECT_EQ(box->contentsMargins().left(), c.margin) << c.style;
    }
}

TEST_F(BuddyFixture, DataValueKeepsAnyTypeAndStaysACopy)
{
    const QVariant values[] = {QVariant(), QVariant(7), QVariant(QStringLiteral("x")), QVariant(2.25), QVariant(true)};
    for (const QVariant& v : values) {
        box->SetDataValue(v);
        EXPECT_EQ(box->DataValue(), v);
    }
    QVariant v(QStringLiteral("abc"));
    box->SetDataValue(v);
    // Reassigning the caller's variant must not reach the stored one.
    v = QStringLiteral("changed");
    EXPECT_EQ(box->DataValue(), QVariant(QStringLiteral("abc")));
}

// ---------------------------------------------------------------------------
// Assigning Text

TEST_F(BuddyFixture, TextAssignmentRaisesChangeOnlyWhenAsked)
{
    LogEvents();
    box->SetText("one");
    box->SetText("two", false);
    box->SetText("two", true); // the same text is reported too
    // Text put straight into the inner text box is shown but not reported here, because neither an
    // assignment that asks for Change nor a user action is under way.
    box->Text1()->setText("typed");
    EXPECT_EQ(log, QStringList({"Change:one:code", "Change:two:code"}));
    EXPECT_EQ(box->ShownText(), "typed");
}

TEST_F(BuddyFixture, AutoSelectNewTextSelectsAnAssignedText)
{
    // Selection is tested on then off: the second assignment must also leave no selection over
    // from "hello".
    box->SetAutoSelectNewText(true);
    box->SetText("hello");
    EXPECT_EQ(box->Text1()->selectedText(), "hello");
    box->SetAutoSelectNewText(false);
    box->SetText("world");
    EXPECT_FALSE(box->Text1()->hasSelectedText());
}

TEST_F(BuddyFixture, UpDownTextMustBeANumberInRange)
{
    box->SetButtonStyle(7);
    box->SetText("4");
    EXPECT_EQ(box->UpDown1()->Value(), 4);
    box->SetText("6.5"); // halves go to even
    EXPECT_EQ(box->UpDown1()->Value(), 6);

    LogEvents();
    struct {
        const char* text;
        int32_t error;
    } bad[] = {{"abc", 13}, {"11", 380}, {"99999999999", 6}, {"", 13}};
    // The text is stored before it is checked, so a refused one stays in the box while the up-down
    // keeps its 6. With the range 0 to 10, "abc" and "" are no numbers (13), "11" is outside the
    // range (380) and "99999999999" doesn't fit 32 bits (6).
    for (const auto& b : bad) {
        try {
            box->SetText(b.text);
            // Reached when no error was raised, which would otherwise pass unnoticed.
            ADD_FAILURE() << b.text;
        } catch (const NumberedError& e) {
            EXPECT_EQ(e.Number(), b.error) << b.text;
        }
        EXPECT_EQ(box->Text(), b.text);
        EXPECT_EQ(box->UpDown1()->Value(), 6);
    }
    // Both flags were cleared: a later change of the text is not reported.
    log.clear();
    box->Text1()->setText("3");
    EXPECT_TRUE(log.isEmpty());
}

// ---------------------------------------------------------------------------
// Layout and hit test

struct LayoutCase {
    const char* name;
    int32_t buttonStyle;
    int32_t buttonSize;
    int32_t borderStyle;
    bool swatch;
    // Left, top, right and bottom in the inner area, with right and bottom just past the last
    // pixel.
    RECT button;
    // Left, top, width and height, unlike the two RECT fields: {1, 0, 83, 19} ends at x = 84.
    QRect textBox;
    RECT swatchRect;
};

class BuddyLayout : public BuddyFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BuddyLayout, PlacesButtonTextBoxAndSwatch)
{
    const LayoutCase& c = GetParam();
    box->SetBorderStyle(c.borderStyle);
    box->SetButtonStyle(c.buttonStyle);
    box->SetButtonSize(c.buttonSize);
    box->SetShowSelColor(c.swatch);
    // Border and button changes can alter the margins or the size, so the inner area is set back
    // to 100 x 20 before measuring.
    SetInnerSize(100, 20);
    // repaint() paints at once, where update() would wait for the event loop, so anything a paint
    // works out is current for the checks below.
    box->repaint();
    EXPECT_EQ(box->InnerSize(), QSize(100, 20));
    EXPECT_EQ(box->ButtonRect(), c.button);
    EXPECT_EQ(RelativeTo(box, box->Text1()->geometry()), c.textBox);
    // Built from left plus width because QRect::right() is one less than the edge a RECT holds:
    // for left 1 and width 83 it gives 83, not 84.
    const RECT t{c.textBox.left(), c.textBox.top(), c.textBox.left() + c.textBox.width(),
                 c.textBox.top() + c.textBox.height()};
    EXPECT_EQ(box->TextRect(), t);
    EXPECT_EQ(box->SwatchRect(), c.swatchRect);
}

// Plain: 100 less a 16 pixel button leaves 84, and the inset of 1 leaves a text box 83 wide. The
// swatch moves the text box to 18, so 66 remain. The large button starts at 78 and leaves 77.
// Style 6 shows no button: its rectangle is still reported at 84, yet the text box runs the full
// 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuddyLayout,
    ::testing::Values(LayoutCase{"Plain", 0, 0, 1, false, {84, 0, 100, 20}, {1, 0, 83, 19}, {}},
                      LayoutCase{"Swatch", 4, 0, 1, true, {84, 0, 100, 20}, {18, 0, 66, 19}, {1, 1, 15, 19}},
                      LayoutCase{"NoButtonNoBorder", 6, 0, 0, false, {84, 0, 100, 20}, {0, 0, 100, 19}, {}},
                      LayoutCase{"LargeButton", 0, 1, 1, false, {78, 0, 100, 20}, {1, 0, 77, 19}, {}},
                      LayoutCase{"UpDown", 7, 0, 2, false, {84, 0, 100, 20}, {1, 0, 83, 19}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuddyFixture, CenterTextBoxCentresOnTheFontHeight)
{
    QFont f = box->Font();
    // Font heights differ between systems, so the expected place is computed from the metrics for
    // several sizes instead of being written down.
    for (int px : {9, 10, 11, 12, 13, 14}) {
        f.setPixelSize(px);
        box->SetFont(f);
        box->SetCenterTextBox(true);
        const int h = int(std::nearbyint(QFontMetricsF(f).height()));
        // nearbyint sends halves to the even neighbour in the default rounding mode, as the
        // control must: height 13 gives 3.5, then 4, then top 3; height 15 gives 2.5, then 2, then
        // top 1. Ordinary rounding would be one pixel off for the second.
        const int top = int(std::nearbyint((20 - h) / 2.0)) - 1;
        EXPECT_EQ(RelativeTo(box, box->Text1()->geometry()), QRect(1, top, 83, h)) << px;
        // The next size starts again from an uncentred box.
        box->SetCenterTextBox(false);
    }
}

TEST_F(BuddyFixture, NarrowControlIsWidenedToItsMinimum)
{
    struct {
        int32_t buttonStyle;
        int32_t size;
        bool swatch;
        int width;
    } cases[] = {
        {0, 0, false, 28}, {0, 0, true, 46}, {0, 1, false, 34}, {0, 1, true, 59}, {6, 0, false, 14}, {6, 1, true, 23},
    };
    // Each case sets all three properties, since the box keeps those of the case before. The large
    // button adds 6 to the minimum (28 becomes 34), the swatch adds 18 with the small button and
    // 25 with the large one. The 5 x 5 request is far below each minimum, so the size read back is
    // the minimum itself.
    for (const auto& c : cases) {
        box->SetButtonStyle(c.buttonStyle);
        box->SetButtonSize(c.size);
        box->SetShowSelColor(c.swatch);
        box->resize(5, 5);
        EXPECT_EQ(box->width(), c.width) << c.buttonStyle << " " << c.size << " " << c.swatch;
        EXPECT_EQ(box->height(), 10);
    }
}

TEST_F(BuddyFixture, HitTestPrefersButtonThenTextThenSwatch)
{
    // Area codes in these tests: 1 the text area of the box's surface, 2 the text box, 4 the
    // button, 8 the swatch, 16 none of them, 32 the up-down.
    box->SetShowSelColor(true);
    box->repaint();
    struct {
        int x, y;
        int32_t area;
    } points[] = {
        {84, 5, 4}, {100, 20, 4}, {50, 5, 1}, {18, 19, 1}, {5, 5, 8}, {15, 19, 8}, {16, 5, 16},
    };
    // Edges count as inside, even the right and bottom ones: (100, 20) is still the button and
    // (15, 19) still the swatch. At x = 84 the text area ends and the button begins, and the
    // button wins. x = 16 falls in the gap between the swatch, which ends at 15, and the text area
    // at 18.
    for (const auto& p : points)
        EXPECT_EQ(box->HitTest(p.x, p.y), p.area) << p.x << "," << p.y;
    // With edges counted as inside, an empty rectangle at 0,0 would hold that very point, so the
    // test asks for exactly this one.
    box->SetShowSelColor(false);
    box->repaint();
    EXPECT_EQ(box->HitTest(0, 0), 16); // no swatch: its empty rectangle is never hit
}

// ---------------------------------------------------------------------------
// Painting

TEST_F(BuddyFixture, SwatchIsFilledOrHatchedAndForeColorStays)
{
    box->SetButtonStyle(4);
    box->SetShowSelColor(true);
    // Colours keep red in the lowest byte, so 0x0000FF is red and not blue.
    box->SetSelColor(0x0000FF); // red
    // An unusual value, so that a paint which borrows ForeColor for drawing and fails to put it
    // back is noticed.
    box->SetForeColor(0x00112233);
    QImage img = box->grab().toImage();
    // Well inside the swatch, which spans 1 to 15 across and 1 to 19 down.
    const QPoint inside = Inner(7, 9);
    EXPECT_EQ(img.pixelColor(inside), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(Inner(1, 1)), QColor(0, 0, 0)); // black outline
    EXPECT_EQ(box->ForeColor(), 0x00112233u);

    box->SetEnabled(false);
    img = box->grab().toImage();
    const QColor gray = ctl::ToQColor(0x80000011u);
    bool hatched = false;
    // The loops stay inside the black outline. No pixel may keep the red fill, and at least one
    // must carry the hatch colour; which ones do depends on the pattern, so no single pixel is
    // named.
    for (int x = 2; x < 14; ++x)
        for (int y = 2; y < 18; ++y) {
            EXPECT_NE(img.pixelColor(Inner(x, y)), QColor(255, 0, 0));
            hatched = hatched || img.pixelColor(Inner(x, y)) == gray;
        }
    EXPECT_TRUE(hatched);
    EXPECT_EQ(box->FrameState() & BuddyBox::fsInactive, BuddyBox::fsInactive);
    EXPECT_EQ(box->ForeColor(), 0x00112233u);
}

TEST_F(BuddyFixture, ThreeDotsSitAtTheirOffsets)
{
    box->SetButtonStyle(4);
    for (int size : {0, 1}) {
        box->SetButtonSize(size);
        // A different button size may change the box's size; the dots are expected on row 9 of a
        // 20 pixel high area.
        SetInnerSize(100, 20);
        const QImage img = box->grab().toImage();
        const int left = box->ButtonRect().Left;
        // The dots are 3 pixels apart. The small button starts at 84, so they sit at 88, 91 and
        // 94; the large one starts at 78, which puts them at 85, 88 and 91.
        const int first = size == 1 ? 7 : 4;
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(img.pixelColor(Inner(left + first + 3 * j, 9)), QColor(0, 0, 0)) << size << " " << j;
    }
    box->SetEnabled(false);
    box->SetButtonSize(0);
    const QImage img = box->grab().toImage();
    const int left = box->ButtonRect().Left;
    // Disabled dots have a white mark one pixel right of and below the black position: offset 5 on
    // row 10 instead of 4 on row 9.
    EXPECT_EQ(img.pixelColor(Inner(left + 5, 10)), QColor(255, 255, 255));
}

TEST_F(BuddyFixture, PictureIsScaledDownButNeverUp)
{
    box->SetButtonStyle(5);
    QPixmap big(32, 32);
    big.fill(Qt::green);
    box->SetPicture(big);
    // The 32 pixel picture shrinks to 13 and is centred in the 16 x 20 button: 84 + 3 / 2 and 7 /
    // 2 give the halves that are rounded.
    EXPECT_EQ(box->PictureRect(), QRect(86, 4, 13, 13)); // 85.5 and 3.5 go to the even neighbours
    QPixmap small(4, 4);
    small.fill(Qt::green);
    box->SetPicture(small);
    // A picture that fits keeps its 4 pixels and is centred: 84 + 12 / 2 = 90 and 16 / 2 = 8.
    EXPECT_EQ(box->PictureRect(), QRect(90, 8, 4, 4));
    const QImage img = box->grab().toImage();
    EXPECT_EQ(img.pixelColor(Inner(91, 9)), QColor(0, 255, 0));
}

// ---------------------------------------------------------------------------
// Button presses and toggling

struct PressCase {
    // 0 is a push button that springs back on release, 1 a toggle that stays until the next press.
    int32_t action;
    bool downAfterFirstPress;
    bool downAfterRelease;
    bool downAfterSecondPress;
    // The whole expected log, joined by blanks, so order counts as well as content.
    const char* events;
};

class BuddyPress : public BuddyFixture, public ::testing::WithParamInterface<PressCase> {};

TEST_P(BuddyPress, LeftPressOnTheButtonPressesOrToggles)
{
    const PressCase& c = GetParam();
    box->SetButtonAction(c.action);
    LogEvents();
    const QPoint button = Inner(90, 10);
    QTest::mousePress(box, Qt::LeftButton, {}, button);
    EXPECT_EQ(box->ToggledDown(), c.downAfterFirstPress);
    EXPECT_EQ(box->Edge(), c.downAfterFirstPress ? BuddyBox::edgeSunken : BuddyBox::edgeRaised);
    QTest::mouseRelease(box, Qt::LeftButton, {}, button);
    EXPECT_EQ(box->ToggledDown(), c.downAfterRelease);
    // Two presses within the double-click interval would arrive as a double click, and the second
    // press would not be tested.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mousePress(box, Qt::LeftButton, {}, button);
    EXPECT_EQ(box->ToggledDown(), c.downAfterSecondPress);
    // The log ends with MouseDown because the second press is never released.
    EXPECT_EQ(log.join(" "), c.events);
    // A press has to let the UI process its events at least once; the scripted UI counts the
    // calls.
    EXPECT_GT(ui.ui.doEventsCalls, 0);
}

// PreToggle comes first, since its handlers may still change the areas. Toggle follows for action
// 1 alone, before MouseDown, so a MouseDown handler already sees the new state.
INSTANTIATE_TEST_SUITE_P(
    Actions, BuddyPress,
    ::testing::Values(
        PressCase{0, true, false, true, "PreToggle:4 MouseDown:1:4 MouseUp:1:4 Click:4 PreToggle:4 MouseDown:1:4"},
        PressCase{1, true, true, false,
                  "PreToggle:4 Toggle:down MouseDown:1:4 MouseUp:1:4 Click:4 PreToggle:4 Toggle:up MouseDown:1:4"}),
    [](const auto& info) { return info.param.action == 0 ? std::string("Push") : std::string("Toggle"); });

TEST_F(BuddyFixture, PreToggleDecidesWhichAreasPress)
{
    LogEvents();
    int32_t areas = 0;
    // The handler writes its own mask of pressing areas through the reference. LogEvents was
    // connected earlier, so the log keeps the value from before the change.
    QObject::connect(box, &BuddyBox::PreToggle, box, [&](int32_t& a) { a = areas; });
    // A mask of 0 stops the press but not the mouse events, so MouseDown is still logged.
    QTest::mouseClick(box, Qt::LeftButton, {}, Inner(90, 10));
    EXPECT_FALSE(box->ToggledDown());
    EXPECT_TRUE(log.contains("MouseDown:1:4"));

    // Without the text box a press at x = 30 reaches the box's own surface, area 1.
    box->SetStyle(1);
    // 5 is 4 + 1: the button and the text area both press.
    areas = 5;
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mousePress(box, Qt::LeftButton, {}, Inner(30, 10));
    EXPECT_TRUE(box->ToggledDown());
    QTest::mouseRelease(box, Qt::LeftButton, {}, Inner(30, 10));
    EXPECT_TRUE(log.contains("Click:1"));
}

TEST_F(BuddyFixture, RightPressAndNoButtonStylesNeverPress)
{
    QTest::mousePress(box, Qt::RightButton, {}, Inner(90, 10));
    EXPECT_FALSE(box->ToggledDown());
    QTest::mouseRelease(box, Qt::RightButton, {}, Inner(90, 10));

    LogEvents();
    box->SetButtonStyle(6);
    SetInnerSize(100, 20);
    // Set by code, the down state works even without a button, which gives the next press
    // something to release.
    box->SetToggledDown(true);
    ASSERT_TRUE(box->ToggledDown());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The text box is 19 pixels high, so row 19 lies just below it and the press reaches the box
    // itself.
    QTest::mousePress(box, Qt::LeftButton, {}, Inner(50, 19));
    // A press on a box without a button drops the down state and asks no PreToggle handler.
    EXPECT_FALSE(box->ToggledDown());
    EXPECT_FALSE(log.join(" ").contains("PreToggle"));
}

TEST_F(BuddyFixture, ToggledDownOnlyActsOnToggleButtons)
{
    LogEvents();
    box->SetButtonAction(0);
    box->SetToggledDown(true);
    // A push button has no lasting down state, so the assignment is ignored.
    EXPECT_FALSE(box->ToggledDown());

    box->SetButtonAction(1);
    box->SetToggledDown(true);
    EXPECT_TRUE(box->ToggledDown());
    EXPECT_EQ(box->Edge(), BuddyBox::edgeSunken);
    EXPECT_TRUE(log.isEmpty()); // no Toggle event

    box->SetButtonAction(0); // releases first
    EXPECT_FALSE(box->ToggledDown());
    EXPECT_EQ(box->Edge(), BuddyBox::edgeRaised);
}

TEST_F(BuddyFixture, ClicksOnTheTextBoxReportArea2)
{
    LogEvents();
    // The click goes to the inner text box; the outer box must pass it on as its own events with
    // area 2.
    QTest::mouseClick(box->Text1(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(log.join(" "), "MouseDown:1:2 MouseUp:1:2 Click:2");
    log.clear();
    QTest::mouseDClick(box->Text1(), Qt::LeftButton, {}, QPoint(5, 5));
    // A simulated double click also sends ordinary presses and releases, so the log is searched
    // and not compared as a whole.
    EXPECT_TRUE(log.contains("DblClick:2"));
}

// ---------------------------------------------------------------------------
// The up-down and the raise-change flag

TEST_F(BuddyFixture, UpDownPressesAreQuietUntilReleased)
{
    box->SetButtonStyle(7);
    box->SetUpDown_Min(0);
    box->SetUpDown_Max(10);
    box->SetText("3");
    LogEvents();
    QToolButton* up = box->UpDown1()->UpButton();
    // The step happens on the press itself, not on the release, and leaves the caret behind the
    // new digit.
    QTest::mousePress(up, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(box->Text(), "4");
    EXPECT_EQ(box->Text1()->cursorPosition(), 1);
    // Waits out the first delay and a few repeats; the exact number of steps depends on timing,
    // hence a lower bound below and not a fixed value.
    QTest::qWait(up->autoRepeatDelay() + 3 * up->autoRepeatInterval());
    const int held = box->UpDown1()->Value();
    EXPECT_GT(held, 4); // auto-repeat went on stepping
    QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(3, 3));
    // However many steps the hold made, there is one report with the final number, between
    // MouseDown and MouseUp, and no Change for the texts in between.
    EXPECT_EQ(log.join(" "),
              QStringLiteral("MouseDown:1:32 UpDownChangeByMouse:%1 MouseUp:1:32").arg(box->UpDown1()->Value()));

    // After the release every change of the text is reported, as the user's.
    log.clear();
    box->Text1()->setText("typed");
    EXPECT_EQ(log, QStringList({"Change:typed:user"}));

    // A new press clears the flag again.
    log.clear();
    const int released = box->UpDown1()->Value();
    QTest::mousePress(box->UpDown1()->DownButton(), Qt::LeftButton, {}, QPoint(3, 3));
    // The step down starts from the value, since "typed" is no number and can't serve as a start.
    EXPECT_EQ(box->Text(), QString::number(released - 1));
    EXPECT_EQ(log, QStringList({"MouseDown:1:32"}));
    QTest::mouseRelease(box->UpDown1()->DownButton(), Qt::LeftButton, {}, QPoint(3, 3));
}

TEST(UpDownControl, StepsWithinItsRangeAndWraps)
{
    struct {
        int32_t min, max;
        bool wrap;
        int32_t start;
        int dir;
        int32_t expect;
    } cases[] = {
        {0, 10, false, 5, 1, 6},  {0, 10, false, 10, 1, 10}, {0, 10, true, 10, 1, 0},   {0, 10, false, 0, -1, 0},
        {0, 10, true, 0, -1, 10}, {10, 0, false, 5, 1, 4},   {-5, 5, false, -5, 1, -4},
    };
    for (const auto& c : cases) {
        UpDownControl u;
        // The range goes in before the start value: SetValue(-5) would raise an error while the
        // minimum is still 0.
        u.SetMin(c.min);
        u.SetMax(c.max);
        u.SetWrap(c.wrap);
        u.SetValue(c.start);
        // With 10 to 0 a step up goes from 5 to 4, towards the maximum. Without wrapping 10 stays
        // 10; with it the step goes to the other end.
        u.StepBy(c.dir);
        EXPECT_EQ(u.Value(), c.expect) << c.min << ".." << c.max << " from " << c.start;
    }
    UpDownControl u;
    QLineEdit buddy;
    u.SetBuddyControl(&buddy);
    u.SetSyncBuddy(true);
    buddy.setText("8"); // a typed number is where the step starts
    // The stored value is still 0, so 9 can only come from the typed 8.
    u.StepBy(1);
    EXPECT_EQ(buddy.text(), "9");
    // 11 lies just outside the default range of 0 to 10.
    EXPECT_THROW(u.SetValue(11), NumberedError);
}

// ---------------------------------------------------------------------------
// The key filter

struct KeyCase {
    // 0 lets anything through, 1 keeps whole numbers with an optional minus, 2 keeps digits alone.
    int32_t filter;
    const char* text;
    int caret;
    char key; // '\b' for backspace
    const char* expectText;
    int expectCaret;
    // Whether KeyPress is raised. It isn't when the filter refuses the key or places the character
    // itself.
    bool keyPress;
    bool beep;
};

class BuddyKeys : public BuddyFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BuddyKeys, FilterKeepsWholeNumbers)
{
    const KeyCase& c = GetParam();
    box->SetFilterStyle(c.filter);
    box->SetText(c.text);
    // Besides placing the caret this drops the selection that assigning a text makes by default;
    // with it the key would replace the whole text.
    box->Text1()->setCursorPosition(c.caret);
    LogEvents();
    if (c.key == '\b')
        QTest::keyClick(box->Text1(), Qt::Key_Backspace);
    else
        QTest::keyClick(box->Text1(), c.key);
    EXPECT_EQ(box->Text(), c.expectText);
    EXPECT_EQ(box->Text1()->cursorPosition(), c.expectCaret);
    EXPECT_EQ(log.join(" ").contains("KeyPress"), c.keyPress) << log.join(" ").toStdString();
    EXPECT_EQ(ui.ui.beeps, c.beep ? 1 : 0);
}

// A row without KeyPress and without a beep is one where the filter edits the text itself: a minus
// typed behind "12" gives "-12" and moves the caret from 2 to 3. Backspace passes even at position
// 0, where it has nothing to delete. Test names come from the row's index, so a row put in the
// middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, BuddyKeys,
    ::testing::Values(KeyCase{1, "12", 2, '-', "-12", 3, false, false},   // minus goes to the front
                      KeyCase{1, "-12", 3, '-', "-12", 3, false, true},   // a second minus
                      KeyCase{1, "12", 0, '-', "-12", 1, true, false},    // minus typed at the front passes
                      KeyCase{1, "-12", 0, '5', "-512", 2, false, false}, // digit before the minus goes behind it
                      KeyCase{1, "-12", 1, '3', "-312", 2, true, false},
                      KeyCase{1, "-12", 0, '\b', "-12", 0, true, false}, KeyCase{1, "12", 2, '\b', "1", 1, true, false},
                      KeyCase{1, "12", 1, 'a', "12", 1, false, true}, KeyCase{1, "12", 1, '.', "12", 1, false, true},
                      KeyCase{2, "12", 2, '-', "12", 2, false, true}, KeyCase{2, "12", 1, '7', "172", 2, true, false},
                      KeyCase{0, "12", 2, 'a', "12a", 3, true, false}, KeyCase{0, "12", 2, '-', "12-", 3, true, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(BuddyFixture, KeyHandlersChangeWhatTheTextBoxReceives)
{
    box->SetText("");
    // Handlers change the key through the reference: "a" arrives as "b", and 0 swallows "x", so
    // typing "axa" leaves "bb".
    QObject::connect(box, &BuddyBox::KeyPress, box, [](int16_t& k, bool&) {
        if (k == 'a')
            k = 'b';
        else if (k == 'x')
            k = 0;
    });
    QObject::connect(box, &BuddyBox::KeyDown, box, [](int16_t& code, int16_t&, bool& fromText) {
        EXPECT_TRUE(fromText);
        if (code == 37) // left arrow
            code = 0;
    });
    QTest::keyClicks(box->Text1(), "axa");
    EXPECT_EQ(box->Text(), "bb");
    QTest::keyClick(box->Text1(), Qt::Key_Left);
    // The caret stays at 2 because the handler cleared the code; Home, with another code, still
    // works.
    EXPECT_EQ(box->Text1()->cursorPosition(), 2);
    QTest::keyClick(box->Text1(), Qt::Key_Home);
    EXPECT_EQ(box->Text1()->cursorPosition(), 0);
}

TEST_F(BuddyFixture, KeysOnTheSurfaceComeUnfiltered)
{
    box->SetStyle(1);
    box->SetFilterStyle(1);
    LogEvents();
    QTest::keyClick(box, 'q');
    // 113 is the character code of "q". The whole-number filter is on and would refuse the letter
    // in the text box, but a key on the surface is reported as it is and makes no beep.
    EXPECT_EQ(log, QStringList({"KeyPress:113:surface"}));
    EXPECT_EQ(ui.ui.beeps, 0);
}

// ---------------------------------------------------------------------------
// Focus

TEST_F(BuddyFixture, FocusEnteringSelectsOrPutsTheCaretAtTheEnd)
{
    QLineEdit other(host);
    other.show();
    // The focus has to be elsewhere first, or setFocus on the box would be no entry and nothing
    // would be selected or moved.
    other.setFocus(Qt::TabFocusReason);
    box->SetText("12345");
    box->Text1()->setCursorPosition(1);
    box->SetAutoSelectNewText(false);
    box->setFocus(Qt::TabFocusReason);
    // The box hands the focus it receives on to its inner text box.
    EXPECT_TRUE(box->Text1()->hasFocus());
    EXPECT_FALSE(box->Text1()->hasSelectedText());
    // The caret was at 1, so 5 shows that entering moved it to the end.
    EXPECT_EQ(box->Text1()->cursorPosition(), 5);

    other.setFocus(Qt::TabFocusReason);
    box->SetAutoSelectNewText(true);
    box->Text1()->setCursorPosition(1);
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->Text1()->selectedText(), "12345");
}

TEST_F(BuddyFixture, FilteredBoxStillCopiesItsNumber)
{
    box->SetFilterStyle(1);
    box->SetText("-42");
    box->Text1()->setFocus();
    // Emptied first, so that a text left from an earlier copy can't make the check pass.
    QApplication::clipboard()->clear();
    // With Ctrl held, A and C are commands and not letters; the filter must let them by without a
    // beep.
    QTest::keyClick(box->Text1(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box->Text1(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "-42");
    EXPECT_EQ(box->Text(), "-42");
    EXPECT_EQ(ui.ui.beeps, 0);
}

// ---------------------------------------------------------------------------
// A number box with the up-down, as the settings pages set it up: typed digits, the
// arrow and page keys, and a typed number outside the range coming back into it

namespace {
struct NumberKeyCase {
    const char* name;
    const char* start;
    const char* typed; // typed over the selected text; nullptr types nothing
    int key;           // a key pressed after typing; 0 for none
    const char* shown; // the text once the focus has left the box
    int beeps;
};

class BuddyNumberKeys : public BuddyFixture, public ::testing::WithParamInterface<NumberKeyCase> {};
} // namespace

TEST_P(BuddyNumberKeys, TypedAndSteppedWithinTheRange)
{
    const NumberKeyCase& c = GetParam();
    QLineEdit other(host);
    other.move(20, 100);
    other.show();
    box->SetButtonStyle(BuddyBox::bsUpDown);
    box->SetUpDown_Min(5);
    box->SetUpDown_Max(50);
    box->SetFilterStyle(2);
    // Assigned quietly and before LogEvents, so the log holds just what the keys cause.
    box->SetText(c.start, false);
    // Entering by Tab selects the whole text, so a Backspace with nothing typed empties the box.
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->Text1()->hasFocus());
    LogEvents();
    if (c.typed) {
        box->Text1()->selectAll();
        QTest::keyClicks(box->Text1(), c.typed);
    }
    if (c.key)
        QTest::keyClick(box->Text1(), Qt::Key(c.key));
    // Leaving the box is what brings a number outside the range back into it, so the text is
    // checked after this.
    QTest::keyClick(box->Text1(), Qt::Key_Tab);
    EXPECT_TRUE(other.hasFocus());
    EXPECT_EQ(box->Text(), c.shown);
    EXPECT_EQ(box->UpDown1()->Value(), QString(c.shown).toInt());
    EXPECT_EQ(ui.ui.beeps, c.beeps);
    // Every change the user made is reported as the user's.
    if (QString(c.shown) != c.start || c.typed || c.key == Qt::Key_Backspace) {
        // value() gives an empty string for an empty log, where indexing with -1 would be invalid.
        // Only the last entry counts, because each typed digit may be reported on its way.
        EXPECT_EQ(log.value(log.size() - 1), QStringLiteral("Change:%1:user").arg(c.shown))
            << log.join(" ").toStdString();
    }
}

// The page keys step by ten: 10 becomes 20, and down from 10 stops at the minimum of 5. "123" is
// over the maximum but may stand while the user types, so Backspace still makes 12 of it. On
// leaving, 99 becomes 50, 3 becomes 5 and an empty box takes back its 10, each with one beep.
INSTANTIATE_TEST_SUITE_P(
    Table, BuddyNumberKeys,
    ::testing::Values(NumberKeyCase{"Digits", "10", "42", 0, "42", 0},
                      NumberKeyCase{"LettersAreRefused", "10", "4x2", 0, "42", 1},
                      NumberKeyCase{"Up", "10", nullptr, Qt::Key_Up, "11", 0},
                      NumberKeyCase{"Down", "10", nullptr, Qt::Key_Down, "9", 0},
                      NumberKeyCase{"PageUp", "10", nullptr, Qt::Key_PageUp, "20", 0},
                      NumberKeyCase{"PageDownStopsAtTheMinimum", "10", nullptr, Qt::Key_PageDown, "5", 0},
                      NumberKeyCase{"UpStopsAtTheMaximum", "50", nullptr, Qt::Key_Up, "50", 0},
                      NumberKeyCase{"UpStartsFromTheTypedNumber", "10", "30", Qt::Key_Up, "31", 0},
                      NumberKeyCase{"Backspace", "10", "123", Qt::Key_Backspace, "12", 0},
                      NumberKeyCase{"AboveTheRange", "10", "99", 0, "50", 1},
                      NumberKeyCase{"BelowTheRange", "10", "3", 0, "5", 1},
                      NumberKeyCase{"EmptyTakesTheLastNumber", "10", nullptr, Qt::Key_Backspace, "10", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuddyFixture, NumberBoxLeavesEnterAndEscapeToTheWindow)
{
    QDialog dlg;
    auto* number = new BuddyBox(&dlg, QStringLiteral("bubUpDown1"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
    ok->move(0, 40);
    // A dialog clicks its default button when Enter reaches it unhandled, so the click count shows
    // whether the box let the key through.
    ok->setDefault(true);
    int okClicks = 0;
    QObject::connect(ok, &QPushButton::clicked, &dlg, [&] { ++okClicks; });
    number->SetButtonStyle(BuddyBox::bsUpDown);
    number->SetFilterStyle(2);
    number->SetText("3", false);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    number->setFocus(Qt::TabFocusReason);
    QTest::keyClick(number->Text1(), Qt::Key_Return);
    EXPECT_EQ(okClicks, 1);
    QTest::keyClick(number->Text1(), Qt::Key_Escape);
    // Escape makes a dialog close itself, provided that the box hasn't used up the key.
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ui.ui.beeps, 0);
}

TEST_F(BuddyFixture, NumberBoxPastesOnlyANumberAndUndoesTyping)
{
    box->SetFilterStyle(1);
    box->SetText("12", false);
    box->Text1()->setFocus();
    box->Text1()->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("-7"));
    // The whole text is selected, so the paste replaces it; "-7" passes because filter 1 allows a
    // minus.
    QTest::keyClick(box->Text1(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->Text(), "-7");
    QApplication::clipboard()->setText(QStringLiteral("7 apples"));
    // The paste is refused as a whole: the 7 at its front isn't picked out, and one beep tells the
    // user.
    QTest::keyClick(box->Text1(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->Text(), "-7");
    EXPECT_EQ(ui.ui.beeps, 1);
    // A single undo must lead from "-7" back to "12", so the refused paste may leave no undo step
    // of its own.
    QTest::keyClick(box->Text1(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->Text(), "12");
}
