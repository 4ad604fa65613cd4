// Whole builds of a small real project: the output tree, the disc extras, a second
// build, a cancelled build and switched-off outputs.
#include "fixture_driver.h"

#include "app/shell/modProgramFolders.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "platform/core/AtomicWrite.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

namespace {
// The file names every shown size must hold once the standard photos are built. Clashes are
// settled on the name without its extension, since a picture's page takes that stem: the four
// photos called a run a.jpg, a_2.jpg, a_3.jpg, a_4.gif, so a_4.gif is numbered although no other
// GIF is there. The stems index and index2 carry a suffix too, which keeps a picture page from
// landing on index.html.
const QStringList kOutputNames = {
    QStringLiteral("Beach day.jpg"),
    QStringLiteral("Bob's #1 100%.jpg"),
    QStringLiteral("été.jpg"),
    QStringLiteral("x\" onerror=\"y.jpg"),
    QStringLiteral("a');alert(1);b.png"),
    QStringLiteral("a.jpg"),
    QStringLiteral("a_2.jpg"),
    QStringLiteral("a_3.jpg"),
    QStringLiteral("a_4.gif"),
    QStringLiteral("index_2.jpg"),
    QStringLiteral("index2_2.png"),
    QStringLiteral("Every setting.jpg"),
};

// Maps the full path of each file under Images to its change time. Comparing two of these maps for
// equality catches a file added or removed as well as one rewritten.
QHash<QString, QDateTime> imageTimes(const QString& root)
{
    QHash<QString, QDateTime> t;
    QDirIterator it(root + QStringLiteral("Images"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // Output files take their source's times, so a rebuilt file shows only in
        // the time its entry last changed.
        t.insert(p, QFileInfo(p).metadataChangeTime());
    }
    return t;
}

// Takes its list by value and sorts that copy, so a folder listing and the expected names compare
// whatever order each came in.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}
} // namespace

// One build is checked from the images through the pages to the disc extras. The checks that need
// the start program come last, so skipping them loses none of the others.
TEST(WholeSite, BuildsEveryOutputWithDistinctNamesAndTheDiscExtras)
{
    SiteProject s;
    s.addStandardPhotos();
    ASSERT_TRUE(s.build());
    const QString log = SiteProject::readText(GetOutLogPath());
    EXPECT_EQ(s.gen->ErrorCount(), 0) << log.toStdString();
    // The sum is taken before the comparison: no errors and two warnings give 2 > 0, so the log
    // must have been shown once; a build with neither must not show it.
    EXPECT_EQ(s.parent.logShown, s.gen->ErrorCount() + s.gen->WarningCount() > 0 ? 1 : 0);
    const QString root = s.root();
    // The built site is left where TESSALY_E2E_OUT names, for the browser test.
    if (const QString keep = qEnvironmentVariable("TESSALY_E2E_OUT"); !keep.isEmpty()) {
        // Whatever the named folder held is deleted first, because QFile::copy does not replace an
        // existing file and leftovers would mix with the new site.
        QDir(keep).removeRecursively();
        QDir().mkpath(keep);
        // Folders are listed along with files so that empty ones are kept too; QFile::copy makes
        // no folder itself.
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            const QString to = keep + QLatin1Char('/') + p.mid(root.size());
            if (QFileInfo(p).isDir())
                QDir().mkpath(to);
            else
                EXPECT_TRUE(QFile::copy(p, to)) << to.toStdString();
        }
        // The template output log beside it, for comparing two builds.
        QFile::remove(keep + QStringLiteral(".OutLog.txt"));
        // The log goes next to the folder, not into it: for /tmp/site it is /tmp/site.OutLog.txt,
        // so the kept tree holds the site alone.
        QFile::copy(GetOutLogPath(), keep + QStringLiteral(".OutLog.txt"));
    }

    // Every image in every size that is shown, under a name of its own.
    EXPECT_EQ(sorted(SiteProject::files(root + QStringLiteral("Images/FullSize"))), sorted(kOutputNames));
    for (const auto& size : *s.project.clsImageSizes()) {
        const QStringList names = SiteProject::files(size->OutFolder());
        if (s.project.ImageIsUsed(size->ImageSizeIdx()))
            EXPECT_EQ(sorted(names), sorted(kOutputNames)) << size->Key().toStdString();
        else
            EXPECT_TRUE(names.isEmpty()) << size->Key().toStdString();
    }
    // The bitmap was converted; the JPEGs of the full size were copied as they are.
    EXPECT_TRUE(SiteProject::bytesOf(root + QStringLiteral("Images/FullSize/a_3.jpg")).startsWith("\xff\xd8\xff"));
    // Equal bytes show that the photo was not encoded again, and the check after it that the copy
    // carries its source's modification time.
    EXPECT_EQ(SiteProject::bytesOf(root + QStringLiteral("Images/FullSize/Beach day.jpg")),
              SiteProject::bytesOf(s.srcFolder + QStringLiteral("Beach day.jpg")));
    EXPECT_EQ(QFileInfo(root + QStringLiteral("Images/FullSize/Beach day.jpg")).lastModified(),
              QFileInfo(s.srcFolder + QStringLiteral("Beach day.jpg")).lastModified());

