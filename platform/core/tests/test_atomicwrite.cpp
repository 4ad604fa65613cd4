#include "platform/core/AtomicWrite.h"
#include "unprivileged.h"
#include "write_bound.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The system's pid_max: the first process id it never gives.
qint64 pidMax()
{
    QFile f(QStringLiteral("/proc/sys/kernel/pid_max"));
    const qint64 n = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    return n > 0 ? n : 4194304;
}

} // namespace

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
    struct stat st {};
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
    EXPECT_EQ(w.Commit(), EBADF); // nothing left to commit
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

TEST(AtomicWrite, AReadOnlyFileIsNotReplaced)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("index.html"));
    writeFile(target, "kept");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    EXPECT_EQ(platform::WriteFileAtomic(target, "new", platform::KeepMode), EACCES);
    EXPECT_EQ(platform::WriteFileAtomic(target, "new"), EACCES);
    EXPECT_EQ(bytesOf(target), QByteArray("kept"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("index.html")});
}

TEST(AtomicWrite, TemporaryFilesOfAKilledWriterGoAtTheNextWriteIntoTheFolder)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("page.html"));
    // A writer killed between its write and its commit leaves its temporary file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* w = new platform::AtomicFileWriter(target);
        ::_exit(w->Open() == 0 && w->Write("half") == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QStringList left = entries(dir.path());
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(platform::IsAtomicWriteTemporary(left[0])) << left[0].toStdString();
    EXPECT_TRUE(left[0].startsWith(QStringLiteral(".tessaly-tmp-%1-").arg(child)));

    // One of a living writer stays (the parent of this test is alive).
    const QString living = QStringLiteral(".tessaly-tmp-%1-abcdef").arg(::getppid());
    writeFile(dir.filePath(living), "busy");
    // So does the copy of an earlier version whose process is gone.
    writeFile(dir.filePath(QStringLiteral(".tessaly-copy-%1-3").arg(child)), "half copy");
    writeFile(dir.filePath(QStringLiteral(".tessaly-copy-%1-0").arg(child)), "half copy");
    // The user's own files named like these stay, however old: only the exact names
    // the writer makes are its own.
    const QString gone = QString::number(child);
    QStringList users = {
        QStringLiteral(".tessaly-budget"), QStringLiteral(".tessaly-backup"), QStringLiteral(".tessaly-Q1w2E3"),
        QStringLiteral(".tessaly-tmp-") + gone + QStringLiteral("-ab.def"),
        QStringLiteral(".tessaly-tmp-") + gone + QStringLiteral("-abcde"),
        QStringLiteral(".tessaly-tmp-") + gone + QStringLiteral("-abcdefg"),
        QStringLiteral(".tessaly-tmp-") + gone + QStringLiteral("x-abcdef"),
        QStringLiteral(".tessaly-copy-") + gone + QStringLiteral("-3a"),
        QStringLiteral(".tessaly-copy-") + gone + QStringLiteral("-"),
        // A process id the writer never writes so: a sign, a blank or a
        // tab before it, leading zeros, one past any process id (that
        // cut to 32 bits is the gone one), the system's pid_max and the
        // kernel's, one no number can hold.
        QStringLiteral(".tessaly-tmp-+") + gone + QStringLiteral("-abc123"),
        QStringLiteral(".tessaly-tmp- ") + gone + QStringLiteral("-abc123"),
        QStringLiteral(".tessaly-tmp-\t") + gone + QStringLiteral("-abc123"),
        QStringLiteral(".tessaly-tmp-00") + gone + QStringLiteral("-abc123"),
        QStringLiteral(".tessaly-tmp-%1-abc123").arg(qint64(child) + (qint64(1) << 32)),
        QStringLiteral(".tessaly-tmp-4194305-abc123"), QStringLiteral(".tessaly-tmp-4194304-abc123"),
        QStringLiteral(".tessaly-tmp-%1-abc123").arg(pidMax()), // process ids stop below pid_max
        QStringLiteral(".tessaly-tmp-99999999999999999999") + gone + QStringLiteral("-abc123"),
        QStringLiteral(".tessaly-tmp-0-abc123"), QStringLiteral(".tessaly-copy-+") + gone + QStringLiteral("-1"),
        QStringLiteral(".tessaly-copy- ") + gone + QStringLiteral("-1"),
        QStringLiteral(".tessaly-copy-0") + gone + QStringLiteral("-1"),
        // The copy writer numbers its copies 0, 1, 2 ...: never with a
        // leading zero or a sign.
        QStringLiteral(".tessaly-copy-") + gone + QStringLiteral("-0001"),
        QStringLiteral(".tessaly-copy-") + gone + QStringLiteral("-01"),
        QStringLiteral(".tessaly-copy-") + gone + QStringLiteral("-+1")};
    for (const QString& name : std::as_const(users)) {
        writeFile(dir.filePath(name), "the user's own");
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
        EXPECT_FALSE(platform::IsAtomicWriteTemporary(name)) << name.toStdString();
    }
    // A writer makes its temporary files as files of one name: a hard link to the user's
    // file, or a link, at such a name is no writer's, whoever's process it names.
    const QString thesis = QStringLiteral("thesis.odt");
    writeFile(dir.filePath(thesis), "the user's own");
    const QStringList linked = {QStringLiteral(".tessaly-tmp-") + gone + QStringLiteral("-hard01"),
                                QStringLiteral(".tessaly-copy-") + gone + QStringLiteral("-7")};
    const QStringList links = {QStringLiteral(".tessaly-tmp-") + gone + QStringLiteral("-link01"),
                               QStringLiteral(".tessaly-copy-") + gone + QStringLiteral("-8")};
    for (const QString& name : linked)
        ASSERT_EQ(::link(QFile::encodeName(dir.filePath(thesis)).constData(),
                         QFile::encodeName(dir.filePath(name)).constData()),
                  0);
    for (const QString& name : links)
        ASSERT_TRUE(QFile::link(dir.filePath(thesis), dir.filePath(name)));
    ASSERT_EQ(platform::WriteFileAtomic(target, "whole"), 0);
    users << linked << links << thesis;
    QStringList kept = users + QStringList{living, QStringLiteral("page.html")};
    kept.sort();
    QStringList remaining = entries(dir.path());
    remaining.sort();
    EXPECT_EQ(remaining, kept);
    for (const QString& name : std::as_const(users))
        EXPECT_EQ(bytesOf(dir.filePath(name)), QByteArray("the user's own")) << name.toStdString();
    EXPECT_FALSE(platform::IsAtomicWriteTemporary(QStringLiteral("page.html")));
    EXPECT_FALSE(platform::IsAtomicWriteTemporary(QStringLiteral(".tessaly-tmp-x-abcdef")));
}

