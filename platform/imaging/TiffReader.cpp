#include "platform/imaging/TiffReader.h"

#include "platform/imaging/PixelMemory.h"

#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <tiffio.h>

namespace imaging::codec {

namespace {

// ---- the file, as libtiff reads it: its bytes in memory, or the open file ----------
// read where it lies, a strip or a tile at a time.
struct TiffSource {
    const uchar* data = nullptr;    // the bytes in memory, or
    const OpenFile* file = nullptr; // the open file
    uint64_t len = 0, pos = 0;
    // The first bytes, enough for the signature.
    bool Head(uchar* to, size_t n) const
    {
        if (len < n)
            return false;
        if (data) {
            std::memcpy(to, data, n);
            return true;
        }
        return file->ReadAt(0, to, n);
    }
};

tmsize_t srcRead(thandle_t h, void* buf, tmsize_t n)
{
    auto* f = static_cast<TiffSource*>(h);
    if (n <= 0 || f->pos >= f->len)
        return 0;
    const uint64_t take = std::min<uint64_t>(uint64_t(n), f->len - f->pos);
    if (f->data) {
        std::memcpy(buf, f->data + f->pos, size_t(take));
    } else if (!f->file->ReadAt(int64_t(f->pos), buf, size_t(take))) {
        // Nothing read, and libtiff fails the decode (a -1 it would take for a count, and
        // clear the byte before its buffer).
        return 0;
    }
    f->pos += take;
    return tmsize_t(take);
}

tmsize_t srcWrite(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t srcSeek(thandle_t h, toff_t off, int whence)
{
    auto* f = static_cast<TiffSource*>(h);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = f->pos;
    else if (whence == SEEK_END)
        base = f->len;
    if (off > UINT64_MAX - base)
        return toff_t(-1);
    f->pos = base + off;
    return f->pos;
}

int srcClose(thandle_t)
{
    return 0;
}

toff_t srcSize(thandle_t h)
{
    return static_cast<TiffSource*>(h)->len;
}

// Bytes in memory serve as the file's map: strips are decoded from them where they lie.
// An open file has none: each strip is read as the decode comes to it.
int srcMap(thandle_t h, void** base, toff_t* size)
{
    auto* f = static_cast<TiffSource*>(h);
    if (!f->data)
        return 0;
    *base = const_cast<uchar*>(f->data);
    *size = f->len;
    return 1;
}

void srcUnmap(thandle_t, void*, toff_t)
{}

// Warnings and errors are the handle's own, and said nowhere: the result code tells.
int quiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct Tiff {
    TiffSource file;
    TIFF* tif = nullptr;
    // The bytes in memory, or the open file.
    explicit Tiff(const Source& from)
        : file{from.file ? nullptr : from.data, from.file, from.file ? uint64_t(from.file->Size()) : from.len, 0}
    {}
    ~Tiff()
    {
        if (tif)
            TIFFClose(tif);
    }
    Tiff(const Tiff&) = delete;
    Tiff& operator=(const Tiff&) = delete;
};

bool open(Tiff& t)
{
    TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
    if (!o)
        return false;
    TIFFOpenOptionsSetErrorHandlerExtR(o, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(o, quiet, nullptr);
    // No single allocation of libtiff's (a strip, a tile, a directory's arrays) beyond
    // what a decode may hold at all.
    TIFFOpenOptionsSetMaxSingleMemAlloc(o, tmsize_t(kMaxWholeDecodeBytes));
    t.tif =
        TIFFClientOpenExt("photo", "r", &t.file, srcRead, srcWrite, srcSeek, srcClose, srcSize, srcMap, srcUnmap, o);
    TIFFOpenOptionsFree(o);
    return t.tif != nullptr;
}

// The compressions read: those cameras, scanners and photo tools write, whose decoders
// hold no more than a strip or a tile says. CCITT's are for pictures of one bit a pixel.
// Every other (JBIG, old-style JPEG, PixarLog, SGILog, ...) is refused at its header:
// some of their decoders allocate what their own data claims, past any limit of ours.
bool listedCompression(uint16_t compression, bool bilevel)
{
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_JPEG: return true;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return bilevel;
    default: return false;
    }
}

// How the first directory's picture is read: a band of rows at a time, each a strip
// (several, for strips of few rows) or a row of tiles.
struct Layout {
    uint32_t width = 0, height = 0;
    uint32_t bandRows = 0;
};

// The smallest band worth a read of its own: strips of a row or a few are read
// together up to this many pixels.
constexpr int64_t kBandPixels = int64_t(1) << 18;

int32_t readLayout(TIFF* tif, Layout& l, KitFileInfo& info)
{
    uint32_t w = 0, h = 0;
    uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) || w == 0 || h == 0 ||
        w > uint32_t(INT32_MAX) || h > uint32_t(INT32_MAX))
        return kitReadError;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    info.fileType = kitFileTiff;
    info.width = int32_t(w);
    info.height = int32_t(h);
    // Both are 16-bit fields a file may set as it likes: their product can pass an int.
    info.bitsPerPixel = int32_t(std::min<int64_t>(int64_t(bits) * samples, INT32_MAX));
    info.compression = compression;
    if (!listedCompression(compression, bits == 1 && samples == 1))
        return kitFormatNotSupported;
    l.width = w;
    l.height = h;
    // What libtiff holds to decode a band: a strip or a tile, of every plane when
    // they lie apart; and the band's pixels.
    const int64_t planes = planar == PLANARCONFIG_SEPARATE ? std::max<int64_t>(samples, 1) : 1;
    int64_t piece = 0;
    if (TIFFIsTiled(tif)) {
        uint32_t tw = 0, th = 0;
        if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw) || !TIFFGetField(tif, TIFFTAG_TILELENGTH, &th) || tw == 0 ||
            th == 0)
            return kitReadError;
        l.bandRows = std::min(th, h);
        piece = int64_t(std::min<uint64_t>(TIFFTileSize64(tif), uint64_t(INT64_MAX / 256)));
    } else {
        uint32_t rows = h;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
        rows = std::clamp<uint32_t>(rows, 1, h);
        const int64_t few = std::max<int64_t>(1, kBandPixels / w);
        if (rows < few)
            rows = uint32_t(std::min<int64_t>(h, (few + rows - 1) / rows * rows));
        l.bandRows = rows;
        piece = int64_t(std::min<uint64_t>(TIFFStripSize64(tif), uint64_t(INT64_MAX / 256)));
    }
    const int64_t strips = SizeProduct({piece, planes}), pixels = SizeProduct({w, l.bandRows, 4});
    info.bandBytes = strips > INT64_MAX - pixels ? INT64_MAX : strips + pixels;
    char why[1024];
    if (!TIFFRGBAImageOK(tif, why))
        return kitFormatNotSupported;
    return kitOK;
}

