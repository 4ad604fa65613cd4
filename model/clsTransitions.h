#pragma once
// The slide show's ordered list of transitions. Its built-in default is one
// "Fade" entry; it has user defaults of its own and is saved one level below the
// slide show ("TN"). Only the count, names and filter texts are saved: keys and
// tags are not, and entries read back are unkeyed.
#include "model/clsSettingsObject.h"
#include "model/clsTransition.h"
#include "platform/core/Collection.h"

#include <QString>
#include <cstdint>
#include <memory>

class clsTransitions : public clsSettingsObject {
public:
    using Items = Collection<std::shared_ptr<clsTransition>>;

    clsTransitions();

    // Adds an entry at the end, under Key when Key is not blank (a key already in
    // the list, any case, raises 457 and adds nothing), otherwise unkeyed.
    std::shared_ptr<clsTransition> Add(const QString& Name, const QString& Tran, const QString& Key = {});
    // ResetDefaults and SaveAsDefaults come from clsSettingsObject.
    // A position from 1 or a key; 9 or 5 when there is none.
    std::shared_ptr<clsTransition> Item(const CollectionRef& vntIndexKey) const { return m_items.Item(vntIndexKey); }
    int32_t Count() const { return m_items.Count(); }
    void Remove(const CollectionRef& vntIndexKey) { m_items.Remove(vntIndexKey); }
    // Removes every entry; never fails.
    void Clear();
    // The entries in list order.
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

    // The default entry: the built-in defaults give it, and so do user defaults that hold no saved list.
    static QString DefaultName() { return QStringLiteral("Fade"); }
    static QString DefaultTran()
    {
        return QStringLiteral("progid:DXImageTransform.Microsoft.Fade(duration=1,overlap=1.0)");
    }

    // Library-internal. Every read rebuilds the list; a read of defaults from a store that
    // holds no saved count gives the built-in "Fade" entry.
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

protected:
    QString FullSection() const override { return QStringLiteral("PSSTN"); }

private:
    Items m_items;
};
