// The build dialog over a small project: the events it raises to the main window
// around a build, its close rules, what a second opening shows, the settings it
// remembers and a failed opening.
#include "app/build/ctlGenerate.h"
#include "app/build/frmGenerate.h"
#include "app/project/clsOptions.h"
#include "app/shell/modSlideShow.h"
#include "app/views/ctlLinkViews.h"
#include "app/views/ctlOutputImages.h"
#include "app/views/ctlSettingViews.h"
#include "controls/misc/ToggleButton.h"
#include "fixture_build.h"
#include "fixture_listening_reader.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/filetool_shell.h"
#include "tools/tests/fake_shell_launcher.h"
#include "windowcheck.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

const QString kOff = QStringLiteral("EnableAutoBackupTimer(False)");
const QString kOn = QStringLiteral("EnableAutoBackupTimer(True)");
const QString kApplied = QStringLiteral("UpdateDisplayedAR");

struct SaveOptions {
    int32_t old = clsOptions::instance().ProjectSaveOptions();
    explicit SaveOptions(int32_t v) { clsOptions::instance().setProjectSaveOptions(v); }
    ~SaveOptions() { clsOptions::instance().setProjectSaveOptions(old); }
};

using Dialog = DialogOverProject;

void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace

TEST(BuildDialogEvents, WhatTheMainWindowHearsAroundABuild)
{
    struct Case {
        const char* what;
        int32_t saveOptions;
        int32_t conditional; // the main window's answer to the save question
        bool saveOk;
        bool nothingToBuild;
        QStringList calls;
        bool built;
    };
    const QStringList afterBuild = {QStringLiteral("ShowProjectStats"), kOn, QStringLiteral("ReloadPreviewImage")};
    const std::vector<Case> cases = {
        {"saved first, and again by the generator", 1, 6, true, false,
         QStringList{kApplied, kOff, QStringLiteral("SaveProjectToFile"), QStringLiteral("IsProjectDirty"),
                     QStringLiteral("SaveProjectCallBack")} +
             afterBuild + QStringList{QStringLiteral("IsProjectDirty")},
         true},
        {"asked first, saved", 0, 6, true, false,
         QStringList{kApplied, kOff, QStringLiteral("ConditionalSave"), QStringLiteral("IsProjectDirty"),
                     QStringLiteral("SaveProjectCallBack")} +
             afterBuild + QStringList{QStringLiteral("IsProjectDirty")},
         true},
        {"asked first, not saved: the build's changes stay unsaved", 0, 7, true, false,
         QStringList{kApplied, kOff, QStringLiteral("ConditionalSave"), QStringLiteral("IsProjectDirty")} + afterBuild +
             QStringList{QStringLiteral("ProjectIsDirty"), QStringLiteral("IsProjectDirty")},
         true},
        {"asked first, cancelled", 0, 2, true, false,
         QStringList{kApplied, kOff, QStringLiteral("ConditionalSave"), kOn}, false},
        {"the save failed and the user does not build", 1, 6, false, false,
         QStringList{kApplied, kOff, QStringLiteral("SaveProjectToFile"), kOn}, false},
        {"nothing to build", 1, 6, true, true, QStringList{kApplied, kOff, kOn}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetBuildDialogSettings();
        BuildProjectFixture f(1);
        if (c.nothingToBuild) {
            f.project->setDeleteUnusedOutput(false);
            for (const auto& s : *f.project->clsImageSizes())
                s->setGenerate(false);
            for (const auto& g : *f.project->clsGalleries())
                g->setGenerate(false);
            f.project->clsSlideShow()->setGenerate(false);
            f.project->clsTripReport()->setGenerate(false);
            f.project->clsCatalog()->setGenerate(false);
            f.project->clsHomePage()->setGenerate(false);
        }
        SaveOptions options(c.saveOptions);
        ScopedScriptedUi ui;
        ui.ui.answers = {vbNo}; // "build it anyway?"
        Dialog d(f);
        d.host.dirty = true;
        d.host.conditionalAnswer = c.conditional;
        d.host.saveOk = c.saveOk;
        d.show([](frmGenerate* dlg) {
            click(dlg->ctlGenerate1->Command1);
            dlg->close();
        });
        EXPECT_EQ(d.host.calls.join(QStringLiteral(", ")).toStdString(),
                  c.calls.join(QStringLiteral(", ")).toStdString());
        EXPECT_EQ(QFileInfo::exists(f.project->clsHomePage()->OutFullPath()), c.built);
        if (!c.saveOk) {
            ASSERT_EQ(ui.ui.shown.size(), 1u);
            EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(QStringLiteral("The project could not be saved")));
        }
    }
}

