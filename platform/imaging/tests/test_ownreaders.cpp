// The readers of BMP, Targa and the portable any-maps: small files of every header
// version, bit depth, compression and row order, made here, decode to the pixels they
// were made from, whole and in rows; hostile headers are refused before any row.
#include "platform/imaging/AnyMapReader.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/ImageFormat.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/PictureView.h"
#include "platform/imaging/tests/GatherRows.h"
#include "platform/imaging/tests/fixture_headers.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace imaging;

namespace {

// Five pixels leave a BMP row in need of padding at every depth used here but 32 bits: at 24 bits
// 15 bytes become 16, at 1 bit one byte becomes 4. Of the three rows, the first and last differ
// when 8 colours are used, so a picture read upside down is noticed.
constexpr int W = 5, H = 3;

// The colours every file here is made of: each channel 0 or 255, so that every depth
// holds them exactly.
uint32_t colour(int i)
{
    // Bit 0 of the index is red, bit 1 green and bit 2 blue: 0 is black, 1 red, 3 yellow, 6 cyan
    // and 7 white. With two levels only black and red occur. The blue byte is the lowest, which
    // the palette writers below rely on.
    return 0xff000000u | (i & 1 ? 0xff0000u : 0) | (i & 2 ? 0xff00u : 0) | (i & 4 ? 0xffu : 0);
}

// The colour index of pixel (x, y) among levels colours.
int indexAt(int x, int y, int levels)
{
    // With 8 levels the top row is 1, 4, 7, 2, 5 and the bottom one 3, 6, 1, 4, 7, so neighbours
    // differ and a mirrored or flipped picture is not the same. With 2 levels it is a chequerboard
    // that starts with 1.
    return (x * 3 + y * 5 + 1) % levels;
}

// The writers below take their indexes from indexAt with the same levels, so the number given here
// has to match theirs. The function passed in turns an index into the colour a reader should show,
// which is not always the colour stored: see seenOnWhite and grey.
QImage expected(int levels, const std::function<uint32_t(int)>& of = colour)
{
    QImage img(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            img.setPixel(x, y, of(indexAt(x, y, levels)));
    return img;
}

// A growing byte buffer whose calls chain, because each returns the buffer itself. u8 keeps the
// low 8 bits of its value, so the wider writers can pass shifted values on without masking them.
struct Out {
    QByteArray b;
    Out& u8(uint32_t v)
    {
        b += char(v & 255);
        return *this;
    }
    // The low byte goes first on any machine: le16(0x1234) appends 34 12. le32 is built from it,
    // low half first. A negative number cast to uint32_t comes out as its two's complement.
    Out& le16(uint32_t v) { return u8(v).u8(v >> 8); }
    Out& le32(uint32_t v) { return le16(v).le16(v >> 16); }
    // Counts from the start of the buffer, not from the last thing written. It therefore aligns a
    // row only when the row has a buffer of its own, as in bmpRowBytes, or when whatever stands
    // before it is already aligned, as in rleCodes.
    Out& pad(int to)
    {
        while (b.size() % to)
            u8(0);
        return *this;
    }
};

// ---- BMP ----------------------------------------------------------------------------
struct BmpCase {
    const char* name;
    uint32_t header, bits, compression;
    bool topDown;
    std::vector<uint32_t> masks; // red, green, blue (, alpha)
    bool seeThrough = false;     // the pixels of even colours wholly transparent
};

// The colour of a see-through picture's pixels, on white.
uint32_t seenOnWhite(int i)
{
    // bmpRowBytes gives the even indexes an alpha of 0 and leaves their colour bits in place. The
    // readers are expected to show such pixels as white, not as the stored colour: index 2 is
    // stored as green and seen as white.
    return i & 1 ? colour(i) : 0xffffffffu;
}

// The pixels of a row as the file stores them.
QByteArray bmpRowBytes(const BmpCase& c, int y, int levels)
{
    Out o;
    // Pixels of 8 bits or fewer gather here, the leftmost in the highest bits. The top row at 4
    // bits, 1, 4, 7, 2, 5, leaves as 0x14, 0x72 and, once the rest is flushed, 0x50.
    uint32_t acc = 0;
    int filled = 0;
    for (int x = 0; x < W; ++x) {
        const int i = indexAt(x, y, levels);
        const uint32_t rgb = colour(i);
        const uint32_t r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
        if (c.bits <= 8) {
            acc = acc << c.bits | uint32_t(i);
            filled += int(c.bits);
            if (filled == 8) {
                o.u8(acc);
                acc = 0;
                filled = 0;
            }
        } else if (c.bits == 24) {
            o.u8(b).u8(g).u8(r);
        } else {
            // Without masks of its own a case uses the layout a plain BMP has: 5-5-5 at 16 bits,
            // and red, green, blue from the third byte down at 32 bits. Masks given by the case
            // replace it, and bmp() writes those same masks into the file.
            const std::vector<uint32_t> m = c.masks.empty()
                                                ? (c.bits == 16 ? std::vector<uint32_t>{0x7C00, 0x3E0, 0x1F}
                                                                : std::vector<uint32_t>{0xFF0000, 0xFF00, 0xFF})
                                                : c.masks;
            const bool opaque = m.size() > 3 && !(c.seeThrough && i % 2 == 0);
            // A channel is either 0 or 255, so its stored value is the whole mask or nothing and
            // no scaling is needed. Yellow under the 5-6-5 masks is 0xF800 | 0x07E0 = 0xFFE0.
            // Alpha exists only where a fourth mask does.
            const uint32_t px = (r ? m[0] : 0) | (g ? m[1] : 0) | (b ? m[2] : 0) | (opaque ? m[3] : 0);
            c.bits == 16 ? o.le16(px) : o.le32(px);
        }
    }
    // A last byte that is not full is moved up, so that its pixels start at the top bit. At 1 bit
    // the top row 1, 0, 1, 0, 1 is 0x15 and is stored as 0x15 << 3 = 0xA8.
    if (filled)
        o.u8(acc << (8 - filled));
    return o.pad(4).b;
}

QByteArray bmp(const BmpCase& c)
{
    // The 4 and 8 bit files also have only 8 palette entries. A header of 40 bytes or more states
    // that number; the core header has no field for it, so there only the pixel offset tells where
    // the palette ends.
    const int levels = c.bits == 1 ? 2 : 8;
    QByteArray pixels;
    // r counts rows in file order and bmpRowBytes wants the picture's row, so a bottom-up file
    // starts with y = 2. The pixels are made before the header because the header states their
    // size.
    for (int r = 0; r < H; ++r)
        pixels += bmpRowBytes(c, c.topDown ? r : H - 1 - r, levels);
    const bool core = c.header == 12;
    Out info;
    if (core) {
        info.le32(12).le16(W).le16(H).le16(1).le16(c.bits);
    } else {
        // A negative height marks a file stored top row first: -3 is written as 0xFFFFFFFD. The
        // fields up to the last zero on the next line fill exactly 40 bytes, the part shared by
        // all headers longer than the core one.
        info.le32(c.header).le32(W).le32(uint32_t(c.topDown ? -H : H)).le16(1).le16(c.bits).le32(c.compression);
        info.le32(uint32_t(pixels.size())).le32(2835).le32(2835).le32(c.bits <= 8 ? uint32_t(levels) : 0).le32(0);
        // Headers longer than 40 bytes hold the masks within themselves, directly after the shared
        // part: three masks fill a header of 52 bytes, four one of 56. What is left of the longer
        // ones is zeros, up to the length the header states.
        for (size_t i = 0; c.header > 40 && i < c.masks.size(); ++i)
            info.le32(c.masks[i]);
        while (uint32_t(info.b.size()) < c.header)
            info.u8(0);
    }
    // A 40-byte header has no room for masks, so they follow it, 12 or 16 bytes outside the stated
    // length. They must be in place before the file header is written, since the pixel offset
    // there counts them.
    if (c.header == 40)
        for (uint32_t m : c.masks)
            info.le32(m);
    if (c.bits <= 8)
        for (int i = 0; i < levels; ++i) {
            // Palette entries are stored blue, green, red, which is the order of colour()'s bytes
            // from the lowest up. An entry takes three bytes after a core header and four after
            // the others.
            const uint32_t rgb = colour(i);
            info.u8(rgb).u8(rgb >> 8).u8(rgb >> 16);
            if (!core)
                info.u8(0);
        }
    Out file;
    // The total size, a reserved zero and the offset of the pixels, both sizes counting these 14
    // bytes. For 24 bits under a 40-byte header the offset is 54 and the file 14 + 40 + 48 = 102
    // bytes long.
    file.u8('B').u8('M').le32(uint32_t(14 + info.b.size() + pixels.size())).le32(0).le32(uint32_t(14 + info.b.size()));
    return file.b + info.b + pixels;
}

// A run-length BMP of 8 (or, four, 4) bits a pixel made of codes (its palette the colours
// above), bottom up unless topDown.
QByteArray rleBmp(const QByteArray& codes, bool four, bool topDown = false)
{
    Out info;
    // The compression field is 2 for codes of 4-bit pixels and 1 for codes of 8-bit ones, and it
    // must agree with the bit count before it. The size field below holds the length of the codes,
    // not that of the unpacked rows.
    info.le32(40).le32(W).le32(uint32_t(topDown ? -H : H)).le16(1).le16(four ? 4 : 8).le32(four ? 2 : 1);
    info.le32(uint32_t(codes.size())).le32(0).le32(0).le32(8).le32(0);
    for (int i = 0; i < 8; ++i) {
        const uint32_t rgb = colour(i);
        info.u8(rgb).u8(rgb >> 8).u8(rgb >> 16).u8(0);
    }
    Out file;
    file.u8('B').u8('M').le32(uint32_t(14 + info.b.size() + codes.size())).le32(0).le32(uint32_t(14 + info.b.size()));
    return file.b + info.b + codes;
}

// The codes of the picture above: each file row a run, pixels taken as they are, a run.
QByteArray rleCodes(bool four, bool topDown)
{
    Out o;
    for (int r = 0; r < H; ++r) {
        const int y = topDown ? r : H - 1 - r;
        auto i = [&](int x) { return uint32_t(indexAt(x, y, 8)); };
        // A run of one pixel, three taken as they are (padded to a word), a run of one.
        if (four) {
            // A 4-bit run byte holds two pixels that take turns, so a run of one uses only the
            // high half. The three literal pixels fill one and a half bytes; rounded up to two
            // they already end on a word.
            o.u8(1).u8(i(0) << 4);
            o.u8(0).u8(3).u8(i(1) << 4 | i(2)).u8(i(3) << 4).pad(2);
            o.u8(1).u8(i(4) << 4);
        } else {
            // For the bottom row 3, 6, 1, 4, 7 this gives 01 03, 00 03 06 01 04 00, 01 07. The
            // zero after the three literal pixels is the padding to a word, and a reader that
            // missed it would take the next run out of step.
            o.u8(1).u8(i(0));
            o.u8(0).u8(3).u8(i(1)).u8(i(2)).u8(i(3)).u8(0);
            o.u8(1).u8(i(4));
        }
        // A zero followed by 0 ends a row, and by 1 the picture. The last row has only the second
        // of these.
        o.u8(0).u8(r + 1 < H ? 0 : 1);
    }
    return o.b;
}

// ---- Targa --------------------------------------------------------------------------
struct TgaCase {
    const char* name;
    uint32_t type, depth, mapDepth;
    bool top, rightToLeft, footer;
};

QByteArray tgaPixel(uint32_t rgb, uint32_t depth)
{
    // With 15 and 16 bits each channel keeps its top five bits, red highest; 255 becomes 31, which
    // scales back to 255. The top bit is set at 16 bits alone. The wider forms are blue, green,
    // red, with 255 as the fourth byte at 32 bits.
    Out o;
    const uint32_t r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
    if (depth == 15 || depth == 16)
        o.le16((r >> 3) << 10 | (g >> 3) << 5 | b >> 3 | (depth == 16 ? 0x8000 : 0));
    else if (depth == 24)
        o.u8(b).u8(g).u8(r);
    else
        o.u8(b).u8(g).u8(r).u8(255);
    return o.b;
}

QByteArray tga(const TgaCase& c)
{
    // The run-length types are the plain ones plus 8, so the low three bits turn 9, 10 and 11 into
    // 1 (mapped), 2 (true colour) and 3 (grey).
    const uint32_t base = c.type & 7;
    const bool mapped = base == 1, grey = base == 3, rle = c.type >= 9;
    const int levels = grey ? 2 : 8;
    Out o;
    // These nine bytes stand between the 18-byte header and the colour map, so a reader that does
    // not skip them by their stated length reads a wrong map or wrong pixels.
    const QByteArray id("made here");
    o.u8(uint32_t(id.size())).u8(mapped ? 1 : 0).u8(c.type);
    // The map is declared to start at index 2 and to have 8 entries. The pixels below are stored
    // as i + 2 to match, so a reader that ignores the first index looks up the wrong colours.
    o.le16(mapped ? 2 : 0).le16(mapped ? 8 : 0).u8(mapped ? c.mapDepth : 0); // the map from index 2
    o.le16(0).le16(0).le16(W).le16(H).u8(c.depth);
    o.u8((c.depth == 32 ? 8 : 0) | (c.top ? 0x20 : 0) | (c.rightToLeft ? 0x10 : 0));
    o.b += id;
    if (mapped)
        for (int i = 0; i < 8; ++i)
            o.b += tgaPixel(colour(i), c.mapDepth);
    // The pixels in the file's order; the run-length packets (raw ones of three
    // pixels) run on from one row into the next.
    std::vector<QByteArray> px;
    for (int r = 0; r < H; ++r)
        for (int k = 0; k < W; ++k) {
            // r and k count in file order, y and x in the picture. A file that starts at the
            // bottom right has pixel (4, 2) first.
            const int y = c.top ? r : H - 1 - r, x = c.rightToLeft ? W - 1 - k : k;
            const int i = indexAt(x, y, levels);
            px.push_back(mapped ? QByteArray(1, char(i + 2))
                         : grey ? QByteArray(1, char(i ? 255 : 0))
                                : tgaPixel(colour(i), c.depth));
        }
    // 15 pixels make five packets of three, and the second one holds the last two pixels of one
    // row and the first of the next. The count byte is one less than the number of pixels, with
    // its top bit clear for a raw packet.
    for (size_t p = 0; p < px.size(); p += rle ? 3 : 1) {
        const size_t n = std::min<size_t>(rle ? 3 : 1, px.size() - p);
        if (rle)
            o.u8(uint32_t(n - 1));
        for (size_t k = 0; k < n; ++k)
            o.b += px[p + k];
    }
    // Two zero offsets and an 18-byte signature, 26 bytes in all. The text has 17 characters; the
    // length 18 takes in the terminating zero, which belongs to the signature.
    if (c.footer)
        o.le32(0).le32(0).b += QByteArray("TRUEVISION-XFILE.", 18);
    return o.b;
}

// ---- the any-maps -------------------------------------------------------------------
QByteArray pnm(int kind, int maxval, const QByteArray& header = " ")
{
    const bool bitmap = kind == 1 || kind == 4, colourful = kind == 3 || kind == 6;
    const int levels = bitmap ? 2 : 8;
    QByteArray b = "P" + QByteArray::number(kind) + header + QByteArray::number(W) + " " + QByteArray::number(H);
    // The bitmap kinds have no largest value, so their height is followed by the one blank that
    // ends the header. The header argument goes between the magic number and the width, where
    // blanks and comments may stand.
    b += bitmap ? "\n" : " " + QByteArray::number(maxval) + "\n";
    uint8_t bits = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int i = indexAt(x, y, levels);
            const uint32_t rgb = colour(i);
            std::vector<int> samples;
            if (bitmap)
                samples = {i ? 0 : 1}; // 1 is black
            else if (colourful)
                samples = {rgb & 0xff0000 ? maxval : 0, rgb & 0xff00 ? maxval : 0, rgb & 0xff ? maxval : 0};
            else
                samples = {(i * maxval + 3) / 7};
            for (int s : samples) {
                if (kind == 4) {
                    // P4 packs eight pixels a byte from the top bit down and starts each row on a
                    // new byte. The top row's samples 0, 1, 0, 1, 0 become 0x50.
                    bits |= uint8_t(s << (7 - x % 8));
                    if (x % 8 == 7 || x == W - 1) {
                        b += char(bits);
                        bits = 0;
                    }
                } else if (kind >= 5) {
                    // Samples above one byte's range are stored high byte first: 1000 is 03 E8. It
                    // is the largest value that decides this, not the sample, so a 0 also takes
                    // two bytes then.
                    if (maxval > 255)
                        b += char(s >> 8);
                    b += char(s & 255);
                } else {
                    // P1 digits are written with no blank between them, as that format allows. The
                    // other plain kinds need one to keep their numbers apart.
                    b += QByteArray::number(s) + (kind == 1 ? "" : " ");
                }
            }
        }
        if (kind <= 3)
            b += "\n";
    }
    return b;
}

