#pragma once
// Helpers for the file-tool tests: a temporary tree, a fake set of volumes and a
// way to see permissions as an unprivileged user sees them.
#include "tools/clsFileTool.h"
#include "tools/filetool_volumes.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fttest {

inline const clsFileTool& FT()
{
    return clsFileTool::instance();
}

// Creates a file with the given content; returns its path.
inline QString MakeFile(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
    return path;
}

// The number of the NumberedError that body raises, or 0.
inline int32_t RaisedNumber(const std::function<void()>& body)
{
    try {
        body();
    } catch (const NumberedError& e) {
        return e.Number();
    }
    return 0;
}

// A fake list of volumes: installs itself for its lifetime.
class FakeVolumes : public filetool::VolumeSource {
public:
    FakeVolumes()
    {
        filetool::VolumeInfo root;
        root.root = "/";
        root.bytesAvailable = int64_t(1) << 40;
        vols.append(root);
        filetool::SetVolumeSource(this);
    }
    ~FakeVolumes() override
    {
        filetool::SetVolumeSource(nullptr);
        filetool::ResetCurrentFolders();
    }
    filetool::VolumeInfo& Add(const QString& root, int64_t freeBytes = 1 << 20, bool ready = true)
    {
        filetool::VolumeInfo v;
        v.root = root;
        v.bytesAvailable = freeBytes;
        v.ready = ready;
        v.kind = filetool::EDriveKind::Removable;
        vols.append(v);
        return vols.back();
    }
    QList<filetool::VolumeInfo> Volumes() const override { return vols; }
    QStringList MediaParents() const override { return media; }

    QList<filetool::VolumeInfo> vols;
    QStringList media;
};

// A temporary tree under a canonical path (so mount-point comparisons hold).
struct Tree {
    QTemporaryDir tmp;
    QString root; // prepared
    Tree() : root(QFileInfo(tmp.path()).canonicalFilePath() + '/') {}
    QString operator()(const QString& rel) const { return root + rel; }
};

// Runs a check with an ordinary user's rights (the files it looks at must lie in a
// PermTree).
using testenv::RunUnprivileged;

// A temporary tree that every user may enter (for the unprivileged checks).
struct PermTree {
    QTemporaryDir tmp{QStringLiteral("/tmp/tessaly-perm-XXXXXX")};
    QString root;
    PermTree() : root(QFileInfo(tmp.path()).canonicalFilePath() + '/')
    {
        QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    QString operator()(const QString& rel) const { return root + rel; }
};

} // namespace fttest
