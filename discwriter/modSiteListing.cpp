#include "discwriter/modSiteListing.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/stat.h>

namespace {

bool StatOf(const QString& path, struct stat& st)
{
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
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
        if (leaveOut && leaveOut(name))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        struct stat st {};
        if (!StatOf(path, st))
            continue;
        if (S_ISDIR(st.st_mode))
            Walk(path, leaveOut, out);
        else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
            out.files.push_back(EntryOf(path, st));
        else
            out.leftOff << path;
    }
}

} // namespace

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
        if (now.size != e.size || now.modifiedNs != e.modifiedNs || now.changedNs != e.changedNs ||
            now.device != e.device || now.inode != e.inode)
            changed << e.path;
    }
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
