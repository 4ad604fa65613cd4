#pragma once
#include <QString>

namespace testenv {
// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and TMPDIR at a private
// temporary folder for the whole run, so no test touches the user's real settings.
void isolateHome();
// Old files (no UTF-8) read in Windows-1252 whatever the locale the tests run in,
// as the fixtures were written; a test of another code page sets its own
// (oldtext::LocaleScope).
void readOldFilesInWindows1252();
// The temporary home made by isolateHome().
QString homeDir();
// The runtime folder (XDG_RUNTIME_DIR) made by isolateHome(): short enough for sockets.
QString runtimeDir();
// The source tree (for fixtures under the repository).
QString sourceDir();
} // namespace testenv
