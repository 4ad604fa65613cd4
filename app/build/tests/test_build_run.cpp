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

TEST(BuildRun, MakesTheOutputFoldersAndRunsTheGenerator)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("p.jpg"));
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(qRgb(10, 120, 200));
    ASSERT_TRUE(img.save(photo, "JPG"));
    clsProject p;
    p.setDeleteUnusedOutput(true);
    p.setWriteAutoRunInfToProjectOutFolder(false);
    p.setCopyProjectFilesToOutFolder(false);
    p.InitOutFolders(dir.filePath(QStringLiteral("Proj")));
    p.clsImages()->Add(QStringLiteral("p.jpg"), photo, QStringLiteral("P"), QString(), QStringLiteral("K1"));
    clsBuildRun run;
    bool dirty = true;
    EXPECT_TRUE(run.BuildProject(nullptr, p, nullptr, QString(), false, nullptr, nullptr, nullptr, dirty));
    EXPECT_FALSE(run.IsBuilding());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Proj/WebRoot/Images/FullSize/p.jpg"))));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Proj/WebRoot/Index"))).exists());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Proj/WebRoot/ProjectFiles/ProjectRecovery.dat"))));
    run.CancelBuild(); // nothing runs: no effect
}