TEST(AtomicWrite, ACopyGoesOnWhenMemoryIsShort)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own memory would not fit the limit";
#endif
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("photo.jpg"));
    const QString target = dir.filePath(QStringLiteral("copy.jpg"));
    QByteArray bytes(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 2654435761u) >> 24);
    writeFile(source, bytes);
    // A child whose data may grow by a quarter of a megabyte more: a copy's buffer
    // of a megabyte cannot be had.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QFile status(QStringLiteral("/proc/self/status"));
        rlim_t data = 0;
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmData:"))
                    data = rlim_t(line.mid(7).trimmed().split(' ').at(0).toLongLong()) << 10;
        const rlimit lim{data + (256 << 10), data + (256 << 10)};
        if (data == 0 || ::setrlimit(RLIMIT_DATA, &lim) != 0)
            ::_exit(3);
        ::_exit(platform::CopyFileAtomic(source, target) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(bytesOf(target) == bytes);
}

TEST(AtomicWrite, ACopyTakesTheSourcesModeAndTimesAndALinkIsReplacedInOneStep)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src.gif"));
    const QString target = dir.filePath(QStringLiteral("copy.gif"));
    writeFile(source, "GIF89a");
    writeFile(target, "earlier copy");
    const QDateTime when = QDateTime::currentDateTime().addYears(-2);
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    // A read-only earlier copy is replaced by the copy, which is read-only as its source.
    ASSERT_EQ(platform::CopyFileAtomic(source, target, platform::FromSource), 0);
    EXPECT_EQ(bytesOf(target), QByteArray("GIF89a"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0444));
    EXPECT_EQ(QFileInfo(target).lastModified().toSecsSinceEpoch(), when.toSecsSinceEpoch());

    const QString link = dir.filePath(QStringLiteral("link"));
    writeFile(link, "a file in the way");
    ASSERT_EQ(platform::LinkAtomic("src.gif", link), 0);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), source);
    EXPECT_EQ(entries(dir.path()),
              (QStringList{QStringLiteral("copy.gif"), QStringLiteral("link"), QStringLiteral("src.gif")}));
}

