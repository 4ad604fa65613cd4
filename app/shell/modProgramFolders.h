#pragma once
// The folders and files of the main program: the program folder with its templates,
// the per-user data folder with the build log, and the projects folder; and the
// folder copy that the generator and the project dialog use.
#include <QString>
#include <cstdint>

// The program's folder, ending in "/". Tests and tools may point it elsewhere.
QString GetAppPath();
void SetAppPathOverride(const QString& sFolder);
// The canonical form of an existing path, with "/" at its end; empty when the
// path does not exist.
QString GetLongPath(const QString& sPath);
QString GetLongAppPath();
// The folder of the program's architecture-independent files ("Templates", "help",
// "AutoRun"), ending in "/": the program's folder itself, except in an installed tree,
// whose programs sit in <prefix>/lib/tessaly and their files in <prefix>/share/tessaly.
QString GetProgramDataPath();
// The help file in the program's data folder ("Tessaly.chm"): it stands for the folder
// "help/" beside it, which holds the topics.
QString GetHelpFilePath();
QString GetTemplateSrcFolder();
QString GetTemplatesFolder();
QString GetTransitionsIniPath();
QString GetTransitionPreviewTemplatePath();
// The per-user data folder ($XDG_DATA_HOME/Tessaly/), created quietly when missing.
QString GetUserDataFolder(int32_t hWnd = 0);
// "OutLog.txt" in the per-user data folder.
QString GetOutLogPath();
// The folder ("<folder>/") of the programs' single-instance locks and sockets: the
// user's runtime folder, else (none to be had) the user data folder, which no other
// user can write into.
QString GetInstanceFolder();
// Folders below the per-user data folder, created when missing (quietly or with
// messages); the path is returned also when the creation failed.
QString GetTransitionsFolder(int32_t hWnd, bool bQuiet);
QString GetTransPreviewPath(int32_t hWnd, bool bQuiet);
QString GetUserDefaultsFolder(int32_t hWnd, bool bQuiet);
QString GetUserDefaultsIniPath(int32_t hWnd, bool bQuiet);
QString GetCustomDictionaryFolder(int32_t hWnd, bool bQuiet);
QString GetCustomDictionaryPath(int32_t hWnd, bool bQuiet);
// The projects folder in the user's documents, ending in "/"; not created.
QString BuildProjectsFolderPath(int32_t hWnd = 0);
QString GetProjectsFolder(int32_t hWnd = 0);
QString CreateProjectsFolder(int32_t hWnd, bool bQuiet);
// Creates the folder and its missing parents; an existing folder keeps its contents.
bool CreateFolderIfMissing(const QString& sFolder, int32_t hWnd, bool bQuiet);
// Copies the source folder itself (bFilesOnly False) or what it holds (True) into the
// destination folder, subfolders when asked; a missing source raises 76.
bool CopyFolderFiles(const QString& sSrcFolder, const QString& sDestFolder, int32_t hWnd, bool bFilesOnly,
                     bool bIncludeSubFolders);
