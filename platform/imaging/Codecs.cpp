#include "platform/imaging/Codecs.h"

#include "platform/imaging/ByteIn.h"
#include "platform/imaging/ImageFormat.h"
#include "platform/imaging/OwnReaders.h"
#include "platform/imaging/PixelMemory.h"
#include "platform/imaging/TiffRows.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

extern "C" {
#include <gif_lib.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>
}

namespace imaging::codec {

static_assert(kMaxJpegSide == JPEG_MAX_DIMENSION, "the widest JPEG is libjpeg's");

namespace {
bool sizeAllowed(int64_t w, int64_t h)
{
    return w > 0 && h > 0 && w * h <= kMaxPixels && w < 65536 * 4 && h < 65536 * 4;
}

// What a decode of a JPEG of several scans holds for its coefficients: each component's
// blocks, rounded up to whole units of its sampling (0 for a JPEG of one scan).
int64_t coefficientBytes(j_decompress_ptr cinfo)
{
    if (!jpeg_has_multiple_scans(cinfo))
        return 0;
    int64_t bytes = 0;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& comp = cinfo->comp_info[c];
        auto roundUp = [](int64_t n, int64_t m) { return m > 0 ? (n + m - 1) / m * m : n; };
        bytes += roundUp(comp.width_in_blocks, comp.h_samp_factor) *
                 roundUp(comp.height_in_blocks, comp.v_samp_factor) * int64_t(sizeof(JBLOCK));
    }
    return bytes;
}

// After the header: whether the photo's coefficients fit the memory a decode may hold.
// The decoder is held to that memory too, so that whatever the header hides fails the
// decode instead of taking more.
bool jpegFits(j_decompress_ptr cinfo)
{
    cinfo->mem->max_memory_to_use = long(kMaxCoefficientBytes + (int64_t(64) << 20));
    return coefficientBytes(cinfo) <= kMaxCoefficientBytes;
}

// ---- JPEG -------------------------------------------------------------------
// The first coefficients of a block, in zigzag order, that a decode of a progressive
// photo may estimate where its scans leave them out (its block smoothing: newer
// decoders use ten, older ones six).
constexpr int kSmoothedCoefficients = 10;

struct JpegErr {
    jpeg_error_mgr pub;
    jmp_buf jump;
    bool damaged;
    // Any warning but that of scans out of their turn (which a decoder reading a scan
    // on its own gives for every refinement).
    bool warned;
    // A decoder's, see limitScans: the scan it counted last, and the blocks its scans
    // have gone over so far.
    jpeg_progress_mgr progress;
    int scan;
    int64_t blocks;
};

// The most scans a decode reads: each scan, however short, is a pass over every block
// of its components, so that a few megabytes of empty scans would take minutes.
// Photos have about ten; libjpeg-turbo's own tools stop at the same count.
constexpr int kMaxScans = 1000;
// The most blocks the scans of a photo go over, in passes over all of its blocks. A
// photo's scans take five or so; a coefficient a scan, as many as 50.
constexpr int64_t kMaxScanPasses = 100;

int64_t blocksOf(const jpeg_component_info& comp)
{
    return int64_t(comp.width_in_blocks) * comp.height_in_blocks;
}

void countScans(j_common_ptr c)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    auto* e = reinterpret_cast<JpegErr*>(c->err);
    if (d->input_scan_number > kMaxScans)
        ERREXIT(c, JERR_BAD_PROGRESSION);
    if (d->input_scan_number == e->scan || d->comps_in_scan < 1)
        return;
    e->scan = d->input_scan_number;
    int64_t all = 0;
    for (int i = 0; i < d->num_components; ++i)
        all += blocksOf(d->comp_info[i]);
    for (int i = 0; i < d->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        if (d->cur_comp_info[i])
            e->blocks += blocksOf(*d->cur_comp_info[i]);
    if (e->blocks > kMaxScanPasses * all)
        ERREXIT(c, JERR_BAD_PROGRESSION);
}

// Fails the decode c (after jpeg_create_decompress) at its scan after the most it reads,
// or after its scans have gone over its blocks the most times.
void limitScans(j_decompress_ptr c, JpegErr& e)
{
    e.progress = {};
    e.progress.progress_monitor = countScans;
    e.scan = 0;
    e.blocks = 0;
    c->progress = &e.progress;
}

void jpegErrorExit(j_common_ptr c)
{
    auto* e = reinterpret_cast<JpegErr*>(c->err);
    longjmp(e->jump, 1);
}

void jpegEmit(j_common_ptr c, int level)
{
    auto* e = reinterpret_cast<JpegErr*>(c->err);
    // Missing or broken entropy data would come out as grey or smeared blocks.
    if (level < 0) {
        const int code = e->pub.msg_code;
        if (code != JWRN_BOGUS_PROGRESSION)
            e->warned = true;
        if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE || code == JWRN_MUST_RESYNC)
            e->damaged = true;
    }
}

// The error manager of a decode or encode: a damaged photo is noted, a failure jumps
// back to the caller's setjmp.
jpeg_error_mgr* jpegErrors(JpegErr& e)
{
    jpeg_error_mgr* m = jpeg_std_error(&e.pub);
    e.pub.error_exit = jpegErrorExit;
    e.pub.emit_message = jpegEmit;
    e.damaged = false;
    e.warned = false;
    return m;
}

// A part of a JPEG in memory.
struct Segment {
    const uchar* at;
    size_t len;
};

const uchar kEoi[2] = {0xFF, JPEG_EOI};

// What a decoder reads of a JPEG held in parts: the segments given, one after the
// other; after them the end of a file, with a warning that the data stopped short.
struct SegmentSource {
    jpeg_source_mgr pub;
    const Segment* seg;
    size_t segs, next;
};

boolean segmentFill(j_decompress_ptr c)
{
    auto& s = *reinterpret_cast<SegmentSource*>(c->src);
    if (s.next < s.segs) {
        s.pub.next_input_byte = s.seg[s.next].at;
        s.pub.bytes_in_buffer = s.seg[s.next].len;
        ++s.next;
    } else {
        WARNMS(c, JWRN_JPEG_EOF);
        s.pub.next_input_byte = kEoi;
        s.pub.bytes_in_buffer = 2;
    }
    return TRUE;
}

void segmentSkip(j_decompress_ptr c, long bytes)
{
    jpeg_source_mgr& s = *c->src;
    while (bytes > 0 && size_t(bytes) > s.bytes_in_buffer) {
        bytes -= long(s.bytes_in_buffer);
        segmentFill(c);
    }
    if (bytes > 0) {
        s.next_input_byte += bytes;
        s.bytes_in_buffer -= size_t(bytes);
    }
}

// Makes pub, empty, with its ways to fill and skip, what c reads.
void useSource(j_decompress_ptr c, jpeg_source_mgr& pub, boolean (*fill)(j_decompress_ptr),
               void (*skip)(j_decompress_ptr, long))
{
    pub.next_input_byte = nullptr;
    pub.bytes_in_buffer = 0;
    pub.init_source = [](j_decompress_ptr) {};
    pub.fill_input_buffer = fill;
    pub.skip_input_data = skip;
    pub.resync_to_restart = jpeg_resync_to_restart;
    pub.term_source = [](j_decompress_ptr) {};
    c->src = &pub;
}

// Makes the segments segs, held by the caller, what c reads.
void readSegments(j_decompress_ptr c, SegmentSource& s, const std::vector<Segment>& segs)
{
    s.seg = segs.data();
    s.segs = segs.size();
    s.next = 0;
    useSource(c, s.pub, segmentFill, segmentSkip);
}

// What a decoder reads of a JPEG read where it lies in its open file: a piece at a time,
// the first small (the header's), the others large (the decoder takes its fast way
// through all of a piece but its last few kilobytes), in a block kept for reuse. After the
// file's end, the end of a file with a warning that the data stopped short, as from
// memory; a read that fails (the file cut short or saved again since it was opened) fails
// the decode.
struct FileSource {
    static constexpr size_t kFirstPiece = size_t(kJpegFirstPieceBytes), kPiece = size_t(kJpegPieceBytes);
    jpeg_source_mgr pub;
    const OpenFile* file = nullptr;
    int64_t at = 0; // the next byte of the file to read
    std::unique_ptr<JOCTET[]> first;
    void* block = nullptr;
    size_t room = 0;
    FileSource() = default;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    ~FileSource()
    {
        if (block)
            FreeReadBlock(block, room);
    }
};

boolean fileFill(j_decompress_ptr c)
{
    auto& s = *reinterpret_cast<FileSource*>(c->src);
    const int64_t left = s.file->Size() - s.at;
    if (left <= 0) {
        WARNMS(c, JWRN_JPEG_EOF);
        s.pub.next_input_byte = kEoi;
        s.pub.bytes_in_buffer = 2;
        return TRUE;
    }
    JOCTET* to = nullptr;
    size_t n = 0;
    if (!s.first) {
        s.first.reset(new JOCTET[FileSource::kFirstPiece]);
        to = s.first.get();
        n = size_t(std::min<int64_t>(left, int64_t(FileSource::kFirstPiece)));
    } else {
        if (!s.block && !(s.block = NewReadBlock(size_t(std::min<int64_t>(left, int64_t(FileSource::kPiece))), s.room)))
            ERREXIT(c, JERR_OUT_OF_MEMORY);
        to = static_cast<JOCTET*>(s.block);
        n = size_t(std::min<int64_t>(left, int64_t(std::min(s.room, FileSource::kPiece))));
    }
    if (!s.file->ReadAt(s.at, to, n))
        ERREXIT(c, JERR_FILE_READ);
    s.at += int64_t(n);
    s.pub.next_input_byte = to;
    s.pub.bytes_in_buffer = n;
    return TRUE;
}

void fileSkip(j_decompress_ptr c, long bytes)
{
    auto& s = *reinterpret_cast<FileSource*>(c->src);
    if (bytes <= 0)
        return;
    if (size_t(bytes) <= s.pub.bytes_in_buffer) {
        s.pub.next_input_byte += bytes;
        s.pub.bytes_in_buffer -= size_t(bytes);
        return;
    }
    const int64_t beyond = int64_t(bytes) - int64_t(s.pub.bytes_in_buffer);
    s.at = std::min(s.file->Size(), s.at + beyond);
    s.pub.next_input_byte = nullptr;
    s.pub.bytes_in_buffer = 0;
}

// Makes the file, held open by the caller, what c reads.
void readFile(j_decompress_ptr c, FileSource& s, const OpenFile& file)
{
    s.file = &file;
    s.at = 0;
    useSource(c, s.pub, fileFill, fileSkip);
}

