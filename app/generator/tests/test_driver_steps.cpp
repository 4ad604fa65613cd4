// The order of a build seen from outside: how far the outer bar moves, which
// switched-off outputs are emptied, and where a cancel stops the build.
#include "fixture_driver.h"

#include "app/shell/modProgramFolders.h"

#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImages.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {
bool built(const SiteProject& s, const char* folder)
{
    return QFile::exists(s.root() + QLatin1String(folder) + QStringLiteral("/index.html"));
}
} // namespace

TEST(DriverSteps, OuterBarMovesOncePerOutputImageBuiltOutputAndHomePage)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("one.jpg"), 160, 120, "jpg");
    s.outerSteps = 100;
    ASSERT_TRUE(s.build());
    // The photo's four output images, six page outputs, the home page; the window's
    // steps count the four sizes, which the bar counts by their outputs.
    EXPECT_EQ(s.outer.value(), 4 + 6 + 1);
    EXPECT_EQ(s.outer.maximum(), 100 - 4 + 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.label.isVisible(); }));

    // A bar shorter than the build stays at its maximum (the images are there now:
    // none is made again).
    s.outerSteps = 3;
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.outer.value(), s.outer.maximum());
    EXPECT_GE(s.outer.maximum(), 1);

    // Switched off and removed: the galleries and the trip report lose their files
    // and their steps; the project index, switched on but not marked for building,
    // keeps its files and is not counted; the slide show is still built.
    s.outerSteps = 100;
    s.project.setDeleteUnusedOutput(true);
    for (const auto& g : *s.project.clsGalleries())
        g->setUseTemplate(false);
    s.project.clsTripReport()->setUseTemplate(false);
    s.project.clsCatalog()->setGenerate(false);
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.outer.value(), 1 + 1);
    for (const char* folder : {"HighRes", "MedRes", "LowRes", "TripReports"})
        EXPECT_TRUE(QDir(s.root() + QLatin1String(folder)).isEmpty()) << folder;
    EXPECT_TRUE(built(s, "Index"));
    EXPECT_TRUE(built(s, "Flex"));
    EXPECT_TRUE(QFile::exists(s.root() + QStringLiteral("index.html")));

    // Every page output off: only the images (none to make) and the home page step move the bar,
    // and the built-in home page, with nothing to link, is not written.
    s.project.clsCatalog()->setUseTemplate(false);
    s.project.clsSlideShow()->setUseTemplate(false);
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.outer.value(), 1);
    EXPECT_TRUE(QDir(s.root() + QStringLiteral("Index")).isEmpty());
    EXPECT_TRUE(QDir(s.root() + QStringLiteral("Flex")).isEmpty());
    EXPECT_FALSE(QFile::exists(s.root() + QStringLiteral("index.html")));
    EXPECT_TRUE(QFile::exists(s.root() + QStringLiteral("Images/FullSize/one.jpg")));
}

TEST(DriverSteps, CancelDuringAGalleryFinishesTheGalleriesAndStopsBeforeTheHomePage)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("one.jpg"), 160, 120, "jpg");
    s.addPhoto(QStringLiteral("two.jpg"), 120, 160, "jpg");
    EXPECT_FALSE(s.build([&](clsGenerate& g) {
        if (s.label.text().startsWith(QStringLiteral("Building HR-Gallery")))
            g.setCancelBuild(true);
    }));
    for (const char* folder : {"Index", "TripReports", "Flex", "HighRes", "MedRes", "LowRes"})
        EXPECT_TRUE(built(s, folder)) << folder;
    EXPECT_FALSE(QFile::exists(s.root() + QStringLiteral("index.html")));
    EXPECT_FALSE(QFile::exists(s.root() + QStringLiteral("ReadMe.txt")));
    EXPECT_FALSE(QFile::exists(s.root() + QStringLiteral("ProjectFiles/ProjectRecovery.dat")));
    EXPECT_EQ(s.parent.logShown, 0);
}

// What the build changed in the model is in the model before the save at its end,
// so the saved project file and its copy on the disc hold it.
TEST(DriverSteps, TheSaveAtTheEndSeesWhatTheBuildChanged)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("one.jpg"), 160, 120, "jpg", QStringLiteral("One"));
    for (const auto& g : *s.project.clsGalleries())
        g->setImageIsDirty(true);
    s.project.clsCatalog()->setImageIsDirty(true);
    s.project.clsSlideShow()->setImageIsDirty(true);
    s.project.clsHomePage()->setIsDirty(true);

    struct SeeingParent : abiGenerateParent {
        clsProject* project = nullptr;
        int saves = 0;
        QStringList stillDirty;
        bool SaveProjectCallBack() override
        {
            ++saves;
            for (const auto& g : *project->clsGalleries())
                if (g->ImageIsDirty())
                    stillDirty << g->Key;
            if (project->clsCatalog()->ImageIsDirty())
                stillDirty << QStringLiteral("Index");
            if (project->clsSlideShow()->ImageIsDirty())
                stillDirty << QStringLiteral("SlideShow");
            if (project->clsHomePage()->IsDirty())
                stillDirty << QStringLiteral("HomePage");
            return false;
        }
        abiTextMeasurer* TextMeasurer() override { return nullptr; }
        int32_t hWnd() const override { return 0; }
        bool ShowLogForm(bool, int16_t) override { return false; }
    } parent;
    parent.project = &s.project;
    clsGenerate gen;
    gen.InitializeGenerator(&parent, &s.project, &s.editor, nullptr, nullptr, nullptr);
    gen.setProjectFullPath(s.projectFile);
    ASSERT_TRUE(gen.Generate(20, true));
    EXPECT_EQ(parent.saves, 1);
    EXPECT_EQ(parent.stillDirty, QStringList()) << parent.stillDirty.join(',').toStdString();
    EXPECT_FALSE(gen.ProjectIsDirty());
}

