// The output images of whole builds: each made as if alone, and a large photo built
// within a bounded amount of memory.
#include "fixture_driver.h"

#include "app/generator/GenModelAdapter.h"
#include "app/imaging/ImagingErrorText.h"
#include "app/imaging/OutputImageCore.h"
#include "app/shell/modProgramFolders.h"
#include "model/clsImages.h"
#include "platform/core/AtomicWrite.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/PixelMemory.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QStringList>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// The data of this process now (VmData, bytes), read without allocating: it is asked
// when nothing is left to allocate.
rlim_t dataNow()
{
    static char text[8192];
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    const ssize_t n = fd < 0 ? -1 : ::read(fd, text, sizeof text - 1);
    if (fd >= 0)
        ::close(fd);
    if (n <= 0)
        std::_Exit(4);
    text[n] = 0;
    const char* at = std::strstr(text, "VmData:");
    if (!at)
        std::_Exit(4);
    return rlim_t(std::strtoull(at + 7, nullptr, 10)) << 10;
}

void setDataLimit(rlim_t bytes)
{
    rlimit lim{};
    if (getrlimit(RLIMIT_DATA, &lim) != 0)
        std::_Exit(4);
    lim.rlim_cur = std::min(bytes, lim.rlim_max);
    if (setrlimit(RLIMIT_DATA, &lim) != 0)
        std::_Exit(4);
}

// Limits the data of this process to `mebibytes`.
void limitData(int mebibytes)
{
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = rlim_t(mebibytes) << 20;
    if (setrlimit(RLIMIT_DATA, &lim) != 0)
        std::_Exit(4);
}

// Leaves this process exactly `mebibytes` more to allocate. What its heap holds free
// already counts as its data, and how much that is differs from run to run (what an
// earlier build left: a few megabytes one time, over a hundred the next): with no more
// data allowed, all of it is taken and held, and only then is the limit raised by that
// much.
void leaveMemory(int mebibytes, std::vector<void*>& held)
{
    held.reserve(size_t(1) << 20);
    setDataLimit(dataNow());
    for (const size_t size : {size_t(1) << 20, size_t(64) << 10, size_t(4) << 10, size_t(256), size_t(32)})
        while (held.size() < held.capacity())
            if (void* p = std::malloc(size))
                held.push_back(p);
            else
                break;
    setDataLimit(dataNow() + (rlim_t(mebibytes) << 20));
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
        // Four workers, whatever the machine's cores: the stacks the first build's
        // workers leave for reuse then serve the second's as well.
        qputenv("TESSALY_BUILD_THREADS", "4");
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
        // The same memory left on every run, whatever the first build left free: the
        // huge photo fails every time (a heap that happened to keep enough free made
        // it now and then, and the test passed without a failure to see).
        std::vector<void*> held;
        leaveMemory(24, held);
        QString log;
        try {
            s.build();
            // (What the pictures left for reuse goes first: reading the log needs memory too.)
            imaging::ReleaseKeptMemory();
            log = SiteProject::readText(GetOutLogPath());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "The build ended with an exception: %s\n", e.what());
            std::_Exit(6);
        }
        if (s.gen->ErrorCount() == 0 ||
            !log.contains(QStringLiteral("'Huge.jpg' -- ") + GetImagingErrorText(imaging::kitOutOfMemory))) {
            std::fprintf(stderr, "The huge photo did not fail for want of memory:\n%s\n", qPrintable(log));
            std::_Exit(5);
        }
        std::_Exit(0);
    }
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("Huge.jpg"));
    writePhoto(photo, 12000, 8000, false);
    runChild("TESSALY_STARVED_BUILD", photo);
}

