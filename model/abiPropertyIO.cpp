/*
 * Supplies the do-nothing base store, the typed reads on top of any store, and the choice of store
 * for defaults. The typed reads share one path: the store is asked for a Variant, which is then
 * converted, and a failed conversion falls back to the caller's default. DefaultsSource and
 * UserDefaultsTarget return a store already set to its section, and SubLevel steps down from
 * there.
 */
#include "model/abiPropertyIO.h"

#include "model/clsPropertyDefIOEx.h"
#include "model/clsPropertyIniIOEx.h"
#include "model/clsStartUp.h"
#include "platform/core/NumberedError.h"
#include "tools/clsFileTool.h"

void abiPropertyIO::setSection(const QString&)
{}
QString abiPropertyIO::Section() const
{
    return {};
}
// Default is not handed back here, so a typed read over this base converts an empty Variant.
Variant abiPropertyIO::ReadProperty(const QString&, const Variant&, int32_t*)
{
    return {};
}
void abiPropertyIO::WriteProperty(const QString&, const Variant&, const Variant&)
{}
std::shared_ptr<abiPropertyIO> abiPropertyIO::NewLevel(const QString&)
{
    return nullptr;
}
QString abiPropertyIO::ClassName() const
{
    return QStringLiteral("abiPropertyIO");
}

namespace modPropertyIO {

namespace {
// Reads one value and converts it; a conversion error (type mismatch, overflow,
// Null) gives the default.
template <class T, class Convert>
T readAs(abiPropertyIO& io, const QString& name, const T& def, const Variant& defVariant, Convert convert)
{
    // Kept outside the try: an error raised by the store itself reaches the caller, and only
    // conversion errors turn into the default. The default is passed in two forms, as a Variant
    // for the store and as T for the fallback.
    const Variant v = io.ReadProperty(name, defVariant);
    try {
        return convert(v);
    } catch (const NumberedError&) {
        return def;
    }
}
} // namespace

bool ReadBoolean(abiPropertyIO& io, const QString& name, bool def)
{
    return readAs(io, name, def, Variant(def), [](const Variant& v) { return v.ToBoolean(); });
}

// The field holds at most 32767, so a stored 40000 overflows in the conversion and gives def.
int16_t ReadInteger(abiPropertyIO& io, const QString& name, int16_t def)
{
    return readAs(io, name, def, Variant(def), [](const Variant& v) { return v.ToInteger(); });
}

int32_t ReadLong(abiPropertyIO& io, const QString& name, int32_t def)
{
    return readAs(io, name, def, Variant(def), [](const Variant& v) { return v.ToLong(); });
}

float ReadSingle(abiPropertyIO& io, const QString& name, float def)
{
    return readAs(io, name, def, Variant(def), [](const Variant& v) { return v.ToSingle(); });
}

double ReadDouble(abiPropertyIO& io, const QString& name, double def)
{
    return readAs(io, name, def, Variant(def), [](const Variant& v) { return v.ToDouble(); });
}

QString ReadString(abiPropertyIO& io, const QString& name, const QString& def)
{
    return readAs(io, name, def, Variant(def), [](const Variant& v) { return v.ToString(); });
}

QDateTime ReadDate(abiPropertyIO& io, const QString& name, const QDateTime& def)
{
    return readAs(io, name, def, Variant::FromDateTime(def), [](const Variant& v) { return v.ToDateTime(); });
}

QString ReadNumberText(abiPropertyIO& io, const QString& name, const Variant& def)
{
    // Converted before the read and outside its try, so a default that has no text form raises to
    // the caller even if the stored value is fine.
    const QString defText = def.ToString();
    return readAs(io, name, defText, def, [](const Variant& v) { return v.ToString(); });
}

std::shared_ptr<abiPropertyIO> SubLevel(abiPropertyIO& store, const QString& name)
{
    auto level = store.NewLevel(name);
    // Callers may dereference the result without a test, as clsCatalog does for its column sets.
    if (!level)
        RaiseError(91);
    return level;
}

std::shared_ptr<abiPropertyIO> DefaultsSource(bool bOriginal, const QString& section)
{
    std::shared_ptr<abiPropertyIO> store;
    const QString file = clsStartUp().UserDefaultsFilename();
    // bOriginal is tested first, so the file has no influence on a request for the built-in
    // values. An empty name counts as no file.
    if (!bOriginal && !file.isEmpty() && clsFileTool::instance().FileExists(file)) {
        auto ini = std::make_shared<clsPropertyIniIOEx>();
        ini->setFilename(file);
        store = ini;
    } else {
        store = std::make_shared<clsPropertyDefIOEx>();
    }
    // Set for both kinds of store, so callers read the same keys whichever one they got.
    store->setSection(section);
    return store;
}

std::shared_ptr<abiPropertyIO> UserDefaultsTarget(const QString& section)
{
    // No check that the file exists, unlike DefaultsSource, since the first save has to be able to
    // name a new file.
    auto ini = std::make_shared<clsPropertyIniIOEx>();
    ini->setFilename(clsStartUp().UserDefaultsFilename());
    ini->setSection(section);
    return ini;
}

} // namespace modPropertyIO
