#pragma once
// The four image-size presets of a project, created in number order: "FullSize"
// (1), "Large" (2), "Medium" (3), "Small" (4).
#include "model/clsImageSize.h"
#include "platform/core/Collection.h"

#include <memory>

class clsImageSizes : public abiSettingsLevel {
public:
    using Items = Collection<std::shared_ptr<clsImageSize>>;

    clsImageSizes();

    std::shared_ptr<clsImageSize> Add(const QString& Key, int32_t Index);
    // The preset at a position (1-based), which is its number.
    std::shared_ptr<clsImageSize> Item(int32_t Index) const;
    int32_t Count() const;
    void Remove(const CollectionRef& vntIndexKey);
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

    // Library-internal: each preset at the level of its position.
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

private:
    Items m_items;
};
