#pragma once
// Steps that must never wait on a FIFO, nor read a device, standing where a file is expected.
#include <QFile>
#include <QString>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testenv {

// Makes a FIFO at `path`.
inline bool MakeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A character device that reads without end where the system has one ("/dev/zero",
// else "/dev/full"), else "/dev/null".
inline QString EndlessDevice()
{
    for (const char* d : {"/dev/zero", "/dev/full", "/dev/null"}) {
        struct stat st {};
        if (::stat(d, &st) == 0 && S_ISCHR(st.st_mode))
            return QString::fromLatin1(d);
    }
    return QStringLiteral("/dev/null");
}

// Makes at `path` a device that reads without end: as root a node of its own (of
// that device), so that a faulty write through it can harm nothing but the test's
// files; else a link to the system's, which an ordinary user cannot replace.
inline bool MakeEndlessDevice(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::geteuid() == 0 && ::stat(QFile::encodeName(EndlessDevice()).constData(), &st) == 0 &&
        ::mknod(name.constData(), S_IFCHR | 0666, st.st_rdev) == 0) {
        // A file system mounted without devices opens no node: a link then.
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        ::unlink(name.constData());
    }
    return QFile::link(EndlessDevice(), path);
}

// Runs `step` beside the FIFO `fifo` and gives its result. Should the step still
// wait on the FIFO after twenty seconds, the test fails, and the FIFO's other end
// is opened and drained, again and again, until the step ends.
template <class F>
auto RunBesideFifo(const QString& fifo, F step) -> decltype(step())
{
    auto running = std::async(std::launch::async, std::move(step));
    if (running.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "waits on the FIFO " << fifo.toStdString();
        std::signal(SIGPIPE, SIG_IGN);
        const QByteArray name = QFile::encodeName(fifo);
        do {
            const int rd = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
            const int wr = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            char buf[4096];
            while (rd >= 0 && ::read(rd, buf, sizeof buf) > 0) {}
            if (wr >= 0)
                ::close(wr);
            if (rd >= 0)
                ::close(rd);
        } while (running.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
    }
    return running.get();
}

} // namespace testenv
