#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<QTemporaryDir>& homeHolder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

namespace testenv {

void isolateHome()
{
    auto& dir = homeHolder();
    if (dir)
        return;
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/tessaly-test-XXXXXX");
    const QString home = dir->path();
    const auto set = [&](const char* name, const QString& sub) {
        const QString p = sub.isEmpty() ? home : home + "/" + sub;
        QDir().mkpath(p);
        qputenv(name, p.toUtf8());
    };
    set("HOME", QString());
    set("XDG_CONFIG_HOME", ".config");
    set("XDG_DATA_HOME", ".local/share");
    set("XDG_CACHE_HOME", ".cache");
    set("TMPDIR", "tmp");
    set("XDG_RUNTIME_DIR", "runtime");
    QFile::setPermissions(home + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStandardPaths::setTestModeEnabled(false);
}

QString homeDir()
{
    return homeHolder() ? homeHolder()->path() : QString();
}

QString sourceDir()
{
    return qEnvironmentVariable("TESSALY_TEST_SOURCE_DIR", QStringLiteral(TESSALY_SOURCE_DIR_FALLBACK));
}

} // namespace testenv
