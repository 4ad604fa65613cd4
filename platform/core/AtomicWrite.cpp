#include "platform/core/AtomicWrite.h"

#include "platform/core/ErrnoMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <new>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// The process's file-creation mask, read without changing it (umask(2) can only
// be read by setting it, which would race with other threads creating files).
mode_t CurrentUmask()
{
    mode_t mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = mode_t(std::strtoul(line + 6, nullptr, 8)) & 0777;
                break;
            }
        }
        std::fclose(f);
    }
    return mask;
}

void SyncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QByteArray FolderOf(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).absolutePath());
}

constexpr char kTempPrefix[] = ".tessaly-tmp-";
// The copies of earlier versions: ".tessaly-copy-<process id>-<number>".
constexpr char kCopyPrefix[] = ".tessaly-copy-";

QMutex g_lock;
std::function<int(const QString&)> g_faultHook;
std::function<void(const QString&)> g_probeHook;
QSet<QByteArray> g_cleanedFolders;

// The largest process id the system gives: one below its pid_max, which no process
// gets (the kernel's own limit when it cannot be read).
long LargestProcessId()
{
    static const long largest = [] {
        long n = 0;
        if (FILE* f = std::fopen("/proc/sys/kernel/pid_max", "re")) {
            if (std::fscanf(f, "%ld", &n) != 1)
                n = 0;
            std::fclose(f);
        }
        return (n > 1 && n <= 4194304 ? n : 4194304L) - 1;
    }();
    return largest;
}

// A number as the writers write one, from `from` up to `to`: digits only, no sign, no
// blank and no leading zero (but "0" itself when `zero`); -1 when it is none, or
// greater than `most`.
long WrittenNumber(const char* from, const char* to, bool zero, long most)
{
    if (from == to || (*from == '0' && (!zero || to - from > 1)))
        return -1;
    long n = 0;
    for (const char* c = from; c < to; ++c) {
        if (*c < '0' || *c > '9')
            return -1;
        n = n * 10 + (*c - '0');
        if (n > most)
            return -1;
    }
    return n;
}

// The process id in a temporary file's name, or 0 when the name is none of ours:
// exactly the prefix, a process id as the writer writes it, "-" and mkostemp's six
// letters and digits (for a copy, the copy's number, counted from 0).
pid_t OwnerOf(const char* name)
{
    const bool copy = std::strncmp(name, kCopyPrefix, sizeof kCopyPrefix - 1) == 0;
    const size_t n = copy ? sizeof kCopyPrefix - 1 : sizeof kTempPrefix - 1;
    if (!copy && std::strncmp(name, kTempPrefix, n) != 0)
        return 0;
    const char* pidText = name + n;
    const char* dash = std::strchr(pidText, '-');
    if (!dash)
        return 0;
    const long pid = WrittenNumber(pidText, dash, false, LargestProcessId());
    if (pid <= 0)
        return 0;
    const char* rest = dash + 1;
    const char* end = rest + std::strlen(rest);
    if (copy) {
        if (WrittenNumber(rest, end, true, 0x7fffffffL) < 0)
            return 0;
    } else {
        if (end - rest != 6)
            return 0;
        for (const char* c = rest; *c; ++c)
            if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')))
                return 0;
    }
    return pid_t(pid);
}

// A new temporary name in `folder` for this process (not yet taken when made).
QByteArray TemporaryName(const QByteArray& folder)
{
    return folder + '/' + kTempPrefix + QByteArray::number(qint64(::getpid())) + "-XXXXXX";
}

// Removes the temporary files in `folder` whose writing process is gone, once per
// folder and process.
void RemoveStaleTemporaries(const QByteArray& folder)
{
    {
        QMutexLocker lock(&g_lock);
        if (g_cleanedFolders.contains(folder))
            return;
        g_cleanedFolders.insert(folder);
    }
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dfd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const pid_t owner = OwnerOf(e->d_name);
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        // A writer makes its temporary files as files of one name: a link, or a second
        // name of another file, under such a name is none of them.
        struct stat st;
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
            ::unlinkat(dfd, e->d_name, 0);
    }
    ::closedir(dir);
}

