/*
 * Keeps the location of a custom home page in a form relative to the project and works out input
 * and output paths. Input paths go through the parent project's folder; output paths use only the
 * folder given to SetOutFolder. Loading and saving handle the stored text directly, without
 * resolving it.
 */
#include "model/clsHomePage.h"

#include "model/clsProject.h"
#include "model/clsUtilityCode.h"
#include "model/modPageFlags.h"
#include "model/modUtilityCode.h"
#include "platform/core/NumberedError.h"
#include "tools/clsFileTool.h"

using namespace modPropertyIO;

namespace {
bool isRelative(const QString& path)
{
    return path.startsWith(QLatin1String("./")) || path.startsWith(QLatin1String(".\\"));
}
} // namespace

clsHomePage::clsHomePage()
{
    // Runs before any parent is set. This works because ReadImpl assigns m_inFullPath directly and
    // never asks for the project folder.
    InitDefaults();
}

QString clsHomePage::projectFolder() const
{
    if (!m_parent)
        RaiseError(91);
    return m_parent->OutFolder();
}

QString clsHomePage::DefaultResourceFolder() const
{
    return modUtilityCode::TemplateResourceFolder();
}

QString clsHomePage::InFolder() const
{
    return clsFileTool::instance().parsePath(InFullPath()).Dir;
}

QString clsHomePage::InResourceFolder() const
{
    return clsFileTool::instance().PreparePath(InFolder()) + OutResourceFolderName() + QLatin1Char('/');
}

bool clsHomePage::PathIsInFolder(const QString& path, const QString& folder)
{
    // File names compare as the file system does: exactly.
    return !folder.isEmpty() && path.startsWith(folder, Qt::CaseSensitive);
}

QString clsHomePage::MakeProjectRelative(const QString& path) const
{
    if (isRelative(path))
        return path;
    const QString folder = projectFolder();
    if (PathIsInFolder(path, folder))
        return QStringLiteral("./") + path.mid(folder.size());
    return path;
}

void clsHomePage::setInFullPath(const QString& v)
{
    m_inFullPath = MakeProjectRelative(v);
}

QString clsHomePage::InFullPath() const
{
    const QString folder = projectFolder();
    return clsUtilityCode::instance().IfAppendProjectPath(m_inFullPath, folder);
}

QString clsHomePage::OutResourceFolder() const
{
    return clsFileTool::instance().PreparePath(m_outFolder) + OutResourceFolderName() + QLatin1Char('/');
}

QString clsHomePage::OutFullPath() const
{
    return clsFileTool::instance().PreparePath(m_outFolder) + OutFilename();
}

void clsHomePage::ReadImpl(abiPropertyIO& s, int32_t mode)
{
    m_homePageIsCustom = ReadBoolean(s, QStringLiteral("HomePageIsCustom"), false);
    m_inFullPath = ReadString(s, QStringLiteral("InFullPath"), QString());
    m_showBrowserRecs = ReadBoolean(s, QStringLiteral("ShowBrowserRecs"), true);
    modPageFlags::ReadFlags(s, mode, m_generate, m_isDirty, QStringLiteral("IsDirty"));
}

void clsHomePage::WriteImpl(abiPropertyIO& s, int32_t mode)
{
    s.WriteProperty(QStringLiteral("HomePageIsCustom"), Variant(m_homePageIsCustom), Variant(false));
    s.WriteProperty(QStringLiteral("InFullPath"), Variant(m_inFullPath), Variant(QString()));
    s.WriteProperty(QStringLiteral("ShowBrowserRecs"), Variant(m_showBrowserRecs), Variant(true));
    modPageFlags::WriteFlags(s, mode, m_generate, m_isDirty, QStringLiteral("IsDirty"));
}
