#pragma once
// What the JPEG reader, its copy in one scan and its encoder share: libjpeg's error
// handling, the limits on a photo's scans, the sources a decoder reads (segments of the
// photo held in memory, or its open file a piece at a time), the encoder's output, the
// helper threads and the finding of markers in entropy-coded data.
#include "platform/imaging/PixelMemory.h"
#include "platform/imaging/Reader.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace imaging::codec::jpeg {

// What a decode of a JPEG of several scans holds for its coefficients: each component's
// blocks, rounded up to whole units of its sampling (0 for a JPEG of one scan).
inline int64_t coefficientBytes(j_decompress_ptr cinfo)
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
inline bool jpegFits(j_decompress_ptr cinfo)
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

inline int64_t blocksOf(const jpeg_component_info& comp)
{
    return int64_t(comp.width_in_blocks) * comp.height_in_blocks;
}

inline void countScans(j_common_ptr c)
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
inline void limitScans(j_decompress_ptr c, JpegErr& e)
{
    e.progress = {};
    e.progress.progress_monitor = countScans;
    e.scan = 0;
    e.blocks = 0;
    c->progress = &e.progress;
}

inline void jpegErrorExit(j_common_ptr c)
{
    auto* e = reinterpret_cast<JpegErr*>(c->err);
    longjmp(e->jump, 1);
}

inline void jpegEmit(j_common_ptr c, int level)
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
inline jpeg_error_mgr* jpegErrors(JpegErr& e)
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

inline boolean segmentFill(j_decompress_ptr c)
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

inline void segmentSkip(j_decompress_ptr c, long bytes)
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
inline void useSource(j_decompress_ptr c, jpeg_source_mgr& pub, boolean (*fill)(j_decompress_ptr),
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
inline void readSegments(j_decompress_ptr c, SegmentSource& s, const std::vector<Segment>& segs)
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
    static constexpr size_t kFirstPiece = size_t(kFirstPieceBytes), kPiece = size_t(kPieceBytes);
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

inline boolean fileFill(j_decompress_ptr c)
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

inline void fileSkip(j_decompress_ptr c, long bytes)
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
inline void readFile(j_decompress_ptr c, FileSource& s, const OpenFile& file)
{
    s.file = &file;
    s.at = 0;
    useSource(c, s.pub, fileFill, fileSkip);
}

// Starts up to count threads running work; those the system cannot start are left out.
inline std::vector<std::thread> startHelpers(size_t count, const std::function<void()>& work)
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

inline void joinAll(std::vector<std::thread>& threads)
{
    for (std::thread& t : threads)
        t.join();
}

// The encoder's output: one block that doubles as it fills. The block is always the
// current one, so the caller frees it whether the encode finished or failed.
struct JpegOut {
    jpeg_destination_mgr pub;
    unsigned char* data;
    size_t capacity;
};

inline void jpegOutStart(j_compress_ptr c)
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

inline boolean jpegOutGrow(j_compress_ptr c)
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

inline void jpegOutEnd(j_compress_ptr)
{}

// Makes out the destination of c.
inline void jpegOutTo(j_compress_ptr c, JpegOut* out)
{
    out->pub.init_destination = jpegOutStart;
    out->pub.empty_output_buffer = jpegOutGrow;
    out->pub.term_destination = jpegOutEnd;
    c->dest = &out->pub;
}

// The bytes written into out.
inline size_t jpegOutLength(const JpegOut& out)
{
    return out.data ? out.capacity - out.pub.free_in_buffer : 0;
}

// Where the next marker is in entropy-coded data from q on (a byte 0xFF not followed
// by a zero); n when the data ends first.
inline size_t markerAt(const uchar* d, size_t n, size_t q)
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

} // namespace imaging::codec::jpeg