// Pixels of libtiff's packed ABGR put on white, as Format_RGB32: its colour samples
// premultiplied by their alpha, or straight.
void toRgb32(const uint32_t* in, uint32_t* out, int n, bool alpha, bool straight)
{
    for (int x = 0; x < n; ++x) {
        const uint32_t v = in[x];
        uint32_t r = TIFFGetR(v), g = TIFFGetG(v), b = TIFFGetB(v);
        const uint32_t a = TIFFGetA(v);
        if (alpha && a != 255) {
            const uint32_t ia = 255 - a;
            if (straight) {
                r = (r * a + 255 * ia + 127) / 255;
                g = (g * a + 255 * ia + 127) / 255;
                b = (b * a + 255 * ia + 127) / 255;
            } else {
                r = std::min<uint32_t>(r + ia, 255);
                g = std::min<uint32_t>(g + ia, 255);
                b = std::min<uint32_t>(b + ia, 255);
            }
        }
        out[x] = 0xff000000u | r << 16 | g << 8 | b;
    }
}

// libtiff puts a 16-bit grey pixel as its grey alone, dropping an alpha sample beside
// it: this puts it as libtiff puts an 8-bit one, the high byte of each sample, the grey
// as it is and the alpha in the pixel's top byte.
void putGreyAlpha16(TIFFRGBAImage* img, uint32_t* cp, uint32_t, uint32_t, uint32_t w, uint32_t h, int32_t fromskew,
                    int32_t toskew, unsigned char* pp)
{
    const size_t step = size_t(img->samplesperpixel) * 2;
    uint32_t** grey = img->BWmap;
    for (; h > 0; --h) {
        for (uint32_t x = 0; x < w; ++x, pp += step) {
            uint16_t v[2];
            std::memcpy(v, pp, sizeof v);
            *cp++ = (grey[v[0] >> 8][0] & 0x00ffffffu) | uint32_t(v[1] >> 8) << 24;
        }
        cp += toskew;
        pp += int64_t(fromskew) * int64_t(step);
    }
}

} // namespace

bool TiffMagic(const uchar* d, size_t n)
{
    return n >= 4 && (std::memcmp(d, "II*\0", 4) == 0 || std::memcmp(d, "MM\0*", 4) == 0 ||
                      std::memcmp(d, "II+\0", 4) == 0 || std::memcmp(d, "MM\0+", 4) == 0);
}

namespace {
// Opens the TIFF in data and reads how its first directory's picture is read.
int32_t openLayout(Tiff& t, Layout& l, KitFileInfo& info)
{
    uchar magic[4];
    if (!t.file.Head(magic, sizeof magic) || !TiffMagic(magic, sizeof magic))
        return kitUnknownFileType;
    if (!open(t))
        return kitReadError;
    return readLayout(t.tif, l, info);
}
} // namespace

