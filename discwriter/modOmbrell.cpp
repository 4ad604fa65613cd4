/*
 * Starts the program and keeps it to one running copy per user. Main tests the burning service,
 * takes the lock, stores the published title, opens the window and only then listens on the local
 * socket. A start that finds the lock taken asks the running copy over that socket to show itself,
 * and ends. The lock and the server live in function statics until ReleaseInstance drops them.
 */
#include "discwriter/modOmbrell.h"

#include "app/shell/modProgramFolders.h"
#include "discwriter/frmOmbrell.h"
#include "discwriter/modImapi2.h"
#include "model/clsStartUp.h"
#include "platform/burning/DiscBurning.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::unique_ptr<platform::InstanceLock>& Lock()
{
    static std::unique_ptr<platform::InstanceLock> lock;
    return lock;
}

std::unique_ptr<QLocalServer>& Server()
{
    static std::unique_ptr<QLocalServer> server;
    return server;
}

// One question to the running copy: "activate", answered by "ok".
bool AskRunningCopy()
{
    QLocalSocket socket;
    socket.connectToServer(InstanceServerName());
    // Both waits are bounded, half a second to connect and two seconds for the answer, so a
    // running copy that hangs cannot block this start for good.
    if (!socket.waitForConnected(500))
        return false;
    socket.write("activate\n");
    socket.flush();
    if (!socket.waitForReadyRead(2000))
        return false;
    return socket.readAll().startsWith("ok");
}

// The signal handler's end of the pipe to the message loop.
int g_terminationPipe[2] = {-1, -1};

extern "C" void OnIdleTerminationSignal(int sig)
{
    // A signal handler may call only async-signal-safe functions. It therefore just writes the
    // signal number as one byte, and the notifier does the rest in the message loop.
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_terminationPipe[0], &byte, 1);
}

} // namespace

void QuitOnTerminationRequest()
{
    // A second call finds the pair open and changes nothing. Without an application object there
    // is no loop to end.
    if (g_terminationPipe[0] >= 0 || !QCoreApplication::instance())
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_terminationPipe) != 0) {
        // Back to -1, so that a later call can try again; the signals keep their former handling.
        g_terminationPipe[0] = g_terminationPipe[1] = -1;
        return;
    }
    auto* notifier = new QSocketNotifier(g_terminationPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        unsigned char byte = 0;
        // The exit code follows the shell's custom for signals: SIGTERM, 15, gives 143.
        if (::read(g_terminationPipe[1], &byte, 1) == 1)
            QCoreApplication::exit(128 + byte);
    });
    struct sigaction sa {};
    sa.sa_handler = OnIdleTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &sa, nullptr);
}

clsApplication& App()
{
    static clsApplication app;
    return app;
}

QString JoinCommandLine(const QStringList& arguments)
{
    return arguments.join(QLatin1Char(' '));
}

QString CommandLineProjectPath(const QString& sCmdLine)
{
    QString path = sCmdLine;
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    // A path that names no existing file counts as none, so the window starts without a project.
    if (path.isEmpty() || !clsFileTool::instance().FileExists(path))
        return {};
    return path;
}

void clsApplication::StartStandAlone(const QString& sCmdLine)
{
    try {
        // Set before the window is created, so that the window's constructor can already ask for
        // the path. If the constructor throws, m_mainWindow stays null, which Main takes as a
        // failed start.
        m_projectFullPath = CommandLineProjectPath(sCmdLine);
        m_mainWindow = std::make_unique<frmOmbrell>();
        m_mainWindow->show();
    } catch (const NumberedError& e) {
        Ui().MsgBox(ImapiErrorText(e.Number()), vbExclamation, kOmbrellTitle);
    }
}

void clsApplication::reset()
{
    m_mainWindow.reset();
    m_projectFullPath.clear();
}

QString BuildUserDataFolderPath(int32_t)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("Tessaly/");
}

bool CreateProjectOutFolder(clsProject*, int32_t, bool)
{
    return true;
}

