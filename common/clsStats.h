#pragma once
// The result of a folder walk: clsStat holds the file count and byte total of one
// folder, clsStats the folders in the order they were added, with totals over all
// of them. Both programs use them (the output statistics window, the disc writer's
// project summary).
#include "platform/core/Collection.h"

#include <QString>
#include <cstdint>
#include <memory>

class clsStat {
public:
    int32_t FileCount() const { return mlFileCount; }
    void setFileCount(int32_t vData) { mlFileCount = vData; }
    double Bytes() const { return mdBytes; }
    void setBytes(double vData) { mdBytes = vData; }
    // Exact quotients of Bytes, neither rounded nor truncated.
    double KiloBytes() const { return mdBytes / 1024.0; }
    double MegaBytes() const { return mdBytes / 1048576.0; }
    double GigaBytes() const { return mdBytes / 1073741824.0; }
    const QString& Folder() const { return msFolder; }
    void setFolder(const QString& vData) { msFolder = vData; }

private:
    int32_t mlFileCount = 0;
    double mdBytes = 0;
    QString msFolder;
};

class clsStats {
public:
    using Items = Collection<std::shared_ptr<clsStat>>;

    // Appends a new item; one trailing "/" of Folder is removed.
    std::shared_ptr<clsStat> Add(const QString& Folder, double Bytes, int32_t FileCount);
    // The item at a 1-based position; error 9 outside 1..Count.
    std::shared_ptr<clsStat> Item(int32_t vntIndexKey) const;
    int32_t Count() const;
    int32_t FolderCount() const { return Count(); }
    // Removes the item at a 1-based position; error 9 outside 1..Count.
    void Remove(int32_t vntIndexKey);
    // The items in collection order (for range loops: begin()/end()).
    Items::const_iterator begin() const { return m_col.begin(); }
    Items::const_iterator end() const { return m_col.end(); }
    // The sum of the items' file counts; error 6 (overflow) beyond 2,147,483,647.
    int32_t FileCount() const;
    double Bytes() const;
    double KiloBytes() const { return Bytes() / 1024.0; }
    double MegaBytes() const { return Bytes() / 1048576.0; }
    double GigaBytes() const { return Bytes() / 1073741824.0; }

private:
    Items m_col;
};
