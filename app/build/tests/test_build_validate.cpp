// The checks before a build: images, an output switched on, the input files the
// build needs (listed in the execution log), the views' own preconditions and the
// disc's auto-run target.
#include "app/build/ctlGenerateOptions.h"
#include "app/build/frmGenerate.h"
#include "app/controls/BuddyBox.h"
#include "app/views/ctlLinkViews.h"
#include "app/views/ctlSettingViews.h"
#include "common/modExecLog.h"
#include "fixture_build.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"
#include "windowcheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void allOutputsOff(clsProject& p)
{
    for (const auto& g : *p.clsGalleries())
        g->setUseTemplate(false);
    p.clsSlideShow()->setUseTemplate(false);
    p.clsTripReport()->setUseTemplate(false);
    p.clsCatalog()->setUseTemplate(false);
}

void markSizes(clsProject& p, bool b)
{
    for (const auto& s : *p.clsImageSizes())
        s->setGenerate(b);
}

// Writes the output image of every used size for photo i.
void writeOutputs(clsProject& p, int i)
{
    for (const auto& s : *p.clsImageSizes()) {
        QDir().mkpath(s->OutFolder());
        QFile f(QDir(s->OutFolder()).filePath(p.clsImages()->Item(i)->FilenameConvt()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
}

} // namespace

TEST(BuildValidate, WhatStopsABuildBeforeItStarts)
{
    struct Case {
        const char* what;
        std::function<void(BuildProjectFixture&)> setup;
        bool ok;
        QString message;    // part of the message shown, empty for none
        QStringList logged; // parts of the execution log's lines
        QStringList notLogged;
    };
    const std::vector<Case> cases = {
        {"a project without images",
         [](BuildProjectFixture& f) {
             while (f.project->clsImages()->Count() > 0)
                 f.project->clsImages()->Remove(1);
         },
         false,
         QStringLiteral("The project has no images to build."),
         {},
         {}},
        {"only the home page switched on",
         [](BuildProjectFixture& f) { allOutputsOff(*f.project); },
         false,
         QStringLiteral("At least one output format (in addition to the home page), must be enabled.\r\n\r\n"
                        "Please use the 'Optional Settings' tab to enable one or more output formats."),
         {},
         {}},
        {"a missing input file while an image size is rebuilt",
         [](BuildProjectFixture& f) {
             markSizes(*f.project, true);
             writeOutputs(*f.project, 2);
             QFile::remove(f.photo(2));
         },
         false,
         QStringLiteral("Missing Input Image File(s)"),
         {QStringLiteral("The following input image files were not found:"),
          QStringLiteral("Input Image Not Found: ") + QStringLiteral("%PHOTO2%")},
         {QStringLiteral("%PHOTO1%")}},
        {"without a rebuild: a missing input whose output is missing too",
         [](BuildProjectFixture& f) {
             markSizes(*f.project, false);
             writeOutputs(*f.project, 1);
             QFile::remove(f.photo(1));
             QFile::remove(f.photo(3));
         },
         false,
         QStringLiteral("Do you want to view the Log?"),
         {QStringLiteral("The following images need to be built, but their input files could not be found:"),
          QStringLiteral("The FullSize size output image needs to be built from input image, 'photo 3.jpg', but this "
                         "image could not be found. ")},
         {QStringLiteral("'photo 1.jpg'")}},
        {"without a rebuild: a missing input whose outputs all exist",
         [](BuildProjectFixture& f) {
             markSizes(*f.project, false);
             for (int i = 1; i <= 3; ++i)
                 writeOutputs(*f.project, i);
             QFile::remove(f.photo(1));
         },
         true,
         QString(),
         {},
         {}},
        {"a view that is not ready",
         [](BuildProjectFixture& f) {
             f.project->clsHomePage()->setHomePageIsCustom(true);
             f.project->clsHomePage()->setInFullPath(f.dir.filePath(QStringLiteral("nowhere/index.html")));
         },
         false,
         QStringLiteral("the specified home-page-file does not exist."),
         {},
         {}},
        {"the auto-run target switched off",
         [](BuildProjectFixture& f) {
             f.project->setWriteAutoRunInfToProjectOutFolder(true);
             f.project->setAutoRunTarget(eSlideShow);
             f.project->clsSlideShow()->setUseTemplate(false);
         },
         false,
         QStringLiteral("Please select a valid Auto-Run-Target, the Slide-Show is Disabled"),
         {},
         {}},
        {"the auto-run target off but no auto-run files",
         [](BuildProjectFixture& f) {
             f.project->setWriteAutoRunInfToProjectOutFolder(false);
             f.project->setAutoRunTarget(eSlideShow);
             f.project->clsSlideShow()->setUseTemplate(false);
         },
         true,
         QString(),
         {},
         {}},
        {"a project ready to build", [](BuildProjectFixture&) {}, true, QString(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildProjectFixture f;
        c.setup(f);
        ScopedScriptedUi ui;
        ui.ui.answers = {vbNo}; // "Do you want to view the Log?"
        RecordingHost host;
        frmGenerate dlg;
        dlg.setHost(&host);
        dlg.setProject(f.project);
        dlg.setProjectFullPath(f.projectFile);
        bool ok = !c.ok;
        OnModal<frmGenerate>([&](frmGenerate* d) {
            ok = d->ValidateBuild();
            d->close();
        });
        dlg.ShowForm(nullptr);
        EXPECT_EQ(ok, c.ok);
        QStringList prompts;
        for (const auto& s : ui.ui.shown)
            prompts << s.prompt;
        if (c.message.isEmpty())
            EXPECT_TRUE(prompts.isEmpty()) << prompts.join(QStringLiteral(" | ")).toStdString();
        else
            EXPECT_TRUE(prompts.join(QStringLiteral("|")).contains(c.message))
                << prompts.join(QStringLiteral(" | ")).toStdString();
        const QString log = ExecLogText();
        auto fill = [&](QString s) {
            return s.replace(QStringLiteral("%PHOTO1%"), f.photo(1)).replace(QStringLiteral("%PHOTO2%"), f.photo(2));
        };
        for (const QString& line : c.logged)
            EXPECT_TRUE(log.contains(fill(line))) << log.toStdString();
        for (const QString& line : c.notLogged)
            EXPECT_FALSE(log.contains(fill(line))) << log.toStdString();
        EXPECT_TRUE(dlg.Cancel());
        ClearExecLog();
    }
}

// The build dialog starts at least at its design size and keeps its size: a resize asked of
// it (as a frame drag or a maximise asks) leaves it as it is, and the buttons of its strip
// show their captions whole.
TEST(BuildDialogSize, KeepsItsSizeAndItsButtonsWhole)
{
    ScopedScriptedUi ui;
    frmGenerate dlg;
    const QSize design = dlg.size();
    EXPECT_GE(design.width(), ctl::TwipsToPixelsRounded(8400));
    EXPECT_GE(design.height(), ctl::TwipsToPixelsRounded(6765));
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    EXPECT_GE(dlg.width(), dlg.minimumSizeHint().width());
    EXPECT_GE(dlg.height(), dlg.minimumSizeHint().height());
    QTest::mouseClick(dlg.TabStrip1, Qt::LeftButton, Qt::NoModifier, dlg.TabStrip1->tabRect(1).center());
    QApplication::processEvents();
    // A view may have made it larger already; a resize from outside changes nothing.
    const QSize opened = dlg.size();
    dlg.resize(opened + design / 2);
    QApplication::processEvents();
    EXPECT_EQ(dlg.size(), opened);
    for (QPushButton* b : {dlg.cmdOk, dlg.cmdApply, dlg.cmdCancel, dlg.cmdHelp}) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        EXPECT_GE(b->height(), b->sizeHint().height()) << b->text().toStdString();
        EXPECT_LE(b->geometry().right(), dlg.fraButtonStrip->width()) << b->text().toStdString();
    }
    dlg.close();
}

// The dialog makes room for whatever a view asks: a view that needs more width than the
// dialog has widens it, and the dialog keeps that width on every other view and on the
// "Build" tab (its width does not jump from page to page).
TEST(BuildDialogSize, MakesRoomForWhatTheShownViewAsks)
{
    ScopedScriptedUi ui;
    frmGenerate dlg;
    dlg.show();
    QTest::mouseClick(dlg.TabStrip1, Qt::LeftButton, Qt::NoModifier, dlg.TabStrip1->tabRect(1).center());
    QTest::mouseClick(dlg.ctlLinkViews1->Links[4], Qt::LeftButton);
    ASSERT_EQ(dlg.ctlSettingViews1->GetCurrentViewIdx(), 4);
    QWidget* view = dlg.ctlSettingViews1->GetView(4)->Widget();
    const int before = dlg.width();
    auto* wide = view->findChild<QCheckBox*>();
    ASSERT_TRUE(wide);
    // As far as the screen has room.
    const QRect area = dlg.screen()->availableGeometry();
    const int extra = std::min(200, (area.width() - before) / 2);
    ASSERT_GT(extra, 10) << "a screen with room beside the dialog";
    wide->setMinimumWidth(before + extra);
    // The layouts settle through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.width() > before + extra; }, 2000));
    EXPECT_GE(view->width(), view->minimumSizeHint().width());
    EXPECT_GE(wide->width(), before + extra);
    // Another view and the "Build" tab need less themselves: the dialog stays as wide.
    const int widened = dlg.width();
    QTest::mouseClick(dlg.ctlLinkViews1->Links[1], Qt::LeftButton);
    EXPECT_EQ(dlg.ctlSettingViews1->GetCurrentViewIdx(), 1);
    windowcheck::Settle(&dlg);
    EXPECT_EQ(dlg.width(), widened);
    EXPECT_GE(dlg.minimumSizeHint().width(), before + extra);
    QTest::mouseClick(dlg.TabStrip1, Qt::LeftButton, Qt::NoModifier, dlg.TabStrip1->tabRect(0).center());
    windowcheck::Settle(&dlg);
    EXPECT_EQ(dlg.width(), widened);
    EXPECT_GE(dlg.minimumSizeHint().width(), before + extra);
    // A view wider than the screen: the dialog is held to the screen, the pages scroll
    // and the button strip stays whole in sight.
    QTest::mouseClick(dlg.TabStrip1, Qt::LeftButton, Qt::NoModifier, dlg.TabStrip1->tabRect(1).center());
    QTest::mouseClick(dlg.ctlLinkViews1->Links[4], Qt::LeftButton);
    wide->setMinimumWidth(area.width() + 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.scrPages->horizontalScrollBar()->isVisible(); }, 2000));
    windowcheck::Settle(&dlg);
    EXPECT_LE(dlg.frameGeometry().width(), area.width());
    EXPECT_TRUE(area.contains(dlg.frameGeometry()));
    EXPECT_GE(wide->width(), area.width() + 100);
    EXPECT_TRUE(dlg.rect().contains(QRect(dlg.cmdOk->mapTo(&dlg, QPoint(0, 0)), dlg.cmdOk->size())));
    dlg.close();
}

// A font changed while the dialog is open is followed on every settings page: the link
// list shows its links whole in the new font, and the number and yes/no boxes write in
// it and are as high as its text.
TEST(BuildDialogSize, PagesFollowAFontChangedWhileOpen)
{
    ScopedScriptedUi ui;
    frmGenerate dlg;
    dlg.show();
    QTest::mouseClick(dlg.TabStrip1, Qt::LeftButton, Qt::NoModifier, dlg.TabStrip1->tabRect(1).center());
    windowcheck::Settle(&dlg);
    windowcheck::ScopedFontScale font(2.0);
    windowcheck::Settle(&dlg);
    ctlLinkViews* links = dlg.ctlLinkViews1;
    int boxes = 0;
    for (int32_t view = 1; view <= 10; ++view) {
        SCOPED_TRACE(view);
        QLabel* link = links->Links[size_t(view)];
        EXPECT_EQ(link->font(), dlg.font());
        const int bar = links->VScroll1->isVisible() ? links->VScroll1->width() : 0;
        EXPECT_LE(link->mapTo(links, QPoint(link->width(), 0)).x(), links->width() - bar);
        QTest::mouseClick(link, Qt::LeftButton);
        windowcheck::Settle(&dlg);
        for (BuddyBox* box : dlg.ctlSettingViews1->GetView(view)->Widget()->findChildren<BuddyBox*>()) {
            if (!box->isVisibleTo(&dlg))
                continue;
            ++boxes;
            const QFont expected = box->parentWidget()->font();
            EXPECT_EQ(box->Font(), expected) << box->objectName().toStdString();
            EXPECT_EQ(box->Text1()->font(), expected) << box->objectName().toStdString();
            EXPECT_GE(box->Text1()->height(), QFontMetrics(expected).height()) << box->objectName().toStdString();
        }
    }
    EXPECT_GT(boxes, 0);
    // The Build Options' number and name boxes too.
    for (BuddyBox* box : dlg.ctlGenerateOptions1->findChildren<BuddyBox*>()) {
        EXPECT_EQ(box->Font(), dlg.ctlGenerateOptions1->font()) << box->objectName().toStdString();
        EXPECT_EQ(box->Text1()->font(), dlg.ctlGenerateOptions1->font()) << box->objectName().toStdString();
    }
    dlg.close();
}

// A font changed while the dialog is open (the desktop's setting) is followed: the
// Build tab's controls and the button strip still show their texts whole.
TEST(BuildDialogSize, FollowsAFontChangedWhileOpen)
{
    ScopedScriptedUi ui;
    frmGenerate dlg;
    dlg.show();
    QApplication::processEvents();
    {
        windowcheck::ScopedFontScale font(2.0);
        windowcheck::Settle(&dlg);
        const QStringList faults = windowcheck::FitFaults(&dlg);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        EXPECT_GE(dlg.width(), dlg.minimumSizeHint().width());
        EXPECT_GE(dlg.height(), dlg.minimumSizeHint().height());
    }
    dlg.close();
}
