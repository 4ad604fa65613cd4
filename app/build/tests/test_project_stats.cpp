/*
 * Fills the folder statistics window with known byte and file counts and checks the rows as the
 * user sees them: figures in the current locale, sort order by header clicks, the total row,
 * closing by Escape and header widths. The tests hand over a clsStats before show(), then read the
 * tree's items from top to bottom, so an item's index is its place on screen.
 */
#include "app/build/frmProjectStats.h"
#include "common/clsStats.h"
#include "platform/core/UiServices.h"

#include <QHeaderView>
#include <QLocale>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// Swaps the default locale for one test, as the expected figures depend on it. old is initialised
// before the constructor's body runs and so holds the previous default, which the destructor puts
// back even when an ASSERT leaves the test early.
struct ScopedLocale {
    QLocale old;
    explicit ScopedLocale(const QLocale& l) { QLocale::setDefault(l); }
    ~ScopedLocale() { QLocale::setDefault(old); }
};

QStringList rowTexts(QTreeWidgetItem* item)
{
    QStringList out;
    for (int i = 0; i < item->columnCount(); ++i)
        out << item->text(i);
    return out;
}

QStringList firstColumn(QTreeWidget* lv)
{
    QStringList out;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        out << lv->topLevelItem(i)->text(0);
    return out;
}

// Clicks the middle of the section, away from the edges where a drag would resize it. The position
// is in viewport coordinates, so the click goes to the header's viewport and not to the header
// itself.
void clickHeader(QTreeWidget* lv, int section)
{
    QHeaderView* h = lv->header();
    const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}
} // namespace

