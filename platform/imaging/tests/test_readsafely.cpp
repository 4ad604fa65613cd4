// A photo that another program cuts short or rewrites while it is read: every load is an
// ordinary read error or the photo as it was, never a fault of the process. Each load runs
// in a child process, so that a fault fails the test instead of ending the run.
#include "platform/imaging/Codecs.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/PictureView.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using namespace imaging;

namespace {

// How a child that ran work ended: its exit code (work's result), or 128 + the signal
// that ended it.
int inChild(const std::function<int()>& work)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(work());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A photo of fine detail, so that its file spans many pages.
QByteArray detailedJpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    uint32_t s = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1103515245u + 12345u;
            img.setPixel(x, y, 0xff000000u | (s >> 8));
        }
    codec::JpegOptions o;
    o.lumFactor = o.chromFactor = 0;
    QByteArray bytes;
    EXPECT_EQ(codec::EncodeJpeg(img, o, bytes), kitOK);
    return bytes;
}

QString written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    return path;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString gCutPath;
// Cuts the photo to nothing when the encoder asks for the second row of its copy.
bool cutAtSecondRow(int row)
{
    if (row == 1)
        ::truncate(QFile::encodeName(gCutPath).constData(), 0);
    return false;
}

} // namespace

TEST(ReadSafely, APhotoCutShortWhileItsCopyIsWrittenIsCopiedAsItWas)
{
    QTemporaryDir dir;
    const QByteArray bytes = detailedJpeg(640, 480);
    ASSERT_GT(bytes.size(), 256 * 1024);
    const QString path = written(dir, QStringLiteral("photo.jpg"), bytes);
    // The copy of the photo untouched.
    auto save = [&](const QString& out) {
        Picture p;
        p.SetDeferredLoad(true);
        p.SetFileName(path);
        if (p.ResultCode() != kitOK || !p.IsDeferred())
            return 2;
        p.SetSaveFileName(out);
        p.SetSaveFileType(kitFileJpeg);
        p.Save();
        return p.ResultCode() == kitOK ? 0 : 1;
    };
    const QString whole = dir.filePath(QStringLiteral("whole.jpg"));
    ASSERT_EQ(inChild([&] { return save(whole); }), 0);
    // The photo cut to nothing while its rows are read: the bytes read at its load serve.
    gCutPath = path;
    const QString cut = dir.filePath(QStringLiteral("cut.jpg"));
    EXPECT_EQ(inChild([&] {
                  codec::SetJpegEncodeFaultHook(&cutAtSecondRow);
                  return save(cut);
              }),
              0)
        << "a child that ended by a signal gives 128 and more";
    EXPECT_EQ(QFile(path).size(), 0) << "the photo was cut";
    EXPECT_EQ(contents(cut), contents(whole));
}

namespace {
int gReads = 0;
int gCutAtRead = 0;
// Cuts the photo to half its length as the load reads it for the gCutAtRead-th time.
void cutAtRead(const QString& path)
{
    if (++gReads == gCutAtRead) {
        QFile f(path);
        ::truncate(QFile::encodeName(path).constData(), f.size() / 2);
    }
}
} // namespace

TEST(ReadSafely, APhotoCutShortAsItIsReadIsARefusalOnEveryPath)
{
    QTemporaryDir dir;
    const QByteArray bytes = detailedJpeg(640, 480);
    struct Case {
        const char* path;
        int cutAtRead; // the read that finds the photo cut short
        std::function<int32_t(const QString&)> load;
    };
    const Case cases[] = {
        {"a whole load (preview, thumbnail)", 1,
         [](const QString& p) {
             Picture pic;
             pic.SetFileName(p);
             return pic.ResultCode();
         }},
        {"a view's load (thumbnail)", 1,
         [](const QString& p) {
             PictureView v;
             v.LoadFile(p);
             return v.LoadResult();
         }},
        {"the header of a waiting load (build)", 1,
         [](const QString& p) {
             Picture pic;
             pic.SetDeferredLoad(true);
             pic.SetFileName(p);
             return pic.ResultCode();
         }},
        {"the rows of a waiting load, resized (build)", 2,
         [](const QString& p) {
             Picture pic;
             pic.SetDeferredLoad(true);
             pic.SetFileName(p);
             pic.Resize(64, 48);
             return pic.LoadError();
         }},
        {"the rows of a waiting load, whole", 2,
         [](const QString& p) {
             Picture pic;
             pic.SetDeferredLoad(true);
             pic.SetFileName(p);
             pic.Negate();
             return pic.Handle().isNull() ? pic.LoadError() : int32_t(kitOK);
         }},
        {"the file's information", 1,
         [](const QString& p) {
             Picture pic;
             pic.FileInformation(p);
             return pic.ResultCode();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Picture::ClearDecodeCache();
        const QString path = written(dir, QStringLiteral("photo.jpg"), bytes);
        const int ended = inChild([&] {
            gReads = 0;
            gCutAtRead = c.cutAtRead;
            SetFileReadHook(&cutAtRead);
            const int32_t rc = c.load(path);
            return rc == kitReadError ? 0 : 1;
        });
        EXPECT_EQ(ended, 0) << "1: not refused as a read error; 128 and more: ended by a signal";
        EXPECT_EQ(QFile(path).size(), bytes.size() / 2) << "the photo was cut";
    }
}
