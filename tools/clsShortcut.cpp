/*
 * Holds the settings of a shortcut and turns them into a link on disk and back. Save writes a
 * symbolic link when the target is the only setting and a desktop entry otherwise; Resolve reads
 * either kind into a fresh object and takes it over as a whole. Settings the desktop entry format
 * has no key for travel in extra keys, which both sides name through the same constants.
 */
#include "tools/clsShortcut.h"

#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <cerrno>
#include <limits>
#include <unistd.h>

namespace {
const QString kGroup = QStringLiteral("[Desktop Entry]");
const QString kArgsKey = QStringLiteral("X-Tessaly-Arguments");
const QString kShowKey = QStringLiteral("X-Tessaly-ShowCommand");
const QString kHotKeyKey = QStringLiteral("X-Tessaly-HotKey");
const QString kIconIndexKey = QStringLiteral("X-Tessaly-IconIndex");

// Value escapes of a desktop entry: \s \n \t \r \\.
QString EscapeValue(const QString& v)
{
    QString out;
    for (QChar c : v) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    // Resolve trims a value before unescaping it, so a leading space survives only as \s. Escaping
    // the first one also shields the spaces right after it.
    if (out.startsWith(QLatin1Char(' ')))
        out.replace(0, 1, QLatin1String("\\s"));
    return out;
}

QString UnescapeValue(const QString& v)
{
    // A single pass keeps escapes apart: an escaped backslash followed by n gives a backslash and
    // an n, not a newline. A lone backslash at the end stays.
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar n = v.at(++i);
            switch (n.unicode()) {
            case 's': out += QLatin1Char(' '); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'r': out += QLatin1Char('\r'); break;
            default: out += n;
            }
        } else {
            out += v.at(i);
        }
    }
    return out;
}

// One argument of an Exec line, quoted when it holds a reserved character.
QString QuoteExecArg(const QString& a)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = a.isEmpty();
    for (QChar c : a)
        quote = quote || reserved.contains(c);
    QString body = a;
    // A percent sign starts a field code in an Exec line, so a literal one is doubled, quoted or
    // not.
    body.replace(QLatin1Char('%'), QLatin1String("%%"));
    if (!quote)
        return body;
    QString out = QStringLiteral("\"");
    // Inside the quotes these four characters take a backslash: /opt/a b$c becomes "/opt/a b\$c".
    for (QChar c : body) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

// The first argument of an Exec line and the rest of the line.
void SplitExec(const QString& exec, QString& program, QString& rest)
{
    program.clear();
    qsizetype i = 0;
    while (i < exec.size() && exec.at(i) == QLatin1Char(' '))
        ++i;
    if (i < exec.size() && exec.at(i) == QLatin1Char('"')) {
        for (++i; i < exec.size() && exec.at(i) != QLatin1Char('"'); ++i) {
            if (exec.at(i) == QLatin1Char('\\') && i + 1 < exec.size())
                ++i;
            program += exec.at(i);
        }
        // Steps over the closing quote. When it is missing, i ends past the text and mid gives an
        // empty rest.
        ++i;
    } else {
        for (; i < exec.size() && exec.at(i) != QLatin1Char(' '); ++i)
            program += exec.at(i);
    }
    program.replace(QLatin1String("%%"), QLatin1String("%"));
    rest = exec.mid(i).trimmed();
}

// A name beside a link's file, for its replacement to be made under.
QString SiblingName(const QString& linkFile, int i)
{
    // The same folder keeps the later rename within one file system. With process id 42 and i = 0,
    // /d/app gives /d/.app.tessaly-42-0.
    const QFileInfo fi(linkFile);
    return fi.dir().filePath(QStringLiteral(".") + fi.fileName() + QStringLiteral(".tessaly-") +
                             QString::number(::getpid()) + QLatin1Char('-') + QString::number(i));
}

// Puts the entry tmp in the place of linkFile (replacing a link there, never
// following it); tmp goes again when that fails.
void ReplaceByRename(const QString& tmp, const QString& linkFile)
{
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(linkFile).constData()) != 0) {
        // Saved first, because unlink may change errno.
        const int err = errno;
        ::unlink(QFile::encodeName(tmp).constData());
        modErrors::RaiseErrno(err, linkFile);
    }
}

[[noreturn]] void RaiseBadLink()
{
    RaiseError(enuvbeInvalidFileFormat);
}
} // namespace

void clsShortcut::setPath(const QString& s)
{
    // Resolve fills m_path without this check, so a link to a missing file can still be loaded.
    if (!clsFileTool::instance().FileExists(s))
        RaiseError(enuvbeFileNotFound);
    m_path = s;
}

