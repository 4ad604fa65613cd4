// Shell opening, help and file times.
#include "clsFileTool.h"

#include "filetool_fs.h"
#include "filetool_shell.h"
#include "filetool_volumes.h"
#include "platform/core/Rounding.h"
#include "platform/core/Variant.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace filetool;

namespace filetool {
namespace {
// Asks the desktop's own command-line tools, and reads its MIME lists where the query tool gives
// no program.
class DesktopLauncher : public ShellLauncher {
public:
    // Has three outcomes, which SHExecuteOnName tells apart: a program's name, an empty text when
    // the desktop answered but knows no program, and no value when there was nothing to ask.
    std::optional<QString> DefaultApplication(const QString& mimeType) const override
    {
        // The desktop's default first; else any program that registers the type (the
        // opener falls back to those), from the desktop files' MIME caches and lists.
        bool told = false;
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (!tool.isEmpty()) {
            QProcess p;
            p.start(tool, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
            // A tool that hangs is given up after five seconds, and the lists below are tried
            // instead.
            if (p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit) {
                told = true;
                const QString app = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
                // An empty answer isn't final: there may be no default while a list still names a
                // program for the type.
                if (!app.isEmpty())
                    return app;
            }
        }
        QStringList lists;
        for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
            lists << dir + QStringLiteral("/mimeinfo.cache") << dir + QStringLiteral("/mimeapps.list");
        lists << QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/mimeapps.list");
        // The equals sign is part of the key, so that a type doesn't match a longer one that
        // begins the same way.
        const QString key = mimeType + '=';
        for (const QString& list : std::as_const(lists)) {
            QFile f(list);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // One readable list is enough to count as an answer, even if the type isn't in it.
            told = true;
            QTextStream in(&f);
            while (!in.atEnd()) {
                const QString line = in.readLine().trimmed();
                if (line.startsWith(key)) {
                    // A line can name several programs; the first is taken.
                    // "text/plain=a.desktop;b.desktop;" gives "a.desktop".
                    const QString apps = line.mid(key.size()).section(';', 0, 0).trimmed();
                    if (!apps.isEmpty())
                        return apps;
                }
            }
        }
        if (!told)
            return std::nullopt;
        return QString();
    }
    bool Open(const QString& pathOrUrl) override
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        // The target goes over as one argument without a shell, so blanks and quotes in it need no
        // escaping. True means that the opener was started, not that the document was shown.
        return !tool.isEmpty() && QProcess::startDetached(tool, {pathOrUrl});
    }
};
// Null means that the desktop launcher is in use.
ShellLauncher* g_launcher = nullptr;
} // namespace

ShellLauncher& Launcher()
{
    static DesktopLauncher desktop;
    return g_launcher ? *g_launcher : desktop;
}

// The pointer is stored without taking ownership, so the launcher must live until it is replaced.
// Null brings back the desktop launcher.
void SetShellLauncher(ShellLauncher* launcher)
{
    g_launcher = launcher;
}
} // namespace filetool

namespace {
// Dates here are day counts with the time as the fraction, so this factor turns a fraction into
// milliseconds.
constexpr double kMsPerDay = 86400000.0;
const QString CRLF = QStringLiteral("\r\n");

// The folder of help pages that stands for a help file: "help/" beside it.
QString HelpFolder(const QString& helpFile)
{
    const QString full = Resolved(helpFile);
    // A folder given in place of a file is used as it is. Otherwise "/docs/app.chm" leads to
    // "/docs/help/".
    if (QFileInfo(full).isDir())
        return full.endsWith('/') ? full : full + '/';
    return QFileInfo(full).absolutePath() + QStringLiteral("/help/");
}

// The page of a topic id: the map "map.txt" (lines "id=page"), else "<id>.html",
// else the index.
QString HelpPage(const QString& folder, int32_t topic)
{
    QFile map(folder + QStringLiteral("map.txt"));
    if (map.open(QIODevice::ReadOnly)) {
        QTextStream in(&map);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            const qsizetype eq = line.indexOf('=');
            // The position must be above 0, which skips lines without an equals sign or without an
            // id. Blanks around both parts are ignored, so "12 = intro.html" serves topic 12.
            if (eq > 0 && line.left(eq).trimmed() == QString::number(topic)) {
                const QString page = folder + line.mid(eq + 1).trimmed();
                // An entry whose page doesn't exist is passed over, and the search goes on with
                // later lines and then with the numbered page.
                if (QFileInfo::exists(page))
                    return page;
            }
        }
    }
    const QString page = folder + QString::number(topic) + QStringLiteral(".html");
    // The index is returned untested; Html_Help has made sure that it exists before it asks for a
    // page.
    return QFileInfo::exists(page) ? page : folder + QStringLiteral("index.html");
}
} // namespace

