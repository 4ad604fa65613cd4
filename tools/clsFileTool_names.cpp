// File names: extensions, name checks, key filters, unique names.
#include "clsFileTool.h"

#include "filetool_fs.h"
#include "filetool_styles.h"
#include "filetool_volumes.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/UiServices.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>

using namespace filetool;

// Leaves out the dot: "report.txt" gives "txt".
QString clsFileTool::GetFileExt(const QString& sFile) const
{
    return GetFileExtEx(sFile, false);
}

QString clsFileTool::GetFileExtEx(const QString& sFile, bool bIncludeDecPt) const
{
    // The last dot decides, so "data.tar.gz" gives "gz", or ".gz" with bIncludeDecPt. A text
    // without a dot gives an empty result, and one that ends in a dot gives an empty extension or
    // just ".".
    const qsizetype dot = sFile.lastIndexOf('.');
    if (dot < 0)
        return {};
    return sFile.mid(bIncludeDecPt ? dot : dot + 1);
}

// Lengths are taken in UTF-8 bytes, not characters, because the file system counts bytes: "é" uses
// two. The extra 1 on the whole path is room for the terminating null of a C string.
bool clsFileTool::PathIsTooLong(const QString& sPath) const
{
    // The limits Linux itself enforces: the whole path, and each name in it.
    if (sPath.toUtf8().size() + 1 > kMaxPathLength)
        return true;
    for (const QString& part : sPath.split('/', Qt::SkipEmptyParts))
        if (part.toUtf8().size() > kMaxNameLength)
            return true;
    return false;
}

bool clsFileTool::PathNameIsValid(QString sName, bool bFileNameOnlyTest, bool bTestAsFullPath) const
{
    // sName is a copy, so the caller's text keeps its blanks. A null character is refused because
    // a system call would end the name there.
    sName = sName.trimmed();
    if (sName.isEmpty() || sName.contains(QChar(0)))
        return false;
    // "." and ".." name the folder itself and its parent, so they can't serve as the name of a new
    // entry.
    if (bFileNameOnlyTest)
        return !sName.contains('/') && sName != QLatin1String(".") && sName != QLatin1String("..");
    // With both flags off, any text that is not blank and holds no null character passes.
    return !bTestAsFullPath || sName.startsWith('/');
}

int16_t clsFileTool::FileNameFilter(int16_t KeyAscii, bool IsFolderName) const
{
    // Returning 0 in place of the key swallows it. The slash is stopped here because it separates
    // path parts and so can't be part of a file name.
    if (KeyAscii == '/' && !IsFolderName) {
        Ui().Beep();
        return 0;
    }
    return KeyAscii;
}

