/*
 * Reads and writes INI values either in an ordinary file or in an extended attribute of a folder,
 * which serves as a named stream. A path like "folder:name" goes to the attribute only when the
 * folder is real and its volume takes user attributes; otherwise it is treated as a file path.
 * GetProjectIniPath builds the form that asStreamPath later takes apart, so the two must agree on
 * the colon. A NumberedError does not reach the callers: a read then gives the default, and a
 * write stays silent.
 */
#include "app/shell/modIniFiles.h"

#include "app/shell/modProgramFolders.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"
#include "platform/ini/PrivateProfile.h"
#include "tools/clsFileTool.h"

#include <QFile>
#include <QStorageInfo>
#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

namespace {

constexpr int32_t kReadBuffer = 750;
const QString kProjectIniName = QStringLiteral("tessalyproject.ini");
constexpr char kProbeAttribute[] = "user.tessalyproject.ini";

// An empty function means that no override is set, and GetVolumeInfo then asks the file system.
std::function<bool(const QString&)>& probeOverride()
{
    static std::function<bool(const QString&)> probe;
    return probe;
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// lstat looks at the entry itself, so a symbolic link to a folder does not count as one.
bool isRealFolder(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A named-stream path: a real folder with the streams, ":" and a plain name.
struct StreamPath {
    QString folder;
    QByteArray attribute;
};
std::optional<StreamPath> asStreamPath(const QString& path)
{
    // The last colon divides the path, so a folder may have colons of its own: "/p/a:b:x.ini"
    // gives "/p/a:b" and "x.ini". No colon (-1) or nothing before it (0) means an ordinary path.
    const qsizetype colon = path.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    const QString folder = path.left(colon);
    const QString name = path.mid(colon + 1);
    // A "/" after the colon shows that the colon belongs to a folder's name, as in "/p/a:b/x.ini".
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !isRealFolder(folder) || !VolumeHasNamedStreams(folder))
        return std::nullopt;
    // Linux keeps the attributes of ordinary programs under "user.", so the name "x.ini" becomes
    // "user.x.ini".
    return StreamPath{folder, "user." + name.toUtf8()};
}

// The attribute's bytes; empty when it has none.
QByteArray readAttribute(const StreamPath& s)
{
    const QByteArray path = native(s.folder);
    // The size is asked for first and the bytes are read after that. If the attribute grows in
    // between, the read fails with ERANGE and both calls are repeated, three rounds at most.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::lgetxattr(path.constData(), s.attribute.constData(), nullptr, 0);
        if (size <= 0)
            return {};
        QByteArray value(size, '\0');
        const ssize_t got = ::lgetxattr(path.constData(), s.attribute.constData(), value.data(), value.size());
        // The attribute may also have shrunk since the size was taken; the cut removes the unused
        // zero bytes.
        if (got >= 0)
            return value.left(got);
        if (errno != ERANGE)
            return {};
    }
    return {};
}

} // namespace

QString ReadIniValue(const QString& sSection, const QString& sKey, const QString& sIniPath, const QString& sDefault)
{
    try {
        if (const auto stream = asStreamPath(sIniPath))
            return platform::GetPrivateProfileText(sSection, sKey, sDefault, readAttribute(*stream), kReadBuffer);
        return platform::GetPrivateProfileString(sSection, sKey, sDefault, sIniPath, kReadBuffer);
    } catch (const NumberedError&) {
        // Looks the key up in an empty text, so the default takes the same route as for a missing
        // key.
        return platform::GetPrivateProfileText(sSection, sKey, sDefault, QByteArray(), kReadBuffer);
    }
}

void WriteIniValue(const QString& sSection, const QString& sKey, const QString& sValue, const QString& sIniPath)
{
    try {
        if (const auto stream = asStreamPath(sIniPath)) {
            // An attribute is replaced as a whole, so the present text is read, the one value
            // changed in it and everything written back.
            const QByteArray text = platform::WritePrivateProfileText(sSection, sKey, sValue, readAttribute(*stream));
            ::lsetxattr(native(stream->folder).constData(), stream->attribute.constData(), text.constData(),
                        text.size(), 0);
            return;
        }
        platform::WritePrivateProfileString(sSection, sKey, sValue, sIniPath);
    } catch (const NumberedError&) {
        // Not reported, as the profile functions never told.
    }
}

