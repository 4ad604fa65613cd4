/*
 * Loads, stores and answers questions about one image-size preset, chosen by m_imageSizeIdx.
 * ReadImpl first sets the build flags by mode, then fills the other settings from the store,
 * falling back on the kPresets row of that number; WriteImpl puts them back under the same names.
 * The queries work on these fields: ContainerW and ContainerH turn box text and tick into a size,
 * ContainerAR divides the two, and AspectRatio picks between that result and the two stored
 * ratios. The number has to be set before reading or writing, because it selects the row and the
 * section name.
 */
#include "model/clsImageSize.h"

#include "model/clsSelImageSize.h"
#include "tools/clsFileTool.h"

using namespace modPropertyIO;

namespace {

// The built-in defaults that differ between the presets (a box text of -1 is empty).
struct PresetDefaults {
    int32_t targetW, targetH;
    bool crop;
    // compIdx fills the index that EditImage tests, compIdxDisp the separate display index.
    // FullSize has 0 and 1, so its display index alone does not make EditImage true.
    int16_t compIdx, compIdxDisp;
    bool border;
    int16_t borderW, lineW;
    bool shadow;
};

// Row n - 1 belongs to number n, so the rows have to keep the order of eImageSizes: Small_wv = 4
// reads kPresets[3].
constexpr PresetDefaults kPresets[] = {
    {-1, -1, false, 0, 1, false, 0, 0, false},     // FullSize
    {1680, 1680, false, 7, 7, false, 4, 1, false}, // Large
    {600, 390, false, 7, 7, false, 4, 1, false},   // Medium
    {240, 240, true, 7, 7, true, 4, 1, true},      // Small
};

// Each of these values repeats one byte three times, so it reads the same in RGB and BGR order.
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kLineGrey = 0xA9A9A9;
constexpr int32_t kShadowGrey = 0x8F8F8F;

} // namespace

double clsImageSize::ContainerAR() const
{
    const int32_t h = ContainerH();
    const int32_t w = ContainerW();
    // A side without a limit is -1 and fails this test too, so the division below never meets a
    // zero or negative side.
    if (h < 1 || w < 1 || !m_resizeToContainer)
        return 0;
    // Both sides are converted first because integer division would drop the fraction: 600 by 390
    // gives about 1.54, not 1.
    return static_cast<double>(w) / static_cast<double>(h);
}

double clsImageSize::AspectRatio() const
{
    // m_cropToAspectRatio is not consulted, so a ratio can come back while cropping is switched
    // off.
    switch (m_cropOptions) {
    case CropToContainerAR: return ContainerAR();
    case CropToReferenceAR: return m_referenceAR;
    case CropToRecommendedAR: return m_recommendedAR;
    default: return 0;
    }
}

bool clsImageSize::EditImage() const
{
    // Widths and colours do not count by themselves: a border width of 4 with m_border false asks
    // for no edit. With the table defaults FullSize gives false, while Large gives true through
    // its compression index of 7.
    return m_compressionIdx > 0 || m_outerMargin || m_resizeToContainer || m_border || m_shadow || m_cropToAspectRatio;
}

QString clsImageSize::OutFolder() const
{
    return m_outFolder.isEmpty() ? QString() : clsFileTool::instance().PreparePath(m_outFolder);
}

int32_t clsImageSize::ContainerH() const
{
    return modBoxSize::BoxDimension(m_containerHDisplay, m_containerHChecked);
}
int32_t clsImageSize::ContainerW() const
{
    return modBoxSize::BoxDimension(m_containerWDisplay, m_containerWChecked);
}

QString clsImageSize::FullSection() const
{
    // Large_wv gives "PIS2". The name depends on the number alone, so setKey does not change it.
    return QStringLiteral("PIS%1").arg(m_imageSizeIdx);
}

