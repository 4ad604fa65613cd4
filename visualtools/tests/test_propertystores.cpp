/*
 * Checks the three property stores, which keep named values in a text file, in a bag file or in
 * the settings behind the same ReadProperty and WriteProperty calls, and the recently used list
 * that can sit on each of them. In the two file stores values gather in memory under an optional
 * qualifier, reach the disk with SavePropertyFile and come back with ReadPropertyFile; the
 * settings store is used without either call. The round trips through files read with a second
 * object, so that the values must have come from the disk.
 */
#include "expect_error.h"
#include "fifo_guard.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "unprivileged.h"
#include "visualtools/abiPropertyReadWrite.h"
#include "visualtools/clsMRUList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

QStringList FilesIn(const QString& dir)
{
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

TEST(PropertyFileIO, LinesRoundTripWithEqualsBlanksAndNonAscii)
{
    ScopedScriptedUi ui;
    QTemporaryDir d;
    const QString file = d.filePath("props.txt");
    clsPropertyFileIO s;
    // The qualifier is trimmed and put before each name with a dot, so the name 0 is stored as
    // MRU.0. Names match regardless of case, which is why the reader below can use mru.
    s.setPropNameQualifier(" MRU ");
    s.WriteProperty("", "", "0", "/home/u/a=b/photo.jpg", "");
    s.WriteProperty("", "", "1", "  two blanks  ", "");
    s.WriteProperty("", "", "2", QString::fromUtf8("K\u00f6ln \u6771\u4eac"), "");
    // A value equal to its default is not stored, so MRU.3 is missing from the file and the reader
    // falls back to its own default.
    s.WriteProperty("", "", "3", "default", "default");
    s.WriteProperty("", "", "4", "DEFAULT", "default"); // differs in case: stored
    EXPECT_THROW(s.WriteProperty("", "", "0", "again", ""), NumberedError);
    ASSERT_TRUE(s.SavePropertyFile(file));
    EXPECT_EQ(ReadAll(file), QString::fromUtf8("MRU.0=/home/u/a=b/photo.jpg\r\nMRU.1=  two blanks  \r\n"
                                               "MRU.2=K\u00f6ln \u6771\u4eac\r\nMRU.4=DEFAULT\r\n")
                                 .toUtf8());
    EXPECT_EQ(FilesIn(d.path()), QStringList({"props.txt"}));

    clsPropertyFileIO r;
    ASSERT_TRUE(r.ReadPropertyFile(file));
    r.setPropNameQualifier("mru");
    EXPECT_EQ(r.ReadProperty("", "", "0", "?"), "/home/u/a=b/photo.jpg");
    EXPECT_EQ(r.ReadProperty("", "", "1", "?"), "  two blanks  ");
    EXPECT_EQ(r.ReadProperty("", "", "2", "?"), QString::fromUtf8("K\u00f6ln \u6771\u4eac"));
    EXPECT_EQ(r.ReadProperty("", "", "3", "def"), "def");
    EXPECT_EQ(r.ReadProperty("", "", "4", "default"), "DEFAULT");
    EXPECT_EQ(r.ReadProperty("", "", "never", "dflt"), "dflt");
}

// Root saving a property file in a user's folder: the file is the user's, and a link the
// user put at its name is replaced, never followed to a file of root's.
TEST(PropertyFileIO, ARootSaveInAUsersFolderStaysTheUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root writes into another user's folder";
    ScopedScriptedUi ui;
    const testenv::NobodysFolder users;
    const QString file = users.file(QStringLiteral("props.txt"));
    clsPropertyFileIO s;
    s.WriteProperty("", "", "0", "value", "");
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link of the user's at its name" : "a new file");
        if (linked)
            ASSERT_TRUE(users.plantLink(QStringLiteral("props.txt")));
        ASSERT_TRUE(s.SavePropertyFile(file));
        EXPECT_TRUE(users.decoyUntouched());
        EXPECT_FALSE(QFileInfo(file).isSymLink());
        EXPECT_EQ(ReadAll(file), QByteArray("0=value\r\n"));
        EXPECT_EQ(testenv::EntriesNotOfNobody(users.path()), "");
    }
}

TEST(PropertyFileIO, LineForms)
{
    QTemporaryDir d;
    const QString file = d.filePath("p.txt");
    // The name a ends at the first equals sign, giving b=c; leading equals signs are skipped, so
    // ==x=y is x with y; bare and empty= both hold an empty value. The blank line and === have no
    // name and yield nothing, which leaves four entries.
    WriteAll(file, "a=b=c\r\n==x=y\nbare\nempty=\n\n===\r\n");
    clsPropertyFileIO r;
    ASSERT_TRUE(r.ReadPropertyFile(file));
    EXPECT_EQ(r.Count(), 4);
    EXPECT_EQ(r.ReadProperty("", "", "a", "?"), "b=c");
    EXPECT_EQ(r.ReadProperty("", "", "x", "?"), "y");
    EXPECT_EQ(r.ReadProperty("", "", "bare", "?"), "");
    EXPECT_EQ(r.ReadProperty("", "", "empty", "?"), "");
    // A file from the old program in its single-byte code page still reads.
    WriteAll(file, "name=caf\xe9\r\n");
    // The lone byte e9 is not valid UTF-8 here, so the line can be read only by falling back to
    // the single-byte code page.
    ASSERT_TRUE(r.ReadPropertyFile(file));
    EXPECT_EQ(r.ReadProperty("", "", "name", "?"), QString::fromUtf8("caf\u00e9"));
}

