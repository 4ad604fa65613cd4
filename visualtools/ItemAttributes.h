#pragma once
// The read-only, hidden and system marks of a file or folder as the delete
// confirmations see them on Linux: read-only is a missing owner write permission,
// hidden is a name that begins with a point, and a system item is one that is neither
// a file, a folder nor a link (a device, socket or pipe).
#include <QString>
#include <cstdint>

namespace itemattr {

constexpr int32_t kReadOnly = 1;
constexpr int32_t kHidden = 2;
constexpr int32_t kSystem = 4;

// The marks of the item at path (a symbolic link is judged by itself, never its
// target); raises the numbered error of the failure when it cannot be read.
int32_t Read(const QString& path);
// Clears the read-only mark (the others have nothing to clear); raises on failure.
// Returns the permission bits the item had, or -1 when nothing was changed.
int32_t ClearReadOnly(const QString& path);
// Puts back the permission bits that ClearReadOnly returned; errors are ignored.
void RestoreMode(const QString& path, int32_t mode);

} // namespace itemattr
