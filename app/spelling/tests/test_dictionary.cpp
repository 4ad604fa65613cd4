/*
 * Tests the word list and the dictionary file around it: keys and limits in memory, then loading,
 * adding and saving on a real disk. The file tests share a fixture with a new temporary folder,
 * and most follow one path: write raw bytes, load them, change the list, save, and compare the
 * bytes on disk. Comparing bytes rather than words is what shows the order of the lines, their
 * line ends and their encoding. The later tests turn to special kinds of files, the size limits
 * and saves that fail.
 */
#include "app/spelling/clsDictionary.h"

#include "expect_error.h"
#include "fifo_guard.h"
#include "old_text_cases.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that can't be opened gives a marker text, so a missing file never compares equal to an
// empty one.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Opening for writing only empties the file first. A failed assertion leaves just this helper,
    // and the calling test runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The order of the members matters: path is built from dir, so dir must be declared before it.
struct DictFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("QXZ.dic"));
    clsDictionaryFile file;
    ScopedScriptedUi ui;
    void SetUp() override { file.setFilePath(path); }
    // Hidden and system entries are included so that a temporary file left by a save, or a FIFO,
    // would show up in the list.
    QStringList FolderEntries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
};

} // namespace

TEST(clsDictionary, ListsKeysAndLookups)
{
    clsDictionary d;
    // The two spellings don't collide: a word without a capital A to Z goes to the lowers, "Paris"
    // with its P to the uppers.
    EXPECT_TRUE(d.Add(QStringLiteral("paris"), QStringLiteral("paris"), false));
    EXPECT_TRUE(d.Add(QStringLiteral("Paris"), QStringLiteral("Paris"), false));
    EXPECT_EQ(d.CountLowers(), 1);
    EXPECT_EQ(d.CountUppers(), 1);
    // The last argument decides how a duplicate is told: false returns false, true raises an
    // error.
    EXPECT_FALSE(d.Add(QStringLiteral("paris"), QStringLiteral("x"), false));
    EXPECT_THROW(d.Add(QStringLiteral("Paris"), QStringLiteral("x"), true), NumberedError);
    // Accented letters are no capitals A to Z: "étoile" and "Étoile" are one key.
    EXPECT_TRUE(d.Add(QStringLiteral("étoile"), QStringLiteral("étoile"), false));
    EXPECT_FALSE(d.Add(QStringLiteral("Étoile"), QStringLiteral("Étoile"), false));
    QString repl;
    EXPECT_TRUE(d.Exists(QStringLiteral("Paris"), repl));
    EXPECT_EQ(repl, QStringLiteral("Paris"));
    d.Add(QStringLiteral("Teh"), QStringLiteral("The"), false);
    // "Teh" sits among the uppers, where case counts, so neither "teh" nor "TEH" finds it. The
    // lowers ignore case: "ÉTOILE" finds "étoile" below.
    EXPECT_FALSE(d.Exists(QStringLiteral("teh")));
    EXPECT_FALSE(d.Exists(QStringLiteral("TEH")));
    EXPECT_TRUE(d.Remove(QStringLiteral("paris"), false));
    EXPECT_FALSE(d.Remove(QStringLiteral("paris"), false));
    EXPECT_THROW(d.Remove(QStringLiteral("paris"), true), NumberedError);
    EXPECT_FALSE(d.Remove(QStringLiteral("Nowhere"), false));
    EXPECT_EQ(d.ItemLowers(QStringLiteral("ÉTOILE")).Original(), QStringLiteral("étoile"));
    EXPECT_TRUE(d.RemoveAll(false));
    EXPECT_EQ(d.TotalCount(), 0);
}

TEST(clsDictionary, HoldsAtMost32767Entries)
{
    clsDictionary d;
    // Entries w0 to w32765 make 32766; "last" is number 32767 and still fits, "more" does not.
    for (int i = 0; i < 32766; ++i)
        ASSERT_TRUE(d.Add(QStringLiteral("w%1").arg(i), QString(), false));
    EXPECT_TRUE(d.Add(QStringLiteral("last"), QString(), false));
    // A full list returns false even with the raising argument set, unlike a duplicate.
    EXPECT_FALSE(d.Add(QStringLiteral("more"), QString(), true));
    EXPECT_EQ(d.TotalCount(), 32767);
}