TEST(BuildDialogEvents, AnErrorOfTheMainWindowDuringABuildIsShownOnceAndTheDialogStaysUsable)
{
    ForgetBuildDialogSettings();
    BuildProjectFixture f(1);
    SaveOptions options(1);
    ScopedScriptedUi ui;
    Dialog d(f);
    d.host.throwOn = QStringLiteral("SaveProjectToFile");
    bool usable = false;
    d.show([&](frmGenerate* dlg) {
        click(dlg->ctlGenerate1->Command1);
        usable = dlg->fraButtonStrip->isEnabled() && dlg->ctlGenerate1->isEnabled() && !dlg->Building() &&
                 dlg->picProgress->isHidden();
        d.host.throwOn.clear();
        d.host.calls.clear();
        click(dlg->ctlGenerate1->Command1);
        dlg->close();
    });
    EXPECT_TRUE(usable);
    ASSERT_GE(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("The main window failed (5)"));
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Build Dialog"));
    EXPECT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(d.host.calls.contains(QStringLiteral("ReloadPreviewImage")));
    EXPECT_TRUE(QFileInfo::exists(f.project->clsHomePage()->OutFullPath())) << "the second build ran";
}

TEST(BuildDialogClose, TheCloseRules)
{
    enum Way { Close, Cancel, Escape, CloseBox };
    struct Case {
        const char* what;
        Way way;
        bool edit;      // a pending edit (a mark clicked on the Build page)
        bool invalid;   // a settings view holds a bad number
        int32_t answer; // to "Do you want to Apply changes?", 0 when none is expected
        bool hidden;
        bool cancel;
        bool applied;     // the edit reached the project
        bool handedDirty; // the main window heard that the project changed
    };
    const std::vector<Case> cases = {
        {"Close with valid pages applies and closes", Close, true, false, 0, true, false, true, true},
        {"Close with an invalid page stays open", Close, true, true, 0, false, false, false, false},
        {"Cancel, Yes applies and closes as cancelled", Cancel, true, false, vbYes, true, true, true, true},
        {"Cancel, No drops the edit", Cancel, true, false, vbNo, true, true, false, false},
        {"Cancel, Cancel stays open", Cancel, true, false, vbCancel, false, false, false, false},
        {"Escape, Yes", Escape, true, false, vbYes, true, true, true, true},
        {"Escape, No", Escape, true, false, vbNo, true, true, false, false},
        {"Escape, Cancel", Escape, true, false, vbCancel, false, true, false, false},
        {"Escape without changes closes at once", Escape, false, false, 0, true, true, false, false},
        {"close box, Yes", CloseBox, true, false, vbYes, true, true, true, true},
        {"close box, No", CloseBox, true, false, vbNo, true, true, false, false},
        {"close box, Cancel", CloseBox, true, false, vbCancel, false, true, false, false},
        {"close box without changes closes at once", CloseBox, false, false, 0, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetBuildDialogSettings();
        BuildProjectFixture f(1);
        ScopedScriptedUi ui;
        if (c.answer)
            ui.ui.answers = {c.answer};
        Dialog d(f);
        const bool fullSizeBefore = f.project->clsImageSizes()->Item(1)->Generate();
        bool hidden = false;
        bool asked = false;
        d.show([&](frmGenerate* dlg) {
            if (c.edit)
                ClickCheckBox(dlg->ctlGenerate1->Check1[1]);
            if (c.invalid) {
                auto* view = dynamic_cast<ctlOutputImages*>(dlg->ctlSettingViews1->GetView(1));
                ASSERT_NE(view, nullptr);
                view->Text1[1]->setText(QStringLiteral("5"));
            }
            switch (c.way) {
            case Close: click(dlg->cmdOk); break;
            case Cancel: click(dlg->cmdCancel); break;
            case Escape: QTest::keyClick(dlg, Qt::Key_Escape); break;
            case CloseBox: dlg->close(); break;
            }
            hidden = dlg->isHidden();
            asked = std::any_of(ui.ui.shown.begin(), ui.ui.shown.end(), [](const auto& s) {
                return s.prompt == QStringLiteral("Do you want to Apply changes?") &&
                       s.title == QStringLiteral("Unapplied Changes") &&
                       s.style == vbYesNoCancel + vbExclamation + vbDefaultButton2;
            });
            if (!hidden) {
                ui.ui.answers = {vbNo};
                dlg->close();
            }
        });
        EXPECT_EQ(hidden, c.hidden);
        if (c.hidden) {
            EXPECT_EQ(d.dlg.Cancel(), c.cancel);
        }
        EXPECT_EQ(f.project->clsImageSizes()->Item(1)->Generate() != fullSizeBefore, c.applied);
        EXPECT_EQ(d.host.calls.contains(QStringLiteral("ProjectIsDirty")), c.handedDirty);
        EXPECT_EQ(asked, c.answer != 0);
    }
}

TEST(BuildDialogClose, ABadFieldLeftForAButtonIsReportedOnce)
{
    struct Case {
        const char* what;
        QPushButton* frmGenerate::*button;
    };
    const Case cases[] = {{"Close", &frmGenerate::cmdOk},
                          {"Apply", &frmGenerate::cmdApply},
                          {"Save", &frmGenerate::cmdSaveToFile},
                          {"Help", &frmGenerate::cmdHelp}};
    RecordingShellLauncher desktop;
    filetool::SetShellLauncher(&desktop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetBuildDialogSettings();
        BuildProjectFixture f(1);
        ScopedScriptedUi ui;
        Dialog d(f);
        QStringList messages;
        d.show([&](frmGenerate* dlg) {
            dlg->TabStrip1->setCurrentIndex(1);
            int32_t view = 1;
            dlg->ctlSettingViews1->SelectView(view);
            auto* page = dynamic_cast<ctlOutputImages*>(dlg->ctlSettingViews1->GetView(1));
            ASSERT_NE(page, nullptr);
            QLineEdit* width = page->Text1[1];
            dlg->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
            QTest::mouseClick(width, Qt::LeftButton);
            ASSERT_TRUE(width->hasFocus());
            width->selectAll();
            QTest::keyClicks(width, QStringLiteral("50"));
            click(dlg->*c.button);
            // The check the focus-out deferred gets its turn.
            QApplication::processEvents();
            for (const auto& shown : ui.ui.shown)
                messages << shown.prompt;
            ui.ui.answers = {vbNo};
            dlg->close();
        });
        EXPECT_EQ(messages.filter(QStringLiteral("for 'Target Width'.")).size(), 1)
            << messages.join(QStringLiteral(" | ")).toStdString();
    }
    filetool::SetShellLauncher(nullptr);
}

TEST(BuildDialogClose, ASecondOpeningReloadsThePagesAndRemembersTheViewAndTheDiscButton)
{
    ForgetBuildDialogSettings();
    BuildProjectFixture f(1);
    ScopedScriptedUi ui;
    {
        Dialog d(f);
        const bool before = f.project->clsImageSizes()->Item(1)->Generate();
        int32_t firstView = 0;
        d.show([&](frmGenerate* dlg) {
            firstView = dlg->ctlSettingViews1->GetCurrentViewIdx();
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Build Dialog - (Saved)"));
            ClickCheckBox(dlg->ctlGenerate1->Check1[1]);
            EXPECT_TRUE(dlg->cmdApply->isEnabled());
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Build Dialog - (Unsaved)"));
            // The project index's link, then the disc button switched off in the options menu.
            dlg->TabStrip1->setCurrentIndex(1);
            QTest::mouseClick(dlg->ctlLinkViews1->Links[9], Qt::LeftButton);
            PickFromNextMenu(QStringLiteral("Show Burn Disc Button"));
            click(dlg->tglOptions);
            EXPECT_FALSE(dlg->ctlGenerate1->OmbrellButtonIsVisible());
            ui.ui.answers = {vbNo};
            dlg->close();
        });
        EXPECT_EQ(firstView, 4);
        EXPECT_EQ(f.project->clsImageSizes()->Item(1)->Generate(), before);
        // The second opening: the unapplied mark is gone, Apply and Cancel are off.
        d.show([&](frmGenerate* dlg) {
            EXPECT_EQ(dlg->ctlGenerate1->CheckValue(1), before);
            EXPECT_FALSE(dlg->cmdApply->isEnabled());
            EXPECT_FALSE(dlg->cmdCancel->isEnabled());
            EXPECT_EQ(dlg->ctlSettingViews1->GetCurrentViewIdx(), 9);
            dlg->close();
        });
    }
    EXPECT_EQ(platform::GetSetting(ShellAppTitle(), QStringLiteral("BuildDialog"), QStringLiteral("InitialView")),
              QStringLiteral("9"));
    EXPECT_EQ(platform::GetSetting(ShellAppTitle(), QStringLiteral("BuildDialog"), QStringLiteral("ShowOmbrell")),
              QStringLiteral("False"));
    // A new dialog (a later run of the program) starts where the last one ended.
    Dialog d(f);
    d.show([&](frmGenerate* dlg) {
        EXPECT_EQ(dlg->ctlSettingViews1->GetCurrentViewIdx(), 9);
        EXPECT_FALSE(dlg->ctlGenerate1->OmbrellButtonIsVisible());
        EXPECT_FALSE(dlg->mnuDefaultsShowOmbrell->isChecked());
        EXPECT_EQ(dlg->HelpTopic(), 1006);
        dlg->TabStrip1->setCurrentIndex(1);
        EXPECT_EQ(dlg->HelpTopic(), 2021);
        dlg->close();
    });
    ForgetBuildDialogSettings();
}

TEST(BuildDialogClose, AFailedOpeningIsReportedAndTheNextOneWorks)
{
    ForgetBuildDialogSettings();
    BuildProjectFixture f(1);
    ScopedScriptedUi ui;
    Dialog d(f);
    d.dlg.setProject(nullptr);
    d.dlg.ShowForm(nullptr);
    EXPECT_TRUE(d.dlg.LoadFailed());
    EXPECT_TRUE(d.dlg.Cancel());
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].style, vbExclamation);
    d.dlg.setProject(f.project);
    bool shown = false;
    d.show([&](frmGenerate* dlg) {
        shown = true;
        ClickCheckBox(dlg->ctlGenerate1->Check1[1]);
        click(dlg->cmdOk);
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(d.dlg.LoadFailed());
    EXPECT_FALSE(d.dlg.Cancel());
    EXPECT_TRUE(d.dlg.ProjectIsDirty());
}

TEST(BuildDialogClose, SaveToFileAppliesSavesAndShowsSaved)
{
    ForgetBuildDialogSettings();
    BuildProjectFixture f(1);
    ScopedScriptedUi ui;
    Dialog d(f);
    d.show([&](frmGenerate* dlg) {
        ClickCheckBox(dlg->ctlGenerate1->Check1[1]);
        click(dlg->cmdSaveToFile);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Build Dialog - (Saved)"));
        EXPECT_FALSE(dlg->cmdSaveToFile->isEnabled());
        dlg->close();
    });
    EXPECT_EQ(d.host.calls.join(QStringLiteral(", ")).toStdString(),
              "ProjectIsDirty, UpdateDisplayedAR, SaveProjectToFile, IsProjectDirty");
}

// While a build runs, its progress panel takes the output buttons' place: nothing it
// covers stays shown under it, the marks above stay in sight, and its bars, step label
// and "Cancel Build" show whole and in view (the pages scrolled to them where they scroll),
// at the desktop's font and at one and a half and twice its size.
TEST(BuildDialogEvents, TheProgressPanelSitsWhereNothingElseIsDrawn)
{
    for (double scale : windowcheck::FontScales()) {
        SCOPED_TRACE(scale);
        const QFont old = QApplication::font();
        QFont f = old;
        f.setPointSizeF(old.pointSizeF() * scale);
        QApplication::setFont(f);
        ForgetBuildDialogSettings();
        BuildProjectFixture fixture(1);
        SaveOptions options(1);
        ScopedScriptedUi ui;
        Dialog d(fixture);
        QStringList faults;
        bool seen = false;
        d.show([&](frmGenerate* dlg) {
            QTimer poll;
            poll.setInterval(0);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (seen || !dlg->picProgress->isVisible())
                    return;
                seen = true;
                faults = windowcheck::FitFaults(dlg->picProgress);
                const QRect panel(dlg->picProgress->mapTo(dlg, QPoint(0, 0)), dlg->picProgress->size());
                for (QWidget* w : dlg->findChildren<QWidget*>())
                    if (w->isVisible() && w != dlg->picProgress && !dlg->picProgress->isAncestorOf(w) &&
                        !w->isAncestorOf(dlg->picProgress) &&
                        QRect(w->mapTo(dlg, QPoint(0, 0)), w->size()).intersects(panel))
                        faults << windowcheck::Describe(w) + QStringLiteral(" is drawn under the progress panel");
                // The panel keeps to the output buttons' place: the marks stay in sight.
                if (!dlg->ctlGenerate1->fraGenBox->isVisible())
                    faults << QStringLiteral("the marks are hidden while the build runs");
                // The whole panel in the pages' visible part, and that part on the screen.
                QWidget* seenPart = dlg->scrPages->viewport();
                const QRect inView(dlg->picProgress->mapTo(seenPart, QPoint(0, 0)), dlg->picProgress->size());
                if (!seenPart->rect().contains(inView))
                    faults << QStringLiteral("the progress panel at %1,%2 %3x%4 lies outside the pages' visible %5x%6")
                                  .arg(inView.x())
                                  .arg(inView.y())
                                  .arg(inView.width())
                                  .arg(inView.height())
                                  .arg(seenPart->width())
                                  .arg(seenPart->height());
                faults << windowcheck::ScreenFaults(dlg);
                windowcheck::SavePicture(dlg, QStringLiteral("Tessaly-build-progress") + windowcheck::ScaleName(scale));
            });
            poll.start();
            click(dlg->ctlGenerate1->Command1);
            dlg->close();
        });
        QApplication::setFont(old);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
}