// A file the user made read-only: no write permission for anyone, or none for us.
bool IsReadOnly(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if ((st.st_mode & 0222) == 0)
        return true;
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

int InjectedFault(const QString& target)
{
    std::function<int(const QString&)> hook;
    {
        QMutexLocker lock(&g_lock);
        hook = g_faultHook;
    }
    return hook ? hook(target) : 0;
}

// Gives the file open as `fd` the owner and group of the replaced file `old`, and what
// `keep` takes over from it. The owner goes first: a change of owner clears the set-id bits.
int TakeOver(int fd, const struct stat& old, unsigned keep)
{
    KeepOwner(fd, old.st_uid, old.st_gid);
    if ((keep & KeepMode) && ::fchmod(fd, old.st_mode & 07777) != 0)
        return errno;
    if (keep & KeepTimes) {
        const struct timespec times[2] = {old.st_atim, old.st_mtim};
        if (::futimens(fd, times) != 0)
            return errno;
    }
    return 0;
}

// Gives the new file open as `fd` what the file at `target` has: the replaced file's owner,
// group and what `keep` takes over; for a new file, or one that replaces a link (never
// followed: what it leads to is no file this write replaces), the owner a file made in
// the folder takes.
int TakeOverFrom(int fd, const QString& target, unsigned keep)
{
    struct stat old;
    if (::lstat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        return TakeOver(fd, old, keep);
    GiveFolderOwner(fd, QFileInfo(target).absolutePath());
    return 0;
}

// The owner and group root gives what it makes in `folder`, when that is another user's
// folder: false for any other writer or folder.
bool FolderOwnerToGive(const QByteArray& folder, struct stat& st)
{
    return ::geteuid() == 0 && ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid != 0;
}

// Gives the link root just made at `name` in another user's `folder` that folder's owner
// and group, through the link itself opened (never what it leads to, nor whatever the
// user may have put at the name since: only a link of root's).
void GiveFolderOwnerToLink(const QByteArray& name, const QByteArray& folder)
{
    struct stat st;
    if (!FolderOwnerToGive(folder, st))
        return;
    const int fd = ::open(name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat made;
    if (::fstat(fd, &made) == 0 && S_ISLNK(made.st_mode) && made.st_uid == 0) {
        [[maybe_unused]] const int ignored = ::fchownat(fd, "", st.st_uid, st.st_gid, AT_EMPTY_PATH);
    }
    ::close(fd);
}

// Renames the finished temporary file over the target and makes the rename durable
// (unless the output can be made again).
int RenameOver(const QByteArray& temp, const QString& target, bool durable = true)
{
    // rename(2) replaces the directory entry, a symbolic link included, never its target.
    if (::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        return errno;
    if (durable)
        SyncFolder(FolderOf(target));
    return 0;
}

// Whether `size` bytes fit into the free space of the file system that holds the open
// file `fd`: 0, or ENOSPC when they cannot (root may take the blocks kept for it). A
// file system that tells nothing of its space is left to say so as it is written.
int RoomFor(int fd, off_t size)
{
    struct statvfs vfs {};
    if (size <= 0 || ::fstatvfs(fd, &vfs) != 0 || vfs.f_blocks == 0 || vfs.f_frsize == 0)
        return 0;
    const unsigned long long blocks = ::geteuid() == 0 ? vfs.f_bfree : vfs.f_bavail;
    const unsigned long long needed = (static_cast<unsigned long long>(size) + vfs.f_frsize - 1) / vfs.f_frsize;
    return needed > blocks ? ENOSPC : 0;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path, unsigned keep) : m_path(path), m_keep(keep)
{}

AtomicFileWriter::~AtomicFileWriter()
{
    Cancel();
}

int AtomicFileWriter::Open()
{
    Cancel();
    const QByteArray folder = FolderOf(m_path);
    if (!(m_keep & FromSource) && IsReadOnly(QFile::encodeName(m_path)))
        return EACCES;
    RemoveStaleTemporaries(folder);
    QByteArray name = TemporaryName(folder);
    // mkostemp creates the name exclusively (O_CREAT|O_EXCL), mode 0600.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    m_fd = fd;
    m_temp = name;
    return 0;
}

int AtomicFileWriter::Write(const char* data, qint64 size)
{
    if (m_fd < 0)
        return EBADF;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            Cancel();
            return err;
        }
        data += n;
        size -= n;
    }
    return 0;
}

int AtomicFileWriter::Commit()
{
    if (m_fd < 0)
        return EBADF;
    int err = InjectedFault(m_path);
    if (err == 0 && !(m_keep & FromSource) && IsReadOnly(QFile::encodeName(m_path)))
        err = EACCES;
    bool durable = !(m_keep & Remakeable);
    m_leftUnsynced = false;
    if (durable && (m_keep & SyncedByCaller)) {
        // Only a file it replaces needs the content on the disc before the rename.
        struct stat there;
        if (::lstat(QFile::encodeName(m_path).constData(), &there) != 0 && errno == ENOENT) {
            durable = false;
            m_leftUnsynced = true;
        }
    }
    if (err == 0 && ((durable && ::fsync(m_fd) != 0) || ::fchmod(m_fd, 0644 & ~CurrentUmask()) != 0))
        err = errno;
    // Left to the caller's sync, the content starts on its way to the disc now, without
    // waiting for it: the sync then finds little left to write.
    if (err == 0 && m_leftUnsynced)
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (err == 0)
        err = TakeOverFrom(m_fd, m_path, m_keep);
    if (err == 0 && m_hasSource) {
        const struct timespec times[2] = {{time_t(m_sourceTimes[0]), long(m_sourceTimes[1])},
                                          {time_t(m_sourceTimes[2]), long(m_sourceTimes[3])}};
        if (::fchmod(m_fd, mode_t(m_sourceMode)) != 0 || ::futimens(m_fd, times) != 0)
            err = errno;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0)
        err = RenameOver(m_temp, m_path, durable && !(m_keep & SyncedByCaller));
    if (err != 0) {
        Cancel();
        return err;
    }
    m_temp.clear();
    return 0;
}

void AtomicFileWriter::Cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
}

void KeepOwner(int fd, unsigned owner, unsigned group)
{
    struct stat now;
    if (::fstat(fd, &now) != 0 || (now.st_uid == owner && now.st_gid == group))
        return;
    if (::fchown(fd, owner, group) != 0) {
        // Another owner cannot be given by an ordinary user; the group may still be kept.
        [[maybe_unused]] const int ignored = ::fchown(fd, uid_t(-1), group);
    }
}

void GiveFolderOwner(int fd, const QString& folder)
{
    struct stat st;
    if (FolderOwnerToGive(QFile::encodeName(folder), st))
        KeepOwner(fd, st.st_uid, st.st_gid);
}

int MakeFolder(const QString& path, unsigned mode)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), mode_t(mode)) != 0)
        return errno;
    struct stat st;
    if (!FolderOwnerToGive(FolderOf(path), st))
        return 0;
    // Given through the folder opened, never by its name again: whatever the user put at
    // the name since (a link, a folder of their own) keeps its owner.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat made;
    if (::fstat(fd, &made) == 0 && made.st_uid == 0)
        KeepOwner(fd, st.st_uid, st.st_gid);
    ::close(fd);
    return 0;
}

