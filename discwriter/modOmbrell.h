#pragma once
// The disc writer's start-up: the service test, one running copy per user (a lock
// file and a local socket over which a second start asks the first to come to the
// front), the published title, and the program-wide application object.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class frmOmbrell;
class clsProject;
class QLocalServer;

// Fixed texts of the program.
inline const QString kOmbrellTitle = QStringLiteral("Ombrell");
inline const QString kOmbrellWindowTitle = QStringLiteral("Tessaly Ombrell");
inline const QString kOmbrellProductName = QStringLiteral("Tessaly");

class clsApplication {
public:
    // Remembers the project named on the command line and shows the main window.
    void StartStandAlone(const QString& sCmdLine);
    QString ProjectFullPath() const { return m_projectFullPath; }
    QString HostAppTitle() const { return m_hostTitle; }
    void setHostAppTitle(const QString& s) { m_hostTitle = s; }
    frmOmbrell* MainWindow() const { return m_mainWindow.get(); }
    // Closes and drops the main window (tests).
    void reset();

private:
    std::unique_ptr<frmOmbrell> m_mainWindow;
    QString m_projectFullPath;
    QString m_hostTitle;
};

// The program's one application object.
clsApplication& App();

// The project path a command line names: one pair of double quotes around the
// whole text is removed; the rest stays as it is.
QString CommandLineProjectPath(const QString& sCmdLine);
// The command line of the process: its arguments joined by one blank.
QString JoinCommandLine(const QStringList& arguments);

// The start-up. Returns False when the program is to end at once (service missing,
// another copy running); otherwise the main window is up.
bool Main(const QStringList& arguments);

// The per-user data folder ($XDG_DATA_HOME/Tessaly/); not created.
QString BuildUserDataFolderPath(int32_t hWnd);
// Asks the running copy to come to the front; True when it answered.
bool ActivatePrevInstance(const QString& sTitle);
// The disc writer never creates output folders: True.
bool CreateProjectOutFolder(clsProject* project, int32_t hWnd, bool bFlag);
// The published title of the main program ("Tessaly" when it published none).
QString ReadPublishedTitle();

// The single-instance lock and the activation server of this process.
QString InstanceLockPath();
QString InstanceServerName();
// Takes the lock; False when another copy holds it.
bool TryInstanceLock();
// Opens the activation server for the main window (once its caption is set).
void ListenForActivation(frmOmbrell* window);
// Lets go of the lock and the server (at exit, tests).
void ReleaseInstance();
// While no disc is being written, a termination request (SIGTERM, SIGHUP, SIGINT:
// the desktop session ending, Ctrl+C) ends the message loop the ordinary way, so
// that the window's settings are written as at a normal close.
void QuitOnTerminationRequest();
