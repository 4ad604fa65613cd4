/*
 * Keeps one entry for each folder added and sums the totals afresh at every call. Add and Item
 * hand out the stored entry itself, so a later change to it shows in the totals.
 */
#include "common/clsStats.h"

#include "platform/core/NumberedError.h"

#include <limits>

std::shared_ptr<clsStat> clsStats::Add(const QString& Folder, double Bytes, int32_t FileCount)
{
    QString folder = Folder;
    // A lone "/" thus becomes an empty name.
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    auto item = std::make_shared<clsStat>();
    item->setFolder(folder);
    item->setBytes(Bytes);
    item->setFileCount(FileCount);
    m_col.Add(item);
    return item;
}

std::shared_ptr<clsStat> clsStats::Item(int32_t vntIndexKey) const
{
    return m_col.Item(vntIndexKey);
}

int32_t clsStats::Count() const
{
    return m_col.Count();
}

void clsStats::Remove(int32_t vntIndexKey)
{
    m_col.Remove(vntIndexKey);
}

int32_t clsStats::FileCount() const
{
    int64_t total = 0;
    for (const auto& item : m_col) {
        total += item->FileCount();
        // Checked after each item, so the 64-bit sum cannot run away and the cast at the end keeps
        // its value.
        if (total > std::numeric_limits<int32_t>::max() || total < std::numeric_limits<int32_t>::min())
            RaiseError(6);
    }
    return static_cast<int32_t>(total);
}

double clsStats::Bytes() const
{
    double total = 0;
    for (const auto& item : m_col)
        total += item->Bytes();
    return total;
}