uint32_t grey(int i)
{
    // The same rounding as pnm's grey samples, taken at 255: index 2 gives (510 + 3) / 7 = 73.
    // With a largest value of 1000 the file holds 286, which also scales to 73.
    const uint32_t g = uint32_t((i * 255 + 3) / 7);
    return 0xff000000u | g << 16 | g << 8 | g;
}

uint32_t blackOrWhite(int i)
{
    return i ? 0xffffffffu : 0xff000000u;
}

// The whole decode and the row decode of bytes; both must give the same.
QImage decoded(const QByteArray& bytes, int32_t& rc)
{
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    QImage whole;
    rc = codec::Decode(d, size_t(bytes.size()), 1, whole);
    fixtures::Gather rows;
    const int32_t rowsRc = codec::DecodeRows(d, size_t(bytes.size()), 1, rows);
    EXPECT_EQ(rowsRc, rc);
    // Rows are compared only after a success, because a failed row decode may have delivered some
    // rows before the damage. The return codes have to agree in both cases.
    if (rc == kitOK) {
        EXPECT_EQ(rows.img, whole) << "the rows are not the whole decode's pixels";
    }
    return whole;
}

void expectPixels(const QByteArray& bytes, const QImage& want, int32_t type)
{
    int32_t rc = 0;
    const QImage got = decoded(bytes, rc);
    // These assertions leave the function at once, so the pixel loop does not run over a picture
    // that is null or of another size. The function returns void because such assertions require
    // it.
    ASSERT_EQ(rc, kitOK);
    ASSERT_EQ(got.size(), want.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            EXPECT_EQ(got.pixel(x, y), want.pixel(x, y)) << "at " << x << ", " << y;
    KitFileInfo info;
    EXPECT_EQ(codec::ReadInfo(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()), info), kitOK);
    EXPECT_EQ(info.fileType, type);
    EXPECT_EQ(info.width, W);
    EXPECT_EQ(info.height, H);
    const ImageFileFacts facts =
        SniffImageHeader(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), bytes.size());
    EXPECT_EQ(facts.format, type) << "the sniffer and the reader disagree";
}

} // namespace