QString ReadPublishedTitle()
{
    try {
        return platform::GetSetting(QStringLiteral("{E1DA3C6C-AF0D-4926-AA63-06B5A6FE5DB1}"), QStringLiteral("COM"),
                                    QStringLiteral("APPTITLE"), kOmbrellProductName);
    } catch (...) {
        return kOmbrellProductName;
    }
}

QString InstanceLockPath()
{
    // The user number keeps the copies of different users apart: user 1000 gets
    // "Ombrell-1000.lock".
    return GetInstanceFolder() + QStringLiteral("Ombrell-") + QString::number(::getuid()) + QStringLiteral(".lock");
}

QString InstanceServerName()
{
    return GetInstanceFolder() + QStringLiteral("Ombrell-") + QString::number(::getuid()) + QStringLiteral(".socket");
}

bool TryInstanceLock()
{
    // A copy that is gone (ended, or killed at any point of its start) holds nothing:
    // its file is locked as it stands.
    auto lock = std::make_unique<platform::InstanceLock>(InstanceLockPath());
    if (!lock->TryLock()) {
        // A lock file that cannot be opened tells nothing of another copy: the start goes on.
        if (lock->Problem().isEmpty())
            return false;
        Ui().MsgBox(lock->ProblemMessage(kOmbrellTitle), vbExclamation, kOmbrellTitle);
        return true;
    }
    // Kept beyond this function, because the lock must stay held as long as the program runs.
    Lock() = std::move(lock);
    return true;
}

void ListenForActivation(frmOmbrell* window)
{
    auto server = std::make_unique<QLocalServer>();
    // A killed copy leaves its socket file behind, and listen would fail on it.
    QLocalServer::removeServer(InstanceServerName());
    // Without a server the program still runs; a second start then gets no answer and reports that
    // the program is already running.
    if (!server->listen(InstanceServerName()))
        return;
    QObject::connect(server.get(), &QLocalServer::newConnection, window, [s = server.get(), window] {
        // One signal can stand for several waiting connections, so the queue is emptied. With the
        // window as context, the handlers end when it is destroyed.
        while (QLocalSocket* socket = s->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, window, [socket, window] {
                if (socket->readAll().startsWith("activate")) {
                    window->showNormal();
                    window->raise();
                    window->activateWindow();
                    socket->write("ok\n");
                    socket->flush();
                }
            });
            // Otherwise each answered socket would stay in memory until the server goes.
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    Server() = std::move(server);
}

void ReleaseInstance()
{
    // The server goes first. Closing it removes the socket file, and with the lock already free
    // that could be the file of a newly started copy.
    Server().reset();
    Lock().reset();
}

// Asks twice, 25 ms apart, as the running copy may hold the lock before its server listens.
bool ActivatePrevInstance(const QString&)
{
    Ui().DoEvents();
    if (AskRunningCopy())
        return true;
    Ui().DoEvents();
    QThread::msleep(25);
    Ui().DoEvents();
    return AskRunningCopy();
}

bool Main(const QStringList& arguments)
{
    bool available = false;
    try {
        // An exception from the service counts as not available.
        available = burning::Service().isAvailable();
    } catch (...) {}
    if (!available) {
        Ui().MsgBox(QStringLiteral("The disc-burning service is not available on your computer."), vbOKOnly,
                    kOmbrellTitle);
        return false;
    }
    if (!TryInstanceLock()) {
        if (!ActivatePrevInstance(kOmbrellWindowTitle))
            Ui().MsgBox(kOmbrellTitle + QStringLiteral(" is already running."), vbExclamation, kOmbrellTitle);
        return false;
    }
    try {
        clsStartUp().setTemplateSrcFolderKVQ(BuildUserDataFolderPath(0));
    } catch (...) {}
    // Has to come before the window, which reads the title for its project policy.
    App().setHostAppTitle(ReadPublishedTitle());
    App().StartStandAlone(JoinCommandLine(arguments));
    if (!App().MainWindow())
        return false;
    // The window has its caption: from now on a second start finds it.
    ListenForActivation(App().MainWindow());
    return true;
}
