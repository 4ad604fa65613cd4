#include "platform/ini/PrivateProfile.h"

#include "platform/core/AtomicWrite.h"
#include "platform/core/ErrnoMap.h"
#include "platform/core/NumberedError.h"
#include "platform/core/RegularFile.h"
#include "platform/core/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringConverter>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int32_t kInvalidFileFormat = 321;
constexpr int32_t kInvalidArgument = 5;
const QString kSource = QStringLiteral("PrivateProfile");

// The lines of one INI file. A file read in UTF-8 or its old code page keeps the
// bytes each line was read from, its line end included (`raw`, null for a line
// changed or added since), and its byte-order mark, so that writing a key leaves
// every other line byte for byte as it was. A line written anew ends as the
// file's first line does, and the file's last line keeps having no line end when
// it had none.
struct IniText {
    QStringList lines;
    QList<QByteArray> raw;
    QByteArray bom;
    QByteArray eol = "\n";
    bool endsWithLineEnd = true;
};

// The line end of the first line of the text, or "\n" when it has none.
QByteArray firstLineEnd(QStringView text)
{
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    return nl > 0 && text[nl - 1] == QLatin1Char('\r') ? QByteArray("\r\n") : QByteArray("\n");
}
QByteArray firstLineEnd(QByteArrayView bytes)
{
    const qsizetype nl = bytes.indexOf('\n');
    return nl > 0 && bytes[nl - 1] == '\r' ? QByteArray("\r\n") : QByteArray("\n");
}

} // namespace

// One write of a key, kept by a batch to be made again at its commit.
struct IniWrite {
    QString section, key, value;
};

// The files changed inside the batch in force, by absolute path: the text that
// reads see, and the writes that made it.
struct BatchFiles {
    QHash<QString, IniText> files;
    QHash<QString, QList<IniWrite>> writes;
};

namespace {

[[noreturn]] void raiseDamaged(const QString& fileName)
{
    RaiseError(kInvalidFileFormat, kSource,
               QStringLiteral("Invalid file format: the settings file \"%1\" is damaged.").arg(fileName));
}

// The lines of an INI text (a UTF-16 file).
IniText parseText(const QString& text)
{
    IniText ini;
    ini.eol = firstLineEnd(text);
    ini.endsWithLineEnd = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    ini.lines = text.split(QLatin1Char('\n'));
    for (QString& l : ini.lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // A final line end leaves one empty element that is no line of its own.
    if (!ini.lines.isEmpty() && ini.lines.last().isEmpty())
        ini.lines.removeLast();
    return ini;
}

// The lines of a file's bytes.
IniText parseBytes(const QByteArray& bytes, const QString& fileName)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        if (bytes.size() % 2 != 0)
            raiseDamaged(fileName);
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString text = dec.decode(bytes.mid(2));
        if (dec.hasError() || text.contains(QChar(0)))
            raiseDamaged(fileName);
        return parseText(text);
    }
    if (bytes.contains('\0'))
        raiseDamaged(fileName);
    IniText ini;
    QByteArrayView body(bytes);
    if (body.startsWith("\xEF\xBB\xBF")) {
        ini.bom = body.first(3).toByteArray();
        body = body.sliced(3);
    }
    ini.eol = firstLineEnd(body);
    ini.endsWithLineEnd = body.isEmpty() || body.endsWith('\n');
    const FileEncoding encoding = EncodingOf(body);
    for (qsizetype from = 0; from < body.size();) {
        const qsizetype nl = body.indexOf('\n', from);
        const qsizetype end = nl < 0 ? body.size() : nl + 1;
        ini.raw << body.sliced(from, end - from).toByteArray();
        QByteArrayView line = body.sliced(from, end - from);
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        ini.lines << DecodeLine(line, encoding);
        from = end;
    }
    return ini;
}

// The file's bytes: each line as it was read unless it changed, else in UTF-8.
QByteArray joinBytes(const IniText& ini)
{
    QByteArray out = ini.bom;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const bool last = i + 1 == ini.lines.size();
        if (i < ini.raw.size() && !ini.raw[i].isNull()) {
            out += ini.raw[i];
            // The file's last line without a line end, with lines after it now.
            if (!last && !ini.raw[i].endsWith('\n'))
                out += ini.eol;
        } else {
            out += ini.lines[i].toUtf8();
            if (!last || ini.endsWithLineEnd)
                out += ini.eol;
        }
    }
    return out;
}

