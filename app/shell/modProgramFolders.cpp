/*
 * Builds the program's paths from two starting points: the program folder, which an override can
 * replace, and the user's locations given by QStandardPaths. Paths are worked out anew at each
 * call, so a changed override takes effect at once for the templates and the help file. File names
 * are appended directly, which relies on the slash that folder results carry at their end. Getters
 * below the user data folder also try to create their folder, while the projects folder is created
 * only by CreateProjectsFolder.
 */
#include "app/shell/modProgramFolders.h"

#include "platform/core/NumberedError.h"
#include "tools/clsFileTool.h"
#include "tools/clsSHFileOp.h"
#include "visualtools/clsOrviFileTool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& appPathOverride()
{
    static QString s;
    return s;
}

QString withSlash(const QString& s)
{
    return clsFileTool::instance().PreparePath(s);
}
} // namespace

void SetAppPathOverride(const QString& sFolder)
{
    // An empty folder removes the override, so GetAppPath goes back to the folder of the
    // executable.
    appPathOverride() = sFolder.isEmpty() ? QString() : withSlash(sFolder);
}

QString GetAppPath()
{
    if (!appPathOverride().isEmpty())
        return appPathOverride();
    return withSlash(QCoreApplication::applicationDirPath());
}

QString GetLongPath(const QString& sPath)
{
    if (sPath.isEmpty())
        return {};
    const QString canonical = QFileInfo(sPath).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist. That is passed on without a
    // slash, so callers can still test for it.
    return canonical.isEmpty() ? QString() : withSlash(canonical);
}

QString GetLongAppPath()
{
    return GetLongPath(GetAppPath());
}

QString GetProgramDataPath()
{
    const QString program = GetAppPath();
    const QString installed = QStringLiteral("/" TESSALY_INSTALL_DIR "/");
    if (!program.endsWith(installed))
        return program;
    // Swaps the installed tail and keeps the prefix: with the tails "/lib/tessaly/" and
    // "/share/tessaly/", the folder "/usr/lib/tessaly/" becomes "/usr/share/tessaly/". The leading
    // slash in the tail makes it match whole folder names only.
    return program.left(program.size() - installed.size()) + QStringLiteral("/" TESSALY_DATA_INSTALL_DIR "/");
}

QString GetHelpFilePath()
{
    return GetProgramDataPath() + QStringLiteral("Tessaly.chm");
}

QString GetTemplateSrcFolder()
{
    return GetLongPath(GetProgramDataPath());
}

QString GetTemplatesFolder()
{
    return withSlash(GetTemplateSrcFolder() + QStringLiteral("Templates"));
}

QString GetTransitionsIniPath()
{
    return GetTemplatesFolder() + QStringLiteral("Transitions.ini");
}

QString GetTransitionPreviewTemplatePath()
{
    return GetTemplatesFolder() + QStringLiteral("TransitionPreview.html");
}

QString GetUserDataFolder(int32_t hWnd)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder =
        base.isEmpty() ? QStringLiteral("Tessaly/") : withSlash(withSlash(base) + QStringLiteral("Tessaly"));
    // This creation is quiet whatever the callers below ask for; their bQuiet applies only to
    // their own subfolder. The result is ignored, so a failure shows up only when the folder is
    // used.
    CreateFolderIfMissing(folder, hWnd, true);
    return folder;
}

QString GetInstanceFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The runtime folder is returned without being created here, whereas the fallback creates the
    // user data folder.
    return runtime.isEmpty() ? GetUserDataFolder() : withSlash(runtime);
}

QString GetOutLogPath()
{
    return GetUserDataFolder(0) + QStringLiteral("OutLog.txt");
}

namespace {
QString userDataSubFolder(const char* name, int32_t hWnd, bool bQuiet)
{
    // The parent is created by this call before the subfolder is attempted.
    const QString folder = GetUserDataFolder(hWnd) + QLatin1String(name) + QLatin1Char('/');
    CreateFolderIfMissing(folder, hWnd, bQuiet);
    return folder;
}
} // namespace

QString GetTransitionsFolder(int32_t hWnd, bool bQuiet)
{
    return userDataSubFolder("Transitions", hWnd, bQuiet);
}

QString GetTransPreviewPath(int32_t hWnd, bool bQuiet)
{
    return GetTransitionsFolder(hWnd, bQuiet) + QStringLiteral("TransPreview.html");
}

QString GetUserDefaultsFolder(int32_t hWnd, bool bQuiet)
{
    return userDataSubFolder("UserDefaults", hWnd, bQuiet);
}

QString GetUserDefaultsIniPath(int32_t hWnd, bool bQuiet)
{
    return GetUserDefaultsFolder(hWnd, bQuiet) + QStringLiteral("UserDefaults.ini");
}

QString GetCustomDictionaryFolder(int32_t hWnd, bool bQuiet)
{
    return userDataSubFolder("CustomDictionary", hWnd, bQuiet);
}

QString GetCustomDictionaryPath(int32_t hWnd, bool bQuiet)
{
    return GetCustomDictionaryFolder(hWnd, bQuiet) + QStringLiteral("QXZ.dic");
}

QString BuildProjectsFolderPath(int32_t)
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents location the path is relative, so it depends on the current folder.
    return docs.isEmpty() ? QStringLiteral("Tessaly/") : withSlash(withSlash(docs) + QStringLiteral("Tessaly"));
}

QString GetProjectsFolder(int32_t hWnd)
{
    return BuildProjectsFolderPath(hWnd);
}

QString CreateProjectsFolder(int32_t hWnd, bool bQuiet)
{
    const QString folder = BuildProjectsFolderPath(hWnd);
    CreateFolderIfMissing(folder, hWnd, bQuiet);
    return folder;
}

bool CreateFolderIfMissing(const QString& sFolder, int32_t hWnd, bool bQuiet)
{
    try {
        // Only a NumberedError is turned into false; other exceptions pass through to the caller.
        return clsOrviFileTool::instance().CreateFolderExxx(sFolder, QString(), hWnd, DoNotRemoveFolderOrContents,
                                                            false, false, bQuiet, QString());
    } catch (const NumberedError&) {
        return false;
    }
}

bool CopyFolderFiles(const QString& sSrcFolder, const QString& sDestFolder, int32_t hWnd, bool bFilesOnly,
                     bool bIncludeSubFolders)
{
    const clsFileTool& ft = clsFileTool::instance();
    if (!ft.DirExists(sSrcFolder))
        RaiseError(76);
    clsSHFileOp op;
    // The "*.*" pattern needs the slash in front of it, while a folder that is itself the source
    // or the destination is named without one.
    op.AddSourceFile(bFilesOnly ? ft.PreparePath(sSrcFolder) + QStringLiteral("*.*") : ft.UnPreparePath(sSrcFolder));
    op.AddDestFile(ft.UnPreparePath(sDestFolder));
    op.setConfirmMakeDir(false);
    op.setConfirmOperation(false);
    op.setIncludeDirectories(bIncludeSubFolders);
    op.setParentWnd(hWnd);
    op.setSilentMode(true);
    // A copy that did not complete is an error, not a success.
    if (!op.CopyFiles()) {
        const QString why = op.FailureText();
        // The two-argument form of arg fills both places in one pass, so a "%2" in the name of the
        // source folder is not taken for a placeholder.
        RaiseError(75, QString(),
                   QStringLiteral("Path/File access error: could not copy '%1' to '%2'").arg(sSrcFolder, sDestFolder) +
                       (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    }
    return true;
}