TEST(AtomicWrite, AnInjectedFaultFailsTheWriteAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.jpg"));
    writeFile(target, "old");
    platform::SetAtomicWriteFaultHook([](const QString& path) { return path.endsWith(".jpg") ? ENOSPC : 0; });
    EXPECT_EQ(platform::WriteFileAtomic(target, "new"), ENOSPC);
    EXPECT_EQ(platform::WriteFileAtomic(dir.filePath(QStringLiteral("b.txt")), "text"), 0);
    platform::SetAtomicWriteFaultHook({});
    EXPECT_EQ(bytesOf(target), QByteArray("old"));
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.txt")}));
}

// Root replacing a file of another user's (a site or a project of the user's, saved
// with sudo) leaves it that user's: each kind of replacement keeps the owner and group.
TEST(AtomicWrite, ARootReplacementKeepsTheReplacedFilesOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    QTemporaryDir dir;
    const testenv::NobodysFolder users;
    const QString source = dir.filePath(QStringLiteral("source.jpg"));
    writeFile(source, "new");
    const struct {
        const char* name;
        std::function<int(const QString&)> replace;
    } rows[] = {
        {"a plain write", [](const QString& p) { return platform::WriteFileAtomic(p, "new"); }},
        {"keeping the mode", [](const QString& p) { return platform::WriteFileAtomic(p, "new", platform::KeepMode); }},
        {"a page", [](const QString& p) { return platform::WriteFileAtomic(p, "new", platform::Remakeable); }},
        {"a copy", [&](const QString& p) { return platform::CopyFileAtomic(source, p, platform::FromSource); }},
        {"a file the caller wrote",
         [&](const QString& p) {
             const QString made = QFileInfo(p).absolutePath() + QStringLiteral("/made.tmp");
             writeFile(made, "new");
             return platform::ReplaceWithFile(p, made, platform::KeepMode | platform::KeepTimes);
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString target = dir.filePath(QStringLiteral("users.html"));
        writeFile(target, "old");
        const QByteArray native = QFile::encodeName(target);
        // Another owner and group, and root's own file of another group alone.
        for (const uid_t owner : {uid_t(65534), uid_t(0)}) {
            SCOPED_TRACE(owner == 0 ? "only the group differs" : "owner and group differ");
            writeFile(target, "old");
            ASSERT_EQ(::chown(native.constData(), owner, 65534), 0);
            ASSERT_EQ(::chmod(native.constData(), 0640), 0);
            ASSERT_EQ(r.replace(target), 0);
            struct stat st {};
            ASSERT_EQ(::lstat(native.constData(), &st), 0);
            EXPECT_EQ(st.st_uid, owner);
            EXPECT_EQ(st.st_gid, gid_t(65534));
            EXPECT_EQ(bytesOf(target), QByteArray("new"));
        }
        // What root writes anew is its own in a folder of its own, the user's in the user's.
        for (const QString& folder : {dir.path(), users.path()}) {
            const QString fresh = folder + QStringLiteral("/fresh.html");
            QFile::remove(fresh);
            ASSERT_EQ(r.replace(fresh), 0);
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(fresh).constData(), &st), 0);
            const bool usersFolder = folder == users.path();
            EXPECT_EQ(st.st_uid, usersFolder ? uid_t(65534) : uid_t(0)) << folder.toStdString();
            EXPECT_EQ(st.st_gid, usersFolder ? gid_t(65534) : gid_t(0)) << folder.toStdString();
        }
    }
    EXPECT_EQ(bytesOf(source), QByteArray("new"));
}

