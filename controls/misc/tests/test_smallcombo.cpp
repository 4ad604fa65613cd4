/*
 * Drives a small drop-down list through real mouse and focus events and checks its face, list,
 * errors and saved colours. The fixture shows a form with a four-item combo and a line edit that
 * can take the focus away. A press on the face toggles the list, and the control grows by the
 * list's height while it is open. Choosing an item, by mouse or by index, puts its text on the
 * face and raises Click, while losing the focus closes the list silently. The help file name is
 * static, so the last test changes state shared by all combos.
 */
#include "controls/misc/SmallCombo.h"

#include "platform/core/NumberedError.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SmallComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(300, 300);
        edit = new QLineEdit(&form);
        edit->move(0, 200);
        combo = new SmallCombo(&form);
        combo->setGeometry(10, 10, 120, SmallCombo::kFaceHeight);
        for (const char* s : {"Name", "Date", "Size", "Type"})
            combo->AddItem(s);
        form.show();
        // A fatal failure in SetUp keeps the test body from running against a window that never
        // appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // The form is held by value and owns both children, so the two pointers below need no delete.
    QWidget form;
    QLineEdit* edit = nullptr;
    SmallCombo* combo = nullptr;
};

} // namespace

TEST_F(SmallComboTest, FaceOpensAndClosesTheList)
{
    QWidget* face = combo->Picture1();
    // Read while the list is closed; opening must add exactly this height to the face.
    const int listHeight = combo->List1()->height();
    QTest::mousePress(face, Qt::LeftButton, {}, QPoint(10, 8));
    EXPECT_TRUE(combo->List1()->isVisible());
    EXPECT_EQ(combo->height(), SmallCombo::kFaceHeight + listHeight);
    EXPECT_FALSE(combo->ArrowPressed()) << "a press beside the arrow leaves it raised";
    QTest::mouseRelease(face, Qt::LeftButton, {}, QPoint(10, 8));

    // The list is open at this point, so the next press on the arrow closes it, and the one after
    // that opens it again.
    const QPoint arrow = combo->ArrowRect().center();
    QTest::mousePress(face, Qt::LeftButton, {}, arrow);
    EXPECT_FALSE(combo->List1()->isVisible());
    EXPECT_EQ(combo->height(), SmallCombo::kFaceHeight);
    QTest::mouseRelease(face, Qt::LeftButton, {}, arrow);

    QTest::mousePress(face, Qt::LeftButton, {}, arrow);
    EXPECT_TRUE(combo->ArrowPressed());
    QTest::mouseRelease(face, Qt::LeftButton, {}, arrow);
    EXPECT_FALSE(combo->ArrowPressed());

    QTest::mousePress(face, Qt::RightButton, {}, arrow);
    EXPECT_TRUE(combo->List1()->isVisible()) << "other buttons do nothing";
    // QRect built from two corners includes both, so at a width of 120 the arrow covers x 99 to
    // 116 and y 0 to 13, which is 18 by 14 pixels.
    EXPECT_EQ(combo->ArrowRect(), QRect(QPoint(120 - 21, 0), QPoint(120 - 4, 13)));
}

TEST_F(SmallComboTest, ChoosingAnItem)
{
    QSignalSpy clicks(combo, &SmallCombo::Click);
    QTest::mouseClick(combo->Picture1(), Qt::LeftButton, {}, QPoint(10, 8));
    QListWidget* list = combo->List1();
    // The item rectangle is in viewport coordinates, so the click has to go to the viewport and
    // not to the list widget.
    const QRect itemRect = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemRect.center());
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(combo->Text(), "Size");
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(combo->height(), SmallCombo::kFaceHeight);

    // Writing ListIndex chooses without opening the list.
    combo->setListIndex(1);
    // Setting the index raises Click just as a mouse choice does, which makes the second one.
    EXPECT_EQ(clicks.size(), 2);
    EXPECT_EQ(combo->Text(), "Date");
    EXPECT_EQ(combo->ListIndex(), 1);

    combo->Clear();
    EXPECT_EQ(combo->Text(), "Date") << "Clear leaves the face text";
    EXPECT_EQ(combo->ListCount(), 0);
    EXPECT_EQ(combo->NewIndex(), -1);
}

