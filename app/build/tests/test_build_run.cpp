#include "app/build/clsBuildRun.h"
#include "common/modSiteLock.h"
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
#include <QFileInfo>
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

// While a burn reads the site, a build is refused with a message naming the burn, and
// makes or writes nothing; a lock file a killed program left behind holds nothing.
TEST(BuildRun, ASiteInUseIsLeftAloneAndAStaleLockFileIsNot)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Proj"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString lockFile = folder + QLatin1Char('/') + kSiteLockFileName;
    clsProject p;
    OnePhotoProject(dir, p);
    ScopedScriptedUi ui;
    clsBuildRun run;
    bool dirty = false;
    {
        clsSiteLock burn;
        QString heldBy;
        ASSERT_TRUE(burn.Acquire(folder, QStringLiteral("Ombrell (writing the site to a disc)"), heldBy));
        ASSERT_TRUE(burn.IsHeld());
        EXPECT_FALSE(run.BuildProject(nullptr, p, nullptr, QString(), false, nullptr, nullptr, nullptr, dirty));
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt,
                  QStringLiteral("The project cannot be built now: its site is in use by Ombrell (writing the site "
                                 "to a disc).\r\n\r\n") +
                      p.clsHomePage()->OutFolder() +
                      QStringLiteral("\r\n\r\nNothing was built. Build the project again once that has ended."));
        EXPECT_EQ(ui.ui.shown[0].style, vbExclamation);
        EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Build Dialog"));
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{kSiteLockFileName});
    }
    EXPECT_FALSE(QFileInfo::exists(lockFile));

    // What a killed burn leaves: the file, no lock.
    QFile stale(lockFile);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("Ombrell (writing the site to a disc)\n12345\n");
    stale.close();
    ui.ui.shown.clear();
    EXPECT_TRUE(run.BuildProject(nullptr, p, nullptr, QString(), false, nullptr, nullptr, nullptr, dirty));
    EXPECT_TRUE(ui.ui.shown.empty());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Proj/WebRoot/Images/FullSize/p.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(lockFile));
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