void clsImageSize::ReadImpl(abiPropertyIO& s, int32_t mode)
{
    // Only project mode reads the flags from the store. Own defaults leave m_generate and
    // m_imageSizeChange as they were, and a mode not listed leaves all three.
    switch (mode) {
    case enuModeNewProject: m_generate = m_imageIsDirty = m_imageSizeChange = false; break;
    case enuModeProject:
        m_generate = ReadBoolean(s, QStringLiteral("Generate"), false);
        m_imageIsDirty = ReadBoolean(s, QStringLiteral("IsDirty"), false);
        m_imageSizeChange = ReadBoolean(s, QStringLiteral("SizeChg"), false);
        break;
    case enuModeOwnDefaults: m_imageIsDirty = true; break;
    case enuModeAllDefaults:
        m_generate = false;
        m_imageIsDirty = true;
        break;
    default: break;
    }
    // This stands after the switch so that an object without a preset number still gets its flags;
    // it also keeps the table index below in range.
    if (m_imageSizeIdx < 1 || m_imageSizeIdx > 4)
        return;
    const PresetDefaults& d = kPresets[m_imageSizeIdx - 1];
    const bool full = m_imageSizeIdx == Full_wv;

    m_containerWDisplay = full ? ReadString(s, QStringLiteral("TargetW"), QString())
                               : ReadNumberText(s, QStringLiteral("TargetW"), d.targetW);
    m_containerHDisplay = full ? ReadString(s, QStringLiteral("TargetH"), QString())
                               : ReadNumberText(s, QStringLiteral("TargetH"), d.targetH);
    // The box texts have to be read before this, since they supply the defaults of the ticks,
    // which in turn supply the default of m_resizeToContainer. Medium with nothing stored gets 600
    // and 390, so both ticks and the resize become true. For FullSize all three default to false,
    // even when a size is stored.
    const bool w = !full && modBoxSize::ParseBoxText(m_containerWDisplay) > 0;
    const bool h = !full && modBoxSize::ParseBoxText(m_containerHDisplay) > 0;
    m_containerWChecked = ReadBoolean(s, QStringLiteral("bTargetW"), w);
    m_containerHChecked = ReadBoolean(s, QStringLiteral("bTargetH"), h);
    m_resizeToContainer =
        ReadBoolean(s, QStringLiteral("ResizeToTarget"), !full && (m_containerWChecked || m_containerHChecked));
    m_referenceAR = ReadDouble(s, QStringLiteral("ReferenceAR"), 1.0);
    m_recommendedAR = ReadDouble(s, QStringLiteral("SuggestedAR"), 1.0);
    m_cropToAspectRatio = ReadBoolean(s, QStringLiteral("bCrop"), d.crop);
    m_cropOptions = ReadLong(s, QStringLiteral("CropOpt"), CropToRecommendedAR);
    m_compressionIdx = ReadInteger(s, QStringLiteral("CompIdx"), d.compIdx);
    m_compressionIdxDisplay = ReadInteger(s, QStringLiteral("CompIdxDisp"), d.compIdxDisp);
    m_border = ReadBoolean(s, QStringLiteral("bBorder"), d.border);
    m_borderWidth = ReadInteger(s, QStringLiteral("BorderW"), d.borderW);
    m_borderColor = ReadLong(s, QStringLiteral("BorderColor"), kWhite);
    m_lineWidth = ReadInteger(s, QStringLiteral("LineW"), d.lineW);
    m_lineColor = ReadLong(s, QStringLiteral("LineColor"), kLineGrey);
    m_shadow = ReadBoolean(s, QStringLiteral("bShadow"), d.shadow);
    m_shadowColor = ReadLong(s, QStringLiteral("ShadowColor"), kShadowGrey);
    m_backColor = ReadLong(s, QStringLiteral("BackColor"), kWhite);
    m_shadowHOffset = ReadInteger(s, QStringLiteral("ShadowXOSet"), 3);
    m_shadowVOffset = ReadInteger(s, QStringLiteral("ShadowYOSet"), 3);
    m_shadowBlur = ReadInteger(s, QStringLiteral("ShadowBlur"), 10);
    m_shadowOpacity = ReadInteger(s, QStringLiteral("ShadowOpacity"), 45);
    m_outerMargin = ReadBoolean(s, QStringLiteral("bOutMargin"), false);
    m_outerMarginWidth = ReadInteger(s, QStringLiteral("OutMarginW"), 0);
}

void clsImageSize::WriteImpl(abiPropertyIO& s, int32_t mode)
{
    if (mode == enuModeProject) {
        s.WriteProperty(QStringLiteral("Generate"), Variant(m_generate));
        s.WriteProperty(QStringLiteral("IsDirty"), Variant(m_imageIsDirty));
        s.WriteProperty(QStringLiteral("SizeChg"), Variant(m_imageSizeChange));
    }
    if (m_imageSizeIdx < 1 || m_imageSizeIdx > 4)
        return;
    // These names have to match those in ReadImpl; one changed on a single side would make the
    // next read fall back on its default. m_outFolder and m_key are not written, so they have to
    // be set again after a load.
    s.WriteProperty(QStringLiteral("TargetW"), Variant(m_containerWDisplay));
    s.WriteProperty(QStringLiteral("TargetH"), Variant(m_containerHDisplay));
    s.WriteProperty(QStringLiteral("bTargetW"), Variant(m_containerWChecked));
    s.WriteProperty(QStringLiteral("bTargetH"), Variant(m_containerHChecked));
    s.WriteProperty(QStringLiteral("ResizeToTarget"), Variant(m_resizeToContainer));
    s.WriteProperty(QStringLiteral("ReferenceAR"), Variant(m_referenceAR));
    s.WriteProperty(QStringLiteral("SuggestedAR"), Variant(m_recommendedAR));
    s.WriteProperty(QStringLiteral("bCrop"), Variant(m_cropToAspectRatio));
    s.WriteProperty(QStringLiteral("CropOpt"), Variant(m_cropOptions));
    s.WriteProperty(QStringLiteral("CompIdx"), Variant(m_compressionIdx));
    s.WriteProperty(QStringLiteral("CompIdxDisp"), Variant(m_compressionIdxDisplay));
    s.WriteProperty(QStringLiteral("bBorder"), Variant(m_border));
    s.WriteProperty(QStringLiteral("BorderW"), Variant(m_borderWidth));
    s.WriteProperty(QStringLiteral("BorderColor"), Variant(m_borderColor));
    s.WriteProperty(QStringLiteral("LineW"), Variant(m_lineWidth));
    s.WriteProperty(QStringLiteral("LineColor"), Variant(m_lineColor));
    s.WriteProperty(QStringLiteral("bShadow"), Variant(m_shadow));
    s.WriteProperty(QStringLiteral("ShadowColor"), Variant(m_shadowColor));
    s.WriteProperty(QStringLiteral("BackColor"), Variant(m_backColor));
    s.WriteProperty(QStringLiteral("ShadowXOSet"), Variant(m_shadowHOffset));
    s.WriteProperty(QStringLiteral("ShadowYOSet"), Variant(m_shadowVOffset));
    s.WriteProperty(QStringLiteral("ShadowBlur"), Variant(m_shadowBlur));
    s.WriteProperty(QStringLiteral("ShadowOpacity"), Variant(m_shadowOpacity));
    s.WriteProperty(QStringLiteral("bOutMargin"), Variant(m_outerMargin));
    s.WriteProperty(QStringLiteral("OutMarginW"), Variant(m_outerMarginWidth));
}
