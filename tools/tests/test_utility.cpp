/*
 * Checks clsUtilityTool without real windows: fake lists, control arrays and a fake desktop stand
 * behind its interfaces and record what it asks of them. The tests share one tool object, and its
 * tokenizer remembers the rest of a text between calls, so the order of calls within a test
 * matters. Expected failures are caught by ErrorOf and compared by number, in places with the
 * description too. The desktop is installed for one test and removed at its end, because others
 * expect none.
 */
#include "tools/clsUtilityTool.h"

#include "platform/core/UiServices.h"
#include "tools/gclZqkToolErrors.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// A reference to the one shared instance, so state that a test leaves in it is still there for the
// next.
clsUtilityTool& UT = clsUtilityTool::instance();

// Position and size are held at 15 units to the pixel in these tests, so the defaults stand for
// 10, 20 and 100 pixels. The move and width calls are only recorded; -1 in droppedWidth means that
// no call came.
struct FakeList : abiListControl {
    std::vector<int32_t> data;
    int32_t index = -1;
    int32_t left = 150, top = 300, width = 1500;
    QRect moved;
    int32_t droppedWidth = -1;
    int32_t ListIndex() const override { return index; }
    // Takes any index unchecked, so a range error seen in a test comes from the tool and not from
    // this fake.
    void SetListIndex(int32_t i) override { index = i; }
    int32_t ListCount() const override { return int32_t(data.size()); }
    // Raises an error for a bad index, so code that asks for the item of selection -1 or of an
    // empty list is caught.
    int32_t ItemData(int32_t i) const override
    {
        if (i < 0 || i >= ListCount())
            RaiseError(381);
        return data[size_t(i)];
    }
    int32_t Left() const override { return left; }
    int32_t Top() const override { return top; }
    int32_t Width() const override { return width; }
    void MoveWindow(int32_t x, int32_t y, int32_t cx, int32_t cy, bool) override { moved = QRect(x, y, cx, cy); }
    void SetDroppedWidth(int32_t cx) override { droppedWidth = cx; }
};

// Keeps position and element index apart: with elements 2, 3 and 5, position 2 is element 5.
// SetValue changes just the one element, so clearing the others is left to the tool.
struct FakeArray : abiControlArray {
    std::map<int16_t, bool> el; // ascending index
    int32_t Count() const override { return int32_t(el.size()); }
    // The position must be below Count(), since the iterator is dereferenced without a check.
    int16_t Index(int32_t pos) const override { return std::next(el.begin(), pos)->first; }
    bool Value(int32_t pos) const override { return std::next(el.begin(), pos)->second; }
    void SetValue(int32_t pos, bool b) override { std::next(el.begin(), pos)->second = b; }
};

QStringList Items(const Collection<QString>& c)
{
    QStringList l;
    for (const QString& s : c)
        l << s;
    return l;
}

// The description is written only when a NumberedError is caught; otherwise desc keeps its earlier
// text.
template <class F>
int32_t ErrorOf(F f, QString* desc = nullptr)
{
    try {
        f();
    } catch (const NumberedError& e) {
        if (desc)
            *desc = e.Description();
        return e.Number();
    }
    return 0;
}

} // namespace

TEST(UtilityTool, ComboByAttachedNumber)
{
    FakeList l;
    l.data = {10, 20, 20};
    // The number 20 stands at 1 and 2, and the first match wins.
    EXPECT_EQ(UT.GetCmbIDIndex(&l, 20), 1);
    EXPECT_EQ(UT.GetCmbIDIndex(&l, 30), -1);
    // With the flag set, an unknown number falls back to the first entry; an empty list has none,
    // so the answer there stays -1.
    EXPECT_EQ(UT.GetCmbIDIndex(&l, 30, true), 0);
    FakeList empty;
    EXPECT_EQ(UT.GetCmbIDIndex(&empty, 30, true), -1);
    EXPECT_EQ(UT.GetCmbID(&l), 0); // no selection
    l.index = 2;
    EXPECT_EQ(UT.GetCmbID(&l), 20);
    // An unknown number clears the selection instead of keeping the old one.
    UT.SetCmbID(l, 30);
    EXPECT_EQ(l.index, -1);
    UT.SetCmbID(l, 10);
    EXPECT_EQ(l.index, 0);
}