void clsFileTool::ShowHelpForId(int32_t hWnd, const QString& HelpFile, int32_t ContextId) const
{
    // ContextId is this method's own copy, so a change that Html_Help makes through its reference
    // doesn't reach the caller.
    Html_Help(hWnd, HelpFile, HH_HELP_CONTEXT, ContextId);
}

void clsFileTool::Html_Help(int32_t hWnd, const QString& HelpFile, int32_t Command, int32_t& Data) const
{
    Q_UNUSED(hWnd);
    // Data is also an output: it is cleared for this command before the help file is checked, so
    // also when an error follows.
    if (Command == HH_CLOSE_ALL)
        Data = 0;
    const QString folder = HelpFolder(HelpFile);
    // The index has to exist whatever the command, as it is the page of last resort.
    if (HelpFile.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("index.html")))
        RaiseError(enuvbeFileNotFound, {},
                   QStringLiteral("The Morrowby help file is missing.") + CRLF + CRLF + HelpFile);
    QString page;
    if (Command == HH_HELP_CONTEXT)
        page = HelpPage(folder, Data);
    else if (Command == HH_DISPLAY_TOPIC)
        page = folder + QStringLiteral("index.html");
    if (page.isEmpty())
        return; // the other commands have nothing to do in a browser
    // The path becomes a fully encoded file URL, so that blanks and characters such as "#" in a
    // folder name don't break the address.
    if (!Launcher().Open(QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded)))
        RaiseError(enuobeErrorLoadingHtmlHelp, {},
                   QStringLiteral("The web browser that shows the Html Help is not available on this workstation."));
}

void clsFileTool::SHOpenFile(const QString& FileName, int32_t hWnd) const
{
    // Of the last four arguments only the operation has an effect; SHExecuteOnName ignores the
    // others.
    SHExecuteOnName(FileName, hWnd, lcSHOpen, 1, QStringLiteral("1"), QStringLiteral("1"));
}

void clsFileTool::SHExecuteOnName(QString sFileName, int32_t hWnd, int32_t nOperation, int32_t nShowCmd,
                                  QString sParameters, QString sDefDirectory) const
{
    // The parameters, the working folder and the window state have no counterpart when a
    // document is handed to the desktop; they never reach a command line.
    Q_UNUSED(hWnd);
    Q_UNUSED(nShowCmd);
    Q_UNUSED(sParameters);
    Q_UNUSED(sDefDirectory);
    // An empty name stays empty, so that the test below reports it as not found.
    const QString target = sFileName.isEmpty() ? QString() : Resolved(sFileName);
    struct stat st;
    if (target.isEmpty() || !Stat(target, st))
        RaiseError(enuvbeFileNotFound);
    // Asked after the existence test, so that a missing file isn't reported as a lack of
    // permission.
    if (::access(Native(target).constData(), R_OK) != 0)
        RaiseError(enuvbePermissionDenied);
    const bool folderVerb = nOperation == lcSHExplore || nOperation == lcSHFind;
    QString what = target;
    // Explore and find work on folders, so for a file they open the folder that holds it.
    if (folderVerb && !S_ISDIR(st.st_mode))
        what = QFileInfo(target).absolutePath();
    if (!S_ISDIR(st.st_mode) && !folderVerb) {
        // Only where the desktop says that no program is registered is it the "no
        // association" error; a desktop that cannot tell is left to its opener.
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(target);
        // Aliases and parent types count too: a source file whose type derives from text/plain can
        // be opened by a program registered for plain text.
        QStringList types = {mime.name()};
        types += mime.aliases();
        types += mime.parentMimeTypes();
        // known turns true once the desktop has answered for a type, none turns false once a
        // program is named. If one type gives an empty answer and its parent gives an editor, the
        // file is opened; if no type gets an answer, known stays false and the opener decides.
        bool known = false, none = true;
        for (const QString& t : std::as_const(types)) {
            const std::optional<QString> app = Launcher().DefaultApplication(t);
            known = known || app.has_value();
            if (app && !app->isEmpty())
                none = false;
        }
        if (known && none)
            modErrors::RaiseObjErrorEx(enuobeNoAppAssociatedWithFileType, {}, {});
    }
    if (!Launcher().Open(what))
        modErrors::RaiseObjErrorEx(enuobeUnExpectedError, {},
                                   QStringLiteral("An error occured finding an application") + CRLF +
                                       QStringLiteral("registered to open '") + GetFileExt(sFileName) +
                                       QStringLiteral("' files.") + CRLF + CRLF +
                                       QStringLiteral("Contact your system administrator."));
}

QString clsFileTool::FormatedDate_MSecs(double dDate) const
{
    // Day 0 is 30 December 1899. Rounding down rather than toward zero keeps dates before it in
    // step with TimeOnly. 2.5 gives "1/1/1900  12:0:0.0"; the parts aren't padded with zeros.
    const QDate day = QDate(1899, 12, 30).addDays(qint64(std::floor(dDate)));
    return QString::number(day.month()) + '/' + QString::number(day.day()) + '/' + QString::number(day.year()) +
           QStringLiteral("  ") + FormatedTime_MSecs(dDate);
}

