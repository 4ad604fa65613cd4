#include "model/clsHomePage.h"

#include "tools/clsFileTool.h"

clsHomePage::clsHomePage() { InitDefaults(); }

QString clsHomePage::OutFullPath() const
{
    return clsFileTool::instance().PreparePath(m_outFolder) + QStringLiteral("index.html");
}

void clsHomePage::ReadImpl(abiPropertyIO&, int32_t) {}

void clsHomePage::WriteImpl(abiPropertyIO&, int32_t) {}
