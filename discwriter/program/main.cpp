// The disc writer: the Qt message boxes and file operation windows, then the
// start-up and the main window's message loop.
#include "common/modDesktopIcons.h"
#include "discwriter/modOmbrell.h"
#include "platform/burning/DiscBurning.h"
#include "platform/burning/LibburnBurning.h"
#include "platform/core/UiServices.h"
#include "platform/qtui/QtUiServices.h"
#include "tools/filetool_volumes.h"
#include "visualtools/clsFileOpDialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    desktopicons::IdentifyProgram(kOmbrellTitle, QStringLiteral("org.tessaly.Ombrell"));
    QtUiServices ui;
    SetUi(&ui);
    InstallFileOpDialogs();
    burning::SetMountLister([] {
        std::vector<std::pair<QString, QString>> mounts;
        for (const auto& v : filetool::Volumes().Volumes())
            mounts.emplace_back(v.device, v.root);
        return mounts;
    });
    QuitOnTerminationRequest();
    int result = 0;
    if (Main(QApplication::arguments().mid(1)))
        result = QApplication::exec();
    App().reset();
    burning::LibburnService::ReleaseAllGrabs();
    ReleaseInstance();
    SetUi(nullptr);
    return result;
}
