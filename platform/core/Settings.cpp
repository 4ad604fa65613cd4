#include "platform/core/Settings.h"

#include "platform/core/NumberedError.h"


namespace platform {

namespace {
QStringList sectionParts(const QString& section)
{
    QString s = section;
    s.replace(u'\\', u'/');
    return s.split(u'/', Qt::SkipEmptyParts);
}

QString findIn(const QStringList& names, const QString& wanted)
{
    for (const QString& n : names)
        if (n == wanted)
            return n;
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}
}

SettingsStore::SettingsStore(QString organization, QString application, QSettings::Scope scope)
    : m_organization(std::move(organization)), m_application(std::move(application)), m_scope(scope)
{
}

std::unique_ptr<QSettings> SettingsStore::Open() const
{
    // Without an organization, the application names the file itself
    // ("<application>.conf" in the config folder).
    if (m_organization.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, m_scope, m_application);
    return std::make_unique<QSettings>(QSettings::NativeFormat, m_scope, m_organization, m_application);
}

QString SettingsStore::FileName() const
{
    return Open()->fileName();
}

SettingsStore::Located SettingsStore::FindSection(QSettings& s, const QString& section) const
{
    const QStringList parts = sectionParts(section);
    Located loc;
    if (parts.isEmpty())
        return loc;
    QStringList stored;
    bool found = true;
    for (const QString& part : parts) {
        const QString name = found ? findIn(s.childGroups(), part) : QString();
        if (name.isEmpty())
            found = false;
        stored << (found ? name : part);
        s.beginGroup(found ? name : part);
    }
    for (qsizetype i = 0; i < parts.size(); ++i)
        s.endGroup();
    loc.group = stored.join(u'/');
    loc.found = found;
    return loc;
}

QString SettingsStore::FindKey(QSettings& s, const QString& key)
{
    return findIn(s.childKeys(), key);
}

void SettingsStore::Commit(QSettings& s) const
{
    s.sync();
    if (s.status() != QSettings::NoError)
        RaiseError(70);
}

QString SettingsStore::Get(const QString& section, const QString& key, const QString& defaultValue) const
{
    auto s = Open();
    const Located loc = FindSection(*s, section);
    if (!loc.found || key.isEmpty())
        return defaultValue;
    s->beginGroup(loc.group);
    const QString k = FindKey(*s, key);
    return k.isEmpty() ? defaultValue : s->value(k).toString();
}

bool SettingsStore::Contains(const QString& section, const QString& key) const
{
    auto s = Open();
    const Located loc = FindSection(*s, section);
    if (!loc.found || key.isEmpty())
        return false;
    s->beginGroup(loc.group);
    return !FindKey(*s, key).isEmpty();
}

void SettingsStore::Save(const QString& section, const QString& key, const QString& value) const
{
    if (m_application.isEmpty() || sectionParts(section).isEmpty() || key.isEmpty())
        RaiseError(5);
    auto s = Open();
    const Located loc = FindSection(*s, section);
    s->beginGroup(loc.group);
    const QString k = FindKey(*s, key);
    s->setValue(k.isEmpty() ? key : k, value);
    s->endGroup();
    Commit(*s);
}

void SettingsStore::Delete(const QString& section, const QString& key) const
{
    auto s = Open();
    const Located loc = FindSection(*s, section);
    if (!loc.found)
        RaiseError(5);
    if (key.isEmpty()) {
        s->remove(loc.group);
    } else {
        s->beginGroup(loc.group);
        const QString k = FindKey(*s, key);
        if (k.isEmpty())
            RaiseError(5);
        s->remove(k);
        s->endGroup();
    }
    Commit(*s);
}

SettingPairs SettingsStore::GetAll(const QString& section) const
{
    SettingPairs out;
    auto s = Open();
    const Located loc = FindSection(*s, section);
    if (!loc.found)
        return out;
    s->beginGroup(loc.group);
    for (const QString& k : s->childKeys())
        out.emplace_back(k, s->value(k).toString());
    return out;
}

QString GetSetting(const QString& appName, const QString& section, const QString& key, const QString& defaultValue)
{
    return SettingsStore({}, appName).Get(section, key, defaultValue);
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value)
{
    SettingsStore({}, appName).Save(section, key, value);
}

void DeleteSetting(const QString& appName, const QString& section, const QString& key)
{
    SettingsStore({}, appName).Delete(section, key);
}

SettingPairs GetAllSettings(const QString& appName, const QString& section)
{
    return SettingsStore({}, appName).GetAll(section);
}

}