// Reads the file; a missing file gives no lines. Root reads a file in another user's
// folder with that user's rights: a link the user put there shows nothing of root's.
IniText loadFile(const QString& fileName)
{
    const AsFolderOwner rights(fileName);
    if (!QFileInfo::exists(fileName))
        return {};
    return parseBytes(ReadRegularFile(fileName, kSettingsFileLimit, kSource), fileName);
}

thread_local BatchFiles* activeBatch = nullptr;

QString batchKey(const QString& fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

IniText load(const QString& fileName)
{
    if (activeBatch) {
        const auto it = activeBatch->files.constFind(batchKey(fileName));
        if (it != activeBatch->files.constEnd())
            return *it;
    }
    return loadFile(fileName);
}

// The new file keeps the old one's mode (a read-only file is refused) and has
// the time of the write. A symbolic link of the name that is the writer's own (a
// settings file kept in a dotfiles folder) is written through: the file it leads to
// is replaced, and the link stays. Another user's link is replaced, never followed.
void saveFile(const QString& fileName, const IniText& ini)
{
    if (const int err = WriteFileAtomic(FileToWrite(fileName), joinBytes(ini), KeepMode))
        RaiseErrno(err, fileName, kSource);
}

// Serialises the read-modify-write of one INI file among processes: an advisory
// lock on a hidden lock file beside it (".<name>.lock"), held from the read to the
// rename. Raises the file error met when the lock file cannot be made.
class FileLock {
public:
    explicit FileLock(const QString& fileName)
    {
        // A folder, FIFO or device of the file's name is no settings file, nor is
        // a file past the limit: it is refused before anything (the lock file) is
        // made beside it.
        CheckRegularFile(fileName, kSettingsFileLimit, kSource);
        const QFileInfo fi(fileName);
        const QString lockName = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".lock");
        // A link at the lock's name is never followed (it could lead to a file of the
        // user's, or make one where it leads): the write then goes on without the lock,
        // still replacing the file in one step.
        m_fd = ::open(QFile::encodeName(lockName).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (m_fd < 0 && errno == ELOOP)
            return;
        if (m_fd < 0)
            RaiseErrno(errno, lockName, kSource);
        // One root makes in another user's folder is the user's, as the file beside it.
        struct stat made {};
        if (::fstat(m_fd, &made) == 0 && made.st_uid == 0 && made.st_nlink == 1)
            GiveFolderOwner(m_fd, fi.absolutePath());
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int err = errno;
                ::close(m_fd);
                RaiseErrno(err, lockName, kSource);
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};

// The name of a section header line, or a null text when the line is none.
QString headerName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    const QString name = t.mid(1, close - 1).trimmed();
    return name.isNull() ? QString(QLatin1String("")) : name;
}

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// Index of the first header line of `section`, or -1.
qsizetype findSection(const QStringList& lines, const QString& section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = headerName(lines[i]);
        if (!name.isNull() && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// One past the last line of the section whose header is at `header`.
qsizetype sectionEnd(const QStringList& lines, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < lines.size() && headerName(lines[i]).isNull())
        ++i;
    return i;
}

// Index of the line holding `key` between `from` and `to`, or -1; `value` gets its value text.
qsizetype findKey(const QStringList& lines, qsizetype from, qsizetype to, const QString& key, QString* value)
{
    for (qsizetype i = from; i < to; ++i) {
        const QString t = lines[i].trimmed();
        if (t.isEmpty() || isComment(t))
            continue;
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            if (value)
                *value = t.mid(eq + 1).trimmed();
            return i;
        }
    }
    return -1;
}

QString unquote(const QString& v)
{
    if (v.size() >= 2) {
        const QChar q = v.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

// At most `bufferSize` - 1 characters, never splitting a surrogate pair.
QString limit(QString s, int32_t bufferSize)
{
    const qsizetype max = bufferSize > 0 ? bufferSize - 1 : 0;
    if (s.size() > max) {
        qsizetype n = max;
        if (n > 0 && s.at(n - 1).isHighSurrogate())
            --n;
        s.truncate(n);
    }
    return s;
}

bool hasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

namespace {

QString readValue(const QString& section, const QString& key, const QString& defaultValue,
                  const std::function<IniText()>& loadIni, int32_t bufferSize)
{
    QString def = defaultValue;
    while (!def.isEmpty() && def.back().isSpace())
        def.chop(1);
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    if (s.isEmpty() || k.isEmpty())
        return limit(def, bufferSize);
    const IniText ini = loadIni();
    const qsizetype header = findSection(ini.lines, s);
    if (header < 0)
        return limit(def, bufferSize);
    QString value;
    if (findKey(ini.lines, header + 1, sectionEnd(ini.lines, header), k, &value) < 0)
        return limit(def, bufferSize);
    return limit(unquote(value), bufferSize);
}

void writeValue(IniText& ini, const QString& section, const QString& key, const QString& value, const QString& fileName)
{
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    if (s.isEmpty() || hasLineBreak(s) || s.contains(QLatin1Char(']')) || k.isEmpty() || hasLineBreak(k) ||
        k.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char('[')) || isComment(k))
        RaiseError(kInvalidArgument, kSource,
                   QStringLiteral("Invalid section or key name for the settings file \"%1\".").arg(fileName));
    // A NUL would make the whole file unreadable (damaged) from then on.
    if (s.contains(QChar(0)) || k.contains(QChar(0)) || value.contains(QChar(0)))
        RaiseError(kInvalidArgument, kSource,
                   QStringLiteral("Invalid value for the settings file \"%1\".").arg(fileName));

    QString v = value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));

    // Blanks at either end, or quotes around the whole value, would be lost on
    // reading: such a value is written inside one more pair of quotes.
    if (v != v.trimmed() || unquote(v) != v)
        v = QLatin1Char('"') + v + QLatin1Char('"');

    const QString entry = k + QLatin1Char('=') + v;
    // The lines changed or added below have no bytes of their own.
    ini.raw.resize(ini.lines.size());
    const qsizetype header = findSection(ini.lines, s);
    if (header < 0) {
        ini.lines << QLatin1Char('[') + s + QLatin1Char(']') << entry;
        ini.raw << QByteArray() << QByteArray();
    } else {
        const qsizetype end = sectionEnd(ini.lines, header);
        const qsizetype at = findKey(ini.lines, header + 1, end, k, nullptr);
        if (at >= 0) {
            // Keep the key as the file spells it.
            const QString& old = ini.lines[at];
            const qsizetype eq = old.indexOf(QLatin1Char('='));
            ini.lines[at] = old.left(eq).trimmed() + QLatin1Char('=') + v;
            ini.raw[at] = QByteArray();
        } else {
            // After the section's last non-blank line.
            qsizetype pos = end;
            while (pos > header + 1 && ini.lines[pos - 1].trimmed().isEmpty())
                --pos;
            ini.lines.insert(pos, entry);
            ini.raw.insert(pos, QByteArray());
        }
    }
}

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& fileName, int32_t bufferSize)
{
    return readValue(
        section, key, defaultValue, [&] { return load(fileName); }, bufferSize);
}

void WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName)
{
    if (activeBatch) {
        IniText ini = load(fileName);
        writeValue(ini, section, key, value, fileName);
        const QString path = batchKey(fileName);
        activeBatch->files.insert(path, ini);
        activeBatch->writes[path].append({section, key, value});
        return;
    }
    const FileLock lock(fileName);
    IniText ini = loadFile(fileName);
    writeValue(ini, section, key, value, fileName);
    saveFile(fileName, ini);
}

QString GetPrivateProfileText(const QString& section, const QString& key, const QString& defaultValue,
                              const QByteArray& iniBytes, int32_t bufferSize)
{
    return readValue(
        section, key, defaultValue, [&] { return parseBytes(iniBytes, QString()); }, bufferSize);
}

QByteArray WritePrivateProfileText(const QString& section, const QString& key, const QString& value,
                                   const QByteArray& iniBytes)
{
    IniText ini = parseBytes(iniBytes, QString());
    writeValue(ini, section, key, value, QString());
    return joinBytes(ini);
}

PrivateProfileBatch::PrivateProfileBatch()
{
    if (!activeBatch) {
        m_files = new BatchFiles;
        activeBatch = m_files;
    }
}

PrivateProfileBatch::~PrivateProfileBatch()
{
    if (m_files) {
        activeBatch = nullptr;
        delete m_files;
    }
}

void PrivateProfileBatch::Commit()
{
    if (!m_files)
        return;
    // The batch ends here whatever happens: a failed file raises its error and
    // the later files are not written.
    activeBatch = nullptr;
    const QHash<QString, QList<IniWrite>> writes = std::move(m_files->writes);
    delete m_files;
    m_files = nullptr;
    // Each file is read again under its lock and the batch's writes made on what
    // it holds now, so that another process's writes in the meantime stay.
    for (auto it = writes.constBegin(); it != writes.constEnd(); ++it) {
        const FileLock lock(it.key());
        IniText ini = loadFile(it.key());
        for (const IniWrite& w : it.value())
            writeValue(ini, w.section, w.key, w.value, it.key());
        saveFile(it.key(), ini);
    }
}

} // namespace platform
