#pragma once
// The lock that lets one copy of a program run at a time: an exclusive flock(2) on a
// file of a fixed name. A copy takes it by locking the file, whether it made the file
// or found it there: one left by a copy that ended or was killed is held by nobody,
// and is locked as it stands. The file is never removed to be taken, so a copy that
// has made it and not yet locked it finds it still the file it locks, and of two
// copies one runs. While held the file names its holder as Qt's lock files do ("<process
// id>\n<program>\n<host>\n"); a holder of an earlier version (a QLockFile, which locks
// the file the same way) keeps a later copy out, and keeps the lock when such a copy
// asks for it. The holder removes the file as it lets go, while the name still stands
// for the file it holds.
#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

class InstanceLock {
public:
    explicit InstanceLock(QString path);
    // Lets go of the lock.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock; false when another copy holds it (or it names a living holder of
    // its own program on this host that holds no flock: an earlier version on a file
    // system that kept none), or the file cannot be made or opened (Problem() says why).
    // A holder is a process of this user that runs the program its record names.
    bool TryLock();
    void Unlock();
    bool IsLocked() const { return m_fd >= 0; }
    const QString& Path() const { return m_path; }
    // Why the last TryLock could not make or open the lock file (LockFileProblem); empty
    // when it found the lock held, or took it.
    const QString& Problem() const { return m_problem; }
    // The message that tells the user of the problem, `program` starting without the lock.
    QString ProblemMessage(const QString& program) const;

private:
    QString m_path;
    QString m_problem;
    int m_fd = -1;
};

// Why a lock file at `path` cannot be used, in words for a message ("it is a FIFO", "it
// belongs to another user"): what lstat finds at the name, else the error `err` met
// making or opening it.
QString LockFileProblem(const QString& path, int err);

// The steps every lock file of this system shares (the instance locks', the site lock's).
// Writes `record` as the whole content of the lock file open as `fd`: the flock is the
// lock, the record only names its holder, so a failure to write it is let pass.
void WriteLockRecord(int fd, const QByteArray& record);
// Lets go of the lock file held open as `fd` under `path`: it is removed while still
// held (whoever opened it meanwhile finds the name gone once it has it locked, and opens
// the name again), and only while the name still stands for the file held (another file
// put in its place is not this holder's to remove); then it is closed.
void ReleaseLockFile(int fd, const QString& path);

// A seam for tests: called with the lock file's path once TryLock has opened it (made
// it when it was missing), before it locks it. An empty hook ends it.
void SetInstanceLockHook(std::function<void(const QString& path)> hook);

} // namespace platform
