// The main window's preview, the peek and the crop window's picture: the source
// image is prepared once in the cache control with every setting applied but the
// ones the user is changing, and redrawn from there.
#include "app/imaging/clsImageEditor.h"

#include "app/imaging/ImageGeometry.h"
#include "app/imaging/ImagingErrorText.h"
#include "platform/core/Rounding.h"
#include "tools/gclZqkToolErrors.h"

#include <QScreen>

#include <algorithm>
#include <cmath>

using imaging::kTwipsPerPixel;

namespace {
// The most of a photo the widget's screen shows, whichever way the photo is turned.
QSize screenBound(const QWidget* w)
{
    // The widget must not be null. The longer side serves for both directions, so a screen area of
    // 1920 x 1040 gives 1920 x 1920 and a photo turned on its side still gets its pixels. An empty
    // size means no bound.
    const QScreen* s = w->screen();
    const QSize area = s ? s->availableSize() : QSize();
    const int side = std::max(area.width(), area.height());
    return side > 0 ? QSize(side, side) : QSize();
}

// RotateSelAngle counts steps of 90 degrees: 1 and 3 exchange width and height, 0 and 2 do not.
bool quarterTurned(const EditorImage& img)
{
    return img.Rotate() && (img.RotateSelAngle() == 1 || img.RotateSelAngle() == 3);
}
} // namespace

// 0 also comes back when the editor is busy and the work was skipped, so it does not prove that
// anything was drawn. Exceptions other than NumberedError pass through.
int32_t clsImageEditor::Guarded(const std::function<void()>& work)
{
    if (mbBusy)
        return 0;
    try {
        work();
        return 0;
    } catch (const NumberedError& e) {
        return GetImagingErrorCode(e.Number());
    }
}

// The target gets its own copy, so steps made on it leave the cache as prepared and the next
// change can start from there again.
void clsImageEditor::CopyCacheTo(Control* ctl)
{
    ctl->Pic().SetHandle(mimxImageCache->Pic().CopyHandle());
}

void clsImageEditor::ClearOpFlags()
{
    for (bool& f : OpPrepared)
        f = false;
}

void clsImageEditor::SetOpFlag(int32_t lMode)
{
    // The cache holds one picture, so at most one mode can be prepared. A mode outside 0 to 8,
    // such as -1, just clears them all.
    ClearOpFlags();
    if (lMode >= 0 && lMode <= 8)
        OpPrepared[lMode] = true;
}

QSize clsImageEditor::PreviewBound(const EditorImage& img) const
{
    // At least one of the two controls must be set, as screenBound uses the widget at once.
    const QSize screen = screenBound(mimxInputImageCtl ? mimxInputImageCtl : mimxImageCache);
    const QSize area(PreviewWidth / kTwipsPerPixel, PreviewHeight / kTwipsPerPixel);
    imaging::Picture probe;
    const imaging::KitFileInfo info = probe.FileInformation(img.InFullPath());
    // Without a readable photo size or a panel there is no scale to work out, and the screen is
    // the only bound left.
    if (probe.ResultCode() != 0 || info.width < 1 || info.height < 1 || area.isEmpty())
        return screen;
    // The part the panel shows, turned as it is shown, fitted into the panel: the photo is
    // needed at that scale, no larger.
    double w = info.width, h = info.height;
    // The crop is in the photo's pixels before any turn, so it replaces the size first and the
    // exchange of sides follows.
    if (img.Crop() && img.CropW() >= 1 && img.CropH() > 0) {
        w = img.CropW();
        h = img.CropH();
    }
    if (quarterTurned(img))
        std::swap(w, h);
    // The scale comes from the visible part but is applied to the whole photo, which is cropped
    // only after loading. A 6000 x 4000 photo with a 3000 x 2000 crop in a 600 x 600 panel gives
    // 0.2, so 1200 x 800 is loaded and the crop fills 600 x 400. The 1.0 prevents enlarging, and
    // rounding up avoids falling a pixel short.
    const double s = std::min({1.0, area.width() / w, area.height() / h});
    const QSize needed(int(std::ceil(info.width * s)), int(std::ceil(info.height * s)));
    // A photo too large to hold whole is never loaded larger than its screen.
    if (!imaging::WholePictureFits(info) && !screen.isEmpty())
        return needed.boundedTo(screen);
    return needed;
}

