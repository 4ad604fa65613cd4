#include "platform/imaging/AnyMapReader.h"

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

using namespace own;

namespace {

struct PnmReading : Reading {
    PnmHeader pnm;
    std::vector<uint8_t> bytes; // each sample as 8 bits
    size_t at = 0;              // the next value of a plain any-map
    std::vector<uchar> rowData; // a raw any-map's row read from its file
};

bool pnmHeader(const uchar* d, size_t n, PnmHeader& h)
{
    PnmHeaderParse parse;
    for (size_t i = 0; i < n && parse.Take(d[i]);)
        ++i;
    h = parse.Header();
    return parse.Done();
}

int32_t pnmOpen(ByteIn& in, PnmReading& r)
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
int32_t pnmFields(PnmReading& r, int32_t& type)
{
    r.w = r.pnm.width;
    r.h = r.pnm.height;
    const int k = r.pnm.kind;
    type = k == 1 || k == 4 ? kitFmtPbm : k == 2 || k == 5 ? kitFmtPgm : kitFmtPpm;
    return kitOK;
}

int32_t pnmHeaderOf(const uchar* d, size_t n, PnmReading& r, int32_t& type)
{
    if (!pnmHeader(d, n, r.pnm))
        return kitReadError;
    return pnmFields(r, type);
}

// The header of a file read where it lies, a piece at a time as far as it goes.
int32_t pnmFileHeader(ByteIn& in, PnmReading& r, int32_t& type)
{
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

constexpr OwnKind<PnmReading> kPnm{.header = pnmHeaderOf, .open = pnmOpen, .fileHeader = pnmFileHeader};

// An any-map by its magic alone: its header may run on past the first bytes (comments,
// blanks), and its reader reads it a piece at a time, to its bound.
bool pnmMagic(const uchar* d, size_t n)
{
    return n >= 3 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6' &&
           (d[2] == ' ' || d[2] == '\n' || d[2] == '\r' || d[2] == '\t' || d[2] == '#');
}

bool pnmNamed(int32_t format)
{
    return format == kitFmtPpm || format == kitFmtPgm || format == kitFmtPbm;
}

} // namespace

const Reader kAnyMapReader{.kind = Kind::Pnm,
                           .magic = pnmMagic,
                           .named = pnmNamed,
                           .toldByFacts = true,
                           .info = ownInfo<kPnm>,
                           .rows = ownRows<kPnm>};

} // namespace imaging::codec