QString FileToWrite(const QString& path)
{
    const uid_t self = ::geteuid();
    QString at = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat link;
        if (::lstat(QFile::encodeName(at).constData(), &link) != 0)
            return path; // a link that leads nowhere is replaced itself
        if (!S_ISLNK(link.st_mode))
            return at;
        const QString folder = QFileInfo(at).absolutePath();
        struct stat holder;
        if (link.st_uid != self || ::stat(QFile::encodeName(folder).constData(), &holder) != 0 || holder.st_uid != self)
            return at; // another user's link, or one in another user's folder: replaced, not followed
        char to[4096];
        const ssize_t n = ::readlink(QFile::encodeName(at).constData(), to, sizeof to);
        if (n <= 0 || size_t(n) >= sizeof to)
            return at;
        const QString next = QFile::decodeName(QByteArray(to, int(n)));
        at = QDir::cleanPath(QDir::isAbsolutePath(next) ? next : folder + u'/' + next);
    }
    return path;
}

AsFolderOwner::AsFolderOwner(const QString& file)
{
    if (::geteuid() != 0)
        return;
    // The folder the file is in, or the nearest one there is.
    QString folder = QFileInfo(file).absolutePath();
    struct stat st {};
    while (::stat(QFile::encodeName(folder).constData(), &st) != 0) {
        const QString up = QFileInfo(folder).path();
        if (errno != ENOENT || up == folder)
            return;
        folder = up;
    }
    if (st.st_uid == 0)
        return;
    struct stat was {};
    const gid_t group =
        ::stat(QFile::encodeName(file).constData(), &was) == 0 && S_ISREG(was.st_mode) && was.st_uid == st.st_uid
            ? was.st_gid
            : st.st_gid;
    // The user's own groups, as the user would have them.
    std::vector<gid_t> groups(1, group);
    std::vector<char> buffer(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(st.st_uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found) {
        int n = 64;
        groups.resize(size_t(n));
        if (::getgrouplist(found->pw_name, group, groups.data(), &n) < 0) {
            groups.resize(size_t(std::max(n, 1)));
            if (::getgrouplist(found->pw_name, group, groups.data(), &n) < 0)
                n = 1;
        }
        groups.resize(size_t(std::max(n, 1)));
    }
    const int had = ::getgroups(0, nullptr);
    if (had < 0)
        return;
    m_groups.resize(size_t(had));
    if (::getgroups(had, m_groups.data()) != had)
        return;
    // This thread's alone: the system's own calls, not the C library's, which would
    // change every thread's.
    if (::syscall(SYS_setgroups, groups.size(), groups.data()) != 0)
        return;
    m_fsgid = unsigned(::setfsgid(group));
    ::setfsuid(st.st_uid);
    m_active = true;
}

AsFolderOwner::~AsFolderOwner()
{
    if (!m_active)
        return;
    ::setfsuid(0);
    ::setfsgid(gid_t(m_fsgid));
    ::syscall(SYS_setgroups, m_groups.size(), m_groups.data());
}

int WriteFileAtomic(const QString& path, const QByteArray& content, unsigned keep)
{
    AtomicFileWriter w(path, keep);
    int err = w.Open();
    if (err == 0)
        err = w.Write(content);
    if (err == 0)
        err = w.Commit();
    return err;
}

void WriteFileAtomically(const QString& path, const QByteArray& content, unsigned keep)
{
    if (const int err = WriteFileAtomic(path, content, keep))
        RaiseErrno(err, path);
}

int AtomicFileWriter::CopyFrom(const QString& source)
{
    if (m_fd < 0)
        return EBADF;
    // Opened without waiting: a FIFO put at the name since it was looked at is never waited on.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) {
        const int err = errno;
        Cancel();
        return err;
    }
    struct stat st;
    int err = ::fstat(in, &st) != 0 ? errno : (S_ISREG(st.st_mode) ? 0 : EISDIR);
    if (err == 0 && st.st_size == 0) {
        // A file of no length that reads something all the same (what the system makes up
        // as it is read: a process's memory, its messages) is none whose content can be
        // copied; one that is truly empty reads nothing.
        char probe = 0;
        ssize_t n = 0;
        do
            n = ::pread(in, &probe, 1, 0);
        while (n < 0 && errno == EINTR);
        if (n != 0)
            err = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK ? errno : EIO;
    }
    if (err == 0) {
        ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK);
        err = CopyFrom(in, qint64(st.st_size));
    }
    ::close(in);
    if (err != 0) {
        Cancel();
        return err;
    }
    if (m_keep & FromSource) {
        m_hasSource = true;
        m_sourceMode = st.st_mode & 07777;
        m_sourceTimes[0] = st.st_atim.tv_sec;
        m_sourceTimes[1] = st.st_atim.tv_nsec;
        m_sourceTimes[2] = st.st_mtim.tv_sec;
        m_sourceTimes[3] = st.st_mtim.tv_nsec;
    }
    return 0;
}