// Starts up to count threads running work; those the system cannot start are left out.
std::vector<std::thread> startHelpers(size_t count, const std::function<void()>& work)
{
    std::vector<std::thread> helpers;
    helpers.reserve(count);
    for (size_t t = 0; t < count; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    return helpers;
}

void joinAll(std::vector<std::thread>& threads)
{
    for (std::thread& t : threads)
        t.join();
}

// Whether n bytes from p begin an ICC profile that describes RGB data (the only kind
// the outputs hold).
bool rgbProfile(const uchar* p, size_t n)
{
    return n >= 132 && std::memcmp(p + 16, "RGB ", 4) == 0 && std::memcmp(p + 36, "acsp", 4) == 0;
}

// Keeps an ICC profile that describes RGB data, up to the largest the outputs carry.
void keepRgbProfile(const uchar* p, size_t n, QByteArray& out)
{
    if (rgbProfile(p, n) && n <= size_t(kMaxColorProfileBytes))
        out = QByteArray(reinterpret_cast<const char*>(p), qsizetype(n));
}

// A decoded CMYK row as pixels. Adobe writes CMYK inverted: the stored values are 255 - ink.
void cmykRow(const uchar* s, uint32_t* row, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, s += 4) {
        const unsigned k = s[3];
        const unsigned r = (s[0] * k + 127) / 255, g = (s[1] * k + 127) / 255, b = (s[2] * k + 127) / 255;
        row[x] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
}

// The whole picture as the rows' place.
class ImageSink : public RowSink {
public:
    explicit ImageSink(QImage& out) : m_out(out) {}
    bool Begin(int width, int height) override
    {
        m_out = NewPixels(width, height);
        return !m_out.isNull();
    }
    uint32_t* Row(int y) override { return reinterpret_cast<uint32_t*>(m_out.scanLine(y)); }
    void RowDone(int) override {}

private:
    QImage& m_out;
};

// Starts the decode of the part want of the output (after jpeg_start_decompress):
// its columns, widened by a block of context on either side (the chroma of the edge
// pixels is interpolated from their neighbours as in the whole row) and by the decoder
// to whole blocks, and the rows from its top. Gives the first column decoded.
JDIMENSION jpegStartPart(j_decompress_ptr cinfo, const QRect& want)
{
    const int ow = static_cast<int>(cinfo->output_width);
    JDIMENSION xoff = 0;
    if (want.width() < ow) {
        const int margin = cinfo->max_h_samp_factor * cinfo->min_DCT_scaled_size;
        const int left = std::max(0, want.left() - margin);
        const int right = std::min(ow, want.left() + want.width() + margin);
        xoff = static_cast<JDIMENSION>(left);
        JDIMENSION cw = static_cast<JDIMENSION>(right - left);
        if (right - left < ow)
            jpeg_crop_scanline(cinfo, &xoff, &cw);
    }
    if (want.top() > 0)
        jpeg_skip_scanlines(cinfo, static_cast<JDIMENSION>(want.top()));
    return xoff;
}

// Reads the rows left below the part: skipped up to the last, which is read (a skip to
// the very end would not read the data, nor find damage there). tmp holds a row.
void jpegReadRest(j_decompress_ptr cinfo, JSAMPARRAY tmp)
{
    if (cinfo->output_scanline >= cinfo->output_height)
        return;
    if (cinfo->output_height - cinfo->output_scanline > 1)
        jpeg_skip_scanlines(cinfo, cinfo->output_height - cinfo->output_scanline - 1);
    jpeg_read_scanlines(cinfo, tmp, 1);
}

// No C++ object with a destructor lives in the frames that longjmp leaves. With src,
// the JPEG is the segments segs rather than data.
int32_t jpegDecode(const uchar* data, size_t len, int denom, RowSink* sink, KitFileInfo* info, QByteArray* icc,
                   SegmentSource* src = nullptr, const std::vector<Segment>& segs = {}, const OpenFile* file = nullptr)
{
    FileSource fromFile;
    jpeg_decompress_struct cinfo;
    JpegErr err;
    cinfo.err = jpegErrors(err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return kitReadError;
    }
    jpeg_create_decompress(&cinfo);
    limitScans(&cinfo, err);
    if (file)
        readFile(&cinfo, fromFile, *file);
    else if (src)
        readSegments(&cinfo, *src, segs);
    else
        jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(len));
    if (icc)
        jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    const bool fits = jpegFits(&cinfo);
    if (icc) {
        JOCTET* profile = nullptr;
        unsigned int profileLen = 0;
        if (jpeg_read_icc_profile(&cinfo, &profile, &profileLen) && profile) {
            keepRgbProfile(profile, profileLen, *icc);
            std::free(profile);
        }
    }
    if (info) {
        info->fileType = kitFileJpeg;
        info->width = static_cast<int32_t>(cinfo.image_width);
        info->height = static_cast<int32_t>(cinfo.image_height);
        info->bitsPerPixel = cinfo.num_components * 8;
        info->progressive = jpeg_has_multiple_scans(&cinfo) != 0;
        info->coefficientBytes = coefficientBytes(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        return kitOK;
    }
    if (!fits) {
        jpeg_destroy_decompress(&cinfo);
        return kitOutOfMemory;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(denom);
    jpeg_calc_output_dimensions(&cinfo);
    if (!sizeAllowed(cinfo.output_width, cinfo.output_height) ||
        !sink->Begin(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height))) {
        jpeg_destroy_decompress(&cinfo);
        return kitOutOfMemory;
    }
    jpeg_start_decompress(&cinfo);
    // The part wanted: its columns (widened by the decoder to whole blocks, from xoff)
    // and its rows; the rows above and below are skipped.
    const QRect all(0, 0, static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    const QRect asked = sink->Wanted();
    const QRect want = asked.isEmpty() ? all : asked.intersected(all);
    if (want.isEmpty()) {
        jpeg_destroy_decompress(&cinfo);
        return kitReadError;
    }
    const JDIMENSION xoff = jpegStartPart(&cinfo, want);
    const bool direct = !cmyk && want.width() == all.width();
    JSAMPARRAY tmp =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 4, 1);
    const int skip = want.left() - static_cast<int>(xoff);
    while (cinfo.output_scanline <= static_cast<JDIMENSION>(want.bottom()) && !err.damaged) {
        const int y = static_cast<int>(cinfo.output_scanline);
        uint32_t* row = sink->Row(y);
        if (direct) {
            JSAMPROW r = reinterpret_cast<JSAMPROW>(row);
            jpeg_read_scanlines(&cinfo, &r, 1);
        } else {
            jpeg_read_scanlines(&cinfo, tmp, 1);
            if (cmyk) {
                cmykRow(tmp[0] + size_t(skip) * 4, row, static_cast<JDIMENSION>(want.width()));
            } else {
                std::memcpy(row, tmp[0] + size_t(skip) * 4, size_t(want.width()) * 4);
            }
        }
        if (!err.damaged)
            sink->RowDone(y);
    }
    if (!err.damaged)
        jpegReadRest(&cinfo, tmp);
    if (err.damaged) {
        jpeg_destroy_decompress(&cinfo);
        return kitReadError;
    }
    jpeg_finish_decompress(&cinfo);
    const bool damaged = err.damaged;
    jpeg_destroy_decompress(&cinfo);
    return damaged ? kitReadError : kitOK;
}

// The standard tables, in natural order.
const unsigned int kStdLum[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                  14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                  18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                  49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const unsigned int kStdChrom[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

std::atomic<JpegEncodeFaultHook> g_encodeFault{nullptr};

// Fails the encode at `row` when the test seam asks for it.
void encodeFaultAt(j_compress_ptr cinfo, int row)
{
    const JpegEncodeFaultHook hook = g_encodeFault.load(std::memory_order_relaxed);
    if (hook && hook(row))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

// The encoder's output: one block that doubles as it fills. The block is always the
// current one, so the caller frees it whether the encode finished or failed.
struct JpegOut {
    jpeg_destination_mgr pub;
    unsigned char* data;
    size_t capacity;
};

void jpegOutStart(j_compress_ptr c)
{
    auto* d = reinterpret_cast<JpegOut*>(c->dest);
    if (!d->data) {
        d->data = static_cast<unsigned char*>(std::malloc(4096));
        if (!d->data)
            ERREXIT1(c, JERR_OUT_OF_MEMORY, 10);
        d->capacity = 4096;
    }
    d->pub.next_output_byte = d->data;
    d->pub.free_in_buffer = d->capacity;
}

boolean jpegOutGrow(j_compress_ptr c)
{
    auto* d = reinterpret_cast<JpegOut*>(c->dest);
    auto* bigger = static_cast<unsigned char*>(std::realloc(d->data, d->capacity * 2));
    if (!bigger)
        ERREXIT1(c, JERR_OUT_OF_MEMORY, 10);
    d->data = bigger;
    d->pub.next_output_byte = bigger + d->capacity;
    d->pub.free_in_buffer = d->capacity;
    d->capacity *= 2;
    return TRUE;
}

void jpegOutEnd(j_compress_ptr)
{}

// Makes out the destination of c.
void jpegOutTo(j_compress_ptr c, JpegOut* out)
{
    out->pub.init_destination = jpegOutStart;
    out->pub.empty_output_buffer = jpegOutGrow;
    out->pub.term_destination = jpegOutEnd;
    c->dest = &out->pub;
}

// The bytes written into out.
size_t jpegOutLength(const JpegOut& out)
{
    return out.data ? out.capacity - out.pub.free_in_buffer : 0;
}

// ---- PNG --------------------------------------------------------------------
// Pixels of straight (not premultiplied) alpha put on white.
void rowOnWhite(uint32_t* p, int w)
{
    for (int x = 0; x < w; ++x) {
        const uint32_t v = p[x];
        const uint32_t a = v >> 24;
        if (a == 255)
            continue;
        const uint32_t ia = 255 - a;
        const uint32_t r = (((v >> 16) & 255) * a + 255 * ia + 127) / 255;
        const uint32_t g = (((v >> 8) & 255) * a + 255 * ia + 127) / 255;
        const uint32_t b = ((v & 255) * a + 255 * ia + 127) / 255;
        p[x] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
}

void onWhite(QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        rowOnWhite(reinterpret_cast<uint32_t*>(img.scanLine(y)), img.width());
}

uint32_t be32(const uchar* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void putBe32(QByteArray& a, uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    a.append(b, 4);
}

// The profile of a PNG's iCCP chunk (empty when there is none, it is damaged or larger
// than the outputs carry); with tooLarge, only whether it is an RGB one that is larger.
void pngReadProfile(const uchar* data, size_t len, QByteArray& icc, bool* tooLarge = nullptr)
{
    // One byte more than the largest kept tells a larger one.
    const size_t kMaxProfile = size_t(kMaxColorProfileBytes) + 1;
    for (size_t pos = 8; pos + 12 <= len;) {
        const size_t n = be32(data + pos);
        const uchar* type = data + pos + 4;
        if (n > len - pos - 12 || std::memcmp(type, "IDAT", 4) == 0)
            return;
        if (std::memcmp(type, "iCCP", 4) == 0) {
            const uchar* c = type + 4;
            const uchar* nul = static_cast<const uchar*>(std::memchr(c, 0, std::min<size_t>(n, 80)));
            if (!nul || size_t(nul - c) + 2 > n || nul[1] != 0)
                return;
            z_stream z{};
            if (inflateInit(&z) != Z_OK)
                return;
            z.next_in = const_cast<Bytef*>(nul + 2);
            z.avail_in = uInt(n - size_t(nul - c) - 2);
            std::vector<uchar> prof(4096);
            int rc = Z_OK;
            while (rc == Z_OK) {
                if (z.total_out == prof.size()) {
                    if (prof.size() >= kMaxProfile)
                        break;
                    prof.resize(std::min(prof.size() * 2, kMaxProfile));
                }
                z.next_out = prof.data() + z.total_out;
                z.avail_out = uInt(prof.size() - z.total_out);
                rc = inflate(&z, Z_NO_FLUSH);
            }
            const size_t got = z.total_out;
            inflateEnd(&z);
            if (tooLarge)
                *tooLarge = got > size_t(kMaxColorProfileBytes) && rgbProfile(prof.data(), got);
            else if (rc == Z_STREAM_END)
                keepRgbProfile(prof.data(), got, icc);
            return;
        }
        pos += n + 12;
    }
}

// A PNG with an iCCP chunk holding the profile, placed right after the header.
bool pngAddProfile(QByteArray& png, const QByteArray& icc)
{
    uLongf zlen = compressBound(uLong(icc.size()));
    std::vector<Bytef> z(zlen);
    if (compress2(z.data(), &zlen, reinterpret_cast<const Bytef*>(icc.constData()), uLong(icc.size()), 9) != Z_OK)
        return false;
    QByteArray body("iCCPICC profile", 15);
    body.append('\0').append('\0');
    body.append(reinterpret_cast<const char*>(z.data()), qsizetype(zlen));
    QByteArray chunk;
    putBe32(chunk, uint32_t(body.size() - 4));
    chunk.append(body);
    putBe32(chunk, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    constexpr int kAfterHeader = 8 + 4 + 4 + 13 + 4;
    if (png.size() < kAfterHeader)
        return false;
    png.insert(kAfterHeader, chunk);
    return true;
}

// The whole decode leaves a gamma within a few percent of the standard one alone.
bool gammaOfItsOwn(int64_t gamma)
{
    return !(gamma * 11 / 5 >= 97000 && gamma * 11 / 5 <= 103000);
}

// Whether the chunks of a PNG before its picture data give it a gamma the whole decode
// corrects, as libpng reads them: a gAMA chunk in its range before the palette, unless an
// sRGB chunk sets the standard gamma instead.
bool pngOwnGamma(const uchar* data, size_t len)
{
    int64_t gamma = -1;
    bool srgb = false;
    for (size_t pos = 8; pos + 12 <= len;) {
        const size_t n = be32(data + pos);
        const uchar* type = data + pos + 4;
        if (n > len - pos - 12 || std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "PLTE", 4) == 0)
            break;
        if (std::memcmp(type, "gAMA", 4) == 0 && n == 4 && gamma < 0)
            gamma = be32(type + 4);
        srgb = srgb || std::memcmp(type, "sRGB", 4) == 0;
        pos += n + 12;
    }
    return !srgb && gamma >= 16 && gamma <= 625000000 && gammaOfItsOwn(gamma);
}

bool pngText(const uchar* type)
{
    return std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0;
}

// What the chunks of a PNG in memory say, read before libpng reads them.
struct PngChunks {
    // A chunk other than the picture data says it runs past the end of the file: libpng
    // would allocate (and clear) what it says before it finds the data short.
    bool cut = false;
    bool compressedText = false; // it has text chunks libpng would inflate
};

// Whether the chunk of n bytes at type holds compressed text.
bool pngCompressedText(const uchar* type, size_t n)
{
    if (std::memcmp(type, "zTXt", 4) == 0)
        return true;
    if (std::memcmp(type, "iTXt", 4) != 0)
        return false;
    const uchar* keyword = type + 4;
    const auto* nul = static_cast<const uchar*>(std::memchr(keyword, 0, std::min<size_t>(n, 80)));
    return !nul || size_t(nul - keyword) + 1 >= n || nul[1] != 0;
}

PngChunks pngChunks(ByteIn& in)
{
    PngChunks c;
    const size_t len = in.Size();
    // A chunk's length and type, and as much of it as tells compressed text.
    uchar head[8 + 82];
    for (size_t pos = 8; pos + 8 <= len;) {
        const size_t want = std::min(sizeof head, len - pos);
        if (!in.ReadAt(pos, head, want)) {
            c.cut = true;
            break;
        }
        const size_t n = be32(head);
        const uchar* type = head + 4;
        if (n > len - pos - 8 || len - pos - 8 - n < 4) {
            // Picture data cut short is for the decoder to find.
            c.cut = std::memcmp(type, "IDAT", 4) != 0;
            break;
        }
        c.compressedText = c.compressedText || pngCompressedText(type, n);
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        pos += n + 12;
    }
    return c;
}

// The PNG without its text chunks, which no decode uses: libpng would inflate every
// compressed one, however many. (A decode of rows passes over them itself.)
QByteArray pngWithoutText(const uchar* data, size_t len)
{
    QByteArray out(reinterpret_cast<const char*>(data), 8);
    size_t pos = 8;
    while (pos + 12 <= len) {
        const size_t n = be32(data + pos);
        if (n > len - pos - 12)
            break;
        if (!pngText(data + pos + 4))
            out.append(reinterpret_cast<const char*>(data + pos), qsizetype(n + 12));
        pos += n + 12;
    }
    out.append(reinterpret_cast<const char*>(data + pos), qsizetype(len - pos));
    return out;
}

// What the header of a PNG says: its fields from its first bytes (data), its gamma and
// profile from its chunks.
int32_t pngInfo(const uchar* data, size_t len, const uchar* chunks, size_t chunksLen, KitFileInfo& info,
                QByteArray* icc)
{
    if (len < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return kitReadError;
    auto be = [&](size_t o) {
        return int64_t(data[o]) << 24 | int64_t(data[o + 1]) << 16 | int64_t(data[o + 2]) << 8 | data[o + 3];
    };
    const int64_t w = be(16), h = be(20);
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX)
        return kitReadError;
    info.fileType = kitFilePng;
    info.width = static_cast<int32_t>(w);
    info.height = static_cast<int32_t>(h);
    info.bitsPerPixel = 24;
    if (len >= 29)
        info.interlaced = data[28] != 0;
    info.ownGamma = pngOwnGamma(chunks, chunksLen);
    if (icc)
        pngReadProfile(chunks, chunksLen, *icc);
    return kitOK;
}

// A PNG read where it lies, in order, without its text chunks (as pngWithoutText leaves it).
struct Untexted {
    ByteIn* in;
    size_t pos = 0, left = 8; // where the next byte is, and those left of its chunk
    bool tail = false;        // what is left follows the last whole chunk
};

ssize_t untextedRead(void* cookie, char* to, size_t n)
{
    auto& u = *static_cast<Untexted*>(cookie);
    const size_t len = u.in->Size();
    size_t done = 0;
    while (done < n) {
        if (u.left == 0) {
            if (u.tail)
                break;
            uchar head[8];
            size_t chunk = 0;
            if (u.pos + 12 <= len) {
                if (!u.in->ReadAt(u.pos, head, sizeof head))
                    return -1;
                chunk = be32(head);
            }
            if (u.pos + 12 > len || chunk > len - u.pos - 12) {
                u.tail = true;
                u.left = len - u.pos;
                continue;
            }
            if (pngText(head + 4)) {
                u.pos += chunk + 12;
                continue;
            }
            u.left = chunk + 12;
        }
        const size_t take = std::min(n - done, std::min(u.left, len - u.pos));
        if (take == 0)
            break;
        if (!u.in->ReadAt(u.pos, to + done, take))
            return -1;
        done += take;
        u.pos += take;
        u.left -= take;
    }
    return ssize_t(done);
}

// The chunks of a PNG before its picture data that tell its gamma and colour profile
// (its palette's place kept by an empty one), after its signature: as the readers of
// those read the whole file. A chunk of them larger than this ends them, as one cut short would.
constexpr size_t kPngHeadChunkMost = size_t(64) << 20;
QByteArray pngHead(ByteIn& in)
{
    QByteArray out;
    const size_t len = in.Size();
    uchar head[8];
    if (len < 8 || !in.ReadAt(0, head, 8))
        return out;
    out.append(reinterpret_cast<const char*>(head), 8);
    for (size_t pos = 8; pos + 12 <= len;) {
        if (!in.ReadAt(pos, head, 8))
            break;
        const size_t n = be32(head);
        const char* type = reinterpret_cast<const char*>(head + 4);
        if (n > len - pos - 12 || std::memcmp(type, "IDAT", 4) == 0)
            break;
        if (std::memcmp(type, "PLTE", 4) == 0) {
            out.append("\0\0\0\0PLTE\0\0\0\0", 12);
        } else if (std::memcmp(type, "gAMA", 4) == 0 || std::memcmp(type, "sRGB", 4) == 0 ||
                   std::memcmp(type, "iCCP", 4) == 0) {
            const qsizetype at = out.size();
            if (n > kPngHeadChunkMost)
                break;
            out.resize(at + qsizetype(n + 12));
            if (!in.ReadAt(pos, out.data() + at, n + 12)) {
                out.resize(at);
                break;
            }
        }
        pos += n + 12;
    }
    return out;
}

int32_t pngDecode(ByteIn& in, QImage& out, QByteArray* icc)
{
    const PngChunks chunks = pngChunks(in);
    if (chunks.cut)
        return kitReadError;
    const uchar* data = in.Memory();
    size_t len = in.Size();
    QByteArray untexted;
    if (data && chunks.compressedText) {
        untexted = pngWithoutText(data, len);
        data = reinterpret_cast<const uchar*>(untexted.constData());
        len = size_t(untexted.size());
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // A file is read through a stream that passes over its text chunks.
    Untexted u{&in};
    in.Seek(0);
    std::FILE* stream = nullptr;
    const auto closeStream = qScopeGuard([&] {
        if (stream)
            std::fclose(stream);
    });
    if (!data) {
        stream = fopencookie(&u, "r", cookie_io_functions_t{untextedRead, nullptr, nullptr, nullptr});
        if (!stream)
            return kitOutOfMemory;
    }
    if (data ? !png_image_begin_read_from_memory(&image, data, len) : !png_image_begin_read_from_stdio(&image, stream))
        return kitReadError;
    image.format = PNG_FORMAT_BGRA;
    // 16-bit samples without a gamma or sRGB chunk are sRGB, as every viewer shows them.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (!sizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return kitOutOfMemory;
    }
    out = NewPixels(static_cast<int>(image.width), static_cast<int>(image.height));
    if (out.isNull()) {
        png_image_free(&image);
        return kitOutOfMemory;
    }
    if (!png_image_finish_read(&image, nullptr, out.bits(), static_cast<png_int_32>(out.bytesPerLine()), nullptr)) {
        png_image_free(&image);
        out = QImage();
        return kitReadError;
    }
    onWhite(out);
    if (icc) {
        const QByteArray head = data ? QByteArray() : pngHead(in);
        if (data)
            pngReadProfile(data, len, *icc);
        else
            pngReadProfile(reinterpret_cast<const uchar*>(head.constData()), size_t(head.size()), *icc);
    }
    return kitOK;
}

int32_t pngEncode(const QImage& img, const QByteArray& icc, QByteArray& out)
{
    const int w = img.width(), h = img.height();
    std::vector<uchar> rgb(size_t(w) * 3 * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uchar* d = rgb.data() + size_t(y) * 3 * size_t(w);
        for (int x = 0; x < w; ++x, d += 3) {
            d[0] = uchar(s[x] >> 16);
            d[1] = uchar(s[x] >> 8);
            d[2] = uchar(s[x]);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    // With a profile of its own the picture is not marked as sRGB.
    if (!icc.isEmpty())
        image.flags |= PNG_IMAGE_FLAG_COLORSPACE_NOT_sRGB;
    char* buf = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buf, &size);
    if (!f)
        return kitOutOfMemory;
    const int ok = png_image_write_to_stdio(&image, f, 0, rgb.data(), w * 3, nullptr);
    png_image_free(&image);
    const bool closed = std::fclose(f) == 0;
    bool done = ok && closed;
    if (done) {
        out = QByteArray(buf, static_cast<qsizetype>(size));
        if (!icc.isEmpty())
            done = pngAddProfile(out, icc);
    }
    std::free(buf);
    return done ? kitOK : kitWriteError;
}

// ---- GIF --------------------------------------------------------------------
int gifRead(GifFileType* g, GifByteType* buf, int n)
{
    size_t got = 0;
    if (n <= 0 || !static_cast<ByteIn*>(g->UserData)->Read(buf, size_t(n), got))
        return 0;
    return static_cast<int>(got);
}

int gifWrite(GifFileType* g, const GifByteType* buf, int n)
{
    static_cast<QByteArray*>(g->UserData)->append(reinterpret_cast<const char*>(buf), n);
    return n;
}

// What the header of a GIF says: its screen (a side it gives as 0, the first frame's,
// as the decode takes it) and the first frame's interlacing.
int32_t gifInfo(ByteIn& in, KitFileInfo& info)
{
    int e = 0;
    GifFileType* g = DGifOpen(&in, gifRead, &e);
    if (!g)
        return kitReadError;
    info.fileType = kitFileGif;
    info.width = g->SWidth;
    info.height = g->SHeight;
    info.bitsPerPixel = 8;
    // The first frame's interlacing, when its description comes before any image data.
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    while (DGifGetRecordType(g, &type) == GIF_OK && type == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(g, &code, &ext) != GIF_OK)
            break;
        while (ext && DGifGetExtensionNext(g, &ext) == GIF_OK) {}
        if (ext)
            break;
    }
    if (type == IMAGE_DESC_RECORD_TYPE && DGifGetImageDesc(g) == GIF_OK) {
        info.interlaced = g->Image.Interlace;
        if (info.width <= 0)
            info.width = g->Image.Width;
        if (info.height <= 0)
            info.height = g->Image.Height;
    }
    DGifCloseFile(g, &e);
    return kitOK;
}

int32_t gifEncode(const QImage& img, bool interlaced, QByteArray& out)
{
    const int w = img.width(), h = img.height();
    if (w > 65535 || h > 65535)
        return kitFormatNotSupported;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> idx;
    Quantize(img, palette, idx);
    int bits = 1;
    while ((1 << bits) < static_cast<int>(palette.size()))
        ++bits;
    ColorMapObject* cm = GifMakeMapObject(1 << bits, nullptr);
    if (!cm)
        return kitOutOfMemory;
    for (int i = 0; i < (1 << bits); ++i) {
        const uint32_t p = i < static_cast<int>(palette.size()) ? palette[size_t(i)] : 0;
        cm->Colors[i].Red = GifByteType(p >> 16);
        cm->Colors[i].Green = GifByteType(p >> 8);
        cm->Colors[i].Blue = GifByteType(p);
    }
    QByteArray buf;
    int e = 0;
    GifFileType* g = EGifOpen(&buf, gifWrite, &e);
    if (!g) {
        GifFreeMapObject(cm);
        return kitWriteError;
    }
    bool ok = EGifPutScreenDesc(g, w, h, bits, 0, cm) == GIF_OK &&
              EGifPutImageDesc(g, 0, 0, w, h, interlaced, nullptr) == GIF_OK;
    if (ok) {
        auto put = [&](int y) { return EGifPutLine(g, idx.data() + size_t(y) * size_t(w), w) == GIF_OK; };
        if (!interlaced) {
            for (int y = 0; y < h && ok; ++y)
                ok = put(y);
        } else {
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4 && ok; ++p)
                for (int y = start[p]; y < h && ok; y += step[p])
                    ok = put(y);
        }
    }
    ok = EGifCloseFile(g, &e) == GIF_OK && ok;
    GifFreeMapObject(cm);
    if (!ok)
        return kitWriteError;
    out = std::move(buf);
    return kitOK;
}

// ---- rows of a decode ---------------------------------------------------------
// The rows of a whole picture handed to a sink, as a row decode would hand them.
int32_t feedRows(const QImage& img, RowSink& sink)
{
    if (!sink.Begin(img.width(), img.height()))
        return kitOutOfMemory;
    const QRect asked = sink.Wanted();
    const QRect want = asked.isEmpty() ? img.rect() : asked.intersected(img.rect());
    for (int y = want.top(); y <= want.bottom(); ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(img.constScanLine(y)) + want.left();
        std::copy(s, s + want.width(), sink.Row(y));
        sink.RowDone(y);
    }
    return kitOK;
}

// A decoded row handed to the sink when it is wanted.
void offerRow(RowSink& sink, const QRect& want, int y, const uint32_t* row)
{
    if (y < want.top() || y > want.bottom())
        return;
    const uint32_t* s = row + want.left();
    std::copy(s, s + want.width(), sink.Row(y));
    sink.RowDone(y);
}

void pngReadData(png_structp png, png_bytep out, size_t n)
{
    auto* in = static_cast<ByteIn*>(png_get_io_ptr(png));
    size_t got = 0;
    if (n > in->Size() - in->At() || !in->Read(out, n, got) || got != n)
        png_error(png, "truncated");
}

void pngFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarn(png_structp, png_const_charp)
{}

// What the row decode of a PNG needs between its calls that may fail.
struct PngRows {
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint32_t* row = nullptr;
    bool whole = false; // the picture is decoded whole instead
};

// Decodes a PNG row by row as the whole decode would (the same transformations to
// 8-bit BGRA, on white). A picture the whole decode would change the gamma of, or an
// interlaced one, is left to the whole decode (rows.whole). No C++ object
// with a destructor lives in this frame, which a failure leaves by longjmp.
int32_t pngRowDecode(ByteIn* in, RowSink* sink, PngRows* r)
{
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
    if (!r->png)
        return kitOutOfMemory;
    r->info = png_create_info_struct(r->png);
    if (!r->info)
        return kitOutOfMemory;
    if (setjmp(png_jmpbuf(r->png)))
        return kitReadError;
    png_set_read_fn(r->png, in, pngReadData);
    // Text chunks are passed over unread (a compressed one would be inflated), and
    // libpng keeps few other chunks it does not know.
    static const png_byte kText[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_NEVER, kText, 3);
    png_set_chunk_cache_max(r->png, 128);
    png_read_info(r->png, r->info);
    const png_uint_32 w = png_get_image_width(r->png, r->info), h = png_get_image_height(r->png, r->info);
    const int depth = png_get_bit_depth(r->png, r->info), type = png_get_color_type(r->png, r->info);
    png_fixed_point gamma = 0;
    const bool ownGamma = png_get_gAMA_fixed(r->png, r->info, &gamma) != 0 && gammaOfItsOwn(gamma);
    if (ownGamma || png_get_interlace_type(r->png, r->info) != PNG_INTERLACE_NONE) {
        if (SizeProduct({w, h, 4}) > kMaxWholeDecodeBytes)
            return kitOutOfMemory;
        r->whole = true;
        return kitOK;
    }
    if (!sizeAllowed(w, h))
        return kitOutOfMemory;
    if (depth == 16)
        png_set_scale_16(r->png);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(r->png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(r->png);
    if (png_get_valid(r->png, r->info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(r->png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r->png);
    png_set_bgr(r->png);
    png_set_filler(r->png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(r->png, r->info);
    if (png_get_rowbytes(r->png, r->info) != size_t(w) * 4)
        return kitReadError;
    if (!sink->Begin(int(w), int(h)))
        return kitOutOfMemory;
    r->row = static_cast<uint32_t*>(std::malloc(size_t(w) * 4));
    if (!r->row)
        return kitOutOfMemory;
    const QRect all(0, 0, int(w), int(h));
    const QRect asked = sink->Wanted();
    const QRect want = asked.isEmpty() ? all : asked.intersected(all);
    for (int y = 0; y < int(h); ++y) {
        png_read_row(r->png, reinterpret_cast<png_bytep>(r->row), nullptr);
        rowOnWhite(r->row, int(w));
        offerRow(*sink, want, y, r->row);
    }
    return kitOK;
}

int32_t pngRows(ByteIn& in, RowSink& sink)
{
    if (pngChunks(in).cut)
        return kitReadError;
    in.Seek(0);
    PngRows r;
    int32_t rc = pngRowDecode(&in, &sink, &r);
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    std::free(r.row);
    if (rc == kitOK && r.whole) {
        QImage img;
        rc = pngDecode(in, img, nullptr);
        if (rc == kitOK)
            rc = feedRows(img, sink);
    }
    return rc;
}

// The colour of a GIF's index on a row: transparent and unknown indexes stay white.
void gifRow(const GifByteType* idx, int iw, int left, const ColorMapObject* cm, int transparent, uint32_t* row, int cw)
{
    std::fill(row, row + cw, 0xffffffffu);
    if (!idx)
        return;
    for (int x = 0; x < iw; ++x) {
        const int cx = left + x;
        if (cx >= cw)
            break;
        const int i = idx[x];
        if (i == transparent || i >= cm->ColorCount)
            continue;
        const GifColorType& c = cm->Colors[i];
        row[cx] = 0xff000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
    }
}

// Decodes the first frame of a GIF line by line on its white screen, reading the rest
// of the file as the whole decode does (which fails on the same damage): the data of
// later frames is read, not decoded.
int32_t gifRows(ByteIn& in, RowSink& sink)
{
    int e = 0;
    GifFileType* g = DGifOpen(&in, gifRead, &e);
    if (!g)
        return kitReadError;
    int32_t rc = kitOK;
    bool first = true, haveGcb = false;
    int transparent = -1;
    std::vector<GifByteType> line, held;
    std::vector<uint32_t> row;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(g, &type) != GIF_OK) {
            rc = kitReadError;
            break;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(g, &code, &ext) != GIF_OK) {
                rc = kitReadError;
                break;
            }
            if (ext && first && !haveGcb && code == GRAPHICS_EXT_FUNC_CODE) {
                haveGcb = true;
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK)
                    transparent = gcb.TransparentColor;
            }
            while (ext) {
                if (DGifGetExtensionNext(g, &ext) != GIF_OK) {
                    rc = kitReadError;
                    break;
                }
            }
            if (rc != kitOK)
                break;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(g) != GIF_OK) {
                rc = kitReadError;
                break;
            }
            const GifImageDesc& d = g->Image;
            const int iw = d.Width, ih = d.Height;
            if (iw <= 0 || ih <= 0 || iw > INT_MAX / ih) {
                rc = kitReadError;
                break;
            }
            if (!first) {
                // A later frame is not shown: its data is read as it is, not decoded
                // (a few megabytes of it can say billions of pixels).
                int codeSize = 0;
                GifByteType* block = nullptr;
                if (DGifGetCode(g, &codeSize, &block) != GIF_OK)
                    rc = kitReadError;
                while (rc == kitOK && block)
                    if (DGifGetCodeNext(g, &block) != GIF_OK)
                        rc = kitReadError;
                continue;
            }
            line.resize(size_t(iw));
            first = false;
            const ColorMapObject* cm = d.ColorMap ? d.ColorMap : g->SColorMap;
            const int cw = g->SWidth > 0 ? g->SWidth : iw, ch = g->SHeight > 0 ? g->SHeight : ih;
            if (!cm) {
                rc = kitReadError;
                break;
            }
            if (!sizeAllowed(cw, ch) || !sink.Begin(cw, ch)) {
                rc = kitOutOfMemory;
                break;
            }
            const QRect asked = sink.Wanted();
            const QRect want = asked.isEmpty() ? QRect(0, 0, cw, ch) : asked.intersected(QRect(0, 0, cw, ch));
            row.resize(size_t(cw));
            const int top = d.Top, left = d.Left;
            // The part of the frame on the screen: the rest is read and let go.
            const int vw = std::clamp(cw - left, 0, iw), vh = std::clamp(ch - top, 0, ih);
            auto canvasRow = [&](int cy, const GifByteType* idx) {
                gifRow(idx, vw, left, cm, transparent, row.data(), cw);
                offerRow(sink, want, cy, row.data());
            };
            for (int cy = 0; cy < std::min(top, ch); ++cy)
                canvasRow(cy, nullptr);
            if (d.Interlace) {
                // The passes come in their own order: the indexes wait for the last one.
                held.resize(size_t(vw) * size_t(vh));
                static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
                for (int p = 0; p < 4 && rc == kitOK; ++p)
                    for (int y = start[p]; y < ih && rc == kitOK; y += step[p]) {
                        if (DGifGetLine(g, line.data(), iw) != GIF_OK)
                            rc = kitReadError;
                        else if (y < vh)
                            std::copy_n(line.data(), vw, held.data() + size_t(y) * size_t(vw));
                    }
                for (int y = 0; y < vh && rc == kitOK; ++y)
                    canvasRow(top + y, held.data() + size_t(y) * size_t(vw));
                std::vector<GifByteType>().swap(held);
            } else {
                for (int y = 0; y < ih && rc == kitOK; ++y) {
                    if (DGifGetLine(g, line.data(), iw) != GIF_OK)
                        rc = kitReadError;
                    else if (top + y < ch)
                        canvasRow(top + y, line.data());
                }
            }
            for (int cy = std::max(top + ih, top); cy < ch && rc == kitOK; ++cy)
                canvasRow(cy, nullptr);
        }
    } while (rc == kitOK && type != TERMINATE_RECORD_TYPE);
    if (rc == kitOK && first)
        rc = kitReadError; // no picture in the file
    DGifCloseFile(g, &e);
    return rc;
}

// The whole picture a row decode gives, or none when it fails.
template <class RowDecode>
int32_t wholeOf(QImage& out, const RowDecode& decode)
{
    ImageSink sink(out);
    const int32_t rc = decode(sink);
    if (rc != kitOK)
        out = QImage();
    return rc;
}

// ---- the listed kinds -------------------------------------------------------
// The reader of the listed type the content is, by the content alone and whatever the
// file's name: TIFF by libtiff, BMP (and its run-length kind), Targa and the portable
// any-maps by readers of our own. Any other content (a drawing that may pull in other
// files, an icon, ...) has no reader here: Unknown.
Kind listedReader(const ImageFileFacts& facts)
{
    switch (facts.format) {
    case kitFmtBmp:
    case kitFmtRle: return Kind::Bmp;
    case kitFmtTif:
    case kitFmtTifCcittRle:
    case kitFmtTifG3:
    case kitFmtTifG4:
    case kitFmtTifLzw:
    case kitFmtTifPackBits:
    case kitFmtTifJpeg:
    case kitFmtTifDeflate:
    case kitFmtTifG3TwoDim: return Kind::Tiff;
    case kitFmtTga: return Kind::Targa;
    case kitFmtPpm:
    case kitFmtPgm:
    case kitFmtPbm: return Kind::Pnm;
    default: return Kind::Unknown;
    }
}

} // namespace

namespace {
// JPEG, PNG and GIF by their signatures; Unknown for another.
Kind signedKind(const uchar* d, size_t n)
{
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return Kind::Jpeg;
    if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0)
        return Kind::Png;
    if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0))
        return Kind::Gif;
    return Kind::Unknown;
}
} // namespace