void clsShortcut::setWorkingDirectory(const QString& s)
{
    if (!clsFileTool::instance().DirExists(s))
        RaiseError(enuvbePathNotFound);
    m_workingDirectory = s;
}

void clsShortcut::setDisplayMode(int32_t& v)
{
    // v is a reference, so the caller gets the reduced mode back: 6 returns as edmMinimized.
    if (v == 2 || v == 6 || v == 7)
        v = edmMinimized;
    else if (v != edmMaximized)
        v = edmNormal;
    m_showCmd = v;
}

void clsShortcut::setHotKey(int32_t v)
{
    // Without this check the cast below would wrap: 40000 would be kept as -25536.
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        RaiseError(6);
    m_hotKey = int16_t(v);
}

void clsShortcut::setIcon(const QVariant& v)
{
    // A string names an icon file, even when it is all digits. Other values are an index into the
    // current target, so setPath has to come first.
    if (v.typeId() == QMetaType::QString) {
        IconEx(v.toString(), 0);
        return;
    }
    bool ok = false;
    const int32_t index = v.toInt(&ok);
    if (!ok)
        RaiseError(13); // type mismatch
    IconEx(m_path, index);
}

void clsShortcut::IconEx(const QString& IconFile, int32_t IconIndex)
{
    m_iconFile = IconFile;
    m_iconIndex = IconIndex;
}

bool clsShortcut::OnlyTarget() const
{
    // Save chooses the form of the link by this, so a new setting has to be tested here too, or a
    // symbolic link would silently drop it.
    return !m_path.isEmpty() && m_workingDirectory.isEmpty() && m_description.isEmpty() && m_arguments.isEmpty() &&
           m_showCmd == edmNormal && m_hotKey == 0 && m_iconFile.isEmpty() && m_iconIndex == 0;
}

void clsShortcut::Save(const QString& sLinkFilename)
{
    if (OnlyTarget()) {
        // Made under a free name beside it, then renamed over the link's name, so an
        // earlier link of that name (of either kind) is replaced in one step.
        const QByteArray target = QFile::encodeName(m_path);
        QString tmp;
        // symlink refuses a name already taken, so nothing is overwritten; the next number is
        // tried until one is free.
        for (int i = 0;; ++i) {
            tmp = SiblingName(sLinkFilename, i);
            if (::symlink(target.constData(), QFile::encodeName(tmp).constData()) == 0)
                break;
            if (errno != EEXIST)
                modErrors::RaiseErrno(errno, sLinkFilename);
        }
        ReplaceByRename(tmp, sLinkFilename);
        m_linkFile = sLinkFilename;
        return;
    }
    // Arguments force the Application type even for a target that is not executable, because a
    // Link entry only points to a URL. Folders are excluded explicitly, as they usually carry the
    // execute permission too.
    const bool program =
        !m_arguments.isEmpty() || (!m_path.isEmpty() && QFileInfo(m_path).isExecutable() && !QFileInfo(m_path).isDir());
    QStringList lines{kGroup};
    lines << QStringLiteral("Version=1.0");
    lines << (program ? QStringLiteral("Type=Application") : QStringLiteral("Type=Link"));
    lines << QStringLiteral("Name=") + EscapeValue(QFileInfo(sLinkFilename).completeBaseName());
    if (program) {
        QString exec = QuoteExecArg(m_path);
        if (!m_arguments.isEmpty()) {
            QString args = m_arguments;
            exec += QLatin1Char(' ') + args.replace(QLatin1Char('%'), QLatin1String("%%"));
        }
        // Quoting comes before escaping, and Resolve undoes them in reverse. A dollar sign quoted
        // as \$ therefore stands in the file as \\$.
        lines << QStringLiteral("Exec=") + EscapeValue(exec);
    } else {
        lines << QStringLiteral("URL=") + EscapeValue(QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded));
    }
    if (!m_workingDirectory.isEmpty())
        lines << QStringLiteral("Path=") + EscapeValue(m_workingDirectory);
    if (!m_description.isEmpty())
        lines << QStringLiteral("Comment=") + EscapeValue(m_description);
    if (!m_iconFile.isEmpty())
        lines << QStringLiteral("Icon=") + EscapeValue(m_iconFile);
    if (m_iconIndex != 0)
        lines << kIconIndexKey + QLatin1Char('=') + QString::number(m_iconIndex);
    // Keeps the arguments without doubled percent signs; Resolve prefers this key to the tail of
    // Exec.
    if (!m_arguments.isEmpty())
        lines << kArgsKey + QLatin1Char('=') + EscapeValue(m_arguments);
    if (m_showCmd != edmNormal)
        lines << kShowKey + QLatin1Char('=') + QString::number(m_showCmd);
    if (m_hotKey != 0)
        lines << kHotKeyKey + QLatin1Char('=') + QString::number(m_hotKey);

    const QByteArray text = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (QFileInfo(sLinkFilename).isSymLink()) {
        // An earlier symbolic link of that name gives way to the link file; what it
        // points to is never written.
        if (const int err = platform::WriteFileAtomic(sLinkFilename, text))
            modErrors::RaiseErrno(err, sLinkFilename);
    } else {
        QSaveFile f(sLinkFilename);
        if (!f.open(QIODevice::WriteOnly))
            modErrors::RaiseErrno(errno ? errno : EACCES, sLinkFilename);
        // The result needs no check here: QSaveFile remembers a failed write, and commit then
        // returns false and leaves the earlier file alone.
        f.write(text);
        if (!f.commit())
            modErrors::RaiseErrno(errno ? errno : EIO, sLinkFilename);
    }
    m_linkFile = sLinkFilename;
}