void clsImageEditor::PrepareImageCache(int32_t lMode, const EditorImage& img)
{
    // Makes Guarded and the peek turn calls away while the cache is being rebuilt; both ways out
    // below reset it.
    mbBusy = true;
    SetOpFlag(lMode);
    try {
        Control* c = mimxImageCache;
        if (!c)
            RaiseError(91);
        imaging::Picture& p = c->Pic();
        p.ReleaseImage();
        // The preview is decoded at the scale its panel needs (a JPEG in the DCT domain, at
        // the smallest scale that still leaves the panel's pixels). The crop window (8) works
        // on the photo's own pixels.
        p.SetLoadBound(lMode == 8 ? QSize() : PreviewBound(img), 1);
        p.SetFileName(img.InFullPath());
        // Taken off at once, so a later load through this picture does not inherit the bound.
        p.SetLoadBound(QSize());
        if (const int32_t code = p.ResultCode())
            RaiseImagingError(code, QString(), GetLoadErrorText(code, img.InFullPath()));
        msImageKey = img.Key();
        const QSize photo = p.PhotoSize().isEmpty() ? QSize(p.Width(), p.Height()) : p.PhotoSize();
        // Remembered only when the photo was reduced, since only then can a larger panel show more
        // detail; SetPreviewArea tests it.
        mLoadedForArea = lMode != 8 && photo.width() > p.Width()
                             ? QSize(PreviewWidth / kTwipsPerPixel, PreviewHeight / kTwipsPerPixel)
                             : QSize();
        // The size of the whole photo, before crop and turns, even when the picture held is
        // smaller.
        mlInputWidth = photo.width();
        mlInputHeight = photo.height();
        ApplyEdits(c, lMode, img);
        mbBusy = false;
    } catch (const NumberedError& e) {
        mbBusy = false;
        // A cache that failed halfway must not pass for prepared; the next operation then loads
        // again.
        SetOpFlag(-1);
        throw NumberedError(
            e.Number(),
            modErrors::FullSource(e.Source(), QStringLiteral("ImageEditor"), QStringLiteral("PrepareImageCache")),
            e.Description());
    }
}

// The mode names the step its caller makes itself on the copy: 1 turns and mirroring, 2
// brightness, contrast and colour, 5 sharpening, 6 gamma, 7 the last three together, 8 the crop.
// Mode 0 leaves nothing out. The crop comes first because its numbers refer to the unturned photo.
void clsImageEditor::ApplyEdits(Control* c, int32_t lMode, const EditorImage& img)
{
    imaging::Picture& p = c->Pic();
    if (img.Crop() && lMode != 8)
        Crop2(c, img);
    // No mode leaves out this step or the next, so they are part of each prepared picture.
    if (img.Negative()) {
        p.Negate();
        Check(c, QStringLiteral("PrepareImageCache"), QStringLiteral(" Negate"));
    }
    if (img.BlackAndWhite()) {
        p.ColorAdjust(0, -100, 0);
        Check(c, QStringLiteral("PrepareImageCache"));
    }
    // Must come before mirroring and flipping, which choose their axis on the assumption that the
    // picture is turned already.
    if (img.Rotate() && lMode != 1)
        Rotate2(c, img);
    if (img.MirrorHoriz() && lMode != 1)
        Mirror2(c, img);
    if (img.FlipVert() && lMode != 1)
        Flip2(c, img);
    if ((img.Brightness() || img.Contrast() || img.Color()) && lMode != 2 && lMode != 7)
        AdjBrightnessContrastAndColor2(c, img);
    if (img.Sharpen() && lMode != 5 && lMode != 7)
        Sharpen2(c, img);
    if (img.Gamma() && lMode != 6 && lMode != 7)
        Gamma2(c, img);
}

