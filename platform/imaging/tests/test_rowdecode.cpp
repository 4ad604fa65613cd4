// Decoding row by row: every kind of JPEG, PNG and GIF gives the pixels of the whole
// decode, for the whole picture and for a part of it, and fails where it fails.
#include "platform/imaging/Codecs.h"
#include "platform/imaging/PixelMemory.h"
#include "platform/imaging/tests/CopyInOneScan.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

extern "C" {
#include <gif_lib.h>
#include <png.h>
}

using namespace imaging;

namespace {
// While set, a single request for more bytes than this fails on this thread: what a
// decode holds at once is bounded by what its picture needs, not by what a header says.
thread_local size_t tAllocationCap = 0;

struct AllocationCap {
    explicit AllocationCap(size_t bytes) { tAllocationCap = bytes; }
    ~AllocationCap() { tAllocationCap = 0; }
    AllocationCap(const AllocationCap&) = delete;
    AllocationCap& operator=(const AllocationCap&) = delete;
};
} // namespace

void* operator new(size_t n)
{
    if (tAllocationCap && n > tAllocationCap)
        throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

// A read block given back while another read runs is kept, which takes a note of it:
// given back from a destructor with no memory left for that note, it must go back to
// the system, not end the program.
TEST(PixelMemory, AReadBlockGivenBackWithNoMemoryLeftGoesBackToTheSystem)
{
    ReleaseIdleBlocks();
    const int64_t before = KeptMemory();
    const size_t size = size_t(2) << 20;
    size_t roomA = 0, roomB = 0;
    void* a = NewReadBlock(size, roomA);
    void* b = NewReadBlock(size, roomB);
    ASSERT_TRUE(a && b);
    {
        AllocationCap cap(8);
        EXPECT_NO_THROW(FreeReadBlock(a, roomA));
    }
    EXPECT_LT(KeptMemory() - before, int64_t(size)) << "not kept";
    FreeReadBlock(b, roomB);
}

// The same for a picture's pixel block, given back as its last copy goes (to the heap
// it came from, which keeps it for the next picture's block).
TEST(PixelMemory, APictureDroppedWithNoMemoryLeftGivesItsBlockBackToTheSystem)
{
    ReleaseIdleBlocks();
    const int64_t before = IdleBlockBytes();
    QImage picture = NewPixels(1000, 1000);
    ASSERT_FALSE(picture.isNull());
    {
        AllocationCap cap(8);
        picture = QImage();
    }
    EXPECT_LT(IdleBlockBytes() - before, int64_t(4000000)) << "not kept";
}

namespace {

uint32_t patternAt(int x, int y)
{
    return 0xff000000u | uint32_t((x * 7 + y * 3) & 255) << 16 | uint32_t((x * y / 5) & 255) << 8 |
           uint32_t((200 + x - 2 * y) & 255);
}

QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, patternAt(x, y));
    return img;
}

// The rows of a decode gathered into a picture of the part wanted.
class Gather : public codec::RowSink {
public:
    explicit Gather(QRect want = {}) : m_want(want) {}
    bool Begin(int width, int height) override
    {
        m_size = QSize(width, height);
        if (m_want.isEmpty())
            m_want = QRect(0, 0, width, height);
        m_img = QImage(m_want.size(), QImage::Format_RGB32);
        m_img.fill(0u);
        return true;
    }
    uint32_t* Row(int y) override { return reinterpret_cast<uint32_t*>(m_img.scanLine(y - m_want.top())); }
    void RowDone(int y) override { m_rows.push_back(y); }
    QRect Wanted() const override { return m_want; }
    QImage m_img;
    QSize m_size;
    QRect m_want;
    std::vector<int> m_rows;
};

const uchar* bytes(const QByteArray& a)
{
    return reinterpret_cast<const uchar*>(a.constData());
}

// The whole decode and the row decode of the part (all of it when empty) agree.
void expectSameRows(const QByteArray& file, int denom, QRect part, const std::string& what)
{
    QImage whole;
    ASSERT_EQ(codec::Decode(bytes(file), size_t(file.size()), denom, whole), 0) << what;
    if (part.isEmpty())
        part = whole.rect();
    Gather g(part);
    ASSERT_EQ(codec::DecodeRows(bytes(file), size_t(file.size()), denom, g), 0) << what;
    EXPECT_EQ(g.m_size, whole.size()) << what;
    ASSERT_EQ(g.m_rows.size(), size_t(part.height())) << what;
    for (int i = 0; i < part.height(); ++i)
        ASSERT_EQ(g.m_rows[size_t(i)], part.top() + i) << what;
    EXPECT_TRUE(g.m_img == whole.copy(part)) << what;
}

