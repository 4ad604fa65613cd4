// A photo that another program cuts short or rewrites while it is read: every load is an
// ordinary read error or the photo as it was, never a fault of the process. Each load runs
// in a child process, so that a fault fails the test instead of ending the run.
#include "platform/imaging/AnyMapReader.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/ImageFormat.h"
#include "platform/imaging/ListedPicture.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/PictureView.h"
#include "platform/imaging/tests/fixture_headers.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <tiffio.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace imaging;

namespace {

// The longest a child's work may take: one that hangs (a read that never ends) is ended
// then, and fails its test at once rather than at the test run's own limit.
constexpr unsigned kChildSeconds = 10;

// How a child that ran work ended: its exit code (work's result), or 128 + the signal
// that ended it (SIGALRM: it ran past kChildSeconds).
int inChild(const std::function<int()>& work)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(kChildSeconds);
        ::_exit(work());
    }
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

// How a deferred load of the photo at path, saved as a JPEG at out, ended, as a child's
// exit code: none is 1, the code a sanitizer's report ends a child with.
enum SaveEnd { kSaved = 0, kReadFailed = 2, kNotDeferred, kOtherFailure };
int savedAsJpeg(const QString& path, const QString& out)
{
    Picture p;
    p.SetDeferredLoad(true);
    p.SetFileName(path);
    if (p.ResultCode() != kitOK || !p.IsDeferred())
        return kNotDeferred;
    p.SetSaveFileName(out);
    p.SetSaveFileType(kitFileJpeg);
    p.Save();
    return p.LoadError() == kitReadError ? kReadFailed : p.ResultCode() == kitOK ? kSaved : kOtherFailure;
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

// A photo is read where it lies as it is decoded: one cut to nothing while its copy is
// written fails that copy as a read error, and nothing is written.
TEST(ReadSafely, APhotoCutShortWhileItsCopyIsWrittenFailsTheCopy)
{
    QTemporaryDir dir;
    const QByteArray bytes = detailedJpeg(640, 480);
    ASSERT_GT(bytes.size(), 256 * 1024);
    const QString path = written(dir, QStringLiteral("photo.jpg"), bytes);
    // The copy of the photo untouched.
    const QString whole = dir.filePath(QStringLiteral("whole.jpg"));
    ASSERT_EQ(inChild([&] { return savedAsJpeg(path, whole); }), kSaved);
    // The photo cut to nothing while its rows are read.
    gCutPath = path;
    const QString cut = dir.filePath(QStringLiteral("cut.jpg"));
    EXPECT_EQ(inChild([&] {
                  codec::SetJpegEncodeFaultHook(&cutAtSecondRow);
                  return savedAsJpeg(path, cut);
              }),
              kReadFailed)
        << "0: copied from bytes held; 2, 3: another failure; 128 and more: ended by a signal";
    EXPECT_EQ(QFile(path).size(), 0) << "the photo was cut";
    EXPECT_FALSE(QFile::exists(cut));
}

namespace {
QString gNewPhoto, gRenamedOver;
int gSeenWidth = 0;
// Renames the new photo over the one being saved as the encoder asks for its second
// row, while the save's decode holds the old one's bytes, and loads it again then.
bool renameOverAtSecondRow(int row)
{
    if (row == 1 && gSeenWidth == 0) {
        ::rename(QFile::encodeName(gNewPhoto).constData(), QFile::encodeName(gRenamedOver).constData());
        Picture again;
        again.SetFileName(gRenamedOver);
        gSeenWidth = again.ResultCode() == kitOK ? again.Width() : -1;
    }
    return false;
}
} // namespace

// The bytes a decode holds serve another load of the same photo only while it is the
// same file: one renamed over it meanwhile is read as itself.
TEST(ReadSafely, APhotoRenamedOverDuringAnotherDecodeIsReadAsTheNewOne)
{
    QTemporaryDir dir;
    Picture::ClearDecodeCache();
    gRenamedOver = written(dir, QStringLiteral("photo.jpg"), detailedJpeg(320, 240));
    gNewPhoto = written(dir, QStringLiteral("new.jpg"), detailedJpeg(160, 120));
    gSeenWidth = 0;
    Picture p;
    p.SetDeferredLoad(true);
    p.SetFileName(gRenamedOver);
    ASSERT_TRUE(p.IsDeferred());
    p.SetSaveFileName(dir.filePath(QStringLiteral("saved.jpg")));
    p.SetSaveFileType(kitFileJpeg);
    codec::SetJpegEncodeFaultHook(&renameOverAtSecondRow);
    p.Save();
    codec::SetJpegEncodeFaultHook(nullptr);
    EXPECT_EQ(p.ResultCode(), kitOK);
    EXPECT_EQ(gSeenWidth, 160) << "-1: the new photo was not loaded";
}

namespace {
int gReads = 0;
int gCutAtRead = 0;
// Cuts the photo to a sixteenth of its length (its header kept) as the load reads it for the gCutAtRead-th time.
void cutAtRead(const QString& path)
{
    if (++gReads == gCutAtRead) {
        QFile f(path);
        ::truncate(QFile::encodeName(path).constData(), f.size() / 16);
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
        EXPECT_EQ(QFile(path).size(), bytes.size() / 16) << "the photo was cut";
    }
}

namespace {
void putLe32(QByteArray& d, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        d[at + i] = char(v >> (8 * i));
}

// A 24-bit BMP whose header says w x h (bottom up; top down for a negative h), with its
// pixels, all of one grey, or without them (only its header is to be read).
QByteArray bmpSaying(int w, int h, bool pixels = true)
{
    const uint32_t image = uint32_t(w) * uint32_t(h < 0 ? -h : h) * 3;
    QByteArray d(54, '\0');
    d[0] = 'B';
    d[1] = 'M';
    putLe32(d, 2, 54 + image);
    putLe32(d, 10, 54);
    putLe32(d, 14, 40);
    putLe32(d, 18, uint32_t(w));
    putLe32(d, 22, uint32_t(h));
    d[26] = 1;
    d[28] = 24;
    putLe32(d, 34, image);
    return pixels ? d + QByteArray(qsizetype(image), char(0x40)) : d;
}

// A 24-bit Targa of w x h in one shade, bottom up unless top.
QByteArray tgaOf(int w, int h, bool top)
{
    QByteArray d(18, '\0');
    d[2] = 2;
    d[12] = char(w & 255), d[13] = char(w >> 8), d[14] = char(h & 255), d[15] = char(h >> 8), d[16] = 24;
    d[17] = char(top ? 0x20 : 0);
    return d + QByteArray(qsizetype(w) * h * 3, char(0x40));
}

// An RGB TIFF of w x h in strips of 16 rows (LZW unless told), at path, as libtiff writes
// one: its rows first, its directory at its end.
bool stripedTiff(const QString& path, uint32_t w, uint32_t h, uint16_t compression = COMPRESSION_LZW)
{
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(16));
    std::vector<uint8_t> row(size_t(w) * 3);
    bool ok = true;
    for (uint32_t y = 0; y < h && ok; ++y) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = uint8_t(i * 7 + y);
        ok = TIFFWriteScanline(t, row.data(), y, 0) >= 0;
    }
    TIFFClose(t);
    return ok;
}

// The bytes of an uncompressed stripedTiff.
QByteArray tiffWithItsDirectoryLast(int w, int h)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("last.tif"));
    return stripedTiff(path, uint32_t(w), uint32_t(h), COMPRESSION_NONE) ? contents(path) : QByteArray();
}

