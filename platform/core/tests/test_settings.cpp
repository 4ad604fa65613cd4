#include "platform/core/Settings.h"

#include "expect_error.h"
#include "fifo_guard.h"
#include "platform/core/NumberedError.h"
#include "testenv.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

TEST(Settings, SaveGetDeleteAcrossCase)
{
    const QString app = "SettingsApp1";
    EXPECT_EQ(GetSetting(app, "Window", "Left", "10"), "10");
    SaveSetting(app, "Window", "Left", "120");
    SaveSetting(app, "Window", "Top", "a, b = c; \"quoted\"");
    EXPECT_EQ(GetSetting(app, "WINDOW", "left"), "120");
    EXPECT_EQ(GetSetting(app, "window", "TOP"), "a, b = c; \"quoted\"");

    // Saving under another spelling replaces the value, keeping one key.
    SaveSetting(app, "WINDOW", "LEFT", "130");
    const SettingPairs all = GetAllSettings(app, "window");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], std::make_pair(QString("Left"), QString("130")));
    EXPECT_EQ(all[1].first, "Top");

    DeleteSetting(app, "window", "top");
    EXPECT_EQ(GetSetting(app, "Window", "Top", "gone"), "gone");
    EXPECT_EQ(GetAllSettings(app, "Window").size(), 1u);
    DeleteSetting(app, "Window");
    EXPECT_TRUE(GetAllSettings(app, "Window").empty());
    EXPECT_EQ(GetSetting(app, "Window", "Left", "d"), "d");
}

TEST(Settings, FileSubSectionsAndErrors)
{
    const QString app = "{E1DA3C6C-AF0D-4926-AA63-06B5A6FE5DB1}";
    SaveSetting(app, "COM", "APPTITLE", "Tessaly");
    SaveSetting(app, "Recent\\Files", "1", "/photos/a.qxz");
    const QString file = SettingsStore({}, app).FileName();
    EXPECT_EQ(file, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + app + ".conf");
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(GetSetting(app, "recent\\FILES", "1"), "/photos/a.qxz");
    EXPECT_EQ(GetSetting(app, "Recent", "1", "none"), "none");

    EXPECT_NUMBERED_ERROR(DeleteSetting(app, "NoSection"), 5);
    EXPECT_NUMBERED_ERROR(DeleteSetting(app, "COM", "NoKey"), 5);
    EXPECT_NUMBERED_ERROR(SaveSetting(app, "", "k", "v"), 5);
    EXPECT_NUMBERED_ERROR(SaveSetting(app, "COM", "", "v"), 5);
    EXPECT_EQ(GetSetting(app, "COM", "APPTITLE"), "Tessaly");

    // A store of a company and application keeps its own file.
    const SettingsStore store("Zqk", "Tessaly");
    store.Save("Options", "Backup", "5");
    EXPECT_EQ(store.Get("options", "backup"), "5");
    EXPECT_TRUE(store.FileName().endsWith("/Zqk/Tessaly.conf"));
    EXPECT_EQ(GetSetting("Tessaly", "Options", "Backup", "none"), "none");
}

TEST(Settings, SectionsAndKeysHoldAnyCharacter)
{
    const QString app = "SettingsApp2";
    const QStringList keys = {"a/b", "c\\d", "100%", "%2F", "/lead", "e=f; g"};
    for (const QString& k : keys)
        SaveSetting(app, "Paths", k, "v" + k);
    for (const QString& k : keys)
        EXPECT_EQ(GetSetting(app, "PATHS", k.toUpper(), "default"), "v" + k) << k.toStdString();
    QStringList listed;
    for (const auto& [k, v] : GetAllSettings(app, "Paths"))
        listed << k;
    listed.sort();
    QStringList want = keys;
    want.sort();
    EXPECT_EQ(listed, want);
    DeleteSetting(app, "Paths", "a/b");
    EXPECT_EQ(GetSetting(app, "Paths", "a/b", "gone"), "gone");
    EXPECT_EQ(GetSetting(app, "Paths", "c\\d"), "vc\\d");

    // "/" in a section is part of its name; "\" still names a sub-section.
    SaveSetting(app, "x/y", "k", "slash");
    SaveSetting(app, "x\\y", "k", "sub");
    EXPECT_EQ(GetSetting(app, "x/y", "k"), "slash");
    EXPECT_EQ(GetSetting(app, "X\\Y", "k"), "sub");
    EXPECT_EQ(GetSetting(app, "x", "k", "none"), "none");
    DeleteSetting(app, "x/y");
    EXPECT_EQ(GetSetting(app, "x/y", "k", "gone"), "gone");
    EXPECT_EQ(GetSetting(app, "x\\y", "k"), "sub");
}

