/*
 * Checks free space, presence, readiness, current folder and permissions of volumes against
 * folders in a test tree. FakeVolumes makes chosen folders act as mounted volumes, so sizes and
 * states can be set at will. Most calls come in two forms: with false they report failure by their
 * result, and by default they raise a numbered error, which RaisedNumber catches and returns, 0
 * meaning none. The current folder is state shared through filetool, so the order of steps matters
 * in the tests that change it.
 */
#include "test_filetool_support.h"

#include <QLocale>

using namespace fttest;

TEST(FileToolDrives, DiskSpaceText)
{
    Tree t;
    FakeVolumes vols;
    QDir().mkpath(t("vol"));
    filetool::VolumeInfo& v = vols.Add(t("vol"));
    // The expected texts use the commas and points of the C locale; this default holds for the
    // whole process.
    QLocale::setDefault(QLocale::c());
    struct Case {
        int64_t bytes;
        QString text;
    };
    // Each unit is kept up to and including 1024 of it: 1024 bytes are still bytes and 1025 become
    // 1KB. 1610612736 is 1.5 * 1024^3, hence 1.50GB.
    const Case cases[] = {
        {0, "0 bytes"},
        {1024, "1,024 bytes"},
        {1025, "1KB"},
        {1048576, "1,024KB"},
        {1073741824, "1,024.00MB"},
        {1610612736, "1.50GB"},
        {int64_t(5) << 40, "5,120.00GB"}, // beyond 32 bits
    };
    for (const Case& c : cases) {
        // v refers to the registered volume, so the new size is what the next query sees.
        v.bytesAvailable = c.bytes;
        EXPECT_EQ(FT().DiskSpaceStr(t("vol/x")), c.text) << c.bytes;
        EXPECT_EQ(FT().SpaceAvail(t("vol")), double(c.bytes));
    }
    EXPECT_EQ(FT().DiskSpaceStr("relative"), "");
    // -1 marks failure, since 0 is a valid answer for a full volume.
    EXPECT_EQ(FT().SpaceAvail("relative", false), -1);
    EXPECT_EQ(RaisedNumber([] { FT().SpaceAvail("relative"); }), 76);
}

TEST(FileToolDrives, PresenceAndReadiness)
{
    Tree t;
    FakeVolumes vols;
    vols.media << t("media");
    QDir().mkpath(t("media/CAM"));
    QDir().mkpath(t("media/DVD"));
    QDir().mkpath(t("media/EMPTY"));
    vols.Add(t("media/CAM"));
    // The false makes this volume present but not ready: IsDeviceAvailable accepts it below, while
    // the readiness checks give 71.
    vols.Add(t("media/DVD"), 0, false);
    vols.Add(t("media/EMPTY"));
    MakeFile(t("media/CAM/a.jpg"));

    EXPECT_TRUE(FT().TestDeviceAvailability2(t("media/CAM/a.jpg")));
    EXPECT_FALSE(FT().TestDeviceAvailability2(t("media/GONE/a.jpg"), false));
    // GONE lies under the media folder but is no volume there, so the device itself is missing
    // (68), not merely a path.
    EXPECT_EQ(RaisedNumber([&] { FT().TestDeviceAvailability2(t("media/GONE/a.jpg")); }), 68);
    EXPECT_EQ(RaisedNumber([] { FT().TestDeviceAvailability2(""); }), 5);
    EXPECT_FALSE(FT().TestDeviceAvailability2("relative", false));
    EXPECT_EQ(RaisedNumber([&] { FT().TestDeviceAvailability(t("media/GONE")); }), 68);
    EXPECT_TRUE(FT().IsDeviceAvailable(t("media/DVD")));
    EXPECT_FALSE(FT().IsDeviceAvailable(t("media/GONE")));

    EXPECT_TRUE(FT().IsDeviceReady(t("media/CAM/a.jpg")));
    EXPECT_FALSE(FT().IsDeviceReady(t("media/DVD")));
    EXPECT_EQ(RaisedNumber([&] { FT().TestDriveReadiness2(t("media/DVD/x")); }), 71);
    // Presence comes before readiness: a missing device gives 68 here, not 71.
    EXPECT_EQ(RaisedNumber([&] { FT().TestDriveReadiness(t("media/GONE/x")); }), 68);
    EXPECT_EQ(RaisedNumber([&] { FT().TestDevice(t("media/DVD")); }), 71);
    // An empty, freshly formatted medium is ready.
    EXPECT_EQ(RaisedNumber([&] { FT().TestDriveReadiness(t("media/EMPTY")); }), 0);

    const QStringList drives = FT().GetDrives();
    EXPECT_EQ(drives, QStringList({"/", t("media/CAM/"), t("media/DVD/"), t("media/EMPTY/")}));
    // The deeper folders do not exist; the root is found from the path alone.
    EXPECT_EQ(FT().GetRoot(t("media/CAM/sub/deeper")), t("media/CAM/"));
}

