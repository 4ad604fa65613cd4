#include "platform/imaging/BmpReader.h"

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

// A channel of a pixel given by its bit mask, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0, max = 0;
    int shift = 0;
    explicit Channel(uint32_t m = 0) : mask(m)
    {
        if (m) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    uint32_t operator()(uint32_t px, uint32_t none) const
    {
        return max ? uint32_t((uint64_t((px & mask) >> shift) * 255 + max / 2) / max) : none;
    }
};

constexpr uint32_t kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitfields = 3, kBmpAlphaBitfields = 6;

struct Bmp {
    int64_t width = 0, height = 0;
    bool topDown = false;
    uint32_t header = 0, bits = 0, compression = 0;
    uint64_t pixels = 0;
    std::array<uint32_t, 256> palette{}; // black where the file gives no colour
    Channel red, green, blue, alpha;
};

// Reads the header (every version: the 12-byte core, 40, 52, 56, 64, 108 and 124 bytes),
// its masks and palette.
int32_t bmpHeader(const uchar* d, size_t n, Bmp& b)
{
    if (n < 18 || d[0] != 'B' || d[1] != 'M')
        return kitReadError;
    b.header = le32(d + 14);
    const uint32_t hs = b.header;
    const bool core = hs == 12;
    if (!core && hs != 40 && hs != 52 && hs != 56 && hs != 64 && hs != 108 && hs != 124)
        return kitReadError;
    if (!within(14, hs, n))
        return kitReadError;
    b.pixels = le32(d + 10);
    const uchar* h = d + 14;
    uint32_t used = 0;
    if (core) {
        b.width = le16(h + 4);
        b.height = le16(h + 6);
        b.bits = le16(h + 10);
    } else {
        b.width = int32_t(le32(h + 4));
        const int64_t height = int32_t(le32(h + 8));
        b.topDown = height < 0;
        b.height = height < 0 ? -height : height;
        b.bits = le16(h + 14);
        b.compression = le32(h + 16);
        used = le32(h + 32);
    }
    if (b.width <= 0 || b.height <= 0 || b.height > INT32_MAX)
        return kitReadError;
    const uint32_t c = b.compression;
    const bool masked = c == kBmpBitfields || c == kBmpAlphaBitfields;
    const bool ok = (c == kBmpRgb && (b.bits == 1 || b.bits == 4 || b.bits == 8 || b.bits == 24 ||
                                      (!core && (b.bits == 16 || b.bits == 32)))) ||
                    (c == kBmpRle8 && b.bits == 8) || (c == kBmpRle4 && b.bits == 4) ||
                    (masked && hs != 64 && (b.bits == 16 || b.bits == 32));
    if (!ok)
        return kitReadError;
    // The masks follow a 40-byte header, or lie in a longer one.
    uint64_t after = 14 + uint64_t(hs);
    if (masked) {
        const int count = c == kBmpAlphaBitfields ? 4 : 3;
        const uint64_t at = hs == 40 ? after : 14 + 40;
        if (hs == 40)
            after += 4 * count;
        if (!within(at, 4 * count, n))
            return kitReadError;
        b.red = Channel(le32(d + at));
        b.green = Channel(le32(d + at + 4));
        b.blue = Channel(le32(d + at + 8));
        if (count == 4 || hs >= 56)
            b.alpha = Channel(within(at + 12, 4, n) ? le32(d + at + 12) : 0);
    } else if (b.bits == 16) {
        b.red = Channel(0x7C00);
        b.green = Channel(0x03E0);
        b.blue = Channel(0x001F);
    } else {
        b.red = Channel(0xFF0000);
        b.green = Channel(0xFF00);
        b.blue = Channel(0xFF);
    }
    if (b.bits <= 8) {
        const uint32_t most = 1u << b.bits;
        const uint32_t entries = used > 0 && used < most ? used : most;
        const uint32_t size = core ? 3 : 4;
        for (uint32_t i = 0; i < entries && within(after + uint64_t(i) * size, 3, n); ++i) {
            const uchar* p = d + after + uint64_t(i) * size;
            b.palette[i] = rgb(p[2], p[1], p[0]);
        }
    }
    return kitOK;
}