// Saves in a batch reach the file together when it ends (one write, not one each), are
// read back meanwhile, and leave the other stores as they were: written at once.
TEST(Settings, ABatchWritesItsSavesOnceAtItsEnd)
{
    const QString app = "SettingsBatchApp", other = "SettingsBatchOther";
    SaveSetting(app, "Window", "Left", "10");
    const QString file = SettingsStore({}, app).FileName();
    const auto onDisk = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    {
        SettingsBatch batch(app);
        SaveSetting(app, "Window", "Left", "120");
        SaveSetting(app, "Window", "Top", "80");
        {
            SettingsBatch inner(app); // held by the outer batch
            SaveSetting(app, "MRU", "0", "/photos/trip.qxz");
        }
        SaveSetting(other, "Window", "Left", "7");
        EXPECT_EQ(GetSetting(app, "Window", "Left"), "120");
        EXPECT_EQ(GetSetting(app, "MRU", "0"), "/photos/trip.qxz");
        const QString before = onDisk();
        EXPECT_TRUE(before.contains("Left=10")) << before.toStdString();
        EXPECT_FALSE(before.contains("Top")) << before.toStdString();
        EXPECT_FALSE(before.contains("trip.qxz")) << before.toStdString();
        EXPECT_EQ(GetSetting(other, "Window", "Left"), "7");
        QFile otherFile(SettingsStore({}, other).FileName());
        ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
        EXPECT_TRUE(otherFile.readAll().contains("Left=7"));
    }
    const QString after = onDisk();
    EXPECT_TRUE(after.contains("Left=120")) << after.toStdString();
    EXPECT_TRUE(after.contains("Top=80")) << after.toStdString();
    EXPECT_TRUE(after.contains("trip.qxz")) << after.toStdString();
    // After the batch each save is written at once again.
    SaveSetting(app, "Window", "Top", "90");
    EXPECT_TRUE(onDisk().contains("Top=90"));
}

TEST(Settings, AStoreThatIsNoRegularFileIsNeverOpened)
{
    const struct {
        const char* app;
        std::function<bool(const QString&)> make;
        int32_t error;
    } cases[] = {
        {"SettingsFifo", testenv::MakeFifo, 75},
        {"SettingsDevice", testenv::MakeEndlessDevice, 75},
        {"SettingsLarge",
         [](const QString& f) {
             QFile big(f);
             return big.open(QIODevice::WriteOnly) && big.write("[S]\nk=v\n") > 0 && big.resize(qint64(17) << 20);
         },
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        const QString app = QLatin1String(c.app);
        const QString file = SettingsStore({}, app).FileName();
        const QDir folder = QFileInfo(file).dir();
        ASSERT_TRUE(folder.exists() || QDir().mkpath(folder.path()));
        ASSERT_TRUE(c.make(file));
        const QStringList before =
            folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        const auto refused = [&] {
            EXPECT_EQ(GetSetting(app, "S", "k", "default"), "default");
            EXPECT_FALSE(SettingsStore({}, app).Contains("S", "k"));
            EXPECT_TRUE(GetAllSettings(app, "S").empty());
            EXPECT_NUMBERED_ERROR(SaveSetting(app, "S", "k", "v"), c.error);
            EXPECT_NUMBERED_ERROR(DeleteSetting(app, "S", "k"), c.error);
        };
        testenv::RunBesideFifo(file, [&] {
            refused();
            // A batch of such a store holds nothing: each call still refuses it.
            SettingsBatch batch(app);
            refused();
        });
        // No lock file and no new file beside it; what stood there still does.
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), before);
        const QFileInfo after(file);
        EXPECT_EQ(after.isFile(), c.error == 7);
        ASSERT_TRUE(QFile::remove(file));
    }
}

// A store whose file is a symbolic link to a regular file (kept in a dotfiles
// folder) reads the stored values, and saves, alone or in a batch, reach the
// file the link points to, the link kept.
TEST(Settings, AStoreThatIsALinkToARegularFileIsReadAndSavedThroughTheLink)
{
    const QString app = "SettingsLinked";
    const QString file = SettingsStore({}, app).FileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QTemporaryDir dotfiles;
    const QString target = dotfiles.filePath("SettingsLinked.conf");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[S]\nk=stored\n");
    }
    QFile::remove(file);
    ASSERT_TRUE(QFile::link(target, file));
    EXPECT_EQ(GetSetting(app, "S", "k", "default"), "stored");
    SaveSetting(app, "S", "k2", "v2");
    {
        SettingsBatch batch(app);
        EXPECT_EQ(GetSetting(app, "S", "k", "default"), "stored");
        SaveSetting(app, "S", "k3", "v3");
    }
    const QFileInfo link(file);
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), target);
    EXPECT_EQ(GetSetting(app, "S", "k2", "default"), "v2");
    EXPECT_EQ(GetSetting(app, "S", "k3", "default"), "v3");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    EXPECT_TRUE(stored.contains("k2=v2")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("k3=v3")) << stored.toStdString();
    ASSERT_TRUE(QFile::remove(file));
}