void clsShortcut::Resolve(const QString& sFileA)
{
    int32_t flags = 2;
    Resolve(sFileA, flags);
}

void clsShortcut::Resolve(const QString& sFileA, int32_t& Flags, int32_t, int16_t TimeOut)
{
    const QFileInfo fi(sFileA);
    // exists follows links and is false for a dangling one, so isSymLink is asked as well.
    if (!fi.isSymLink() && !fi.exists())
        modErrors::RaiseErrno(ENOENT, sFileA);
    // The time-out goes into the upper half of the caller's Flags: 1 with a TimeOut of 5 becomes
    // 327681. As that is no longer 1, passing the same variable again adds nothing.
    if (Flags == 1 && TimeOut > 0)
        Flags += int32_t(TimeOut) * 65536;
    m_lastResolveFlags = Flags;

    // A separate object gives settings absent from the file their defaults, and an error leaves
    // the current settings alone apart from m_lastResolveFlags.
    clsShortcut loaded;
    if (fi.isSymLink()) {
        loaded.m_path = fi.symLinkTarget();
    } else {
        QFile f(sFileA);
        if (!f.open(QIODevice::ReadOnly))
            modErrors::RaiseErrno(errno ? errno : EACCES, sFileA);
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        bool inGroup = false;
        bool sawGroup = false;
        QString type, exec, url;
        for (QString line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.startsWith(QLatin1Char('['))) {
                // inGroup ends at the next header, so keys of other groups are ignored, while
                // sawGroup remembers that the right group was there.
                inGroup = line.trimmed() == kGroup;
                sawGroup = sawGroup || inGroup;
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (!inGroup || line.startsWith(QLatin1Char('#')) || eq < 0)
                continue;
            // Splitting at the first equals sign lets values contain more. A translated key such
            // as Comment[de] matches no name below and is dropped.
            const QString key = line.left(eq).trimmed();
            const QString value = UnescapeValue(line.mid(eq + 1).trimmed());
            if (key == QLatin1String("Type"))
                type = value;
            else if (key == QLatin1String("Exec"))
                exec = value;
            else if (key == QLatin1String("URL"))
                url = value;
            else if (key == QLatin1String("Path"))
                loaded.m_workingDirectory = value;
            else if (key == QLatin1String("Comment"))
                loaded.m_description = value;
            else if (key == QLatin1String("Icon"))
                loaded.m_iconFile = value;
            else if (key == kIconIndexKey)
                loaded.m_iconIndex = value.toInt();
            else if (key == kShowKey)
                loaded.m_showCmd = value.toInt();
            else if (key == kHotKeyKey)
                loaded.m_hotKey = int16_t(value.toInt());
            else if (key == kArgsKey)
                loaded.m_arguments = value;
        }
        if (!sawGroup)
            RaiseBadLink();
        if (type == QLatin1String("Application")) {
            QString rest;
            SplitExec(exec, loaded.m_path, rest);
            // Decided after the loop, because keys may come in any order. Entries without the
            // extra key get the tail of Exec, its percent signs made single again.
            if (loaded.m_arguments.isEmpty())
                loaded.m_arguments = rest.replace(QLatin1String("%%"), QLatin1String("%"));
        } else if (type == QLatin1String("Link")) {
            const QUrl u(url);
            loaded.m_path = u.isLocalFile() ? u.toLocalFile() : url;
        } else {
            RaiseBadLink();
        }
    }
    // Carried over, or the assignment below would reset the flags recorded above.
    loaded.m_lastResolveFlags = m_lastResolveFlags;
    loaded.m_linkFile = sFileA;
    *this = loaded;
}
