#pragma once
// The per-user settings store (application, section, key, text value), kept in
// QSettings' native format: one file per application under the user's config
// folder, one group per section. Sections and keys are found without case, as
// the registry found them; a new one keeps the spelling it was first saved with.
// A "\" in a section names a sub-section; every other character of a section or
// key, "/" included, is kept as it is. A store whose file (or a file it falls back
// on) is no regular file (a FIFO, a device), or one of more than 16 MB, is never
// opened: it reads as empty, and a change to it is refused with error 75 (7 for
// the large file), leaving nothing beside it. A store whose lock file cannot be
// taken (another user's, one this user may not write, one that is no file) is not
// written while that file stands: its changes are passed by, and the user is told
// once which file could not be locked and why.
#include <QSettings>
#include <QString>
#include <QStringList>
#include <functional>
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
    // cannot be written. While its lock cannot be taken (above) the value is passed by.
    void Save(const QString& section, const QString& key, const QString& value) const;
    // Deletes one key, or the whole section when `key` is empty; raises 5 when the
    // section or key is not there.
    void Delete(const QString& section, const QString& key = {}) const;
    // All keys of a section with their values (empty when there is no such section).
    SettingPairs GetAll(const QString& section) const;
    // The file that holds the store (found without opening it).
    QString FileName() const;
    // Whether a change may be written now (its lock can be taken, or a batch holds it).
    bool Writable() const;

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
    // The settings a call works on: those a batch of the store holds, else its own
    // (written at once).
    class Access {
    public:
        // To read, a store that is never opened gives no settings; to write, it is refused.
        enum Purpose { ToRead, ToWrite };
        Access(const SettingsStore& store, Purpose purpose);
        bool opened() const { return m_held || m_own; }
        QSettings& settings() { return m_held ? *m_held : *m_own; }
        void commit(const SettingsStore& store);

    private:
        QSettings* m_held;
        std::unique_ptr<QSettings> m_own;
    };
    // A group entered for the life of the object.
    struct Group {
        Group(QSettings& s, const QString& group) : m_s(s) { m_s.beginGroup(group); }
        ~Group() { m_s.endGroup(); }
        QSettings& m_s;
    };

    QString m_organization;
    QString m_application;
    QSettings::Scope m_scope;
};

// While it lives, the values saved on its thread into one store (the application's,
// as SettingsStore names it) are written to the store's file once, when it ends,
// rather than once each: every write of the file waits for the disc. What is read
// meanwhile sees them. Batches nest; a store that cannot be written at the end loses
// them, as each save would have lost its value.
class SettingsBatch {
public:
    explicit SettingsBatch(QString application, QString organization = {},
                           QSettings::Scope scope = QSettings::UserScope);
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

    // The settings a batch of this thread holds for the store, else null.
    static QSettings* Held(const QString& organization, const QString& application, QSettings::Scope scope);

private:
    QString m_organization;
    QString m_application;
    QSettings::Scope m_scope;
    std::unique_ptr<QSettings> m_settings;
    SettingsBatch* m_outer;
};

// Where the user is told what a store cannot keep (that its lock cannot be taken): by
// default a warning on the error output; a program's UI services, once installed, show
// it in a message box. Called on the main thread.
void SetSettingsNotice(std::function<void(const QString& text)> notice);

// The forms runtime's functions over the store of one application (empty organization).
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = {});
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& appName, const QString& section, const QString& key = {});
SettingPairs GetAllSettings(const QString& appName, const QString& section);

} // namespace platform
