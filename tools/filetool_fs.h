#pragma once
// Small file-system helpers shared by the file tool and the file-operation engine.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <sys/stat.h>

namespace filetool {

inline QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// A relative path made absolute against the current folder; an absolute path unchanged.
QString Resolved(const QString& path);

// lstat/stat of a path; false when it cannot be read.
bool LStat(const QString& path, struct stat& st);
bool Stat(const QString& path, struct stat& st);
// An entry of any kind (dangling symbolic links included).
bool EntryExists(const QString& path);

// Matches a name against a pattern in which only "*" and "?" are wildcards
// (case-sensitive, as the file system compares names).
bool WildcardMatch(const QString& pattern, const QString& name);
bool HasWildcards(const QString& s);

// The entries of a folder (without "." and ".."), in the file system's order.
// Returns false, with errno set, when the folder cannot be listed.
bool ListFolder(const QString& folder, QStringList& names);

// Creates an empty file exclusively (never opens an existing one); 0 or errno.
int CreateExclusive(const QString& path, int mode = 0666);

} // namespace filetool