TEST(ProjectStats, RowsFiguresAndTheBoldTotalLastAndSelected)
{
    ScopedScriptedUi ui;
    ScopedLocale en(QLocale(QLocale::English, QLocale::UnitedStates));
    frmProjectStats f;
    f.mclsStats = std::make_shared<clsStats>();
    // 1610612736 bytes are 1536 MB (of 1048576 bytes) or 1.5 GB, and 524288 bytes are 0.5 MB. Of
    // the 1536.5 MB in total they make 99.97% and 0.03%. The parent folder is added second but
    // expected first.
    f.mclsStats->Add(QStringLiteral("WebRoot/Images"), 1610612736, 2048);
    f.mclsStats->Add(QStringLiteral("WebRoot"), 524288, 3);
    f.show();
    EXPECT_EQ(f.windowTitle(),
              QStringLiteral("Project Output Stats by Folder - [Click Headers to Sort] - [F1 For Help]"));
    QTreeWidget* lv = f.lvStats;
    ASSERT_EQ(lv->topLevelItemCount(), 3);
    EXPECT_EQ(firstColumn(lv), (QStringList{"WebRoot", "WebRoot/Images", "Total Project Output"}));
    EXPECT_EQ(rowTexts(lv->topLevelItem(1)), (QStringList{"WebRoot/Images", "2048", "1,536.000", "1.500", "99.97%"}));
    EXPECT_EQ(rowTexts(lv->topLevelItem(0)), (QStringList{"WebRoot", "3", "0.500", "0.000", "0.03%"}));
    EXPECT_EQ(rowTexts(lv->topLevelItem(2)),
              (QStringList{"Total Project Output", "2051", "1,536.500", "1.500", "100.00%"}));
    EXPECT_TRUE(lv->topLevelItem(2)->font(4).bold());
    EXPECT_FALSE(lv->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(lv->currentItem(), f.TotalRow());
    EXPECT_TRUE(f.TotalRow()->isSelected());
    EXPECT_EQ(lv->headerItem()->text(4), QStringLiteral("% of Total"));
    EXPECT_EQ(lv->columnWidth(0), 200);
}

TEST(ProjectStats, QuarterOfTheOutputInAnotherLocale)
{
    ScopedScriptedUi ui;
    ScopedLocale de(QLocale(QLocale::German, QLocale::Germany));
    frmProjectStats f;
    f.mclsStats = std::make_shared<clsStats>();
    f.mclsStats->Add(QStringLiteral("A"), 524288, 1);
    // Brings the total to exactly 2097152 bytes, so A is 0.5 of 2 MB, or 25%. The 2 MB are 0.00195
    // GB, shown as "0,002", while A's share of that rounds to "0,000".
    f.mclsStats->Add(QStringLiteral("B"), 2097152 - 524288, 1);
    f.show();
    EXPECT_EQ(rowTexts(f.lvStats->topLevelItem(0)), (QStringList{"A", "1", "0,500", "0,000", "25,00%"}));
    EXPECT_EQ(rowTexts(f.lvStats->topLevelItem(2)),
              (QStringList{"Total Project Output", "2", "2,000", "0,002", "100,00%"}));
}

TEST(ProjectStats, ZeroTotalLeavesThePercentCellsOut)
{
    ScopedScriptedUi ui;
    frmProjectStats f;
    f.mclsStats = std::make_shared<clsStats>();
    f.mclsStats->Add(QStringLiteral("WebRoot/Images"), 0, 0);
    f.mclsStats->Add(QStringLiteral("WebRoot"), 0, 0);
    f.show();
    ASSERT_EQ(f.lvStats->topLevelItemCount(), 3);
    // With a total of 0 bytes there is no share to work out: the cells stay empty, in the total
    // row too, where other tests expect 100%.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(f.lvStats->topLevelItem(i)->text(4).isEmpty()) << i;
    EXPECT_EQ(f.lvStats->topLevelItem(2), f.TotalRow());
}

TEST(ProjectStats, TotalStaysLastOnEveryColumnInBothDirections)
{
    ScopedScriptedUi ui;
    ScopedLocale en(QLocale(QLocale::English, QLocale::UnitedStates));
    frmProjectStats f;
    f.mclsStats = std::make_shared<clsStats>();
    // The file counts 30, 500 and 7 tell a sort by number from one by text: ascending by number
    // gives c, b/Images, a/Pages, while as text "30" and "500" would come before "7".
    f.mclsStats->Add(QStringLiteral("b/Images"), 3 * 1048576.0, 30);
    f.mclsStats->Add(QStringLiteral("a/Pages"), 1 * 1048576.0, 500);
    f.mclsStats->Add(QStringLiteral("c"), 2 * 1048576.0, 7);
    f.resize(600, 300);
    f.show();
    // The clicks aim at section positions and sizes, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTreeWidget* lv = f.lvStats;
    struct Click {
        int section;
        QStringList order; // folder rows after the click
    } clicks[] = {
        {0, {"a/Pages", "b/Images", "c"}}, // Folder starts False: first click ascending
        {0, {"c", "b/Images", "a/Pages"}}, {1, {"c", "b/Images", "a/Pages"}}, // Files: 7, 30, 500 ascending
        {1, {"a/Pages", "b/Images", "c"}}, {2, {"b/Images", "c", "a/Pages"}}, // MegaBytes starts True: first click descending
        {2, {"a/Pages", "c", "b/Images"}}, {3, {"b/Images", "c", "a/Pages"}}, {4, {"b/Images", "c", "a/Pages"}},
        {4, {"a/Pages", "c", "b/Images"}},
    };
    // The clicks build on one another in a single window: a second click on the same column turns
    // its direction round, so the entries cannot be reordered or dropped one by one.
    for (const Click& c : clicks) {
        clickHeader(lv, c.section);
        QStringList expected = c.order;
        // The total belongs last in either direction, even where its larger figures would sort it
        // to the top.
        expected << "Total Project Output";
        EXPECT_EQ(firstColumn(lv).join('|').toStdString(), expected.join('|').toStdString()) << c.section;
        EXPECT_TRUE(lv->topLevelItem(3)->font(0).bold()) << c.section;
        EXPECT_EQ(lv->header()->sortIndicatorSection(), c.section);
    }
}

TEST(ProjectStats, EscapeReleaseClosesAndTheListFillsTheWindow)
{
    ScopedScriptedUi ui;
    frmProjectStats f;
    f.mclsStats = std::make_shared<clsStats>();
    f.show();
    f.resize(500, 250);
    EXPECT_EQ(f.lvStats->geometry(), f.rect());
    EXPECT_EQ(f.lvStats->topLevelItemCount(), 1); // only the total row
    // The key goes to the list, which covers the whole window, so the window must react to a key
    // its child receives. Only the release closes it; the press alone leaves it open.
    QTest::keyPress(f.lvStats, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    QTest::keyRelease(f.lvStats, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

// Every header shows its caption whole ("MegaBytes", not "egaBytes"), beside the sort mark
// of the column the list is sorted by, at the design's font and at a larger one.
TEST(ProjectStats, EveryHeaderShowsItsCaptionWhole)
{
    ScopedScriptedUi ui;
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        frmProjectStats f;
        QFont font = f.font();
        font.setPointSizeF(font.pointSizeF() * scale);
        // Set before show(), so that the columns are first laid out with the scaled font.
        f.setFont(font);
        f.mclsStats = std::make_shared<clsStats>();
        f.mclsStats->Add(QStringLiteral("WebRoot"), 524288, 3);
        f.show();
        QHeaderView* h = f.lvStats->header();
        ASSERT_EQ(h->count(), 5);
        // The size hint is worked out from the caption and the header's font, so it grows with the
        // scale: a width that only just fits at 1.0 would fail at 1.5.
        for (int i = 0; i < h->count(); ++i)
            EXPECT_GE(h->sectionSize(i), h->sectionSizeHint(i)) << f.lvStats->headerItem()->text(i).toStdString();
    }
}
