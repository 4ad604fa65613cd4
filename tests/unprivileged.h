#pragma once
// Permission checks as an ordinary user sees them.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testenv {
// Runs a check with an ordinary user's rights: directly when the tests do not run as
// root, else in a child process that has given up root for the user "nobody".
// The files the check looks at must lie where that user can reach them.
inline bool RunUnprivileged(const std::function<bool()>& check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::_exit(check() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "could not give up root";
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// A folder nobody but its owner may write (mode 0555), where the user "nobody" can
// reach it, for checks through RunUnprivileged. Writable again when it goes.
class UnwritableFolder {
public:
    UnwritableFolder() : m_dir(QStringLiteral("/tmp/tessaly-perm-XXXXXX"))
    {
        m_folder = m_dir.filePath(QStringLiteral("ro"));
        QDir().mkpath(m_folder);
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    }
    ~UnwritableFolder() { setWritable(true); }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
    // The folder's own path, and a path beside it that everybody may read.
    QString path() const { return m_folder; }
    QString beside(const QString& name) const { return m_dir.filePath(name); }
    void setWritable(bool writable) { ::chmod(QFile::encodeName(m_folder).constData(), writable ? 0755 : 0555); }

private:
    QTemporaryDir m_dir;
    QString m_folder;
};
} // namespace testenv
