// Building one output image: edits, fitting, decoration and the file writers, on
// pictures of its own (no widget, no message box, no event loop).
#include "app/imaging/OutputImageCore.h"

#include "app/imaging/ImageGeometry.h"
#include "app/imaging/ImagingErrorText.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/Rounding.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/ImageFormat.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr int32_t kWriteCancelled = 3898;

// True when the edits cut a rectangle out of the source.
bool cropsSource(const clsImageEdits& e)
{
    return e.Crop() && e.CropW() >= 1 && e.CropH() > 0;
}

// Fits a picture's size into its box as the edits ask; an output is never less than a
// pixel either way, however thin the photo.
void fitOutput(int32_t& W, int32_t& H, int32_t CW, int32_t CH, bool bLimit, double dLimit)
{
    const bool some = W >= 1 && H >= 1;
    imagegeom::FitSize(W, H, CW, CH, bLimit, dLimit);
    if (some) {
        W = std::max(W, 1);
        H = std::max(H, 1);
    }
}

// The description of a load that failed: the toolkit's text and the photo; for a photo
// whose memory could not be had, its size too.
QString loadErrorText(int32_t code, const QString& path)
{
    QString text = GetLoadErrorText(code, path);
    if (code == imaging::kitOutOfMemory && imaging::RefusalText(path).isEmpty()) {
        imaging::Picture probe;
        const imaging::KitFileInfo info = probe.FileInformation(path);
        if (probe.ResultCode() == 0)
            text += QStringLiteral(" Width=%1 Height=%2").arg(info.width).arg(info.height);
    }
    return text;
}

} // namespace

// The reduced JPEG load that still leaves the resampler at least twice the pixels
// of the final size in both directions: 1 (none), 2, 4 or 8. Only when the picture is resized to a fitted size at the
// end, and neither sharpened nor given button edges before that (both work in
// pixels of the picture they are given).
int32_t OutputImageCore::ReducedLoad(const QString& sFile, clsImageEdits e)
{
    const bool resized = e.ResizeToContainer() || e.AddBorderEffects();
    const bool fitted = (e.ScaleToContainer() || e.ResizeToContainer()) && (e.ContainerW() >= 1 || e.ContainerH() >= 1);
    if (!resized || !fitted || e.Sharpen() || (e.AddBorderEffects() && e.Border()->Buttonize()))
        return 1;
    imaging::Picture probe;
    const imaging::KitFileInfo info = probe.FileInformation(sFile);
    if (probe.ResultCode() != 0 || info.fileType != imaging::kitFileJpeg || info.width < 2 || info.height < 2)
        return 1;
    int32_t w = info.width, h = info.height;
    if (cropsSource(e)) {
        imagegeom::ClampCrop(w, h, e.CropL(), e.CropT(), e.CropW(), e.CropH());
        if (w < 1 || h < 1)
            return 1;
    }
    if (e.Rotate() && (std::abs(e.RotateAngle()) / 90) % 2 == 1)
        std::swap(w, h);
    if (e.CropToAspectRatio() || e.CropToContainer()) {
        const double R = e.CropToContainer() ? (e.ContainerH() != 0 ? double(e.ContainerW()) / e.ContainerH() : 0.0)
                                             : e.AspectRatio();
        const imagegeom::Cut c = imagegeom::AspectCut(w, h, R, e.CropAlignment());
        if (c.apply) {
            w = c.width;
            h = c.height;
        }
    }
    int32_t tw = w, th = h;
    fitOutput(tw, th, e.ContainerW(), e.ContainerH(), e.LimitScaling(), e.ScalingLimitPercent());
    for (int32_t d : {8, 4, 2})
        if (double(w) / d >= 2.0 * tw && double(h) / d >= 2.0 * th)
            return d;
    return 1;
}

namespace {

// Runs a saver's work: false when the user cancelled the device-error message.
bool unlessCancelled(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const NumberedError& err) {
        if (err.Number() == modErrors::ObjError(kWriteCancelled))
            return false;
        throw;
    }
}

} // namespace

