/*
 * Builds on disk the projects and sites that the disc writer's tests burn, and brings the window
 * into a known state. WriteBuiltProject saves a project through the application's own writer, then
 * fills the output folders which that project reports, with WriteFile making the small files. The
 * window helpers work apart from it: one forgets stored settings, the other runs a caller's check
 * on a new window for each font scale.
 */
#include "discwriter/tests/fixture_project.h"

#include "app/shell/ProjectFileCore.h"
#include "app/shell/modValueFile.h"
#include "discwriter/frmOmbrell.h"
#include "discwriter/modOmbrell.h"
#include "model/clsHomePage.h"
#include "model/clsProject.h"
#include "platform/core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "windowcheck.h"

namespace ombrelltest {

void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_TRUE leaves only this helper: the caller goes on, with its test already marked as
    // failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

QString WriteBuiltProject(const QString& parent, const QString& name, qint64 treeBytes, int32_t recoveryFlags)
{
    const QString folder = parent + QLatin1Char('/') + name;
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".qxz");
    clsProject p;
    p.setProjectName(name);
    p.setProjectTitle(QStringLiteral("Our Trip to Rome, 2004"));
    p.setPreparedBy(QStringLiteral("Ana Müller"));
    p.setProjectDesc(QStringLiteral("Ten days in Rome."));
    p.setProjectDate(QDateTime(QDate(2004, 5, 3), QTime(0, 0)));
    p.setDatePrepared(QDateTime(QDate(2004, 6, 1), QTime(0, 0)));
    QDir().mkpath(folder);
    EXPECT_TRUE(projectfile::WriteProject(p, file, OmbrellProjectFilePolicy(QStringLiteral("Tessaly"))).written);
    p.InitOutFolders(folder + QLatin1Char('/'));
    WriteFile(p.clsHomePage()->OutFullPath(), QByteArray(1024, 'h'));
    WriteFile(p.clsHomePage()->OutFolder() + QStringLiteral("Images/a.jpg"), QByteArray(2048, 'i'));
    QFile big(p.clsHomePage()->OutFolder() + QStringLiteral("Images/big.bin"));
    EXPECT_TRUE(big.open(QIODevice::WriteOnly));
    // The three files add up to treeBytes: 1024 + 2048 bytes are written already, so 4096 leaves
    // 1024 here. Less than 3072 would ask for a negative size.
    EXPECT_TRUE(big.resize(treeBytes - 3072));
    big.close();
    QDir().mkpath(p.OutProjectFilesFolder());
    WriteValueFile(p.OutProjectRecoveryFileFullPath(), recoveryFlags);
    return file;
}

void FreshWindowSettings()
{
    // An exception from the delete is swallowed, so a test goes on to set the host title either
    // way.
    try {
        platform::DeleteSetting(kOmbrellTitle, QStringLiteral("QXZOmbrell"));
    } catch (...) {}
    App().setHostAppTitle(QStringLiteral("Tessaly"));
}

void AtEveryFontScale(const QString& project, const std::function<void(frmOmbrell& w, const QString& at)>& check)
{
    for (double scale : windowcheck::FontScales()) {
        SCOPED_TRACE(scale);
        // Set before the window is made and, as a local declared earlier, undone only after the
        // window is destroyed.
        windowcheck::ScopedFontScale font(scale);
        frmOmbrell w;
        w.tmrUpdateButton->stop();
        w.show();
        w.m.msProjectFullPath = project;
        w.ShowProjectSummary(project);
        check(w, windowcheck::ScaleName(scale));
        w.close();
    }
}

} // namespace ombrelltest
