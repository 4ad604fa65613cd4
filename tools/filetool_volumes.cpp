/*
 * Reads the mounted volumes from the kernel, finds the one that holds a path, and keeps an
 * emulated current folder for each volume. DriveOf is the centre: it canonicalises the path, picks
 * a volume from the source in force and measures only that one. CurDir, ChDir and ChDrive use the
 * root it returns as the key to the remembered folders. The source and those folders are shared by
 * the whole process, and changing the source does not clear the folders; ResetCurrentFolders does
 * that.
 */
#include "filetool_volumes.h"

#include "gclZqkToolErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace filetool {
namespace {

// The tests run from the most telling to the least: file system type, then the disk's own
// removable flag, then the place of the mount. What none of them settles counts as Fixed.
EDriveKind KindOf(const QString& device, const QString& fsType, const QString& root)
{
    static const QStringList network = {"nfs", "nfs4", "cifs", "smb3",      "smbfs", "sshfs",       "fuse.sshfs",
                                        "9p",  "afs",  "ceph", "glusterfs", "davfs", "fuse.davfs2", "fuse.rclone"};
    if (network.contains(fsType))
        return EDriveKind::Network;
    if (fsType == "tmpfs" || fsType == "ramfs")
        return EDriveKind::Ram;
    if (fsType == "iso9660" || fsType == "udf" || device.startsWith("/dev/sr"))
        return EDriveKind::Optical;
    // The canonical path turns a link such as one in /dev/mapper into the real device name. If the
    // device cannot be resolved, the name is empty and the loop is skipped.
    if (device.startsWith("/dev/")) {
        // /sys/block/<disk>/removable for the disk that holds the partition.
        QString name = QFileInfo(device).canonicalFilePath();
        name = name.mid(name.lastIndexOf('/') + 1);
        QString disk = name;
        // The first round tries the name as it stands, which suits a whole disk; the second tries
        // the name without its partition. For nvme0n1p2 there is no such folder in /sys/block, so
        // the cut at the last "p" gives nvme0n1, which is then read.
        for (int n = 0; n < 2 && !disk.isEmpty(); ++n) {
            QFile f("/sys/block/" + disk + "/removable");
            if (f.open(QIODevice::ReadOnly))
                return f.readAll().trimmed() == "1" ? EDriveKind::Removable : EDriveKind::Fixed;
            // sdb1 -> sdb, mmcblk0p1 -> mmcblk0, nvme0n1p2 -> nvme0n1
            const qsizetype p = disk.lastIndexOf('p');
            if ((disk.startsWith("mmcblk") || disk.startsWith("nvme")) && p > 0)
                disk = disk.left(p);
            else
                while (!disk.isEmpty() && disk.back().isDigit())
                    disk.chop(1);
        }
    }
    if (root.startsWith("/media/") || root.startsWith("/run/media/"))
        return EDriveKind::Removable;
    return EDriveKind::Fixed;
}

// Octal escapes of /proc/self/mountinfo (a blank is "\040").
QString Unescape(const QByteArray& field)
{
    // Collected as bytes and decoded once at the end, so a multi-byte character in a file name is
    // not split.
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(c);
                // With the loop's own step this passes all four characters of the escape. In
                // "My\040Disk" the digits 040 are octal for 32, a blank, and reading goes on at
                // "D".
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QFile::decodeName(out);
}

bool IsPseudo(const QString& root, const QString& fsType)
{
    static const QStringList types = {"proc",      "sysfs",       "devtmpfs",        "devpts",     "securityfs",
                                      "cgroup",    "cgroup2",     "pstore",          "bpf",        "debugfs",
                                      "tracefs",   "configfs",    "fusectl",         "mqueue",     "hugetlbfs",
                                      "autofs",    "binfmt_misc", "efivarfs",        "rpc_pipefs", "nsfs",
                                      "selinuxfs", "squashfs",    "fuse.gvfsd-fuse", "fuse.portal"};
    if (types.contains(fsType))
        return true;
    // "/run" also covers "/run/media/", where removable media are mounted, hence the exception:
    // "/run/user/1000" is dropped but "/run/media/u/STICK" is kept.
    for (const char* p : {"/proc", "/sys", "/dev", "/var/run", "/var/lock", "/snap", "/run"})
        if (root == QLatin1String(p) || root.startsWith(QLatin1String(p) + '/'))
            return !root.startsWith(QLatin1String("/run/media/"));
    return false;
}

// The machine's volumes, from the kernel's mount table. Nothing here touches a
// volume, so a network share that hangs never holds up a listing; only the volume
// a question is about is measured.
class MachineVolumes : public VolumeSource {
public:
    QList<VolumeInfo> Volumes() const override
    {
        QList<VolumeInfo> out;
        QFile f(QStringLiteral("/proc/self/mountinfo"));
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : f.readAll().split('\n')) {
                const QList<QByteArray> fields = line.split(' ');
                // A varying number of optional fields precedes the "-", so type and device are
                // counted from it, while mount point and options have fixed places. With one
                // optional field the dash is field 7, the type 8 and the device 9.
                const qsizetype dash = fields.indexOf("-");
                if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size())
                    continue;
                VolumeInfo v;
                v.root = Unescape(fields[4]);
                v.fsType = QString::fromLatin1(fields[dash + 1]);
                v.device = Unescape(fields[dash + 2]);
                // Split at the commas so that only a whole "ro" counts, not an option that merely
                // contains these letters.
                v.readOnly = fields[5].split(',').contains("ro");
                if (IsPseudo(v.root, v.fsType))
                    continue;
                v.kind = KindOf(v.device, v.fsType, v.root);
                // A later mount on the same point hides the earlier one.
                const auto same =
                    std::find_if(out.begin(), out.end(), [&](const VolumeInfo& o) { return o.root == v.root; });
                // Replacing in place keeps each mount point in the list once, at the position of
                // its first mount.
                if (same != out.end())
                    *same = v;
                else
                    out.append(v);
            }
        }
        // Needed when the table cannot be read or when IsPseudo dropped the root, as with a
        // squashfs root. The added entry has the default kind, Fixed.
        if (std::none_of(out.begin(), out.end(), [](const VolumeInfo& v) { return v.root == "/"; })) {
            VolumeInfo v;
            v.root = "/";
            out.prepend(v);
        }
        return out;
    }
    void Measure(VolumeInfo& v) const override
    {
        // statvfs can block on a network share that does not answer, which is why listing leaves
        // it out. On failure only the ready flag changes.
        struct statvfs sv;
        v.ready = ::statvfs(QFile::encodeName(v.root).constData(), &sv) == 0;
        if (v.ready) {
            // f_bavail leaves out blocks reserved for the superuser, and both counts are in units
            // of f_frsize: 1000 blocks of 4096 give 4096000 bytes. Widening before the product
            // avoids a 32-bit overflow.
            v.bytesAvailable = int64_t(sv.f_bavail) * int64_t(sv.f_frsize);
            v.bytesTotal = int64_t(sv.f_blocks) * int64_t(sv.f_frsize);
            v.readOnly = v.readOnly || (sv.f_flag & ST_RDONLY);
        }
    }
    QStringList MediaParents() const override
    {
        QString user = qEnvironmentVariable("USER");
        if (user.isEmpty()) {
            // The re-entrant form: the build's workers ask from several threads.
            passwd pw{};
            passwd* found = nullptr;
            char buf[4096];
            // A missing user entry also returns 0, with found left null, so both are tested. The
            // name lies in buf and is copied while buf still exists.
            if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found)
                user = QString::fromLocal8Bit(found->pw_name);
        }
        QStringList out;
        if (!user.isEmpty())
            out << "/run/media/" + user << "/media/" + user;
        out << "/media"
            << "/mnt";
        return out;
    }
};

