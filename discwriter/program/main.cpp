// The disc writer: the Qt message boxes and file operation windows, then the
// start-up and the main window's message loop.
#include "common/modDesktopIcons.h"
#include "common/modInfoOptions.h"
#include "discwriter/modOmbrell.h"
#include "platform/burning/DiscBurning.h"
#include "platform/burning/LibburnBurning.h"
#include "platform/core/UiServices.h"
#include "platform/qtui/QtUiServices.h"
#include "platform/widgets/ScreenKeeper.h"
#include "tools/filetool_volumes.h"
#include "visualtools/clsFileOpDialogs.h"

#include <QApplication>
#include <optional>

namespace {
// What "--help" and "--version" answer on the terminal, before any window system is opened.
constexpr infooptions::ProgramUsage kOmbrell{
    "ombrell", "Ombrell",
    "ombrell [Qt-option ...] [project-file]\n"
    "Writes a web site built with Tessaly to a CD, DVD or BD.\n"
    "\n"
    "  project-file  the project to open: a Tessaly project file (name.qxz)\n"
    "  --help        print this usage and end\n"
    "  --version     print the version and end\n"
    "\n"
    "Ombrell takes the options every Qt program takes, among them -platform name,\n"
    "-display display, -style name and -reverse. See ombrell(1)."};
} // namespace

// Registers the services first, runs the message loop if the start-up asks for it, then takes
// things down by hand while app and ui still exist.
int main(int argc, char** argv)
{
    if (const std::optional<int> status = infooptions::Answer(argc, argv, kOmbrell))
        return *status;
    QApplication app(argc, argv);
    ctl::KeepWindowsOnScreen();
    desktopicons::IdentifyProgram(kOmbrellTitle, QStringLiteral("org.tessaly.Ombrell"));
    QtUiServices ui;
    // ui is a local of main, so the pointer given here is withdrawn by SetUi(nullptr) before main
    // returns.
    SetUi(&ui);
    InstallFileOpDialogs();
    // Gives the burning layer the mounted volumes as pairs, device first and root second, built
    // anew at each call.
    burning::SetMountLister([] {
        std::vector<std::pair<QString, QString>> mounts;
        for (const auto& v : filetool::Volumes().Volumes())
            mounts.emplace_back(v.device, v.root);
        return mounts;
    });
    QuitOnTerminationRequest();
    int result = 0;
    // QApplication has already taken Qt's own options out of the arguments, and mid(1) drops the
    // program name. When Main answers False the loop is never entered, and the clean-up below
    // still runs, with result 0.
    if (Main(QApplication::arguments().mid(1)))
        result = QApplication::exec();
    App().reset();
    burning::LibburnService::ReleaseAllGrabs();
    ReleaseInstance();
    SetUi(nullptr);
    return result;
}
