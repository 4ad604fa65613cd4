// Outputs of photos at the edges of what can be built: one whose header says more than
// a decode may hold is refused at once, naming it, its size and the largest picture read,
// and one of a TIFF compression not read naming that; a thin one is built, at least a
// pixel each way.
#include "app/imaging/OutputImageCore.h"
#include "app/imaging/tests/fixture_images.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/tests/fixture_headers.h"
#include "tools/gclZqkToolErrors.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString written(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    return path;
}

clsImageEdits fitted(int w, int h, int type)
{
    clsImageEdits e;
    e.setImageType(type);
    e.setResizeToContainer(true);
    e.setContainerW(w);
    e.setContainerH(h);
    return e;
}

} // namespace

TEST(OutputLimits, APhotoTooLargeToDecodeIsRefusedNamingItAndItsSizeAndTheOldOutputStays)
{
    QTemporaryDir dir;
    const fixture::DataCap cap;
    const QByteArray bytes = fixture::jpegSaying(65500, 65500, true);
    const QString in = written(dir, "huge.jpg", bytes);
    const QString out = written(dir, "out.jpg", "the output of an earlier build");
    const std::vector<clsImageEdits> edits = {fitted(800, 800, 1), fitted(160, 160, 1)};
    // It holds nothing: the budget of a build lets others run beside it.
    EXPECT_LE(OutputImageCore::MemoryNeed(in, edits), bytes.size());
    for (const clsImageEdits& e : edits) {
        const OutputImageResult r = OutputImageCore().Make(in, out, e);
        EXPECT_EQ(r.Number, modErrors::ObjError(9007));
        EXPECT_EQ(r.Description.toStdString(), ("The picture is 65500 x 65500 pixels, more than the 536870912 pixels "
                                                "of the largest picture read. (-7) InFullPath=" +
                                                in)
                                                   .toStdString());
    }
    std::vector<OutputImageCore::Output> together = {{out, edits[0], {}}, {out, edits[1], {}}};
    OutputImageCore::MakeTogether(in, together);
    for (const OutputImageCore::Output& o : together)
        EXPECT_EQ(o.Result.Number, modErrors::ObjError(9007));
    EXPECT_EQ(fixture::ReadAll(out), QByteArray("the output of an earlier build"));
}

TEST(OutputLimits, EveryOutputOfAThinPhotoIsAtLeastAPixelEachWay)
{
    QTemporaryDir dir;
    struct Case {
        int w, h;   // the photo
        int cw, ch; // the box
        int type;   // of the output
        int ow, oh; // its size
    };
    const Case cases[] = {
        {3000, 8, 160, 160, 1, 160, 1}, {3000, 8, 800, 600, 1, 800, 2}, {8, 3000, 160, 160, 1, 1, 160},
        {3000, 8, 160, 0, 3, 160, 1},   {8, 3000, 0, 40, 2, 1, 40},     {5000, 3, 100, 100, 3, 100, 1},
        {3000, 1, 160, 160, 1, 160, 1}, {1, 3000, 160, 160, 1, 1, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " into " << c.cw << " x " << c.ch);
        QImage img(c.w, c.h, QImage::Format_RGB32);
        img.fill(qRgb(90, 140, 200));
        imaging::Picture p;
        p.SetHandle(img);
        const QString in = dir.filePath(QStringLiteral("thin.jpg"));
        p.SetSaveFileName(in);
        p.SetSaveFileType(imaging::kitFileJpeg);
        p.Save();
        ASSERT_EQ(p.ResultCode(), 0);
        const QString out = dir.filePath(QStringLiteral("out"));
        const OutputImageResult r = OutputImageCore().Make(in, out, fitted(c.cw, c.ch, c.type));
        ASSERT_TRUE(r.Ok()) << r.Description.toStdString();
        const QImage made(out);
        EXPECT_EQ(made.size(), QSize(c.ow, c.oh));
    }
}

