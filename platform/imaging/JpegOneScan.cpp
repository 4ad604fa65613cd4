#include "platform/imaging/JpegReader.h"

#include "platform/imaging/JpegParts.h"
#include "platform/imaging/PixelMemory.h"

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
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace imaging::codec {

using namespace jpeg;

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

} // namespace imaging::codec
