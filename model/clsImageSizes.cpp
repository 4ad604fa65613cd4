/*
 * Creates the numbered presets with their defaults and passes reading and writing on to them as
 * levels of one collection.
 */
#include "model/clsImageSizes.h"

#include "model/clsPageSettings.h"

clsImageSizes::clsImageSizes()
{
    const char* names[] = {"FullSize", "Large", "Medium", "Small"};
    for (int32_t n = 1; n <= 4; ++n)
        Add(QString::fromLatin1(names[n - 1]), n)->InitDefaults();
}

std::shared_ptr<clsImageSize> clsImageSizes::Add(const QString& Key, int32_t Index)
{
    auto size = std::make_shared<clsImageSize>();
    size->setKey(Key);
    // The number is set before the constructor calls InitDefaults, because clsImageSize::ReadImpl
    // picks its defaults by it. Add does not compare Index with the position the preset gets.
    size->SetImageSizeIdx(Index);
    m_items.Add(size, Key);
    return size;
}

std::shared_ptr<clsImageSize> clsImageSizes::Item(int32_t Index) const
{
    return m_items.Item(Index);
}
int32_t clsImageSizes::Count() const
{
    return m_items.Count();
}
void clsImageSizes::Remove(const CollectionRef& vntIndexKey)
{
    m_items.Remove(vntIndexKey);
}

void clsImageSizes::ReadImpl(abiPropertyIO& store, int32_t mode)
{
    ReadLevels(m_items, store, mode);
}

void clsImageSizes::WriteImpl(abiPropertyIO& store, int32_t mode)
{
    WriteLevels(m_items, store, mode);
}
