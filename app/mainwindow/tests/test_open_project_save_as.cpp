// Save As and the output size the status bar shows: the copy under its new name has no
// output of its own yet.
#include "app/shell/modProgramFolders.h"
#include "fixture_lifecycle.h"
#include "model/clsHomePage.h"
#include "model/clsProject.h"
#include "platform/core/UiServices.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(OpenProjectSaveAs, TheCopyShowsItsOwnOutputSize)
{
    ResetAppSettings();
    ScopedScriptedUi scripted;
    FakeClock clock;
    FakeHost host;
    clsOpenProject op{host, &clock};
    ASSERT_TRUE(op.OpenProjectByPath(WriteTestProject(QStringLiteral("Built")), true));
    // The built site: 1.5 MB in the output folder.
    const QString webRoot = op.Project()->clsHomePage()->OutFolder();
    ASSERT_TRUE(QDir().mkpath(webRoot));
    QFile page(webRoot + QStringLiteral("index.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(QByteArray(3 * 512 * 1024, 'x'));
    page.close();
    op.ShowProjectStats(false);
    EXPECT_EQ(host.stats.toStdString(), "Output Size: 1.5MB (0.00GB) ");

    const QString folder = CreateProjectsFolder(0, true) + QStringLiteral("Copy/");
    host.projectDialog = [&](FakeProjectDialog& d) {
        EXPECT_EQ(d.mode, pdmSaveAs);
        d.pathOld = d.path;
        d.nameOld = d.project->ProjectName();
        QDir().mkpath(folder);
        d.path = folder + QStringLiteral("Copy.qxz");
        d.project->setProjectName(QStringLiteral("Copy"));
        d.project->InitOutFolders(folder);
        return true;
    };
    op.SaveProjectAs();
    ASSERT_EQ(op.ProjectFullPath(), folder + QStringLiteral("Copy.qxz"));
    EXPECT_EQ(host.stats.toStdString(), "Output Size: 0.0MB (0.00GB) ");
}
