// Loading and saving through the picture: every format round trip, reduced JPEG
// loads, the JPEG quantisation factors, damaged files and the atomic replace.
#include "platform/imaging/Codecs.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/tests/CopyInOneScan.h"
#include "tests/testenv.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
}

using namespace imaging;

namespace {

// A smooth gradient with a few hard edges: typical photo-like content.
QImage gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         qRgb((x * 255) / std::max(1, w - 1), (y * 255) / std::max(1, h - 1), ((x + 2 * y) * 3) % 256));
    return img;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

void save(Picture& p, const QString& path, int type)
{
    p.SetSaveFileName(path);
    p.SetSaveFileType(type);
    p.Save();
}

int maxDiff(const QImage& a, const QImage& b)
{
    int m = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            m = std::max(
                {m, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return m;
}

// Mean absolute difference per channel.
double meanDiff(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// The first entry of the two quantisation tables of a JPEG file.
std::pair<int, int> quantDc(const QString& path)
{
    const QByteArray data = readAll(path);
    jpeg_decompress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&c, TRUE);
    const std::pair<int, int> r{c.quant_tbl_ptrs[0]->quantval[0], c.quant_tbl_ptrs[1]->quantval[0]};
    const int hs = c.comp_info[0].h_samp_factor, vs = c.comp_info[0].v_samp_factor;
    jpeg_destroy_decompress(&c);
    EXPECT_EQ(hs, 2);
    EXPECT_EQ(vs, 2) << "4:2:0";
    return r;
}

// A progressive JPEG written by libjpeg itself with the scans given (its own script
// when there are none), noise over a gradient so that every band has coefficients.
QByteArray progressiveJpeg(int w, int h, int components, int hSamp, int vSamp, const std::vector<jpeg_scan_info>& scans,
                           bool tablesPerScan, int restartRows)
{
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long len = 0;
    jpeg_mem_dest(&c, &buf, &len);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    c.comp_info[0].h_samp_factor = hSamp;
    c.comp_info[0].v_samp_factor = vSamp;
    c.optimize_coding = tablesPerScan ? TRUE : FALSE; // a Huffman table before each scan
    c.restart_in_rows = restartRows;
    if (scans.empty()) {
        jpeg_simple_progression(&c);
    } else {
        c.scan_info = scans.data();
        c.num_scans = int(scans.size());
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(size_t(w) * size_t(components));
    uint32_t seed = 12345;
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < components; ++k) {
                seed = seed * 1664525u + 1013904223u;
                row[size_t(x * components + k)] = JSAMPLE(((x + k * 40) * 255 / w + y) / 2 + (seed >> 27));
            }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    const QByteArray out(reinterpret_cast<const char*>(buf), qsizetype(len));
    std::free(buf);
    return out;
}

class CodecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Picture::ClearDecodeCache();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CodecTest, RoundTripEveryFormat)
{
    const QImage src = gradient(37, 23);
    struct Case {
        const char* name;
        int type;
        double tolerance;
    };
    const Case cases[] = {{"a.png", kitFilePng, 0}, {"a.jpg", kitFileJpeg, 6}, {"a.gif", kitFileGif, 8}};
    for (const Case& c : cases) {
        Picture out;
        out.SetHandle(src);
        save(out, path(c.name), c.type);
        ASSERT_EQ(out.ResultCode(), 0) << c.name;
        Picture in;
        in.SetFileName(path(c.name));
        ASSERT_EQ(in.ResultCode(), 0) << c.name;
        EXPECT_EQ(in.FileName(), path(c.name));
        ASSERT_EQ(in.Width(), 37);
        ASSERT_EQ(in.Height(), 23);
        EXPECT_LE(meanDiff(in.Handle(), src), c.tolerance) << c.name;
        const KitFileInfo info = in.FileInformation(path(c.name));
        EXPECT_EQ(info.fileType, c.type);
        EXPECT_EQ(info.width, 37);
        EXPECT_EQ(info.height, 23);
    }
    // Few colours make an exact GIF.
    QImage four(5, 4, QImage::Format_RGB32);
    for (int i = 0; i < 20; ++i)
        four.setPixel(i % 5, i / 5, qRgb(i % 4 * 60, 10, 200));
    Picture g;
    g.SetHandle(four);
    save(g, path("four.gif"), kitFileGif);
    Picture back;
    back.SetFileName(path("four.gif"));
    EXPECT_EQ(maxDiff(back.Handle(), four), 0);

    // BMP comes through its own reader, TIFF through the platform's.
    for (const char* fmt : {"bmp", "tiff"}) {
        const QString name = path("a.") + QString::fromLatin1(fmt);
        ASSERT_TRUE(src.save(name, fmt)) << fmt;
        Picture other;
        other.SetFileName(name);
        ASSERT_EQ(other.ResultCode(), 0) << fmt;
        EXPECT_EQ(maxDiff(other.Handle(), src), 0) << fmt;
        EXPECT_EQ(other.FileInformation(name).width, 37) << fmt;
    }
}

TEST_F(CodecTest, TransparentPartsComeOnWhite)
{
    QImage a(2, 1, QImage::Format_ARGB32);
    a.setPixel(0, 0, qRgba(0, 0, 0, 0));
    a.setPixel(1, 0, qRgba(255, 0, 0, 255));
    ASSERT_TRUE(a.save(path("t.png"), "PNG"));
    Picture p;
    p.SetFileName(path("t.png"));
    ASSERT_EQ(p.ResultCode(), 0);
    EXPECT_EQ(p.Handle().pixel(0, 0) & 0xffffff, 0xffffffu);
    EXPECT_EQ(p.Handle().pixel(1, 0) & 0xffffff, 0xff0000u);
}

TEST_F(CodecTest, ReducedJpegLoads)
{
    Picture out;
    out.SetHandle(gradient(203, 101));
    save(out, path("big.jpg"), kitFileJpeg);
    // ceil(side / n) pixels; the content ends at side / n.
    struct Case {
        int option, w, h;
        QRectF content;
    };
    const Case cases[] = {{0, 203, 101, QRectF(0, 0, 203, 101)},
                          {2, 102, 51, QRectF(0, 0, 101.5, 50.5)},
                          {4, 51, 26, QRectF(0, 0, 50.75, 25.25)},
                          {8, 26, 13, QRectF(0, 0, 25.375, 12.625)}};
    for (const Case& c : cases) {
        Picture::ClearDecodeCache();
        Picture p;
        p.SetLoadOption(c.option);
        p.SetFileName(path("big.jpg"));
        ASSERT_EQ(p.ResultCode(), 0);
        EXPECT_EQ(p.Width(), c.w) << c.option;
        EXPECT_EQ(p.Height(), c.h) << c.option;
        EXPECT_EQ(p.ContentArea(), c.content) << c.option;
    }
    Picture p;
    p.SetLoadOption(3);
    EXPECT_EQ(p.ResultCode(), kitInvalidOption);
    // Whatever was loaded before, a load gives the pixels of its own scale.
    for (int before : {0, 2, 4, 8}) {
        Picture::ClearDecodeCache();
        Picture alone;
        alone.SetLoadOption(8);
        alone.SetFileName(path("big.jpg"));
        Picture::ClearDecodeCache();
        Picture first, second;
        first.SetLoadOption(before);
        first.SetFileName(path("big.jpg"));
        second.SetLoadOption(8);
        second.SetFileName(path("big.jpg"));
        EXPECT_EQ(second.Handle(), alone.Handle()) << "after a load at 1/" << before;
        EXPECT_EQ(second.ContentArea(), alone.ContentArea());
    }
}

TEST_F(CodecTest, ColourProfilesAreCarriedIntoJpegAndPng)
{
    const QColorSpace p3(QColorSpace::DisplayP3);
    const QByteArray icc = p3.iccProfile();
    ASSERT_FALSE(icc.isEmpty());
    for (auto [name, type] : {std::pair{"p3.jpg", kitFileJpeg}, std::pair{"p3.png", kitFilePng}}) {
        Picture out;
        out.SetHandle(gradient(40, 30));
        out.SetColorProfile(icc);
        save(out, path(name), type);
        ASSERT_EQ(out.ResultCode(), 0) << name;
        // Another reader sees the profile ...
        EXPECT_EQ(QImage(path(name)).colorSpace(), p3) << name;
        // ... and a load, edits and a save keep it.
        Picture in;
        in.SetFileName(path(name));
        ASSERT_EQ(in.ResultCode(), 0) << name;
        EXPECT_EQ(in.ColorProfile(), icc) << name;
        in.Resize(20, 15);
        in.Rotate(90);
        const QString againName = path(name) + QStringLiteral(".jpg");
        in.SetSaveFileName(againName);
        in.SetSaveFileType(kitFileJpeg);
        in.Save();
        Picture again;
        again.SetFileName(againName);
        EXPECT_EQ(again.ColorProfile(), icc) << name;
        // A new picture has none.
        again.NewImage(2, 2, 24, 0);
        EXPECT_TRUE(again.ColorProfile().isEmpty());
    }
    // A file without a profile gives none; so does a profile of another colour model.
    Picture plain;
    plain.SetHandle(gradient(8, 8));
    save(plain, path("plain.png"), kitFilePng);
    plain.SetFileName(path("plain.png"));
    EXPECT_TRUE(plain.ColorProfile().isEmpty());
    QByteArray grey = icc;
    grey.replace(16, 4, "GRAY");
    plain.SetColorProfile(grey);
    save(plain, path("grey.jpg"), kitFileJpeg);
    plain.SetFileName(path("grey.jpg"));
    EXPECT_TRUE(plain.ColorProfile().isEmpty());
}

TEST_F(CodecTest, SixteenBitPngWithoutGammaIsSrgb)
{
    QImage img(16, 8, QImage::Format_RGBX64);
    img.fill(QColor::fromRgba64(qRgba64(91 * 257, 91 * 257, 91 * 257, 65535)));
    ASSERT_TRUE(img.save(path("deep.png"), "PNG"));
    const QByteArray bytes = readAll(path("deep.png"));
    ASSERT_EQ(int(uchar(bytes[24])), 16) << "a 16-bit file";
    for (const char* chunk : {"gAMA", "sRGB", "iCCP"})
        ASSERT_FALSE(bytes.contains(chunk)) << chunk;
    Picture p;
    p.SetFileName(path("deep.png"));
    ASSERT_EQ(p.ResultCode(), 0);
    EXPECT_EQ(qGreen(p.Handle().pixel(3, 3)), 91) << "the mean level stays";
}

TEST_F(CodecTest, DecodeCacheSeesAChangedFile)
{
    Picture a;
    a.NewImage(4, 4, 24, 0x0000ff);
    save(a, path("c.png"), kitFilePng);
    Picture p;
    p.SetFileName(path("c.png"));
    EXPECT_EQ(p.Handle().pixel(0, 0) & 0xffffff, 0xff0000u);
    p.Negate(); // changing a loaded picture leaves the kept copy alone
    Picture q;
    q.SetFileName(path("c.png"));
    EXPECT_EQ(q.Handle().pixel(0, 0) & 0xffffff, 0xff0000u);
    a.NewImage(5, 4, 24, 0xff0000);
    save(a, path("c.png"), kitFilePng);
    q.SetFileName(path("c.png"));
    EXPECT_EQ(q.Width(), 5);
    EXPECT_EQ(q.Handle().pixel(0, 0) & 0xffffff, 0x0000ffu);
}

TEST_F(CodecTest, JpegFactorsScaleLuminanceAndChrominanceSeparately)
{
    Picture p;
    p.SetHandle(gradient(64, 64));
    struct Case {
        int lum, chrom, dcLum, dcChrom;
    };
    // Table entry = (standard * (2f + 2) + 50) / 100, at least 1; DC entries 16 and 17.
    const Case cases[] = {{0, 0, 1, 1}, {14, 16, 5, 6}, {253, 255, 81, 87}, {40, 2, 13, 1}};
    qint64 previous = 0;
    for (const Case& c : cases) {
        p.SetSaveJpegLumFactor(c.lum);
        p.SetSaveJpegChromFactor(c.chrom);
        p.SetSaveJpegSubsampling(2);
        save(p, path("q.jpg"), kitFileJpeg);
        ASSERT_EQ(p.ResultCode(), 0);
        const auto dc = quantDc(path("q.jpg"));
        EXPECT_EQ(dc.first, c.dcLum) << c.lum;
        EXPECT_EQ(dc.second, c.dcChrom) << c.chrom;
        if (c.lum == 253) {
            EXPECT_LT(QFile(path("q.jpg")).size(), previous);
        }
        previous = QFile(path("q.jpg")).size();
    }
}

TEST_F(CodecTest, DamagedFilesGiveTheKitsErrorCodes)
{
    Picture out;
    out.SetHandle(gradient(120, 80));
    save(out, path("good.jpg"), kitFileJpeg);
    save(out, path("good.png"), kitFilePng);
    save(out, path("good.gif"), kitFileGif);
    const QByteArray jpg = readAll(path("good.jpg")), png = readAll(path("good.png")), gif = readAll(path("good.gif"));
    QByteArray corrupt = jpg;
    for (int i = 200; i < corrupt.size() - 2; i += 7)
        corrupt[i] = char(0xff);
    struct Case {
        const char* name;
        QByteArray data;
        int32_t code;
    };
    const Case cases[] = {
        {"trunc.jpg", jpg.left(jpg.size() / 2), kitReadError},
        {"header.jpg", jpg.left(40), kitReadError},
        {"corrupt.jpg", corrupt, kitReadError},
        {"trunc.png", png.left(png.size() / 2), kitReadError},
        {"trunc.gif", gif.left(gif.size() / 2), kitReadError},
        {"empty.jpg", QByteArray(), kitReadError},
        {"text.jpg", QByteArray("this is no picture at all"), kitUnknownFileType},
    };
    for (const Case& c : cases) {
        writeAll(path(c.name), c.data);
        Picture p;
        p.SetFileName(path(c.name));
        EXPECT_EQ(p.ResultCode(), c.code) << c.name;
        EXPECT_FALSE(p.HasImage()) << c.name;
    }
    Picture p;
    p.SetFileName(path("missing.jpg"));
    EXPECT_EQ(p.ResultCode(), kitCannotOpenFile);
    p.FileInformation(path("missing.jpg"));
    EXPECT_EQ(p.ResultCode(), kitCannotOpenFile);
    const KitFileInfo info = p.FileInformation(path("trunc.jpg"));
    EXPECT_EQ(info.width, 120) << "the header alone tells the size";
}

TEST_F(CodecTest, SaveReplacesTheTargetOnlyWhenWritten)
{
    writeAll(path("keep.jpg"), "old contents");
    Picture p;
    p.SetSaveFileName(path("keep.jpg"));
    p.Save();
    EXPECT_EQ(p.ResultCode(), kitNoImage);
    p.NewImage(8, 8, 24, 0);
    p.SetSaveFileType(77);
    p.Save();
    EXPECT_EQ(p.ResultCode(), kitFormatNotSupported);
    p.SetSaveFileType(kitFilePng);
    p.SetSavePngInterlaced(true);
    p.Save();
    EXPECT_EQ(p.ResultCode(), kitInvalidOption);
    EXPECT_EQ(readAll(path("keep.jpg")), QByteArray("old contents"));
    p.SetSavePngInterlaced(false);
    p.SetSaveFileName(path("no/such/folder/x.png"));
    p.Save();
    EXPECT_EQ(p.ResultCode(), kitCannotCreateFile);
    p.SetSaveFileName(path("keep.jpg"));
    p.SetSaveFileType(kitFileJpeg);
    p.Save();
    EXPECT_EQ(p.ResultCode(), 0);
    EXPECT_TRUE(readAll(path("keep.jpg")).startsWith("\xff\xd8\xff"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("keep").size(), 1) << "no temporary left";
}

TEST_F(CodecTest, TheCoefficientsAPhotoOfSeveralScansHoldsAreCounted)
{
    // 64 coefficients of two bytes per block of 8 x 8, in each of the three
    // components: 6 bytes a pixel at full colour resolution, 3 at a quarter.
    struct Case {
        const char* name;
        bool progressive;
        int subsampling;
        int64_t bytes;
    };
    const Case cases[] = {{"full colour", true, 0, 6 * 320 * 240},
                          {"colour at a quarter", true, 2, 3 * 320 * 240},
                          {"one scan", false, 0, 0}};
    for (const Case& c : cases) {
        Picture p;
        p.SetHandle(gradient(320, 240));
        p.SetSaveJpegProgressive(c.progressive);
        p.SetSaveJpegSubsampling(c.subsampling);
        save(p, path("scans.jpg"), kitFileJpeg);
        ASSERT_EQ(p.ResultCode(), 0) << c.name;
        Picture probe;
        EXPECT_EQ(probe.FileInformation(path("scans.jpg")).coefficientBytes, c.bytes) << c.name;
    }
}

TEST_F(CodecTest, AProgressivePhotosCopyHoldsItsCoefficientsOnAnyNumberOfCores)
{
    auto scan = [](std::initializer_list<int> comps, int ss, int se, int ah, int al) {
        jpeg_scan_info s{};
        s.comps_in_scan = int(comps.size());
        int i = 0;
        for (int c : comps)
            s.component_index[i++] = c;
        s.Ss = ss;
        s.Se = se;
        s.Ah = ah;
        s.Al = al;
        return s;
    };
    // Each component's DC in a scan of its own, as some cameras and editors write them.
    const std::vector<jpeg_scan_info> ownDc = {scan({0}, 0, 0, 0, 0),  scan({1}, 0, 0, 0, 0),   scan({2}, 0, 0, 0, 0),
                                               scan({0}, 1, 18, 0, 1), scan({0}, 19, 63, 0, 1), scan({1}, 1, 63, 0, 2),
                                               scan({2}, 1, 63, 0, 2), scan({1}, 1, 63, 2, 1),  scan({2}, 1, 63, 2, 1),
                                               scan({0}, 1, 63, 1, 0), scan({1}, 1, 63, 1, 0),  scan({2}, 1, 63, 1, 0)};
    // One component's AC and nothing else of it: the others' groups have no scan.
    const std::vector<jpeg_scan_info> oneAc = {scan({0, 1, 2}, 0, 0, 0, 0), scan({0}, 1, 63, 0, 0)};
    // Bands refined on their own, then together: a scan that refines two others.
    const std::vector<jpeg_scan_info> bands = {
        scan({0, 1, 2}, 0, 0, 0, 1), scan({0}, 1, 5, 0, 2),  scan({0}, 6, 63, 0, 2), scan({1}, 1, 63, 0, 1),
        scan({2}, 1, 63, 0, 1),      scan({0}, 6, 63, 2, 1), scan({0}, 1, 5, 2, 1),  scan({0, 1, 2}, 0, 0, 1, 0),
        scan({1}, 1, 63, 1, 0),      scan({2}, 1, 63, 1, 0), scan({0}, 1, 63, 1, 0)};
    // The luminance's coefficients from the sixth on a bit short: a decode estimates the
    // sixth to the ninth.
    const std::vector<jpeg_scan_info> shortFromSix = {scan({0, 1, 2}, 0, 0, 0, 0), scan({0}, 1, 5, 0, 0),
                                                      scan({0}, 6, 63, 0, 1), scan({1}, 1, 63, 0, 0),
                                                      scan({2}, 1, 63, 0, 0)};
    // A coefficient a scan: too many scans to read apart in the memory of a whole read.
    std::vector<jpeg_scan_info> each = {scan({0, 1, 2}, 0, 0, 0, 0), scan({1}, 1, 63, 0, 0), scan({2}, 1, 63, 0, 0)};
    for (int k = 1; k < 64; ++k)
        each.push_back(scan({0}, k, k, 0, 0));
    struct Case {
        const char* name;
        int w, h, components, hSamp, vSamp;
        std::vector<jpeg_scan_info> scans;
        bool tablesPerScan;
        int restartRows;
        // Tall enough for a copy in bands, which only a read of its scans apart writes.
        bool inBands = false;
        // Some of its components' lowest coefficients are never sent: a decode of it
        // estimates them, which no copy gives, and none is made.
        bool smoothed = false;
    };
    const std::vector<Case> cases = {
        {"libjpeg's own script, full colour", 203, 157, 3, 1, 1, {}, false, 0, true},
        {"libjpeg's own script, colour at a quarter, odd size", 203, 533, 3, 2, 2, {}, false, 0, true},
        {"colour at a half, tables before each scan, restarts", 150, 97, 3, 2, 1, {}, true, 2},
        {"each component's DC on its own", 160, 120, 3, 1, 1, ownDc, false, 0},
        {"each component's DC on its own, at a quarter, tables before each scan", 131, 77, 3, 2, 2, ownDc, true, 1},
        {"one component's AC only", 96, 64, 3, 1, 1, oneAc, false, 0, false, true},
        {"the luminance's coefficients from the sixth on short", 160, 120, 3, 1, 1, shortFromSix, false, 0, false,
         true},
        {"bands refined on their own, then together", 203, 157, 3, 1, 1, bands, false, 0, true},
        {"a coefficient a scan", 120, 90, 3, 1, 1, each, false, 0},
        {"grey", 120, 90, 1, 1, 1, {}, false, 0},
    };
    // Every coefficient of every component, as libjpeg reads them.
    auto coefficients = [](const QByteArray& jpeg) {
        std::vector<JCOEF> all;
        jpeg_decompress_struct d;
        jpeg_error_mgr e;
        d.err = jpeg_std_error(&e);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                     static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&d, TRUE);
        jvirt_barray_ptr* arrays = jpeg_read_coefficients(&d);
        for (int ci = 0; ci < d.num_components; ++ci) {
            const jpeg_component_info& comp = d.comp_info[ci];
            for (JDIMENSION y = 0; y < comp.height_in_blocks; ++y) {
                JBLOCKARRAY row =
                    (*d.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&d), arrays[ci], y, 1, FALSE);
                for (JDIMENSION x = 0; x < comp.width_in_blocks; ++x)
                    all.insert(all.end(), row[0][x], row[0][x] + DCTSIZE2);
            }
        }
        jpeg_destroy_decompress(&d);
        return all;
    };
    auto copy = [&](const QByteArray& photo, int threads) {
        writeAll(path("photo.jpg"), photo);
        std::FILE* in = std::fopen(QFile::encodeName(path("photo.jpg")).constData(), "rb");
        std::FILE* out = std::tmpfile();
        EXPECT_TRUE(in && out);
        std::pair<int32_t, QByteArray> r{-1, {}};
        if (in && out) {
            r.first = codec::JpegInOneScan(in, out, threads);
            std::fflush(out);
            std::rewind(out);
            char buf[65536];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;)
                r.second.append(buf, qsizetype(n));
        }
        if (in)
            std::fclose(in);
        if (out)
            std::fclose(out);
        return r;
    };
    for (const Case& c : cases) {
        const QByteArray photo =
            progressiveJpeg(c.w, c.h, c.components, c.hSamp, c.vSamp, c.scans, c.tablesPerScan, c.restartRows);
        ASSERT_FALSE(photo.isEmpty()) << c.name;
        // The photo as it is, cut short in its last scans, damaged in the middle, and
        // with a comment between its scans (which the groups leave to a whole read).
        const qsizetype firstScan = photo.indexOf("\xff\xda", 2);
        QByteArray comment = photo;
        comment.insert(photo.indexOf("\xff\xda", firstScan + 2),
                       "\xff\xfe\x00\x05"
                       "abc",
                       7);
        QByteArray damaged = photo;
        for (qsizetype i = photo.size() / 2; i < photo.size() / 2 + 12; ++i)
            damaged[i] = char(uchar(damaged[i]) ^ 0x5a);
        const std::pair<const char*, QByteArray> variants[] = {{"whole", photo},
                                                               {"cut short", photo.left(photo.size() * 9 / 10)},
                                                               {"damaged", damaged},
                                                               {"a comment between scans", comment}};
        for (const auto& [what, bytes] : variants) {
            const bool sound = std::string(what) == "whole" || std::string(what) == "a comment between scans";
            const auto one = copy(bytes, 1);
            if (sound && c.smoothed) {
                EXPECT_EQ(one.first, kitReadError) << c.name << ", " << what;
            } else if (sound) {
                ASSERT_EQ(one.first, 0) << c.name << ", " << what;
                EXPECT_EQ(coefficients(one.second), coefficients(photo)) << c.name << ", " << what;
            }
            if (std::string(what) == "cut short") {
                EXPECT_NE(one.first, 0) << c.name << ", " << what;
            }
            // More cores read the scans in groups and write the copy in bands: the
            // same coefficients.
            for (int threads : {2, 4}) {
                const auto many = copy(bytes, threads);
                EXPECT_EQ(many.first, one.first) << c.name << ", " << what << ", " << threads << " threads";
                if (one.first == 0) {
                    EXPECT_EQ(coefficients(many.second), coefficients(one.second))
                        << c.name << ", " << what << ", " << threads << " threads";
                }
                if (std::string(what) == "whole" && c.inBands) {
                    EXPECT_TRUE(many.second.contains("\xff\xdd")) << c.name << ", " << what << ": read whole";
                }
            }
        }
    }
}

