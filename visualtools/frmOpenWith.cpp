/*
 * Finds the desktop entries that accept a file's MIME type, lets the user pick one and starts its
 * program on the file. ShowForm drives the sequence: ApplicationsFor scans the folders and filters
 * the entries, the list shows their names, and CommandFor turns the chosen Exec line into a
 * program and an argument list. The folders and the start function are held in file-level
 * variables shared by all instances, so a replacement stays in force until it is reset.
 */
#include "visualtools/frmOpenWith.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {
// Holds no value while the standard folders are in use.
std::optional<QStringList> g_folders;

// Gives QProcess::startDetached the exact signature of Starter, which has no process id parameter.
bool StartDetached(const QString& program, const QStringList& args, const QString& workingDir)
{
    return QProcess::startDetached(program, args, workingDir);
}

frmOpenWith::Starter g_starter = &StartDetached;

// Turns \s, \n, \t and \r into blank, newline, tab and carriage return; before another character
// the backslash is just removed. "My\sApp" becomes "My App", and a backslash at the very end is
// kept.
QString Unescape(const QString& v)
{
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar n = v.at(++i);
            out += n == QLatin1Char('s')   ? QChar(' ')
                   : n == QLatin1Char('n') ? QChar('\n')
                   : n == QLatin1Char('t') ? QChar('\t')
                   : n == QLatin1Char('r') ? QChar('\r')
                                           : n;
        } else {
            out += v.at(i);
        }
    }
    return out;
}

// The keys of the [Desktop Entry] group of a desktop file.
QHash<QString, QString> ReadEntry(const QString& path)
{
    QHash<QString, QString> keys;
    // A file that cannot be opened yields no keys, so ApplicationsFor drops it for lack of a Type.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    bool inGroup = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Another group header ends the entry, so the Name or Exec of a later group is not
            // picked up.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inGroup || eq <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        const QString key = line.left(eq).trimmed();
        // The first value of a repeated key is kept. A translated key such as Name[de] is a key of
        // its own and does not replace Name.
        if (!keys.contains(key))
            keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return keys;
}

// The arguments of an Exec line: blanks separate, double quotes group, and inside
// quotes a backslash escapes the next character.
QStringList SplitExecLine(const QString& exec)
{
    QStringList out;
    QString cur;
    bool inQuotes = false;
    // Records that the current argument had quotes, so that "" still counts as an empty argument
    // instead of vanishing like a run of blanks.
    bool have = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                cur += exec.at(++i);
            else if (c == QLatin1Char('"'))
                inQuotes = false;
            else
                cur += c;
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            have = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (have || !cur.isEmpty())
                out << cur;
            cur.clear();
            have = false;
        } else {
            cur += c;
        }
    }
    // The last argument has no blank after it, so it is added here, even if its closing quote is
    // absent.
    if (have || !cur.isEmpty())
        out << cur;
    return out;
}
} // namespace

