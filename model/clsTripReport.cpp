#include "model/clsTripReport.h"

#include "tools/clsFileTool.h"

clsTripReport::clsTripReport()
    : m_picPageImage(std::make_shared<clsSelImageSize>()), m_thumbPageImage(std::make_shared<clsSelImageSize>())
{
    InitDefaults();
}

QString clsTripReport::OutFNamePage1() const
{
    return clsFileTool::instance().PreparePath(m_outFolder) + QStringLiteral("index.html");
}

void clsTripReport::ReadImpl(abiPropertyIO&, int32_t) {}

void clsTripReport::WriteImpl(abiPropertyIO&, int32_t) {}
