/*
 * Wraps POSIX file calls for paths given as QString. LStat and Stat pass their path through
 * Resolved first, so a relative path follows the emulated current folder and not the process's
 * working directory. Failures come back as false or as an errno value, not as raised errors.
 */
#include "filetool_fs.h"

#include "filetool_volumes.h"
#include "gclZqkToolErrors.h"
#include "platform/core/AtomicWrite.h"

#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace filetool {

QString Resolved(const QString& path)
{
    // An absolute path skips AbsolutePath, so its ".." parts are left for the kernel, which
    // follows links before stepping up.
    return path.startsWith('/') ? path : AbsolutePath(path);
}

bool LStat(const QString& path, struct stat& st)
{
    return !path.isEmpty() && ::lstat(Native(Resolved(path)).constData(), &st) == 0;
}

bool Stat(const QString& path, struct stat& st)
{
    // Follows links, so a dangling link gives false here but true from LStat.
    return !path.isEmpty() && ::stat(Native(Resolved(path)).constData(), &st) == 0;
}

bool EntryExists(const QString& path)
{
    struct stat st;
    return LStat(path, st);
}

bool HasWildcards(const QString& s)
{
    return s.contains('*') || s.contains('?');
}

bool WildcardMatch(const QString& pattern, const QString& name)
{
    // Iterative matcher with back-tracking to the last star.
    qsizetype p = 0, n = 0, star = -1, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star >= 0) {
            // On a mismatch the last star takes one more character and matching resumes just after
            // it. With "*b" and "abb", the star first takes "a", the "b" matches too early, then
            // the star takes "ab" and the last "b" completes the match.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool ListFolder(const QString& folder, QStringList& names)
{
    names.clear();
    DIR* d = ::opendir(Native(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!d)
        return false;
    // readdir returns null both at the end and on failure; only errno, cleared beforehand, tells
    // the two apart.
    errno = 0;
    while (dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        names.append(QFile::decodeName(n));
    }
    // Saved before closedir, which may overwrite it, and put back for the caller.
    const int err = errno;
    ::closedir(d);
    errno = err;
    return err == 0;
}

int CreateExclusive(const QString& path, int mode)
{
    // O_EXCL makes an existing entry, even a dangling link, fail with EEXIST. The process's umask
    // still narrows the mode.
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return errno;
    // Works on the open descriptor, so it has to come before close.
    platform::GiveFolderOwner(fd, QFileInfo(Resolved(path)).absolutePath());
    ::close(fd);
    return 0;
}

} // namespace filetool
