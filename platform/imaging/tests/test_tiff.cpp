// TIFFs read through libtiff a band at a time: every kind of sample, compression and
// layout gives its pixels on white, whole and in rows, for the whole picture and a part;
// BigTIFF and big-endian files read as the others do; and a picture whose band cannot
// fit is refused the same way on every road, before anything of it is decoded.
#include "platform/imaging/Codecs.h"
#include "platform/imaging/ImageFormat.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/tests/GatherRows.h"
#include "platform/imaging/tests/fixture_headers.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <tiffio.h>
#include <zlib.h>

using namespace imaging;

namespace {

constexpr int kW = 37, kH = 23;

uint8_t red(int x, int y)
{
    return uint8_t(x * 7 + y);
}
uint8_t green(int x, int y)
{
    return uint8_t(x * y);
}
uint8_t blue(int x, int y)
{
    return uint8_t(255 - x + 2 * y);
}
uint8_t opacity(int x, int y)
{
    return uint8_t((x * 13 + y * 5) & 255);
}

uint32_t onWhite(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    auto c = [a](uint32_t v) { return (v * a + 255 * (255 - a) + 127) / 255; };
    return 0xff000000u | c(r) << 16 | c(g) << 8 | c(b);
}

enum class Pix {
    Rgb,
    Rgb16,
    Grey,
    Bilevel,
    Palette4,
    Palette8,
    Cmyk,
    Rgba,
    RgbaPremultiplied,
    GreyAlpha,
    GreyAlphaPremultiplied,
    GreyAlpha16,
    YCbCrJpeg
};

struct Kind {
    const char* name;
    Pix pix;
    uint16_t compression;
    bool tiled = false;
    bool separate = false;
    const char* mode = "w"; // "w8": BigTIFF, "wb": big-endian
    int tolerance = 0;      // the largest difference a sample may have (a lossy kind's)
};

// The pixel of each kind at (x, y), as a decode on white gives it.
uint32_t expected(Pix pix, int x, int y)
{
    const uint8_t r = red(x, y), g = green(x, y), b = blue(x, y);
    switch (pix) {
    case Pix::Grey: return 0xff000000u | uint32_t(r) * 0x010101u;
    case Pix::Bilevel: return ((x + y) & 1) ? 0xff000000u : 0xffffffffu;
    case Pix::Palette4:
    case Pix::Palette8: {
        const int i = (x + 3 * y) % (pix == Pix::Palette4 ? 16 : 200);
        return 0xff000000u | uint32_t(i * 5 & 255) << 16 | uint32_t(255 - i) << 8 | uint32_t(i * 3 & 255);
    }
    case Pix::Rgba:
    case Pix::RgbaPremultiplied: return onWhite(r, g, b, opacity(x, y));
    case Pix::GreyAlpha:
    case Pix::GreyAlphaPremultiplied:
    case Pix::GreyAlpha16: return onWhite(r, r, r, opacity(x, y));
    default: return 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }
}

// A TIFF opened for writing at path with the picture's header fields set.
TIFF* started(const QString& path, uint32_t w, uint32_t h, uint16_t samples, uint16_t bits, uint16_t photometric,
              const char* mode = "w")
{
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), mode);
    if (!t)
        return nullptr;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    return t;
}

