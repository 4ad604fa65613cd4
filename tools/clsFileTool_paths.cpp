// Paths and existence tests.
#include "clsFileTool.h"

#include "filetool_fs.h"
#include "filetool_volumes.h"

#include <climits>

using namespace filetool;

clsFileTool& clsFileTool::instance()
{
    // Built on the first call and handed out by reference from then on.
    static clsFileTool inst;
    return inst;
}

bool clsFileTool::IsRootDirectory(const QString& sFolder) const
{
    // A text of several slashes, such as "//", counts as the root too.
    for (const QChar c : sFolder)
        if (c != '/')
            return false;
    return true; // the empty text and "/"
}

QString clsFileTool::GetRoot(const QString& sPath, bool bRaiseErr) const
{
    // A relative path has no root here and takes the same way out as a drive that is absent: an
    // error with bRaiseErr, else an empty text.
    if (sPath.startsWith('/')) {
        const DriveOfPath d = DriveOf(sPath);
        if (d.present && DirExists(d.root))
            return PreparePath(d.root);
    }
    if (bRaiseErr)
        RaiseError(enuvbePathNotFound);
    return {};
}

// Changes the caller's text as well as returning it. The search resumes at the same place after
// each removal, so longer runs shrink fully: "a///b" becomes "a//b", then "a/b".
QString clsFileTool::FixDoubleSlashes(QString& sPath) const
{
    qsizetype i = 0;
    while ((i = sPath.indexOf(QLatin1String("//"), i)) >= 0)
        sPath.remove(i, 1);
    return sPath;
}

QString clsFileTool::PrepareUserEnteredPath(QString& sPath) const
{
    sPath = sPath.trimmed();
    // Only an absolute path is taken to be a folder and given its slash; other input is just
    // trimmed. The caller's text is changed too.
    if (sPath.startsWith('/'))
        sPath = PreparePath(sPath);
    return sPath;
}

QString clsFileTool::PreparePath(const QString& sPath) const
{
    // An empty text stays empty: a slash added to it would turn "no path" into the root folder.
    if (!sPath.isEmpty() && !sPath.endsWith('/'))
        return sPath + '/';
    return sPath;
}

QString clsFileTool::UnPreparePath(const QString& sPath, bool bUnPrepareIfRoot) const
{
    // The root keeps its slash unless bUnPrepareIfRoot is set, in which case "/" becomes empty. At
    // most one slash is taken off.
    if ((sPath.size() > 1 || bUnPrepareIfRoot) && sPath.endsWith('/'))
        return sPath.left(sPath.size() - 1);
    return sPath;
}

bool clsFileTool::IsFullPath(const QString& sPath) const
{
    return sPath.startsWith('/');
}

bool clsFileTool::IsPath(const QString& sPath) const
{
    return sPath.startsWith('/');
}

QString clsFileTool::StripNulls(const QString& s) const
{
    const qsizetype i = s.indexOf(QChar(0));
    return i < 0 ? s : s.left(i);
}

QString clsFileTool::GetFullPathApi(const QString& sPath, bool bRaiseErr) const
{
    // Failures are raised inside the block whatever bRaiseErr says; the handler then either passes
    // them on or turns them into an empty result.
    try {
        if (sPath.isEmpty() || sPath.contains(QChar(0)))
            modErrors::RaiseApiError(123); // ERROR_INVALID_NAME
        const QString full = AbsolutePath(sPath);
        if (full.toUtf8().size() + 1 > kMaxPathLength)
            modErrors::RaiseObjError(enuobePathIsTooLong);
        return full;
    } catch (const NumberedError&) {
        if (bRaiseErr)
            throw;
        return {};
    }
}

namespace {
// Splits a file part into FName, FExt and FNameNoExt.
void SplitFilePart(const QString& file, TPath_Spec& r)
{
    if (file.isEmpty())
        return;
    const qsizetype dot = file.lastIndexOf('.');
    if (dot < 0) {
        // Without a dot the whole text is the name, and FExt stays empty.
        r.FName = r.FNameNoExt = file;
        return;
    }
    r.FExt = file.mid(dot + 1);
    r.FNameNoExt = file.left(dot);
    // A dot at the very end is dropped from FName: "notes." gives "notes". A leading dot is a
    // separator as well, so ".profile" has the extension "profile" and an empty FNameNoExt.
    r.FName = r.FExt.isEmpty() ? r.FNameNoExt : file;
}
} // namespace

// Works on the text alone and never looks at the disk. "/a/b.txt" gives Dir "/a/", FName "b.txt",
// FExt "txt"; a path that ends in a slash is all Dir.
TPath_Spec clsFileTool::parsePath(const QString& p) const
{
    TPath_Spec r;
    if (p.isEmpty())
        return r;
    // Handled apart because SplitFilePart would read ".." as a name ending in a dot and leave ".".
    if (p == QLatin1String("..")) {
        r.Dir = r.FullPath = p;
        return r;
    }
    const qsizetype slash = p.lastIndexOf('/');
    QString file = p;
    if (slash >= 0) {
        r.Dir = p.left(slash + 1);
        file = p.mid(slash + 1);
    }
    SplitFilePart(file, r);
    r.FullPath = r.Dir + r.FName;
    return r;
}

