// The build dialog's ten settings pages and the transitions dialog, opened as a user
// opens them with a project of a few photos, at the desktop's font and at one and a
// half and twice its size: each page shows its whole text, no two controls overlap,
// and Tab goes round the dialog and back.
#include "app/build/frmGenerate.h"
#include "app/mainwindow/frmSlideShow.h"
#include "app/views/ctlLinkViews.h"
#include "app/views/ctlSettingViews.h"
#include "app/views/ctlSlideShow.h"
#include "fixture_lifecycle.h"
#include "modal_window.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsProject.h"
#include "platform/core/UiServices.h"
#include "windowcheck.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The faults of the build dialog with a settings page shown: every control of the
// dialog whole, none over another, Tab going round, and the page whole beside the
// host's scroll bar.
QStringList PageFaults(frmGenerate* dlg, QWidget* page, const QString& picture)
{
    QStringList faults = windowcheck::Faults(dlg, picture);
    // The page lies whole beside the scroll bar: none of it is cut off at the right.
    ctlSettingViews* host = dlg->ctlSettingViews1;
    const int room =
        host->width() - host->picView->x() - (host->vsbViewLinks->isVisibleTo(host) ? host->vsbViewLinks->width() : 0);
    if (page->width() > room)
        faults << QStringLiteral("the page is %1 wide, the dialog shows %2 of it").arg(page->width()).arg(room);
    return faults;
}

} // namespace

TEST(EveryWindowFits, SettingsPages)
{
    const ScopedWindowCheckProgram program(QStringLiteral("FitsPages"));
    ScopedScriptedUi scripted;
    const QString project = program.project;
    AtEveryFontScale(project, [&](frmSlideShow& w, const QString& at) {
        QAction* open = w.Action(QStringLiteral("mnuOptionsViewBuildDialog"));
        ASSERT_TRUE(open);
        // Photos of 16:10 suggest their ratio: the size pages' crop list shows its longer lines.
        const auto sizes = w.OpenProject().Project()->clsImageSizes();
        for (int32_t i = 1; i <= sizes->Count(); ++i)
            sizes->Item(i)->setRecommendedAR(1.6);
        int pagesSeen = 0;
        OnModal<frmGenerate>([&](frmGenerate* dlg) {
            QTabBar* tabs = dlg->TabStrip1;
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
            for (int32_t i = 1; i <= 10; ++i) {
                QTest::mouseClick(dlg->ctlLinkViews1->Links[size_t(i)], Qt::LeftButton);
                QWidget* page = dlg->ctlSettingViews1->GetView(i)->Widget();
                if (!page->isVisible()) {
                    ADD_FAILURE() << "page " << i << " is not shown";
                    continue;
                }
                ++pagesSeen;
                const QString name = QStringLiteral("Tessaly-page%1-%2").arg(i).arg(page->metaObject()->className());
                const QStringList faults = PageFaults(dlg, page, name + at);
                EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join("\n").toStdString();
                if (auto* slides = qobject_cast<ctlSlideShow*>(page)) {
                    QToolButton* edit = slides->cmdTransitions;
                    const QStringList dialog =
                        windowcheck::CheckModal([edit] { QTest::mouseClick(edit, Qt::LeftButton); },
                                                QStringLiteral("Tessaly-frmTransitions") + at);
                    EXPECT_TRUE(dialog.isEmpty()) << "frmTransitions:\n" << dialog.join("\n").toStdString();
                }
            }
            dlg->reject();
        });
        open->trigger();
        EXPECT_EQ(pagesSeen, 10);
    });
}
