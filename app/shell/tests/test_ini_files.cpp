/*
 * Checks where a project folder's settings are stored and what happens when something odd stands
 * in their place. They go into an extended attribute of the folder where its file system takes
 * one, and otherwise into a file inside it; a replaceable probe forces the second case. Several
 * tests compare the raw bytes as well as the value read back, so the stored form is fixed too. The
 * last test covers plain ini files and the user defaults.
 */
#include "ShellTestSupport.h"

#include "app/shell/modIniFiles.h"
#include "app/shell/modProgramFolders.h"
#include "fifo_guard.h"
#include "old_text_cases.h"

#include <QDir>
#include <sys/stat.h>
#include <sys/xattr.h>

// A probe set by one test would also decide for the next, so it is taken out after each test,
// before the shared clean-up.
class IniFiles : public ShellTest {
protected:
    void TearDown() override
    {
        SetNamedStreamProbeForTests({});
        ShellTest::TearDown();
    }
};

TEST_F(IniFiles, ProjectSettingsGoIntoTheFoldersAttributeWhereItsFileSystemTakesOne)
{
    const QString folder = path(QStringLiteral("Album"));
    ASSERT_TRUE(QDir().mkpath(folder));
    if (!VolumeHasNamedStreams(folder))
        GTEST_SKIP() << "the test folder's file system takes no user attributes";
    const QString stream = folder + QStringLiteral(":tessalyproject.ini");
    EXPECT_EQ(GetProjectIniPath(folder), stream);
    EXPECT_EQ(GetProjectIniPath(folder + QLatin1Char('/')), stream);
    WriteProjectIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"), QStringLiteral("1"),
                         folder + QLatin1Char('/'));
    // The path with the colon names an attribute, not a file. If it were opened as an ordinary
    // path, a file would turn up in the folder or beside it, and these two checks look in both
    // places.
    EXPECT_TRUE(entries(folder).isEmpty());
    EXPECT_TRUE(entries(dir.path()).filter(QStringLiteral("tessalyproject")).isEmpty());
    EXPECT_EQ(ReadIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"), stream, QStringLiteral("0")),
              QStringLiteral("1"));
    // getxattr reads past the program's own functions. It fails when the value is longer than the
    // buffer; the longest one here is the 51 bytes at the second reading.
    char value[64] = {};
    const ssize_t n = ::getxattr(QFile::encodeName(folder).constData(), "user.tessalyproject.ini", value, sizeof value);
    EXPECT_EQ(QByteArray(value, int(n)), QByteArray("[Location]\nFolderType=1\n"));

    // A line in the old code page reads as written and keeps its bytes when another key is written.
    const oldtext::LocaleScope locale("fr_FR.UTF-8");
    // 0x96 is a dash in Windows-1252 but a control character in Latin-1, so the expected text
    // tells the two code pages apart. The bytes as they stand are not valid UTF-8.
    const QByteArray old("[Location]\nFolderType=1\nCaption=Caf\xE9 \x96 K\xF6ln\n");
    ASSERT_EQ(::setxattr(QFile::encodeName(folder).constData(), "user.tessalyproject.ini", old.constData(),
                         size_t(old.size()), 0),
              0);
    EXPECT_EQ(ReadIniValue(QStringLiteral("Location"), QStringLiteral("Caption"), stream, QString()),
              QStringLiteral("Café – Köln"));
    WriteProjectIniValue(QStringLiteral("Location"), QStringLiteral("Kind"), QStringLiteral("2"), folder);
    const ssize_t m = ::getxattr(QFile::encodeName(folder).constData(), "user.tessalyproject.ini", value, sizeof value);
    // The old line has to keep its single-byte letters: converting the whole value to UTF-8 on
    // writing would read back the same but change these bytes.
    EXPECT_EQ(QByteArray(value, int(m)), old + "Kind=2\n");

    QString name, fs;
    int32_t serial = 0, maxLen = 0, flags = 0;
    EXPECT_TRUE(GetVolumeInfo(folder, name, serial, maxLen, flags, fs));
    EXPECT_TRUE(flags & FILE_NAMED_STREAMS);
    EXPECT_GT(maxLen, 0);
    EXPECT_FALSE(fs.isEmpty());
    // A folder that does not exist gives False from both functions.
    EXPECT_FALSE(GetVolumeInfo(path(QStringLiteral("missing")), name, serial, maxLen, flags, fs));
    EXPECT_FALSE(VolumeHasNamedStreams(path(QStringLiteral("missing"))));
}