TEST(OwnReaders, EveryBmpHeaderVersionDepthAndCompressionGivesItsPixels)
{
    const std::vector<uint32_t> rgb565{0xF800, 0x07E0, 0x001F}, argb{0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    // The columns are header length, bits, compression, row order and masks. Compression 0 is
    // plain, 3 is bitfields and 6 is bitfields with alpha; only the cases with masks use the last
    // two.
    const BmpCase cases[] = {
        {"core, 1 bit", 12, 1, 0, false, {}},
        {"core, 4 bits", 12, 4, 0, false, {}},
        {"core, 8 bits", 12, 8, 0, false, {}},
        {"core, 24 bits", 12, 24, 0, false, {}},
        {"40, 1 bit", 40, 1, 0, false, {}},
        {"40, 4 bits, top down", 40, 4, 0, true, {}},
        {"40, 8 bits", 40, 8, 0, false, {}},
        {"40, 16 bits 5-5-5", 40, 16, 0, false, {}},
        {"40, 16 bits 5-6-5 bitfields", 40, 16, 3, false, rgb565},
        {"40, 24 bits, top down", 40, 24, 0, true, {}},
        {"40, 32 bits", 40, 32, 0, false, {}},
        {"40, 32 bits alpha bitfields", 40, 32, 6, false, argb},
        {"52, 16 bits bitfields", 52, 16, 3, false, rgb565},
        {"56, 32 bits bitfields with alpha", 56, 32, 3, false, argb},
        {"64, 8 bits", 64, 8, 0, false, {}},
        {"108, 32 bits bitfields", 108, 32, 3, true, argb},
        {"124, 24 bits", 124, 24, 0, false, {}},
        {"124, 32 bits bitfields", 124, 32, 3, false, argb},
        // The alpha mask of each header that holds one, and of the alpha bitfields.
        {"40, alpha bitfields, see-through", 40, 32, 6, false, argb, true},
        {"56, bitfields, see-through", 56, 32, 3, false, argb, true},
        {"108, bitfields, see-through", 108, 32, 3, true, argb, true},
        {"124, bitfields, see-through", 124, 32, 3, false, argb, true},
    };
    for (const BmpCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectPixels(bmp(c), c.seeThrough ? expected(8, seenOnWhite) : expected(c.bits == 1 ? 2 : 8), kitFmtBmp);
    }
    for (const bool four : {false, true})
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << (four ? "RLE4" : "RLE8") << (topDown ? ", top down" : ""));
            expectPixels(rleBmp(rleCodes(four, topDown), four, topDown), expected(8), kitFmtRle);
        }
    // A delta moves on within a row and to a row further up; what it passes over is in
    // the first colour, and so is all after the end of the picture.
    Out codes;
    codes.u8(2).u8(3).u8(0).u8(2).u8(1).u8(0); // bottom row: two of colour 3, then right 1 and up 0
    codes.u8(1).u8(5).u8(0).u8(2).u8(0).u8(1); // one of 5, then up 1 (at x = 4)
    codes.u8(1).u8(6).u8(0).u8(1);             // the middle row's last pixel, then the end
    // The picture's rows count from the top, so the file's first row is y = 2. After two pixels
    // the delta skips x = 2, the next pixel lands at x = 3, and the move up leaves x at 4.
    QImage want(W, H, QImage::Format_RGB32);
    want.fill(colour(0));
    want.setPixel(0, 2, colour(3));
    want.setPixel(1, 2, colour(3));
    want.setPixel(3, 2, colour(5));
    want.setPixel(4, 1, colour(6));
    SCOPED_TRACE("RLE8 with deltas");
    expectPixels(rleBmp(codes.b, false), want, kitFmtRle);
}

