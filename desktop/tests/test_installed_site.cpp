// Run by the install and package tests with TESSALY_INSTALLED_FOLDER naming an
// installed program folder (<prefix>/lib/tessaly), from which the program folders find
// its templates and disc start program (in <prefix>/share/tessaly). A small project is
// built the way the program builds it, once with the build tree's program folder and
// once with the installed one: the two sites must match byte for byte, so a page
// template, resource or the disc start program that the install left out, changed or
// put where the program does not look shows as a failure.
#include "app/generator/tests/fixture_driver.h"
#include "app/shell/modProgramFolders.h"
#include "model/clsImage.h"
#include "model/clsStartUp.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace {
struct BuiltSite {
    bool ok = false;
    int errors = 0;
    QString log;
    QMap<QString, QByteArray> files; // by the path below the site's root
};

BuiltSite buildWith(const QString& programFolder)
{
    SiteProject s;
    const std::shared_ptr<clsImage> photos[] = {
        s.addPhoto(QStringLiteral("Beach day.jpg"), 640, 480, "jpg", QStringLiteral("Beach day"),
                   QStringLiteral("Sand\r\nand sun")),
        s.addPhoto(QStringLiteral("été.png"), 300, 400, "png", QStringLiteral("Été")),
        s.addPhoto(QStringLiteral("more/a.bmp"), 320, 240, "bmp"),
    };
    // The index shows each photo's file time: both builds' photos get the same one.
    const QDateTime taken(QDate(2024, 6, 1), QTime(10, 30));
    for (const auto& photo : photos) {
        QFile f(photo->InFullPath());
        if (f.open(QIODevice::ReadWrite))
            f.setFileTime(taken, QFileDevice::FileModificationTime);
    }
    // As the program's start-up does: the templates are the program folder's own.
    SetAppPathOverride(programFolder);
    clsStartUp().setTemplateSrcFolderKVQ(GetTemplateSrcFolder());
    QFile::remove(GetOutLogPath());
    BuiltSite site;
    site.ok = s.build();
    site.errors = s.gen->ErrorCount();
    site.log = SiteProject::readText(GetOutLogPath());
    QDirIterator it(s.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        site.files.insert(path.mid(s.root().size()), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return site;
}
} // namespace

TEST(InstalledProgram, BuildsTheSameSiteAsTheBuildTree)
{
    const QString installed = qEnvironmentVariable("TESSALY_INSTALLED_FOLDER");
    ASSERT_FALSE(installed.isEmpty()) << "TESSALY_INSTALLED_FOLDER names no installed program folder";
    const BuiltSite expected = buildWith(QStringLiteral(TESSALY_BIN_DIR));
    ASSERT_TRUE(expected.ok);
    ASSERT_EQ(expected.errors, 0) << expected.log.toStdString();
    ASSERT_TRUE(expected.files.contains(QStringLiteral("index.html")));

    const BuiltSite site = buildWith(installed);
    EXPECT_TRUE(site.ok);
    EXPECT_EQ(site.errors, 0) << site.log.toStdString();
    QSet<QString> paths(expected.files.keyBegin(), expected.files.keyEnd());
    paths.unite(QSet<QString>(site.files.keyBegin(), site.files.keyEnd()));
    for (const QString& path : paths) {
        if (!site.files.contains(path))
            ADD_FAILURE() << "missing from the installed program's site: " << path.toStdString();
        else if (!expected.files.contains(path))
            ADD_FAILURE() << "only in the installed program's site: " << path.toStdString();
        else
            EXPECT_TRUE(site.files[path] == expected.files[path]) << "differs: " << path.toStdString();
    }
}
