// Drives (mounted volumes), devices and access rights.
#include "clsFileTool.h"

#include "filetool_fs.h"
#include "filetool_styles.h"
#include "filetool_volumes.h"

#include <QLocale>

#include <cerrno>
#include <unistd.h>

using namespace filetool;

namespace {
// The drive of a path that must be present and ready.
DriveOfPath ReadyDrive(const QString& sPath)
{
    // An empty path is looked up as "/" only so that DriveOf has a path to work on; the next test
    // still refuses it.
    const DriveOfPath d = DriveOf(Resolved(sPath.isEmpty() ? QStringLiteral("/") : sPath));
    // The leading "/" is tested on the caller's text, not on the resolved path, so a relative path
    // raises 15 whatever it resolves to. Presence comes before readiness to keep 15 and 21 apart.
    if (sPath.isEmpty() || !sPath.startsWith('/') || !d.present)
        modErrors::RaiseApiError(15); // ERROR_INVALID_DRIVE
    if (!d.info.ready)
        modErrors::RaiseApiError(21); // ERROR_NOT_READY
    struct stat st;
    if (!Stat(d.root, st))
        modErrors::RaiseErrno(errno, d.root);
    return d;
}
} // namespace

// A quiet failure gives -1, which a full volume's 0 cannot be mistaken for; DiskSpaceStr depends
// on that.
double clsFileTool::SpaceAvail(const QString& sPath, bool bRaiseErr) const
{
    return QuietOrRaise(bRaiseErr, -1.0, [&] {
        const QString root = GetRoot(sPath, true);
        const DriveOfPath d = ReadyDrive(root);
        return double(d.info.bytesAvailable);
    });
}

QString clsFileTool::DiskSpaceStr(const QString& sDisk) const
{
    double d = SpaceAvail(sDisk, false);
    if (d < 0)
        return {};
    QString unit;
    int decimals = 0;
    // The limits are exclusive: exactly 1073741824 bytes is not above conBytesPerG, so it is
    // divided by conBytesPerM and shown as 1024.00 MB, while 1610612736 bytes become 1.50 GB.
    if (d > double(conBytesPerG)) {
        d /= double(conBytesPerG);
        unit = QStringLiteral("GB");
        decimals = 2;
    } else if (d > double(conBytesPerM)) {
        d /= double(conBytesPerM);
        unit = QStringLiteral("MB");
        decimals = 2;
    } else if (d > double(conBytesPerK)) {
        d /= double(conBytesPerK);
        unit = QStringLiteral("KB");
    } else {
        unit = QStringLiteral(" bytes");
    }
    QLocale loc;
    // Clearing the option forces group separators, so 1024 reads "1,024" in an English locale.
    loc.setNumberOptions(loc.numberOptions() & ~QLocale::OmitGroupSeparator);
    return loc.toString(d, 'f', decimals) + unit;
}

void clsFileTool::LockFolder(const QString& sFolder) const
{
    // Only the library's current folder changes: nothing holds the volume busy.
    try {
        // Each step has its own try block, so a failed drive change does not stop the folder
        // change. The caller learns of neither failure.
        ChDrive(sFolder);
    } catch (const NumberedError&) {}
    try {
        ChDir(sFolder);
    } catch (const NumberedError&) {}
}

void clsFileTool::PrepareAndTestFolder(QString& sTargetDir) const
{
    if (sTargetDir.trimmed().isEmpty())
        RaiseError(enuvbePathNotFound);
    // The caller's variable is changed here and stays changed even when a later test raises.
    sTargetDir = PreparePath(sTargetDir);
    // The device is tested before the folder, so a missing drive is reported as such and not as a
    // missing path. Text that IsPath refuses is judged by the current folder's drive.
    TestDevice(IsPath(sTargetDir) ? sTargetDir : CurDir());
    if (!DirExists(sTargetDir))
        RaiseError(enuvbePathNotFound);
}

int32_t clsFileTool::TestDeviceAndPermission(QString& sTargetDir, bool bRaiseErr) const
{
    return NumberOrRaise(bRaiseErr, [&] {
        PrepareAndTestFolder(sTargetDir);
        // HasPermission is also false for a missing folder; PrepareAndTestFolder has ruled that
        // out, so the error here means rights.
        if (!HasPermission(sTargetDir))
            RaiseError(enuvbePermissionDenied);
    });
}