const VolumeSource* g_source = nullptr;

bool IsDirectory(const QString& p)
{
    struct stat st;
    return ::stat(QFile::encodeName(p).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const QString& p)
{
    struct stat st;
    return ::lstat(QFile::encodeName(p).constData(), &st) == 0;
}

// p below root (or equal to it)?
bool IsUnder(const QString& p, const QString& root)
{
    // Root needs its own case, since adding a slash would give "//", which no clean path starts
    // with.
    if (root == "/")
        return p.startsWith('/');
    return p == root || p.startsWith(root + '/');
}

// The path with its deepest existing ancestor resolved to its canonical form.
QString CanonicalForm(const QString& p)
{
    QString head = p;
    QString tail;
    // Moves missing parts from head to tail until something exists. For "/home/u/new/a.txt" with
    // only "/home/u" there, tail grows to "/new/a.txt". Exists does not follow links, so a
    // dangling link ends the walk.
    while (head.size() > 1 && !Exists(head)) {
        const qsizetype i = head.lastIndexOf('/');
        tail.prepend(head.mid(i));
        head = i == 0 ? QStringLiteral("/") : head.left(i);
    }
    QString c = QFileInfo(head).canonicalFilePath();
    // A dangling link has no canonical path and is kept as written.
    if (c.isEmpty())
        c = head;
    // Joining "/" and "/x" would give "//x".
    if (c == "/" && tail.startsWith('/'))
        return tail;
    return c + tail;
}

// The map goes from a volume's mount point to the last folder used there; currentRoot is the key
// of the current drive.
struct CurrentFolders {
    bool init = false;
    QString currentRoot;
    QHash<QString, QString> last;
};

CurrentFolders& Current()
{
    static CurrentFolders c;
    if (!c.init) {
        c.init = true;
        const QString cwd = QDir::currentPath();
        // DriveOf does not use the current folders, so this first-time set-up cannot call itself.
        const DriveOfPath d = DriveOf(cwd);
        c.currentRoot = d.root.isEmpty() ? QStringLiteral("/") : d.root;
        c.last.insert(c.currentRoot, cwd);
    }
    return c;
}

QString Unprepared(const QString& p)
{
    QString s = p;
    while (s.size() > 1 && s.endsWith('/'))
        s.chop(1);
    return s;
}

} // namespace

