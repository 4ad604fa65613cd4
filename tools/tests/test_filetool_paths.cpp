/*
 * Checks how the file tool takes paths apart, joins them, resolves them and tests whether they
 * exist. Most tests run a table of inputs through one or more methods and print the input when a
 * row fails. The text-only tests need no files; the others build a Tree, and two of them also
 * replace shared state, the current folder or the list of volumes, which has to be put back before
 * the next test.
 */
#include "test_filetool_support.h"

using namespace fttest;

TEST(FileToolPaths, PrepareAndUnprepare)
{
    struct Case {
        QString in;
        QString prepared;
        QString unprepared;
        QString unpreparedRoot;
    };
    // PreparePath adds a final slash unless the path is empty or already has one; UnPreparePath
    // removes it. The root keeps its slash unless the second argument is true, which makes it
    // empty. A backslash is an ordinary character, so "a\" still gains a slash.
    const Case cases[] = {
        {"", "", "", ""},           {"/", "/", "/", ""},        {"/a", "/a/", "/a", "/a"},
        {"/a/", "/a/", "/a", "/a"}, {"ab/", "ab/", "ab", "ab"}, {"a\\", "a\\/", "a\\", "a\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FT().PreparePath(c.in), c.prepared) << c.in.toStdString();
        EXPECT_EQ(FT().UnPreparePath(c.in), c.unprepared) << c.in.toStdString();
        EXPECT_EQ(FT().UnPreparePath(c.in, true), c.unpreparedRoot) << c.in.toStdString();
    }
}

TEST(FileToolPaths, UserEnteredPathAndDoubleSlashes)
{
    // The argument is rewritten in place and also returned. Blanks at the ends go and the one
    // inside stays; a full path gains a final slash, while the relative "a/b" is only trimmed.
    QString s = "  /home/a b  ";
    EXPECT_EQ(FT().PrepareUserEnteredPath(s), "/home/a b/");
    EXPECT_EQ(s, "/home/a b/");
    s = "  a/b ";
    EXPECT_EQ(FT().PrepareUserEnteredPath(s), "a/b");

    s = "//a///b//c";
    EXPECT_EQ(FT().FixDoubleSlashes(s), "/a/b/c");
    EXPECT_EQ(s, "/a/b/c");
}

TEST(FileToolPaths, Predicates)
{
    EXPECT_TRUE(FT().IsFullPath("/x"));
    EXPECT_FALSE(FT().IsFullPath("x/y"));
    EXPECT_FALSE(FT().IsPath(""));
    // An empty path counts as a root although IsPath refuses it, so callers that care must test
    // for empty first.
    EXPECT_TRUE(FT().IsRootDirectory(""));
    EXPECT_TRUE(FT().IsRootDirectory("/"));
    EXPECT_FALSE(FT().IsRootDirectory("/a"));
    EXPECT_EQ(FT().StripNulls(QString("ab") + QChar(0) + "cd"), "ab");
    EXPECT_EQ(FT().StripNulls("abc"), "abc");
}

TEST(FileToolPaths, ParsePath)
{
    struct Case {
        QString in, dir, name, ext, noExt, full;
    };
    // Dir keeps its final slash and FullPath is Dir plus FName. The last dot of the name splits
    // off the extension: ".hidden" leaves an empty FNameNoExt, and "name." loses its dot even in
    // FullPath. ".." goes to Dir, not to FName. Backslash and colon do not separate anything.
    const Case cases[] = {
        {"", "", "", "", "", ""},
        {"..", "..", "", "", "", ".."},
        {"/dir/file.txt", "/dir/", "file.txt", "txt", "file", "/dir/file.txt"},
        {"/dir/", "/dir/", "", "", "", "/dir/"},
        {"/dir/name.", "/dir/", "name", "", "name", "/dir/name"},
        {".hidden", "", ".hidden", "hidden", "", ".hidden"},
        {"/dir.old/file", "/dir.old/", "file", "", "file", "/dir.old/file"},
        {"/a/b\\c.d:e", "/a/", "b\\c.d:e", "d:e", "b\\c", "/a/b\\c.d:e"},
        {"/a/#100% \"é\".jpg", "/a/", "#100% \"é\".jpg", "jpg", "#100% \"é\"", "/a/#100% \"é\".jpg"},
    };
    for (const Case& c : cases) {
        const TPath_Spec r = FT().parsePath(c.in);
        EXPECT_EQ(r.Dir, c.dir) << c.in.toStdString();
        EXPECT_EQ(r.FName, c.name) << c.in.toStdString();
        EXPECT_EQ(r.FExt, c.ext) << c.in.toStdString();
        EXPECT_EQ(r.FNameNoExt, c.noExt) << c.in.toStdString();
        EXPECT_EQ(r.FullPath, c.full) << c.in.toStdString();
    }
    // The given folder replaces the one in the path: "/other/f.png" keeps only "f.png". The dir
    // variable itself is changed to "/x/".
    QString dir = "/x";
    const TPath_Spec r = FT().parsePathAlt(dir, "/other/f.png");
    EXPECT_EQ(dir, "/x/");
    EXPECT_EQ(r.Dir, "/x/");
    EXPECT_EQ(r.FullPath, "/x/f.png");
}

TEST(FileToolPaths, ParentFolderAndFolderName)
{
    struct Case {
        QString in;
        bool isFile;
        QString parent;
        QString last;
    };
    // With isFile set, the file name is dropped first: "/a/b/c.txt" becomes the folder "/a/b/",
    // whose parent is "/a/" and whose own name is "b".
    const Case cases[] = {
        {"/a/b", false, "/a/", "b"}, {"/a/b/", false, "/a/", "b"},     {"/a", false, "/", "a"},
        {"/", false, "/", ""},       {"/a/b/c.txt", true, "/a/", "b"},
    };
    for (const Case& c : cases) {
        // The starting text shows whether the output is written at all; for "/" it must be
        // cleared, not left as it was.
        QString last = "unchanged";
        EXPECT_EQ(FT().ParentFolder(c.in, &last, c.isFile), c.parent) << c.in.toStdString();
        EXPECT_EQ(last, c.last) << c.in.toStdString();
    }
    EXPECT_EQ(RaisedNumber([] { FT().ParentFolder(""); }), 52);

    EXPECT_EQ(FT().GetFolderName("/a/b/"), "b");
    EXPECT_EQ(FT().GetFolderName("/a/b/c.txt", true), "b");
    // Text without a slash is its own folder name, but the root has no name to give and raises 52.
    EXPECT_EQ(FT().GetFolderName("plain"), "plain");
    EXPECT_EQ(RaisedNumber([] { FT().GetFolderName("/"); }), 52);
}

TEST(FileToolPaths, GetFullPathResolvesAgainstAFolder)
{
    struct Case {
        QString cur, name, dir, fname;
    };
    // A name that starts with a slash ignores the current folder, and steps above the root stay at
    // the root. For "../c/d.txt" in "/a/b/", the ".." removes "b", then "c" is added, giving
    // "/a/c/".
    const Case cases[] = {
        {"/a/b/", "../c/d.txt", "/a/c/", "d.txt"},
        {"/a/b/", "/x.txt", "/", "x.txt"},
        {"/a/b", "./y", "/a/b/", "y"},
        {"/a/b/", "..", "/a/", ""},
        {"/", "../../z.gif", "/", "z.gif"},
    };
    for (const Case& c : cases) {
        const TPath_Spec r = FT().GetFullPath(c.cur, c.name);
        EXPECT_EQ(r.Dir, c.dir) << c.name.toStdString();
        EXPECT_EQ(r.FName, c.fname) << c.name.toStdString();
        EXPECT_EQ(r.FullPath, c.dir + c.fname);
    }
}

TEST(FileToolPaths, GetFullPathApiUsesTheCurrentFolder)
{
    Tree t;
    QDir().mkpath(t("sub"));
    // This current folder outlives the call, so the reset at the end keeps it from reaching later
    // tests.
    filetool::ChDir(t("sub"));
    // No folder "x" was made, so "x/.." is resolved from the text alone, without looking at the
    // disc.
    EXPECT_EQ(FT().GetFullPathApi("x/../y.txt"), t("sub/y.txt"));
    EXPECT_EQ(FT().GetFullPathApi("/p/./q/"), "/p/q/");
    EXPECT_EQ(FT().GetFullPathApi(""), "");
    EXPECT_EQ(RaisedNumber([] { FT().GetFullPathApi("", true); }), 52);

    // A single name of 5000 letters breaks the length limit; the second argument decides between
    // an empty result and a raised error.
    const QString tooLong = "/" + QString(5000, 'a');
    EXPECT_EQ(FT().GetFullPathApi(tooLong), "");
    EXPECT_EQ(RaisedNumber([&] { FT().GetFullPathApi(tooLong, true); }), modErrors::ObjError(5001));
    filetool::ResetCurrentFolders();
}

TEST(FileToolPaths, InternetPaths)
{
    // Backslashes become slashes here, unlike in PreparePath, where they stay.
    EXPECT_EQ(FT().PrepareIPath("a\\b"), "a/b/");
    EXPECT_EQ(FT().PrepareIPath(""), "");
    EXPECT_EQ(FT().UnPrepareIPath("a/b/"), "a/b");
    // The slash in "ab/" is the only one and is kept by default, as a root would be; true removes
    // it as well.
    EXPECT_EQ(FT().UnPrepareIPath("ab/"), "ab/");
    EXPECT_EQ(FT().UnPrepareIPath("ab/", true), "ab");
}

TEST(FileToolPaths, ExistenceTests)
{
    Tree t;
    // Blanks, quotes, '#', '%', a leading dot, a backslash and a colon must reach the file system
    // unchanged. Decoding "%20", for example, would look for another file.
    const QStringList odd = {"with space.jpg", "quote\"s'.txt", "#hash%20.png", "ünïcødé.gif", ".leading", "a\\b:c"};
    for (const QString& n : odd)
        MakeFile(t(n));
    // The explicit empty content matters, because MakeFile writes "x" by default. FileExists
    // accepts an empty file; ValidFileExists also wants content.
    MakeFile(t("empty.txt"), QByteArray());
    QDir().mkpath(t("folder.d"));

    for (const QString& n : odd) {
        EXPECT_TRUE(FT().FileExists(t(n))) << n.toStdString();
        EXPECT_TRUE(FT().ValidFileExists(t(n))) << n.toStdString();
        EXPECT_FALSE(FT().DirExists(t(n))) << n.toStdString();
    }
    EXPECT_FALSE(FT().FileExists(""));
    EXPECT_FALSE(FT().DirExists(""));
    EXPECT_FALSE(FT().FileExists(t("missing")));
    EXPECT_TRUE(FT().FileExists(t("empty.txt")));
    EXPECT_FALSE(FT().ValidFileExists(t("empty.txt")));
    EXPECT_TRUE(FT().DirExists(t("folder.d")));
    EXPECT_TRUE(FT().DirExists(t("folder.d/")));
    EXPECT_FALSE(FT().FileExists(t("folder.d")));
    EXPECT_TRUE(FT().DirExists("/"));
    // The second argument asks for a file when true and for a folder when false.
    EXPECT_TRUE(FT().FileOrDirExists(t("empty.txt"), true));
    EXPECT_FALSE(FT().FileOrDirExists(t("empty.txt"), false));
    // Names compare exactly.
    EXPECT_FALSE(FT().FileExists(t("WITH SPACE.JPG")));
}

TEST(FileToolPaths, GetRootIsTheMountPoint)
{
    Tree t;
    FakeVolumes vols;
    QDir().mkpath(t("stick/photos"));
    // FakeVolumes already holds "/", so the photo's path lies below two volumes and the deeper
    // mount point must win. "other" is below "/" alone and falls back to it.
    vols.Add(t("stick"));
    EXPECT_EQ(FT().GetRoot(t("stick/photos/a.jpg")), t("stick/"));
    EXPECT_EQ(FT().GetRoot(t("other")), "/");
    // With false, a relative path gives an empty root instead of error 76.
    EXPECT_EQ(FT().GetRoot("relative", false), "");
    EXPECT_EQ(RaisedNumber([] { FT().GetRoot("relative"); }), 76);
}