// A PNG decoded whole first (interlaced, or with a gamma of its own) holds its whole
// picture while its outputs are made, and the memory they need says so; one decoded in
// rows holds a few of them.
TEST(OutputLimits, TheMemoryOutputsNeedCountsAPngDecodedWhole)
{
    QTemporaryDir dir;
    const int64_t whole = int64_t(4) * 13000 * 13000;
    const struct {
        const char* what;
        QByteArray bytes;
        bool decodedWhole;
    } cases[] = {
        {"a gamma of its own", fixture::pngSaying(13000, 13000, false, 70000), true},
        {"interlaced", fixture::pngSaying(13000, 13000, true), true},
        {"the standard gamma", fixture::pngSaying(13000, 13000, false, 45455), false},
        {"no gamma", fixture::pngSaying(13000, 13000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString in = written(dir, "large.png", c.bytes);
        for (const std::vector<clsImageEdits>& edits :
             {std::vector<clsImageEdits>{fitted(800, 800, 1)}, {fitted(800, 800, 1), fitted(160, 160, 3)}}) {
            const int64_t need = OutputImageCore::MemoryNeed(in, edits);
            if (c.decodedWhole) {
                EXPECT_GE(need, whole);
            } else {
                EXPECT_LT(need, whole / 4);
            }
        }
    }
}

// A PNG, BMP, TIFF or any-map whose header says 2^31 - 1 pixels wide or high holds
// nothing and is refused, naming it and its size; the memory its outputs need is
// reckoned without overflow.
TEST(OutputLimits, APictureOfTheLargestSideIsRefusedNamingItAndItsSize)
{
    QTemporaryDir dir;
    const fixture::DataCap cap;
    const QByteArray side = QByteArray::number(0x7fffffff);
    const struct {
        uint32_t w, h;
        QByteArray bytes;
    } cases[] = {
        {0x7fffffff, 1, fixture::pngSaying(0x7fffffff, 1)},
        {1, 0x7fffffff, fixture::pngSaying(1, 0x7fffffff)},
        {0x7fffffff, 0x7fffffff, fixture::pngSaying(0x7fffffff, 0x7fffffff)},
        {0x7fffffff, 0x7fffffff, fixture::bmpSaying(0x7fffffff, 0x7fffffff)},
        {0x7fffffff, 0x7fffffff, fixture::tiffSaying(0x7fffffff, 0x7fffffff)},
        {0x7fffffff, 0x7fffffff, "P6 " + side + " " + side + " 255\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes.left(2).toStdString() << " " << c.w << " x " << c.h);
        const QByteArray& bytes = c.bytes;
        const QString in = written(dir, "largest", bytes);
        const clsImageEdits e = fitted(800, 800, 1);
        EXPECT_LE(OutputImageCore::MemoryNeed(in, {e, fitted(160, 160, 3)}), bytes.size());
        const OutputImageResult r = OutputImageCore().Make(in, dir.filePath(QStringLiteral("out.jpg")), e);
        EXPECT_EQ(r.Number, modErrors::ObjError(9007));
        EXPECT_EQ(r.Description.toStdString(),
                  (QStringLiteral("The picture is %1 x %2 pixels, more than the 536870912 pixels of the largest "
                                  "picture read. (-7) InFullPath=")
                       .arg(c.w)
                       .arg(c.h) +
                   in)
                      .toStdString());
    }
}

// A TIFF of a compression that is not read (JBIG, whose decoder would take what its own
// data says) is refused at its header, naming the photo and its compression.
TEST(OutputLimits, ATiffOfACompressionNotReadIsRefusedNamingItAndItsCompression)
{
    QTemporaryDir dir;
    QByteArray jbig(20, '\0');
    jbig[2] = 1;
    jbig[7] = 23;
    jbig[11] = jbig[15] = 17;
    const QString in = written(dir, "fax.tif", fixture::tiffSaying(23, 17, 34661, 1, 1, 0, jbig));
    const OutputImageResult r =
        OutputImageCore().Make(in, dir.filePath(QStringLiteral("out.jpg")), fitted(800, 800, 1));
    EXPECT_EQ(r.Number, modErrors::ObjError(9017));
    EXPECT_EQ(r.Description.toStdString(),
              ("The TIFF's compression, ISO JBIG (34661), is not one that is read: none, LZW, Deflate, PackBits, "
               "JPEG, and CCITT for black-and-white pictures. (-17) InFullPath=" +
               in)
                  .toStdString());
}
