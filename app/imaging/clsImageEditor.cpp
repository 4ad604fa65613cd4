// Set-up, preview fitting, resets, the geometry members and the error convention
// of the image editor.
#include "app/imaging/clsImageEditor.h"

#include "app/imaging/ImageGeometry.h"
#include "app/imaging/ImagingErrorText.h"
#include "app/imaging/OutputImageCore.h"
#include "platform/core/Rounding.h"
#include "platform/core/UiServices.h"
#include "tools/gclZqkToolErrors.h"
#include "visualtools/gclZqkOrviToolErrors.h"

#include <QWidget>

#include <cmath>

using imaging::kTwipsPerPixel;

namespace {

// Raised by ProcessImage when the device question is answered with anything but Retry, in place of
// the device's own error number.
constexpr int32_t kWriteCancelled = 3898;
// Runs a step whose failure is ignored, as the set-up and reset members do.
template <typename F>
void quietly(F&& f)
{
    // What the step did before it threw stays done: FitPreviewImage, for one, still reports the
    // sizes it had set by then.
    try {
        f();
    } catch (const std::exception&) {}
}
} // namespace

clsImageEditor::clsImageEditor() = default;

clsImageEditor::~clsImageEditor()
{
    // Lets go of the picture controls without deleting them; the editor does not own them.
    ReleaseObjects();
}

void clsImageEditor::SetPreviewArea(int32_t& lLeft, int32_t& lTop, int32_t& lWidth, int32_t& lHeight)
{
    PreviewLeft = lLeft;
    PreviewTop = lTop;
    PreviewWidth = lWidth;
    PreviewHeight = lHeight;
    // The picture at hand is fitted first, so the new area is filled at once even when a sharper
    // decode is asked for below.
    FitPreviewImage();
    // A picture decoded at the scale of a smaller panel is made again for this one.
    const QSize area(PreviewWidth / kTwipsPerPixel, PreviewHeight / kTwipsPerPixel);
    // Growth in one direction is enough: after a decode for 400 x 300 pixels, an area of 500 x 200
    // asks for a new one and 400 x 200 does not. An empty mLoadedForArea means that no larger
    // decode would gain anything.
    if (!mLoadedForArea.isEmpty() &&
        (area.width() > mLoadedForArea.width() || area.height() > mLoadedForArea.height())) {
        // Emptied before the signal, so a handler that sets the area again does not raise it a
        // second time.
        mLoadedForArea = QSize();
        emit PreviewAreaGrew();
    }
}

// Each of the three controls may be null; its part of the set-up is then left out.
void clsImageEditor::InitImageEditor(QWidget* frmOwner, Control* imxInput, Control* imxCache, Control* imxBGround)
{
    mfrmOwner = frmOwner;
    mimxInputImageCtl = imxInput;
    mimxImageCache = imxCache;
    mimxBGroundImageCtl = imxBGround;
    if (imxInput) {
        // The area is kept apart from the control's own rectangle, because FitPreviewImage later
        // shrinks and moves the control inside it.
        PreviewLeft = imxInput->LeftTw();
        PreviewTop = imxInput->TopTw();
        PreviewWidth = imxInput->WidthTw();
        PreviewHeight = imxInput->HeightTw();
    }
    mCompFactors = std::make_unique<clsCompFactors>();
    if (imxBGround) {
        imxBGround->SetScrollBars(false);
        imxBGround->Pic().ReleaseImage();
    }
    if (imxInput) {
        imxInput->SetScrollBars(false);
        imxInput->Pic().SetLoadOption(0);
    }
    if (imxCache)
        imxCache->SetScrollBars(false);
    if (imxInput)
        imxInput->SetHostPictureOn(false);
    if (imxCache)
        imxCache->SetHostPictureOn(false);
}

// Takes the file from the cache and leaves the shown picture alone. ImageIsLoaded compares the
// cache's file name, so the next ShowImage loads again.
void clsImageEditor::ClearInputImage()
{
    if (mimxImageCache)
        mimxImageCache->Pic().SetFileName(QString());
}

void clsImageEditor::ReleaseObjects()
{
    // Without the input control ProcessImage raises error 91 and ImageIsLoaded answers false.
    mfrmOwner = nullptr;
    mimxInputImageCtl = nullptr;
    mimxImageCache = nullptr;
    mCompFactors.reset();
}