// Ctrl+Tab and Ctrl+PgDn go to the next page, Ctrl+Shift+Tab and Ctrl+PgUp to the one before,
// wherever the focus is: the Build page, then the settings views in the link list's order as
// it shows them (Slide Show first, the three image sizes last). Ctrl+Shift+Tab comes as the
// platform delivers it: a Backtab with Ctrl and Shift, or (X11) a Tab with Ctrl and Shift.
TEST(BuildDialogKeys, TheTabKeysWithCtrlChangePagesFromAnyControl)
{
    ForgetBuildDialogSettings();
    BuildProjectFixture f(1);
    ScopedScriptedUi ui;
    Dialog d(f);
    d.show([&](frmGenerate* dlg) {
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        const auto page = [dlg] {
            return dlg->TabStrip1->currentIndex() == 0 ? 0 : int(dlg->ctlSettingViews1->GetCurrentViewIdx());
        };
        // The focus in a box of the shown page when it has one, as a user typing there has it.
        const auto focusInPage = [dlg] {
            QWidget* shown = dlg->TabStrip1->currentIndex() == 0
                                 ? static_cast<QWidget*>(dlg->ctlGenerate1)
                                 : dlg->ctlSettingViews1->GetView(dlg->ctlSettingViews1->GetCurrentViewIdx())->Widget();
            for (QWidget* w : shown->findChildren<QWidget*>())
                if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)) && w->isVisible() &&
                    w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                    w->setFocus(Qt::TabFocusReason);
                    return;
                }
        };
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            int page;
        } steps[] = {
            {Qt::Key_Tab, Qt::ControlModifier, 4},
            {Qt::Key_PageDown, Qt::ControlModifier, 5},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 4},
            {Qt::Key_PageUp, Qt::ControlModifier, 0},
            {Qt::Key_PageUp, Qt::ControlModifier, 3},
            {Qt::Key_PageUp, Qt::ControlModifier, 2},
            {Qt::Key_Tab, Qt::ControlModifier, 3},
            {Qt::Key_Tab, Qt::ControlModifier, 0},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
            {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 2},
            {Qt::Key_PageDown, Qt::ControlModifier, 3},
            {Qt::Key_PageDown, Qt::ControlModifier, 0},
            {Qt::Key_Tab, Qt::ControlModifier, 4},
            {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 0},
        };
        EXPECT_EQ(page(), 0);
        for (const auto& s : steps) {
            focusInPage();
            QWidget* at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            QTest::keyClick(at, s.key, s.mods);
            EXPECT_EQ(page(), s.page) << "after " << QKeySequence(s.key | s.mods).toString().toStdString() << " in "
                                      << at->metaObject()->className();
            if (s.page > 0) {
                EXPECT_EQ(dlg->ctlLinkViews1->Selected(), s.page);
            }
        }
        dlg->close();
    });
    ForgetBuildDialogSettings();
}

