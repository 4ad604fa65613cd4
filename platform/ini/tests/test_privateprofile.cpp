/*
 * Runs the private-profile reads and writes against a real file in a temporary folder that each
 * test gets anew. A test usually plants raw bytes with put(), calls the functions under test, then
 * checks both the value read back and the exact bytes on disk, since keeping the untouched lines
 * is part of the contract. Failures are compared as error numbers through errorOf(). Folder
 * listings taken before and after, hidden names included, show that a refused write leaves no lock
 * or temporary file. Further tests cover batches, two writing processes, symbolic links and files
 * that are not regular.
 */
#include "fifo_guard.h"
#include "old_text_cases.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"
#include "platform/ini/PrivateProfile.h"
#include "unprivileged.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

namespace {

class IniTest : public ::testing::Test {
protected:
    // Made with the fixture, so once per test, and removed with all it holds when the test ends;
    // lock files left by successful writes go with it.
    QTemporaryDir dir;
    // Only the name: the file does not exist until put() or a write under test creates it, which
    // the tests for a missing file rely on.
    QString file() const { return dir.filePath(QStringLiteral("UserDefaults.ini")); }
    // Replaces the whole file with exactly these bytes: without QIODevice::Text no line end is
    // translated. A literal passed here ends at its first NUL, so bytes holding one need a
    // QByteArray of explicit length. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void put(const QByteArray& bytes) const
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives an empty array, so a missing file and an empty one look
    // alike here; tests that care about the difference ask QFile::exists().
    QByteArray contents() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // "DEF" as the default lets a test tell a missing key from a key with an empty value. A size
    // of 750 lets 749 characters through.
    QString read(const QString& s, const QString& k, const QString& def = QStringLiteral("DEF"),
                 int32_t size = 750) const
    {
        return GetPrivateProfileString(s, k, def, file(), size);
    }
};

// Gives 0 when nothing was raised, so comparing with a number also fails when the expected error
// never came. An exception of another type is not caught and fails the test itself.
int32_t errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const NumberedError& e) {
        return e.Number();
    }
    return 0;
}

} // namespace

TEST_F(IniTest, ReadsWithWindowsSemantics)
{
    // Sections P and p differ in case only: as names are compared without case, the second is a
    // duplicate, and its key must stay out of reach.
    put("; comment\r\n"
        "[P]\r\n"
        "ConvertToJpg = True \r\n"
        "Quoted=\"  spaced  \"\r\n"
        "Single='x'\r\n"
        "Empty=\r\n"
        "[PIS1]\r\n"
        "TargetW=800\r\n"
        "[p]\r\n"
        "Later=ignored\r\n");
    // Where "DEF" is expected, the lookup found nothing and read() handed back its default.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"P", "ConvertToJpg", "True"},   // blanks around the value go
        {"p", "CONVERTTOJPG", "True"},   // sections and keys without case
        {" P ", "ConvertToJpg", "True"}, // the section is trimmed
        {"P", "Quoted", "  spaced  "},   // one pair of quotes goes, blanks inside stay
        {"P", "Single", "x"},
        {"P", "Empty", ""},      // present but empty is not the default
        {"P", "TargetW", "DEF"}, // keys of another section are not seen
        {"PIS1", "TargetW", "800"},
        {"P", "Later", "DEF"}, // the first section of that name is the one read
        {"Missing", "Key", "DEF"},
        {"", "Key", "DEF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
}

TEST_F(IniTest, MissingFileGivesDefaultWithoutTrailingBlanks)
{
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("X"), QStringLiteral("abc  ")), QStringLiteral("abc"));
    // A read must not create the file it failed to find.
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(IniTest, ReadIsCutToTheBufferLength)
{
    const QString longValue(800, QLatin1Char('v'));
    WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("Long"), longValue, file());
    // The buffer of 750 keeps one place for the terminating NUL, so 749 of the 800 characters come
    // back. The default below is cut by the same rule.
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("Long")), longValue.left(749));
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("None"), longValue), longValue.left(749));
    // A buffer of one character has room for the NUL alone, so even an existing key reads as
    // empty.
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("Long"), {}, 1), QString());

    // A character outside the basic plane across the cut is left out whole.
    const QString emoji = QString(748, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("zz");
    // The text is 748 letters, a surrogate pair at units 749 and 750, then "zz". A limit of 749
    // would keep only the first half of the pair, so 748 units come back; a buffer of 751 has room
    // for 750, and the pair fits whole.
    WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("Emoji"), emoji, file());
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("Emoji")), emoji.left(748));
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("Emoji"), {}, 751), emoji.left(750));
}