// Numbered output names follow the project order, so a name can pass from one image
// to another between builds: the file left under it is rebuilt from its new image.
TEST(DriverSteps, ANameThatPassesToAnotherImageIsRebuiltFromIt)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("first/a.jpg"), 200, 150, "jpg");
    s.addPhoto(QStringLiteral("second/a.jpg"), 150, 200, "jpg");
    QFile second(s.srcFolder + QStringLiteral("second/a.jpg"));
    ASSERT_TRUE(second.open(QIODevice::ReadWrite));
    ASSERT_TRUE(second.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    second.close();
    ASSERT_TRUE(s.build());
    const QString full = s.root() + QStringLiteral("Images/FullSize/");
    ASSERT_EQ(SiteProject::files(full), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("a_2.jpg")}));

    s.project.clsImages()->Remove(1);
    ASSERT_TRUE(s.build());
    EXPECT_EQ(SiteProject::files(full), QStringList{QStringLiteral("a.jpg")});
    QFile out(full + QStringLiteral("a.jpg")), in(s.srcFolder + QStringLiteral("second/a.jpg"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly) && in.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), in.readAll());
}

// Start files switched off that cannot be deleted are errors: the disc would still
// start by itself.
TEST(DriverSteps, StartFilesThatCannotBeDeletedAreReported)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("one.jpg"), 160, 120, "jpg");
    ASSERT_TRUE(s.build());
    const QString root = s.root();
    for (const QString& name : {QStringLiteral("AUTORUN.INF"), QStringLiteral("ReadMe.txt")}) {
        QFile::remove(root + name);
        ASSERT_TRUE(QDir().mkpath(root + name + QStringLiteral("/inside")));
    }
    QFile exe(root + QStringLiteral("AutoRun.exe"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    s.project.setWriteAutoRunInfToProjectOutFolder(false);
    s.project.setWriteReadMeTextToProjectOutFolder(false);
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.gen->ErrorCount(), 2);
    const QString log = SiteProject::readText(GetOutLogPath());
    EXPECT_TRUE(log.contains(QStringLiteral("Could not delete the old 'AutoRun' file '") + root +
                             QStringLiteral("AUTORUN.INF' -- ")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Could not delete the old 'ReadMe' file '"))) << log.toStdString();
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("AutoRun.exe")));
    EXPECT_TRUE(QDir(root + QStringLiteral("ReadMe.txt/inside")).exists());
    EXPECT_EQ(s.parent.logShown, 1);
}

// The built home page, edited and chosen as the custom page, survives the next build
// with its "WebSite" folder.
TEST(DriverSteps, ACustomPageTakenFromTheBuiltSiteIsKept)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("one.jpg"), 160, 120, "jpg");
    ASSERT_TRUE(s.build());
    const QString page = s.root() + QStringLiteral("index.html");
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<p>edited</p>");
        QFile css(s.root() + QStringLiteral("WebSite/mine.css"));
        ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    }
    const auto home = s.project.clsHomePage();
    home->setHomePageIsCustom(true);
    home->setInFullPath(page);
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.gen->ErrorCount(), 0) << SiteProject::readText(GetOutLogPath()).toStdString();
    EXPECT_EQ(SiteProject::readText(page), QStringLiteral("<p>edited</p>"));
    EXPECT_TRUE(QFile::exists(s.root() + QStringLiteral("WebSite/mine.css")));
    EXPECT_TRUE(QFile::exists(s.root() + QStringLiteral("WebSite/Resources/tools.js")));
}

// A read-me that cannot be written is an error, and it opens the log on its errors tab.
TEST(DriverSteps, AFailedReadMeIsAnErrorAndOpensTheLogOnItsErrorsTab)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("one.jpg"), 160, 120, "jpg");
    s.project.setWriteReadMeTextToProjectOutFolder(true);
    ASSERT_TRUE(QDir().mkpath(s.root() + QStringLiteral("ReadMe.txt/inside")));
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.gen->ErrorCount(), 1) << SiteProject::readText(GetOutLogPath()).toStdString();
    EXPECT_EQ(s.gen->WarningCount(), 0);
    EXPECT_TRUE(
        SiteProject::readText(GetOutLogPath()).contains(QStringLiteral("Couldn't write the ReadMe file to disk: ")));
    EXPECT_EQ(s.parent.logShown, 1);
    EXPECT_EQ(s.parent.lastTab, 2);
}
