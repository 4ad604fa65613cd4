// ProcessImage end to end on tiny generated images.
#include "app/imaging/OutputImageCore.h"
#include "app/imaging/clsImageEditor.h"
#include "app/imaging/tests/fixture_images.h"
#include "platform/core/UiServices.h"
#include "tools/gclZqkToolErrors.h"
#include "unprivileged.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sys/stat.h>

extern "C" {
#include <gif_lib.h>
}

using imaging::Picture;
using imaging::PictureView;

namespace {

// Builds small pictures, sends them through ProcessImage or OutputImageCore and checks the files
// that come out. The fixture's write() encodes a source into a temporary folder, a test fills a
// clsImageEdits, and load() decodes the result for its size and pixels; where a copy or an
// identical output is expected, the raw bytes are compared. ProcessImage raises a NumberedError
// or, with its last argument true, returns false, while OutputImageCore hands back the number and
// text in a result. PNG outputs serve for exact pixel checks, since JPEG changes them.
QImage solid(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Red grows across and green grows down, so a pixel tells where it came from. Both sides must be
// at least 2, or the divisions by w - 1 and h - 1 fail. In photo(100, 50) the pixel (10, 5) is
// (25, 26, 50).
QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), (x * y) % 256));
    return img;
}

class ProcessImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Decoded pictures are kept per class, so one test's would otherwise still be there for
        // the next.
        Picture::ClearDecodeCache();
        ed.InitImageEditor(nullptr, &input, &cache, &background);
    }

    // Writes an image in the kit's own encoders (type 8, 3, 10) or Qt's (BMP).
    QString write(const char* name, const QImage& img, int type = imaging::kitFilePng)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // 0 is a marker of this helper, not passed on to the kit: such a picture is saved by Qt as
        // a BMP.
        if (type == 0) {
            EXPECT_TRUE(img.save(path, "BMP"));
            return path;
        }
        Picture p;
        p.SetHandle(img);
        p.SetSaveFileName(path);
        p.SetSaveFileType(type);
        p.Save();
        // Save returns nothing that is looked at here; whether it worked is read from ResultCode.
        EXPECT_EQ(p.ResultCode(), 0);
        return path;
    }

    // Loads a written output.
    Picture load(const QString& path)
    {
        Picture p;
        p.SetFileName(path);
        EXPECT_EQ(p.ResultCode(), 0) << path.toStdString();
        return p;
    }

    QString out(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    ScopedScriptedUi ui;
    PictureView input, cache, background;
    // Declared after the views, so it is destroyed before them.
    clsImageEditor ed;
};

bool isJpeg(const QString& path)
{
    // A JPEG starts with its start-of-image marker, FF D8, and the FF of the next marker.
    return fixture::ReadAll(path).startsWith("\xff\xd8\xff");
}
bool isPng(const QString& path)
{
    // The escape ends before the P, which is no hexadecimal digit, so the text is the byte 89
    // followed by PNG.
    return fixture::ReadAll(path).startsWith("\x89PNG");
}

} // namespace

TEST_F(ProcessImageTest, FileTypeOfTheOutput)
{
    const QString png = write("in.png", solid(6, 4, qRgb(100, 100, 100)));
    const QString bmp = write("in.bmp", solid(6, 4, qRgb(100, 100, 100)), 0);
    const QString gif = write("in.gif", solid(6, 4, qRgb(100, 100, 100)), imaging::kitFileGif);
    struct Case {
        const char* name;
        QString in;
        int type;
        bool convert;
        std::function<void(clsImageEdits&)> edits;
        const char* expect;
    };
    // The BMP turns into a JPEG with no edit and no conversion asked for. The GIF case switches
    // the crop on but gives it no size, so nothing is left to apply and the file must come out
    // byte for byte.
    const Case cases[] = {
        {"png stays png", png, 3, false,
         [](clsImageEdits& e) {
             e.setBrightness(true);
             e.setBrightnessLevel(20);
         },
         "png"},
        {"png to jpeg", png, 3, true,
         [](clsImageEdits& e) {
             e.setBrightness(true);
             e.setBrightnessLevel(20);
         },
         "jpeg"},
        {"other type, no edits", bmp, 4, false, [](clsImageEdits&) {}, "jpeg"},
        {"gif with no applicable edit is copied", gif, 2, false, [](clsImageEdits& e) { e.setCrop(true); }, "copy"},
    };
    for (const Case& c : cases) {
        clsImageEdits e;
        e.setImageType(c.type);
        e.setConvertToJpeg(c.convert);
        c.edits(e);
        // The name has no extension, so the type of the output can come from the edits and the
        // source but not from its name.
        const QString o = out("o_") + QString::fromLatin1(c.name).replace(' ', '_');
        ASSERT_TRUE(ed.ProcessImage(c.in, o, e, false)) << c.name;
        const std::string kind = c.expect;
        if (kind == "png") {
            EXPECT_TRUE(isPng(o)) << c.name;
            EXPECT_EQ(load(o).Handle().pixel(0, 0) & 0xffffff, 0x979797u) << c.name; // 100 + 51
        } else if (kind == "jpeg") {
            EXPECT_TRUE(isJpeg(o)) << c.name;
        } else {
            EXPECT_EQ(fixture::ReadAll(o), fixture::ReadAll(c.in)) << c.name;
        }
        // ProcessImage works in the views handed over at SetUp and must leave them empty, or a
        // large picture would stay in memory after the build.
        EXPECT_FALSE(input.Pic().HasImage()) << "the controls are released";
        EXPECT_FALSE(background.Pic().HasImage());
    }
}