QString clsFileTool::FormatedTime_MSecs(double dDate) const
{
    // The small addition lifts a product that floating point left just under a whole millisecond,
    // which rounding down would otherwise lose.
    const int64_t ms = int64_t(std::floor(TimeOnly(dDate) * kMsPerDay + 1e-6));
    return QString::number(ms / 3600000) + ':' + QString::number((ms / 60000) % 60) + ':' +
           QString::number(Seconds(dDate)) + '.' + QString::number(Milliseconds(dDate));
}

// Finds the file, takes the wanted time as milliseconds since 1970 and turns it into a day count
// with a fraction. A wildcard in the last part of the name stands for the first match.
double clsFileTool::FileDateTimeEx(const QString& sFile, int32_t FileTimeType, bool bLocalTime) const
{
    QString path = Resolved(sFile);
    const qsizetype slash = path.lastIndexOf('/');
    if (HasWildcards(path.mid(slash + 1))) {
        const QString folder = path.left(slash + 1);
        QStringList names;
        if (!ListFolder(folder, names))
            modErrors::RaiseErrno(errno, folder + QStringLiteral("*"));
        // Sorting makes the choice repeatable: the match that comes first by name is used,
        // whatever order the folder lists its entries in.
        std::sort(names.begin(), names.end());
        const auto it = std::find_if(names.cbegin(), names.cend(),
                                     [&](const QString& n) { return WildcardMatch(path.mid(slash + 1), n); });
        if (it == names.cend())
            modErrors::RaiseApiError(2);
        path = folder + *it;
    }
    struct statx sx;
    // The empty name is tested first, so statx isn't called for it. errno would then hold some
    // earlier error, which is why ENOENT is given explicitly.
    if (sFile.isEmpty() ||
        ::statx(AT_FDCWD, Native(path).constData(), 0, STATX_BTIME | STATX_ATIME | STATX_MTIME, &sx) != 0)
        modErrors::RaiseErrno(sFile.isEmpty() ? ENOENT : errno, path);
    // Holds before 1970 as well, since the nanoseconds count forward from the second: -1 s and
    // 500000000 ns give -500.
    const auto msOf = [](const statx_timestamp& t) { return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000; };
    const int64_t written = msOf(sx.stx_mtime);
    // Where the file system keeps no creation time, the last write stands for it.
    const int64_t created = (sx.stx_mask & STATX_BTIME) ? msOf(sx.stx_btime) : written;
    int64_t ms = 0;
    switch (FileTimeType) {
    case eCreationTime: ms = created; break;
    case eLastAccessTime: ms = msOf(sx.stx_atime); break;
    case eLastWriteTime: ms = written; break;
    // Takes the later of the two: a copy that keeps its last write time can have been created
    // after it.
    case eCreationTimeOrLastWriteTime: ms = written > created ? written : created; break;
    default: RaiseError(5, {}, QStringLiteral("Invalid FileTimeType"));
    }
    // Local time with the offset in force at that instant, daylight saving included.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, bLocalTime ? Qt::LocalTime : Qt::UTC);
    const QTime tm = t.time();
    // The day is converted at midnight and the time added as a fraction, so the milliseconds are
    // kept: 18:30:15.250 adds 66615 / 86400 + 250 / 86400000.
    return platform::DateToSerial(QDateTime(t.date(), QTime(0, 0))) +
           TimeSerialEx(int16_t(tm.hour()), int16_t(tm.minute()), int16_t(tm.second()), int16_t(tm.msec()));
}

double clsFileTool::TimeSerialEx(int16_t iHour, int16_t iMinute, int16_t iSecond, int16_t iMillisecond) const
{
    // The parts aren't limited to their usual ranges; excess carries over. 6 hours give 0.25, and
    // 90 minutes give 0.0625, the same as 1 hour 30.
    const double seconds = double(iHour) * 3600.0 + double(iMinute) * 60.0 + double(iSecond);
    return seconds / 86400.0 + double(iMillisecond) / kMsPerDay;
}

int32_t clsFileTool::Milliseconds(double dDate) const
{
    // Rounded to whole milliseconds before the remainder is taken, because a day fraction rarely
    // holds a millisecond exactly. 6:00:00.250 is 21600250 ms, which leaves 250.
    return int32_t(std::fmod(platform::BankersRound(TimeOnly(dDate) * kMsPerDay), 1000.0));
}

int16_t clsFileTool::Seconds(double dDate) const
{
    // A hair of tolerance, so that a time built from whole seconds never reads as the second before.
    return int16_t(int64_t(std::floor(TimeOnly(dDate) * 86400.0 + 1e-7)) % 60);
}

double clsFileTool::TimeOnly(double dDate) const
{
    // Rounding down gives a fraction that counts forward from midnight for negative dates too:
    // -1.25 gives 0.75.
    return dDate - std::floor(dDate);
}
