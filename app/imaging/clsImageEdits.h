/*
 * Carries the settings for producing one picture as plain values, from the model's side to
 * whatever applies them. A clsImageEdits holds the switches and levels, and reaches the decoration
 * through a shared clsBorderEffects that it creates on demand. The setters store what they get and
 * do not look at other fields, so they can be called in any order; only three decoration setters
 * limit their value. clsCompFactors stands apart from the list: it is filled on construction and
 * then looked up by index.
 */
#pragma once
// The edit list of one output image (clsImageEdits), its decoration settings
// (clsBorderEffects) and the table of JPEG compression factors (clsCompFactors).
#include <QString>
#include <cstdint>
#include <memory>

class clsImage;
class clsImageSize;
class clsProject;

// Settings for border, line, shadow and button look. The switches (Border, LineBorder,
// CreateShadow, Buttonize) are independent of the measures beside them: setting a width or colour
// does not turn its part on, and turning a part off keeps its values.
class clsBorderEffects {
public:
    int32_t ButtonLightSource() const { return m_ButtonLightSource; }
    void setButtonLightSource(int32_t v) { m_ButtonLightSource = v; }
    int32_t LineColor() const { return m_LineColor; }
    void setLineColor(int32_t v) { m_LineColor = v; }
    int16_t LineWidth() const { return m_LineWidth; }
    // Stores the width only. LineBorder is a separate switch, so a caller that derives it from the
    // width has to set both, as OutputImageEdits does.
    void setLineWidth(int16_t v) { m_LineWidth = v; }
    int32_t LineStyle() const { return m_LineStyle; }
    void setLineStyle(int32_t v) { m_LineStyle = v; }
    int32_t BackgroundColor() const { return m_BackgroundColor; }
    void setBackgroundColor(int32_t v) { m_BackgroundColor = v; }
    int32_t ShadowColor() const { return m_ShadowColor; }
    void setShadowColor(int32_t v) { m_ShadowColor = v; }
    int16_t ShadowOffsetX() const { return m_ShadowOffsetX; }
    // Not clamped, because a negative offset is meaningful: it throws the shadow to the left, and
    // for ShadowOffsetY upwards.
    void setShadowOffsetX(int16_t v) { m_ShadowOffsetX = v; }
    int16_t ShadowOffsetY() const { return m_ShadowOffsetY; }
    void setShadowOffsetY(int16_t v) { m_ShadowOffsetY = v; }
    int16_t ShadowBlur() const { return m_ShadowBlur; }
    // Out-of-range values are pulled to 0..10 without an error, so reading back may give another
    // number than was set: 15 reads as 10.
    void setShadowBlur(int16_t v) { m_ShadowBlur = clamp(v, 10); }
    int16_t ShadowOpacity() const { return m_ShadowOpacity; }
    // Limited to 0..100 in the same silent way: 250 reads as 100.
    void setShadowOpacity(int16_t v) { m_ShadowOpacity = clamp(v, 100); }
    int16_t OuterMargin() const { return m_OuterMargin; }
    void setOuterMargin(int16_t v) { m_OuterMargin = v; }
    bool CreateShadow() const { return m_CreateShadow; }
    void setCreateShadow(bool v) { m_CreateShadow = v; }
    bool Border() const { return m_Border; }
    void setBorder(bool v) { m_Border = v; }
    bool LineBorder() const { return m_LineBorder; }
    void setLineBorder(bool v) { m_LineBorder = v; }
    int16_t ButtonStyle() const { return m_ButtonStyle; }
    void setButtonStyle(int16_t v) { m_ButtonStyle = v; }
    int32_t ButtonEdgeWidth() const { return m_ButtonEdgeWidth; }
    void setButtonEdgeWidth(int32_t v) { m_ButtonEdgeWidth = v; }
    int16_t ButtonEdgeOpacity() const { return m_ButtonEdgeOpacity; }
    // Shares the 0..100 range of ShadowOpacity; -1 is stored as 0.
    void setButtonEdgeOpacity(int16_t v) { m_ButtonEdgeOpacity = clamp(v, 100); }
    bool Buttonize() const { return m_Buttonize; }
    void setButtonize(bool v) { m_Buttonize = v; }
    int32_t BorderWidth() const { return m_BorderWidth; }
    void setBorderWidth(int32_t v) { m_BorderWidth = v; }
    int32_t BorderColor() const { return m_BorderColor; }
    void setBorderColor(int32_t v) { m_BorderColor = v; }

private:
    // Limits v to 0..hi, both ends included. With hi = 10, -3 gives 0, 7 stays 7 and 15 gives 10.
    // The lower end is fixed at 0, so this does not suit a setting that may be negative. The cast
    // on 0 keeps the inner result an int16_t.
    static int16_t clamp(int16_t v, int16_t hi) { return v < 0 ? int16_t(0) : v > hi ? hi : v; }

