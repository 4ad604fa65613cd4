// The disc writer's start-up: the command line, the service test, one running copy.
#include "app/shell/modProgramFolders.h"
#include "discwriter/frmOmbrell.h"
#include "discwriter/modOmbrell.h"
#include "fifo_guard.h"
#include "held_up_start.h"
#include "platform/burning/FakeBurning.h"
#include "platform/core/UiServices.h"
#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

TEST(OmbrellStartUp, CommandLineProjectPath)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("My Trip.qxz"));
    const QString quoted = dir.filePath(QStringLiteral("Say \"Hi\".qxz"));
    for (const QString& f : {plain, quoted}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const std::pair<QString, QString> rows[] = {
        {QString(), QString()},
        {plain, plain},
        {QLatin1Char('"') + plain + QLatin1Char('"'), plain},
        {QLatin1Char('"') + quoted + QLatin1Char('"'), quoted}, // quotes inside a Linux path stay
        {quoted, quoted},
        {QLatin1Char('"') + plain, QString()},
        {dir.filePath(QStringLiteral("missing.qxz")), QString()},
        {QStringLiteral("\"\""), QString()},
    };
    for (const auto& [line, path] : rows)
        EXPECT_EQ(CommandLineProjectPath(line), path) << line.toStdString();
    EXPECT_EQ(JoinCommandLine({QStringLiteral("/a/My"), QStringLiteral("Trip.qxz")}), QStringLiteral("/a/My Trip.qxz"));
    EXPECT_EQ(JoinCommandLine({}), QString());
}

TEST(OmbrellStartUp, ServiceMissingShowsOnlyThatMessage)
{
    burning::ScopedFakeBurning burn;
    burn.fake.available = false;
    ScopedScriptedUi ui;
    QLockFile other(InstanceLockPath()); // another copy runs, too
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_FALSE(Main({}));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("The disc-burning service is not available on your computer."));
    EXPECT_EQ(ui.ui.shown[0].style, vbOKOnly);
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Ombrell"));
    EXPECT_EQ(App().MainWindow(), nullptr);
}

TEST(OmbrellStartUp, LockHeldWithoutWindowSaysAlreadyRunning)
{
    burning::ScopedFakeBurning burn;
    ScopedScriptedUi ui;
    QLockFile other(InstanceLockPath());
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_FALSE(Main({}));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Ombrell is already running."));
    EXPECT_EQ(ui.ui.shown[0].style, vbExclamation);
    EXPECT_EQ(App().MainWindow(), nullptr);
}

