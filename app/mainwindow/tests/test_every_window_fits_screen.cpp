// The main window on a screen smaller than it would like, with a project of photos and
// the second photo clicked in the list, so every status panel shows its text and the
// preview its picture: the window's minimum size leaves it room on the screen, its frame
// lies in the screen's available area, and the status texts, the caption frame and the
// settings panel are whole or shortened on purpose, the workspace scrolling where the
// window is too small for it.
#include "app/mainwindow/frmSlideShow.h"
#include "fixture_lifecycle.h"
#include "platform/core/UiServices.h"
#include "windowcheck.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(EveryWindowFits, MainWindowOnTheScreen)
{
    const ScopedWindowCheckProgram program(QStringLiteral("FitsScreen"));
    ScopedScriptedUi scripted;
    // Photos of 3:2 the preview shows.
    const QString folder = QFileInfo(program.project).absolutePath();
    for (int i = 1; i <= 3; ++i) {
        QImage photo(900, 600, QImage::Format_RGB32);
        photo.fill(QColor(40 * i, 120, 200));
        QPainter(&photo).fillRect(100, 100, 300, 200, Qt::yellow);
        ASSERT_TRUE(photo.save(folder + QStringLiteral("/p%1.jpg").arg(i), "JPG"));
    }
    AtEveryFontScale(program.project, [&](frmSlideShow& w, const QString& at) {
        QTreeWidgetItem* second = w.ListView1->topLevelItem(1);
        ASSERT_TRUE(second);
        QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, w.ListView1->visualItemRect(second).center());
        QLabel* size = w.findChild<QLabel*>(QStringLiteral("ImageSize"));
        QLabel* clipboard = w.findChild<QLabel*>(QStringLiteral("Progress"));
        ASSERT_TRUE(size && clipboard);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !size->text().isEmpty() && !clipboard->text().isEmpty(); }));
        windowcheck::Settle(&w);
        // The smallest window, with its frame, fits the screen's available area.
        const QSize area = w.screen()->availableGeometry().size();
        const QSize frame = w.frameGeometry().size() - w.geometry().size();
        EXPECT_LE(w.minimumWidth() + frame.width(), area.width());
        EXPECT_LE(w.minimumHeight() + frame.height(), area.height());
        // The status texts give way from the last: the image count stays whole, and no text
        // is shortened while one after it shows whole.
        QList<const QLabel*> shortening = StatusPanels(w);
        const QLabel* count = w.findChild<QLabel*>(QStringLiteral("ImageCount"));
        ASSERT_TRUE(count);
        shortening.removeAll(count);
        QStringList faults = windowcheck::Faults(&w, QStringLiteral("Tessaly-main-screen") + at, shortening) +
                             windowcheck::ScreenFaults(&w);
        const QStringList order = {"ImageCount", "CropOption", "ProjectStats", "ImageSize", "Progress"};
        const auto cut = [&](const QString& key) {
            const QLabel* l = w.findChild<QLabel*>(key);
            return l && l->isVisible() && l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width();
        };
        for (int i = 0; i < order.size(); ++i)
            for (int j = i + 1; j < order.size(); ++j)
                if (cut(order[i]) && !cut(order[j]) && !w.findChild<QLabel*>(order[j])->text().isEmpty())
                    faults << QStringLiteral("%1 is shortened while %2 shows whole").arg(order[i], order[j]);
        EXPECT_TRUE(faults.isEmpty()) << "main window:\n" << faults.join("\n").toStdString();
    });
}
