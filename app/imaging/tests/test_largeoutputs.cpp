// Outputs of a photo of 12000 x 8000 pixels (366 MiB whole) that turn, sharpen, mirror
// and decorate it, made from a JPEG and a PNG in a child process under a data limit of
// 256 MiB: the same files as without the limit.
#include "app/imaging/OutputImageCore.h"
#include "app/imaging/tests/fixture_images.h"
#include "platform/imaging/Codecs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include <png.h>
}

namespace {

// Runs the same list of outputs twice and compares the bytes. The test writes a JPEG and a PNG
// from one row generator, then starts its own binary again with an environment variable that holds
// the source and target folders. The child finds that variable, lowers its own data limit, makes
// the outputs and leaves with their result as its exit code. The parent then makes them again
// without a limit into another folder. At four bytes a pixel, 12000 x 8000 is 384,000,000 bytes,
// so a picture held whole cannot fit under the child's limit.
constexpr int kW = 12000, kH = 8000;

// A pixel depends on x and y alone, so both writers describe the same picture. p must have room
// for kW pixels. The largest product, 11999 * 7999, still fits an int. At x = 7, y = 5 red is 1 +
// 1, green 35 / 4096 = 0 and blue 7 / 3 = 2, giving 0xff020002.
void rowOf(int y, uint32_t* p)
{
    for (int x = 0; x < kW; ++x)
        p[x] = 0xff000000u | uint32_t((x / 7 + y / 5) & 255) << 16 | uint32_t((x * y / 4096) & 255) << 8 |
               uint32_t((x / 3) & 255);
}

// The photo written a row at a time, never held whole.
bool writeJpeg(const QString& path)
{
    std::vector<uint32_t> row(kW);
    QByteArray data;
    const int32_t rc = imaging::codec::EncodeJpegRows(
        kW, kH,
        [&](int y) {
            // The same buffer is handed out on each call, so a row's pixels last until the next
            // row is asked for.
            rowOf(y, row.data());
            return row.data();
        },
        {}, data);
    QFile f(path);
    return rc == 0 && f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

bool writePng(const QString& path)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint32_t> row(kW);
    std::vector<png_byte> rgb(size_t(kW) * 3);
    // libpng reports an error by jumping back here with a nonzero value. Both vectors are built
    // above this point, so the jump skips no constructor or destructor of theirs.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // Level 1 is zlib's fastest; the size of this temporary file does not matter.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kH; ++y) {
        rowOf(y, row.data());
        for (int x = 0; x < kW; ++x) {
            // The cast to png_byte keeps the low eight bits, so the shifts by 16, 8 and 0 pick
            // red, green and blue, and the alpha is dropped.
            rgb[size_t(3 * x)] = png_byte(row[size_t(x)] >> 16);
            rgb[size_t(3 * x + 1)] = png_byte(row[size_t(x)] >> 8);
            rgb[size_t(3 * x + 2)] = png_byte(row[size_t(x)]);
        }
        png_write_row(png, rgb.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a full disk can show up here and must count as a
    // failure.
    return std::fclose(f) == 0;
}

clsImageEdits framed(int box)
{
    clsImageEdits e;
    e.setImageType(1);
    e.setResizeToContainer(true);
    e.setContainerW(box);
    e.setContainerH(box);
    e.setAddBorderEffects(true);
    e.Border()->setBorder(true);
    e.Border()->setBorderWidth(6);
    e.Border()->setLineBorder(true);
    e.Border()->setCreateShadow(true);
    return e;
}

// The outputs, each edit list with its source and file name.
struct Output {
    const char* source;
    const char* name;
    clsImageEdits edits;
};

std::vector<Output> outputs()
{
    clsImageEdits turned = framed(800);
    turned.setRotate(true);
    turned.setRotateAngle(90);
    turned.setSharpen(true);
    turned.setSharpenLevel(3);
    turned.setBrightness(true);
    turned.setBrightnessLevel(8);
    clsImageEdits buttons = framed(500);
    // The lists each start from their own framed() call, so the button edges set here stay out of
    // the others.
    buttons.Border()->setButtonize(true);
    buttons.setFlip(true);
    clsImageEdits mirrored = framed(600);
    mirrored.setMirror(true);
    mirrored.setCrop(true);
    // The cut runs from 1500 to 10500 across and from 700 to 6700 down, inside the photo.
    mirrored.setCropL(1500);
    mirrored.setCropT(700);
    mirrored.setCropW(9000);
    mirrored.setCropH(6000);
    mirrored.setImageType(3);
    return {{"photo.jpg", "turned.jpg", turned},
            {"photo.jpg", "buttons.jpg", buttons},
            {"photo.png", "mirrored.png", mirrored},
            {"photo.png", "sharpened.jpg", [] {
                 clsImageEdits e = framed(400);
                 e.setSharpen(true);
                 e.setSharpenLevel(5);
                 e.setRotate(true);
                 e.setRotateAngle(-90);
                 return e;
             }()}};
}

// Makes every output from the sources in `from` into `to`: 0 when all were made.
int makeAll(const QString& from, const QString& to)
{
    for (const Output& o : outputs()) {
        const OutputImageResult r = OutputImageCore().Make(from + QLatin1Char('/') + QLatin1String(o.source),
                                                           to + QLatin1Char('/') + QLatin1String(o.name), o.edits);
        // Stops at the first failure. 3 differs from the 4 used for a refused limit, so the
        // child's exit code tells the two apart.
        if (!r.Ok())
            return 3;
    }
    return 0;
}

} // namespace

TEST(LargeOutputs, TurnedSharpenedAndFramedOutputsOfALargePhotoStayWithinBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own memory would not fit the limit";
#endif
    // Set for the child alone. It is looked at before anything is written, so the child never
    // starts a child of its own.
    const QByteArray child = qgetenv("TESSALY_LIMITED_OUTPUTS");
    if (!child.isEmpty()) {
        const QStringList args = QString::fromLocal8Bit(child).split(QLatin1Char('\n'));
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = rlim_t(256) << 20;
        if (setrlimit(RLIMIT_DATA, &lim) != 0)
            std::_Exit(4);
        // Leaves without returning to the test runner, so the exit code is exactly what makeAll
        // gave. The order of args is that of the inserted value: sources first, then the target
        // folder.
        std::_Exit(makeAll(args.at(0), args.at(1)));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(writeJpeg(dir.filePath(QStringLiteral("photo.jpg"))));
    ASSERT_TRUE(writePng(dir.filePath(QStringLiteral("photo.png"))));
    QTemporaryDir limited, free;
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSALY_LIMITED_OUTPUTS"), dir.path() + QLatin1Char('\n') + limited.path());
    proc.setProcessEnvironment(env);
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    // The filter repeats this test's suite and name and must be changed with them, or the child
    // would not reach the branch above.
    proc.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral(
                   "--gtest_filter=LargeOutputs.TurnedSharpenedAndFramedOutputsOfALargePhotoStayWithinBoundedMemory")});
    ASSERT_TRUE(proc.waitForFinished(600000));
    ASSERT_EQ(proc.exitStatus(), QProcess::NormalExit) << "killed: out of memory?";
    ASSERT_EQ(proc.exitCode(), 0);
    ASSERT_EQ(makeAll(dir.path(), free.path()), 0);
    for (const Output& o : outputs()) {
        const QByteArray want = fixture::ReadAll(free.filePath(QLatin1String(o.name)));
        // Two empty results would compare equal, so the unlimited one must hold something.
        EXPECT_FALSE(want.isEmpty()) << o.name;
        // Compared inside EXPECT_TRUE so that a difference does not print whole image files.
        EXPECT_TRUE(fixture::ReadAll(limited.filePath(QLatin1String(o.name))) == want) << o.name;
    }
}