namespace {
// What making one output holds: the decoder's share (which outputs decoding the photo
// together share) and the rest; banded when its pictures are made from rows.
struct Need {
    int64_t decoder = 0, own = 0;
    bool banded = false;
};

Need memoryNeed(const QString& sFile, const imaging::KitFileInfo& info, int32_t d, clsImageEdits& e)
{
    const int64_t w = int64_t(info.width) / d + 1, h = int64_t(info.height) / d + 1;
    const bool decorate = e.AddBorderEffects() || (e.Border()->LineBorder() && e.Border()->LineWidth() > 0) ||
                          e.Border()->OuterMargin() > 0;
    const int32_t type = info.fileType;
    Need n;
    // A photo whose decode cannot fit is refused at its header: it holds nothing.
    if (info.fileType != 0 && !imaging::codec::DecodeFits(info, d))
        return n;
    // Every listed type is read in rows.
    n.banded = type != 0 && (e.ResizeToContainer() || decorate);
    // What the decoder holds: the pieces of the photo's file it reads a piece at a time
    // where it lies (a TIFF's strip or tile, which its band counts), and a
    // progressive JPEG's coefficients of the whole photo, an interlaced GIF's colour
    // indexes, the whole of a PNG it cannot read row by row (an interlaced one, or one
    // with a gamma of its own), a TIFF's band, or else a few rows and where each row of a
    // run-length BMP or Targa starts.
    const bool wholePng = type == imaging::kitFilePng && (info.interlaced || info.ownGamma);
    const int64_t size = QFileInfo(sFile).size();
    const bool inPieces = type == imaging::kitFileJpeg || type == imaging::kitFilePng || type == imaging::kitFileGif ||
                          type == imaging::kitFmtBmp || type == imaging::kitFmtRle || type == imaging::kitFmtTga ||
                          type == imaging::kitFmtPpm || type == imaging::kitFmtPgm || type == imaging::kitFmtPbm;
    const int64_t held = type == imaging::kitFileTiff ? 0
                         : inPieces                   ? std::min(size, imaging::codec::kJpegFileBytesHeld)
                                                      : size;
    n.decoder = held + (info.coefficientBytes > 0                        ? info.coefficientBytes
                        : info.bandBytes > 0                             ? info.bandBytes
                        : wholePng                                       ? 8 * w * h
                        : type == imaging::kitFileGif && info.interlaced ? w * h
                                                                         : 64 * 4 * w + 16 * h);
    if (!n.banded) {
        n.own = 2 * 4 * w * h;
        return n;
    }
    // The rows the resampler and a sharpening hold, the output picture (and its turned
    // copy), and the canvas and plate of a decorated one (the cut and crops only make
    // it smaller).
    int32_t tw = info.width, th = info.height;
    if (e.ContainerW() >= 1 || e.ContainerH() >= 1)
        fitOutput(tw, th, e.ContainerW(), e.ContainerH(), e.LimitScaling(), e.ScalingLimitPercent());
    const int64_t out = 4 * std::min(int64_t(std::max(tw, 1)) * std::max(th, 1), w * h);
    const bool turned = e.Rotate() || e.Mirror() || e.Flip();
    n.own = 4 * 100 * w + ((decorate ? 4 : 2) + (turned ? 1 : 0)) * out;
    return n;
}

} // namespace

int64_t OutputImageCore::MemoryNeed(const QString& sFile, const std::vector<clsImageEdits>& edits)
{
    // As MakeTogether goes: the outputs that hold their whole picture one after the
    // other, then those made from rows, all at once.
    imaging::Picture probe;
    const imaging::KitFileInfo info = probe.FileInformation(sFile);
    int64_t whole = 0, decoder = 0, rows = 0;
    for (clsImageEdits e : edits) {
        const int32_t d = std::max(1, LoadScale(sFile, e));
        const Need n = memoryNeed(sFile, info, d, e);
        if (!n.banded) {
            whole = std::max(whole, n.decoder + n.own);
            continue;
        }
        // Decodes at different scales run one after the other.
        decoder = std::max(decoder, n.decoder);
        rows += n.own;
    }
    return std::max(whole, decoder + rows);
}

