#pragma once
// One source image of a project: where its file is, its name in the output, its
// title and description, and the picture settings the image pipeline applies.
#include "model/modUtilityCode.h"

#include <QString>
#include <cstdint>

class clsImages;

enum eCropAlignment_zqk : int32_t {
    TopLeft_zqk = 0,
    Center_zqk = 1,
    BottomRight_zqk = 2,
};

class clsImage {
public:
    QString Key;

    int16_t LayerNo() const { return m_layerNo; }
    void setLayerNo(int16_t v) { m_layerNo = v; }
    // The list that holds the image; not owned.
    void setParent(clsImages* v) { m_parent = v; }
    clsImages* Parent() const { return m_parent; }
    int32_t ImageType() const { return m_imageType; }
    // True when any picture setting is switched on.
    bool EditImage() const;

    void setDateTaken(const QString& v) { m_dateTaken = v; }
    QString DateTaken() const { return m_dateTaken; }
    void setMirrorHoriz(bool v) { m_mirrorHoriz = v; }
    bool MirrorHoriz() const { return m_mirrorHoriz; }
    void setFlipVert(bool v) { m_flipVert = v; }
    bool FlipVert() const { return m_flipVert; }
    void setRotate(bool v) { m_rotate = v; }
    bool Rotate() const { return m_rotate; }
    void setRotateSelAngle(int16_t v) { m_rotateSelAngle = v; }
    int16_t RotateSelAngle() const { return m_rotateSelAngle; }
    void setCropAlignment(int32_t v) { m_cropAlignment = v; }
    int32_t CropAlignment() const { return m_cropAlignment; }
    void setDescription(const QString& v) { m_description = v; }
    QString Description() const { return m_description; }
    void setTitle(const QString& v) { m_title = v; }
    QString Title() const { return m_title; }
    void setTitleDisplay(const QString& v) { m_titleDisplay = v; }
    QString TitleDisplay() const { return m_titleDisplay; }
    void setTitleFormatted(const QString& v) { m_titleFormatted = v; }
    QString TitleFormatted() const { return m_titleFormatted; }

    // The folder and name of InFullPath.
    QString InFolder() const;
    QString InFilename() const;
    // Stores the path as given and takes FileExt and ImageType from it.
    void setInFullPath(const QString& v);
    // The stored path, a "./" path being read below the project folder.
    QString InFullPath() const;
    QString InFullPathRaw() const { return m_rawPath; }
    QString FileExt() const { return m_fileExt; }
    QString FilenameNoExt() const { return m_nameNoExt; }
    // Stores the name up to its last point; the extension always comes from the source path.
    void setFilename(const QString& v);
    // The name with the source's extension; a source without one keeps the name as given.
    QString Filename() const { return m_fileExt.isEmpty() ? m_name : m_nameNoExt + m_fileExt; }
    // True when the output image is written in another format than its source.
    bool TypeChange() const;
    // The file name of the image in the built output.
    QString FilenameConvt() const;

    void setBrightness(bool v) { m_brightness = v; }
    bool Brightness() const { return m_brightness; }
    // Every picture setting back to the value of a new image (CropAlignment stays).
    void ResetImageLevelEdits();
    void setBrightnessLevel(int16_t v) { m_brightnessLevel = v; }
    int16_t BrightnessLevel() const { return m_brightnessLevel; }
    void setContrast(bool v) { m_contrast = v; }
    bool Contrast() const { return m_contrast; }
    void setContrastLevel(int16_t v) { m_contrastLevel = v; }
    int16_t ContrastLevel() const { return m_contrastLevel; }
    void setColor(bool v) { m_color = v; }
    bool Color() const { return m_color; }
    void setColorRedLevel(int16_t v) { m_colorRedLevel = v; }
    int16_t ColorRedLevel() const { return m_colorRedLevel; }
    void setColorGreenLevel(int16_t v) { m_colorGreenLevel = v; }
    int16_t ColorGreenLevel() const { return m_colorGreenLevel; }
    void setColorBlueLevel(int16_t v) { m_colorBlueLevel = v; }
    int16_t ColorBlueLevel() const { return m_colorBlueLevel; }
    void setSharpen(bool v) { m_sharpen = v; }
    bool Sharpen() const { return m_sharpen; }
    void setSharpenLevel(int16_t v) { m_sharpenLevel = v; }
    int16_t SharpenLevel() const { return m_sharpenLevel; }
    void setGamma(bool v) { m_gamma = v; }
    bool Gamma() const { return m_gamma; }
    void setGammaLevel(float v) { m_gammaLevel = v; }
    float GammaLevel() const { return m_gammaLevel; }
    void setBlackAndWhite(bool v) { m_blackAndWhite = v; }
    bool BlackAndWhite() const { return m_blackAndWhite; }
    void setNegative(bool v) { m_negative = v; }
    bool Negative() const { return m_negative; }

    bool Crop() const { return m_crop; }
    void setCrop(bool v) { m_crop = v; }
    int32_t CropL() const { return m_cropL; }
    void setCropL(int32_t v) { m_cropL = v; }
    int32_t CropT() const { return m_cropT; }
    void setCropT(int32_t v) { m_cropT = v; }
    int32_t CropW() const { return m_cropW; }
    void setCropW(int32_t v) { m_cropW = v; }
    int32_t CropH() const { return m_cropH; }
    void setCropH(int32_t v) { m_cropH = v; }

    // Takes over the picture settings of cImage (not its names, texts, paths,
    // Key or LayerNo).
    void CopyImageEdits(const clsImage& cImage);

private:
    QString projectFolder() const;
    bool convertToJpg() const;

    int16_t m_layerNo = 0;
    clsImages* m_parent = nullptr;
    QString m_name;
    QString m_nameNoExt;
    QString m_fileExt;
    QString m_rawPath;
    int32_t m_imageType = 0;
    QString m_title;
    QString m_description;
    QString m_titleDisplay;
    QString m_titleFormatted;
    QString m_dateTaken;
    int32_t m_cropAlignment = Center_zqk;
    bool m_rotate = false;
    int16_t m_rotateSelAngle = 0;
    bool m_mirrorHoriz = false;
    bool m_flipVert = false;
    bool m_crop = false;
    int32_t m_cropL = 0, m_cropT = 0, m_cropW = 0, m_cropH = 0;
    bool m_brightness = false;
    int16_t m_brightnessLevel = 0;
    bool m_contrast = false;
    int16_t m_contrastLevel = 0;
    bool m_color = false;
    int16_t m_colorRedLevel = 0, m_colorGreenLevel = 0, m_colorBlueLevel = 0;
    bool m_sharpen = false;
    int16_t m_sharpenLevel = 1;
    bool m_gamma = false;
    float m_gammaLevel = 1.0f;
    bool m_blackAndWhite = false;
    bool m_negative = false;
};