    int32_t m_ButtonLightSource = 3;
    int32_t m_LineColor = 0;
    // Already 1 while m_LineBorder is false, so switching the line on without setting a width
    // gives a thin line.
    int16_t m_LineWidth = 1;
    int32_t m_LineStyle = 1;
    int32_t m_BackgroundColor = 0xFFFFFF;
    int32_t m_ShadowColor = 0;
    // The offsets, blur and opacity start at usable values, so setCreateShadow(true) alone is
    // enough to describe a complete shadow.
    int16_t m_ShadowOffsetX = 4;
    int16_t m_ShadowOffsetY = 4;
    int16_t m_ShadowBlur = 2;
    int16_t m_ShadowOpacity = 50;
    int16_t m_OuterMargin = 0;
    bool m_CreateShadow = false;
    bool m_Border = false;
    bool m_LineBorder = false;
    int16_t m_ButtonStyle = 1;
    int32_t m_ButtonEdgeWidth = 10;
    // The setter's clamp does not run for initial values, so a changed default must be kept within
    // 0..100 by hand; the same goes for the shadow's blur and opacity.
    int16_t m_ButtonEdgeOpacity = 25;
    bool m_Buttonize = false;
    int32_t m_BorderWidth = 0;
    int32_t m_BorderColor = 0xFFFFFF;
};