TEST(UtilityTool, MenuArrays)
{
    FakeArray a;
    a.el = {{2, false}, {3, true}, {5, true}};
    // The answer is the index of the first element that is on, 3, and not its position, 1.
    EXPECT_EQ(UT.GetMEMenuOpt(a), 3);
    a.el = {{2, false}, {3, false}};
    // With nothing on and the error switched off, the second argument chooses between the first
    // element's index, 2, and the given default, 7 in the next call.
    EXPECT_EQ(UT.GetMEMenuOpt(a, true, 0, false), 2);
    EXPECT_EQ(UT.GetSelOpt(a, false, 7, false), 7);
    QString desc;
    EXPECT_EQ(ErrorOf([&] { UT.GetMEMenuOpt(a); }, &desc), modErrors::ObjError(6001));
    EXPECT_EQ(desc, "No Selection Found");

    a.el = {{1, false}, {2, true}, {4, false}};
    EXPECT_EQ(ErrorOf([&] { UT.SetMEMenuOpt(a, 9); }, &desc), modErrors::ObjError(6000));
    EXPECT_EQ(desc, "Control array element 9 does not exist.");
    // The missing element is noticed before anything changes, so element 2 is still on.
    EXPECT_EQ(a.el, (std::map<int16_t, bool>{{1, false}, {2, true}, {4, false}}));
    a.el = {{1, false}, {4, false}};
    // With these flags a missing element turns on the first one and raises nothing.
    UT.SetMEMenuOpt(a, 9, true, false);
    EXPECT_EQ(a.el, (std::map<int16_t, bool>{{1, true}, {4, false}}));
    // Turning on element 4 also turns off element 1, as in a group where one choice excludes the
    // others.
    UT.SetMEMenuOpt(a, 4);
    EXPECT_EQ(a.el, (std::map<int16_t, bool>{{1, false}, {4, true}}));
}

TEST(UtilityTool, ComboIndex)
{
    FakeList l;
    l.data = {1, 2, 3};
    l.index = 1;
    // The range error leaves an existing selection alone. Starting from -1, as below, the same
    // error still comes, but entry 0 is selected first.
    EXPECT_EQ(ErrorOf([&] { UT.SetComboIndex(l, -1); }), 9);
    EXPECT_EQ(l.index, 1);
    l.index = -1;
    EXPECT_EQ(ErrorOf([&] { UT.SetComboIndex(l, 7); }), 9);
    EXPECT_EQ(l.index, 0);
    UT.SetComboIndex(l, 2);
    EXPECT_EQ(l.index, 2);

    l.index = -1;
    EXPECT_EQ(UT.GetComboIndex(l, true, 5, false), 0);
    // The default is returned as given, though 5 is beyond the three entries.
    EXPECT_EQ(UT.GetComboIndex(l, false, 5, false), 5);
    EXPECT_EQ(ErrorOf([&] { UT.GetComboIndex(l); }), modErrors::ObjError(6001));
}

TEST(UtilityTool, ComboGeometryInPixels)
{
    FakeList l;
    l.left = 157;   // 10.47 px
    l.top = 105;    // 7 px
    l.width = 1522; // 101.47 px
    // Only the height comes from the caller, 3000 / 15 = 200 pixels; place and width are the
    // list's own, converted to pixels.
    UT.SetComboHt(l, 3000, 15, 15);
    EXPECT_EQ(l.moved, QRect(10, 7, 101, 200));
    UT.SetComboHt(l, 3000, 0, 15); // failing steps leave 0 and go on
    EXPECT_EQ(l.moved, QRect(0, 7, 0, 200));
    UT.SetComboWd(l, 37 * 15 + 7, 15); // 37.47 px
    EXPECT_EQ(l.droppedWidth, 37);
    UT.SetComboWd(l, 45, 30); // 1.5 → halves go to the even neighbour
    EXPECT_EQ(l.droppedWidth, 2);
    // Unlike SetComboHt, this call lets the division by zero reach the caller.
    EXPECT_EQ(ErrorOf([&] { UT.SetComboWd(l, 100, 0); }), 11);
}

