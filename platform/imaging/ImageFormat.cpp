#include "platform/imaging/ImageFormat.h"

#include "platform/imaging/AnyMapReader.h"
#include "platform/imaging/PixelMemory.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace imaging {

namespace {

// The words of n bytes that B reads one at a time (its u8), in either order; 0 for
// one that would run past their end.
template <class B>
struct Words {
    size_t n;
    bool has(size_t off, size_t len) const { return off <= n && len <= n - off; }
    uint32_t le16(size_t o) const { return has(o, 2) ? self().u8(o) | self().u8(o + 1) << 8 : 0; }
    uint32_t be16(size_t o) const { return has(o, 2) ? self().u8(o) << 8 | self().u8(o + 1) : 0; }
    uint32_t le32(size_t o) const { return has(o, 4) ? le16(o) | le16(o + 2) << 16 : 0; }
    uint32_t be32(size_t o) const { return has(o, 4) ? be16(o) << 16 | be16(o + 2) : 0; }

private:
    const B& self() const { return static_cast<const B&>(*this); }
};

struct Bytes : Words<Bytes> {
    Bytes(const uint8_t* data, size_t len) : Words<Bytes>{len}, d(data) {}
    const uint8_t* d;
    uint32_t u8(size_t o) const { return has(o, 1) ? d[o] : 0; }
    bool starts(const char* magic, size_t len, size_t off = 0) const
    {
        return has(off, len) && std::memcmp(d + off, magic, len) == 0;
    }
};

ImageFileFacts jpeg(const Bytes& b)
{
    ImageFileFacts f;
    bool exif = false;
    size_t o = 2;
    while (b.has(o, 4)) {
        if (b.u8(o) != 0xFF) {
            ++o; // stray fill between segments
            continue;
        }
        const uint32_t m = b.u8(o + 1);
        if (m == 0xFF) {
            ++o;
            continue;
        }
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            o += 2;
            continue;
        }
        if (m == 0xD9 || m == 0xDA)
            break; // the picture data starts before any frame header: not one we know
        const uint32_t len = b.be16(o + 2);
        const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (len < 2) {
            if (sof)
                break;
            // A length of 0 or 1 holds no data: the decoders read on after the length.
            o += 4;
            continue;
        }
        if (m == 0xE1 && b.starts("Exif\0\0", 6, o + 4))
            exif = true;
        if (sof) {
            if (!b.has(o + 2, 8))
                break;
            const int32_t precision = int32_t(b.u8(o + 4));
            f.height = int32_t(b.be16(o + 5));
            f.width = int32_t(b.be16(o + 7));
            f.colorDepth = precision * int32_t(b.u8(o + 9));
            const uint32_t process = m & 0x03; // 0 baseline or extended, 2 progressive, 3 lossless
            if (process == 3)
                f.format = kitFmtLosslessJpeg;
            else if (process == 2)
                f.format = exif ? kitFmtExifProgressive : kitFmtJpegProgressive;
            else
                f.format = exif ? kitFmtExif : kitFmtJpeg;
            return f;
        }
        o += 2 + len;
    }
    return f;
}

// A file's bytes read where they lie, a block at a time, as a TIFF's directory is read:
// the directory and the values it points at may lie anywhere in a file of gigabytes.
struct BytesInFile : Words<BytesInFile> {
    BytesInFile(int file, size_t size) : Words<BytesInFile>{size}, fd(file) {}
    int fd;
    uint32_t u8(size_t o) const
    {
        if (!has(o, 1))
            return 0;
        const size_t at = o / kBlock * kBlock;
        if (at != blockAt) {
            blockAt = at;
            const size_t want = std::min(kBlock, n - at);
            // A block the file no longer holds whole (cut short since its size was
            // taken) reads as zeros.
            blockBytes = ReadFullyAt(fd, int64_t(at), block, want) ? want : 0;
        }
        return o - at < blockBytes ? block[o - at] : 0;
    }

private:
    static constexpr size_t kBlock = size_t(1) << 16;
    mutable uint8_t block[kBlock]; // the block read last
    mutable size_t blockAt = SIZE_MAX, blockBytes = 0;
};

