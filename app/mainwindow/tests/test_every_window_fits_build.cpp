// The build dialog, opened from the main window's menu with a project of a few photos,
// at the desktop's font and at one and a half and twice its size, its tabs and views
// chosen with clicks as the user does: the "Build" tab with its Build Options shows every
// control whole, none over another, Tab going round; the "Optional Settings" tab gives
// each view the room it asks for beside the link list, at one width for all views; and
// the dialog reopened on each view it can be closed on shows as whole.
#include "app/build/frmGenerate.h"
#include "app/mainwindow/frmSlideShow.h"
#include "app/shell/modSlideShow.h"
#include "app/views/ctlLinkViews.h"
#include "app/views/ctlSettingViews.h"
#include "fixture_lifecycle.h"
#include "modal_window.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsProject.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "windowcheck.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The frame of the "Optional Settings" tab, whatever the shown view holds: the link list
// and the view host side by side, the host's scroll bar beside its view, and the view
// and the dialog as large as the view asks.
QStringList SettingsFrameFaults(frmGenerate* dlg)
{
    QStringList faults = windowcheck::FitFaults(dlg->fraButtonStrip) + windowcheck::FitFaults(dlg->ctlLinkViews1);
    ctlSettingViews* host = dlg->ctlSettingViews1;
    if (dlg->ctlLinkViews1->geometry().intersects(host->geometry()))
        faults << QStringLiteral("the link list overlaps the view host");
    if (host->vsbViewLinks->isVisible() && host->vsbViewLinks->geometry().intersects(host->picView->geometry()))
        faults << QStringLiteral("the host's scroll bar lies over the view");
    const QWidget* view = host->GetView(host->GetCurrentViewIdx())->Widget();
    if (view->width() < view->minimumSizeHint().width())
        faults << QStringLiteral("view %1 is %2 wide, it needs %3")
                      .arg(host->GetCurrentViewIdx())
                      .arg(view->width())
                      .arg(view->minimumSizeHint().width());
    if (dlg->width() < dlg->minimumSizeHint().width() || dlg->height() < dlg->minimumSizeHint().height())
        faults << QStringLiteral("the dialog is smaller than its pages need");
    return faults;
}

} // namespace

TEST(EveryWindowFits, BuildDialog)
{
    const ScopedWindowCheckProgram program(QStringLiteral("FitsBuild"));
    ScopedScriptedUi scripted;
    const QString project = program.project;
    // The first opening shows the first view, as after a last closing on it.
    platform::SaveSetting(ShellAppTitle(), QStringLiteral("BuildDialog"), QStringLiteral("InitialView"),
                          QStringLiteral("1"));
    AtEveryFontScale(project, [&](frmSlideShow& w, const QString& at) {
        QAction* open = w.Action(QStringLiteral("mnuOptionsViewBuildDialog"));
        ASSERT_TRUE(open);
        // Photos of 16:10 suggest their ratio: the size pages' crop list shows its longer lines.
        const auto sizes = w.OpenProject().Project()->clsImageSizes();
        for (int32_t i = 1; i <= sizes->Count(); ++i)
            sizes->Item(i)->setRecommendedAR(1.6);
        const auto clickTab = [](frmGenerate* dlg, int tab) {
            QTest::mouseClick(dlg->TabStrip1, Qt::LeftButton, Qt::NoModifier, dlg->TabStrip1->tabRect(tab).center());
            EXPECT_EQ(dlg->CurrentTab(), tab);
        };
        const auto clickView = [](frmGenerate* dlg, int view) {
            QTest::mouseClick(dlg->ctlLinkViews1->Links[size_t(view)], Qt::LeftButton);
            EXPECT_EQ(dlg->ctlSettingViews1->GetCurrentViewIdx(), view);
            windowcheck::Settle(dlg);
        };
        int width = 0;
        bool opened = false;
        OnModal<frmGenerate>([&](frmGenerate* dlg) {
            opened = true;
            windowcheck::Settle(dlg);
            width = dlg->width();
            // Its title bar closes it and offers no maximise button.
            EXPECT_TRUE(dlg->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            EXPECT_FALSE(dlg->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            // The "Optional Settings" tab, each of its views chosen from the link list: the
            // dialog keeps its width from view to view.
            clickTab(dlg, 1);
            windowcheck::Settle(dlg);
            const int first = dlg->ctlSettingViews1->GetCurrentViewIdx();
            QStringList faults = windowcheck::TabRingFaults(dlg);
            for (const QString& f : SettingsFrameFaults(dlg) + windowcheck::SeenFaults(dlg))
                faults << QStringLiteral("view %1 as the tab opens: ").arg(first) + f;
            for (int view = 10; view >= 1; --view) {
                clickView(dlg, view);
                for (const QString& f : SettingsFrameFaults(dlg) + windowcheck::SeenFaults(dlg))
                    faults << QStringLiteral("view %1: ").arg(view) + f;
                if (dlg->width() != width)
                    faults << QStringLiteral("view %1: the dialog is %2 wide, it opened %3 wide")
                                  .arg(view)
                                  .arg(dlg->width())
                                  .arg(width);
            }
            windowcheck::SavePicture(dlg, QStringLiteral("Tessaly-build-settings") + at);
            EXPECT_TRUE(faults.isEmpty()) << "Optional Settings:\n" << faults.join("\n").toStdString();
            // Back to "Build": its page and the Build Options, every control whole, and the
            // dialog within the screen, the pages scrolling where it is too small for them.
            clickTab(dlg, 0);
            faults = windowcheck::Faults(dlg, QStringLiteral("Tessaly-build") + at) + windowcheck::ScreenFaults(dlg);
            EXPECT_TRUE(faults.isEmpty()) << "Build:\n" << faults.join("\n").toStdString();
            EXPECT_GE(dlg->width(), dlg->minimumSizeHint().width());
            EXPECT_GE(dlg->height(), dlg->minimumSizeHint().height());
            dlg->reject();
        });
        open->trigger();
        EXPECT_TRUE(opened);
        // The dialog reopens on the view it was closed on: on each in turn, it opens as wide,
        // its "Build" page and that view whole. The last is closed on the first view, the
        // one the next font scale's new dialog opens on.
        for (int stored = 1; stored <= 10; ++stored) {
            SCOPED_TRACE(stored);
            opened = false;
            OnModal<frmGenerate>([&](frmGenerate* dlg) {
                opened = true;
                windowcheck::Settle(dlg);
                EXPECT_EQ(dlg->ctlSettingViews1->GetCurrentViewIdx(), stored);
                EXPECT_EQ(dlg->width(), width);
                const QString picture = QStringLiteral("Tessaly-build-reopened%1").arg(stored) + at;
                windowcheck::SavePicture(dlg, picture);
                QStringList faults =
                    windowcheck::FitFaults(dlg) + windowcheck::SeenFaults(dlg) + windowcheck::ScreenFaults(dlg);
                clickTab(dlg, 1);
                windowcheck::Settle(dlg);
                windowcheck::SavePicture(dlg, picture + QStringLiteral("-settings"));
                faults << SettingsFrameFaults(dlg) << windowcheck::SeenFaults(dlg);
                EXPECT_TRUE(faults.isEmpty()) << "reopened on view " << stored << ":\n"
                                              << faults.join("\n").toStdString();
                clickView(dlg, stored % 10 + 1);
                dlg->reject();
            });
            open->trigger();
            EXPECT_TRUE(opened);
        }
    });
}