// A TIFF of one colour, w x h, its rows compressed.
QByteArray plainTiff(int w, int h, QImage::Format format)
{
    QImage img(w, h, format);
    img.fill(qRgb(10, 200, 30));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "tiff");
    writer.setCompression(1);
    EXPECT_TRUE(writer.write(img));
    return bytes;
}

} // namespace

TEST(ReadSafely, LargeOrdinaryTiffAndBmpPhotosLoadUpToTheLargestPictureOnEveryPath)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        int32_t code;
        int w, h;
    };
    const Case cases[] = {
        {"6000x6000.bmp", bmpSaying(6000, 6000), kitOK, 6000, 6000},
        {"6000x6000-bottom-up.bmp", bmpSaying(6000, -6000), kitOK, 6000, 6000},
        {"7360x4912.tif", plainTiff(7360, 4912, QImage::Format_RGB32), kitOK, 7360, 4912},
        {"6000x4000-16-bit.tif", plainTiff(6000, 4000, QImage::Format_RGBX64), kitOK, 6000, 4000},
        // Over the largest picture: refused at the header, saying its size.
        {"30000x30000.bmp", bmpSaying(30000, 30000, false), kitOutOfMemory, 30000, 30000},
    };
    const fixture::DataCap cap;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = written(dir, QString::fromLatin1(c.name), c.bytes);
        for (const auto& [way, got] : fixture::EveryLoad(path)) {
            SCOPED_TRACE(way);
            const bool info = std::string(way) == "the file's information";
            EXPECT_EQ(got.code, info ? int32_t(kitOK) : c.code);
            if (info || c.code == kitOK) {
                EXPECT_EQ(got.width, c.w);
                EXPECT_EQ(got.height, c.h);
            }
        }
    }
}