Kind Sniff(const uchar* d, size_t n)
{
    if (const Kind kind = signedKind(d, n); kind != Kind::Unknown)
        return kind;
    return listedReader(SniffImageHeader(d, n, int64_t(n)));
}

int32_t Decode(const uchar* data, size_t len, int denom, QImage& out, QByteArray* icc)
{
    if (icc)
        icc->clear();
    const Kind kind = Sniff(data, len);
    switch (kind) {
    case Kind::Jpeg:
        return wholeOf(out, [&](ImageSink& sink) { return jpegDecode(data, len, denom, &sink, nullptr, icc); });
    case Kind::Png: {
        ByteIn in(data, len);
        return pngDecode(in, out, icc);
    }
    // The row decode holds no more of a frame than the screen shows.
    case Kind::Gif: {
        ByteIn in(data, len);
        return wholeOf(out, [&](ImageSink& sink) { return gifRows(in, sink); });
    }
    case Kind::Tiff: return wholeOf(out, [&](ImageSink& sink) { return TiffRows(data, len, sink); });
    case Kind::Bmp:
    case Kind::Targa:
    case Kind::Pnm: return wholeOf(out, [&](ImageSink& sink) { return OwnRows(kind, data, len, sink); });
    case Kind::Unknown: break;
    }
    return kitUnknownFileType;
}

