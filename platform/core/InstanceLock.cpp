#include "platform/core/InstanceLock.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QMutex g_hookLock;
std::function<void(const QString&)> g_hook;

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The program a process runs, as its executable's file name (empty when it cannot be told,
// as for another user's process). One replaced since it started (an upgrade) keeps its name.
QString ProgramOf(pid_t pid)
{
    QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (exe.endsWith(QLatin1String(" (deleted)")))
        exe.chop(10);
    return exe.isEmpty() ? QString() : QFileInfo(exe).fileName();
}

// Whether the process runs as this user (its /proc folder is its user's).
bool RunsAsThisUser(pid_t pid)
{
    struct stat st {};
    return ::stat(QByteArray("/proc/" + QByteArray::number(pid)).constData(), &st) == 0 && st.st_uid == ::geteuid();
}

// Whether the file's record names a living process of this host and this user, other
// than this one, that runs the program it names. A process whose program cannot be told
// is no holder: the number may since have gone to any process of another user.
bool NamesLivingHolder(int fd)
{
    char text[512];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    if (n <= 0)
        return false;
    const QList<QByteArray> lines = QByteArray(text, int(n)).split('\n');
    if (lines.size() < 3)
        return false;
    bool ok = false;
    const qint64 pid = lines[0].toLongLong(&ok);
    if (!ok || pid <= 0 || pid > 0x7fffffff || pid == qint64(::getpid()))
        return false;
    const QString host = QString::fromUtf8(lines[2]);
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    if (::kill(pid_t(pid), 0) != 0 || !RunsAsThisUser(pid_t(pid)))
        return false;
    const QString program = ProgramOf(pid_t(pid));
    return !program.isEmpty() && program == QFileInfo(QString::fromUtf8(lines[1])).fileName();
}

} // namespace

InstanceLock::InstanceLock(QString path) : m_path(std::move(path))
{}

InstanceLock::~InstanceLock()
{
    Unlock();
}

bool InstanceLock::TryLock()
{
    if (m_fd >= 0)
        return true;
    m_problem.clear();
    const QByteArray native = QFile::encodeName(m_path);
    // A holder removes the file as it lets go; one opened just before that is no lock
    // once it is locked, so the name is opened again. A few rounds settle any race.
    for (int round = 0; round < 16; ++round) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0) {
            m_problem = LockFileProblem(m_path, errno);
            return false;
        }
        struct stat opened {};
        const int err = ::fstat(fd, &opened) == 0 ? 0 : errno;
        if (err || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            m_problem = LockFileProblem(m_path, err);
            return false;
        }
        std::function<void(const QString&)> hook;
        {
            QMutexLocker lock(&g_hookLock);
            hook = g_hook;
        }
        if (hook)
            hook(m_path);
        // Where the file system keeps no locks the record alone tells a holder.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            return false;
        }
        struct stat named {};
        if (::lstat(native.constData(), &named) != 0 || !SameFile(opened, named)) {
            ::close(fd);
            continue;
        }
        if (NamesLivingHolder(fd)) {
            ::close(fd);
            return false;
        }
        const QString program = ProgramOf(::getpid());
        const QByteArray record = QByteArray::number(qint64(::getpid())) + '\n' + program.toUtf8() + '\n' +
                                  QSysInfo::machineHostName().toUtf8() + '\n';
        WriteLockRecord(fd, record);
        m_fd = fd;
        return true;
    }
    return false;
}

void InstanceLock::Unlock()
{
    if (m_fd < 0)
        return;
    ReleaseLockFile(m_fd, m_path);
    m_fd = -1;
}

QString InstanceLock::ProblemMessage(const QString& program) const
{
    return QStringLiteral("The lock file \"%1\" cannot be opened: %2. %3 starts without it, and cannot tell "
                          "whether another copy of it runs.")
        .arg(m_path, m_problem, program);
}

QString LockFileProblem(const QString& path, int err)
{
    struct stat named {};
    const bool exists = ::lstat(QFile::encodeName(path).constData(), &named) == 0;
    if (exists) {
        if (S_ISLNK(named.st_mode))
            return QStringLiteral("it is a symbolic link");
        if (S_ISFIFO(named.st_mode))
            return QStringLiteral("it is a FIFO");
        if (S_ISDIR(named.st_mode))
            return QStringLiteral("it is a folder");
        if (!S_ISREG(named.st_mode))
            return QStringLiteral("it is no regular file");
    }
    switch (err) {
    case EACCES:
    case EPERM:
        if (!exists)
            return QStringLiteral("its folder cannot be written");
        return named.st_uid != ::geteuid() ? QStringLiteral("it belongs to another user")
                                           : QStringLiteral("it may not be written");
    case EROFS: return QStringLiteral("it is on a read-only file system");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("its folder is missing");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("the disk is full");
    default: {
        char buffer[256];
        return QString::fromLocal8Bit(::strerror_r(err, buffer, sizeof buffer));
    }
    }
}

void WriteLockRecord(int fd, const QByteArray& record)
{
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, record.constData(), size_t(record.size()), 0);
    }
}

void ReleaseLockFile(int fd, const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::lstat(native.constData(), &named) == 0 && SameFile(held, named))
        ::unlink(native.constData());
    ::close(fd);
}

void SetInstanceLockHook(std::function<void(const QString& path)> hook)
{
    QMutexLocker lock(&g_hookLock);
    g_hook = std::move(hook);
}

} // namespace platform