// Root replacing a user's file with one it wrote beside it, while the user swaps a link
// to a file of root's in at the name of that replacement: the replacement is flushed and
// given its owner through the file root made, never through what a link leads to, and
// the file of root's is never given to the user.
TEST(AtomicWrite, ALinkAUserSwapsInNeverLeadsARootReplacementToAnotherFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root's writes can be led to a file the user may not touch";
    const testenv::NobodysFolder users;
    const QString target = users.file(QStringLiteral("page.html"));
    const QString made = users.file(QStringLiteral("page.tmp"));
    writeFile(target, "old");
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    int touched = 0;
    {
        const testenv::LinkSwapper attack(users.decoy(), {made});
        for (int round = 0; round < 1000; ++round) {
            // The caller's file, made where no link can lead it: a round whose name the
            // link holds already tries the replacement with what is there.
            const QByteArray name = QFile::encodeName(made);
            ::unlink(name.constData());
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                EXPECT_EQ(::write(fd, "new", 3), 3);
                ::close(fd);
            }
            platform::ReplaceWithFile(target, made, platform::KeepMode | platform::KeepTimes);
            if (!users.decoyUntouched())
                ++touched;
        }
    }
    EXPECT_EQ(touched, 0);
    EXPECT_TRUE(users.decoyUntouched());
}

// A copy from an open file reads no more than the size it was given (what the file held
// when it was opened), from a file that grows meanwhile and from one whose reads never
// end alike, and copies that much whole.
TEST(AtomicWrite, ACopyFromAnOpenFileReadsNoMoreThanItsSize)
{
    const testenv::WriteBound bound;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray content;
    for (int i = 0; i < 300000; ++i)
        content.append(char('a' + i % 23));
    const QString grown = dir.filePath(QStringLiteral("grown.jpg"));
    writeFile(grown, content);
    struct Case {
        const char* what;
        QString source;
        qint64 size;
        QByteArray expected;
    };
    const Case cases[] = {
        {"a file that grew since", grown, 200000, content.left(200000)},
        {"the whole file", grown, content.size(), content},
        {"a device whose reads never end", QStringLiteral("/dev/zero"), 70000, QByteArray(70000, '\0')},
        {"nothing of a file of no length", QStringLiteral("/dev/zero"), 0, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int in = ::open(QFile::encodeName(c.source).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(in, 0);
        const QString target = dir.filePath(QStringLiteral("copy.jpg"));
        platform::AtomicFileWriter w(target);
        ASSERT_EQ(w.Open(), 0);
        EXPECT_EQ(w.CopyFrom(in, c.size), 0);
        EXPECT_EQ(w.Commit(), 0);
        ::close(in);
        EXPECT_TRUE(bytesOf(target) == c.expected) << bytesOf(target).size() << " bytes";
    }
}

// A source cut short after its size was taken (rewritten by another program meanwhile)
// gives no copy: the write fails as a source that changed while it was read, and the
// file it would have replaced stays as it was.
TEST(AtomicWrite, ACopyFromAFileCutShortSinceItWasOpenedFails)
{
    const testenv::WriteBound bound;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("FullSize.jpg"));
    writeFile(target, "the last good copy");
    struct Case {
        const char* what;
        std::function<int()> open;
    };
    const Case cases[] = {
        {"a file on the disc",
         [&] {
             return ::open(QFile::encodeName(dir.filePath(QStringLiteral("p.jpg"))).constData(),
                           O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
         }},
        {"a file in memory", [] { return ::memfd_create("p.jpg", MFD_CLOEXEC); }},
    };
    const QByteArray content(1 << 20, 'p');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int in = c.open();
        ASSERT_GE(in, 0);
        ASSERT_EQ(::write(in, content.constData(), size_t(content.size())), content.size());
        struct stat st {};
        ASSERT_EQ(::fstat(in, &st), 0);
        ASSERT_EQ(::ftruncate(in, st.st_size / 2), 0);
        platform::AtomicFileWriter w(target, platform::SyncedByCaller);
        ASSERT_EQ(w.Open(), 0);
        EXPECT_EQ(w.CopyFrom(in, qint64(st.st_size)), platform::kSourceChanged);
        EXPECT_NE(w.Commit(), 0);
        ::close(in);
        EXPECT_TRUE(bytesOf(target) == "the last good copy") << bytesOf(target).size() << " bytes";
        for (const QString& name : entries(dir.path()))
            EXPECT_FALSE(platform::IsAtomicWriteTemporary(name)) << name.toStdString();
    }
}

// A copy larger than the free space of its target's file system (a photo followed by a
// long sparse tail) fails at once as a full disc, before it writes anything: the disc is
// never filled for the other programs, and the file it would have replaced stays.
TEST(AtomicWrite, ACopyLargerThanTheFreeSpaceFailsBeforeItWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("FullSize.jpg"));
    writeFile(target, "the last good copy");
    const int in = ::open(QFile::encodeName(dir.filePath(QStringLiteral("tail.jpg"))).constData(),
                          O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(in, 0);
    ASSERT_EQ(::write(in, "\xff\xd8\xff", 3), 3);
    struct statvfs vfs {};
    ASSERT_EQ(::fstatvfs(in, &vfs), 0);
    // Beyond what root may take as well, by more than others could free meanwhile.
    const off_t size = off_t(std::max(vfs.f_bavail, vfs.f_bfree) * vfs.f_frsize) + (off_t(4) << 30);
    if (vfs.f_blocks == 0 || ::ftruncate(in, size) != 0) {
        ::close(in);
        GTEST_SKIP() << "no sparse file larger than the free space can be made here";
    }
    {
        // Made before the bound: a copy that is not refused stops at it, never filling the disc.
        const testenv::WriteBound bound;
        platform::AtomicFileWriter w(target, platform::SyncedByCaller);
        ASSERT_EQ(w.Open(), 0);
        EXPECT_EQ(w.CopyFrom(in, qint64(size)), ENOSPC);
        EXPECT_NE(w.Commit(), 0);
    }
    ::close(in);
    EXPECT_EQ(bytesOf(target), QByteArray("the last good copy"));
    EXPECT_EQ(entries(dir.path()), QStringList({QStringLiteral("FullSize.jpg"), QStringLiteral("tail.jpg")}));
}

// Output whose sync the caller makes: a new file is left to it, a file it replaces is on
// the disc before its name is (the last good one is never torn).
TEST(AtomicWrite, ANewFileIsLeftToTheCallersSyncAndAReplacementIsNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("out.jpg"));
    for (const char* content : {"first", "second"}) {
        SCOPED_TRACE(content);
        const bool existed = QFileInfo::exists(target);
        platform::AtomicFileWriter w(target, platform::SyncedByCaller);
        ASSERT_EQ(w.Open(), 0);
        ASSERT_EQ(w.Write(QByteArray(content)), 0);
        ASSERT_EQ(w.Commit(), 0);
        EXPECT_EQ(w.LeftUnsynced(), !existed);
        EXPECT_EQ(bytesOf(target), QByteArray(content));
    }
    EXPECT_EQ(platform::SyncFileSystemOf(dir.path()), 0);
    EXPECT_NE(platform::SyncFileSystemOf(dir.filePath(QStringLiteral("missing"))), 0);
}