// A row of bits-per-pixel values (1, 4 or 8) as colours.
void bmpIndexed(const Bmp& b, const uchar* s, int64_t w, uint32_t* out)
{
    const uint32_t bits = b.bits, per = 8 / bits, mask = (1u << bits) - 1;
    for (int64_t x = 0; x < w; ++x) {
        const uint32_t shift = 8 - bits * (uint32_t(x % per) + 1);
        out[x] = b.palette[(s[x / per] >> shift) & mask];
    }
}

void bmpRow(const Bmp& b, const uchar* s, int64_t w, uint32_t* out)
{
    const bool alpha = b.alpha.max != 0;
    switch (b.bits) {
    case 24:
        for (int64_t x = 0; x < w; ++x, s += 3)
            out[x] = rgb(s[2], s[1], s[0]);
        return;
    case 16:
    case 32:
        for (int64_t x = 0; x < w; ++x) {
            const uint32_t px = b.bits == 16 ? le16(s + 2 * x) : le32(s + 4 * x);
            const uint32_t r = b.red(px, 0), g = b.green(px, 0), bl = b.blue(px, 0);
            out[x] = alpha ? onWhite(r, g, bl, b.alpha(px, 255)) : rgb(r, g, bl);
        }
        return;
    default: bmpIndexed(b, s, w, out); return;
    }
}

// Where the run-length codes of a row leave off: the end of the picture, or the row
// they go on in (rows further on) and where in it.
struct RleEnd {
    bool end = true;
    uint32_t rows = 0;
    uint64_t at = 0;
    uint32_t x = 0;
};

// Reads the run-length codes of one row from at, x pixels into it; with row, puts its
// colour indexes there (w of them, those past the right edge dropped).
// d(i) gives the byte at i, below n.
template <class Bytes>
RleEnd bmpRleRow(const Bytes& d, size_t n, uint64_t at, uint32_t x, bool four, int64_t w, uint8_t* row)
{
    const auto put = [&](uint32_t i, uint8_t v) {
        if (row && int64_t(x) + i < w)
            row[x + i] = v;
    };
    const auto advance = [&](uint64_t by) { x = uint32_t(std::min<uint64_t>(x + by, uint64_t(w))); };
    while (within(at, 2, n)) {
        const uint32_t count = d(at), code = d(at + 1);
        at += 2;
        if (count > 0) {
            for (uint32_t i = 0; row && i < count; ++i)
                put(i, uint8_t(four ? (i % 2 ? code & 15 : code >> 4) : code));
            advance(count);
            continue;
        }
        if (code == 0)
            return {false, 1, at, 0};
        if (code == 1)
            return {};
        if (code == 2) {
            if (!within(at, 2, n))
                return {};
            const uint32_t dx = d(at), dy = d(at + 1);
            at += 2;
            advance(dx);
            if (dy > 0)
                return {false, dy, at, x};
            continue;
        }
        // Taken as they are: code pixels, padded to a whole word.
        const uint64_t bytes = four ? (code + 1) / 2 : code;
        for (uint32_t i = 0; row && i < code && within(at + (four ? i / 2 : i), 1, n); ++i) {
            const uint8_t v = d(at + (four ? i / 2 : i));
            put(i, uint8_t(four ? (i % 2 ? v & 15 : v >> 4) : v));
        }
        advance(code);
        at += bytes + (bytes & 1);
    }
    return {};
}

struct BmpReading : Reading {
    Bmp bmp;
    std::vector<RowStart> starts; // of a run-length picture's rows, in the file's order
    std::vector<uint8_t> bytes;   // a row's colour indexes
};

