#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "model/clsProject.h"
#include "platform/core/UiServices.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
const char* const kTree[] = {"WebRoot",
                             "WebRoot/TripReports",
                             "WebRoot/Images",
                             "WebRoot/Images/FullSize",
                             "WebRoot/Images/Large",
                             "WebRoot/Images/Medium",
                             "WebRoot/Images/Small",
                             "WebRoot/LowRes",
                             "WebRoot/MedRes",
                             "WebRoot/HighRes",
                             "WebRoot/Flex",
                             "WebRoot/ProjectFiles",
                             "WebRoot/Index"};

struct ProjectInFolder {
    explicit ProjectInFolder(const QString& name)
    {
        folder = BuildProjectsFolderPath() + name + QLatin1Char('/');
        project.setProjectName(name);
        project.InitOutFolders(folder);
    }
    void addContent() const
    {
        QDir().mkpath(folder + QStringLiteral("old/sub"));
        QFile f(folder + QStringLiteral("old/sub/a.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    bool treeComplete() const
    {
        for (const char* d : kTree)
            if (!QDir(folder + QLatin1String(d)).exists())
                return false;
        return true;
    }
    QString folder;
    clsProject project;
};
} // namespace

TEST(OutputFolders, CreatesTheWholeTreeOnAMissingProjectFolder)
{
    ProjectInFolder p(QStringLiteral("Fresh"));
    ASSERT_TRUE(CreateOutputFolders(p.project, 0, true));
    EXPECT_TRUE(p.treeComplete());
    // A second run keeps what the folders hold.
    QFile f(p.folder + QStringLiteral("WebRoot/Images/Small/keep.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(CreateOutputFolders(p.project, 0, true));
    EXPECT_TRUE(f.exists());
}

TEST(OutputFolders, ReplacingAnExistingProjectAsksAndEmptiesIt)
{
    ScopedScriptedUi ui;
    {
        ProjectInFolder p(QStringLiteral("Answer No"));
        p.addContent();
        ui.ui.answers = {vbNo};
        EXPECT_FALSE(CreateProjectOutFolder(p.project, 0, false));
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("The Project 'Answer No' Already Exists.\r\n\r\n") + p.folder +
                                             QStringLiteral("\r\n\r\nDo you want to Replace it?"));
        EXPECT_EQ(ui.ui.shown[0].style, vbYesNo + vbExclamation);
        EXPECT_TRUE(QFile::exists(p.folder + QStringLiteral("old/sub/a.txt")));
        EXPECT_FALSE(QDir(p.folder + QStringLiteral("WebRoot")).exists());
    }
    for (bool quiet : {false, true}) {
        ProjectInFolder p(quiet ? QStringLiteral("Quiet") : QStringLiteral("Answer Yes"));
        p.addContent();
        ui.ui.shown.clear();
        ui.ui.answers = {vbYes};
        EXPECT_TRUE(CreateProjectOutFolder(p.project, 0, quiet));
        EXPECT_EQ(ui.ui.shown.size(), quiet ? 0u : 1u);
        EXPECT_FALSE(QDir(p.folder + QStringLiteral("old")).exists());
        EXPECT_TRUE(p.treeComplete());
    }
}

TEST(OutputFolders, RefusesToEmptyAFolderOutsideTheProjectsFolder)
{
    ScopedScriptedUi ui;
    const QString home = QDir::homePath() + QLatin1Char('/');
    QFile keep(home + QStringLiteral("keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    struct {
        const char* name;
        QString folder;
    } cases[] = {
        {"..", BuildProjectsFolderPath() + QStringLiteral("../")},
        {".", BuildProjectsFolderPath()},
        {"", BuildProjectsFolderPath()},
        {"a/b", BuildProjectsFolderPath() + QStringLiteral("a/b/")},
        {"Home", home},
    };
    for (const auto& c : cases) {
        clsProject p;
        p.setProjectName(QString::fromUtf8(c.name));
        p.InitOutFolders(c.folder);
        EXPECT_FALSE(CreateProjectOutFolder(p, 0, true)) << c.name;
    }
    EXPECT_TRUE(keep.exists());
    EXPECT_TRUE(ui.ui.shown.empty());
}
