/*
 * Makes a QLineEdit or QPlainTextEdit pass its text changes to the undo stack instead of making
 * them itself. An event filter turns key presses and input method commits into KeyDown and
 * KeyPress calls, and the stack then edits the box through the caret and selection methods further
 * down. Those methods hide which widget is behind them, going by whether m_line or m_plain is set.
 * Other ways to change the text, such as drops, are blocked while the hook is attached.
 */
#include "app/textundo/clsUndoTextBox.h"

#include "app/textundo/modSubClass.h"
#include "tools/clsUtilityTool.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace {
// Text from a QTextCursor selection with its paragraph marks as plain line breaks.
QString PlainSelection(const QTextCursor& cursor)
{
    // Qt marks line ends in a selection with separator characters. Each is swapped for one
    // character, so lengths still agree with cursor positions.
    QString s = cursor.selectedText();
    s.replace(QChar::ParagraphSeparator, u'\n');
    s.replace(QChar::LineSeparator, u'\n');
    return s;
}

// Keys that change text in a box of their own accord and so never reach it.
bool IsOwnEditingKey(const QKeyEvent* e)
{
    // Matching standard keys rather than key codes follows the key bindings of the platform in
    // use.
    static const QKeySequence::StandardKey keys[] = {
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Cut,
        QKeySequence::Paste,
        QKeySequence::Delete,
        QKeySequence::Backspace,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
        QKeySequence::InsertParagraphSeparator,
        QKeySequence::InsertLineSeparator,
    };
    for (const auto k : keys)
        if (e->matches(k))
            return true;
    return false;
}

// Keys a box may handle itself: they move the caret, select, copy or leave the box.
bool IsHarmlessKey(const QKeyEvent* e)
{
    // HandleKey asks this before it drops command keys, so copying and selecting all still work in
    // the box.
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll))
        return true;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape: return true;
    default: return false;
    }
}
} // namespace

// The box is the parent, so the hook is destroyed with it and Of can find it among the box's
// children. Attach checks the type first, so one of the two typed pointers is set.
clsUndoTextBox::clsUndoTextBox(QWidget* box)
    : QObject(box), m_box(box), m_line(qobject_cast<QLineEdit*>(box)), m_plain(qobject_cast<QPlainTextEdit*>(box))
{}

