#include "platform/imaging/PngReader.h"

#include "platform/imaging/ByteIn.h"
#include "platform/imaging/PixelMemory.h"

#include <QScopeGuard>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <png.h>
#include <zlib.h>
}

namespace imaging::codec {

namespace {

// Pixels of straight (not premultiplied) alpha put on white.
void rowOnWhite(uint32_t* p, int w)
{
    for (int x = 0; x < w; ++x) {
        const uint32_t v = p[x];
        const uint32_t a = v >> 24;
        if (a == 255)
            continue;
        const uint32_t ia = 255 - a;
        const uint32_t r = (((v >> 16) & 255) * a + 255 * ia + 127) / 255;
        const uint32_t g = (((v >> 8) & 255) * a + 255 * ia + 127) / 255;
        const uint32_t b = ((v & 255) * a + 255 * ia + 127) / 255;
        p[x] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
}

void onWhite(QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        rowOnWhite(reinterpret_cast<uint32_t*>(img.scanLine(y)), img.width());
}

uint32_t be32(const uchar* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void putBe32(QByteArray& a, uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    a.append(b, 4);
}

// The profile of a PNG's iCCP chunk (empty when there is none, it is damaged or larger
// than the outputs carry); with tooLarge, only whether it is an RGB one that is larger.
void pngReadProfile(const uchar* data, size_t len, QByteArray& icc, bool* tooLarge = nullptr)
{
    // One byte more than the largest kept tells a larger one.
    const size_t kMaxProfile = size_t(kMaxColorProfileBytes) + 1;
    for (size_t pos = 8; pos + 12 <= len;) {
        const size_t n = be32(data + pos);
        const uchar* type = data + pos + 4;
        if (n > len - pos - 12 || std::memcmp(type, "IDAT", 4) == 0)
            return;
        if (std::memcmp(type, "iCCP", 4) == 0) {
            const uchar* c = type + 4;
            const uchar* nul = static_cast<const uchar*>(std::memchr(c, 0, std::min<size_t>(n, 80)));
            if (!nul || size_t(nul - c) + 2 > n || nul[1] != 0)
                return;
            z_stream z{};
            if (inflateInit(&z) != Z_OK)
                return;
            z.next_in = const_cast<Bytef*>(nul + 2);
            z.avail_in = uInt(n - size_t(nul - c) - 2);
            std::vector<uchar> prof(4096);
            int rc = Z_OK;
            while (rc == Z_OK) {
                if (z.total_out == prof.size()) {
                    if (prof.size() >= kMaxProfile)
                        break;
                    prof.resize(std::min(prof.size() * 2, kMaxProfile));
                }
                z.next_out = prof.data() + z.total_out;
                z.avail_out = uInt(prof.size() - z.total_out);
                rc = inflate(&z, Z_NO_FLUSH);
            }
            const size_t got = z.total_out;
            inflateEnd(&z);
            if (tooLarge)
                *tooLarge = got > size_t(kMaxColorProfileBytes) && RgbProfile(prof.data(), got);
            else if (rc == Z_STREAM_END)
                KeepRgbProfile(prof.data(), got, icc);
            return;
        }
        pos += n + 12;
    }
}

// A PNG with an iCCP chunk holding the profile, placed right after the header.
bool pngAddProfile(QByteArray& png, const QByteArray& icc)
{
    uLongf zlen = compressBound(uLong(icc.size()));
    std::vector<Bytef> z(zlen);
    if (compress2(z.data(), &zlen, reinterpret_cast<const Bytef*>(icc.constData()), uLong(icc.size()), 9) != Z_OK)
        return false;
    QByteArray body("iCCPICC profile", 15);
    body.append('\0').append('\0');
    body.append(reinterpret_cast<const char*>(z.data()), qsizetype(zlen));
    QByteArray chunk;
    putBe32(chunk, uint32_t(body.size() - 4));
    chunk.append(body);
    putBe32(chunk, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    constexpr int kAfterHeader = 8 + 4 + 4 + 13 + 4;
    if (png.size() < kAfterHeader)
        return false;
    png.insert(kAfterHeader, chunk);
    return true;
}

// The whole decode leaves a gamma within a few percent of the standard one alone.
bool gammaOfItsOwn(int64_t gamma)
{
    return !(gamma * 11 / 5 >= 97000 && gamma * 11 / 5 <= 103000);
}

// Whether the chunks of a PNG before its picture data give it a gamma the whole decode
// corrects, as libpng reads them: a gAMA chunk in its range before the palette, unless an
// sRGB chunk sets the standard gamma instead.
bool pngOwnGamma(const uchar* data, size_t len)
{
    int64_t gamma = -1;
    bool srgb = false;
    for (size_t pos = 8; pos + 12 <= len;) {
        const size_t n = be32(data + pos);
        const uchar* type = data + pos + 4;
        if (n > len - pos - 12 || std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "PLTE", 4) == 0)
            break;
        if (std::memcmp(type, "gAMA", 4) == 0 && n == 4 && gamma < 0)
            gamma = be32(type + 4);
        srgb = srgb || std::memcmp(type, "sRGB", 4) == 0;
        pos += n + 12;
    }
    return !srgb && gamma >= 16 && gamma <= 625000000 && gammaOfItsOwn(gamma);
}

bool pngText(const uchar* type)
{
    return std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0;
}

// What the chunks of a PNG in memory say, read before libpng reads them.
struct PngChunks {
    // A chunk other than the picture data says it runs past the end of the file: libpng
    // would allocate (and clear) what it says before it finds the data short.
    bool cut = false;
    bool compressedText = false; // it has text chunks libpng would inflate
};

// Whether the chunk of n bytes at type holds compressed text.
bool pngCompressedText(const uchar* type, size_t n)
{
    if (std::memcmp(type, "zTXt", 4) == 0)
        return true;
    if (std::memcmp(type, "iTXt", 4) != 0)
        return false;
    const uchar* keyword = type + 4;
    const auto* nul = static_cast<const uchar*>(std::memchr(keyword, 0, std::min<size_t>(n, 80)));
    return !nul || size_t(nul - keyword) + 1 >= n || nul[1] != 0;
}

PngChunks pngChunks(ByteIn& in)
{
    PngChunks c;
    const size_t len = in.Size();
    // A chunk's length and type, and as much of it as tells compressed text.
    uchar head[8 + 82];
    for (size_t pos = 8; pos + 8 <= len;) {
        const size_t want = std::min(sizeof head, len - pos);
        if (!in.ReadAt(pos, head, want)) {
            c.cut = true;
            break;
        }
        const size_t n = be32(head);
        const uchar* type = head + 4;
        if (n > len - pos - 8 || len - pos - 8 - n < 4) {
            // Picture data cut short is for the decoder to find.
            c.cut = std::memcmp(type, "IDAT", 4) != 0;
            break;
        }
        c.compressedText = c.compressedText || pngCompressedText(type, n);
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        pos += n + 12;
    }
    return c;
}

// The PNG without its text chunks, which no decode uses: libpng would inflate every
// compressed one, however many. (A decode of rows passes over them itself.)
QByteArray pngWithoutText(const uchar* data, size_t len)
{
    QByteArray out(reinterpret_cast<const char*>(data), 8);
    size_t pos = 8;
    while (pos + 12 <= len) {
        const size_t n = be32(data + pos);
        if (n > len - pos - 12)
            break;
        if (!pngText(data + pos + 4))
            out.append(reinterpret_cast<const char*>(data + pos), qsizetype(n + 12));
        pos += n + 12;
    }
    out.append(reinterpret_cast<const char*>(data + pos), qsizetype(len - pos));
    return out;
}

// What the header of a PNG says: its fields from its first bytes (data), its gamma and
// profile from its chunks.
int32_t pngInfo(const uchar* data, size_t len, const uchar* chunks, size_t chunksLen, KitFileInfo& info,
                QByteArray* icc)
{
    if (len < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return kitReadError;
    auto be = [&](size_t o) {
        return int64_t(data[o]) << 24 | int64_t(data[o + 1]) << 16 | int64_t(data[o + 2]) << 8 | data[o + 3];
    };
    const int64_t w = be(16), h = be(20);
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX)
        return kitReadError;
    info.fileType = kitFilePng;
    info.width = static_cast<int32_t>(w);
    info.height = static_cast<int32_t>(h);
    info.bitsPerPixel = 24;
    if (len >= 29)
        info.interlaced = data[28] != 0;
    info.ownGamma = pngOwnGamma(chunks, chunksLen);
    if (icc)
        pngReadProfile(chunks, chunksLen, *icc);
    return kitOK;
}

// A PNG read where it lies, in order, without its text chunks (as pngWithoutText leaves it).
struct Untexted {
    ByteIn* in;
    size_t pos = 0, left = 8; // where the next byte is, and those left of its chunk
    bool tail = false;        // what is left follows the last whole chunk
};

ssize_t untextedRead(void* cookie, char* to, size_t n)
{
    auto& u = *static_cast<Untexted*>(cookie);
    const size_t len = u.in->Size();
    size_t done = 0;
    while (done < n) {
        if (u.left == 0) {
            if (u.tail)
                break;
            uchar head[8];
            size_t chunk = 0;
            if (u.pos + 12 <= len) {
                if (!u.in->ReadAt(u.pos, head, sizeof head))
                    return -1;
                chunk = be32(head);
            }
            if (u.pos + 12 > len || chunk > len - u.pos - 12) {
                u.tail = true;
                u.left = len - u.pos;
                continue;
            }
            if (pngText(head + 4)) {
                u.pos += chunk + 12;
                continue;
            }
            u.left = chunk + 12;
        }
        const size_t take = std::min(n - done, std::min(u.left, len - u.pos));
        if (take == 0)
            break;
        if (!u.in->ReadAt(u.pos, to + done, take))
            return -1;
        done += take;
        u.pos += take;
        u.left -= take;
    }
    return ssize_t(done);
}

// The chunks of a PNG before its picture data that tell its gamma and colour profile
// (its palette's place kept by an empty one), after its signature: as the readers of
// those read the whole file. A chunk of them larger than this ends them, as one cut short would.
constexpr size_t kPngHeadChunkMost = size_t(64) << 20;
QByteArray pngHead(ByteIn& in)
{
    QByteArray out;
    const size_t len = in.Size();
    uchar head[8];
    if (len < 8 || !in.ReadAt(0, head, 8))
        return out;
    out.append(reinterpret_cast<const char*>(head), 8);
    for (size_t pos = 8; pos + 12 <= len;) {
        if (!in.ReadAt(pos, head, 8))
            break;
        const size_t n = be32(head);
        const char* type = reinterpret_cast<const char*>(head + 4);
        if (n > len - pos - 12 || std::memcmp(type, "IDAT", 4) == 0)
            break;
        if (std::memcmp(type, "PLTE", 4) == 0) {
            out.append("\0\0\0\0PLTE\0\0\0\0", 12);
        } else if (std::memcmp(type, "gAMA", 4) == 0 || std::memcmp(type, "sRGB", 4) == 0 ||
                   std::memcmp(type, "iCCP", 4) == 0) {
            const qsizetype at = out.size();
            if (n > kPngHeadChunkMost)
                break;
            out.resize(at + qsizetype(n + 12));
            if (!in.ReadAt(pos, out.data() + at, n + 12)) {
                out.resize(at);
                break;
            }
        }
        pos += n + 12;
    }
    return out;
}

int32_t pngDecode(ByteIn& in, QImage& out, QByteArray* icc)
{
    const PngChunks chunks = pngChunks(in);
    if (chunks.cut)
        return kitReadError;
    const uchar* data = in.Memory();
    size_t len = in.Size();
    QByteArray untexted;
    if (data && chunks.compressedText) {
        untexted = pngWithoutText(data, len);
        data = reinterpret_cast<const uchar*>(untexted.constData());
        len = size_t(untexted.size());
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // A file is read through a stream that passes over its text chunks.
    Untexted u{&in};
    in.Seek(0);
    std::FILE* stream = nullptr;
    const auto closeStream = qScopeGuard([&] {
        if (stream)
            std::fclose(stream);
    });
    if (!data) {
        stream = fopencookie(&u, "r", cookie_io_functions_t{untextedRead, nullptr, nullptr, nullptr});
        if (!stream)
            return kitOutOfMemory;
    }
    if (data ? !png_image_begin_read_from_memory(&image, data, len) : !png_image_begin_read_from_stdio(&image, stream))
        return kitReadError;
    image.format = PNG_FORMAT_BGRA;
    // 16-bit samples without a gamma or sRGB chunk are sRGB, as every viewer shows them.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (!SizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return kitOutOfMemory;
    }
    out = NewPixels(static_cast<int>(image.width), static_cast<int>(image.height));
    if (out.isNull()) {
        png_image_free(&image);
        return kitOutOfMemory;
    }
    if (!png_image_finish_read(&image, nullptr, out.bits(), static_cast<png_int_32>(out.bytesPerLine()), nullptr)) {
        png_image_free(&image);
        out = QImage();
        return kitReadError;
    }
    onWhite(out);
    if (icc) {
        const QByteArray head = data ? QByteArray() : pngHead(in);
        if (data)
            pngReadProfile(data, len, *icc);
        else
            pngReadProfile(reinterpret_cast<const uchar*>(head.constData()), size_t(head.size()), *icc);
    }
    return kitOK;
}

int32_t pngEncode(const QImage& img, const QByteArray& icc, QByteArray& out)
{
    const int w = img.width(), h = img.height();
    std::vector<uchar> rgb(size_t(w) * 3 * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uchar* d = rgb.data() + size_t(y) * 3 * size_t(w);
        for (int x = 0; x < w; ++x, d += 3) {
            d[0] = uchar(s[x] >> 16);
            d[1] = uchar(s[x] >> 8);
            d[2] = uchar(s[x]);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    // With a profile of its own the picture is not marked as sRGB.
    if (!icc.isEmpty())
        image.flags |= PNG_IMAGE_FLAG_COLORSPACE_NOT_sRGB;
    char* buf = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buf, &size);
    if (!f)
        return kitOutOfMemory;
    const int ok = png_image_write_to_stdio(&image, f, 0, rgb.data(), w * 3, nullptr);
    png_image_free(&image);
    const bool closed = std::fclose(f) == 0;
    bool done = ok && closed;
    if (done) {
        out = QByteArray(buf, static_cast<qsizetype>(size));
        if (!icc.isEmpty())
            done = pngAddProfile(out, icc);
    }
    std::free(buf);
    return done ? kitOK : kitWriteError;
}

// The rows of a whole picture handed to a sink, as a row decode would hand them.
int32_t feedRows(const QImage& img, RowSink& sink)
{
    if (!sink.Begin(img.width(), img.height()))
        return kitOutOfMemory;
    const QRect asked = sink.Wanted();
    const QRect want = asked.isEmpty() ? img.rect() : asked.intersected(img.rect());
    for (int y = want.top(); y <= want.bottom(); ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(img.constScanLine(y)) + want.left();
        std::copy(s, s + want.width(), sink.Row(y));
        sink.RowDone(y);
    }
    return kitOK;
}

void pngReadData(png_structp png, png_bytep out, size_t n)
{
    auto* in = static_cast<ByteIn*>(png_get_io_ptr(png));
    size_t got = 0;
    if (n > in->Size() - in->At() || !in->Read(out, n, got) || got != n)
        png_error(png, "truncated");
}

void pngFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarn(png_structp, png_const_charp)
{}

// What the row decode of a PNG needs between its calls that may fail.
struct PngRows {
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint32_t* row = nullptr;
    bool whole = false; // the picture is decoded whole instead
};

// Decodes a PNG row by row as the whole decode would (the same transformations to
// 8-bit BGRA, on white). A picture the whole decode would change the gamma of, or an
// interlaced one, is left to the whole decode (rows.whole). No C++ object
// with a destructor lives in this frame, which a failure leaves by longjmp.
int32_t pngRowDecode(ByteIn* in, RowSink* sink, PngRows* r)
{
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
    if (!r->png)
        return kitOutOfMemory;
    r->info = png_create_info_struct(r->png);
    if (!r->info)
        return kitOutOfMemory;
    if (setjmp(png_jmpbuf(r->png)))
        return kitReadError;
    png_set_read_fn(r->png, in, pngReadData);
    // Text chunks are passed over unread (a compressed one would be inflated), and
    // libpng keeps few other chunks it does not know.
    static const png_byte kText[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_NEVER, kText, 3);
    png_set_chunk_cache_max(r->png, 128);
    png_read_info(r->png, r->info);
    const png_uint_32 w = png_get_image_width(r->png, r->info), h = png_get_image_height(r->png, r->info);
    const int depth = png_get_bit_depth(r->png, r->info), type = png_get_color_type(r->png, r->info);
    png_fixed_point gamma = 0;
    const bool ownGamma = png_get_gAMA_fixed(r->png, r->info, &gamma) != 0 && gammaOfItsOwn(gamma);
    if (ownGamma || png_get_interlace_type(r->png, r->info) != PNG_INTERLACE_NONE) {
        if (SizeProduct({w, h, 4}) > kMaxWholeDecodeBytes)
            return kitOutOfMemory;
        r->whole = true;
        return kitOK;
    }
    if (!SizeAllowed(w, h))
        return kitOutOfMemory;
    if (depth == 16)
        png_set_scale_16(r->png);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(r->png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(r->png);
    if (png_get_valid(r->png, r->info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(r->png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r->png);
    png_set_bgr(r->png);
    png_set_filler(r->png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(r->png, r->info);
    if (png_get_rowbytes(r->png, r->info) != size_t(w) * 4)
        return kitReadError;
    if (!sink->Begin(int(w), int(h)))
        return kitOutOfMemory;
    r->row = static_cast<uint32_t*>(std::malloc(size_t(w) * 4));
    if (!r->row)
        return kitOutOfMemory;
    const QRect all(0, 0, int(w), int(h));
    const QRect asked = sink->Wanted();
    const QRect want = asked.isEmpty() ? all : asked.intersected(all);
    for (int y = 0; y < int(h); ++y) {
        png_read_row(r->png, reinterpret_cast<png_bytep>(r->row), nullptr);
        rowOnWhite(r->row, int(w));
        OfferRow(*sink, want, y, r->row);
    }
    return kitOK;
}

int32_t pngRows(ByteIn& in, RowSink& sink)
{
    if (pngChunks(in).cut)
        return kitReadError;
    in.Seek(0);
    PngRows r;
    int32_t rc = pngRowDecode(&in, &sink, &r);
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    std::free(r.row);
    if (rc == kitOK && r.whole) {
        QImage img;
        rc = pngDecode(in, img, nullptr);
        if (rc == kitOK)
            rc = feedRows(img, sink);
    }
    return rc;
}

// Whether the picture carries an RGB colour profile larger than the outputs carry.
bool pngProfileTooLarge(const uchar* data, size_t len)
{
    QByteArray none;
    bool tooLarge = false;
    pngReadProfile(data, len, none, &tooLarge);
    return tooLarge;
}

} // namespace

int32_t EncodePng(const QImage& img, QByteArray& out, const QByteArray& icc)
{
    return pngEncode(img, icc, out);
}

namespace {
bool pngMagic(const uchar* d, size_t n)
{
    return n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0;
}

int32_t pngFileInfo(const Source& from, KitFileInfo& info, QByteArray* icc)
{
    if (!from.file)
        return pngInfo(from.data, from.len, from.data, from.len, info, icc);
    ByteIn in(*from.file);
    uchar fields[29];
    const size_t n = std::min(in.Size(), sizeof fields);
    if (!in.ReadAt(0, fields, n))
        return kitReadError;
    const QByteArray head = pngHead(in);
    return pngInfo(fields, n, reinterpret_cast<const uchar*>(head.constData()), size_t(head.size()), info, icc);
}

int32_t pngFileRows(const Source& from, int, RowSink& sink, int)
{
    ByteIn in(from);
    return pngRows(in, sink);
}

int32_t pngWhole(const Source& from, int, QImage& out, QByteArray* icc)
{
    ByteIn in(from);
    return pngDecode(in, out, icc);
}
} // namespace

const Reader kPngReader{.kind = Kind::Png,
                        .magic = pngMagic,
                        .signature = true,
                        .info = pngFileInfo,
                        .rows = pngFileRows,
                        .whole = pngWhole,
                        .profileTooLarge = pngProfileTooLarge};

} // namespace imaging::codec
