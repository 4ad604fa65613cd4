/*
 * Checks the paths the program derives for the user's data and for its own files. The getters for
 * the user's data make the folder of the path they return, so the first case removes the data
 * folder before calling them. The other two cases move the program folder with SetAppPathOverride,
 * which lasts beyond a single call and is taken back at the end of each.
 */
#include "ShellTestSupport.h"

#include "app/shell/modProgramFolders.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>

TEST_F(ShellTest, PerUserPathsLieInTheDataFolderAndTheirFoldersAreMadeQuietly)
{
    const QString data = testenv::homeDir() + QStringLiteral("/.local/share/Tessaly/");
    // Must come before the table below, because its initialisers already call the getters that
    // make the folders.
    QDir(data).removeRecursively();
    struct Case {
        QString path;
        QString expected;
        QString folder;
    } cases[] = {
        {GetCustomDictionaryPath(0, false), data + QStringLiteral("CustomDictionary/QXZ.dic"),
         data + QStringLiteral("CustomDictionary")},
        {GetUserDefaultsIniPath(0, false), data + QStringLiteral("UserDefaults/UserDefaults.ini"),
         data + QStringLiteral("UserDefaults")},
        {GetTransPreviewPath(0, false), data + QStringLiteral("Transitions/TransPreview.html"),
         data + QStringLiteral("Transitions")},
        {GetOutLogPath(), data + QStringLiteral("OutLog.txt"), data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(c.path, c.expected);
        EXPECT_TRUE(QFileInfo(c.folder).isDir());
        // Only the folder is made; the file itself is left to whoever writes it.
        EXPECT_FALSE(QFileInfo::exists(c.path));
    }
    EXPECT_TRUE(scripted().shown.empty());
}

TEST_F(ShellTest, ProgramPathsUseTheLongFormOfTheProgramFolder)
{
    // A link to the program folder: the long form is the folder it names.
    const QString real = path(QStringLiteral("Program"));
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, path(QStringLiteral("Link"))));
    SetAppPathOverride(path(QStringLiteral("Link")));
    // canonicalFilePath resolves links and gives no trailing slash, so one is added to match the
    // getters.
    const QString canonical = QFileInfo(real).canonicalFilePath() + QLatin1Char('/');
    EXPECT_EQ(GetAppPath(), path(QStringLiteral("Link/")));
    EXPECT_EQ(GetLongAppPath(), canonical);
    // The help path keeps the link as it was given, while the template paths below go through the
    // resolved folder.
    EXPECT_EQ(GetHelpFilePath(), path(QStringLiteral("Link/Tessaly.chm")));
    EXPECT_EQ(GetTemplateSrcFolder(), canonical);
    EXPECT_EQ(GetTransitionsIniPath(), canonical + QStringLiteral("Templates/Transitions.ini"));
    EXPECT_EQ(GetTransitionPreviewTemplatePath(), canonical + QStringLiteral("Templates/TransitionPreview.html"));
    // A path that does not exist gives an empty string, not the path itself.
    EXPECT_EQ(GetLongPath(path(QStringLiteral("missing"))), QString());
    EXPECT_EQ(GetLongPath(QString()), QString());
    SetAppPathOverride({});
}

TEST_F(ShellTest, InstalledProgramsFindTheirFilesInTheSharedDataFolder)
{
    // The build tree keeps everything beside the programs; an installed tree keeps
    // the programs in <prefix>/lib/tessaly and their templates and help in
    // <prefix>/share/tessaly. A folder merely named like it stays a program folder.
    const struct Case {
        // Both columns are relative to the test's folder. Only a path ending in lib/tessaly is
        // mapped to share/tessaly; for bin, a folder below it or nottessaly, the two columns are
        // equal.
        const char* program;
        const char* data;
    } cases[] = {
        {"bin", "bin"},
        {"usr/lib/tessaly", "usr/share/tessaly"},
        {"opt/x/lib/tessaly", "opt/x/share/tessaly"},
        {"usr/lib/tessaly/bin", "usr/lib/tessaly/bin"},
        {"usr/lib/nottessaly", "usr/lib/nottessaly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const QString data = path(QString::fromLatin1(c.data));
        ASSERT_TRUE(QDir().mkpath(path(QString::fromLatin1(c.program))));
        // Made before the override is set, and before canonicalFilePath, which returns an empty
        // string for a missing folder.
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Templates")));
        const std::string canonical = QFileInfo(data).canonicalFilePath().toStdString() + '/';
        SetAppPathOverride(path(QString::fromLatin1(c.program)));
        EXPECT_EQ(GetAppPath(), path(QString::fromLatin1(c.program)) + QLatin1Char('/'));
        EXPECT_EQ(GetProgramDataPath().toStdString(), data.toStdString() + '/');
        EXPECT_EQ(GetHelpFilePath().toStdString(), data.toStdString() + "/Tessaly.chm");
        EXPECT_EQ(GetTemplateSrcFolder().toStdString(), canonical);
        EXPECT_EQ(GetTemplatesFolder().toStdString(), canonical + "Templates/");
    }
    // Takes the override back, so that later cases see the real program folder.
    SetAppPathOverride({});
}
