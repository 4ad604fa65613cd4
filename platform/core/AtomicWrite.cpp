#include "platform/core/AtomicWrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

}  // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path) : m_path(path) {}

AtomicFileWriter::~AtomicFileWriter() { Cancel(); }

int AtomicFileWriter::Open()
{
    Cancel();
    const QString folder = QFileInfo(m_path).absolutePath();
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/.tessaly-XXXXXX"));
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
    int err = 0;
    if (::fsync(m_fd) != 0 || ::fchmod(m_fd, 0644 & ~CurrentUmask()) != 0)
        err = errno;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    // rename(2) replaces the directory entry, a symbolic link included, never its target.
    if (err == 0 && ::rename(m_temp.constData(), QFile::encodeName(m_path).constData()) != 0)
        err = errno;
    if (err != 0) {
        Cancel();
        return err;
    }
    m_temp.clear();
    SyncFolder(QFile::encodeName(QFileInfo(m_path).absolutePath()));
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

int WriteFileAtomic(const QString& path, const QByteArray& content)
{
    AtomicFileWriter w(path);
    int err = w.Open();
    if (err == 0)
        err = w.Write(content);
    if (err == 0)
        err = w.Commit();
    return err;
}

}  // namespace platform
