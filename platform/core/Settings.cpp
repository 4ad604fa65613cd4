#include "platform/core/Settings.h"

#include "platform/core/NumberedError.h"
#include "platform/core/RegularFile.h"

namespace platform {

namespace {
// QSettings takes "/" and "\" in a name for structure: in a stored name they, and
// the escape's own "%", are written as %2F, %5C and %25.
QString escapeName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'%')
            out += QLatin1String("%25");
        else if (c == u'/')
            out += QLatin1String("%2F");
        else if (c == u'\\')
            out += QLatin1String("%5C");
        else
            out += c;
    }
    return out;
}

QString unescapeName(const QString& stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QStringView code = QStringView(stored).mid(i + 1, 2);
        if (stored[i] == u'%' && code.size() == 2) {
            if (code == QLatin1String("25")) {
                out += u'%';
                i += 2;
                continue;
            }
            if (code.compare(QLatin1String("2F"), Qt::CaseInsensitive) == 0) {
                out += u'/';
                i += 2;
                continue;
            }
            if (code.compare(QLatin1String("5C"), Qt::CaseInsensitive) == 0) {
                out += u'\\';
                i += 2;
                continue;
            }
        }
        out += stored[i];
    }
    return out;
}

// The folder ("<folder>/") in which QSettings keeps the files of a scope, as it
// names them: the folder of the file of a store kept under a name of our own. The
// folders stay what they were at QSettings' first use, and so are asked once.
QString settingsFolder(QSettings::Scope scope)
{
    static const auto folderOf = [](QSettings::Scope s) {
        const QString probe =
            QSettings(QSettings::NativeFormat, s, QStringLiteral("tessaly-settings-folder")).fileName();
        return probe.left(probe.lastIndexOf(u'/') + 1);
    };
    static const QString user = folderOf(QSettings::UserScope);
    static const QString system = folderOf(QSettings::SystemScope);
    return scope == QSettings::UserScope ? user : system;
}

// The sub-sections a section names ("\" between them), each as it is stored.
QStringList sectionParts(const QString& section)
{
    QStringList parts = section.split(u'\\', Qt::SkipEmptyParts);
    for (QString& p : parts)
        p = escapeName(p);
    return parts;
}

// The stored name among `names` of the wanted (stored) name: the same spelling
// first, else the same without case.
QString findIn(const QStringList& names, const QString& wanted)
{
    for (const QString& n : names)
        if (n == wanted)
            return n;
    const QString plain = unescapeName(wanted);
    for (const QString& n : names)
        if (unescapeName(n).compare(plain, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}
} // namespace

SettingsStore::SettingsStore(QString organization, QString application, QSettings::Scope scope)
    : m_organization(std::move(organization)), m_application(std::move(application)), m_scope(scope)
{}

QStringList SettingsStore::Files() const
{
    // Without an organization the application names the file itself.
    const QString org = m_organization.isEmpty() ? m_application : m_organization;
    const QString app = m_organization.isEmpty() ? QString() : m_application;
    QStringList folders;
    if (m_scope == QSettings::UserScope)
        folders << settingsFolder(QSettings::UserScope);
    folders << settingsFolder(QSettings::SystemScope);
    QStringList files;
    for (const QString& folder : folders) {
        if (!app.isEmpty())
            files << folder + org + u'/' + app + QStringLiteral(".conf");
        files << folder + org + QStringLiteral(".conf");
    }
    return files;
}

std::unique_ptr<QSettings> SettingsStore::Open() const
{
    // QSettings opens its files itself, waiting on a FIFO and reading a device
    // without end: each is refused before it is let at them.
    for (const QString& file : Files())
        CheckRegularFile(file);
    // Without an organization, the application names the file itself
    // ("<application>.conf" in the config folder).
    if (m_organization.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, m_scope, m_application);
    return std::make_unique<QSettings>(QSettings::NativeFormat, m_scope, m_organization, m_application);
}

QString SettingsStore::FileName() const
{
    return Files().front();
}

std::unique_ptr<QSettings> SettingsStore::OpenToRead() const
{
    try {
        return Open();
    } catch (const NumberedError&) {
        return nullptr;
    }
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
    return findIn(s.childKeys(), escapeName(key));
}

void SettingsStore::Commit(QSettings& s) const
{
    s.sync();
    if (s.status() != QSettings::NoError)
        RaiseError(70);
}

QString SettingsStore::Get(const QString& section, const QString& key, const QString& defaultValue) const
{
    auto s = OpenToRead();
    if (!s)
        return defaultValue;
    const Located loc = FindSection(*s, section);
    if (!loc.found || key.isEmpty())
        return defaultValue;
    s->beginGroup(loc.group);
    const QString k = FindKey(*s, key);
    return k.isEmpty() ? defaultValue : s->value(k).toString();
}

bool SettingsStore::Contains(const QString& section, const QString& key) const
{
    auto s = OpenToRead();
    if (!s)
        return false;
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
    s->setValue(k.isEmpty() ? escapeName(key) : k, value);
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
    auto s = OpenToRead();
    if (!s)
        return out;
    const Located loc = FindSection(*s, section);
    if (!loc.found)
        return out;
    s->beginGroup(loc.group);
    for (const QString& k : s->childKeys())
        out.emplace_back(unescapeName(k), s->value(k).toString());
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

} // namespace platform