// Writes a kW x kH picture of the kind to path through libtiff.
bool writeTiff(const QString& path, const Kind& k)
{
    uint16_t samples = 3, bits = 8, photometric = PHOTOMETRIC_RGB;
    switch (k.pix) {
    case Pix::Rgb16: bits = 16; break;
    case Pix::Grey: samples = 1, photometric = PHOTOMETRIC_MINISBLACK; break;
    case Pix::Bilevel: samples = 1, bits = 1, photometric = PHOTOMETRIC_MINISWHITE; break;
    case Pix::Palette4: samples = 1, bits = 4, photometric = PHOTOMETRIC_PALETTE; break;
    case Pix::Palette8: samples = 1, photometric = PHOTOMETRIC_PALETTE; break;
    case Pix::Cmyk: samples = 4, photometric = PHOTOMETRIC_SEPARATED; break;
    case Pix::Rgba:
    case Pix::RgbaPremultiplied: samples = 4; break;
    case Pix::GreyAlpha:
    case Pix::GreyAlphaPremultiplied: samples = 2, photometric = PHOTOMETRIC_MINISBLACK; break;
    case Pix::GreyAlpha16: samples = 2, bits = 16, photometric = PHOTOMETRIC_MINISBLACK; break;
    case Pix::YCbCrJpeg: photometric = PHOTOMETRIC_YCBCR; break;
    default: break;
    }
    TIFF* t = started(path, kW, kH, samples, bits, photometric, k.mode);
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_COMPRESSION, k.compression);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, k.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    const bool premultiplied = k.pix == Pix::RgbaPremultiplied || k.pix == Pix::GreyAlphaPremultiplied;
    if (premultiplied || k.pix == Pix::Rgba || k.pix == Pix::GreyAlpha || k.pix == Pix::GreyAlpha16) {
        const uint16_t extra = premultiplied ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (k.pix == Pix::YCbCrJpeg) {
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, 95);
        TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    std::vector<uint16_t> map[3];
    if (photometric == PHOTOMETRIC_PALETTE) {
        for (auto& m : map)
            m.assign(size_t(1) << bits, 0);
        for (int i = 0; i < (1 << bits); ++i) {
            map[0][size_t(i)] = uint16_t((i * 5 & 255) * 257);
            map[1][size_t(i)] = uint16_t(((255 - i) & 255) * 257);
            map[2][size_t(i)] = uint16_t((i * 3 & 255) * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
    }
    // The samples of row y (of one plane when they lie apart).
    auto row = [&](int y, int plane) {
        std::vector<uint8_t> out;
        for (int x = 0; x < kW; ++x) {
            const uint8_t r = red(x, y), g = green(x, y), b = blue(x, y), a = opacity(x, y);
            std::vector<uint8_t> s;
            switch (k.pix) {
            case Pix::Grey: s = {r}; break;
            case Pix::GreyAlpha:
            case Pix::GreyAlpha16: s = {r, a}; break;
            case Pix::GreyAlphaPremultiplied: s = {uint8_t((r * a + 127) / 255), a}; break;
            case Pix::Cmyk: s = {uint8_t(255 - r), uint8_t(255 - g), uint8_t(255 - b), 0}; break;
            case Pix::Rgba: s = {r, g, b, a}; break;
            case Pix::RgbaPremultiplied:
                s = {uint8_t((r * a + 127) / 255), uint8_t((g * a + 127) / 255), uint8_t((b * a + 127) / 255), a};
                break;
            case Pix::Palette8: s = {uint8_t((x + 3 * y) % 200)}; break;
            default: s = {r, g, b}; break;
            }
            if (k.separate)
                s = {s[size_t(plane)]};
            if (bits == 16) {
                for (const uint8_t v : s) {
                    const uint16_t w = uint16_t(v * 257);
                    out.insert(out.end(), reinterpret_cast<const uint8_t*>(&w),
                               reinterpret_cast<const uint8_t*>(&w) + 2);
                }
            } else {
                out.insert(out.end(), s.begin(), s.end());
            }
        }
        if (k.pix == Pix::Bilevel || k.pix == Pix::Palette4) {
            const int per = 8 / bits;
            std::vector<uint8_t> packed(size_t((kW + per - 1) / per), 0);
            for (int x = 0; x < kW; ++x) {
                const int v = k.pix == Pix::Bilevel ? (x + y) & 1 : (x + 3 * y) % 16;
                packed[size_t(x / per)] |= uint8_t(v << (8 - bits * (x % per + 1)));
            }
            out = packed;
        }
        return out;
    };
    const int planes = k.separate ? samples : 1;
    bool ok = true;
    if (k.tiled) {
        const uint32_t tw = 16, th = 16;
        TIFFSetField(t, TIFFTAG_TILEWIDTH, tw);
        TIFFSetField(t, TIFFTAG_TILELENGTH, th);
        const size_t px = size_t(TIFFTileRowSize(t)) / tw;
        std::vector<uint8_t> tile(size_t(TIFFTileSize(t)));
        for (int p = 0; p < planes; ++p)
            for (uint32_t ty = 0; ty < uint32_t(kH); ty += th)
                for (uint32_t tx = 0; tx < uint32_t(kW); tx += tw) {
                    std::fill(tile.begin(), tile.end(), 0);
                    for (uint32_t y = ty; y < std::min(ty + th, uint32_t(kH)); ++y) {
                        const std::vector<uint8_t> r = row(int(y), p);
                        const size_t from = tx * px, n = std::min(size_t(tw) * px, r.size() - from);
                        std::copy_n(r.begin() + ptrdiff_t(from), n, tile.begin() + ptrdiff_t((y - ty) * tw * px));
                    }
                    ok = ok && TIFFWriteTile(t, tile.data(), tx, ty, 0, uint16_t(p)) >= 0;
                }
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(8));
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < kH; ++y) {
                std::vector<uint8_t> r = row(y, p);
                ok = ok && TIFFWriteScanline(t, r.data(), uint32_t(y), uint16_t(p)) >= 0;
            }
    }
    TIFFClose(t);
    return ok;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const uchar* bytes(const QByteArray& a)
{
    return reinterpret_cast<const uchar*>(a.constData());
}

// The part of a picture a sink asks for, gathered where it lies in the picture.
class PartGather : public codec::RowSink {
public:
    explicit PartGather(QRect part) : m_part(part) {}
    bool Begin(int width, int height) override
    {
        img = QImage(width, height, QImage::Format_RGB32);
        img.fill(0u);
        m_row.resize(size_t(m_part.width()));
        return true;
    }
    QRect Wanted() const override { return m_part; }
    uint32_t* Row(int) override { return m_row.data(); }
    void RowDone(int y) override
    {
        ++rows;
        std::copy(m_row.begin(), m_row.end(), reinterpret_cast<uint32_t*>(img.scanLine(y)) + m_part.left());
    }
    QImage img;
    int rows = 0;

private:
    QRect m_part;
    std::vector<uint32_t> m_row;
};

// The largest difference of a sample between the two pictures over rect.
int difference(const QImage& a, const QImage& b, QRect rect)
{
    int most = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max(
                {most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

class Tiff : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
    }
    QTemporaryDir dir;
};

} // namespace

// Every kind of picture gives its pixels, on white, through the whole decode, the row
// decode and a part of the row decode alike; its header tells its size and type.
TEST_F(Tiff, EveryKindOfSampleCompressionAndLayoutGivesItsPixels)
{
    const Kind kinds[] = {
        {"rgb-none", Pix::Rgb, COMPRESSION_NONE},
        {"rgb-lzw", Pix::Rgb, COMPRESSION_LZW},
        {"rgb-deflate", Pix::Rgb, COMPRESSION_ADOBE_DEFLATE},
        {"rgb-packbits", Pix::Rgb, COMPRESSION_PACKBITS},
        {"rgb-16-bit-lzw", Pix::Rgb16, COMPRESSION_LZW},
        {"rgb-16-bit-big-endian", Pix::Rgb16, COMPRESSION_NONE, false, false, "wb"},
        {"grey-deflate", Pix::Grey, COMPRESSION_ADOBE_DEFLATE},
        {"bilevel-group-4", Pix::Bilevel, COMPRESSION_CCITTFAX4},
        {"bilevel-group-3", Pix::Bilevel, COMPRESSION_CCITTFAX3},
        {"palette-4-bit", Pix::Palette4, COMPRESSION_PACKBITS},
        {"palette-8-bit", Pix::Palette8, COMPRESSION_LZW},
        {"cmyk", Pix::Cmyk, COMPRESSION_NONE},
        {"rgba", Pix::Rgba, COMPRESSION_ADOBE_DEFLATE, false, false, "w", 1},
        {"rgba-premultiplied", Pix::RgbaPremultiplied, COMPRESSION_LZW, false, false, "w", 2},
        {"grey-alpha", Pix::GreyAlpha, COMPRESSION_NONE, false, false, "w", 1},
        {"grey-alpha-planes-apart", Pix::GreyAlpha, COMPRESSION_NONE, false, true, "w", 1},
        {"grey-alpha-premultiplied", Pix::GreyAlphaPremultiplied, COMPRESSION_LZW, false, false, "w", 2},
        {"grey-alpha-16-bit", Pix::GreyAlpha16, COMPRESSION_LZW, false, false, "w", 1},
        {"grey-alpha-16-bit-tiled", Pix::GreyAlpha16, COMPRESSION_ADOBE_DEFLATE, true, false, "w", 1},
        {"grey-alpha-16-bit-big-endian", Pix::GreyAlpha16, COMPRESSION_NONE, false, false, "wb", 1},
        {"grey-alpha-16-bit-planes-apart", Pix::GreyAlpha16, COMPRESSION_NONE, false, true, "w", 1},
        {"ycbcr-jpeg", Pix::YCbCrJpeg, COMPRESSION_JPEG, false, false, "w", 40},
        {"tiled", Pix::Rgb, COMPRESSION_ADOBE_DEFLATE, true},
        {"tiled-16-bit-planes-apart", Pix::Rgb16, COMPRESSION_LZW, true, true},
        {"planes-apart", Pix::Rgb, COMPRESSION_PACKBITS, false, true},
        {"bigtiff", Pix::Rgb, COMPRESSION_ADOBE_DEFLATE, false, false, "w8"},
        {"bigtiff-tiled-big-endian", Pix::Grey, COMPRESSION_LZW, true, false, "w8b"},
    };
    QImage want(kW, kH, QImage::Format_RGB32);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                want.setPixel(x, y, expected(k.pix, x, y));
        const QString path = dir.filePath(QString::fromLatin1(k.name) + QStringLiteral(".tif"));
        ASSERT_TRUE(writeTiff(path, k));
        const QByteArray file = readAll(path);
        const size_t n = size_t(file.size());
        EXPECT_EQ(codec::Sniff(bytes(file), n), codec::Kind::Tiff);
        KitFileInfo info;
        ASSERT_EQ(codec::ReadInfo(bytes(file), n, info), kitOK);
        EXPECT_EQ(info.fileType, kitFileTiff);
        EXPECT_EQ(info.width, kW);
        EXPECT_EQ(info.height, kH);
        const ImageFileFacts facts = SniffImageHeader(bytes(file), n, int64_t(n));
        EXPECT_EQ(facts.width, kW);
        EXPECT_EQ(facts.height, kH);
        QImage whole;
        ASSERT_EQ(codec::Decode(bytes(file), n, 1, whole), kitOK);
        ASSERT_EQ(whole.size(), want.size());
        EXPECT_LE(difference(whole, want, want.rect()), k.tolerance);
        fixtures::Gather rows;
        ASSERT_EQ(codec::DecodeRows(bytes(file), n, 1, rows), kitOK);
        EXPECT_EQ(rows.img, whole);
        const QRect part(5, 9, 20, 10);
        PartGather some(part);
        ASSERT_EQ(codec::DecodeRows(bytes(file), n, 1, some), kitOK);
        EXPECT_EQ(some.rows, part.height());
        EXPECT_EQ(difference(some.img, whole, part), 0);
        // The picture's own load, held to a bound, reads it in rows to the bound's size.
        Picture pic;
        pic.SetLoadBound(QSize(18, 18));
        pic.SetFileName(path);
        EXPECT_EQ(pic.ResultCode(), kitOK);
        EXPECT_EQ(QSize(pic.Width(), pic.Height()), QSize(18, 11));
        EXPECT_EQ(pic.FileInformation(path).fileType, kitFileTiff);
    }
}