struct JpegRowReader::State {
    jpeg_decompress_struct cinfo;
    JpegErr err;
    FileSource fromFile;
    bool created = false, cmyk = false;
    JSAMPARRAY tmp = nullptr;
    int width = 0, height = 0; // of the whole decode
    QRect part;
    int skip = 0; // columns decoded left of the part
};

JpegRowReader::JpegRowReader() : m(std::make_unique<State>())
{}

JpegRowReader::~JpegRowReader()
{
    if (m->created)
        jpeg_destroy_decompress(&m->cinfo);
}

int32_t JpegRowReader::Open(const uchar* data, size_t len, int denom, const QRect& part)
{
    return open(data, len, nullptr, denom, part);
}

int32_t JpegRowReader::Open(const OpenFile& file, int denom, const QRect& part)
{
    return open(nullptr, 0, &file, denom, part);
}

int32_t JpegRowReader::open(const uchar* data, size_t len, const OpenFile* file, int denom, const QRect& part)
{
    State& s = *m;
    s.cinfo.err = jpegErrors(s.err);
    if (setjmp(s.err.jump))
        return kitReadError;
    jpeg_create_decompress(&s.cinfo);
    limitScans(&s.cinfo, s.err);
    s.created = true;
    if (file)
        readFile(&s.cinfo, s.fromFile, *file);
    else
        jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(len));
    jpeg_read_header(&s.cinfo, TRUE);
    if (!jpegFits(&s.cinfo))
        return kitOutOfMemory;
    s.cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    s.cinfo.out_color_space = s.cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    s.cinfo.scale_num = 1;
    s.cinfo.scale_denom = static_cast<unsigned>(denom);
    jpeg_calc_output_dimensions(&s.cinfo);
    if (!sizeAllowed(s.cinfo.output_width, s.cinfo.output_height))
        return kitOutOfMemory;
    s.width = static_cast<int>(s.cinfo.output_width);
    s.height = static_cast<int>(s.cinfo.output_height);
    const QRect all(0, 0, s.width, s.height);
    s.part = part.isEmpty() ? all : part.intersected(all);
    if (s.part.isEmpty())
        return kitReadError;
    jpeg_start_decompress(&s.cinfo);
    s.skip = s.part.left() - static_cast<int>(jpegStartPart(&s.cinfo, s.part));
    s.tmp = (*s.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s.cinfo), JPOOL_IMAGE,
                                         s.cinfo.output_width * 4, 1);
    return kitOK;
}

int JpegRowReader::Width() const
{
    return m->width;
}

int JpegRowReader::Height() const
{
    return m->height;
}

int32_t JpegRowReader::Next(uint32_t* row)
{
    State& s = *m;
    if (setjmp(s.err.jump))
        return kitReadError;
    if (s.err.damaged || s.cinfo.output_scanline > static_cast<JDIMENSION>(s.part.bottom()))
        return kitReadError;
    jpeg_read_scanlines(&s.cinfo, s.tmp, 1);
    if (s.cmyk)
        cmykRow(s.tmp[0] + size_t(s.skip) * 4, row, static_cast<JDIMENSION>(s.part.width()));
    else
        std::memcpy(row, s.tmp[0] + size_t(s.skip) * 4, size_t(s.part.width()) * 4);
    return s.err.damaged ? kitReadError : kitOK;
}

int32_t JpegRowReader::Finish()
{
    State& s = *m;
    std::vector<uint32_t> rest(size_t(s.part.width()));
    while (s.cinfo.output_scanline <= static_cast<JDIMENSION>(s.part.bottom()))
        if (Next(rest.data()) != kitOK)
            return kitReadError;
    // Each call that may fail sets where a failure returns to.
    if (setjmp(s.err.jump))
        return kitReadError;
    jpegReadRest(&s.cinfo, s.tmp);
    if (!s.err.damaged)
        jpeg_finish_decompress(&s.cinfo);
    return s.err.damaged ? kitReadError : kitOK;
}