TEST_F(IniTest, WriteCreatesFileAndSectionAndReplacesKeys)
{
    WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("ConvertToJpg"), QStringLiteral("True"), file());
    WritePrivateProfileString(QStringLiteral("PIS2"), QStringLiteral("TargetW"), QStringLiteral("1680"), file());
    // "p" must find the existing [P] and add its key there, ahead of [PIS2], instead of opening a
    // second section at the end.
    WritePrivateProfileString(QStringLiteral("p"), QStringLiteral("LimitScaling"), QStringLiteral("False"), file());
    // The key is matched without case and replaced in place; the expected bytes show that the line
    // keeps the spelling it was first written with.
    WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("convertTOjpg"), QStringLiteral("False"), file());
    EXPECT_EQ(contents(), QByteArray("[P]\nConvertToJpg=False\nLimitScaling=False\n[PIS2]\nTargetW=1680\n"));
}

TEST_F(IniTest, WriteKeepsTheRestOfTheFile)
{
    // The blank line before [Q] separates the sections. The new key has to go after A=1 and before
    // that blank line, with CRLF because the first line of the file ends so.
    put("; kept\r\n[P]\r\nA=1\r\n\r\n[Q]\r\nB=2\r\n");
    WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("C"), QStringLiteral("3"), file());
    EXPECT_EQ(contents(), QByteArray("; kept\r\n[P]\r\nA=1\r\nC=3\r\n\r\n[Q]\r\nB=2\r\n"));
}

TEST_F(IniTest, TextIsUtf8AndOlderFilesAre1252)
{
    const oldtext::LocaleScope locale("de_DE.UTF-8");
    // The Japanese characters have no place in Windows-1252, so this title survives only if the
    // write is in UTF-8.
    const QString title = QStringLiteral("Ålesund – 東京");
    WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("T"), title, file());
    EXPECT_EQ(contents(), QByteArray("[P]\nT=") + title.toUtf8() + "\n");
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("T")), title);

    // In UTF-8 the byte E9 opens a sequence of three bytes, but a line end follows it here, so the
    // file is not valid UTF-8 and is read in the older code page.
    put("[P]\r\nT=Caf\xE9\r\n"); // Windows-1252
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("T")), QStringLiteral("Café"));

    // The mark stands directly before the bracket; if it were taken as text, the first line would
    // no longer begin with a section name.
    put("\xEF\xBB\xBF[P]\r\nT=x\r\n");
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("T")), QStringLiteral("x"));
    const QString u16 = QStringLiteral("[P]\r\nT=y\r\n");
    // utf16() gives the units in the byte order of the machine, which agrees with the FF FE mark
    // on a little-endian one. Each unit is two bytes, hence the doubled size.
    put(QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(u16.utf16()), u16.size() * 2));
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("T")), QStringLiteral("y"));
}

TEST_F(IniTest, LineBreaksCannotAddKeys)
{
    // Written as it stands, this value would end its own line and add a section line and a key.
    // Each CRLF becomes a single blank instead, so everything stays within Title.
    WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("Title"),
                              QStringLiteral("a\r\n[P]\r\nConvertToJpg=True"), file());
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("ConvertToJpg")), QStringLiteral("DEF"));
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("Title")), QStringLiteral("a [P] ConvertToJpg=True"));
    // Each of these would read back as something else: "a=b" as key a with a value starting "b=",
    // "x\ny" as two lines, "[P]" as a section line, and the empty one as no key.
    for (const char* key : {"", "a=b", "x\ny", "[P]"})
        EXPECT_EQ(errorOf([&] {
                      WritePrivateProfileString(QStringLiteral("P"), QString::fromUtf8(key), QStringLiteral("v"),
                                                file());
                  }),
                  5)
            << key;
    EXPECT_EQ(errorOf([&] {
                  WritePrivateProfileString(QStringLiteral("a]b"), QStringLiteral("k"), QStringLiteral("v"), file());
              }),
              5);
}

