#pragma once
// One image-size preset of a project ("FullSize", "Large", "Medium", "Small"):
// the box an output image is fitted into, its crop, border, line, drop shadow,
// outer margin and compression, its output folder and the flags that drive the build.
#include "model/clsSettingsObject.h"

#include <QString>
#include <cstdint>

enum eImageSizes : int32_t {
    Full_wv = 1,
    Large_wv = 2,
    Medium_wv = 3,
    Small_wv = 4,
};

enum eCropOptions : int32_t {
    CropToContainerAR = 0,
    CropToReferenceAR = 1,
    CropToRecommendedAR = 2,
};

class clsImageSize : public clsSettingsObject {
public:
    QString Key() const { return m_key; }
    void setKey(const QString& v) { m_key = v; }
    // The compression index the settings view marks as the default position.
    int16_t CompressionIdxDef() const { return 7; }
    int16_t ShadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(int16_t v) { m_shadowOpacity = v; }
    // The ratio the crop uses, by CropOptions (0 for an unknown option).
    double AspectRatio() const;
    // Width by height of the box; 0 unless both sides are in force and ResizeToContainer.
    double ContainerAR() const;
    void setRecommendedAR(double v) { m_recommendedAR = v; }
    double RecommendedAR() const { return m_recommendedAR; }
    void setReferenceAR(double v) { m_referenceAR = v; }
    double ReferenceAR() const { return m_referenceAR; }
    int32_t ImageSizeIdx() const { return m_imageSizeIdx; }
    void setGenerate(bool v) { m_generate = v; }
    bool Generate() const { return m_generate; }
    // True when the preset asks the image pipeline to change the image at all.
    bool EditImage() const;
    void setOutFolder(const QString& v) { m_outFolder = v; }
    // The stored folder with a trailing "/" (empty while no layout is set).
    QString OutFolder() const;
    void setOuterMargin(bool v) { m_outerMargin = v; }
    bool OuterMargin() const { return m_outerMargin; }
    void setResizeToContainer(bool v) { m_resizeToContainer = v; }
    bool ResizeToContainer() const { return m_resizeToContainer; }
    void setCropToAspectRatio(bool v) { m_cropToAspectRatio = v; }
    bool CropToAspectRatio() const { return m_cropToAspectRatio; }
    void setBorder(bool v) { m_border = v; }
    bool Border() const { return m_border; }
    void setLineWidth(int16_t v) { m_lineWidth = v; }
    int16_t LineWidth() const { return m_lineWidth; }
    void setLineColor(int32_t v) { m_lineColor = v; }
    int32_t LineColor() const { return m_lineColor; }
    void setShadow(bool v) { m_shadow = v; }
    bool Shadow() const { return m_shadow; }
    void setBorderWidth(int16_t v) { m_borderWidth = v; }
    int16_t BorderWidth() const { return m_borderWidth; }
    void setCompressionIdx(int16_t v) { m_compressionIdx = v; }
    int16_t CompressionIdx() const { return m_compressionIdx; }
    void setCompressionIdx_Display(int16_t v) { m_compressionIdxDisplay = v; }
    int16_t CompressionIdx_Display() const { return m_compressionIdxDisplay; }
    void setOuterMarginWidth(int16_t v) { m_outerMarginWidth = v; }
    int16_t OuterMarginWidth() const { return m_outerMarginWidth; }
    // The box size in force, or -1 for no limit in that direction.
    int32_t ContainerH() const;
    int32_t ContainerW() const;
    void setContainerH_Display(const QString& v) { m_containerHDisplay = v; }
    QString ContainerH_Display() const { return m_containerHDisplay; }
    void setContainerW_Display(const QString& v) { m_containerWDisplay = v; }
    QString ContainerW_Display() const { return m_containerWDisplay; }
    void setContainerWChecked_Display(bool v) { m_containerWChecked = v; }
    bool ContainerWChecked_Display() const { return m_containerWChecked; }
    void setContainerHChecked_Display(bool v) { m_containerHChecked = v; }
    bool ContainerHChecked_Display() const { return m_containerHChecked; }
    void setCropOptions(int32_t v) { m_cropOptions = v; }
    int32_t CropOptions() const { return m_cropOptions; }
    void setBorderColor(int32_t v) { m_borderColor = v; }
    int32_t BorderColor() const { return m_borderColor; }
    void setBackColor(int32_t v) { m_backColor = v; }
    int32_t BackColor() const { return m_backColor; }
    void setShadowColor(int32_t v) { m_shadowColor = v; }
    int32_t ShadowColor() const { return m_shadowColor; }
    void setShadowBlur(int16_t v) { m_shadowBlur = v; }
    int16_t ShadowBlur() const { return m_shadowBlur; }
    void setShadowVOffset(int16_t v) { m_shadowVOffset = v; }
    int16_t ShadowVOffset() const { return m_shadowVOffset; }
    void setShadowHOffset(int16_t v) { m_shadowHOffset = v; }
    int16_t ShadowHOffset() const { return m_shadowHOffset; }
    void setImageIsDirty(bool v) { m_imageIsDirty = v; }
    bool ImageIsDirty() const { return m_imageIsDirty; }
    void setImageSizeChange(bool v) { m_imageSizeChange = v; }
    bool ImageSizeChange() const { return m_imageSizeChange; }

    // Library-internal.
    void SetImageSizeIdx(int32_t v) { m_imageSizeIdx = v; }
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

protected:
    QString FullSection() const override;

private:
    QString m_key;
    int32_t m_imageSizeIdx = 0;
    QString m_containerWDisplay;
    QString m_containerHDisplay;
    bool m_containerWChecked = false;
    bool m_containerHChecked = false;
    bool m_resizeToContainer = false;
    double m_referenceAR = 0;
    double m_recommendedAR = 0;
    bool m_cropToAspectRatio = false;
    int32_t m_cropOptions = 0;
    int16_t m_compressionIdx = 0;
    int16_t m_compressionIdxDisplay = 0;
    bool m_border = false;
    int16_t m_borderWidth = 0;
    int32_t m_borderColor = 0;
    int16_t m_lineWidth = 0;
    int32_t m_lineColor = 0;
    bool m_shadow = false;
    int32_t m_shadowColor = 0;
    int32_t m_backColor = 0;
    int16_t m_shadowHOffset = 0;
    int16_t m_shadowVOffset = 0;
    int16_t m_shadowBlur = 0;
    int16_t m_shadowOpacity = 0;
    bool m_outerMargin = false;
    int16_t m_outerMarginWidth = 0;
    bool m_generate = false;
    bool m_imageIsDirty = false;
    bool m_imageSizeChange = false;
    QString m_outFolder;
};
