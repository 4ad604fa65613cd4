#include "common/modSiteLock.h"

#include "platform/core/InstanceLock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a refused program reads of the holder's file: its first line, at most a few
// hundred bytes (the file is the holder's own, but anyone may have written it).
QString ReadHolder(int fd)
{
    char text[512];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    if (n <= 0)
        return QString();
    const QByteArray bytes(text, int(n));
    const qsizetype end = bytes.indexOf('\n');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end)).trimmed();
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the file is the lock's own: one name only (a second one is a hard link to
// it, or it to another file: a copy made with links, a backup), and empty, holding what
// a holder writes (a line and a process id), or only zero bytes (what a power cut
// leaves of a file whose text never reached the disc). Any other file under the lock's
// name is the user's, and the lock neither writes nor removes it.
bool IsLockFile(int fd, const struct stat& st)
{
    if (st.st_nlink != 1)
        return false;
    if (st.st_size == 0)
        return true;
    char text[513];
    if (st.st_size >= off_t(sizeof text))
        return false;
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    if (n != ssize_t(st.st_size))
        return false;
    const QByteArray bytes(text, int(n));
    if (bytes.count('\0') == bytes.size())
        return true;
    const qsizetype line = bytes.indexOf('\n');
    if (line < 0 || !bytes.endsWith('\n') || bytes.size() < line + 3)
        return false;
    for (qsizetype i = line + 1; i < bytes.size() - 1; ++i)
        if (bytes[i] < '0' || bytes[i] > '9')
            return false;
    return true;
}

} // namespace

bool IsLeftLockFile(const QString& sPath, QString& sHeldBy)
{
    sHeldBy.clear();
    const int fd = ::open(QFile::encodeName(sPath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool lockFile = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && IsLockFile(fd, st);
    // A shared lock is had only while nobody holds the lock, and hinders no one for
    // longer than it is held here.
    if (lockFile && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        sHeldBy = ReadHolder(fd);
        if (sHeldBy.isEmpty())
            sHeldBy = QStringLiteral("another program");
    }
    ::close(fd);
    return lockFile;
}

clsSiteLock::~clsSiteLock()
{
    Release();
}

bool clsSiteLock::Acquire(const QString& sProjectFolder, const QString& sHolder, QString& sHeldBy)
{
    Release();
    sHeldBy.clear();
    if (sProjectFolder.isEmpty())
        return true;
    const QString path = QDir(sProjectFolder).filePath(kSiteLockFileName);
    const QByteArray native = QFile::encodeName(path);
    // A holder removes the file as it lets go; one opened just before that is no lock
    // any more once it is held, so it is opened again. A few rounds settle any race.
    for (int round = 0; round < 16; ++round) {
        constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        int fd = ::open(native.constData(), O_RDWR | O_CREAT | kFlags, 0644);
        if (fd < 0 && errno == EACCES)
            fd = ::open(native.constData(), O_RDONLY | kFlags); // another user's file: a lock all the same
        if (fd < 0)
            return true;
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !IsLockFile(fd, opened)) {
            ::close(fd);
            return true;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK) {
                sHeldBy = ReadHolder(fd);
                if (sHeldBy.isEmpty())
                    sHeldBy = QStringLiteral("another program");
                ::close(fd);
                return false;
            }
            ::close(fd);
            return true; // a file system that keeps no locks
        }
        struct stat named {};
        if (::lstat(native.constData(), &named) != 0 || !SameFile(opened, named)) {
            ::close(fd);
            continue;
        }
        // Linked or written meanwhile by someone who may not hold it: nothing is written.
        if (::fstat(fd, &opened) != 0 || !IsLockFile(fd, opened)) {
            ::close(fd);
            return true;
        }
        platform::WriteLockRecord(fd, sHolder.toUtf8() + '\n' + QByteArray::number(QCoreApplication::applicationPid()) +
                                          '\n');
        m_fd = fd;
        m_path = path;
        return true;
    }
    return true;
}

void clsSiteLock::Release()
{
    if (m_fd < 0)
        return;
    // Removed while still held: whoever opened it meanwhile is refused, whoever opens
    // the name afterwards makes a new file and holds that. One removed by hand and made
    // again by the next holder, or a file put in its place, is not this holder's to remove.
    platform::ReleaseLockFile(m_fd, m_path);
    m_fd = -1;
    m_path.clear();
}
