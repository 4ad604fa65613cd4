/*
 * Builds small image files in memory and rewrites or invents their size fields, so that a decoder
 * meets a huge picture in a few bytes. The JPEG and PNG start from the project's own encoders and
 * are patched in place; the GIF, BMP, TIFF and grey PNG are put together byte by byte. DataCap
 * lowers the process's data limit while a test decodes such a file. The loading helpers at the end
 * take a path, so the bytes must first be written to a file.
 */
#include "platform/imaging/tests/fixture_headers.h"

#include "platform/imaging/Codecs.h"
#include "platform/imaging/PictureView.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

extern "C" {
#include <zlib.h>
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TESSALY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// This test is nested because a preprocessor without __has_feature could not parse the call within
// the #elif itself.
#define TESSALY_SANITIZED 1
#endif
#endif

namespace fixture {

// The limit is for the whole process, so it is measured from what is mapped at this moment. If the
// status or the limit cannot be read, no cap is set and m_set stays false.
DataCap::DataCap(int headroomMiB)
{
#ifdef TESSALY_SANITIZED
    (void)headroomMiB;
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly) || getrlimit(RLIMIT_DATA, &m_old) != 0)
        return;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmData:")) {
            rlimit cap = m_old;
            // VmData is given in kB, hence the shift by 10: 20480 kB and a headroom of 512 MiB
            // give a cap of 532 MiB.
            cap.rlim_cur =
                (rlim_t(line.mid(7).trimmed().split(' ').at(0).toULongLong()) << 10) + (rlim_t(headroomMiB) << 20);
            // A soft limit above the hard one would make setrlimit fail. The hard limit itself is
            // left alone, so the destructor can raise the soft one again.
            if (m_old.rlim_max != RLIM_INFINITY)
                cap.rlim_cur = std::min(cap.rlim_cur, m_old.rlim_max);
            m_set = setrlimit(RLIMIT_DATA, &cap) == 0;
        }
#endif
}

DataCap::~DataCap()
{
    if (m_set)
        setrlimit(RLIMIT_DATA, &m_old);
}

namespace {

// Writes over bytes already there, high byte first; the array must reach at + 1. Only 16 bits are
// kept: 70000 would be written as 4464.
void putBe16(QByteArray& d, int at, int v)
{
    d[at] = char(v >> 8);
    d[at + 1] = char(v);
}

void putBe32(QByteArray& d, int at, uint32_t v)
{
    putBe16(d, at, int(v >> 16));
    putBe16(d, at + 2, int(v & 0xffff));
}

} // namespace

QImage detail(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // The mask brings sums outside a byte back into 0 to 255, negative ones too: at x = 0, y = 40
    // the blue is 200 - 280 = -80, which becomes 176.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y * 5) & 255, (200 + 9 * x - 7 * y) & 255));
    return img;
}

QByteArray jpegSaying(int w, int h, bool progressive)
{
    imaging::codec::JpegOptions opt;
    opt.progressive = progressive;
    QByteArray d;
    EXPECT_EQ(imaging::codec::EncodeJpeg(detail(16, 16), opt, d), imaging::kitOK);
    // Walks the segments from just after the two-byte start marker. The bound keeps the size
    // fields, up to at + 8, inside the data.
    for (int at = 2; at + 9 < d.size() && uchar(d[at]) == 0xFF;) {
        const int marker = uchar(d[at + 1]);
        if (marker >= 0xC0 && marker <= 0xC2) {
            // After the marker (2 bytes), the length (2) and the sample precision (1) come the
            // height and then the width, the reverse of the parameters' order.
            putBe16(d, at + 5, h);
            putBe16(d, at + 7, w);
            return d;
        }
        // A segment's length counts its own two bytes but not the marker's: one of length 16 at
        // offset 2 puts the next at 20.
        at += 2 + (uchar(d[at + 2]) << 8 | uchar(d[at + 3]));
    }
    ADD_FAILURE() << "no frame header";
    return {};
}