struct PngSpec {
    const char* name;
    int colorType, depth;
    bool interlaced = false;
    int gamma = 0; // gAMA in 1/100000, 0 none
    bool transparency = false;
};

// A PNG of the pattern through libpng in the given form.
QByteArray pngOf(const PngSpec& s, int w, int h)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, size_t n) {
            static_cast<QByteArray*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(d), qsizetype(n));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), s.depth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < (1 << s.depth); ++i)
            palette.push_back({png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5)});
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    png_byte alphas[4] = {0, 128, 200, 30};
    png_color_16 grey{};
    grey.gray = png_uint_16(s.depth >= 8 ? 100 : 1);
    grey.red = 14, grey.green = 0, grey.blue = 200;
    if (s.transparency) {
        if (s.colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_tRNS(png, info, alphas, 4, nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    if (s.gamma)
        png_set_gAMA_fixed(png, info, s.gamma);
    png_write_info(png, info);
    const int channels = s.colorType == PNG_COLOR_TYPE_RGB          ? 3
                         : s.colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : s.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
    const size_t rowBytes = (size_t(w) * size_t(channels) * size_t(s.depth) + 7) / 8;
    std::vector<std::vector<png_byte>> rows;
    rows.assign(size_t(h), std::vector<png_byte>(rowBytes, 0));
    for (int y = 0; y < h; ++y) {
        std::vector<png_byte>& r = rows[size_t(y)];
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const uint32_t v = patternAt(x + c * 13, y + c);
                const int k = x * channels + c;
                if (s.depth == 16) {
                    r[size_t(2 * k)] = png_byte(v >> 8);
                    r[size_t(2 * k + 1)] = png_byte(v);
                } else if (s.depth == 8) {
                    r[size_t(k)] = png_byte(c == 3 || (c == 1 && channels == 2) ? (x * 9 + y) & 255 : v >> 16);
                } else {
                    const int bits = s.depth, per = 8 / bits;
                    const int val = int((v >> 16) % uint32_t(1 << bits));
                    r[size_t(k / per)] |= png_byte(val << (8 - bits * (k % per + 1)));
                }
            }
    }
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

int gifWriteTo(GifFileType* g, const GifByteType* d, int n)
{
    static_cast<QByteArray*>(g->UserData)->append(reinterpret_cast<const char*>(d), n);
    return n;
}

struct GifSpec {
    const char* name;
    int left, top, width, height; // the first frame on the screen
    bool interlaced;
    int transparent; // -1 none
    bool second;     // a second frame follows
    int screenWidth = 40, screenHeight = 30;
};

QByteArray gifOf(const GifSpec& s)
{
    QByteArray out;
    int e = 0;
    GifFileType* g = EGifOpen(&out, gifWriteTo, &e);
    ColorMapObject* cm = GifMakeMapObject(16, nullptr);
    for (int i = 0; i < 16; ++i)
        cm->Colors[i] = {GifByteType(i * 16), GifByteType(255 - i * 8), GifByteType(i * 3)};
    EGifSetGifVersion(g, true);
    EGifPutScreenDesc(g, s.screenWidth, s.screenHeight, 4, 0, cm);
    if (s.transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = s.transparent;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    const int frames = s.second ? 2 : 1;
    for (int f = 0; f < frames; ++f) {
        EGifPutImageDesc(g, s.left, s.top, s.width, s.height, s.interlaced, nullptr);
        std::vector<GifPixelType> line(size_t(s.width));
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        auto put = [&](int y) {
            for (int x = 0; x < s.width; ++x)
                line[size_t(x)] = GifPixelType((x + 3 * y + f) % 16);
            EGifPutLine(g, line.data(), s.width);
        };
        if (s.interlaced) {
            for (int p = 0; p < 4; ++p)
                for (int y = start[p]; y < s.height; y += step[p])
                    put(y);
        } else {
            for (int y = 0; y < s.height; ++y)
                put(y);
        }
    }
    EGifCloseFile(g, &e);
    GifFreeMapObject(cm);
    return out;
}

} // namespace

TEST(RowDecode, JpegPartsGiveTheWholeDecodesPixels)
{
    const QImage img = pattern(203, 157);
    for (int sub = 0; sub < 3; ++sub)
        for (const bool progressive : {false, true}) {
            codec::JpegOptions o;
            o.subsampling = sub;
            o.progressive = progressive;
            QByteArray file;
            ASSERT_EQ(codec::EncodeJpeg(img, o, file), 0);
            for (const int denom : {1, 2, 8}) {
                const int w = (203 + denom - 1) / denom, h = (157 + denom - 1) / denom;
                const QRect parts[] = {
                    {},           {0, 0, w, h / 3},        {w / 3, h / 4, w / 2, h / 2}, {w - 3, h - 2, 3, 2},
                    {1, 0, 1, h}, {0, h / 2, w, h - h / 2}};
                for (const QRect& part : parts)
                    expectSameRows(file, denom, part,
                                   "subsampling " + std::to_string(sub) + (progressive ? " progressive" : "") + " 1/" +
                                       std::to_string(denom) + " part " + std::to_string(part.left()) + "," +
                                       std::to_string(part.top()) + " " + std::to_string(part.width()) + "x" +
                                       std::to_string(part.height()));
            }
        }
}

TEST(RowDecode, EveryKindOfPngGivesTheWholeDecodesPixels)
{
    const PngSpec specs[] = {
        {"grey 1 bit", PNG_COLOR_TYPE_GRAY, 1},
        {"grey 4 bits", PNG_COLOR_TYPE_GRAY, 4},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},
        {"grey with a transparent value", PNG_COLOR_TYPE_GRAY, 8, false, 0, true},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"palette 2 bits", PNG_COLOR_TYPE_PALETTE, 2},
        {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, false, 0, true},
        {"rgb", PNG_COLOR_TYPE_RGB, 8},
        {"rgb with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, 0, true},
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"rgb of the standard gamma", PNG_COLOR_TYPE_RGB, 8, false, 45455},
        {"rgba of a gamma of its own", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 100000},
        {"rgb 16 bits", PNG_COLOR_TYPE_RGB, 16},
        {"grey and alpha 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"rgba 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"grey 16 bits of the standard gamma", PNG_COLOR_TYPE_GRAY, 16, false, 45455},
        {"interlaced", PNG_COLOR_TYPE_RGB, 8, true},
    };
    for (const PngSpec& s : specs) {
        const QByteArray file = pngOf(s, 61, 37);
        ASSERT_FALSE(file.isEmpty()) << s.name;
        expectSameRows(file, 1, {}, s.name);
        expectSameRows(file, 4, {5, 9, 30, 11}, s.name);
    }
}