// The dialog is not made larger or smaller by the user: its size is fixed, which every window
// manager honours (a maximise button or a frame drag changes nothing), whichever page and view
// shows; a view taller than the room scrolls. A larger font gives it a larger fixed size, every control still whole.
TEST(BuildDialogSize, TheSizeIsFixedOnEveryPageAndFollowsTheFont)
{
    ForgetBuildDialogSettings();
    BuildProjectFixture f(1);
    ScopedScriptedUi ui;
    Dialog d(f);
    d.show([&](frmGenerate* dlg) {
        windowcheck::Settle(dlg);
        const QSize opened = dlg->size();
        const auto fixedFaults = [dlg, opened](const QString& where) {
            QStringList faults;
            if (dlg->minimumSize() != dlg->maximumSize() || dlg->size() != dlg->maximumSize())
                faults << where + QStringLiteral(": %1x%2 may be resized (minimum %3x%4, maximum %5x%6)")
                                      .arg(dlg->width())
                                      .arg(dlg->height())
                                      .arg(dlg->minimumWidth())
                                      .arg(dlg->minimumHeight())
                                      .arg(dlg->maximumWidth())
                                      .arg(dlg->maximumHeight());
            if (dlg->size() != opened)
                faults << where + QStringLiteral(": %1x%2, opened %3x%4")
                                      .arg(dlg->width())
                                      .arg(dlg->height())
                                      .arg(opened.width())
                                      .arg(opened.height());
            return faults;
        };
        QStringList faults = fixedFaults(QStringLiteral("Build"));
        QTest::mouseClick(dlg->TabStrip1, Qt::LeftButton, {}, dlg->TabStrip1->tabRect(1).center());
        for (int view = 1; view <= 10; ++view) {
            QTest::mouseClick(dlg->ctlLinkViews1->Links[size_t(view)], Qt::LeftButton);
            windowcheck::Settle(dlg);
            faults << fixedFaults(QStringLiteral("view %1").arg(view));
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();

        QFont larger = dlg->font();
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        dlg->setFont(larger);
        windowcheck::Settle(dlg);
        EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());
        EXPECT_GT(dlg->width(), opened.width());
        EXPECT_TRUE(windowcheck::FitFaults(dlg).isEmpty()) << windowcheck::FitFaults(dlg).join("\n").toStdString();
        dlg->close();
    });
    ForgetBuildDialogSettings();
}

