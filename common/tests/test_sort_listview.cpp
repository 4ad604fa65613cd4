/*
 * Checks that SortListView orders the rows of a tree by keys made from the cell texts, so that
 * dates and sizes sort by value even where their text order differs. The tests fill a small
 * two-column list, sort it and check the rows that result. The keys are kept under a data role of
 * their own, so the tests also look at what must survive a sort: the shown text, the current item
 * and the pinned row. Dates and separators are read by Qt's default locale, which is why several
 * tests set it first.
 */
#include "common/modSortListView.h"
#include "platform/core/UiServices.h"

#include <QHeaderView>
#include <QLocale>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// Pins the default locale for one test.
struct ScopedLocale {
    // Default construction copies the current default locale. Members are initialised before the
    // constructor body runs, so this holds the earlier locale, which the destructor puts back
    // however the test ends.
    QLocale old;
    explicit ScopedLocale(const QLocale& l) { QLocale::setDefault(l); }
    ~ScopedLocale() { QLocale::setDefault(old); }
};

// A list of two columns: a name and the cell under test.
struct List {
    QTreeWidget tree;
    explicit List(const QStringList& cells)
    {
        tree.setColumnCount(2);
        int n = 0;
        // The tree owns each item made with it as parent and appends it, so the rows start in the
        // order of the cells.
        for (const QString& c : cells)
            new QTreeWidgetItem(&tree, {QStringLiteral("row%1").arg(n++), c});
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            out << tree.topLevelItem(i)->text(c);
        return out;
    }
};
} // namespace

