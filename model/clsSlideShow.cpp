#include "model/clsSlideShow.h"

#include "tools/clsFileTool.h"

clsSlideShow::clsSlideShow()
    : m_picPageImage(std::make_shared<clsSelImageSize>()), m_thumbPageImage(std::make_shared<clsSelImageSize>())
{
    InitDefaults();
}

QString clsSlideShow::OutFNamePage1() const
{
    return clsFileTool::instance().PreparePath(m_outFolder) + QStringLiteral("index.html");
}

void clsSlideShow::ReadImpl(abiPropertyIO&, int32_t) {}

void clsSlideShow::WriteImpl(abiPropertyIO&, int32_t) {}