// Scans may give coefficients no photo of 8-bit samples has (a scan's values shifted
// far past that range, here): a decode takes them as they are, a copy could not write
// them again. Where a copy is made, it decodes as the photo does.
TEST_F(CodecTest, ACopyIsMadeOnlyOfCoefficientsItCanWrite)
{
    auto scan = [](int comp, int ss, int se) {
        jpeg_scan_info s{};
        s.comps_in_scan = comp < 0 ? 3 : 1;
        for (int i = 0; i < s.comps_in_scan; ++i)
            s.component_index[i] = comp < 0 ? i : comp;
        s.Ss = ss;
        s.Se = se;
        return s;
    };
    QByteArray photo =
        progressiveJpeg(96, 64, 3, 1, 1, {scan(-1, 0, 0), scan(0, 1, 63), scan(1, 1, 63), scan(2, 1, 63)}, false, 0);
    ASSERT_FALSE(photo.isEmpty());
    // The luminance's AC scan says its values are shifted by 8 bits; a quantiser of
    // zero keeps the decoder from estimating its coefficients instead.
    const qsizetype acScan = photo.indexOf("\xff\xda", photo.indexOf("\xff\xda") + 2);
    ASSERT_GT(acScan, 0);
    photo[acScan + 9] = char(0x08);
    const qsizetype tables = photo.indexOf("\xff\xdb");
    ASSERT_GT(tables, 0);
    photo[tables + 6] = 0;
    const auto* data = reinterpret_cast<const uchar*>(photo.constData());
    for (const int denom : {1, 4}) {
        QImage own;
        ASSERT_EQ(codec::Decode(data, size_t(photo.size()), denom, own), 0);
        for (const int threads : {1, 4}) {
            const QByteArray copy = fixtures::CopyInOneScan(photo.constData(), size_t(photo.size()), threads);
            if (copy.isEmpty())
                continue;
            QImage fromCopy;
            EXPECT_EQ(
                codec::Decode(reinterpret_cast<const uchar*>(copy.constData()), size_t(copy.size()), denom, fromCopy),
                0);
            EXPECT_TRUE(fromCopy == own) << "at 1/" << denom << " on " << threads << " cores";
        }
    }
}

