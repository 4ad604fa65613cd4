// Small files whose chunks, scans or frames would have a decoder take far more memory or
// time than their size: a chunk longer than the file, text chunks to inflate, thousands
// of empty scans, later frames of billions of pixels. Each is decoded or refused by
// every decoder, at once and in little memory.
#include "platform/imaging/Codecs.h"
#include "platform/imaging/tests/CopyInOneScan.h"
#include "platform/imaging/tests/GatherRows.h"
#include "platform/imaging/tests/fixture_headers.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <zlib.h>
}

using namespace imaging;
using fixture::detail;
using fixtures::Gather;

namespace {

const uchar* bytes(const QByteArray& a)
{
    return reinterpret_cast<const uchar*>(a.constData());
}

int64_t statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').at(0).toLongLong();
    return -1;
}

// The most memory the process held at once while work ran, above what it held before
// (KiB); -1 where the system cannot tell.
int64_t peakGrowthKiB(const std::function<void()>& work)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const int64_t before = statusKiB("VmRSS:");
    work();
    const int64_t peak = statusKiB("VmHWM:");
    return before < 0 || peak < 0 ? -1 : peak - before;
}

QByteArray be32(uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    return be32(uint32_t(data.size())) + body +
           be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
}

// The PNG with the chunks given put right after its header.
QByteArray pngWith(const QByteArray& png, const QByteArray& chunks)
{
    constexpr int kAfterHeader = 8 + 4 + 4 + 13 + 4;
    QByteArray out = png;
    out.insert(kAfterHeader, chunks);
    return out;
}

// What each decoder gives for a file: the whole decode, in rows on one core and on
// four; the pixels of the whole decode.
struct Outcome {
    int32_t whole = 0, one = 0, four = 0;
    QImage img;
};

Outcome decoded(const QByteArray& file)
{
    Outcome o;
    o.whole = codec::Decode(bytes(file), size_t(file.size()), 1, o.img);
    Gather one, four;
    o.one = codec::DecodeRows(bytes(file), size_t(file.size()), 1, one, 1);
    o.four = codec::DecodeRows(bytes(file), size_t(file.size()), 1, four, 4);
    if (o.whole == kitOK) {
        EXPECT_TRUE(one.img == o.img);
        EXPECT_TRUE(four.img == o.img);
    }
    return o;
}

} // namespace

// A 44-byte PNG whose text chunk says it holds 2 GiB: libpng would allocate and clear
// that much before it found the data short. Every decoder refuses it as damaged, in a
// few megabytes at most; so does one whose other chunk says the same.
TEST(SmallFiles, APngChunkLongerThanTheFileIsRefusedWithoutItsMemory)
{
    QByteArray png;
    ASSERT_EQ(codec::EncodePng(detail(64, 64), png), kitOK);
    const QByteArray header = png.left(8 + 25);
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "eXIf", "prVt"}) {
        SCOPED_TRACE(type);
        const QByteArray file = header + be32(0x7FFFFFF0) + QByteArray(type, 4) + "ab";
        Outcome o;
        const int64_t grew = peakGrowthKiB([&] { o = decoded(file); });
        EXPECT_EQ(o.whole, kitReadError);
        EXPECT_EQ(o.one, kitReadError);
        EXPECT_EQ(o.four, kitReadError);
        if (grew >= 0) {
            EXPECT_LT(grew, 64 << 10) << "KiB";
        }
    }
    // Picture data cut short is the decoder's to find, as before.
    const QByteArray cut = png.left(png.size() - 20);
    EXPECT_EQ(decoded(cut).whole, kitReadError);
}

// Text chunks play no part in a picture: however many there are, and however much
// they inflate to, none is inflated, and the picture is the one without them.
TEST(SmallFiles, APngsTextChunksAreNotInflated)
{
    QByteArray png;
    ASSERT_EQ(codec::EncodePng(detail(64, 64), png), kitOK);
    const Outcome plain = decoded(png);
    ASSERT_EQ(plain.whole, kitOK);
    // Each says 7.9 MB of text, in 8 KB.
    const QByteArray text(7900000, 'a');
    uLongf zlen = compressBound(uLong(text.size()));
    QByteArray z(qsizetype(zlen), '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(z.data()), &zlen, reinterpret_cast<const Bytef*>(text.constData()),
                        uLong(text.size()), 9),
              Z_OK);
    z.truncate(qsizetype(zlen));
    const struct {
        const char* what;
        QByteArray chunk;
    } kinds[] = {
        {"zTXt", pngChunk("zTXt", QByteArray("Comment\0\0", 9) + z)},
        {"compressed iTXt", pngChunk("iTXt", QByteArray("Comment\0\1\0\0\0", 12) + z)},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        QByteArray chunks;
        for (int i = 0; i < 4; ++i)
            chunks += k.chunk;
        const QByteArray file = pngWith(png, chunks + pngChunk("tEXt", QByteArray("Title\0A photo", 13)));
        Outcome o;
        const int64_t grew = peakGrowthKiB([&] { o = decoded(file); });
        EXPECT_EQ(o.whole, kitOK);
        EXPECT_EQ(o.one, kitOK);
        EXPECT_EQ(o.four, kitOK);
        EXPECT_TRUE(o.img == plain.img);
        // Inflated, each would take its 7.9 MB, twice over.
        if (grew >= 0) {
            EXPECT_LT(grew, 4 << 10) << "KiB";
        }
    }
}

