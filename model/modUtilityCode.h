#pragma once
// Procedures the project model shares: template paths, the image type of a file,
// the test whether a folder holds files, and INI access.
#include <QString>
#include <cstdint>

enum eWebImageTypes_zqk : int32_t {
    JPEG_zqk = 1,
    GIF_zqk = 2,
    PNG_zqk = 3,
    NonWebFmt = 4,
};

namespace modUtilityCode {

// The read buffer of the INI access, in characters: a value comes back with at most 749.
constexpr int32_t kIniBufferSize = 750;

// <template source folder>/Templates/<name>.html
QString TemplatePath(const QString& name);
// <template source folder>/Templates/Resources/
QString TemplateResourceFolder();
// The web type of a file by its extension (".jpg", ".jpeg", ".jpe", ".jif", ".jfif",
// ".png", ".gif", in any case); anything else, and no extension, is NonWebFmt.
eWebImageTypes_zqk ImageTypeFromPath(const QString& path);
// True when the folder holds a file (not a folder) matching `pattern` whose
// extension with its point and a following "." occurs in `extensionList` (any
// case; an empty list accepts every file). Never raises.
bool FolderHasFiles(const QString& folder, const QString& pattern, const QString& extensionList);
// Private-profile read with a buffer of kIniBufferSize characters.
QString IniReadString(const QString& section, const QString& key, const QString& fileName, const QString& defaultValue);
// Private-profile write; raises the file error met when the file cannot be written.
void IniWriteString(const QString& section, const QString& key, const QString& value, const QString& fileName);

} // namespace modUtilityCode