TEST(RowDecode, GifFramesGiveTheWholeDecodesPixels)
{
    const GifSpec specs[] = {
        {"whole screen", 0, 0, 40, 30, false, -1, false},
        {"interlaced", 0, 0, 40, 30, true, -1, false},
        {"a frame inside the screen", 5, 3, 20, 17, false, 2, false},
        {"an interlaced frame reaching past it", 30, 20, 25, 19, true, -1, true},
        {"a second frame", 0, 4, 40, 9, false, 7, true},
    };
    for (const GifSpec& s : specs) {
        const QByteArray file = gifOf(s);
        expectSameRows(file, 1, {}, s.name);
        expectSameRows(file, 2, {3, 2, 30, 20}, s.name);
    }
}

// A frame reaching past its screen, or lying off it, shows only the part on the screen,
// and a decode holds no more of it than that, whatever size the frame claims.
TEST(RowDecode, AGifFrameIsClippedToItsScreen)
{
    const GifSpec specs[] = {
        {"a frame larger than the screen", 0, 0, 200, 150, false, -1, false, 16, 16},
        {"an interlaced one", 0, 0, 200, 150, true, -1, false, 16, 16},
        {"an interlaced one at an offset", 9, 5, 120, 90, true, 3, false, 16, 16},
        {"an interlaced one right of the screen", 20, 0, 30, 30, true, -1, false, 16, 16},
        {"an interlaced one below the screen", 0, 16, 30, 30, true, -1, true, 16, 16},
    };
    for (const GifSpec& s : specs) {
        const QByteArray file = gifOf(s);
        QImage whole;
        {
            const AllocationCap cap(4096);
            ASSERT_EQ(codec::Decode(bytes(file), size_t(file.size()), 1, whole), 0) << s.name;
        }
        ASSERT_EQ(whole.size(), QSize(s.screenWidth, s.screenHeight)) << s.name;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const int fx = x - s.left, fy = y - s.top;
                const int i = (fx + 3 * fy) % 16;
                const bool shown = fx >= 0 && fy >= 0 && fx < s.width && fy < s.height && i != s.transparent;
                const uint32_t want =
                    shown ? 0xff000000u | uint32_t(i * 16) << 16 | uint32_t(255 - i * 8) << 8 | uint32_t(i * 3)
                          : 0xffffffffu;
                ASSERT_EQ(whole.pixel(x, y), want) << s.name << " at " << x << "," << y;
            }
        expectSameRows(file, 1, {}, s.name);
    }
    // A tiny file whose interlaced frame says 65535 x 32767 on a small screen: its data
    // runs out long before, and nothing the size of the frame is held meanwhile (what
    // the screen shows of it, at most).
    for (const int screenHeight : {16, 64}) {
        SCOPED_TRACE(testing::Message() << "a screen 16 x " << screenHeight);
        QByteArray bomb = gifOf({"bomb", 0, 0, 16, 16, true, -1, false, 16, screenHeight});
        const qsizetype desc = bomb.indexOf(char(0x2C), 13 + 16 * 3);
        ASSERT_GT(desc, 0);
        bomb[desc + 5] = char(0xFF), bomb[desc + 6] = char(0xFF); // width
        bomb[desc + 7] = char(0xFF), bomb[desc + 8] = char(0x7F); // height
        const AllocationCap cap(1 << 20);
        QImage img;
        EXPECT_EQ(codec::Decode(bytes(bomb), size_t(bomb.size()), 1, img), kitReadError);
        Gather g;
        EXPECT_EQ(codec::DecodeRows(bytes(bomb), size_t(bomb.size()), 1, g), kitReadError);
    }
}

