#pragma once
// The readers of BMP, Targa and the portable any-maps (PBM, PGM, PPM). Each reads its
// header for ReadInfo and hands its rows to a row sink top to bottom, whichever way the
// file stores them, holding a row or two of pixels and, for a run-length picture, where
// each of its rows starts (16 bytes a row).
#include "platform/imaging/Codecs.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace imaging::codec {

// What the header of a portable any-map says.
struct PnmHeader {
    int kind = 0; // 1 to 6 for "P1" to "P6"
    int64_t width = 0, height = 0;
    int64_t maxval = 1; // 1 for a bitmap
    size_t dataAt = 0;  // where the samples start
};

// The most bytes an any-map's header may take, its blanks and comments included: one
// longer is not read as one.
constexpr size_t kPnmHeaderMost = size_t(4) << 20;

// Reads the header of a portable any-map a byte at a time, so that one of any length up
// to the most (its comments may run on for megabytes) is read the same from a file as
// from memory.
class PnmHeaderParse {
public:
    // Takes the next byte; false once the header is read or found to be none.
    bool Take(uint8_t c);
    // Whether the header was read whole and says a picture this reader reads.
    bool Done() const { return m_state == State::Done; }
    const PnmHeader& Header() const { return m_header; }

private:
    enum class State { Magic, Kind, Blank, Fields, Comment, Done, Failed };
    bool fieldEnds();
    State m_state = State::Magic;
    PnmHeader m_header;
    int m_field = 0; // the fields read: width, height, maxval
    bool m_inNumber = false;
    int64_t m_value = 0;
    size_t m_at = 0;
};

// The type (its format code), width and height from the header of a BMP, Targa or
// any-map; kitReadError for a header this reader does not read.
int32_t OwnInfo(Kind kind, const uchar* data, size_t len, KitFileInfo& info);
// Decodes a BMP, Targa or any-map in rows as Decode gives it (Format_RGB32, transparent
// parts on white). A picture larger than the largest picture is refused as out of
// memory, a header it does not read or pixels cut short as kitReadError, both before the
// first row.
int32_t OwnRows(Kind kind, const uchar* data, size_t len, RowSink& sink);
// The same of a BMP, Targa or any-map read where it lies in its open file: its header from
// its first bytes, its rows a piece at a time (bottom-up ones from the end). Other kinds:
// kitUnknownFileType.
int32_t OwnInfo(Kind kind, const OpenFile& file, KitFileInfo& info);
int32_t OwnRows(Kind kind, const OpenFile& file, RowSink& sink);

} // namespace imaging::codec