int32_t bmpOpen(ByteIn& in, BmpReading& r)
{
    const Bmp& b = r.bmp;
    const size_t n = in.Size();
    const uchar* mem = in.Memory();
    // A byte of a file that cannot be read is 0 (the codes' end of a row): the decode
    // fails once its rows are given.
    const auto d = [&in, mem](uint64_t i) -> uint8_t {
        if (mem)
            return mem[i];
        uint8_t v = 0;
        return in.ReadAt(size_t(i), &v, 1) ? v : 0;
    };
    const int64_t w = r.w, h = r.h;
    if (b.compression == kBmpRle8 || b.compression == kBmpRle4) {
        const bool four = b.compression == kBmpRle4;
        // First where each row starts in the codes, so that rows stored bottom up are
        // decoded top down without holding the picture; rows the codes skip stay in
        // the first colour.
        if (!room(r.starts, size_t(h)) || !room(r.bytes, size_t(w)))
            return kitOutOfMemory;
        RleEnd e{false, 0, b.pixels, 0};
        for (int64_t at = 0; !e.end && at < h; at += e.rows) {
            r.starts[size_t(at)] = {e.at, e.x};
            e = bmpRleRow(d, n, e.at, e.x, four, w, nullptr);
        }
        if (in.Failed())
            return kitReadError;
        in.ReadingBack(!b.topDown);
        r.row = [&r, &in, d, n, four](int64_t y, uint32_t* out, bool wanted) -> int32_t {
            const RowStart s = r.starts[size_t(r.bmp.topDown ? y : r.h - 1 - y)];
            if (!wanted)
                return kitOK;
            std::fill(r.bytes.begin(), r.bytes.end(), uint8_t(0));
            if (s.at != UINT64_MAX)
                bmpRleRow(d, n, s.at, s.into, four, r.w, r.bytes.data());
            if (in.Failed())
                return kitReadError;
            for (int64_t x = 0; x < r.w; ++x)
                out[x] = r.bmp.palette[r.bytes[size_t(x)]];
            return kitOK;
        };
        return kitOK;
    }
    const uint64_t stride = (uint64_t(w) * b.bits + 31) / 32 * 4, used = (uint64_t(w) * b.bits + 7) / 8;
    if (!within(b.pixels, stride * uint64_t(h - 1) + used, n))
        return kitReadError;
    if (mem) {
        r.row = [&r, mem, stride](int64_t y, uint32_t* out, bool wanted) -> int32_t {
            const Bmp& bm = r.bmp;
            if (wanted)
                bmpRow(bm, mem + bm.pixels + stride * uint64_t(bm.topDown ? y : r.h - 1 - y), r.w, out);
            return kitOK;
        };
        return kitOK;
    }
    // From a file, a row at a time into a row of its bytes.
    if (!room(r.bytes, size_t(used)))
        return kitOutOfMemory;
    in.ReadingBack(!b.topDown);
    r.row = [&r, &in, stride, used](int64_t y, uint32_t* out, bool wanted) -> int32_t {
        const Bmp& bm = r.bmp;
        if (!wanted)
            return kitOK;
        if (!in.ReadAt(size_t(bm.pixels + stride * uint64_t(bm.topDown ? y : r.h - 1 - y)), r.bytes.data(),
                       size_t(used)))
            return kitReadError;
        bmpRow(bm, r.bytes.data(), r.w, out);
        return kitOK;
    };
    return kitOK;
}

int32_t bmpHeaderOf(const uchar* d, size_t n, BmpReading& r, int32_t& type)
{
    if (const int32_t rc = bmpHeader(d, n, r.bmp))
        return rc;
    r.w = r.bmp.width;
    r.h = r.bmp.height;
    type = r.bmp.compression == kBmpRle8 || r.bmp.compression == kBmpRle4 ? kitFmtRle : kitFmtBmp;
    return kitOK;
}

constexpr OwnKind<BmpReading> kBmp{.header = bmpHeaderOf, .open = bmpOpen};

bool bmpMagic(const uchar* d, size_t n)
{
    return n >= 2 && d[0] == 'B' && d[1] == 'M';
}

bool bmpNamed(int32_t format)
{
    return format == kitFmtBmp || format == kitFmtRle;
}

} // namespace

const Reader kBmpReader{
    .kind = Kind::Bmp, .magic = bmpMagic, .named = bmpNamed, .info = ownInfo<kBmp>, .rows = ownRows<kBmp>};

} // namespace imaging::codec
