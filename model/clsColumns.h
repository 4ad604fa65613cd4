#pragma once
// The columns of one column format of the project index, in column order. A set
// never holds two columns of one type after it is loaded: a stored set that does
// is replaced by the format's built-in columns.
#include "model/clsColumn.h"
#include "platform/core/Collection.h"

#include <cstdint>
#include <memory>

class clsColumns : public abiSettingsLevel {
public:
    using Items = Collection<std::shared_ptr<clsColumn>>;

    // The column at a position (1 to Count); 9 outside.
    std::shared_ptr<clsColumn> Item(const CollectionRef& vntIndexKey) const { return m_items.Item(vntIndexKey); }
    int32_t Count() const { return m_items.Count(); }
    void Remove(const CollectionRef& vntIndexKey) { m_items.Remove(vntIndexKey); }
    // The columns in order.
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }
    // Stores the format and appends the format's columns (2, 3 or 4; none for any
    // other value). Columns already there stay: a second call appends more.
    void Initialize(int32_t eColumnFmt);
    // Replaces the stored format; the columns keep theirs.
    void setColumnFmt(int32_t v) { m_columnFmt = v; }

    // Library-internal: read and written in every mode, each column one level
    // down at its position.
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

private:
    void AddColumn(int32_t columnNum);
    void ReadColumns(abiPropertyIO& store, int32_t mode);
    void CheckColumnTypes(int32_t mode);

    int32_t m_columnFmt = 0;
    Items m_items;
};
