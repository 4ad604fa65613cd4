#include "ShellTestSupport.h"

#include "app/shell/modProgramFolders.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>

TEST_F(ShellTest, PerUserPathsLieInTheDataFolderAndTheirFoldersAreMadeQuietly)
{
    const QString data = testenv::homeDir() + QStringLiteral("/.local/share/Tessaly/");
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
    const QString canonical = QFileInfo(real).canonicalFilePath() + QLatin1Char('/');
    EXPECT_EQ(GetAppPath(), path(QStringLiteral("Link/")));
    EXPECT_EQ(GetLongAppPath(), canonical);
    EXPECT_EQ(GetHelpFilePath(), path(QStringLiteral("Link/Tessaly.chm")));
    EXPECT_EQ(GetTemplateSrcFolder(), canonical);
    EXPECT_EQ(GetTransitionsIniPath(), canonical + QStringLiteral("Templates/Transitions.ini"));
    EXPECT_EQ(GetTransitionPreviewTemplatePath(), canonical + QStringLiteral("Templates/TransitionPreview.html"));
    EXPECT_EQ(GetLongPath(path(QStringLiteral("missing"))), QString());
    EXPECT_EQ(GetLongPath(QString()), QString());
    SetAppPathOverride({});
}
