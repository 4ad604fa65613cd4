/*
 * Exercises the file operations on real files: replacing, probing for write access, making folders
 * and temporary files, listing, measuring and finding special folders. Each test builds what it
 * needs under a Tree, calls the tool through FT(), and then looks at the disk as well as the
 * result. Folder arguments are often passed by reference and come back with a trailing slash.
 * Where a call can raise, the numbered error is compared through RaisedNumber.
 */
#include "test_filetool_support.h"

#include <QDateTime>
#include <QStandardPaths>
#include <sys/stat.h>

using namespace fttest;

namespace {
// The "<missing>" text keeps a file that cannot be opened apart from an empty one.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

TEST(FileToolFiles, ReplaceFileKeepsModeAndTimesAndIsAtomic)
{
    Tree t;
    const QString old = MakeFile(t("project #1.qxz"), "old");
    const QString tmp = MakeFile(t("T1.tmp"), "new");
    // Mode and times are set to values a new file would not have by itself, so a replace that
    // loses them shows up. The 123 milliseconds also catch rounding to whole seconds.
    QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QDateTime stamp = QDateTime::fromMSecsSinceEpoch(1'100'000'000'123);
    {
        // The inner block closes the file before it is replaced; setting its times needs it open.
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
        f.setFileTime(stamp.addSecs(60), QFileDevice::FileAccessTime);
    }
    FT().ReplaceFile(old, tmp);
    EXPECT_FALSE(QFile::exists(tmp));
    const QFileInfo fi(old); // (before reading: reading moves the access time)
    EXPECT_EQ(fi.lastModified().toMSecsSinceEpoch(), stamp.toMSecsSinceEpoch());
    EXPECT_EQ(fi.lastRead().toMSecsSinceEpoch(), stamp.addSecs(60).toMSecsSinceEpoch());
    // Qt reports the rights of the current user as well, so ReadUser and WriteUser join the three
    // flags set above.
    EXPECT_EQ(fi.permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(Read(old), "new");

    // A failed replace leaves the old file as it was.
    EXPECT_EQ(RaisedNumber([&] { FT().ReplaceFile(old, t("gone.tmp")); }), 53);
    EXPECT_EQ(Read(old), "new");

    // No old file: the temporary file takes the name, unless that is an error.
    MakeFile(t("T2.tmp"), "first");
    FT().ReplaceFile(t("fresh.txt"), t("T2.tmp"));
    EXPECT_EQ(Read(t("fresh.txt")), "first");
    MakeFile(t("T3.tmp"));
    // With true a missing old file is an error, and the temporary file must then survive, as it
    // holds the only copy of the new content.
    EXPECT_EQ(RaisedNumber([&] { FT().ReplaceFile(t("absent.txt"), t("T3.tmp"), true); }), 53);
    EXPECT_TRUE(QFile::exists(t("T3.tmp")));
}

TEST(FileToolFiles, TestWriteCreatesExclusively)
{
    Tree t;
    // Dropping the last character removes the trailing slash, which TestWrite is expected to put
    // back into dir.
    QString dir = t("").chopped(1);
    EXPECT_TRUE(FT().TestWrite(dir));
    EXPECT_EQ(dir, t(""));
    // The probe file must be gone again after the test.
    EXPECT_TRUE(QDir(dir).isEmpty());

    // A named file that exists is written to, never truncated or deleted.
    MakeFile(t(".keep"), "content");
    EXPECT_TRUE(FT().TestWrite(dir, ".keep"));
    EXPECT_EQ(Read(t(".keep")), "content");
    // The last false keeps the probe file; the true before it lets failures raise, and the missing
    // folder below shows both settings.
    EXPECT_TRUE(FT().TestWrite(dir, "probe.tmp", true, false));
    EXPECT_TRUE(QFile::exists(t("probe.tmp")));

    QString missing = t("missing");
    EXPECT_FALSE(FT().TestWrite(missing, {}, false));
    EXPECT_EQ(RaisedNumber([&] { FT().TestWrite(missing); }), 76);
}

TEST(FileToolFiles, TestWriteInAReadOnlyFolder)
{
    PermTree t;
    QDir().mkpath(t("ro"));
    QFile::setPermissions(t("ro"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    EXPECT_TRUE(RunUnprivileged([&] {
        QString dir = t("ro");
        // The slash is added to dir even though the write test fails.
        return !FT().TestWrite(dir, {}, false) && dir == t("ro/") &&
               RaisedNumber([&] { FT().TestWrite(dir, "x.tmp"); }) == 70;
    }));
}

TEST(FileToolFiles, MkDirApi)
{
    Tree t;
    FT().MkDirApi(t("new folder #1"));
    EXPECT_TRUE(FT().DirExists(t("new folder #1")));
    EXPECT_EQ(RaisedNumber([&] { FT().MkDirApi(t("new folder #1")); }), 58);
    // Only the last folder is made: a missing parent gives 76 instead of being created.
    EXPECT_EQ(RaisedNumber([&] { FT().MkDirApi(t("no/parent")); }), 76);
}

TEST(FileToolFiles, TemporaryFolderAndFiles)
{
    const QString tmpDir = FT().GetValidTempFolder(true);
    ASSERT_FALSE(tmpDir.isEmpty());
    EXPECT_TRUE(tmpDir.endsWith('/'));
    struct stat st;
    ASSERT_EQ(::stat(tmpDir.toLocal8Bit().constData(), &st), 0);
    // The mask 077 covers the rights of group and others, which must all be off; the owner must be
    // the effective user.
    EXPECT_EQ(st.st_mode & 077, 0u) << "the temporary folder must be private";
    EXPECT_EQ(st.st_uid, ::geteuid());

    QString where;
    const QString first = FT().GetUniqueTempFile();
    EXPECT_TRUE(first.startsWith(tmpDir + "T"));
    EXPECT_TRUE(first.endsWith(".tmp"));
    // GetUniqueTempFile only proposes a name. Creating the file here makes that name taken, so the
    // next call has to move on to "(2)".
    MakeFile(first);
    QString path = "-1";
    const QString second = FT().GetUniqueTempFile(&path, "T", false);
    EXPECT_EQ(path, tmpDir);
    EXPECT_EQ(second, QFileInfo(first).completeBaseName() + "(2).tmp");
    QFile::remove(first);

    // Unlike the call above, this one creates the file, with length 0, so the name is already
    // claimed on return.
    const QString made = FT().CreateValidTempFile("PRJ");
    EXPECT_TRUE(made.startsWith(tmpDir + "PRJ"));
    EXPECT_TRUE(FT().FileExists(made));
    EXPECT_EQ(FT().GetFileLen(made), 0);
    QFile::remove(made);

    Tree t;
    QString folder = t("").chopped(1);
    const QString inFolder = FT().CreateValidTempFile("abc", &folder);
    EXPECT_EQ(folder, t(""));
    EXPECT_TRUE(inFolder.startsWith(t("abc")));
    QString missing = t("missing");
    // A missing folder gives an empty name, or error 76 when the last argument is true.
    EXPECT_EQ(FT().CreateValidTempFile("x", &missing), "");
    EXPECT_EQ(RaisedNumber([&] { FT().CreateValidTempFile("x", &missing, true); }), 76);
}

TEST(FileToolFiles, FileLists)
{
    Tree t;
    MakeFile(t("b.jpg"));
    MakeFile(t("a.JPG"));
    MakeFile(t("c.gif"));
    MakeFile(t("d"));
    MakeFile(t("e.jpg"), QByteArray());
    MakeFile(t(".f.jpg"));
    MakeFile(t("g \"q\" #.jpg"));
    QDir().mkpath(t("dir.jpg"));

    int32_t count = -1;
    // Hiddenwv leaves out .f.jpg, which the call with 0 below lists first. The empty e.jpg and the
    // folder dir.jpg do not appear either, and the extension matches in either case.
    EXPECT_EQ(FT().GetDelimitedFileListEx(t(""), ".JPG", ",", Hiddenwv, 32767, false, &count),
              "a.JPG,b.jpg,g \"q\" #.jpg");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(FT().GetDelimitedFileList(t(""), ".JPG.   ", ";", 0, 2, false), ".f.jpg;a.JPG");
    // A limit of 0 still examines the first entry.
    EXPECT_EQ(FT().GetDelimitedFileList(t(""), ".JPG", ",", 0, 0, true), t(".f.jpg"));
    // The limit counts entries examined, not matches: the first entry is .f.jpg, so the search for
    // .GIF ends with nothing although c.gif exists.
    EXPECT_EQ(FT().GetDelimitedFileList(t(""), ".GIF", ",", 0, 0, true), "");
    // The entry of three blanks in the filter stands for files without an extension, which is how
    // "d" gets in.
    EXPECT_EQ(FT().GetQuotedFileList(t(""), ".GIF.   ", 0, 10, false), "\"c.gif\" \"d\"");
    // No match still gives a pair of quotes, not an empty text.
    EXPECT_EQ(FT().GetQuotedFileList(t(""), ".PNG"), "\"\"");
    const Collection<QString> all = FT().GetFileCollection(t(""));
    EXPECT_EQ(all.Count(), 6);
    EXPECT_EQ(RaisedNumber([&] { FT().GetQuotedFileList(t("missing")); }), 76);
}

TEST(FileToolFiles, FormatFilterAndLength)
{
    EXPECT_TRUE(FT().FmtIsSupportedEx("jpg", ".JPG.GIF"));
    EXPECT_TRUE(FT().FmtIsSupportedEx(".gif", ".JPG.GIF"));
    EXPECT_FALSE(FT().FmtIsSupportedEx("png", ".JPG.GIF"));
    EXPECT_TRUE(FT().FmtIsSupportedEx("anything", "*.*"));
    EXPECT_FALSE(FT().FmtIsSupportedEx("", ".JPG.   "));
    // An empty extension passes only if the filter has the blank entry and the last argument is
    // true; either alone is not enough.
    EXPECT_TRUE(FT().FmtIsSupportedEx("", ".JPG.   ", true));
    EXPECT_FALSE(FT().FmtIsSupportedEx("", ".JPG", true));

    Tree t;
    QFile big(t("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 5 * 2^30 bytes exceed 32 bits; a length cut to 32 bits would come out as 1073741824.
    ASSERT_TRUE(big.resize(int64_t(5) << 30)); // sparse: no real space used
    big.close();
    EXPECT_EQ(FT().GetFileLen(t("big.bin")), int64_t(5) << 30);
    // A missing file has length 0 without an error, so the result alone does not tell it from an
    // empty file.
    EXPECT_EQ(FT().GetFileLen(t("missing")), 0);
}

TEST(FileToolFiles, SpecialFolders)
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/";
    EXPECT_EQ(FT().GetSpecialFolder(CSIDL_PERSONAL), docs);
    EXPECT_EQ(FT().GetSpecialFolder(CSIDL_APPDATA),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/");
    // A folder number that has no folder here gives an empty text, or 76 when raising is asked
    // for.
    EXPECT_EQ(FT().GetSpecialFolder(0x3B), "");
    EXPECT_EQ(RaisedNumber([] { FT().GetSpecialFolder(0x3B, 0, true); }), 76);
}
