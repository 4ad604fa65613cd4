// The header sniffer and the viewer members the dialogs use: format codes, depth and
// size read from tiny generated files; refusal of a FIFO; the view offset, pointer
// numbers and mouse signals in twips.
#include "platform/imaging/ImageFormat.h"
#include "platform/imaging/PictureView.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace imaging;

namespace {

// Puts the low byte first and drops bits above 16, so 0x0112 becomes 12 01. The header builders
// below depend on this order, as BMP and TIFF "II" fields are little-endian.
QByteArray le16(uint32_t v)
{
    return QByteArray(1, char(v & 0xff)) + char((v >> 8) & 0xff);
}
QByteArray le32(uint32_t v)
{
    return le16(v & 0xffff) + le16(v >> 16);
}

// RGB32 carries no alpha, so the PNG made from it is plain 24-bit RGB, the depth the table
// expects.
QImage sample(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(200, 40, 90));
    return img;
}

QByteArray jpeg(bool progressive)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpeg");
    w.setProgressiveScanWrite(progressive);
    w.write(sample(7, 5));
    return out;
}

// Inserts an APP1 segment right after the two-byte start marker, ahead of the segments the encoder
// wrote. The picture data is untouched, so size and depth must read the same as without it.
QByteArray withExif(QByteArray j)
{
    // The TIFF part is the smallest there can be: byte order, the offset 8 of the first directory,
    // and a directory of zero entries.
    const QByteArray body = QByteArray("Exif\0\0", 6) + QByteArray("II*\0\x08\0\0\0\0\0", 10);
    QByteArray app1 = QByteArray("\xFF\xE1", 2);
    // A JPEG segment length is big-endian and counts its own two bytes but not the marker: 6 + 10
    // + 2 = 18, written 00 12.
    app1 += char((body.size() + 2) >> 8);
    app1 += char((body.size() + 2) & 0xff);
    j.insert(2, app1 + body);
    return j;
}

QByteArray png()
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    sample(6, 3).save(&buf, "PNG");
    return out;
}

// Headers only, with no pixels behind them. The height is stored as -4, which in a BMP means rows
// run top-down, and must be reported as 4. The size field says 70 while the array holds 54 bytes,
// so the file size check passes only with the real length.
QByteArray bmp(uint32_t bits, uint32_t compression)
{
    return QByteArray("BM") + le32(70) + le32(0) + le32(54) + le32(40) + le32(9) + le32(uint32_t(-4)) + le16(1) +
           le16(bits) + le32(compression) + QByteArray(20, '\0');
}

// A little-endian TIFF whose one directory holds width 11, height 13, 8 bits times
// three samples and the given compression.
QByteArray tiff(uint32_t compression)
{
    QByteArray t = QByteArray("II*\0", 4) + le32(8);
    // One 12-byte directory entry with a count of 1. A type 3 value is 16 bits wide and sits in
    // the first half of the four-byte value field, so it is padded after the value.
    auto entry = [](uint32_t tag, uint32_t type, uint32_t value) {
        return le16(tag) + le16(type) + le32(1) + (type == 3 ? le16(value) + le16(0) : le32(value));
    };
    // Entries go in ascending tag order, as TIFF requires, and the leading 5 must match their
    // number. Width is a 16-bit value and height a 32-bit one, so both types get read. The closing
    // zero says no further directory follows.
    t += le16(5) + entry(256, 3, 11) + entry(257, 4, 13) + entry(258, 3, 8) + entry(259, 3, compression) +
         entry(277, 3, 3) + le32(0);
    return t;
}

// An uncompressed true-colour header (type 2) with its pixels. Width, height and depth fit in the
// low bytes at 12, 14 and 16; the high bytes stay zero.
QByteArray tga()
{
    QByteArray h(18, '\0');
    h[2] = 2;
    h[12] = 12;
    h[14] = 10;
    h[16] = 24;
    return h + QByteArray(12 * 10 * 3, '\x7f');
}

} // namespace