TEST(UtilityTool, TokenizerSharesState)
{
    clsUtilityTool& t = UT;
    EXPECT_EQ(t.strtok("  a  b ", " "), "a");
    EXPECT_EQ(t.strtok("", " "), "b");
    EXPECT_EQ(t.strtok("", " "), "");
    EXPECT_EQ(t.strtok("", " "), "");
    EXPECT_EQ(t.strtok(",,,", ","), "");
    EXPECT_EQ(t.strtok("whole", ""), "whole");
    EXPECT_EQ(t.strtok("", ""), "");
    // A new target restarts; a blank target with the first-time flag leaves it alone.
    EXPECT_EQ(t.strtok("x y z", " "), "x");
    EXPECT_EQ(t.StrTokEx("   ", " "), "");
    // Both tokenizers draw on the same stored text: "x" was taken by strtok, the blank target
    // before this was ignored, and so "y" is next.
    EXPECT_EQ(t.StrTokEx("", " ", false), "y");
    EXPECT_EQ(t.strtok("p q", " "), "p");
    EXPECT_EQ(t.strtok("aXbxc", "x"), "aXb");

    EXPECT_EQ(t.strspn("ab", " ", 3), 0);
    EXPECT_EQ(t.strcspn("abc", ",", 1), 0);
    EXPECT_EQ(t.strspn(",,a", ",", 1), 3);
    EXPECT_EQ(t.strcspn("ab,c", ",", 1), 3);
    EXPECT_EQ(ErrorOf([&] { t.strspn("ab", ",", 0); }), 5);
    // The first character already ends the span, so the error comes from the length of 32768, one
    // above the 16-bit limit.
    EXPECT_EQ(ErrorOf([&] { t.strspn(QString(32768, 'a'), ",", 1); }), 6);
    // Without a delimiter the scan must step to 32768 and fails. In the next check the delimiter
    // sits at 32767, the last position that fits.
    EXPECT_EQ(ErrorOf([&] { t.strcspn(QString(32767, 'a'), ",", 1); }), 6);
    EXPECT_EQ(t.strcspn(QString(32766, 'a') + ",", ",", 1), 32767);
}

TEST(UtilityTool, ListsAndText)
{
    EXPECT_EQ(Items(UT.ParseList("a,b,c", ",")), QStringList({"a", "b", "c"}));
    EXPECT_EQ(Items(UT.ParseList("a,,b,c", ",")), QStringList({"a", "", "b", "c"}));
    // ParseList drops the empty field after a final delimiter, while SplitEx keeps it; empty
    // fields elsewhere survive in ParseList.
    EXPECT_EQ(Items(UT.ParseList("a,b,c,", ",")), QStringList({"a", "b", "c"}));
    EXPECT_EQ(Items(UT.SplitEx("a,b,c,", ",")), QStringList({"a", "b", "c", ""}));
    EXPECT_EQ(Items(UT.ParseList(",a", ",")), QStringList({"", "a"}));
    EXPECT_EQ(Items(UT.ParseList("one two", "")), QStringList({"one", "two"}));
    EXPECT_EQ(UT.ParseList("", ",").Count(), 0);
    EXPECT_EQ(UT.SplitEx("", ",").Count(), 0);

    EXPECT_EQ(UT.RemoveSpaces("  a b  c "), "abc");
    EXPECT_EQ(UT.RemoveSpaces("   "), "");
    // Case is ignored, so the capital vowels go too. In the next check nothing is stripped, but
    // the result begins at the third character.
    EXPECT_EQ(UT.Strip("AbEcIdOfU", "aeiou"), "bcdf");
    EXPECT_EQ(UT.Strip("hello", "", 3), "llo");
    EXPECT_EQ(ErrorOf([&] { UT.Strip("abc", "a", 0); }), 5);
    // An empty text returns before the start is checked, so 0 raises nothing here.
    EXPECT_EQ(UT.Strip("", "a", 0), "");

    QString w = "eLSE";
    // The argument itself is changed as well as returned, and only its first letter is raised; the
    // rest keeps its case.
    EXPECT_EQ(UT.ProperCase(w), "ELSE");
    EXPECT_EQ(w, "ELSE");
    QString e;
    EXPECT_EQ(UT.ProperCase(e), "");
}

