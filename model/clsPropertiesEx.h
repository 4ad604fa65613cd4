#pragma once
// An ordered set of key/value records: order is the order of Add, keys are unique
// and compared without case.
#include "model/clsPropertyEx.h"
#include "platform/core/Collection.h"

#include <memory>

class clsPropertiesEx {
public:
    using Items = Collection<std::shared_ptr<clsPropertyEx>>;

    // Adds a record at the end; a key already present raises 457 and leaves the set unchanged.
    std::shared_ptr<clsPropertyEx> Add(const QString& Key, const Variant& Value);
    int32_t Count() const;
    // The record at a position (from 1) or under a key; 9 or 5 when there is none.
    std::shared_ptr<clsPropertyEx> Item(const CollectionRef& vntIndexKey) const;
    bool Exists(const QString& Key) const;

    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

private:
    Items m_items;
};
