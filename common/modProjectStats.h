#pragma once
// File times, folder listings and the folder walk shared by the main program's forms,
// its site generator and the disc writer.
#include "common/clsStats.h"
#include "platform/core/Collection.h"

#include <QString>
#include <cstdint>
#include <functional>

// The local date and time of a file or folder ("Short Date" and the time without
// seconds); lTimeKind 0 creation (the birth time where the file system keeps one,
// else the last write), 1 last write, 2 last access. An empty text when the entry
// cannot be read.
QString GetFileDateText(const QString& sPath, int32_t lTimeKind);
// Gives the target the source's last-access and last-write times, to the
// nanosecond. The file system keeps no settable creation time, so none is copied
// and that is not a failure. False on failure, or the error raised when asked.
bool SyncFileTime(const QString& sSource, const QString& sTarget, bool bRaiseErrors = false);
bool SyncFileTimeEx(const QString& sSource, const QString& sTarget, bool bTargetIsFolder, bool bRaiseErrors = false);
// The names of the entries of a folder (files and folders) that match the pattern
// ("*.*" and "*" match every name), each keyed by its name; never raises.
Collection<QString> GetFileList(const QString& sFolder, const QString& sPattern);
Collection<QString>& AddFilesToList(const QString& sFolder, Collection<QString>& colList, const QString& sPattern);

// True: the program runs on a system of the NT family's kind (dates of a folder are
// its last changes, so listings head their date column "Modified").
bool GetWindowsVersion();
// Walks a folder and everything below it: one item per folder in cStats, each after
// its subfolders (the walked folder last), named by its path below the walked
// folder's parent ("WebRoot/Images"). The running totals are added to, not reset.
// Returns the running byte total, or 0 without any change when the folder does not
// exist. Every file counts, hidden ones included; a symbolic link counts as a file
// and is never followed. A file or folder whose name (without folder) leaveOut
// answers True for is passed over, a folder with all it holds. A failure is raised
// with the chain of folders appended to its description; items added before it stay.
using FolderStatsLeaveOut = std::function<bool(const QString& name)>;
double GetFolderStats(const QString& sFolder, double& dRunningBytes, int32_t& lRunningCount, clsStats& cStats,
                      const FolderStatsLeaveOut& leaveOut = {});
// One level of the walk (GetFolderStats sets the base folder the item texts start from).
double AddFolderStats(const QString& sFolder, double& dRunningBytes, int32_t& lRunningCount, clsStats& cStats,
                      const FolderStatsLeaveOut& leaveOut = {});
