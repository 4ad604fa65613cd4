/*
 * Reads and copies file times, lists one folder by wildcard, and totals files and bytes over a
 * folder tree. Failed system calls become NumberedErrors through raiseErrno; copyTimes and
 * GetFileList can turn these into a plain result, while the folder walk adds the folder to the
 * text and raises again. A walk has to start in GetFolderStats, which stores the base folder in
 * g_sBaseFolder; AddFolderStats reads it at every level to shorten the item names. That variable
 * is shared, so walks with different bases must not overlap.
 */
#include "common/modProjectStats.h"

#include "platform/core/ErrnoMap.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

QString GetFileDateText(const QString& sPath, int32_t lTimeKind)
{
    struct statx sx {};
    // Flags of 0 make statx follow a symbolic link, so the times are those of the link's target.
    if (sPath.isEmpty() ||
        ::statx(AT_FDCWD, QFile::encodeName(sPath).constData(), 0, STATX_BTIME | STATX_ATIME | STATX_MTIME, &sx) != 0)
        return {};
    // The creation time is the birth time where the file system keeps one, else the last write.
    const statx_timestamp& ts = lTimeKind == 1                ? sx.stx_mtime
                                : lTimeKind == 2              ? sx.stx_atime
                                : (sx.stx_mask & STATX_BTIME) ? sx.stx_btime
                                                              : sx.stx_mtime;
    const QDateTime dt = QDateTime::fromSecsSinceEpoch(ts.tv_sec);
    const QLocale loc;
    return loc.toString(dt.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           loc.toString(dt.time(), QStringLiteral("h:mm AP"));
}

namespace {
[[noreturn]] void raiseErrno(int err, const QString& path)
{
    modErrors::RaiseErrno(err, path);
}

bool copyTimes(const QString& sSource, const QString& sTarget, bool bTargetIsFolder, bool bRaiseErrors)
{
    try {
        const QByteArray src = QFile::encodeName(sSource);
        const QByteArray dst = QFile::encodeName(sTarget);
        struct stat s {};
        if (sSource.isEmpty() || ::stat(src.constData(), &s) != 0)
            raiseErrno(errno, sSource);
        struct stat t {};
        if (sTarget.isEmpty() || ::stat(dst.constData(), &t) != 0)
            raiseErrno(errno, sTarget);
        // The target's kind must agree with the flag: a file where a folder was announced gives
        // ENOTDIR, the reverse EISDIR.
        if (bTargetIsFolder != S_ISDIR(t.st_mode))
            raiseErrno(bTargetIsFolder ? ENOTDIR : EISDIR, sTarget);
        // utimensat expects the access time first and the write time second.
        const struct timespec times[2] = {s.st_atim, s.st_mtim};
        if (::utimensat(AT_FDCWD, dst.constData(), times, 0) != 0)
            raiseErrno(errno, sTarget);
        return true;
    } catch (const NumberedError&) {
        if (bRaiseErrors)
            throw;
        return false;
    }
}
} // namespace

bool SyncFileTime(const QString& sSource, const QString& sTarget, bool bRaiseErrors)
{
    // The false makes a folder as target fail with EISDIR; SyncFileTimeEx is the way to stamp a
    // folder.
    return copyTimes(sSource, sTarget, false, bRaiseErrors);
}

bool SyncFileTimeEx(const QString& sSource, const QString& sTarget, bool bTargetIsFolder, bool bRaiseErrors)
{
    return copyTimes(sSource, sTarget, bTargetIsFolder, bRaiseErrors);
}

Collection<QString> GetFileList(const QString& sFolder, const QString& sPattern)
{
    Collection<QString> col;
    try {
        AddFilesToList(sFolder, col, sPattern);
    } catch (const NumberedError&) {
        // A new empty collection is returned, so a caller cannot tell a failed listing from a
        // folder without matches.
        return {};
    }
    return col;
}

// Adds to what the collection already holds, so names from an earlier call count as taken keys
// too. Unlike GetFileList it raises when the folder is missing.
Collection<QString>& AddFilesToList(const QString& sFolder, Collection<QString>& colList, const QString& sPattern)
{
    const QString folder = clsFileTool::instance().PreparePath(sFolder);
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        RaiseError(enuvbePathNotFound);
    // The old wildcard "*.*" stands for every name, with or without a point.
    const QString pattern = sPattern.isEmpty() || sPattern == QLatin1String("*.*") ? QStringLiteral("*") : sPattern;
    // The expression is anchored at both ends and minds case: "*.txt" matches "a.txt" but neither
    // "a.txt.bak" nor "A.TXT".
    const QRegularExpression anchored(QRegularExpression::wildcardToRegularExpression(pattern));
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& name : names) {
        if (!anchored.match(name).hasMatch())
            continue;
        // Keys compare without case; a second name that differs only in case is
        // still listed, without a key of its own.
        colList.Add(name, colList.Exists(name) ? QString() : name);
    }
    QCoreApplication::processEvents();
    return colList;
}

