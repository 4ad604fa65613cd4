/*
 * Checks copying of file times and listing of folders against real files in temporary folders. One
 * helper makes files with chosen times, another turns a listing into a set so that its order does
 * not matter. Failures are checked in both forms: a false or empty result, and a raised numbered
 * error.
 */
#include "common/modProjectStats.h"
#include "platform/core/NumberedError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void touch(const QString& path, const QDateTime& when = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // Flushed before the times are set, because a buffered write reaching the file later would
    // move its modification time again.
    f.flush();
    if (when.isValid()) {
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
        // One minute earlier than the write time, so a copy that mixed up the two times would
        // show.
        ASSERT_TRUE(f.setFileTime(when.addSecs(-60), QFileDevice::FileAccessTime));
    }
}

QSet<QString> names(const Collection<QString>& c)
{
    QSet<QString> s;
    for (const QString& n : c)
        s.insert(n);
    return s;
}
} // namespace

TEST(FileTimes, SyncCopiesAccessAndWriteTimesToTheMillisecond)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.jpg")), dst = dir.filePath(QStringLiteral("dst.jpg"));
    // The last three digits, 123, are milliseconds, which a copy in whole seconds would lose.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1500000000123);
    touch(src, when);
    touch(dst);
    QFile(dst).setPermissions(QFileDevice::ReadOwner); // read-only targets take the times too
    ASSERT_TRUE(SyncFileTime(src, dst));
    const QFileInfo fi(dst);
    EXPECT_EQ(fi.lastModified(), when);
    EXPECT_EQ(fi.lastRead(), when.addSecs(-60));

    QDir().mkdir(dir.filePath(QStringLiteral("sub")));
    EXPECT_TRUE(SyncFileTimeEx(src, dir.filePath(QStringLiteral("sub")), true));
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("sub"))).lastModified(), when);
}

TEST(FileTimes, SyncOntoAMissingTargetFailsOrRaises)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.jpg"));
    touch(src);
    const QString missing = dir.filePath(QStringLiteral("nope.jpg"));
    EXPECT_FALSE(SyncFileTime(src, missing));
    EXPECT_FALSE(SyncFileTime(missing, src));
    try {
        // With true as third argument the same failure raises error 53, Visual Basic's "File not
        // found", instead of returning false.
        SyncFileTime(src, missing, true);
        FAIL() << "no error raised";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), 53);
    }
}

TEST(FileTimes, FileDateTextIsEmptyForAMissingPath)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a")));
    EXPECT_TRUE(GetFileDateText(dir.filePath(QStringLiteral("missing")), 1).isEmpty());
    EXPECT_FALSE(GetFileDateText(dir.filePath(QStringLiteral("a")), 1).isEmpty());
}

TEST(FileList, ListsMatchingFilesAndFoldersKeyedByName)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a.jpg")));
    touch(dir.filePath(QStringLiteral("b.txt")));
    touch(dir.filePath(QStringLiteral(".hidden")));
    QDir().mkdir(dir.filePath(QStringLiteral("Sub")));
    // Matches "*.jpg" but lies one level down, so it would appear below if the listing went into
    // subfolders.
    touch(dir.filePath(QStringLiteral("Sub/inner.jpg")));

    const Collection<QString> all = GetFileList(dir.path(), QStringLiteral("*.*"));
    // "*.*" also takes names without a dot, such as "Sub", and hidden files.
    EXPECT_EQ(names(all), (QSet<QString>{"a.jpg", "b.txt", ".hidden", "Sub"}));
    EXPECT_TRUE(all.Exists(QStringLiteral("Sub")));
    EXPECT_EQ(names(GetFileList(dir.path(), QStringLiteral("*.jpg"))), QSet<QString>{"a.jpg"});
    EXPECT_EQ(GetFileList(dir.path(), QStringLiteral("*.png")).Count(), 0);
    // A missing folder gives an empty collection, the same as no match, and raises nothing.
    EXPECT_EQ(GetFileList(dir.filePath(QStringLiteral("missing")), QStringLiteral("*.*")).Count(), 0);
}

TEST(FileList, NamesThatDifferOnlyInCaseAreAllListed)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a.jpg")));
    // A second file only where the file system tells case apart. The collection is keyed by name,
    // so its keys must do so too.
    touch(dir.filePath(QStringLiteral("A.jpg")));
    EXPECT_EQ(names(GetFileList(dir.path(), QStringLiteral("*"))), (QSet<QString>{"a.jpg", "A.jpg"}));
}
