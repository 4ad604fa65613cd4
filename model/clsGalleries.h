#pragma once
// The three thumbnail galleries of a project: "HR" (1), "MR" (2), "LR" (3).
#include "model/clsGallery.h"
#include "platform/core/Collection.h"

#include <memory>

class clsGalleries : public abiSettingsLevel {
public:
    using Items = Collection<std::shared_ptr<clsGallery>>;

    clsGalleries();

    // By position (1-3) or key ("HR", "MR", "LR", any case).
    std::shared_ptr<clsGallery> Item(const CollectionRef& vntIndexKey) const { return m_items.Item(vntIndexKey); }
    int32_t Count() const { return m_items.Count(); }
    void Remove(const CollectionRef& vntIndexKey) { m_items.Remove(vntIndexKey); }
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

    // Library-internal: each gallery at the level of its position.
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

private:
    Items m_items;
};
