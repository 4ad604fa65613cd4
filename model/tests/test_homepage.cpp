/*
 * Checks the settings of the home page, above all the path of a custom page. setInFullPath
 * shortens a path inside the project folder to one that starts with ./, and InFullPath joins that
 * with the folder the owning project has at the time of reading. A page can thus move with its
 * project or be carried through the user defaults into another one. An object with no project can
 * hold a relative path but cannot resolve it.
 */
#include "ModelTestSupport.h"

#include "model/clsHomePage.h"
#include "model/clsProject.h"
#include "model/clsPropertyFileIOEx.h"

class HomePage : public ModelTest {};

TEST_F(HomePage, CustomPagePathsRelativeToTheProjectFolder)
{
    clsProject p;
    p.InitOutFolders(QStringLiteral("/work/Trip"));
    const auto home = p.clsHomePage();
    // A path is shortened when it begins with the project folder including its closing slash, case
    // observed. /work/Trip/Site/home.html becomes ./Site/home.html, whereas /work/Trip2/home.html
    // and /work/Trip itself lack that beginning and are stored whole. Backslashes are stored as
    // given and turned into slashes on reading.
    const struct {
        const char* written;
        const char* stored;
        const char* read;
    } cases[] = {
        {"/work/Trip/Site/home.html", "./Site/home.html", "/work/Trip/Site/home.html"},
        {"/work/Trip/", "./", "/work/Trip/"},
        {"/work/trip/Site/home.html", "/work/trip/Site/home.html", "/work/trip/Site/home.html"}, // another folder
        {"/work/Trip2/home.html", "/work/Trip2/home.html", "/work/Trip2/home.html"},
        {"/work/Trip", "/work/Trip", "/work/Trip"},
        {"./Pages/home.html", "./Pages/home.html", "/work/Trip/Pages/home.html"},
        {".\\Pages\\home.html", ".\\Pages\\home.html", "/work/Trip/Pages/home.html"}, // of the Windows program
        {"/mnt/usb/home.html", "/mnt/usb/home.html", "/mnt/usb/home.html"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        home->setInFullPath(QString::fromLatin1(c.written));
        EXPECT_EQ(home->InFullPathStored(), QString::fromLatin1(c.stored)) << c.written;
        EXPECT_EQ(home->InFullPath(), QString::fromLatin1(c.read)) << c.written;
    }
    home->setInFullPath(QStringLiteral("/work/Trip/Site/home.html"));
    EXPECT_EQ(home->InFolder(), QStringLiteral("/work/Trip/Site/"));
    EXPECT_EQ(home->InResourceFolder(), QStringLiteral("/work/Trip/Site/WebSite/"));

    // The project folder moves: the relative page moves with it.
    p.InitOutFolders(QStringLiteral("/media/disc/Trip/"));
    EXPECT_EQ(home->InFullPath(), QStringLiteral("/media/disc/Trip/Site/home.html"));
    EXPECT_EQ(home->OutFullPath(), QStringLiteral("/media/disc/Trip/WebRoot/index.html"));
    EXPECT_EQ(home->OutResourceFolder(), QStringLiteral("/media/disc/Trip/WebRoot/WebSite/"));
}

TEST_F(HomePage, PathsNeedTheOwningProject)
{
    clsHomePage home;
    // An absolute path has to be compared with the project folder, so without an owner this raises
    // error 91. A path that already begins with ./ needs no comparison and is accepted.
    EXPECT_EQ(ErrorOf([&] { home.setInFullPath(QStringLiteral("/a/home.html")); }), 91);
    home.setInFullPath(QStringLiteral("./a/home.html"));
    EXPECT_EQ(home.InFullPathStored(), QStringLiteral("./a/home.html"));
    EXPECT_EQ(ErrorOf([&] { home.InFullPath(); }), 91);
    EXPECT_EQ(ErrorOf([&] { home.InResourceFolder(); }), 91);
    // Before the output layout is set, the project folder is empty: nothing is made relative.
    clsProject p;
    p.clsHomePage()->setInFullPath(QStringLiteral("/a/home.html"));
    EXPECT_EQ(p.clsHomePage()->InFullPathStored(), QStringLiteral("/a/home.html"));
}

TEST_F(HomePage, DefaultsModeRulesAndKeys)
{
    clsStartUp().setTemplateSrcFolderKVQ(QStringLiteral("/opt/tessaly"));
    clsHomePage h;
    EXPECT_FALSE(h.HomePageIsCustom());
    EXPECT_TRUE(h.InFullPathStored().isEmpty());
    EXPECT_TRUE(h.ShowBrowserRecs() && h.Generate() && h.Enabled());
    EXPECT_FALSE(h.IsDirty());
    EXPECT_EQ(h.DefaultResourceFolder(), QStringLiteral("/opt/tessaly/Templates/Resources/"));
    // The output name does not raise without a project: it is just the bare file name.
    EXPECT_EQ(h.OutFullPath(), QStringLiteral("index.html"));
    EXPECT_EQ(h.OutResourceFolderName(), QStringLiteral("WebSite"));

    const struct {
        int32_t mode;
        bool generate, dirty;
        bool writesFlags;
    } cases[] = {{1, true, false, false}, {2, true, false, true}, {4, false, true, false}, {8, true, true, false}};
    for (const auto& c : cases) {
        clsHomePage x;
        x.setGenerate(false);
        x.setIsDirty(false);
        // Set to the opposite of the defaults, so a read that skipped them would show.
        x.setHomePageIsCustom(true);
        x.setShowBrowserRecs(false);
        clsPropertyFileIOEx empty;
        x.ReadImpl(empty, c.mode);
        EXPECT_EQ(x.Generate(), c.generate) << c.mode;
        EXPECT_EQ(x.IsDirty(), c.dirty) << c.mode;
        EXPECT_FALSE(x.HomePageIsCustom()) << c.mode; // the options are read in every mode
        EXPECT_TRUE(x.ShowBrowserRecs()) << c.mode;

        clsPropertyFileIOEx out;
        out.setSection(QStringLiteral("PHP"));
        x.WriteImpl(out, c.mode);
        QStringList expected{QStringLiteral("PHPHomePageIsCustom"), QStringLiteral("PHPInFullPath"),
                             QStringLiteral("PHPShowBrowserRecs")};
        // The flags come after the options here, and the list comparison checks that order too.
        if (c.writesFlags)
            expected << QStringLiteral("PHPGenerate") << QStringLiteral("PHPIsDirty");
        EXPECT_EQ(keysOf(*out.clsProperties()), expected) << c.mode;
    }
}

TEST_F(HomePage, UserDefaultsTakeTheCustomPageAlong)
{
    clsProject p;
    p.InitOutFolders(dir.filePath(QStringLiteral("Trip")));
    const auto home = p.clsHomePage();
    home->setHomePageIsCustom(true);
    home->setInFullPath(dir.filePath(QStringLiteral("Trip/Site/home.html")));
    home->setGenerate(false);
    home->SaveAsDefaults();
    // The complete file is compared, which also proves that Generate and IsDirty are not saved.
    EXPECT_EQ(readFile(userDefaults()),
              QByteArray("[PHP]\nHomePageIsCustom=True\nInFullPath=./Site/home.html\nShowBrowserRecs=True\n"));

    // The defaults are loaded when q is constructed, before its folder is known. That works
    // because the path stays relative until InFullPath reads it, now under Other.
    clsProject q;
    q.InitOutFolders(dir.filePath(QStringLiteral("Other")));
    EXPECT_TRUE(q.clsHomePage()->HomePageIsCustom());
    EXPECT_EQ(q.clsHomePage()->InFullPath(), dir.filePath(QStringLiteral("Other/Site/home.html")));
    // Reset to the built-in values: the path is cleared and the page marked dirty, while Generate
    // keeps the false set above.
    home->ResetDefaults(true);
    EXPECT_FALSE(home->HomePageIsCustom());
    EXPECT_TRUE(home->InFullPathStored().isEmpty());
    EXPECT_TRUE(home->IsDirty());
    EXPECT_FALSE(home->Generate());
}