QString clsImageEditor::GetScaledSize(const QString& sFile, int32_t lContainerW, int32_t lContainerH, int32_t& lWidth,
                                      int32_t& lHeight, int32_t& lUnscaledW, int32_t& lUnscaledH, bool bLimitScaling,
                                      double dLimitFactor)
{
    QString msg;
    quietly([&] {
        msg = GetImageSize(sFile, lWidth, lHeight);
        // Kept before FitToContainer overwrites lWidth and lHeight in place. If the size could not
        // be read, the message is returned and nothing is fitted.
        lUnscaledW = lWidth;
        lUnscaledH = lHeight;
        if (msg.isEmpty())
            FitToContainer(lWidth, lHeight, lContainerW, lContainerH, bLimitScaling, dLimitFactor);
    });
    return msg;
}

QString clsImageEditor::GetImageSize(const QString& sFile, int32_t& lWidth, int32_t& lHeight)
{
    imaging::Picture probe;
    // Works before InitImageEditor too: without a background control a temporary picture reads the
    // file.
    imaging::Picture& pic = mimxBGroundImageCtl ? mimxBGroundImageCtl->Pic() : probe;
    const imaging::KitFileInfo info = pic.FileInformation(sFile);
    lWidth = info.width;
    lHeight = info.height;
    const auto code = static_cast<int16_t>(pic.ResultCode());
    // Both signs are needed for a message. A size that was read counts even with a result code
    // set, and a zero size with code 0 returns an empty message.
    if ((lWidth == 0 || lHeight == 0) && code != 0)
        return QStringLiteral("Could not determine Width or Height for image - ") + sFile + QStringLiteral(". ") +
               GetImagingErrorText(code);
    return {};
}

// Clears what the input and cache controls show; the background control keeps its picture, unlike
// in ReleaseImages.
void clsImageEditor::ResetImageControls()
{
    if (Control* c = mimxInputImageCtl) {
        c->unsetCursor();
        c->ShowCropFrame(false, 0, 0);
        c->Pic().ReleaseImage();
        if (c->HostPictureOn())
            c->ClearHostPicture();
    }
    if (mimxImageCache)
        mimxImageCache->Pic().ReleaseImage();
}

void clsImageEditor::FitPreviewImage()
{
    // In pixels. Both stay 0 when there is no control or picture, and the signal below still goes
    // out, with 0 by 0.
    int32_t shownW = 0, shownH = 0;
    quietly([&] {
        Control* c = mimxInputImageCtl;
        if (!c)
            return;
        const imaging::Picture& pic = c->Pic();
        const int32_t w = pic.Width(), h = pic.Height();
        // Also keeps the divisions by w and h below from meeting a zero.
        if (w < 1 || h < 1 || pic.BitsPerPixel() < 1)
            return;
        // The test compares the picture's extent at its actual size, whatever the
        // control showed before.
        c->SetZoom(1.0);
        c->SetDisplayMode(imaging::kitDisplayActualSize);
        // Extents and preview area are both in twips. A picture that fits in one direction only is
        // scaled down in the other branch.
        if (c->ExtentWidth() < PreviewWidth && c->ExtentHeight() < PreviewHeight) {
            shownW = w;
            shownH = h;
            const int32_t ew = c->ExtentWidth(), eh = c->ExtentHeight();
            // The control takes the picture's size, so that nothing of it is cut off.
            c->MoveTw(PreviewLeft + platform::RoundToInt32((PreviewWidth - ew) / 2.0),
                      PreviewTop + platform::RoundToInt32((PreviewHeight - eh) / 2.0), ew, eh);
        } else {
            c->SetDisplayMode(imaging::kitDisplayFit);
            const double a = double(PreviewWidth) / (double(kTwipsPerPixel) * w);
            const double b = double(PreviewHeight) / (double(kTwipsPerPixel) * h);
            // The smaller ratio makes both sides fit. A picture of 1200 x 800 in an area of 600 x
            // 600 pixels gives 0.5 and 0.75, so it is shown at 600 x 400 and centred with 100
            // pixels above and below.
            const double scale = a < b ? a : b;
            shownW = platform::RoundToInt32(w * scale);
            shownH = platform::RoundToInt32(h * scale);
            const int32_t cw = kTwipsPerPixel * shownW, ch = kTwipsPerPixel * shownH;
            c->MoveTw(PreviewLeft + platform::RoundToInt32((PreviewWidth - cw) / 2.0),
                      PreviewTop + platform::RoundToInt32((PreviewHeight - ch) / 2.0), cw, ch);
        }
    });
    // Events handled here may call the editor again; the sizes are locals, so the signal still
    // carries those of this call.
    Ui().DoEvents();
    emit ImageSizeChange(shownW, shownH);
}

void clsImageEditor::ReleaseImages()
{
    for (Control* c : {mimxInputImageCtl, mimxBGroundImageCtl, mimxImageCache})
        if (c)
            c->Pic().ReleaseImage();
}