TEST_F(DictFixture, LoadsSavesAndKeepsOrder)
{
    // Five lines give three words: the blank line and the second "zeta" are dropped, and a bare
    // line feed ends a line as well as CR LF does.
    Write(path, "zeta\r\nAlpha\r\n\r\nbeta\nzeta\r\n");
    ASSERT_TRUE(file.LoadDictionary(true));
    EXPECT_EQ(file.Dictionary()->TotalCount(), 3);
    ASSERT_TRUE(file.SaveDictionary(true));
    // The save writes the lowers first and then the uppers, each in the order they were added and
    // not sorted, so "Alpha" moves to the end.
    EXPECT_EQ(ReadAll(path), QByteArray("zeta\r\nbeta\r\nAlpha\r\n"));
    // A listed word: nothing written.
    Write(path, "marker");
    EXPECT_FALSE(file.AddWord(QStringLiteral("beta"), true));
    EXPECT_EQ(ReadAll(path), QByteArray("marker"));
    Write(path, "zeta\r\nbeta\r\nAlpha\r\n");
    EXPECT_TRUE(file.AddWord(QStringLiteral("привет"), true));
    // "привет" has no capital A to Z, so it joins the lowers: after "beta" and before "Alpha".
    EXPECT_EQ(ReadAll(path), QStringLiteral("zeta\r\nbeta\r\nпривет\r\nAlpha\r\n").toUtf8());
    clsDictionaryFile again;
    again.setFilePath(path);
    ASSERT_TRUE(again.LoadDictionary(true));
    EXPECT_TRUE(again.Dictionary()->Exists(QStringLiteral("привет")));
    EXPECT_TRUE(FolderEntries() == QStringList{QStringLiteral("QXZ.dic")});
}

TEST_F(DictFixture, ReadsWindows1252AndCreatesAMissingFile)
{
    const oldtext::LocaleScope locale("fr_FR.UTF-8");
    // The file doesn't exist yet: loading it succeeds and leaves an empty file behind.
    ASSERT_TRUE(file.LoadDictionary(true));
    EXPECT_TRUE(file.IsLoaded());
    EXPECT_EQ(ReadAll(path), QByteArray());
    // The bytes EF and EB are ï and ë in Windows-1252, and neither line is valid UTF-8.
    Write(path, "na\xEFve\r\nZo\xEBtermeer\r\n");
    ASSERT_TRUE(file.LoadDictionary(true));
    EXPECT_TRUE(file.Dictionary()->Exists(QStringLiteral("naïve")));
    EXPECT_TRUE(file.Dictionary()->Exists(QStringLiteral("Zoëtermeer")));
}

TEST_F(DictFixture, OneLineInTheOldCodePageLeavesTheOtherWordsAsWritten)
{
    const oldtext::LocaleScope locale("fr_FR.UTF-8");
    const QByteArray greek = QStringLiteral("Ζάκυνθος").toUtf8();
    const QByteArray koeln = QStringLiteral("Köln").toUtf8();
    // Encoding is settled line by line: the first two lines are valid UTF-8 and the third is not,
    // which must not change how the others are read.
    Write(path, greek + "\r\n" + koeln + "\r\nZo\xEBtermeer\r\n");
    ASSERT_TRUE(file.LoadDictionary(true));
    for (const QString& word : {QStringLiteral("Ζάκυνθος"), QStringLiteral("Köln"), QStringLiteral("Zoëtermeer")})
        EXPECT_TRUE(file.Dictionary()->Exists(word)) << word.toStdString();
    // A new word is written as UTF-8; the words read are written back byte for byte.
    ASSERT_TRUE(file.AddWord(QStringLiteral("привет"), true));
    // The Greek word opens with a capital, but not one of A to Z, so it counts among the lowers
    // and the new word follows it; "Köln" and "Zoëtermeer" are uppers and come after.
    EXPECT_EQ(ReadAll(path),
              greek + "\r\n" + QStringLiteral("привет").toUtf8() + "\r\n" + koeln + "\r\nZo\xEBtermeer\r\n");
}

