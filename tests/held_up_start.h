#pragma once
// A program's start in a child process, held up where its one-instance lock has made (or
// opened) its file and not yet locked it, until it is let go: two starts at one moment,
// made to meet there every time. Once let go the start goes on unheld (it may open the
// file again).
#include "platform/core/InstanceLock.h"

#include <QByteArray>
#include <QFile>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testenv {

class HeldUpStart {
public:
    // Runs `start` (true when the start runs, holding the lock) in a child, and returns
    // once the child waits between making its lock file and locking it.
    explicit HeldUpStart(const std::function<bool()>& start)
    {
        if (::pipe(m_made) != 0 || ::pipe(m_go) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            platform::SetInstanceLockHook([this](const QString&) {
                char c = 'm';
                if (::write(m_made[1], &c, 1) != 1 || ::read(m_go[0], &c, 1) != 1)
                    ::_exit(3);
                platform::SetInstanceLockHook({});
            });
            ::_exit(start() ? 0 : 1);
        }
        char c = 0;
        m_waiting = m_child > 0 && ::read(m_made[0], &c, 1) == 1;
    }
    ~HeldUpStart()
    {
        Finish();
        for (int fd : {m_made[0], m_made[1], m_go[0], m_go[1]})
            if (fd >= 0)
                ::close(fd);
    }
    HeldUpStart(const HeldUpStart&) = delete;
    HeldUpStart& operator=(const HeldUpStart&) = delete;

    // Whether the child waits there now.
    bool waiting() const { return m_waiting; }
    // Lets the child go on: 1 when its start ran, 0 when it was refused, -1 when the child
    // failed or was let go before.
    int Finish()
    {
        if (m_child <= 0)
            return -1;
        [[maybe_unused]] const ssize_t sent = ::write(m_go[1], "g", 1);
        int status = 0;
        const bool ended = ::waitpid(m_child, &status, 0) == m_child;
        m_child = -1;
        if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
            return -1;
        return WEXITSTATUS(status) == 0 ? 1 : 0;
    }

private:
    int m_made[2] = {-1, -1};
    int m_go[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_waiting = false;
};

// Whether the lock file at `path` is still the file `made` and names the process `pid`
// as its holder.
inline bool LockFileNames(const QString& path, const struct stat& made, qint64 pid)
{
    struct stat now {};
    QFile f(path);
    return ::lstat(QFile::encodeName(path).constData(), &now) == 0 && now.st_dev == made.st_dev &&
           now.st_ino == made.st_ino && f.open(QIODevice::ReadOnly) &&
           f.readAll().startsWith(QByteArray::number(pid) + '\n');
}

} // namespace testenv