namespace {
// The bytes this process has read from files so far.
int64_t bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
}
} // namespace

// A file of 64 MiB whose header says a picture over the largest read (46080 x 25600, or a
// JPEG whose coefficients no decode may hold): refused on every road as out of memory by
// its header alone, without the rest of the file read, its size still told.
TEST(ReadSafely, APictureOverTheLargestIsRefusedByItsHeaderWithoutTheFileRead)
{
    QTemporaryDir dir;
    const int w = 46080, h = 25600;
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga[12] = char(w & 255), tga[13] = char(w >> 8), tga[14] = char(h & 255), tga[15] = char(h >> 8), tga[16] = 24;
    struct Case {
        const char* name;
        QByteArray head;
        int w, h;
    };
    const Case cases[] = {
        {"scan.tif", fixture::tiffSaying(w, h, 1, 1, 8, 1, QByteArray(16, '\0')), w, h},
        {"scan.bmp", bmpSaying(w, h, false), w, h},
        {"scan.pgm", "P5\n46080 25600\n255\n", w, h},
        {"scan.tga", tga, w, h},
        {"scan.png", fixture::pngSaying(w, h), w, h},
        {"scan.jpg", fixture::jpegSaying(65500, 65500, true), 65500, 65500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = written(dir, QString::fromLatin1(c.name), c.head);
        ASSERT_TRUE(QFile::resize(path, qint64(64) << 20)); // the rest a hole: read as zeros
        const int64_t before = bytesRead();
        if (before < 0)
            GTEST_SKIP() << "this system tells no process the bytes it read";
        for (const auto& [way, got] : fixture::EveryLoad(path)) {
            SCOPED_TRACE(way);
            const bool info = std::string(way) == "the file's information";
            EXPECT_EQ(got.code, info ? int32_t(kitOK) : int32_t(kitOutOfMemory));
            if (info) {
                EXPECT_EQ(got.width, c.w);
                EXPECT_EQ(got.height, c.h);
            }
        }
        EXPECT_LT(bytesRead() - before, int64_t(1) << 20) << "bytes read on the four roads";
        EXPECT_TRUE(RefusalText(path).startsWith(QStringLiteral("The picture is %1 x %2 pixels, more than the "
                                                                "536870912 pixels")
                                                     .arg(c.w)
                                                     .arg(c.h)));
    }
}

namespace {
QString gSavedAgain;
// Saves the photo again in its place, the same bytes, as the encoder asks for its second row.
bool saveAgainAtSecondRow(int row)
{
    if (row == 1) {
        QFile f(gSavedAgain);
        const QByteArray same = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        f.close();
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(same);
    }
    return false;
}

// A picture of w x h in random colours of a palette of 256, saved as format: its data
// spans megabytes, many pieces of a read.
QByteArray noisyPicture(int w, int h, const char* format)
{
    QImage img(w, h, QImage::Format_RGB32);
    uint32_t palette[256];
    uint32_t s = 2463534242u;
    auto next = [&s] { return s = s * 1664525u + 1013904223u; };
    for (uint32_t& c : palette)
        c = 0xff000000u | (next() >> 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, palette[next() >> 24]);
    QByteArray bytes;
    if (std::string(format) == "gif") {
        EXPECT_EQ(codec::EncodeGif(img, false, bytes), kitOK);
    } else {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        QImageWriter writer(&buf, format);
        EXPECT_TRUE(writer.write(img));
    }
    return bytes;
}
} // namespace

// A photo is read where it lies as it is decoded, never copied whole: one saved again in
// its place while its rows go to a JPEG fails that save as a read error, and nothing is
// written.
TEST(ReadSafely, APhotoSavedAgainInItsPlaceWhileItIsDecodedFailsTheDecode)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes; // empty: a striped TIFF
    };
    const Case cases[] = {
        {"scan.tif", {}},
        {"photo.png", noisyPicture(1400, 1000, "png")},
        {"photo.gif", noisyPicture(1600, 1200, "gif")},
        {"bottom-up.bmp", bmpSaying(1400, 1000)},
        {"top-down.bmp", bmpSaying(1400, -1000)},
        {"bottom-up.tga", tgaOf(1400, 1000, false)},
        {"top-down.tga", tgaOf(1400, 1000, true)},
        {"photo.ppm", "P6\n1400 1000\n255\n" + QByteArray(1400 * 1000 * 3, char(0x40))},
        {"plain.pgm", "P2\n1400 1000\n255\n" + QByteArray("64 ").repeated(1400 * 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSavedAgain = dir.filePath(QString::fromLatin1(c.name));
        if (c.bytes.isEmpty())
            ASSERT_TRUE(stripedTiff(gSavedAgain, 2048, 640));
        else
            written(dir, QString::fromLatin1(c.name), c.bytes);
        const QString out = dir.filePath(QStringLiteral("out.jpg"));
        auto save = [&] {
            Picture::ClearDecodeCache();
            return savedAsJpeg(gSavedAgain, out);
        };
        ASSERT_EQ(inChild(save), kSaved) << "saved untouched";
        QFile::remove(out);
        EXPECT_EQ(inChild([&] {
                      codec::SetJpegEncodeFaultHook(&saveAgainAtSecondRow);
                      return save();
                  }),
                  kReadFailed)
            << "0: saved from the bytes held; 3, 4: another failure; 1: a sanitizer's report; 128 and more: "
               "ended by a signal";
        EXPECT_FALSE(QFile::exists(out));
    }
}

// The header of a large picture is read from its first bytes on the roads that want only
// its header (its information, the copy check): the rest of its file is not read.
TEST(ReadSafely, TheHeaderOfALargePictureIsReadWithoutTheRestOfItsFile)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        int w, h;
        // What the header's roads may read: an any-map's header that runs on is read on in
        // pieces of a megabyte, and by the copy check to its end, within its bound.
        int64_t informationMost = int64_t(1) << 20;
        int64_t copyCheckMost = int64_t(1) << 20;
    };
    const Case cases[] = {
        {"photo.png", noisyPicture(1400, 1000, "png"), 1400, 1000},
        {"photo.gif", noisyPicture(1600, 1200, "gif"), 1600, 1200},
        {"photo.bmp", bmpSaying(1400, 1000), 1400, 1000},
        {"photo.tga", tgaOf(1400, 1000, false), 1400, 1000},
        {"photo.ppm", "P6\n1400 1000\n255\n" + QByteArray(1400 * 1000 * 3, char(0x40)), 1400, 1000},
        {"photo.tif", tiffWithItsDirectoryLast(2000, 1500), 2000, 1500},
        // Its header runs on past the first bytes the kind is told by.
        {"commented.ppm",
         "P6\n#" + QByteArray(200 << 10, 'c') + "\n1400 1000\n255\n" + QByteArray(1400 * 1000 * 3, char(0x40)), 1400,
         1000, int64_t(2) << 20, int64_t(codec::kPnmHeaderMost) + (int64_t(1) << 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = written(dir, QString::fromLatin1(c.name), c.bytes);
        ASSERT_GT(c.bytes.size(), 2 << 20);
        const int64_t before = bytesRead();
        if (before < 0)
            GTEST_SKIP() << "this system tells no process the bytes it read";
        Picture p;
        const KitFileInfo info = p.FileInformation(path);
        EXPECT_EQ(info.width, c.w);
        EXPECT_EQ(info.height, c.h);
        const int64_t forInformation = bytesRead() - before;
        EXPECT_LT(forInformation, c.informationMost) << "bytes read for the header";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(IsListedPicture(f.handle(), f.size()));
        EXPECT_LT(bytesRead() - before - forInformation, c.copyCheckMost) << "bytes read for the copy check";
        // The facts the Open dialog shows beside its thumbnail.
        const int64_t beforeFacts = bytesRead();
        const ImageFileFacts facts = SniffImageFile(path);
        EXPECT_EQ(facts.width, c.w);
        EXPECT_EQ(facts.height, c.h);
        // (Its first megabyte, and for an any-map a header that runs on.)
        EXPECT_LT(bytesRead() - beforeFacts, std::max(c.informationMost, int64_t(3) << 19))
            << "bytes read for the viewer's facts";
    }
}

TEST(ReadSafely, OnlyTheListedFormatsAreDecodedWhateverTheFilesName)
{
    QTemporaryDir dir;
    // A private picture elsewhere on the disc.
    QImage secret(8, 8, QImage::Format_RGB32);
    secret.fill(qRgb(255, 0, 0));
    const QString secretPath = dir.filePath(QStringLiteral("secret.png"));
    ASSERT_TRUE(secret.save(secretPath, "PNG"));
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                           "width='64' height='64'><image xlink:href='" +
                           QFile::encodeName(secretPath) + "' width='64' height='64'/></svg>";
    auto saved = [](const char* format) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(qRgb(0, 0, 255));
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        EXPECT_TRUE(img.save(&buf, format)) << format;
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"photo.jpg", svg},           {"photo.bmp", svg},           {"icon.jpg", saved("ICO")},
        {"pixmap.jpg", saved("XPM")}, {"bitmap.jpg", saved("XBM")}, {"webp.jpg", saved("WEBP")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes.isEmpty())
            continue; // no writer for it here
        const QString path = written(dir, QString::fromLatin1(c.name), c.bytes);
        for (const auto& [way, got] : fixture::EveryLoad(path)) {
            SCOPED_TRACE(way);
            EXPECT_EQ(got.code, int32_t(kitUnknownFileType));
        }
    }
    // The listed ones still load, by their content whatever their name.
    QByteArray tga("\0\0\2\0\0\0\0\0\0\0\0\0\x08\0\x08\0\x18\0", 18);
    tga += QByteArray(8 * 8 * 3, char(0x40)) + QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18);
    for (const char* format : {"BMP", "TIFF", "PPM", "PGM", "PBM", "TGA"}) {
        SCOPED_TRACE(format);
        const QString path =
            written(dir, QStringLiteral("listed.jpg"), std::string(format) == "TGA" ? tga : saved(format));
        for (const auto& [way, got] : fixture::EveryLoad(path)) {
            SCOPED_TRACE(way);
            EXPECT_EQ(got.code, int32_t(kitOK));
            EXPECT_EQ(got.width, 8);
        }
    }
}

