// Photos whose headers ask for more than a decode may hold: tiny files with their sizes
// rewritten, refused at the header by every decoder, and large pictures that wait for
// their pixels and are decoded in rows.
#include "platform/imaging/Codecs.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/PictureView.h"
#include "platform/imaging/tests/fixture_headers.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

using namespace imaging;
using fixture::jpegSaying;
using fixture::loaded;
using fixture::pngSaying;

namespace {

QString written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    return path;
}

// Notes whether a decode began.
struct NoteSink : codec::RowSink {
    bool began = false;
    std::vector<uint32_t> row;
    bool Begin(int width, int) override
    {
        began = true;
        row.resize(size_t(width));
        return true;
    }
    uint32_t* Row(int) override { return row.data(); }
    void RowDone(int) override {}
};

// The code of a copy in one scan of the file at path on threads cores.
int32_t copyInOneScan(const QString& path, int threads)
{
    std::FILE* in = std::fopen(QFile::encodeName(path).constData(), "rb");
    std::FILE* out = std::tmpfile();
    const int32_t rc = in && out ? codec::JpegInOneScan(in, out, threads) : kitCannotOpenFile;
    if (in)
        std::fclose(in);
    if (out)
        std::fclose(out);
    return rc;
}

} // namespace

TEST(SizeLimits, APhotoOfSeveralScansTooLargeToHoldIsRefusedAtItsHeaderByEveryDecode)
{
    QTemporaryDir dir;
    const fixture::DataCap cap;
    struct Case {
        int w, h;
    };
    // Their coefficients: 2.6 GB and 12.9 GB, in files of a few hundred bytes.
    for (const Case c : {Case{30000, 30000}, Case{65500, 65500}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const QByteArray bytes = jpegSaying(c.w, c.h, true);
        const QString path = written(dir, QStringLiteral("huge.jpg"), bytes);
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
        const auto len = size_t(bytes.size());
        KitFileInfo info;
        ASSERT_EQ(codec::ReadInfo(data, len, info), kitOK) << "the header itself reads";
        EXPECT_EQ(info.width, c.w);
        EXPECT_EQ(info.height, c.h);
        EXPECT_GT(info.coefficientBytes, codec::kMaxCoefficientBytes);
        for (int denom : {1, 8}) {
            SCOPED_TRACE(testing::Message() << "at 1/" << denom);
            EXPECT_FALSE(codec::DecodeFits(info, denom));
            QImage img;
            EXPECT_EQ(codec::Decode(data, len, denom, img), kitOutOfMemory);
            for (int threads : {1, 4}) {
                NoteSink sink;
                EXPECT_EQ(codec::DecodeRows(data, len, denom, sink, threads), kitOutOfMemory);
                EXPECT_FALSE(sink.began);
            }
            codec::JpegRowReader rows;
            EXPECT_EQ(rows.Open(data, len, denom), kitOutOfMemory);
            for (bool deferred : {false, true}) {
                const Picture p = loaded(path, denom, deferred);
                EXPECT_EQ(p.ResultCode(), kitOutOfMemory) << "deferred " << deferred;
                EXPECT_FALSE(p.IsDeferred());
            }
        }
        for (int threads : {1, 4}) {
            EXPECT_EQ(copyInOneScan(path, threads), kitOutOfMemory) << threads << " cores";
            EXPECT_EQ(OneScanCopy::MemoryNeed(path, threads), 0);
            const OneScanCopy copy(path, threads);
            EXPECT_EQ(copy.Bytes(), 0);
        }
    }

    // Within the limit the decode goes ahead, and finds the data too short.
    const QByteArray within = jpegSaying(4000, 4000, true);
    const QString path = written(dir, QStringLiteral("large.jpg"), within);
    KitFileInfo info;
    ASSERT_EQ(codec::ReadInfo(reinterpret_cast<const uchar*>(within.constData()), size_t(within.size()), info), kitOK);
    EXPECT_TRUE(codec::DecodeFits(info, 1));
    QImage img;
    EXPECT_EQ(codec::Decode(reinterpret_cast<const uchar*>(within.constData()), size_t(within.size()), 8, img),
              kitReadError);
    Picture p = loaded(path, 8, true);
    ASSERT_EQ(p.ResultCode(), kitOK);
    EXPECT_TRUE(p.IsDeferred());
    p.Resize(50, 50);
    EXPECT_EQ(p.LoadError(), kitReadError);
}

TEST(SizeLimits, APictureWaitsForItsPixelsUpToTheLargestAndALargerOneIsRefusedAtItsHeader)
{
    QTemporaryDir dir;
    const fixture::DataCap cap;
    struct Case {
        const char* what;
        QByteArray bytes;
        int option;
        bool waits;   // else refused as out of memory
        QSize size{}; // of the waiting picture
    };
    const Case cases[] = {
        {"a PNG of 2^28 pixels and more", pngSaying(17000, 17000), 1, true, {17000, 17000}},
        {"a PNG of nearly 2^29 pixels", pngSaying(23170, 23170), 1, true, {23170, 23170}},
        {"a PNG of more than 2^29 pixels", pngSaying(23171, 23171), 1, false},
        {"a PNG 2^31 - 1 pixels wide", pngSaying(0x7fffffff, 1), 1, false},
        {"a PNG 2^31 - 1 pixels high", pngSaying(1, 0x7fffffff), 1, false},
        // An interlaced PNG is decoded whole: it waits only while that fits.
        {"an interlaced PNG whose whole decode fits", pngSaying(8000, 8000, true), 1, true, {8000, 8000}},
        {"an interlaced PNG whose whole decode does not fit", pngSaying(16000, 16000, true), 1, false},
        // So is one with a gamma of its own (0.7), but not one whose gamma is the standard one.
        {"a PNG with a gamma of its own whose whole decode fits",
         pngSaying(8000, 8000, false, 70000),
         1,
         true,
         {8000, 8000}},
        {"a PNG with a gamma of its own whose whole decode does not fit", pngSaying(16000, 16000, false, 70000), 1,
         false},
        {"a PNG of the standard gamma, too large to decode whole",
         pngSaying(16000, 16000, false, 45455),
         1,
         true,
         {16000, 16000}},
        {"a JPEG of one scan, at 1/8", jpegSaying(65500, 65500, false), 8, true, {8188, 8188}},
        {"a JPEG of one scan, whole", jpegSaying(65500, 65500, false), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = written(dir, QStringLiteral("large"), c.bytes);
        Picture p = loaded(path, c.option, true);
        if (!c.waits) {
            EXPECT_EQ(p.ResultCode(), kitOutOfMemory);
            EXPECT_FALSE(p.IsDeferred());
            continue;
        }
        EXPECT_EQ(p.ResultCode(), kitOK);
        if (!p.IsDeferred()) {
            ADD_FAILURE() << "decoded at once";
            continue;
        }
        EXPECT_EQ(QSize(p.Width(), p.Height()), c.size);
        // Decoded in rows: the data ends long before the picture, and nothing whole was
        // wanted (which the cap on the memory would refuse).
        p.Resize(40, 40);
        EXPECT_EQ(p.LoadError(), kitReadError);
    }
}

// A PNG with a gamma of its own is decoded whole first, four bytes a pixel: the row
// decode refuses one whose whole decode cannot be held before its decode begins (here
// with no cap on the memory, which would refuse the whole decode in its place), while a
// smaller one and one of the standard gamma go ahead and find their data short.
TEST(SizeLimits, ARowDecodeRefusesAPngWithAGammaOfItsOwnThatItCannotHoldWhole)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int32_t rc;
        bool began;
    };
    const Case cases[] = {
        {"16000 x 16000, gamma 0.7", pngSaying(16000, 16000, false, 70000), kitOutOfMemory, false},
        {"16000 x 16000, interlaced", pngSaying(16000, 16000, true), kitOutOfMemory, false},
        {"16000 x 16000, the standard gamma", pngSaying(16000, 16000, false, 45455), kitReadError, true},
        {"1000 x 1000, gamma 0.7", pngSaying(1000, 1000, false, 70000), kitReadError, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* data = reinterpret_cast<const uchar*>(c.bytes.constData());
        KitFileInfo info;
        ASSERT_EQ(codec::ReadInfo(data, size_t(c.bytes.size()), info), kitOK);
        EXPECT_EQ(codec::DecodeFits(info, 1), c.rc != kitOutOfMemory);
        for (int threads : {1, 4}) {
            NoteSink sink;
            EXPECT_EQ(codec::DecodeRows(data, size_t(c.bytes.size()), 1, sink, threads), c.rc);
            EXPECT_EQ(sink.began, c.began);
        }
    }
}

// Headers of 2^31 - 1 a side, or one way: refused as out of memory at the header on every
// road but the header's own reading, which tells the size; no product of the sides wraps
// round to a size that seems to fit, whole or in a TIFF's band.
TEST(SizeLimits, AHeaderOfTheLargestSideIsRefusedOnEveryRoad)
{
    QTemporaryDir dir;
    const fixture::DataCap cap;
    constexpr int32_t kSide = INT32_MAX;
    const QByteArray side = QByteArray::number(kSide);
    struct Case {
        const char* name;
        QByteArray bytes;
        int w, h;
    };
    const Case cases[] = {
        {"square.bmp", fixture::bmpSaying(kSide, kSide), kSide, kSide},
        {"wide.bmp", fixture::bmpSaying(kSide, 1), kSide, 1},
        {"tall.bmp", fixture::bmpSaying(1, kSide), 1, kSide},
        {"square.ppm", "P6 " + side + " " + side + " 255\n", kSide, kSide},
        {"square.pbm", "P4 " + side + " " + side + "\n", kSide, kSide},
        {"square.tif", fixture::tiffSaying(uint32_t(kSide), uint32_t(kSide)), kSide, kSide},
        {"tall.tif", fixture::tiffSaying(1, uint32_t(kSide)), 1, kSide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = written(dir, QString::fromLatin1(c.name), c.bytes);
        KitFileInfo info;
        ASSERT_EQ(codec::ReadInfo(reinterpret_cast<const uchar*>(c.bytes.constData()), size_t(c.bytes.size()), info),
                  kitOK);
        EXPECT_EQ(QSize(info.width, info.height), QSize(c.w, c.h));
        EXPECT_FALSE(WholePictureFits(info));
        EXPECT_FALSE(codec::DecodeFits(info, 1));
        EXPECT_GE(info.bandBytes, 0);
        for (const auto& [way, got] : fixture::EveryLoad(path)) {
            SCOPED_TRACE(way);
            const bool header = std::string(way) == "the file's information";
            EXPECT_EQ(got.code, header ? kitOK : kitOutOfMemory);
            if (header) {
                EXPECT_EQ(QSize(got.width, got.height), QSize(c.w, c.h));
            }
        }
    }
}
