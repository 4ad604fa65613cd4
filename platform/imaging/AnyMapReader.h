#pragma once
// The reader of the portable any-maps (PBM, PGM, PPM, plain and raw): their header, read
// a byte at a time, and their rows, held a row of samples at a time.
#include "platform/imaging/Reader.h"

#include <cstddef>
#include <cstdint>

namespace imaging::codec {

// The dispatcher's entry for the any-maps.
extern const Reader kAnyMapReader;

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

} // namespace imaging::codec