QImage clsImageEditor::FullSizePicture(const EditorImage& img, QSize& photoSize)
{
    photoSize = QSize();
    try {
        // The photo's own pixels (or, for one too large to hold whole, a picture reduced to
        // the screen) with every setting of the image applied, as the preview shows it.
        Control full;
        full.LoadFile(img.InFullPath());
        if (full.LoadResult() != 0 || !full.HasDib())
            return QImage();
        // The photo's pixels to one of the picture's (1 unless it is held reduced).
        const double f = double(full.Pic().PhotoSize().width()) / std::max(1, full.Pic().Width());
        ApplyEdits(&full, 0, img);
        // The photo's size as the picture shows it: cropped and turned as it is.
        const imaging::Picture& p = full.Pic();
        photoSize = f > 1 ? QSize(int(std::lround(p.Width() * f)), int(std::lround(p.Height() * f)))
                          : QSize(p.Width(), p.Height());
        return full.CopyDib();
    } catch (const NumberedError&) {
        photoSize = QSize();
        return QImage();
    }
}

void clsImageEditor::Crop2(Control* c, const EditorImage& img)
{
    // A crop without a width or height is passed over, not reported as an error.
    if (img.CropW() >= 1 && img.Crop() && img.CropH() > 0) {
        imaging::Picture& p = c->Pic();
        const QSize photo = p.PhotoSize();
        if (photo.isEmpty() || photo == QSize(p.Width(), p.Height())) {
            p.Crop(img.CropL(), img.CropT(), img.CropW(), img.CropH());
        } else {
            // A picture loaded reduced: the crop, in the photo's pixels, maps onto it.
            const double fx = double(p.Width()) / photo.width(), fy = double(p.Height()) / photo.height();
            p.CropContent(img.CropL() * fx, img.CropT() * fy, img.CropW() * fx, img.CropH() * fy);
        }
        Check(c, QStringLiteral("Crop2"),
              QStringLiteral(" CropL=%1 CropT=%2 CropW=%3 CropH=%4")
                  .arg(img.CropL())
                  .arg(img.CropT())
                  .arg(img.CropW())
                  .arg(img.CropH()));
    }
}

void clsImageEditor::Rotate2(Control* c, const EditorImage& img)
{
    if (img.Rotate()) {
        const int32_t angle = int32_t(img.RotateSelAngle()) * 90;
        c->Pic().Rotate(double(angle));
        Check(c, QStringLiteral("Rotate2"), QStringLiteral(" RotateSelAngle * 90=") + QString::number(angle));
    }
}

void clsImageEditor::Mirror2(Control* c, const EditorImage& img)
{
    // Mirroring is meant on the unturned photo. After a quarter turn the photo's left and right
    // lie at top and bottom, so a flip gives the same picture as mirroring first and turning
    // afterwards.
    if (quarterTurned(img))
        c->Pic().Flip();
    else
        c->Pic().Mirror();
    Check(c, QStringLiteral("Mirror2"));
}

void clsImageEditor::Flip2(Control* c, const EditorImage& img)
{
    // The same exchange as in Mirror2, for the other axis.
    if (quarterTurned(img))
        c->Pic().Mirror();
    else
        c->Pic().Flip();
    Check(c, QStringLiteral("Flip2"));
}

// Colour, contrast and brightness are made in this fixed order, each checked before the next
// replaces its result code. With all three off the picture stays as it is, which is what the
// preview needs when the user switches a setting off.
void clsImageEditor::AdjBrightnessContrastAndColor2(Control* c, const EditorImage& img)
{
    imaging::Picture& p = c->Pic();
    if (img.Color()) {
        p.ColorBalance(0, img.ColorRedLevel(), img.ColorGreenLevel(), img.ColorBlueLevel());
        Check(c, QStringLiteral("AdjBrightnessContrastAndColor2_Color"),
              QStringLiteral(" ColorRedLevel=%1 ColorGreenLevel=%2 ColorBlueLevel=%3")
                  .arg(img.ColorRedLevel())
                  .arg(img.ColorGreenLevel())
                  .arg(img.ColorBlueLevel()));
    }
    if (img.Contrast()) {
        p.Contrast(img.ContrastLevel());
        Check(c, QStringLiteral("AdjBrightnessContrastAndColor2_Contrast"),
              QStringLiteral(" ContrastLevel=") + QString::number(img.ContrastLevel()));
    }
    if (img.Brightness()) {
        p.Brightness(img.BrightnessLevel());
        Check(c, QStringLiteral("AdjBrightnessContrastAndColor2_Brightness"),
              QStringLiteral(" BrightnessLevel=") + QString::number(img.BrightnessLevel()));
    }
}

