#pragma once
// The interface every reader of a kind of picture stands behind, and what the readers
// share: the kinds, the sink a decode hands its rows to, the limits every decode keeps,
// where a picture is read from, and the entry by which the dispatcher (Codecs.h) lists a
// reader in its table. A reader's file knows its own kind alone.
#include "platform/imaging/KitFileInfo.h"

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace imaging {
class OpenFile;
}

namespace imaging::codec {

// The kinds of picture read.
enum class Kind { Unknown, Jpeg, Png, Gif, Tiff, Bmp, Targa, Pnm };

// Takes the rows of a decode, top to bottom.
class RowSink {
public:
    virtual ~RowSink() = default;
    // The decoded size, before the first row; false when there is no memory for it.
    virtual bool Begin(int width, int height) = 0;
    // Where row y goes (width pixels, Format_RGB32).
    virtual uint32_t* Row(int y) = 0;
    // Row y is decoded.
    virtual void RowDone(int y) = 0;
    // The part of the picture wanted, asked after Begin (empty: all of it). Only its
    // rows are handed over, and Row(y) takes just its columns, from its left edge.
    virtual QRect Wanted() const { return {}; }
};

// How many first bytes of a file tell the kind of one read where it lies (or all of a
// shorter file).
constexpr size_t kInPlaceHeadBytes = 128;
// A file read where it lies is read a piece at a time: its first piece (the header's) and
// the larger pieces after it, in a block kept for reuse.
constexpr int64_t kFirstPieceBytes = int64_t(64) << 10, kPieceBytes = int64_t(1) << 20;

// The largest colour profile a picture carries into its outputs. The profiles of
// displays take a few kilobytes, the largest a few hundred; one larger (a printer's, or
// one made up) would be copied into every output, and is left off.
constexpr int64_t kMaxColorProfileBytes = int64_t(1) << 20;

// The largest picture read, in pixels: a larger one is refused as out of memory at its
// header.
constexpr int64_t kMaxPixels = int64_t(1) << 29;

// The most a decode may hold for the coefficients of a JPEG of several scans (those of
// a photo of 2^28 pixels with its colour sampled at half the size each way). Every
// decode, row reader and copy in one scan refuses a larger one as out of memory, at
// its header, before anything is allocated.
constexpr int64_t kMaxCoefficientBytes = int64_t(768) << 20;
// The most a decode may hold for a picture it cannot give in rows and decodes whole
// first (an interlaced PNG, or one with a gamma of its own): such a larger one is
// refused as out of memory, at its header, before anything is allocated.
constexpr int64_t kMaxWholeDecodeBytes = kMaxCoefficientBytes;
// The product of sizes (a picture's sides and its bytes a pixel, say) in 64 bits, or
// INT64_MAX when it would be larger or a size is below 0: no header's size wraps round
// to one that seems small.
constexpr int64_t SizeProduct(std::initializer_list<int64_t> sizes)
{
    int64_t p = 1;
    for (const int64_t s : sizes)
        if (s < 0 || __builtin_mul_overflow(p, s, &p))
            return INT64_MAX;
    return p;
}
// Whether the picture whose header ReadInfo gave can be decoded (a JPEG at 1/denom):
// its pixels within the largest picture, its coefficients, a TIFF's band and any whole
// decode within the above.
bool DecodeFits(const KitFileInfo& info, int denom);

// Whether a decode of w x h pixels is within the largest picture, each side too.
bool SizeAllowed(int64_t w, int64_t h);
// Whether n bytes from p begin an ICC profile that describes RGB data (the only kind
// the outputs hold).
bool RgbProfile(const uchar* p, size_t n);
// Keeps in out an ICC profile (n bytes from p) that describes RGB data, the only kind the
// outputs hold, up to the largest they carry.
void KeepRgbProfile(const uchar* p, size_t n, QByteArray& out);
// A decoded row handed to the sink when it lies in want.
void OfferRow(RowSink& sink, const QRect& want, int y, const uint32_t* row);

// The whole picture as the rows' place.
class ImageSink : public RowSink {
public:
    explicit ImageSink(QImage& out) : m_out(out) {}
    bool Begin(int width, int height) override;
    uint32_t* Row(int y) override { return reinterpret_cast<uint32_t*>(m_out.scanLine(y)); }
    void RowDone(int) override {}

private:
    QImage& m_out;
};

// The whole picture a row decode gives, or none when it fails.
template <class RowDecode>
int32_t WholeOf(QImage& out, const RowDecode& decode)
{
    ImageSink sink(out);
    const int32_t rc = decode(sink);
    if (rc != kitOK)
        out = QImage();
    return rc;
}

// Where a reader reads a picture: its bytes held in memory (data, len), or, with file, its
// open file read where it lies, a piece at a time.
struct Source {
    const uchar* data = nullptr;
    size_t len = 0;
    const OpenFile* file = nullptr;
};

// A reader of one kind, as the dispatcher's table lists it. The dispatcher clears the
// information and the profile before it asks.
struct Reader {
    Kind kind = Kind::Unknown;
    // Whether a file's first bytes begin as this kind's do; null for a kind told by the
    // fields of its header alone.
    bool (*magic)(const uchar* head, size_t len) = nullptr;
    // The magic is a signature: it tells the kind of bytes held in memory too, before the
    // viewer's facts are asked (else it tells only a file read where it lies).
    bool signature = false;
    // Whether the viewer's format code (ImageFormat.h) names a picture of this kind.
    bool (*named)(int32_t format) = nullptr;
    // A file read where it lies may be told this kind by the viewer's facts of its first
    // bytes (its magic may be absent, or its header run on past them).
    bool toldByFacts = false;
    // The type, width and height from the header; with icc, the colour profile a decode
    // would give.
    int32_t (*info)(const Source& from, KitFileInfo& info, QByteArray* icc) = nullptr;
    // Decodes the picture's rows into the sink (Format_RGB32, transparent parts on
    // white), at 1/denom where the kind decodes reduced, on up to threads cores where it
    // can.
    int32_t (*rows)(const Source& from, int denom, RowSink& sink, int threads) = nullptr;
    // Decodes the whole picture; null where the rows make it.
    int32_t (*whole)(const Source& from, int denom, QImage& out, QByteArray* icc) = nullptr;
    // Whether the picture in data carries an RGB colour profile larger than the outputs
    // carry; null for a kind that carries none.
    bool (*profileTooLarge)(const uchar* data, size_t len) = nullptr;
};

} // namespace imaging::codec
