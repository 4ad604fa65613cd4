#include "app/mainwindow/modMain.h"

#include "app/mainwindow/clsOpenProject.h"
#include "app/mainwindow/frmSlideShow.h"
#include "app/mainwindow/frmSplash.h"
#include "app/project/clsOptions.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "model/clsStartUp.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"

#include <QCoreApplication>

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
    auto step = [](auto&& fn) {
        try {
            fn();
        } catch (const std::exception&) {}
    };
    step([] { clsOptions::instance().GetSettings(); });
    step([] {
        platform::SaveSetting(QStringLiteral("{E1DA3C6C-AF0D-4926-AA63-06B5A6FE5DB1}"), QStringLiteral("COM"),
                              QStringLiteral("APPTITLE"), AppTitle());
    });
    step([] { clsStartUp().setTemplateSrcFolderKVQ(GetTemplateSrcFolder()); });
    // StartMainForm
    auto window = std::make_unique<frmSlideShow>(nullptr, clock);
    auto* splash = new frmSplash(clock);
    splash->setClientForm(window.get());
    splash->setTimeOutInterval(fSplashTimeOut);
    step([splash] { splash->Load(); });
    return window;
}

QString SingleInstanceLockPath()
{
    return GetInstanceFolder() + QStringLiteral("Tessaly.lock");
}

bool AcquireSingleInstanceLock(platform::InstanceLock& lock)
{
    // A living holder keeps it however old; one that is gone (ended, or killed at any
    // point of its start) holds nothing, and its file is locked as it stands.
    if (lock.TryLock())
        return true;
    // A lock file that cannot be opened tells nothing of another copy: the start goes on.
    if (!lock.Problem().isEmpty()) {
        Ui().MsgBox(lock.ProblemMessage(AppTitle()), vbExclamation, AppTitle());
        return true;
    }
    Ui().MsgBox(QStringLiteral("Tessaly is already running."), vbExclamation, AppTitle());
    return false;
}

QString GetHelpFile()
{
    return GetHelpFilePath();
}