    // Index pages stay index pages; picture pages take the output names.
    for (const char* folder : {"HighRes", "MedRes", "LowRes", "Index", "TripReports"}) {
        const QString f = root + QLatin1String(folder) + QLatin1Char('/');
        EXPECT_TRUE(QFile::exists(f + QStringLiteral("index.html"))) << folder;
        EXPECT_TRUE(QFile::exists(f + QStringLiteral("index_2.html"))) << folder;
        EXPECT_TRUE(QFile::exists(f + QStringLiteral("a_4.html"))) << folder;
        // Fails only for a page that has "Not an index" and lacks "Beach", which is what a
        // picture's page written over the index would look like; a page with both texts passes.
        EXPECT_FALSE(SiteProject::readText(f + QStringLiteral("index.html")).contains(QStringLiteral("Not an index")) &&
                     !SiteProject::readText(f + QStringLiteral("index.html")).contains(QStringLiteral("Beach")))
            << folder;
        EXPECT_TRUE(QDir(f + QStringLiteral("Resources")).exists()) << folder;
    }
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("Flex/index.html")));

    // The built-in home page, with its scripts where it names them.
    const QString home = SiteProject::readText(root + QStringLiteral("index.html"));
    EXPECT_TRUE(home.startsWith(
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                       "\"http://www.w3.org/TR/html4/loose.dtd\"><!-- saved from "
                       "url=(0014)about:internet -->\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n")));
    // The ampersand and the quotes become numeric entities, while the dash and the accented
    // letters stay as they are, which the utf-8 charset in the head allows.
    EXPECT_TRUE(home.contains(QStringLiteral("<title>Summer &#38; &#34;Sun&#34; – Été</title>"))) << home.toStdString();
    for (const QString& res : {QStringLiteral("tools.js"), QStringLiteral("popup.js"),
                               QStringLiteral("ssviewmetrics.js"), QStringLiteral("script_required.html")}) {
        EXPECT_TRUE(home.contains(QStringLiteral("WebSite/Resources/") + res)) << res.toStdString();
        EXPECT_TRUE(QFile::exists(root + QStringLiteral("WebSite/Resources/") + res)) << res.toStdString();
    }
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    // Each captured link is appended to the root unchanged, so this holds only while the home page
    // links to plain relative file paths, with no fragment or escaped character.
    for (auto m = href.globalMatch(home); m.hasNext();)
        EXPECT_TRUE(QFile::exists(root + m.next().captured(1))) << "home page link";

    // Disc extras.
    EXPECT_EQ(SiteProject::bytesOf(root + QStringLiteral("ProjectFiles/ProjectRecovery.dat")), QByteArray(4, '\0'));
    EXPECT_EQ(SiteProject::bytesOf(root + QStringLiteral("ProjectFiles/Summer Trip.qxz")),
              SiteProject::bytesOf(s.projectFile));
    EXPECT_EQ(
        SiteProject::bytesOf(root + QStringLiteral("ReadMe.txt")),
        QByteArray("1) Double-click the 'index.html' file, to display a slideshow of the images on this disk.\r\n\r\n"
                   "2) To create high quality printouts, use the full-size images located in the "
                   "'Images\\FullSize' folder.\r\n"));
    const QByteArray exe = SiteProject::bytesOf(root + QStringLiteral("AutoRun.exe"));
    if (!QFile::exists(GetAppPath() + QStringLiteral("AutoRun/AutoRun.exe")))
        GTEST_SKIP() << "the start program was not built (no cross compiler)";
    // The DOS header takes 0x40 bytes, so this must hold before the offset at 0x3c is read.
    ASSERT_GT(exe.size(), 0x40);
    EXPECT_TRUE(exe.startsWith("MZ"));
    // The offset of the PE header is stored low byte first: bytes 80 00 00 in hex give 0x80, or
    // 128. Without the uint8_t casts a byte of 0x80 or more could turn negative and spoil the sum.
    const uint32_t peAt = uint8_t(exe[0x3c]) | uint32_t(uint8_t(exe[0x3d])) << 8 | uint32_t(uint8_t(exe[0x3e])) << 16;
    EXPECT_EQ(exe.mid(int(peAt), 4), QByteArray("PE\0\0", 4));
    EXPECT_EQ(SiteProject::bytesOf(root + QStringLiteral("AUTORUN.INF")),
              QByteArray("[AutoRun]\r\nOPEN=AutoRun index.html\r\nshell\\readme\\command=notepad readme.txt\r\n"
                         "shell\\readme=Display Slideshow ReadMe\r\nshell\\software\\command=AutoRun index.html\r\n"
                         "shell\\software=Display Slideshow Start Page\r\n"));
}

