#pragma once
// Entries that are neither files, folders nor links, for the tests of what a disc
// takes from a folder: a named pipe and a socket's entry (bound, then closed: the
// entry stays until it is removed).
#include <QFile>
#include <QString>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace testenv {

inline bool MakePipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A path too long for a socket's address (a folder deep in a build tree) is reached
// through the descriptor of its folder.
inline bool MakeSocketEntry(const QString& path)
{
    QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    int folder = -1;
    if (size_t(native.size()) >= sizeof address.sun_path) {
        const qsizetype slash = native.lastIndexOf('/');
        const QByteArray parent = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
        folder = ::open(parent.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return false;
        native = "/proc/self/fd/" + QByteArray::number(folder) + '/' + native.mid(slash + 1);
    }
    bool bound = false;
    if (size_t(native.size()) < sizeof address.sun_path) {
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0) {
            bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
        }
    }
    if (folder >= 0)
        ::close(folder);
    return bound;
}

} // namespace testenv
