/*
 * Turns the model's picture, size and project settings into one flat edit list, and fills and
 * reads the table of JPEG factors. OutputImageEdits starts from a default clsImageEdits and copies
 * in three groups: project and size options, decoration through the border object the list holds,
 * then the turns, corrections and crop of the picture itself. Both factor lookups go through
 * row(), which checks the index before it touches the array.
 */
#include "app/imaging/clsImageEdits.h"

#include "model/clsImage.h"
#include "model/clsImageSize.h"
#include "model/clsProject.h"
#include "platform/core/NumberedError.h"

void clsCompFactors::GetDefCompFactors()
{
    m_rows[0] = {0, 0, 0};
    m_rows[1] = {1, 2, 4};
    // Builds on the row before, so row 1 must be set first: row 2 becomes 4 and 6, row 126 becomes
    // 252 and 254.
    for (int16_t i = 2; i <= 126; ++i)
        m_rows[i] = {i, int16_t(m_rows[i - 1].lum + 2), int16_t(m_rows[i - 1].chrom + 2)};
    // Set by hand because one more step of 2 would give 254 and 256, and 256 no longer fits in a
    // byte.
    m_rows[127] = {127, 253, 255};
}

const clsCompFactors::Row& clsCompFactors::row(int16_t i) const
{
    // Must come before the access, as a plain array does not check its index.
    if (i < LowBound() || i > UpBound())
        RaiseError(9);
    return m_rows[i];
}

int16_t clsCompFactors::LumFactor(int16_t& Index) const
{
    return row(Index).lum;
}
int16_t clsCompFactors::ChromFactor(int16_t& Index) const
{
    return row(Index).chrom;
}

clsImageEdits OutputImageEdits(const clsImage& cImage, const clsImageSize& cImageSize, const clsProject& cProject)
{
    clsImageEdits e;
    e.setThumbnailLoad(0);
    e.setCropToContainer(false);
    e.setScaleToContainer(false);
    e.setConvertToJpeg(cProject.ConvertToJpg());
    e.setResizeToContainer(cImageSize.ResizeToContainer());
    e.setLimitScaling(cProject.LimitScaling());
    e.setScalingLimitPercent(cProject.ScalingLimitPercent());
    e.setContainerW(cImageSize.ContainerW());
    e.setContainerH(cImageSize.ContainerH());
    e.setCropToAspectRatio(cImageSize.CropToAspectRatio());
    e.setAspectRatio(cImageSize.AspectRatio());
    e.setCompressionIdx(cImageSize.CompressionIdx());
    // The border or the shadow switches the effects on; a line width alone leaves this false.
    e.setAddBorderEffects(cImageSize.Border() || cImageSize.Shadow());
    // b points to the object that e holds, so the setters below change e without a setBorder call.
    const auto b = e.Border();
    b->setBorder(cImageSize.Border());
    b->setBorderWidth(cImageSize.BorderWidth());
    b->setBorderColor(cImageSize.BorderColor());
    // The line has no switch of its own in the size settings: width 0 or less means no line.
    b->setLineBorder(cImageSize.LineWidth() > 0);
    b->setLineWidth(cImageSize.LineWidth());
    b->setLineColor(cImageSize.LineColor());
    b->setCreateShadow(cImageSize.Shadow());
    b->setBackgroundColor(cImageSize.BackColor());
    b->setOuterMargin(cImageSize.OuterMarginWidth());
    b->setShadowBlur(cImageSize.ShadowBlur());
    b->setShadowColor(cImageSize.ShadowColor());
    b->setShadowOffsetX(cImageSize.ShadowHOffset());
    b->setShadowOffsetY(cImageSize.ShadowVOffset());
    b->setShadowOpacity(cImageSize.ShadowOpacity());
    e.setImageType(cImage.ImageType());
    e.setCropAlignment(cImage.CropAlignment());
    e.setRotate(cImage.Rotate());
    // Quarter turns become degrees: 1 gives 90, 3 gives 270.
    e.setRotateAngle(static_cast<int16_t>(cImage.RotateSelAngle() * 90));
    e.setFlip(cImage.FlipVert());
    e.setMirror(cImage.MirrorHoriz());
    e.setNegative(cImage.Negative());
    e.setBlackAndWhite(cImage.BlackAndWhite());
    e.setBrightness(cImage.Brightness());
    e.setBrightnessLevel(cImage.BrightnessLevel());
    e.setContrast(cImage.Contrast());
    e.setContrastLevel(cImage.ContrastLevel());
    e.setColor(cImage.Color());
    e.setColorRedLevel(cImage.ColorRedLevel());
    e.setColorGreenLevel(cImage.ColorGreenLevel());
    e.setColorBlueLevel(cImage.ColorBlueLevel());
    e.setGamma(cImage.Gamma());
    e.setGammaLevel(cImage.GammaLevel());
    e.setSharpen(cImage.Sharpen());
    e.setSharpenLevel(cImage.SharpenLevel());
    e.setCrop(cImage.Crop());
    e.setCropL(cImage.CropL());
    e.setCropT(cImage.CropT());
    e.setCropW(cImage.CropW());
    e.setCropH(cImage.CropH());
    return e;
}
