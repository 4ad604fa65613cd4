/*
 * Decides whether a folder may be deleted or emptied, by comparing canonical paths.
 * MayDeleteOrEmpty gets the entry's own place from Place, settles links early, then asks
 * IsMountPoint, the list of standard folders and finally the owned tree. Each refusal returns at
 * once, and a path that cannot be resolved is refused too.
 */
#include "tools/filetool_deleteguard.h"

#include "tools/filetool_volumes.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>

namespace deleteguard {

namespace {
QString Unprepared(QString p)
{
    // Stops at one character, so "/" stays "/" and does not become an empty path.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// The canonical place of an entry; a link's own place, not its target's.
QString Place(const QString& path, bool& isLink)
{
    // The trailing slash has to go first: with it the system follows a link to its target, and
    // fileName() would be empty.
    const QFileInfo fi(Unprepared(path));
    isLink = fi.isSymLink();
    if (!isLink)
        return fi.canonicalFilePath();
    const QString parent = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return parent.isEmpty() ? QString() : parent + QLatin1Char('/') + fi.fileName();
}

bool IsMountPoint(const QString& canon)
{
    // A folder whose device number differs from its parent's is the top of another file system. If
    // either lstat fails, the answer is true, so the caller refuses the folder.
    struct stat self {
    }, parent{};
    if (::lstat(QFile::encodeName(canon).constData(), &self) != 0 ||
        ::lstat(QFile::encodeName(QFileInfo(canon).absolutePath()).constData(), &parent) != 0)
        return true;
    if (self.st_dev != parent.st_dev)
        return true;
    // A bind mount within one file system has the same device number as its parent, so only the
    // volume list can reveal it.
    for (const filetool::VolumeInfo& v : filetool::Volumes().Volumes())
        if (Unprepared(v.root) == canon)
            return true;
    return false;
}
} // namespace

bool MayDeleteOrEmpty(const QString& folder, const QString& ownedTree, bool emptying)
{
    bool isLink = false;
    const QString canon = Place(folder, isLink);
    if (canon.isEmpty() || canon == QLatin1String("/"))
        return false;
    if (isLink)
        return !emptying;
    if (IsMountPoint(canon))
        return false;
    static const QStandardPaths::StandardLocation kept[] = {
        QStandardPaths::HomeLocation,        QStandardPaths::DesktopLocation,       QStandardPaths::DocumentsLocation,
        QStandardPaths::DownloadLocation,    QStandardPaths::MusicLocation,         QStandardPaths::PicturesLocation,
        QStandardPaths::MoviesLocation,      QStandardPaths::PublicShareLocation,   QStandardPaths::TemplatesLocation,
        QStandardPaths::GenericDataLocation, QStandardPaths::GenericConfigLocation,
    };
    for (const auto loc : kept) {
        const QString k = QFileInfo(QStandardPaths::writableLocation(loc)).canonicalFilePath();
        // The added slash limits the match to whole folder names: "/home" is refused because it
        // holds "/home/u/Music", while "/home/u/Mus" is not taken for a parent of it. Folders
        // below a standard folder pass this test.
        if (!k.isEmpty() && (k == canon || k.startsWith(canon + QLatin1Char('/'))))
            return false;
    }
    if (!ownedTree.isEmpty()) {
        // An owned tree that does not exist resolves to an empty path and refuses everything that
        // reaches this point.
        const QString owned = QFileInfo(Unprepared(ownedTree)).canonicalFilePath();
        if (owned.isEmpty() || !(canon == owned || canon.startsWith(owned + QLatin1Char('/'))))
            return false;
    }
    return true;
}

} // namespace deleteguard
