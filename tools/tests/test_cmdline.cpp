/*
 * Checks how a command line is split into items, how switches are told from file names and
 * remembered, and how the remaining files become one file string. The helpers convert between
 * QStringList and Collection so that expectations stay readable, and ErrorText turns a raised
 * error into comparable text. The file tests work on real files in a temporary folder, because
 * folders are expanded and missing files rejected. Several calls change their arguments, so the
 * tests look at the arguments as well as the results.
 */
#include "tools/clsCmdLine.h"

#include "platform/core/NumberedError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A null collection also gives an empty list, so a test that must tell null from empty has to look
// at the pointer itself.
QStringList Items(const Collection<QString>* c)
{
    QStringList l;
    if (c)
        for (const QString& s : *c)
            l << s;
    return l;
}

Collection<QString> Args(const QStringList& l)
{
    Collection<QString> c;
    for (const QString& s : l)
        c.Add(s);
    return c;
}

void Touch(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

// Gives "number description" of the error raised, or an empty text when none was. The collection
// is taken by value because CreateFileString can remove items from the one it is given.
QString ErrorText(clsCmdLine& cl, Collection<QString> args, const QString& filter = "*.*")
{
    try {
        cl.CreateFileString(&args, filter);
    } catch (const NumberedError& e) {
        return QString::number(e.Number()) + " " + e.Description();
    }
    return {};
}
} // namespace

TEST(CmdLine, ParseTable)
{
    struct Case {
        QString line;
        QStringList items;
    } cases[] = {
        {"  word\t\"two words\"", {"word", "two words"}},
        {"a \"\" b", {"a", "b"}},
        {"a \"open end", {"a", "open end"}},
        {"\"it's here\"", {"it's here"}},
        {"'say \"hi\"' x", {"say \"hi\"", "x"}},
        {"pre\"fix me\"", {"prefix me"}}, // the token collected before an opening quote continues into it
        {"/size=10 \"/home/u/My Pictures/a.jpg\"", {"/size=10", "/home/u/My Pictures/a.jpg"}},
    };
    clsCmdLine cl;
    for (Case& c : cases) {
        // Parse trims the string it is handed, so each case passes a copy and c.line stays intact
        // for the failure message.
        QString line = c.line;
        EXPECT_EQ(Items(cl.Parse(line).get()), c.items) << c.line.toStdString();
    }
    QString tab = "   \t ";
    auto none = cl.Parse(tab);
    // Two kinds of nothing: a line with only a tab left gives an empty collection, while a line
    // empty after trimming gives null.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Count(), 0);
    EXPECT_EQ(tab, "\t"); // trimmed of blanks; a tab is no blank
    QString empty = "  ";
    EXPECT_EQ(cl.Parse(empty), nullptr);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(cl.GetCmdLine(empty), "");
    QString padded = "  x  ";
    cl.Parse(padded);
    EXPECT_EQ(padded, "x");
}