bool GetWindowsVersion()
{
    return true;
}

namespace {
// The parent of the folder being walked, ending in "/"; the item texts start below it.
QString g_sBaseFolder;

// Closes a folder search however the level ends.
struct DirHandle {
    DIR* dir = nullptr;
    ~DirHandle()
    {
        // dir stays null when opendir fails, and closedir must not be called with null.
        if (dir)
            ::closedir(dir);
    }
};
} // namespace

double GetFolderStats(const QString& sFolder, double& dRunningBytes, int32_t& lRunningCount, clsStats& cStats,
                      const FolderStatsLeaveOut& leaveOut)
{
    const clsFileTool& ft = clsFileTool::instance();
    if (!ft.DirExists(sFolder))
        return 0;
    g_sBaseFolder = ft.ParentFolder(sFolder);
    return AddFolderStats(sFolder, dRunningBytes, lRunningCount, cStats, leaveOut);
}

double AddFolderStats(const QString& sFolder, double& dRunningBytes, int32_t& lRunningCount, clsStats& cStats,
                      const FolderStatsLeaveOut& leaveOut)
{
    const QString folder = clsFileTool::instance().PreparePath(sFolder);
    try {
        DirHandle h;
        const QByteArray native = QFile::encodeName(folder);
        h.dir = ::opendir(native.constData());
        if (!h.dir)
            raiseErrno(errno, folder);
        double dBytes = 0;
        int32_t lCount = 0;
        for (;;) {
            // readdir returns null both at the end and on an error, and leaves errno alone at the
            // end. Only a zero set before each call tells the two apart.
            errno = 0;
            const dirent* e = ::readdir(h.dir);
            if (!e) {
                if (errno != 0)
                    raiseErrno(errno, folder);
                break;
            }
            const QByteArray name(e->d_name);
            if (name == "." || name == "..")
                continue;
            // Asked before the entry is examined, so a left-out entry that cannot be read does not
            // stop the walk.
            if (leaveOut && leaveOut(QFile::decodeName(name)))
                continue;
            struct stat st {};
            // Not following links also keeps a link to a parent folder from making the walk
            // endless; the size counted is that of the link itself.
            if (::fstatat(::dirfd(h.dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                raiseErrno(errno, folder + QFile::decodeName(name));
            if (S_ISDIR(st.st_mode)) {
                // The result is not needed, since the running totals travel by reference. dBytes
                // and lCount stay with this folder's own files: files of 100 and 50 bytes beside a
                // subfolder holding one of 30 give this item 150 bytes and 2 files, while the
                // running totals grow by 180 and 3. Each level keeps its directory open during the
                // call, so the depth costs one descriptor per level.
                AddFolderStats(folder + QFile::decodeName(name), dRunningBytes, lRunningCount, cStats, leaveOut);
                continue;
            }
            // Tested before the increment, because overflow of a signed integer is undefined.
            // lCount cannot overflow unless the caller passed in a negative running count.
            if (lRunningCount == std::numeric_limits<int32_t>::max())
                RaiseError(6);
            ++lRunningCount;
            ++lCount;
            const double size = static_cast<double>(st.st_size);
            dRunningBytes += size;
            dBytes += size;
        }
        // With the base "/srv/" the folder "/srv/WebRoot/Images" is named from "WebRoot" on; a
        // folder outside the base keeps its whole path.
        const QString relative = folder.startsWith(g_sBaseFolder) ? folder.mid(g_sBaseFolder.size()) : folder;
        cStats.Add(relative, dBytes, lCount);
    } catch (const NumberedError& e) {
        // Each level appends its own folder as the error rises, so the deepest folder stands first
        // and the start of the walk last.
        RaiseError(e.Number(), e.Source(), e.Description() + QStringLiteral("\r\n\r\n") + folder);
    }
    Ui().DoEvents();
    return dRunningBytes;
}
