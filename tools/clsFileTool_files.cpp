// Files, folders and temporary files.
#include "clsFileTool.h"

#include "filetool_fs.h"
#include "filetool_styles.h"
#include "filetool_volumes.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/Rounding.h"
#include "platform/core/Variant.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace filetool;

void clsFileTool::ReplaceFile(const QString& sOld, const QString& sTmp, bool bErrIfFileNotFound) const
{
    // The new file takes the old one's place in one atomic rename, after its content
    // is on the disc and it carries the old file's mode and times; on any failure
    // the old file is untouched.
    const QString oldPath = Resolved(sOld), tmpPath = Resolved(sTmp);
    // Only this flag makes a missing old file an error of its own, raised before anything is
    // replaced.
    if (bErrIfFileNotFound) {
        struct stat old;
        if (::stat(Native(oldPath).constData(), &old) != 0)
            modErrors::RaiseErrno(errno, oldPath);
    }
    if (const int err = platform::ReplaceWithFile(oldPath, tmpPath, platform::KeepMode | platform::KeepTimes)) {
        // A rename cannot cross file systems, so the new file must be written on the same volume
        // as the old one.
        if (err == EXDEV)
            RaiseError(enuvbeCantRenameWithDifferentDrive);
        modErrors::RaiseErrno(err, err == ENOENT ? tmpPath : oldPath);
    }
}

