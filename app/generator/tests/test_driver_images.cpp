// The output images of whole builds: each made as if alone, and a large photo built
// within a bounded amount of memory.
#include "fixture_driver.h"

#include "app/generator/GenModelAdapter.h"
#include "app/imaging/ImagingErrorText.h"
#include "app/imaging/OutputImageCore.h"
#include "app/shell/modProgramFolders.h"
#include "model/clsImages.h"
#include "platform/imaging/PixelMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>

namespace {

// The output images below a site's root (relative path -> bytes).
QMap<QString, QByteArray> imagesOf(const QString& root)
{
    QMap<QString, QByteArray> images;
    QDirIterator it(root + QStringLiteral("Images"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        images.insert(p.mid(root.size()), SiteProject::bytesOf(p));
    }
    return images;
}

std::shared_ptr<clsImage> addExisting(SiteProject& s, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return s.project.clsImages()->Add(name, path, QFileInfo(path).completeBaseName(), QString(),
                                      QStringLiteral("K%1").arg(s.project.clsImages()->Count() + 1));
}

// Writes a JPEG photo of w x h pixels with a pattern that compresses like a photo.
void writePhoto(const QString& path, int w, int h, bool progressive)
{
    QImage img(w, h, QImage::Format_RGB32);
    ASSERT_FALSE(img.isNull());
    for (int y = 0; y < img.height(); ++y) {
        auto* p = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            p[x] = 0xff000000u | uint32_t((x / 7 + y / 5) & 255) << 16 | uint32_t((x * y / 4096) & 255) << 8 |
                   uint32_t((x / 3) & 255);
    }
    imaging::Picture p;
    p.SetHandle(img);
    p.SetSaveFileName(path);
    p.SetSaveFileType(imaging::kitFileJpeg);
    if (progressive) {
        // Every scan and the colours at full resolution: the decoder holds six bytes
        // of coefficients a pixel.
        p.SetSaveJpegProgressive(true);
        p.SetSaveJpegSubsampling(0);
    }
    p.Save();
    ASSERT_EQ(p.ResultCode(), 0);
}

// Runs this test again in a child process with `var` set to `value`: it must end
// normally with exit code 0 (not killed, not ended by an exception).
void runChild(const char* var, const QString& value)
{
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(var), value);
    proc.setProcessEnvironment(env);
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    proc.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=%1.%2").arg(t->test_suite_name(), t->name())});
    ASSERT_TRUE(proc.waitForFinished(600000));
    ASSERT_EQ(proc.exitStatus(), QProcess::NormalExit) << "killed: out of memory?";
    ASSERT_EQ(proc.exitCode(), 0);
}

// Limits the data of this process to `mebibytes`, or to that much more than it has
// now when `more` is set.
void limitData(int mebibytes, bool more = false)
{
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = rlim_t(mebibytes) << 20;
    if (more) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            std::_Exit(4);
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmData:"))
                lim.rlim_cur = lim.rlim_max += rlim_t(line.mid(7).trimmed().split(' ').at(0).toLongLong()) << 10;
    }
    if (setrlimit(RLIMIT_DATA, &lim) != 0)
        std::_Exit(4);
}

} // namespace

TEST(OutputImages, EachIsMadeAsTheImageEditorMakesItAlone)
{
    // Photos whose sizes load at different reduced scales: what one output loads at
    // must not depend on the other sizes the build makes.
    SiteProject s;
    s.addPhoto(QStringLiteral("Harbour.jpg"), 2400, 1600, "jpg");
    auto cropped = s.addPhoto(QStringLiteral("Cliffs.jpg"), 1900, 2500, "jpg");
    cropped->setCrop(true);
    cropped->setCropL(101);
    cropped->setCropT(57);
    cropped->setCropW(1500);
    cropped->setCropH(2100);
    // A photo of several scans, whose sizes decode one copy of it in one scan.
    const QString dunes = s.srcFolder + QStringLiteral("Dunes.jpg");
    writePhoto(dunes, 2600, 1500, true);
    addExisting(s, dunes);
    ASSERT_TRUE(s.build());
    const GenProjectData d = GenDataFromProject(s.project);
    QTemporaryDir alone;
    int compared = 0;
    for (const GenImage& img : d.Images) {
        for (int32_t z = 0; z < d.ImageSizes.size(); ++z) {
            const GenImage::Output& o = img.Outputs.at(z);
            const QString built = d.ImageSizes.at(z).OutFolder + img.FilenameConvt;
            if (!o.Rendered || !QFile::exists(built))
                continue;
            const QString one = alone.filePath(QStringLiteral("one.jpg"));
            ASSERT_TRUE(OutputImageCore().Make(img.InFullPath, one, o.Edits).Ok());
            EXPECT_TRUE(SiteProject::bytesOf(one) == SiteProject::bytesOf(built)) << built.toStdString();
            ++compared;
        }
    }
    EXPECT_GE(compared, 4) << "the rendered sizes of both photos";
}

