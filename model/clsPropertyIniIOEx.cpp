/*
 * Passes each call straight to one INI file, so nothing is cached and an object holds only a file
 * name and a section. Both must be set before the first read or write, since they decide where a
 * call lands.
 */
#include "model/clsPropertyIniIOEx.h"

#include "model/modUtilityCode.h"
#include "platform/core/NumberedError.h"

QString clsPropertyIniIOEx::Filename() const
{
    return m_filename;
}
void clsPropertyIniIOEx::setFilename(const QString& value)
{
    m_filename = value;
}
void clsPropertyIniIOEx::setSection(const QString& value)
{
    m_section = value.trimmed();
}
QString clsPropertyIniIOEx::Section() const
{
    return m_section;
}

// The type output is left untouched, so a caller can't learn the value's type here.
Variant clsPropertyIniIOEx::ReadProperty(const QString& Name, const Variant& Default, int32_t*)
{
    try {
        return Variant(modUtilityCode::IniReadString(m_section, Name, m_filename, Default.ToString()));
    } catch (const NumberedError&) {
        return Default;
    }
}

void clsPropertyIniIOEx::WriteProperty(const QString& Name, const Variant& Value, const Variant&)
{
    // The default is ignored: a value equal to it is still written.
    modUtilityCode::IniWriteString(m_section, Name, Value.ToString(), m_filename);
}

std::shared_ptr<abiPropertyIO> clsPropertyIniIOEx::NewLevel(const QString& Name)
{
    auto store = std::make_shared<clsPropertyIniIOEx>();
    store->m_filename = m_filename;
    // Names are joined without a separator: "P" and "SS" give "PSS".
    store->setSection(m_section + Name);
    return store;
}

QString clsPropertyIniIOEx::ClassName() const
{
    return QStringLiteral("clsPropertyIniIOEx");
}