TEST(OwnReaders, EveryTargaTypeDepthAndOriginGivesItsPixels)
{
    const TgaCase cases[] = {
        {"mapped, 24-bit map", 1, 8, 24, false, false, true},
        {"mapped, 15-bit map, no footer", 1, 8, 15, false, false, false},
        {"mapped, 16-bit map, top left", 1, 8, 16, true, false, false},
        {"mapped, 32-bit map", 1, 8, 32, false, false, false},
        {"15 bits", 2, 15, 0, false, false, false},
        {"16 bits", 2, 16, 0, true, false, false},
        {"24 bits, no footer", 2, 24, 0, false, false, false},
        {"24 bits, right to left", 2, 24, 0, true, true, true},
        {"32 bits", 2, 32, 0, false, false, true},
        {"grey", 3, 8, 0, false, false, false},
        {"run-length mapped", 9, 8, 24, false, false, false},
        {"run-length 24 bits", 10, 24, 0, false, false, false},
        {"run-length 16 bits, top left", 10, 16, 0, true, false, true},
        {"run-length 32 bits, right to left", 10, 32, 0, false, true, false},
        {"run-length grey", 11, 8, 0, true, false, false},
    };
    for (const TgaCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectPixels(tga(c), (c.type & 7) == 3 ? expected(2, blackOrWhite) : expected(8), kitFmtTga);
    }
    // One run of a colour through every row.
    Out one;
    // An 18-byte header of type 10 with no text and no map. The packet byte is 0x80 | 14 = 0x8E, a
    // run of 15 pixels, so one packet fills all three rows; its colour follows as blue, green,
    // red.
    one.u8(0).u8(0).u8(10).le16(0).le16(0).u8(0).le16(0).le16(0).le16(W).le16(H).u8(24).u8(0);
    one.u8(0x80 | (W * H - 1)).u8(0x40).u8(0x80).u8(0xC0);
    QImage solid(W, H, QImage::Format_RGB32);
    solid.fill(0xffc08040u);
    SCOPED_TRACE("one run through every row");
    expectPixels(one.b, solid, kitFmtTga);
}

