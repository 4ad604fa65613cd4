/*
 * Decides from paths and lstat whether a folder belongs to the output tree. OutputTreeRoot yields
 * the canonical kind of root that IsRealFolderInside compares against, whereas
 * OutputFolderObstacle compares the cleaned paths as given and then walks down the disk. Nothing
 * is created or changed here.
 */
#include "app/shell/modOutputTree.h"

#include <QChar>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {
bool strictlyInside(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // The slash at the end keeps siblings apart: "/out/site2" does not start with "/out/site/".
    // Requiring a longer path excludes the folder itself.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.size() > prefix.size() && path.startsWith(prefix);
}
} // namespace

QString UnslashedPath(const QString& sPath)
{
    QString p = QDir::cleanPath(sPath);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

bool IsRealFolder(const QString& sPath)
{
    struct stat st;
    // lstat does not follow a link at the last name, so a link to a folder yields false.
    return ::lstat(QFile::encodeName(sPath).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsPlainFileName(const QString& sName)
{
    return !sName.isEmpty() && sName != QLatin1String(".") && sName != QLatin1String("..") &&
           !sName.contains(QLatin1Char('/')) && !sName.contains(QLatin1Char('\\')) && !sName.contains(QChar(0));
}

QString OutputTreeRoot(const QString& sFolder)
{
    if (!sFolder.startsWith(QLatin1Char('/')))
        return {};
    const QString named = UnslashedPath(sFolder);
    if (!IsRealFolder(named))
        return {};
    const QString root = QFileInfo(named).canonicalFilePath();
    // For "/" the holder is "/" too, so the root is not strictly inside it and the result is
    // empty.
    const QString holder = QFileInfo(QFileInfo(named).absolutePath()).canonicalFilePath();
    return strictlyInside(root, holder) ? root : QString();
}

bool IsRealFolderInside(const QString& sFolder, const QString& sRoot)
{
    if (!sFolder.startsWith(QLatin1Char('/')) || sRoot.isEmpty())
        return false;
    const QString named = UnslashedPath(sFolder);
    return IsRealFolder(named) && strictlyInside(QFileInfo(named).canonicalFilePath(), sRoot);
}

QString OutputFolderObstacle(const QString& sFolder, const QString& sRoot)
{
    const QString root = UnslashedPath(sRoot);
    const QString folder = UnslashedPath(sFolder);
    if (root.isEmpty() || (folder != root && !strictlyInside(folder, root)))
        return folder;
    const QStringList below = folder.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = root;
    // Index -1 tests the root itself before a name is added. With root "/out" and folder
    // "/out/a/b" the entries tested are "/out", "/out/a" and "/out/a/b".
    for (qsizetype i = -1; i < below.size(); ++i) {
        if (i >= 0)
            path += QLatin1Char('/') + below.at(i);
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return {}; // missing from here on: what is made is a real folder
        if (!S_ISDIR(st.st_mode))
            return path;
    }
    return {};
}