TEST(RowDecode, DamageAnywhereFailsThePartToo)
{
    codec::JpegOptions o;
    QByteArray jpeg;
    ASSERT_EQ(codec::EncodeJpeg(pattern(120, 90), o, jpeg), 0);
    const PngSpec rgb{"rgb", PNG_COLOR_TYPE_RGB, 8};
    const QByteArray files[] = {jpeg, pngOf(rgb, 120, 90), gifOf({"frame", 0, 0, 40, 30, false, -1, true})};
    for (const QByteArray& whole : files) {
        const QByteArray cut = whole.left(whole.size() * 2 / 3);
        QImage img;
        const int32_t rc = codec::Decode(bytes(cut), size_t(cut.size()), 1, img);
        EXPECT_NE(rc, 0);
        Gather top(QRect(0, 0, 10, 5));
        EXPECT_EQ(codec::DecodeRows(bytes(cut), size_t(cut.size()), 1, top), rc) << int(codec::Sniff(bytes(cut), 8));
    }
}

// A copy in one scan written in bands decodes in bands on several cores: the same rows
// as on one, in the same order, whatever the scale and the part; cut short, it fails.
TEST(RowDecode, ACopyInBandsDecodesOnSeveralCoresAsOnOne)
{
    auto copyOf = [](const QByteArray& photo) {
        return fixtures::CopyInOneScan(photo.constData(), size_t(photo.size()), 4);
    };
    auto rowsOf = [](const QByteArray& file, int denom, QRect part, int threads, Gather& g) {
        g = Gather(part);
        return codec::DecodeRows(bytes(file), size_t(file.size()), denom, g, threads);
    };
    // Full colour, colour at half the width (both decode in bands), at a quarter (read
    // whole: its colour rows are shared between rows of MCUs), grey.
    const struct {
        const char* name;
        int subsampling;
        bool grey;
    } kinds[] = {{"4:4:4", 0, false}, {"4:2:2", 1, false}, {"4:2:0", 2, false}, {"grey", 0, true}};
    for (const auto& k : kinds) {
        QImage img = pattern(301, 413);
        if (k.grey)
            img = img.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
        codec::JpegOptions o;
        o.subsampling = k.subsampling;
        o.progressive = true;
        QByteArray photo;
        ASSERT_EQ(codec::EncodeJpeg(img, o, photo), 0) << k.name;
        const QByteArray copy = copyOf(photo);
        ASSERT_FALSE(copy.isEmpty()) << k.name;
        for (int denom : {1, 2, 4, 8}) {
            for (const QRect part : {QRect(), QRect(37 / denom, 150 / denom, 101 / denom, 113 / denom)}) {
                const std::string what = std::string(k.name) + " at 1/" + std::to_string(denom);
                Gather one, many;
                ASSERT_EQ(rowsOf(copy, denom, part, 1, one), 0) << what;
                ASSERT_EQ(rowsOf(copy, denom, part, 4, many), 0) << what;
                EXPECT_EQ(many.m_size, one.m_size) << what;
                EXPECT_EQ(many.m_rows, one.m_rows) << what;
                EXPECT_TRUE(many.m_img == one.m_img) << what;
            }
        }
        // Cut short in its last bands: the part at the top fails too.
        const QByteArray cut = copy.left(copy.size() * 3 / 4);
        Gather one, many;
        const int32_t rc = rowsOf(cut, 2, QRect(0, 0, 20, 10), 1, one);
        EXPECT_NE(rc, 0) << k.name;
        EXPECT_EQ(rowsOf(cut, 2, QRect(0, 0, 20, 10), 4, many), rc) << k.name;
    }
}
