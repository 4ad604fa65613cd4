/*
 * Helpers for tests that drive the real main window with project files on disk.
 * ScopedWindowCheckProgram prepares folders, settings and a project, whose path AtEveryFontScale
 * can then open in a new window for each font scale. The other functions write a project, wipe
 * stored state, or take a window through save, close and reopen.
 */
#include "fixture_lifecycle.h"

#include "app/mainwindow/frmSlideShow.h"
#include "app/project/clsOptions.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modProjectFile.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"
#include "platform/core/Settings.h"
#include "testenv.h"
#include "windowcheck.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

// Writes only the project file, not the pictures it names: "Trip" with 2 images gives
// Trip/Trip.qxz with entries p1.jpg and p2.jpg under the keys K1 and K2.
QString WriteTestProject(const QString& sName, int images)
{
    const QString folder = CreateProjectsFolder(0, true) + sName + QLatin1Char('/');
    QDir().mkpath(folder);
    clsProject project;
    project.setProjectName(sName);
    for (int i = 1; i <= images; ++i)
        project.clsImages()->Add(QStringLiteral("p%1.jpg").arg(i), folder + QStringLiteral("p%1.jpg").arg(i),
                                 QStringLiteral("Photo %1").arg(i), QString(), QStringLiteral("K%1").arg(i));
    const QString path = folder + sName + QStringLiteral(".qxz");
    WriteProjectFile(project, path, true);
    return path;
}

void ResetAppSettings()
{
    for (const char* section : {"ApplicationSettings", "MRUFiles", "Options", "BuildDialog"}) {
        // Each section has its own try, so one that cannot be deleted does not keep the rest from
        // being wiped.
        try {
            platform::DeleteSetting(QStringLiteral("Tessaly"), QString::fromUtf8(section));
        } catch (const std::exception&) {}
    }
    QDir(clsOpenProject::BackupFolder()).removeRecursively();
    // A first start has no user defaults and no custom dictionary either (a crop option or a
    // word saved by another test would otherwise carry over into this one).
    QFile::remove(GetUserDefaultsIniPath(0, true));
    QFile::remove(GetCustomDictionaryPath(0, true));
}

QStringList BackupFiles()
{
    return QDir(clsOpenProject::BackupFolder()).entryList(QDir::Files);
}

// A failed ASSERT leaves only this function, so the calling test runs on unless it checks for the
// failure itself.
void SaveCloseAndReopen(frmSlideShow& w)
{
    w.activateWindow();
    // The key press below works through a menu shortcut, which needs the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w.OpenProject().GetDirty());
    w.Action(QStringLiteral("mnuFileCloseProject"))->trigger();
    ASSERT_FALSE(w.mnuFileMRU.empty());
    // Takes the first recent entry, so the project just closed has to head that list.
    w.mnuFileMRU.front()->trigger();
}

ScopedWindowCheckProgram::ScopedWindowCheckProgram(const QString& sName, int images)
{
    SetAppPathOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    clsStartUp().setTemplateSrcFolderKVQ(testenv::sourceDir() + QStringLiteral("/templates/"));
    ResetAppSettings();
    // Read after the reset, so that the options in memory match the wiped settings and not those
    // of an earlier test.
    clsOptions::instance().GetSettings();
    project = WriteTestProject(sName, images);
}

// Only the path override is set back; the project file and settings stay, and the next scope's
// constructor wipes the settings itself.
ScopedWindowCheckProgram::~ScopedWindowCheckProgram()
{
    SetAppPathOverride(QString());
}

void AtEveryFontScale(const QString& project, const std::function<void(frmSlideShow& w, const QString& at)>& check)
{
    for (double scale : windowcheck::FontScales()) {
        SCOPED_TRACE(scale);
        // Declared before the window, so the window is built under the scaled font and destroyed
        // before that scale ends.
        windowcheck::ScopedFontScale font(scale);
        frmSlideShow w;
        w.Form_Load();
        w.show();
        ASSERT_TRUE(w.OpenProject().OpenProjectByPath(project, true));
        check(w, windowcheck::ScaleName(scale));
        w.OpenProject().CloseProject();
        w.close();
    }
}

QList<const QLabel*> StatusPanels(const frmSlideShow& w)
{
    // The search is recursive, so labels nested in other widgets of the status bar count too; the
    // window owns them all, and the list is good only while it lives.
    QList<const QLabel*> panels;
    for (const QLabel* l : w.statusBar()->findChildren<QLabel*>())
        panels << l;
    return panels;
}