TEST_F(DictFixture, AWordMixingUtf8AndAnOldByteReadsInTheCodePageAndIsWrittenBackAsItWas)
{
    const oldtext::LocaleScope locale("fr_FR.UTF-8");
    // "Cafétéria": the first "é" in UTF-8, the second in Windows-1252, as no
    // writer makes it: the line is no UTF-8, so every byte of it is the code page's.
    const QByteArray mixed("Caf\xC3\xA9t\xE9ria");
    Write(path, mixed + "\r\n");
    ASSERT_TRUE(file.LoadDictionary(true));
    // Read in Windows-1252, C3 is Ã, A9 is © and E9 is é, so the first é turns into two
    // characters. The word keeps its bytes for the save all the same.
    EXPECT_TRUE(file.Dictionary()->Exists(QStringLiteral("CafÃ©téria")));
    ASSERT_TRUE(file.AddWord(QStringLiteral("Zoë"), true));
    EXPECT_EQ(ReadAll(path), mixed + "\r\n" + QStringLiteral("Zoë").toUtf8() + "\r\n");
}

// A dictionary an older program wrote, each word one line of the table (all of
// them in Windows-1252, or all in UTF-8): every word reads as written, and a save
// after a new word writes every line read back byte for byte.
TEST_F(DictFixture, AnOldDictionaryReadsAsWrittenAndIsSavedBackAsItWas)
{
    oldtext::ForEachFile([&](const oldtext::File& f) {
        QList<QByteArray> lines;
        for (const auto& c : f.lines)
            lines << c.bytes;
        Write(path, lines.join("\r\n") + "\r\n");
        // The same file object serves all the files of the table, so a load must replace the
        // earlier words; otherwise "Zoë" would already be listed and AddWord would return false.
        ASSERT_TRUE(file.LoadDictionary(true));
        for (const auto& c : f.lines)
            EXPECT_TRUE(file.Dictionary()->Exists(c.text)) << c.what;
        ASSERT_TRUE(file.AddWord(QStringLiteral("Zoë"), true));
        // Splitting at the line feeds leaves an empty piece after the last one; taking it off also
        // checks that the file ends with a line end.
        QList<QByteArray> saved = ReadAll(path).split('\n');
        EXPECT_EQ(saved.takeLast(), QByteArray());
        for (QByteArray& line : saved) {
            EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
            line.chop(1);
        }
        lines << QStringLiteral("Zoë").toUtf8();
        // Both sides are sorted because a save puts lowers before uppers, so the lines may come
        // back in another order than they were written in.
        std::sort(lines.begin(), lines.end());
        std::sort(saved.begin(), saved.end());
        EXPECT_EQ(saved, lines);
    });
}

// A dictionary kept in a dotfiles folder, its name a symbolic link to it: it is
// read through the link, and a save replaces what the link points to and leaves
// the link as it was.
TEST_F(DictFixture, ADictionaryThatIsALinkToARegularFileIsReadAndSavedThroughTheLink)
{
    QTemporaryDir dotfiles;
    const QString target = dotfiles.filePath(QStringLiteral("QXZ.dic"));
    Write(target, "Zoetermeer\r\n");
    ASSERT_TRUE(QFile::link(target, path));
    ASSERT_TRUE(file.LoadDictionary(true));
    EXPECT_TRUE(file.Dictionary()->Exists(QStringLiteral("Zoetermeer")));
    ASSERT_TRUE(file.AddWord(QStringLiteral("Aalsmeer"), true));
    const QFileInfo link(path);
    // Read after the save: a save that had put its new file at the link's own name would leave a
    // regular file here.
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), target);
    // Both words are uppers and stand in the order added, not in alphabetical order.
    EXPECT_EQ(ReadAll(target), QByteArray("Zoetermeer\r\nAalsmeer\r\n"));
}

// Root saving a user's dictionary (a start with sudo that kept the user's home): a link
// the user put at its name shows and takes nothing of root's, and the dictionary root
// makes there is the user's.
TEST_F(DictFixture, ARootSaveInAUsersFolderStaysTheUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root writes into another user's folder";
    const testenv::NobodysFolder users;
    const QString at = users.file(QStringLiteral("QXZ.dic"));
    file.setFilePath(at);
    ASSERT_TRUE(users.plantLink(QStringLiteral("QXZ.dic")));
    // Quiet, and the result is left unchecked: what counts is that the word looked for next was
    // not read through the link.
    file.LoadDictionary(false);
    EXPECT_FALSE(file.Dictionary()->Exists(QStringLiteral("root's own")));
    file.AddWord(QStringLiteral("Aalsmeer"), false);
    EXPECT_TRUE(users.decoyUntouched());
    EXPECT_FALSE(users.holdsRootsText(QStringLiteral("QXZ.dic")));
    // With the link gone the load makes a new file, and the save after it must leave the folder
    // without an entry of another owner.
    QFile::remove(at);
    ASSERT_TRUE(file.LoadDictionary(true));
    ASSERT_TRUE(file.AddWord(QStringLiteral("Zoetermeer"), true));
    EXPECT_EQ(testenv::EntriesNotOfNobody(users.path()), "");
    EXPECT_EQ(ReadAll(at), QByteArray("Zoetermeer\r\n"));
}