TEST_F(IniTest, DamagedFileIsRefusedAndLeftAlone)
{
    // The length is given because the NUL would otherwise end the array early: 5 bytes for the
    // section line, 5 for the key line, 3 control bytes and 7 letters make 20.
    const QByteArray damaged("[P]\r\nA=1\r\n\0\x01\x02garbage", 20);
    put(damaged);
    // The key asked for lies before the damage, yet the read is refused: the file is judged as a
    // whole, not up to the line wanted.
    EXPECT_EQ(errorOf([&] { read(QStringLiteral("P"), QStringLiteral("A")); }), 321);
    EXPECT_EQ(errorOf([&] {
                  WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("2"), file());
              }),
              321);
    EXPECT_EQ(contents(), damaged);
}

TEST_F(IniTest, WriteFailuresRaiseTheFileError)
{
    const QString missingFolder = dir.filePath(QStringLiteral("nope/UserDefaults.ini"));
    EXPECT_EQ(errorOf([&] {
                  WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("1"),
                                            missingFolder);
              }),
              76); // path not found

    // A folder that cannot be written (checked as an ordinary user).
    testenv::UnwritableFolder folder;
    const QString ini = folder.path() + QStringLiteral("/UserDefaults.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[P]\nA=1\n");
    }
    // The permission is taken away only now, because the file inside had to be created first.
    folder.setWritable(false);
    // Permission bits do not hold root back, so the write is tried as an ordinary user; otherwise
    // a test run by root would see it succeed.
    EXPECT_TRUE(testenv::RunUnprivileged([&] {
        return errorOf([&] {
                   WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("2"), ini);
               }) == 70; // permission denied
    }));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[P]\nA=1\n"));
}

TEST_F(IniTest, APathThatIsAFolderIsRefusedAndLeftAsItIs)
{
    // Makes a folder at the very name of the INI file, with an entry inside so that a replaced or
    // emptied folder would show.
    ASSERT_TRUE(QDir().mkpath(file() + QStringLiteral("/Photos")));
    // QDir::Hidden matters here: the lock file's name begins with a dot and would be missed
    // without it.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(errorOf([&] {
                  WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("1"), file());
              }),
              70); // access denied
    // The write and the commit sit in one errorOf() call, so the test holds whichever of the two
    // raises the refusal.
    EXPECT_EQ(errorOf([&] {
                  platform::PrivateProfileBatch batch;
                  WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("1"), file());
                  batch.Commit();
              }),
              70); // access denied
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    EXPECT_EQ(QDir(file()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Photos")});
}

TEST_F(IniTest, AReadOnlyFileIsRefusedAndLeftAsItIs)
{
    put("[P]\nA=1\n");
    // Replacing a file by renaming another over it needs write permission on the folder, not on
    // the file. The read-only mode would therefore not stop the write by itself; it has to be
    // checked for.
    ASSERT_EQ(::chmod(QFile::encodeName(file()).constData(), 0444), 0);
    EXPECT_EQ(errorOf([&] {
                  WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("2"), file());
              }),
              70);
    EXPECT_EQ(contents(), QByteArray("[P]\nA=1\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0444));
}

TEST_F(IniTest, AWriteGetsTheTimeOfTheWriteAndKeepsTheMode)
{
    put("[P]\nA=1\n");
    // Group read without anything for others is unlikely to be the mode a new file gets by chance,
    // so a replacement that did not copy the mode would be noticed.
    ASSERT_EQ(::chmod(QFile::encodeName(file()).constData(), 0640), 0);
    // Three years back is far enough that a replacement carrying over the old time cannot pass for
    // a fresh write.
    const QDateTime old = QDateTime::currentDateTime().addYears(-3);
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Two seconds of slack allow for file systems that store times coarsely.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("2"), file());
    EXPECT_GE(QFileInfo(file()).lastModified(), before);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0640));
}

TEST_F(IniTest, AValueWithANulIsRefusedBeforeAnythingIsWritten)
{
    put("[P]\nA=1\n");
    // A NUL in the file would make it look like binary data, which later reads and writes refuse.
    // The value and the key are therefore both tested, and the bytes must be unchanged after each
    // refusal.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_EQ(errorOf([&] { WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("A"), withNul, file()); }),
              5);
    EXPECT_EQ(errorOf([&] { WritePrivateProfileString(QStringLiteral("P"), withNul, QStringLiteral("v"), file()); }),
              5);
    EXPECT_EQ(contents(), QByteArray("[P]\nA=1\n"));
    // The file stays readable and writable.
    WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("2"), file());
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("A")), QStringLiteral("1"));
}