clsUndoTextBox* clsUndoTextBox::Of(const QWidget* box)
{
    return box ? box->findChild<clsUndoTextBox*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

clsUndoTextBox* clsUndoTextBox::Attach(QWidget* box, clsUndoStack* stack, RecordSource source)
{
    if (!box || !(qobject_cast<QLineEdit*>(box) || qobject_cast<QPlainTextEdit*>(box)))
        return nullptr;
    clsUndoTextBox* hook = Of(box);
    // A box has one hook: a second Attach only replaces the stack and the source, so a key is not
    // handled twice.
    if (!hook) {
        hook = new clsUndoTextBox(box);
        hook->SwitchOffOwnEditing(true);
    }
    hook->m_stack = stack;
    hook->m_source = std::move(source);
    return hook;
}

void clsUndoTextBox::Detach(QWidget* box)
{
    if (clsUndoTextBox* hook = Of(box)) {
        hook->SwitchOffOwnEditing(false);
        delete hook;
    }
}

void clsUndoTextBox::SwitchOffOwnEditing(bool bOff)
{
    if (bOff)
        SuppressContextMenu(m_box);
    else
        RestoreContextMenu(m_box);
    m_box->setAcceptDrops(!bOff);
    if (m_line)
        m_line->setDragEnabled(false);
    if (m_plain) {
        m_plain->viewport()->setAcceptDrops(!bOff);
        // The widget would otherwise keep a second history of the same changes.
        m_plain->setUndoRedoEnabled(!bOff);
        // A tab typed into the box would go past the stack: Tab moves on instead.
        m_plain->setTabChangesFocus(bOff);
    }
    if (bOff) {
        m_box->installEventFilter(this);
        // In a scroll area, mouse and drag events arrive at the viewport rather than at the box,
        // so both need the filter.
        if (m_plain)
            m_plain->viewport()->installEventFilter(this);
    } else {
        m_box->removeEventFilter(this);
        if (m_plain)
            m_plain->viewport()->removeEventFilter(this);
    }
}

void clsUndoTextBox::Record(QString& RefId, int32_t& RefNo) const
{
    // These values hold for a box without a source; a source may overwrite them.
    RefId = QStringLiteral(" ");
    RefNo = 1;
    if (m_source)
        m_source(RefId, RefNo);
}

void clsUndoTextBox::TypeText(const QString& sText)
{
    QString RefId;
    int32_t RefNo = 0;
    Record(RefId, RefNo);
    // Goes by code points, so a letter made of two surrogates is one typed character.
    for (const char32_t c : sText.toUcs4()) {
        // Line breaks become 13, which KeyPress takes for Enter; a one-line box skips them.
        char32_t key = c == u'\n' || c == u'\r' ? 13 : c;
        if (key == 13 && m_line)
            continue;
        // The filter can change the character, or set it to 0 to suppress it. Backspace, Delete
        // and Enter presses go from HandleKey straight to the stack and do not pass through here.
        if (m_filter)
            m_filter(key);
        if (key != 0 && m_stack)
            m_stack->KeyPress(this, key, RefId, RefNo);
    }
}

// Returns true when the box must not see the key. The order of the tests matters: Delete,
// Backspace and Enter go to the stack first, then caret keys are let through, then text is typed,
// and only what is left is checked for editing commands to drop.
bool clsUndoTextBox::HandleKey(QKeyEvent* e)
{
    QString RefId;
    int32_t RefNo = 0;
    const int key = e->key();
    if (key == Qt::Key_Delete) {
        Record(RefId, RefNo);
        int32_t code = Qt::Key_Delete;
        // Without a stack the key is still swallowed, so the text does not change unrecorded.
        if (m_stack)
            m_stack->KeyDown(this, code, RefId, RefNo);
        return true;
    }
    if (key == Qt::Key_Backspace) {
        Record(RefId, RefNo);
        char32_t c = 8;
        if (m_stack)
            m_stack->KeyPress(this, c, RefId, RefNo);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A one-line box keeps Enter for its window (the default button).
        if (m_line)
            return false;
        Record(RefId, RefNo);
        char32_t c = 13;
        if (m_stack)
            m_stack->KeyPress(this, c, RefId, RefNo);
        return true;
    }
    if (IsHarmlessKey(e))
        return false;
    const QString text = e->text();
    bool bTyped = false;
    // One typable character is enough, as KeyPress discards any control characters among the rest.
    for (const char32_t c : text.toUcs4())
        bTyped = bTyped || IsTypedCharacter(c);
    // A key held with Ctrl or Meta is a command even when it carries text.
    const bool bCommand = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (bTyped && !bCommand) {
        TypeText(text);
        return true;
    }
    if (IsOwnEditingKey(e) || bCommand || key == Qt::Key_Insert) {
        // Dropped here; the window may still act on it.
        e->ignore();
        return true;
    }
    return false;
}

bool clsUndoTextBox::HandleInputMethod(QObject* watched, QInputMethodEvent* e)
{
    // An event that only updates the text being composed changes nothing in the box's content, so
    // the box handles it alone.
    if (e->commitString().isEmpty() && e->replacementLength() == 0)
        return false;
    const QString commit = e->commitString();
    // The box shows the pre-edit text as before; the committed text is typing.
    QInputMethodEvent preedit(e->preeditString(), e->attributes());
    // sendEvent runs through this same filter, and the flag lets the copy pass to the box. The
    // copy has no commit string, so the box updates its display of the composed text and inserts
    // nothing; TypeText then adds the committed text as recorded typing.
    m_forwarding = true;
    QCoreApplication::sendEvent(watched, &preedit);
    m_forwarding = false;
    TypeText(commit);
    e->accept();
    return true;
}

bool clsUndoTextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (m_forwarding)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The window's own Undo, Redo, Cut and Paste commands run instead of the box's.
        auto* e = static_cast<QKeyEvent*>(event);
        // A text box would accept this event and so claim the key for itself. Ignoring it and
        // keeping it from the box leaves the key to the window's shortcuts.
        if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) || e->matches(QKeySequence::Cut) ||
            e->matches(QKeySequence::Paste)) {
            e->ignore();
            return true;
        }
        return false;
    }
    // The viewport is filtered as well, so only presses sent to the box itself count.
    case QEvent::KeyPress: return watched == m_box && HandleKey(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod: return HandleInputMethod(watched, static_cast<QInputMethodEvent*>(event));
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: event->ignore(); return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        // On X11 a middle click pastes the primary selection, which would go past the stack.
        if (e->button() == Qt::MiddleButton)
            return true;
        // Context menu events are swallowed below the same filter, so this signal gives listeners
        // the screen position for a menu of their own.
        if (e->button() == Qt::RightButton && event->type() == QEvent::MouseButtonRelease)
            emit RightButtonReleased(e->globalPosition().toPoint());
        // A press inside the selection would start a drag that can move the text out
        // of the box: the press places the caret instead.
        if (m_plain && e->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress &&
            m_plain->textCursor().hasSelection()) {
            // With 3 to 7 selected, a press at 5 moves the caret there and clears the selection,
            // so the box finds nothing to drag when the press reaches it. Shift is exempt because
            // it extends the selection.
            const int pos = m_plain->cursorForPosition(e->position().toPoint()).position();
            const QTextCursor cur = m_plain->textCursor();
            if (pos >= cur.selectionStart() && pos <= cur.selectionEnd() && !(e->modifiers() & Qt::ShiftModifier)) {
                QTextCursor moved = cur;
                moved.setPosition(pos);
                m_plain->setTextCursor(moved);
            }
        }
        return false;
    }
    default: return false;
    }
}

