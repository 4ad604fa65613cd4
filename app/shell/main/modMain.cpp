/*
 * Starts the program and gives its main window small services around it, from the single-instance
 * lock to opening what was built. Main loads the settings first, then makes the window and the
 * splash, and hands ownership of the window to the caller. The log functions share one static
 * string that lasts as long as the process. The openers of outputs turn a std::exception into a
 * message box, so their callers need no handler for it.
 */
#include "app/shell/main/modMain.h"

#include "app/project/clsOptions.h"
#include "app/shell/main/clsOpenProject.h"
#include "app/shell/main/frmSlideShow.h"
#include "app/shell/main/frmSplash.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "model/clsStartUp.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

// Entries come in pairs separated by "|": the label, then its extensions run together, each with
// its dot, as in ".PNG". A new format must add both halves or the later pairs shift.
QString ImageFilterText()
{
    return QStringLiteral(
        "Jpeg (*.jpg;*.jpeg;*.jif;*.jiff)|.JPG.JPEG.JIFF|GIF (*.gif)|.GIF|Bitmap (*.bmp;*.dib;*.rle)|.BMP.DIB.RLE|"
        "Tagged Image File (*.tif;*.tiff)|.TIFF|Portable Network Graphics (*.png)|.PNG|PaintBrush (*.pcx)|.PCX|"
        "PIC (*.pic;*.epic)|.PIC.EPIC|Truevision Targa (*.tga)|.TGA|Word Perfect (*.wpg)|.WPG|"
        "Portable Pixmap (*.ppm)|.PPM|Lossless Jpeg (*.ljp)|.LJP|All Files (*.*)|*.*");
}

std::unique_ptr<frmSlideShow> Main(const abiClock* clock, float fSplashTimeOut)
{
    // Runs one start-up step by itself: a std::exception in it is dropped and the next step still
    // runs, so settings that cannot be read do not keep the window from being made.
    auto step = [](auto&& fn) {
        try {
            fn();
        } catch (const std::exception&) {
        }
    };
    step([] { clsOptions::instance().GetSettings(); });
    step([] {
        platform::SaveSetting(QStringLiteral("{E1DA3C6C-AF0D-4926-AA63-06B5A6FE5DB1}"), QStringLiteral("COM"),
                              QStringLiteral("APPTITLE"), AppTitle());
    });
    step([] { clsStartUp().setTemplateSrcFolderKVQ(GetTemplateSrcFolder()); });
    // StartMainForm
    auto window = std::make_unique<frmSlideShow>(nullptr, clock);
    // The splash is not deleted here, so it can go on after Main returns. It is given its window
    // and time-out before Load.
    auto* splash = new frmSplash(clock);
    splash->setClientForm(window.get());
    splash->setTimeOutInterval(fSplashTimeOut);
    step([splash] { splash->Load(); });
    return window;
}

QString SingleInstanceLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Qt returns an empty string when there is no runtime folder; the user data folder then holds
    // the lock file.
    if (folder.isEmpty())
        folder = GetUserDataFolder();
    return folder + QStringLiteral("/Tessaly.lock");
}

bool AcquireSingleInstanceLock(QLockFile& lock)
{
    // Only a dead holder's lock is stale; a living one keeps it however old.
    lock.setStaleLockTime(0);
    // No waiting, so a second start gets its message at once. The caller must keep the lock object
    // alive while the program runs, because QLockFile releases the lock in its destructor.
    if (lock.tryLock(0))
        return true;
    Ui().MsgBox(QStringLiteral("Tessaly is already running."), vbExclamation, AppTitle());
    return false;
}

QString GetHelpFile() { return GetHelpFilePath(); }

namespace {
// Built on first use, so the log is ready however early it is first called.
QString& ExecLog()
{
    static QString log;
    return log;
}
}  // namespace

void ClearExecLogText() { ExecLog().clear(); }
void AppendExecLogText(const QString& sLine) { ExecLog() += sLine + QStringLiteral("\r\n"); }
QString ExecLogText() { return ExecLog(); }

void ShowAboutBox(QWidget* owner)
{
    Ui().MsgBox(AppTitle() + QStringLiteral(" ") + frmSplash::VersionText() +
                    QStringLiteral("\r\n\r\nTurns your photographs into a web site."),
                vbInformation, QStringLiteral("About ") + AppTitle());
    (void)owner;
}

// Gives each folder its own row, counting just the files directly in it: a file in "a/b" counts
// for "a/b" and not for "a". The rows are filled once, before the modal dialog opens.
void ShowProjectStatsStandIn(QWidget* owner, const QString& sWebRoot)
{
    QDialog dlg(owner);
    dlg.setWindowTitle(QStringLiteral("Project Output Statistics"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* list = new QTreeWidget(&dlg);
    list->setHeaderLabels({QStringLiteral("Folder"), QStringLiteral("Files"), QStringLiteral("Bytes")});
    list->setRootIsDecorated(false);
    // Without an output folder the dialog still opens, with an empty list.
    if (QFileInfo(sWebRoot).isDir()) {
        // The root goes in first, because the iterator yields only what lies beneath it.
        QStringList folders{sWebRoot};
        QDirIterator dirs(sWebRoot, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (dirs.hasNext())
            folders << dirs.next();
        for (const QString& folder : folders) {
            // 64 bits, since the photos of one folder can pass the 2 GB that a 32-bit sum holds.
            qint64 bytes = 0;
            int files = 0;
            for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
                bytes += f.size();
                ++files;
            }
            new QTreeWidgetItem(list, {folder, QString::number(files), QString::number(bytes)});
        }
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dlg);
    // The Close button has the reject role, so its click arrives as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    dlg.resize(560, 360);
    dlg.exec();
}

bool DiscIsAvailable() { return false; }

void StartOmbrell(const QString& sProjectFullPath)
{
    const QString program = GetAppPath() + QStringLiteral("Ombrell");
    // Also false when the file does not exist. Checked beforehand, as the result of startDetached
    // is not looked at.
    if (!QFileInfo(program).isExecutable()) {
        Ui().MsgBox(QStringLiteral("The disc-writing program was not found:\r\n\r\n") + program, vbExclamation,
                    AppTitle());
        return;
    }
    QStringList args;
    // Trimming serves the test only; the path is passed on unchanged, as one argument even when it
    // has blanks in it.
    if (!sProjectFullPath.trimmed().isEmpty())
        args << sProjectFullPath;
    // Detached, so the disc-writing program keeps running when this one ends.
    QProcess::startDetached(program, args);
}

void OpenOutputFile(const QString& sPath, const QString& sOutputName)
{
    // An output that was not built yet gets its own message instead of an error from the opener.
    if (!clsFileTool::instance().FileExists(sPath)) {
        Ui().MsgBox(QStringLiteral("The ") + sOutputName + QStringLiteral(" has not been built yet."), vbInformation,
                    AppTitle());
        return;
    }
    try {
        clsFileTool::instance().SHOpenFile(sPath, 0);
    } catch (const std::exception& e) {
        Ui().MsgBox(QString::fromUtf8(e.what()), vbExclamation, AppTitle());
    }
}

void OpenOutputFolder(const QString& sFolder)
{
    try {
        clsFileTool::instance().SHOpenFile(sFolder, 0);
    } catch (const std::exception& e) {
        Ui().MsgBox(QString::fromUtf8(e.what()), vbExclamation, AppTitle());
    }
}
