// The main program: one instance per user, the Qt message boxes, the file
// operation windows, then the start-up and the main window's message loop.
#include "app/shell/main/frmSlideShow.h"
#include "app/shell/main/modMain.h"
#include "platform/core/UiServices.h"
#include "platform/core/qt/QtUiServices.h"
#include "visualtools/clsFileOpDialogs.h"

#include <QApplication>
#include <QLockFile>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QtUiServices ui;
    SetUi(&ui);
    QLockFile lock(SingleInstanceLockPath());
    if (!AcquireSingleInstanceLock(lock)) {
        SetUi(nullptr);
        return 1;
    }
    InstallFileOpDialogs();
    int result = 0;
    {
        std::unique_ptr<frmSlideShow> window = Main();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        result = QApplication::exec();
    }
    SetUi(nullptr);
    return result;
}
