#pragma once
// Permission checks as an ordinary user sees them.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <string>
#include <grp.h>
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
// The user "nobody" attacking root's work in a folder of theirs: a child that has given up
// root puts a link to `decoy` at each of `names` (in turn, over and over, each swapped in
// by one rename) until it goes. Only for tests that run as root.
class LinkSwapper {
public:
    LinkSwapper(const QString& decoy, const QStringList& names)
    {
        // Everything the child needs is made before it starts: it only calls the system.
        const QByteArray to = QFile::encodeName(decoy);
        QList<QByteArray> at, made;
        for (const QString& n : names) {
            at << QFile::encodeName(n);
            made << QFile::encodeName(n + QStringLiteral(".swap"));
        }
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        for (;;) {
            for (qsizetype i = 0; i < at.size(); ++i) {
                ::unlink(made[i].constData());
                if (::symlink(to.constData(), made[i].constData()) == 0)
                    ::rename(made[i].constData(), at[i].constData());
            }
        }
    }
    ~LinkSwapper()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    LinkSwapper(const LinkSwapper&) = delete;
    LinkSwapper& operator=(const LinkSwapper&) = delete;

private:
    pid_t m_pid = -1;
};

// The entries in `folder` (all the way down, the folder itself too) that are not the
// user nobody's, of nobody's group: their paths relative to it, one line ("" for none).
inline std::string EntriesNotOfNobody(const QString& folder)
{
    QStringList out;
    QStringList paths{folder};
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString& p : paths) {
        struct stat st {};
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0 || st.st_uid != 65534 || st.st_gid != 65534)
            out << QDir(folder).relativeFilePath(p);
    }
    return out.join(QStringLiteral(", ")).toStdString();
}

// A folder of the user "nobody" (mode 0755) in a folder of root's that everybody may
// enter (in memory where the system has such a place: the attacks run many rounds), and beside it a file of root's alone (mode 0600, "root's own"): the decoy a link
// of nobody's may lead to. Only for tests that run as root.
class NobodysFolder {
public:
    NobodysFolder()
        : m_dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tessaly-nobody-XXXXXX")
                                                          : QStringLiteral("/tmp/tessaly-nobody-XXXXXX"))
    {
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        m_folder = m_dir.filePath(QStringLiteral("users"));
        QDir().mkpath(m_folder);
        ::chown(QFile::encodeName(m_folder).constData(), 65534, 65534);
        m_decoy = m_dir.filePath(QStringLiteral("decoy"));
        QFile f(m_decoy);
        if (f.open(QIODevice::WriteOnly))
            f.write("root's own");
        f.close();
        ::chmod(QFile::encodeName(m_decoy).constData(), 0600);
    }
    QString path() const { return m_folder; }
    QString file(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    QString decoy() const { return m_decoy; }
    // Whether the decoy is as it was made: root's, mode 0600, with its text.
    bool decoyUntouched() const
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(m_decoy).constData(), &st) != 0 || st.st_uid != 0 || st.st_gid != 0 ||
            (st.st_mode & 07777) != 0600)
            return false;
        QFile f(m_decoy);
        return f.open(QIODevice::ReadOnly) && f.readAll() == "root's own";
    }
    // Whether the file `name` in the folder is one of a single name that holds the
    // decoy's text (root's text copied into a file of the user's).
    bool holdsRootsText(const QString& name) const
    {
        struct stat st {};
        QFile f(file(name));
        return ::lstat(QFile::encodeName(file(name)).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
               f.open(QIODevice::ReadOnly) && f.readAll().contains("root's own");
    }
    // Puts a link of nobody's to the decoy at `name` in the folder.
    bool plantLink(const QString& name) const
    {
        const QByteArray at = QFile::encodeName(file(name));
        ::unlink(at.constData());
        return ::symlink(QFile::encodeName(m_decoy).constData(), at.constData()) == 0 &&
               ::lchown(at.constData(), 65534, 65534) == 0;
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_decoy;
};
} // namespace testenv