// Each scan is a pass over the blocks of its components, however empty: a photo followed
// by thousands of empty scans would take minutes. Scans that go over the photo's blocks
// up to a hundred times are read; a photo of more is refused as damaged by every decoder
// and by its copy in one scan.
TEST(SmallFiles, AJpegWhoseScansPassOverItsBlocksMoreThanAHundredTimesIsRefused)
{
    codec::JpegOptions opt;
    opt.progressive = true;
    QByteArray photo;
    ASSERT_EQ(codec::EncodeJpeg(detail(16, 16), opt, photo), kitOK);
    int scans = 0;
    for (qsizetype at = photo.indexOf("\xff\xda"); at >= 0; at = photo.indexOf("\xff\xda", at + 2))
        ++scans;
    // Its colour at half the size each way: four blocks of luminance, one of each
    // colour; its own ten scans go over 32 blocks, each empty scan over four.
    ASSERT_EQ(scans, 10);
    // An AC table of one code (an end of block), and a scan of the luminance's four
    // blocks that says each ends at once: it changes nothing.
    const QByteArray table("\xff\xc4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
                           22);
    const QByteArray empty("\xff\xda\x00\x08\x01\x01\x00\x01\x3f\x00\x0f", 11);
    auto withScans = [&](int total) {
        QByteArray file = photo.left(photo.size() - 2) + table;
        for (int i = scans; i < total; ++i)
            file += empty;
        return file + QByteArray("\xff\xd9", 2);
    };
    QImage own;
    ASSERT_EQ(codec::Decode(bytes(photo), size_t(photo.size()), 1, own), kitOK);
    const struct {
        int scans;
        bool read;
    } cases[] = {{10 + 142, true}, {10 + 143, false}, {5000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scans << " scans");
        const QByteArray file = withScans(c.scans);
        for (const int denom : {1, 8}) {
            QImage img;
            const int32_t rc = codec::Decode(bytes(file), size_t(file.size()), denom, img);
            EXPECT_EQ(rc, c.read ? kitOK : kitReadError) << "at 1/" << denom;
            if (c.read && denom == 1) {
                EXPECT_TRUE(img == own);
            }
            for (const int threads : {1, 4}) {
                Gather g;
                EXPECT_EQ(codec::DecodeRows(bytes(file), size_t(file.size()), denom, g, threads), rc);
            }
            codec::JpegRowReader rows;
            int32_t rowsRc = rows.Open(bytes(file), size_t(file.size()), denom);
            std::vector<uint32_t> row(size_t(std::max(rows.Width(), 1)));
            if (rowsRc == kitOK)
                rowsRc = rows.Next(row.data());
            if (rowsRc == kitOK)
                rowsRc = rows.Finish();
            EXPECT_EQ(rowsRc, rc);
        }
        for (const int threads : {1, 4}) {
            const QByteArray copy = fixtures::CopyInOneScan(file.constData(), size_t(file.size()), threads);
            EXPECT_EQ(copy.isEmpty(), !c.read) << threads << " cores";
        }
    }
}

// A GIF's later frames are not shown: their data is read, not decoded, so that frames
// that say billions of pixels in a few bytes cost nothing, and the first is shown.
TEST(SmallFiles, AGifsLaterFramesAreReadNotDecoded)
{
    QByteArray gif;
    ASSERT_EQ(codec::EncodeGif(detail(16, 16), false, gif), kitOK);
    ASSERT_EQ(gif.right(1), QByteArray(";"));
    const Outcome plain = decoded(gif);
    ASSERT_EQ(plain.whole, kitOK);
    // A frame of 65535 x 32767 at the screen's corner, its data a few codes long.
    QByteArray frame("\x2c\x00\x00\x00\x00\xff\xff\xff\x7f\x00\x08\x04\x00\x01\x02\x03\x00", 17);
    QByteArray file = gif.left(gif.size() - 1);
    for (int i = 0; i < 8; ++i)
        file += frame;
    file += ';';
    const Outcome o = decoded(file);
    EXPECT_EQ(o.whole, kitOK);
    EXPECT_EQ(o.one, kitOK);
    EXPECT_EQ(o.four, kitOK);
    EXPECT_TRUE(o.img == plain.img);
    // Cut short in a later frame's data, it is damaged all the same.
    const QByteArray cut = file.left(file.size() - 10);
    EXPECT_EQ(decoded(cut).whole, kitReadError);
    // A later frame as real ones are, its data in many sub-blocks: every one is read.
    QByteArray other;
    ASSERT_EQ(codec::EncodeGif(detail(64, 64), false, other), kitOK);
    const uchar packed = uchar(other.at(10));
    int at = 13 + ((packed & 0x80) ? 3 << ((packed & 7) + 1) : 0);
    while (at + 1 < other.size() && other.at(at) == '\x21') { // extensions before the frame
        at += 2;
        while (at < other.size() && other.at(at) != 0)
            at += 1 + uchar(other.at(at));
        ++at;
    }
    ASSERT_EQ(other.at(at), '\x2c');
    const QByteArray later = other.mid(at, other.size() - 1 - at);
    ASSERT_GT(later.size(), 3 * 256) << "the frame's data spans several sub-blocks";
    const QByteArray animated = gif.left(gif.size() - 1) + later + later + ';';
    const Outcome a = decoded(animated);
    EXPECT_EQ(a.whole, kitOK);
    EXPECT_EQ(a.one, kitOK);
    EXPECT_EQ(a.four, kitOK);
    EXPECT_TRUE(a.img == plain.img);
}