bool clsImageEditor::CropToAspect(int32_t& W, int32_t& H, double R, int32_t lAlignment, bool bQuiet)
{
    try {
        const imagegeom::Cut cut = imagegeom::AspectCut(W, H, R, lAlignment);
        // The picture has the wanted shape already, which counts as success.
        if (!cut.apply)
            return true;
        mimxInputImageCtl->Pic().Crop(cut.left, cut.top, cut.width, cut.height);
        Check(mimxInputImageCtl, QStringLiteral("CropToAspect"));
        // Set only after Check has passed, so a failed crop leaves the caller's size as it was.
        W = cut.width;
        H = cut.height;
        return true;
    } catch (const NumberedError&) {
        if (!bQuiet)
            throw;
        return false;
    }
}

int16_t clsImageEditor::GetCropOffset(int32_t lAlignment, int32_t lLength, int32_t lCut) const
{
    return platform::RoundToInt16(imagegeom::CropOffset(lAlignment, lLength, lCut));
}

// The answer is in W and H, which are changed in place; the return value is true in every case.
bool clsImageEditor::FitToContainer(int32_t& W, int32_t& H, int32_t CW, int32_t CH, bool bLimit, double dLimit) const
{
    imagegeom::FitSize(W, H, CW, CH, bLimit, dLimit);
    return true;
}

void clsImageEditor::RaiseImagingError(int32_t lCode, const QString& sOperation, const QString& sDetail) const
{
    imagingcore::RaiseImagingError(lCode, sOperation, sDetail);
}

// Toolkit codes travel as 9000 plus their magnitude; both ends of the range count as imaging
// errors.
bool clsImageEditor::IsImagingError(int32_t lErrNumber) const
{
    const int32_t d = modErrors::GetErrorCode(lErrNumber);
    return d >= 9000 && d <= 9600;
}

int32_t clsImageEditor::GetImagingErrorCode(int32_t lErrNumber) const
{
    const int32_t d = modErrors::GetErrorCode(lErrNumber);
    // Turns the number back into the toolkit's negative code: 9020 gives 20, then -20. A code
    // outside the range is returned unchanged, so callers of Guarded can also get a positive
    // number.
    if (IsImagingError(lErrNumber))
        return static_cast<int32_t>(ToNegative(d - 9000));
    return d;
}

double clsImageEditor::ToNegative(double d) const
{
    return d > 0 ? -d : d;
}

// Call it straight after the operation it is about, since it looks at the picture's last result
// only. The control must not be null.
void clsImageEditor::Check(Control* ctl, const QString& sOperation, const QString& sDetail) const
{
    imagingcore::Check(ctl->Pic(), sOperation, sDetail);
}

bool clsImageEditor::ProcessImage(const QString& sInFile, const QString& sOutFile, clsImageEdits& e, bool bQuiet)
{
    try {
        // The core renders on pictures of its own; the control is required here but is not drawn
        // on.
        if (!mimxInputImageCtl)
            RaiseError(91);
        for (;;) {
            // Each try gets a fresh core, and Make takes the edits by value, so a retry starts
            // from the same settings as the first try.
            const OutputImageResult r = OutputImageCore().Make(sInFile, sOutFile, e);
            if (r.Ok())
                break;
            // Without a user to ask there is no retrying: the failure stands.
            if (!r.DeviceError || !UiInstalled())
                throw NumberedError(r.Number, r.Source, r.Description);
            if (!AskDeviceRetry(r.Number, sOutFile))
                modErrors::RaiseObjErrorEx(kWriteCancelled, QStringLiteral("ProcessImage"),
                                           QStringLiteral("Writing the image file was cancelled: ") + sOutFile);
        }
        ReleaseImages();
        return true;
    } catch (const NumberedError&) {
        // An error passed on to the caller leaves the controls' pictures in place; only success
        // and the quiet failure release them.
        if (!bQuiet)
            throw;
        ReleaseImages();
        return false;
    }
}

bool clsImageEditor::AskDeviceRetry(int32_t lErrNumber, const QString& sFile)
{
    // The pointer in force, perhaps a busy one, is put aside while the question is shown and
    // restored afterwards.
    const int32_t pointer = Ui().MousePointer();
    Ui().SetMousePointer(vbDefault);
    const int32_t answer = gclZqkOrviToolErrors::instance().DirErrors(lErrNumber, sFile, QString(),
                                                                      QStringLiteral("Device Error"), RetryCancel_zqk);
    Ui().SetMousePointer(pointer);
    return answer == Resume_fop;
}