QByteArray pngSaying(uint32_t w, uint32_t h, bool interlaced, uint32_t gamma)
{
    QByteArray d;
    EXPECT_EQ(imaging::codec::EncodePng(detail(2, 2), d), imaging::kitOK);
    EXPECT_EQ(d.mid(12, 4), QByteArray("IHDR"));
    putBe32(d, 16, w);
    putBe32(d, 20, h);
    d[28] = interlaced ? 1 : 0;
    // The checksum covers the chunk's type and its 13 bytes of data, 17 from offset 12, so it has
    // to be made after the size and the interlacing are written.
    putBe32(d, 29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(d.constData()) + 12, 17)));
    if (gamma != 0) {
        QByteArray chunk(4 + 4 + 4 + 4, '\0');
        putBe32(chunk, 0, 4);
        chunk.replace(4, 4, "gAMA");
        putBe32(chunk, 8, gamma);
        putBe32(chunk, 12, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()) + 4, 8)));
        // Offset 33 is the first byte after the header chunk (29 and the four of its checksum).
        // The gamma must stand before the image data.
        d.insert(33, chunk);
        // The encoder marks its pictures as sRGB, which would set the standard gamma.
        const qsizetype srgb = d.indexOf("sRGB");
        // The name found is four bytes into its chunk, after the length. The 13 bytes removed are
        // length, name, one byte of data and checksum; a search that found nothing gives -1 and
        // removes nothing.
        if (srgb > 4)
            d.remove(srgb - 4, 4 + 4 + 1 + 4);
    }
    return d;
}

namespace {
void appendBe32(QByteArray& d, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        d += char(v >> (8 * i));
}

// The length counts the data alone, while the checksum covers the name and the data. The kind must
// have four characters.
void pngChunk(QByteArray& png, const char* kind, const QByteArray& data)
{
    appendBe32(png, uint32_t(data.size()));
    const QByteArray body = QByteArray(kind, 4) + data;
    png += body;
    appendBe32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
}
} // namespace

// Holds one row and the compressed output, never the pixels of the whole picture, so a very large
// picture can be made cheaply.
QByteArray greyPng(uint32_t w, uint32_t h, uint8_t upper, uint8_t lower)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8), ihdr;
    appendBe32(ihdr, w);
    appendBe32(ihdr, h);
    ihdr += QByteArray("\x08\x00\x00\x00\x00", 5);
    pngChunk(png, "IHDR", ihdr);
    z_stream z{};
    deflateInit(&z, 1);
    std::vector<Bytef> row(size_t(w) + 1, upper);
    row[0] = 0; // no filter
    std::vector<Bytef> out(1 << 20);
    QByteArray idat;
    // One pass more than there are rows: the last, at y == h, gives no input and finishes the
    // stream. For h = 5 the shade changes at y = 2, so two rows are upper and three lower.
    for (uint32_t y = 0; y <= h; ++y) {
        if (y == h / 2)
            std::fill(row.begin() + 1, row.end(), lower);
        z.next_in = row.data();
        z.avail_in = y < h ? uInt(row.size()) : 0;
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, y < h ? Z_NO_FLUSH : Z_FINISH);
            idat.append(reinterpret_cast<const char*>(out.data()), qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    pngChunk(png, "IDAT", idat);
    pngChunk(png, "IEND", {});
    return png;
}

QByteArray gifScreen(uint16_t w, uint16_t h)
{
    QByteArray g("GIF89a", 6);
    g += char(w & 255);
    g += char(w >> 8);
    g += char(h & 255);
    g += char(h >> 8);
    // The lengths are passed because the bytes contain zeros, at which a plain string would end.
    g += QByteArray("\xF0\x00\x00\x00\x00\x00\xFF\xFF\xFF", 9);
    g += QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B", 16);
    return g;
}

// The directory starts at 12, after the 8-byte header and the four bytes of the strip at offset 8.
// TIFF wants entries in ascending order of tag and nothing here sorts them, so those in more
// should have tags above 279, ascending.
QByteArray tiffSaying(uint32_t w, uint32_t h, const std::vector<std::pair<uint16_t, uint32_t>>& more)
{
    std::vector<std::pair<uint16_t, uint32_t>> entries = {{256, w}, {257, h}, {258, 8}, {259, 1}, {262, 1},
                                                          {273, 8}, {277, 1}, {278, h}, {279, 4}};
    entries.insert(entries.end(), more.begin(), more.end());
    QByteArray b("II*\0\x0C\0\0\0\x10\x50\x90\xD0", 12);
    auto le = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b += char(v >> (8 * i));
    };
    le(uint32_t(entries.size()), 2);
    for (const auto& [tag, value] : entries) {
        const bool small = tag == 258 || tag == 259 || tag == 262 || tag == 277;
        le(tag, 2);
        // Being little-endian, a short's value lies in the first two of the field's four bytes, so
        // both types are written alike.
        le(small ? 3 : 4, 2); // a short or a long, in the entry either way
        le(1, 4);
        le(value, 4);
    }
    le(0, 4);
    return b;
}

