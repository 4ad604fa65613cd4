/*
 * Checks the folder walk that gathers file counts and sizes, and the collection it fills. The walk
 * adds one item per folder to a clsStats and adds to byte and file totals owned by the caller, so
 * one set of totals can serve several walks. The collection tests then work on clsStats alone:
 * positions start at 1, totals come from the current items, and bad positions or an overflowing
 * total raise numbered errors.
 */
#include "common/clsStats.h"
#include "common/modProjectStats.h"
#include "platform/core/NumberedError.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void writeFile(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content is built in memory first, so this helper suits small files only; the huge file
    // below is made another way.
    ASSERT_TRUE(f.write(QByteArray(static_cast<int>(size), 'x')) == size);
}

struct Walk {
    double bytes = 0;
    int32_t count = 0;
    clsStats stats;
    // Starts at -1 so that the 0 returned for a missing folder is a real answer.
    double result = -1;
};

Walk walk(const QString& folder)
{
    Walk w;
    w.result = GetFolderStats(folder, w.bytes, w.count, w.stats);
    return w;
}
} // namespace

TEST(FolderStats, WalkListsFoldersAfterTheirSubfoldersWithRunningTotals)
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("WebRoot"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Images")));
    writeFile(root + QStringLiteral("/a.htm"), 1000);
    writeFile(root + QStringLiteral("/b.htm"), 3000);
    writeFile(root + QStringLiteral("/Images/c.jpg"), 24);

    Walk w = walk(root);
    EXPECT_EQ(w.result, 4024);
    EXPECT_EQ(w.bytes, 4024);
    EXPECT_EQ(w.count, 3);
    ASSERT_EQ(w.stats.Count(), 2);
    // A subfolder comes before its parent, and names begin at the folder that was passed, not at
    // the file system root.
    EXPECT_EQ(w.stats.Item(1)->Folder(), QStringLiteral("WebRoot/Images"));
    EXPECT_EQ(w.stats.Item(1)->FileCount(), 1);
    EXPECT_EQ(w.stats.Item(1)->Bytes(), 24);
    EXPECT_EQ(w.stats.Item(2)->Folder(), QStringLiteral("WebRoot"));
    EXPECT_EQ(w.stats.Item(2)->FileCount(), 2);
    // An item holds only the files directly in its folder: 1000 + 3000 = 4000, without the 24
    // bytes of Images. The returned 4024 covers both.
    EXPECT_EQ(w.stats.Item(2)->Bytes(), 4000);

    // The running totals are added to, not reset.
    GetFolderStats(root + QStringLiteral("/Images/"), w.bytes, w.count, w.stats);
    EXPECT_EQ(w.bytes, 4048);
    EXPECT_EQ(w.count, 4);
    // This walk started at Images, so the name has no "WebRoot/" before it. It added 24 bytes and
    // one file to the earlier 4024 and 3.
    EXPECT_EQ(w.stats.Item(3)->Folder(), QStringLiteral("Images"));
}

TEST(FolderStats, EmptySubfolderHiddenFileAndSparseHugeFile)
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("Out"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Empty")));
    writeFile(root + QStringLiteral("/.hidden"), 10);
    const QByteArray big = QFile::encodeName(root + QStringLiteral("/big.bin"));
    const int fd = ::open(big.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Sets the length to 5 GiB without writing data, so the file takes almost no disk space.
    ASSERT_EQ(::ftruncate(fd, 5368709120LL), 0);
    ::close(fd);

    Walk w = walk(root);
    ASSERT_EQ(w.stats.Count(), 2);
    EXPECT_EQ(w.stats.Item(1)->Folder(), QStringLiteral("Out/Empty"));
    // A folder without files still gets an item.
    EXPECT_EQ(w.stats.Item(1)->FileCount(), 0);
    EXPECT_EQ(w.stats.Item(1)->Bytes(), 0);
    EXPECT_EQ(w.stats.Item(2)->FileCount(), 2);
    // 5368709120 + 10 for the hidden file. The sum is beyond 32 bits, which is why sizes are kept
    // as doubles.
    EXPECT_EQ(w.stats.Item(2)->Bytes(), 5368709130.0);
    EXPECT_EQ(w.count, 2);
    EXPECT_EQ(w.result, 5368709130.0);
}

TEST(FolderStats, WhatTheWalkLeavesOutIsNeitherCountedNorEntered)
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("WebRoot"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Images")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/skip.me")));
    writeFile(root + QStringLiteral("/a.htm"), 1000);
    writeFile(root + QStringLiteral("/Images/b.skip"), 500);
    writeFile(root + QStringLiteral("/Images/c.jpg"), 24);
    writeFile(root + QStringLiteral("/skip.me/d.jpg"), 7);

    Walk w;
    // True means leave out. The folder skip.me is refused by its bare name and never entered, so
    // d.jpg is not counted although its own name would pass. What remains is 1000 + 24 = 1024
    // bytes.
    GetFolderStats(root, w.bytes, w.count, w.stats, [](const QString& name) {
        return name.startsWith(QStringLiteral("skip")) || name.endsWith(".skip");
    });
    EXPECT_EQ(w.bytes, 1024);
    EXPECT_EQ(w.count, 2);
    ASSERT_EQ(w.stats.Count(), 2);
    EXPECT_EQ(w.stats.Item(1)->Folder(), QStringLiteral("WebRoot/Images"));
    EXPECT_EQ(w.stats.Item(1)->FileCount(), 1);
    EXPECT_EQ(w.stats.Item(2)->Folder(), QStringLiteral("WebRoot"));
}

