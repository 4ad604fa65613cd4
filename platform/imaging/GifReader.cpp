/*
 * Decodes the first frame of a GIF and encodes a picture as a one-frame GIF, with giflib reading
 * and writing through callbacks on a ByteIn or a QByteArray. Decoding walks the records in file
 * order up to the terminator, remembers the transparent index given ahead of the first frame, and
 * turns lines of colour indexes into 32-bit rows for the sink. Encoding quantizes the picture to a
 * palette and indexes, then puts the lines in the order the interlacing asks for. Each call opens
 * and closes its own giflib handle, so calls share no decoding state.
 */
#include "platform/imaging/GifReader.h"

#include "platform/imaging/ByteIn.h"
#include "platform/imaging/PixelMemory.h"
#include "platform/imaging/Quantize.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <gif_lib.h>
}

namespace imaging::codec {

namespace {

int gifRead(GifFileType* g, GifByteType* buf, int n)
{
    size_t got = 0;
    // giflib compares the returned count with the one it asked for, so 0, or a short count at the
    // end of the data, makes its call fail.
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
    // Extensions may stand before the first frame; the loop stops at the first record of another
    // type or at a failed read.
    while (DGifGetRecordType(g, &type) == GIF_OK && type == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(g, &code, &ext) != GIF_OK)
            break;
        // An extension's data comes in sub-blocks that must be read through to reach the next
        // record; ext turns null after the last. If it is still set, a read failed, and type stays
        // an extension, so no frame description is tried below.
        while (ext && DGifGetExtensionNext(g, &ext) == GIF_OK) {}
        if (ext)
            break;
    }
    // A failure from here back to the screen header does not fail the call: the screen's size
    // stands and the result is still kitOK.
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
    // The format stores a side in 16 bits.
    if (w > 65535 || h > 65535)
        return kitFormatNotSupported;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> idx;
    Quantize(img, palette, idx);
    // Finds the smallest power of two that holds the palette, since giflib takes colour maps of
    // such sizes alone: 5 colours give 3 bits and 8 entries, 1 or 2 colours give 1 bit. Entries
    // past the palette are filled with black.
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
    // giflib keeps its own copy of the colour map, so cm is still freed here at the end. The frame
    // has no map of its own and uses the screen's.
    bool ok = EGifPutScreenDesc(g, w, h, bits, 0, cm) == GIF_OK &&
              EGifPutImageDesc(g, 0, 0, w, h, interlaced, nullptr) == GIF_OK;
    if (ok) {
        auto put = [&](int y) { return EGifPutLine(g, idx.data() + size_t(y) * size_t(w), w) == GIF_OK; };
        if (!interlaced) {
            for (int y = 0; y < h && ok; ++y)
                ok = put(y);
        } else {
            // Lines must be put in the order of the four passes: for a height of 10 that is 0 8,
            // then 4, then 2 6, then 1 3 5 7 9.
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4 && ok; ++p)
                for (int y = start[p]; y < h && ok; y += step[p])
                    ok = put(y);
        }
    }
    // The close stands first in the condition so that it runs after a failed line too; it writes
    // the terminator and frees the handle.
    ok = EGifCloseFile(g, &e) == GIF_OK && ok;
    GifFreeMapObject(cm);
    if (!ok)
        return kitWriteError;
    // The caller's array is replaced only on success.
    out = std::move(buf);
    return kitOK;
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
        // With no transparency the value is -1, which no index byte equals.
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
            // Only the first control block ahead of the first frame counts. ext[0] is the
            // sub-block's length, and its data follows.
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
            // The break above leaves only the inner loop, so the failure is tested again here.
            if (rc != kitOK)
                break;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(g) != GIF_OK) {
                rc = kitReadError;
                break;
            }
            const GifImageDesc& d = g->Image;
            const int iw = d.Width, ih = d.Height;
            // Dividing keeps the test itself from overflowing: with ih 65535 the widest frame let
            // through is 32768.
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
                // In a do-while, this goes to the loop's condition, so a failure set above still
                // ends the walk.
                continue;
            }
            line.resize(size_t(iw));
            first = false;
            // A frame's own colour map goes before the screen's; a frame with neither cannot be
            // shown.
            const ColorMapObject* cm = d.ColorMap ? d.ColorMap : g->SColorMap;
            const int cw = g->SWidth > 0 ? g->SWidth : iw, ch = g->SHeight > 0 ? g->SHeight : ih;
            if (!cm) {
                rc = kitReadError;
                break;
            }
            if (!SizeAllowed(cw, ch) || !sink.Begin(cw, ch)) {
                rc = kitOutOfMemory;
                break;
            }
            // An empty wanted rectangle stands for the whole screen.
            const QRect asked = sink.Wanted();
            const QRect want = asked.isEmpty() ? QRect(0, 0, cw, ch) : asked.intersected(QRect(0, 0, cw, ch));
            row.resize(size_t(cw));
            // Clipping example: on a screen 100 wide, a frame 20 wide at left 90 shows 10 columns;
            // at left 120 it shows none.
            const int top = d.Top, left = d.Left;
            // The part of the frame on the screen: the rest is read and let go.
            const int vw = std::clamp(cw - left, 0, iw), vh = std::clamp(ch - top, 0, ih);
            auto canvasRow = [&](int cy, const GifByteType* idx) {
                gifRow(idx, vw, left, cm, transparent, row.data(), cw);
                OfferRow(sink, want, cy, row.data());
            };
            // Screen rows are offered from top to bottom, once each: white above the frame, the
            // frame's, white below. With a screen 10 high and a frame of 4 lines at top 3, these
            // are rows 0 to 2, 3 to 6 and 7 to 9.
            for (int cy = 0; cy < std::min(top, ch); ++cy)
                canvasRow(cy, nullptr);
            if (d.Interlace) {
                // The passes come in their own order: the indexes wait for the last one.
                held.resize(size_t(vw) * size_t(vh));
                static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
                for (int p = 0; p < 4 && rc == kitOK; ++p)
                    for (int y = start[p]; y < ih && rc == kitOK; y += step[p]) {
                        // Lines below the screen are still decoded, to keep the decoder in step
                        // and to find damage in them; only the visible part is kept.
                        if (DGifGetLine(g, line.data(), iw) != GIF_OK)
                            rc = kitReadError;
                        else if (y < vh)
                            std::copy_n(line.data(), vw, held.data() + size_t(y) * size_t(vw));
                    }
                for (int y = 0; y < vh && rc == kitOK; ++y)
                    canvasRow(top + y, held.data() + size_t(y) * size_t(vw));
                // Swapping with an empty vector gives the memory back before the rest of the file
                // is read.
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

} // namespace

int32_t EncodeGif(const QImage& img, bool interlaced, QByteArray& out)
{
    return gifEncode(img, interlaced, out);
}

namespace {
bool gifMagic(const uchar* d, size_t n)
{
    return n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0);
}

// The profile argument is left untouched, so it stays empty as the dispatcher cleared it.
int32_t gifFileInfo(const Source& from, KitFileInfo& info, QByteArray*)
{
    ByteIn in(from);
    return gifInfo(in, info);
}

// The row decode holds no more of a frame than the screen shows.
int32_t gifFileRows(const Source& from, int, RowSink& sink, int)
{
    // The scale and thread count are ignored: rows come at full size, decoded on the calling
    // thread.
    ByteIn in(from);
    return gifRows(in, sink);
}
} // namespace

// No whole-picture function is given, so the dispatcher's Decode gathers the image from these
// rows.
const Reader kGifReader{
    .kind = Kind::Gif, .magic = gifMagic, .signature = true, .info = gifFileInfo, .rows = gifFileRows};

} // namespace imaging::codec
