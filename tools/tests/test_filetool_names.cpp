/*
 * Checks the name side of the file tool: splitting off extensions, length limits, valid names, key
 * filters, checks before a create or rename, and the search for a free name. The tests call one
 * shared tool through FT() and, where real files matter, build them in a Tree that is removed with
 * the test. Failures show up either as a returned number or as a raised NumberedError, whose
 * number RaisedNumber hands back, with 0 for no error.
 */
#include "test_filetool_support.h"

#include "platform/core/UiServices.h"

using namespace fttest;

TEST(FileToolNames, Extensions)
{
    EXPECT_EQ(FT().GetFileExt("a.tar.gz"), "gz");
    EXPECT_EQ(FT().GetFileExt("noext"), "");
    // The extension is whatever follows the last dot of the whole string, and slashes do not stop
    // the search. A dot in a folder name therefore gives "d/noext"; pass a bare name to avoid
    // that.
    EXPECT_EQ(FT().GetFileExt("/dir.d/noext"), "d/noext");
    EXPECT_EQ(FT().GetFileExtEx("photo.JPG", true), ".JPG");
    EXPECT_EQ(FT().GetFileExtEx("photo", true), "");
}

TEST(FileToolNames, PathIsTooLongUsesTheSystemLimits)
{
    // The limit applies to each name between slashes, in bytes: 255 letters pass, 256 do not, and
    // 128 letters of two UTF-8 bytes each also make 256.
    EXPECT_FALSE(FT().PathIsTooLong("/" + QString(255, 'a')));
    EXPECT_TRUE(FT().PathIsTooLong("/" + QString(256, 'a')));         // one name too long
    EXPECT_TRUE(FT().PathIsTooLong("/" + QString(128, QChar(0xE9)))); // 256 bytes of UTF-8
    QString deep;
    // Each turn adds a slash and 99 letters, so the loop ends at 4100 characters. Every single
    // name stays well under 255, which leaves the total length as the only reason to refuse the
    // path.
    while (deep.size() < 4095)
        deep += "/" + QString(99, 'b');
    EXPECT_TRUE(FT().PathIsTooLong(deep));
    EXPECT_FALSE(FT().PathIsTooLong(deep.left(4000)));
}

