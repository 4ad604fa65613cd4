/*
 * Records what a site folder holds and later tells which files changed, vanished or were added.
 * ListSite walks the tree and notes size, times and identity of each entry; ChangedSinceListed
 * compares these with the disk and lists the folder again with the same filter to find new files.
 * SiteFolder holds the folder open by descriptor, so that reading can go on in the same folder
 * even if its name comes to mean another.
 */
#include "discwriter/modSiteListing.h"

#include "app/shell/modOutputTree.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_wholeSeconds{false};

bool StatOf(const QString& path, struct stat& st)
{
    // lstat describes a link itself, not its target.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (g_wholeSeconds.load()) {
        st.st_mtim.tv_nsec = 0;
        st.st_ctim.tv_nsec = 0;
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    // An inode number is unique only within its device, so both must match.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

SiteListingEntry EntryOf(const QString& path, const struct stat& st)
{
    SiteListingEntry e;
    e.path = path;
    e.size = int64_t(st.st_size);
    e.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + int64_t(st.st_mtim.tv_nsec);
    e.changedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + int64_t(st.st_ctim.tv_nsec);
    e.device = uint64_t(st.st_dev);
    e.inode = uint64_t(st.st_ino);
    return e;
}

void Walk(const QString& folder, const std::function<bool(const QString&)>& leaveOut, SiteListing& out)
{
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        // A folder left out by its name is skipped with all that it contains.
        if (leaveOut && leaveOut(name))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        struct stat st {};
        // An entry that vanished after the names were read is passed over.
        if (!StatOf(path, st))
            continue;
        // A link to a folder is no directory for lstat, so it is recorded like a file and not
        // entered; links cannot make the walk run in circles. Sockets, pipes and devices go to
        // leftOff.
        if (S_ISDIR(st.st_mode))
            Walk(path, leaveOut, out);
        else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
            out.files.push_back(EntryOf(path, st));
        else
            out.leftOff << path;
    }
}

} // namespace

SiteFolder::SiteFolder(const QString& sFolder) : m_folder(UnslashedPath(sFolder))
{
    const QByteArray named = QFile::encodeName(m_folder);
    // O_NOFOLLOW makes the open fail when the last part of the path is a link.
    const int fd = ::open(named.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // The folder held is the one the check found: a real folder inside its holder.
    const QString root = OutputTreeRoot(m_folder);
    struct stat held {};
    struct stat checked {};
    if (root.isEmpty() || ::fstat(fd, &held) != 0 || ::lstat(QFile::encodeName(root).constData(), &checked) != 0 ||
        !S_ISDIR(checked.st_mode) || !SameFile(held, checked)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    const QString through = QStringLiteral("/proc/self/fd/") + QString::number(fd);
    struct stat seen {};
    // The path through /proc stays with the open folder even after a rename. Where it does not
    // lead to the same folder, the plain path is used.
    m_read = ::stat(QFile::encodeName(through).constData(), &seen) == 0 && SameFile(seen, held) ? through : m_folder;
}

SiteFolder::~SiteFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SiteFolder::Shown(const QString& sPath) const
{
    if (m_read.isEmpty() || m_read == m_folder)
        return sPath;
    if (sPath == m_read)
        return m_folder;
    // With descriptor 7, "/proc/self/fd/7/a.html" becomes the folder's path plus "/a.html". The
    // slash in the test keeps "/proc/self/fd/70" from matching.
    if (sPath.startsWith(m_read + QLatin1Char('/')))
        return m_folder + sPath.mid(m_read.size());
    return sPath;
}

// False as soon as the path leads to another folder, to a link or to nothing, and also when the
// constructor kept no descriptor.
bool SiteFolder::StillNamed() const
{
    struct stat held {};
    struct stat named {};
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && ::lstat(QFile::encodeName(m_folder).constData(), &named) == 0 &&
           S_ISDIR(named.st_mode) && SameFile(held, named);
}

SiteListing ListSite(const QString& sFolder, const std::function<bool(const QString& name)>& leaveOut)
{
    SiteListing out;
    out.folder = QDir::cleanPath(sFolder);
    out.leaveOut = leaveOut;
    Walk(out.folder, leaveOut, out);
    return out;
}

QStringList ChangedSinceListed(const SiteListing& listing)
{
    QStringList changed;
    for (const SiteListingEntry& e : listing.files) {
        struct stat st {};
        if (!StatOf(e.path, st)) {
            changed << e.path;
            continue;
        }
        const SiteListingEntry now = EntryOf(e.path, st);
        // The change time also catches an edit of equal size whose modification time was set back.
        if (now.size != e.size || now.modifiedNs != e.modifiedNs || now.changedNs != e.changedNs ||
            now.device != e.device || now.inode != e.inode)
            changed << e.path;
    }
    // Without a folder there is nothing to search for new files.
    if (listing.folder.isEmpty())
        return changed;
    QSet<QString> listed;
    for (const SiteListingEntry& e : listing.files)
        listed.insert(e.path);
    for (const SiteListingEntry& e : ListSite(listing.folder, listing.leaveOut).files)
        if (!listed.contains(e.path))
            changed << e.path;
    return changed;
}

// Gives the time in nanoseconds from which a change shows in the listed change times. A change
// time of exactly 10 s gives 12 s, one of 10.5 s adds nothing; 0 means no such wait.
int64_t ChangesShowFrom(const SiteListing& listing)
{
    constexpr int64_t kSecond = 1000000000;
    int64_t from = 0;
    for (const SiteListingEntry& e : listing.files) {
        // A change time in whole seconds is the mark of a file system that keeps no
        // finer ones (two seconds on some): a change within them leaves it as it is.
        if (e.changedNs % kSecond == 0)
            from = std::max(from, e.changedNs + 2 * kSecond);
    }
    return from;
}

void SetWholeSecondFileTimesForTests(bool bWholeSeconds)
{
    g_wholeSeconds.store(bWholeSeconds);
}