bool clsFileTool::TestWrite(QString& sPath, const QString& sFile, bool bRaiseError, bool bDeleteTestFile) const
{
    return QuietOrRaise(bRaiseError, false, [&] {
        QString testFile;
        // Without a file name the folder is tested; with one, that very file is.
        if (sFile.trimmed().isEmpty()) {
            // Claiming a free name is itself the write test: the file is created exclusively.
            sPath = PreparePath(sPath);
            if (bDeleteTestFile) {
                // Under a temporary name of the writer: a test killed before it removed its
                // file leaves one the next write clears, never one that looks like the user's.
                const QString folder = Resolved(sPath);
                if (const int err = platform::ProbeFolderWrite(folder))
                    modErrors::RaiseErrno(err, folder);
                return true;
            }
            testFile = GetUniqueTempFile(&sPath, QStringLiteral("T"), true, QStringLiteral("tmp"), true, true);
            return true;
        }
        testFile = Resolved(PreparePath(sPath) + sFile);
        // An existing file is opened for writing, never truncated; only a file this test
        // created is deleted again.
        int fd = ::open(Native(testFile).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL lets the first open succeed only for a new file, so this flag proves that the
        // test made it and may delete it.
        bool created = fd >= 0;
        if (created)
            platform::GiveFolderOwner(fd, QFileInfo(testFile).absolutePath());
        // Only "already exists" leads to the second open. Any other errno of the first open is
        // still intact for the error below, since the step before runs only on success.
        if (fd < 0 && errno == EEXIST)
            fd = ::open(Native(testFile).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            modErrors::RaiseErrno(errno, testFile);
        ::close(fd);
        if (created && bDeleteTestFile)
            ::unlink(Native(testFile).constData());
        return true;
    });
}

void clsFileTool::MkDirApi(const QString& sFolder) const
{
    const QString p = Resolved(sFolder);
    // The caller's text is tested, not p, so an empty name never creates whatever folder Resolved
    // makes of it.
    if (sFolder.isEmpty())
        modErrors::RaiseErrno(ENOENT, p);
    if (const int err = platform::MakeFolder(p))
        modErrors::RaiseErrno(err, p);
}

QString clsFileTool::GetUniqueTempFile(QString* sPath, const QString& sPrefix, bool bPrependPath, const QString& sFExt,
                                       bool bCreateName, bool bRaiseError) const
{
    // A null pointer is treated like "-1". Otherwise path refers to the caller's variable, which
    // thereby receives the temporary folder.
    QString local = sPath ? *sPath : QStringLiteral("-1");
    QString& path = sPath ? *sPath : local;
    if (path == QLatin1String("-1")) {
        path = GetValidTempFolder(bRaiseError);
        // Reached with an empty path only in quiet mode; with bRaiseError the call above has
        // already thrown.
        if (path.isEmpty())
            return {};
    }
    // The name is built from the day's date serial, rounded to a whole number: 45000.3 gives
    // 45000, hexadecimal AFC8, hence "TAFC8.tmp", while 45000.75 in the evening gives "TAFC9.tmp".
    // Many calls share this base, so uniqueness rests wholly on GetUniqueNameEx.
    const double day = platform::BankersRound(platform::DateToSerial(QDateTime::currentDateTime()));
    QString base = sPrefix + QString::number(qint64(day), 16).toUpper() + '.' + sFExt;
    const QString name = GetUniqueNameEx(base, path, true, bCreateName, bRaiseError);
    return bPrependPath ? PreparePath(path) + name : name;
}

QString clsFileTool::GetValidTempFolder(bool bRaiseError) const
{
    return QuietOrRaise(bRaiseError, QString(), [&] {
        // A temporary folder of this user alone (mode 0700): the system's own when it
        // is private already, else a folder of ours inside it.
        const QString sys = QDir::tempPath();
        struct stat st;
        if (!Stat(sys, st) || !S_ISDIR(st.st_mode))
            RaiseError(enuvbePathNotFound);
        // The mask 077 covers the rights of group and others. Mode 0700 leaves 0 and passes; a
        // shared folder of mode 1777 leaves 077 and does not. The owner must match as well.
        if (st.st_uid == ::geteuid() && (st.st_mode & 077) == 0)
            return PreparePath(sys);
        // The user's number in the name keeps the folders of several users apart within one shared
        // folder.
        const QString own = PreparePath(sys) + QStringLiteral("tessaly-") + QString::number(::geteuid());
        // A folder that already exists is no failure, since it is normally the one an earlier call
        // made; the next test decides whether it may be used.
        if (::mkdir(Native(own).constData(), 0700) != 0 && errno != EEXIST)
            modErrors::RaiseErrno(errno, own);
        // LStat looks at the entry itself. Stat would follow a link and describe its target, so a
        // link could pass for a folder of this user.
        if (!LStat(own, st) || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            RaiseError(enuvbePathNotFound); // someone else's, or a link: never used
        // Rights that are too wide are narrowed, not refused: 0755 leaves 055 under the mask and
        // becomes 0700. This must follow the owner test, which shows the folder to be the user's.
        if ((st.st_mode & 077) != 0 && ::chmod(Native(own).constData(), 0700) != 0)
            modErrors::RaiseErrno(errno, own);
        return PreparePath(own);
    });
}

QString clsFileTool::CreateValidTempFile(const QString& TempFilePrefix, QString* Folder, bool bRaiseError) const
{
    return QuietOrRaise(bRaiseError, QString(), [&] {
        QString target;
        // Both a null pointer and "-1" choose the private temporary folder; any other folder must
        // already exist.
        const bool ownFolder = !Folder || *Folder == QLatin1String("-1");
        if (!ownFolder) {
            *Folder = PreparePath(*Folder);
            if (!DirExists(*Folder))
                RaiseError(enuvbePathNotFound);
            target = Resolved(*Folder);
        } else {
            // True is passed whatever the caller chose, so that a failure leaves this block as an
            // error and QuietOrRaise applies bRaiseError in one place.
            target = GetValidTempFolder(true);
        }
        // A new name of the prefix and a hexadecimal number, created exclusively.
        QString result;
        for (int attempt = 0; result.isEmpty(); ++attempt) {
            // The prefix is cut to three characters and the number runs from 0 to FFFF: "Report"
            // with 0x1A2B gives "Rep1A2B.tmp".
            const QString candidate = target + TempFilePrefix.left(3) +
                                      QString::number(QRandomGenerator::global()->bounded(0x10000), 16).toUpper() +
                                      QStringLiteral(".tmp");
            // In the private folder the file is for the user alone; in a folder the caller chose
            // it asks for the usual 0666.
            const int err = CreateExclusive(candidate, ownFolder ? 0600 : 0666);
            // Only a name already taken is worth another try. The limit of 0x20000 attempts is
            // twice the 65536 possible numbers, so a folder with no free name ends in an error
            // instead of an endless loop.
            if (err == 0)
                result = candidate;
            else if (err != EEXIST || attempt > 0x20000)
                modErrors::RaiseErrno(err, candidate);
        }
        if (!FileExists(result))
            RaiseError(enuvbeCannotCreateNecessaryTempFile);
        return result;
    });
}

QString clsFileTool::GetSpecialFolder(int32_t csidl, int32_t hWnd, bool bRaiseError) const
{
    Q_UNUSED(hWnd);
    QString path;
    // Only the low byte chooses the folder, so higher flag bits are ignored: 0x8005 & 0xFF is
    // 0x05, CSIDL_PERSONAL.
    switch (csidl & 0xFF) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); break;
    case CSIDL_PERSONAL: path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
    case CSIDL_MYMUSIC: path = QStandardPaths::writableLocation(QStandardPaths::MusicLocation); break;
    case CSIDL_MYVIDEO: path = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation); break;
    case CSIDL_MYPICTURES: path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); break;
    case CSIDL_FONTS: path = QStandardPaths::writableLocation(QStandardPaths::FontsLocation); break;
    // Both identifiers lead to the same folder; no difference is made between roaming and local
    // data.
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA: path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); break;
    case CSIDL_INTERNET_CACHE: path = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation); break;
    case CSIDL_PROFILE: path = QStandardPaths::writableLocation(QStandardPaths::HomeLocation); break;
    default: break;
    }
    // An unknown identifier and a location Qt cannot determine both end here.
    if (path.isEmpty()) {
        if (bRaiseError)
            RaiseError(enuvbePathNotFound);
        return {};
    }
    // Qt names the location without promising that it exists, so a caller may have to create it.
    return PreparePath(path);
}