TEST_F(ProcessImageTest, CompressionIndexGivesTheFactors)
{
    const QString src = write("in.png", photo(32, 32));
    struct Case {
        int16_t idx;
        int lumDc, chromDc;
    };
    // DC entries of the standard tables are 16 and 17, scaled by 2f + 2 percent.
    for (const Case c : {Case{0, 1, 1}, Case{200, 1, 1}, Case{7, 5, 6}, Case{127, 81, 87}}) {
        clsImageEdits e;
        e.setImageType(3);
        e.setConvertToJpeg(true);
        e.setCompressionIdx(c.idx);
        const QString o = out("c.jpg");
        ASSERT_TRUE(ed.ProcessImage(src, o, e, false));
        const QByteArray d = fixture::ReadAll(o);
        // The two DQT tables follow their marker: FF DB, length, table id, 64 values.
        const qsizetype q = d.indexOf("\xff\xdb");
        ASSERT_GT(q, 0);
        const int first = uchar(d[q + 5]);
        // Looks for a second marker past the first one. indexOf gives -1 if there is none.
        const qsizetype q2 = d.indexOf("\xff\xdb", q + 2);
        // Both tables may also share one segment. The second then starts 65 bytes after the first,
        // one byte of table id and 64 values, and its DC entry lies as far behind the first one's.
        const int second = q2 > 0 ? uchar(d[q2 + 5]) : uchar(d[q + 5 + 65]);
        EXPECT_EQ(first, c.lumDc) << c.idx;
        EXPECT_EQ(second, c.chromDc) << c.idx;
    }
}

TEST_F(ProcessImageTest, OrderOfEdits)
{
    const QString src = write("a.png", fixture::Asymmetric());
    // Mirror is applied before the quarter turn: the picture is mirrored in its
    // original orientation, then turned.
    clsImageEdits e;
    e.setImageType(3);
    e.setMirror(true);
    e.setRotate(true);
    e.setRotateAngle(90);
    ASSERT_TRUE(ed.ProcessImage(src, out("m.png"), e, false));
    Picture expect;
    expect.SetHandle(fixture::Asymmetric());
    // The order matters: turning first and mirroring afterwards would give this picture rotated by
    // 180 degrees, and the asymmetric source makes that visible.
    expect.Mirror();
    expect.Rotate(90);
    Picture got = load(out("m.png"));
    ASSERT_EQ(got.Width(), 3);
    ASSERT_EQ(got.Height(), 2);
    EXPECT_EQ(got.Handle(), expect.Handle());

    // Brightness before contrast before colour balance: 100 +51 = 151, contrast +100
    // gives 174, red +20 gives 225; any other order gives another value.
    const QString grey = write("g.png", solid(2, 2, qRgb(100, 100, 100)));
    clsImageEdits c;
    c.setImageType(3);
    c.setBrightness(true);
    c.setBrightnessLevel(20);
    c.setContrast(true);
    c.setContrastLevel(100);
    c.setColor(true);
    c.setColorRedLevel(20);
    ASSERT_TRUE(ed.ProcessImage(grey, out("bc.png"), c, false));
    EXPECT_EQ(load(out("bc.png")).Handle().pixel(0, 0) & 0xffffff, 0xe1aeaeu);
}

TEST_F(ProcessImageTest, CropAspectAndFit)
{
    const QString src = write("p.png", photo(100, 50));
    struct Case {
        const char* name;
        std::function<void(clsImageEdits&)> set;
        int w, h;
    };
    const Case cases[] = {
        {"crop",
         [](clsImageEdits& e) {
             e.setCrop(true);
             e.setCropL(10);
             e.setCropT(5);
             e.setCropW(30);
             e.setCropH(20);
         },
         30, 20},
        {"aspect 1",
         [](clsImageEdits& e) {
             // The largest square in 100 x 50 is 50 x 50.
             e.setCropToAspectRatio(true);
             e.setAspectRatio(1.0);
         },
         50, 50},
        {"container ratio",
         [](clsImageEdits& e) {
             // 40 x 10 is used as a ratio of 4 to 1 here, not as a size: the width of 100 stays
             // and the height is cut to 25.
             e.setCropToContainer(true);
             e.setContainerW(40);
             e.setContainerH(10);
         },
         100, 25},
        {"resize",
         [](clsImageEdits& e) {
             e.setResizeToContainer(true);
             e.setContainerW(40);
             e.setContainerH(40);
         },
         40, 20},
        {"enlarge limited",
         [](clsImageEdits& e) {
             // 300 wide would mean a factor of 3; the limit holds it at 1.5, so 100 x 50 becomes
             // 150 x 75. The container height is left unset and does not bind.
             e.setResizeToContainer(true);
             e.setContainerW(300);
             e.setLimitScaling(true);
             e.setScalingLimitPercent(1.5);
         },
         150, 75},
        {"scale only",
         [](clsImageEdits& e) {
             // Scaling to the container alone leaves the file at its own size; the next case shows
             // that it takes effect once border effects are on.
             e.setScaleToContainer(true);
             e.setContainerW(40);
         },
         100, 50},
        {"scale with border",
         [](clsImageEdits& e) {
             e.setScaleToContainer(true);
             e.setContainerW(40);
             e.setAddBorderEffects(true);
         },
         40, 20},
        {"line alone decorates",
         [](clsImageEdits& e) {
             // AddBorderEffects stays off: the line is drawn inside the 40 x 20 that the resize
             // gives and does not add to it.
             e.setResizeToContainer(true);
             e.setContainerW(40);
             e.Border()->setLineBorder(true);
         },
         40, 20},
    };
    for (const Case& c : cases) {
        clsImageEdits e;
        e.setImageType(3);
        c.set(e);
        ASSERT_TRUE(ed.ProcessImage(src, out("r.png"), e, false)) << c.name;
        Picture p = load(out("r.png"));
        EXPECT_EQ(p.Width(), c.w) << c.name;
        EXPECT_EQ(p.Height(), c.h) << c.name;
    }
    // The crop rectangle is in pixels of the source.
    clsImageEdits e;
    e.setImageType(3);
    e.setCrop(true);
    e.setCropL(10);
    e.setCropT(5);
    e.setCropW(30);
    e.setCropH(20);
    ASSERT_TRUE(ed.ProcessImage(src, out("r.png"), e, false));
    EXPECT_EQ(load(out("r.png")).Handle().pixel(0, 0), photo(100, 50).pixel(10, 5));

    // The height stays unset, so the ratio of the container would be a division by zero, raised as
    // error 11. With the last argument true the same call returns false.
    clsImageEdits zero;
    zero.setImageType(3);
    zero.setCropToContainer(true);
    zero.setContainerW(40);
    try {
        ed.ProcessImage(src, out("z.png"), zero, false);
        ADD_FAILURE() << "a container without height has no ratio";
    } catch (const NumberedError& err) {
        EXPECT_EQ(err.Number(), 11);
    }
    EXPECT_FALSE(ed.ProcessImage(src, out("z.png"), zero, true));
}