TEST(ReadSafely, AJpegWithAnEmptyApp1IsAJpegOnEveryPath)
{
    QTemporaryDir dir;
    const QByteArray jpeg = detailedJpeg(24, 16);
    for (const char* length : {"\x00\x00", "\x00\x01"}) {
        SCOPED_TRACE(testing::Message() << "APP1 of length " << int(length[1]));
        const QByteArray bytes = jpeg.left(2) + QByteArray("\xFF\xE1", 2) + QByteArray(length, 2) + jpeg.mid(2);
        const QString path = written(dir, QStringLiteral("app1.jpg"), bytes);
        for (const auto& [way, got] : fixture::EveryLoad(path)) {
            SCOPED_TRACE(way);
            EXPECT_EQ(got.code, int32_t(kitOK));
            EXPECT_EQ(got.width, 24);
            EXPECT_EQ(got.height, 16);
        }
        const ImageFileFacts facts = SniffImageFile(path);
        EXPECT_EQ(facts.format, kitFmtJpeg);
        EXPECT_EQ(facts.width, 24);
        PictureView v;
        v.LoadFile(path);
        EXPECT_EQ(v.ImageFormat(), kitFmtJpeg) << "the thumbnail's format";
    }
}

TEST(ReadSafely, AViewLoadsALargePhotoReducedToItsScreenWithinBoundedMemory)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        int w, h;
    };
    // Each takes 983 MiB to 1 GiB whole, more than a view holds whole and than the cap
    // below lets a decode have.
    const Case cases[] = {
        {"16000x16000-grey.png", fixture::greyPng(16000, 16000), 16000, 16000},
        {"4096x60000-screen.gif", fixture::gifScreen(4096, 60000), 4096, 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = written(dir, QString::fromLatin1(c.name), c.bytes);
        Picture::ClearDecodeCache();
        const fixture::DataCap cap;
        PictureView v;
        const QSize screen = v.screen()->availableSize();
        const int side = std::max(screen.width(), screen.height());
        v.LoadFile(path);
        ASSERT_EQ(v.LoadResult(), kitOK);
        EXPECT_EQ(v.Pic().PhotoSize(), QSize(c.w, c.h)) << "the photo's own size";
        EXPECT_EQ(std::max(v.IWidth(), v.IHeight()), side) << "fitted to the screen";
        EXPECT_NEAR(double(v.IWidth()) / v.IHeight(), double(c.w) / c.h, 0.01);
        Picture bounded;
        bounded.SetLoadBound(QSize(300, 200));
        bounded.SetFileName(path);
        ASSERT_EQ(bounded.ResultCode(), kitOK);
        EXPECT_LE(bounded.Width(), 300);
        EXPECT_LE(bounded.Height(), 200);
        EXPECT_TRUE(bounded.Width() == 300 || bounded.Height() == 200);
    }
    // A photo larger than the screen whose whole picture fits (144 MiB) is held whole: the
    // preview shows its own pixels.
    const QString bmp = written(dir, QStringLiteral("6000x6000.bmp"), bmpSaying(6000, 6000));
    PictureView v;
    v.LoadFile(bmp);
    ASSERT_EQ(v.LoadResult(), kitOK);
    EXPECT_EQ(QSize(v.IWidth(), v.IHeight()), QSize(6000, 6000));
    EXPECT_FALSE(v.Reduced());
}