TPath_Spec clsFileTool::parsePathAlt(QString& dirPath, const QString& filePath) const
{
    dirPath = PreparePath(dirPath);
    // The folder within filePath is discarded: dirPath "/new" and filePath "/old/a.txt" give
    // "/new/a.txt". dirPath gets its trailing slash in the caller's variable too.
    TPath_Spec r = parsePath(filePath);
    r.Dir = dirPath;
    r.FullPath = r.Dir + r.FName;
    return r;
}

QString clsFileTool::ParentFolder(const QString& Path, QString* FolderName, bool bPathIsFile) const
{
    // A relative path is made absolute first, so that there is a parent to find.
    QString s = IsFullPath(Path) ? Path : GetFullPathApi(Path, true);
    // For a file, the folder that holds it is the starting point, so the result lies one level
    // above that: "/a/b/c.txt" returns "/a/" and sets FolderName to "b".
    if (bPathIsFile)
        s = parsePath(s).Dir;
    // With the slash left on, the search below would stop at the end of the text and find an empty
    // name.
    s = UnPreparePath(s, false);
    if (s.isEmpty())
        RaiseError(enuvbeBadFileNameOrNumber);
    // The root is its own parent and has no name. GetFullPath relies on this: a ".." too many
    // stays at the root.
    if (s == QLatin1String("/")) {
        if (FolderName)
            FolderName->clear();
        return s;
    }
    const qsizetype i = s.lastIndexOf('/');
    if (i < 0)
        RaiseError(enuvbeBadFileNameOrNumber);
    if (FolderName)
        *FolderName = s.mid(i + 1);
    return s.left(i + 1);
}

QString clsFileTool::GetFolderName(QString sFolder, bool bPathIsFile) const
{
    QString s = bPathIsFile ? parsePath(sFolder).Dir : sFolder;
    s = UnPreparePath(s, false).trimmed();
    const qsizetype i = s.lastIndexOf('/');
    if (i >= 0)
        s = s.mid(i + 1);
    // The root ends up here too, since nothing follows its slash.
    if (s.isEmpty())
        RaiseError(enuvbeBadFileNameOrNumber);
    return s;
}

// Takes sFileName apart from the left, moving sCurPath along until only a file name remains.
// "/a/b/" with "../c/d.txt" goes to "/a/", then "/a/c/", and leaves "d.txt". An error on the way
// gives an empty result.
TPath_Spec clsFileTool::GetFullPath(QString sCurPath, QString sFileName) const
{
    try {
        for (;;) {
            if (sFileName.startsWith('/')) {
                sCurPath = QStringLiteral("/");
                sFileName.remove(0, 1);
            } else if (sFileName.startsWith(QLatin1String("./"))) {
                sFileName.remove(0, 2);
            } else if (sFileName == QLatin1String("..")) {
                sCurPath = ParentFolder(sCurPath);
                sFileName.clear();
            } else if (sFileName.startsWith(QLatin1String("../"))) {
                sCurPath = ParentFolder(sCurPath);
                sFileName.remove(0, 3);
            } else if (const qsizetype i = sFileName.indexOf('/'); i >= 0) {
                // The piece is joined as it is, so sCurPath must already end in a slash, as the
                // results of ParentFolder do.
                sCurPath += sFileName.left(i + 1);
                sFileName.remove(0, i + 1);
            } else {
                break;
            }
        }
        TPath_Spec r;
        SplitFilePart(sFileName, r);
        r.Dir = PreparePath(sCurPath);
        r.FullPath = r.Dir + r.FName;
        return r;
    } catch (const NumberedError&) {
        return {};
    }
}

QString clsFileTool::PrepareIPath(QString sPath) const
{
    // Backslashes are turned first, so that a text ending in one doesn't get a second separator.
    sPath.replace('\\', '/');
    if (!sPath.isEmpty() && !sPath.endsWith('/'))
        sPath += '/';
    return sPath;
}

QString clsFileTool::UnPrepareIPath(QString sPath, bool bUnPrepareIfRoot) const
{
    // A text of up to three characters, such as "C:/", keeps its slash unless bUnPrepareIfRoot is
    // set.
    if (sPath.size() < 4 && !bUnPrepareIfRoot)
        return sPath;
    if (sPath.endsWith('/'))
        sPath.chop(1);
    return sPath;
}

bool clsFileTool::FileExists(const QString& Path) const
{
    struct stat st;
    // Whatever exists and isn't a folder counts, devices and pipes included.
    return Stat(Path, st) && !S_ISDIR(st.st_mode);
}

bool clsFileTool::ValidFileExists(const QString& FileName) const
{
    struct stat st;
    return Stat(FileName, st) && !S_ISDIR(st.st_mode) && st.st_size > 0;
}

bool clsFileTool::FileOrDirExists(const QString& sPath, bool bIsFile) const
{
    return bIsFile ? FileExists(sPath) : DirExists(sPath);
}

bool clsFileTool::DirExists(const QString& Path) const
{
    struct stat st;
    // The added slash is what tests for a folder: the system resolves "name/" only where the name
    // is a folder, so a plain file fails.
    return Stat(PreparePath(Path), st);
}