TEST_F(ProcessImageTest, BorderLineAndShadowPixels)
{
    const QString src = write("s.png", solid(80, 60, qRgb(0, 0, 255)));
    clsImageEdits e;
    e.setImageType(3);
    e.setResizeToContainer(true);
    e.setContainerW(40);
    e.setContainerH(30);
    e.setAddBorderEffects(true);
    auto b = e.Border();
    b->setBorder(true);
    b->setBorderWidth(3);
    // The colours are given with red in the low byte, so 0x0000FF is red. The pixels read back
    // have red in the high byte, which is why that line is expected as 0xff0000.
    b->setBorderColor(0x00FF00); // green
    b->setLineBorder(true);
    b->setLineColor(0x0000FF); // red
    ASSERT_TRUE(ed.ProcessImage(src, out("b.png"), e, false));
    Picture p = load(out("b.png"));
    ASSERT_EQ(p.Width(), 40);
    ASSERT_EQ(p.Height(), 30);
    auto at = [&](int x, int y) { return p.Handle().pixel(x, y) & 0xffffff; };
    // From the edge inwards: one pixel of line, three of border at 1 to 3, then the picture from 4
    // on. On the far side it ends at 39 - 4 = 35 and 29 - 4 = 25. The frame is taken out of the 40
    // x 30 box, not added around it.
    EXPECT_EQ(at(0, 0), 0xff0000u);
    EXPECT_EQ(at(39, 29), 0xff0000u);
    EXPECT_EQ(at(1, 1), 0x00ff00u);
    EXPECT_EQ(at(3, 3), 0x00ff00u);
    EXPECT_EQ(at(4, 4), 0x0000ffu);
    EXPECT_EQ(at(35, 25), 0x0000ffu);
    EXPECT_EQ(at(36, 26), 0x00ff00u);

    clsImageEdits s;
    s.setImageType(3);
    s.setAddBorderEffects(true);
    s.Border()->setCreateShadow(true);
    // Without blur the shadow has a hard edge, so single pixels have exact values: half black over
    // 255 is 127.5, rounded to 0x80.
    s.Border()->setShadowBlur(0);
    s.Border()->setShadowOpacity(50);
    ASSERT_TRUE(ed.ProcessImage(src, out("sh.png"), s, false));
    Picture q = load(out("sh.png"));
    ASSERT_EQ(q.Width(), 80);
    auto qa = [&](int x, int y) { return q.Handle().pixel(x, y) & 0xffffff; };
    EXPECT_EQ(qa(0, 0), 0x0000ffu) << "picture at the top left";
    EXPECT_EQ(qa(75, 55), 0x0000ffu);
    EXPECT_EQ(qa(79, 59), 0x808080u) << "black shadow at 50 % over white";
    // The shadow falls to the lower right, so the top right corner lies beside the shrunken
    // picture and above the shadow.
    EXPECT_EQ(qa(79, 0), 0xffffffu) << "background";

    // An outer margin alone frames the picture in the background colour.
    clsImageEdits m;
    m.setImageType(3);
    m.setResizeToContainer(true);
    m.setContainerW(40);
    m.setContainerH(30);
    // AddBorderEffects stays off here; the margin alone is enough. It takes 3 pixels on each side,
    // leaving 40 - 6 by 30 - 6 for the picture.
    m.Border()->setOuterMargin(3);
    m.Border()->setBackgroundColor(0x0000FF); // red
    ASSERT_TRUE(ed.ProcessImage(src, out("m.png"), m, false));
    Picture r = load(out("m.png"));
    ASSERT_EQ(r.Width(), 40);
    ASSERT_EQ(r.Height(), 30);
    auto ra = [&](int x, int y) { return r.Handle().pixel(x, y) & 0xffffff; };
    EXPECT_EQ(ra(2, 2), 0xff0000u);
    EXPECT_EQ(ra(3, 3), 0x0000ffu) << "picture 34 x 24 at (3, 3)";
    EXPECT_EQ(ra(36, 26), 0x0000ffu);
    EXPECT_EQ(ra(37, 27), 0xff0000u);
}

