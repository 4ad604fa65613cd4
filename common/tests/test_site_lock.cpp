// The lock that keeps a build and a burn of one site apart.
#include "common/modSiteLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SiteLock, TheSecondIsRefusedAndToldWhoHoldsTheSite)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(kSiteLockFileName);
    QString heldBy = QStringLiteral("?");
    clsSiteLock build;
    ASSERT_TRUE(build.Acquire(dir.path(), QStringLiteral("Tessaly (building the site)"), heldBy));
    EXPECT_TRUE(build.IsHeld());
    EXPECT_TRUE(heldBy.isEmpty());
    EXPECT_TRUE(ReadAll(file).startsWith("Tessaly (building the site)\n"));

    clsSiteLock burn;
    EXPECT_FALSE(burn.Acquire(dir.path(), QStringLiteral("Ombrell (writing the site to a disc)"), heldBy));
    EXPECT_FALSE(burn.IsHeld());
    EXPECT_EQ(heldBy, QStringLiteral("Tessaly (building the site)"));
    EXPECT_TRUE(ReadAll(file).startsWith("Tessaly")); // the refused one writes nothing

    build.Release();
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_TRUE(burn.Acquire(dir.path(), QStringLiteral("Ombrell (writing the site to a disc)"), heldBy));
    EXPECT_TRUE(burn.IsHeld());
    EXPECT_FALSE(build.Acquire(dir.path(), QStringLiteral("Tessaly (building the site)"), heldBy));
    EXPECT_EQ(heldBy, QStringLiteral("Ombrell (writing the site to a disc)"));
}

// What a killed holder leaves, and a power cut of its text, is the lock's own file: the
// next holder takes it, and it goes when that one lets go.
TEST(SiteLock, TheFileAKilledHolderLeftIsTakenAgain)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(kSiteLockFileName);
    for (const QByteArray& left :
         {QByteArray(), QByteArray("Ombrell (writing the site to a disc)\n4321\n"), QByteArray(38, '\0')}) {
        SCOPED_TRACE(left.toStdString());
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(left);
        }
        clsSiteLock lock;
        QString heldBy;
        ASSERT_TRUE(lock.Acquire(dir.path(), QStringLiteral("Tessaly (building the site)"), heldBy));
        EXPECT_TRUE(lock.IsHeld());
        EXPECT_TRUE(ReadAll(file).startsWith("Tessaly (building the site)\n"));
        lock.Release();
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

TEST(SiteLock, AHolderThatWroteNothingIsAnotherProgram)
{
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.filePath(kSiteLockFileName));
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    clsSiteLock lock;
    QString heldBy;
    EXPECT_FALSE(lock.Acquire(dir.path(), QStringLiteral("Ombrell (writing the site to a disc)"), heldBy));
    EXPECT_EQ(heldBy, QStringLiteral("another program"));
    ::close(fd);
}