// A TIFF's first directory; in a BigTIFF its offsets and counts take 8 bytes, its
// entries 20.
template <class B>
ImageFileFacts tiff(const B& b)
{
    ImageFileFacts f;
    const bool le = b.u8(0) == 'I';
    const bool big = b.u8(2) == '+' || b.u8(3) == '+';
    auto u16 = [&](size_t o) { return le ? b.le16(o) : b.be16(o); };
    auto u32 = [&](size_t o) { return le ? b.le32(o) : b.be32(o); };
    auto u64 = [&](size_t o) {
        const uint64_t lo = u32(o), hi = u32(o + 4);
        return le ? hi << 32 | lo : lo << 32 | hi;
    };
    const uint64_t ifd = big ? u64(8) : u32(4);
    const uint64_t count = big ? u64(ifd) : u16(ifd);
    const size_t head = big ? 8 : 2, entry = big ? 20 : 12, at = big ? 12 : 8;
    // (No directory holds more entries than a classic TIFF's count can say; libtiff takes
    // far fewer.)
    if (ifd > b.n || count > 65535 || count > b.n / entry || !b.has(size_t(ifd) + head, size_t(count) * entry))
        return f;
    uint32_t bits = 1, samples = 1, compression = 1, t4 = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const size_t e = size_t(ifd) + head + size_t(i) * entry;
        const uint32_t tag = u16(e), type = u16(e + 2);
        const uint64_t n = big ? u64(e + 4) : u32(e + 4);
        // A short or long value sits in the entry itself; several shorts may lie elsewhere.
        auto value = [&]() -> uint32_t {
            const size_t elsewhere =
                n > (big ? 4u : 2u) ? size_t(std::min<uint64_t>(big ? u64(e + at) : u32(e + at), b.n)) : 0;
            if (type == 3)
                return elsewhere ? u16(elsewhere) : u16(e + at);
            if (type == 16) // an 8-byte long, of a BigTIFF
                return uint32_t(std::min<uint64_t>(u64(e + at), UINT32_MAX));
            return u32(e + at);
        };
        switch (tag) {
        case 256: f.width = int32_t(value()); break;
        case 257: f.height = int32_t(value()); break;
        case 258: bits = value(); break;
        case 259: compression = value(); break;
        case 277: samples = value(); break;
        case 292: t4 = value(); break;
        default: break;
        }
    }
    f.colorDepth = int32_t(bits * samples);
    switch (compression) {
    case 1: f.format = kitFmtTif; break;
    case 2: f.format = kitFmtTifCcittRle; break;
    case 3: f.format = (t4 & 1) ? kitFmtTifG3TwoDim : kitFmtTifG3; break;
    case 4: f.format = kitFmtTifG4; break;
    case 5: f.format = kitFmtTifLzw; break;
    case 6:
    case 7: f.format = kitFmtTifJpeg; break;
    case 8:
    case 32946: f.format = kitFmtTifDeflate; break;
    case 32773: f.format = kitFmtTifPackBits; break;
    default: f.format = kitFmtTif; break;
    }
    return f;
}

// The portable any-maps: "P1" to "P6", then width, height and (but for bitmaps) the
// largest value, separated by blanks and comments, read as their reader reads them.
ImageFileFacts pnm(const codec::PnmHeaderParse& parse)
{
    ImageFileFacts f;
    if (!parse.Done())
        return f;
    const codec::PnmHeader& h = parse.Header();
    f.width = int32_t(h.width);
    f.height = int32_t(h.height);
    const int32_t channelBits = h.maxval > 255 ? 16 : 8;
    if (h.kind == 1 || h.kind == 4) {
        f.format = kitFmtPbm;
        f.colorDepth = 1;
    } else if (h.kind == 2 || h.kind == 5) {
        f.format = kitFmtPgm;
        f.colorDepth = channelBits;
    } else {
        f.format = kitFmtPpm;
        f.colorDepth = 3 * channelBits;
    }
    return f;
}

// A TIFF's or a BigTIFF's first bytes.
bool tiffMagic(const Bytes& b)
{
    return b.starts("II*\0", 4) || b.starts("MM\0*", 4) || b.starts("II+\0\x08\0\0\0", 8) ||
           b.starts("MM\0+\0\x08\0\0", 8);
}

// The facts as they are told: a size that reads negative is none; fileSize passed through.
ImageFileFacts withSize(ImageFileFacts f, int64_t fileSize)
{
    if (f.width < 0 || f.height < 0)
        f.width = f.height = 0;
    f.fileSize = fileSize;
    return f;
}

// "P1" to "P6", then a blank or a comment.
bool startsPnm(const Bytes& b)
{
    const uint32_t c = b.u8(2);
    return b.u8(0) == 'P' && b.u8(1) >= '1' && b.u8(1) <= '6' && b.has(0, 3) &&
           (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#');
}

// Targa files carry no signature: the header's fields must all make sense.
bool looksLikeTga(const Bytes& b)
{
    if (!b.has(0, 18))
        return false;
    const uint32_t mapType = b.u8(1), type = b.u8(2), depth = b.u8(16);
    const bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    const bool mapped = type == 1 || type == 9;
    const bool depthOk = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return typeOk && depthOk && mapType == (mapped ? 1u : 0u) && b.le16(12) > 0 && b.le16(14) > 0 &&
           (b.u8(17) & 0xC0) == 0;
}

} // namespace