TEST(PropertyFileIO, MissingFilesAndFailures)
{
    ScopedScriptedUi ui;
    QTemporaryDir d;
    clsPropertyFileIO r;
    r.WriteProperty("", "", "kept", "1", "");
    // For this store a missing file is no error even with raising switched on: the call returns
    // false and keeps what it holds.
    EXPECT_FALSE(r.ReadPropertyFile(d.filePath("missing.txt"), true));
    EXPECT_EQ(r.ReadProperty("", "", "kept", "?"), "1");
    // A duplicate name ends the reading with a failure.
    WriteAll(d.filePath("dup.txt"), "a=1\nA=2\nb=3\n");
    // A counts as a repeat of a. The entry read before it stays, and b after it is not reached.
    EXPECT_FALSE(r.ReadPropertyFile(d.filePath("dup.txt")));
    EXPECT_EQ(r.ReadProperty("", "", "a", "?"), "1");
    EXPECT_EQ(r.ReadProperty("", "", "b", "?"), "?");
    try {
        r.ReadPropertyFile(d.filePath("dup.txt"), true);
        FAIL();
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), 457);
    }
    // Saving into a folder that does not exist fails and leaves nothing behind.
    EXPECT_FALSE(r.SavePropertyFile(d.filePath("nope/p.txt")));
    EXPECT_TRUE(ui.ui.shown.empty());
    // Saving over an existing file leaves no temporary file.
    const QString file = d.filePath("p.txt");
    WriteAll(file, "old=1\r\n");
    ASSERT_TRUE(r.SavePropertyFile(file));
    // Only a is left: reading dup.txt replaced the kept entry written at the start, and the last
    // read stopped at the duplicate.
    EXPECT_EQ(ReadAll(file), "a=1\r\n");
    EXPECT_EQ(FilesIn(d.path()), QStringList({"dup.txt", "p.txt"}));
}

TEST(PropertyFileIO, AFifoOrDeviceOfTheFilesNameIsRefusedAtOnce)
{
    ScopedScriptedUi ui;
    QTemporaryDir d;
    const QString fifo = d.filePath("pipe.txt");
    ASSERT_TRUE(testenv::MakeFifo(fifo));
    const QString device = d.filePath("device.txt");
    ASSERT_TRUE(testenv::MakeEndlessDevice(device));
    // Opening a FIFO to read waits for a writer, and an endless device has no end to read to, so
    // each store has to turn both down before it starts reading. Error 75 is Visual Basic's path
    // or file access error.
    const std::pair<const char*, std::function<void(const QString&)>> stores[] = {
        {"file", [](const QString& f) { clsPropertyFileIO().ReadPropertyFile(f, true, true); }},
        {"bag", [](const QString& f) { clsPropertyBagIO().ReadPropertyFile(f, true, true); }},
    };
    for (const QString& file : {fifo, device}) {
        for (const auto& [store, reader] : stores) {
            SCOPED_TRACE(file.toStdString() + " " + store);
            const auto& read = reader; // a lambda may not capture a structured binding in every compiler
            testenv::RunBesideFifo(fifo, [&] { EXPECT_NUMBERED_ERROR(read(file), 75); });
        }
    }
    EXPECT_TRUE(ui.ui.shown.empty());
}

TEST(PropertyBagIO, RoundTripAndErrors)
{
    ScopedScriptedUi ui;
    QTemporaryDir d;
    const QString file = d.filePath("bag.dat");
    clsPropertyBagIO s;
    s.setPropNameQualifier("List");
    s.WriteProperty("", "", "0", "a=b c", "");
    s.WriteProperty("", "", "1", QString::fromUtf8("\u00e9t\u00e9"), "");
    s.WriteProperty("", "", "2", "same", "same");
    ASSERT_TRUE(s.SavePropertyFile(file));
    clsPropertyBagIO r;
    ASSERT_TRUE(r.ReadPropertyFile(file));
    r.setPropNameQualifier("list");
    EXPECT_EQ(r.ReadProperty("", "", "0", "?"), "a=b c");
    EXPECT_EQ(r.ReadProperty("", "", "1", "?"), QString::fromUtf8("\u00e9t\u00e9"));
    EXPECT_EQ(r.ReadProperty("", "", "2", "dflt"), "dflt");

    // A missing bag file is error 53, raised unless asked not to.
    EXPECT_FALSE(r.ReadPropertyFile(d.filePath("none.dat"), false));
    try {
        r.ReadPropertyFile(d.filePath("none.dat"));
        FAIL();
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), 53);
    }
    WriteAll(d.filePath("junk.dat"), "not a bag");
    EXPECT_FALSE(r.ReadPropertyFile(d.filePath("junk.dat"), false));
    EXPECT_EQ(r.ReadProperty("", "", "0", "?"), "a=b c"); // the bag is kept
    EXPECT_EQ(ui.ui.MousePointer(), vbDefault);
}