TEST_F(SmallComboTest, ListMembersAndErrors)
{
    // Inserting at 0 pushes the old items down by one, so "Name" is found at 1.
    combo->AddItem("First", 0);
    EXPECT_EQ(combo->NewIndex(), 0);
    EXPECT_EQ(combo->List(0), "First");
    EXPECT_EQ(combo->List(1), "Name");
    combo->setList(1, "Title");
    EXPECT_EQ(combo->List(1), "Title");
    combo->RemoveItem(0);
    EXPECT_EQ(combo->ListCount(), 4);
    EXPECT_EQ(combo->Text(), "") << "removing changes no face text";

    // Four items are left here, so index 4 is one past the end. Reading or writing a bad index
    // gives 381, selecting one gives 380, and adding or removing at one gives 5.
    struct Case {
        std::function<void()> call;
        int32_t number;
    } cases[] = {
        {[&] { combo->List(4); }, 381},         {[&] { combo->setList(-1, "x"); }, 381},
        {[&] { combo->setListIndex(4); }, 380}, {[&] { combo->RemoveItem(9); }, 5},
        {[&] { combo->AddItem("x", 6); }, 5},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "expected error " << c.number;
        } catch (const NumberedError& e) {
            EXPECT_EQ(e.Number(), c.number);
        }
    }
}

TEST_F(SmallComboTest, TabbingAwayClosesWithoutClick)
{
    QSignalSpy clicks(combo, &SmallCombo::Click);
    QTest::mouseClick(combo->Picture1(), Qt::LeftButton, {}, QPoint(10, 8));
    // The list must hold the focus first, or moving to the edit would not count as leaving it.
    combo->List1()->setFocus();
    ASSERT_TRUE(combo->List1()->isVisible());
    edit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(combo->List1()->isVisible());
    EXPECT_EQ(combo->height(), SmallCombo::kFaceHeight);
    EXPECT_TRUE(clicks.isEmpty());
}

TEST(SmallComboProperties, ColoursAndHelp)
{
    SmallCombo a;
    ctl::PropertyBag bag;
    a.writeProperties(bag);
    EXPECT_TRUE(bag.isEmpty());
    EXPECT_EQ(a.ForeColor(), 0x80000012u);
    a.setBackColor(0x00FFFF);
    a.writeProperties(bag);
    SmallCombo b;
    b.readProperties(bag);
    EXPECT_EQ(b.BackColor(), 0x00FFFFu);
    // The low byte of the number is red: 0x00FFFF has red 255, green 255 and blue 0, which is
    // yellow.
    EXPECT_EQ(b.List1()->palette().color(QPalette::Base), QColor(255, 255, 0));

    b.StdHelp("std.html", 12);
    EXPECT_EQ(SmallCombo::HelpFile(), "std.html");
    b.WhatsThisHelp("what.html", 34);
    EXPECT_EQ(SmallCombo::HelpFile(), "std.html") << "what's-this help is off";
    // The file passed while the switch was off was remembered, so turning it on is enough to bring
    // it in.
    b.setbWhatsThisHelp(true);
    EXPECT_EQ(SmallCombo::HelpFile(), "what.html");
    EXPECT_EQ(b.Picture1()->property("WhatsThisHelpID").toInt(), 34);
    b.setbWhatsThisHelp(false);
    // Switching off also resets the help ID to 0 and returns to the standard file.
    EXPECT_EQ(b.property("WhatsThisHelpID").toInt(), 0);
    EXPECT_EQ(SmallCombo::HelpFile(), "std.html");
}