TEST_F(IniTest, WritersInTwoProcessesLoseNoKeys)
{
    // Every write reads the whole file, changes one line and replaces the file. Without a lock
    // around those steps, one process would put back a copy that lacks the key the other had just
    // added; many keys make such an overlap likely.
    constexpr int kKeys = 120;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        // The child leaves through _exit() and never returns into the test: it would otherwise run
        // the fixture's destructor and remove the folder while the other processes still use it.
        if (children[c] == 0) {
            bool ok = true;
            // Stops at the first failed write, so that the exit code reports it.
            for (int i = 0; i < kKeys && ok; ++i)
                ok = errorOf([&] {
                         WritePrivateProfileString(QStringLiteral("W%1").arg(c), QStringLiteral("K%1").arg(i),
                                                   QString::number(i), file());
                     }) == 0;
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // A failed expectation inside a child would not reach the parent's test result, so success
        // travels as exit code 0. Both children are waited for before the file is read.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int found = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kKeys; ++i)
            found += read(QStringLiteral("W%1").arg(c), QStringLiteral("K%1").arg(i)) == QString::number(i);
    // Each child wrote 120 keys into its own section, W0 or W1, so all 240 must be found.
    EXPECT_EQ(found, 2 * kKeys);
}

TEST_F(IniTest, AtomicReplaceLeavesNoTemporaryFiles)
{
    put("old");
    QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Works on plain bytes, with no INI parsing, so any content will do.
    platform::WriteFileAtomically(file(), "new", platform::KeepMode);
    EXPECT_EQ(contents(), QByteArray("new"));
    // On Unix QFile reports the rights of the current user beside those of the owner, so the two
    // flags set above come back as four.
    EXPECT_EQ(QFile::permissions(file()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Hidden files are counted too, so the single entry proves that no temporary file stayed
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// What stands at the lock file's name is no way to a file of the user's: a link there
// (leading to a file or to none) is never followed, and a second name of a user's file
// is never written; the value is written all the same.
TEST_F(IniTest, TheLockFilesNameLeadsToNoFileOfTheUsers)
{
    const QString lock = dir.filePath(QStringLiteral(".UserDefaults.ini.lock"));
    const QString mine = dir.filePath(QStringLiteral("thesis.odt"));
    const QString none = dir.filePath(QStringLiteral("made-through-a-link"));
    // Each row puts something different at the lock file's name. An ASSERT inside a lambda ends
    // only that lambda, so the checks further down still run.
    const struct {
        const char* name;
        std::function<void()> plant;
    } rows[] = {
        {"a link to a file that does not exist", [&] { ASSERT_TRUE(QFile::link(none, lock)); }},
        {"a link to the user's file", [&] { ASSERT_TRUE(QFile::link(mine, lock)); }},
        {"a second name of the user's file",
         [&] { ASSERT_EQ(::link(QFile::encodeName(mine).constData(), QFile::encodeName(lock).constData()), 0); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row starts clean. Removing the lock's name removes a link itself, not the file it
        // leads to.
        QFile::remove(file());
        QFile::remove(lock);
        QFile::remove(none);
        {
            // Written before plant() runs, because a second name can only be given to a file that
            // exists; the content is also reset for each row.
            QFile f(mine);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("my thesis");
        }
        r.plant();
        WritePrivateProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"), file());
        EXPECT_EQ(read(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("v"));
        // Opening the dangling link for creation would have made this file through it.
        EXPECT_FALSE(QFileInfo::exists(none));
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("my thesis"));
    }
}

TEST_F(IniTest, BatchWritesEachFileOnceAtCommit)
{
    put("[P]\nA=1\n");
    {
        platform::PrivateProfileBatch batch;
        WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("2"), file());
        {
            platform::PrivateProfileBatch inner; // joins the outer batch
            WritePrivateProfileString(QStringLiteral("Q"), QStringLiteral("B"), QStringLiteral("3"), file());
            // The inner batch only joined the outer one, so this commit must not reach the disk;
            // the check of contents() below still finds the old bytes.
            inner.Commit();
        }
        // Reads on this thread are answered from the pending writes, although the file still holds
        // A=1.
        EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("A")), QStringLiteral("2"));
        EXPECT_EQ(read(QStringLiteral("Q"), QStringLiteral("B")), QStringLiteral("3"));
        EXPECT_EQ(contents(), QByteArray("[P]\nA=1\n"));
        batch.Commit();
    }
    EXPECT_EQ(contents(), QByteArray("[P]\nA=2\n[Q]\nB=3\n"));
    {
        // Leaves its scope without Commit(), so the 9 is dropped and the 2 committed earlier is
        // what the next read finds.
        platform::PrivateProfileBatch dropped;
        WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("9"), file());
    }
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("A")), QStringLiteral("2"));
    {
        platform::PrivateProfileBatch failing;
        WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("1"),
                                  dir.filePath(QStringLiteral("missing/x.ini")));
        // The write above stands outside errorOf() and so must not raise; the missing folder is
        // reported only when the batch is written out.
        EXPECT_EQ(errorOf([&] { failing.Commit(); }), 76);
    }
}

