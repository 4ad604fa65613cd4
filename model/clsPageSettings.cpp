/*
 * Derives the output paths of a page from its folder, tells which image sizes the page shows, and
 * builds lists of template files.
 */
#include "model/clsPageSettings.h"

#include "model/modUtilityCode.h"
#include "tools/clsFileTool.h"

clsPageSettings::clsPageSettings()
    : m_picPageImage(std::make_shared<clsSelImageSize>()), m_thumbPageImage(std::make_shared<clsSelImageSize>())
{}

QString clsPageSettings::OutFNamePage1() const
{
    return clsFileTool::instance().PreparePath(m_outFolder) + QStringLiteral("index.html");
}

bool clsPageSettings::ShowsImageSize(int32_t eImageSize) const
{
    // Without a template no size counts as shown, whatever the two selections hold; a null
    // selection simply does not match.
    return m_useTemplate && ((m_thumbPageImage && m_thumbPageImage->ImageSizeIdx() == eImageSize) ||
                             (m_picPageImage && m_picPageImage->ImageSizeIdx() == eImageSize));
}

QString clsPageSettings::OutResourceFolder() const
{
    // PreparePath supplies the separator, so "Resources/" can be appended directly.
    return clsFileTool::instance().PreparePath(m_outFolder) + QStringLiteral("Resources/");
}

QString clsPageSettings::TmpResourceFolder() const
{
    return modUtilityCode::TemplateResourceFolder();
}

std::shared_ptr<clsTmpFiles> clsPageSettings::TemplateFiles(const QStringList& names)
{
    auto list = std::make_shared<clsTmpFiles>();
    for (const QString& name : names)
        list->Add(name, modUtilityCode::TemplatePath(name), TemplateFile_zqk);
    return list;
}