// The builds share one project and output folder, and each step relies on what the build before it
// left there.
TEST(WholeSite, ASecondBuildRebuildsNoImageAndEmptiesASwitchedOffOutput)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("one.jpg"), 300, 200, "jpg", QStringLiteral("One"));
    s.addPhoto(QStringLiteral("two.png"), 200, 300, "png", QStringLiteral("Two"));
    ASSERT_TRUE(s.build());
    const QHash<QString, QDateTime> before = imageTimes(s.root());
    // Without this, two empty maps would compare equal and the check on the second build would
    // prove nothing.
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(QFile::exists(s.root() + QStringLiteral("LowRes/index.html")));

    ASSERT_TRUE(s.build());
    EXPECT_EQ(imageTimes(s.root()), before);

    // Item 3 is the gallery written to LowRes, whose index page was just seen to exist, so finding
    // the folder empty later means the build cleared it.
    s.project.clsGalleries()->Item(3)->setUseTemplate(false);
    s.project.setDeleteUnusedOutput(true);
    ASSERT_TRUE(s.build());
    // QDir::isEmpty is also true for a folder that does not exist, so either result passes.
    EXPECT_TRUE(QDir(s.root() + QStringLiteral("LowRes")).isEmpty());
    EXPECT_FALSE(SiteProject::readText(s.root() + QStringLiteral("index.html")).contains(QStringLiteral("LowRes")));
    EXPECT_TRUE(QFile::exists(s.root() + QStringLiteral("HighRes/index.html")));

    // An image taken out of the project leaves every size folder.
    s.project.clsImages()->Remove(2);
    ASSERT_TRUE(s.build());
    // Images are numbered from 1, so removing number 2 took out two.png and one.jpg must be the
    // only file left.
    EXPECT_EQ(SiteProject::files(s.root() + QStringLiteral("Images/FullSize")), QStringList{QStringLiteral("one.jpg")});
    EXPECT_FALSE(QFile::exists(s.root() + QStringLiteral("HighRes/two.html")));
}

// The worker and the window's thread are made to take turns; otherwise a fast worker could finish
// all four photos before the cancel was asked for.
TEST(WholeSite, CancelAfterTheFirstImageStopsTheBuild)
{
    // One worker: it makes one photo at a time, and finishes the one it is making.
    qputenv("TESSALY_BUILD_THREADS", "1");
    // The variable belongs to the whole process, so it is cleared even when the test leaves early.
    const auto restore = qScopeGuard([] { qunsetenv("TESSALY_BUILD_THREADS"); });
    SiteProject s;
    for (int i = 1; i <= 4; ++i)
        s.addPhoto(QStringLiteral("p%1.jpg").arg(i), 200, 150, "jpg");
    const QString full = s.root() + QStringLiteral("Images/FullSize/");
    // Once the first photo's copy is there, the worker waits at its next output until
    // the window has asked for the cancel and yielded once more.
    auto landed = [&] { return !QDir(full).entryList(QDir::Files).isEmpty(); };
    // Set on the window's thread and read by the waiting worker, hence atomic.
    std::atomic<bool> released{false};
    // Writes on the window's thread pass at once, since holding them would block the very thread
    // that must release the worker. Writes before the first copy has landed pass too.
    platform::SetAtomicWriteFaultHook([&](const QString&) {
        if (QThread::currentThread() == QCoreApplication::instance()->thread() || !landed())
            return 0;
        // Ends the wait after 30 seconds if no release comes, so the test fails instead of
        // hanging.
        const QDeadlineTimer safety(30000);
        while (!released && !safety.hasExpired())
            QThread::msleep(1);
        return 0;
    });
    // Declared after the flag and the lambda the hook refers to, so it is destroyed first and the
    // hook is gone before they are.
    const auto noHook = qScopeGuard([] { platform::SetAtomicWriteFaultHook({}); });
    bool asked = false;
    EXPECT_FALSE(s.build([&](clsGenerate& g) {
        // Asking and releasing never fall in the same call: the call that finds the first copy
        // sets the cancel, and the next one frees the worker, by which time the build has had the
        // cancel before it.
        if (asked) {
            released = true;
        } else if (landed()) {
            g.setCancelBuild(true);
            asked = true;
        }
    }));
    EXPECT_GE(SiteProject::files(full).size(), 1);
    EXPECT_LE(SiteProject::files(full).size(), 2) << "the first photo's copy, and the output the worker was making";
    // Neither the pages nor the disc extras may appear, so the cancel must end the whole build and
    // not just its images.
    EXPECT_FALSE(QFile::exists(s.root() + QStringLiteral("index.html")));
    EXPECT_FALSE(QFile::exists(s.root() + QStringLiteral("HighRes/index.html")));
    EXPECT_FALSE(QFile::exists(s.root() + QStringLiteral("ProjectFiles/ProjectRecovery.dat")));
    // The bar goes a moment after the build ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.outer.isVisible(); }));
}
