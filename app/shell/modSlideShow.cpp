/*
 * Prepares a project's folder on disk and works out the links between the files in it. The folder
 * is judged by its canonical path, by what it holds and by who holds its lock files; then the user
 * is asked, and only after that is it emptied and the output tree made. The tree is likewise
 * checked as a whole before its first folder is made. A refusal or a NumberedError ends in False.
 * The link and search functions at the end keep no state and work on the texts they are given.
 */
#include "app/shell/modSlideShow.h"

#include "app/shell/modIniFiles.h"
#include "app/shell/modOutputTree.h"
#include "app/shell/modProgramFolders.h"
#include "common/modSiteLock.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "visualtools/clsOrviFileTool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

// An empty application name would leave the message boxes without a title, so a fixed one takes
// its place.
QString ShellAppTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tessaly") : name;
}

namespace {

// Refuses each name that would not lead exactly one level down: an empty one and "." stay in the
// projects folder itself, ".." leaves it, a slash makes a longer path, and a null character would
// end the name early in the system calls.
bool isSingleFolderName(const QString& s)
{
    return !s.isEmpty() && s != QLatin1String(".") && s != QLatin1String("..") && !s.contains(QLatin1Char('/')) &&
           !s.contains(QChar(0));
}

// The canonical form of a folder, or of its nearest existing ancestor followed by
// the rest of the path, so that a folder not made yet can be judged too.
QString canonicalFolder(const QString& path)
{
    QString rest;
    QString cur = QDir::cleanPath(path);
    // canonicalFilePath is empty for a path that does not exist, so the loop moves one part after
    // another from cur to rest until something exists. With /u/P a link to /data/P and nothing
    // below it, "/u/P/New/Sub" gives rest "/Sub", then "/New/Sub", and the result
    // "/data/P/New/Sub".
    while (!cur.isEmpty()) {
        const QString canon = QFileInfo(cur).canonicalFilePath();
        // When the root is the nearest existing ancestor, canon + rest starts with two slashes,
        // which cleanPath folds into one.
        if (!canon.isEmpty())
            return QDir::cleanPath(canon + rest);
        const int cut = cur.lastIndexOf(QLatin1Char('/'));
        // A relative path of which no part exists ends here. The empty result is refused by
        // strictlyInside.
        if (cut < 0)
            return {};
        rest.prepend(cur.mid(cut));
        cur = cut == 0 ? QStringLiteral("/") : cur.left(cut);
        if (cur == QLatin1String("/") && rest.isEmpty())
            return cur;
    }
    return {};
}

bool strictlyInside(const QString& folder, const QString& parent)
{
    if (folder.isEmpty() || parent.isEmpty())
        return false;
    // The closing slash keeps a neighbour with a longer name out: "/u/Projects2" starts with
    // "/u/Projects" but not with "/u/Projects/". The parent itself fails too, as it is shorter
    // than p.
    const QString p = parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/');
    return folder.startsWith(p) && folder.size() > p.size();
}

// True when the folder holds nothing, or the project of that name and only what
// the program puts beside it: its project file, its settings entry, the site, the
// folders of copied source images and the lock files the programs leave. A folder of
// the user's own files is not one. sHeldBy names who holds one of those locks, if
// anyone: the project is in use, and is not replaced.
bool holdsOnlyTheProject(const QString& folder, const clsProject& project, QString& sHeldBy)
{
    sHeldBy.clear();
    const QDir dir(folder);
    // Hidden and System entries must be listed as well, dangling links among them: a folder with
    // nothing but a user's dot files would otherwise count as empty and be cleared.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (entries.isEmpty())
        return true;
    const QString name = project.ProjectName();
    const auto isProjectFile = [&](const QString& e) {
        return e.compare(name + QStringLiteral(".qxz"), Qt::CaseInsensitive) == 0 ||
               e.compare(name + QStringLiteral(".kvq"), Qt::CaseInsensitive) == 0;
    };
    const QStringList madeFolders{project.OutputFolderName(), QStringLiteral("CachedSourceImages"),
                                  QStringLiteral("RecoveredSourceImages"), QStringLiteral("CroppedSourceImages")};
    const QString ini = ProjectIniFileName();
    const QStringList lockNames{kSiteLockFileName, QLatin1Char('.') + ini + QStringLiteral(".lock")};
    bool hasProject = false;
    for (const QString& e : entries) {
        const QFileInfo fi(dir.filePath(e));
        // isFile follows links, hence the separate link test. A folder or a link that bears the
        // project file's name falls through to the branches below and makes the answer False.
        if (isProjectFile(e) && fi.isFile() && !fi.isSymLink()) {
            hasProject = true;
        } else if (lockNames.contains(e)) {
            QString heldBy;
            // False here means that the entry is no lock file despite its name. A lock that is
            // still held does not make the answer False: the holder goes out through sHeldBy, and
            // the caller shows a message of its own for it. Only the first holder found is kept.
            if (!IsLeftLockFile(fi.filePath(), heldBy))
                return false;
            if (!heldBy.isEmpty() && sHeldBy.isEmpty())
                sHeldBy = heldBy;
        } else if (fi.isSymLink() || !((fi.isDir() && madeFolders.contains(e)) ||
                                       (fi.isFile() && (e == ini || platform::IsAtomicWriteTemporary(e))))) {
            return false;
        }
    }
    // The permitted extras do not make a project by themselves: a folder with only
    // "CachedSourceImages" in it gives False, since no project file of that name was seen.
    return hasProject;
}

QStringList components(const QString& dir)
{
    return dir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

bool CreateProjectOutFolder(clsProject& cProject, int32_t hWnd, bool bQuiet)
{
    try {
        const clsFileTool& ft = clsFileTool::instance();
        const QString projects = BuildProjectsFolderPath(hWnd);
        if (!CreateFolderIfMissing(projects, hWnd, bQuiet))
            return false;
        const QString folder = ft.PreparePath(cProject.OutFolder());
        // The folder is emptied below: it must be a project folder of the user's
        // projects folder, named by a single folder name.
        const QString canonProjects = canonicalFolder(projects);
        // Both sides are compared in canonical form, so a link inside the projects folder is
        // judged by the place it leads to and not by where it stands.
        const QString canonFolder = canonicalFolder(folder);
        if (!isSingleFolderName(cProject.ProjectName()) || !strictlyInside(canonFolder, canonProjects)) {
            if (!bQuiet)
                Ui().MsgBox(QStringLiteral("The Project folder '") + folder +
                                QStringLiteral("' is not a folder inside the projects folder '") + projects +
                                QStringLiteral("'."),
                            vbExclamation, ShellAppTitle());
            return false;
        }
        QString heldBy;
        // heldBy is filled only by this call, so it stays empty for a folder that does not exist
        // yet, and the test for a project in use then passes.
        if (ft.DirExists(folder) && !holdsOnlyTheProject(folder, cProject, heldBy)) {
            if (!bQuiet)
                Ui().MsgBox(QStringLiteral("The folder '") + folder +
                                QStringLiteral("' holds files that are not part of the project '") +
                                cProject.ProjectName() +
                                QStringLiteral("'.\r\n\r\nIt is left as it is: please choose another project name."),
                            vbExclamation, ShellAppTitle());
            return false;
        }
        if (!heldBy.isEmpty()) {
            if (!bQuiet)
                Ui().MsgBox(QStringLiteral("The project '") + cProject.ProjectName() +
                                QStringLiteral("' cannot be replaced now: it is in use by ") + heldBy +
                                QStringLiteral(".\r\n\r\n") + folder +
                                QStringLiteral("\r\n\r\nIt is left as it is: replace it once that has ended, or "
                                               "choose another project name."),
                            vbExclamation, ShellAppTitle());
            return false;
        }
        // An existing folder is asked about even when it is empty. A quiet call replaces the
        // project without a question, but the refusals above hold for it too.
        if (ft.DirExists(folder) && !bQuiet) {
            const QString prompt = QStringLiteral("The Project '") + cProject.ProjectName() +
                                   QStringLiteral("' Already Exists.\r\n\r\n") + folder +
                                   QStringLiteral("\r\n\r\nDo you want to Replace it?");
            if (Ui().MsgBox(prompt, vbYesNo + vbExclamation, ShellAppTitle()) == vbNo)
                return false;
        }
        // This step removes the old contents, so the checks and the question have to stay ahead of
        // it.
        if (!clsOrviFileTool::instance().CreateFolderExxx(folder, QString(), hWnd,
                                                          OnlyRemoveContainedFilesAndSubFolders, false, false, bQuiet,
                                                          QString(), canonProjects))
            return false;
        return CreateOutputFolders(cProject, hWnd, bQuiet);
    } catch (const NumberedError&) {
        return false;
    }
}

bool CreateOutputFolders(clsProject& cProject, int32_t hWnd, bool bQuiet)
{
    try {
        // The list is walked twice, first to check and then to make. Its order is the order of
        // making, so when one folder fails those before it have already been made.
        QStringList folders;
        folders << cProject.clsHomePage()->OutFolder() << cProject.clsTripReport()->OutFolder()
                << cProject.ImagesOutFolder();
        const auto sizes = cProject.clsImageSizes();
        for (int32_t i = 1; i <= 4; ++i)
            folders << sizes->Item(i)->OutFolder();
        const auto galleries = cProject.clsGalleries();
        for (int32_t i = 3; i >= 1; --i)
            folders << galleries->Item(i)->OutFolder();
        folders << cProject.clsSlideShow()->OutFolder() << cProject.OutProjectFilesFolder()
                << cProject.clsCatalog()->OutFolder();
        // Every folder is checked before one is made: a link or a file in the tree
        // (the output folder itself, or "Images", replaced by a link to the user's
        // own folder) would have the folders made wherever it leads.
        const QString root = cProject.clsHomePage()->OutFolder();
        for (const QString& f : std::as_const(folders)) {
            // An empty path ends the call without a message, before any folder is made.
            if (f.isEmpty())
                return false;
            // The result is the path that stands in the way, shown in the message; an empty one
            // means that the folder can be made.
            const QString obstacle = OutputFolderObstacle(f, root);
            if (obstacle.isEmpty())
                continue;
            if (!bQuiet)
                Ui().MsgBox(QStringLiteral("The output folders of the project '") + cProject.ProjectName() +
                                QStringLiteral("' were not made: '") + obstacle +
                                QStringLiteral("' is no real folder inside the project's folder '") +
                                cProject.OutFolder() +
                                QStringLiteral("'.\r\n\r\nA link or a file stands in its place: put a folder there, "
                                               "or remove it."),
                            vbExclamation, ShellAppTitle());
            return false;
        }
        clsOrviFileTool& oft = clsOrviFileTool::instance();
        for (const QString& f : std::as_const(folders)) {
            if (!oft.CreateFolderExxx(f, QString(), hWnd, DoNotRemoveFolderOrContents, false, false, bQuiet, QString()))
                return false;
        }
        return true;
    } catch (const NumberedError&) {
        return false;
    }
}

// Goes up from the base folder to the last common folder and down again to the target. From
// "/p/out/pages/a.htm" to "/p/out/images/b.jpg" the common parts are p and out, so the link is
// "../", "images/" and "b.jpg".
QString GetRelativeUrl(const QString& sTarget, const QString& sBase)
{
    const clsFileTool& ft = clsFileTool::instance();
    const TPath_Spec target = ft.parsePath(sTarget);
    const TPath_Spec base = ft.parsePath(sBase);
    // parsePath keeps a folder path whole in Dir with an empty file name.
    const QString targetDir = target.Dir;
    const QString targetName = target.FName;
    // When the target is the base's own folder, its file name is empty and so is the link.
    if (targetDir == base.Dir)
        return targetName;
    const QStringList t = components(targetDir);
    const QStringList b = components(base.Dir);
    int common = 0;
    // Whole parts are compared, not characters: "/p/Trip" and "/p/Trip2" have only p in common.
    while (common < t.size() && common < b.size() && t.at(common) == b.at(common))
        ++common;
    QString url;
    for (int i = common; i < b.size(); ++i)
        url += QStringLiteral("../");
    for (int i = common; i < t.size(); ++i)
        url += t.at(i) + QLatin1Char('/');
    return url + targetName;
}

QString GetRelativePath(const QString& sTarget, const QString& sBase)
{
    // The separator of this platform is the URL's own.
    return GetRelativeUrl(sTarget, sBase);
}

// Positions count from 1 here and from 0 in QString, hence the steps of one. The second "." in
// "a.b.c" from 1: the first match gives 2, the search goes on from 3, and the result is 4.
int32_t InStrNth(int32_t& lStart, const QString& sText, const QString& sFind, int32_t n, int32_t lCompare)
{
    const Qt::CaseSensitivity cs = lCompare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    int32_t pos = lStart;
    const int32_t count = n < 2 ? 1 : n;
    for (int32_t k = 0; k < count; ++k) {
        // A start below 1 counts as 1; without this, indexOf would take the negative index as
        // counted from the end of the text.
        if (pos < 1)
            pos = 1;
        const qsizetype at = sText.indexOf(sFind, pos - 1, cs);
        if (at < 0) {
            // A following call with this 0 would begin at the start of the text again, so a
            // caller's loop has to stop on it.
            lStart = 0;
            return 0;
        }
        pos = static_cast<int32_t>(at) + 1;
        // Skips the whole match, so occurrences do not overlap: the second "aa" in "aaaa" is at 3,
        // not 2. The last match is not skipped, so a caller that wants the next one must move
        // lStart on itself.
        if (k + 1 < count)
            pos += static_cast<int32_t>(sFind.size());
    }
    lStart = pos;
    return pos;
}