TEST(CmdLine, SwitchesAccumulate)
{
    clsCmdLine cl;
    QString line = "/Debug /size=10 //x /=3 /a=1 /a=2";
    clsCmdLineSwitches& sw = cl.ParseSwitchesASM(line);
    // Counted are Debug, size and a; "//x" and "/=3" record no switch, and the repeated "/a"
    // counts once.
    EXPECT_EQ(sw.SwitchCount(), 3);
    // SwitchIsSet is false for a switch given without a value; SwitchIsSetEx below still finds it
    // and reports the missing value through has.
    EXPECT_FALSE(cl.SwitchIsSet("debug"));
    EXPECT_TRUE(cl.SwitchIsSet("SIZE"));
    EXPECT_FALSE(cl.SwitchIsSet("nothing"));
    QString v = "old";
    bool has = true;
    EXPECT_TRUE(cl.SwitchIsSetEx("debug", v, has));
    EXPECT_EQ(v, "");
    EXPECT_FALSE(has);
    EXPECT_TRUE(cl.SwitchIsSetEx("a", v, has));
    EXPECT_EQ(v, "2");
    EXPECT_TRUE(has);
    EXPECT_FALSE(cl.SwitchIsSetEx("zz", v, has));
    // A later parse keeps names recorded earlier.
    QString again = "/size=99 /new = 5 ";
    // Within one line the last value won (a is 2), but across calls the first stays: size remains
    // 10, and only "new" raises the count from 3 to 4.
    cl.ParseSwitchesASM(again);
    EXPECT_TRUE(cl.SwitchIsSetEx("size", v, has));
    EXPECT_EQ(v, "10");
    EXPECT_EQ(cl.CmdLineSwitches().SwitchCount(), 4);

    Collection<QString> args = Args({"/Debug", "//x", "/=3", "file"});
    clsCmdLineSwitches own;
    own.TakeSwitches(args);
    // "/=3" is removed from the arguments although it has no name, whereas "//x" stays as an
    // ordinary item.
    EXPECT_EQ(Items(&args), QStringList({"//x", "file"}));
    // Absolute paths are no switches.
    QTemporaryDir d;
    // Slashes in a value do not make a path of it: "/v=/a/b" is taken as switch v.
    Collection<QString> paths = Args({d.path(), "/home/u/My Pictures/a.jpg", "/v=/a/b"});
    own.TakeSwitches(paths);
    EXPECT_EQ(Items(&paths), QStringList({d.path(), "/home/u/My Pictures/a.jpg"}));
    EXPECT_TRUE(own.SwitchIsSet("v"));
}

TEST(CmdLine, FileStrings)
{
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    Touch(dir + "a.jpg");
    Touch(dir + "b.jpg");
    Touch(dir + "notes.txt");
    QDir().mkpath(dir + "one");
    Touch(dir + "one/only.jpg");
    QDir().mkpath(dir + "empty");
    QDir().mkpath(dir + "other");
    Touch(dir + "other/c.jpg");
    const QString jpg = ".JPG .PNG";

    clsCmdLine cl;
    Collection<QString> two = Args({dir + "a.jpg", "/q", dir + "b.jpg"});
    // Several files give the folder, then the bare names, separated by "|"; a single file gives
    // its plain full path.
    EXPECT_EQ(cl.CreateFileString(&two), dir + "|a.jpg|b.jpg");
    EXPECT_EQ(two.Count(), 2); // the switch item was taken out
    Collection<QString> one = Args({dir + "a.jpg"});
    EXPECT_EQ(cl.CreateFileString(&one), dir + "a.jpg");
    Collection<QString> filtered = Args({dir + "a.jpg", dir + "notes.txt"});
    // The form depends on what passes the filter: two items go in, one is left, so the plain path
    // comes out.
    EXPECT_EQ(cl.CreateFileString(&filtered, jpg), dir + "a.jpg");
    Collection<QString> folder = Args({dir + "one"});
    EXPECT_EQ(cl.CreateFileString(&folder, jpg), dir + "one/only.jpg");
    EXPECT_EQ(cl.CreateFileString(nullptr), "");
    Collection<QString> onlySwitches = Args({"/x"});
    EXPECT_EQ(cl.CreateFileString(&onlySwitches), "");

    const QString oneFolder = "5 Please select input files from only one directory.";
    EXPECT_EQ(ErrorText(cl, Args({dir + "a.jpg", dir + "other/c.jpg"})), oneFolder);
    // A folder counts as a selection of its own, so even a file from its parent beside it is
    // refused.
    EXPECT_EQ(ErrorText(cl, Args({dir + "one", dir + "a.jpg"})), oneFolder);
    EXPECT_EQ(ErrorText(cl, Args({dir + "missing.jpg", dir + "notes.txt"}), jpg), "5 No image files selected.");
    EXPECT_EQ(ErrorText(cl, Args({dir + "empty"}), jpg), "5 No image files found in selected folder.");
    EXPECT_EQ(cl.CreateFileStringEx(&two), "");

    QString line = "\"" + dir + "a.jpg\" \"" + dir + "b.jpg\"";
    EXPECT_EQ(cl.GetCmdLine(line, jpg), dir + "|a.jpg|b.jpg");
}
