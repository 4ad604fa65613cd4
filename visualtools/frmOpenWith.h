#pragma once
// The "open with" chooser: lists the applications the desktop registers for a file's
// type (from the desktop entries) and starts the chosen one with the file as an
// argument of its own, never through a shell.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;

class frmOpenWith : public QDialog {
    Q_OBJECT
public:
    struct DesktopApp {
        QString name;
        QString exec;
        QString desktopFile;
    };

    explicit frmOpenWith(QWidget* parent = nullptr);

    // Shows the chooser for a file; true when a program was started.
    bool ShowForm(const QString& FileName);

    // The applications of the desktop entries below `dirs` that take the MIME type
    // (or one of its ancestors), sorted by name.
    static QList<DesktopApp> ApplicationsFor(const QString& mimeType, const QStringList& dirs);
    // The program and arguments of an Exec line for a file; false for an empty line.
    static bool CommandFor(const DesktopApp& app, const QString& file, QString& program, QStringList& args);
    // The folders searched for desktop entries (the XDG application folders).
    static QStringList ApplicationFolders();
    // Tests set the folders to search instead of the XDG ones, and what starts a program.
    static void SetApplicationFolders(const QStringList& dirs);
    using Starter = bool (*)(const QString& program, const QStringList& args, const QString& workingDir);
    static void SetStarter(Starter s);

    QListWidget* lstApps() const { return m_list; }
    QPushButton* cmdOpen() const { return m_open; }

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_open = nullptr;
    QList<DesktopApp> m_apps;
};