// A photo whose colour profile is larger than any display's (a display profile padded to
// 2 MiB): every picture made from its pixels is built without it, and the log says so
// once, naming the photo; a photo of an ordinary profile keeps it and is not named.
TEST(OutputImages, APhotosColourProfileLargerThanADisplaysIsLeftOffAndLoggedOnce)
{
    SiteProject s;
    const QByteArray p3 = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    ASSERT_FALSE(p3.isEmpty());
    QByteArray large = p3 + QByteArray((2 << 20) - p3.size(), '\x5a');
    const uint32_t n = uint32_t(large.size());
    const char size[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    large.replace(0, 4, QByteArray(size, 4));
    const struct {
        const char* name;
        QByteArray icc;
    } photos[] = {{"Large profile.jpg", large}, {"Display profile.jpg", p3}};
    for (const auto& p : photos) {
        imaging::Picture pic;
        QImage img(900, 600, QImage::Format_RGB32);
        img.fill(qRgb(40, 120, 200));
        pic.SetHandle(img);
        pic.SetColorProfile(p.icc);
        const QString path = s.srcFolder + QLatin1String(p.name);
        pic.SetSaveFileName(path);
        pic.SetSaveFileType(imaging::kitFileJpeg);
        pic.Save();
        ASSERT_EQ(pic.ResultCode(), 0);
        addExisting(s, path);
    }
    ASSERT_TRUE(s.build());
    const GenProjectData d = GenDataFromProject(s.project);
    int rendered = 0;
    for (const GenImage& img : d.Images) {
        const bool large = img.InFullPath.endsWith(QStringLiteral("Large profile.jpg"));
        for (int32_t z = 0; z < d.ImageSizes.size(); ++z) {
            const QString built = d.ImageSizes.at(z).OutFolder + img.FilenameConvt;
            if (!img.Outputs.at(z).Rendered || !QFile::exists(built))
                continue;
            ++rendered;
            const QByteArray bytes = SiteProject::bytesOf(built);
            imaging::KitFileInfo info;
            QByteArray icc;
            ASSERT_EQ(imaging::codec::ReadInfo(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()),
                                               info, &icc),
                      0);
            EXPECT_TRUE(icc == (large ? QByteArray() : p3)) << built.toStdString();
            if (large) {
                EXPECT_LT(bytes.size(), 256 * 1024) << built.toStdString();
            }
        }
    }
    EXPECT_GE(rendered, 4);
    const QString log = SiteProject::readText(GetOutLogPath());
    EXPECT_EQ(log.count(QStringLiteral("The color profile of the input image '") + s.srcFolder +
                        QStringLiteral("Large profile.jpg' is larger than 1024 KB")),
              1)
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Display profile.jpg' is larger"))) << log.toStdString();
}

// A panorama wider, or a strip taller, than a JPEG holds: the outputs made at its full
// size fail with a message that names the photo and says why; the smaller sizes are made.
TEST(OutputImages, APictureWiderOrTallerThanAJpegHoldsNamesThePhotoAndWhy)
{
    for (const QSize size : {QSize(66000, 1000), QSize(1000, 66000)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        SiteProject s;
        QImage img(size, QImage::Format_Grayscale8);
        ASSERT_FALSE(img.isNull());
        img.fill(140);
        const QString path = s.srcFolder + QStringLiteral("pano.tif");
        QImageWriter w(path, "tiff");
        w.setCompression(1);
        ASSERT_TRUE(w.write(img));
        addExisting(s, path);
        s.build();
        const QString log = SiteProject::readText(GetOutLogPath());
        EXPECT_TRUE(log.contains(QStringLiteral("The picture is %1 x %2 pixels; a JPEG holds at most 65500 a side. "
                                                "InFullPath=%3")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(path)))
            << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Error writing file"))) << log.toStdString();
        const GenProjectData d = GenDataFromProject(s.project);
        ASSERT_EQ(d.Images.size(), 1);
        int made = 0, failed = 0;
        for (int32_t z = 0; z < d.ImageSizes.size(); ++z) {
            if (!d.Images.at(0).Outputs.at(z).Rendered)
                continue;
            const QString built = d.ImageSizes.at(z).OutFolder + d.Images.at(0).FilenameConvt;
            QFile::exists(built) ? ++made : ++failed;
        }
        EXPECT_GE(made, 3) << log.toStdString();
        EXPECT_GE(failed, 1);
    }
}

// The copies of the photos go to the disc before the build says it is done: a disc that
// fails to take them is an error of the build, logged with its reason.
TEST(OutputImages, ACopyTheDiscFailsToTakeIsAnErrorOfTheBuild)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("Copied.jpg"), 900, 600, "jpg");
    QStringList synced;
    platform::SetSyncFileSystemHookForTests([&](const QString& path) {
        synced << path;
        return EIO;
    });
    s.build();
    platform::SetSyncFileSystemHookForTests({});
    const QString log = SiteProject::readText(GetOutLogPath());
    ASSERT_FALSE(synced.isEmpty()) << "no photo was copied as it stands";
    EXPECT_TRUE(log.contains(QStringLiteral("Could not Build 'FullSize' images -- "))) << log.toStdString();
    EXPECT_GT(s.gen->ErrorCount(), 0);
}
