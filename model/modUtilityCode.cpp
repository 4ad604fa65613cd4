/*
 * Builds template paths, classifies images by extension, looks for files in a folder and passes
 * INI access on to the platform layer. Paths and extensions go through clsFileTool, so they follow
 * its rules throughout. No state is kept here: the template folder is taken from clsStartUp at
 * each call, so a changed setting takes effect at once.
 */
#include "model/modUtilityCode.h"

#include "model/clsStartUp.h"
#include "platform/core/UiServices.h"
#include "platform/ini/PrivateProfile.h"
#include "tools/clsFileTool.h"

#include <QDir>
#include <QFileInfo>

namespace modUtilityCode {

QString TemplatePath(const QString& name)
{
    return clsFileTool::instance().PreparePath(clsStartUp().TemplateSrcFolderKVQ()) + QStringLiteral("Templates/") +
           name + QStringLiteral(".html");
}

QString TemplateResourceFolder()
{
    return clsFileTool::instance().PreparePath(clsStartUp().TemplateSrcFolderKVQ()) +
           QStringLiteral("Templates/Resources/");
}

eWebImageTypes_zqk ImageTypeFromPath(const QString& path)
{
    // Lower-cased here because the table below is compared exactly.
    const QString ext = clsFileTool::instance().GetFileExtEx(path, true).toLower();
    static const struct {
        const char* ext;
        eWebImageTypes_zqk type;
    } types[] = {
        {".jpg", JPEG_zqk},  {".jpeg", JPEG_zqk}, {".jpe", JPEG_zqk}, {".jif", JPEG_zqk},
        {".jfif", JPEG_zqk}, {".png", PNG_zqk},   {".gif", GIF_zqk},
    };
    for (const auto& t : types)
        if (ext == QLatin1String(t.ext))
            return t.type;
    return NonWebFmt;
}

bool FolderHasFiles(const QString& folder, const QString& pattern, const QString& extensionList)
{
    bool found = false;
    try {
        const QDir dir(clsFileTool::instance().PreparePath(folder));
        if (dir.exists()) {
            // "*.*" matches every name, with or without a point, as the Windows search did.
            QStringList filters;
            // An empty filter list makes QDir return names of every form.
            if (!pattern.isEmpty() && pattern != QLatin1String("*.*"))
                filters << pattern;
            // Hidden and system files are asked for explicitly, since QDir leaves them out by
            // default; a folder holding just these counts as having files.
            const QFileInfoList entries =
                dir.entryInfoList(filters, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QFileInfo& fi : entries) {
                if (fi.isDir())
                    continue;
                // The added point closes the extension: in the list ".jpeg.png." the search for
                // ".jpeg." succeeds, while ".jp" is looked for as ".jp." and does not match the
                // start of ".jpeg.".
                if (extensionList.isEmpty() ||
                    extensionList.contains(clsFileTool::instance().GetFileExtEx(fi.fileName(), true) + QLatin1Char('.'),
                                           Qt::CaseInsensitive)) {
                    found = true;
                    break;
                }
            }
        }
    } catch (...) {
        // A failed search counts as a folder without files.
        found = false;
    }
    Ui().DoEvents();
    return found;
}

QString IniReadString(const QString& section, const QString& key, const QString& fileName, const QString& defaultValue)
{
    // The platform call takes the default before the file name, the reverse of this function's
    // order; all are strings, so a swap would still compile.
    return platform::GetPrivateProfileString(section, key, defaultValue, fileName, kIniBufferSize);
}

void IniWriteString(const QString& section, const QString& key, const QString& value, const QString& fileName)
{
    platform::WritePrivateProfileString(section, key, value, fileName);
}

} // namespace modUtilityCode