TEST_F(ProcessImageTest, ButtonEdgesFollowTheLightSource)
{
    const QString src = write("g.png", solid(40, 30, qRgb(100, 100, 100)));
    clsImageEdits e;
    e.setImageType(3);
    e.setAddBorderEffects(true);
    e.Border()->setButtonize(true);
    e.Border()->setButtonEdgeWidth(4);
    e.Border()->setButtonEdgeOpacity(50);
    ASSERT_TRUE(ed.ProcessImage(src, out("btn.png"), e, false));
    Picture p = load(out("btn.png"));
    // The source is grey, so one channel stands for all three.
    auto v = [&](int x, int y) { return int(p.Handle().pixel(x, y) & 255); };
    // Light source 3: lit from the top left.
    EXPECT_EQ(v(0, 15), 177);
    // At 50 % the lit left edge goes halfway to white, 100 + 155 / 2 = 177, and the shaded right
    // edge halfway to black, 50. The middle lies beyond the 4 pixel edge and keeps its 100.
    EXPECT_EQ(v(39, 15), 50);
    EXPECT_EQ(v(20, 15), 100);
    EXPECT_GT(v(20, 0), 100);
    EXPECT_LT(v(20, 29), 100);
}

TEST_F(ProcessImageTest, ReducedLoadsGiveTheFullSizeGeometry)
{
    const QString src = write("big.jpg", photo(1001, 601), imaging::kitFileJpeg);
    clsImageEdits e;
    e.setImageType(1);
    e.setResizeToContainer(true);
    e.setContainerW(160);
    e.setContainerH(160);
    e.setCrop(true);
    // The crop is given in pixels of the 1001 x 601 source, whatever scale it is decoded at. 800 x
    // 500 fitted into 160 x 160 is reduced by 5 to 160 x 100.
    e.setCropL(101);
    e.setCropT(51);
    e.setCropW(800);
    e.setCropH(500);
    ASSERT_TRUE(ed.ProcessImage(src, out("small.jpg"), e, false));
    Picture p = load(out("small.jpg"));
    EXPECT_EQ(p.Width(), 160);
    EXPECT_EQ(p.Height(), 100);
    // The same through a full load.
    Picture full = load(src);
    full.Crop(101, 51, 800, 500);
    full.Resize(160, 100);
    double diff = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            diff += std::abs(qGreen(p.Handle().pixel(x, y)) - qGreen(full.Handle().pixel(x, y)));
    // The mean over 160 * 100 pixels. Two ways of reducing, and the loss of another JPEG encoding,
    // may differ by a few levels, but a shifted or stretched crop would not stay this close.
    EXPECT_LT(diff / 16000.0, 3.0);
}

