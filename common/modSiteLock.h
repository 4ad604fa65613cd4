#pragma once
// Keeps a build and a burn of the same site apart: a build holds the site's lock
// while it writes the site, a burn while it reads it, and whichever comes second is
// refused and told who holds it. The lock is an advisory lock on the file
// kSiteLockFileName in the project's folder (the folder that holds the site's
// folder), which names the holder while it is held and goes when the holder lets go.
// The system lets go of a lock whose program ended, so a lock never outlives its
// holder; a file left behind by a program that was killed takes no part.
#include <QString>

inline const QString kSiteLockFileName = QStringLiteral(".tessaly-site.lock");

// Whether sPath is a lock file this system leaves beside a project: the site's lock,
// or the settings engine's (".<file name>.lock", which it never writes). Such a file
// has one name, is no link, and is empty or holds what a holder writes; anything else
// under such a name is the user's. sHeldBy names who holds the lock now ("another
// program" when it cannot be told), and is empty when nobody does.
bool IsLeftLockFile(const QString& sPath, QString& sHeldBy);

class clsSiteLock {
public:
    clsSiteLock() = default;
    ~clsSiteLock();
    clsSiteLock(const clsSiteLock&) = delete;
    clsSiteLock& operator=(const clsSiteLock&) = delete;

    // Takes the lock of the site in sProjectFolder for sHolder (the program and what it
    // does with the site, as the refused one shows it: "Tessaly (building the site)").
    // False when another holds it; sHeldBy then names that holder ("another program"
    // when it cannot be told). Where no lock can be kept (a folder this user may not
    // write, a lock name taken by something other than the lock's own file: a folder, a
    // link, a file with a second name or of other content) True, with nothing held and
    // nothing written: the burn's own checks of what it read still hold.
    bool Acquire(const QString& sProjectFolder, const QString& sHolder, QString& sHeldBy);
    // Lets go of the lock (the destructor does so too), removing its file while the
    // name still stands for the file held.
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    QString m_path;
};
