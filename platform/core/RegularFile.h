#pragma once
// Reading the small files the programs keep their settings and records in, so
// that whatever stands at such a name can neither hang the reader nor exhaust its
// memory: only a regular file is read (a link is followed to it), it is opened
// without waiting (a FIFO of that name is refused at once, never waited on), and
// no more than a limit is read.
#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace platform {

// The most a settings, dictionary or record file is read to.
constexpr qsizetype kSettingsFileLimit = 16 * 1024 * 1024;

// Whether something that is no regular file stands at `path` (a link followed):
// a FIFO, socket, device or folder. False when nothing is there.
bool IsNoRegularFile(const QString& path);

// Raises 75 (path/file access error): "'<path>' is no regular file."
[[noreturn]] void RaiseNoRegularFile(const QString& path, const QString& source = {});

// Raises 75 (path/file access error): "'<path>' changed while it was read." (a copy
// whose source ended sooner than it did when it was opened).
[[noreturn]] void RaiseChangedWhileRead(const QString& path, const QString& source = {});

// Checks, without opening it, what stands at `path` before a reader that opens it
// itself is let at it: raises as OpenRegularFile does, and 7 (out of memory) for a
// file of more than `limit` bytes; nothing when nothing is there.
void CheckRegularFile(const QString& path, qsizetype limit = kSettingsFileLimit, const QString& source = {});

// Opens the regular file `path` for reading (blocking reads, close-on-exec) and
// gives its status in `st`; the descriptor is the caller's to close. Raises 75 for
// anything that is no regular file, save a folder (70 access denied, as opening
// one fails), and the file error met (53 file not found, 70 permission denied, ...).
int OpenRegularFile(const QString& path, struct stat& st, const QString& source = {});

// The whole content of the regular file `path`, as OpenRegularFile opens it.
// Raises 7 (out of memory) for a file of more than `limit` bytes, before reading it.
QByteArray ReadRegularFile(const QString& path, qsizetype limit = kSettingsFileLimit, const QString& source = {});

// Opens the regular file `path` for appending, creating it (mode 0666 less the
// umask) when it is missing; the same refusals as OpenRegularFile, so that a FIFO
// of that name is never waited on or written into.
int OpenRegularFileToAppend(const QString& path, const QString& source = {});

} // namespace platform