// Two photos of made-up scans that the fuzzer found, whose copy made on several cores
// once gave other pixels than the photo: a copy, on any number of cores, decodes as the
// photo does at every scale, whole and in rows, or none is made.
TEST_F(CodecTest, ACopyOfMadeUpScansOnAnyNumberOfCoresDecodesAsThePhoto)
{
    for (const char* name : {"copy-differs-on-4-cores.jpg", "copy-differs-2.jpg"}) {
        const QByteArray photo = readAll(testenv::sourceDir() + QStringLiteral("/platform/imaging/tests/fuzz/corpus/") +
                                         QLatin1String(name));
        ASSERT_FALSE(photo.isEmpty()) << name;
        const auto* data = reinterpret_cast<const uchar*>(photo.constData());
        for (const int threads : {1, 2, 3, 4, 8}) {
            const QByteArray copy = fixtures::CopyInOneScan(photo.constData(), size_t(photo.size()), threads);
            if (copy.isEmpty())
                continue;
            const auto* c = reinterpret_cast<const uchar*>(copy.constData());
            for (const int denom : {1, 2, 8}) {
                SCOPED_TRACE(testing::Message() << name << " on " << threads << " cores at 1/" << denom);
                QImage own, fromCopy;
                const int32_t rc = codec::Decode(data, size_t(photo.size()), denom, own);
                EXPECT_EQ(codec::Decode(c, size_t(copy.size()), denom, fromCopy), rc);
                ASSERT_EQ(fromCopy.size(), own.size());
                EXPECT_TRUE(fromCopy == own) << maxDiff(fromCopy, own) << " levels apart at most";
            }
        }
    }
}