namespace {
// ---- A copy in one scan decoded in bands on several cores --------------------------
// The copy of a photo of several scans has a restart marker after each row of MCUs, and
// its restarts count to 8 again every 8 rows. Where each of its components is sampled
// at the full height, no row of the picture depends on rows outside its row of MCUs; so
// from a RST7 marker on, up to a later one, the copy's data is a JPEG of its own (with
// the copy's header and that height): a band. The bands are decoded on several cores,
// and their rows go to the sink in order, as a decode of the whole copy gives them.

// Where the next marker is in entropy-coded data from q on (a byte 0xFF not followed
// by a zero); n when the data ends first.
size_t markerAt(const uchar* d, size_t n, size_t q)
{
    for (;;) {
        const void* f = q < n ? std::memchr(d + q, 0xFF, n - q) : nullptr;
        if (!f)
            return n;
        q = size_t(static_cast<const uchar*>(f) - d);
        if (q + 1 >= n)
            return n;
        if (d[q + 1] != 0)
            return q;
        q += 2;
    }
}

struct BandLayout {
    size_t sof = 0;           // the frame header
    size_t data = 0;          // the scan's entropy-coded data
    size_t end = 0;           // the marker ending it
    std::vector<size_t> rst7; // each RST7 marker
    unsigned width = 0, height = 0, mcuHeight = 0, mcuRows = 0;
};

// The layout of a JPEG of one Huffman-coded scan of every component, with a restart
// after each row of MCUs and no component sampled below the full height; false for
// any other.
bool bandLayout(const uchar* d, size_t n, BandLayout& b)
{
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return false;
    unsigned restart = 0, hMax = 0, vMax = 0, vMin = 99, nf = 0;
    for (size_t p = 2;;) {
        if (p + 4 > n || d[p] != 0xFF)
            return false;
        const uchar m = d[p + 1];
        const size_t len = size_t(d[p + 2]) << 8 | d[p + 3];
        if (len < 2 || p + 2 + len > n)
            return false;
        if (m == 0xC0 || m == 0xC1) {
            nf = len >= 8 ? d[p + 9] : 0;
            if (b.sof || d[p + 4] != 8 || (nf != 1 && nf != 3) || len != 8 + 3 * nf)
                return false;
            b.sof = p;
            b.height = unsigned(d[p + 5]) << 8 | d[p + 6];
            b.width = unsigned(d[p + 7]) << 8 | d[p + 8];
            for (unsigned i = 0; i < nf; ++i) {
                const unsigned h = d[p + 11 + 3 * i] >> 4, v = d[p + 11 + 3 * i] & 15;
                hMax = std::max(hMax, h);
                vMax = std::max(vMax, v);
                vMin = std::min(vMin, v);
            }
        } else if ((m >= 0xC2 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) || m == 0xD9) {
            return false; // another kind of frame
        } else if (m == 0xDD) {
            restart = len == 4 ? unsigned(d[p + 4]) << 8 | d[p + 5] : 0;
        } else if (m == 0xDA) {
            if (!b.sof || len < 3 || d[p + 4] != nf || hMax == 0 || vMax != vMin || b.width == 0 || b.height == 0)
                return false;
            b.data = p + 2 + len;
            break;
        }
        p += 2 + len;
    }
    b.mcuHeight = 8 * vMax;
    b.mcuRows = (b.height + b.mcuHeight - 1) / b.mcuHeight;
    if (restart != (b.width + 8 * hMax - 1) / (8 * hMax) || b.mcuRows < 16)
        return false;
    // The restarts, in order, one after each row of MCUs but the last; then the end.
    unsigned next = 0;
    for (size_t q = b.data;; q += 2) {
        q = markerAt(d, n, q);
        if (q >= n)
            return false;
        const uchar m = d[q + 1];
        if (m >= 0xD0 && m <= 0xD7) {
            if (m != 0xD0 + next % 8)
                return false;
            if (m == 0xD7)
                b.rst7.push_back(q);
            ++next;
        } else if (m == 0xD9) {
            b.end = q;
            return next + 1 == b.mcuRows;
        } else {
            return false;
        }
    }
}

// One band's decode: its JPEG (the copy's header with the band's height, the band's
// data, the end of a file), and the rows it gives.
struct Band {
    uchar height[2] = {};
    std::vector<Segment> jpeg;
    int top = 0, rows = 0;        // its first row of the picture, and how many it decodes
    QRect want;                   // the part of it wanted, in its own rows
    std::vector<uint32_t> pixels; // the wanted rows, of the wanted width
    int32_t rc = kitOK;
};

class BandSink : public RowSink {
public:
    BandSink(Band& b, int width) : m_band(b), m_width(width) {}
    bool Begin(int width, int height) override
    {
        if (width != m_width || height != m_band.rows)
            return false;
        try {
            m_band.pixels.resize(size_t(m_band.want.width()) * size_t(m_band.want.height()));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    uint32_t* Row(int y) override
    {
        return m_band.pixels.data() + size_t(y - m_band.want.top()) * size_t(m_band.want.width());
    }
    void RowDone(int) override {}
    QRect Wanted() const override { return m_band.want; }

private:
    Band& m_band;
    int m_width;
};

// The decode of a copy in one scan in bands; -1 when it is not one.
int32_t jpegBands(const uchar* data, size_t len, int denom, RowSink& sink, int threads)
{
    BandLayout l;
    if (denom < 1 || denom > 8 || 8 % denom != 0 || !bandLayout(data, len, l))
        return -1;
    const int width = int((l.width + unsigned(denom) - 1) / unsigned(denom));
    const int height = int((l.height + unsigned(denom) - 1) / unsigned(denom));
    if (!sizeAllowed(width, height) || !sink.Begin(width, height))
        return kitOutOfMemory;
    const QRect all(0, 0, width, height);
    const QRect asked = sink.Wanted();
    const QRect want = asked.isEmpty() ? all : asked.intersected(all);
    if (want.isEmpty())
        return kitReadError;
    // Up to 8 decoders, beside the build's other work, with bands of a few rows of MCUs
    // each, so that what waits for the sink stays small.
    threads = std::clamp(threads, 1, 8);
    const size_t marks = l.rst7.size(); // the bands begin at 0 and after each of these
    const size_t nb = std::min(marks + 1, size_t(threads) * 4);
    std::vector<Band> bands(nb);
    for (size_t k = 0; k < nb; ++k) {
        Band& b = bands[k];
        const size_t from = marks + 1 == nb ? k : (marks + 1) * k / nb; // in RST7 marks
        const size_t to = marks + 1 == nb ? k + 1 : (marks + 1) * (k + 1) / nb;
        const unsigned firstRow = unsigned(from) * 8 * l.mcuHeight;
        const unsigned lastRow = to > marks ? l.height : unsigned(to) * 8 * l.mcuHeight;
        b.top = int(firstRow / unsigned(denom));
        b.rows = int((lastRow - firstRow + unsigned(denom) - 1) / unsigned(denom));
        const QRect mine = want.intersected(QRect(0, b.top, width, b.rows)).translated(0, -b.top);
        // A band with no row wanted is read all the same, to its last row, as a whole
        // decode reads the rows it skips: damage anywhere fails the decode.
        b.want = mine.isEmpty() ? QRect(want.left(), b.rows - 1, want.width(), 1) : mine;
        const size_t begin = from == 0 ? l.data : l.rst7[from - 1] + 2;
        const size_t end = to > marks ? l.end : l.rst7[to - 1];
        const unsigned h = lastRow - firstRow;
        b.height[0] = uchar(h >> 8);
        b.height[1] = uchar(h & 0xFF);
        b.jpeg = {{data, l.sof + 5},
                  {b.height, 2},
                  {data + l.sof + 7, l.data - l.sof - 7},
                  {data + begin, end - begin},
                  {kEoi, 2}};
    }
    // The bands on up to threads cores, no more than about half the picture ahead of
    // the sink; the rows go over in order as they are decoded.
    std::mutex lock;
    std::condition_variable moved;
    std::vector<char> ready(nb, 0);
    size_t taken = 0;  // the bands the sink has had (guarded by lock)
    bool stop = false; // guarded by lock
    std::atomic<size_t> nextBand{0};
    const size_t ahead = size_t(threads) + 2;
    auto work = [&] {
        for (size_t k; (k = nextBand.fetch_add(1)) < nb;) {
            {
                std::unique_lock<std::mutex> g(lock);
                moved.wait(g, [&] { return k < taken + ahead || stop; });
                if (stop)
                    return;
            }
            Band& b = bands[k];
            BandSink bs(b, width);
            SegmentSource src;
            b.rc = jpegDecode(nullptr, 0, denom, &bs, nullptr, nullptr, &src, b.jpeg);
            {
                std::lock_guard<std::mutex> g(lock);
                ready[k] = 1;
            }
            moved.notify_all();
        }
    };
    std::vector<std::thread> helpers = startHelpers(std::min(size_t(threads), nb), work);
    if (helpers.empty())
        work();
    int32_t rc = kitOK;
    for (size_t k = 0; k < nb && rc == kitOK; ++k) {
        {
            std::unique_lock<std::mutex> g(lock);
            moved.wait(g, [&] { return ready[k] != 0; });
        }
        Band& b = bands[k];
        rc = b.rc;
        if (rc == kitOK && !b.pixels.empty() && b.want.intersects(want.translated(0, -b.top))) {
            for (int y = b.want.top(); y <= b.want.bottom(); ++y) {
                const int at = b.top + y;
                std::memcpy(sink.Row(at), b.pixels.data() + size_t(y - b.want.top()) * size_t(b.want.width()),
                            size_t(b.want.width()) * 4);
                sink.RowDone(at);
            }
        }
        std::vector<uint32_t>().swap(b.pixels);
        {
            std::lock_guard<std::mutex> g(lock);
            taken = k + 1;
            stop = rc != kitOK;
        }
        moved.notify_all();
    }
    joinAll(helpers);
    return rc;
}
} // namespace

int32_t DecodeRows(const uchar* data, size_t len, int denom, RowSink& sink, int threads)
{
    const Kind kind = Sniff(data, len);
    switch (kind) {
    case Kind::Jpeg:
        if (threads > 1) {
            const int32_t rc = jpegBands(data, len, denom, sink, threads);
            if (rc != -1)
                return rc;
        }
        return jpegDecode(data, len, denom, &sink, nullptr, nullptr);
    case Kind::Png: {
        ByteIn in(data, len);
        return pngRows(in, sink);
    }
    case Kind::Gif: {
        ByteIn in(data, len);
        return gifRows(in, sink);
    }
    case Kind::Tiff: return TiffRows(data, len, sink);
    case Kind::Bmp:
    case Kind::Targa:
    case Kind::Pnm: return OwnRows(kind, data, len, sink);
    case Kind::Unknown: break;
    }
    return kitUnknownFileType;
}

Kind InPlaceKind(const uchar* head, size_t len)
{
    if (const Kind kind = signedKind(head, len); kind != Kind::Unknown)
        return kind;
    if (len >= 2 && head[0] == 'B' && head[1] == 'M')
        return Kind::Bmp;
    if (TiffMagic(head, len))
        return Kind::Tiff;
    // An any-map by its magic alone: its header may run on past the first bytes (comments,
    // blanks), and its reader reads it a piece at a time, to its bound.
    if (len >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' &&
        (head[2] == ' ' || head[2] == '\n' || head[2] == '\r' || head[2] == '\t' || head[2] == '#'))
        return Kind::Pnm;
    const Kind kind = Sniff(head, len);
    return kind == Kind::Targa || kind == Kind::Pnm ? kind : Kind::Unknown;
}

int32_t ReadInfo(const OpenFile& file, Kind kind, KitFileInfo& info, QByteArray* icc)
{
    info = KitFileInfo{};
    if (icc)
        icc->clear();
    switch (kind) {
    case Kind::Jpeg: return jpegDecode(nullptr, 0, 1, nullptr, &info, icc, nullptr, {}, &file);
    case Kind::Tiff: return TiffInfo(file, info);
    case Kind::Png: {
        ByteIn in(file);
        uchar fields[29];
        const size_t n = std::min(in.Size(), sizeof fields);
        if (!in.ReadAt(0, fields, n))
            return kitReadError;
        const QByteArray head = pngHead(in);
        return pngInfo(fields, n, reinterpret_cast<const uchar*>(head.constData()), size_t(head.size()), info, icc);
    }
    case Kind::Gif: {
        ByteIn in(file);
        return gifInfo(in, info);
    }
    case Kind::Bmp:
    case Kind::Targa:
    case Kind::Pnm: return OwnInfo(kind, file, info);
    default: return kitUnknownFileType;
    }
}

int32_t Decode(const OpenFile& file, Kind kind, int denom, QImage& out, QByteArray* icc)
{
    if (icc)
        icc->clear();
    switch (kind) {
    case Kind::Jpeg:
        return wholeOf(out, [&](ImageSink& sink) {
            return jpegDecode(nullptr, 0, denom, &sink, nullptr, icc, nullptr, {}, &file);
        });
    case Kind::Tiff: return wholeOf(out, [&](ImageSink& sink) { return TiffRows(file, sink); });
    case Kind::Png: {
        ByteIn in(file);
        return pngDecode(in, out, icc);
    }
    case Kind::Gif: {
        ByteIn in(file);
        return wholeOf(out, [&](ImageSink& sink) { return gifRows(in, sink); });
    }
    case Kind::Bmp:
    case Kind::Targa:
    case Kind::Pnm: return wholeOf(out, [&](ImageSink& sink) { return OwnRows(kind, file, sink); });
    default: return kitUnknownFileType;
    }
}

int32_t DecodeRows(const OpenFile& file, Kind kind, int denom, RowSink& sink)
{
    switch (kind) {
    case Kind::Jpeg: return jpegDecode(nullptr, 0, denom, &sink, nullptr, nullptr, nullptr, {}, &file);
    case Kind::Tiff: return TiffRows(file, sink);
    case Kind::Png: {
        ByteIn in(file);
        return pngRows(in, sink);
    }
    case Kind::Gif: {
        ByteIn in(file);
        return gifRows(in, sink);
    }
    case Kind::Bmp:
    case Kind::Targa:
    case Kind::Pnm: return OwnRows(kind, file, sink);
    default: return kitUnknownFileType;
    }
}

namespace {
// Keeps the photo's comment and application markers, for its copy.
void saveMarkers(j_decompress_ptr src)
{
    jpeg_save_markers(src, JPEG_COM, 0xFFFF);
    for (int m = 0; m < 16; ++m)
        jpeg_save_markers(src, JPEG_APP0 + m, 0xFFFF);
}

// Writes a copy of the photo whose header src read from coefficients, height pixels
// high, with a restart every restart MCUs (0: none), and with the photo's own markers
// when markers is set.
void writeCoefficients(j_decompress_ptr src, j_compress_ptr dst, jvirt_barray_ptr* coefficients, JDIMENSION height,
                       unsigned restart, bool markers)
{
    jpeg_copy_critical_parameters(src, dst);
    dst->image_height = height;
    dst->restart_interval = restart;
    // The photo's own markers go over as they are, the JFIF and Adobe ones included.
    dst->write_JFIF_header = FALSE;
    dst->write_Adobe_marker = FALSE;
    jpeg_write_coefficients(dst, coefficients);
    for (jpeg_saved_marker_ptr m = markers ? src->marker_list : nullptr; m; m = m->next)
        jpeg_write_marker(dst, m->marker, m->data, m->data_length);
    jpeg_finish_compress(dst);
}

// Whether a decode of the photo src has read whole smooths its blocks: where its scans
// leave some of the lowest coefficients out or short of bits, the decoder estimates them
// from the DC values of the blocks around (unless a quantiser it divides by is zero or a
// component has no DC yet). A copy in one scan holds the coefficients as they are, and
// would give other pixels. Errs on the side of smoothing.
bool smoothsBlocks(const jpeg_decompress_struct& src)
{
    if (!src.progressive_mode || !src.coef_bits)
        return false;
    bool useful = false;
    for (int ci = 0; ci < src.num_components; ++ci) {
        const JQUANT_TBL* q = src.comp_info[ci].quant_table;
        if (!q)
            return false;
        // The quantisers of the DC and of the first five coefficients, in natural order.
        for (const int k : {0, 1, 8, 16, 9, 2})
            if (q->quantval[k] == 0)
                return false;
        const int* bits = src.coef_bits[ci];
        if (bits[0] < 0)
            return false;
        useful = useful || std::any_of(bits + 1, bits + kSmoothedCoefficients, [](int b) { return b != 0; });
    }
    return useful;
}

// Whether the copy's writer can write n blocks of a photo's coefficients with the
// standard tables: a photo of 8-bit samples holds no DC outside -1024..1023 and no other
// coefficient outside -1023..1023, but damaged or made-up scans may (the decoder takes
// what they give; the writer could not).
bool writable(const JBLOCK* blocks, JDIMENSION n)
{
    int lo = 0, hi = 0; // the least and the greatest of them all
#ifdef __SSE2__
    __m128i vlo = _mm_setzero_si128(), vhi = _mm_setzero_si128();
    for (JDIMENSION i = 0; i < n; ++i)
        for (int k = 0; k < DCTSIZE2; k += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks[i] + k));
            vlo = _mm_min_epi16(vlo, v);
            vhi = _mm_max_epi16(vhi, v);
        }
    alignas(16) int16_t l[8], h[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(l), vlo);
    _mm_store_si128(reinterpret_cast<__m128i*>(h), vhi);
    lo = *std::min_element(l, l + 8);
    hi = *std::max_element(h, h + 8);
#else
    for (JDIMENSION i = 0; i < n; ++i)
        for (int k = 0; k < DCTSIZE2; ++k) {
            lo = std::min<int>(lo, blocks[i][k]);
            hi = std::max<int>(hi, blocks[i][k]);
        }
#endif
    if (hi > 1023 || lo < -1024)
        return false;
    // Only a DC may be -1024.
    for (JDIMENSION i = 0; lo == -1024 && i < n; ++i)
        if (std::any_of(blocks[i] + 1, blocks[i] + DCTSIZE2, [](JCOEF v) { return v == -1024; }))
            return false;
    return true;
}

// The photo's coefficients as the copy's writer reads them after a whole read: libjpeg's
// own arrays, each row checked to be writable.
struct CheckedArrays {
    JBLOCKARRAY (*access)(j_common_ptr, jvirt_barray_ptr, JDIMENSION, JDIMENSION, boolean);
    jvirt_barray_ptr* arrays;
    const jpeg_decompress_struct* src;
};

JBLOCKARRAY checkedAccess(j_common_ptr c, jvirt_barray_ptr ptr, JDIMENSION start, JDIMENSION num, boolean write)
{
    const auto* a = static_cast<const CheckedArrays*>(c->client_data);
    JBLOCKARRAY rows = a->access(c, ptr, start, num, write);
    for (int ci = 0; ci < a->src->num_components; ++ci)
        if (a->arrays[ci] == ptr)
            for (JDIMENSION y = 0; y < num; ++y)
                if (!writable(rows[y], a->src->comp_info[ci].width_in_blocks))
                    ERREXIT(c, JERR_BAD_DCT_COEF);
    return rows;
}

// The whole photo read by one decoder. A file of another kind fails at its header, as
// does a photo whose decode smooths its blocks or whose coefficients the copy's writer
// cannot write. No C++ object with a destructor lives in the frames that longjmp leaves.
int32_t wholeInOneScan(std::FILE* in, std::FILE* out)
{
    jpeg_decompress_struct src{};
    jpeg_compress_struct dst{};
    JpegErr err;
    src.err = dst.err = jpegErrors(err);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&dst);
        jpeg_destroy_decompress(&src);
        return kitReadError;
    }
    jpeg_create_decompress(&src);
    limitScans(&src, err);
    jpeg_create_compress(&dst);
    jpeg_stdio_src(&src, in);
    saveMarkers(&src);
    jpeg_read_header(&src, TRUE);
    if (!jpegFits(&src)) {
        jpeg_destroy_compress(&dst);
        jpeg_destroy_decompress(&src);
        return kitOutOfMemory;
    }
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&src);
    if (err.damaged || smoothsBlocks(src))
        ERREXIT(&src, JERR_BAD_HUFF_TABLE);
    CheckedArrays checked{dst.mem->access_virt_barray, coefficients, &src};
    dst.client_data = &checked;
    dst.mem->access_virt_barray = checkedAccess;
    jpeg_stdio_dest(&dst, out);
    writeCoefficients(&src, &dst, coefficients, src.image_height, 0, true);
    jpeg_finish_decompress(&src);
    const bool damaged = err.damaged;
    jpeg_destroy_compress(&dst);
    jpeg_destroy_decompress(&src);
    return damaged ? kitReadError : kitOK;
}

// ---- A progressive JPEG's scans read on several cores ---------------------------
// A DC scan fills the first coefficient of its components' blocks; an AC scan some of
// the others of one component, and it refines only what that component's AC scans
// before it filled. So the DC scans are a group that depends on nothing else, read by a
// decoder of its own, and each AC scan depends only on the AC scans of its component
// before it (see the stages below). Each decoder gets the tables and restart markers
// the file has before its scans. The DC scans' coefficients are held apart from the AC
// scans', so that no two decoders work on the same memory, and the copy's writer lays
// the one over the other.

// One AC scan, with what a decoder reading it alone needs: the file's head and every
// table before it, the scan, the end of the file.
struct AcScan {
    size_t comp;    // the component's place in the frame
    uint8_t ss, se; // its coefficients
    std::vector<Segment> segs;
};

// A progressive JPEG's scans as their decoders read them: the DC scans with the
// markers around them, and each AC scan on its own.
struct ScanPlan {
    std::vector<Segment> dc; // the head, the tables and the DC scans in order, the end
    bool dcScans = false;
    std::vector<AcScan> ac;
};

// False for a file better read whole: one of another kind, damaged, arithmetic-coded,
// with markers between its scans that the copy would have to keep, with fewer than two
// groups of scans that depend on nothing outside themselves (its DC scans, each
// component's AC scans), with scans out of the usual turn (a coefficient filled twice,
// refined by other bits than those left, AC before DC), or with any of the lowest
// coefficients short of bits at the end, which a decode of the photo smooths (whether
// it does, the whole read tells).
bool scanPlan(const uchar* d, size_t n, ScanPlan& out)
{
    out = {};
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return false;
    std::vector<Segment> sofar{{d, 2}}; // the head and the tables read so far
    out.dc = sofar;
    std::vector<uchar> ids;   // the frame's components
    std::vector<char> withAc; // per component: it has AC scans
    // Per component and coefficient: the bits its scans have left out, -1 before any.
    std::vector<std::array<int, DCTSIZE2>> left;
    bool scanned = false;
    size_t p = 2;
    for (;;) {
        if (p + 1 >= n || d[p] != 0xFF)
            return false;
        while (p + 1 < n && d[p + 1] == 0xFF) // fill bytes
            ++p;
        if (p + 1 >= n)
            return false;
        const uchar m = d[p + 1];
        if (m == 0xD9) {
            for (const auto& bits : left)
                if (std::any_of(bits.begin(), bits.begin() + kSmoothedCoefficients, [](int b) { return b != 0; }))
                    return false;
            out.dc.push_back({d + p, 2});
            for (AcScan& a : out.ac)
                a.segs.push_back({d + p, 2});
            break;
        }
        if (p + 4 > n)
            return false;
        const size_t len = size_t(d[p + 2]) << 8 | d[p + 3];
        if (len < 2 || p + 2 + len > n)
            return false;
        if (m == 0xDA) {
            const size_t ns = len > 2 ? d[p + 4] : 0;
            if (ids.empty() || ns < 1 || len != 6 + 2 * ns)
                return false;
            // The entropy-coded data runs to the next marker that is not a restart.
            size_t q = p + 2 + len;
            for (;; q += 2) {
                q = markerAt(d, n, q);
                if (q >= n)
                    return false;
                if (d[q + 1] < 0xD0 || d[q + 1] > 0xD7)
                    break;
            }
            const uchar* band = d + p + 5 + 2 * ns;
            const int ss = band[0], se = band[1], ah = band[2] >> 4, al = band[2] & 15;
            if (se < ss || se >= DCTSIZE2 || (ss == 0 && se != 0))
                return false;
            for (size_t i = 0; i < ns; ++i) {
                const auto it = std::find(ids.begin(), ids.end(), d[p + 5 + 2 * i]);
                if (it == ids.end())
                    return false;
                std::array<int, DCTSIZE2>& bits = left[size_t(it - ids.begin())];
                if (ss > 0 && bits[0] < 0)
                    return false;
                // Damaged data can have the first scan of a band set coefficients past its
                // end, zeros among them, which no store shows: past it nothing may be
                // filled yet.
                if (ss > 0 && ah == 0 && std::any_of(bits.begin() + se + 1, bits.end(), [](int b) { return b >= 0; }))
                    return false;
                for (int k = ss; k <= se; ++k) {
                    if (ah == 0 ? bits[size_t(k)] >= 0 : bits[size_t(k)] != ah)
                        return false;
                    bits[size_t(k)] = al;
                }
            }
            if (band[0] != 0) { // an AC scan: of one component
                const auto it = std::find(ids.begin(), ids.end(), d[p + 5]);
                if (ns != 1 || it == ids.end())
                    return false;
                const auto comp = size_t(it - ids.begin());
                withAc[comp] = 1;
                out.ac.push_back({comp, band[0], band[1], sofar});
                out.ac.back().segs.push_back({d + p, q - p});
            } else {
                out.dc.push_back({d + p, q - p});
                out.dcScans = true;
            }
            scanned = true;
            p = q;
            continue;
        }
        const bool app = (m >= 0xE0 && m <= 0xEF) || m == 0xFE;
        const bool tables = m == 0xC4 || m == 0xDD; // Huffman tables, restart interval
        if (m == 0xC2) {
            const size_t nf = len >= 8 ? d[p + 9] : 0;
            if (!ids.empty() || nf < 1 || len != 8 + 3 * nf)
                return false;
            for (size_t i = 0; i < nf; ++i) {
                const uchar id = d[p + 10 + 3 * i];
                if (std::find(ids.begin(), ids.end(), id) != ids.end())
                    return false;
                ids.push_back(id);
            }
            withAc.assign(nf, 0);
            left.assign(nf, {});
            for (auto& bits : left)
                bits.fill(-1);
        } else if (scanned ? !tables : !(app || tables || m == 0xDB)) {
            return false;
        }
        sofar.push_back({d + p, 2 + len});
        out.dc.push_back({d + p, 2 + len});
        p += 2 + len;
    }
    return int(out.dcScans) + std::count(withAc.begin(), withAc.end(), 1) > 1;
}

