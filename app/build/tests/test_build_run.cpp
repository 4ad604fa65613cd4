#include "app/build/clsBuildRun.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "platform/core/UiServices.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(BuildRun, OuterStepsCountWhatTheBuildWillDo)
{
    struct {
        bool removeOld, galleryOn, galleryGen, homeGen, sizeMarked;
        int16_t steps;
    } cases[] = {
        // Everything off, nothing removed, no size marked: nothing to do.
        {false, false, false, false, false, 0},
        // Switched-off kinds count while old output is removed: 3 galleries, slide
        // show, trip report, index; then the four sizes.
        {true, false, false, false, false, 6 + 4},
        // Two switched-on galleries marked for building, the third not; the home page.
        {false, true, true, true, false, 2 + 1 + 4},
        {false, true, false, false, false, 0},
        {false, false, false, false, true, 4},
    };
    for (const auto& c : cases) {
        clsProject p;
        p.setDeleteUnusedOutput(c.removeOld);
        p.clsGalleries()->Item(1)->setUseTemplate(c.galleryOn);
        p.clsGalleries()->Item(1)->setGenerate(c.galleryGen);
        p.clsGalleries()->Item(2)->setUseTemplate(c.galleryOn);
        p.clsGalleries()->Item(2)->setGenerate(c.galleryGen);
        p.clsGalleries()->Item(3)->setUseTemplate(c.galleryOn);
        p.clsGalleries()->Item(3)->setGenerate(false);
        p.clsHomePage()->setGenerate(c.homeGen);
        p.clsImageSizes()->Item(2)->setGenerate(c.sizeMarked);
        p.clsSlideShow()->setUseTemplate(false);
        p.clsTripReport()->setUseTemplate(false);
        p.clsCatalog()->setUseTemplate(false);
        EXPECT_EQ(clsBuildRun::OuterStepCount(p), c.steps)
            << c.removeOld << c.galleryOn << c.galleryGen << c.homeGen << c.sizeMarked;
    }
}

namespace {
// A project "Proj" in the folder with one photo of its own, and no disc extras.
void OnePhotoProject(const QTemporaryDir& dir, clsProject& p)
{
    const QString photo = dir.filePath(QStringLiteral("p.jpg"));
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(qRgb(10, 120, 200));
    ASSERT_TRUE(img.save(photo, "JPG"));
    p.setProjectName(QStringLiteral("Proj"));
    p.setDeleteUnusedOutput(true);
    p.setWriteAutoRunInfToProjectOutFolder(false);
    p.setCopyProjectFilesToOutFolder(false);
    p.InitOutFolders(dir.filePath(QStringLiteral("Proj")));
    p.clsImages()->Add(QStringLiteral("p.jpg"), photo, QStringLiteral("P"), QString(), QStringLiteral("K1"));
}
} // namespace

TEST(BuildRun, MakesTheOutputFoldersAndRunsTheGenerator)
{
    QTemporaryDir dir;
    clsProject p;
    OnePhotoProject(dir, p);
    clsBuildRun run;
    bool dirty = true;
    EXPECT_TRUE(run.BuildProject(nullptr, p, nullptr, QString(), false, nullptr, nullptr, nullptr, dirty));
    EXPECT_FALSE(run.IsBuilding());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Proj/WebRoot/Images/FullSize/p.jpg"))));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Proj/WebRoot/Index"))).exists());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Proj/WebRoot/ProjectFiles/ProjectRecovery.dat"))));
    run.CancelBuild(); // nothing runs: no effect
}

TEST(BuildRun, AnOutputFolderThatLeadsElsewhereIsRefusedBeforeAnyFolderIsMade)
{
    // Built once, then the output folder or its "Images" folder replaced by a link
    // to a folder of the user's own.
    for (const char* linked : {"Proj/WebRoot", "Proj/WebRoot/Images"}) {
        SCOPED_TRACE(linked);
        QTemporaryDir dir;
        clsProject p;
        OnePhotoProject(dir, p);
        clsBuildRun run;
        bool dirty = false;
        ASSERT_TRUE(run.BuildProject(nullptr, p, nullptr, QString(), false, nullptr, nullptr, nullptr, dirty));

        const QString mine = dir.filePath(QStringLiteral("Mine"));
        QDir().mkpath(mine + QStringLiteral("/Medium"));
        QFile own(mine + QStringLiteral("/Medium/a.jpg"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("my photo");
        own.close();
        const QString entry = dir.filePath(QLatin1String(linked));
        ASSERT_TRUE(QDir(entry).removeRecursively());
        ASSERT_TRUE(QFile::link(mine, entry));
        for (const auto& size : *p.clsImageSizes())
            size->setGenerate(true);
        ScopedScriptedUi ui;
        EXPECT_FALSE(run.BuildProject(nullptr, p, nullptr, QString(), false, nullptr, nullptr, nullptr, dirty));
        // The user is told which folder is in the way, and nothing is made or written there.
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_TRUE(ui.ui.shown[0].prompt.contains(QLatin1Char('\'') + entry + QStringLiteral("' is no real folder")))
            << ui.ui.shown[0].prompt.toStdString();
        EXPECT_EQ(QDir(mine).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Medium")});
        EXPECT_EQ(QDir(mine + QStringLiteral("/Medium")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("a.jpg")});
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        EXPECT_EQ(own.readAll(), QByteArray("my photo"));
    }
}