namespace {
int32_t headerOf(Tiff& t, KitFileInfo& info)
{
    info = KitFileInfo{};
    Layout l;
    const int32_t rc = openLayout(t, l, info);
    if (rc == kitReadError || rc == kitUnknownFileType)
        info = KitFileInfo{};
    return rc;
}

int32_t decodeRows(Tiff& t, RowSink& sink)
{
    Layout l;
    KitFileInfo info;
    if (const int32_t rc = openLayout(t, l, info))
        return rc;
    if (!DecodeFits(info, 1))
        return kitOutOfMemory;
    char why[1024];
    TIFFRGBAImage img{};
    if (!TIFFRGBAImageBegin(&img, t.tif, 1, why))
        return kitFormatNotSupported;
    // The rows as they lie in the file, whatever its orientation says (as a JPEG's
    // are, whatever its metadata says).
    img.req_orientation = img.orientation;
    const bool alpha = img.alpha != 0;
    const bool grey = img.photometric == PHOTOMETRIC_MINISBLACK || img.photometric == PHOTOMETRIC_MINISWHITE;
    if (grey && alpha && img.isContig && img.bitspersample == 16 && img.samplesperpixel >= 2 && img.BWmap)
        img.put.contig = putGreyAlpha16;
    // libtiff premultiplies every alpha it puts but that of grey samples lying together,
    // which it gives as the file holds them.
    const bool straight = grey && img.isContig && img.alpha == EXTRASAMPLE_UNASSALPHA;
    int32_t rc = kitOK;
    std::vector<uint32_t> band;
    try {
        band.resize(size_t(l.width) * l.bandRows);
    } catch (const std::bad_alloc&) {
        rc = kitOutOfMemory;
    }
    if (rc == kitOK && !sink.Begin(int(l.width), int(l.height)))
        rc = kitOutOfMemory;
    if (rc == kitOK) {
        const QRect all(0, 0, int(l.width), int(l.height));
        const QRect asked = sink.Wanted();
        const QRect want = asked.isEmpty() ? all : asked.intersected(all);
        for (uint32_t top = 0; top < l.height && rc == kitOK; top += l.bandRows) {
            const uint32_t rows = std::min(l.bandRows, l.height - top);
            img.row_offset = int(top);
            img.col_offset = 0;
            if (!TIFFRGBAImageGet(&img, band.data(), l.width, rows)) {
                rc = kitReadError;
                break;
            }
            for (uint32_t i = 0; i < rows; ++i) {
                const int y = int(top + i);
                if (y < want.top() || y > want.bottom())
                    continue;
                toRgb32(band.data() + size_t(i) * l.width + want.left(), sink.Row(y), want.width(), alpha, straight);
                sink.RowDone(y);
            }
        }
    }
    TIFFRGBAImageEnd(&img);
    return rc;
}

} // namespace

QString TiffRefusal(const KitFileInfo& info)
{
    const bool bilevel = info.bitsPerPixel == 1;
    if (info.fileType != kitFileTiff || info.compression <= 0 || info.compression > 0xffff ||
        listedCompression(uint16_t(info.compression), bilevel))
        return {};
    const TIFFCodec* c = TIFFFindCODEC(uint16_t(info.compression));
    const QString name =
        (c && c->name ? QString::fromLatin1(c->name) + QStringLiteral(" (%1)") : QStringLiteral("number %1"))
            .arg(info.compression);
    if (listedCompression(uint16_t(info.compression), true))
        return QStringLiteral("The TIFF's compression, %1, is read only for black-and-white pictures; this one has "
                              "%2 bits a pixel.")
            .arg(name)
            .arg(info.bitsPerPixel);
    return QStringLiteral("The TIFF's compression, %1, is not one that is read: none, LZW, Deflate, PackBits, JPEG, "
                          "and CCITT for black-and-white pictures.")
        .arg(name);
}

namespace {
bool tiffNamed(int32_t format)
{
    switch (format) {
    case kitFmtTif:
    case kitFmtTifCcittRle:
    case kitFmtTifG3:
    case kitFmtTifG4:
    case kitFmtTifLzw:
    case kitFmtTifPackBits:
    case kitFmtTifJpeg:
    case kitFmtTifDeflate:
    case kitFmtTifG3TwoDim: return true;
    default: return false;
    }
}

// The type, size and depth of the first directory's picture, and bandBytes: what a
// decode of it holds at once. kitUnknownFileType for a picture of a kind the reader
// does not convert.
int32_t tiffInfo(const Source& from, KitFileInfo& info, QByteArray*)
{
    Tiff t(from);
    return headerOf(t, info);
}

// Decodes the first directory's picture row by row into the sink (Format_RGB32,
// transparent parts on white). One whose band does not fit the decode's limits is
// refused as out of memory before anything of it is allocated.
int32_t tiffRows(const Source& from, int, RowSink& sink, int)
{
    Tiff t(from);
    return decodeRows(t, sink);
}
} // namespace

const Reader kTiffReader{
    .kind = Kind::Tiff, .magic = TiffMagic, .named = tiffNamed, .info = tiffInfo, .rows = tiffRows};

} // namespace imaging::codec
