/*
 * Splits off file extensions and resolves project-relative paths, by text alone: neither method
 * checks that a file exists.
 */
#include "model/clsUtilityCode.h"

#include "tools/clsFileTool.h"

clsUtilityCode& clsUtilityCode::instance()
{
    static clsUtilityCode inst;
    return inst;
}

QString clsUtilityCode::GetFileNoExt(const QString& sFile) const
{
    // A point in a folder name counts too: "a.b/c" gives "a", while "x.tar.gz" gives "x.tar".
    const qsizetype dot = sFile.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? sFile : sFile.left(dot);
}

QString clsUtilityCode::IfAppendProjectPath(const QString& sPath, const QString& sProjectPath) const
{
    if (sPath.startsWith(QLatin1String("./")))
        return clsFileTool::instance().PreparePath(sProjectPath) + sPath.mid(2);
    // A path of the Windows program: its separators become "/".
    if (sPath.startsWith(QLatin1String(".\\")))
        return clsFileTool::instance().PreparePath(sProjectPath) +
               sPath.mid(2).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return sPath;
}
