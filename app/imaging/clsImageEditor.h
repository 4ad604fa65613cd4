#pragma once
// The program's one image editor: renders the output images of a build and the
// main window's preview and crop-window pictures by driving three picture
// controls of the main window.
#include "app/imaging/EditorImage.h"
#include "app/imaging/clsImageEdits.h"
#include "platform/imaging/PictureView.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

class clsImageEditor : public QObject {
    Q_OBJECT
public:
    using Control = imaging::PictureView;

    clsImageEditor();
    ~clsImageEditor() override;

    // The three picture controls of the main window.
    Control* mimxInputImageCtl = nullptr;
    Control* mimxImageCache = nullptr;
    Control* mimxBGroundImageCtl = nullptr;

    void SetPreviewArea(int32_t& lLeft, int32_t& lTop, int32_t& lWidth, int32_t& lHeight);
    void InitImageEditor(QWidget* frmOwner, Control* imxInput, Control* imxCache, Control* imxBGround);
    void ClearInputImage();
    QString GetScaledSize(const QString& sFile, int32_t lContainerW, int32_t lContainerH, int32_t& lWidth,
                          int32_t& lHeight, int32_t& lUnscaledW, int32_t& lUnscaledH, bool bLimitScaling,
                          double dLimitFactor);
    QString GetImageSize(const QString& sFile, int32_t& lWidth, int32_t& lHeight);
    void ResetImageControls();
    // Makes an output image through the headless core; a device error while writing
    // is asked about ("Device Error", Retry or Cancel) and a Retry makes it again.
    bool ProcessImage(const QString& sInFile, const QString& sOutFile, clsImageEdits& cEdits, bool bQuiet);
    // Asks about a device error met writing sFile: true for Retry. The build's workers
    // report such failures and the GUI thread asks through this.
    static bool AskDeviceRetry(int32_t lErrNumber, const QString& sFile);
    void ShowCropArea(Control* imxCtl, double dAspectRatio, int32_t lAlignment, bool bQuiet);
    int32_t ShowImage(const EditorImage& cImage);
    bool ImageIsLoaded(const EditorImage& cImage);
    int32_t LoadImage(const EditorImage& cImage, bool& bForce);
    int32_t RotateMirrorFlip(const EditorImage& cImage);
    int32_t LoadCropImage(Control*& imxTarget, const EditorImage& cImage);
    // The next load reads the source again (the crop window opening on an image whose settings changed).
    void ResetPreparedImage() { ClearOpFlags(); }
    int32_t MirrorPreview(const EditorImage& cImage);
    int32_t FlipPreview(const EditorImage& cImage);
    int32_t AdjBrightnessContrastAndColor(const EditorImage& cImage);
    int32_t GammaPreview(const EditorImage& cImage);
    int32_t SharpenPreview(const EditorImage& cImage);
    void PeekWithOutColorAdj(const EditorImage& cImage, bool bPeek);
    // The image at its photo's own pixels with all its settings applied, for the zoom
    // window; photoSize is the size of the photo the picture shows (larger than the
    // picture for a photo too large to hold whole). A null image when it cannot be loaded.
    QImage FullSizePicture(const EditorImage& cImage, QSize& photoSize);
    int32_t InputImageWidth() const { return mlInputWidth; }
    int32_t InputImageHeight() const { return mlInputHeight; }

    int32_t PreviewLeft = 0, PreviewTop = 0, PreviewWidth = 0, PreviewHeight = 0;

signals:
    void ImageSizeChange(int32_t lWidth, int32_t lHeight);
    // The preview area grew past the one the shown picture was decoded reduced for: the
    // image is to be shown again.
    void PreviewAreaGrew();

private:
    void ReleaseObjects();
    void FitPreviewImage();
    void ReleaseImages();
    bool CropToAspect(int32_t& W, int32_t& H, double R, int32_t lAlignment, bool bQuiet);
    int16_t GetCropOffset(int32_t lAlignment, int32_t lLength, int32_t lCut) const;
    bool FitToContainer(int32_t& W, int32_t& H, int32_t CW, int32_t CH, bool bLimit, double dLimit) const;
    void PrepareImageCache(int32_t lMode, const EditorImage& cImage);
    // The box the preview loads the image's photo into: the photo at the scale the panel
    // shows it, cropped and turned as the image is.
    QSize PreviewBound(const EditorImage& cImage) const;
    // The image's settings on a loaded picture, those the mode leaves to its own step left out.
    void ApplyEdits(Control* ctl, int32_t lMode, const EditorImage& cImage);
    void Rotate2(Control* ctl, const EditorImage& cImage);
    void Crop2(Control* ctl, const EditorImage& cImage);
    void Mirror2(Control* ctl, const EditorImage& cImage);
    void Flip2(Control* ctl, const EditorImage& cImage);
    void AdjBrightnessContrastAndColor2(Control* ctl, const EditorImage& cImage);
    void Gamma2(Control* ctl, const EditorImage& cImage);
    void Sharpen2(Control* ctl, const EditorImage& cImage);
    void ReapplyColorAdj(const EditorImage& cImage);
    void ShowPeekImage(bool bPeek);
    void ClearOpFlags();
    void SetOpFlag(int32_t lMode);
    [[noreturn]] void RaiseImagingError(int32_t lCode, const QString& sOperation, const QString& sDetail) const;
    bool IsImagingError(int32_t lErrNumber) const;
    int32_t GetImagingErrorCode(int32_t lErrNumber) const;
    double ToNegative(double d) const;

    // Raises the imaging error of the control's last result when it failed.
    void Check(Control* ctl, const QString& sOperation, const QString& sDetail = {}) const;
    // A drawing operation of the preview: 0, or the toolkit code of the error raised.
    int32_t Guarded(const std::function<void()>& work);
    void CopyCacheTo(Control* ctl);

    QPointer<QWidget> mfrmOwner;
    std::unique_ptr<clsCompFactors> mCompFactors;
    bool mbBusy = false;
    bool OpPrepared[9] = {};
    QString msImageKey;
    int32_t mlInputWidth = 0, mlInputHeight = 0;
    // The preview area (pixels) the cached picture was decoded reduced for; empty when it
    // holds the photo's own pixels.
    QSize mLoadedForArea;
};
