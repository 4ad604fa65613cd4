#include "platform/imaging/JpegReader.h"

#include "platform/imaging/ByteIn.h"
#include "platform/imaging/JpegParts.h"
#include "platform/imaging/PixelMemory.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace imaging::codec {

static_assert(kMaxJpegSide == JPEG_MAX_DIMENSION, "the widest JPEG is libjpeg's");

using namespace jpeg;

namespace {

// A decoded CMYK row as pixels. Adobe writes CMYK inverted: the stored values are 255 - ink.
void cmykRow(const uchar* s, uint32_t* row, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, s += 4) {
        const unsigned k = s[3];
        const unsigned r = (s[0] * k + 127) / 255, g = (s[1] * k + 127) / 255, b = (s[2] * k + 127) / 255;
        row[x] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
}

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
            KeepRgbProfile(profile, profileLen, *icc);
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
    if (!SizeAllowed(cinfo.output_width, cinfo.output_height) ||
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

} // namespace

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
    if (!SizeAllowed(s.cinfo.output_width, s.cinfo.output_height))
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
    if (!SizeAllowed(width, height) || !sink.Begin(width, height))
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

// Whether the photo carries an RGB colour profile larger than the outputs carry.
bool jpegProfileTooLarge(const uchar* data, size_t len)
{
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

namespace {
bool jpegMagic(const uchar* d, size_t n)
{
    return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
}

int32_t jpegInfo(const Source& from, KitFileInfo& info, QByteArray* icc)
{
    return jpegDecode(from.data, from.len, 1, nullptr, &info, icc, nullptr, {}, from.file);
}

int32_t jpegRows(const Source& from, int denom, RowSink& sink, int threads)
{
    if (threads > 1 && !from.file) {
        const int32_t rc = jpegBands(from.data, from.len, denom, sink, threads);
        if (rc != -1)
            return rc;
    }
    return jpegDecode(from.data, from.len, denom, &sink, nullptr, nullptr, nullptr, {}, from.file);
}

int32_t jpegWhole(const Source& from, int denom, QImage& out, QByteArray* icc)
{
    return WholeOf(out, [&](ImageSink& sink) {
        return jpegDecode(from.data, from.len, denom, &sink, nullptr, icc, nullptr, {}, from.file);
    });
}
} // namespace

const Reader kJpegReader{.kind = Kind::Jpeg,
                         .magic = jpegMagic,
                         .signature = true,
                         .info = jpegInfo,
                         .rows = jpegRows,
                         .whole = jpegWhole,
                         .profileTooLarge = jpegProfileTooLarge};

} // namespace imaging::codec