frmOpenWith::frmOpenWith(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOpenWith"));
    setWindowTitle(QStringLiteral("Open With"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Choose the program you want to use to open this file:"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstApps"));
    v->addWidget(m_list);
    auto* h = new QHBoxLayout;
    h->addStretch();
    m_open = new QPushButton(QStringLiteral("&Open"), this);
    m_open->setObjectName(QStringLiteral("cmdOpen"));
    m_open->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    h->addWidget(m_open);
    h->addWidget(cancel);
    v->addLayout(h);
    connect(m_open, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // The row is -1 when nothing is selected, which disables Open.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_open->setEnabled(row >= 0); });
}

QStringList frmOpenWith::ApplicationFolders()
{
    if (g_folders)
        return *g_folders;
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

void frmOpenWith::SetApplicationFolders(const QStringList& dirs)
{
    // An empty list brings back the standard folders.
    if (dirs.isEmpty())
        g_folders.reset();
    else
        g_folders = dirs;
}

void frmOpenWith::SetStarter(Starter s)
{
    // A null pointer restores the normal starter, so g_starter can be called without a check.
    g_starter = s ? s : &StartDetached;
}

QList<frmOpenWith::DesktopApp> frmOpenWith::ApplicationsFor(const QString& mimeType, const QStringList& dirs)
{
    QMimeDatabase db;
    const QMimeType mt = db.mimeTypeForName(mimeType);
    // The given name goes in first, so a type the database does not know can still match an entry
    // that lists it literally. Ancestors widen the match: an entry for text/plain is also offered
    // for a C source file.
    QSet<QString> wanted{mimeType};
    if (mt.isValid()) {
        wanted.insert(mt.name());
        for (const QString& a : mt.allAncestors())
            wanted.insert(a);
        for (const QString& a : mt.aliases())
            wanted.insert(a);
    }
    QList<DesktopApp> apps;
    QSet<QString> seenIds;
    for (const QString& dir : dirs) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The first folder that holds an entry id wins, as the desktop decides.
            const QString id = QFileInfo(path).fileName();
            if (seenIds.contains(id))
                continue;
            // The id is recorded before the entry is checked. An entry marked Hidden in an earlier
            // folder therefore also suppresses the entry of the same name in a later one.
            seenIds.insert(id);
            const QHash<QString, QString> k = ReadEntry(path);
            if (k.value(QStringLiteral("Type")) != QLatin1String("Application") ||
                k.value(QStringLiteral("NoDisplay")) == QLatin1String("true") ||
                k.value(QStringLiteral("Hidden")) == QLatin1String("true") || k.value(QStringLiteral("Exec")).isEmpty())
                continue;
            bool match = false;
            for (const QString& m : k.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                match = match || wanted.contains(m.trimmed());
            if (!match)
                continue;
            // Name falls back to the file name of the entry. Exec is unescaped here and again by
            // SplitExecLine inside quotes, so four backslashes in a quoted argument end up as one.
            apps.append(
                {Unescape(k.value(QStringLiteral("Name"), id)), Unescape(k.value(QStringLiteral("Exec"))), path});
        }
    }
    std::sort(apps.begin(), apps.end(),
              [](const DesktopApp& a, const DesktopApp& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    return apps;
}

// Splits the line before filling in the file, so a path with blanks stays one argument. For "view
// --open=%f %i" and /tmp/a.txt the program is "view" and the single argument "--open=/tmp/a.txt".
// When it returns false, program and args are left untouched.
bool frmOpenWith::CommandFor(const DesktopApp& app, const QString& file, QString& program, QStringList& args)
{
    QStringList parts = SplitExecLine(app.exec);
    if (parts.isEmpty())
        return false;
    const QString url = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    bool placed = false;
    QStringList out;
    for (const QString& part : parts) {
        if (part == QLatin1String("%f") || part == QLatin1String("%F")) {
            out << file;
            placed = true;
            continue;
        }
        if (part == QLatin1String("%u") || part == QLatin1String("%U")) {
            out << url;
            placed = true;
            continue;
        }
        QString a;
        bool dropped = false;
        for (qsizetype i = 0; i < part.size(); ++i) {
            // A percent sign at the end of an argument has no code after it and is kept as it is.
            if (part.at(i) != QLatin1Char('%') || i + 1 >= part.size()) {
                a += part.at(i);
                continue;
            }
            const QChar code = part.at(++i);
            switch (code.unicode()) {
            case '%': a += QLatin1Char('%'); break;
            case 'f':
            case 'F':
                a += file;
                placed = true;
                break;
            case 'u':
            case 'U':
                a += url;
                placed = true;
                break;
            case 'c': a += app.name; break;
            case 'k': a += app.desktopFile; break;
            default: dropped = true; break; // %i and the deprecated codes stand for nothing here
            }
        }
        // An argument that consisted only of dropped codes disappears, while a quoted empty
        // argument stays because nothing was dropped from it.
        if (!(dropped && a.isEmpty()))
            out << a;
    }
    if (out.isEmpty())
        return false;
    // An Exec line without a file code gets the file as its last argument: "view -n" runs with
    // "-n" and the path.
    if (!placed)
        out << file;
    program = out.takeFirst();
    args = out;
    return true;
}

bool frmOpenWith::ShowForm(const QString& FileName)
{
    const QString mime = QMimeDatabase().mimeTypeForFile(FileName).name();
    m_apps = ApplicationsFor(mime, ApplicationFolders());
    m_list->clear();
    // Rows are added in the order of m_apps, so the row chosen later indexes it directly.
    for (const DesktopApp& a : m_apps)
        m_list->addItem(a.name);
    if (!m_apps.isEmpty())
        m_list->setCurrentRow(0);
    // Set explicitly because an empty list that stays at row -1 emits no currentRowChanged.
    m_open->setEnabled(!m_apps.isEmpty());
    if (exec() != QDialog::Accepted)
        return false;
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_apps.size())
        return false;
    QString program;
    QStringList args;
    if (!CommandFor(m_apps[row], FileName, program, args))
        return false;
    // The program starts in the file's own folder. The result tells only whether it could be
    // started, not how it ended.
    return g_starter(program, args, QFileInfo(FileName).absolutePath());
}
