#include "model/clsCatalog.h"

#include "tools/clsFileTool.h"

clsCatalog::clsCatalog()
    : m_picPageImage(std::make_shared<clsSelImageSize>()), m_thumbPageImage(std::make_shared<clsSelImageSize>())
{
    InitDefaults();
}

QString clsCatalog::OutFNamePage1() const
{
    return clsFileTool::instance().PreparePath(m_outFolder) + QStringLiteral("index.html");
}

void clsCatalog::ReadImpl(abiPropertyIO&, int32_t) {}

void clsCatalog::WriteImpl(abiPropertyIO&, int32_t) {}