// Nothing is drawn or laid out again while the open dialog stands idle: on the "Build"
// page and on a settings view, once it has settled, three seconds pass without a paint
// or a layout request of the dialog or of a control in it (a caret's blink aside).
TEST(BuildDialogIdle, AnIdleDialogDrawsNothing)
{
    ForgetBuildDialogSettings();
    BuildProjectFixture f(2);
    ScopedScriptedUi ui;
    Dialog d(f);
    struct Counter : QObject {
        QWidget* dlg = nullptr;
        std::map<QString, int> paints, layouts;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || (w != dlg && !dlg->isAncestorOf(w)) || qobject_cast<QLineEdit*>(w->parentWidget()) ||
                qobject_cast<QLineEdit*>(w))
                return false;
            if (e->type() == QEvent::Paint)
                ++paints[windowcheck::Describe(w)];
            else if (e->type() == QEvent::LayoutRequest)
                ++layouts[windowcheck::Describe(w)];
            return false;
        }
        QString Seen() const
        {
            QStringList out;
            for (const auto& [name, n] : paints)
                out << QStringLiteral("%1 painted %2 times").arg(name).arg(n);
            for (const auto& [name, n] : layouts)
                out << QStringLiteral("%1 laid out %2 times").arg(name).arg(n);
            return out.join(QLatin1Char('\n'));
        }
    } counter;
    d.show([&](frmGenerate* dlg) {
        counter.dlg = dlg;
        qApp->installEventFilter(&counter);
        for (int tab : {0, 1}) {
            SCOPED_TRACE(tab);
            QTest::mouseClick(dlg->TabStrip1, Qt::LeftButton, {}, dlg->TabStrip1->tabRect(tab).center());
            windowcheck::Settle(dlg);
            // The count starts once the dialog has gone quiet (a quarter of a second without a
            // paint or a layout: what the click and its settling left to draw is done), on a
            // slow machine as on a fast one. One that never goes quiet is counted all the same.
            const QDeadlineTimer quietBy(10000);
            do {
                counter.paints.clear();
                counter.layouts.clear();
                QTest::qWait(250);
            } while (!(counter.paints.empty() && counter.layouts.empty()) && !quietBy.hasExpired());
            counter.paints.clear();
            counter.layouts.clear();
            QTest::qWait(3000);
            EXPECT_TRUE(counter.paints.empty() && counter.layouts.empty()) << counter.Seen().toStdString();
        }
        qApp->removeEventFilter(&counter);
        dlg->close();
    });
    ForgetBuildDialogSettings();
}

