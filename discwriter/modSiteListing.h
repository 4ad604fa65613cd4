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

// Walks the folder and all it holds, less any file or folder whose name (without
// folder) leaveOut answers True for (a folder with all it holds).
SiteListing ListSite(const QString& sFolder, const std::function<bool(const QString& name)>& leaveOut = {});

// The listed files that are no longer as listed (another size, write or change time,
// replaced or gone), in the order of the listing, then the files the folder has gained
// since (one made while the image was filled may be on the disc, unlisted). The change
// time catches a file written in place by a program that puts its write time back.
QStringList ChangedSinceListed(const SiteListing& listing);
