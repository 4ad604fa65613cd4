// ProcessImage end to end on tiny generated images.
#include "app/imaging/clsImageEditor.h"
#include "app/imaging/tests/fixture_images.h"
#include "platform/core/UiServices.h"
#include "tools/gclZqkToolErrors.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using imaging::Picture;
using imaging::PictureView;

namespace {

QImage solid(int w, int h, QRgb c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

QImage photo(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), (x * y) % 256));
    return img;
}

class ProcessImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Picture::ClearDecodeCache();
        ed.InitImageEditor(nullptr, &input, &cache, &background);
    }

    // Writes an image in the kit's own encoders (type 8, 3, 10) or Qt's (BMP).
    QString write(const char* name, const QImage& img, int type = imaging::kitFilePng) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        if (type == 0) {
            EXPECT_TRUE(img.save(path, "BMP"));
            return path;
        }
        Picture p;
        p.SetHandle(img);
        p.SetSaveFileName(path);
        p.SetSaveFileType(type);
        p.Save();
        EXPECT_EQ(p.ResultCode(), 0);
        return path;
    }

    // Loads a written output.
    Picture load(const QString& path) {
        Picture p;
        p.SetFileName(path);
        EXPECT_EQ(p.ResultCode(), 0) << path.toStdString();
        return p;
    }

    QString out(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    ScopedScriptedUi ui;
    PictureView input, cache, background;
    clsImageEditor ed;
};

bool isJpeg(const QString& path) { return fixture::ReadAll(path).startsWith("\xff\xd8\xff"); }
bool isPng(const QString& path) { return fixture::ReadAll(path).startsWith("\x89PNG"); }

} // namespace

TEST_F(ProcessImageTest, FileTypeOfTheOutput) {
    const QString png = write("in.png", solid(6, 4, qRgb(100, 100, 100)));
    const QString bmp = write("in.bmp", solid(6, 4, qRgb(100, 100, 100)), 0);
    const QString gif = write("in.gif", solid(6, 4, qRgb(100, 100, 100)), imaging::kitFileGif);
    struct Case { const char* name; QString in; int type; bool convert; std::function<void(clsImageEdits&)> edits; const char* expect; };
    const Case cases[] = {
        {"png stays png", png, 3, false, [](clsImageEdits& e) { e.setBrightness(true); e.setBrightnessLevel(20); }, "png"},
        {"png to jpeg", png, 3, true, [](clsImageEdits& e) { e.setBrightness(true); e.setBrightnessLevel(20); }, "jpeg"},
        {"other type, no edits", bmp, 4, false, [](clsImageEdits&) {}, "jpeg"},
        {"gif with no applicable edit is copied", gif, 2, false, [](clsImageEdits& e) { e.setCrop(true); }, "copy"},
    };
    for (const Case& c : cases) {
        clsImageEdits e;
        e.setImageType(c.type);
        e.setConvertToJpeg(c.convert);
        c.edits(e);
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
        EXPECT_FALSE(input.Pic().HasImage()) << "the controls are released";
        EXPECT_FALSE(background.Pic().HasImage());
    }
}

TEST_F(ProcessImageTest, CompressionIndexGivesTheFactors) {
    const QString src = write("in.png", photo(32, 32));
    struct Case { int16_t idx; int lumDc, chromDc; };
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
        const qsizetype q2 = d.indexOf("\xff\xdb", q + 2);
        const int second = q2 > 0 ? uchar(d[q2 + 5]) : uchar(d[q + 5 + 65]);
        EXPECT_EQ(first, c.lumDc) << c.idx;
        EXPECT_EQ(second, c.chromDc) << c.idx;
    }
}