// Each opening shows the dialog where the last one left it: the first centred over the main
// window, a later one where the user moved it (not centred again, which on a desktop with
// window frames put it a title bar lower the second time).
TEST(BuildDialogPlace, EachOpeningIsWhereTheLastOneLeftIt)
{
    ForgetBuildDialogSettings();
    BuildProjectFixture f(1);
    ScopedScriptedUi ui;
    QWidget owner; // outlives the dialog it comes to hold
    Dialog d(f);
    owner.setGeometry(100, 80, 1000, 700);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QPoint first, moved;
    OnModal<frmGenerate>([&](frmGenerate* dlg) {
        windowcheck::Settle(dlg);
        first = dlg->pos();
        // The user drags it by its title bar, within the screen: the window system moves it.
        const QRect area = dlg->screen()->availableGeometry();
        const QRect frame = dlg->frameGeometry();
        const auto step = [](int before, int after, int by) { return after >= by ? by : before >= by ? -by : 0; };
        moved = first + QPoint(step(frame.left() - area.left(), area.right() - frame.right(), 40),
                               step(frame.top() - area.top(), area.bottom() - frame.bottom(), 30));
        ASSERT_NE(moved, first) << "a screen with room beside the dialog";
        dlg->windowHandle()->setFramePosition(moved);
        windowcheck::Settle(dlg);
        EXPECT_EQ(dlg->pos(), moved);
        dlg->close();
    });
    d.dlg.ShowForm(&owner);
    for (int again = 0; again < 2; ++again) {
        QPoint shown;
        OnModal<frmGenerate>([&](frmGenerate* dlg) {
            windowcheck::Settle(dlg);
            shown = dlg->pos();
            dlg->close();
        });
        d.dlg.ShowForm(&owner);
        EXPECT_EQ(shown, moved) << "opening " << again + 2;
    }
    ForgetBuildDialogSettings();
}