TEST_F(DictFixture, ADictionaryThatIsNoRegularFileIsRefusedAndLeftAsItIs)
{
    const std::pair<const char*, std::function<bool()>> kinds[] = {
        {"FIFO", [&] { return testenv::MakeFifo(path); }},
        {"device", [&] { return testenv::MakeEndlessDevice(path); }},
    };
    // Three operations on two kinds of file make six runs, each expected to raise error 75.
    // Loading, appending and saving are tried separately because each has to refuse by itself.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"load", [&] { file.LoadDictionary(true); }},
        {"append", [&] { file.AppendDictionary(QStringLiteral("word"), true); }},
        {"save", [&] { file.SaveDictionary(true); }},
    };
    for (const auto& [kind, make] : kinds) {
        ASSERT_TRUE(make());
        struct stat before {};
        // lstat looks at the name itself; the same inode number afterwards shows that no step
        // replaced the node by a new file.
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);
        for (const auto& [what, run] : steps) {
            SCOPED_TRACE(std::string(kind) + " " + what);
            const auto& step = run; // a lambda may not capture a structured binding in every compiler
            testenv::RunBesideFifo(path, [&] { EXPECT_NUMBERED_ERROR(step(), 75); });
        }
        EXPECT_FALSE(file.IsLoaded());
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("QXZ.dic")});
        // Clears the name, so that the next kind can be made at the same path.
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST_F(DictFixture, AFileOfMoreWordsThanAnAddAcceptsIsReadAndSavedWhole)
{
    constexpr int kWords = 40000;
    QByteArray bytes;
    for (int i = 0; i < kWords; ++i)
        bytes += "w" + QByteArray::number(i) + "\r\n";
    Write(path, bytes);
    // Loading isn't bound by the limit of 32767 that Add keeps: all 40000 words are taken, and
    // only a further Add is refused.
    ASSERT_TRUE(file.LoadDictionary(true));
    EXPECT_EQ(file.Dictionary()->TotalCount(), kWords);
    EXPECT_FALSE(file.Dictionary()->Add(QStringLiteral("more"), QStringLiteral("more"), false));
    ASSERT_TRUE(file.Dictionary()->Remove(QStringLiteral("w123"), true));
    ASSERT_TRUE(file.SaveDictionary(true));
    // The pattern includes the line end, so it matches the line "w123" but not "w1230". The copy
    // is there because replace changes the array it is called on.
    EXPECT_EQ(ReadAll(path), QByteArray(bytes).replace("w123\r\n", ""));
}

TEST_F(DictFixture, DisabledFileDoesNothing)
{
    file.setEnabled(false);
    EXPECT_FALSE(file.LoadDictionary(true));
    // An enabled load creates a missing file; a disabled one must not even do that.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(file.AddWord(QStringLiteral("word"), true));
    EXPECT_FALSE(file.SaveDictionary(true));
}

TEST_F(DictFixture, Availability)
{
    struct Row {
        bool enabled, errorOnLoad, available;
    };
    // All four combinations: the file is available only when it is enabled and had no load error.
    for (const Row& r :
         {Row{true, false, true}, Row{true, true, false}, Row{false, false, false}, Row{false, true, false}}) {
        file.setEnabled(r.enabled);
        file.setErrorOnLoad(r.errorOnLoad);
        EXPECT_EQ(file.Available(), r.available) << r.enabled << r.errorOnLoad;
    }
}

