// The main program: one instance per user, the Qt message boxes (their Help button
// opens the topic's help page), the file operation windows, then the start-up and
// the main window's message loop.
#include "app/mainwindow/frmSlideShow.h"
#include "app/mainwindow/modMain.h"
#include "app/projectdialog-main/ProjectDialogMainPart.h"
#include "app/shell/modLaunch.h"
#include "common/modDesktopIcons.h"
#include "common/modMsgBoxHelp.h"
#include "platform/burning/DiscBurning.h"
#include "platform/core/UiServices.h"
#include "platform/qtui/QtUiServices.h"
#include "visualtools/clsFileOpDialogs.h"

#include <QApplication>
#include <QLockFile>

namespace {
// The main program offers the disc writer when the disc-burning libraries work.
class BurningProbe : public DiscRecorderProbe {
public:
    bool RecorderServiceIsAvailable() override { return burning::Service().isAvailable(); }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    desktopicons::IdentifyProgram(QStringLiteral("Tessaly"), QStringLiteral("org.tessaly.Tessaly"));
    QtUiServices ui;
    SetUi(&ui);
    InstallMsgBoxHelp(ui);
    QLockFile lock(SingleInstanceLockPath());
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
