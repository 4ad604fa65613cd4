#pragma once
// What the readers of our own (BMP, Targa, the portable any-maps) share: a reading of a
// picture's rows top to bottom, whichever way its file stores them, holding a row or two
// of pixels and, for a run-length picture, where each of its rows starts (16 bytes a
// row); the flow from its header, read from its bytes or its open file, to its rows.
#include "platform/imaging/ByteIn.h"
#include "platform/imaging/Reader.h"

#include <QRect>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace imaging::codec::own {

inline uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xff000000u | r << 16 | g << 8 | b;
}

// A pixel of straight alpha put on white.
inline uint32_t onWhite(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    if (a >= 255)
        return rgb(r, g, b);
    const uint32_t ia = 255 - a;
    return rgb((r * a + 255 * ia + 127) / 255, (g * a + 255 * ia + 127) / 255, (b * a + 255 * ia + 127) / 255);
}

inline uint32_t le16(const uchar* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

inline uint32_t le32(const uchar* p)
{
    return le16(p) | le16(p + 2) << 16;
}

// Whether n bytes from at lie within len, however large the numbers.
inline bool within(uint64_t at, uint64_t n, size_t len)
{
    return at <= len && n <= len - at;
}

// Whether a picture of w x h is within the largest picture (checked before anything
// is reckoned from its size).
bool fits(int64_t w, int64_t h);

// Hands a picture's rows to the sink top to bottom: row(y, pixels, wanted) makes row y
// (when wanted; a reader that must read every row reads it all the same).
int32_t handRows(int64_t w, int64_t h, RowSink& sink, const std::function<int32_t(int64_t, uint32_t*, bool)>& row);

// Where the decode of one row of a run-length picture begins: the code it starts at,
// and how far into the row (BMP) or into that code's run (Targa) it is by then.
struct RowStart {
    uint64_t at = UINT64_MAX; // none: the codes never come to this row
    uint32_t into = 0;
};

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

// What a reader holds while it gives its rows, and how it makes row y: row(y, pixels,
// wanted) makes row y when wanted, and passes it over otherwise (reading it all the same
// where the file must be read in order). Rows are asked for top to bottom. A kind's own
// reading adds what its rows need.
struct Reading {
    int64_t w = 0, h = 0;
    std::unique_ptr<ByteIn> in; // what the rows are read from
    std::function<int32_t(int64_t, uint32_t*, bool)> row;
};

// A kind's reader of its own, for the dispatcher's entry (ownInfo<kind>, ownRows<kind>):
// header reads the header from its first bytes (its size into the reading, its type, a
// format code) and open readies the rows. A file read where it lies gives header its first
// headBytes (all of its header and palette; 64 KB when null), unless the kind reads its
// header from the file itself, a piece at a time (fileHeader).
template <class R>
struct OwnKind {
    using Reading = R;
    int32_t (*header)(const uchar* d, size_t n, R& r, int32_t& type) = nullptr;
    int32_t (*open)(ByteIn& in, R& r) = nullptr;
    size_t (*headBytes)(ByteIn& in) = nullptr;
    int32_t (*fileHeader)(ByteIn& in, R& r, int32_t& type) = nullptr;
};

// Reads the header of the picture of that kind from where it is read.
template <class K>
int32_t ownHeader(const K& kind, const Source& from, ByteIn& in, typename K::Reading& r, int32_t& type)
{
    if (!from.file)
        return kind.header(from.data, from.len, r, type);
    if (kind.fileHeader)
        return kind.fileHeader(in, r, type);
    std::vector<uchar> head;
    const size_t want = kind.headBytes ? kind.headBytes(in) : std::min(in.Size(), size_t(64) << 10);
    if (!room(head, want) || !in.ReadAt(0, head.data(), head.size()))
        return kitReadError;
    return kind.header(head.data(), head.size(), r, type);
}

// The type (its format code), width and height from the header; kitReadError for a header
// this reader does not read.
template <const auto& kind>
int32_t ownInfo(const Source& from, KitFileInfo& info, QByteArray*)
{
    typename std::remove_cvref_t<decltype(kind)>::Reading r;
    ByteIn in(from);
    int32_t type = 0;
    if (const int32_t rc = ownHeader(kind, from, in, r, type))
        return rc;
    info.fileType = type;
    info.width = int32_t(r.w);
    info.height = int32_t(r.h);
    info.bitsPerPixel = 24;
    return kitOK;
}

// Decodes the picture in rows (Format_RGB32, transparent parts on white). A picture larger
// than the largest picture is refused as out of memory before anything is reckoned from
// its size, a header it does not read or pixels cut short as kitReadError, both before the
// first row.
template <const auto& kind>
int32_t ownRows(const Source& from, int, RowSink& sink, int)
{
    typename std::remove_cvref_t<decltype(kind)>::Reading r;
    r.in = std::make_unique<ByteIn>(from);
    int32_t type = 0;
    if (const int32_t rc = ownHeader(kind, from, *r.in, r, type))
        return rc;
    if (!fits(r.w, r.h))
        return kitOutOfMemory;
    if (const int32_t rc = kind.open(*r.in, r))
        return rc;
    return handRows(r.w, r.h, sink, r.row);
}

} // namespace imaging::codec::own