namespace {
// The list key of a name: the point and extension in upper case, padded to four.
QString ExtensionKey(const QString& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    // The point is part of the key: "photo.jpeg" gives ".JPEG", and a name without a point gives a
    // point and three blanks once padded.
    QString key = dot < 0 ? QStringLiteral(". ") : name.mid(dot).toUpper();
    // The blanks stop a short extension from matching the start of a longer one: "a.c" becomes
    // ".C" and two blanks, which "*.CPP" does not contain. A filter must pad short extensions the
    // same way.
    while (key.size() < 4)
        key += ' ';
    return key;
}
} // namespace

QStringList clsFileTool::ListFiles(const QString& sFolder, const QString& sFilter, int32_t lAttrExclusionMask,
                                   int32_t lMaxFiles, bool bFullPath) const
{
    const QString folder = PreparePath(sFolder);
    QStringList names;
    if (!ListFolder(Resolved(folder), names))
        modErrors::RaiseErrno(errno, Resolved(folder) + QStringLiteral("*"));
    // The order a user knows from the file manager, whatever order the disc keeps.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Names that differ only in case compare equal here; the second comparison then gives them
        // a fixed order, "A.txt" before "a.txt".
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    QStringList out;
    for (const QString& n : std::as_const(names)) {
        struct stat st;
        // An entry that cannot be read, such as a link whose target is gone, is left out and does
        // not fail the list.
        const bool ok = Stat(folder + n, st);
        const bool hidden = n.startsWith('.');
        const bool system = ok && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
        const bool excluded =
            ((lAttrExclusionMask & Hiddenwv) && hidden) || ((lAttrExclusionMask & Systemwv) && system);
        // Folders and files of length 0 never enter the list, whatever the mask. The filter is
        // searched for the upper-case key with case respected, so it must hold its extensions in
        // upper case, as in "*.JPG".
        if (ok && !excluded && !S_ISDIR(st.st_mode) && st.st_size > 0 &&
            (sFilter == QLatin1String("*.*") || sFilter.contains(ExtensionKey(n))))
            out.append(bFullPath ? folder + n : n);
        // The limit counts accepted files, not names looked at, so a shortened list holds the
        // first matches in sorted order.
        if (out.size() >= lMaxFiles)
            break;
    }
    return out;
}

