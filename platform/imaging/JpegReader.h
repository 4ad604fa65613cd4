#pragma once
// The JPEG reader (libjpeg-turbo): the photo's header and its rows, at a reduced scale
// too, decoded from its bytes or its open file; a row reader; the copy of a photo of
// several scans in one scan, and its decode in bands on several cores; the encoder.
#include "platform/imaging/Reader.h"

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

namespace imaging::codec {

// The dispatcher's entry for JPEG.
extern const Reader kJpegReader;

// The most of its file a decode of a JPEG read where it lies holds at once: its first
// piece (the header's) and the larger piece after it.
constexpr int64_t kJpegFirstPieceBytes = kFirstPieceBytes, kJpegPieceBytes = kPieceBytes;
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

} // namespace imaging::codec