// Root saving a user's settings (a start with sudo that keeps the user's home) leaves
// the store that user's, whether its file is the store itself or the file a link of the
// store's name points to: the user can still read and write it.
TEST(Settings, ARootSaveKeepsTheStoreItsUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may save into another user's store";
    QTemporaryDir dotfiles;
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "through a link" : "directly");
        const QString app = linked ? QStringLiteral("SettingsOwnedLinked") : QStringLiteral("SettingsOwned");
        const QString file = SettingsStore({}, app).FileName();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        const QString target = linked ? dotfiles.filePath(app + QStringLiteral(".conf")) : file;
        QFile::remove(file);
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[S]\nk=stored\n");
        }
        const QByteArray native = QFile::encodeName(target);
        ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(native.constData(), 0600), 0);
        if (linked) {
            ASSERT_TRUE(QFile::link(target, file));
        }
        SaveSetting(app, QStringLiteral("S"), QStringLiteral("k2"), QStringLiteral("v2"));
        {
            SettingsBatch batch(app);
            SaveSetting(app, QStringLiteral("S"), QStringLiteral("k3"), QStringLiteral("v3"));
        }
        struct stat st {};
        ASSERT_EQ(::stat(native.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, uid_t(65534));
        EXPECT_EQ(st.st_gid, gid_t(65534));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(QFileInfo(file).isSymLink(), linked);
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("[S]\nk=stored\nk2=v2\nk3=v3\n"));
        QFile::remove(file);
    }
}

// Root saving a store in a user's folder while the user swaps a link to a file of root's
// in at the store's name after each write: the file of root's is never rewritten, nor
// given to the user; with the link gone the store saved is the user's, of the user's group.
TEST(Settings, LinksAUserSwapsInNeverLeadARootSaveToAnotherFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root's saves can be led to a file the user may not touch";
    const testenv::NobodysFolder users;
    const SettingsStore store(QStringLiteral("SettingsOfAUser"), QStringLiteral("Swapped"));
    // The store's folder is the user's (reached through a link of root's own).
    const QString folder = QFileInfo(store.FileName()).absolutePath();
    QFile::remove(folder);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    ASSERT_TRUE(QFile::link(users.path(), folder));
    // The user reaches the store as through their own home: the tests' home and config
    // folder are opened to them for the test.
    const QString config = QFileInfo(folder).path();
    QList<std::pair<QByteArray, mode_t>> opened;
    for (const QString& f : {QDir::homePath(), config}) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(f);
        if (::stat(name.constData(), &st) == 0 && ::chmod(name.constData(), (st.st_mode & 07777) | 0711) == 0)
            opened.append({name, st.st_mode & 07777});
    }
    const auto closeAgain = qScopeGuard([&] {
        for (const auto& [name, mode] : opened)
            ::chmod(name.constData(), mode);
    });
    if (!testenv::RunUnprivileged([&] { return ::access(QFile::encodeName(folder).constData(), X_OK) == 0; }))
        GTEST_SKIP() << "the user nobody cannot reach the tests' config folder " << config.toStdString();
    const QString file = users.file(QStringLiteral("Swapped.conf"));
    int touched = 0;
    {
        const testenv::LinkSwapper attack(users.decoy(), {file});
        for (int round = 0; round < 1000; ++round) {
            try {
                store.Save(QStringLiteral("S"), QStringLiteral("k"), QString::number(round));
            } catch (const NumberedError&) {
                // refused: the link leads where the user may not write
            }
            if (!users.decoyUntouched())
                ++touched;
        }
    }
    EXPECT_EQ(touched, 0);
    EXPECT_TRUE(users.decoyUntouched());
    QFile::remove(file);
    store.Save(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("last"));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, uid_t(65534));
    EXPECT_EQ(st.st_gid, gid_t(65534));
    EXPECT_EQ(store.Get(QStringLiteral("S"), QStringLiteral("k"), {}), QStringLiteral("last"));
    QFile::remove(folder);
}

