#pragma once
// File times and folder listings shared by the main program's forms and its site
// generator.
#include "platform/core/Collection.h"

#include <QString>
#include <cstdint>

// The local date and time of a file or folder ("Short Date" and the time without
// seconds); lTimeKind 0 creation (status change), 1 last write, 2 last access. An
// empty text when the entry cannot be read.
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