TEST(SortListView, KindsAndDirectionsOrderByTheKeyNotTheShownText)
{
    ScopedLocale en(QLocale(QLocale::English, QLocale::UnitedKingdom)); // day first
    // Compared character by character, 01/12/2003 would lead the first case and 12,000.000 would
    // come before 99.000; the expected orders need the values behind the texts.
    struct Case {
        const char* name;
        int32_t kind;
        bool ascending;
        QStringList cells;
        QStringList expected;
    } cases[] = {
        {"day-first dates",
         lvSortDate,
         true,
         {"05/03/2004 10:00", "20/01/2003 09:00", "01/12/2003 08:00"},
         {"20/01/2003 09:00", "01/12/2003 08:00", "05/03/2004 10:00"}},
        {"dates descending",
         lvSortDate,
         false,
         {"20/01/2003", "05/03/2004", "01/12/2003"},
         {"05/03/2004", "01/12/2003", "20/01/2003"}},
        {"a dash among dates sorts by its text",
         lvSortDate,
         true,
         {"05/03/2004", "-", "20/01/2003"},
         {"-", "20/01/2003", "05/03/2004"}},
        {"sizes", lvSortSize, true, {"1,234.500", "99.000", "12,000.000"}, {"99.000", "1,234.500", "12,000.000"}},
        {"sizes descending",
         lvSortSize,
         false,
         {"1,234.500", "99.000", "12,000.000"},
         {"12,000.000", "1,234.500", "99.000"}},
        {"text without case", lvSortText, true, {"beta", "Alpha", "gamma"}, {"Alpha", "beta", "gamma"}},
        {"unknown kind sorts as text", 7, false, {"beta", "Alpha", "gamma"}, {"gamma", "beta", "Alpha"}},
    };
    for (const Case& c : cases) {
        List l(c.cells);
        // The column argument counts from 1 while Qt counts from 0, so 2 here is the column that
        // l.column(1) and header section 1 refer to.
        SortListView(&l.tree, 2, c.kind, c.ascending);
        EXPECT_EQ(l.column(1), c.expected) << c.name;
        EXPECT_EQ(l.tree.header()->sortIndicatorSection(), 1) << c.name;
        EXPECT_EQ(l.tree.header()->sortIndicatorOrder(), c.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

TEST(SortListView, KeysLiveInTheirRoleAndTheTextsStay)
{
    // Zeros pad the text to 13 characters so that a plain comparison orders sizes: 000000099.000
    // falls below 00001,234.500 at the fifth character. A longer text, such as the 15 characters
    // of the last one, is kept whole.
    EXPECT_EQ(SortSizeKey(QStringLiteral("1,234.500")), QStringLiteral("00001,234.500"));
    EXPECT_EQ(SortSizeKey(QStringLiteral("99.000")), QStringLiteral("000000099.000"));
    EXPECT_EQ(SortSizeKey(QStringLiteral("12,000.000")), QStringLiteral("00012,000.000"));
    EXPECT_EQ(SortSizeKey(QStringLiteral("123,456,789.000")), QStringLiteral("123,456,789.000"));
    {
        ScopedLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
        // The key is year, month, day, hour, minute and second in fixed widths, so text order is
        // time order. Read month first, 3/7/04 2:05 PM is 7 March 2004 at 14:05. A date with no
        // time gets midnight, and a text that is no date is its own key.
        EXPECT_EQ(SortDateKey(QStringLiteral("3/7/04 2:05 PM")), QStringLiteral("20040307140500"));
        EXPECT_EQ(SortDateKey(QStringLiteral("12/31/99")), QStringLiteral("19991231000000"));
        EXPECT_EQ(SortDateKey(QStringLiteral("-")), QStringLiteral("-"));
    }
    List l({QStringLiteral("1,234.500"), QStringLiteral("99.000")});
    SortListView(&l.tree, 2, lvSortSize, true);
    EXPECT_EQ(l.tree.topLevelItem(0)->text(1), QStringLiteral("99.000"));
    EXPECT_EQ(l.tree.topLevelItem(0)->data(1, kSortKeyRole).toString(), QStringLiteral("000000099.000"));
}

TEST(SortListView, SizesInALocaleWithOtherSeparators)
{
    // German swaps the separators: 1.234,500 is over a thousand and 99,000 is ninety-nine, so
    // 99,000 must come first.
    ScopedLocale de(QLocale(QLocale::German, QLocale::Germany));
    List l({QStringLiteral("1.234,500"), QStringLiteral("99,000"), QStringLiteral("12.000,000")});
    SortListView(&l.tree, 2, lvSortSize, true);
    EXPECT_EQ(l.column(1), (QStringList{"99,000", "1.234,500", "12.000,000"}));
}

TEST(SortListView, FirstColumnPinnedRowAndBadColumns)
{
    ScopedScriptedUi ui;
    List l({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    l.tree.topLevelItem(0)->setText(0, QStringLiteral("Total"));
    // The mark sits on column 0 and holds the row at the bottom in both directions. Without it,
    // Total would come first in the descending sort.
    l.tree.topLevelItem(0)->setData(0, kSortPinnedLastRole, true);
    l.tree.topLevelItem(1)->setText(0, QStringLiteral("b"));
    l.tree.topLevelItem(2)->setText(0, QStringLiteral("a"));
    // Row b changes places between the two sorts, so the check after the loop shows that the
    // current item follows its row and not a row number.
    l.tree.setCurrentItem(l.tree.topLevelItem(1));
    for (bool asc : {true, false}) {
        SortListView(&l.tree, 1, lvSortText, asc);
        EXPECT_EQ(l.column(0), asc ? QStringList({"a", "b", "Total"}) : QStringList({"b", "a", "Total"}));
    }
    EXPECT_EQ(l.tree.currentItem()->text(0), QStringLiteral("b"));
    EXPECT_EQ(ui.ui.MousePointer(), vbDefault);
    EXPECT_EQ(ui.ui.pointerHistory.front(), vbHourglass);
    EXPECT_TRUE(l.tree.updatesEnabled());
    // The list now stands as b, a, Total, so an ascending sort of the first column would show.
    // Columns 0 and 3 lie just outside the two that exist.
    const QStringList before = l.column(0);
    SortListView(&l.tree, 0, lvSortText, true);
    SortListView(&l.tree, 3, lvSortText, true);
    SortListView(nullptr, 1, lvSortText, true);
    EXPECT_EQ(l.column(0), before);
}
