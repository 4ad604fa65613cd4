#pragma once
// How documents and help pages reach the desktop: the associated program is asked
// of the desktop's MIME database and a document is handed to xdg-open as one
// argument, never through a shell. Tests install their own launcher.
#include <QString>
#include <optional>

namespace filetool {

class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    // The desktop entry of the program registered for a MIME type; an empty text when
    // the desktop has none; nullopt when the desktop cannot tell.
    virtual std::optional<QString> DefaultApplication(const QString& mimeType) const = 0;
    // Hands an absolute path or a URL to the desktop's opener; false when it could not start.
    virtual bool Open(const QString& pathOrUrl) = 0;
};

ShellLauncher& Launcher();
// Installs a launcher; the caller keeps ownership; nullptr restores the desktop's.
void SetShellLauncher(ShellLauncher* launcher);

} // namespace filetool
