#pragma once
// Decoders and encoders behind the picture: libjpeg-turbo, libpng, giflib, libtiff, and
// readers of our own for BMP, Targa and the portable any-maps. Each returns a kit result code.
#include "platform/imaging/Picture.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace imaging {
class OpenFile;
}

namespace imaging::codec {

// The kinds of picture read.
enum class Kind { Unknown, Jpeg, Png, Gif, Tiff, Bmp, Targa, Pnm };

// The kind of an image from its first bytes (a Targa, which has no signature, by the
// fields of its header).
Kind Sniff(const uchar* data, size_t len);

// Decodes an image file held in memory into a Format_RGB32 image (transparent parts
// on white). For JPEG, denom 2, 4 or 8 decodes at that reduced scale (ceil(n / denom)
// pixels, pixel i covering source pixels i x denom .. (i + 1) x denom). With icc, the
// file's embedded colour profile (JPEG, PNG) when it describes RGB, else empty.
int32_t Decode(const uchar* data, size_t len, int denom, QImage& out, QByteArray* icc = nullptr);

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

// Decodes a JPEG (at 1/denom), PNG, GIF, TIFF, BMP, Targa or any-map held in memory row
// by row, giving the pixels Decode gives; the rows a decode gave before it failed are not
// to be used. For a part of the picture a JPEG decodes only its columns and the rows up to
// its bottom and skips the others; every row is read all the same, so that damage anywhere
// fails the decode. An interlaced GIF is held as colour indexes (a byte a pixel) until its
// last pass; an interlaced PNG, or one with a gamma of its own, is decoded whole first; a
// TIFF is read a strip or a row of tiles at a time, its first directory alone; a
// run-length BMP or Targa holds where each of its rows starts. Other types:
// kitUnknownFileType. With threads above 1, a copy in one scan made by JpegInOneScan in
// bands is decoded in bands on up to that many cores, its rows still given in order.
int32_t DecodeRows(const uchar* data, size_t len, int denom, RowSink& sink, int threads = 1);

// The kind of a file read where it lies in its open file, a piece at a time, rather than
// held whole, by its first bytes (at least kInPlaceHeadBytes of them, or all of a shorter
// file): a JPEG, PNG, GIF, BMP, Targa (by the fields of its header), any-map (whose header
// they hold), or a TIFF (by its signature alone; its directory may lie anywhere in it).
// Unknown for those read whole.
constexpr size_t kInPlaceHeadBytes = 128;
Kind InPlaceKind(const uchar* head, size_t len);
// ReadInfo, Decode and DecodeRows of such a file of that kind, read through the file:
// the same results as from its bytes, the file never held whole. Other kinds:
// kitUnknownFileType.
int32_t ReadInfo(const OpenFile& file, Kind kind, KitFileInfo& info, QByteArray* icc = nullptr);
int32_t Decode(const OpenFile& file, Kind kind, int denom, QImage& out, QByteArray* icc = nullptr);
int32_t DecodeRows(const OpenFile& file, Kind kind, int denom, RowSink& sink);
// The most of its file a decode of a JPEG read where it lies holds at once: its first
// piece (the header's) and the larger piece after it.
constexpr int64_t kJpegFirstPieceBytes = int64_t(64) << 10, kJpegPieceBytes = int64_t(1) << 20;
constexpr int64_t kJpegFileBytesHeld = kJpegFirstPieceBytes + kJpegPieceBytes;

// A JPEG held in memory decoded a row at a time, on request, as Decode would.
class JpegRowReader {
public:
    JpegRowReader();
    ~JpegRowReader();
    JpegRowReader(const JpegRowReader&) = delete;
    JpegRowReader& operator=(const JpegRowReader&) = delete;
    // Reads the header and starts the decode at 1/denom of the part (all of it when
    // empty): the rows above it are skipped and only its columns decoded. The data must
    // outlive the reader.
    int32_t Open(const uchar* data, size_t len, int denom, const QRect& part = {});
    // The same from the file, read where it lies; the file must outlive the reader.
    int32_t Open(const OpenFile& file, int denom, const QRect& part = {});
    // The size of the whole decode.
    int Width() const;
    int Height() const;
    // Decodes the next row of the part (its width in pixels, Format_RGB32).
    int32_t Next(uint32_t* row);
    // Reads the rows left: kitReadError when the data is damaged anywhere.
    int32_t Finish();

private:
    int32_t open(const uchar* data, size_t len, const OpenFile* file, int denom, const QRect& part);
    struct State;
    std::unique_ptr<State> m;
};

// A JPEG of several scans (read from in) written again to out in one scan from its
// coefficients, its markers kept: every decode of it gives the pixels of the photo.
// kitReadError for a damaged photo, another kind of file, a photo some of whose lowest
// coefficients its scans leave short (its decode estimates them, a copy would not) or a
// failed write. The copy goes out through a small buffer. With threads above 1, the
// scans of a photo are read by up to that many decoders at once from the photo, mapped,
// into coefficients held packed: its DC scans by one, each AC scan by one of its own as
// soon as the scans it refines have read the rows it comes to. Else the photo is read
// whole, through a small buffer.
int32_t JpegInOneScan(std::FILE* in, std::FILE* out, int threads = 1);
// About the most memory JpegInOneScan with threads takes for the coefficients of the
// photo in data, which whole take coefficientBytes.
int64_t JpegInOneScanMemory(const uchar* data, size_t len, int64_t coefficientBytes, int threads);

// The largest colour profile a picture carries into its outputs. The profiles of
// displays take a few kilobytes, the largest a few hundred; one larger (a printer's, or
// one made up) would be copied into every output, and is left off.
constexpr int64_t kMaxColorProfileBytes = int64_t(1) << 20;
// Whether the JPEG or PNG whose first bytes data holds has an RGB colour profile larger
// than that, which Decode and ReadInfo leave off.
bool ColorProfileTooLarge(const uchar* data, size_t len);

// Reads the type, width and height from the header; with icc, for a JPEG or PNG, also
// the colour profile Decode would give.
int32_t ReadInfo(const uchar* data, size_t len, KitFileInfo& info, QByteArray* icc = nullptr);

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

// The widest and tallest picture a JPEG holds.
constexpr int kMaxJpegSide = 65500;

struct JpegOptions {
    int lumFactor = 14;
    int chromFactor = 16;
    int subsampling = 2; // 0 4:4:4, 1 4:2:2, 2 4:2:0
    bool progressive = false;
};
// A non-empty icc is embedded as the output's colour profile.
int32_t EncodeJpeg(const QImage& img, const JpegOptions& opt, QByteArray& out, const QByteArray& icc = {});
// The same from rows asked for in order (Format_RGB32); a null row fails the encode
// with kitReadError, and no row after it is asked for.
int32_t EncodeJpegRows(int width, int height, const std::function<const uint32_t*(int)>& rows, const JpegOptions& opt,
                       QByteArray& out, const QByteArray& icc = {});
// The same from rows handed over in order (Format_RGB32): Start, a Write a row, then
// Finish for the encoded file. A failure (kitWriteError) ends the encode.
class JpegRowWriter {
public:
    JpegRowWriter();
    ~JpegRowWriter();
    JpegRowWriter(const JpegRowWriter&) = delete;
    JpegRowWriter& operator=(const JpegRowWriter&) = delete;
    int32_t Start(int width, int height, const JpegOptions& opt, const QByteArray& icc = {});
    int32_t Write(const uint32_t* row);
    int32_t Finish(QByteArray& out);

private:
    struct State;
    std::unique_ptr<State> m;
};
// A seam for tests: asked with each row before the encoder gets it, and with the
// height before the encode is finished; true fails the encode there as an error of
// the encoder would. Null ends it.
using JpegEncodeFaultHook = bool (*)(int row);
void SetJpegEncodeFaultHook(JpegEncodeFaultHook hook);
int32_t EncodePng(const QImage& img, QByteArray& out, const QByteArray& icc = {});
int32_t EncodeGif(const QImage& img, bool interlaced, QByteArray& out);

// Quantises an image to at most 256 colours (exact when it has no more), giving
// the palette and one index per pixel (row-major, width x height).
void Quantize(const QImage& img, std::vector<uint32_t>& palette, std::vector<uint8_t>& indexes);

} // namespace imaging::codec