TEST_F(ProcessImageTest, OrderOfEdits) {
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

TEST_F(ProcessImageTest, CropAspectAndFit) {
    const QString src = write("p.png", photo(100, 50));
    struct Case { const char* name; std::function<void(clsImageEdits&)> set; int w, h; };
    const Case cases[] = {
        {"crop", [](clsImageEdits& e) { e.setCrop(true); e.setCropL(10); e.setCropT(5); e.setCropW(30); e.setCropH(20); }, 30, 20},
        {"aspect 1", [](clsImageEdits& e) { e.setCropToAspectRatio(true); e.setAspectRatio(1.0); }, 50, 50},
        {"container ratio", [](clsImageEdits& e) { e.setCropToContainer(true); e.setContainerW(40); e.setContainerH(10); }, 100, 25},
        {"resize", [](clsImageEdits& e) { e.setResizeToContainer(true); e.setContainerW(40); e.setContainerH(40); }, 40, 20},
        {"enlarge limited", [](clsImageEdits& e) { e.setResizeToContainer(true); e.setContainerW(300); e.setLimitScaling(true); e.setScalingLimitPercent(1.5); }, 150, 75},
        {"scale only", [](clsImageEdits& e) { e.setScaleToContainer(true); e.setContainerW(40); }, 100, 50},
        {"scale with border", [](clsImageEdits& e) { e.setScaleToContainer(true); e.setContainerW(40); e.setAddBorderEffects(true); }, 40, 20},
        {"line alone decorates", [](clsImageEdits& e) { e.setResizeToContainer(true); e.setContainerW(40); e.Border()->setLineBorder(true); }, 40, 20},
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

TEST_F(ProcessImageTest, BorderLineAndShadowPixels) {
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
    b->setBorderColor(0x00FF00); // green
    b->setLineBorder(true);
    b->setLineColor(0x0000FF);   // red
    ASSERT_TRUE(ed.ProcessImage(src, out("b.png"), e, false));
    Picture p = load(out("b.png"));
    ASSERT_EQ(p.Width(), 40);
    ASSERT_EQ(p.Height(), 30);
    auto at = [&](int x, int y) { return p.Handle().pixel(x, y) & 0xffffff; };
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
    s.Border()->setShadowBlur(0);
    s.Border()->setShadowOpacity(50);
    ASSERT_TRUE(ed.ProcessImage(src, out("sh.png"), s, false));
    Picture q = load(out("sh.png"));
    ASSERT_EQ(q.Width(), 80);
    auto qa = [&](int x, int y) { return q.Handle().pixel(x, y) & 0xffffff; };
    EXPECT_EQ(qa(0, 0), 0x0000ffu) << "picture at the top left";
    EXPECT_EQ(qa(75, 55), 0x0000ffu);
    EXPECT_EQ(qa(79, 59), 0x808080u) << "black shadow at 50 % over white";
    EXPECT_EQ(qa(79, 0), 0xffffffu) << "background";

    // An outer margin alone frames the picture in the background colour.
    clsImageEdits m;
    m.setImageType(3);
    m.setResizeToContainer(true);
    m.setContainerW(40);
    m.setContainerH(30);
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

TEST_F(ProcessImageTest, ButtonEdgesFollowTheLightSource) {
    const QString src = write("g.png", solid(40, 30, qRgb(100, 100, 100)));
    clsImageEdits e;
    e.setImageType(3);
    e.setAddBorderEffects(true);
    e.Border()->setButtonize(true);
    e.Border()->setButtonEdgeWidth(4);
    e.Border()->setButtonEdgeOpacity(50);
    ASSERT_TRUE(ed.ProcessImage(src, out("btn.png"), e, false));
    Picture p = load(out("btn.png"));
    auto v = [&](int x, int y) { return int(p.Handle().pixel(x, y) & 255); };
    // Light source 3: lit from the top left.
    EXPECT_EQ(v(0, 15), 177);
    EXPECT_EQ(v(39, 15), 50);
    EXPECT_EQ(v(20, 15), 100);
    EXPECT_GT(v(20, 0), 100);
    EXPECT_LT(v(20, 29), 100);
}

TEST_F(ProcessImageTest, ReducedLoadsGiveTheFullSizeGeometry) {
    const QString src = write("big.jpg", photo(1001, 601), imaging::kitFileJpeg);
    clsImageEdits e;
    e.setImageType(1);
    e.setResizeToContainer(true);
    e.setContainerW(160);
    e.setContainerH(160);
    e.setCrop(true);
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
    EXPECT_LT(diff / 16000.0, 3.0);
}

TEST_F(ProcessImageTest, DamagedSourcesRaiseTheImagingError) {
    const QString good = write("good.jpg", photo(64, 48), imaging::kitFileJpeg);
    const QByteArray bytes = fixture::ReadAll(good);
    struct Case { const char* name; QByteArray data; int code; };
    const Case cases[] = {{"trunc.jpg", bytes.left(bytes.size() / 2), 9006}, {"junk.jpg", QByteArray("not a picture"), 9002}};
    for (const Case& c : cases) {
        QFile f(out(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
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
        EXPECT_EQ(input.Pic().LoadOption(), 0);
    }
}

TEST_F(ProcessImageTest, FailedEditStepRaises) {
    const QString src = write("a.png", fixture::Asymmetric());
    clsImageEdits e;
    e.setImageType(3);
    e.setRotate(true);
    e.setRotateAngle(45);
    try {
        ed.ProcessImage(src, out("o.png"), e, false);
        ADD_FAILURE();
    } catch (const NumberedError& err) {
        EXPECT_EQ(err.Number(), modErrors::ObjError(9027));
        EXPECT_TRUE(err.Description().startsWith(QStringLiteral("The operation failed because an invalid angle was specified. (-27)")));
    }
    clsImageEdits c;
    c.setImageType(3);
    c.setCrop(true);
    c.setCropL(50);
    c.setCropW(5);
    c.setCropH(5);
    EXPECT_FALSE(ed.ProcessImage(src, out("o.png"), c, true));
    EXPECT_FALSE(QFile::exists(out("o.png")));

    // A colour level the kit refuses stops the image too.
    clsImageEdits b;
    b.setImageType(3);
    b.setBrightness(true);
    b.setBrightnessLevel(101);
    try {
        ed.ProcessImage(src, out("o.png"), b, false);
        ADD_FAILURE() << "a refused brightness level is no success";
    } catch (const NumberedError& err) {
        EXPECT_EQ(err.Number(), modErrors::ObjError(9031));
        EXPECT_EQ(err.Source(), QStringLiteral("ProcessImage_Brightness"));
    }
    EXPECT_FALSE(QFile::exists(out("o.png")));
}

TEST_F(ProcessImageTest, DeviceErrorRetryAndCancel) {
    const QString src = write("a.png", fixture::Asymmetric());
    // A folder nobody but its owner may write, tried as an ordinary user.
    QTemporaryDir shared(QStringLiteral("/tmp/tessaly-perm-XXXXXX"));
    const QString folder = shared.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(shared.path()).constData(), 0755);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    const QString srcCopy = shared.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(QFile::copy(src, srcCopy));
    QFile::setPermissions(srcCopy, QFile::permissions(srcCopy) | QFileDevice::ReadOther);
    const QString target = folder + QStringLiteral("/tessaly-out.jpg");
    ui.ui.answers = {vbRetry, vbCancel};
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
        return raised && ui.ui.shown.size() == 2u && ui.ui.shown[0].title == QStringLiteral("Device Error") &&
               ui.ui.shown[1].style == vbRetryCancel + vbCritical && ui.ui.shown[0].pointerAtShow == vbDefault &&
               Ui().MousePointer() == vbHourglass && !QFile::exists(target);
    }));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // A folder that does not exist is no device error: it is raised at once.
    ui.ui.shown.clear();
    try {
        ed.ProcessImage(src, out("none/x.jpg"), e, false);
        ADD_FAILURE();
    } catch (const NumberedError& err) {
        EXPECT_EQ(err.Number(), 76);
    }
    EXPECT_TRUE(ui.ui.shown.empty());
}

TEST_F(ProcessImageTest, AnOutputNameThatIsALinkIsReplacedNotWrittenThrough) {
    const QString png = write("photo.png", photo(8, 6));
    const QString gif = write("photo.gif", solid(6, 4, qRgb(10, 20, 30)), imaging::kitFileGif);
    struct Case { const char* out; QString in; int type; bool convert; };
    const Case cases[] = {
        {"edited.jpg", png, 3, true},  // encoded by the picture
        {"copied.gif", gif, 2, false}, // copied as it is
    };
    for (const Case& c : cases) {
        const QByteArray before = fixture::ReadAll(c.in);
        const QString o = out(c.out);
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