// Every Tab stop of the "Build" page and of the button strip shows where the keys are: a
// stop looks different once Tab has brought the focus to it. Space at the Options button
// opens its menu, as a click on it does.
TEST(BuildDialogKeys, EveryTabStopShowsTheFocusAndTakesSpace)
{
    ForgetBuildDialogSettings();
    BuildProjectFixture f(1);
    ScopedScriptedUi ui;
    Dialog d(f);
    d.show([&](frmGenerate* dlg) {
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        // Built, so that the output buttons (and the arrow of the other output) are on.
        QTest::mouseClick(dlg->ctlGenerate1->Command1, Qt::LeftButton);
        windowcheck::Settle(dlg);
        ASSERT_TRUE(dlg->ctlGenerate1->optDropMenus->isEnabled());
        dlg->ctlGenerate1->Command1->setFocus(Qt::TabFocusReason);
        QStringList faults;
        const std::vector<QWidget*> stops = windowcheck::TabStops(dlg);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // Each stop as it looks with the focus, then once Tab has taken the focus on.
        std::set<QWidget*> seen;
        QWidget* last = nullptr;
        QImage lastFocused;
        for (size_t i = 0; i < stops.size() + 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* at = QApplication::focusWidget();
            // (A button the dialog still takes as its default keeps the style's one frame.)
            const auto* button = qobject_cast<QPushButton*>(last);
            if (last && !(button && button->isDefault()) && last->grab().toImage() == lastFocused)
                faults << windowcheck::Describe(last) + QStringLiteral(" looks the same with the focus as without");
            if (!at || !seen.insert(at).second)
                break;
            last = at;
            lastFocused = at->grab().toImage();
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();

        bool menuShown = false;
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menuShown = true;
                menu->close();
            }
        });
        dlg->tglOptions->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dlg->tglOptions, Qt::Key_Space);
        EXPECT_TRUE(menuShown);
        dlg->close();
    });
    ForgetBuildDialogSettings();
}