TEST(FolderStats, MissingFolderGivesZeroAndNoItem)
{
    QTemporaryDir tmp;
    Walk w = walk(tmp.filePath(QStringLiteral("nope")));
    // A missing folder is no error, unlike a folder that exists but cannot be read.
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(w.stats.Count(), 0);
    EXPECT_EQ(w.count, 0);
}

TEST(FolderStats, UnreadableSubfolderRaisesWithTheFolderChain)
{
    // A folder an ordinary user can reach (the checks may run as "nobody").
    QTemporaryDir tmp(QStringLiteral("/tmp/tessaly-stats-XXXXXX"));
    ::chmod(QFile::encodeName(tmp.path()).constData(), 0755);
    // Links in the path are resolved first, so that it can be compared with the paths in the error
    // text.
    const QString root = QFileInfo(tmp.path()).canonicalFilePath() + QStringLiteral("/Top");
    const QString locked = root + QStringLiteral("/Mid/Locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    writeFile(root + QStringLiteral("/z.txt"), 5);
    ::chmod(QFile::encodeName(locked).constData(), 0);
    // Mode 0 does not stop root from reading a folder, so the walk has to run as an ordinary user
    // for the error to occur.
    const bool ok = testenv::RunUnprivileged([&] {
        Walk w;
        try {
            GetFolderStats(root, w.bytes, w.count, w.stats);
        } catch (const NumberedError& e) {
            // Each level of the walk adds its own folder as the error passes up, so the innermost
            // comes first: Locked, then Mid, then Top, each with a trailing slash and after a
            // blank line.
            const QString chain = QStringLiteral("\r\n\r\n") + locked + QStringLiteral("/\r\n\r\n") + root +
                                  QStringLiteral("/Mid/\r\n\r\n") + root + QStringLiteral("/");
            // No item exists yet, because a folder is added only after its subfolders and the
            // error came from the deepest one.
            return e.Description().endsWith(chain) && e.Number() != 0 && w.stats.Count() == 0;
        }
        return false;
    });
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_TRUE(ok);
}

TEST(FolderStats, WindowsVersionIsTheNtAnswer)
{
    EXPECT_TRUE(GetWindowsVersion());
}

TEST(StatsObjects, EmptyCollectionHasZeroTotals)
{
    clsStats s;
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.FolderCount(), 0);
    EXPECT_EQ(s.FileCount(), 0);
    EXPECT_EQ(s.Bytes(), 0);
    EXPECT_EQ(s.KiloBytes(), 0);
    EXPECT_EQ(s.MegaBytes(), 0);
    EXPECT_EQ(s.GigaBytes(), 0);
}

TEST(StatsObjects, AddRemovesOneTrailingSlashOnly)
{
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {
        {"WebRoot/Images/", "WebRoot/Images"}, {"a//", "a/"}, {"a\\", "a\\"}, {"", ""}, {"/", ""}, {"x", "x"},
    };
    for (const Case& c : cases) {
        clsStats s;
        EXPECT_EQ(s.Add(QString::fromUtf8(c.given), 0, 0)->Folder(), QString::fromUtf8(c.stored)) << c.given;
    }
}

TEST(StatsObjects, SizesAreExactQuotientsAndTotalsWalkAllItems)
{
    clsStats s;
    auto item = s.Add(QStringLiteral("WebRoot/Images/"), 2048, 3);
    EXPECT_EQ(item->KiloBytes(), 2);
    // 2048 / 1048576 is an exact binary fraction, so comparing doubles for equality works.
    EXPECT_EQ(item->MegaBytes(), 0.001953125);
    // Item gives access to the stored object, so the change shows in the totals: 1572864 + 524288
    // = 2097152 bytes, which is 2 MB or 2048 KB.
    s.Item(1)->setBytes(1572864);
    s.Add(QStringLiteral("b"), 524288, 4);
    EXPECT_EQ(s.MegaBytes(), 2);
    EXPECT_EQ(s.GigaBytes(), 0.001953125);
    EXPECT_EQ(s.KiloBytes(), 2048);
    EXPECT_EQ(s.FileCount(), 7);
    int n = 0;
    for (const auto& it : s)
        n += it->FileCount();
    EXPECT_EQ(n, 7);
}

TEST(StatsObjects, RemoveShiftsAndBadPositionsRaise)
{
    clsStats s;
    s.Add(QStringLiteral("one"), 1, 1);
    s.Add(QStringLiteral("two"), 2, 2);
    s.Remove(1);
    EXPECT_EQ(s.Count(), 1);
    EXPECT_EQ(s.Item(1)->Folder(), QStringLiteral("two"));
    // After the removal "two" has moved to position 1, so 2 is now just past the end. Error 9 is
    // Visual Basic's "Subscript out of range".
    for (int32_t bad : {0, 2, -1}) {
        try {
            s.Item(bad);
            ADD_FAILURE() << bad;
        } catch (const NumberedError& e) {
            EXPECT_EQ(e.Number(), 9);
        }
        EXPECT_THROW(s.Remove(bad), NumberedError);
    }
    // The refused removals left the collection as it was.
    EXPECT_EQ(s.Count(), 1);
}

TEST(StatsObjects, FileCountTotalOverflowRaisesSix)
{
    clsStats s;
    s.Add(QStringLiteral("a"), 0, 2147483647);
    EXPECT_EQ(s.FileCount(), 2147483647);
    // Adding succeeds; the sum of 2147483648, one above the 32-bit limit, raises error 6, Visual
    // Basic's "Overflow", only when the total is asked for.
    s.Add(QStringLiteral("b"), 0, 1);
    try {
        s.FileCount();
        ADD_FAILURE();
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), 6);
    }
}