// The lock Qt keeps beside a store while it writes it: one that names no live holder
// (left empty by a program killed between making it and writing into it, naming a
// process that is gone, or holding no holder's record) keeps no later write of the
// store waiting; a living holder's lock is waited for, and left as it is.
TEST(Settings, AStoreLockThatNamesNoLiveHolderKeepsNoOneWaiting)
{
    const QString app = QStringLiteral("SettingsLocked");
    const QString file = SettingsStore({}, app).FileName();
    const QString lock = file + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const auto plant = [&](const QByteArray& text) {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // A write in a child, stopped by a watchdog far short of Qt's wait for a stale lock
    // (30 s): true when the value was written and read back.
    const auto writeInAChild = [&](unsigned watchdog) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(watchdog);
            try {
                SaveSetting(app, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("written"));
                ::_exit(GetSetting(app, QStringLiteral("S"), QStringLiteral("k")) == QStringLiteral("written") ? 0 : 1);
            } catch (...) {
                ::_exit(2);
            }
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    };
    const struct {
        const char* name;
        QByteArray text;
    } rows[] = {
        {"empty", QByteArray()},
        {"naming a process that is gone",
         QByteArray::number(gone) + "\nSettingsLocked\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
        {"holding no holder's record", QByteArray("12")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QFile::remove(file);
        plant(r.text);
        const int status = writeInAChild(10);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_FALSE(QFileInfo::exists(lock));
        EXPECT_EQ(GetSetting(app, QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("written"));
    }
    // A living holder (this process) is waited for: the child is still waiting when its
    // watchdog ends it, and the lock is the holder's as before.
    QFile::remove(file);
    QFile::remove(lock);
    QLockFile held(lock);
    ASSERT_TRUE(held.tryLock(0));
    QFile f(lock);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    const int status = writeInAChild(3);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << status;
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(held.isLocked());
    held.unlock();
    QFile::remove(file);
}

// Qt makes a store's lock file first and locks it next: a holder held up in between
// (however long) has the file open, and keeps it; reads meanwhile leave it, and once the
// holder has let go a write goes on.
TEST(Settings, AStoreLockHeldUpBeforeItIsLockedStaysItsHolders)
{
    const QString app = QStringLiteral("SettingsHeldUp");
    const QString file = SettingsStore({}, app).FileName();
    const QString lock = file + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile::remove(file);
    QFile::remove(lock);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[S]\nk=stored\n");
    }
    const QByteArray native = QFile::encodeName(lock);
    const int holder = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ASSERT_GE(holder, 0);
    struct stat made {};
    ASSERT_EQ(::fstat(holder, &made), 0);
    // Another program (a child) reads the store meanwhile, and so does this one.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(GetSetting(app, QStringLiteral("S"), QStringLiteral("k")) == QStringLiteral("stored") ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(GetSetting(app, QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("stored"));
    struct stat now {};
    ASSERT_EQ(::lstat(native.constData(), &now), 0);
    EXPECT_EQ(now.st_ino, made.st_ino);
    EXPECT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0); // the holder goes on and locks its file
    ::unlink(native.constData());
    ::close(holder);
    SaveSetting(app, QStringLiteral("S"), QStringLiteral("k2"), QStringLiteral("v2"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[S]\nk=stored\nk2=v2\n"));
    EXPECT_FALSE(QFileInfo::exists(lock));
    QFile::remove(file);
}

// A store lock this user can never take (Qt would wait for it without end) holds no
// write: the writes pass it by at once, the user is told once which file could not be
// locked and why, and the store and the lock are left as they are. Root takes over a
// lock of its own user's that it may not write, as Qt does.
TEST(Settings, AStoreLockThatCannotBeTakenHoldsNoWrite)
{
    const QString app = QStringLiteral("SettingsBlocked");
    const QString file = SettingsStore({}, app).FileName();
    const QString folder = QFileInfo(file).absolutePath();
    const QString lock = file + QStringLiteral(".lock");
    const QByteArray native = QFile::encodeName(lock);
    ASSERT_TRUE(QDir().mkpath(folder));
    const bool root = ::geteuid() == 0;
    const auto plantFile = [&](mode_t mode) {
        QFile f(lock);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.close();
        return ::chmod(native.constData(), mode) == 0;
    };
    // Root's lock in a user's folder, as a start with sudo that kept HOME leaves it: the
    // user ("nobody") meets it in its own folder.
    const QString home = testenv::homeDir();
    struct stat homeMode {
    }, folderMode{};
    ::stat(QFile::encodeName(home).constData(), &homeMode);
    ::stat(QFile::encodeName(folder).constData(), &folderMode);
    const struct {
        const char* what;
        std::function<bool()> plant;
        QString problem;
        bool blocks;
        bool asNobody;
    } rows[] = {
        {"a FIFO", [&] { return testenv::MakeFifo(lock); }, QStringLiteral("it is a FIFO"), true, false},
        {"a folder", [&] { return QDir().mkdir(lock); }, QStringLiteral("it is a folder"), true, false},
        {"a link to nowhere", [&] { return QFile::link(file + QStringLiteral(".gone"), lock); },
         QStringLiteral("it is a symbolic link"), true, false},
        {"its own lock it may not write", [&] { return plantFile(0); }, QStringLiteral("it may not be written"), !root,
         false},
        {"root's empty lock", [&] { return plantFile(0644); }, QStringLiteral("it belongs to another user"), root,
         root},
    };
    bool nobodyReached = true;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        QFile::remove(file);
        QFile::remove(lock);
        QDir().rmdir(lock);
        if (r.asNobody) {
            ::chmod(QFile::encodeName(home).constData(), 0711);
            ::chmod(QFile::encodeName(folder).constData(), 0777);
            nobodyReached = testenv::RunUnprivileged(
                [&] { return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0; });
            if (!nobodyReached)
                continue;
        }
        ASSERT_TRUE(r.plant());
        // Two minutes old: Qt takes it for stale, and would remove it if it could.
        const struct timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        ::utimensat(AT_FDCWD, native.constData(), old, AT_SYMLINK_NOFOLLOW);
        struct stat planted {};
        ASSERT_EQ(::lstat(native.constData(), &planted), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (r.asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(3);
            ::alarm(10); // far short of a wait without end
            QStringList told;
            SetSettingsNotice([&](const QString& text) { told << text; });
            SaveSetting(app, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
            DeleteSetting(app, QStringLiteral("S"), QStringLiteral("k"));
            SaveSetting(app, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
            {
                SettingsBatch batch(app);
                SaveSetting(app, QStringLiteral("S"), QStringLiteral("k2"), QStringLiteral("v2"));
            }
            const bool written = GetSetting(app, QStringLiteral("S"), QStringLiteral("k")) == QStringLiteral("v") &&
                                 GetSetting(app, QStringLiteral("S"), QStringLiteral("k2")) == QStringLiteral("v2");
            if (!r.blocks)
                ::_exit(written && told.isEmpty() ? 0 : 1);
            const bool toldOnce = told.size() == 1 && told[0].contains(QLatin1Char('"') + file + QLatin1Char('"')) &&
                                  told[0].contains(QLatin1Char('"') + lock + QLatin1Char('"')) &&
                                  told[0].contains(r.problem);
            if (!toldOnce)
                std::fprintf(stderr, "told: %s\n", qPrintable(told.join(QLatin1Char('|'))));
            ::_exit(!written && toldOnce ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        if (r.blocks) {
            struct stat now {};
            EXPECT_EQ(::lstat(native.constData(), &now), 0);
            EXPECT_EQ(now.st_ino, planted.st_ino);
            EXPECT_FALSE(QFileInfo::exists(file));
        }
    }
    ::chmod(QFile::encodeName(home).constData(), homeMode.st_mode & 07777);
    ::chmod(QFile::encodeName(folder).constData(), folderMode.st_mode & 07777);
    QFile::remove(file);
    QFile::remove(lock);
    QDir().rmdir(lock);
    if (!nobodyReached)
        GTEST_SKIP() << "the user nobody cannot reach the tests' config folder: root's lock in its folder is not tried";
}

// A lock that comes to stand in the way while a batch holds the store's values (a FIFO
// put at its name) holds neither the batch's end nor any later use of the store: the
// values are not written, the user is told once, and the store reads as empty from then on.
TEST(Settings, AStoreLockThatComesDuringABatchHoldsNoneOfItsWrites)
{
    const QString app = QStringLiteral("SettingsBlockedInBatch");
    const QString file = SettingsStore({}, app).FileName();
    const QString lock = file + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile::remove(file);
    QFile::remove(lock);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10); // far short of a wait without end
        int told = 0;
        SetSettingsNotice([&](const QString&) { ++told; });
        {
            SettingsBatch batch(app);
            SaveSetting(app, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
            if (!testenv::MakeFifo(lock))
                ::_exit(4);
        }
        SaveSetting(app, QStringLiteral("S"), QStringLiteral("k2"), QStringLiteral("v2"));
        const bool empty = GetSetting(app, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("none")) ==
                           QStringLiteral("none");
        ::_exit(empty && told == 1 && !QFileInfo::exists(file) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    QFile::remove(lock);
    QFile::remove(file);
}