QString ReadUserIniValue(const QString& sSection, const QString& sKey, const QString& sDefault)
{
    return ReadIniValue(sSection, sKey, GetUserDefaultsIniPath(0, true), sDefault);
}

void WriteUserIniValue(const QString& sSection, const QString& sKey, const QString& sValue)
{
    WriteIniValue(sSection, sKey, sValue, GetUserDefaultsIniPath(0, true));
}

QString ProjectIniFileName()
{
    return kProjectIniName;
}

QString GetProjectIniPath(const QString& sFolder)
{
    const clsFileTool& ft = clsFileTool::instance();
    // For the folder "/p/Trip" this gives "/p/Trip:tessalyproject.ini" with streams and
    // "/p/Trip/tessalyproject.ini" without.
    if (VolumeHasNamedStreams(sFolder))
        return ft.UnPreparePath(sFolder) + QLatin1Char(':') + kProjectIniName;
    return ft.PreparePath(sFolder) + kProjectIniName;
}

void WriteProjectIniValue(const QString& sSection, const QString& sKey, const QString& sValue, const QString& sFolder)
{
    const QString path = GetProjectIniPath(sFolder);
    struct stat st {};
    if (::lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // What the link points to is neither read nor written: a fresh file replaces the link.
        try {
            // Starts from empty text, so the new file holds just this one value.
            platform::WriteFileAtomic(path, platform::WritePrivateProfileText(sSection, sKey, sValue, QByteArray()));
        } catch (const NumberedError&) {}
        return;
    }
    WriteIniValue(sSection, sKey, sValue, path);
}

bool VolumeHasNamedStreams(const QString& sPath)
{
    QString name, fsName;
    int32_t serial = 0, maxLen = 0, flags = 0;
    return GetVolumeInfo(sPath, name, serial, maxLen, flags, fsName) && (flags & FILE_NAMED_STREAMS) != 0;
}

bool GetVolumeInfo(const QString& sPath, QString& sVolumeName, int32_t& lSerialNumber, int32_t& lMaxComponentLen,
                   int32_t& lFileSystemFlags, QString& sFileSystemName)
{
    // Cleared before anything can fail, so a false result leaves empty names and zeros instead of
    // the caller's old values.
    sVolumeName.clear();
    sFileSystemName.clear();
    lSerialNumber = 0;
    lMaxComponentLen = 0;
    lFileSystemFlags = 0;
    if (sPath.isEmpty())
        return false;
    struct statvfs vfs {};
    if (::statvfs(native(sPath).constData(), &vfs) != 0)
        return false;
    // The id can be wider than 32 bits; the cast keeps the lower part.
    lSerialNumber = static_cast<int32_t>(vfs.f_fsid);
    lMaxComponentLen = static_cast<int32_t>(vfs.f_namemax);
    lFileSystemFlags = FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
    if (vfs.f_flag & ST_RDONLY)
        lFileSystemFlags |= FILE_READ_ONLY_VOLUME;
    bool streams;
    if (probeOverride()) {
        streams = probeOverride()(sPath);
    } else {
        // Asking for an attribute the path does not have tells, without writing,
        // whether the file system takes user attributes at all.
        const ssize_t r = ::lgetxattr(native(sPath).constData(), kProbeAttribute, nullptr, 0);
        // ENODATA means that the file system knows user attributes and this one is merely not set;
        // another error counts as no support. errno is read before a further call can change it.
        streams = r >= 0 || errno == ENODATA;
    }
    if (streams)
        lFileSystemFlags |= FILE_NAMED_STREAMS;
    const QStorageInfo volume(sPath);
    sVolumeName = QString::fromUtf8(volume.device());
    sFileSystemName = QString::fromUtf8(volume.fileSystemType());
    return true;
}

void SetNamedStreamProbeForTests(std::function<bool(const QString&)> probe)
{
    // Passing an empty function brings the real test of the file system back.
    probeOverride() = std::move(probe);
}
