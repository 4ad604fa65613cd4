#include "platform/imaging/OwnReaders.h"

#include "platform/imaging/ByteIn.h"

#include "platform/imaging/ImageFormat.h"

#include <QRect>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <functional>
#include <new>
#include <vector>

namespace imaging::codec {

// ---- the any-maps' header --------------------------------------------------------
namespace {
bool blank(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

bool PnmHeaderParse::fieldEnds()
{
    m_inNumber = false;
    const int64_t v = m_value;
    if (m_field == 0)
        m_header.width = v;
    else if (m_field == 1)
        m_header.height = v;
    else
        m_header.maxval = v;
    ++m_field;
    const bool bitmap = m_header.kind == 1 || m_header.kind == 4;
    return m_field == (bitmap ? 2 : 3);
}

bool PnmHeaderParse::Take(uint8_t c)
{
    const size_t at = m_at++;
    // A header that runs on past the most any writer puts before its samples is none: its
    // reading stops there, on every road, however long the blanks or comments go on.
    if (at >= kPnmHeaderMost && m_state != State::Done)
        m_state = State::Failed;
    switch (m_state) {
    case State::Magic: m_state = c == 'P' ? State::Kind : State::Failed; break;
    case State::Kind:
        m_header.kind = c - '0';
        m_state = c >= '1' && c <= '6' ? State::Blank : State::Failed;
        break;
    // A comment may follow the magic number straight away, as it may any blank.
    case State::Blank: m_state = blank(c) ? State::Fields : c == '#' ? State::Comment : State::Failed; break;
    case State::Comment:
        if (c == '\n' || c == '\r')
            m_state = State::Fields;
        break;
    case State::Fields:
        if (c >= '0' && c <= '9') {
            if (!m_inNumber)
                m_value = 0;
            m_inNumber = true;
            if (m_value <= INT32_MAX)
                m_value = m_value * 10 + (c - '0');
        } else if (blank(c) || c == '#') {
            if (m_inNumber && fieldEnds()) {
                // One blank ends the header; the samples follow it.
                const PnmHeader& h = m_header;
                const bool ok = c != '#' && h.width > 0 && h.width <= INT32_MAX && h.height > 0 &&
                                h.height <= INT32_MAX && h.maxval > 0 && h.maxval <= 65535;
                m_header.dataAt = at + 1;
                m_state = ok ? State::Done : State::Failed;
            } else if (c == '#') {
                m_state = State::Comment;
            }
        } else {
            m_state = State::Failed;
        }
        break;
    case State::Done:
    case State::Failed: break;
    }
    return m_state != State::Done && m_state != State::Failed;
}

namespace {

// ---- what every reader shares ------------------------------------------------------
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xff000000u | r << 16 | g << 8 | b;
}

// A pixel of straight alpha put on white.
uint32_t onWhite(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    if (a >= 255)
        return rgb(r, g, b);
    const uint32_t ia = 255 - a;
    return rgb((r * a + 255 * ia + 127) / 255, (g * a + 255 * ia + 127) / 255, (b * a + 255 * ia + 127) / 255);
}

uint32_t le16(const uchar* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t le32(const uchar* p)
{
    return le16(p) | le16(p + 2) << 16;
}

// Whether n bytes from at lie within len, however large the numbers.
bool within(uint64_t at, uint64_t n, size_t len)
{
    return at <= len && n <= len - at;
}

// Whether a picture of w x h is within the largest picture (checked before anything
// is reckoned from its size).
bool fits(int64_t w, int64_t h)
{
    KitFileInfo size;
    size.width = int32_t(std::min<int64_t>(w, INT32_MAX));
    size.height = int32_t(std::min<int64_t>(h, INT32_MAX));
    return DecodeFits(size, 1);
}

// Hands a picture's rows to the sink top to bottom: row(y, pixels, wanted) makes row y
// (when wanted; a reader that must read every row reads it all the same).
int32_t handRows(int64_t w, int64_t h, RowSink& sink, const std::function<int32_t(int64_t, uint32_t*, bool)>& row)
{
    if (!sink.Begin(int(w), int(h)))
        return kitOutOfMemory;
    const QRect all(0, 0, int(w), int(h));
    const QRect asked = sink.Wanted();
    const QRect want = asked.isEmpty() ? all : asked.intersected(all);
    std::vector<uint32_t> pixels;
    try {
        pixels.resize(size_t(w));
    } catch (const std::bad_alloc&) {
        return kitOutOfMemory;
    }
    for (int64_t y = 0; y < h; ++y) {
        const bool wanted = y >= want.top() && y <= want.bottom();
        if (const int32_t rc = row(y, pixels.data(), wanted))
            return rc;
        if (!wanted)
            continue;
        const uint32_t* s = pixels.data() + want.left();
        std::copy(s, s + want.width(), sink.Row(int(y)));
        sink.RowDone(int(y));
    }
    return kitOK;
}

// Where the decode of one row of a run-length picture begins: the code it starts at,
// and how far into the row (BMP) or into that code's run (Targa) it is by then.
struct RowStart {
    uint64_t at = UINT64_MAX; // none: the codes never come to this row
    uint32_t into = 0;
};

// ---- BMP --------------------------------------------------------------------------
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

struct Tga {
    uint32_t type = 0, depth = 0, alphaBits = 0;
    int64_t width = 0, height = 0;
    bool top = false, rightToLeft = false;
    uint64_t pixels = 0;
    uint32_t mapFirst = 0;
    std::vector<uint32_t> map;
};

// What a reader holds while it gives its rows, and how it makes row y: row(y, pixels,
// wanted) makes row y when wanted, and passes it over otherwise (reading it all the same
// where the file must be read in order). Rows are asked for top to bottom.
struct Reading {
    int64_t w = 0, h = 0;
    Bmp bmp;
    Tga tga;
    PnmHeader pnm;
    std::vector<RowStart> starts; // of a run-length picture's rows, in the file's order
    std::vector<uint8_t> bytes;   // a row's colour indexes (BMP); each sample as 8 bits (any-map)
    size_t at = 0;                // the next value of a plain any-map
    std::unique_ptr<ByteIn> in;   // what a BMP's or Targa's rows are read from
    uchar pixel[4] = {};          // a Targa pixel read from its file
    std::vector<uchar> rowData;   // a raw any-map's row read from its file
    std::function<int32_t(int64_t, uint32_t*, bool)> row;
};

// Room for n items: false when there is no memory for it.
template <class T>
bool room(std::vector<T>& v, size_t n)
{
    try {
        v.assign(n, T{});
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int32_t bmpOpen(ByteIn& in, Reading& r)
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

// ---- Targa ------------------------------------------------------------------------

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

int32_t tgaOpen(ByteIn& in, Reading& r)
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

// ---- PBM, PGM, PPM ----------------------------------------------------------------
bool pnmHeader(const uchar* d, size_t n, PnmHeader& h)
{
    PnmHeaderParse parse;
    for (size_t i = 0; i < n && parse.Take(d[i]);)
        ++i;
    h = parse.Header();
    return parse.Done();
}

int32_t pnmOpen(ByteIn& in, Reading& r)
{
    const PnmHeader& h = r.pnm;
    const size_t n = in.Size();
    const uchar* mem = in.Memory();
    const uint32_t maxval = uint32_t(h.maxval);
    // Each sample as 8 bits; one above the largest value is taken as the largest.
    if (!room(r.bytes, size_t(maxval) + 1))
        return kitOutOfMemory;
    for (uint32_t v = 0; v <= maxval; ++v)
        r.bytes[v] = uint8_t((uint64_t(v) * 255 + maxval / 2) / maxval);
    if (h.kind >= 4) {
        const uint64_t size = maxval > 255 ? 2 : 1;
        const uint64_t rowBytes = h.kind == 4 ? (uint64_t(r.w) + 7) / 8 : uint64_t(r.w) * (h.kind == 6 ? 3 : 1) * size;
        if (!within(h.dataAt, rowBytes * uint64_t(r.h), n))
            return kitReadError;
        if (!mem && !room(r.rowData, size_t(rowBytes)))
            return kitOutOfMemory;
        r.row = [&r, &in, mem, rowBytes, size](int64_t y, uint32_t* out, bool wanted) -> int32_t {
            if (!wanted)
                return kitOK;
            const uint64_t at = r.pnm.dataAt + rowBytes * uint64_t(y);
            const uchar* s = r.rowData.data();
            if (mem)
                s = mem + at;
            else if (!in.ReadAt(size_t(at), r.rowData.data(), size_t(rowBytes)))
                return kitReadError;
            const uint32_t top = uint32_t(r.bytes.size() - 1);
            const auto sample = [&] {
                const uint32_t v = size == 2 ? uint32_t(s[0]) << 8 | s[1] : s[0];
                s += size;
                return uint32_t(r.bytes[std::min(v, top)]);
            };
            for (int64_t x = 0; x < r.w; ++x) {
                if (r.pnm.kind == 4) {
                    out[x] = (s[x / 8] >> (7 - x % 8)) & 1 ? rgb(0, 0, 0) : rgb(255, 255, 255);
                } else if (r.pnm.kind == 6) {
                    const uint32_t red = sample(), green = sample();
                    out[x] = rgb(red, green, sample());
                } else {
                    const uint32_t g = sample();
                    out[x] = rgb(g, g, g);
                }
            }
            return kitOK;
        };
        return kitOK;
    }
    // The plain kinds, in digits: read in order, every row.
    r.at = h.dataAt;
    // A byte of a file that cannot be read is 0, neither a blank nor a digit: the decode fails.
    const auto d = [&in, mem](size_t i) -> uint8_t {
        if (mem)
            return mem[i];
        uint8_t v = 0;
        return in.ReadAt(i, &v, 1) ? v : 0;
    };
    r.row = [&r, d, n](int64_t, uint32_t* out, bool) -> int32_t {
        const bool bitmap = r.pnm.kind == 1;
        const uint32_t top = uint32_t(r.bytes.size() - 1);
        // The next value as 8 bits (a bitmap's 0 or 1, whose digits need no blanks
        // between them), or -1 when there is none.
        const auto next = [&]() -> int64_t {
            while (r.at < n && (blank(d(r.at)) || d(r.at) == '#')) {
                if (d(r.at) == '#')
                    while (r.at < n && d(r.at) != '\n' && d(r.at) != '\r')
                        ++r.at;
                else
                    ++r.at;
            }
            if (r.at >= n || d(r.at) < '0' || d(r.at) > '9')
                return -1;
            if (bitmap)
                return d(r.at++) - '0';
            uint32_t v = 0;
            while (r.at < n && d(r.at) >= '0' && d(r.at) <= '9')
                v = std::min<uint32_t>(v * 10 + uint32_t(d(r.at++) - '0'), top);
            return r.bytes[v];
        };
        for (int64_t x = 0; x < r.w; ++x) {
            int64_t c[3] = {0, 0, 0};
            for (int i = 0; i < (r.pnm.kind == 3 ? 3 : 1); ++i)
                if ((c[i] = next()) < 0)
                    return kitReadError;
            if (bitmap)
                out[x] = c[0] ? rgb(0, 0, 0) : rgb(255, 255, 255);
            else if (r.pnm.kind == 3)
                out[x] = rgb(uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]));
            else
                out[x] = rgb(uint32_t(c[0]), uint32_t(c[0]), uint32_t(c[0]));
        }
        return kitOK;
    };
    return kitOK;
}

// The size and type (format code) of the any-map whose header r holds.
int32_t pnmFields(Reading& r, int32_t& type)
{
    r.w = r.pnm.width;
    r.h = r.pnm.height;
    const int k = r.pnm.kind;
    type = k == 1 || k == 4 ? kitFmtPbm : k == 2 || k == 5 ? kitFmtPgm : kitFmtPpm;
    return kitOK;
}

// Reads the header into r, its size and its type (format code).
int32_t readHeader(Kind kind, const uchar* data, size_t len, Reading& r, int32_t& type)
{
    switch (kind) {
    case Kind::Bmp:
        if (const int32_t rc = bmpHeader(data, len, r.bmp))
            return rc;
        r.w = r.bmp.width;
        r.h = r.bmp.height;
        type = r.bmp.compression == kBmpRle8 || r.bmp.compression == kBmpRle4 ? kitFmtRle : kitFmtBmp;
        return kitOK;
    case Kind::Targa:
        if (const int32_t rc = tgaHeader(data, len, r.tga))
            return rc;
        r.w = r.tga.width;
        r.h = r.tga.height;
        type = kitFmtTga;
        return kitOK;
    case Kind::Pnm:
        if (!pnmHeader(data, len, r.pnm))
            return kitReadError;
        return pnmFields(r, type);
    default: return kitUnknownFileType;
    }
}

// Reads the header and readies the rows, refusing a picture larger than the largest
// before anything is reckoned from its size.
int32_t openReading(Kind kind, const uchar* data, size_t len, Reading& r)
{
    int32_t type = 0;
    if (const int32_t rc = readHeader(kind, data, len, r, type))
        return rc;
    if (!fits(r.w, r.h))
        return kitOutOfMemory;
    switch (kind) {
    case Kind::Bmp: {
        r.in = std::make_unique<ByteIn>(data, len);
        return bmpOpen(*r.in, r);
    }
    case Kind::Targa: {
        r.in = std::make_unique<ByteIn>(data, len);
        return tgaOpen(*r.in, r);
    }
    default: {
        r.in = std::make_unique<ByteIn>(data, len);
        return pnmOpen(*r.in, r);
    }
    }
}

// The first bytes of a file read where it lies into head: all its header and palette (a
// Targa's as far as its name and colour map go).
bool ownHead(Kind kind, ByteIn& in, std::vector<uchar>& head)
{
    size_t want = std::min(in.Size(), size_t(64) << 10);
    uchar t[18];
    if (kind == Kind::Targa && in.ReadAt(0, t, sizeof t))
        want = std::min(in.Size(), 18 + size_t(t[0]) + size_t(le16(t + 5)) * ((size_t(t[7]) + 7) / 8));
    return room(head, want) && in.ReadAt(0, head.data(), head.size());
}

// Reads the header of a file read where it lies into r, its size and type: an any-map's
// a piece at a time as far as it goes, another's from its first bytes.
int32_t fileHeader(Kind kind, ByteIn& in, Reading& r, int32_t& type)
{
    if (kind != Kind::Bmp && kind != Kind::Targa && kind != Kind::Pnm)
        return kitUnknownFileType;
    if (kind == Kind::Pnm) {
        PnmHeaderParse parse;
        uchar piece[4096];
        bool more = true, read = true;
        size_t got = 0;
        for (in.Seek(0); more && (read = in.Read(piece, sizeof piece, got)) && got > 0;)
            for (size_t i = 0; more && i < got; ++i)
                more = parse.Take(piece[i]);
        r.pnm = parse.Header();
        // A header that is none (cut short, or running on past the most one takes) is no
        // any-map, as the sniffer says of it; a read that failed is an error of the file.
        if (!parse.Done())
            return read ? kitUnknownFileType : kitReadError;
        return pnmFields(r, type);
    }
    std::vector<uchar> head;
    if (!ownHead(kind, in, head))
        return kitReadError;
    return readHeader(kind, head.data(), head.size(), r, type);
}

void infoOf(const Reading& r, int32_t type, KitFileInfo& info)
{
    info.fileType = type;
    info.width = int32_t(r.w);
    info.height = int32_t(r.h);
    info.bitsPerPixel = 24;
}

} // namespace

int32_t OwnInfo(Kind kind, const uchar* data, size_t len, KitFileInfo& info)
{
    info = KitFileInfo{};
    Reading r;
    int32_t type = 0;
    if (const int32_t rc = readHeader(kind, data, len, r, type))
        return rc;
    infoOf(r, type, info);
    return kitOK;
}

int32_t OwnRows(Kind kind, const uchar* data, size_t len, RowSink& sink)
{
    Reading r;
    if (const int32_t rc = openReading(kind, data, len, r))
        return rc;
    return handRows(r.w, r.h, sink, r.row);
}

int32_t OwnInfo(Kind kind, const OpenFile& file, KitFileInfo& info)
{
    info = KitFileInfo{};
    ByteIn in(file);
    Reading r;
    int32_t type = 0;
    if (const int32_t rc = fileHeader(kind, in, r, type))
        return rc;
    infoOf(r, type, info);
    return kitOK;
}

int32_t OwnRows(Kind kind, const OpenFile& file, RowSink& sink)
{
    Reading r;
    r.in = std::make_unique<ByteIn>(file);
    int32_t type = 0;
    if (const int32_t rc = fileHeader(kind, *r.in, r, type))
        return rc;
    if (!fits(r.w, r.h))
        return kitOutOfMemory;
    if (const int32_t rc = kind == Kind::Bmp     ? bmpOpen(*r.in, r)
                           : kind == Kind::Targa ? tgaOpen(*r.in, r)
                                                 : pnmOpen(*r.in, r))
        return rc;
    return handRows(r.w, r.h, sink, r.row);
}

} // namespace imaging::codec