bool OutputImageCore::ColorProfileLeftOff(const QString& sFile)
{
    // The profile comes before the picture data: the file's beginning tells, as far as
    // the largest kept profile and the markers or chunks before it reach.
    // A note only: where the file cannot be read, or memory has run short (the build goes
    // on after a photo too large for the memory left), nothing is said.
    QFile f(sFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    try {
        const QByteArray head = f.read(std::min<qint64>(f.size(), 4 * imaging::codec::kMaxColorProfileBytes));
        return imaging::codec::ColorProfileTooLarge(reinterpret_cast<const uchar*>(head.constData()),
                                                    size_t(head.size()));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int32_t OutputImageCore::LoadScale(const QString& sFile, const clsImageEdits& e)
{
    return e.ThumbnailLoad() != 0 ? e.ThumbnailLoad() : ReducedLoad(sFile, e);
}

OutputImageResult OutputImageCore::Make(const QString& sInFile, const QString& sOutFile, clsImageEdits e)
{
    if (Begin(sInFile, sOutFile, std::move(e)))
        resizeOrFail({this});
    return Finish();
}

OutputImageResult OutputImageCore::OutOfMemory(const QString& sInFile)
{
    const int32_t code = imaging::kitOutOfMemory;
    try {
        imagingcore::RaiseImagingError(code, QStringLiteral("ProcessImage"), loadErrorText(code, sInFile));
    } catch (const NumberedError& err) {
        return {err.Number(), err.Source(), err.Description()};
    }
}

OutputImageResult OutputImageCore::outOfMemory()
{
    ReleaseImages();
    return OutOfMemory(m_in);
}

void OutputImageCore::resizeOrFail(const std::vector<OutputImageCore*>& cores)
{
    std::vector<std::pair<imaging::Picture*, QSize>> resizes;
    for (OutputImageCore* c : cores)
        resizes.push_back({&c->mimxInputImageCtl->Pic(), c->m_resize});
    try {
        imaging::Picture::ResizeTogether(resizes);
    } catch (const std::bad_alloc&) {
        // The memory a decode or a resampler needed was not there: every picture
        // of the decode fails, and what they held goes back at once.
        for (OutputImageCore* c : cores)
            c->m_failed = c->outOfMemory();
    }
}

void OutputImageCore::MakeTogether(const QString& sInFile, std::vector<Output>& outputs,
                                   const std::function<void(size_t)>& writing)
{
    std::vector<std::unique_ptr<OutputImageCore>> cores(outputs.size());
    std::vector<OutputImageCore*> banded;
    for (size_t i = 0; i < outputs.size(); ++i) {
        try {
            cores[i] = std::make_unique<OutputImageCore>();
        } catch (const std::bad_alloc&) {
            outputs[i].Result = OutOfMemory(sInFile);
            continue;
        }
        OutputImageCore& c = *cores[i];
        if (c.Begin(sInFile, outputs[i].Out, outputs[i].Edits) && c.mimxInputImageCtl->Pic().IsDeferred()) {
            banded.push_back(&c);
            continue;
        }
        // An output that holds its whole picture is finished before the next begins.
        if (c.m_resize.isValid())
            c.resizeOrFail({&c});
        if (writing)
            writing(i);
        outputs[i].Result = c.Finish();
        cores[i].reset();
    }
    resizeOrFail(banded);
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!cores[i])
            continue;
        if (writing)
            writing(i);
        outputs[i].Result = cores[i]->Finish();
    }
}

OutputImageResult OutputImageCore::failure(const NumberedError& err)
{
    ReleaseImages();
    const int32_t n = err.Number();
    // A drive or device that failed while the file was written: worth asking about.
    const bool device = n == modErrors::ApiError(19) || n == 71 || n == 68 || n == 57 || n == 70 || n == 75;
    return {n, err.Source(), err.Description(), m_bSaving && device};
}

bool OutputImageCore::Begin(const QString& sInFile, const QString& sOutFile, clsImageEdits e)
{
    Control* ctl = mimxInputImageCtl;
    m_bSaving = false;
    m_in = sInFile;
    m_out = sOutFile;
    m_resize = QSize();
    m_failed = {};
    m_buttoned = false;
    try {
        if (!ctl)
            RaiseError(91);
        imaging::Picture& pic = ctl->Pic();
        bool changed = false;
        pic.ReleaseImage(); // 1
        // 2: a reduced load keeps the geometry in pixels of the full-size source
        // (logical sizes LW x LH) and maps it onto the smaller picture.
        const int32_t denom = e.ThumbnailLoad() != 0 ? 1 : ReducedLoad(sInFile, e);
        pic.SetLoadOption(e.ThumbnailLoad() != 0 ? e.ThumbnailLoad() : denom);
        Check(ctl, QStringLiteral("ProcessImage"),
              QStringLiteral(" ThumbnailLoad=") + QString::number(e.ThumbnailLoad()));
        // The pixels wait until the picture is resized to its output size, and are
        // then decoded in bands (or at once by the first step that needs them all).
        pic.SetDeferredLoad(true);
        pic.SetFileName(sInFile);
        const int32_t loadCode = pic.ResultCode();
        pic.SetLoadOption(0);
        if (loadCode != 0)
            RaiseLoadError(loadCode);
        int32_t LW = pic.Width(), LH = pic.Height();
        if (denom > 1) {
            imaging::Picture probe;
            const imaging::KitFileInfo info = probe.FileInformation(sInFile);
            if (info.width > 0 && info.height > 0) {
                LW = info.width;
                LH = info.height;
            }
        }
        // Maps a logical rectangle onto the picture's content area: after a reduced load
        // in fractions of its pixels, which the final resize samples exactly.
        auto cropLogical = [&](int32_t l, int32_t t, int32_t w, int32_t h, const QString& op, const QString& detail) {
            const QRectF a = pic.ContentArea();
            if (LW == pic.Width() && LH == pic.Height() && a == QRectF(0, 0, LW, LH)) {
                pic.Crop(l, t, w, h);
            } else {
                const double fx = a.width() / LW, fy = a.height() / LH;
                pic.CropContent(a.left() + l * fx, a.top() + t * fy, double(w) * fx, double(h) * fy);
            }
            Check(ctl, op, detail);
        };

        if (e.ImageType() != 1 && e.ConvertToJpeg())
            changed = true; // 3
        if (e.ImageType() == 4)
            changed = true;
        if (cropsSource(e)) { // 4
            cropLogical(e.CropL(), e.CropT(), e.CropW(), e.CropH(), QStringLiteral("ProcessImage_Crop"),
                        QStringLiteral(" CropL=%1 CropT=%2 CropW=%3 CropH=%4")
                            .arg(e.CropL())
                            .arg(e.CropT())
                            .arg(e.CropW())
                            .arg(e.CropH()));
            imagegeom::ClampCrop(LW, LH, e.CropL(), e.CropT(), e.CropW(), e.CropH());
            changed = true;
        }
        if (e.Negative()) { // 5
            pic.Negate();
            Check(ctl, QStringLiteral("ProcessImage_Negate"));
            changed = true;
        }
        if (e.BlackAndWhite()) { // 6
            pic.ColorAdjust(0, -100, 0);
            Check(ctl, QStringLiteral("ProcessImage_BlackAndWhite"));
            changed = true;
        }
        if (e.Mirror()) { // 7
            pic.Mirror();
            Check(ctl, QStringLiteral("ProcessImage_Mirror"));
            changed = true;
        }
        if (e.Flip()) { // 8
            pic.Flip();
            Check(ctl, QStringLiteral("ProcessImage_Flip"));
            changed = true;
        }
        if (e.Rotate()) { // 9
            pic.Rotate(double(e.RotateAngle()));
            Check(ctl, QStringLiteral("ProcessImage_Rotate"),
                  QStringLiteral(" RotateAngle=") + QString::number(e.RotateAngle()));
            if ((std::abs(int32_t(e.RotateAngle())) / 90) % 2 == 1)
                std::swap(LW, LH);
            changed = true;
        }
        if (e.Brightness()) { // 10
            pic.Brightness(e.BrightnessLevel());
            Check(ctl, QStringLiteral("ProcessImage_Brightness"),
                  QStringLiteral(" BrightnessLevel=") + QString::number(e.BrightnessLevel()));
            changed = true;
        }
        if (e.Contrast()) { // 11
            pic.Contrast(e.ContrastLevel());
            Check(ctl, QStringLiteral("ProcessImage_Contrast"),
                  QStringLiteral(" ContrastLevel=") + QString::number(e.ContrastLevel()));
            changed = true;
        }
        if (e.Color()) { // 12
            pic.ColorBalance(0, e.ColorRedLevel(), e.ColorGreenLevel(), e.ColorBlueLevel());
            Check(ctl, QStringLiteral("ProcessImage_Color"),
                  QStringLiteral(" ColorRedLevel=%1 ColorGreenLevel=%2 ColorBlueLevel=%3")
                      .arg(e.ColorRedLevel())
                      .arg(e.ColorGreenLevel())
                      .arg(e.ColorBlueLevel()));
            changed = true;
        }
        if (e.Sharpen()) { // 13
            pic.Sharpen(e.SharpenLevel());
            Check(ctl, QStringLiteral("ProcessImage_Sharpen"),
                  QStringLiteral(" SharpenLevel=") + QString::number(e.SharpenLevel()));
            changed = true;
        }
        if (e.Gamma()) { // 14
            pic.Gamma(e.GammaLevel());
            Check(ctl, QStringLiteral("ProcessImage_Gamma"),
                  QStringLiteral(" GammaLevel=") + QString::number(double(e.GammaLevel())));
            changed = true;
        }
        int32_t W = LW, H = LH;                             // 15
        if (e.CropToAspectRatio() || e.CropToContainer()) { // 16
            if (e.CropToContainer()) {
                if (e.ContainerH() == 0)
                    RaiseError(11);
                e.setAspectRatio(double(e.ContainerW()) / double(e.ContainerH()));
            }
            const imagegeom::Cut cut = imagegeom::AspectCut(W, H, e.AspectRatio(), e.CropAlignment());
            if (cut.apply) {
                cropLogical(cut.left, cut.top, cut.width, cut.height, QStringLiteral("CropToAspect"), {});
                W = cut.width;
                H = cut.height;
                changed = true;
            }
        }
        if (e.ScaleToContainer() || e.ResizeToContainer()) // 17
            FitToContainer(W, H, e.ContainerW(), e.ContainerH(), e.LimitScaling(), e.ScalingLimitPercent());
        // A line or an outer margin alone decorates the picture too.
        const bool decorate = e.AddBorderEffects() || (e.Border()->LineBorder() && e.Border()->LineWidth() > 0) ||
                              e.Border()->OuterMargin() > 0;
        m_e = e;
        m_changed = changed;
        m_W = W;
        m_H = H;
        m_decorate = decorate;
        if (decorate) {
            // The picture goes onto its plate at the size the layout leaves it, given its
            // button edges first (on its own pixels, the last step before the resize).
            clsBorderEffects b = *e.Border();
            if (b.ShadowBlur() > 10)
                b.setShadowBlur(10);
            const imagegeom::BorderLayout L = imagegeom::LayoutBorder(W, H, b);
            if (L.W >= 1 && L.H >= 1) {
                if (b.Buttonize()) {
                    ApplyButtonEdges(b);
                    m_buttoned = true;
                }
                m_resize = QSize(L.W, L.H);
            }
        } else if (e.ResizeToContainer()) {
            // A picture that already fits its box keeps its pixels.
            if (W != pic.Width() || H != pic.Height() || pic.ContentArea() != QRectF(0, 0, W, H))
                m_changed = true;
            m_resize = QSize(W, H);
        }
        return m_resize.isValid();
    } catch (const NumberedError& err) {
        m_failed = failure(err);
    } catch (const std::bad_alloc&) {
        m_failed = outOfMemory();
    }
    m_resize = QSize();
    return false;
}

OutputImageResult OutputImageCore::Finish()
{
    if (!m_failed.Ok())
        return m_failed;
    Control* ctl = mimxInputImageCtl;
    const QString& sInFile = m_in;
    const QString& sOutFile = m_out;
    clsImageEdits& e = m_e;
    bool changed = m_changed;
    const int32_t W = m_W, H = m_H;
    try {
        Control* written = ctl;
        if (m_decorate) { // 18
            if (m_resize.isValid())
                Check(ctl, QStringLiteral("ApplyBorderEffects"));
            clsBorderEffects& b = *e.Border();
            ApplyBorderEffects(W, H, b);
            written = mimxBGroundImageCtl;
            changed = true;
        } else if (e.ResizeToContainer()) {
            Check(ctl, QStringLiteral("ProcessImage_Resize"), QStringLiteral(" Width=%1 Height=%2").arg(W).arg(H));
        }
        // A photo not decoded yet that is copied is decoded first: a damaged one fails
        // here as at its load. (One saved as a JPEG is decoded as it is written.)
        const bool savedAsJpeg = e.ConvertToJpeg() || e.ImageType() == 1 || e.ImageType() == 4;
        if (written->Pic().IsDeferred() && !(changed && savedAsJpeg)) {
            written->Pic().Handle();
            Check(written, QStringLiteral("ProcessImage"));
        }
        if (changed) { // 19
            bool written_ok = true;
            if (!e.ConvertToJpeg() && e.ImageType() != 1 && e.ImageType() != 4) {
                if (e.ImageType() == 2)
                    written_ok = SaveGif(written, sOutFile, false);
                else if (e.ImageType() == 3)
                    written_ok = SavePng(written, sOutFile, false);
            } else {
                written_ok = SaveJpeg(written, sOutFile, e.CompressionIdx(), false);
            }
            if (!written_ok)
                modErrors::RaiseObjErrorEx(kWriteCancelled, QStringLiteral("ProcessImage"),
                                           QStringLiteral("Writing the image file was cancelled: ") + sOutFile);
        } else {
            // Nothing changes the pixels or the type: the output is the source itself.
            QFile in(sInFile);
            platform::AtomicFileWriter out(sOutFile);
            if (!in.open(QIODevice::ReadOnly))
                modErrors::RaiseErrno(ENOENT, sInFile);
            if (out.Open() != 0)
                RaiseError(75, QStringLiteral("ProcessImage"), QStringLiteral("Path/File access error: ") + sOutFile);
            while (!in.atEnd()) {
                const QByteArray chunk = in.read(1 << 20);
                if (chunk.isEmpty() || out.Write(chunk) != 0)
                    RaiseError(61, QStringLiteral("ProcessImage"),
                               QStringLiteral("Could not copy the image file: ") + sOutFile);
            }
            if (out.Commit() != 0)
                RaiseError(61, QStringLiteral("ProcessImage"),
                           QStringLiteral("Could not copy the image file: ") + sOutFile);
        }
        ReleaseImages(); // 20
        return {};
    } catch (const NumberedError& err) {
        return failure(err);
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

void OutputImageCore::RaiseLoadError(int32_t lCode)
{
    imagingcore::RaiseImagingError(lCode, QStringLiteral("ProcessImage"), loadErrorText(lCode, m_in));
}

void OutputImageCore::ReleaseImages()
{
    for (Control* c : {mimxInputImageCtl, mimxBGroundImageCtl, mimxImageCache})
        c->Pic().ReleaseImage();
}

bool OutputImageCore::ApplyBorderEffects(int32_t W0, int32_t H0, clsBorderEffects& b)
{
    if (b.ShadowBlur() > 10)
        b.setShadowBlur(10);
    Control* in = mimxInputImageCtl;
    Control* scratch = mimxImageCache;
    Control* canvas = mimxBGroundImageCtl;
    if (!in || !scratch || !canvas)
        RaiseError(91);
    const imagegeom::BorderLayout L = imagegeom::LayoutBorder(W0, H0, b);
    if (L.W < 1 || L.H < 1)
        imagingcore::RaiseImagingError(
            imaging::kitInvalidPropertyValue, QStringLiteral("ApplyBorderEffects"),
            GetImagingErrorText(imaging::kitInvalidPropertyValue) +
                QStringLiteral(" The border, line, margins and shadow leave no room for the picture in %1 x %2.")
                    .arg(W0)
                    .arg(H0));
    imaging::Picture& pic = in->Pic();
    imaging::Picture& cv = canvas->Pic();
    imaging::Picture& sc = scratch->Pic();
    const QString op = QStringLiteral("ApplyBorderEffects");
    if (b.Buttonize() && !m_buttoned) // 1
        ApplyButtonEdges(b);
    // The picture goes onto its plate first, and the plate onto the canvas: no more
    // than two pictures of the output's size are held at once.
    sc.NewImage(L.plateW, L.plateH, 24, uint32_t(b.BorderColor())); // 4
    Check(scratch, op);
    pic.Resize(L.W, L.H); // 5
    Check(in, op);
    sc.SetArea(true, L.bw, L.bw, L.W, L.H); // 6
    sc.SetMerge(true, 2, 0);
    sc.SetHandle(pic.Handle());
    Check(scratch, op);
    const QByteArray icc = pic.ColorProfile();
    pic.ReleaseImage();
    cv.SetAutoRefresh(false); // 2
    cv.NewImage(W0, H0, 24, uint32_t(b.BackgroundColor()));
    Check(canvas, op);
    if (b.CreateShadow()) { // 3
        imaging::Picture colour;
        colour.NewImage(1, 1, 24, uint32_t(b.ShadowColor()));
        if (colour.ResultCode() != 0)
            imagingcore::Check(colour, op);
        cv.SetArea(true, L.shadowX, L.shadowY, L.shadowW, L.shadowH);
        cv.SetMerge(true, 2, 5, false, 0xFFFFFF, b.ShadowOpacity());
        Check(canvas, op);
        cv.SetHandle(colour.Handle());
        Check(canvas, op);
        for (int i = 0; i < b.ShadowBlur(); ++i) {
            cv.Blur();
            Check(canvas, op);
        }
    }
    cv.SetArea(true, L.plateX, L.plateY, L.plateW, L.plateH); // 7
    cv.SetMerge(true, 2, 0);
    cv.SetHandle(sc.Handle());
    Check(canvas, op);
    sc.ReleaseImage();
    cv.SetAutoRefresh(true);
    cv.SetColorProfile(icc);
    if (b.LineBorder() && L.lw > 0) { // 8
        const int32_t m159 = cv.DrawMode(), m160 = cv.DrawStyle(), m161 = cv.DrawWidth();
        cv.SetDrawMode(13);
        cv.SetDrawStyle(b.LineStyle());
        cv.SetDrawWidth(L.lw);
        cv.DrawRectangle(L.lineX1, L.lineY1, L.lineX2, L.lineY2, uint32_t(b.LineColor()), true, false);
        Check(canvas, op);
        cv.DrawEnd();
        cv.SetDrawMode(m159);
        cv.SetDrawStyle(m160);
        cv.SetDrawWidth(m161);
    }
    cv.SetArea(false, 0, 0, 0, 0);
    cv.SetMerge(false);
    return true; // 9
}

void OutputImageCore::ApplyButtonEdges(const clsBorderEffects& b)
{
    Control* in = mimxInputImageCtl;
    imaging::Picture& pic = in->Pic();
    const QString op = QStringLiteral("ApplyBorderEffects");
    pic.Rotate(double(b.ButtonLightSource()) * 90.0);
    Check(in, op);
    pic.ButtonEdges(b.ButtonStyle(), b.ButtonEdgeWidth(), b.ButtonEdgeOpacity());
    Check(in, op);
    pic.Rotate(double(b.ButtonLightSource()) * -90.0);
    Check(in, op);
}

bool OutputImageCore::SavePng(Control* ctl, const QString& sFile, bool bFlag)
{
    return unlessCancelled([&] {
        imaging::Picture& p = ctl->Pic();
        p.SetSaveMultiPage(false);
        p.SetSaveFileType(imaging::kitFilePng);
        p.SetSavePngInterlaced(bFlag);
        SaveImageFile(ctl, sFile);
    });
}

bool OutputImageCore::SaveGif(Control* ctl, const QString& sFile, bool bFlag)
{
    return unlessCancelled([&] {
        imaging::Picture& p = ctl->Pic();
        p.SetSaveMultiPage(false);
        p.SetSaveFileType(imaging::kitFileGif);
        p.SetSaveTransparencyType(0);
        p.SetSaveGifInterlaced(bFlag);
        SaveImageFile(ctl, sFile);
    });
}

bool OutputImageCore::SaveJpeg(Control* ctl, const QString& sFile, int16_t iCompIdx, bool bFlag)
{
    return unlessCancelled([&] {
        int16_t lum = 0, chrom = 0;
        if (iCompIdx >= 1 && iCompIdx <= m_compFactors.UpBound()) {
            lum = m_compFactors.LumFactor(iCompIdx);
            chrom = m_compFactors.ChromFactor(iCompIdx);
        }
        imaging::Picture& p = ctl->Pic();
        // A picture wider or taller than a JPEG holds cannot be written as one, whatever
        // the disk: said as that, of the photo it was made from.
        if (p.Width() > imaging::codec::kMaxJpegSide || p.Height() > imaging::codec::kMaxJpegSide)
            imagingcore::RaiseImagingError(
                imaging::kitInvalidFormat, QStringLiteral("SaveJpeg"),
                QStringLiteral("The picture is %1 x %2 pixels; a JPEG holds at most %3 a side. InFullPath=%4")
                    .arg(p.Width())
                    .arg(p.Height())
                    .arg(imaging::codec::kMaxJpegSide)
                    .arg(m_in));
        p.SetSaveMultiPage(false);
        p.SetSaveJpegProgressive(bFlag);
        p.SetSaveFileType(imaging::kitFileJpeg);
        p.SetSaveJpegLumFactor(lum);
        p.SetSaveJpegChromFactor(chrom);
        p.SetSaveJpegSubsampling(2);
        SaveImageFile(ctl, sFile);
    });
}

void OutputImageCore::SaveImageFile(Control* ctl, const QString& sFile)
{
    clsFileTool& ft = clsFileTool::instance();
    m_bSaving = true;
    ft.TestDriveReadiness2(sFile); // 1
    imaging::Picture& p = ctl->Pic();
    p.SetSaveFileName(sFile); // 2
    p.Save();
    if (const int32_t load = p.LoadError())
        RaiseLoadError(load);
    int32_t code = p.ResultCode();
    const bool kitFailed = code != 0;
    if (!kitFailed) { // 3
        const QFileInfo fi(sFile);
        if (!fi.exists()) {
            code = imaging::kitCannotCreateFile;
        } else if (fi.size() == 0) {
            code = imaging::kitWriteError;
            QFile::remove(sFile);
        }
    }
    if (kitFailed) { // 4
        QString folder = ft.parsePath(sFile).Dir;
        ft.TestWrite(folder, QString(), true, true);
    }
    if (code != 0) // 5
        RaiseError(322, QString(), kitFailed ? GetImagingErrorText(code) : QString());
    m_bSaving = false;
}

void OutputImageCore::Check(Control* ctl, const QString& sOperation, const QString& sDetail)
{
    // A photo whose decode waited and then failed reports that as its load.
    if (const int32_t code = ctl->Pic().LoadError())
        RaiseLoadError(code);
    imagingcore::Check(ctl->Pic(), sOperation, sDetail);
}

void OutputImageCore::FitToContainer(int32_t& W, int32_t& H, int32_t CW, int32_t CH, bool bLimit, double dLimit)
{
    fitOutput(W, H, CW, CH, bLimit, dLimit);
}

namespace imagingcore {

void RaiseImagingError(int32_t lCode, const QString& sOperation, const QString& sDetail)
{
    const int32_t n = 9000 + std::abs(lCode);
    modErrors::RaiseObjErrorEx(n, sOperation, sDetail.trimmed().isEmpty() ? GetImagingErrorText(lCode) : sDetail);
}

void Check(const imaging::Picture& pic, const QString& sOperation, const QString& sDetail)
{
    const int32_t code = pic.ResultCode();
    if (code != 0)
        RaiseImagingError(code, sOperation, sDetail.isEmpty() ? QString() : GetImagingErrorText(code) + sDetail);
}

} // namespace imagingcore
