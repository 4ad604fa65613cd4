/*
 * Exercises the button box on a real form: when it lays out, where the buttons land, how keys and
 * selection behave, and which signals a click sends. The fixture builds a box of known size with
 * five captions but leaves the form hidden, because the box ignores layout calls until it is
 * shown, so each test that needs a layout shows the form itself. Extents are checked in twips and
 * mouse positions are given in pixels, at 15 twips a pixel. Two further tests need no form and
 * check the content layout and the saved properties.
 */
#include "controls/buttonbox/ctlButtonBox.h"

#include "platform/core/NumberedError.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Placed {
    int32_t L, T, W, H;
    bool operator==(const Placed&) const = default;
};
// GoogleTest finds this operator and uses it to print both extents when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Placed& p)
{
    return os << "(" << p.L << ", " << p.T << ", " << p.W << ", " << p.H << ")";
}

class ButtonBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(400, 700);
        // The form owns the box and deletes it, so the fixture keeps a plain pointer.
        box = new ctlButtonBox(&form);
        box->setGeometry(10, 20, 110, 506); // 1650 × 7590 twips
        // The buttons start with blank keys, so each caption set below becomes the key too, and
        // the tests look buttons up by these words.
        const char* keys[] = {"Desktop", "MyPictures", "MyDocuments", "Computer", "Custom"};
        for (int16_t i = 0; i < 5; ++i)
            box->setButtonCaption(i, keys[i]);
    }
    Placed placed(int16_t i) const
    {
        const ctlButton* b = box->ctlButtons(i);
        return {b->Left(), b->Top(), b->Width(), b->Height()};
    }
    QWidget form;
    ctlButtonBox* box = nullptr;
};

} // namespace

// The first call comes while the form is hidden, so the box must keep its default mode. The hover
// timer likewise starts with the show and not with construction.
TEST_F(ButtonBoxTest, LayoutsOnlyOnceShown)
{
    box->setButtonSize(lcExpandButtonsToBox);
    EXPECT_EQ(box->ButtonSize(), lcExpandButtonWidthToBox) << "a layout before showing is not kept";
    EXPECT_FALSE(box->HoverTimerActive());
    form.show();
    EXPECT_TRUE(box->HoverTimerActive());
}