// One picture's edits as switches with separate levels. A level is kept even while its switch is
// off, so a reader has to test the switch first: BrightnessLevel says nothing about whether
// Brightness applies. Copying the object copies the plain fields, but the copies share one border
// object once it exists.
class clsImageEdits {
public:
    bool Crop() const { return m_Crop; }
    void setCrop(bool v) { m_Crop = v; }
    int32_t CropL() const { return m_CropL; }
    void setCropL(int32_t v) { m_CropL = v; }
    int32_t CropT() const { return m_CropT; }
    void setCropT(int32_t v) { m_CropT = v; }
    int32_t CropW() const { return m_CropW; }
    void setCropW(int32_t v) { m_CropW = v; }
    int32_t CropH() const { return m_CropH; }
    void setCropH(int32_t v) { m_CropH = v; }
    bool ConvertToJpeg() const { return m_ConvertToJpeg; }
    void setConvertToJpeg(bool v) { m_ConvertToJpeg = v; }
    int32_t ImageType() const { return m_ImageType; }
    void setImageType(int32_t v) { m_ImageType = v; }
    int32_t ThumbnailLoad() const { return m_ThumbnailLoad; }
    void setThumbnailLoad(int32_t v) { m_ThumbnailLoad = v; }
    bool CropToContainer() const { return m_CropToContainer; }
    void setCropToContainer(bool v) { m_CropToContainer = v; }
    bool ResizeToContainer() const { return m_ResizeToContainer; }
    void setResizeToContainer(bool v) { m_ResizeToContainer = v; }
    bool LimitScaling() const { return m_LimitScaling; }
    void setLimitScaling(bool v) { m_LimitScaling = v; }
    double ScalingLimitPercent() const { return m_ScalingLimitPercent; }
    // Stored as given, with no conversion. The default is 1.0 and not 100, so writer and reader
    // have to agree on the same unit.
    void setScalingLimitPercent(double v) { m_ScalingLimitPercent = v; }
    bool CropToAspectRatio() const { return m_CropToAspectRatio; }
    void setCropToAspectRatio(bool v) { m_CropToAspectRatio = v; }
    bool ScaleToContainer() const { return m_ScaleToContainer; }
    void setScaleToContainer(bool v) { m_ScaleToContainer = v; }
    bool Mirror() const { return m_Mirror; }
    void setMirror(bool v) { m_Mirror = v; }
    bool Flip() const { return m_Flip; }
    void setFlip(bool v) { m_Flip = v; }
    bool Rotate() const { return m_Rotate; }
    void setRotate(bool v) { m_Rotate = v; }
    int16_t RotateAngle() const { return m_RotateAngle; }
    // Takes degrees, as OutputImageEdits multiplies its quarter turns by 90 before calling. Rotate
    // is a separate switch and is not derived from the angle.
    void setRotateAngle(int16_t v) { m_RotateAngle = v; }
    double AspectRatio() const { return m_AspectRatio; }
    void setAspectRatio(double v) { m_AspectRatio = v; }
    int32_t ContainerW() const { return m_ContainerW; }
    void setContainerW(int32_t v) { m_ContainerW = v; }
    int32_t ContainerH() const { return m_ContainerH; }
    void setContainerH(int32_t v) { m_ContainerH = v; }
    // The first read creates the settings with their defaults and keeps them.
    std::shared_ptr<clsBorderEffects> Border()
    {
        // Creation is put off until someone asks, so this getter changes the object and cannot be
        // called on a const clsImageEdits.
        if (!m_Border)
            m_Border = std::make_shared<clsBorderEffects>();
        // Hands out shared ownership of the held object, not a copy: changes made through the
        // result show up in this edit list and in any copy that shares it.
        return m_Border;
    }
    // Replaces the held object; pointers handed out earlier keep the old one alive but no longer
    // affect this list. Passing null drops the settings, and the next Border() read starts again
    // from defaults.
    void setBorder(std::shared_ptr<clsBorderEffects> v) { m_Border = std::move(v); }
    bool AddBorderEffects() const { return m_AddBorderEffects; }
    void setAddBorderEffects(bool v) { m_AddBorderEffects = v; }
    int16_t CompressionIdx() const { return m_CompressionIdx; }
    // No range check here. The factor table covers 0..127, and a lookup in clsCompFactors raises
    // the error for an index outside it.
    void setCompressionIdx(int16_t v) { m_CompressionIdx = v; }
    int32_t CropAlignment() const { return m_CropAlignment; }
    void setCropAlignment(int32_t v) { m_CropAlignment = v; }
    bool Brightness() const { return m_Brightness; }
    void setBrightness(bool v) { m_Brightness = v; }
    int16_t BrightnessLevel() const { return m_BrightnessLevel; }
    void setBrightnessLevel(int16_t v) { m_BrightnessLevel = v; }
    bool Contrast() const { return m_Contrast; }
    void setContrast(bool v) { m_Contrast = v; }
    int16_t ContrastLevel() const { return m_ContrastLevel; }
    void setContrastLevel(int16_t v) { m_ContrastLevel = v; }
    bool Color() const { return m_Color; }
    void setColor(bool v) { m_Color = v; }
    int16_t ColorRedLevel() const { return m_ColorRedLevel; }
    void setColorRedLevel(int16_t v) { m_ColorRedLevel = v; }
    int16_t ColorGreenLevel() const { return m_ColorGreenLevel; }
    void setColorGreenLevel(int16_t v) { m_ColorGreenLevel = v; }
    int16_t ColorBlueLevel() const { return m_ColorBlueLevel; }
    void setColorBlueLevel(int16_t v) { m_ColorBlueLevel = v; }
    bool Sharpen() const { return m_Sharpen; }
    void setSharpen(bool v) { m_Sharpen = v; }
    int16_t SharpenLevel() const { return m_SharpenLevel; }
    void setSharpenLevel(int16_t v) { m_SharpenLevel = v; }
    bool Gamma() const { return m_Gamma; }
    void setGamma(bool v) { m_Gamma = v; }
    float GammaLevel() const { return m_GammaLevel; }
    void setGammaLevel(float v) { m_GammaLevel = v; }
    bool Negative() const { return m_Negative; }
    void setNegative(bool v) { m_Negative = v; }
    bool BlackAndWhite() const { return m_BlackAndWhite; }
    void setBlackAndWhite(bool v) { m_BlackAndWhite = v; }

private:
    bool m_Crop = false;
    // The rectangle is left, top, width and height, not two corners. It is empty by default and
    // has meaning only together with m_Crop.
    int32_t m_CropL = 0, m_CropT = 0, m_CropW = 0, m_CropH = 0;
    bool m_ConvertToJpeg = false;
    int32_t m_ImageType = 0;
    int32_t m_ThumbnailLoad = 0;
    bool m_CropToContainer = false;
    bool m_ResizeToContainer = false;
    bool m_LimitScaling = false;
    double m_ScalingLimitPercent = 1.0;
    bool m_CropToAspectRatio = false;
    bool m_ScaleToContainer = false;
    bool m_Mirror = false;
    bool m_Flip = false;
    bool m_Rotate = false;
    int16_t m_RotateAngle = 0;
    // 0.0 means no ratio has been chosen; the geometry tests expect AspectCut to make no cut for 0
    // or a negative ratio.
    double m_AspectRatio = 0.0;
    int32_t m_ContainerW = 0, m_ContainerH = 0;
    // Null until the first Border() call or a setBorder with an object, so code inside the class
    // should go through Border() and not use the member directly.
    std::shared_ptr<clsBorderEffects> m_Border;
    bool m_AddBorderEffects = false;
    int16_t m_CompressionIdx = 0;
    // Starts at 1, not 0; in the AspectCut tests 1 is the centred position and 0 the left or top
    // edge.
    int32_t m_CropAlignment = 1;
    bool m_Brightness = false;
    int16_t m_BrightnessLevel = 0;
    bool m_Contrast = false;
    int16_t m_ContrastLevel = 0;
    bool m_Color = false;
    int16_t m_ColorRedLevel = 0, m_ColorGreenLevel = 0, m_ColorBlueLevel = 0;
    bool m_Sharpen = false;
    int16_t m_SharpenLevel = 1;
    bool m_Gamma = false;
    // 1.0 is the neutral gamma; 0 would not be, unlike the brightness and contrast levels around
    // it.
    float m_GammaLevel = 1.0f;
    bool m_Negative = false;
    bool m_BlackAndWhite = false;
};

// The edits of a project image's output in one image size, under the project's
// options: the one translation of the model's picture settings into an edit list.
clsImageEdits OutputImageEdits(const clsImage& cImage, const clsImageSize& cImageSize, const clsProject& cProject);

// The JPEG compression factors of the compression indexes 0..127.
class clsCompFactors {
public:
    // Fills the table at once, so a lookup is valid on any constructed object.
    clsCompFactors() { GetDefCompFactors(); }
    // Writes every row with fixed values, so calling it again restores the same table.
    void GetDefCompFactors();
    // Raise 9 (subscript out of range) for an index outside 0..127.
    int16_t LumFactor(int16_t& Index) const;
    // Index is only read, but the non-const reference means a caller must pass an int16_t
    // variable; a literal, a const or an int does not compile.
    int16_t ChromFactor(int16_t& Index) const;
    // Must stay one below the size of m_rows: row() checks against these bounds and not against
    // the array itself.
    int16_t UpBound() const { return 127; }
    int16_t LowBound() const { return 0; }

private:
    struct Row {
        int16_t idx, lum, chrom;
    };
    // Returns a reference into this object's table, so it must not outlive the object.
    const Row& row(int16_t i) const;
    Row m_rows[128] = {};
};
