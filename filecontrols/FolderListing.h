#pragma once
// Reading one folder for the folder list: the rows it shows (name, size, type, date
// and attribute texts, icon), the small-icon table by extension, and the texts of
// sizes, dates and attributes.
#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>

namespace pellory {

// Attribute bits as the list reads them.
enum EItemAttr : int32_t { kAttrReadOnly = 1, kAttrHidden = 2, kAttrSystem = 4, kAttrFolder = 16, kAttrArchive = 32 };

// The small icons of the folder list, numbered from 1 as the list addresses them.
enum EFolderIcon : int32_t {
    kIconFolder = 1,
    kIconUnknown,
    kIconJpg,
    kIconBmp,
    kIconGif,
    kIconPic,
    kIconLjp,
    kIconPcx,
    kIconPng,
    kIconPpm,
    kIconTga,
    kIconTif,
    kIconWpg,
    kIconCount = kIconWpg
};

struct FolderRow {
    QString text;     // a folder: one blank and the name; a file: the name
    QString sizeText; // a folder: one blank
    QString type;     // "Folder", "Image File" or "File"
    QString dateText;
    QString attrText;
    int32_t icon = kIconUnknown;
    int32_t attributes = 0;
    bool isFolder = false;
    int64_t size = 0;
    QDateTime modified; // local time
};

// The extension key of a name: from its last point, in upper case, padded with
// blanks to four characters; ". " for a name without a point.
QString ExtensionKey(const QString& name);
// The small icon and the type text for a file name.
int32_t IconForFile(const QString& name);
QString TypeForIcon(int32_t icon);
// The key of a small icon ("UNKNOWN", "JPG", ...); empty for the folder icon.
QString IconKey(int32_t icon);

// "###,###,##0KB" of the size in whole kilobytes, in the current locale.
QString SizeText(int64_t bytes);
// The local date and time as "Short Date" and "Medium Time" (12-hour hours and
// minutes with the AM/PM designator) of the current locale.
QString DateText(const QDateTime& local);
// One blank, then R, H, S and A for the bits present.
QString AttrText(int32_t attributes);

// The row of a folder named name, last written at modified (local time).
FolderRow FolderRowOf(const QString& name, const QDateTime& modified, int32_t attributes);

// Whether an extension passes a filter (a run of extensions, or "*.*"): the
// extension key found anywhere in the filter, letter case ignored.
bool ExtensionPasses(const QString& name, const QString& upperFilter);

// The rows of a folder, in the order the folder is read: entries with an excluded
// attribute are left out, files must pass the filter, and empty files are listed
// only with includeZeroLength or the filter "*.*". A folder that cannot be read
// raises its file error (76 missing, 71 not ready, 70 refused ...).
QList<FolderRow> ReadFolderRows(const QString& folder, const QString& upperFilter, int32_t exclusionMask,
                                bool includeZeroLength);

} // namespace pellory
