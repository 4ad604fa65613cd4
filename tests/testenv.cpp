#include "testenv.h"

#include "platform/core/LegacyCodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/vfs.h>

namespace {
std::unique_ptr<QTemporaryDir>& homeHolder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

std::unique_ptr<QTemporaryDir>& runtimeHolder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

// The program warns about photos on a RAM drive, and a tmpfs /tmp is one: the tests'
// home and temporary folders then go below the working folder (the build tree).
QString testRoot()
{
    constexpr long kTmpfsMagic = 0x01021994, kRamfsMagic = 0x858458f6;
    struct statfs fs {};
    if (statfs(QFile::encodeName(QDir::tempPath()).constData(), &fs) == 0 &&
        (long(fs.f_type) == kTmpfsMagic || long(fs.f_type) == kRamfsMagic))
        return QDir::currentPath();
    return QDir::tempPath();
}
} // namespace

namespace testenv {

void isolateHome()
{
    auto& dir = homeHolder();
    if (dir)
        return;
    // Without its folders the tests would write into the real home, or into the root
    // folder (a home of "", or one made there for a temporary folder that is missing):
    // none runs then.
    const auto stop = [](const QString& folder, const QString& why) {
        std::fprintf(stderr, "The tests' temporary home cannot be made in '%s': %s\n", qPrintable(folder),
                     qPrintable(why));
        std::exit(1);
    };
    // (Qt gives no temporary folder at all for a TMPDIR that is missing.)
    const QString temp = QDir::tempPath();
    if (temp.isEmpty() || !QFileInfo(temp).isDir())
        stop(qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")), QStringLiteral("no such folder"));
    const auto make = [&](const QString& folder, const char* name) {
        auto made = std::make_unique<QTemporaryDir>(folder + "/" + name);
        if (!made->isValid())
            stop(folder, made->errorString());
        return made;
    };
    dir = make(testRoot(), "tessaly-test-XXXXXX");
    // The runtime folder holds the programs' sockets, whose paths have a short limit: it
    // stays in the system's temporary folder (in memory, as the desktop's own is), however
    // deep the build tree the home may have gone into.
    runtimeHolder() = make(temp, "tessaly-run-XXXXXX");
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
    const QString runtime = runtimeDir();
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    QStandardPaths::setTestModeEnabled(false);
}

void readOldFilesInWindows1252()
{
    platform::SetLegacyCodePageForTests(1252);
}

QString homeDir()
{
    return homeHolder() ? homeHolder()->path() : QString();
}

QString runtimeDir()
{
    return runtimeHolder() ? runtimeHolder()->path() : QString();
}

QString sourceDir()
{
    return qEnvironmentVariable("TESSALY_TEST_SOURCE_DIR", QStringLiteral(TESSALY_SOURCE_DIR_FALLBACK));
}

} // namespace testenv