// One component's coefficients, held packed a row of blocks at a time: each block as
// the mask of its coefficients that are not zero, then their values. The decoder
// working on them sees the rows it asks for unpacked in a window, packed again when it
// asks for others. A photo's coefficients are mostly zeros: packed, those of the large
// photos of the benchmark take a third of the memory.
struct Window {
    JBLOCK* blocks = nullptr;
    JBLOCKROW* rows = nullptr;
    JDIMENSION start = 0, count = 0, room = 0; // room: the rows it has memory for
    bool dirty = false;
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window()
    {
        std::free(blocks);
        std::free(rows);
    }
};

// The packed rows go one after another into two buffers of mapped memory, not into a
// heap allocation each (the heap is one lock for every worker of a build): a scan packs
// its rows into the one; when the next scan comes back to a row, the other, whose rows
// have all been packed again since, is emptied and takes the next scan's rows.
struct PackedBuffer {
    uint8_t* data = nullptr;
    size_t used = 0, room = 0;
    size_t first = 0; // the room it is first mapped with
};

struct Packed {
    struct Row {
        int8_t in = -1; // the buffer holding it; -1: a row of zeros
        size_t at = 0, len = 0;
    };
    JDIMENSION perRow = 0, rows = 0;
    std::vector<Row> row;
    PackedBuffer buf[2];
    int fresh = 0;         // the buffer this scan's rows go into
    uint64_t keep = ~0ull; // the coefficients it holds; those of others are left out
    Window win;
    uint8_t* scratch = nullptr; // one row at its largest
    Packed() = default;
    Packed(const Packed&) = delete;
    Packed& operator=(const Packed&) = delete;
    ~Packed();
    const uint8_t* Data(JDIMENSION y) const { return row[y].in < 0 ? nullptr : buf[row[y].in].data + row[y].at; }
};

// The coefficients of a block that are not zero, a bit each.
uint64_t nonZero(const JCOEF* b)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    uint64_t m = 0;
    for (int k = 0; k < DCTSIZE2; k += 16) {
        const __m128i lo = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k)), zero);
        const __m128i hi = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k + 8)), zero);
        m |= uint64_t(uint16_t(~_mm_movemask_epi8(_mm_packs_epi16(lo, hi)))) << k;
    }
    return m;
#else
    uint64_t m = 0;
    for (int k = 0; k < DCTSIZE2; ++k)
        m |= uint64_t(b[k] != 0) << k;
    return m;
#endif
}

// Packs the coefficients keep of n blocks into out: its length, 0 when every one of
// them is zero. Sets stray where one of the others is not zero.
size_t packRow(const JBLOCK* blocks, JDIMENSION n, uint8_t* out, uint64_t keep, bool& stray)
{
    uint8_t* o = out;
    uint64_t any = 0, others = 0;
    for (JDIMENSION i = 0; i < n; ++i) {
        const JCOEF* b = blocks[i];
        const uint64_t all = nonZero(b);
        others |= all & ~keep;
        uint64_t m = all & keep;
        any |= m;
        std::memcpy(o, &m, 8);
        o += 8;
        for (; m; m &= m - 1) {
            std::memcpy(o, b + __builtin_ctzll(m), sizeof(JCOEF));
            o += sizeof(JCOEF);
        }
    }
    stray = stray || others != 0;
    return any ? size_t(o - out) : 0;
}

// Sets the coefficients use of those a packed row holds in n blocks, leaving the others
// as they are.
void unpackRow(const uint8_t* in, JDIMENSION n, JBLOCK* blocks, uint64_t use)
{
    for (JDIMENSION i = 0; i < n; ++i) {
        uint64_t m;
        std::memcpy(&m, in, 8);
        in += 8;
        if (use == ~0ull) {
            for (; m; m &= m - 1) {
                std::memcpy(blocks[i] + __builtin_ctzll(m), in, sizeof(JCOEF));
                in += sizeof(JCOEF);
            }
            continue;
        }
        for (; m; m &= m - 1) {
            const int k = __builtin_ctzll(m);
            if (use >> k & 1)
                std::memcpy(blocks[i] + k, in, sizeof(JCOEF));
            in += sizeof(JCOEF);
        }
    }
}

// Adds n bytes to b: false without the memory. The buffers are mapped memory of their
// own, mapped first with room for about a scan's rows and doubled when full: every
// mapping holds up the page faults of the whole build's threads while it is made.
// Room not written to takes no memory.
bool append(PackedBuffer& b, const uint8_t* bytes, size_t n, size_t& at)
{
    if (b.used + n > b.room) {
        constexpr size_t step = size_t(1) << 20;
        const size_t room = (std::max({b.used + n, b.room * 2, b.first}) + step - 1) / step * step;
        void* d = b.data ? ::mremap(b.data, b.room, room, MREMAP_MAYMOVE)
                         : ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (d == MAP_FAILED)
            return false;
        b.data = static_cast<uint8_t*>(d);
        b.room = room;
    }
    std::memcpy(b.data + b.used, bytes, n);
    at = b.used;
    b.used += n;
    return true;
}

void release(PackedBuffer& b)
{
    if (b.data)
        ::munmap(b.data, b.room);
    b = {};
}

Packed::~Packed()
{
    release(buf[0]);
    release(buf[1]);
    std::free(scratch);
}

// Packs the window's rows back: false without the memory.
bool flush(Packed& p)
{
    Window& w = p.win;
    for (JDIMENSION y = 0; w.dirty && y < w.count; ++y) {
        Packed::Row& r = p.row[w.start + y];
        if (r.in == p.fresh) {
            // A row this scan has packed already: the next scan has begun. The rows
            // it left in the other buffer join this one, and the other is let go.
            const int old = 1 - p.fresh;
            for (Packed::Row& o : p.row)
                if (o.in == old) {
                    if (!append(p.buf[p.fresh], p.buf[old].data + o.at, o.len, o.at))
                        return false;
                    o.in = int8_t(p.fresh);
                }
            // Emptied, it takes the next scan's rows in the memory it has.
            p.buf[old].used = 0;
            p.fresh = old;
        }
        bool stray = false;
        const size_t n = packRow(w.rows[y], p.perRow, p.scratch, p.keep, stray);
        // A scan that set coefficients outside its band (as damaged data can make a
        // decoder do): the stages cannot tell what the photo's decode makes of them.
        if (stray)
            return false;
        if (n == 0) {
            r = {};
        } else {
            size_t at = 0;
            if (!append(p.buf[p.fresh], p.scratch, n, at))
                return false;
            r = {int8_t(p.fresh), at, n};
        }
    }
    w.dirty = false;
    w.count = 0;
    return true;
}

bool prepare(Packed& p, JDIMENSION perRow, JDIMENSION rows)
{
    p.perRow = perRow;
    p.rows = rows;
    p.row.assign(rows, {});
    // A block's mask, and a coefficient in four.
    p.buf[0].first = p.buf[1].first = size_t(perRow) * rows * (8 + 16 * sizeof(JCOEF));
    p.scratch = static_cast<uint8_t*>(std::malloc(size_t(perRow) * (8 + sizeof(JBLOCK))));
    return p.scratch != nullptr;
}

// The DC scans' decoder: the memory manager hands it the packed DC stores, in the order
// of the frame's components, where it would make its own.
struct GroupReader {
    jpeg_decompress_struct cinfo;
    JpegErr err;
    SegmentSource src;
    Packed* coef;
    size_t coefs, handed;
    void (*realize)(j_common_ptr);
};

// Packs the rows left unpacked once the last scan is read, and lets go of the buffer
// of the scan before when no row is left in it.
bool settle(Packed& p)
{
    if (!flush(p))
        return false;
    const int old = 1 - p.fresh;
    if (std::none_of(p.row.begin(), p.row.end(), [&](const Packed::Row& r) { return r.in == old; }))
        release(p.buf[old]);
    return true;
}

// Unpacks the coefficients use of rows start to start + num of the n stores from into w,
// each laid over those before it: false without the memory.
bool unpack(const Packed* const* from, size_t n, Window& w, JDIMENSION start, JDIMENSION num, uint64_t use = ~0ull)
{
    const Packed& p = *from[0];
    if (w.room < num) {
        std::free(w.blocks);
        std::free(w.rows);
        w.room = 0;
        w.blocks = static_cast<JBLOCK*>(std::malloc(size_t(num) * p.perRow * sizeof(JBLOCK)));
        w.rows = static_cast<JBLOCKROW*>(std::malloc(size_t(num) * sizeof(JBLOCKROW)));
        if (!w.blocks || !w.rows)
            return false;
        w.room = num;
    }
    for (JDIMENSION y = 0; y < num; ++y)
        w.rows[y] = w.blocks + size_t(y) * p.perRow;
    std::memset(w.blocks, 0, size_t(num) * p.perRow * sizeof(JBLOCK));
    for (JDIMENSION y = 0; y < num; ++y)
        for (size_t i = 0; i < n; ++i)
            if (const uint8_t* r = from[i]->Data(start + y))
                unpackRow(r, p.perRow, w.rows[y], use);
    w.start = start;
    w.count = num;
    return true;
}

JBLOCKARRAY packedAccess(j_common_ptr c, jvirt_barray_ptr ptr, JDIMENSION start, JDIMENSION num, boolean writable)
{
    Packed& p = *reinterpret_cast<Packed*>(ptr);
    Window& w = p.win;
    if (start > p.rows || num > p.rows - start || num == 0)
        ERREXIT(c, JERR_BAD_VIRTUAL_ACCESS);
    if (w.count == num && w.start == start) {
        w.dirty = w.dirty || writable;
        return w.rows;
    }
    if (!flush(p))
        ERREXIT1(c, JERR_OUT_OF_MEMORY, 10);
    const Packed* self = &p;
    if (!unpack(&self, 1, w, start, num))
        ERREXIT1(c, JERR_OUT_OF_MEMORY, 11);
    w.dirty = writable;
    return w.rows;
}

// What the copy's writer reads of a component: the stores of its coefficients laid one
// over the other, from block row offset on. The writer of each band of the copy has its own.
struct WriterView {
    const std::vector<const Packed*>* from = nullptr;
    JDIMENSION offset = 0;
    Window win;
};

JBLOCKARRAY viewAccess(j_common_ptr c, jvirt_barray_ptr ptr, JDIMENSION start, JDIMENSION num, boolean)
{
    WriterView& v = *reinterpret_cast<WriterView*>(ptr);
    const Packed& p = *v.from->front();
    if (start > p.rows - v.offset || num > p.rows - v.offset - start || num == 0)
        ERREXIT(c, JERR_BAD_VIRTUAL_ACCESS);
    Window& w = v.win;
    if (w.count != num || w.start != v.offset + start) {
        if (!unpack(v.from->data(), v.from->size(), w, v.offset + start, num))
            ERREXIT1(c, JERR_OUT_OF_MEMORY, 12);
        for (JDIMENSION y = 0; y < num; ++y)
            if (!writable(w.rows[y], p.perRow))
                ERREXIT(c, JERR_BAD_DCT_COEF);
    }
    return w.rows;
}

jvirt_barray_ptr packedRequest(j_common_ptr c, int, boolean, JDIMENSION perRow, JDIMENSION rows, JDIMENSION)
{
    auto* r = static_cast<GroupReader*>(c->client_data);
    if (r->handed >= r->coefs || r->coef[r->handed].perRow != perRow || r->coef[r->handed].rows != rows)
        ERREXIT(c, JERR_BAD_VIRTUAL_ACCESS);
    return reinterpret_cast<jvirt_barray_ptr>(&r->coef[r->handed++]);
}

// Has a decoder hand out its coefficient arrays through the reader's own methods.
template <class Reader>
void arraysOf(Reader& r, jvirt_barray_ptr (*request)(j_common_ptr, int, boolean, JDIMENSION, JDIMENSION, JDIMENSION),
              JBLOCKARRAY (*access)(j_common_ptr, jvirt_barray_ptr, JDIMENSION, JDIMENSION, boolean))
{
    r.cinfo.client_data = &r;
    r.realize = r.cinfo.mem->realize_virt_arrays;
    r.cinfo.mem->request_virt_barray = request;
    r.cinfo.mem->realize_virt_arrays = [](j_common_ptr c) { static_cast<Reader*>(c->client_data)->realize(c); };
    r.cinfo.mem->access_virt_barray = access;
}

// Runs task(0) to task(n - 1) on up to threads threads, the calling one among them,
// each thread taking the next task left; the tasks of a thread the system cannot start
// are run by the others. Nothing throws once a thread runs.
void onCores(size_t n, int threads, const std::function<void(size_t)>& task)
{
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k; (k = next.fetch_add(1)) < n;)
            task(k);
    };
    std::vector<std::thread> helpers = startHelpers(std::min(n, size_t(std::max(threads, 1))) - 1, work);
    work();
    joinAll(helpers);
}

// Reads the DC scans segs into the DC stores coef: false when they are damaged or odd
// in any way, or the memory is short.
bool readGroup(const std::vector<Segment>& segs, std::vector<Packed>& coef)
{
    GroupReader r{};
    r.cinfo.err = jpegErrors(r.err);
    r.coef = coef.data();
    r.coefs = coef.size();
    if (setjmp(r.err.jump)) {
        jpeg_destroy_decompress(&r.cinfo);
        return false;
    }
    jpeg_create_decompress(&r.cinfo);
    limitScans(&r.cinfo, r.err);
    arraysOf(r, packedRequest, packedAccess);
    readSegments(&r.cinfo, r.src, segs);
    jpeg_read_header(&r.cinfo, TRUE);
    jpeg_read_coefficients(&r.cinfo);
    bool ok = !r.err.warned && r.handed == r.coefs;
    jpeg_destroy_decompress(&r.cinfo);
    for (Packed& p : coef)
        ok = settle(p) && ok;
    return ok;
}

// The photo's header.
struct GroupCopy {
    jpeg_decompress_struct src;
    JpegErr err;
    bool srcMade = false;
    ~GroupCopy()
    {
        if (srcMade)
            jpeg_destroy_decompress(&src);
    }
};

bool readHeader(GroupCopy& g, const uchar* data, size_t n)
{
    g.src.err = jpegErrors(g.err);
    if (setjmp(g.err.jump))
        return false;
    jpeg_create_decompress(&g.src);
    g.srcMade = true;
    jpeg_mem_src(&g.src, data, static_cast<unsigned long>(n));
    saveMarkers(&g.src);
    jpeg_read_header(&g.src, TRUE);
    return g.src.progressive_mode && !g.src.arith_code && !g.err.damaged;
}

// ---- The copy written in bands on several cores ---------------------------------
// The copy's single scan has a restart marker after each row of MCUs, and each band of
// a multiple of 8 such rows (the markers count to 8) is written by a writer of its own,
// as a JPEG of its own of that height. Every writer uses the standard Huffman tables,
// and a restart starts the entropy coding afresh, so the bands' data, joined with the
// restart markers between them, is the scan of the whole copy.

