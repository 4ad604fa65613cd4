#include "platform/core/AtomicWrite.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& b)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(AtomicWrite, ReplacesASymbolicLinkItselfWithTheUsualMode)
{
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("photo.jpg"));
    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    writeFile(original, "the user's photo");
    ASSERT_TRUE(QFile::link(original, out));

    const mode_t oldMask = ::umask(027);
    const int err = platform::WriteFileAtomic(out, "built");
    ::umask(oldMask);
    ASSERT_EQ(err, 0);
    EXPECT_FALSE(QFileInfo(out).isSymLink());
    EXPECT_EQ(bytesOf(out), QByteArray("built"));
    EXPECT_EQ(bytesOf(original), QByteArray("the user's photo"));
    struct stat st{};
    ASSERT_EQ(::lstat(QFile::encodeName(out).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0640));
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("out.jpg"), QStringLiteral("photo.jpg")}));
}

TEST(AtomicWrite, AFolderThatCannotBeWrittenLeavesTheOldFile)
{
    QTemporaryDir dir(QStringLiteral("/tmp/tessaly-perm-XXXXXX"));
    const QString folder = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/page.html");
    writeFile(target, "old page");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    EXPECT_TRUE(testenv::RunUnprivileged([&] {
        return platform::WriteFileAtomic(target, "new page") == EACCES && bytesOf(target) == "old page" &&
               entries(folder) == QStringList{QStringLiteral("page.html")};
    }));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(bytesOf(target), QByteArray("old page"));

    // A folder that is not there is reported as such.
    EXPECT_EQ(platform::WriteFileAtomic(dir.filePath(QStringLiteral("none/page.html")), "x"), ENOENT);
}

TEST(AtomicWrite, AWriteThatFailsOrIsAbandonedLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("big.jpg"));
    writeFile(target, "old");

    // The file-size limit stands in for a full disc.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    rlimit small = oldLimit;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    platform::AtomicFileWriter w(target);
    int err = w.Open();
    if (err == 0)
        err = w.Write(QByteArray(1024, 'a'));
    if (err == 0)
        err = w.Write(QByteArray(8192, 'b'));
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(err, EFBIG);
    EXPECT_EQ(w.Commit(), EBADF);  // nothing left to commit
    EXPECT_EQ(bytesOf(target), QByteArray("old"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("big.jpg")});

    {
        platform::AtomicFileWriter abandoned(target);
        ASSERT_EQ(abandoned.Open(), 0);
        ASSERT_EQ(abandoned.Write("half"), 0);
        EXPECT_EQ(entries(dir.path()).size(), 2);
    }
    EXPECT_EQ(bytesOf(target), QByteArray("old"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("big.jpg")});
}