TEST(FileToolDrives, DeviceAndPermissionKeepTheCurrentFolder)
{
    Tree t;
    QDir().mkpath(t("a"));
    QDir().mkpath(t("b"));
    filetool::ChDir(t("a"));
    const QString before = filetool::CurDir();

    QString dir = "   ";
    EXPECT_EQ(FT().TestDeviceAndPermission(dir, false), 76);
    EXPECT_EQ(RaisedNumber([&] { FT().TestDeviceAndPermission(dir); }), 76);
    dir = t("missing");
    EXPECT_EQ(FT().TestDeviceAndPermission(dir, false), 76);
    // The caller's string gets its trailing slash even when the test fails.
    EXPECT_EQ(dir, t("missing/"));
    dir = t("b");
    EXPECT_EQ(FT().TestDeviceAndPermission(dir), 0);
    // Testing a folder must leave the current one as it was; SetAndTestCurrDriveAndDir below moves
    // there on success and stays put on failure.
    EXPECT_EQ(filetool::CurDir(), before);

    EXPECT_EQ(FT().SetAndTestCurrDriveAndDir(dir), 0);
    EXPECT_EQ(filetool::CurDir(), t("b"));
    // Relative names now resolve against it.
    MakeFile(t("b/rel.txt"));
    EXPECT_TRUE(FT().FileExists("rel.txt"));
    dir = t("missing");
    EXPECT_EQ(FT().SetAndTestCurrDriveAndDir(dir, false), 76);
    EXPECT_EQ(filetool::CurDir(), t("b"));

    FT().LockFolder(t("a/"));
    EXPECT_EQ(filetool::CurDir(), t("a"));
    // LockFolder ignores a missing folder: nothing is raised and the current folder stays.
    FT().LockFolder(t("missing"));
    EXPECT_EQ(filetool::CurDir(), t("a"));
    // The current folder outlives this test, so it is reset before others run.
    filetool::ResetCurrentFolders();
}

TEST(FileToolDrives, CurrentFolderPerVolume)
{
    Tree t;
    FakeVolumes vols;
    QDir().mkpath(t("vol/x"));
    QDir().mkpath(t("home/y"));
    vols.Add(t("vol"));
    filetool::ChDir(t("home/y"));
    filetool::ChDrive("/");
    filetool::ChDir(t("vol/x")); // changes the folder of the other volume only
    EXPECT_EQ(filetool::CurDir(), t("home/y"));
    EXPECT_EQ(filetool::CurDir(t("vol")), t("vol/x"));
    // Each volume remembers its own folder, so switching to it brings back vol/x, set while the
    // other volume was current.
    filetool::ChDrive(t("vol/"));
    EXPECT_EQ(filetool::CurDir(), t("vol/x"));
    EXPECT_EQ(RaisedNumber([&] { filetool::ChDir(t("vol/none")); }), 76);
}

TEST(FileToolDrives, PermissionsAsAnOrdinaryUserSeesThem)
{
    PermTree t;
    QDir().mkpath(t("open"));
    QDir().mkpath(t("closed"));
    // The rights for others are needed because, as root, the check runs as a different user.
    QFile::setPermissions(t("open"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // Closed to everyone, its owner too: as root the checks run as another user, who
    // may not enter it; otherwise the folder is the running user's own.
    QFile::setPermissions(t("closed"), {});
    EXPECT_TRUE(RunUnprivileged([&] { return FT().HasPermission(t("open")); }));
    EXPECT_FALSE(RunUnprivileged([&] { return FT().HasPermission(t("closed")); }));
    // Both checks are joined into one bool because that is all the unprivileged run hands back
    // here.
    EXPECT_TRUE(RunUnprivileged([&] {
        QString dir = t("closed");
        return FT().TestDeviceAndPermission(dir, false) == 70 &&
               RaisedNumber([&] { FT().TestPermission(t("closed")); }) == 70;
    }));
    // A missing folder is answered with false, without an error.
    EXPECT_FALSE(FT().HasPermission(t("missing")));
}