// A band's JPEG, written in memory.
struct BandWrite {
    jpeg_compress_struct dst;
    JpegErr err;
    JpegOut out{};
    bool made = false;
    BandWrite() = default;
    BandWrite(const BandWrite&) = delete;
    BandWrite& operator=(const BandWrite&) = delete;
    ~BandWrite()
    {
        if (made)
            jpeg_destroy_compress(&dst);
        std::free(out.data);
    }
};

// Writes the band of the copy that views show, into memory (see writeCoefficients).
bool writeBand(j_decompress_ptr src, BandWrite& b, WriterView* views, JDIMENSION height, unsigned restart, bool markers)
{
    b.dst.err = jpegErrors(b.err);
    if (setjmp(b.err.jump))
        return false;
    jpeg_create_compress(&b.dst);
    b.made = true;
    b.dst.mem->access_virt_barray = viewAccess;
    jvirt_barray_ptr arrays[MAX_COMPONENTS];
    for (int i = 0; i < src->num_components; ++i)
        arrays[i] = reinterpret_cast<jvirt_barray_ptr>(&views[i]);
    jpegOutTo(&b.dst, &b.out);
    writeCoefficients(src, &b.dst, arrays, height, restart, markers);
    return !b.dst.optimize_coding; // tables of their own would not join
}

// Where the scan's entropy-coded data begins in a JPEG written by libjpeg, and where
// its frame header's height is; 0 when it has none.
size_t scanData(uint8_t* d, size_t n, uint8_t** height)
{
    size_t p = 2;
    while (p + 4 <= n && d[p] == 0xFF) {
        const uint8_t m = d[p + 1];
        const size_t len = size_t(d[p + 2]) << 8 | d[p + 3];
        if (m >= 0xC0 && m <= 0xC2 && p + 7 <= n)
            *height = d + p + 5;
        if (m == 0xDA)
            return p + 2 + len <= n ? p + 2 + len : 0;
        p += 2 + len;
    }
    return 0;
}

// The copy of the photo whose header is src from the stores of each component's
// coefficients, written to out in up to threads bands at once.
bool writeCopy(GroupCopy& g, const std::vector<std::vector<const Packed*>>& from, int threads, std::FILE* out)
{
    jpeg_decompress_struct& src = g.src;
    const size_t nc = from.size();
    int maxH = 1, maxV = 1;
    for (size_t ci = 0; ci < nc; ++ci) {
        maxH = std::max(maxH, src.comp_info[ci].h_samp_factor);
        maxV = std::max(maxV, src.comp_info[ci].v_samp_factor);
    }
    const JDIMENSION mcuRows = (src.image_height + JDIMENSION(8 * maxV) - 1) / JDIMENSION(8 * maxV);
    const JDIMENSION perRow = (src.image_width + JDIMENSION(8 * maxH) - 1) / JDIMENSION(8 * maxH);
    // One scan of every component: a band each 8 rows of MCUs at least.
    const size_t nb = nc >= 2 && nc <= MAX_COMPS_IN_SCAN && perRow <= 65535
                          ? std::clamp(size_t(mcuRows / 8), size_t(1), size_t(std::max(threads, 1)))
                          : 1;
    std::vector<JDIMENSION> first(nb + 1);
    for (size_t k = 0; k <= nb; ++k)
        first[k] = k == nb ? mcuRows : JDIMENSION(uint64_t(mcuRows) * k / nb) / 8 * 8;
    std::vector<std::vector<WriterView>> views(nb);
    for (std::vector<WriterView>& v : views)
        v = std::vector<WriterView>(nc);
    std::vector<BandWrite> writes(nb);
    std::vector<char> ok(nb, 0);
    auto band = [&](size_t k) {
        for (size_t ci = 0; ci < nc; ++ci) {
            WriterView& v = views[k][ci];
            v.from = &from[ci];
            v.offset = first[k] * JDIMENSION(src.comp_info[ci].v_samp_factor);
        }
        const JDIMENSION top = first[k] * JDIMENSION(8 * maxV);
        const JDIMENSION height =
            k + 1 == nb ? src.image_height - top : (first[k + 1] - first[k]) * JDIMENSION(8 * maxV);
        ok[k] = writeBand(&src, writes[k], views[k].data(), height, nb > 1 ? perRow : 0, k == 0);
    };
    onCores(nb, threads, band);
    if (std::find(ok.begin(), ok.end(), 0) != ok.end())
        return false;
    // The first band whole but its end, with the whole copy's height; the others' data.
    for (size_t j = 0; j < nb; ++j) {
        BandWrite& w = writes[j];
        const size_t n = jpegOutLength(w.out);
        uint8_t* height = nullptr;
        const size_t from = scanData(w.out.data, n, &height);
        if (!from || !height || n < from + 2 || w.out.data[n - 2] != 0xFF || w.out.data[n - 1] != JPEG_EOI)
            return false;
        if (j == 0) {
            height[0] = uint8_t(src.image_height >> 8);
            height[1] = uint8_t(src.image_height & 0xFF);
        }
        static const uint8_t rst7[2] = {0xFF, JPEG_RST0 + 7};
        const uint8_t* begin = j == 0 ? w.out.data : w.out.data + from;
        if ((j > 0 && std::fwrite(rst7, 1, 2, out) != 2) ||
            std::fwrite(begin, 1, size_t(w.out.data + n - 2 - begin), out) != size_t(w.out.data + n - 2 - begin))
            return false;
    }
    static const uint8_t eoi[2] = {0xFF, JPEG_EOI};
    return std::fwrite(eoi, 1, 2, out) == 2 && std::fflush(out) == 0;
}

// ---- Each AC scan read as soon as the scans before it have read its rows -------------
// The AC scans of a component refine one another: a scan needs what the scans before it
// made of its coefficients, but only in the rows it comes to. So each AC scan has a
// decoder of its own, which waits, row by row, for the scans that last filled its
// coefficients, and keeps its own coefficients packed apart (those of its band alone).
// A component's scans then run together, each a little behind those it refines. A
// coefficient's value is the one the last scan of its band gave it: a refinement only
// adds bits to a coefficient, so a later scan's value is never zero where an earlier
// one's was not, and laying the stores over one another in the order of the scans
// gives every coefficient that value.

struct Stage;

// What the stages of a photo share: the lock they wait on one another under.
struct Stages {
    std::mutex lock;
    std::condition_variable moved;
    bool failed = false; // guarded by lock
};

struct Stage {
    const AcScan* scan = nullptr;
    std::vector<const Stage*> inputs; // the scans that last filled its coefficients, in their order
    Packed store;
    std::vector<const Packed*> reads; // its store (empty where it reads), then its inputs'
    JDIMENSION done = 0;              // rows packed into store (guarded by Stages::lock)
    bool last = false;                // the last scan of some coefficient: the copy is written from it
    Stage() = default;
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
};

// A stage's decoder: the memory manager hands it its stage's store for its component,
// and a stand-in no access may reach for the others.
struct StageReader {
    jpeg_decompress_struct cinfo;
    JpegErr err;
    SegmentSource src;
    Stage* stage;
    Stages* all;
    int handed;
    Stage other; // what the frame's other components get
    void (*realize)(j_common_ptr);
};

// Packs the stage's window and makes its rows the others' to read: false without the
// memory, when its rows came out of order or its scan set coefficients outside its band.
bool publish(Stage& s, Stages& all)
{
    Window& w = s.store.win;
    const JDIMENSION end = w.start + w.count;
    if (w.count == 0)
        return true;
    if (w.start != s.done || !flush(s.store))
        return false;
    {
        std::lock_guard<std::mutex> l(all.lock);
        s.done = end;
    }
    all.moved.notify_all();
    return true;
}

// Waits until the scans a stage refines have read rows up to end: false when one failed.
bool await(const Stage& s, Stages& all, JDIMENSION end)
{
    std::unique_lock<std::mutex> l(all.lock);
    for (const Stage* in : s.inputs) {
        all.moved.wait(l, [&] { return in->done >= end || all.failed; });
        if (in->done < end)
            return false;
    }
    return true;
}

void fail(Stages& all)
{
    {
        std::lock_guard<std::mutex> l(all.lock);
        all.failed = true;
    }
    all.moved.notify_all();
}

jvirt_barray_ptr stageRequest(j_common_ptr c, int, boolean, JDIMENSION perRow, JDIMENSION rows, JDIMENSION)
{
    auto* r = static_cast<StageReader*>(c->client_data);
    const size_t ci = size_t(r->handed++);
    if (ci != r->stage->scan->comp)
        return reinterpret_cast<jvirt_barray_ptr>(&r->other);
    if (r->stage->store.perRow != perRow || r->stage->store.rows != rows)
        ERREXIT(c, JERR_BAD_VIRTUAL_ACCESS);
    return reinterpret_cast<jvirt_barray_ptr>(r->stage);
}

JBLOCKARRAY stageAccess(j_common_ptr c, jvirt_barray_ptr ptr, JDIMENSION start, JDIMENSION num, boolean writable)
{
    auto* r = static_cast<StageReader*>(c->client_data);
    if (reinterpret_cast<Stage*>(ptr) != r->stage)
        ERREXIT(c, JERR_BAD_VIRTUAL_ACCESS);
    Stage& s = *r->stage;
    Packed& p = s.store;
    Window& w = p.win;
    if (start > p.rows || num > p.rows - start || num == 0)
        ERREXIT(c, JERR_BAD_VIRTUAL_ACCESS);
    if (w.count == num && w.start == start) {
        w.dirty = w.dirty || writable;
        return w.rows;
    }
    if (!publish(s, *r->all))
        ERREXIT1(c, JERR_OUT_OF_MEMORY, 13);
    if (!await(s, *r->all, start + num))
        ERREXIT(c, JERR_BAD_VIRTUAL_ACCESS);
    // Only its band: whatever its decoder sets outside it is then seen when it is packed.
    if (!unpack(s.reads.data(), s.reads.size(), w, start, num, p.keep))
        ERREXIT1(c, JERR_OUT_OF_MEMORY, 14);
    w.dirty = true; // every row it comes to is packed, for those that wait on it
    return w.rows;
}

// Reads one stage's scan: false when it is damaged or odd in any way (the whole read
// then tells what the photo gives) or the memory is short. Fails the other stages with it.
bool readStage(Stage& s, Stages& all)
{
    StageReader r{};
    r.cinfo.err = jpegErrors(r.err);
    r.stage = &s;
    r.all = &all;
    if (setjmp(r.err.jump)) {
        jpeg_destroy_decompress(&r.cinfo);
        fail(all);
        return false;
    }
    jpeg_create_decompress(&r.cinfo);
    limitScans(&r.cinfo, r.err);
    arraysOf(r, stageRequest, stageAccess);
    readSegments(&r.cinfo, r.src, s.scan->segs);
    jpeg_read_header(&r.cinfo, TRUE);
    jpeg_read_coefficients(&r.cinfo);
    const bool ok = !r.err.warned && publish(s, all) && s.done == s.store.rows;
    jpeg_destroy_decompress(&r.cinfo);
    if (!ok)
        fail(all);
    return ok;
}

// The coefficients of a scan's band, where a block holds them: a scan counts them in
// zigzag order.
uint64_t bandOf(const AcScan& a)
{
    static const uint8_t natural[DCTSIZE2] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                              12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                              35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                              58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    uint64_t m = 0;
    for (unsigned k = a.ss; k <= a.se && k < DCTSIZE2; ++k)
        m |= uint64_t(1) << natural[k];
    return m;
}

// A stage's store: room for its band of every block, mapped at once, so that it never
// moves while the stages after it read it.
bool prepareStage(Stage& s, JDIMENSION perRow, JDIMENSION rows)
{
    s.store.keep = bandOf(*s.scan);
    if (!prepare(s.store, perRow, rows))
        return false;
    const size_t room = size_t(perRow) * rows * (8 + size_t(__builtin_popcountll(s.store.keep)) * sizeof(JCOEF));
    size_t at = 0;
    s.store.buf[1].first = 0;
    PackedBuffer& b = s.store.buf[0];
    b.first = room;
    static const uint8_t none = 0;
    if (!append(b, &none, 1, at)) // maps it
        return false;
    b.used = 0;
    return true;
}

// About the most the stores of a photo whose scans are read apart take: the DC store's
// two buffers and a mask for each block in the store of each AC scan, whatever the
// photo holds; and each coefficient that is not zero two bytes (each costs the photo two
// bits at least, a Huffman code and a bit of its value; in the stores of the scans after
// the one that filled it again, but a photo's later scans are the larger). Against
// them, what a whole read takes.
struct StoreBytes {
    int64_t masks = 0, values = 0, whole = 0;
};

StoreBytes storeBytes(const jpeg_decompress_struct& src, const std::vector<AcScan>& acScans, size_t len)
{
    StoreBytes b;
    std::vector<int64_t> blocks(size_t(src.num_components));
    for (size_t ci = 0; ci < blocks.size(); ++ci) {
        blocks[ci] = int64_t(src.comp_info[ci].width_in_blocks) * src.comp_info[ci].height_in_blocks;
        b.whole += blocks[ci] * int64_t(sizeof(JBLOCK));
        b.masks += blocks[ci] * 2 * (8 + int64_t(sizeof(JCOEF)));
    }
    for (const AcScan& a : acScans)
        if (a.comp < blocks.size())
            b.masks += blocks[a.comp] * 8;
    b.values = int64_t(len) * 8;
    return b;
}

enum class InGroups { Written, WriteFailed, ReadWhole };

InGroups inGroups(const uchar* data, size_t n, int threads, std::FILE* out)
{
    ScanPlan plan;
    if (!scanPlan(data, n, plan))
        return InGroups::ReadWhole;
    const std::vector<AcScan>& acScans = plan.ac;
    GroupCopy g;
    // A photo whose coefficients cannot fit is refused by the whole read, at its header.
    if (!readHeader(g, data, n) || g.src.num_components < 1 || g.src.num_components > MAX_COMPONENTS ||
        coefficientBytes(&g.src) > kMaxCoefficientBytes)
        return InGroups::ReadWhole;
    // A photo of very many scans is read whole, in less memory.
    if (const StoreBytes b = storeBytes(g.src, acScans, n); b.masks > b.whole)
        return InGroups::ReadWhole;
    // The DC scans' coefficients, read by one decoder; each AC scan's, by one each.
    const auto nc = size_t(g.src.num_components);
    std::vector<Packed> dc(nc);
    std::vector<JDIMENSION> perRow(nc), rows(nc);
    for (size_t ci = 0; ci < nc; ++ci) {
        const jpeg_component_info& comp = g.src.comp_info[ci];
        auto up = [](JDIMENSION v, int m) { return (v + JDIMENSION(m) - 1) / JDIMENSION(m) * JDIMENSION(m); };
        perRow[ci] = up(comp.width_in_blocks, comp.h_samp_factor);
        rows[ci] = up(comp.height_in_blocks, comp.v_samp_factor);
        if (perRow[ci] == 0 || rows[ci] == 0 || !prepare(dc[ci], perRow[ci], rows[ci]))
            return InGroups::ReadWhole;
    }
    std::vector<std::unique_ptr<Stage>> stages;
    std::vector<std::vector<const Stage*>> lastOf(nc, std::vector<const Stage*>(DCTSIZE2, nullptr));
    for (const AcScan& a : acScans) {
        if (a.comp >= nc || a.ss < 1 || a.ss > a.se || a.se >= DCTSIZE2)
            return InGroups::ReadWhole;
        auto st = std::make_unique<Stage>();
        st->scan = &a;
        if (!prepareStage(*st, perRow[a.comp], rows[a.comp]))
            return InGroups::ReadWhole;
        std::vector<const Stage*>& last = lastOf[a.comp];
        for (unsigned k = a.ss; k <= a.se; ++k) {
            if (last[k] && std::find(st->inputs.begin(), st->inputs.end(), last[k]) == st->inputs.end())
                st->inputs.push_back(last[k]);
            last[k] = st.get();
        }
        // In the order of the scans: each is laid over those before it.
        std::sort(st->inputs.begin(), st->inputs.end(),
                  [](const Stage* a, const Stage* b) { return a->scan < b->scan; });
        st->reads.push_back(&st->store);
        for (const Stage* in : st->inputs)
            st->reads.push_back(&in->store);
        stages.push_back(std::move(st));
    }
    // The stores the copy is written from: each component's last scans, then its DC.
    std::vector<std::vector<const Packed*>> from(nc);
    for (size_t ci = 0; ci < nc; ++ci) {
        for (const auto& st : stages)
            if (st->scan->comp == ci && std::find(lastOf[ci].begin(), lastOf[ci].end(), st.get()) != lastOf[ci].end()) {
                st->last = true;
                from[ci].push_back(&st->store);
            }
        from[ci].push_back(&dc[ci]);
    }
    // The DC scans first, then the AC scans in the file's order: a scan only waits for
    // scans before it, which are read already or being read.
    Stages all;
    std::atomic<bool> failed{false};
    const size_t first = plan.dcScans ? 1 : 0;
    onCores(first + stages.size(), std::max(threads, 1), [&](size_t k) {
        if (k < first) {
            if (!readGroup(plan.dc, dc))
                failed = true;
        } else if (!readStage(*stages[k - first], all)) {
            failed = true;
        }
    });
    if (failed)
        return InGroups::ReadWhole;
    // What the copy does not read goes before it is written.
    for (const auto& st : stages)
        if (!st->last) {
            release(st->store.buf[0]);
            release(st->store.buf[1]);
        }
    return writeCopy(g, from, threads, out) ? InGroups::Written : InGroups::WriteFailed;
}
} // namespace

