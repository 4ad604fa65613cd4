/*
 * Tests the text helpers, the pure string functions by tables of input and expected output and the
 * edit commands on real text boxes. The edit tests run the same steps on a QLineEdit and a
 * QPlainTextEdit, since the helpers must behave alike on both. They drive the boxes with simulated
 * keys and share the application's clipboard, so each test that depends on its content sets it
 * first.
 */
#include "app/shellforms/modTextHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(TextHelpers, ShortenPathForDisplay)
{
    // The whole path has 50 characters, 38 of them in the folder part.
    const QString file = QStringLiteral("/home/Public/Pictures/Trip 2005/Day 1/img_0001.jpg");
    struct {
        const char* name;
        QString path;
        int32_t max;
        bool isFile, append;
        QString expected;
    } cases[] = {
        {"fits", file, 80, true, true, file},
        {"fits, name dropped", file, 80, true, false, QStringLiteral("/home/Public/Pictures/Trip 2005/Day 1/")},
        {"shortened", file, 38, true, true, QStringLiteral("/ ../Trip 2005/Day 1/img_0001.jpg")},
        {"shortened, name dropped", file, 26, true, false, QStringLiteral("/ ../Trip 2005/Day 1/")},
        {"one long folder", QStringLiteral("/data/A very long folder name indeed/"), 12, false, false,
         QStringLiteral("/ ../A very long folder name indeed/")},
        {"root reached", QStringLiteral("/a/b/c/"), 6, false, false, QStringLiteral("/ ../c/")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenPathForDisplay(c.path, c.max, c.isFile, c.append), c.expected) << c.name;
}

TEST(TextHelpers, WrapWordsRangesAndKeys)
{
    // One character more than a piece holds: 75 means pieces of 76, so 77 characters split into 76
    // and 1.
    const QString seventySeven(77, QLatin1Char('x'));
    struct {
        QString text;
        int32_t n;
        QString expected;
    } wraps[] = {
        {seventySeven, 75, QString(76, QLatin1Char('x')) + QStringLiteral("|x")},
        {QStringLiteral("a"), 75, QStringLiteral("a")},
        {QString(), 75, QString()},
        {QStringLiteral("abc def"), 3, QStringLiteral("abc|def")},
    };
    for (const auto& w : wraps)
        EXPECT_EQ(WrapText(w.text, w.n, QStringLiteral("|")), w.expected) << w.text.toStdString();

    // Counted from 1, the comma is at 6, the blanks at 7 and 13, "café" runs from 14 to 17 and "!"
    // is the last at 18. So 0 and 19 lie outside the text, and 15 finds the word from its middle.
    QLineEdit box(QStringLiteral("hello, world café!"));
    struct {
        int32_t pos;
        const char* word;
    } words[] = {{8, "world"}, {1, "hello"}, {6, ","}, {7, ""}, {15, "café"}, {18, "!"}, {19, ""}, {0, ""}};
    for (const auto& w : words)
        EXPECT_EQ(GetWordAt(&box, w.pos), QString::fromUtf8(w.word)) << w.pos;
    EXPECT_TRUE(IsLetterOrDigit(QStringLiteral("é")));
    EXPECT_TRUE(IsLetterOrDigit(QStringLiteral("Ж")));
    EXPECT_FALSE(IsLetterOrDigit(QStringLiteral("-")));
    EXPECT_TRUE(IsWhiteSpaceChar(QString()));
    EXPECT_TRUE(ContainsWhitespace(QStringLiteral("a\tb")));
    EXPECT_FALSE(ContainsWhitespace(QStringLiteral("ab")));

    // Halves go to the even neighbour, 12.5 to 12 but 13.5 to 14. Text that is no number, a value
    // above 20 and an empty Variant all give the default 5.
    struct {
        Variant v;
        int32_t expected;
    } ranges[] = {{Variant(QStringLiteral("12.5")), 12},
                  {Variant(QStringLiteral("13.5")), 14},
                  {Variant(QStringLiteral("x")), 5},
                  {Variant(int32_t(21)), 5},
                  {Variant(int32_t(20)), 20},
                  {Variant(), 5}};
    for (const auto& r : ranges)
        EXPECT_EQ(ValueInRange(1, 20, 5, r.v), r.expected) << r.v.ToString().toStdString();

    // The result comes back twice, as the return value and in the argument, and both must be 0.
    for (int16_t k : {1, 3, 22, 24, 25, 26}) {
        int16_t key = k;
        EXPECT_EQ(SuppressCtrlKeys(key), 0);
        EXPECT_EQ(key, 0);
    }
    // Backspace, Return and "A" pass through unchanged.
    for (int16_t k : {8, 13, 65}) {
        int16_t key = k;
        EXPECT_EQ(SuppressCtrlKeys(key), k);
    }
    EXPECT_EQ(FileNameFromPath(QStringLiteral("/a/b.jpg")), QStringLiteral("b.jpg"));
    // A path ending in a slash has an empty file name.
    EXPECT_EQ(FileNameFromPath(QStringLiteral("/a/")), QString());
    EXPECT_EQ(FileNameFromPath(QStringLiteral("b.jpg")), QStringLiteral("b.jpg"));
}

TEST(TextHelpers, EditStateOfTextBoxes)
{
    // Paste is expected to be allowed below, which needs text on the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    QLineEdit box(QStringLiteral("some text"));
    box.setSelection(0, 4);
    struct State {
        bool cut, copy, paste, all;
        bool operator==(const State& o) const
        {
            return cut == o.cut && copy == o.copy && paste == o.paste && all == o.all;
        }
    };
    const auto state = [](const QWidget* w) {
        State s{};
        GetTextBoxEditState(w, s.cut, s.copy, s.paste, s.all);
        return s;
    };
    // The extra brackets keep the macro from taking the commas inside the braces as argument
    // separators.
    EXPECT_TRUE((state(&box) == State{true, true, true, true}));
    // A locked box still allows copying and selecting; the two commands that change the text go.
    box.setReadOnly(true);
    EXPECT_TRUE((state(&box) == State{false, true, false, true}));
    box.setReadOnly(false);
    // Disabling turns off all four, although text is still selected.
    box.setEnabled(false);
    EXPECT_TRUE((state(&box) == State{false, false, false, false}));
    // With no text there is nothing to cut, copy or select, but the clipboard text can still be
    // pasted.
    QPlainTextEdit empty;
    EXPECT_TRUE((state(&empty) == State{false, false, true, false}));
    QWidget other;
    EXPECT_TRUE((state(&other) == State{false, false, false, false}));
    EXPECT_TRUE((state(nullptr) == State{false, false, false, false}));
}

TEST(TextHelpers, SecondUndoTakesTheFirstBack)
{
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain text box" : "line box");
        QLineEdit line;
        QPlainTextEdit text;
        // Both boxes are created on each pass, but just the chosen one is shown and typed into.
        QWidget* box = plain ? static_cast<QWidget*>(&text) : &line;
        box->show();
        box->setFocus();
        EXPECT_FALSE(TextBoxCanUndo(box));
        QTest::keyClicks(box, QStringLiteral("abc"));
        const auto current = [&] { return plain ? text.toPlainText() : line.text(); };
        ASSERT_EQ(current(), QStringLiteral("abc"));
        EXPECT_TRUE(TextBoxCanUndo(box));
        EXPECT_TRUE(TextBoxUndo(box));
        EXPECT_EQ(current(), QString());
        // The undo itself can be undone, so the command stays available and the second call brings
        // "abc" back.
        EXPECT_TRUE(TextBoxCanUndo(box));
        EXPECT_TRUE(TextBoxUndo(box));
        EXPECT_EQ(current(), QStringLiteral("abc"));
        // New typing ends the back-and-forth: the next undo must change "abcd". How much it takes
        // back is left open, hence the test for inequality.
        QTest::keyClicks(box, QStringLiteral("d"));
        EXPECT_TRUE(TextBoxUndo(box));
        EXPECT_NE(current(), QStringLiteral("abcd"));
    }
}