TEST_F(IniTest, ValuesReadBackAsWritten)
{
    // Padded and quoted values are stored inside an extra pair of quotes, of which a read removes
    // exactly one: "quoted" with its quotes goes to the file with two pairs and comes back with
    // one. A lone quote is no pair and must stay.
    for (const char* v : {"  padded  ", "\"quoted\"", "'single'", "plain", "", "a \"mid\" b", "\""}) {
        WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("K"), QString::fromUtf8(v), file());
        EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("K")), QString::fromUtf8(v)) << v;
    }
}

TEST_F(IniTest, OnlyARegularFileIsReadOrWrittenAndNothingIsLeftBesideWhatIsNot)
{
    const QString fifo = dir.filePath(QStringLiteral("Pipe.ini"));
    ASSERT_TRUE(testenv::MakeFifo(fifo));
    const QString zero = dir.filePath(QStringLiteral("Zero.ini"));
    ASSERT_TRUE(testenv::MakeEndlessDevice(zero));
    // QDir::System is needed for the FIFO and the device to be listed at all.
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    const auto P = QStringLiteral("P"), A = QStringLiteral("A");
    // The value read is thrown away; only the error each step raises counts.
    const std::pair<const char*, std::function<void(const QString&)>> steps[] = {
        {"read", [&](const QString& f) { GetPrivateProfileString(P, A, QString(), f, 750); }},
        {"write", [&](const QString& f) { WritePrivateProfileString(P, A, QStringLiteral("1"), f); }},
        {"batch",
         [&](const QString& f) {
             platform::PrivateProfileBatch batch;
             WritePrivateProfileString(P, A, QStringLiteral("1"), f);
             batch.Commit();
         }},
    };
    for (const QString& path : {fifo, zero, testenv::EndlessDevice()}) {
        for (const auto& [what, run] : steps) {
            const auto& step = run; // a lambda may not capture a structured binding in every compiler
            // string_view compares the text; comparing two char pointers would compare addresses.
            if (path.startsWith(QLatin1String("/dev/")) && std::string_view(what) != "read")
                continue; // only read: no test writes beside a device of the system
            SCOPED_TRACE(path.toStdString() + " " + what);
            // Opening a FIFO can wait without end for its other side, so the 75 has to come from
            // looking at the kind of file first.
            EXPECT_EQ(testenv::RunBesideFifo(fifo, [&] { return errorOf([&] { step(path); }); }), 75);
        }
    }
    // No lock file, no temporary file: the folder is as it was, the FIFO still one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              before);
    struct stat st {};
    // lstat looks at the name itself, so a link put in the FIFO's place would not pass.
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A regular file past the limit is neither read into memory nor replaced.
    QFile big(file());
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("[P]\nA=1\n");
    // 17 MB, one past the 16 MB limit. Error 7 rather than the 321 of a damaged file shows that
    // the size is judged before the content.
    ASSERT_TRUE(big.resize(qint64(17) << 20));
    big.close();
    for (const auto& [what, run] : steps) {
        SCOPED_TRACE(what);
        const auto& step = run;
        EXPECT_EQ(errorOf([&] { step(file()); }), 7);
    }
    EXPECT_EQ(QFileInfo(file()).size(), qint64(17) << 20);
}