TEST(OwnReaders, EveryAnyMapKindAndLargestValueGivesItsPixels)
{
    struct Case {
        int kind, maxval;
        QByteArray header;
    };
    // The largest values cover one-byte and two-byte samples and ones that do not divide 255. With
    // 7 the stored sample is the colour index itself. The header texts vary the blanks and
    // comments before the width.
    const Case cases[] = {
        {1, 1, " "},
        {2, 255, " "},
        {2, 7, "\n"},
        {3, 255, " "},
        {3, 65535, " "},
        {4, 1, "\n"},
        {5, 255, " "},
        {5, 1000, "\t"},
        {5, 65535, " "},
        {6, 255, " "},
        {6, 100, " "},
        {6, 65535, "\r\n"},
        {6, 255, " # a comment\n# another\n "},
        // A comment straight after the magic number, as the netpbm tools read it.
        {6, 255, "# touching the magic\n"},
        {1, 1, "#c\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "P" << c.kind << " of largest value " << c.maxval);
        const bool bitmap = c.kind == 1 || c.kind == 4, colourful = c.kind == 3 || c.kind == 6;
        const QImage want = bitmap ? expected(2, blackOrWhite) : colourful ? expected(8) : expected(8, grey);
        const int32_t type = bitmap ? kitFmtPbm : colourful ? kitFmtPpm : kitFmtPgm;
        expectPixels(pnm(c.kind, c.maxval, c.header), want, type);
    }
    // Samples above the largest value are the largest: white.
    for (const int kind : {2, 5}) {
        SCOPED_TRACE(kind);
        QByteArray over = "P" + QByteArray::number(kind) + " 5 3 100\n";
        for (int i = 0; i < W * H; ++i)
            over += kind == 5 ? QByteArray(1, char(250)) : QByteArray("250 ");
        QImage white(W, H, QImage::Format_RGB32);
        white.fill(0xffffffffu);
        expectPixels(over, white, kitFmtPgm);
    }
}

TEST(OwnReaders, HostileHeadersAreRefusedBeforeAnyRow)
{
    // The array is taken by value, so a case gets a changed copy and the good file stays as it is
    // for the next one.
    auto withLe32 = [](QByteArray b, int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
        return b;
    };
    auto withByte = [](QByteArray b, int at, char v) {
        b[at] = v;
        return b;
    };
    // In these BMPs the pixel offset is at byte 10, the header length at 14, the width at 18, the
    // height at 22, the bits at 28 and the compression at 30. A Targa has its pixel depth at byte
    // 16.
    const QByteArray plainBmp = bmp({"", 40, 24, 0, false, {}});
    const QByteArray rle = rleBmp(rleCodes(false, false), false);
    const QByteArray plainTga = tga({"", 2, 24, 0, false, false, false});
    const QByteArray rleTga = tga({"", 10, 24, 0, false, false, false});
    const QByteArray mappedTga = tga({"", 1, 8, 24, false, false, false});
    struct Case {
        const char* name;
        QByteArray bytes;
        int32_t code;
    };
    // Sizes that are well formed but too large give kitOutOfMemory, and broken ones kitReadError
    // or kitUnknownFileType. The mapped Targa cut to 30 bytes keeps its header (18), its text (9)
    // and one map entry of eight.
    const Case cases[] = {
        {"BMP of height 0x80000000", withLe32(plainBmp, 22, 0x80000000u), kitReadError},
        {"BMP of height 0", withLe32(plainBmp, 22, 0), kitReadError},
        {"BMP of negative width", withLe32(plainBmp, 18, uint32_t(-5)), kitReadError},
        {"BMP of 2^31 - 1 square", withLe32(withLe32(plainBmp, 18, INT32_MAX), 22, INT32_MAX), kitOutOfMemory},
        {"BMP of 7 bits", withByte(plainBmp, 28, 7), kitReadError},
        {"BMP holding a JPEG", withLe32(plainBmp, 30, 4), kitReadError},
        {"BMP of a header of 41 bytes", withLe32(plainBmp, 14, 41), kitUnknownFileType},
        {"BMP cut short", plainBmp.left(plainBmp.size() - 4), kitReadError},
        {"BMP whose pixels lie past its end", withLe32(plainBmp, 10, 0xFFFFFFF0u), kitReadError},
        {"RLE BMP of 24 bits", withByte(rle, 28, 24), kitReadError},
        {"Targa cut short", plainTga.left(plainTga.size() - 1), kitReadError},
        {"run-length Targa cut short", rleTga.left(rleTga.size() - 2), kitReadError},
        {"mapped Targa whose map is cut short", mappedTga.left(30), kitReadError},
        {"Targa of 24-bit indexes", withByte(mappedTga, 16, 24), kitReadError},
        {"P6 cut short", pnm(6, 255).chopped(1), kitReadError},
        {"P3 cut short", pnm(3, 255).left(30), kitReadError},
        {"P2 with a letter", "P2 2 1 255\n0 x\n", kitReadError},
        {"P5 of largest value 0", "P5 1 1 0\n\x01", kitUnknownFileType},
        {"P5 of largest value 65536", "P5 1 1 65536\n\x01\x01", kitUnknownFileType},
        {"P5 of width 0", "P5 0 1 255\n", kitUnknownFileType},
        {"P5 of a width past 2^31", "P5 99999999999999999999 1 255\n", kitUnknownFileType},
        // The one blank after the header is no comment: its text is no sample.
        {"P6 whose comment follows its largest value", "P6 1 1 255#c\n\x01\x02\x03", kitUnknownFileType},
        {"P4 of 2^31 - 1 square", "P4 2147483647 2147483647\n", kitOutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t rc = 0;
        const QImage img = decoded(c.bytes, rc);
        EXPECT_EQ(rc, c.code);
        EXPECT_TRUE(img.isNull());
        // Nothing is given before the refusal.
        struct Counting : fixtures::Gather {
            int rows = 0;
            void RowDone(int) override { ++rows; }
        } counting;
        codec::DecodeRows(reinterpret_cast<const uchar*>(c.bytes.constData()), size_t(c.bytes.size()), 1, counting);
        // (A plain any-map is read in order: its rows up to the damage come first.)
        if (c.bytes[0] != 'P' || c.bytes[1] >= '4') {
            EXPECT_EQ(counting.rows, 0);
        }
    }
}

TEST(OwnReaders, EveryRoadLoadsOrRefusesEachFileAlike)
{
    QTemporaryDir dir;
    QByteArray over("P5 64 64 100\n");
    over += QByteArray(64 * 64, char(250));
    // Its header ends a megabyte in, past the first bytes a look at a file reads.
    QByteArray comments("P6\n#");
    comments += QByteArray(1 << 20, 'c') + "\n64 48\n255\n" + QByteArray(64 * 48 * 3, char(0x80));
    // Its width only after more blanks than a header may take.
    const QByteArray blanks = "P1" + QByteArray(qsizetype(codec::kPnmHeaderMost), ' ') + pnm(1, 1).mid(2);
    QByteArray tallest = bmp({"", 40, 24, 0, false, {}});
    // The height's four bytes, low one first, become 0x80000000. The length is given because the
    // text itself contains zeros.
    tallest.replace(22, 4, QByteArray("\0\0\0\x80", 4));
    struct Case {
        const char* name;
        QByteArray bytes;
        int32_t code;
        int w, h, format;
    };
    const Case cases[] = {
        {"rle8.bmp", rleBmp(rleCodes(false, false), false), kitOK, W, H, kitFmtRle},
        {"rle4.bmp", rleBmp(rleCodes(true, false), true), kitOK, W, H, kitFmtRle},
        {"no-footer.tga", tga({"", 2, 24, 0, false, false, false}), kitOK, W, H, kitFmtTga},
        {"run-length.tga", tga({"", 10, 24, 0, false, false, false}), kitOK, W, H, kitFmtTga},
        {"run-length-grey.tga", tga({"", 11, 8, 0, true, false, false}), kitOK, W, H, kitFmtTga},
        {"over-its-largest.pgm", over, kitOK, 64, 64, kitFmtPgm},
        {"long-comments.ppm", comments, kitOK, 64, 48, kitFmtPpm},
        {"header-past-its-most.pbm", blanks, kitUnknownFileType, 0, 0, kitFmtUnknown},
        {"comment-at-the-magic.ppm", "P6#c\n64 48\n255\n" + comments.right(64 * 48 * 3), kitOK, 64, 48, kitFmtPpm},
        {"height-2^31.bmp", tallest, kitReadError, 0, 0, kitFmtUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        {
            // The block closes the file, and so writes it out, before any of the loaders opens the
            // path.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(c.bytes) == c.bytes.size());
        }
        for (const auto& [way, got] : fixture::EveryLoad(path)) {
            SCOPED_TRACE(way);
            EXPECT_EQ(got.code, c.code);
            if (c.code == kitOK) {
                EXPECT_EQ(got.width, c.w);
                EXPECT_EQ(got.height, c.h);
            }
        }
        PictureView v;
        v.LoadFile(path);
        EXPECT_EQ(v.ImageFormat(), c.format) << "the thumbnail's format";
        if (c.code != kitOK)
            continue;
        Picture p;
        p.SetFileName(path);
        ASSERT_EQ(p.ResultCode(), kitOK);
        if (c.format == kitFmtPgm) {
            EXPECT_EQ(p.Handle().pixel(10, 10), 0xffffffffu) << "a sample over the largest value is white";
        } else if (c.format == kitFmtPpm) {
            EXPECT_EQ(p.Handle().pixel(10, 10), 0xff808080u);
        } else {
            // Byte 2 of a Targa is its type; 11 is run-length grey, which was made with two levels
            // and so needs the black and white picture.
            EXPECT_EQ(p.Handle(), c.format == kitFmtTga && c.bytes[2] == 11 ? expected(2, blackOrWhite) : expected(8));
        }
    }
}

TEST(OwnReaders, AWaitingPictureSavedAsAJpegIsThePictureLoadedWhole)
{
    QTemporaryDir dir;
    const QByteArray plain = pnm(3, 255);
    const QByteArray files[] = {bmp({"", 40, 24, 0, false, {}}), rleBmp(rleCodes(true, false), true),
                                tga({"", 10, 24, 0, false, true, false}), plain, pnm(6, 65535)};
    for (const QByteArray& bytes : files) {
        // The name has no extension and is reused for each format, so the type can only come from
        // the content. The decode cache is cleared below before every load for the same reason:
        // the path stays while the bytes change.
        const QString in = dir.filePath(QStringLiteral("in"));
        {
            QFile f(in);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        // A part of it, its colours changed: from rows, and from the whole picture.
        QByteArray saved[2];
        for (const bool waiting : {true, false}) {
            Picture::ClearDecodeCache();
            Picture p;
            p.SetDeferredLoad(waiting);
            p.SetFileName(in);
            ASSERT_EQ(p.ResultCode(), kitOK);
            EXPECT_EQ(p.IsDeferred(), waiting);
            // Columns 1 to 3 and rows 1 to 2 of the 5 x 3 picture, so the saved part leaves out a
            // row and two columns.
            p.Crop(1, 1, 3, 2);
            p.Negate();
            const QString out = dir.filePath(waiting ? QStringLiteral("rows.jpg") : QStringLiteral("whole.jpg"));
            p.SetSaveFileName(out);
            p.SetSaveFileType(kitFileJpeg);
            p.Save();
            ASSERT_EQ(p.ResultCode(), kitOK);
            QFile f(out);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            saved[waiting ? 0 : 1] = f.readAll();
        }
        EXPECT_FALSE(saved[0].isEmpty());
        EXPECT_EQ(saved[0], saved[1]);
    }
    // One damaged below the part kept fails as its load does.
    const QString in = dir.filePath(QStringLiteral("damaged.ppm"));
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The last 12 bytes lie in the bottom row, so a letter there spoils a sample of row 2
        // while the crop below keeps row 0 only. The save must still read to the end and report
        // it.
        f.write(plain.left(plain.size() - 12) + "x\n");
    }
    Picture p;
    p.SetDeferredLoad(true);
    p.SetFileName(in);
    p.Crop(0, 0, 2, 1);
    p.SetSaveFileName(dir.filePath(QStringLiteral("damaged.jpg")));
    p.Save();
    EXPECT_EQ(p.ResultCode(), kitReadError);
}
