#pragma once
// The per-user settings store (application, section, key, text value), kept in
// QSettings' native format: one file per application under the user's config
// folder, one group per section. Sections and keys are found without case, as
// the registry found them; a new one keeps the spelling it was first saved with.
// A "\" in a section names a sub-section; every other character of a section or
// key, "/" included, is kept as it is. A store whose file (or a file it falls back
// on) is no regular file (a FIFO, a device), or one of more than 16 MB, is never
// opened: it reads as empty, and a change to it is refused with error 75 (7 for
// the large file), leaving nothing beside it.
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

using SettingPairs = std::vector<std::pair<QString, QString>>;

// One store: QSettings(organization, application) in the given scope. An empty
// organization keeps the file directly in the config folder ("<application>.conf").
class SettingsStore {
public:
    SettingsStore(QString organization, QString application, QSettings::Scope scope = QSettings::UserScope);

    // The value of a key, or `defaultValue` when the section or key is missing.
    QString Get(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Whether the key is there.
    bool Contains(const QString& section, const QString& key) const;
    // Saves a value (creating the section and key); raises 5 for an empty section or
    // key, 75 or 7 for a store that is never opened (above) and 70 when the store
    // cannot be written.
    void Save(const QString& section, const QString& key, const QString& value) const;
    // Deletes one key, or the whole section when `key` is empty; raises 5 when the
    // section or key is not there.
    void Delete(const QString& section, const QString& key = {}) const;
    // All keys of a section with their values (empty when there is no such section).
    SettingPairs GetAll(const QString& section) const;
    // The file that holds the store (found without opening it).
    QString FileName() const;

private:
    struct Located {
        QString group; // the stored spelling of the section path ("a/b")
        bool found = false;
    };
    Located FindSection(QSettings& s, const QString& section) const;
    static QString FindKey(QSettings& s, const QString& key);
    // The store's files as QSettings reads them, its own first.
    QStringList Files() const;
    // Raises the refusal of a store that is never opened.
    std::unique_ptr<QSettings> Open() const;
    // Null for a store that is never opened.
    std::unique_ptr<QSettings> OpenToRead() const;
    void Commit(QSettings& s) const;

    QString m_organization;
    QString m_application;
    QSettings::Scope m_scope;
};

// The forms runtime's functions over the store of one application (empty organization).
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = {});
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& appName, const QString& section, const QString& key = {});
SettingPairs GetAllSettings(const QString& appName, const QString& section);

} // namespace platform
