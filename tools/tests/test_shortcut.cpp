/*
 * Drives clsShortcut against real files in temporary directories, from the checks in its setters
 * to saving and reading back. The saving tests write with one object and resolve with a fresh one,
 * so a value can come back only through the disk. What the object carries decides the form saved:
 * a target alone gives a symbolic link, while a description or other details give a link file.
 * Expected errors are compared by number through ErrorOf.
 */
#include "tools/clsShortcut.h"

#include "platform/core/NumberedError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The one byte written lets a later test tell whether the file was overwritten. QFile closes and
// flushes when it goes out of scope, so the file is complete for the caller.
QString Touch(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

// Returns 0 when f ends normally, so an error that fails to appear shows as a mismatch. Exceptions
// other than NumberedError pass through to the test framework.
int32_t ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const NumberedError& e) {
        return e.Number();
    }
    return 0;
}
} // namespace

TEST(Shortcut, PropertyChecksAndMappings)
{
    QTemporaryDir d;
    clsShortcut s;
    EXPECT_EQ(s.Path(), "");
    const QString target = Touch(d.filePath("photo.jpg"));
    s.setPath(target);
    // A refused path must leave the earlier one in place, which the next check confirms.
    EXPECT_EQ(ErrorOf([&] { s.setPath(d.filePath("missing.jpg")); }), 53);
    EXPECT_EQ(s.Path(), target);
    EXPECT_EQ(ErrorOf([&] { s.setWorkingDirectory(d.filePath("nope")); }), 76);
    s.setWorkingDirectory(d.path());

    struct Case {
        int32_t in, stored;
    } modes[] = {{2, 7}, {6, 7}, {7, 7}, {3, 3}, {5, 1}, {1, 1}, {0, 1}};
    for (const Case& c : modes) {
        // The setter writes the stored mode back into its argument, so it gets a copy: 2 comes
        // back as 7, and 5 as 1.
        int32_t v = c.in;
        s.setDisplayMode(v);
        EXPECT_EQ(v, c.stored) << c.in;
        EXPECT_EQ(s.DisplayMode(), c.stored) << c.in;
    }
    s.setHotKey(-2);
    EXPECT_EQ(s.HotKey(), -2);
    EXPECT_EQ(ErrorOf([&] { s.setHotKey(40000); }), 6);

    // A number selects an icon inside the target file; a text names another file and puts the
    // index back to 0.
    s.setIcon(QVariant(3));
    EXPECT_EQ(s.IconFile(), target);
    EXPECT_EQ(s.IconIndex(), 3);
    s.setIcon(QVariant(QString("/usr/share/icons/x.png")));
    EXPECT_EQ(s.IconFile(), "/usr/share/icons/x.png");
    EXPECT_EQ(s.IconIndex(), 0);
}

TEST(Shortcut, LinkFileRoundTrip)
{
    QTemporaryDir d;
    QDir().mkpath(d.filePath("work dir"));
    const QString target = Touch(d.filePath("view er"));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    clsShortcut s;
    s.setPath(target);
    // Quotes, spaces, the percent sign and the line break below all need escaping in a desktop
    // entry, so equal texts after loading prove both directions.
    s.setArguments("\"/pics/a b.jpg\" /size=100%");
    s.setWorkingDirectory(d.filePath("work dir"));
    s.setDescription("Opens the\npictures");
    int32_t mode = 3;
    s.setDisplayMode(mode);
    s.setHotKey(0x0641);
    s.IconEx("/icons/v.png", 2);
    const QString link = d.filePath("Viewer.desktop");
    s.Save(link);
    EXPECT_FALSE(QFileInfo(link).isSymLink());

    clsShortcut r;
    int32_t flags = 1;
    r.Resolve(link, flags, 0, 500);
    // The last argument comes back in the upper 16 bits of flags: 500 * 65536 + 1 = 32768001.
    EXPECT_EQ(flags, 1 + 500 * 65536);
    EXPECT_EQ(r.LastResolveFlags(), flags);
    EXPECT_EQ(r.Path(), target);
    EXPECT_EQ(r.Arguments(), "\"/pics/a b.jpg\" /size=100%");
    EXPECT_EQ(r.WorkingDirectory(), d.filePath("work dir"));
    EXPECT_EQ(r.Description(), "Opens the\npictures");
    EXPECT_EQ(r.DisplayMode(), 3);
    EXPECT_EQ(r.HotKey(), 0x0641);
    EXPECT_EQ(r.IconFile(), "/icons/v.png");
    EXPECT_EQ(r.IconIndex(), 2);
    flags = 1;
    r.Resolve(link, flags);
    EXPECT_EQ(flags, 1);

    // A document with a description becomes a link entry.
    const QString doc = Touch(d.filePath("notes #1.txt"));
    clsShortcut t;
    t.setPath(doc);
    t.setDescription("notes");
    t.Save(d.filePath("notes.desktop"));
    clsShortcut u;
    u.Resolve(d.filePath("notes.desktop"));
    // The space and the # in the name have special meaning in a URL, so an exact match shows that
    // they survive the link entry.
    EXPECT_EQ(u.Path(), doc);
    EXPECT_EQ(u.Description(), "notes");
    EXPECT_EQ(u.Arguments(), "");
}

TEST(Shortcut, TargetOnlyIsASymbolicLink)
{
    QTemporaryDir d;
    const QString target = Touch(d.filePath("a.jpg"));
    clsShortcut s;
    s.setPath(target);
    const QString link = d.filePath("a link");
    s.Save(link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    s.Save(link); // saving again replaces the link
    clsShortcut r;
    r.Resolve(link);
    EXPECT_EQ(r.Path(), target);
    EXPECT_EQ(r.DisplayMode(), 1);

    EXPECT_EQ(ErrorOf([&] { r.Resolve(d.filePath("none")); }), 53);
    const QString junk = d.filePath("junk.desktop");
    QFile f(junk);
    f.open(QIODevice::WriteOnly);
    f.write("just text\n");
    // Closing flushes the text, so that Resolve finds it when it reads the file by name.
    f.close();
    EXPECT_EQ(ErrorOf([&] { r.Resolve(junk); }), 321);
    EXPECT_EQ(r.Path(), target); // a failed load changes nothing
}

TEST(Shortcut, SavingOverAnEarlierLinkNeverTouchesItsTarget)
{
    QTemporaryDir d;
    const QString target = Touch(d.filePath("photo.jpg"));
    const QString link = d.filePath("photo link");
    clsShortcut s;
    s.setPath(target);
    s.Save(link); // target only: a symbolic link
    ASSERT_TRUE(QFileInfo(link).isSymLink());

    // The same name saved with more to carry becomes a link file of its own.
    s.setDescription("Holiday");
    s.Save(link);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    // Had Save written through the symbolic link, the photo would now hold link text instead of
    // its single byte.
    QFile photo(target);
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    EXPECT_EQ(photo.readAll(), "x");

    // And back: with only the target again, the link file gives way to a symbolic link.
    clsShortcut t;
    // A new object is used because s still carries the description, which would call for a link
    // file again.
    t.setPath(target);
    t.Save(link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    clsShortcut r;
    r.Resolve(link);
    EXPECT_EQ(r.Path(), target);
    EXPECT_TRUE(r.Description().isEmpty());
}
