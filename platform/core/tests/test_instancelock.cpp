#include "platform/core/InstanceLock.h"

#include "fifo_guard.h"
#include "held_up_start.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using platform::InstanceLock;

namespace {

// A `sleep` of its own, as the user `uid` (this one when negative), ended with the object.
class Sleeper {
public:
    explicit Sleeper(int uid = -1)
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            if (uid >= 0 && (::setgid(gid_t(uid)) != 0 || ::setuid(uid_t(uid)) != 0))
                ::_exit(3);
            ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
            ::_exit(4);
        }
        // Until the child runs the program, its /proc entry names this one.
        for (int i = 0; i < 500 && program() != QStringLiteral("sleep"); ++i)
            ::usleep(2000);
    }
    ~Sleeper()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }
    QString program() const
    {
        return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(m_pid))).fileName();
    }

private:
    pid_t m_pid = -1;
};

void writeRecord(const QString& path, qint64 pid, const char* program)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::number(pid) + '\n' + program + '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
}

} // namespace

// A killed copy's record may name a process number that another process has taken
// since: it counts only while that process is this user's and runs the program named.
TEST(InstanceLock, ARecordCountsOnlyForAProcessOfThisUserRunningItsProgram)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessaly.lock"));
    const Sleeper own;
    ASSERT_EQ(own.program(), QStringLiteral("sleep"));
    // Another user's process: as root one of "nobody"'s; else the system's first, root's,
    // whose program this user cannot tell.
    const bool root = ::geteuid() == 0;
    const Sleeper others(root ? 65534 : -1);
    const qint64 otherPid = root ? others.pid() : 1;
    const char* otherProgram = root ? "sleep" : "Tessaly";
    const struct {
        const char* what;
        qint64 pid;
        const char* program;
        bool holds;
    } rows[] = {
        {"this user's process of the program named", own.pid(), "sleep", true},
        {"this user's process of another program", own.pid(), "Tessaly", false},
        {"another user's process", otherPid, otherProgram, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        writeRecord(path, r.pid, r.program);
        InstanceLock lock(path);
        EXPECT_EQ(lock.TryLock(), !r.holds);
        EXPECT_TRUE(lock.Problem().isEmpty()) << lock.Problem().toStdString();
    }
}

// What stands at the lock's name, or where it would be made, and keeps it from being
// opened is named with the file, never taken for another copy's lock.
TEST(InstanceLock, ALockFileThatCannotBeOpenedSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessaly.lock"));
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* what;
        std::function<bool()> plant;
        QString problem;
    } rows[] = {
        {"a link", [&] { return QFile::link(target, path); }, QStringLiteral("it is a symbolic link")},
        {"a FIFO", [&] { return testenv::MakeFifo(path); }, QStringLiteral("it is a FIFO")},
        {"a folder", [&] { return QDir().mkdir(path); }, QStringLiteral("it is a folder")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        QFile::remove(path);
        QDir().rmdir(path);
        ASSERT_TRUE(r.plant());
        InstanceLock lock(path);
        EXPECT_FALSE(lock.TryLock());
        EXPECT_EQ(lock.Problem(), r.problem);
        const QString message = lock.ProblemMessage(QStringLiteral("Tessaly"));
        EXPECT_TRUE(message.contains(QLatin1Char('"') + path + QLatin1Char('"'))) << message.toStdString();
        EXPECT_TRUE(message.contains(r.problem)) << message.toStdString();
    }
    QDir().rmdir(path);
    EXPECT_EQ(QFileInfo(target).size(), 0);

    // As an ordinary user: a folder it may not write, and root's file at the name.
    testenv::UnwritableFolder folder;
    const QString missing = folder.path() + QStringLiteral("/Tessaly.lock");
    const QString rootsFile =
        ::geteuid() == 0 ? folder.beside(QStringLiteral("Tessaly.lock")) : QStringLiteral("/etc/passwd");
    if (::geteuid() == 0) {
        QFile f(rootsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ::chmod(QFile::encodeName(rootsFile).constData(), 0644);
    }
    folder.setWritable(false);
    const std::pair<QString, QString> unprivileged[] = {
        {missing, QStringLiteral("its folder cannot be written")},
        {rootsFile, QStringLiteral("it belongs to another user")},
    };
    for (const auto& row : unprivileged) {
        const QString& at = row.first;
        const QString& problem = row.second;
        SCOPED_TRACE(at.toStdString());
        EXPECT_TRUE(testenv::RunUnprivileged([&] {
            InstanceLock lock(at);
            return !lock.TryLock() && lock.Problem() == problem;
        }));
    }
}

// Of two starts one runs, whatever comes between them: a copy held up between opening the
// lock file and locking it, while the holder lets go (removing the file) and a new start
// makes it anew and takes it, finds the name no longer its file, and meets the new holder.
TEST(InstanceLock, AHeldUpStartMeetsTheStartThatCameAfterItsHolderLetGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessaly.lock"));
    // The holder: a copy of its own, which lets go and ends when told.
    int taken[2], end[2];
    ASSERT_EQ(::pipe(taken), 0);
    ASSERT_EQ(::pipe(end), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        InstanceLock lock(path);
        char c = lock.TryLock() ? 't' : 'f';
        if (::write(taken[1], &c, 1) != 1 || ::read(end[0], &c, 1) != 1)
            ::_exit(3);
        lock.Unlock();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(taken[0], &c, 1), 1);
    ASSERT_EQ(c, 't');
    testenv::HeldUpStart heldUp([&] {
        auto* lock = new InstanceLock(path); // held until the child ends
        return lock->TryLock();
    });
    ASSERT_TRUE(heldUp.waiting());
    ASSERT_EQ(::write(end[1], "e", 1), 1);
    ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
    InstanceLock next(path);
    ASSERT_TRUE(next.TryLock());
    EXPECT_EQ(heldUp.Finish(), 0);
    EXPECT_TRUE(next.IsLocked());
    for (int fd : {taken[0], taken[1], end[0], end[1]})
        ::close(fd);
}

// The lock is the flock, and one holder's alone: a holder whose record could not be
// written (a full disc) still keeps every other out.
TEST(InstanceLock, AHolderWithoutItsRecordKeepsTheLock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessaly.lock"));
    InstanceLock holder(path);
    ASSERT_TRUE(holder.TryLock());
    ASSERT_TRUE(QFile::resize(path, 0));
    InstanceLock second(path);
    EXPECT_FALSE(second.TryLock());
    EXPECT_TRUE(second.Problem().isEmpty());
    const pid_t child = ::fork();
    if (child == 0) {
        InstanceLock other(path);
        ::_exit(other.TryLock() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
