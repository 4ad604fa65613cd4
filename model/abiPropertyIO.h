#pragma once
// The settings reader/writer through which every settings object of the model
// takes its defaults and is saved into and loaded from a project: values under a
// current section (a chain of level codes) and a name. The interface itself is
// creatable and does nothing: its section reads as empty, a read gives an empty
// value and NewLevel gives no store.
#include "platform/core/Variant.h"

#include <QString>
#include <cstdint>
#include <memory>

class abiPropertyIO {
public:
    virtual ~abiPropertyIO() = default;

    virtual void setSection(const QString& value);
    virtual QString Section() const;
    // The value stored under the section and Name, or what the store gives for an
    // absent value. eVarType is reserved: no store reads or changes it.
    virtual Variant ReadProperty(const QString& Name, const Variant& Default, int32_t* eVarType = nullptr);
    // Stores Value under the section and Name; Default is ignored by every store.
    virtual void WriteProperty(const QString& Name, const Variant& Value, const Variant& Default = {});
    // A new store of the same kind on the same backing whose section is this
    // store's section followed directly by Name; this store is not changed.
    virtual std::shared_ptr<abiPropertyIO> NewLevel(const QString& Name);

    // The store's class name (readers that must know whether they read the
    // built-in defaults compare it with "clsPropertyDefIOEx", without case).
    virtual QString ClassName() const;
};

// The modes in which a settings object is read or written (compared for equality).
enum eSettingsModes : int32_t {
    enuModeNewProject = 1,  // just created: per-project fields take their new-project values
    enuModeProject = 2,     // the whole project is read or written
    enuModeOwnDefaults = 4, // this object's defaults are reset or saved
    enuModeAllDefaults = 8, // the whole tree's defaults are reset or saved
};

// Typed reads: the value under Name converted to the field's type. A value that
// cannot be converted (a hand-edited "abc" for a Boolean key) takes the default
// passed for that key alone, so one bad entry never spoils the keys after it.
namespace modPropertyIO {
bool ReadBoolean(abiPropertyIO& io, const QString& name, bool def);
int16_t ReadInteger(abiPropertyIO& io, const QString& name, int16_t def);
int32_t ReadLong(abiPropertyIO& io, const QString& name, int32_t def);
float ReadSingle(abiPropertyIO& io, const QString& name, float def);
double ReadDouble(abiPropertyIO& io, const QString& name, double def);
QString ReadString(abiPropertyIO& io, const QString& name, const QString& def);
QDateTime ReadDate(abiPropertyIO& io, const QString& name, const QDateTime& def);
// A text field whose default may be given as a number (a box width): the value
// read as text, the default's text form when it cannot be converted.
QString ReadNumberText(abiPropertyIO& io, const QString& name, const Variant& def);

// The store one level below `store` (NewLevel); raises 91 (object not set) for a
// store that gives none.
std::shared_ptr<abiPropertyIO> SubLevel(abiPropertyIO& store, const QString& name);

// The store the settings-object pattern reads defaults from: the built-in defaults
// when bOriginal is True; otherwise the user-defaults file when it exists, else
// the built-in defaults. Its section is set to `section`.
std::shared_ptr<abiPropertyIO> DefaultsSource(bool bOriginal, const QString& section);
// The user-defaults file (whether or not it exists yet), at `section`.
std::shared_ptr<abiPropertyIO> UserDefaultsTarget(const QString& section);
} // namespace modPropertyIO