TEST(ImageFormat, HeaderSnifferGivesFormatDepthAndSize)
{
    struct Row {
        const char* name;
        QByteArray bytes;
        int32_t format, width, height, depth;
    };
    // Expected depth is bits per whole pixel: 8 bits times 3 samples gives 24 for the TIFFs. In
    // the GIF, 0xF7 ends in binary 111, a table of 2^(7+1) = 256 colours, hence 8.
    const Row rows[] = {
        {"baseline.jpg", jpeg(false), kitFmtJpeg, 7, 5, 24},
        {"progressive.jpg", jpeg(true), kitFmtJpegProgressive, 7, 5, 24},
        {"exif.jpg", withExif(jpeg(false)), kitFmtExif, 7, 5, 24},
        {"exifprog.jpg", withExif(jpeg(true)), kitFmtExifProgressive, 7, 5, 24},
        {"a.png", png(), kitFmtPng, 6, 3, 24},
        {"a.gif", QByteArray("GIF89a") + le16(5) + le16(4) + QByteArray("\xF7\0\0", 3), kitFmtGif, 5, 4, 8},
        {"a.bmp", bmp(24, 0), kitFmtBmp, 9, 4, 24},
        {"rle.bmp", bmp(8, 1), kitFmtRle, 9, 4, 8},
        {"none.tif", tiff(1), kitFmtTif, 11, 13, 24},
        {"lzw.tif", tiff(5), kitFmtTifLzw, 11, 13, 24},
        {"packbits.tif", tiff(32773), kitFmtTifPackBits, 11, 13, 24},
        {"deflate.tif", tiff(8), kitFmtTifDeflate, 11, 13, 24},
        {"a.tga", tga(), kitFmtTga, 12, 10, 24},
        {"a.ppm", QByteArray("P6\n3 2\n255\n") + QByteArray(18, 'x'), kitFmtPpm, 3, 2, 24},
        {"a.pgm", QByteArray("P5 # made here\n3 2 255\n") + QByteArray(6, 'x'), kitFmtPgm, 3, 2, 8},
        {"a.pbm", QByteArray("P4\n3 2\n") + QByteArray(2, '\0'), kitFmtPbm, 3, 2, 1},
        {"magic-comment.ppm", QByteArray("P6#c\n3 2\n255\n") + QByteArray(18, 'x'), kitFmtPpm, 3, 2, 24},
        {"text.txt", QByteArray("just words, no picture"), kitFmtUnknown, 0, 0, 0},
        {"empty.bin", QByteArray(), kitFmtUnknown, 0, 0, 0},
    };
    QTemporaryDir dir;
    for (const Row& r : rows) {
        const QString path = dir.filePath(QString::fromLatin1(r.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.bytes);
        // Closing flushes QFile's buffer; the sniffer opens the path separately and could
        // otherwise see a short file.
        f.close();
        const ImageFileFacts facts = SniffImageFile(path);
        EXPECT_EQ(facts.format, r.format) << r.name;
        EXPECT_EQ(facts.width, r.width) << r.name;
        EXPECT_EQ(facts.height, r.height) << r.name;
        EXPECT_EQ(facts.colorDepth, r.depth) << r.name;
        // Holds for the unrecognised rows too: text.txt has no format or dimensions but still
        // reports its length.
        EXPECT_EQ(facts.fileSize, r.bytes.size()) << r.name;
    }
    // A header cut short names no size it cannot read.
    const QByteArray cut = jpeg(false).left(6);
    EXPECT_EQ(SniffImageHeader(reinterpret_cast<const uint8_t*>(cut.constData()), size_t(cut.size()), 6).width, 0);
}

TEST(ImageFormat, ViewerLoadsFilesOnlyAndKnowsTheirFacts)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.jpg"));
    // Mode 0600 lets the owner read the pipe, so a refusal cannot come from permissions, and the
    // .jpg name shows that the extension alone is not enough.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    PictureView v;
    v.LoadFile(fifo); // would block forever if it were opened
    EXPECT_EQ(v.LoadResult(), kitCannotOpenFile);
    EXPECT_FALSE(v.HasDib());
    EXPECT_EQ(SniffImageFile(fifo).format, kitFmtUnknown);

    const QString path = dir.filePath(QStringLiteral("p.jpg"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray bytes = withExif(jpeg(true));
    f.write(bytes);
    f.close();
    // The same viewer is used again, so a refused load must not spoil the next one.
    v.LoadFile(path);
    EXPECT_EQ(v.LoadResult(), kitOK);
    EXPECT_EQ(v.ImageFormat(), kitFmtExifProgressive);
    EXPECT_EQ(v.ColorDepth(), 24);
    EXPECT_EQ(v.FileSize(), bytes.size());
    EXPECT_EQ(v.IWidth(), 7);
    EXPECT_EQ(v.IHeight(), 5);

    // A shown picture is shared, not copied; letting go of it forgets the facts.
    const QImage mine = sample(40, 30);
    v.SetDib(mine);
    // Copies of a QImage keep one cacheKey while they share pixels, so equal keys prove that no
    // deep copy was made.
    EXPECT_EQ(v.Pic().Handle().cacheKey(), mine.cacheKey());
    // The format found by the earlier LoadFile must not outlive that picture.
    EXPECT_EQ(v.ImageFormat(), kitFmtUnknown);
    const QImage other = v.CopyDib();
    // A new key with equal pixels means CopyDib hands out an image of its own.
    EXPECT_NE(other.cacheKey(), mine.cacheKey());
    EXPECT_EQ(other.pixel(3, 3), mine.pixel(3, 3));
    v.ReleaseDib();
    EXPECT_FALSE(v.HasDib());
}

TEST(ImageFormat, ViewOffsetPointersAndMouseInTwips)
{
    PictureView v;
    v.resize(100, 50);
    v.SetDisplayMode(kitDisplayNormal);
    EXPECT_EQ(v.DisplayMode(), kitDisplayNormal);
    v.SetDib(sample(400, 300));
    v.SetZoom(2.0);
    v.SetCrop(30, 20);
    // The crop is in unzoomed picture pixels and the pan in zoomed ones: 30 and 20 at zoom 2 give
    // 60 and 40.
    EXPECT_EQ(v.Pan(), QPoint(60, 40));
    EXPECT_FLOAT_EQ(v.CropX(), 30.0f);
    EXPECT_FLOAT_EQ(v.CropY(), 20.0f);
    v.SetCropX(1000); // beyond the picture: held at its edge
    // The zoomed picture is 800 wide and the view 100, so the pan stops at 700, which is 350 in
    // picture pixels.
    EXPECT_FLOAT_EQ(v.CropX(), (800 - 100) / 2.0f);

    const struct {
        int32_t number;
        Qt::CursorShape shape;
    } pointers[] = {{11, Qt::WaitCursor}, {20, Qt::PointingHandCursor}, {43, Qt::SizeAllCursor}};
    for (const auto& p : pointers) {
        v.SetMousePointer(p.number);
        EXPECT_EQ(v.cursor().shape(), p.shape) << p.number;
    }
    // The loop leaves another cursor set, so this shows that 0 really goes back to the arrow.
    v.SetMousePointer(0);
    EXPECT_EQ(v.MousePointer(), 0);
    EXPECT_EQ(v.cursor().shape(), Qt::ArrowCursor);

    v.SetScrollBars(false);
    v.show();
    // The spies must exist before the events are sent, as they record only signals emitted after
    // their construction.
    QSignalSpy down(&v, &PictureView::MouseDown), dbl(&v, &PictureView::DblClick);
    QTest::mousePress(&v, Qt::RightButton, Qt::ShiftModifier, QPoint(4, 6));
    // Stops the test here if no signal came, since the lines below index the first record.
    ASSERT_EQ(down.size(), 1);
    // The arguments are button, shift state, x and y. The right button is 2 and Shift is 1; at 15
    // twips to the pixel, (4, 6) arrives as (60, 90).
    EXPECT_EQ(down[0][0].value<int16_t>(), 2);
    EXPECT_EQ(down[0][1].value<int16_t>(), 1);
    EXPECT_FLOAT_EQ(down[0][2].toFloat(), 60.0f);
    EXPECT_FLOAT_EQ(down[0][3].toFloat(), 90.0f);
    QTest::mouseRelease(&v, Qt::RightButton, Qt::ShiftModifier, QPoint(4, 6));
    QTest::mouseDClick(&v, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(dbl.size(), 1);
}
