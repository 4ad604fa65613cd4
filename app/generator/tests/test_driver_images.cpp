// The output images of whole builds: each made as if alone, and a large photo built
// within a bounded amount of memory.
#include "fixture_driver.h"

#include "app/generator/GenModelAdapter.h"
#include "app/imaging/OutputImageCore.h"
#include "model/clsImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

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
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = rlim_t(256) << 20;
        if (setrlimit(RLIMIT_DATA, &lim) != 0)
            std::_Exit(4);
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
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSALY_LIMITED_BUILD"), photo + QLatin1Char('\n') + limited);
    proc.setProcessEnvironment(env);
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    proc.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=OutputImages.ALargePhotoIsBuiltWithinBoundedMemory")});
    ASSERT_TRUE(proc.waitForFinished(600000));
    ASSERT_EQ(proc.exitStatus(), QProcess::NormalExit) << "killed: out of memory?";
    ASSERT_EQ(proc.exitCode(), 0);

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