TEST(UtilityTool, AlphaNumFilterBeepsOnRejects)
{
    // Stands in for the user interface within this test and counts the beeps.
    ScopedScriptedUi ui;
    EXPECT_EQ(UT.AlphaNumFilter(13), 0);
    EXPECT_EQ(ui.ui.beeps, 1);
    EXPECT_EQ(UT.AlphaNumFilter(8), 8);
    EXPECT_EQ(UT.AlphaNumFilter(32), 32);
    EXPECT_EQ(UT.AlphaNumFilter('z'), 'z');
    EXPECT_TRUE(UT.IsAlphaNum(""));
    EXPECT_TRUE(UT.IsAlphaNum("Abc 123"));
    EXPECT_FALSE(UT.IsAlphaNum("a-b"));
    // Letters and digits of every script pass.
    EXPECT_TRUE(UT.IsAlphaNum(QString::fromUtf8("caf\u00e9 \u0416\u0443\u043a \u6771\u4eac \u0664\u0662")));
    EXPECT_TRUE(UT.IsAlphaNum(QString::fromUtf8("\U0001D400")));  // a letter outside the basic plane
    EXPECT_EQ(UT.AlphaNumFilter(int16_t(0xE9)), int16_t(0xE9));   // é
    EXPECT_EQ(UT.AlphaNumFilter(int16_t(0x416)), int16_t(0x416)); // Ж
    EXPECT_FALSE(UT.IsAlphaNum(QString::fromUtf8("a\u2013b")));   // a dash is no letter
    EXPECT_EQ(UT.AlphaNumFilter(int16_t(0x2013)), 0);
    // Four rejections make four beeps: code 13, "a-b", the text with the dash and the dash alone.
    // IsAlphaNum therefore beeps as well, once for a rejected text.
    EXPECT_EQ(ui.ui.beeps, 4);
}

TEST(UtilityTool, OsVersionTable)
{
    // On platform 1 the minor number must match a known one: 4.10 and 4.90 have names, 4.3 does
    // not. On platform 2 a version above 5.2 counts as new, and so does platform 3.
    struct Case {
        int32_t platform, major, minor;
        OSVersions_wv want;
    } cases[] = {
        {0, 3, 10, lcWin31},        {1, 4, 0, lcWin95},        {1, 4, 10, lcWin98},        {1, 4, 90, lcWinME},
        {1, 4, 3, lcWin9xUnknown},  {1, 5, 0, lcWin9xUnknown}, {2, 4, 0, lcWinNT},         {2, 5, 0, lcWin2000},
        {2, 5, 1, lcWinXP},         {2, 5, 2, lcWinSvr2003},   {2, 5, 3, lcWinNewVersion}, {2, 6, 1, lcWinNewVersion},
        {3, 1, 0, lcWinNewVersion},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsUtilityTool::OsVersionFromRecord(c.platform, c.major, c.minor), c.want)
            << c.platform << " " << c.major << "." << c.minor;
    EXPECT_TRUE(UT.IsWinXPorLater());
}