void clsImageEditor::Gamma2(Control* c, const EditorImage& img)
{
    // GammaPreview and ReapplyColorAdj call this without looking at the setting, so the test
    // belongs here.
    if (img.Gamma()) {
        c->Pic().Gamma(img.GammaLevel());
        Check(c, QStringLiteral("Gamma2"), QStringLiteral(" GammaLevel=") + QString::number(double(img.GammaLevel())));
    }
}

void clsImageEditor::Sharpen2(Control* c, const EditorImage& img)
{
    if (img.Sharpen()) {
        c->Pic().Sharpen(img.SharpenLevel());
        Check(c, QStringLiteral("Sharpen2"), QStringLiteral(" SharpenLevel=") + QString::number(img.SharpenLevel()));
    }
}

bool clsImageEditor::ImageIsLoaded(const EditorImage& img)
{
    try {
        if (!mimxImageCache || !mimxInputImageCtl)
            return false;
        // Only file and key are compared, not the settings: an image whose crop has changed still
        // counts as loaded, and it takes LoadImage with bForce to show the change.
        return mimxImageCache->Pic().FileName().compare(img.InFullPath(), Qt::CaseInsensitive) == 0 &&
               mimxInputImageCtl->Pic().HasImage() && msImageKey.compare(img.Key(), Qt::CaseInsensitive) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

int32_t clsImageEditor::ShowImage(const EditorImage& img)
{
    if (ImageIsLoaded(img))
        return 0;
    // The flag of mode 0 may stem from another image, so the cache is rebuilt whatever it says.
    bool force = true;
    return LoadImage(img, force);
}

int32_t clsImageEditor::LoadImage(const EditorImage& img, bool& bForce)
{
    return Guarded([&] {
        // The flag does not tell which image was prepared; a caller that changes to another image
        // has to pass bForce as true.
        if (bForce || !OpPrepared[0])
            PrepareImageCache(0, img);
        CopyCacheTo(mimxInputImageCtl);
        mimxInputImageCtl->setVisible(true);
        FitPreviewImage();
    });
}

int32_t clsImageEditor::RotateMirrorFlip(const EditorImage& img)
{
    return Guarded([&] {
        if (!OpPrepared[1])
            PrepareImageCache(1, img);
        // Starting from the unturned cache keeps turns from adding up: going from 90 to 180
        // degrees applies 180 to a fresh copy.
        CopyCacheTo(mimxInputImageCtl);
        Rotate2(mimxInputImageCtl, img);
        if (img.MirrorHoriz())
            Mirror2(mimxInputImageCtl, img);
        if (img.FlipVert())
            Flip2(mimxInputImageCtl, img);
        FitPreviewImage();
    });
}

int32_t clsImageEditor::MirrorPreview(const EditorImage& img)
{
    // Works on the shown picture itself, without the cache and whatever MirrorHoriz says, so a
    // second call undoes the first.
    return Guarded([&] {
        Mirror2(mimxInputImageCtl, img);
        FitPreviewImage();
        // The cache no longer matches the image's settings, so the next operation has to prepare
        // it anew.
        ClearOpFlags();
    });
}

int32_t clsImageEditor::FlipPreview(const EditorImage& img)
{
    return Guarded([&] {
        Flip2(mimxInputImageCtl, img);
        FitPreviewImage();
        ClearOpFlags();
    });
}

int32_t clsImageEditor::AdjBrightnessContrastAndColor(const EditorImage& img)
{
    return Guarded([&] {
        if (!OpPrepared[2])
            PrepareImageCache(2, img);
        // The cache of mode 2 already has any sharpening and gamma in it; only this group is made
        // again as a level moves.
        CopyCacheTo(mimxInputImageCtl);
        AdjBrightnessContrastAndColor2(mimxInputImageCtl, img);
        FitPreviewImage();
    });
}

int32_t clsImageEditor::GammaPreview(const EditorImage& img)
{
    return Guarded([&] {
        if (!OpPrepared[6])
            PrepareImageCache(6, img);
        CopyCacheTo(mimxInputImageCtl);
        Gamma2(mimxInputImageCtl, img);
        FitPreviewImage();
    });
}

int32_t clsImageEditor::SharpenPreview(const EditorImage& img)
{
    return Guarded([&] {
        if (!OpPrepared[5])
            PrepareImageCache(5, img);
        CopyCacheTo(mimxInputImageCtl);
        Sharpen2(mimxInputImageCtl, img);
        FitPreviewImage();
    });
}

// After mode 7 the cache lacks these three steps and the input control gets them, so the peek only
// has to exchange the two controls.
void clsImageEditor::ReapplyColorAdj(const EditorImage& img)
{
    CopyCacheTo(mimxInputImageCtl);
    AdjBrightnessContrastAndColor2(mimxInputImageCtl, img);
    Gamma2(mimxInputImageCtl, img);
    Sharpen2(mimxInputImageCtl, img);
    FitPreviewImage();
}

void clsImageEditor::ShowPeekImage(bool bPeek)
{
    Control* in = mimxInputImageCtl;
    Control* cache = mimxImageCache;
    if (bPeek) {
        // The cache control is laid exactly over the input control, so only the colours seem to
        // change.
        cache->setGeometry(in->geometry());
        cache->SetDisplayMode(in->DisplayMode());
        cache->raise();
        cache->setVisible(true);
    } else {
        cache->setVisible(false);
        in->raise();
    }
}

void clsImageEditor::PeekWithOutColorAdj(const EditorImage& img, bool bPeek)
{
    if (mbBusy || !mimxInputImageCtl || !mimxImageCache)
        return;
    try {
        // The first call prepares both pictures; later ones, including the call that ends the
        // peek, just switch controls.
        if (!OpPrepared[7]) {
            PrepareImageCache(7, img);
            ReapplyColorAdj(img);
        }
    } catch (const std::exception&) {}
    // Tried on its own, so a failed preparation does not keep the cache control from being hidden
    // when the peek ends.
    try {
        ShowPeekImage(bPeek);
    } catch (const std::exception&) {}
}

void clsImageEditor::ShowCropArea(Control* ctl, double R, int32_t lAlignment, bool bQuiet)
{
    try {
        const imaging::Picture& p = ctl->Pic();
        const int32_t w = p.Width(), h = p.Height();
        if (w == 0 || h == 0)
            RaiseError(11);
        const double C = double(w) / double(h);
        const double a = (double(ctl->WidthTw()) / kTwipsPerPixel) / w;
        const double b = (double(ctl->HeightTw()) / kTwipsPerPixel) / h;
        // The scale at which the whole picture fits the control; 1200 x 800 in 600 x 600 pixels
        // gives 0.5, a picture of 600 x 400.
        const double S = a < b ? a : b;
        const int32_t sw = platform::RoundToInt32(w * S), sh = platform::RoundToInt32(h * S);
        int32_t left = 0, top = 0, fw = 0, fh = 0;
        // With that 600 x 400 picture, a ratio of 2 is wider than its 1.5 and keeps the full
        // width: 600 x 300, with 100 pixels of height for the alignment to share out. A ratio of 1
        // keeps the height: 400 x 400. An equal ratio frames everything, and one of 0 or less
        // leaves the frame without a size.
        if (R > 0 && R > C) {
            fw = sw;
            fh = platform::RoundToInt32(sw / R);
            top = GetCropOffset(lAlignment, sh, fh);
        } else if (R > 0 && R < C) {
            fh = sh;
            fw = platform::RoundToInt32(sh * R);
            left = GetCropOffset(lAlignment, sw, fw);
        } else if (R == C) {
            fw = sw;
            fh = sh;
        }
        ctl->ShowCropFrame(true, left, top);
        // The end is the last pixel inside the frame: a width of 600 from 0 ends at 599.
        ctl->SetCropFrameEnd(left + fw - 1, top + fh - 1);
    } catch (const NumberedError&) {
        if (!bQuiet)
            throw;
    }
}

int32_t clsImageEditor::LoadCropImage(Control*& imxTarget, const EditorImage& img)
{
    return Guarded([&] {
        // Mode 8 leaves the crop out, so the user can place it on the whole photo. The copy goes
        // to the caller's control, which must not be null, and the main preview stays as it is.
        if (!OpPrepared[8])
            PrepareImageCache(8, img);
        CopyCacheTo(imxTarget);
    });
}
