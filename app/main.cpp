// The main program: one instance per user, the Qt message boxes (their Help button
// opens the topic's help page), the file operation windows, then the start-up and
// the main window's message loop.
#include "app/mainwindow/frmSlideShow.h"
#include "app/mainwindow/modMain.h"
#include "app/projectdialog-main/ProjectDialogMainPart.h"
#include "app/shell/modLaunch.h"
#include "common/modDesktopIcons.h"
#include "common/modInfoOptions.h"
#include "common/modMsgBoxHelp.h"
#include "platform/burning/DiscBurning.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/UiServices.h"
#include "platform/qtui/QtUiServices.h"
#include "platform/widgets/ScreenKeeper.h"
#include "visualtools/clsFileOpDialogs.h"

#include <QApplication>
#include <optional>

namespace {
// The main program offers the disc writer when the disc-burning libraries work.
class BurningProbe : public DiscRecorderProbe {
public:
    bool RecorderServiceIsAvailable() override { return burning::Service().isAvailable(); }
};
// What "--help" and "--version" answer on the terminal, before any window system is opened.
constexpr infooptions::ProgramUsage kTessaly{
    "tessaly", "Tessaly",
    "tessaly [Qt-option ...]\n"
    "Turns a folder of photographs into a self-contained web site.\n"
    "\n"
    "  --help     print this usage and end\n"
    "  --version  print the version and end\n"
    "\n"
    "Tessaly takes the options every Qt program takes, among them -platform name,\n"
    "-display display, -style name, -stylesheet file, -qwindowgeometry geometry\n"
    "and -reverse. See tessaly(1)."};
} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> status = infooptions::Answer(argc, argv, kTessaly))
        return *status;
    QApplication app(argc, argv);
    ctl::KeepWindowsOnScreen();
    desktopicons::IdentifyProgram(QStringLiteral("Tessaly"), QStringLiteral("org.tessaly.Tessaly"));
    QtUiServices ui;
    SetUi(&ui);
    InstallMsgBoxHelp(ui);
    platform::InstanceLock lock(SingleInstanceLockPath());
    if (!AcquireSingleInstanceLock(lock)) {
        SetUi(nullptr);
        return 1;
    }
    InstallFileOpDialogs();
    InstallProjectDialogMainPart();
    BurningProbe probe;
    SetDiscRecorderProbe(&probe);
    int result = 0;
    {
        std::unique_ptr<frmSlideShow> window = Main();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        result = QApplication::exec();
    }
    SetDiscRecorderProbe(nullptr);
    SetUi(nullptr);
    return result;
}
