// Every window of the main program, opened as a user opens it with a project of a few
// photos, at the desktop's font and at one and a half and twice its size: each control
// shows its whole text, no two overlap, and Tab goes round every control and back.
#include "app/mainwindow/frmSlideShow.h"
#include "common/modDesktopIcons.h"
#include "fixture_lifecycle.h"
#include "platform/core/UiServices.h"
#include "windowcheck.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

TEST(EveryWindowFits, Tessaly)
{
    const ScopedWindowCheckProgram program(QStringLiteral("Fits"));
    ScopedScriptedUi scripted;
    const QString project = program.project;
    // The windows opened from the main window's menus.
    const char* const dialogs[] = {"mnuToolOpts3", "mnuToolOpts8", "mnuToolOpts9", "mnuEditProjectProperties",
                                   "mnuToolOpts1", "mnuEditGoto",  "mnuHelpAbout"};
    AtEveryFontScale(project, [&](frmSlideShow& w, const QString& at) {
        const QStringList main = windowcheck::Faults(&w, QStringLiteral("Tessaly-main") + at, StatusPanels(w));
        EXPECT_TRUE(main.isEmpty()) << "main window:\n" << main.join("\n").toStdString();
        for (const char* name : dialogs) {
            QAction* a = w.Action(QString::fromLatin1(name));
            ASSERT_TRUE(a) << name;
            const QStringList faults =
                windowcheck::CheckModal([a] { a->trigger(); }, QStringLiteral("Tessaly-%1").arg(name) + at);
            EXPECT_TRUE(faults.isEmpty()) << name << ":\n" << faults.join("\n").toStdString();
        }
    });
}

// Every picture of the main window's toolbar and menus names a freedesktop icon that
// is drawn where the desktop's theme lacks it: no letter tiles on a bare desktop.
TEST(EveryWindowFits, ToolbarAndMenuPicturesHaveFreedesktopNames)
{
    ResetAppSettings();
    ScopedScriptedUi scripted;
    frmSlideShow w;
    const QStringList drawn = desktopicons::DrawnNames();
    for (QAction* a : w.Toolbar1->actions())
        EXPECT_TRUE(a->isSeparator() || !a->property("iconName").toString().isEmpty()) << a->text().toStdString();
    for (QAction* a : w.findChildren<QAction*>()) {
        if (a->isSeparator() || (a->icon().isNull() && a->property("iconName").isNull()))
            continue;
        const QString name = a->property("iconName").toString();
        EXPECT_TRUE(drawn.contains(name)) << a->objectName().toStdString() << ": " << name.toStdString();
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
}