// Where no lock can be kept the caller goes on (nothing is held, nothing refused), and
// whatever stands under the lock's name is left as it is and never waited on.
TEST(SiteLock, WhereNoLockCanBeKeptNothingIsHeldOrHarmed)
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(other);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("my notes");
    notes.close();
    // An empty file of the user's (a placeholder, a marker a tool reads): empty as a
    // left lock is, it is told apart by its second name alone.
    const QString marker = dir.filePath(QStringLiteral("marker"));
    QFile(marker).open(QIODevice::WriteOnly);
    struct Row {
        const char* name;
        std::function<QString()> folder; // makes what the row needs, gives the project folder
        QByteArray content = "my notes"; // what a file under the lock's name keeps
    };
    const Row rows[] = {
        {"no folder named", [] { return QString(); }},
        {"a folder that is missing", [&] { return dir.filePath(QStringLiteral("gone")); }},
        {"a link in the lock's place",
         [&] {
             const QString f = dir.filePath(QStringLiteral("link"));
             QDir().mkpath(f);
             QFile::link(other, f + QLatin1Char('/') + kSiteLockFileName);
             return f;
         }},
        {"a folder in the lock's place",
         [&] {
             const QString f = dir.filePath(QStringLiteral("folder"));
             QDir().mkpath(f + QLatin1Char('/') + kSiteLockFileName);
             return f;
         }},
        {"a pipe in the lock's place",
         [&] {
             const QString f = dir.filePath(QStringLiteral("pipe"));
             QDir().mkpath(f);
             ::mkfifo(QFile::encodeName(f + QLatin1Char('/') + kSiteLockFileName).constData(), 0600);
             return f;
         }},
        // A copy made with hard links (cp -al, a backup or deduplicating tool) puts the
        // user's file under the lock's name: it is no file the lock may write.
        {"a hard link of the user's file in the lock's place",
         [&] {
             const QString f = dir.filePath(QStringLiteral("hardlink"));
             QDir().mkpath(f);
             ::link(QFile::encodeName(other).constData(),
                    QFile::encodeName(f + QLatin1Char('/') + kSiteLockFileName).constData());
             return f;
         }},
        {"a hard link of the user's empty file in the lock's place",
         [&] {
             const QString f = dir.filePath(QStringLiteral("emptylink"));
             QDir().mkpath(f);
             ::link(QFile::encodeName(marker).constData(),
                    QFile::encodeName(f + QLatin1Char('/') + kSiteLockFileName).constData());
             return f;
         },
         QByteArray()},
        {"a file of the user's own under the lock's name",
         [&] {
             const QString f = dir.filePath(QStringLiteral("renamed"));
             QDir().mkpath(f);
             QFile::copy(other, f + QLatin1Char('/') + kSiteLockFileName);
             return f;
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString folder = r.folder();
        const QByteArray entry = QFile::encodeName(folder + QLatin1Char('/') + kSiteLockFileName);
        struct stat before {};
        const bool stood = !folder.isEmpty() && ::lstat(entry.constData(), &before) == 0;
        clsSiteLock lock;
        QString heldBy = QStringLiteral("?");
        EXPECT_TRUE(lock.Acquire(folder, QStringLiteral("Tessaly (building the site)"), heldBy));
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_TRUE(heldBy.isEmpty());
        lock.Release();
        // What stood under the lock's name stands there still: the same entry, of the same
        // kind; where nothing stood, nothing was made.
        struct stat after {};
        const bool stands = !folder.isEmpty() && ::lstat(entry.constData(), &after) == 0;
        EXPECT_EQ(stands, stood);
        if (stood && stands) {
            EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_nlink, before.st_nlink);
        }
        if (stands && S_ISREG(after.st_mode)) {
            EXPECT_EQ(ReadAll(folder + QLatin1Char('/') + kSiteLockFileName), r.content);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(kSiteLockFileName)));
    EXPECT_EQ(ReadAll(other), QByteArray("my notes"));
    EXPECT_EQ(ReadAll(marker), QByteArray());
    struct stat markerStat {};
    ASSERT_EQ(::lstat(QFile::encodeName(marker).constData(), &markerStat), 0);
    EXPECT_EQ(markerStat.st_nlink, nlink_t(2));
}

// A holder lets go of the file it opened: when its name has come to stand for another
// file meanwhile (removed by hand and made again by the next holder, replaced by the
// user's own file or a link), that file is left as it is, and a lock on it still holds.
TEST(SiteLock, LettingGoRemovesOnlyTheFileTheHolderOpened)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(kSiteLockFileName);
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    struct Row {
        const char* name;
        std::function<void(clsSiteLock& next)> replace; // puts something else under the name
        bool nextHolds;                                 // the replacement is a lock that is held
        QByteArray kept;                                // what the name reads afterwards
    };
    const auto writeNotes = [&](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("my notes");
    };
    const Row rows[] = {
        {"removed by hand, and made again by the next holder",
         [&](clsSiteLock& next) {
             QFile::remove(file);
             QString heldBy;
             ASSERT_TRUE(next.Acquire(dir.path(), QStringLiteral("Ombrell (writing the site to a disc)"), heldBy));
             ASSERT_TRUE(next.IsHeld());
         },
         true, "Ombrell (writing the site to a disc)\n"},
        {"replaced by the user's own file",
         [&](clsSiteLock&) {
             writeNotes(notes);
             ASSERT_EQ(::rename(QFile::encodeName(notes).constData(), QFile::encodeName(file).constData()), 0);
         },
         false, "my notes"},
        {"replaced by a link to the user's file",
         [&](clsSiteLock&) {
             writeNotes(notes);
             QFile::remove(file);
             ASSERT_TRUE(QFile::link(notes, file));
         },
         false, "my notes"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QFile::remove(file);
        QFile::remove(notes);
        clsSiteLock first;
        clsSiteLock next;
        QString heldBy;
        ASSERT_TRUE(first.Acquire(dir.path(), QStringLiteral("Tessaly (building the site)"), heldBy));
        ASSERT_TRUE(first.IsHeld());
        r.replace(next);
        first.Release();
        ASSERT_TRUE(QFileInfo(file).exists() || QFileInfo(file).isSymLink());
        EXPECT_TRUE(ReadAll(file).startsWith(r.kept));
        if (r.nextHolds) {
            clsSiteLock third;
            EXPECT_FALSE(third.Acquire(dir.path(), QStringLiteral("Tessaly (building the site)"), heldBy));
            EXPECT_EQ(heldBy, QStringLiteral("Ombrell (writing the site to a disc)"));
        }
    }
}
