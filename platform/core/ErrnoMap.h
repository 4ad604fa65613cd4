#pragma once
// Maps errno values to the Windows system error codes that the callers branch on
// (2 file not found, 3 path not found, 5 access denied, 112 disk full, ...), and
// those codes to the numbers they are raised as.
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

// The number a Windows error code is raised as: the classic file-error number for
// the codes that have one (2 -> 53 file not found, 3 -> 76 path not found, 5 -> 70
// permission denied, 112 -> 61 disk full, ...), else 0x80040000 + 35000 + code.
// Raises 6 (overflow) for a code beyond that range.
int32_t NumberedErrorOfWinError(int32_t code);
// Raises a Windows error code under its number, with its system message as the
// description when it has no classic number of its own.
[[noreturn]] void RaiseWinError(int32_t code, const QString& source = {});
// Raises the Windows code that errno (with the path concerned) maps to.
[[noreturn]] void RaiseErrno(int err, const QString& path = {}, const QString& source = {});
} // namespace platform