QByteArray bmpSaying(int32_t w, int32_t h)
{
    QByteArray b("BM", 2);
    auto le = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b += char(v >> (8 * i));
    };
    // The file's size: 54 bytes of headers, then one pixel of three bytes and one to pad its row
    // to a multiple of four.
    le(58, 4);
    le(0, 4);
    le(54, 4);
    // The casts keep the bits of a negative size, so a negative height, which BMP uses for rows
    // stored from the top down, arrives as given.
    for (const uint32_t v : {40u, uint32_t(w), uint32_t(h)})
        le(v, 4);
    le(1, 2);
    le(24, 2);
    for (const uint32_t v : {0u, 4u, 2835u, 2835u, 0u, 0u})
        le(v, 4);
    b += QByteArray("\x40\x80\xC0\0", 4);
    return b;
}

// The options are set before the file name, since it is SetFileName that loads.
imaging::Picture loaded(const QString& path, int option, bool deferred)
{
    imaging::Picture p;
    p.SetDeferredLoad(deferred);
    p.SetLoadOption(option);
    p.SetFileName(path);
    return p;
}

QByteArray tiffSaying(uint32_t w, uint32_t h, uint16_t compression, uint16_t samples, uint16_t bits,
                      uint16_t photometric, const QByteArray& strip)
{
    QByteArray d("II*\0", 4);
    auto put16 = [&](uint32_t v) { d.append(char(v & 255)).append(char(v >> 8 & 255)); };
    auto put32 = [&](uint32_t v) { put16(v & 0xffff), put16(v >> 16); };
    // The strip is padded to an even length, as TIFF offsets should be even. A strip of 5 bytes
    // with 3 samples puts the bit depths at 14 and the directory at 20.
    const uint32_t stripAt = 8, bitsAt = stripAt + uint32_t(strip.size() + strip.size() % 2);
    const uint32_t ifdAt = bitsAt + 2 * samples;
    put32(ifdAt);
    d += strip;
    if (strip.size() % 2)
        d += '\0';
    for (int i = 0; i < samples; ++i)
        put16(bits);
    const uint32_t entries[][3] = {{256, 4, w},
                                   {257, 4, h},
                                   {258, 3,
                                    samples > 2    ? bitsAt
                                    : samples == 2 ? bits | uint32_t(bits) << 16
                                                   : bits},
                                   {259, 3, compression},
                                   {262, 3, photometric},
                                   {273, 4, stripAt},
                                   {277, 3, samples},
                                   {278, 4, h},
                                   {279, 4, uint32_t(strip.size())}};
    put16(uint16_t(std::size(entries)));
    for (const auto& e : entries) {
        put16(e[0]), put16(e[1]);
        put32(e[0] == 258 ? samples : 1);
        put32(e[2]);
    }
    put32(0);
    return d;
}

// Each of the first three loads starts with an empty decode cache, so none is answered from an
// earlier one's pixels; the last clearing leaves nothing of this photo for the caller's next load.
std::vector<std::pair<const char*, Loads>> EveryLoad(const QString& path)
{
    using imaging::Picture;
    std::vector<std::pair<const char*, Loads>> out;
    Picture::ClearDecodeCache();
    {
        Picture p;
        p.SetDeferredLoad(true);
        p.SetFileName(path);
        out.push_back({"the build's load", {p.ResultCode(), p.Width(), p.Height()}});
    }
    Picture::ClearDecodeCache();
    {
        Picture p;
        p.SetFileName(path);
        out.push_back({"the preview's load", {p.ResultCode(), p.Width(), p.Height()}});
    }
    Picture::ClearDecodeCache();
    {
        imaging::PictureView v;
        v.LoadFile(path);
        // The photo's own size, which the thumbnail shows (its picture may be reduced).
        const QSize photo = v.Pic().PhotoSize();
        out.push_back({"the thumbnail's load", {v.LoadResult(), photo.width(), photo.height()}});
    }
    {
        Picture p;
        const imaging::KitFileInfo info = p.FileInformation(path);
        // The size comes from the information, as no picture is loaded here: a photo cut short can
        // still tell its size where the other loads fail.
        out.push_back({"the file's information", {p.ResultCode(), info.width, info.height}});
    }
    Picture::ClearDecodeCache();
    return out;
}

} // namespace fixture