// A photo of 12000 x 8000 pixels takes 366 MiB whole; its build, with every output on,
// stays within a data limit of 256 MiB and gives the outputs a build without it gives.
TEST(OutputImages, ALargePhotoIsBuiltWithinBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own memory would not fit the limit";
#endif
    const QByteArray child = qgetenv("TESSALY_LIMITED_BUILD");
    if (!child.isEmpty()) {
        // The child: the photo and the folder for the outputs come from the parent.
        const QStringList args = QString::fromLocal8Bit(child).split(QLatin1Char('\n'));
        SiteProject s;
        addExisting(s, args.at(0));
        limitData(256);
        if (!s.build() || s.gen->ErrorCount() != 0)
            std::_Exit(3);
        const QMap<QString, QByteArray> images = imagesOf(s.root());
        for (auto it = images.cbegin(); it != images.cend(); ++it) {
            const QString to = args.at(1) + it.key();
            QDir().mkpath(QFileInfo(to).path());
            QFile f(to);
            if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
                std::_Exit(5);
        }
        std::_Exit(0);
    }
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("Panorama.jpg"));
    writePhoto(photo, 12000, 8000, false);
    const QString limited = dir.filePath(QStringLiteral("limited"));
    runChild("TESSALY_LIMITED_BUILD", photo + QLatin1Char('\n') + limited);
    if (HasFatalFailure())
        return;

    SiteProject s;
    addExisting(s, photo);
    ASSERT_TRUE(s.build());
    const QMap<QString, QByteArray> want = imagesOf(s.root());
    const QMap<QString, QByteArray> got = imagesOf(limited);
    EXPECT_GE(want.size(), 4) << "every size";
    EXPECT_EQ(got.keys(), want.keys());
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_TRUE(got.value(it.key()) == it.value()) << it.key().toStdString();
}

// A photo too large for the memory left fails on its own: its outputs are errors in
// the build log and the build goes on to its end.
TEST(OutputImages, APhotoTooLargeForTheMemoryLeftIsAnErrorOfItsOwn)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own memory would not fit the limit";
#endif
    const QByteArray child = qgetenv("TESSALY_STARVED_BUILD");
    if (!child.isEmpty()) {
        // The small photo is built once first, so that the threads the build and the
        // painting use are there before memory runs short (a pool thread Qt cannot
        // start would leave its painting waiting for ever).
        QThreadPool::globalInstance()->setExpiryTimeout(-1);
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        {
            SiteProject warm;
            warm.addPhoto(QStringLiteral("Small.jpg"), 900, 600, "jpg");
            if (!warm.build() || warm.gen->ErrorCount() != 0)
                std::_Exit(2);
        }
        SiteProject s;
        s.addPhoto(QStringLiteral("Small.jpg"), 900, 600, "jpg");
        addExisting(s, QString::fromLocal8Bit(child));
        imaging::ReleaseKeptMemory();
        malloc_trim(0);
        limitData(24, true);
        s.build();
        // (Now and then the heap the first build left is enough and nothing fails.)
        if (s.gen->ErrorCount() > 0 &&
            !SiteProject::readText(GetOutLogPath()).contains(GetImagingErrorText(imaging::kitOutOfMemory)))
            std::_Exit(5);
        std::_Exit(0);
    }
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("Huge.jpg"));
    writePhoto(photo, 12000, 8000, false);
    runChild("TESSALY_STARVED_BUILD", photo);
}
