#include "platform/core/Settings.h"

#include "platform/core/AtomicWrite.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/NumberedError.h"
#include "platform/core/RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The store's files as QSettings reads them, its own first.
QStringList storeFiles(const QString& organization, const QString& application, QSettings::Scope scope)
{
    // Without an organization the application names the file itself.
    const QString org = organization.isEmpty() ? application : organization;
    const QString app = organization.isEmpty() ? QString() : application;
    QStringList folders;
    if (scope == QSettings::UserScope)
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

// Qt writes a store under a lock file beside it (QLockFile, "<file>.lock"), and
// waits out a lock that names no holder until it is 30 s old: one left by a program
// killed between making it and writing into it would hold the next start that long.
// Such a file is removed at once when nobody has it: of one name, no link, locked by no
// one, and open in no process at all. A holder held up between making the file and
// locking it, however long, has it open, and keeps it; so does any holder, as long as it
// holds it. Whether anyone else has it open the system tells by granting a write lease,
// which it gives only on a file nobody else has open; it is held for the check and the
// removal alone. (Should anyone open the file meanwhile, the lease's signal is one that
// is ignored.) Where no lease can be had (another user's file, a network file system)
// the file is left to Qt (storeLockProblem).
void removeStaleStoreLock(const QString& storeFile)
{
    const QByteArray lock = QFile::encodeName(storeFile + QStringLiteral(".lock"));
    struct stat named {};
    if (::lstat(lock.constData(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_nlink != 1)
        return;
    const int fd = ::open(lock.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    const auto unchanged = [&] {
        struct stat held {};
        struct stat now {};
        return ::fstat(fd, &held) == 0 && ::lstat(lock.constData(), &now) == 0 && held.st_dev == now.st_dev &&
               held.st_ino == now.st_ino && held.st_size == named.st_size && now.st_size == named.st_size &&
               held.st_nlink == 1;
    };
    if (unchanged() && ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && unchanged())
            ::unlink(lock.constData());
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    }
    ::close(fd);
}

// Why Qt could not take the store's lock, ever: empty when there is none, or Qt can take
// it over once its holder lets go or is gone. Qt removes a stale lock by opening it for
// writing and removing its name; a lock it cannot open so (another user's, one this user
// may not write), one in a folder this user may not write, and one that is no regular
// file (a link, a FIFO, a folder) it waits for without end.
QString storeLockProblem(const QString& storeFile)
{
    removeStaleStoreLock(storeFile);
    const QString lockName = storeFile + QStringLiteral(".lock");
    const QByteArray lock = QFile::encodeName(lockName);
    struct stat named {};
    if (::lstat(lock.constData(), &named) != 0)
        return {};
    if (!S_ISREG(named.st_mode))
        return LockFileProblem(lockName, 0);
    const int fd = ::open(lock.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return LockFileProblem(lockName, errno);
    ::close(fd);
    const QByteArray folder = QFile::encodeName(QFileInfo(lockName).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return QStringLiteral("its folder cannot be written");
    return {};
}

// The store locks this process has met that it cannot take, each once told of.
struct BlockedLocks {
    QMutex mutex;
    // The lock file (device, inode) that stood in the way, by store file.
    QHash<QString, std::pair<dev_t, ino_t>> met;
    QSet<QString> told;
    // Stores whose unwritten changes Qt holds: never opened again in this run.
    QSet<QString> dropped;
};

BlockedLocks& blockedLocks()
{
    static BlockedLocks locks;
    return locks;
}

QMutex g_noticeLock;
std::function<void(const QString&)> g_notice;

// Tells the user, on the program's main thread.
void tellOfBlockedLock(const QString& storeFile, const QString& problem)
{
    const QString text = QStringLiteral("The settings file \"%1\" cannot be locked: its lock file \"%1.lock\" "
                                        "cannot be taken (%2). The settings are not saved to it.")
                             .arg(storeFile, problem);
    std::function<void(const QString&)> notice;
    {
        QMutexLocker hold(&g_noticeLock);
        notice = g_notice;
    }
    if (!notice) {
        qWarning("%s", qPrintable(text));
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        notice(text);
    else
        QMetaObject::invokeMethod(
            app, [notice, text] { notice(text); }, Qt::QueuedConnection);
}

// Whether the store may be written now: its lock is none Qt would wait for without end.
// One that is (storeLockProblem) is given a moment to go, as another user's holder lets
// go of its own; then the store is not written while that file stands, and the user is
// told once which file could not be locked and why.
bool storeLockAllows(const QString& storeFile)
{
    BlockedLocks& blocked = blockedLocks();
    {
        QMutexLocker hold(&blocked.mutex);
        if (blocked.dropped.contains(storeFile))
            return false;
    }
    QString problem = storeLockProblem(storeFile);
    if (problem.isEmpty())
        return true;
    const QByteArray lock = QFile::encodeName(storeFile + QStringLiteral(".lock"));
    const auto identity = [&] {
        struct stat named {};
        return ::lstat(lock.constData(), &named) == 0 ? std::pair(named.st_dev, named.st_ino)
                                                      : std::pair<dev_t, ino_t>();
    };
    bool met = false;
    {
        QMutexLocker hold(&blocked.mutex);
        const auto it = blocked.met.constFind(storeFile);
        met = it != blocked.met.constEnd() && *it == identity();
    }
    for (int wait = 0; !met && wait < 20 && !problem.isEmpty(); ++wait) {
        QThread::msleep(50);
        problem = storeLockProblem(storeFile);
    }
    if (problem.isEmpty())
        return true;
    bool tell = false;
    {
        QMutexLocker hold(&blocked.mutex);
        blocked.met.insert(storeFile, identity());
        if (!blocked.told.contains(storeFile)) {
            blocked.told.insert(storeFile);
            tell = true;
        }
    }
    if (tell)
        tellOfBlockedLock(storeFile, problem);
    return false;
}

// Ends settings whose changes cannot be written, as a batch's whose store's lock came to
// stand in the way: Qt would write them as they end, and keeps them for every later
// settings of the file, which would write them as they open. They are let go unended,
// and the store is opened no more in this run.
void dropUnwritable(std::unique_ptr<QSettings> settings, const QString& storeFile)
{
    QCoreApplication::removePostedEvents(settings.get(), QEvent::UpdateRequest);
    [[maybe_unused]] QSettings* kept = settings.release();
    QMutexLocker hold(&blockedLocks().mutex);
    blockedLocks().dropped.insert(storeFile);
}

std::unique_ptr<QSettings> openStore(const QString& organization, const QString& application, QSettings::Scope scope)
{
    // QSettings opens its files itself, waiting on a FIFO and reading a device
    // without end: each is refused before it is let at them.
    const QStringList files = storeFiles(organization, application, scope);
    for (const QString& file : files)
        CheckRegularFile(file);
    removeStaleStoreLock(files.front());
    // What Qt reads, and the folder it may make, with the rights of the folder's user.
    const AsFolderOwner owner(files.front());
    // Without an organization, the application names the file itself
    // ("<application>.conf" in the config folder).
    if (organization.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, scope, application);
    return std::make_unique<QSettings>(QSettings::NativeFormat, scope, organization, application);
}

// Writes what the settings hold to their file. Qt writes a new file in the old one's
// place (through a link, in the place of the file it points to), as the writing user's.
// In another user's folder root writes it with that user's rights (AsFolderOwner): Qt
// opens the files by their names itself, and no other way keeps a link the user swaps
// in meanwhile from leading it to a file of root's. Elsewhere the new file is given the
// old one's owner and group, as far as this user may, through the file opened once more:
// only where nobody else can put anything at its name (a folder of this user's that no
// one else may write), and never through a link another put there.
void syncKeepingOwner(QSettings& s)
{
    const AsFolderOwner owner(s.fileName());
    const QByteArray file = QFile::encodeName(owner.active() ? s.fileName() : FileToWrite(s.fileName()));
    struct stat before {};
    const bool had = ::lstat(file.constData(), &before) == 0 && S_ISREG(before.st_mode);
    s.sync();
    if (!had || owner.active())
        return;
    struct stat folder {};
    const QByteArray folderName = QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
    if (::stat(folderName.constData(), &folder) != 0 || folder.st_uid != ::geteuid() || (folder.st_mode & 022))
        return;
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat now {};
    if (::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && now.st_uid == ::geteuid())
        KeepOwner(fd, before.st_uid, before.st_gid);
    ::close(fd);
}

// The innermost batch of this thread.
thread_local SettingsBatch* t_batch = nullptr;
} // namespace

void SetSettingsNotice(std::function<void(const QString& text)> notice)
{
    QMutexLocker hold(&g_noticeLock);
    g_notice = std::move(notice);
}

SettingsBatch::SettingsBatch(QString application, QString organization, QSettings::Scope scope)
    : m_organization(std::move(organization)), m_application(std::move(application)), m_scope(scope), m_outer(t_batch)
{
    // An outer batch of the same store keeps the values; this one then holds nothing.
    // A store that is never opened holds nothing here: each call then refuses it.
    // So does one whose lock cannot be taken: each save then passes it by.
    if (!Held(m_organization, m_application, m_scope) &&
        storeLockAllows(storeFiles(m_organization, m_application, m_scope).front())) {
        try {
            m_settings = openStore(m_organization, m_application, m_scope);
        } catch (const NumberedError&) {}
    }
    t_batch = this;
}

SettingsBatch::~SettingsBatch()
{
    t_batch = m_outer;
    if (!m_settings)
        return;
    const QString file = storeFiles(m_organization, m_application, m_scope).front();
    if (storeLockAllows(file))
        syncKeepingOwner(*m_settings);
    else
        dropUnwritable(std::move(m_settings), file);
}

QSettings* SettingsBatch::Held(const QString& organization, const QString& application, QSettings::Scope scope)
{
    for (SettingsBatch* b = t_batch; b; b = b->m_outer)
        if (b->m_settings && b->m_scope == scope && b->m_application == application &&
            b->m_organization == organization)
            return b->m_settings.get();
    return nullptr;
}

SettingsStore::SettingsStore(QString organization, QString application, QSettings::Scope scope)
    : m_organization(std::move(organization)), m_application(std::move(application)), m_scope(scope)
{}

std::unique_ptr<QSettings> SettingsStore::Open() const
{
    return openStore(m_organization, m_application, m_scope);
}

SettingsStore::Access::Access(const SettingsStore& store, Purpose purpose)
    : m_held(SettingsBatch::Held(store.m_organization, store.m_application, store.m_scope))
{
    // Settings of their own on the same file would write out what a batch holds.
    if (!m_held)
        m_own = purpose == ToWrite ? store.Open() : store.OpenToRead();
}

void SettingsStore::Access::commit(const SettingsStore& store)
{
    if (!m_held)
        store.Commit(*m_own);
}

QStringList SettingsStore::Files() const
{
    return storeFiles(m_organization, m_application, m_scope);
}

QString SettingsStore::FileName() const
{
    return Files().front();
}

bool SettingsStore::Writable() const
{
    // A batch of the store writes its file as it ends.
    return SettingsBatch::Held(m_organization, m_application, m_scope) || storeLockAllows(FileName());
}

std::unique_ptr<QSettings> SettingsStore::OpenToRead() const
{
    {
        QMutexLocker hold(&blockedLocks().mutex);
        if (blockedLocks().dropped.contains(FileName()))
            return nullptr;
    }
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
    syncKeepingOwner(s);
    if (s.status() != QSettings::NoError)
        RaiseError(70);
}

QString SettingsStore::Get(const QString& section, const QString& key, const QString& defaultValue) const
{
    Access a(*this, Access::ToRead);
    if (!a.opened())
        return defaultValue;
    QSettings& s = a.settings();
    const Located loc = FindSection(s, section);
    if (!loc.found || key.isEmpty())
        return defaultValue;
    const Group g(s, loc.group);
    const QString k = FindKey(s, key);
    return k.isEmpty() ? defaultValue : s.value(k).toString();
}

bool SettingsStore::Contains(const QString& section, const QString& key) const
{
    Access a(*this, Access::ToRead);
    if (!a.opened())
        return false;
    QSettings& s = a.settings();
    const Located loc = FindSection(s, section);
    if (!loc.found || key.isEmpty())
        return false;
    const Group g(s, loc.group);
    return !FindKey(s, key).isEmpty();
}

void SettingsStore::Save(const QString& section, const QString& key, const QString& value) const
{
    if (m_application.isEmpty() || sectionParts(section).isEmpty() || key.isEmpty())
        RaiseError(5);
    if (!Writable())
        return;
    Access a(*this, Access::ToWrite);
    QSettings& s = a.settings();
    const Located loc = FindSection(s, section);
    {
        const Group g(s, loc.group);
        const QString k = FindKey(s, key);
        s.setValue(k.isEmpty() ? escapeName(key) : k, value);
    }
    a.commit(*this);
}

void SettingsStore::Delete(const QString& section, const QString& key) const
{
    if (!Writable())
        return;
    Access a(*this, Access::ToWrite);
    QSettings& s = a.settings();
    const Located loc = FindSection(s, section);
    if (!loc.found)
        RaiseError(5);
    if (key.isEmpty()) {
        s.remove(loc.group);
    } else {
        const Group g(s, loc.group);
        const QString k = FindKey(s, key);
        if (k.isEmpty())
            RaiseError(5);
        s.remove(k);
    }
    a.commit(*this);
}

SettingPairs SettingsStore::GetAll(const QString& section) const
{
    SettingPairs out;
    Access a(*this, Access::ToRead);
    if (!a.opened())
        return out;
    QSettings& s = a.settings();
    const Located loc = FindSection(s, section);
    if (!loc.found)
        return out;
    const Group g(s, loc.group);
    for (const QString& k : s.childKeys())
        out.emplace_back(unescapeName(k), s.value(k).toString());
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
