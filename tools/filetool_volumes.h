#pragma once
// Mounted volumes ("drives") and the emulated current drive and folder.
//
// A drive is a mounted file system, named by its mount point. The process's working
// directory is never changed: the current folder is kept here, together with the
// last folder used on each volume, so that a removable volume is never held busy.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace filetool {

enum class EDriveKind : int32_t { Unknown = 0, Removable = 2, Fixed = 3, Network = 4, Optical = 5, Ram = 6 };

struct VolumeInfo {
    QString root;   // mount point, "/" or without a trailing "/"
    QString device; // e.g. /dev/sda1
    QString fsType; // e.g. ext4, vfat, iso9660, nfs
    bool readOnly = false;
    bool ready = true;
    int64_t bytesAvailable = 0; // free bytes the current user may use
    int64_t bytesTotal = 0;
    EDriveKind kind = EDriveKind::Fixed;
};

// Where the list of volumes comes from; tests install a fake one.
class VolumeSource {
public:
    virtual ~VolumeSource() = default;
    // The mounted volumes in the system's order; "/" is always among them. The
    // readiness and space of a volume are known once it is measured.
    virtual QList<VolumeInfo> Volumes() const = 0;
    // Fills in readiness, space and the read-only state of one volume.
    virtual void Measure(VolumeInfo&) const {}
    // Folders whose sub-folders are the mount points of removable media
    // (/media/<user>, /run/media/<user>, /media, /mnt). A path below such a
    // folder whose volume folder is missing lies on a drive that is not present.
    virtual QStringList MediaParents() const = 0;
};

// The source in force (the mounted volumes of this machine unless a test installed one).
const VolumeSource& Volumes();
// Installs a source; the caller keeps ownership; nullptr restores the machine's.
void SetVolumeSource(const VolumeSource* source);

// The drive that holds a path.
struct DriveOfPath {
    QString root; // mount point (or, when not present, the missing volume's folder)
    bool present = false;
    VolumeInfo info; // valid when present
};
// The drive of an absolute path; a relative or empty path has no drive (present false, root empty).
DriveOfPath DriveOf(const QString& path);

// A path made absolute against the emulated current folder and cleaned of "." and
// ".." lexically (a trailing "/" is kept).
QString AbsolutePath(const QString& path);

// The emulated current drive and folder.
// CurDir: the current folder of the current drive, or of the drive holding sDrive;
// without a trailing "/" (except "/").
QString CurDir(const QString& sDrive = {});
// Makes a folder the current folder of its drive (not the current drive). Raises 76
// when it is not an existing folder, 70 when the user may not enter it.
void ChDir(const QString& sPath);
// Makes the drive that holds a path the current drive. Raises 68 when not present.
void ChDrive(const QString& sDrive);
// Forgets every current folder (tests).
void ResetCurrentFolders();

} // namespace filetool