TEST(UtilityTool, SettingsUnderCompanyAndApplication)
{
    UT.SaveSettingExEx(CurrentUserLevel, "Acme Co", "Viewer", "Paths", "Last", "/home/x/pics");
    EXPECT_EQ(UT.GetSettingExEX(CurrentUserLevel, "Acme Co", "Viewer", "Paths", "Last"), "/home/x/pics");
    EXPECT_EQ(UT.GetSettingExEX(CurrentUserLevel, "Acme Co", "Viewer", "Paths", "Missing", "def"), "def");
    // A section of blanks gives the default, and so does a location outside the known ones,
    // although the value exists under "Paths".
    EXPECT_EQ(UT.GetSettingExEX(CurrentUserLevel, "Acme Co", "Viewer", "  ", "Last", "def"), "def");
    EXPECT_EQ(UT.GetSettingExEX(ERegistryLocation(7), "Acme Co", "Viewer", "Paths", "Last", "def"), "def");
    // Without an application name the save is dropped silently, so the earlier value must still be
    // there.
    UT.SaveSettingExEx(CurrentUserLevel, "Acme Co", "", "Paths", "Last", "x");
    EXPECT_EQ(UT.GetSettingExEX(CurrentUserLevel, "Acme Co", "Viewer", "Paths", "Last"), "/home/x/pics");
}

TEST(UtilityTool, RectanglesAndArrays)
{
    // The right edge, 10 + 5 = 15, still belongs to the rectangle; 15.5 lies outside.
    EXPECT_TRUE(UT.HitTest(10, 10, 5, 5, 15, 12));
    EXPECT_FALSE(UT.HitTest(10, 10, 5, 5, 15.5f, 12));
    EXPECT_EQ(UT.ScaleRect(RECT{1, 2, 3, 4}, vbPixels, vbTwips), (RECT{15, 30, 45, 60}));
    // At 1440 twips to the inch, 720 is 0.5, which goes to the even neighbour 0.
    EXPECT_EQ(UT.ScaleRect(RECT{1440, 720, 2880, 0}, vbTwips, vbInches), (RECT{1, 0, 2, 0}));
    // A value that is no array counts as empty.
    EXPECT_TRUE(UT.ArrayIsEmpty(QVariant(3)));
    EXPECT_TRUE(UT.ArrayIsEmpty(QVariant(QVariantList{})));
    EXPECT_FALSE(UT.ArrayIsEmpty(QVariant(QVariantList{1})));
    EXPECT_FALSE(UT.CopyFilesToClipboard(QString("/a") + QChar(0) + QChar(0), 1)); // no desktop installed
    EXPECT_EQ(UT.GetShiftStates(), 0);
}

TEST(UtilityTool, DesktopFactsThroughInstalledServices)
{
    struct FakeDesktop : abiUtilityDesktop {
        QPoint pos;
        QStringList files;
        int32_t effect = 0;
        bool CursorPosIn(const QObject*, QPoint& p) override
        {
            p = pos;
            return true;
        }
        int32_t KeyModifiers() override { return 2 | 4; }
        bool SetClipboardFiles(const QStringList& f, int32_t e) override
        {
            files = f;
            effect = e;
            return true;
        }
        bool SetTopMost(QObject*, bool) override { return true; }
    } desktop;
    // The tool keeps working through this pointer to a local object, so it has to be reset before
    // the test ends.
    clsUtilityTool::SetDesktop(&desktop);
    QObject control, container;
    // A plain QObject has no geometry, so this adds it as a dynamic property for the tool to read.
    control.setProperty("geometry", QRect(10, 20, 30, 40)); // pixels: 150..600 by 300..900 twips
    desktop.pos = QPoint(40, 60);                           // the far corner, edges included
    EXPECT_TRUE(UT.MouseOver(&control, &container, 15, 15));
    // One pixel further is 41 * 15 = 615 twips, past the edge at 600.
    desktop.pos = QPoint(41, 60);
    EXPECT_FALSE(UT.MouseOver(&control, &container, 15, 15));
    EXPECT_EQ(UT.GetShiftStates(), 6);
    // A null character ends each path and a second one ends the list, so a space inside a path
    // does no harm.
    EXPECT_TRUE(UT.CopyFilesToClipboard(QString("/a b") + QChar(0) + "/c" + QChar(0) + QChar(0), 2));
    EXPECT_EQ(desktop.files, QStringList({"/a b", "/c"}));
    EXPECT_EQ(desktop.effect, 2);
    // The bottom edge is top plus height in twips: (20 + 40) * 15 = 900.
    EXPECT_FLOAT_EQ(UT.oBottom(&control), 900);
    clsUtilityTool::SetDesktop(nullptr);
}