ImageFileFacts SniffImageHeader(const uint8_t* data, size_t len, int64_t fileSize)
{
    const Bytes b{data, data ? len : 0};
    ImageFileFacts f;
    if (b.starts("\xFF\xD8\xFF", 3)) {
        f = jpeg(b);
    } else if (b.starts("\x89PNG\r\n\x1A\n", 8) && b.starts("IHDR", 4, 12)) {
        f.format = kitFmtPng;
        f.width = int32_t(b.be32(16));
        f.height = int32_t(b.be32(20));
        static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
        const uint32_t type = b.u8(25);
        f.colorDepth = int32_t(b.u8(24)) * (type < 7 ? channels[type] : 0);
    } else if (b.starts("GIF87a", 6) || b.starts("GIF89a", 6)) {
        f.format = kitFmtGif;
        f.width = int32_t(b.le16(6));
        f.height = int32_t(b.le16(8));
        const uint32_t packed = b.u8(10);
        f.colorDepth = (packed & 0x80) ? int32_t(packed & 7) + 1 : 8;
    } else if (b.starts("BM", 2) && b.has(0, 26)) {
        // The header versions the reader reads; the height in 64 bits, a negative one
        // (top down) turned.
        const uint32_t header = b.le32(14);
        if (header == 12) {
            f.width = int32_t(b.le16(18));
            f.height = int32_t(b.le16(20));
            f.colorDepth = int32_t(b.le16(24));
            f.format = kitFmtBmp;
        } else if ((header == 40 || header == 52 || header == 56 || header == 64 || header == 108 || header == 124) &&
                   b.has(0, 34)) {
            f.width = int32_t(b.le32(18));
            const int64_t h = int32_t(b.le32(22));
            f.height = int32_t(std::min<int64_t>(h < 0 ? -h : h, INT32_MAX));
            f.colorDepth = int32_t(b.le16(28));
            const uint32_t compression = b.le32(30);
            f.format = (compression == 1 || compression == 2) ? kitFmtRle : kitFmtBmp;
        }
    } else if (tiffMagic(b)) {
        f = tiff(b);
    } else if (startsPnm(b)) {
        codec::PnmHeaderParse parse;
        for (size_t i = 0; i < b.n && parse.Take(b.d[i]);)
            ++i;
        f = pnm(parse);
    } else if (b.le32(0) == 0x3ADE68B1u) {
        f.format = kitFmtDcx;
    } else if (b.starts("\xD7\xCD\xC6\x9A", 4) || b.starts("\x01\x00\x09\x00\x00\x03", 6)) {
        f.format = kitFmtWmf;
    } else if (b.starts("\xFFWPC", 4)) {
        f.format = kitFmtWpg;
    } else if (b.starts("\0\0\1\0", 4) && b.le16(4) > 0 && b.has(0, 22)) {
        f.format = kitFmtIco;
        f.width = b.u8(6) ? int32_t(b.u8(6)) : 256;
        f.height = b.u8(7) ? int32_t(b.u8(7)) : 256;
        f.colorDepth = int32_t(b.le16(12));
    } else if (b.u8(0) == 0x0A && b.u8(1) <= 5 && b.u8(2) == 1 && b.has(0, 128)) {
        const uint32_t bpp = b.u8(3);
        if (bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8) {
            f.format = kitFmtPcx;
            f.width = int32_t(b.le16(8)) - int32_t(b.le16(4)) + 1;
            f.height = int32_t(b.le16(10)) - int32_t(b.le16(6)) + 1;
            f.colorDepth = int32_t(bpp * b.u8(65));
        }
    } else if (looksLikeTga(b)) {
        f.format = kitFmtTga;
        f.width = int32_t(b.le16(12));
        f.height = int32_t(b.le16(14));
        f.colorDepth = int32_t(b.u8(16));
    }
    return withSize(f, fileSize);
}

ImageFileFacts SniffImageHeader(int fd, const uint8_t* data, size_t len, int64_t fileSize)
{
    const Bytes b{data, data ? len : 0};
    if (fd >= 0 && fileSize > 0 && tiffMagic(b)) {
        const auto inFile = std::make_unique<BytesInFile>(fd, size_t(fileSize));
        return withSize(tiff(*inFile), fileSize);
    }
    return SniffImageHeader(data, len, fileSize);
}

ImageFileFacts SniffImageFile(const QString& path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size <= 0)
        return {};
    // The bytes are read, never mapped: a file cut short while it is read is only short.
    // The first megabyte holds any header worth reading, but for a TIFF's directory and an
    // any-map's comments.
    QByteArray head;
    try {
        head = file.read(std::min<qint64>(size, 1 << 20));
        const Bytes b{reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size())};
        // An any-map's comments may run on past it: its header is read on to its end, a
        // piece at a time, as its reader reads it.
        if (startsPnm(b)) {
            codec::PnmHeaderParse parse;
            bool more = true;
            for (QByteArray piece = head; more && !piece.isEmpty(); piece = file.read(1 << 16))
                for (qsizetype i = 0; more && i < piece.size(); ++i)
                    more = parse.Take(uint8_t(piece[i]));
            ImageFileFacts f = pnm(parse);
            f.fileSize = size;
            return f;
        }
    } catch (const std::bad_alloc&) {
        return {}; // no memory for its header: nothing is known of it
    }
    return SniffImageHeader(file.handle(), reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size()),
                            size);
}

} // namespace imaging