int16_t clsFileTool::NumericFilter(int16_t KeyAscii, bool NegativeOk) const
{
    // Keys are judged one at a time, without the text typed so far, so the number as a whole still
    // has to be checked after entry. Code 8 is the ASCII backspace, which has to pass for the user
    // to correct the input.
    if ((KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == '.' || KeyAscii == ',' || KeyAscii == 8 ||
        (KeyAscii == '-' && NegativeOk))
        return KeyAscii;
    Ui().Beep();
    return 0;
}

int32_t clsFileTool::ValidateNewName(const QString& ParentPath, const QString& NewName, bool bIsFile,
                                     bool bRaiseError) const
{
    // The tests run in a fixed order and the first that fails raises its error: bad name, path too
    // long, name taken. The name is checked before it is joined to the folder, so a slash in it
    // can't point to another folder.
    return NumberOrRaise(bRaiseError, [&] {
        const QString P = PreparePath(ParentPath);
        const QString N = NewName.trimmed();
        if (!PathNameIsValid(N, true, false))
            RaiseError(enuvbeBadFileNameOrNumber);
        if (PathIsTooLong(P + N))
            modErrors::RaiseObjError(enuobePathIsTooLong);
        if (FileOrDirExists(P + N, bIsFile))
            RaiseError(enuvbeFileAlreadyExists);
    });
}

namespace {
bool SameEntry(const QString& a, const QString& b)
{
    // Device and inode number together identify an entry whatever the spelling of its path. LStat
    // looks at a link itself, so a symbolic link and its target are different entries.
    struct stat sa, sb;
    return LStat(a, sa) && LStat(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
} // namespace

int32_t clsFileTool::ValidateReName(const QString& ParentPath, const QString& OldName, const QString& NewName,
                                    bool bIsFile, bool bRaiseError) const
{
    return NumberOrRaise(bRaiseError, [&] {
        const QString P = PreparePath(ParentPath);
        // Only the new name is trimmed. The old one has to match an existing entry exactly, blanks
        // included.
        const QString N = NewName.trimmed();
        const QString& O = OldName;
        // The old entry is looked for only on a device that is ready; otherwise an unready device
        // would be reported as an entry that was moved or removed.
        if (IsDeviceReady(P) && !FileOrDirExists(P + O, bIsFile))
            modErrors::RaiseObjError(enuobeNotAccessibleBecauseMovedOrRemoved);
        if (!PathNameIsValid(N, true, false))
            RaiseError(enuvbeBadFileNameOrNumber);
        if (PathIsTooLong(P + N))
            modErrors::RaiseObjError(enuobePathIsTooLong);
        // Names compare exactly: a case-only change is a real rename and clashes with
        // another entry of that spelling, unless the volume folds case and both names
        // are the one entry.
        if (O != N && FileOrDirExists(P + N, bIsFile) && !SameEntry(P + O, P + N))
            RaiseError(enuvbeFileAlreadyExists);
    });
}

// Both texts are changed for the caller: sPath gains its trailing slash and, for a file, sName
// loses its extension. The result is the bare name, so a caller can join sPath and the result
// directly, as ResolveCollision in clsSHFileOp does.
QString clsFileTool::GetUniqueNameEx(QString& sName, QString& sPath, bool bIsFileName, bool bCreateName,
                                     bool bRaiseError) const
{
    return QuietOrRaise(bRaiseError, QString(), [&]() -> QString {
        if (sPath.startsWith('/'))
            TestDeviceAvailability2(sPath, true);
        TestDriveReadiness2(sPath);
        sPath = PreparePath(sPath);
        QString ext;
        if (bIsFileName) {
            if (!DirExists(sPath))
                RaiseError(enuvbePathNotFound);
            if (sName.trimmed().isEmpty())
                RaiseError(enuvbeBadFileNameOrNumber);
            // The extension is split off so that the counter goes before it: "report.txt" becomes
            // "report(2).txt". Folder names are kept whole and get a blank before the counter:
            // "v1.2" becomes "v1.2 (2)".
            const qsizetype dot = sName.lastIndexOf('.');
            if (dot >= 0) {
                ext = sName.mid(dot);
                sName = sName.left(dot);
            }
        }
        QString candidate = sName + ext;
        // The plain name counts as number 1, so the first suffix tried is (2).
        int16_t counter = 1;
        for (;;) {
            // Every entry counts, hidden ones too, and a claim is exclusive: a name that
            // is taken meanwhile moves on to the next candidate.
            if (!EntryExists(sPath + candidate)) {
                // Without bCreateName nothing is reserved: the name was free at this moment, and
                // another program can still take it before the caller does.
                if (!bCreateName)
                    return candidate;
                const QString full = Resolved(sPath + candidate);
                int err = 0;
                if (bIsFileName)
                    err = CreateExclusive(full);
                else
                    err = platform::MakeFolder(full);
                // The new empty file or folder stays on disk; it is what holds the name for the
                // caller.
                if (err == 0)
                    return candidate;
                // Only "already exists" leads on to the next number. Other errors, such as a
                // folder that can't be written, would recur for each candidate, so they end the
                // search.
                if (err != EEXIST)
                    modErrors::RaiseErrno(err, full);
            }
            // Tested before the increment, so the 16-bit counter can't overflow; (32767) is the
            // last candidate tried.
            if (counter == INT16_MAX)
                RaiseError(6);
            ++counter;
            candidate =
                sName + (bIsFileName ? QString() : QStringLiteral(" ")) + '(' + QString::number(counter) + ')' + ext;
        }
    });
}

// Works on copies, so unlike GetUniqueNameEx it leaves the caller's texts alone. It creates
// nothing and raises on failure.
QString clsFileTool::GetUniqueName(QString sName, QString sPath, bool bIsFileName) const
{
    return GetUniqueNameEx(sName, sPath, bIsFileName, false, true);
}

bool clsFileTool::FilenameExists(QString sFileName) const
{
    return Swallow(false, [&] {
        if (sFileName.isEmpty())
            return false;
        const QString full = Resolved(sFileName);
        // The folder part keeps its slash, so names from the listing can be appended directly.
        // Wildcards are honoured in the last part only.
        const qsizetype slash = full.lastIndexOf('/');
        const QString folder = full.left(slash + 1);
        const QString pattern = full.mid(slash + 1);
        if (!HasWildcards(pattern))
            return FileExists(full);
        QStringList names;
        if (!ListFolder(folder, names))
            return false;
        // The pattern is tested first, so the disk is asked only about names that match. A folder
        // that matches doesn't count, since FileExists rejects it.
        for (const QString& n : names)
            if (WildcardMatch(pattern, n) && FileExists(folder + n))
                return true;
        return false;
    });
}
