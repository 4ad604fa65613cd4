#pragma once
// The main module of the program: the start-up, the program-wide image filter, the
// one-instance lock, and the services of neighbouring windows that the main window
// reaches through one name each.
#include <QString>
#include <cstdint>
#include <memory>

namespace platform {
class InstanceLock;
}

class QWidget;
class abiClock;
class frmSlideShow;

// The image file filter of Add Images: pairs of description and upper-case extensions.
QString ImageFilterText();

// The program's start: options, the published title, the template folder, then the
// main window through the splash. Returns the main window (owned by the caller).
std::unique_ptr<frmSlideShow> Main(const abiClock* clock = nullptr, float fSplashTimeOut = 0);

// One instance at a time: the lock file in the runtime folder. False (after the
// message "Tessaly is already running.") when a living process holds it.
bool AcquireSingleInstanceLock(platform::InstanceLock& lock);
QString SingleInstanceLockPath();

// The program's help file; its "help/" folder lies beside it.
QString GetHelpFile();