TEST_F(ButtonBoxTest, Layouts)
{
    form.show();
    // The box is 1650 by 7590 twips, so each width is 1650 - 60 = 1590 and a shared height is
    // (7590 - 60) / 5 = 1506, with tops at 30, 1536, 3042 and so on. With one button hidden the
    // share stays 1506 because the count is still five; the buttons below move up. The lower-case
    // mydocuments also shows that the key lookup ignores case.
    struct Case {
        const char* what;
        eButtonSizes size;
        int32_t buttonHeight;
        QString hidden;
        // Pairs of button index and extent. A hidden button is left out, since the layout passes
        // over it and its extent is from an earlier one.
        std::vector<std::pair<int16_t, Placed>> expected;
    } cases[] = {
        {"shared height",
         lcExpandButtonsToBox,
         0,
         {},
         {{0, {30, 30, 1590, 1506}},
          {1, {30, 1536, 1590, 1506}},
          {2, {30, 3042, 1590, 1506}},
          {3, {30, 4548, 1590, 1506}},
          {4, {30, 6054, 1590, 1506}}}},
        {"shared height, one hidden",
         lcExpandButtonsToBox,
         0,
         "mydocuments",
         {{0, {30, 30, 1590, 1506}},
          {1, {30, 1536, 1590, 1506}},
          {3, {30, 3042, 1590, 1506}},
          {4, {30, 4548, 1590, 1506}}}},
        {"own height 600",
         lcExpandButtonWidthToBox,
         600,
         {},
         {{0, {30, 30, 1590, 600}},
          {1, {30, 630, 1590, 600}},
          {2, {30, 1230, 1590, 600}},
          {3, {30, 1830, 1590, 600}},
          {4, {30, 2430, 1590, 600}}}},
        {"own height 600, one hidden",
         lcExpandButtonWidthToBox,
         600,
         "MyPictures",
         {{0, {30, 30, 1590, 600}}, {2, {30, 630, 1590, 600}}, {3, {30, 1230, 1590, 600}}, {4, {30, 1830, 1590, 600}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the hiding of the case before. Passing false for the refresh puts off the layout
        // until the height and mode are set.
        for (int16_t i = 0; i < 5; ++i)
            box->setButtonVisible(box->ButtonKey(i), true, false);
        if (!c.hidden.isEmpty())
            box->setButtonVisible(c.hidden, false, false);
        box->setButtonHeight(c.buttonHeight);
        // Comes last because setButtonHeight has just laid out in the mode of the previous case;
        // the extents checked below must come from c.size.
        box->setButtonSize(c.size);
        for (const auto& [index, where] : c.expected)
            EXPECT_EQ(placed(index), where) << "button " << index;
        if (!c.hidden.isEmpty()) {
            EXPECT_FALSE(box->ButtonVisible(c.hidden));
        }
    }

    // With ButtonHeight 0 each button keeps its own height.
    box->setButtonHeight(0);
    box->setButtonSize(lcExpandButtonWidthToBox);
    // The last case left button 1 hidden, so it holds the extent from the case before: its top is
    // 30 + 600 = 630.
    EXPECT_EQ(placed(1), (Placed{30, 630, 1590, 600}));
    // The same extent in pixels: 30 / 15 = 2, 630 / 15 = 42, 1590 / 15 = 106 and 600 / 15 = 40.
    EXPECT_EQ(box->ctlButtons(1)->geometry(), QRect(2, 42, 106, 40));
}

TEST(ctlButtonContent, PictureAboveCaption)
{
    QPointF pic, text;
    // The picture's x is (1590 - 480) / 2 = 555. The block is 195 * 1.25 + 480 = 723.75 high, so
    // its top is (1155 - 723.75) / 2 = 215.625, rounded to 216. The caption follows after a gap of
    // 195 / 4 = 48.75, and its x is (1590 - 400) / 2 = 595.
    ctlButton::ContentLayout(1590, 1155, 400, 195, 480, 480, pic, text);
    EXPECT_EQ(pic, QPointF(555, 216));
    EXPECT_DOUBLE_EQ(text.y(), 216 + 480 + 48.75);
    EXPECT_DOUBLE_EQ(text.x(), 595);
    // With no picture the caption is centred by itself: (1155 - 195) / 2 = 480.
    ctlButton::ContentLayout(1590, 1155, 400, 195, 0, 0, pic, text);
    EXPECT_EQ(text, QPointF(595, 480));
}

TEST_F(ButtonBoxTest, KeysAndSelection)
{
    form.show();
    EXPECT_EQ(box->ButtonKey(0), "Desktop") << "a caption gives a blank key its text";
    box->setButtonCaption(1, "My Pictures");
    EXPECT_EQ(box->ButtonKey(1), "MyPictures") << "a set key stays";
    EXPECT_TRUE(box->SelectedButtonKey().isEmpty());

    box->setButtonSelected("DESKTOP", true);
    EXPECT_TRUE(box->ButtonSelected("desktop"));
    // The key comes back as it was stored, not in the capitals used to select it.
    EXPECT_EQ(box->SelectedButtonKey(), "Desktop");
    box->setButtonSelected("Computer", false); // whatever the value, it selects
    EXPECT_TRUE(box->ButtonSelected("Computer"));
    EXPECT_TRUE(box->ButtonSelected("Desktop")) << "others are left as they are";

    // Hiding the button takes its key out of the selection lookup, so the next call finds no
    // visible match and clears the two buttons selected above.
    box->setButtonVisible("Custom", false);
    box->setButtonSelected("Custom", true);
    for (int16_t i = 0; i < 5; ++i)
        EXPECT_FALSE(box->ctlButtons(i)->Value()) << "a key no visible button has clears every button";
    EXPECT_FALSE(box->ButtonSelected("Custom"));
    EXPECT_FALSE(box->ButtonVisible("NoSuchKey"));

    // The values just below and just above the valid range of 0 to 4.
    for (int16_t bad : {int16_t(-1), int16_t(5)}) {
        try {
            box->ButtonCaption(bad);
            FAIL();
        } catch (const NumberedError& e) {
            EXPECT_EQ(e.Number(), 340);
        }
    }
}

TEST_F(ButtonBoxTest, ClicksAndMouseEvents)
{
    box->setButtonSize(lcExpandButtonsToBox);
    form.show();
    // The mode takes effect here, because the box has now been shown.
    box->setButtonSize(lcExpandButtonsToBox);
    QSignalSpy clicks(box, &ctlButtonBox::ButtonClick);
    QSignalSpy downs(box, &ctlButtonBox::MouseDown);
    QSignalSpy boxClicks(box, &ctlButtonBox::Click);

    ctlButton* b2 = box->ctlButtons(2);
    QTest::mouseClick(b2, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 2);
    EXPECT_EQ(clicks[0][1].toString(), "MyDocuments");
    EXPECT_TRUE(b2->Value());
    EXPECT_TRUE(boxClicks.isEmpty());

    ctlButton* b3 = box->ctlButtons(3);
    QTest::mousePress(b3, Qt::RightButton, {}, QPoint(4, 6));
    // The earlier click already sent one MouseDown, so this press is the second.
    ASSERT_EQ(downs.size(), 2);
    EXPECT_EQ(downs[1][0].toInt(), 2);
    // A forwarded press is given in the form's twips: 4 pixels are 60 and the box's left of 10
    // pixels is 150, with the button's own left between them. Downwards, 6 pixels are 90 and the
    // box's top of 20 pixels is 300.
    EXPECT_FLOAT_EQ(downs[1][2].toFloat(), 60 + b3->Left() + 150);
    EXPECT_FLOAT_EQ(downs[1][3].toFloat(), 90 + b3->Top() + 300);
    QTest::mouseRelease(b3, Qt::RightButton, {}, QPoint(4, 6));
    EXPECT_EQ(clicks.size(), 1) << "only a left click clicks";

    // Pixel 1, 1 lies in the 30-twip margin beside the buttons. It is reported as 15 twips,
    // without the box's position added.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(1, 1));
    ASSERT_EQ(downs.size(), 3);
    EXPECT_FLOAT_EQ(downs[2][2].toFloat(), 15) << "the box's own twips";
    EXPECT_EQ(boxClicks.size(), 1);
}

TEST_F(ButtonBoxTest, HoverRaisesOneButtonAtATime)
{
    box->setButtonSize(lcExpandButtonsToBox);
    form.show();
    // The cursor positions below are global, so the window has to be on screen before they are
    // worked out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    box->setButtonSize(lcExpandButtonsToBox);
    const auto over = [&] {
        std::vector<bool> v;
        for (int16_t i = 0; i < 5; ++i)
            v.push_back(box->ctlButtons(i)->MouseOver());
        return v;
    };
    QCursor::setPos(box->ctlButtons(0)->mapToGlobal(QPoint(20, 20)));
    // Called directly so that the test doesn't depend on when the timer next fires.
    box->MouseOver();
    EXPECT_EQ(over(), (std::vector<bool>{true, false, false, false, false}));
    QCursor::setPos(box->ctlButtons(1)->mapToGlobal(QPoint(20, 20)));
    box->MouseOver();
    EXPECT_EQ(over(), (std::vector<bool>{false, true, false, false, false}));
    // The box is 110 pixels wide, so 300 lies to the right of every button.
    QCursor::setPos(box->mapToGlobal(QPoint(300, 20)));
    box->MouseOver();
    EXPECT_EQ(over(), std::vector<bool>(5, false));
}

TEST(ButtonBoxProperties, SavedKeys)
{
    ctlButtonBox a;
    ctl::PropertyBag bag;
    a.writeProperties(bag);
    // A box with default values writes nothing, which is why reading has to supply the same
    // defaults.
    EXPECT_TRUE(bag.isEmpty());
    a.setButtonCount(lcThreeButtons);
    a.setBackColor(0x00FF00);
    a.writeProperties(bag);
    ctlButtonBox b;
    b.readProperties(bag);
    EXPECT_EQ(b.ButtonCount(), lcThreeButtons);
    EXPECT_EQ(b.BackColor(), 0x00FF00u);
    // The colour read from the bag must reach the buttons as well as the box.
    EXPECT_EQ(b.ctlButtons(4)->BackColor(), 0x00FF00u);
}