int32_t clsFileTool::SetAndTestCurrDriveAndDir(QString& sTargetDir, bool bRaiseErr) const
{
    return NumberOrRaise(bRaiseErr, [&] {
        PrepareAndTestFolder(sTargetDir);
        // The target is fixed before ChDir moves the current folder, so both calls get the same
        // path.
        const QString target = Resolved(sTargetDir);
        try {
            ChDir(target);
            ChDrive(target);
        } catch (const NumberedError&) {
            RaiseError(enuvbePermissionDenied);
        }
    });
}

// A missing or empty path raises permission denied too, because HasPermission does not tell the
// cases apart.
void clsFileTool::TestPermission(const QString& sTestPath) const
{
    if (!HasPermission(sTestPath))
        RaiseError(enuvbePermissionDenied);
}

bool clsFileTool::HasPermission(const QString& sTestPath) const
{
    // The user's real rights: the folder must be entered and listed.
    if (sTestPath.isEmpty() || !DirExists(sTestPath))
        return false;
    // Listing needs the read right and entering the execute right. Writing is not asked for;
    // TestWrite tries that.
    return ::access(Native(Resolved(sTestPath)).constData(), R_OK | X_OK) == 0;
}

void clsFileTool::TestDevice(const QString& sPath) const
{
    // This must come first: for an absent drive it raises enuvbeDeviceUnavailable, where
    // ReadyDrive would raise API error 15.
    TestDeviceAvailability2(sPath, true);
    TestDriveReadiness(sPath);
}

bool clsFileTool::IsDeviceReady(const QString& sPath) const
{
    return Swallow(false, [&] {
        // This variant does not list the root, so a volume whose root the user may not read still
        // counts as ready.
        TestDriveReadiness2(sPath);
        return true;
    });
}

bool clsFileTool::IsDeviceAvailable(const QString& sDrive) const
{
    // True is passed so that every failure is raised, and Swallow then turns it into false, error
    // 5 for an empty name included.
    return Swallow(false, [&] { return TestDeviceAvailability2(sDrive, true); });
}

bool clsFileTool::TestDeviceAvailability2(const QString& sDrive, bool bRaiseError) const
{
    // An empty name raises 5 even when bRaiseError is false.
    if (sDrive.isEmpty())
        RaiseError(5);
    const bool present = sDrive.startsWith('/') && DriveOf(sDrive).present;
    if (!present && bRaiseError)
        RaiseError(enuvbeDeviceUnavailable);
    return present;
}

void clsFileTool::TestDeviceAvailability(const QString& sDrive) const
{
    // Unlike TestDeviceAvailability2, an empty name gives the same error as an absent drive.
    if (sDrive.isEmpty() || !sDrive.startsWith('/') || !DriveOf(sDrive).present)
        RaiseError(enuvbeDeviceUnavailable);
}

void clsFileTool::TestDriveReadiness2(const QString& sPath) const
{
    ReadyDrive(sPath);
}

void clsFileTool::TestDriveReadiness(const QString& sDrive) const
{
    // The root must be listable; an empty root (a freshly formatted medium) is ready.
    const DriveOfPath d = ReadyDrive(sDrive);
    QStringList names;
    // ReadyDrive's stat needs no read right on the root itself, so only this listing shows whether
    // it can be read.
    if (!ListFolder(d.root, names))
        modErrors::RaiseErrno(errno, d.root);
}

QStringList clsFileTool::GetDrives() const
{
    return GetDrives2(false);
}

QStringList clsFileTool::GetDrives2(bool bRaiseErr) const
{
    return QuietOrRaise(bRaiseErr, QStringList(), [&] {
        QStringList out;
        for (const VolumeInfo& v : Volumes().Volumes())
            out.append(PreparePath(v.root));
        // No volume at all counts as an error, which GetDrives turns into an empty list.
        if (out.isEmpty())
            modErrors::RaiseApiError(15);
        return out;
    });
}
