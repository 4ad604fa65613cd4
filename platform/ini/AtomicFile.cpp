#include "platform/ini/AtomicFile.h"

#include "tools/gclZqkToolErrors.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Writes all bytes, retrying short writes and interrupted calls; returns 0 or errno.
int writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

}

void WriteFileAtomically(const QString& path, const QByteArray& content)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());

    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    mode_t mode = 0666;
    bool keepMode = false;
    struct stat st {};
    if (::stat(targetName.constData(), &st) == 0) {
        mode = st.st_mode & 07777;
        keepMode = true;
    }

    int fd = -1;
    QByteArray tempName;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const QString name = QStringLiteral("%1/.%2.%3.tmp")
                                 .arg(folder, target.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        tempName = QFile::encodeName(name);
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        modErrors::RaiseErrno(errno, path);

    int err = writeAll(fd, content.constData(), content.size());
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0) {
        // open() applied the umask; give the replacement the old file's mode.
        if (keepMode)
            ::chmod(tempName.constData(), mode);
        if (::rename(tempName.constData(), targetName.constData()) != 0)
            err = errno;
    }
    if (err != 0) {
        ::unlink(tempName.constData());
        modErrors::RaiseErrno(err, path);
    }
}

}