int32_t JpegInOneScan(std::FILE* in, std::FILE* out, int threads)
{
    struct stat st {};
    const int fd = ::fileno(in);
    // One decoder reads the photo faster whole than in groups, its coefficients unpacked.
    if (threads > 1 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
        // Read, not mapped: a photo cut short by another program meanwhile is only short.
        const auto n = size_t(st.st_size);
        size_t room = 0;
        void* p = NewReadBlock(n, room);
        if (p) {
            InGroups r = InGroups::ReadWhole;
            if (ReadFully(fd, p, n)) {
                try {
                    r = inGroups(static_cast<const uchar*>(p), n, threads, out);
                } catch (const std::bad_alloc&) {
                    // The groups' lists could not be made: the photo is read whole.
                }
            }
            FreeReadBlock(p, room);
            if (r != InGroups::ReadWhole)
                return r == InGroups::Written ? kitOK : kitReadError;
        }
    }
    // A damaged photo, or one better read whole, is read as one decoder reads it.
    if (std::fseek(in, 0, SEEK_SET) != 0)
        return kitReadError;
    return wholeInOneScan(in, out);
}

int64_t JpegInOneScanMemory(const uchar* data, size_t len, int64_t coefficientBytes, int threads)
{
    ScanPlan plan;
    GroupCopy g;
    if (threads < 2 || !scanPlan(data, len, plan) || !readHeader(g, data, len))
        return coefficientBytes;
    // The stores, what their buffers hold beyond it (by the megabyte), and the bands of
    // the copy, held until they are joined.
    const StoreBytes b = storeBytes(g.src, plan.ac, len);
    if (b.masks > b.whole)
        return coefficientBytes;
    return std::min(coefficientBytes, b.masks + b.values + (int64_t(12) << 20) + int64_t(len));
}

bool ColorProfileTooLarge(const uchar* data, size_t len)
{
    switch (Sniff(data, len)) {
    case Kind::Jpeg: {
        // The profile's parts, in APP2 markers before the first scan, as libjpeg joins
        // them: numbered 1 to their count, each once.
        static const char kIcc[] = "ICC_PROFILE";
        size_t total = 0, count = 0, parts = 0;
        const uchar* first = nullptr;
        size_t firstLen = 0;
        for (size_t p = 2; p + 4 <= len && data[p] == 0xFF;) {
            const uchar m = data[p + 1];
            if (m == 0xD8 || m == 0xD9 || m == 0xDA)
                break;
            const size_t n = size_t(data[p + 2]) << 8 | data[p + 3];
            if (n < 2 || p + 2 + n > len)
                break;
            if (m == JPEG_APP0 + 2 && n >= 16 && std::memcmp(data + p + 4, kIcc, 12) == 0) {
                const size_t seq = data[p + 16], of = data[p + 17];
                if (seq < 1 || seq > of || (count && of != count))
                    return false;
                count = of;
                ++parts;
                total += n - 16;
                if (seq == 1) {
                    first = data + p + 18;
                    firstLen = n - 16;
                }
            }
            p += 2 + n;
        }
        return parts == count && first && total > size_t(kMaxColorProfileBytes) && firstLen >= 40 &&
               std::memcmp(first + 16, "RGB ", 4) == 0 && std::memcmp(first + 36, "acsp", 4) == 0;
    }
    case Kind::Png: {
        QByteArray none;
        bool tooLarge = false;
        pngReadProfile(data, len, none, &tooLarge);
        return tooLarge;
    }
    default: return false;
    }
}

bool DecodeFits(const KitFileInfo& info, int denom)
{
    const int64_t d = info.fileType == kitFileJpeg ? std::max(denom, 1) : 1;
    const bool whole = info.fileType == kitFilePng && (info.interlaced || info.ownGamma);
    return sizeAllowed((int64_t(info.width) + d - 1) / d, (int64_t(info.height) + d - 1) / d) &&
           info.coefficientBytes <= kMaxCoefficientBytes && info.bandBytes <= kMaxWholeDecodeBytes &&
           (!whole || SizeProduct({info.width, info.height, 4}) <= kMaxWholeDecodeBytes);
}

int32_t ReadInfo(const uchar* data, size_t len, KitFileInfo& info, QByteArray* icc)
{
    info = KitFileInfo{};
    if (icc)
        icc->clear();
    const Kind kind = Sniff(data, len);
    switch (kind) {
    case Kind::Jpeg: return jpegDecode(data, len, 1, nullptr, &info, icc);
    case Kind::Png: return pngInfo(data, len, data, len, info, icc);
    case Kind::Gif: {
        ByteIn in(data, len);
        return gifInfo(in, info);
    }
    case Kind::Tiff: return TiffInfo(data, len, info);
    case Kind::Bmp:
    case Kind::Targa:
    case Kind::Pnm: return OwnInfo(kind, data, len, info);
    case Kind::Unknown: break;
    }
    return kitUnknownFileType;
}

int32_t EncodeJpeg(const QImage& img, const JpegOptions& opt, QByteArray& out, const QByteArray& icc)
{
    return EncodeJpegRows(
        img.width(), img.height(), [&](int y) { return reinterpret_cast<const uint32_t*>(img.constScanLine(y)); }, opt,
        out, icc);
}

int32_t EncodeJpegRows(int width, int height, const std::function<const uint32_t*(int)>& rows, const JpegOptions& opt,
                       QByteArray& out, const QByteArray& icc)
{
    JpegRowWriter w;
    int32_t rc = w.Start(width, height, opt, icc);
    for (int y = 0; y < height && rc == kitOK; ++y) {
        const uint32_t* row = rows(y);
        if (!row)
            return kitReadError;
        rc = w.Write(row);
    }
    return rc == kitOK ? w.Finish(out) : rc;
}

struct JpegRowWriter::State {
    jpeg_compress_struct cinfo{};
    JpegErr err{};
    JpegOut dest{};
    bool created = false, failed = false;
};

JpegRowWriter::JpegRowWriter() : m(std::make_unique<State>())
{}

JpegRowWriter::~JpegRowWriter()
{
    if (m->created)
        jpeg_destroy_compress(&m->cinfo);
    std::free(m->dest.data);
}

// No C++ object with a destructor lives in the frames below, which a failure of the
// encoder leaves by longjmp.
int32_t JpegRowWriter::Start(int width, int height, const JpegOptions& opt, const QByteArray& icc)
{
    State& s = *m;
    if (s.created)
        return kitInvalidOption;
    s.cinfo.err = jpegErrors(s.err);
    s.created = true;
    if (setjmp(s.err.jump)) {
        s.failed = true;
        return kitWriteError;
    }
    jpeg_create_compress(&s.cinfo);
    jpegOutTo(&s.cinfo, &s.dest);
    s.cinfo.image_width = static_cast<JDIMENSION>(width);
    s.cinfo.image_height = static_cast<JDIMENSION>(height);
    s.cinfo.input_components = 4;
    s.cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&s.cinfo);
    const int lum = 2 * std::clamp(opt.lumFactor, 0, 255) + 2;
    const int chrom = 2 * std::clamp(opt.chromFactor, 0, 255) + 2;
    jpeg_add_quant_table(&s.cinfo, 0, kStdLum, lum, TRUE);
    jpeg_add_quant_table(&s.cinfo, 1, kStdChrom, chrom, TRUE);
    const int h = opt.subsampling == 0 ? 1 : 2;
    const int v = opt.subsampling == 2 ? 2 : 1;
    s.cinfo.comp_info[0].h_samp_factor = h;
    s.cinfo.comp_info[0].v_samp_factor = v;
    for (int c = 1; c < 3; ++c) {
        s.cinfo.comp_info[c].h_samp_factor = 1;
        s.cinfo.comp_info[c].v_samp_factor = 1;
    }
    if (opt.progressive)
        jpeg_simple_progression(&s.cinfo);
    jpeg_start_compress(&s.cinfo, TRUE);
    if (!icc.isEmpty())
        jpeg_write_icc_profile(&s.cinfo, reinterpret_cast<const JOCTET*>(icc.constData()), unsigned(icc.size()));
    return kitOK;
}

int32_t JpegRowWriter::Write(const uint32_t* row)
{
    State& s = *m;
    if (!s.created || s.failed || s.cinfo.next_scanline >= s.cinfo.image_height)
        return kitWriteError;
    if (setjmp(s.err.jump)) {
        s.failed = true;
        return kitWriteError;
    }
    encodeFaultAt(&s.cinfo, static_cast<int>(s.cinfo.next_scanline));
    JSAMPROW r = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(row));
    jpeg_write_scanlines(&s.cinfo, &r, 1);
    return kitOK;
}

int32_t JpegRowWriter::Finish(QByteArray& out)
{
    State& s = *m;
    if (!s.created || s.failed || s.cinfo.next_scanline < s.cinfo.image_height)
        return kitWriteError;
    if (setjmp(s.err.jump)) {
        s.failed = true;
        return kitWriteError;
    }
    encodeFaultAt(&s.cinfo, static_cast<int>(s.cinfo.image_height));
    jpeg_finish_compress(&s.cinfo);
    s.failed = true; // finished: nothing more is written
    out = QByteArray(reinterpret_cast<const char*>(s.dest.data), static_cast<qsizetype>(jpegOutLength(s.dest)));
    return kitOK;
}

void SetJpegEncodeFaultHook(JpegEncodeFaultHook hook)
{
    g_encodeFault.store(hook, std::memory_order_relaxed);
}

int32_t EncodePng(const QImage& img, QByteArray& out, const QByteArray& icc)
{
    return pngEncode(img, icc, out);
}
int32_t EncodeGif(const QImage& img, bool interlaced, QByteArray& out)
{
    return gifEncode(img, interlaced, out);
}

void Quantize(const QImage& img, std::vector<uint32_t>& palette, std::vector<uint8_t>& indexes)
{
    const int w = img.width(), h = img.height();
    palette.clear();
    indexes.assign(size_t(w) * size_t(h), 0);
    // Few colours: an exact palette, in order of first appearance.
    std::unordered_map<uint32_t, uint8_t> exact;
    bool fits = true;
    for (int y = 0; y < h && fits; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint32_t c = s[x] & 0xffffffu;
            auto it = exact.find(c);
            if (it == exact.end()) {
                if (exact.size() == 256) {
                    fits = false;
                    break;
                }
                it = exact.emplace(c, uint8_t(exact.size())).first;
                palette.push_back(c);
            }
            indexes[size_t(y) * size_t(w) + size_t(x)] = it->second;
        }
    }
    if (fits) {
        if (palette.empty())
            palette.push_back(0);
        return;
    }
    // Median cut over a 5-bit-per-channel histogram.
    constexpr int kBins = 32 * 32 * 32;
    struct Bin {
        uint32_t n = 0;
        uint64_t r = 0, g = 0, b = 0;
    };
    std::vector<Bin> hist(kBins);
    auto binOf = [](uint32_t c) { return int(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31)); };
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            Bin& b = hist[size_t(binOf(s[x]))];
            ++b.n;
            b.r += (s[x] >> 16) & 255;
            b.g += (s[x] >> 8) & 255;
            b.b += s[x] & 255;
        }
    }
    std::vector<int> used;
    for (int i = 0; i < kBins; ++i)
        if (hist[size_t(i)].n)
            used.push_back(i);
    struct Box {
        size_t begin, end;
        uint64_t pop;
        int axis, range;
    };
    auto comp = [](int bin, int axis) { return axis == 0 ? bin >> 10 : axis == 1 ? (bin >> 5) & 31 : bin & 31; };
    auto measure = [&](Box& b) {
        int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
        b.pop = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], comp(used[i], a));
                hi[a] = std::max(hi[a], comp(used[i], a));
            }
            b.pop += hist[size_t(used[i])].n;
        }
        b.axis = 0;
        for (int a = 1; a < 3; ++a)
            if (hi[a] - lo[a] > hi[b.axis] - lo[b.axis])
                b.axis = a;
        b.range = hi[b.axis] - lo[b.axis];
    };
    std::vector<Box> boxes{{0, used.size(), 0, 0, 0}};
    measure(boxes[0]);
    while (boxes.size() < 256) {
        size_t best = boxes.size();
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].range > 0 && (best == boxes.size() || boxes[i].pop * uint64_t(boxes[i].range) >
                                                                   boxes[best].pop * uint64_t(boxes[best].range)))
                best = i;
        if (best == boxes.size())
            break;
        Box b = boxes[best];
        std::sort(used.begin() + long(b.begin), used.begin() + long(b.end), [&](int x, int y) {
            return comp(x, b.axis) < comp(y, b.axis) || (comp(x, b.axis) == comp(y, b.axis) && x < y);
        });
        uint64_t half = b.pop / 2, acc = 0;
        size_t cut = b.begin;
        while (cut < b.end - 1 && acc + hist[size_t(used[cut])].n <= half)
            acc += hist[size_t(used[cut++])].n;
        if (cut == b.begin)
            cut = b.begin + 1;
        Box l{b.begin, cut, 0, 0, 0}, r{cut, b.end, 0, 0, 0};
        measure(l);
        measure(r);
        boxes[best] = l;
        boxes.push_back(r);
    }
    palette.clear();
    for (const Box& b : boxes) {
        uint64_t n = 0, r = 0, g = 0, bl = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            const Bin& x = hist[size_t(used[i])];
            n += x.n;
            r += x.r;
            g += x.g;
            bl += x.b;
        }
        palette.push_back(uint32_t((r + n / 2) / n) << 16 | uint32_t((g + n / 2) / n) << 8 |
                          uint32_t((bl + n / 2) / n));
    }
    // Every histogram bin takes its nearest palette colour.
    std::vector<uint8_t> map(kBins, 0);
    for (int bin : used) {
        const Bin& x = hist[size_t(bin)];
        const int r = int(x.r / x.n), g = int(x.g / x.n), b = int(x.b / x.n);
        int bestD = INT32_MAX, best = 0;
        for (size_t i = 0; i < palette.size(); ++i) {
            const int dr = r - int(palette[i] >> 16 & 255), dg = g - int(palette[i] >> 8 & 255),
                      db = b - int(palette[i] & 255);
            const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (d < bestD) {
                bestD = d;
                best = int(i);
            }
        }
        map[size_t(bin)] = uint8_t(best);
    }
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint8_t* d = indexes.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            d[x] = map[size_t(binOf(s[x]))];
    }
}

} // namespace imaging::codec
