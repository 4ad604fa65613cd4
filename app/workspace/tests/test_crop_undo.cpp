// The crop undo stack: steps, position, the events and the limits.
#include "app/workspace/clsCropUndo.h"
#include "platform/core/NumberedError.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// The left edge serves as the step's label; the tests tell steps apart by it.
clsCropUndo::Item Step(int32_t l, int32_t t = 0, int32_t w = 10, int32_t h = 10)
{
    auto s = std::make_shared<clsCropUndoItem>();
    s->setSelection(std::make_shared<clsCoordinates>(l, t, w, h));
    return s;
}
} // namespace

TEST(CropUndo, StepsUndoneAndRedoneInOrder)
{
    clsCropUndo u;
    QSignalSpy spy(&u, &clsCropUndo::StateChanged);
    const auto a = Step(1), b = Step(2), c = Step(3);
    for (const auto& s : {a, b, c})
        EXPECT_EQ(u.AddItem(s), s);
    // Undo returns the step it takes back and moves the position down, here from 3 to 1 in two
    // calls.
    EXPECT_EQ(u.Undo(), c);
    EXPECT_EQ(u.Undo(), b);
    EXPECT_EQ(u.Position(), 1);
    EXPECT_TRUE(u.CanUndo());
    EXPECT_TRUE(u.CanRedo());
    EXPECT_EQ(u.CurrentItem(), a);
    EXPECT_EQ(u.NextItem(), b);
    // One event for each change: three steps added and two undone.
    ASSERT_EQ(spy.count(), 5);
    EXPECT_EQ(spy.last().at(0).toBool(), true);
    EXPECT_EQ(spy.last().at(1).toBool(), true);
    EXPECT_EQ(u.ReDo(), b);
    EXPECT_EQ(u.ReDo(), c);
    EXPECT_EQ(u.ReDo(), nullptr);
    EXPECT_FALSE(u.CanRedo());
    // A new step after undo drops the steps above the position.
    u.Undo();
    // The position is back at 1, so the new step replaces the two above it and the count becomes
    // 2.
    u.Undo();
    u.AddItem(Step(9));
    EXPECT_FALSE(u.CanRedo());
    EXPECT_EQ(u.Count(), 2);
    EXPECT_EQ(u.CurrentItem()->Selection()->Left, 9);
}

TEST(CropUndo, NothingToDoRaisesNoEventAndMissingItemsRaise)
{
    clsCropUndo u;
    QSignalSpy spy(&u, &clsCropUndo::StateChanged);
    EXPECT_EQ(u.Undo(), nullptr);
    EXPECT_EQ(u.ReDo(), nullptr);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(u.CanUndo());
    EXPECT_FALSE(u.CanRedo());
    // With an empty stack there is no current step, and asking for it raises an error instead of
    // returning null.
    EXPECT_THROW(u.CurrentItem(), NumberedError);
    u.AddItem(Step(1));
    EXPECT_THROW(u.NextItem(), NumberedError);
    // Forgets the event from adding the step, so the count below covers the redo alone.
    spy.clear();
    EXPECT_EQ(u.ReDo(), nullptr); // at the top
    EXPECT_EQ(spy.count(), 0);
}

TEST(CropUndo, FullStackDropsTheOldestSteps)
{
    clsCropUndo u;
    EXPECT_EQ(u.StackCountMax(), 200);
    EXPECT_EQ(u.StackExtentMin(), 25);
    for (int i = 1; i <= 200; ++i)
        u.AddItem(Step(i));
    // The stack is full at 200, so the 25 oldest steps go before this one is added: 200 - 25 + 1 =
    // 176.
    const auto last = u.AddItem(Step(201));
    EXPECT_EQ(u.Count(), 176);
    EXPECT_EQ(u.Position(), 176);
    EXPECT_EQ(u.CurrentItem(), last);
    // 175 undos lead from position 176 to 1. Steps 1 to 25 were dropped, so the lowest one left is
    // 26.
    for (int i = 175; i >= 1; --i)
        u.Undo();
    EXPECT_EQ(u.CurrentItem()->Selection()->Left, 26);
}

TEST(CropUndo, StackSizesKeepTheirRule)
{
    struct Case {
        int16_t max, extent, wantMax;
    };
    // The maximum is kept at least 10 above the extent: 15 raises 20 to 25, and 0 raises 5 to 10,
    // while 50 is already enough for 10.
    for (const Case c : {Case{20, 15, 25}, Case{50, 10, 50}, Case{5, 0, 10}}) {
        clsCropUndo u;
        u.SetStackSize(c.max, c.extent);
        EXPECT_EQ(u.StackCountMax(), c.wantMax) << c.max << "/" << c.extent;
        EXPECT_EQ(u.StackExtentMin(), c.extent);
    }
}

TEST(CropUndo, NextCropIsBuiltOnEveryRead)
{
    clsCropUndoItem step;
    step.PriorCrop()->Copy(clsCoordinates(100, 50, 400, 300));
    step.Selection()->Copy(clsCoordinates(10, 20, 30, 40));
    const auto first = step.NextCrop(), second = step.NextCrop();
    // The selection is relative to the prior crop, so 100 + 10 and 50 + 20 give the corner, and
    // the size is the selection's own.
    EXPECT_TRUE(first->IsEQ(clsCoordinates(110, 70, 30, 40)));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->IsEQ(*second));
    step.Selection()->Left = 0;
    EXPECT_EQ(step.NextCrop()->Left, 100);
    // A result already handed out is a separate object and keeps its values when the selection
    // changes later.
    EXPECT_EQ(first->Left, 110);
}