TEST_F(ProcessImageTest, DamagedSourcesRaiseTheImagingError)
{
    const QString good = write("good.jpg", photo(64, 48), imaging::kitFileJpeg);
    const QByteArray bytes = fixture::ReadAll(good);
    struct Case {
        const char* name;
        QByteArray data;
        int code;
    };
    // The first half of a JPEG still has a valid start and fails as damaged, 9006; plain text is
    // not recognised as a picture at all, 9002.
    const Case cases[] = {{"trunc.jpg", bytes.left(bytes.size() / 2), 9006},
                          {"junk.jpg", QByteArray("not a picture"), 9002}};
    for (const Case& c : cases) {
        QFile f(out(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
        // Closed before the build, so that the buffered bytes are in the file when it is read.
        f.close();
        clsImageEdits e;
        e.setImageType(1);
        e.setResizeToContainer(true);
        e.setContainerW(10);
        try {
            ed.ProcessImage(out(c.name), out("o.jpg"), e, false);
            ADD_FAILURE() << c.name;
        } catch (const NumberedError& err) {
            EXPECT_EQ(err.Number(), modErrors::ObjError(c.code)) << c.name;
            EXPECT_EQ(err.Source(), QStringLiteral("ProcessImage"));
            EXPECT_TRUE(err.Description().contains(out(c.name))) << err.Description().toStdString();
        }
        EXPECT_FALSE(QFile::exists(out("o.jpg")));
        EXPECT_FALSE(ed.ProcessImage(out(c.name), out("o.jpg"), e, true));
        // A failed build must not leave a load option behind in the shared view, where it would
        // affect the next picture.
        EXPECT_EQ(input.Pic().LoadOption(), 0);
    }
}

TEST_F(ProcessImageTest, FailedEditStepRaises)
{
    const QString src = write("a.png", fixture::Asymmetric());
    clsImageEdits e;
    e.setImageType(3);
    e.setRotate(true);
    // 45 degrees is no quarter turn and is refused. The kit's code -27 in the text appears as 9027
    // in the number.
    e.setRotateAngle(45);
    try {
        ed.ProcessImage(src, out("o.png"), e, false);
        ADD_FAILURE();
    } catch (const NumberedError& err) {
        EXPECT_EQ(err.Number(), modErrors::ObjError(9027));
        EXPECT_TRUE(err.Description().startsWith(
            QStringLiteral("The operation failed because an invalid angle was specified. (-27)")));
    }
    clsImageEdits c;
    c.setImageType(3);
    c.setCrop(true);
    // The source is 2 pixels wide, so a crop starting at 50 lies wholly outside it.
    c.setCropL(50);
    c.setCropW(5);
    c.setCropH(5);
    EXPECT_FALSE(ed.ProcessImage(src, out("o.png"), c, true));
    EXPECT_FALSE(QFile::exists(out("o.png")));

    // A colour level the kit refuses stops the image too.
    clsImageEdits b;
    b.setImageType(3);
    b.setBrightness(true);
    // One above 100, a level that the contrast in OrderOfEdits is given and takes.
    b.setBrightnessLevel(101);
    try {
        ed.ProcessImage(src, out("o.png"), b, false);
        ADD_FAILURE() << "a refused brightness level is no success";
    } catch (const NumberedError& err) {
        EXPECT_EQ(err.Number(), modErrors::ObjError(9031));
        // The source names the step that failed, where a failed load reports plain ProcessImage.
        EXPECT_EQ(err.Source(), QStringLiteral("ProcessImage_Brightness"));
    }
    EXPECT_FALSE(QFile::exists(out("o.png")));
}

TEST_F(ProcessImageTest, DeviceErrorRetryAndCancel)
{
    const QString src = write("a.png", fixture::Asymmetric());
    // A folder nobody but its owner may write, tried as an ordinary user.
    testenv::UnwritableFolder folder;
    // The source is copied next to the folder and made readable for others, because a
    // QTemporaryDir is open to its owner alone and the build below runs as another user.
    const QString srcCopy = folder.beside(QStringLiteral("a.png"));
    ASSERT_TRUE(QFile::copy(src, srcCopy));
    QFile::setPermissions(srcCopy, QFile::permissions(srcCopy) | QFileDevice::ReadOther);
    folder.setWritable(false);
    const QString target = folder.path() + QStringLiteral("/tessaly-out.jpg");
    // The first failed save is answered with Retry and the second with Cancel, so exactly two
    // messages are expected before the error is raised.
    ui.ui.answers = {vbRetry, vbCancel};
    // Set so that two things can be seen: the pointer is the default one while a message is up,
    // and the hourglass is back afterwards.
    Ui().SetMousePointer(vbHourglass);
    clsImageEdits e;
    e.setImageType(3);
    e.setConvertToJpeg(true);
    EXPECT_TRUE(testenv::RunUnprivileged([&] {
        bool raised = false;
        try {
            ed.ProcessImage(srcCopy, target, e, false);
        } catch (const NumberedError& err) {
            raised = err.Number() == modErrors::ObjError(3898) && err.Description().contains(target);
        }
        // The checks are folded into the one bool that the lambda returns, since that result is
        // what the test asserts.
        return raised && ui.ui.shown.size() == 2u && ui.ui.shown[0].title == QStringLiteral("Device Error") &&
               ui.ui.shown[1].style == vbRetryCancel + vbCritical && ui.ui.shown[0].pointerAtShow == vbDefault &&
               Ui().MousePointer() == vbHourglass && !QFile::exists(target);
    }));
    // A folder that does not exist is no device error: it is raised at once.
    ui.ui.shown.clear();
    try {
        ed.ProcessImage(src, out("none/x.jpg"), e, false);
        ADD_FAILURE();
    } catch (const NumberedError& err) {
        // Error 76, path not found, is raised without asking, as trying again could not create the
        // folder.
        EXPECT_EQ(err.Number(), 76);
    }
    EXPECT_TRUE(ui.ui.shown.empty());
}

TEST_F(ProcessImageTest, AnOutputNameThatIsALinkIsReplacedNotWrittenThrough)
{
    const QString png = write("photo.png", photo(8, 6));
    const QString gif = write("photo.gif", solid(6, 4, qRgb(10, 20, 30)), imaging::kitFileGif);
    struct Case {
        const char* out;
        QString in;
        int type;
        bool convert;
    };
    const Case cases[] = {
        {"edited.jpg", png, 3, true},  // encoded by the picture
        {"copied.gif", gif, 2, false}, // copied as it is
    };
    for (const Case& c : cases) {
        // Writing through the link would overwrite the photo itself, so its bytes are kept for
        // comparison.
        const QByteArray before = fixture::ReadAll(c.in);
        const QString o = out(c.out);
        // The output's name already exists and points at the source. Both ways of producing a
        // file, encoding and copying, have to replace the link with a file of its own.
        ASSERT_TRUE(QFile::link(c.in, o));
        clsImageEdits e;
        e.setImageType(c.type);
        e.setConvertToJpeg(c.convert);
        ASSERT_TRUE(ed.ProcessImage(c.in, o, e, false)) << c.out;
        EXPECT_FALSE(QFileInfo(o).isSymLink()) << c.out;
        EXPECT_EQ(fixture::ReadAll(c.in), before) << c.out;
        EXPECT_EQ(isJpeg(o), c.convert) << c.out;
    }
}

namespace {

// Dark round spots on white, of the given centres and spread (source pixels).
QImage spots(int w, int h, const std::vector<QPointF>& centres, double sigma)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Measured from the middle of the pixel, hence the 0.5. inkCentre uses the same
            // offset, so the centre it finds is comparable with the one given here.
            double ink = 0;
            for (const QPointF& c : centres)
                ink += std::exp(-((x + 0.5 - c.x()) * (x + 0.5 - c.x()) + (y + 0.5 - c.y()) * (y + 0.5 - c.y())) /
                                (2 * sigma * sigma));
            // Ink is 1 at the centre of a lone spot, which gives 255 - 200 = 55. Where spots
            // overlap the sum can pass 1 and the value fall below 0, so it is clamped.
            const int v = std::clamp(int(std::lround(255 - 200 * ink)), 0, 255);
            img.setPixel(x, y, qRgb(v, v, v));
        }
    return img;
}

// The ink-weighted centre of the part of img within radius r of around.
QPointF inkCentre(const QImage& img, QPointF around, double r)
{
    double sx = 0, sy = 0, sw = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (std::hypot(x + 0.5 - around.x(), y + 0.5 - around.y()) > r)
                continue;
            // White weighs nothing, so the background inside the circle does not pull the centre.
            const double ink = 255 - qGreen(img.pixel(x, y));
            sx += ink * (x + 0.5);
            sy += ink * (y + 0.5);
            sw += ink;
        }
    // With no ink inside the circle the division would be by zero; (0, 0) is returned instead.
    return sw > 0 ? QPointF(sx / sw, sy / sw) : QPointF();
}