// A file that says it is empty but reads something all the same (the system's own files of
// a process) is refused, whose reads would never end as well; one truly empty is copied.
TEST(AtomicWrite, ACopyOfAFileThatIsEmptyOnlyByItsSizeIsRefused)
{
    const testenv::WriteBound bound;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("empty.jpg")), QByteArray());
    struct Case {
        const char* source;
        bool copied;
    };
    const Case cases[] = {
        {"empty.jpg", true},
        {"/proc/self/environ", false},
        {"/proc/self/mem", false},
        {"/proc/kmsg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const QString source = QString::fromLatin1(c.source).startsWith(QLatin1Char('/'))
                                   ? QString::fromLatin1(c.source)
                                   : dir.filePath(QString::fromLatin1(c.source));
        // A row whose file this system lacks is skipped, and said to be; the others still run.
        [&] {
            if (!QFileInfo::exists(source))
                GTEST_SKIP() << source.toStdString() << " is not there on this system";
            const QString target = dir.filePath(QStringLiteral("copy.jpg"));
            QFile::remove(target);
            EXPECT_EQ(platform::CopyFileAtomic(source, target) == 0, c.copied);
            EXPECT_EQ(QFileInfo::exists(target), c.copied);
            EXPECT_EQ(entries(dir.path()).size(), c.copied ? 2 : 1) << "no temporary file is left";
        }();
    }
}