const VolumeSource& Volumes()
{
    static const MachineVolumes machine;
    // Looked up at each call, and DriveOf calls it three times, so an installed source has to stay
    // alive until it is replaced.
    return g_source ? *g_source : machine;
}

void SetVolumeSource(const VolumeSource* source)
{
    g_source = source;
}

DriveOfPath DriveOf(const QString& path)
{
    DriveOfPath out;
    if (!path.startsWith('/'))
        return out;
    const QString p = CanonicalForm(Unprepared(QDir::cleanPath(path)));
    const QList<VolumeInfo> vols = Volumes().Volumes();

    QStringList parents = Volumes().MediaParents();
    // Longest first, so "/media/u" is tried before "/media". Otherwise "/media/u/STICK/a" would
    // take "/media/u" as its volume folder, find it there and miss that STICK is absent.
    std::sort(parents.begin(), parents.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& parent : parents) {
        if (!p.startsWith(parent + '/'))
            continue;
        const qsizetype end = p.indexOf('/', parent.size() + 1);
        const QString volFolder = end < 0 ? p : p.left(end);
        const auto it =
            std::find_if(vols.begin(), vols.end(), [&](const VolumeInfo& v) { return v.root == volFolder; });
        // Not mounted and not there means an absent drive. This also holds for a folder not yet
        // created directly below "/mnt". A folder that exists without being mounted belongs to the
        // volume around it.
        if (it == vols.end() && !Exists(volFolder)) {
            out.root = volFolder;
            return out;
        }
        break;
    }
    const VolumeInfo* best = nullptr;
    // The longest mount point wins: with "/" and "/home" mounted, "/home/u" belongs to "/home".
    for (const VolumeInfo& v : vols)
        if (IsUnder(p, v.root) && (!best || v.root.size() > best->root.size()))
            best = &v;
    if (!best) {
        out.root = "/";
        out.present = true;
        out.info.root = "/";
        return out;
    }
    out.root = best->root;
    out.present = true;
    out.info = *best;
    // Measures the copy in the result, the only volume that is touched for its size.
    Volumes().Measure(out.info);
    return out;
}

QString AbsolutePath(const QString& path)
{
    if (path.isEmpty())
        return {};
    // CurDir without an argument does not come back here, so the two do not recurse.
    const QString base = path.startsWith('/') ? path : CurDir() + '/' + path;
    QStringList parts;
    for (const QString& part : base.split('/', Qt::SkipEmptyParts)) {
        if (part == ".")
            continue;
        if (part == "..") {
            // At the root ".." is dropped. From "/home/u", the path "../x/" removes "u", adds "x"
            // and gives "/home/x/".
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    QString out = '/' + parts.join('/');
    const bool trailing =
        path.endsWith('/') || path.endsWith("/.") || path.endsWith("/..") || path == "." || path == "..";
    if (trailing && out.size() > 1)
        out += '/';
    return out;
}

QString CurDir(const QString& sDrive)
{
    CurrentFolders& c = Current();
    if (sDrive.isEmpty())
        return c.last.value(c.currentRoot, c.currentRoot);
    const DriveOfPath d = DriveOf(AbsolutePath(sDrive));
    if (!d.present)
        RaiseError(enuvbeDeviceUnavailable);
    // A volume where no folder was set yet answers with its mount point.
    return c.last.value(d.root, d.root);
}

void ChDir(const QString& sPath)
{
    const QString p = Unprepared(AbsolutePath(sPath));
    if (p.isEmpty() || !IsDirectory(p))
        RaiseError(enuvbePathNotFound);
    if (::access(QFile::encodeName(p).constData(), X_OK) != 0)
        modErrors::RaiseErrno(errno, p);
    const DriveOfPath d = DriveOf(p);
    if (!d.present)
        RaiseError(enuvbeDeviceUnavailable);
    // Stored only after every check, so a failed call changes nothing. The key comes from the
    // canonical path but the folder is kept as given: a link "/home/u/usb" to a stick is
    // remembered under the stick's mount point.
    Current().last.insert(d.root, p);
}

void ChDrive(const QString& sDrive)
{
    if (sDrive.isEmpty())
        return;
    const DriveOfPath d = DriveOf(AbsolutePath(sDrive));
    if (!d.present)
        RaiseError(enuvbeDeviceUnavailable);
    // The remembered folders stay, so coming back to a volume finds its last folder again.
    Current().currentRoot = d.root;
}

void ResetCurrentFolders()
{
    // Clears the init flag too, so the next use starts again from the process's working directory.
    Current() = CurrentFolders{};
}

} // namespace filetool