TEST(ReadSafely, ABoundedLoadOfAJpegGivesTheResizedPhoto)
{
    QTemporaryDir dir;
    const QString path = written(dir, QStringLiteral("photo.jpg"), detailedJpeg(640, 480));
    // Fitted as a waiting load resized to that size is: at the scale the build takes.
    Picture want;
    want.SetLoadOption(2);
    want.SetDeferredLoad(true);
    want.SetFileName(path);
    want.Resize(160, 120);
    ASSERT_EQ(want.ResultCode(), kitOK);
    Picture::ClearDecodeCache();
    Picture got;
    got.SetLoadBound(QSize(160, 160));
    got.SetFileName(path);
    ASSERT_EQ(got.ResultCode(), kitOK);
    EXPECT_EQ(got.PhotoSize(), QSize(640, 480));
    EXPECT_EQ(got.Handle(), want.Handle());
    // With a headroom of one, at the smallest scale that still gives the fitted size: 1/4
    // for 160 x 120 (and 1/2 for 200 x 150, which 1/4 would leave short).
    for (const auto& [box, scale] : {std::pair{QSize(160, 160), 4}, std::pair{QSize(200, 200), 2}}) {
        Picture atScale;
        atScale.SetLoadOption(scale);
        atScale.SetDeferredLoad(true);
        atScale.SetFileName(path);
        atScale.Resize(box.width(), box.width() * 3 / 4);
        Picture::ClearDecodeCache();
        Picture quick;
        quick.SetLoadBound(box, 1);
        quick.SetFileName(path);
        ASSERT_EQ(quick.ResultCode(), kitOK);
        EXPECT_EQ(quick.Handle(), atScale.Handle()) << box.width();
    }
    // Within the bound it is loaded as it is.
    Picture whole, within;
    whole.SetFileName(path);
    Picture::ClearDecodeCache();
    within.SetLoadBound(QSize(640, 640));
    within.SetFileName(path);
    EXPECT_EQ(within.Handle(), whole.Handle());
}