// A start killed between making the instance lock and writing into it left it empty:
// it names no holder, and the next start takes it; a held one still refuses.
TEST(OmbrellStartUp, AnEmptyInstanceLockIsNoHolder)
{
    {
        QFile f(InstanceLockPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    ASSERT_TRUE(TryInstanceLock());
    ReleaseInstance();
    QLockFile other(InstanceLockPath());
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_FALSE(TryInstanceLock());
}

// A first start held up between making its lock file and locking it, and a second start
// meanwhile: the second locks the file as it stands (never removing it to make its own),
// and the first, going on, finds it held: one copy runs.
TEST(OmbrellStartUp, AStartHeldUpBeforeItLocksLetsOnlyOneRun)
{
    const QString path = InstanceLockPath();
    QFile::remove(path);
    testenv::HeldUpStart first([] { return TryInstanceLock(); });
    ASSERT_TRUE(first.waiting());
    struct stat made {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &made), 0);
    const bool secondRuns = TryInstanceLock();
    const int firstRuns = first.Finish();
    ASSERT_GE(firstRuns, 0);
    EXPECT_NE(firstRuns == 1, secondRuns);
    EXPECT_TRUE(secondRuns);
    EXPECT_TRUE(testenv::LockFileNames(path, made, ::getpid()));
    ReleaseInstance();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// What stands at the lock's name and cannot be opened (here a FIFO another user could
// plant in a shared folder) tells nothing of another copy: the message names the file and
// the reason, and the program starts.
TEST(OmbrellStartUp, ALockFileThatCannotBeOpenedIsNamedAndTheProgramStarts)
{
    burning::ScopedFakeBurning burn;
    ScopedScriptedUi ui;
    const QString path = InstanceLockPath();
    QFile::remove(path);
    ASSERT_TRUE(testenv::MakeFifo(path));
    EXPECT_TRUE(Main({}));
    EXPECT_NE(App().MainWindow(), nullptr);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.contains(QLatin1Char('"') + path + QLatin1Char('"')))
        << ui.ui.shown[0].prompt.toStdString();
    EXPECT_TRUE(ui.ui.shown[0].prompt.contains(QStringLiteral("it is a FIFO"))) << ui.ui.shown[0].prompt.toStdString();
    App().reset();
    ReleaseInstance();
    QFile::remove(path);
}

// With no runtime folder to be had, the lock and the socket go where Tessaly's lock goes:
// into the user data folder, never into the folder all users share.
TEST(OmbrellStartUp, WithoutARuntimeFolderTheLockIsInTheUserDataFolder)
{
    QTemporaryDir shared;
    const struct passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    {
        // Where Qt would make a runtime folder of its own stands a file.
        QFile f(shared.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray());
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    const QString lock = InstanceLockPath();
    const QString socket = InstanceServerName();
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", tmp);
    EXPECT_EQ(QFileInfo(lock).path() + QLatin1Char('/'), GetUserDataFolder()) << lock.toStdString();
    EXPECT_EQ(QFileInfo(socket).path() + QLatin1Char('/'), GetUserDataFolder()) << socket.toStdString();
}

TEST(OmbrellStartUp, MainOpensTheWindowWithTheProject)
{
    burning::ScopedFakeBurning burn;
    ScopedScriptedUi ui;
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Trip.qxz"));
    QFile f(project);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(Main({QLatin1Char('"') + project + QLatin1Char('"')}));
    ASSERT_NE(App().MainWindow(), nullptr);
    EXPECT_EQ(App().ProjectFullPath(), project);
    EXPECT_EQ(App().HostAppTitle(), QStringLiteral("Tessaly"));
    EXPECT_EQ(App().MainWindow()->m.msProjectFullPath, project);
    App().reset();
    ReleaseInstance();
    EXPECT_TRUE(ui.ui.shown.empty());
}

namespace {

// Asks the copy that runs under the runtime folder to come to the front.
bool Activate(const QString& runtime)
{
    QLocalSocket socket;
    socket.connectToServer(runtime + QStringLiteral("/Ombrell-") + QString::number(::getuid()) +
                           QStringLiteral(".socket"));
    if (!socket.waitForConnected(200))
        return false;
    socket.write("activate\n");
    return socket.waitForReadyRead(2000) && socket.readAll().startsWith("ok");
}

} // namespace

namespace {

// The program run in a home of its own, on the offscreen platform.
struct OwnHome {
    OwnHome()
    {
        QFile::setPermissions(run.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    // Starts a copy and waits until its window answers.
    bool StartAndWaitForTheWindow(QProcess& process)
    {
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(OMBRELL_BINARY), {});
        if (!process.waitForStarted(10000))
            return false;
        for (int i = 0; i < 200; ++i) {
            if (Activate(run.path()))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    QTemporaryDir home;
    // Its runtime folder, where its socket goes, in the short one of the test run.
    QTemporaryDir run{testenv::runtimeDir() + QStringLiteral("/ombrell-XXXXXX")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

} // namespace

TEST(OmbrellStartUp, SecondStartActivatesTheFirstAndEndsSilently)
{
    OwnHome own;
    QProcess first;
    ASSERT_TRUE(own.StartAndWaitForTheWindow(first)) << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(own.env);
    second.start(QStringLiteral(OMBRELL_BINARY), {QStringLiteral("/some/other/project.qxz")});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    EXPECT_TRUE(first.waitForFinished(10000));
}

TEST(OmbrellStartUp, TerminationWhileIdleWritesTheSettings)
{
    OwnHome own;
    QProcess ombrell;
    ASSERT_TRUE(own.StartAndWaitForTheWindow(ombrell)) << ombrell.readAllStandardError().toStdString();
    ombrell.terminate(); // SIGTERM, as at the end of the desktop session
    ASSERT_TRUE(ombrell.waitForFinished(10000));
    QString stored;
    QDirIterator it(own.home.filePath(QStringLiteral("config")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            stored += QString::fromUtf8(f.readAll());
    }
    for (const char* key : {"VolumeLabelDefault=0", "EjectWhenDone=True", "ShowProperties=False", "DisableAutoPlay="})
        EXPECT_TRUE(stored.contains(QLatin1String(key))) << key << "\n" << stored.toStdString();
}

// Docks pair the program's windows with its launcher by the name it gives itself: the
// name of one of the desktop entries the package installs.
TEST(OmbrellStartUp, NamesItselfByItsDesktopEntry)
{
    OwnHome own;
    own.env.insert(QStringLiteral("TESSALY_SAY_DESKTOP_ENTRY"), QStringLiteral("1"));
    QProcess ombrell;
    ASSERT_TRUE(own.StartAndWaitForTheWindow(ombrell)) << ombrell.readAllStandardError().toStdString();
    ombrell.terminate();
    ASSERT_TRUE(ombrell.waitForFinished(10000));
    const QString said = QString::fromLocal8Bit(ombrell.readAllStandardError());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^desktop entry: (.*)$"), QRegularExpression::MultilineOption).match(said);
    ASSERT_TRUE(m.hasMatch()) << said.toStdString();
    const QString entry =
        testenv::sourceDir() + QStringLiteral("/desktop/") + m.captured(1) + QStringLiteral(".desktop");
    EXPECT_TRUE(QFileInfo(entry).isFile()) << entry.toStdString();
}

TEST(OmbrellStartUp, LinksNoImagingLibraries)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(OMBRELL_BINARY)});
    if (!ldd.waitForFinished(20000) || ldd.exitCode() != 0)
        GTEST_SKIP() << "ldd is not available";
    const QString linked = QString::fromUtf8(ldd.readAllStandardOutput());
    EXPECT_TRUE(linked.contains(QStringLiteral("libburn"))) << linked.toStdString();
    // The imaging and spelling libraries stay out: the project chooser's library
    // holds none of the main program's editing or spelling.
    for (const char* lib : {"libjpeg", "libgif", "libexif", "libhunspell"})
        EXPECT_FALSE(linked.contains(QLatin1String(lib))) << lib;
}