QString clsFileTool::GetQuotedFileList(QString sFolder, const QString& sFilter, int32_t lAttrExclusionMask,
                                       int32_t lMaxFiles, bool bFullPath) const
{
    // The separator closes one quote and opens the next, giving "a" "b" for two files. An empty
    // list still yields the two outer quotes, not an empty text.
    return '"' + ListFiles(sFolder, sFilter, lAttrExclusionMask, lMaxFiles, bFullPath).join(QStringLiteral("\" \"")) +
           '"';
}

QString clsFileTool::GetDelimitedFileListEx(QString sFolder, const QString& sFilter, const QString& sDelim,
                                            int32_t lAttrExclusionMask, int32_t lMaxFiles, bool bFullPath,
                                            int32_t* lFileCnt) const
{
    // The count is cleared first because ListFiles raises when the folder cannot be read, and the
    // caller must not be left with an old number.
    if (lFileCnt)
        *lFileCnt = 0;
    const QStringList files = ListFiles(sFolder, sFilter, lAttrExclusionMask, lMaxFiles, bFullPath);
    if (lFileCnt)
        *lFileCnt = int32_t(files.size());
    return files.join(sDelim);
}

QString clsFileTool::GetDelimitedFileList(QString sFolder, const QString& sFilter, const QString& sDelim,
                                          int32_t lAttrExclusionMask, int32_t lMaxFiles, bool bFullPath) const
{
    return GetDelimitedFileListEx(sFolder, sFilter, sDelim, lAttrExclusionMask, lMaxFiles, bFullPath);
}

Collection<QString> clsFileTool::GetFileCollection(QString sFolder, const QString& sFilter, int32_t lAttrExclusionMask,
                                                   int32_t lMaxFiles, bool bFullPath) const
{
    Collection<QString> out;
    // The collection keeps the sorted order of ListFiles and stays empty when no file passes.
    for (const QString& f : ListFiles(sFolder, sFilter, lAttrExclusionMask, lMaxFiles, bFullPath))
        out.Add(f);
    return out;
}

bool clsFileTool::FmtIsSupportedEx(const QString& sFExt, const QString& sFilterString, bool bExtIsOptional) const
{
    // This filter accepts everything, even an empty extension that is not optional, so it must be
    // tested first.
    if (sFilterString == QLatin1String("*.*"))
        return true;
    if (sFExt.isEmpty() && !bExtIsOptional)
        return false;
    // The extension may come with or without its point: "c" and ".c" both become ".c" and two
    // blanks, padded as in ExtensionKey.
    QString key = sFExt.startsWith('.') ? sFExt : '.' + sFExt;
    while (key.size() < 4)
        key += ' ';
    // Case is ignored here, unlike in ListFiles, so "jpg" is found in "*.JPG". An optional empty
    // extension is not accepted outright: the filter must contain a point followed by three
    // blanks.
    return sFilterString.contains(key, Qt::CaseInsensitive);
}

int64_t clsFileTool::GetFileLen(const QString& sFullPath) const
{
    struct stat st;
    // A folder has a size of its own that says nothing about content, so it counts as 0. A result
    // of 0 therefore does not tell an empty file from a missing one.
    if (!Stat(sFullPath, st) || S_ISDIR(st.st_mode))
        return 0;
    return int64_t(st.st_size);
}
