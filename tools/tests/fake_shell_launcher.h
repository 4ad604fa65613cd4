#pragma once
// A desktop that opens nothing: it records what the program asked it to open and
// names defaultApp as the default application of every type.
#include "tools/filetool_shell.h"

#include <QStringList>

struct RecordingShellLauncher : filetool::ShellLauncher {
    QStringList opened;
    QString defaultApp;
    std::optional<QString> DefaultApplication(const QString&) const override { return defaultApp; }
    bool Open(const QString& pathOrUrl) override
    {
        opened << pathOrUrl;
        return true;
    }
};