// A TIFF whose one strip would take more memory than a decode may hold (a file of a few
// bytes saying 20000 x 20000, its strip or only the strip's pixels too large):
// refused as out of memory at its header on every road, its size still told; a damaged
// strip fails its decode on every road.
TEST_F(Tiff, ABandBeyondTheLimitIsRefusedAtItsHeaderOnEveryRoad)
{
    const fixture::DataCap cap;
    struct Case {
        const char* name;
        uint16_t samples, bits, photometric, compression;
    };
    const Case cases[] = {
        {"one-strip-rgb.tif", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE},
        // Its strip holds 50 MB, its band of pixels 1.6 GB.
        {"one-strip-bilevel-group-4.tif", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString big = dir.filePath(QLatin1String(c.name));
        {
            TIFF* t = started(big, 20000, 20000, c.samples, c.bits, c.photometric);
            ASSERT_NE(t, nullptr);
            TIFFSetField(t, TIFFTAG_COMPRESSION, c.compression);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(20000));
            std::vector<uint8_t> zeros(size_t(20000) * c.samples * c.bits / 8, 0);
            if (c.compression == COMPRESSION_ADOBE_DEFLATE) {
                uLongf n = compressBound(uLong(zeros.size()));
                std::vector<uint8_t> z(n);
                ASSERT_EQ(compress(z.data(), &n, zeros.data(), uLong(zeros.size())), Z_OK);
                ASSERT_GT(TIFFWriteRawStrip(t, 0, z.data(), tmsize_t(n)), 0);
            } else {
                for (uint32_t y = 0; y < 20000; ++y)
                    ASSERT_GE(TIFFWriteScanline(t, zeros.data(), y, 0), 0);
            }
            TIFFClose(t);
        }
        const QByteArray file = readAll(big);
        const size_t n = size_t(file.size());
        KitFileInfo info;
        ASSERT_EQ(codec::ReadInfo(bytes(file), n, info), kitOK);
        EXPECT_EQ(info.width, 20000);
        EXPECT_FALSE(codec::DecodeFits(info, 1));
        struct NoBegin : fixtures::Gather {
            bool Begin(int, int) override
            {
                begun = true;
                return false;
            }
            bool begun = false;
        } sink;
        EXPECT_EQ(codec::DecodeRows(bytes(file), n, 1, sink), kitOutOfMemory);
        EXPECT_FALSE(sink.begun);
        QImage whole;
        EXPECT_EQ(codec::Decode(bytes(file), n, 1, whole), kitOutOfMemory);
        for (const QSize bound : {QSize(), QSize(400, 400)}) {
            Picture pic;
            pic.SetLoadBound(bound);
            pic.SetFileName(big);
            EXPECT_EQ(pic.ResultCode(), kitOutOfMemory) << bound.width();
            EXPECT_EQ(pic.FileInformation(big).width, 20000);
        }
    }

    // Cut in the middle of its strips.
    const Kind lzw{"cut", Pix::Rgb, COMPRESSION_LZW};
    const QString cut = dir.filePath(QStringLiteral("cut.tif"));
    ASSERT_TRUE(writeTiff(cut, lzw));
    QByteArray damaged = readAll(cut);
    // The strips lie after the 8-byte header, the directory after them: the middle
    // strip's bytes are made noise.
    for (int i = 8 + 200; i < 8 + 900 && i < damaged.size(); ++i)
        damaged[i] = char(0xff);
    const size_t m = size_t(damaged.size());
    QImage whole;
    EXPECT_EQ(codec::Decode(bytes(damaged), m, 1, whole), kitReadError);
    fixtures::Gather rows;
    EXPECT_EQ(codec::DecodeRows(bytes(damaged), m, 1, rows), kitReadError);
}

