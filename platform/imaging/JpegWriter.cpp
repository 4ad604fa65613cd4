/*
 * Compresses 32-bit pixel rows into a JPEG held in memory, using libjpeg. An image is encoded
 * through the row-callback function, which drives one row writer: start, one write per row, then
 * finish, stopping at the first result that isn't kitOK. The writer keeps the compressor and its
 * output buffer between calls. A libjpeg error jumps back into the writer method that was called,
 * which marks the writer failed and returns kitWriteError; later calls are then refused.
 */
#include "platform/imaging/JpegReader.h"

#include "platform/imaging/JpegParts.h"

#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace imaging::codec {

using namespace jpeg;

namespace {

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
    // Loaded once, so the pointer tested is the pointer called even if another thread clears the
    // hook in between.
    const JpegEncodeFaultHook hook = g_encodeFault.load(std::memory_order_relaxed);
    // ERREXIT doesn't return: it leaves through the error handler, so the caller must have called
    // setjmp in its own frame first.
    if (hook && hook(row))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

} // namespace

int32_t EncodeJpeg(const QImage& img, const JpegOptions& opt, QByteArray& out, const QByteArray& icc)
{
    // Scan lines are passed on unconverted, so the image must already hold 32-bit pixels.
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

// Kept on the heap, so what a method changes here after setjmp is still valid once longjmp returns
// to it.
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
    // A writer serves one encode: a second Start is refused even when the first failed.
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
    // Four bytes a pixel, the fourth ignored. Both fields must be set before jpeg_set_defaults,
    // which chooses the JPEG colour space from them.
    s.cinfo.input_components = 4;
    s.cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&s.cinfo);
    // A percentage by which the standard table is scaled, from 2 to 512. The default 14 gives 30,
    // so the first entry, 16, becomes (16 * 30 + 50) / 100 = 5. TRUE below caps entries at 255, as
    // baseline JPEG requires.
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
    // libjpeg takes the profile's markers only between jpeg_start_compress and the first row.
    if (!icc.isEmpty())
        jpeg_write_icc_profile(&s.cinfo, reinterpret_cast<const JOCTET*>(icc.constData()), unsigned(icc.size()));
    return kitOK;
}

int32_t JpegRowWriter::Write(const uint32_t* row)
{
    State& s = *m;
    if (!s.created || s.failed || s.cinfo.next_scanline >= s.cinfo.image_height)
        return kitWriteError;
    // Set again in each method, because the frame that Start's setjmp saved is gone once Start
    // returns.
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
    // Refused while rows are missing, but without marking the writer failed, so the remaining rows
    // can still be written.
    if (!s.created || s.failed || s.cinfo.next_scanline < s.cinfo.image_height)
        return kitWriteError;
    if (setjmp(s.err.jump)) {
        s.failed = true;
        return kitWriteError;
    }
    encodeFaultAt(&s.cinfo, static_cast<int>(s.cinfo.image_height));
    jpeg_finish_compress(&s.cinfo);
    s.failed = true; // finished: nothing more is written
    // Copies the bytes, since the destructor frees the buffer. It follows the last libjpeg call,
    // so no longjmp can skip the temporary's destructor.
    out = QByteArray(reinterpret_cast<const char*>(s.dest.data), static_cast<qsizetype>(jpegOutLength(s.dest)));
    return kitOK;
}

void SetJpegEncodeFaultHook(JpegEncodeFaultHook hook)
{
    g_encodeFault.store(hook, std::memory_order_relaxed);
}

} // namespace imaging::codec
