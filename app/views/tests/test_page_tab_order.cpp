// Tab goes through each settings page as the page is read: row by row from the top,
// left to right within a row, and from the last field round to the first.
#include "app/views/SettingView.h"
#include "app/views/ctlSettingViews.h"
#include "fixture_views.h"
#include "model/clsProject.h"
#include "windowcheck.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

TEST(SettingPages, TabGoesRowByRowLeftToRight)
{
    DefaultsSandbox sandbox;
    ctlSettingViews host;
    host.LoadSettingViews(std::make_shared<clsProject>());
    host.resize(700, 2000);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    for (int32_t i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        int32_t idx = i;
        host.SelectView(idx);
        QWidget* page = host.GetView(i)->Widget();
        const auto at = [page](QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
        std::vector<QWidget*> stops;
        for (QWidget* w : windowcheck::TabStops(&host))
            if (page->isAncestorOf(w))
                stops.push_back(w);
        ASSERT_GT(stops.size(), 2u);
        // Round the page once from any field: every step goes right within a row or down
        // to a later row, but for the one step from the last field back to the first.
        QWidget* start = stops.front();
        start->setFocus(Qt::TabFocusReason);
        QWidget* prev = start;
        size_t visited = 0, upward = 0;
        for (size_t press = 0; press <= stops.size(); ++press) {
            // A date box's Tab first walks its day, month and year.
            QWidget* next = prev;
            for (int walk = 0; walk < 4 && next == prev; ++walk) {
                QTest::keyClick(prev, Qt::Key_Tab);
                next = QApplication::focusWidget();
            }
            ASSERT_TRUE(next && page->isAncestorOf(next))
                << "Tab left the page at " << windowcheck::Describe(prev).toStdString();
            ++visited;
            const QRect a = at(prev), b = at(next);
            const bool sameRow = b.center().y() >= a.top() && b.center().y() <= a.bottom();
            if (!(sameRow ? b.left() > a.left() : b.top() > a.top())) {
                ++upward;
                EXPECT_EQ(upward, 1u) << windowcheck::Describe(prev).toStdString() << " -> "
                                      << windowcheck::Describe(next).toStdString();
            }
            prev = next;
            if (next == start)
                break;
        }
        EXPECT_EQ(prev, start) << "Tab does not come round";
        EXPECT_EQ(visited, stops.size());
    }
}
