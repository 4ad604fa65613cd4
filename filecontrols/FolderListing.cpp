#include "FolderListing.h"

#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"
#include "tools/modFormat.h"
#include "visualtools/ItemAttributes.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace pellory {

QString ExtensionKey(const QString& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    QString key = dot < 0 ? QStringLiteral(". ") : name.mid(dot).toUpper();
    while (key.size() < 4)
        key += ' ';
    return key;
}

int32_t IconForFile(const QString& name)
{
    struct Entry {
        const char* ext;
        int32_t icon;
    };
    static const Entry table[] = {
        {".JPG", kIconJpg},  {".JIF", kIconJpg}, {".JPEG", kIconJpg}, {".JIFF", kIconJpg}, {".JPE", kIconJpg},
        {".BMP", kIconBmp},  {".DIB", kIconBmp}, {".RLE", kIconBmp},  {".GIF", kIconGif},  {".PIC", kIconPic},
        {".EPIC", kIconPic}, {".LJP", kIconLjp}, {".PCX", kIconPcx},  {".PNG", kIconPng},  {".PPM", kIconPpm},
        {".TGA", kIconTga},  {".TIF", kIconTif}, {".TIFF", kIconTif}, {".WPG", kIconWpg},
    };
    const QString key = ExtensionKey(name).trimmed();
    for (const Entry& e : table)
        if (key == QLatin1String(e.ext))
            return e.icon;
    return kIconUnknown;
}

QString TypeForIcon(int32_t icon)
{
    if (icon == kIconFolder)
        return QStringLiteral("Folder");
    return icon >= kIconJpg && icon <= kIconWpg ? QStringLiteral("Image File") : QStringLiteral("File");
}

QString IconKey(int32_t icon)
{
    static const char* keys[] = {"",    "UNKNOWN", "JPG", "BMP", "GIF", "PIC", "LJP",
                                 "PCX", "PNG",     "PPM", "TGA", "TIF", "WPG"};
    return icon >= 1 && icon <= kIconCount ? QString::fromLatin1(keys[icon - 1]) : QString();
}

QString SizeText(int64_t bytes)
{
    return QLocale().toString(qlonglong(bytes / 1024)) + QStringLiteral("KB");
}

QString DateText(const QDateTime& local)
{
    return FormatDate(local, QStringLiteral("Short Date")) + ' ' + FormatDate(local, QStringLiteral("Medium Time"));
}

QString AttrText(int32_t attributes)
{
    QString s = QStringLiteral(" ");
    if (attributes & kAttrReadOnly)
        s += 'R';
    if (attributes & kAttrHidden)
        s += 'H';
    if (attributes & kAttrSystem)
        s += 'S';
    if (attributes & kAttrArchive)
        s += 'A';
    return s;
}

FolderRow FolderRowOf(const QString& name, const QDateTime& modified, int32_t attributes)
{
    FolderRow r;
    r.isFolder = true;
    r.attributes = attributes | kAttrFolder;
    r.text = ' ' + name;
    r.icon = kIconFolder;
    r.sizeText = QStringLiteral(" ");
    r.type = TypeForIcon(kIconFolder);
    r.size = -1;
    r.modified = modified;
    r.dateText = DateText(modified);
    r.attrText = AttrText(attributes);
    return r;
}

bool ExtensionPasses(const QString& name, const QString& upperFilter)
{
    return upperFilter == QLatin1String("*.*") || upperFilter.contains(ExtensionKey(name), Qt::CaseInsensitive);
}

namespace {

QDateTime LocalTime(const struct stat& st)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

// Attributes of one entry: hidden by its name, system when (after following links)
// it is neither a regular file nor a folder, read-only as the delete confirmations see it.
int32_t AttributesOf(const QString& path, const QString& name, const struct stat& st, bool followed)
{
    int32_t a = 0;
    if (name.startsWith('.'))
        a |= kAttrHidden;
    if (!followed || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        a |= kAttrSystem;
    if (S_ISDIR(st.st_mode))
        a |= kAttrFolder;
    try {
        if (itemattr::Read(path) & itemattr::kReadOnly)
            a |= kAttrReadOnly;
    } catch (const NumberedError&) {}
    return a;
}

} // namespace

QList<FolderRow> ReadFolderRows(const QString& folder, const QString& upperFilter, int32_t exclusionMask,
                                bool includeZeroLength)
{
    const QString dirPath = clsFileTool::instance().PreparePath(folder);
    const QByteArray nativeDir = QFile::encodeName(dirPath);
    DIR* dir = ::opendir(nativeDir.constData());
    if (!dir)
        modErrors::RaiseErrno(errno, dirPath);
    QList<FolderRow> rows;
    while (struct dirent* de = ::readdir(dir)) {
        const QString name = QFile::decodeName(de->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QString path = dirPath + name;
        // Looked at by its own bytes: a name that is not valid text reads with stand-ins,
        // which name no file, and is listed all the same (choosing it says why it is refused).
        const QByteArray native = nativeDir + de->d_name;
        struct stat st;
        bool followed = ::stat(native.constData(), &st) == 0;
        if (!followed && ::lstat(native.constData(), &st) != 0)
            continue; // gone meanwhile
        const int32_t attributes = AttributesOf(path, name, st, followed);
        if (attributes & exclusionMask)
            continue;
        if (attributes & kAttrFolder) {
            rows.append(FolderRowOf(name, LocalTime(st), attributes));
        } else {
            FolderRow r;
            r.attributes = attributes;
            r.modified = LocalTime(st);
            r.dateText = DateText(r.modified);
            r.attrText = AttrText(r.attributes);
            r.size = int64_t(st.st_size);
            const bool allFiles = upperFilter == QLatin1String("*.*");
            if (!allFiles && (!ExtensionPasses(name, upperFilter) || (r.size == 0 && !includeZeroLength)))
                continue;
            r.text = name;
            r.icon = IconForFile(name);
            r.type = TypeForIcon(r.icon);
            r.sizeText = SizeText(r.size);
            rows.append(r);
        }
    }
    ::closedir(dir);
    return rows;
}

} // namespace pellory