TEST(TextHelpers, CutAndPasteLeaveALockedBoxAlone)
{
    struct Case {
        const char* name;
        bool plain, locked, cut;
        const char* text;
        const char* clipboard;
    };
    // A cut in a locked box acts as a copy: the text stays and the clipboard gets "some". A paste
    // there changes neither.
    const Case cases[] = {
        {"cut from a line box", false, false, true, " text", "some"},
        {"paste into a line box", false, false, false, "clip text", "clip"},
        {"cut from a locked line box copies", false, true, true, "some text", "some"},
        {"paste into a locked line box", false, true, false, "some text", "clip"},
        {"cut from a text box", true, false, true, " text", "some"},
        {"paste into a text box", true, false, false, "clip text", "clip"},
        {"cut from a locked text box copies", true, true, true, "some text", "some"},
        {"paste into a locked text box", true, true, false, "some text", "clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, because a cut in the row before has replaced the clipboard's
        // content.
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        QLineEdit line(QStringLiteral("some text"));
        QPlainTextEdit text(QStringLiteral("some text"));
        QWidget* box = c.plain ? static_cast<QWidget*>(&text) : &line;
        box->show();
        box->setFocus();
        // The first word selected with the keyboard, as a user would.
        QTest::keyClick(box, Qt::Key_Home);
        // Four steps to the right from the start select "some", so a cut leaves " text" with its
        // leading blank.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        // The lock comes after the selection, so the keys above reach a box that is still
        // editable. Both boxes get it, though one is used.
        line.setReadOnly(c.locked);
        text.setReadOnly(c.locked);
        if (c.cut)
            TextBoxCut(box);
        else
            TextBoxPaste(box);
        EXPECT_EQ(c.plain ? text.toPlainText() : line.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.clipboard));
    }
}
