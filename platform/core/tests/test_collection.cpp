/*
 * Checks a container of ordered items with optional text keys: where an item is inserted, how it
 * is found by key or position, which error numbers refused calls raise, and how copies behave.
 * Most of the tests start from the three items of abc() and compare the whole order through
 * items(), so an item in the wrong place shows up as well as a missing one.
 */
#include "platform/core/Collection.h"

#include "expect_error.h"

#include <QStringList>
#include <memory>

namespace {
QStringList items(const Collection<QString>& c)
{
    QStringList out;
    for (const QString& s : c)
        out << s;
    return out;
}

Collection<QString> abc()
{
    Collection<QString> c;
    c.Add("a", "KeyA");
    c.Add("b", "KeyB");
    c.Add("c", "KeyC");
    return c;
}
} // namespace

TEST(Collection, AddPlacesBeforeAndAfter)
{
    struct Case {
        CollectionRef before, after;
        QStringList expected;
    };
    // An empty reference means that side is not given; a number is a position and text is a key.
    // Before 3 gives a, b, x, c, while after 3 gives a, b, c, x.
    const Case cases[] = {
        {{}, {}, {"a", "b", "c", "x"}},     {1, {}, {"x", "a", "b", "c"}}, {3, {}, {"a", "b", "x", "c"}},
        {{}, 1, {"a", "x", "b", "c"}},      {{}, 3, {"a", "b", "c", "x"}}, {"keyb", {}, {"a", "x", "b", "c"}},
        {{}, "KEYB", {"a", "b", "x", "c"}},
    };
    for (const Case& k : cases) {
        auto c = abc();
        c.Add("x", "X", k.before, k.after);
        EXPECT_EQ(items(c), k.expected);
        EXPECT_EQ(c.Item("x"), "x");
    }
}

TEST(Collection, KeysIgnoreCaseAndPositionsCountFromOne)
{
    auto c = abc();
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(1), "a");
    EXPECT_EQ(c.Item(3), "c");
    EXPECT_EQ(c.Item("keyb"), "b");
    EXPECT_EQ(c["KEYC"], "c");
    EXPECT_TRUE(c.Exists("kEyA"));
    EXPECT_FALSE(c.Exists("KeyD"));
    EXPECT_FALSE(c.Exists(""));
    EXPECT_EQ(c.KeyAt(2), "KeyB");

    c.Remove("KEYA");
    EXPECT_EQ(items(c), QStringList({"b", "c"}));
    EXPECT_FALSE(c.Exists("KeyA"));
    c.Add("a2", "keya"); // the key is free again
    // Positions close up after a removal: the list is b, c, a2 here, so this takes out b, and KeyC
    // must still find c at its new position.
    c.Remove(1);
    EXPECT_EQ(items(c), QStringList({"c", "a2"}));
    EXPECT_EQ(c.Item("KeyC"), "c");

    // Items without a key are reached by position only.
    c.Add("n");
    EXPECT_EQ(c.Item(3), "n");
    EXPECT_EQ(c.KeyAt(3), "");
}

TEST(Collection, Errors)
{
    auto c = abc();
    // With three items, 457 answers a key already taken, 9 a position outside 1 to 3, and 5 an
    // unknown key or before and after given together.
    EXPECT_NUMBERED_ERROR(c.Add("d", "KEYA"), 457);
    EXPECT_NUMBERED_ERROR(c.Item("nope"), 5);
    EXPECT_NUMBERED_ERROR(c.Item(""), 5);
    EXPECT_NUMBERED_ERROR(c.Item(0), 9);
    EXPECT_NUMBERED_ERROR(c.Item(4), 9);
    EXPECT_NUMBERED_ERROR(c.Remove("nope"), 5);
    EXPECT_NUMBERED_ERROR(c.Remove(4), 9);
    EXPECT_NUMBERED_ERROR(c.Add("d", "D", 5), 9);
    EXPECT_NUMBERED_ERROR(c.Add("d", "D", {}, "nope"), 5);
    EXPECT_NUMBERED_ERROR(c.Add("d", "D", 1, 1), 5);
    // Nothing was added or removed by the failed calls.
    EXPECT_EQ(items(c), QStringList({"a", "b", "c"}));
    EXPECT_FALSE(c.Exists("D"));
    Collection<QString> empty;
    EXPECT_NUMBERED_ERROR(empty.Item(1), 9);
}

TEST(Collection, SharedItemsAndCopies)
{
    Collection<std::shared_ptr<int>> c;
    c.Add(std::make_shared<int>(1), "one");
    c.Add(std::make_shared<int>(2), "two");
    *c.Item("ONE") = 10;
    EXPECT_EQ(*c.Item(1), 10);
    int sum = 0;
    for (const auto& p : c)
        sum += *p;
    EXPECT_EQ(sum, 12);

    auto copy = abc();
    Collection<QString> other = copy;
    // Item gives access to the stored element itself, so this assignment must change other and
    // leave copy alone.
    other.Item("keya") = "changed";
    other.Remove("KeyB");
    EXPECT_EQ(copy.Item("KeyA"), "a");
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(other.Item(1), "changed");
    EXPECT_EQ(other.Count(), 2);
}
