/*
 * Resolves an image's source path, decides its output name and resets or copies its picture
 * settings. The project folder and the JPEG option are fetched through the list and its project at
 * each call, so they follow the project's current state, and error 91 is raised if either link is
 * missing.
 */
#include "model/clsImage.h"

#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsUtilityCode.h"
#include "platform/core/NumberedError.h"
#include "tools/clsFileTool.h"

namespace {
constexpr int32_t kObjectNotSet = 91;

// The file part of a path, whichever separator an older file used.
QString filePart(const QString& path)
{
    // lastIndexOf gives -1 when nothing is found, so a bare name starts at 0 and is kept whole.
    const qsizetype sep = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(sep + 1);
}
} // namespace

bool clsImage::EditImage() const
{
    // Only the switches count: a level or angle set while its switch is off does not make the
    // image edited.
    return m_crop || m_blackAndWhite || m_negative || m_gamma || m_sharpen || m_contrast || m_brightness || m_color ||
           m_mirrorHoriz || m_flipVert || m_rotate;
}

QString clsImage::projectFolder() const
{
    if (!m_parent || !m_parent->Parent())
        RaiseError(kObjectNotSet);
    return m_parent->Parent()->OutFolder();
}

bool clsImage::convertToJpg() const
{
    if (!m_parent || !m_parent->Parent())
        RaiseError(kObjectNotSet);
    return m_parent->Parent()->ConvertToJpg();
}

QString clsImage::InFolder() const
{
    return clsFileTool::instance().parsePath(InFullPath()).Dir;
}
QString clsImage::InFilename() const
{
    return clsFileTool::instance().parsePath(InFullPath()).FName;
}

void clsImage::setInFullPath(const QString& v)
{
    m_rawPath = v;
    // Only the file part is examined, so a point in a folder name cannot pass for an extension.
    m_fileExt = clsFileTool::instance().GetFileExtEx(filePart(v), true);
    m_imageType = modUtilityCode::ImageTypeFromPath(filePart(v));
}

QString clsImage::InFullPath() const
{
    return clsUtilityCode::instance().IfAppendProjectPath(m_rawPath, projectFolder());
}

void clsImage::setFilename(const QString& v)
{
    m_name = v;
    m_nameNoExt = clsUtilityCode::instance().GetFileNoExt(v);
}

bool clsImage::TypeChange() const
{
    // Asked first for every image, so a missing parent raises 91 even when the type alone would
    // decide.
    const bool toJpg = convertToJpg();
    return m_imageType == NonWebFmt || (toJpg && m_imageType != JPEG_zqk);
}

QString clsImage::FilenameConvt() const
{
    // With JPEG conversion on, "a.png" becomes "a.jpg", while a JPEG source keeps its own
    // extension.
    return m_nameNoExt + (TypeChange() ? QStringLiteral(".jpg") : m_fileExt);
}

void clsImage::ResetImageLevelEdits()
{
    m_rotate = m_mirrorHoriz = m_flipVert = m_crop = false;
    m_brightness = m_contrast = m_color = m_sharpen = m_gamma = m_blackAndWhite = m_negative = false;
    m_rotateSelAngle = m_brightnessLevel = m_contrastLevel = 0;
    m_colorRedLevel = m_colorGreenLevel = m_colorBlueLevel = 0;
    m_cropL = m_cropT = m_cropW = m_cropH = 0;
    // Sharpen and gamma rest at 1, not 0, matching the member initialisers.
    m_sharpenLevel = 1;
    m_gammaLevel = 1.0f;
}

void clsImage::CopyImageEdits(const clsImage& c)
{
    m_crop = c.m_crop;
    m_cropL = c.m_cropL;
    m_cropT = c.m_cropT;
    m_cropW = c.m_cropW;
    m_cropH = c.m_cropH;
    m_blackAndWhite = c.m_blackAndWhite;
    m_brightness = c.m_brightness;
    m_brightnessLevel = c.m_brightnessLevel;
    m_color = c.m_color;
    m_colorBlueLevel = c.m_colorBlueLevel;
    m_colorGreenLevel = c.m_colorGreenLevel;
    m_colorRedLevel = c.m_colorRedLevel;
    m_contrast = c.m_contrast;
    m_contrastLevel = c.m_contrastLevel;
    // Copied here although ResetImageLevelEdits leaves it alone. A new picture setting has to be
    // added to both methods, and its switch to EditImage.
    m_cropAlignment = c.m_cropAlignment;
    m_flipVert = c.m_flipVert;
    m_gamma = c.m_gamma;
    m_gammaLevel = c.m_gammaLevel;
    m_mirrorHoriz = c.m_mirrorHoriz;
    m_negative = c.m_negative;
    m_rotate = c.m_rotate;
    m_rotateSelAngle = c.m_rotateSelAngle;
    m_sharpen = c.m_sharpen;
    m_sharpenLevel = c.m_sharpenLevel;
}