int AtomicFileWriter::CopyFrom(int source, qint64 size)
{
    if (m_fd < 0)
        return EBADF;
    off_t at = 0;
    const off_t end = off_t(std::max<qint64>(size, 0));
    int err = RoomFor(m_fd, end);
    // In the kernel, sharing the blocks where the file system can.
    bool inKernel = true;
    while (err == 0 && inKernel && at < end) {
        off_t from = at;
        const ssize_t n = ::copy_file_range(source, &from, m_fd, nullptr, size_t(end - at), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Where it cannot copy between these two files at all, or finds nothing more (which
        // some file systems say of what they cannot copy), through a buffer, which tells.
        if (n == 0 || (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))) {
            inKernel = false;
            break;
        }
        if (n < 0) {
            err = errno;
            break;
        }
        at += n;
    }
    if (err == 0 && !inKernel && at < end) {
        // A megabyte at a time; where memory is short, what the stack holds: a copy never
        // fails for want of its buffer.
        char small[64 << 10];
        QByteArray buffer;
        try {
            buffer = QByteArray(int(std::min<off_t>(end - at, 1 << 20)), Qt::Uninitialized);
        } catch (const std::bad_alloc&) {}
        char* const data = buffer.isEmpty() ? small : buffer.data();
        const size_t room = buffer.isEmpty() ? sizeof small : size_t(buffer.size());
        while (err == 0 && at < end) {
            const ssize_t n = ::pread(source, data, std::min(room, size_t(end - at)), at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                err = errno;
            if (n <= 0)
                break;
            at += n;
            err = Write(data, n);
            if (err != 0)
                return err; // Write has abandoned the file
        }
    }
    // A file that ends sooner than it did when it was opened was cut short, or written
    // over, while it was read: what was read of it is no copy of it.
    if (err == 0 && at < end)
        err = kSourceChanged;
    if (err != 0)
        Cancel();
    return err;
}

int CopyFileAtomic(const QString& source, const QString& target, unsigned keep)
{
    // The source is checked first: a missing source leaves no trace in the target's folder.
    struct stat st;
    if (::stat(QFile::encodeName(source).constData(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EISDIR;
    AtomicFileWriter w(target, keep);
    int err = w.Open();
    if (err == 0)
        err = w.CopyFrom(source);
    if (err == 0)
        err = w.Commit();
    return err;
}

namespace {
std::function<int(const QString&)>& syncFileSystemHook()
{
    static std::function<int(const QString&)> hook;
    return hook;
}
} // namespace

void SetSyncFileSystemHookForTests(std::function<int(const QString& path)> hook)
{
    syncFileSystemHook() = std::move(hook);
}

int SyncFileSystemOf(const QString& path)
{
    if (const auto& hook = syncFileSystemHook())
        return hook(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int err = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

int LinkAtomic(const QByteArray& linkTarget, const QString& path)
{
    const QByteArray folder = FolderOf(path);
    RemoveStaleTemporaries(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // mkostemp picks a free name; the link takes it over.
        QByteArray name = TemporaryName(folder);
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return errno;
        ::close(fd);
        ::unlink(name.constData());
        if (::symlink(linkTarget.constData(), name.constData()) != 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        GiveFolderOwnerToLink(name, folder);
        const int err = RenameOver(name, path, false);
        if (err != 0)
            ::unlink(name.constData());
        return err;
    }
    return EEXIST;
}

int ReplaceWithFile(const QString& target, const QString& replacement, unsigned keep)
{
    const QByteArray temp = QFile::encodeName(replacement);
    struct stat old;
    if (::lstat(QFile::encodeName(target).constData(), &old) != 0 && errno != ENOENT)
        return errno;
    // The replacement is the caller's file of one name: a link, or a second name of
    // another file, put in its place is never opened, flushed or given an owner.
    const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat made;
    int err = ::fstat(fd, &made) != 0 ? errno : (S_ISREG(made.st_mode) && made.st_nlink == 1 ? 0 : EISDIR);
    if (err == 0 && ::fsync(fd) != 0)
        err = errno == EINVAL || errno == EROFS ? 0 : errno; // a file system without fsync: nothing to flush
    if (err == 0)
        err = TakeOverFrom(fd, target, keep);
    ::close(fd);
    return err != 0 ? err : RenameOver(temp, target);
}

int ProbeFolderWrite(const QString& folder)
{
    const QByteArray native = FolderOf(QDir::cleanPath(folder + QStringLiteral("/probe")));
    RemoveStaleTemporaries(native);
    QByteArray name = TemporaryName(native);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    std::function<void(const QString&)> hook;
    {
        QMutexLocker lock(&g_lock);
        hook = g_probeHook;
    }
    if (hook)
        hook(QFile::decodeName(name));
    ::unlink(name.constData());
    return 0;
}

bool IsAtomicWriteTemporary(const QString& fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    return OwnerOf(name.constData()) != 0;
}

void RescanForStaleTemporaries()
{
    QMutexLocker lock(&g_lock);
    g_cleanedFolders.clear();
}

void SetAtomicWriteFaultHook(std::function<int(const QString& target)> hook)
{
    QMutexLocker lock(&g_lock);
    g_faultHook = std::move(hook);
}

void SetFolderProbeHook(std::function<void(const QString& probe)> hook)
{
    QMutexLocker lock(&g_lock);
    g_probeHook = std::move(hook);
}

} // namespace platform