namespace {

// What a screen reader reads of a window: every interface below it, its name, value and
// text, and the value of each bar, through the accessibility interfaces alone.
struct AccessibleReading {
    QStringList captions; // the texts read of labels
    QList<int> barValues;
    int interfaces = 0;
};

void ReadAccessibleTree(QAccessibleInterface* iface, AccessibleReading& r, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 64)
        return;
    ++r.interfaces;
    const QString name = iface->text(QAccessible::Name);
    (void)iface->text(QAccessible::Description);
    (void)iface->text(QAccessible::Value);
    (void)iface->state();
    (void)iface->rect();
    if (iface->role() == QAccessible::StaticText && !name.isEmpty())
        r.captions << name;
    if (QAccessibleValueInterface* v = iface->valueInterface(); v && iface->role() == QAccessible::ProgressBar)
        r.barValues << v->currentValue().toInt();
    if (QAccessibleTextInterface* t = iface->textInterface())
        (void)t->text(0, t->characterCount());
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (child && child->parent() && iface->indexOfChild(child) >= 0)
            ReadAccessibleTree(child, r, depth + 1);
    }
}

} // namespace

// A screen reader reads the build dialog every 100 ms while a build of several photos runs
// on several workers: what it reads is what the window shows (the step's label naming an
// image size, the bars' values as the bars have them), and the program lives on. Another
// listens: each accessibility event of the build reaches it on the window's thread, of an
// object it can read.
TEST(BuildDialogAccessibility, ReadingTheDialogDuringABuildShowsItsProgress)
{
    const bool wasActive = QAccessible::isActive();
    QAccessible::setActive(true);
    qputenv("TESSALY_BUILD_THREADS", "3");
    // Each output image takes a while (the images at least 0.6 s), so that the reader
    // looks several times while they are made.
    platform::SetAtomicWriteFaultHook([](const QString&) {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            QThread::msleep(40);
        return 0;
    });
    ForgetBuildDialogSettings();
    BuildProjectFixture f(12, 800);
    SaveOptions options(1);
    ScopedScriptedUi ui;
    Dialog d(f);
    int readings = 0;
    QStringList captions, faults;
    ListeningReader listener;
    d.show([&](frmGenerate* dlg) {
        QTimer reader;
        reader.setInterval(100);
        QObject::connect(&reader, &QTimer::timeout, [&] {
            if (!dlg->picProgress->isVisible())
                return;
            AccessibleReading r;
            ReadAccessibleTree(QAccessible::queryAccessibleInterface(dlg), r);
            ++readings;
            captions << r.captions;
            for (const QProgressBar* bar : {dlg->pgbInnerProgress, dlg->pgbOuterProgress})
                if (bar->isVisible() && !r.barValues.contains(bar->value()))
                    faults << QStringLiteral("a bar at %1 read as another value").arg(bar->value());
            const QString label = dlg->lblOuterProcessLabel->text();
            if (!label.isEmpty() && !r.captions.contains(label))
                faults << QStringLiteral("'%1' not read").arg(label);
        });
        reader.start();
        click(dlg->ctlGenerate1->Command1);
        dlg->close();
    });
    platform::SetAtomicWriteFaultHook({});
    qunsetenv("TESSALY_BUILD_THREADS");
    QAccessible::setActive(wasActive);
    EXPECT_GE(readings, 3);
    EXPECT_GT(listener.heard, 0);
    EXPECT_TRUE(listener.faults.isEmpty()) << listener.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(captions.filter(QStringLiteral(" Images...")).isEmpty())
        << captions.join(QStringLiteral(", ")).toStdString();
}
