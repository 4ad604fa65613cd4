#pragma once
// What a burn takes from a site, listed before the image is made and looked at again
// once the disc is written: a file that changed meanwhile is on the disc as neither
// its old nor its new self.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

struct SiteListingEntry {
    QString path;
    int64_t size = 0;
    int64_t modifiedNs = 0; // last write, nanoseconds since 1970
    int64_t changedNs = 0;  // last change of any kind: unlike the write time, no program can set it back
    uint64_t device = 0;    // with the inode, the file itself: a file put in its place is another
    uint64_t inode = 0;
};

struct SiteListing {
    std::vector<SiteListingEntry> files; // files and links, never followed
    QStringList leftOff;                 // pipes, sockets and devices: they stay off the disc
    QString folder;                      // what was listed, and what was left out of it
    std::function<bool(const QString& name)> leaveOut;
};

// The site's folder held open for a burn. It is opened without following a link and
// checked as the build checks its output root (a real folder strictly inside the
// folder that holds it), and then listed and read through ReadPath(): the folder held
// itself, so that a link or another folder put at its name afterwards is never read.
class SiteFolder {
public:
    explicit SiteFolder(const QString& sFolder);
    ~SiteFolder();
    SiteFolder(const SiteFolder&) = delete;
    SiteFolder& operator=(const SiteFolder&) = delete;

    // False when the folder is missing, a link, or no real folder inside its holder.
    bool IsOpen() const { return m_fd >= 0; }
    // The path through which the folder held is read ("/proc/self/fd/<n>"; its own
    // name where the system offers no such path).
    const QString& ReadPath() const { return m_read; }
    // A path below ReadPath() as the user knows it: below the site's folder.
    QString Shown(const QString& sPath) const;
    // Whether the folder is read by its name (the system offers no path to the folder
    // held), and so whether StillNamed() must vouch for what was read.
    bool ReadsByName() const { return m_fd >= 0 && m_read == m_folder; }
    // True while the site's name still names the folder held.
    bool StillNamed() const;

private:
    int m_fd = -1;
    QString m_folder;
    QString m_read;
};

// Walks the folder and all it holds, less any file or folder whose name (without
// folder) leaveOut answers True for (a folder with all it holds).
SiteListing ListSite(const QString& sFolder, const std::function<bool(const QString& name)>& leaveOut = {});

// The listed files that are no longer as listed (another size, write or change time,
// replaced or gone), in the order of the listing, then the files the folder has gained
// since (one made while the image was filled may be on the disc, unlisted). The change
// time catches a file written in place by a program that puts its write time back.
QStringList ChangedSinceListed(const SiteListing& listing);

// The time (nanoseconds since 1970) from which a change of any listed file is sure to
// show in its change time: on a file system that keeps whole seconds (or two), a file
// changed again within the second of its listed change keeps that time, so the
// files are read only once that second has passed. 0 when the times tell at once.
int64_t ChangesShowFrom(const SiteListing& listing);

// For tests: the file times the listing and the check see, cut to whole seconds as
// a file system of one-second times keeps them.
void SetWholeSecondFileTimesForTests(bool bWholeSeconds);