clsImageEdits fitInto(int type, int box)
{
    clsImageEdits e;
    e.setImageType(type);
    e.setResizeToContainer(true);
    e.setContainerW(box);
    e.setContainerH(box);
    return e;
}

// A GIF of two frames in the kit's giflib.
QString writeAnimatedGif(const QString& path)
{
    int err = 0;
    GifFileType* g = EGifOpenFileName(path.toLocal8Bit().constData(), false, &err);
    if (!g)
        return {};
    ColorMapObject* cm = GifMakeMapObject(2, nullptr);
    cm->Colors[1] = GifColorType{255, 0, 0};
    bool ok = EGifPutScreenDesc(g, 4, 3, 1, 0, cm) == GIF_OK;
    for (int frame = 0; frame < 2 && ok; ++frame) {
        // The graphics control block: flags, delay as low and high byte in hundredths of a second,
        // and the transparent index. 10 is a tenth of a second a frame.
        const unsigned char delay[4] = {0, 10, 0, 0};
        ok = EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, delay) == GIF_OK &&
             EGifPutImageDesc(g, 0, 0, 4, 3, false, nullptr) == GIF_OK;
        for (int y = 0; y < 3 && ok; ++y) {
            // The first two pixels swap between the frames: 0 1 0 1, then 1 0 0 1.
            GifPixelType row[4] = {GifPixelType(frame), GifPixelType(1 - frame), 0, 1};
            ok = EGifPutLine(g, row, 4) == GIF_OK;
        }
    }
    // The close stands first in the condition so that it runs, and frees g, even after an earlier
    // failure; the && ok then keeps that failure.
    ok = EGifCloseFile(g, &err) == GIF_OK && ok;
    GifFreeMapObject(cm);
    return ok ? path : QString();
}

} // namespace

TEST_F(ProcessImageTest, ReducedLoadsKeepTheContentWhereItWas)
{
    // Sides that are not multiples of 8: the reduced picture's last column and row
    // reach past the photo. Two spots, one near each side, find any squeeze or shift.
    const std::vector<QPointF> centres = {{150, 130}, {860, 380}};
    const QString src = write("spots.jpg", spots(1003, 501, centres, 40), imaging::kitFileJpeg);
    struct Case {
        const char* name;
        bool crop;
    };
    for (const Case c : {Case{"whole", false}, Case{"cropped", true}}) {
        clsImageEdits reduced = fitInto(1, 60);
        if (c.crop) {
            reduced.setCrop(true);
            reduced.setCropL(37);
            reduced.setCropT(21);
            reduced.setCropW(955);
            reduced.setCropH(469);
        }
        // Copied from reduced after the crop is set, so the two lists differ in ThumbnailLoad and
        // nothing else.
        clsImageEdits full = reduced;
        full.setThumbnailLoad(1);
        ASSERT_TRUE(ed.ProcessImage(src, out("reduced.jpg"), reduced, false));
        ASSERT_TRUE(ed.ProcessImage(src, out("full.jpg"), full, false));
        const Picture a = load(out("reduced.jpg")), b = load(out("full.jpg"));
        ASSERT_EQ(a.Width(), b.Width());
        ASSERT_EQ(a.Height(), b.Height());
        // Output pixels for each source pixel: 60 / 1003, about 0.06, or 60 / 955 with the crop.
        const double scale = double(a.Width()) / (c.crop ? 955 : 1003);
        for (const QPointF& s : centres) {
            // Where a spot should be in the output. With the crop, the one at x = 150 lies at (150
            // - 37) * 60 / 955, about 7.1.
            const QPointF at((s.x() - (c.crop ? 37 : 0)) * scale, (s.y() - (c.crop ? 21 : 0)) * scale);
            // The spread of 40 source pixels is about 2.4 here, so a radius of 8 takes in
            // practically the whole spot and stays clear of the other one.
            const QPointF pa = inkCentre(a.Handle(), at, 8), pb = inkCentre(b.Handle(), at, 8);
            // 0.05 of an output pixel is less than one pixel of the source, so even a small
            // squeeze from the padded last column is caught.
            EXPECT_LT(std::fabs(pa.x() - pb.x()), 0.05) << c.name << " spot at " << s.x();
            EXPECT_LT(std::fabs(pa.y() - pb.y()), 0.05) << c.name << " spot at " << s.x();
        }
    }
}

TEST_F(ProcessImageTest, APictureThatFitsItsBoxIsCopiedAsItIs)
{
    QImage clear(6, 4, QImage::Format_ARGB32);
    // Partly transparent, as that and a GIF's second frame are easily lost when a picture is
    // decoded and written again.
    clear.fill(qRgba(0, 128, 255, 100));
    const QString png = dir.filePath(QStringLiteral("clear.png"));
    ASSERT_TRUE(clear.save(png, "PNG"));
    const QString gif = writeAnimatedGif(dir.filePath(QStringLiteral("moving.gif")));
    ASSERT_FALSE(gif.isEmpty());
    const QString jpg = write("small.jpg", photo(40, 30), imaging::kitFileJpeg);
    struct Case {
        const char* name;
        QString in;
        int type;
        int box;
        bool aspect;
        bool copied;
    };
    const Case cases[] = {
        {"transparent PNG", png, 3, 6, false, true},
        {"animated GIF", gif, 2, 4, false, true},
        {"small JPEG", jpg, 1, 40, false, true},
        {"JPEG of the ratio already", jpg, 1, 40, true, true},
        {"JPEG larger than its box", jpg, 1, 20, false, false},
    };
    for (const Case& c : cases) {
        clsImageEdits e = fitInto(c.type, c.box);
        e.setScaleToContainer(true);
        if (c.aspect) {
            e.setCropToAspectRatio(true);
            // 40 x 30 already has this ratio, so the crop has nothing to cut and must not force a
            // new encoding.
            e.setAspectRatio(4.0 / 3.0);
        }
        const QString o = out("fitted");
        ASSERT_TRUE(ed.ProcessImage(c.in, o, e, false)) << c.name;
        // Holds in both directions: the JPEG larger than its box has to differ from its source,
        // the others have to be identical to theirs.
        EXPECT_EQ(fixture::ReadAll(o) == fixture::ReadAll(c.in), c.copied) << c.name;
    }
    // A change of type is still written anew.
    clsImageEdits e = fitInto(3, 10);
    e.setConvertToJpeg(true);
    ASSERT_TRUE(ed.ProcessImage(png, out("clear.jpg"), e, false));
    EXPECT_TRUE(isJpeg(out("clear.jpg")));
}