TEST(FileToolNames, PathNameIsValid)
{
    struct Case {
        QString name;
        bool nameOnly;
        bool full;
        bool valid;
    };
    // With nameOnly set, a slash or ".." is refused; with full set, the path must start with a
    // slash. The last case appends QChar(0) separately because a C string literal would end at the
    // null.
    const Case cases[] = {
        {"plain.jpg", true, false, true},
        {"  ", true, false, false},
        {"", false, false, false},
        {"a/b", true, false, false},
        {"..", true, false, false},
        {"with \"quotes\" * ? < > | : \\ # %.jpg", true, false, true},
        {"ünïcødé", true, false, true},
        {"rel/path", false, false, true},
        {"rel/path", false, true, false},
        {"/abs/path", false, true, true},
        {QString("nul") + QChar(0), true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FT().PathNameIsValid(c.name, c.nameOnly, c.full), c.valid) << c.name.toStdString();
}

TEST(FileToolNames, KeyFilters)
{
    // Counts the beeps over the whole test. The refused '/', '-' and 'x' give one each, so the
    // final 3 also proves that no accepted key beeped.
    ScopedScriptedUi ui;
    EXPECT_EQ(FT().FileNameFilter('/'), 0);
    EXPECT_EQ(ui.ui.beeps, 1);
    EXPECT_EQ(FT().FileNameFilter('/', true), '/');
    for (const char c : QByteArray("*:\\\"<>?|a# %"))
        EXPECT_EQ(FT().FileNameFilter(c), c);
    // Code 8 is the backspace key, which has to pass both filters or typed text could not be
    // corrected.
    EXPECT_EQ(FT().FileNameFilter(8), 8);

    EXPECT_EQ(FT().NumericFilter('-', false), 0);
    EXPECT_EQ(FT().NumericFilter('-'), '-');
    EXPECT_EQ(FT().NumericFilter(','), ',');
    EXPECT_EQ(FT().NumericFilter('x'), 0);
    EXPECT_EQ(FT().NumericFilter(8), 8);
    EXPECT_EQ(ui.ui.beeps, 3);
}

TEST(FileToolNames, ValidateNewAndRename)
{
    Tree t;
    MakeFile(t("a.jpg"));
    MakeFile(t("b.jpg"));
    // Two spellings side by side need a file system that tells upper from lower case; the
    // case-only rename below depends on both existing.
    MakeFile(t("Photo.jpg"));
    MakeFile(t("photo.jpg"));
    QDir().mkpath(t("dir"));
    const int32_t e5004 = modErrors::ObjError(5004), e5001 = modErrors::ObjError(5001);

    EXPECT_EQ(FT().ValidateNewName(t(""), " new.jpg ", true), 0);
    EXPECT_EQ(FT().ValidateNewName(t(""), "a.jpg", true), 58);
    // The last argument picks what may clash: true looks for a file, false for a folder. "a.jpg"
    // is a file, so a folder check finds nothing and returns 0.
    EXPECT_EQ(FT().ValidateNewName(t(""), "a.jpg", false), 0); // no folder of that name
    EXPECT_EQ(FT().ValidateNewName(t(""), "dir", false), 58);
    EXPECT_EQ(FT().ValidateNewName(t(""), "x/y", true), 52);
    EXPECT_EQ(FT().ValidateNewName(t(""), QString(300, 'n'), true), e5001);
    // The extra true raises the same number that would otherwise be returned.
    EXPECT_EQ(RaisedNumber([&] { FT().ValidateNewName(t(""), "a.jpg", true, true); }), 58);

    EXPECT_EQ(FT().ValidateReName(t(""), "a.jpg", "c.jpg", true), 0);
    EXPECT_EQ(FT().ValidateReName(t(""), "a.jpg", "b.jpg", true), 58);
    EXPECT_EQ(FT().ValidateReName(t(""), "gone.jpg", "c.jpg", true), e5004);
    EXPECT_EQ(RaisedNumber([&] { FT().ValidateReName(t(""), "gone.jpg", "c.jpg", true, true); }), e5004);
    EXPECT_EQ(FT().ValidateReName(t(""), "a.jpg", "a.jpg", true), 0);
    // A case-only rename is a real rename: it must not replace the other spelling.
    EXPECT_EQ(FT().ValidateReName(t(""), "photo.jpg", "Photo.jpg", true), 58);
    EXPECT_EQ(FT().ValidateReName(t(""), "a.jpg", "A.jpg", true), 0);
}

TEST(FileToolNames, UniqueNames)
{
    Tree t;
    MakeFile(t("a.jpg"));
    MakeFile(t("a(2).jpg"));
    QDir().mkpath(t("New"));

    // Both variables are changed by the call: the path gains its final slash and the name loses
    // its extension. "a.jpg" and "a(2).jpg" are taken, so the first free number is 3, and the last
    // true creates that file empty.
    QString name = "a.jpg", path = t("").chopped(1);
    EXPECT_EQ(FT().GetUniqueNameEx(name, path, true, true), "a(3).jpg");
    EXPECT_EQ(name, "a");
    EXPECT_EQ(path, t(""));
    EXPECT_TRUE(FT().FileExists(t("a(3).jpg")));
    EXPECT_EQ(QFileInfo(t("a(3).jpg")).size(), 0);

    // Folders get a blank before the number, files do not. This call only finds the name; the
    // folder appears after GetUniqueNameEx is asked to create it.
    EXPECT_EQ(FT().GetUniqueName("New", t(""), false), "New (2)");
    EXPECT_FALSE(FT().DirExists(t("New (2)")));
    name = "New";
    EXPECT_EQ(FT().GetUniqueNameEx(name, path, false, true), "New (2)");
    EXPECT_TRUE(FT().DirExists(t("New (2)")));

    // A hidden file is seen, never truncated.
    MakeFile(t(".cfg"), "keep");
    // ".cfg" splits into an empty base and the extension "cfg", so the number lands in front of
    // the dot.
    EXPECT_EQ(FT().GetUniqueName(".cfg", t(""), true), "(2).cfg");
    MakeFile(t("odd #1 \"q\".txt"));
    EXPECT_EQ(FT().GetUniqueName("odd #1 \"q\".txt", t(""), true), "odd #1 \"q\"(2).txt");

    EXPECT_EQ(RaisedNumber([&] { FT().GetUniqueName("x.jpg", t("missing"), true); }), 76);
    EXPECT_EQ(RaisedNumber([&] { FT().GetUniqueName("  ", t(""), true); }), 52);
    EXPECT_EQ(RaisedNumber([&] { FT().GetUniqueName("x.jpg", "relative", true); }), 68);
    name = "x.jpg";
    path = "relative";
    // The final false turns the raised 68 for a relative path into an empty result.
    EXPECT_EQ(FT().GetUniqueNameEx(name, path, true, false, false), "");
}

TEST(FileToolNames, UniqueNameOnAMissingVolume)
{
    Tree t;
    FakeVolumes vols;
    // STICK lies below a media folder but is no listed volume, so the error is 68 for the volume,
    // not 76 for a missing folder.
    vols.media << t("media");
    QDir().mkpath(t("media"));
    EXPECT_EQ(RaisedNumber([&] { FT().GetUniqueName("x.jpg", t("media/STICK/photos"), true); }), 68);
}

TEST(FileToolNames, FilenameExists)
{
    Tree t;
    QDir().mkpath(t("only.dirs"));
    MakeFile(t(".hidden.jpg"));
    MakeFile(t("[brackets].png"));
    // Only files count, so a pattern that matches just a folder finds nothing. In the checks
    // below, hidden files match, brackets are plain characters, and case must agree.
    EXPECT_FALSE(FT().FilenameExists(t("only.*")));
    EXPECT_TRUE(FT().FilenameExists(t("*.jpg")));
    EXPECT_TRUE(FT().FilenameExists(t("[brackets].p?g")));
    EXPECT_FALSE(FT().FilenameExists(t("*.JPG")));
    EXPECT_FALSE(FT().FilenameExists(t("missing/*.jpg")));
    EXPECT_TRUE(FT().FilenameExists(t("[brackets].png")));
}