// Only the compressions cameras, scanners and photo tools write are read (CCITT's only for
// black and white): a TIFF of any other is refused at its header as a format not supported
// on every road, the compression in its information and named in the reason told.
TEST_F(Tiff, ACompressionNotListedIsRefusedAtItsHeaderOnEveryRoad)
{
    // JBIG data of one plane of 23 x 17 (its decoder takes the size its own header says,
    // whatever the TIFF's).
    QByteArray jbig(20, '\0');
    jbig[2] = 1;
    jbig[7] = 23;
    jbig[11] = jbig[15] = 17;
    jbig += QByteArray(8, char(0x55));
    const QByteArray noise(64, char(0x5a));
    struct Case {
        const char* name;
        uint16_t compression, samples, bits, photometric;
        QByteArray strip;
        const char* named; // in the reason
    };
    const Case cases[] = {
        {"jbig", COMPRESSION_JBIG, 1, 1, PHOTOMETRIC_MINISWHITE, jbig, "ISO JBIG (34661)"},
        {"old-style-jpeg", COMPRESSION_OJPEG, 3, 8, PHOTOMETRIC_RGB, noise, "Old-style JPEG (6)"},
        {"pixarlog", COMPRESSION_PIXARLOG, 3, 8, PHOTOMETRIC_RGB, noise, "PixarLog (32909)"},
        {"sgilog", COMPRESSION_SGILOG, 3, 16, PHOTOMETRIC_LOGLUV, noise, "SGILog (34676)"},
        {"lzma", COMPRESSION_LZMA, 1, 8, PHOTOMETRIC_MINISBLACK, noise, "LZMA (34925)"},
        {"zstd", COMPRESSION_ZSTD, 1, 8, PHOTOMETRIC_MINISBLACK, noise, "ZSTD (50000)"},
        {"webp", COMPRESSION_WEBP, 3, 8, PHOTOMETRIC_RGB, noise, "WEBP (50001)"},
        {"number-of-none", 40000, 1, 8, PHOTOMETRIC_MINISBLACK, noise, "number 40000"},
        {"group-4-of-grey", COMPRESSION_CCITTFAX4, 1, 8, PHOTOMETRIC_MINISBLACK, noise,
         "CCITT Group 4 (4), is read only for black-and-white pictures; this one has 8 bits"},
        {"rle-of-rgb", COMPRESSION_CCITTRLE, 3, 8, PHOTOMETRIC_RGB, noise, "CCITT RLE (2), is read only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = fixture::tiffSaying(23, 17, c.compression, c.samples, c.bits, c.photometric, c.strip);
        const size_t n = size_t(file.size());
        KitFileInfo info;
        EXPECT_EQ(codec::ReadInfo(bytes(file), n, info), kitFormatNotSupported);
        EXPECT_EQ(info.compression, c.compression);
        QImage whole;
        EXPECT_EQ(codec::Decode(bytes(file), n, 1, whole), kitFormatNotSupported);
        fixtures::Gather rows;
        EXPECT_EQ(codec::DecodeRows(bytes(file), n, 1, rows), kitFormatNotSupported);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".tif"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
        f.close();
        for (const auto& [way, got] : fixture::EveryLoad(path)) {
            SCOPED_TRACE(way);
            EXPECT_EQ(got.code, kitFormatNotSupported);
        }
        EXPECT_TRUE(RefusalText(path).contains(QString::fromLatin1(c.named))) << RefusalText(path).toStdString();
    }
    // A compression that is read tells no reason.
    const QString listed = dir.filePath(QStringLiteral("listed.tif"));
    ASSERT_TRUE(writeTiff(listed, {"listed", Pix::Bilevel, COMPRESSION_CCITTFAX4}));
    EXPECT_EQ(RefusalText(listed), QString());
}

// A TIFF of samples libtiff does not convert (32-bit floating point) is refused as a
// format not supported, its size still read.
TEST_F(Tiff, SamplesOfAKindNotConvertedAreRefused)
{
    const QString path = dir.filePath(QStringLiteral("float.tif"));
    TIFF* t = started(path, 4, 2, 1, 32, PHOTOMETRIC_MINISBLACK);
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    const float row[4] = {0.f, 0.25f, 0.5f, 1.f};
    ASSERT_GE(TIFFWriteScanline(t, const_cast<float*>(row), 0, 0), 0);
    ASSERT_GE(TIFFWriteScanline(t, const_cast<float*>(row), 1, 0), 0);
    TIFFClose(t);
    const QByteArray file = readAll(path);
    QImage img;
    EXPECT_EQ(codec::Decode(bytes(file), size_t(file.size()), 1, img), kitFormatNotSupported);
    Picture pic;
    pic.SetFileName(path);
    EXPECT_EQ(pic.ResultCode(), kitFormatNotSupported);
}

// A file may say any number of bits a sample and samples a pixel, each up to 65535: their
// product passes an int, and the picture is refused, not read as some other depth.
TEST_F(Tiff, BitsAndSamplesPastAnyDepthAreRefused)
{
    QByteArray d("II*\0\x08\0\0\0", 8);
    auto put = [&d](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            d += char(v >> (8 * i));
    };
    const uint32_t entries[][3] = {{256, 4, 23}, {257, 4, 17},    {258, 3, 65287}, {259, 3, 1}, {262, 3, 1},
                                   {273, 4, 0},  {277, 3, 63233}, {278, 4, 17},    {279, 4, 4}};
    put(uint32_t(std::size(entries)), 2);
    for (const auto& e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(1, 4);
        put(e[2], 4);
    }
    put(0, 4);
    const size_t n = size_t(d.size());
    KitFileInfo info;
    const int32_t rc = codec::ReadInfo(bytes(d), n, info);
    EXPECT_NE(rc, kitOK);
    EXPECT_TRUE(info.bitsPerPixel == 0 || info.bitsPerPixel == INT32_MAX) << info.bitsPerPixel;
    QImage whole;
    EXPECT_NE(codec::Decode(bytes(d), n, 1, whole), kitOK);
    fixtures::Gather rows;
    EXPECT_NE(codec::DecodeRows(bytes(d), n, 1, rows), kitOK);
}

// A waiting TIFF (or PNG) saved as a JPEG goes to the encoder row by row as it is
// decoded, never whole: the same file as the whole picture saved, its colour steps
// applied; a failure of the encoder fails the save.
TEST_F(Tiff, AWaitingPhotoSavedAsAJpegIsTheWholePicturesJpeg)
{
    const QString tif = dir.filePath(QStringLiteral("waiting.tif"));
    ASSERT_TRUE(writeTiff(tif, {"waiting", Pix::Rgb, COMPRESSION_LZW}));
    const QString png = dir.filePath(QStringLiteral("waiting.png"));
    QImage decoded;
    const QByteArray tiffBytes = readAll(tif);
    ASSERT_EQ(codec::Decode(bytes(tiffBytes), size_t(tiffBytes.size()), 1, decoded), kitOK);
    ASSERT_TRUE(decoded.save(png, "PNG"));
    for (const QString& path : {tif, png}) {
        SCOPED_TRACE(path.toStdString());
        auto saved = [&](bool waiting, const QString& out) {
            Picture::ClearDecodeCache(); // a kept whole decode would serve the waiting load
            Picture p;
            p.SetDeferredLoad(waiting);
            p.SetFileName(path);
            EXPECT_EQ(p.IsDeferred(), waiting);
            if (!waiting)
                (void)p.Handle();
            p.Negate();
            EXPECT_EQ(p.IsDeferred(), waiting);
            p.SetSaveFileName(out);
            p.SetSaveFileType(kitFileJpeg);
            p.Save();
            EXPECT_EQ(p.IsDeferred(), waiting) << "a waiting photo is not decoded whole to be saved";
            return p.ResultCode();
        };
        const QString rows = dir.filePath(QStringLiteral("rows.jpg")),
                      whole = dir.filePath(QStringLiteral("whole.jpg"));
        ASSERT_EQ(saved(true, rows), kitOK);
        ASSERT_EQ(saved(false, whole), kitOK);
        EXPECT_EQ(readAll(rows), readAll(whole));
        codec::SetJpegEncodeFaultHook([](int row) { return row == 3; });
        EXPECT_EQ(saved(true, dir.filePath(QStringLiteral("failed.jpg"))), kitWriteError);
        codec::SetJpegEncodeFaultHook(nullptr);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("failed.jpg"))));
    }
}