TEST_F(ProcessImageTest, TheSourcesColourProfileGoesIntoTheOutput)
{
    const QByteArray icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    Picture p;
    p.SetHandle(photo(80, 60));
    // A profile other than the common sRGB, so that one put in by default could not pass for it.
    p.SetColorProfile(icc);
    p.SetSaveFileName(dir.filePath(QStringLiteral("wide.jpg")));
    p.SetSaveFileType(imaging::kitFileJpeg);
    p.Save();
    ASSERT_EQ(p.ResultCode(), 0);
    const QString src = dir.filePath(QStringLiteral("wide.jpg"));
    clsImageEdits plain = fitInto(1, 30);
    clsImageEdits framed = fitInto(1, 30);
    framed.setAddBorderEffects(true);
    framed.Border()->setOuterMargin(2);
    // The plain resize and the decorated output are both checked, so that a profile lost in either
    // one shows.
    for (auto [name, e] : {std::pair{"resized", plain}, std::pair{"framed", framed}}) {
        ASSERT_TRUE(ed.ProcessImage(src, out("o.jpg"), e, false)) << name;
        EXPECT_EQ(load(out("o.jpg")).ColorProfile(), icc) << name;
    }
}

TEST_F(ProcessImageTest, AnOutputIsTheSameWhateverWasBuiltBeforeIt)
{
    const QString a = write("a.jpg", photo(900, 700), imaging::kitFileJpeg);
    const QString b = write("b.jpg", photo(500, 400), imaging::kitFileJpeg);
    auto build = [&](const QString& src, int box, const char* name) {
        clsImageEdits e = fitInto(1, box);
        EXPECT_TRUE(ed.ProcessImage(src, out(name), e, false));
        return fixture::ReadAll(out(name));
    };
    Picture::ClearDecodeCache();
    // The reference is made with the decode cache empty. The later builds of the same output find
    // decodes of other sizes, and of another photo, already done.
    const QByteArray alone = build(a, 100, "alone.jpg");
    ASSERT_FALSE(alone.isEmpty());
    for (int box : {800, 400, 200, 160})
        build(a, box, "other.jpg");
    build(b, 100, "b100.jpg");
    build(a, 300, "a300.jpg");
    EXPECT_EQ(build(a, 100, "again.jpg"), alone);
    Picture::ClearDecodeCache();
    // Now a larger output comes first: reducing its decode further, instead of taking the scale
    // this output would get alone, could change the bytes.
    build(a, 700, "large.jpg");
    EXPECT_EQ(build(a, 100, "again.jpg"), alone);
}

TEST_F(ProcessImageTest, ASaveNobodyCanBeAskedAboutFails)
{
    if (!QDir(QStringLiteral("/sys/kernel")).exists())
        GTEST_SKIP() << "needs a folder nobody may write";
    const QString src = write("a.png", fixture::Asymmetric());
    clsImageEdits e;
    e.setImageType(3);
    e.setConvertToJpeg(true);
    // With no interface set there is nobody to answer Retry or Cancel, so a refused save has to
    // end by itself.
    SetUi(nullptr);
    for (const QString& target : {QStringLiteral("/sys/kernel/tessaly-out.jpg"), QStringLiteral("relative-out.jpg")}) {
        bool raised = false;
        try {
            ed.ProcessImage(src, target, e, false);
        } catch (const NumberedError&) {
            raised = true;
        }
        // The relative name may well be writable in the working directory. Then the file has to
        // exist, and removing it both proves that and cleans up.
        EXPECT_TRUE(raised || QFile::remove(target)) << target.toStdString();
    }
    // Put back before the last check and before the fixture goes, so that later code finds an
    // interface again.
    SetUi(&ui.ui);
    EXPECT_TRUE(ui.ui.shown.empty());
}

