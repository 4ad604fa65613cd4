#include "platform/imaging/TargaReader.h"

#include "platform/imaging/ByteIn.h"
#include "platform/imaging/OwnRows.h"

#include <QRect>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <functional>
#include <new>
#include <vector>

namespace imaging::codec {

using namespace own;

namespace {

struct Tga {
    uint32_t type = 0, depth = 0, alphaBits = 0;
    int64_t width = 0, height = 0;
    bool top = false, rightToLeft = false;
    uint64_t pixels = 0;
    uint32_t mapFirst = 0;
    std::vector<uint32_t> map;
};

// What a reader holds while it gives its rows, and how it makes row y: row(y, pixels,

struct TgaReading : Reading {
    Tga tga;
    std::vector<RowStart> starts; // of a run-length picture's rows, in the file's order
    std::vector<uint8_t> bytes;   // a row's bytes read from its file
    uchar pixel[4] = {};          // a pixel read from its file
};

// A Targa pixel of depth bits (15, 16, 24 or 32 in colour, 8 or 16 in grey).
uint32_t tgaPixel(const uchar* p, uint32_t depth, bool grey, bool alpha)
{
    if (grey)
        return depth == 16 && alpha ? onWhite(p[0], p[0], p[0], p[1]) : rgb(p[0], p[0], p[0]);
    switch (depth) {
    case 15:
    case 16: {
        const uint32_t v = le16(p);
        const auto five = [](uint32_t c) { return (c * 255 + 15) / 31; };
        const uint32_t r = five((v >> 10) & 31), g = five((v >> 5) & 31), b = five(v & 31);
        return depth == 16 && alpha && !(v & 0x8000) ? onWhite(r, g, b, 0) : rgb(r, g, b);
    }
    case 24: return rgb(p[2], p[1], p[0]);
    default: return alpha ? onWhite(p[2], p[1], p[0], p[3]) : rgb(p[2], p[1], p[0]);
    }
}

int32_t tgaHeader(const uchar* d, size_t n, Tga& t)
{
    if (n < 18)
        return kitReadError;
    const uint32_t idLength = d[0], mapType = d[1], mapLength = le16(d + 5), mapDepth = d[7], desc = d[17];
    t.type = d[2];
    t.mapFirst = le16(d + 3);
    t.width = le16(d + 12);
    t.height = le16(d + 14);
    t.depth = d[16];
    t.alphaBits = desc & 15;
    t.rightToLeft = (desc & 0x10) != 0;
    t.top = (desc & 0x20) != 0;
    const uint32_t base = t.type & 7;
    const bool mapped = base == 1;
    const bool ok = (t.type == 1 || t.type == 2 || t.type == 3 || t.type == 9 || t.type == 10 || t.type == 11) &&
                    mapType == (mapped ? 1u : 0u) && t.width > 0 && t.height > 0 && (desc & 0xC0) == 0 &&
                    (mapped ? (t.depth == 8 || t.depth == 16) &&
                                  (mapDepth == 15 || mapDepth == 16 || mapDepth == 24 || mapDepth == 32)
                     : base == 2 ? t.depth == 15 || t.depth == 16 || t.depth == 24 || t.depth == 32
                                 : t.depth == 8 || t.depth == 16);
    if (!ok)
        return kitReadError;
    // The picture's name is passed over; a colour map comes before the pixels.
    uint64_t at = 18 + uint64_t(idLength);
    if (mapped) {
        const uint64_t size = (mapDepth + 7) / 8;
        if (!within(at, size * mapLength, n))
            return kitReadError;
        try {
            t.map.resize(mapLength);
        } catch (const std::bad_alloc&) {
            return kitOutOfMemory;
        }
        for (uint32_t i = 0; i < mapLength; ++i)
            t.map[i] = tgaPixel(d + at + i * size, mapDepth, false, t.alphaBits > 0);
        at += size * mapLength;
    }
    t.pixels = at;
    return kitOK;
}

// One pixel of the picture's data as its colour.
uint32_t tgaColour(const Tga& t, const uchar* p)
{
    if ((t.type & 7) != 1)
        return tgaPixel(p, t.depth, (t.type & 7) == 3, t.alphaBits > 0);
    const uint32_t index = t.depth == 8 ? p[0] : le16(p);
    return index >= t.mapFirst && index - t.mapFirst < t.map.size() ? t.map[index - t.mapFirst] : rgb(0, 0, 0);
}

// Reads the run-length packets of one row from the packet at at, into pixels of its
// run in, giving the row's w colours; false when the data ends first.
// d(at, k) gives the k bytes at at (a byte, or a pixel), within n; null when they cannot be read.
template <class Bytes>
bool tgaRleRow(const Tga& t, const Bytes& d, size_t n, RowStart s, int64_t w, uint32_t* out)
{
    const uint64_t bytes = (t.depth + 7) / 8;
    uint64_t at = s.at;
    uint32_t into = s.into;
    for (int64_t x = 0; x < w;) {
        if (!within(at, 1, n))
            return false;
        const uchar* h = d(at, 1);
        if (!h)
            return false;
        const uint32_t head = *h, count = (head & 127) + 1;
        const bool run = head & 128;
        if (!within(at + 1, run ? bytes : bytes * count, n))
            return false;
        for (; into < count && x < w; ++into, ++x) {
            const uchar* p = d(at + 1 + (run ? 0 : into * bytes), bytes);
            if (!p)
                return false;
            out[x] = tgaColour(t, p);
        }
        if (into == count) {
            at += 1 + (run ? bytes : bytes * count);
            into = 0;
        }
    }
    return true;
}

int32_t tgaOpen(ByteIn& in, TgaReading& r)
{
    const Tga& t = r.tga;
    const int64_t w = r.w, h = r.h;
    const uint64_t bytes = (t.depth + 7) / 8;
    const size_t n = in.Size();
    const uchar* mem = in.Memory();
    // The k bytes at at (at most 4, a pixel): in memory, or read from the file into r.pixel.
    const auto d = [&r, &in, mem](uint64_t at, uint64_t k) -> const uchar* {
        if (mem)
            return mem + at;
        return in.ReadAt(size_t(at), r.pixel, size_t(k)) ? r.pixel : nullptr;
    };
    if (t.type < 9) {
        const uint64_t rowBytes = bytes * uint64_t(w);
        if (!within(t.pixels, rowBytes * uint64_t(h), n))
            return kitReadError;
        if (!mem && !room(r.bytes, size_t(rowBytes)))
            return kitOutOfMemory;
        in.ReadingBack(!t.top);
        r.row = [&r, &in, mem, bytes, rowBytes](int64_t y, uint32_t* out, bool wanted) -> int32_t {
            const Tga& tg = r.tga;
            if (!wanted)
                return kitOK;
            const uint64_t at = tg.pixels + rowBytes * uint64_t(tg.top ? y : r.h - 1 - y);
            const uchar* s = r.bytes.data();
            if (mem)
                s = mem + at;
            else if (!in.ReadAt(size_t(at), r.bytes.data(), size_t(rowBytes)))
                return kitReadError;
            for (int64_t x = 0; x < r.w; ++x)
                out[x] = tgaColour(tg, s + bytes * uint64_t(x));
            if (tg.rightToLeft)
                std::reverse(out, out + r.w);
            return kitOK;
        };
        return kitOK;
    }
    // First where each row starts in the packets, which may run on from one row into
    // the next; a picture whose packets end before its last pixel is refused here.
    if (!room(r.starts, size_t(h)))
        return kitOutOfMemory;
    uint64_t at = t.pixels, pixel = 0;
    const uint64_t total = uint64_t(w) * uint64_t(h);
    int64_t row = 0;
    while (pixel < total) {
        if (!within(at, 1, n))
            return kitReadError;
        const uchar* p = d(at, 1);
        if (!p)
            return kitReadError;
        const uint32_t head = *p, count = (head & 127) + 1;
        for (; row < h && uint64_t(row) * uint64_t(w) < pixel + count; ++row)
            r.starts[size_t(row)] = {at, uint32_t(uint64_t(row) * uint64_t(w) - pixel)};
        at += 1 + ((head & 128) ? bytes : bytes * count);
        pixel += count;
    }
    if (at > n)
        return kitReadError;
    in.ReadingBack(!t.top);
    r.row = [&r, d, n](int64_t y, uint32_t* out, bool wanted) -> int32_t {
        const Tga& tg = r.tga;
        if (!wanted)
            return kitOK;
        if (!tgaRleRow(tg, d, n, r.starts[size_t(tg.top ? y : r.h - 1 - y)], r.w, out))
            return kitReadError;
        if (tg.rightToLeft)
            std::reverse(out, out + r.w);
        return kitOK;
    };
    return kitOK;
}

int32_t tgaHeaderOf(const uchar* d, size_t n, TgaReading& r, int32_t& type)
{
    if (const int32_t rc = tgaHeader(d, n, r.tga))
        return rc;
    r.w = r.tga.width;
    r.h = r.tga.height;
    type = kitFmtTga;
    return kitOK;
}

// How much of a file read where it lies its header takes: as far as its name and colour
// map go.
size_t tgaHeadBytes(ByteIn& in)
{
    size_t want = std::min(in.Size(), size_t(64) << 10);
    uchar t[18];
    if (in.ReadAt(0, t, sizeof t))
        want = std::min(in.Size(), 18 + size_t(t[0]) + size_t(le16(t + 5)) * ((size_t(t[7]) + 7) / 8));
    return want;
}

constexpr OwnKind<TgaReading> kTga{.header = tgaHeaderOf, .open = tgaOpen, .headBytes = tgaHeadBytes};

bool tgaNamed(int32_t format)
{
    return format == kitFmtTga;
}

} // namespace

// A Targa has no signature: it is told by the fields of its header.
const Reader kTargaReader{
    .kind = Kind::Targa, .named = tgaNamed, .toldByFacts = true, .info = ownInfo<kTga>, .rows = ownRows<kTga>};

} // namespace imaging::codec