TEST_F(IniTest, OldAndUtf8LinesReadAsWrittenAndKeepTheirBytesWhenAnotherKeyIsWritten)
{
    const oldtext::LocaleScope locale("fr_FR.UTF-8");
    // "Café" in Windows-1252; a UTF-8 caption written since; an old line typed in
    // part in UTF-8 since, with one Windows-1252 byte in it, which reads as written.
    const QByteArray lines("[P]\r\nT=Caf\xE9\r\nU=\xCE\x96\xCE\xAC\xCE\xBA\xCF\x85\xCE\xBD\xCE\xB8\xCE\xBF\xCF\x82 "
                           "caf\xC3\xA9\r\nW=\xCE\x96\xCE\xAC caf\xE9\r\n");
    for (const QByteArray& bom : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        SCOPED_TRACE(bom.isEmpty() ? "without a byte-order mark" : "with a byte-order mark");
        put(bom + lines);
        EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("T")), QStringLiteral("Café"));
        EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("U")), QStringLiteral("Ζάκυνθος café"));
        EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("W")), QStringLiteral("Ζά café"));
        WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("V"), QStringLiteral("é"), file());
        // The new key goes to the end in UTF-8 with CRLF, as the first line has it, while the
        // single-byte E9 in T and W stays as it was.
        EXPECT_EQ(contents(), bom + lines + "V=\xC3\xA9\r\n");
        // The line of a key written anew is UTF-8; the others stay.
        WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("T"), QStringLiteral("Café"), file());
        // mid(13) skips the 5 bytes of the section line and the 8 of the old T line. The new T
        // line is one byte longer, since é takes two bytes in UTF-8.
        EXPECT_EQ(contents(), bom + "[P]\r\nT=Caf\xC3\xA9\r\n" + lines.mid(13) + "V=\xC3\xA9\r\n");
        EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("U")), QStringLiteral("Ζάκυνθος café"));
        EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("W")), QStringLiteral("Ζά café"));
    }
}

// An INI file an older program wrote, each value one line of the table (all of
// them in Windows-1252, or all in UTF-8), with its lines ending in CRLF or LF and
// the last in none: every value reads as written, and a write changes the bytes
// of its own line alone.
TEST_F(IniTest, AnOldFileReadsAsWrittenAndAWriteChangesOnlyTheLineOfItsKey)
{
    oldtext::ForEachFile([&](const oldtext::File& f) {
        const auto& cases = f.lines;
        // Index 0 is the section line, so key Ki stands at index i + 1.
        QList<QByteArray> lines{"[P]\r\n"};
        // K1, K4, K7 and so on end in LF, the others in CRLF, so both kinds of line end are mixed
        // in one file.
        for (qsizetype i = 0; i < qsizetype(cases.size()); ++i)
            lines << "K" + QByteArray::number(i) + "=" + cases[i].bytes + (i % 3 == 1 ? "\n" : "\r\n");
        lines << "Last=1";
        put(lines.join());
        for (qsizetype i = 0; i < qsizetype(cases.size()); ++i)
            EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("K%1").arg(i)).toStdString(),
                      cases[i].text.toStdString())
                << cases[i].what;
        WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("K1"), QStringLiteral("Zoë"), file());
        // K1 is at index 2, so each table file needs at least two lines. Its LF turns into CRLF
        // because a written line ends as the first line of the file does.
        lines[2] = "K1=Zo\xC3\xAB\r\n";
        EXPECT_EQ(contents(), lines.join());
        // Read again after the write: the UTF-8 line now in the file must not change how its older
        // neighbours are decoded.
        for (qsizetype i = 0; i < qsizetype(cases.size()); ++i)
            if (i != 1) {
                EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("K%1").arg(i)).toStdString(),
                          cases[i].text.toStdString())
                    << cases[i].what;
            }
    });
}

