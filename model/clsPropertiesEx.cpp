/*
 * Keeps the records in a keyed collection and stores the key in each record too, so that walking
 * the set gives names as well as values.
 */
#include "model/clsPropertiesEx.h"

std::shared_ptr<clsPropertyEx> clsPropertiesEx::Add(const QString& Key, const Variant& Value)
{
    auto p = std::make_shared<clsPropertyEx>();
    p->setKey(Key);
    p->setValue(Value);
    m_items.Add(p, Key);
    return p;
}

int32_t clsPropertiesEx::Count() const
{
    return m_items.Count();
}

std::shared_ptr<clsPropertyEx> clsPropertiesEx::Item(const CollectionRef& vntIndexKey) const
{
    return m_items.Item(vntIndexKey);
}

bool clsPropertiesEx::Exists(const QString& Key) const
{
    return m_items.Exists(Key);
}
