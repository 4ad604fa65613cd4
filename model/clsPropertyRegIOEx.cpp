/*
 * Turns each property into one setting under the application name and section held by the object.
 * Reads swallow numbered errors and fall back to the default, whereas writes let them reach the
 * caller, so a failed load goes on quietly but a failed save is noticed.
 */
#include "model/clsPropertyRegIOEx.h"

#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"

void clsPropertyRegIOEx::setAppName(const QString& value)
{
    m_appName = value.trimmed();
}
void clsPropertyRegIOEx::setSection(const QString& value)
{
    m_section = value.trimmed();
}
QString clsPropertyRegIOEx::Section() const
{
    return m_section;
}

Variant clsPropertyRegIOEx::ReadProperty(const QString& Name, const Variant& Default, int32_t*)
{
    try {
        // The error raised here goes no further than the catch below, which hands back the default
        // with its own type.
        if (m_appName.isEmpty() || m_section.isEmpty() || Name.isEmpty())
            RaiseError(5);
        return Variant(platform::GetSetting(m_appName, m_section, Name, Default.ToString()));
    } catch (const NumberedError&) {
        return Default;
    }
}

void clsPropertyRegIOEx::WriteProperty(const QString& Name, const Variant& Value, const Variant&)
{
    if (m_appName.isEmpty())
        RaiseError(5);
    platform::SaveSetting(m_appName, m_section, Name, Value.ToString());
}

std::shared_ptr<abiPropertyIO> clsPropertyRegIOEx::NewLevel(const QString& Name)
{
    auto store = std::make_shared<clsPropertyRegIOEx>();
    store->m_appName = m_appName;
    // The child gets the same application name and a section trimmed after joining.
    store->setSection(m_section + Name);
    return store;
}

QString clsPropertyRegIOEx::ClassName() const
{
    return QStringLiteral("clsPropertyRegIOEx");
}
