#include "platform/imaging/Codecs.h"

#include "platform/imaging/AnyMapReader.h"
#include "platform/imaging/BmpReader.h"
#include "platform/imaging/ImageFormat.h"
#include "platform/imaging/TargaReader.h"
#include "platform/imaging/TiffReader.h"

#include <array>

namespace imaging::codec {

namespace {
// The readers, each of one kind. Told from their first bytes: JPEG, PNG and GIF by their
// signatures; TIFF, BMP (and its run-length kind), Targa and the portable any-maps by the
// viewer's facts of their header, whatever the file's name. Any other content (a drawing
// that may pull in other files, an icon, ...) has no reader here: Unknown.
const std::array<const Reader*, 7> kReaders = {&kJpegReader, &kPngReader,   &kGifReader,   &kTiffReader,
                                               &kBmpReader,  &kTargaReader, &kAnyMapReader};

const Reader* readerOf(Kind kind)
{
    for (const Reader* r : kReaders)
        if (r->kind == kind)
            return r;
    return nullptr;
}

// The whole picture the reader gives from where it reads.
int32_t wholeOf(const Reader& r, const Source& from, int denom, QImage& out, QByteArray* icc)
{
    if (r.whole)
        return r.whole(from, denom, out, icc);
    return WholeOf(out, [&](ImageSink& sink) { return r.rows(from, denom, sink, 1); });
}
} // namespace

Kind Sniff(const uchar* d, size_t n)
{
    for (const Reader* r : kReaders)
        if (r->signature && r->magic(d, n))
            return r->kind;
    const ImageFileFacts facts = SniffImageHeader(d, n, int64_t(n));
    for (const Reader* r : kReaders)
        if (r->named && r->named(facts.format))
            return r->kind;
    return Kind::Unknown;
}

Kind InPlaceKind(const uchar* head, size_t len)
{
    for (const Reader* r : kReaders)
        if (r->magic && r->magic(head, len))
            return r->kind;
    const Reader* r = readerOf(Sniff(head, len));
    return r && r->toldByFacts ? r->kind : Kind::Unknown;
}

int32_t ReadInfo(const uchar* data, size_t len, KitFileInfo& info, QByteArray* icc)
{
    info = KitFileInfo{};
    if (icc)
        icc->clear();
    const Reader* r = readerOf(Sniff(data, len));
    return r ? r->info(Source{data, len, nullptr}, info, icc) : int32_t(kitUnknownFileType);
}

int32_t Decode(const uchar* data, size_t len, int denom, QImage& out, QByteArray* icc)
{
    if (icc)
        icc->clear();
    const Reader* r = readerOf(Sniff(data, len));
    return r ? wholeOf(*r, Source{data, len, nullptr}, denom, out, icc) : int32_t(kitUnknownFileType);
}

int32_t DecodeRows(const uchar* data, size_t len, int denom, RowSink& sink, int threads)
{
    const Reader* r = readerOf(Sniff(data, len));
    return r ? r->rows(Source{data, len, nullptr}, denom, sink, threads) : int32_t(kitUnknownFileType);
}

int32_t ReadInfo(const OpenFile& file, Kind kind, KitFileInfo& info, QByteArray* icc)
{
    info = KitFileInfo{};
    if (icc)
        icc->clear();
    const Reader* r = readerOf(kind);
    return r ? r->info(Source{nullptr, 0, &file}, info, icc) : int32_t(kitUnknownFileType);
}

int32_t Decode(const OpenFile& file, Kind kind, int denom, QImage& out, QByteArray* icc)
{
    if (icc)
        icc->clear();
    const Reader* r = readerOf(kind);
    return r ? wholeOf(*r, Source{nullptr, 0, &file}, denom, out, icc) : int32_t(kitUnknownFileType);
}

int32_t DecodeRows(const OpenFile& file, Kind kind, int denom, RowSink& sink)
{
    const Reader* r = readerOf(kind);
    return r ? r->rows(Source{nullptr, 0, &file}, denom, sink, 1) : int32_t(kitUnknownFileType);
}

bool ColorProfileTooLarge(const uchar* data, size_t len)
{
    const Reader* r = readerOf(Sniff(data, len));
    return r && r->profileTooLarge && r->profileTooLarge(data, len);
}

} // namespace imaging::codec