TEST_F(ProcessImageTest, OutputsMadeTogetherAreTheOutputsMadeOneByOne)
{
    const QString src = write("p.jpg", photo(901, 703), imaging::kitFileJpeg);
    auto framed = [](int box) {
        clsImageEdits e = fitInto(1, box);
        e.setAddBorderEffects(true);
        e.Border()->setBorder(true);
        e.Border()->setBorderWidth(4);
        e.Border()->setLineBorder(true);
        e.Border()->setCreateShadow(true);
        return e;
    };
    struct Case {
        const char* name;
        std::function<void(clsImageEdits&)> edit;
        int box;
    };
    // A negative box means framed, a positive one plain, and 0 full size without a container. The
    // sizes are mixed so that some outputs can share a decode scale and others cannot, and one
    // case is meant to fail among the rest.
    const Case cases[] = {
        {"small", [](clsImageEdits&) {}, 100},
        {"large", [](clsImageEdits&) {}, 600},
        {"same scale as small", [](clsImageEdits& e) { e.setNegative(true); }, 90},
        {"framed", [](clsImageEdits&) {}, -120},
        {"cut to a square",
         [](clsImageEdits& e) {
             e.setCropToAspectRatio(true);
             e.setAspectRatio(1.0);
             e.setBrightness(true);
             e.setBrightnessLevel(15);
         },
         -150},
        {"cropped and grey",
         [](clsImageEdits& e) {
             e.setCrop(true);
             e.setCropL(33);
             e.setCropT(21);
             e.setCropW(700);
             e.setCropH(500);
             e.setBlackAndWhite(true);
         },
         200},
        {"turned",
         [](clsImageEdits& e) {
             e.setRotate(true);
             e.setRotateAngle(90);
         },
         100},
        {"button edges", [](clsImageEdits& e) { e.Border()->setButtonize(true); }, -100},
        {"no room for the picture", [](clsImageEdits& e) { e.Border()->setBorderWidth(400); }, -100},
        {"a PNG", [](clsImageEdits& e) { e.setImageType(3); }, 100},
        {"full size", [](clsImageEdits& e) { e.setNegative(true); }, 0},
    };
    std::vector<OutputImageCore::Output> together;
    std::vector<OutputImageResult> alone;
    for (const Case& c : cases) {
        clsImageEdits e = c.box < 0 ? framed(-c.box) : c.box > 0 ? fitInto(1, c.box) : clsImageEdits();
        if (c.box == 0)
            e.setImageType(1);
        // Applied after the base list, so a case can override it: the PNG case changes the type
        // and the one without room widens the border to 400 in a box of 100.
        c.edit(e);
        const QString name = QString::fromLatin1(c.name);
        clsImageEdits copy = e;
        // The copy gets a border object of its own, so neither build can see a change the other
        // makes to it.
        copy.setBorder(std::make_shared<clsBorderEffects>(*e.Border()));
        alone.push_back(OutputImageCore().Make(src, dir.filePath(name + QStringLiteral(" alone")), copy));
        together.push_back({dir.filePath(name + QStringLiteral(" together")), e, {}});
    }
    OutputImageCore::MakeTogether(src, together);
    for (size_t i = 0; i < together.size(); ++i) {
        // Outputs were added in the order of the cases, so one index serves all three lists.
        const char* name = cases[i].name;
        EXPECT_EQ(together[i].Result.Number, alone[i].Number) << name;
        EXPECT_EQ(together[i].Result.Description, alone[i].Description) << name;
        const QByteArray bytes = fixture::ReadAll(together[i].Out);
        // A file exists exactly where the single build succeeded, so the failed case neither
        // leaves an output nor stops the others.
        EXPECT_EQ(bytes.isEmpty(), !alone[i].Ok()) << name;
        // replace changes Out itself, not a copy. That is harmless because bytes was read from the
        // old name before.
        EXPECT_TRUE(bytes ==
                    fixture::ReadAll(together[i].Out.replace(QStringLiteral(" together"), QStringLiteral(" alone"))))
            << name;
    }
}

TEST_F(ProcessImageTest, AFullSizeOutputOfADamagedPhotoFailsAsItsLoadWould)
{
    const QByteArray bytes = fixture::ReadAll(write("whole.jpg", photo(300, 200), imaging::kitFileJpeg));
    QFile f(out("half.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // No resize is asked for, so this output needs the photo in full and meets the missing half.
    f.write(bytes.left(bytes.size() / 2));
    f.close();
    clsImageEdits e;
    e.setImageType(1);
    e.setBrightness(true);
    e.setBrightnessLevel(10);
    const OutputImageResult r = OutputImageCore().Make(out("half.jpg"), out("o.jpg"), e);
    // The same number and source that ProcessImage raises for half a JPEG, here returned in the
    // result and not thrown.
    EXPECT_EQ(r.Number, modErrors::ObjError(9006));
    EXPECT_EQ(r.Source, QStringLiteral("ProcessImage"));
    EXPECT_TRUE(r.Description.contains(out("half.jpg"))) << r.Description.toStdString();
    EXPECT_FALSE(QFile::exists(out("o.jpg")));
}

TEST_F(ProcessImageTest, TheMemoryOutputsNeedCountsThePhotoAndTheCoefficientsItsDecodeHolds)
{
    // A photo of several scans with its colours at full resolution: a decode holds
    // six bytes of coefficients a pixel, at any scale.
    const QString src = dir.filePath(QStringLiteral("scans.jpg"));
    {
        Picture p;
        p.SetHandle(photo(1600, 1200));
        p.SetSaveFileName(src);
        p.SetSaveFileType(imaging::kitFileJpeg);
        p.SetSaveJpegProgressive(true);
        p.SetSaveJpegSubsampling(0);
        p.Save();
        ASSERT_EQ(p.ResultCode(), 0);
    }
    // Three colours of two bytes each make the six: 6 * 1600 * 1200 = 11,520,000 bytes, plus the
    // file itself.
    const int64_t held = 6 * 1600 * 1200 + QFileInfo(src).size();
    auto boxed = [](int32_t w, int32_t h) {
        clsImageEdits e;
        e.setImageType(1);
        e.setResizeToContainer(true);
        e.setContainerW(w);
        e.setContainerH(h);
        return e;
    };
    clsImageEdits turned = boxed(300, 300);
    turned.setRotate(true);
    turned.setRotateAngle(90);
    for (const auto& [name, e] : {std::pair{"full scale", boxed(1000, 1000)}, std::pair{"reduced", boxed(150, 100)},
                                  std::pair{"turned", turned}})
        EXPECT_GE(OutputImageCore::MemoryNeed(src, {e}), held) << name;
    // Outputs decoding it together share one decode.
    EXPECT_LT(OutputImageCore::MemoryNeed(src, {boxed(150, 100), boxed(160, 90)}), 2 * held);
}