int32_t clsUndoTextBox::SelStart() const
{
    // The caret may stand at either end of a selection, so its start is asked for; without one,
    // selectionStart would give -1.
    if (m_line)
        return m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
    return m_plain->textCursor().selectionStart();
}

void clsUndoTextBox::setSelStart(int32_t lPos)
{
    const int32_t len = static_cast<int32_t>(Text().size());
    // A stored position can lie past the end of a text that has become shorter: 9 in a text of 5
    // becomes 5.
    lPos = std::clamp(lPos, 0, len);
    if (m_line) {
        m_line->setCursorPosition(lPos);
        m_line->deselect();
        return;
    }
    // textCursor returns a copy, so the box follows only when it is set back.
    QTextCursor cur = m_plain->textCursor();
    cur.setPosition(lPos);
    m_plain->setTextCursor(cur);
}

int32_t clsUndoTextBox::SelLength() const
{
    if (m_line)
        return m_line->hasSelectedText() ? m_line->selectionLength() : 0;
    const QTextCursor cur = m_plain->textCursor();
    return cur.selectionEnd() - cur.selectionStart();
}

void clsUndoTextBox::setSelLength(int32_t lLen)
{
    const int32_t start = SelStart();
    // Start 4 and length 10 in a text of 9 end at 9, which selects 5 characters; a negative length
    // selects none.
    const int32_t end = std::clamp(start + std::max(lLen, 0), start, static_cast<int32_t>(Text().size()));
    if (m_line) {
        m_line->setSelection(start, end - start);
        return;
    }
    QTextCursor cur = m_plain->textCursor();
    // The first call moves anchor and caret together, the second moves the caret alone and so
    // spans the selection.
    cur.setPosition(start);
    cur.setPosition(end, QTextCursor::KeepAnchor);
    m_plain->setTextCursor(cur);
}

QString clsUndoTextBox::SelText() const
{
    if (m_line)
        return m_line->selectedText();
    return PlainSelection(m_plain->textCursor());
}

void clsUndoTextBox::setSelText(const QString& sText)
{
    // Both widgets' insert calls replace the selection and leave the caret after the new text,
    // which Undo relies on to place it.
    if (m_line) {
        m_line->insert(sText);
        return;
    }
    QTextCursor cur = m_plain->textCursor();
    cur.insertText(sText);
    m_plain->setTextCursor(cur);
}

QString clsUndoTextBox::Text() const
{
    // toPlainText also gives line breaks as "\n", so offsets in this text match the box's cursor
    // positions.
    return m_line ? m_line->text() : m_plain->toPlainText();
}

bool clsUndoTextBox::Enabled() const
{
    return m_box->isEnabled();
}

bool clsUndoTextBox::Locked() const
{
    return m_line ? m_line->isReadOnly() : m_plain->isReadOnly();
}

void clsUndoTextBox::SetFocus()
{
    clsUtilityTool::instance().SetFoc(m_box);
}