TEST(PropertyRegIO, SettingsOfApplicationAndSection)
{
    clsPropertyRegIO s;
    // Unlike the file stores, this one writes a value equal to its default: reading with another
    // default still returns it.
    s.WriteProperty("TessalyStoreTest", "List", "0", "/a b/c=d", "/a b/c=d");
    EXPECT_EQ(s.ReadProperty("TessalyStoreTest", "List", "0", "?"), "/a b/c=d");
    EXPECT_EQ(s.ReadProperty("TessalyStoreTest", "List", "9", "dflt"), "dflt");
}

TEST(MRUList, OrderSizeAndDuplicates)
{
    clsMRUList l;
    l.Initialize("TessalyMruTest", "Recent", 10, Registry_qep, {}, false);
    // Each item goes to the front, so of eleven the first, /p/1.qxz, drops off the end of a list
    // of ten.
    for (int i = 1; i <= 11; ++i)
        l.AddItem(QString("/p/%1.qxz").arg(i));
    EXPECT_EQ(l.ListItem(0), "/p/11.qxz");
    EXPECT_EQ(l.ListItem(9), "/p/2.qxz");
    EXPECT_EQ(l.ListUBound(), 9);
    // The item is trimmed and compared without case. It takes the place of /p/5.qxz, moves to the
    // front in its new spelling and pushes the newer ones down.
    l.AddItem("  /P/5.QXZ ");
    EXPECT_EQ(l.ListItem(0), "/P/5.QXZ");
    EXPECT_EQ(l.ListMRU().filter("5.qxz", Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(l.ListItem(1), "/p/11.qxz");
    // A blank item is ignored, and an index outside the list reads as empty rather than failing.
    l.AddItem("   ");
    EXPECT_EQ(l.ListItem(0), "/P/5.QXZ");
    EXPECT_EQ(l.ListItem(10), "");
    EXPECT_EQ(l.ListItem(-1), "");
}

TEST(MRUList, StoresReadBackAndResetEmpties)
{
    QTemporaryDir d;
    struct Case {
        int32_t where;
        QString file;
    } cases[] = {{Registry_qep, {}}, {PropertyBag_qep, d.filePath("mru.bag")}, {File_qep, d.filePath("mru.txt")}};
    for (const Case& c : cases) {
        clsMRUList l;
        l.Initialize("TessalyMruStores", QString("List%1").arg(c.where), 5, c.where, c.file);
        l.AddItem("/x/one=1.qxz");
        l.AddItem(QString::fromUtf8("/x/zw\u00f6lf.qxz"));
        l.SaveList();
        clsMRUList r;
        // Initialize alone loads the stored list, newest first, with the unused slots up to the
        // size of 5 read as empty strings.
        r.Initialize("TessalyMruStores", QString("List%1").arg(c.where), 5, c.where, c.file);
        EXPECT_EQ(r.ListMRU(), QStringList({QString::fromUtf8("/x/zw\u00f6lf.qxz"), "/x/one=1.qxz", "", "", ""}))
            << c.where;
        // ResetList clears the store as well, without a call to SaveList, so a third object finds
        // nothing.
        r.ResetList();
        clsMRUList e;
        e.Initialize("TessalyMruStores", QString("List%1").arg(c.where), 5, c.where, c.file);
        EXPECT_EQ(e.ListItem(0), "") << c.where;
    }
    EXPECT_EQ(QString::fromUtf8(ReadAll(d.filePath("mru.txt"))), "");
    // The text file holds the list alone, one line per item.
    clsMRUList f;
    f.Initialize("T", "L", 3, File_qep, d.filePath("mru.txt"));
    f.AddItem("/a");
    f.AddItem("/b");
    f.SaveList();
    // The application and section do not appear in the names, and the unused third slot writes no
    // line.
    EXPECT_EQ(ReadAll(d.filePath("mru.txt")), "0=/b\r\n1=/a\r\n");
    // The settings list ends at its first empty slot.
    platform::SaveSetting("TessalyMruGap", "L", "0", "/first");
    platform::SaveSetting("TessalyMruGap", "L", "1", "/second");
    platform::SaveSetting("TessalyMruGap", "L", "2", "");
    platform::SaveSetting("TessalyMruGap", "L", "3", "/behind");
    clsMRUList g;
    g.Initialize("TessalyMruGap", "L");
    EXPECT_EQ(g.ListItem(1), "/second");
    EXPECT_EQ(g.ListItem(3), "");
}
