/*
 * Gives the image editor a read-only view of one picture's edit settings, so that it need not know
 * where they are stored. The abstract class sets out the questions, and the second class answers
 * them from plain fields that its owner fills in directly. Most edits consist of a switch and one
 * or more values, which are read through separate calls and are not checked against each other.
 */
#pragma once
// The picture settings of one project image, as the image editor reads them for
// the preview and the crop window. The project model's image offers them.
#include <QString>
#include <cstdint>

// A switch does not alter its values: with Rotate false, the angle may still hold an earlier
// setting. Code that applies an edit therefore has to ask for the switch first.
class EditorImage {
public:
    // Virtual, so that an implementation can be destroyed through a pointer to this class.
    virtual ~EditorImage() = default;
    virtual QString InFullPath() const = 0;
    virtual QString Key() const = 0;
    virtual bool Crop() const = 0;
    // The rectangle is signed, so a left or top edge before the picture's origin can be expressed.
    virtual int32_t CropL() const = 0;
    virtual int32_t CropT() const = 0;
    virtual int32_t CropW() const = 0;
    virtual int32_t CropH() const = 0;
    virtual bool Negative() const = 0;
    virtual bool BlackAndWhite() const = 0;
    virtual bool Rotate() const = 0;
    virtual int16_t RotateSelAngle() const = 0;
    virtual bool MirrorHoriz() const = 0;
    virtual bool FlipVert() const = 0;
    virtual bool Brightness() const = 0;
    virtual int16_t BrightnessLevel() const = 0;
    virtual bool Contrast() const = 0;
    virtual int16_t ContrastLevel() const = 0;
    virtual bool Color() const = 0;
    virtual int16_t ColorRedLevel() const = 0;
    virtual int16_t ColorGreenLevel() const = 0;
    virtual int16_t ColorBlueLevel() const = 0;
    virtual bool Sharpen() const = 0;
    virtual int16_t SharpenLevel() const = 0;
    virtual bool Gamma() const = 0;
    virtual float GammaLevel() const = 0;
};

// Plain stored settings (tests, and callers without a project image at hand).
class EditorImageValues : public EditorImage {
public:
    // The fields are public and the getters return them unchanged, so any range check is up to
    // whoever fills them.
    QString sInFullPath, sKey;
    // All switches start off, so a fresh object asks for no edits.
    bool bCrop = false, bNegative = false, bBlackAndWhite = false, bRotate = false, bMirrorHoriz = false,
         bFlipVert = false, bBrightness = false, bContrast = false, bColor = false, bSharpen = false, bGamma = false;
    int32_t lCropL = 0, lCropT = 0, lCropW = 0, lCropH = 0;
    // The sharpen level starts at 1, unlike the other levels, so switching sharpening on alone
    // already yields a non-zero level.
    int16_t iRotateSelAngle = 0, iBrightnessLevel = 0, iContrastLevel = 0, iColorRedLevel = 0, iColorGreenLevel = 0,
            iColorBlueLevel = 0, iSharpenLevel = 1;
    // A gamma of 1 leaves the tones unchanged.
    float fGammaLevel = 1.0f;

    QString InFullPath() const override { return sInFullPath; }
    QString Key() const override { return sKey; }
    bool Crop() const override { return bCrop; }
    int32_t CropL() const override { return lCropL; }
    int32_t CropT() const override { return lCropT; }
    int32_t CropW() const override { return lCropW; }
    int32_t CropH() const override { return lCropH; }
    bool Negative() const override { return bNegative; }
    bool BlackAndWhite() const override { return bBlackAndWhite; }
    bool Rotate() const override { return bRotate; }
    int16_t RotateSelAngle() const override { return iRotateSelAngle; }
    bool MirrorHoriz() const override { return bMirrorHoriz; }
    bool FlipVert() const override { return bFlipVert; }
    bool Brightness() const override { return bBrightness; }
    int16_t BrightnessLevel() const override { return iBrightnessLevel; }
    bool Contrast() const override { return bContrast; }
    int16_t ContrastLevel() const override { return iContrastLevel; }
    bool Color() const override { return bColor; }
    int16_t ColorRedLevel() const override { return iColorRedLevel; }
    int16_t ColorGreenLevel() const override { return iColorGreenLevel; }
    int16_t ColorBlueLevel() const override { return iColorBlueLevel; }
    bool Sharpen() const override { return bSharpen; }
    int16_t SharpenLevel() const override { return iSharpenLevel; }
    bool Gamma() const override { return bGamma; }
    float GammaLevel() const override { return fGammaLevel; }
};