// A colour profile is carried into the outputs up to the size of the largest display
// profiles; a larger one (here a display profile padded out) is left off, and the file's
// beginning tells so.
TEST_F(CodecTest, AColourProfileLargerThanADisplaysIsLeftOff)
{
    const QByteArray p3 = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    ASSERT_GT(p3.size(), 132);
    auto padded = [&](qsizetype size) {
        QByteArray icc = p3;
        icc.append(QByteArray(size - icc.size(), '\x5a'));
        const uint32_t n = uint32_t(size);
        const char be[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
        icc.replace(0, 4, QByteArray(be, 4));
        return icc;
    };
    const struct {
        const char* what;
        QByteArray icc;
        bool kept;
    } cases[] = {
        {"a display's", p3, true},
        // A megabyte, the largest the build log says it keeps: not the constant itself,
        // so that a changed one fails here.
        {"just the largest kept", padded(1 << 20), true},
        {"a byte larger", padded((1 << 20) + 1), false},
        {"16 MB", padded(16000000), false},
    };
    for (const auto& c : cases) {
        for (const int type : {kitFileJpeg, kitFilePng}) {
            SCOPED_TRACE(testing::Message() << c.what << (type == kitFileJpeg ? ", JPEG" : ", PNG"));
            QByteArray file;
            ASSERT_EQ(type == kitFileJpeg ? codec::EncodeJpeg(gradient(64, 40), {}, file, c.icc)
                                          : codec::EncodePng(gradient(64, 40), file, c.icc),
                      kitOK);
            const auto* data = reinterpret_cast<const uchar*>(file.constData());
            const QByteArray want = c.kept ? c.icc : QByteArray();
            QImage img;
            QByteArray icc;
            ASSERT_EQ(codec::Decode(data, size_t(file.size()), 1, img, &icc), kitOK);
            EXPECT_TRUE(icc == want) << icc.size();
            KitFileInfo info;
            ASSERT_EQ(codec::ReadInfo(data, size_t(file.size()), info, &icc), kitOK);
            EXPECT_TRUE(icc == want) << icc.size();
            EXPECT_EQ(codec::ColorProfileTooLarge(data, size_t(file.size())), !c.kept);
            // The picture saved again carries what it has.
            writeAll(path("in"), file);
            Picture p;
            p.SetFileName(path("in"));
            ASSERT_EQ(p.ResultCode(), 0);
            save(p, path("out.jpg"), kitFileJpeg);
            ASSERT_EQ(p.ResultCode(), 0);
            EXPECT_LT(QFileInfo(path("out.jpg")).size(), (c.kept ? c.icc.size() : 0) + 64 * 1024);
        }
    }
}