TEST_F(IniFiles, WithoutStreamsTheSettingsAreAFileAndALinkInItsPlaceIsNotFollowed)
{
    SetNamedStreamProbeForTests([](const QString&) { return false; });
    const QString folder = path(QStringLiteral("Album"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/tessalyproject.ini");
    EXPECT_EQ(GetProjectIniPath(folder), file);
    EXPECT_EQ(GetProjectIniPath(folder + QLatin1Char('/')), file);
    WriteProjectIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"), QStringLiteral("1"), folder);
    EXPECT_EQ(readFile(file), QByteArray("[Location]\nFolderType=1\n"));

    // A link at the name: what it points to is neither read nor changed.
    const QString other = path(QStringLiteral("other.ini"));
    writeFile(other, "[Secret]\nKey=keep\n");
    // The settings file has to go first, because QFile::link does not replace an existing name.
    QFile::remove(file);
    ASSERT_TRUE(QFile::link(other, file));
    WriteProjectIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"), QStringLiteral("1"), folder);
    // The write puts a regular file where the link was. It holds only the new key, so nothing was
    // taken over from the link's target, and the target keeps its own bytes.
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_EQ(readFile(file), QByteArray("[Location]\nFolderType=1\n"));
    EXPECT_EQ(readFile(other), QByteArray("[Secret]\nKey=keep\n"));
}

TEST_F(IniFiles, AFifoOrDeviceInPlaceOfTheProjectSettingsIsLeftAsItIsAndNeverWaitedOn)
{
    SetNamedStreamProbeForTests([](const QString&) { return false; });
    const QString folder = path(QStringLiteral("Album"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/tessalyproject.ini");
    // The FIFO
    ASSERT_TRUE(testenv::MakeFifo(file));
    // A plain open of a FIFO waits for the other end. The read has to give the default, and the
    // write has to return with nothing written.
    testenv::RunBesideFifo(file, [&] {
        EXPECT_EQ(ReadIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"), file, QStringLiteral("0")),
                  QStringLiteral("0"));
        WriteProjectIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"), QStringLiteral("1"), folder);
    });
    // is left as it is, with nothing made beside it (no lock file).
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("tessalyproject.ini")});
    // lstat looks at the entry itself, so the check fails if the FIFO was replaced by a regular
    // file.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_TRUE(QFile::remove(file));

    // A link to a device reads as no settings; a write replaces the link, as any link.
    ASSERT_TRUE(QFile::link(testenv::EndlessDevice(), file));
    EXPECT_EQ(ReadIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"), file, QStringLiteral("0")),
              QStringLiteral("0"));
    WriteProjectIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"), QStringLiteral("1"), folder);
    EXPECT_EQ(readFile(file), QByteArray("[Location]\nFolderType=1\n"));
}

TEST_F(IniFiles, ValuesOfAnyIniAndOfTheUserDefaults)
{
    const QString ini = path(QStringLiteral("a.ini"));
    EXPECT_EQ(ReadIniValue(QStringLiteral("S"), QStringLiteral("K"), ini, QStringLiteral("def")),
              QStringLiteral("def"));
    WriteIniValue(QStringLiteral("S"), QStringLiteral("K"), QString(800, QLatin1Char('v')), ini);
    // Of the 800 characters written, 749 come back: a longer value is cut without an error.
    EXPECT_EQ(ReadIniValue(QStringLiteral("S"), QStringLiteral("K"), ini, QString()), QString(749, QLatin1Char('v')));
    // A failed write is not reported; a damaged file reads as missing.
    WriteIniValue(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("x"), path(QStringLiteral("no/such/a.ini")));
    // The length is given because the text holds a null byte; without it the array would end after
    // "K=", at 6 bytes instead of 8.
    writeFile(path(QStringLiteral("bin.ini")), QByteArray("[S]\nK=\0\x01", 8));
    EXPECT_EQ(
        ReadIniValue(QStringLiteral("S"), QStringLiteral("K"), path(QStringLiteral("bin.ini")), QStringLiteral("d")),
        QStringLiteral("d"));

    WriteUserIniValue(QStringLiteral("CropDialog"), QStringLiteral("Left"), QStringLiteral("120"));
    EXPECT_EQ(ReadUserIniValue(QStringLiteral("CropDialog"), QStringLiteral("Left"), QString()), QStringLiteral("120"));
    EXPECT_TRUE(readFile(GetUserDefaultsIniPath(0, true)).contains("[CropDialog]\nLeft=120"));
    // Covers the failed write above too: it must not have shown a message.
    EXPECT_TRUE(scripted().shown.empty());
}