TEST_F(DictFixture, FullLimits)
{
    struct Row {
        int words;      // entries in the list
        int fileBytes;  // size of the file
        int wordLength; // the word asked about
        bool full;
    };
    const Row rows[] = {
        {4998, 10, 3, false},
        {4999, 10, 3, true},
        {0, 65000, 265, false},
        {0, 65000, 266, true},
    };
    for (const Row& r : rows) {
        // A new object for each row, so no pending bytes of an earlier row are added in. The words
        // are counted in memory, the bytes from the file on disk.
        clsDictionaryFile f;
        f.setFilePath(path);
        Write(path, QByteArray(r.fileBytes, 'x'));
        for (int i = 0; i < r.words; ++i)
            f.Dictionary()->Add(QStringLiteral("w%1").arg(i), QString(), false);
        EXPECT_EQ(f.DictionaryIsFull(QString(r.wordLength, QLatin1Char('a')), true), r.full)
            << r.words << " " << r.fileBytes << " " << r.wordLength;
    }
    // Refused bytes stay pending until the next save; the message is shown unless quiet.
    clsDictionaryFile f;
    f.setFilePath(path);
    Write(path, QByteArray(65000, 'x'));
    EXPECT_TRUE(f.DictionaryIsFull(QString(266, QLatin1Char('a')), false));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Add"));
    EXPECT_TRUE(ui.ui.shown[0].prompt.endsWith(
        QStringLiteral("(The custom dictionary limit is 64KB file size or 5000 words.)")));
    EXPECT_EQ(f.PendingBytes(), 536);
    // One letter needs 6 bytes and would fit on its own; it is refused because the 536 pending
    // ones count as well: 65000 + 536 + 6 = 65542.
    EXPECT_TRUE(f.DictionaryIsFull(QStringLiteral("a"), true));
    Write(path, QByteArray());
    ASSERT_TRUE(f.SaveDictionary(true));
    EXPECT_EQ(f.PendingBytes(), 0);
}

TEST_F(DictFixture, FailedSaveKeepsTheOldFileWhole)
{
    Write(path, "old\r\n");
    ASSERT_TRUE(file.LoadDictionary(true));
    file.Dictionary()->Add(QStringLiteral("new"), QStringLiteral("new"), false);
    // Makes the write fail as on a full disk. The hook outlasts this block, so it is cleared below
    // before anything else is to be saved.
    platform::SetAtomicWriteFaultHook([](const QString&) { return ENOSPC; });
    EXPECT_FALSE(file.SaveDictionary(false));
    try {
        file.SaveDictionary(true);
        ADD_FAILURE() << "no error";
    } catch (const NumberedError& e) {
        // Caught by hand rather than with EXPECT_THROW, because the description has to be read: it
        // must end with a blank line and the path.
        EXPECT_TRUE(e.Description().endsWith(QStringLiteral("\r\n\r\n") + path));
    }
    platform::SetAtomicWriteFaultHook({});
    EXPECT_EQ(ReadAll(path), QByteArray("old\r\n"));
    // A failed save must also leave no temporary file beside the dictionary.
    EXPECT_TRUE(FolderEntries() == QStringList{QStringLiteral("QXZ.dic")});

    {
        // A folder the user may not write (as an ordinary user even when the tests run as root).
        testenv::UnwritableFolder locked;
        const QString lockedPath = locked.path() + QStringLiteral("/QXZ.dic");
        Write(lockedPath, "old\r\n");
        clsDictionaryFile there;
        there.setFilePath(lockedPath);
        // Loaded while the folder can still be written to, so that only the save meets the lock.
        ASSERT_TRUE(there.LoadDictionary(true));
        there.Dictionary()->Add(QStringLiteral("new"), QStringLiteral("new"), false);
        locked.setWritable(false);
        EXPECT_TRUE(testenv::RunUnprivileged([&] { return !there.SaveDictionary(false); }));
        locked.setWritable(true);
        EXPECT_EQ(ReadAll(lockedPath), QByteArray("old\r\n"));
        EXPECT_EQ(QDir(locked.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("QXZ.dic")});
    }
    clsDictionaryFile nowhere;
    nowhere.setFilePath(dir.filePath(QStringLiteral("missing/QXZ.dic")));
    // The folder itself is missing. Loading makes a missing file but not a missing folder, so the
    // quiet calls return false and the last one raises.
    EXPECT_FALSE(nowhere.SaveDictionary(false));
    EXPECT_FALSE(nowhere.LoadDictionary(false));
    EXPECT_THROW(nowhere.LoadDictionary(true), NumberedError);
}
