#pragma once
// Maps errno values to the Windows system error codes that the callers branch on
// (2 file not found, 3 path not found, 5 access denied, 112 disk full, ...).
#include <QString>
#include <cstdint>

namespace platform {
// ENOENT becomes 3 (path not found) when the folder that should hold `path` is
// missing, else 2 (file not found). Without a path, ENOENT is 2. EEXIST is 183
// (already exists) when `path` is a folder, else 80 (file exists).
int32_t WinErrorFromErrno(int err, const QString& path = {});
// The system message of a Windows error code, in the wording a Linux user reads;
// empty when the code has no text.
QString WinErrorMessage(int32_t code);
}
