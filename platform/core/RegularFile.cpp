/*
 * Opens, checks and reads files on condition that they are regular, and raises a numbered error
 * otherwise. Reading and appending share one helper that opens first and examines the descriptor
 * afterwards, so the file judged is the file used. ReadRegularFile adds a size limit;
 * CheckRegularFile makes its tests by name alone.
 */
#include "platform/core/RegularFile.h"

#include "platform/core/ErrnoMap.h"
#include "platform/core/NumberedError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int32_t kPathFileAccessError = 75;
constexpr int32_t kOutOfMemory = 7;

// Opens without waiting and keeps the descriptor only for a regular file; the
// descriptor then blocks again, as reads and writes of a file expect.
int openRegular(const QString& path, int flags, struct stat& st, const QString& source)
{
    // The mode 0666 counts only when the flags hold O_CREAT.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        // Kept at once, as the stat in IsNoRegularFile may overwrite errno.
        const int err = errno;
        // ENXIO: a FIFO opened for writing that nobody reads.
        if (err == ENXIO && IsNoRegularFile(path))
            RaiseNoRegularFile(path, source);
        RaiseErrno(err, path, source);
    }
    // Asks about the open descriptor, so a file put at the path after the open cannot alter the
    // answer.
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        RaiseErrno(err, path, source);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        // A folder can be opened read-only without an error, so it has to be turned away here.
        if (S_ISDIR(st.st_mode))
            RaiseErrno(EISDIR, path, source);
        RaiseNoRegularFile(path, source);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

[[noreturn]] void raiseTooLarge(const QString& path, qsizetype limit, const QString& source)
{
    RaiseError(kOutOfMemory, source,
               QStringLiteral("'%1' is too large to be read (more than %2 bytes).").arg(path).arg(qint64(limit)));
}

} // namespace

bool IsNoRegularFile(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

void RaiseNoRegularFile(const QString& path, const QString& source)
{
    RaiseError(kPathFileAccessError, source, QStringLiteral("'") + path + QStringLiteral("' is no regular file."));
}

void RaiseChangedWhileRead(const QString& path, const QString& source)
{
    RaiseError(kPathFileAccessError, source,
               QStringLiteral("'") + path + QStringLiteral("' changed while it was read."));
}

void CheckRegularFile(const QString& path, qsizetype limit, const QString& source)
{
    struct stat st {};
    // Any failure of stat, not just a missing file, ends the check silently.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode))
        RaiseErrno(EISDIR, path, source);
    if (!S_ISREG(st.st_mode))
        RaiseNoRegularFile(path, source);
    if (st.st_size > limit)
        raiseTooLarge(path, limit, source);
}

int OpenRegularFile(const QString& path, struct stat& st, const QString& source)
{
    return openRegular(path, O_RDONLY, st, source);
}

QByteArray ReadRegularFile(const QString& path, qsizetype limit, const QString& source)
{
    struct stat st {};
    const int fd = OpenRegularFile(path, st, source);
    // Closes the descriptor on every way out, the raises below included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // A file of exactly the limit passes.
    if (st.st_size > limit)
        raiseTooLarge(path, limit, source);
    QByteArray data;
    data.reserve(qsizetype(st.st_size));
    char buf[65536];
    // A file that grows while it is read is still read no further than the limit.
    while (data.size() <= limit) {
        // With a limit of 100000, a growing file is taken to 65536 and then 131072 bytes, where
        // the loop ends and the raise follows; the excess stays below one buffer.
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            RaiseErrno(errno, path, source);
        if (n == 0)
            return data;
        data.append(buf, n);
    }
    raiseTooLarge(path, limit, source);
}

int OpenRegularFileToAppend(const QString& path, const QString& source)
{
    struct stat st {};
    return openRegular(path, O_WRONLY | O_APPEND | O_CREAT, st, source);
}

} // namespace platform
