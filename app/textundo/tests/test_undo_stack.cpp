// The text undo stack over a scripted text box: word grouping, deletion at the edges
// and around line breaks, locked boxes, the stack's size and rejected steps.
#include "app/textundo/clsUndoStack.h"

#include <gtest/gtest.h>
#include <variant>
#include <vector>

namespace {
// A text box as the steps see it: a string, a caret and a selection.
struct FakeBox : abiUndoTextBox {
    QString text;
    int32_t start = 0, length = 0;
    bool enabled = true, locked = false;
    // Counts the SetFocus calls, so a test can tell that a step asked for the focus.
    int focus = 0;
    int32_t SelStart() const override { return start; }
    // Moving the caret drops the selection, so whoever wants both must set the start first and the
    // length second.
    void setSelStart(int32_t l) override
    {
        start = std::clamp<int32_t>(l, 0, text.size());
        length = 0;
    }
    int32_t SelLength() const override { return length; }
    // The selection cannot run past the end: in "abc" with the caret at 2, a length of 5 becomes
    // 1.
    void setSelLength(int32_t l) override { length = std::clamp<int32_t>(l, 0, text.size() - start); }
    QString SelText() const override { return text.mid(start, length); }
    // Replaces the selection and leaves the caret behind the new text. With "hello" selected in
    // "hello world", "bye" gives "bye world" and caret 3.
    void setSelText(const QString& s) override
    {
        text.replace(start, length, s);
        start += s.size();
        length = 0;
    }
    QString Text() const override { return text; }
    bool Enabled() const override { return enabled; }
    bool Locked() const override { return locked; }
    void SetFocus() override { ++focus; }
};

// One scripted action: typing, a key, a caret move or selection, undo or redo.
struct Type {
    QString s;
    // The RefId given with each character; a change of it between two Type actions starts a new
    // step.
    QString ref = QStringLiteral(" ");
};
// One raw character code. Unlike Type, running it also checks that the stack used the character
// up.
struct Key {
    char32_t c;
};
struct Del {};
struct Caret {
    int32_t pos, len = 0;
};
struct UndoOp {};
struct RedoOp {};
using Op = std::variant<Type, Key, Del, Caret, UndoOp, RedoOp>;
const Key BS{8}, ENTER{13};

// One row of the table. The fields with defaults come last so that ordinary rows can leave them
// out.
struct Case {
    const char* name;
    QString text; // the box before
    Caret caret;  // caret and selection before
    std::vector<Op> ops;
    QString after; // the box after
    int32_t caretAfter;
    // Undone steps that can still be redone are included, so this can be larger than position.
    int32_t steps; // steps kept
    // How many of the kept steps are applied: undo lowers it by one and redo raises it.
    int32_t position;
    // Mode 1 gathers typed characters into words, mode 0 makes each character a step.
    int32_t mode = 1;
    bool locked = false, disabled = false;
};

void RunOp(clsUndoStack& stack, FakeBox& box, const Op& op)
{
    if (const auto* t = std::get_if<Type>(&op)) {
        // Split into code points, not UTF-16 units, so an emoji arrives as a single key press.
        for (char32_t c : t->s.toUcs4())
            stack.KeyPress(&box, c, t->ref, 1);
    } else if (const auto* k = std::get_if<Key>(&op)) {
        // KeyPress takes the character by reference and sets it to 0 when it is dealt with, so it
        // needs a variable of its own. The zero is expected even where nothing changes, as in a
        // locked box or at the start of the text.
        char32_t c = k->c;
        stack.KeyPress(&box, c, QStringLiteral(" "), 1);
        EXPECT_EQ(c, 0u);
    } else if (std::holds_alternative<Del>(op)) {
        int32_t code = Qt::Key_Delete;
        stack.KeyDown(&box, code, QStringLiteral(" "), 1);
        EXPECT_EQ(code, 0);
    } else if (const auto* m = std::get_if<Caret>(&op)) {
        // Start before length, because setSelStart clears the selection.
        box.setSelStart(m->pos);
        box.setSelLength(m->len);
    } else if (std::holds_alternative<UndoOp>(op)) {
        stack.Undo();
    } else {
        stack.ReDo();
    }
}

// Carets count UTF-16 units. To trace one row, "new step discards redo": "ab cd" makes two steps,
// the undo leaves "ab " at position 1, and typing "x" throws away the undone "cd" and takes its
// place. That gives "ab x", caret 4, two steps and position 2.
const Case kCases[] = {
    {"word then word", "", {0}, {Type{"ab cd"}}, "ab cd", 5, 2, 2},
    {"undo takes the last word", "", {0}, {Type{"ab cd"}, UndoOp{}}, "ab ", 3, 2, 1},
    {"undo twice empties", "", {0}, {Type{"ab cd"}, UndoOp{}, UndoOp{}}, "", 0, 2, 0},
    {"redo twice restores", "", {0}, {Type{"ab cd"}, UndoOp{}, UndoOp{}, RedoOp{}, RedoOp{}}, "ab cd", 5, 2, 2},
    {"spaces stay with the word", "", {0}, {Type{"ab   cd"}, UndoOp{}}, "ab   ", 5, 2, 1},
    {"typing over a selection", "hello world", {0, 5}, {Type{"bye"}}, "bye world", 3, 1, 1},
    {"undo of typing over a selection", "hello world", {0, 5}, {Type{"bye"}, UndoOp{}}, "hello world", 5, 1, 0},
    {"caret move starts a step", "", {0}, {Type{"abc"}, Caret{1}, Type{"x"}}, "axbc", 2, 2, 2},
    {"backspace at the start", "abc", {0}, {BS}, "abc", 0, 0, 0},
    {"delete at the end", "abc", {3}, {Del{}}, "abc", 3, 0, 0},
    {"delete in an empty box", "", {0}, {Del{}}, "", 0, 0, 0},
    {"backspace after a line break", "a\nb", {2}, {BS}, "ab", 1, 1, 1},
    {"backspace after CR LF", "a\r\nb", {3}, {BS}, "ab", 1, 1, 1},
    {"delete before CR LF", "a\r\nb", {1}, {Del{}}, "ab", 1, 1, 1},
    {"delete of a lone CR", "a\rb", {1}, {Del{}}, "ab", 1, 1, 1},
    {"undo of delete leaves the caret before", "abc", {1}, {Del{}, UndoOp{}}, "abc", 1, 1, 0},
    {"undo of backspace leaves the caret after", "abc", {2}, {BS, UndoOp{}}, "abc", 2, 1, 0},
    {"delete of a selection", "abcdef", {1, 3}, {Del{}, UndoOp{}}, "abcdef", 1, 1, 0},
    {"enter is a step of its own", "", {0}, {Type{"ab"}, ENTER, Type{"c"}}, "ab\nc", 4, 3, 3},
    {"backspace ends the typing step", "", {0}, {Type{"abc"}, BS, Type{"d"}}, "abd", 3, 3, 3},
    {"locked box", "abc", {1}, {Type{"x"}, BS, Del{}, ENTER}, "abc", 1, 0, 0, 1, true},
    {"disabled box", "abc", {1}, {Type{"x"}, BS, Del{}, ENTER}, "abc", 1, 0, 0, 1, false, true},
    {"new step discards redo", "", {0}, {Type{"ab cd"}, UndoOp{}, Type{"x"}}, "ab x", 4, 2, 2},
    {"mode 0: a step a character", "", {0}, {Type{"ab"}}, "ab", 2, 2, 2, 0},
    {"control characters are dropped", "", {0}, {Key{1}, Key{27}, Key{127}}, "", 0, 0, 0},
    {"accented letters group", "", {0}, {Type{"déjà vu"}, UndoOp{}}, "déjà ", 5, 2, 1},
    {"other scripts group", "", {0}, {Type{"Привет мир"}, UndoOp{}}, "Привет ", 7, 2, 1},
    {"signs are typed", "", {0}, {Type{"5 €"}}, "5 €", 3, 2, 2},
    {"ideographic space ends a word", "", {0}, {Type{"東京\u3000大阪"}, UndoOp{}}, "東京\u3000", 3, 2, 1},
    {"backspace takes a whole emoji", "", {0}, {Type{"a😀"}, BS}, "a", 1, 2, 2},
    {"delete takes a whole emoji", "😀b", {0}, {Del{}}, "b", 0, 1, 1},
    {"another record starts a step", "", {0}, {Type{"ab", "k1"}, Type{"c", "k2"}}, "abc", 3, 2, 2},
    {"records compare without case", "", {0}, {Type{"ab", "k1"}, Type{"c", "K1"}}, "abc", 3, 1, 1},
    {"undo with nothing to undo", "abc", {3}, {UndoOp{}, RedoOp{}}, "abc", 3, 0, 0},
};

class UndoCases : public ::testing::TestWithParam<Case> {};

TEST_P(UndoCases, BoxAndStackAfterScript)
{
    const Case& c = GetParam();
    FakeBox box;
    box.text = c.text;
    box.setSelStart(c.caret.pos);
    box.setSelLength(c.caret.len);
    box.locked = c.locked;
    box.enabled = !c.disabled;
    clsUndoStack stack;
    // Large enough that no row of the table reaches the limit, so a step is never dropped for lack
    // of room.
    stack.SetStackSize(225, 25);
    stack.setUndoMode(c.mode);
    for (const Op& op : c.ops)
        RunOp(stack, box, op);
    EXPECT_EQ(box.text, c.after);
    EXPECT_EQ(box.start, c.caretAfter);
    EXPECT_EQ(stack.Count(), c.steps);
    EXPECT_EQ(stack.Position(), c.position);
    // Both answers must follow from the position: undo is possible above 0, redo below the number
    // of steps.
    EXPECT_EQ(stack.CanUndo(), c.position > 0);
    EXPECT_EQ(stack.CanRedo(), c.position < c.steps);
}

// GoogleTest allows only letters, digits and underscores in these names, so "undo twice empties"
// becomes "undo_twice_empties". Names must also be unique, so two rows may not differ in
// punctuation alone.
INSTANTIATE_TEST_SUITE_P(Script, UndoCases, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

// Pushes n one-character steps of record "k<i>".
void PushSteps(clsUndoStack& stack, FakeBox& box, int n)
{
    // The record numbers start at 1 again on each call, so a second call repeats "k1". The letters
    // wrap round after "z".
    for (int i = 0; i < n; ++i) {
        char32_t c = 'a' + i % 26;
        box.setSelStart(box.text.size()); // another record: every character is a step
        stack.KeyPress(&box, c, QStringLiteral("k%1").arg(i + 1), i + 1);
    }
}

TEST(UndoStackSize, FullStackDropsTheOldestAtOnce)
{
    FakeBox box;
    clsUndoStack stack;
    stack.SetStackSize(225, 25);
    PushSteps(stack, box, 225);
    EXPECT_EQ(stack.Count(), 225);
    PushSteps(stack, box, 1);
    // The 226th step finds the stack full at 225. The 25 oldest go in one sweep and the new one is
    // added: 225 - 25 + 1 = 201.
    EXPECT_EQ(stack.Count(), 201);
    EXPECT_EQ(stack.Position(), 201);
    // Items are numbered from 1, the oldest first. With k1 to k25 gone, k26 leads.
    EXPECT_EQ(stack.Item(1)->RefId(), "k26");
}

TEST(UndoStackSize, Limits)
{
    clsUndoStack stack;
    // These are the values of a new stack, before any call to SetStackSize.
    EXPECT_EQ(stack.StackCountMax(), 200);
    EXPECT_EQ(stack.StackExtentMin(), 25);
    stack.SetStackSize(20, 15);
    // A maximum of 20 is raised to 25, while the extent of 15 is taken as given.
    EXPECT_EQ(stack.StackCountMax(), 25);
    EXPECT_EQ(stack.StackExtentMin(), 15);
    stack.SetStackSize(10, 0);
    FakeBox box;
    PushSteps(stack, box, 40);
    // With an extent of 0 nothing is dropped, so all 40 steps stay although a maximum of 10 was
    // asked for.
    EXPECT_EQ(stack.Count(), 40);
}

struct Rejecting {
    QStringList gone;
    QStringList asked;
    // Notes each record it is asked about and vetoes those listed in gone. For the others valid is
    // left as it came in, which lets the step go ahead.
    void operator()(const QString& id, int32_t, bool& valid)
    {
        asked << id;
        if (gone.contains(id))
            valid = false;
    }
};

TEST(UndoStackRecords, RejectedStepsAreDroppedForGood)
{
    FakeBox box;
    clsUndoStack stack;
    PushSteps(stack, box, 3); // "abc" with records k1 k2 k3
    ASSERT_EQ(box.text, "abc");
    Rejecting handler{{"k3"}, {}};
    // The lambda refers to the handler instead of copying it, so the asked list can be read
    // afterwards and gone can be changed between undos. The connection is direct, so the answer in
    // v is there when the signal returns.
    QObject::connect(&stack, &clsUndoStack::BeforeUndo,
                     [&](const QString& id, int32_t n, bool& v) { handler(id, n, v); });
    // One call goes on past a rejected step until one can be undone: k3 is refused and dropped,
    // then k2 is undone.
    EXPECT_TRUE(stack.Undo());
    EXPECT_EQ(handler.asked, QStringList({"k3", "k2"}));
    EXPECT_EQ(box.text, "ac"); // k2 undone, k3 dropped with its text left
    EXPECT_EQ(stack.Count(), 2);
    EXPECT_EQ(stack.Position(), 1);

    handler.gone = QStringList({"k1", "k2"});
    EXPECT_FALSE(stack.Undo());
    // Only k1 was still applied, and it is refused and dropped, leaving nothing to undo. The step
    // that stays is k2, already undone and so not asked about, although it is listed as gone.
    EXPECT_EQ(stack.Count(), 1);
    EXPECT_EQ(stack.Position(), 0);
    EXPECT_FALSE(stack.CanUndo());
}

TEST(UndoStackRecords, RejectedRedoIsDropped)
{
    FakeBox box;
    clsUndoStack stack;
    PushSteps(stack, box, 2); // "ab"
    stack.Undo();
    stack.Undo();
    ASSERT_EQ(box.text, "");
    QObject::connect(&stack, &clsUndoStack::BeforeRedo, [](const QString& id, int32_t, bool& v) { v = id != "k1"; });
    // k1 is refused and dropped, and the same call goes on to redo k2, which types the "b".
    EXPECT_TRUE(stack.ReDo());
    EXPECT_EQ(box.text, "b");
    EXPECT_EQ(stack.Count(), 1);
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_FALSE(stack.ReDo());
}

TEST(UndoStackEvents, StateChangedOnPushUndoRedoButNotOnExtension)
{
    FakeBox box;
    clsUndoStack stack;
    std::vector<std::pair<bool, bool>> states;
    QObject::connect(&stack, &clsUndoStack::StateChanged, [&](bool u, bool r) { states.emplace_back(u, r); });
    for (char32_t c : QStringLiteral("abc").toUcs4())
        stack.KeyPress(&box, c, " ", 1);
    stack.Undo();
    stack.Undo(); // nothing left: still reported
    stack.ReDo();
    // Typing "abc" reports once, for the step that "a" starts, as "b" and "c" only extend it. The
    // other three entries are the two undos and the redo.
    const std::vector<std::pair<bool, bool>> want{{true, false}, {false, true}, {false, true}, {true, false}};
    EXPECT_EQ(states, want);
}

TEST(UndoStackOwnSteps, AddItemAppliesNothingAndEndsTyping)
{
    FakeBox box;
    clsUndoStack stack;
    for (char32_t c : QStringLiteral("ab").toUcs4())
        stack.KeyPress(&box, c, " ", 1);
    // A paste the owner made itself.
    auto paste = std::make_shared<clsUndoItem>();
    paste->setTextCtl(&box);
    paste->setSelStart(box.SelStart());
    paste->setNewText("XY");
    paste->setRefId(" ");
    paste->setRefNo(1);
    // The owner changes the text itself, and AddItem then only records the step. Were it to apply
    // the step again, "XY" would appear twice.
    paste->Apply();
    stack.AddItem(paste);
    char32_t c = 'c';
    stack.KeyPress(&box, c, " ", 1);
    EXPECT_EQ(box.text, "abXYc");
    // The steps are "ab", "XY" and "c": the added step ended the typing, so "c" could not join
    // "ab".
    EXPECT_EQ(stack.Count(), 3);
    stack.Undo();
    stack.Undo();
    EXPECT_EQ(box.text, "ab");
    EXPECT_GT(box.focus, 0);
}
} // namespace
