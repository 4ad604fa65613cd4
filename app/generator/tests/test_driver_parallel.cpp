// Whole builds with the output images on several workers: the same site as one
// worker makes, a photo that cannot be read in the middle, and a cancel.
#include "fixture_driver.h"

#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "model/clsImage.h"
#include "model/clsImages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Sets the number of build workers while it lives.
struct Workers {
    explicit Workers(int n) { qputenv("TESSALY_BUILD_THREADS", QByteArray::number(n)); }
    ~Workers() { qunsetenv("TESSALY_BUILD_THREADS"); }
};

// Every file below root with its bytes; the template log's start and end times masked.
QMap<QString, QByteArray> siteOf(const QString& root)
{
    QMap<QString, QByteArray> site;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        site.insert(p.mid(root.size()), SiteProject::bytesOf(p));
    }
    QString log = SiteProject::readText(GetOutLogPath());
    log.replace(QRegularExpression(QStringLiteral("Log +- [^\\r\\n]*")), QStringLiteral("Log - <time>"));
    site.insert(QStringLiteral("<OutLog.txt>"), log.toUtf8());
    return site;
}

void addPhotosWithABrokenOne(SiteProject& s)
{
    s.addStandardPhotos();
    // A photo that cannot be read, in the middle of the list.
    const QString broken = s.srcFolder + QStringLiteral("broken.jpg");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xFF\xD8\xFF\xE0 not really a photograph"));
    f.close();
    s.project.clsImages()->Add(QStringLiteral("broken.jpg"), broken, QStringLiteral("Broken"), QString(),
                               QStringLiteral("KB"));
    s.addPhoto(QStringLiteral("after one.jpg"), 800, 600, "jpg");
    s.addPhoto(QStringLiteral("after two.png"), 300, 500, "png");
}

} // namespace

TEST(ParallelBuild, ManyWorkersMakeTheSameSiteAsOneWithABrokenPhotoInTheMiddle)
{
    SiteProject s;
    addPhotosWithABrokenOne(s);
    QMap<QString, QByteArray> one;
    {
        Workers w(1);
        ASSERT_FALSE(s.build() && s.gen->ErrorCount() == 0) << "the broken photo is an error";
        one = siteOf(s.root());
    }
    const int32_t errors = s.gen->ErrorCount();
    EXPECT_GE(errors, 4) << "one error in each size";
    EXPECT_TRUE(one.value(QStringLiteral("<OutLog.txt>")).contains("broken.jpg"));
    ASSERT_TRUE(one.contains(QStringLiteral("ProjectFiles/ProjectRecovery.dat")));

    // The same build on several workers, from an empty output folder.
    for (const QString& sub : QDir(s.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(s.root() + sub).removeRecursively();
    for (const QString& f : QDir(s.root()).entryList(QDir::Files))
        QFile::remove(s.root() + f);
    CreateOutputFolders(s.project, 0, true);
    Workers w(4);
    s.build();
    EXPECT_EQ(s.gen->ErrorCount(), errors);
    const QMap<QString, QByteArray> many = siteOf(s.root());
    EXPECT_EQ(many.keys(), one.keys());
    for (auto it = one.cbegin(); it != one.cend(); ++it)
        EXPECT_TRUE(many.value(it.key()) == it.value()) << it.key().toStdString();
}

TEST(ParallelBuild, CancelStopsWithinAnImagePerWorkerAndLeavesNoHalfFile)
{
    SiteProject s;
    for (int i = 1; i <= 24; ++i)
        s.addPhoto(QStringLiteral("p%1.jpg").arg(i), 900, 700, "jpg");
    const int workers = 3;
    Workers w(workers);
    const QString full = s.root() + QStringLiteral("Images/FullSize/");
    // The photos that have outputs when the cancel is asked for: on a busy machine the
    // workers may be well ahead of the thread that takes their results.
    auto photosWithOutputs = [&] {
        QSet<QString> names;
        QDirIterator it(s.root() + QStringLiteral("Images"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            names.insert(QFileInfo(it.next()).fileName());
        return names.size();
    };
    int doneAtCancel = -1;
    EXPECT_FALSE(s.build([&](clsGenerate& g) {
        if (doneAtCancel < 0 && !SiteProject::files(full).isEmpty()) {
            doneAtCancel = photosWithOutputs();
            g.setCancelBuild(true);
        }
    }));
    EXPECT_FALSE(QFile::exists(s.root() + QStringLiteral("index.html")));
    // Each worker finishes the photo it is making at most: beyond those done when the
    // cancel came, only the running ones, and none queued.
    QSet<QString> started;
    int outputs = 0;
    QDirIterator it(s.root() + QStringLiteral("Images"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        ++outputs;
        started.insert(QFileInfo(p).fileName());
        QImageReader r(p);
        EXPECT_TRUE(r.canRead() && !r.read().isNull()) << "a half-written file: " << p.toStdString();
    }
    EXPECT_GE(outputs, 1);
    ASSERT_GE(doneAtCancel, 1);
    EXPECT_LE(started.size(), doneAtCancel + workers);

    // A second build completes the site.
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.gen->ErrorCount(), 0);
    EXPECT_EQ(SiteProject::files(full).size(), 24);
    EXPECT_TRUE(QFile::exists(s.root() + QStringLiteral("index.html")));
}