TEST_F(IniTest, AWriteKeepsTheLineEndsOfTheLinesItDoesNotChange)
{
    // A written line takes the line end of the first line, or LF where there is none. Adding after
    // an unfinished last line ends that line and leaves the new one unfinished: "C=3" becomes
    // "C=3\nD=5". An empty file is the exception and gets a final line end.
    const struct {
        const char* what;
        QByteArray before;
        const char *section, *key, *value;
        QByteArray after;
    } cases[] = {
        {"a changed line among LF lines after a CRLF first line", "[P]\r\nA=1\nB=2\n\n[Q]\nC=3\n", "P", "B", "5",
         "[P]\r\nA=1\nB=5\r\n\n[Q]\nC=3\n"},
        {"a new key there", "[P]\r\nA=1\nB=2\n\n[Q]\nC=3\n", "P", "N", "9", "[P]\r\nA=1\nB=2\nN=9\r\n\n[Q]\nC=3\n"},
        {"a changed last line without a line end", "[P]\nA=1\r\nB=2\n[Q]\r\nC=3", "Q", "C", "4",
         "[P]\nA=1\r\nB=2\n[Q]\r\nC=4"},
        {"a new key after it", "[P]\nA=1\r\nB=2\n[Q]\r\nC=3", "Q", "D", "5", "[P]\nA=1\r\nB=2\n[Q]\r\nC=3\nD=5"},
        {"a new section after it", "[P]\nA=1\r\nB=2\n[Q]\r\nC=3", "R", "E", "6",
         "[P]\nA=1\r\nB=2\n[Q]\r\nC=3\n[R]\nE=6"},
        {"a new key in the first section", "[P]\nA=1\r\nB=2\n[Q]\r\nC=3", "P", "Z", "0",
         "[P]\nA=1\r\nB=2\nZ=0\n[Q]\r\nC=3"},
        {"a file of CRLF lines", "[P]\r\nA=1\r\n", "P", "A", "2", "[P]\r\nA=2\r\n"},
        {"one line without a line end", "[P]", "P", "A", "1", "[P]\nA=1"},
        {"an empty file", "", "P", "A", "1", "[P]\nA=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.before);
        WritePrivateProfileString(QLatin1String(c.section), QLatin1String(c.key), QLatin1String(c.value), file());
        EXPECT_EQ(contents(), c.after);
        // The same after a byte-order mark, in bytes held elsewhere.
        const QByteArray bom("\xEF\xBB\xBF");
        // This form returns the new bytes and leaves the file alone, so the same table serves for
        // both.
        EXPECT_EQ(platform::WritePrivateProfileText(QLatin1String(c.section), QLatin1String(c.key),
                                                    QLatin1String(c.value), bom + c.before),
                  bom + c.after);
    }
}

// Root writing a user's settings file (a project's, in a start with sudo): a link the
// user put at its name shows and takes nothing of root's, and what root makes there (the
// file, its lock) is the user's.
TEST_F(IniTest, ARootWriteInAUsersFolderStaysTheUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root writes into another user's folder";
    const testenv::NobodysFolder users;
    const QString ini = users.file(QStringLiteral("tessalyproject.ini"));
    ASSERT_TRUE(users.plantLink(QStringLiteral("tessalyproject.ini")));
    // Either outcome is accepted, a refusal or a write; what counts is that neither the link's
    // target nor the user's folder shows a trace of root's text.
    try {
        WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("K"), QStringLiteral("1"), ini);
    } catch (const NumberedError&) {
        // refused: the link leads where the user may not read
    }
    EXPECT_TRUE(users.decoyUntouched());
    EXPECT_FALSE(users.holdsRootsText(QStringLiteral("tessalyproject.ini")));
    // Removes the planted link, so the next write creates the file and its lock afresh, and the
    // owner of both can be checked.
    QFile::remove(ini);
    WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("K"), QStringLiteral("2"), ini);
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("P"), QStringLiteral("K"), QStringLiteral("?"), ini, 100),
              QStringLiteral("2"));
    EXPECT_EQ(testenv::EntriesNotOfNobody(users.path()), "");
}

// A settings file kept in a dotfiles folder, the name a symbolic link to it: it is
// read through the link, and a write (alone or in a batch) replaces what the link
// points to and leaves the link as it was.
TEST_F(IniTest, AFileThatIsALinkToARegularFileIsReadAndWrittenThroughTheLink)
{
    // A folder of its own, so that a replacement made beside the link instead of beside its target
    // would be noticed.
    QTemporaryDir dotfiles;
    const QString target = dotfiles.filePath(QStringLiteral("UserDefaults.ini"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[P]\nA=stored\n");
    }
    ASSERT_TRUE(QFile::link(target, file()));
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("A")), QStringLiteral("stored"));
    WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("2"), file());
    {
        platform::PrivateProfileBatch batch;
        WritePrivateProfileString(QStringLiteral("P"), QStringLiteral("C"), QStringLiteral("3"), file());
        batch.Commit();
    }
    const QFileInfo link(file());
    // A rename onto the name itself would have turned the link into a regular file and left the
    // target with its old content.
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), target);
    EXPECT_EQ(contents(), QByteArray("[P]\nA=stored\nB=2\nC=3\n"));
    EXPECT_EQ(read(QStringLiteral("P"), QStringLiteral("C")), QStringLiteral("3"));
}
