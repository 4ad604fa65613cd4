// Real one-line and multi-line boxes hooked to a stack, driven by keys, the mouse,
// drops and an input method: the stack is the only way their text changes.
#include "app/textundo/clsUndoTextBox.h"
#include "app/textundo/modSubClass.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// The stack is declared after the form and is therefore destroyed first, while both boxes still
// exist. The hooks hold it through a QPointer, which turns null at that moment.
struct Window {
    QWidget form;
    QLineEdit* title = new QLineEdit(&form);
    QPlainTextEdit* desc = new QPlainTextEdit(&form);
    clsUndoStack stack;
    Window()
    {
        auto* lay = new QVBoxLayout(&form);
        lay->addWidget(title);
        lay->addWidget(desc);
        stack.SetStackSize(225, 25);
        clsUndoTextBox::Attach(title, &stack);
        clsUndoTextBox::Attach(desc, &stack);
        form.show();
        // Focus and shortcuts need a window that is really on screen. This is an EXPECT because
        // the ASSERT macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
};

// QTest::keyClicks goes through Latin-1 and would lose Cyrillic letters, so the character travels
// as the text of a key event with no key code. One event is sent per UTF-16 unit, so the helper
// suits only characters that fit in one unit.
void TypeUnicode(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

TEST(UndoBoxes, TypingIsGroupedIntoWordsInBothBoxes)
{
    Window w;
    for (QWidget* box : {static_cast<QWidget*>(w.title), static_cast<QWidget*>(w.desc)}) {
        box->setFocus();
        QTest::keyClicks(box, "ab cd");
        // The typing made two steps, "ab " and "cd", because the space closes the word it follows.
        // This undo therefore takes "cd" alone.
        w.stack.Undo();
        auto* hook = clsUndoTextBox::Of(box);
        ASSERT_NE(hook, nullptr);
        EXPECT_EQ(hook->Text(), "ab ");
        w.stack.Undo();
        EXPECT_EQ(hook->Text(), "");
        w.stack.ReDo();
        w.stack.ReDo();
        EXPECT_EQ(hook->Text(), "ab cd");
    }
    // Two steps for each of the two boxes on the one shared stack. The redos brought the first box
    // back to its last step, so typing in the second had no undone steps to discard.
    EXPECT_EQ(w.stack.Count(), 4);
}

TEST(UndoBoxes, EnterBackspaceAndDeleteInTheDescription)
{
    Window w;
    w.desc->setFocus();
    QTest::keyClicks(w.desc, "ab");
    QTest::keyClick(w.desc, Qt::Key_Return);
    QTest::keyClicks(w.desc, "c");
    EXPECT_EQ(w.desc->toPlainText(), "ab\nc");
    // In "ab\nc" the caret moves from 4 to 3, just behind the line break, which makes the break
    // the character that Backspace removes.
    QTest::keyClick(w.desc, Qt::Key_Left);
    QTest::keyClick(w.desc, Qt::Key_Backspace); // the line break
    EXPECT_EQ(w.desc->toPlainText(), "abc");
    QTest::keyClick(w.desc, Qt::Key_Home);
    QTest::keyClick(w.desc, Qt::Key_Delete);
    EXPECT_EQ(w.desc->toPlainText(), "bc");
    w.stack.Undo();
    EXPECT_EQ(w.desc->toPlainText(), "abc");
    // Undoing a forward delete puts the character back and leaves the caret in front of it.
    EXPECT_EQ(w.desc->textCursor().position(), 0);
    w.stack.Undo();
    EXPECT_EQ(w.desc->toPlainText(), "ab\nc");
    // The steps are "ab", the line break, "c", the Backspace and the Delete. The two undone ones
    // still count because they are kept for redo.
    EXPECT_EQ(w.stack.Count(), 5);
}

TEST(UndoBoxes, OtherScriptsAndInputMethodText)
{
    Window w;
    w.title->setFocus();
    TypeUnicode(w.title, "déjà ");
    TypeUnicode(w.title, "Привет");
    EXPECT_EQ(w.title->text(), "déjà Привет");
    QInputMethodEvent commit;
    commit.setCommitString("東京");
    // Sent directly to the box, so the test needs no input method installed on the machine.
    QApplication::sendEvent(w.title, &commit);
    EXPECT_EQ(w.title->text(), "déjà Привет東京");
    // The committed text joined the word being typed, so one undo removes "Привет東京" as a whole.
    w.stack.Undo();
    EXPECT_EQ(w.title->text(), "déjà ");
    w.stack.Undo();
    EXPECT_EQ(w.title->text(), "");
}

TEST(UndoBoxes, LockedAndDisabledBoxesIgnoreTyping)
{
    Window w;
    // Text set by the program is not a key and leaves no step, so the count of 0 at the end speaks
    // for the keys alone.
    w.title->setText("fixed");
    w.title->setReadOnly(true);
    w.title->setFocus();
    QTest::keyClicks(w.title, "xy");
    QTest::keyClick(w.title, Qt::Key_Backspace);
    EXPECT_EQ(w.title->text(), "fixed");
    w.desc->setPlainText("off");
    w.desc->setEnabled(false);
    TypeUnicode(w.desc, "z");
    EXPECT_EQ(w.desc->toPlainText(), "off");
    EXPECT_EQ(w.stack.Count(), 0);
}

// Every other way into the box: shortcuts of the box itself, the mouse, drops.
TEST(UndoBoxes, NothingChangesTextPastTheStack)
{
    Window w;
    QApplication::clipboard()->setText("PASTED");
    w.title->setText("one two");
    w.desc->setPlainText("one two");
    for (QWidget* box : {static_cast<QWidget*>(w.title), static_cast<QWidget*>(w.desc)}) {
        auto* hook = clsUndoTextBox::Of(box);
        box->setFocus();
        hook->setSelStart(7);
        const struct {
            int key;
            Qt::KeyboardModifiers mods;
        } keys[] = {
            {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier}, {Qt::Key_Z, Qt::ControlModifier},
            {Qt::Key_Y, Qt::ControlModifier}, {Qt::Key_K, Qt::ControlModifier},    {Qt::Key_U, Qt::ControlModifier},
            {Qt::Key_Tab, Qt::NoModifier},    {Qt::Key_Menu, Qt::NoModifier},      {Qt::Key_H, Qt::ControlModifier},
            {Qt::Key_W, Qt::ControlModifier},
        };
        for (const auto& k : keys) {
            // Tab can move the focus to the other box, so focus and caret are set afresh for every
            // key, the caret at 7, the end of "one two".
            box->setFocus();
            hook->setSelStart(7);
            QTest::keyClick(box, static_cast<Qt::Key>(k.key), k.mods);
            EXPECT_EQ(hook->Text(), "one two") << k.key;
        }
        // Cut selects nothing into the clipboard and removes nothing.
        hook->setSelStart(0);
        // The length comes after the start, since the selection runs from the caret already set; 0
        // and 3 select "one".
        hook->setSelLength(3);
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(hook->Text(), "one two");
        // Word deletion is one character, through the stack.
        hook->setSelStart(7);
        QTest::keyClick(box, Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(hook->Text(), "one tw");
        w.stack.Undo();
        EXPECT_EQ(hook->Text(), "one two");

        // A scroll area receives mouse, drop and menu events on its viewport, a line edit on
        // itself. Events sent to the text edit proper would not test the way a user's input takes.
        QWidget* surface = w.desc == box ? w.desc->viewport() : box;
        QTest::mouseClick(surface, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(hook->Text(), "one two");

        QMimeData mime;
        mime.setText("DROPPED");
        // A drop normally follows a drag that has entered the widget, so the enter event goes
        // first.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &drop);
        EXPECT_EQ(hook->Text(), "one two");

        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(5, 5), surface->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(surface, &menu);
        // A menu that had opened would now be the active popup.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(surface->contextMenuPolicy(), Qt::PreventContextMenu);
    }
    // Position is checked because Count would not be 0: an undone step stays for redo until a new
    // step replaces it.
    EXPECT_EQ(w.stack.Position(), 0); // only the word deletions went through, and were undone
}

TEST(UndoBoxes, TheWindowsUndoShortcutRunsInsteadOfTheBoxs)
{
    Window w;
    QAction undo("Undo", &w.form);
    undo.setShortcut(QKeySequence::Undo);
    w.form.addAction(&undo);
    int fired = 0;
    QObject::connect(&undo, &QAction::triggered, [&] {
        ++fired;
        w.stack.Undo();
    });
    // A window shortcut fires only while its window is active, so without this the action might
    // not run.
    w.form.activateWindow();
    w.title->setFocus();
    QTest::keyClicks(w.title, "ab cd");
    // Qt first offers the key to the focused box as a shortcut override, which a plain QLineEdit
    // accepts for undo. The action can fire only if the hooked box leaves that offer alone.
    QTest::keyClick(w.title, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(fired, 1);
    // Exactly one undo took place: "cd" is gone and "ab " is still there.
    EXPECT_EQ(w.title->text(), "ab ");
}

TEST(UndoBoxes, RightButtonReleaseIsReported)
{
    Window w;
    QPoint at;
    QObject::connect(clsUndoTextBox::Of(w.desc), &clsUndoTextBox::RightButtonReleased,
                     [&](const QPoint& p) { at = p; });
    // The click goes to the viewport, where a text edit gets its mouse events. The position is
    // then expected in global coordinates, ready for popping up a menu.
    QTest::mouseClick(w.desc->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(6, 7));
    EXPECT_EQ(at, w.desc->viewport()->mapToGlobal(QPoint(6, 7)));
}

TEST(UndoBoxes, DetachGivesTheBoxItsOwnEditingBack)
{
    Window w;
    clsUndoTextBox::Detach(w.title);
    EXPECT_EQ(clsUndoTextBox::Of(w.title), nullptr);
    // Detaching also lifts the block on the context menu, not just the one on the keys.
    EXPECT_NE(w.title->contextMenuPolicy(), Qt::PreventContextMenu);
    // The line edit now inserts these characters itself, which is why the stack stays empty.
    QTest::keyClicks(w.title, "free");
    EXPECT_EQ(w.title->text(), "free");
    EXPECT_EQ(w.stack.Count(), 0);
}

TEST(SubclassHooks, EachBoxPairHooksAndRestores)
{
    using Hook = void (*)(QWidget*);
    using Restore = void (*)();
    const std::pair<Hook, Restore> pairs[] = {
        {SubclassImageTitleBox, UnsubclassImageTitleBox},     {SubclassImageDescBox, UnsubclassImageDescBox},
        {SubclassProjectTitleBox, UnsubclassProjectTitleBox}, {SubclassProjectDescBox, UnsubclassProjectDescBox},
        {SubclassPreparedByBox, UnsubclassPreparedByBox},
    };
    for (const auto& [hook, restore] : pairs) {
        QPlainTextEdit box;
        // This differs from a widget's default policy, so the check after restoring tells the
        // saved policy from a mere reset to the default. It also makes Qt emit the signal counted
        // below if the event gets through.
        box.setContextMenuPolicy(Qt::CustomContextMenu);
        int asked = 0;
        QObject::connect(&box, &QWidget::customContextMenuRequested, [&] { ++asked; });
        hook(&box);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&box, &menu);
        EXPECT_EQ(asked, 0);
        restore();
        EXPECT_EQ(box.contextMenuPolicy(), Qt::CustomContextMenu);
        // The first call emptied the slot, so this one finds no box and must leave things as they
        // are.
        restore(); // restoring twice does nothing
    }
}
} // namespace
