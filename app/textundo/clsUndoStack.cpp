/*
 * Keeps the steps in a list that m_position divides: the steps up to it are done and can be
 * undone, those after it can be redone. Keys and ready-made steps both enter through PushItem,
 * while Undo and ReDo move the position and first let a handler reject the step. m_typing refers
 * to the step that typing may still lengthen; other edits, undo and redo clear it, so the next
 * character starts a new step.
 */
#include "app/textundo/clsUndoStack.h"

#include <QChar>

bool IsTypedCharacter(char32_t c)
{
    // Surrogate halves and values past the last code point are no characters by themselves and are
    // refused before their category is looked up.
    if (c > QChar::LastValidCodePoint || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    return QChar::category(c) != QChar::Other_Control;
}

clsUndoStack::clsUndoStack(QObject* parent) : QObject(parent)
{
    ValidateStackSize();
}

clsUndoStack::~clsUndoStack() = default;

std::shared_ptr<clsUndoItem> clsUndoStack::Item(int32_t lIndex) const
{
    if (lIndex < 1 || lIndex > Count())
        return nullptr;
    return m_stack[lIndex - 1];
}

bool clsUndoStack::CanUndo() const
{
    return m_position > 0 && !m_stack.empty();
}

bool clsUndoStack::CanRedo() const
{
    return m_position < Count() && !m_stack.empty();
}

void clsUndoStack::RaiseStateChanged()
{
    emit StateChanged(CanUndo(), CanRedo());
}

void clsUndoStack::DropItem()
{
    // Removes the step at the position, counted from 1. With four steps and position 3, the third
    // goes, the position becomes 2 and the former fourth step is the next to redo.
    if (m_position >= 1 && m_position <= Count())
        m_stack.erase(m_stack.begin() + (m_position - 1));
    if (m_position > 0)
        --m_position;
}

void clsUndoStack::SetStackSize(int32_t StackCountMax, int32_t StackExtentMin)
{
    m_stackCountMax = StackCountMax;
    m_stackExtentMin = StackExtentMin;
    ValidateStackSize();
}

void clsUndoStack::ValidateStackSize()
{
    // Makes sure that 10 steps or more survive a trim: with an extent of 25, a maximum of 30 is
    // raised to 35.
    if (m_stackExtentMin + 10 > m_stackCountMax)
        m_stackCountMax = m_stackExtentMin + 10;
}

bool clsUndoStack::IsEditable(const abiUndoTextBox* TextCtl)
{
    return TextCtl && TextCtl->Enabled() && !TextCtl->Locked();
}

bool clsUndoStack::CanBackspace(const abiUndoTextBox* TextCtl)
{
    return TextCtl->SelLength() > 0 || TextCtl->SelStart() >= 1;
}

bool clsUndoStack::CanDelete(const abiUndoTextBox* TextCtl)
{
    if (TextCtl->SelLength() > 0)
        return true;
    const QString text = TextCtl->Text();
    return !text.isEmpty() && TextCtl->SelStart() < text.size();
}

std::shared_ptr<clsUndoItem> clsUndoStack::PushItem(std::shared_ptr<clsUndoItem> Item)
{
    // Undone steps expect the text as it was before this new edit, so they can no longer be
    // redone.
    while (Count() > m_position)
        m_stack.pop_back();
    // Room is made in blocks: with 225 and 25, a push onto 225 steps drops the oldest 25 and ends
    // with 201. An extent of 0 or less turns trimming off.
    if (Count() >= m_stackCountMax && m_stackExtentMin > 0) {
        const int32_t drop = std::min(m_stackExtentMin, Count());
        m_stack.erase(m_stack.begin(), m_stack.begin() + drop);
    }
    m_stack.push_back(Item);
    m_position = Count();
    RaiseStateChanged();
    return Item;
}

std::shared_ptr<clsUndoItem> clsUndoStack::AddItem(std::shared_ptr<clsUndoItem> Item)
{
    m_typing.reset();
    return PushItem(std::move(Item));
}

std::shared_ptr<clsUndoItem> clsUndoStack::NewItem(abiUndoTextBox* TextCtl, int32_t KeyType, const QString& Text,
                                                   const QString& RefId, int32_t RefNo)
{
    auto item = std::make_shared<clsUndoItem>();
    item->Init(TextCtl, KeyType, Text, RefId, RefNo);
    return PushItem(item);
}

bool clsUndoStack::Undo()
{
    m_typing.reset();
    bool bDone = false;
    // A rejected step is dropped and the one before it is tried, until one is undone or none is
    // left.
    while (!bDone) {
        if (m_position < 1) {
            m_position = 0;
            break;
        }
        const auto item = m_stack[m_position - 1];
        bool bIsValid = true;
        emit BeforeUndo(item->RefId(), item->RefNo(), bIsValid);
        if (bIsValid) {
            --m_position;
            item->Undo();
            bDone = true;
        } else {
            DropItem();
        }
    }
    RaiseStateChanged();
    return bDone;
}

bool clsUndoStack::ReDo()
{
    m_typing.reset();
    bool bDone = false;
    while (!bDone && m_position < Count()) {
        // The position moves first, so that DropItem finds the rejected step there. It also moves
        // the position back, and the next round tries the step that slid into the gap.
        ++m_position;
        const auto item = m_stack[m_position - 1];
        bool bIsValid = true;
        emit BeforeRedo(item->RefId(), item->RefNo(), bIsValid);
        if (bIsValid) {
            item->ReDo();
            bDone = true;
        } else {
            DropItem();
        }
    }
    RaiseStateChanged();
    return bDone;
}

void clsUndoStack::KeyDown(abiUndoTextBox* TextCtl, int32_t& KeyCode, const QString& RefId, int32_t RefNo)
{
    if (KeyCode != Qt::Key_Delete)
        return;
    // The key is used up even if the box is locked or there is nothing to delete.
    if (IsEditable(TextCtl) && CanDelete(TextCtl)) {
        m_typing.reset();
        NewItem(TextCtl, ukDelete, QString(), RefId, RefNo);
    }
    KeyCode = 0;
}

bool clsUndoStack::ExtendsTypingStep(const abiUndoTextBox* TextCtl, const QString& sKey, const QString& RefId,
                                     int32_t RefNo) const
{
    if (m_undoMode != 1 || !m_typing)
        return false;
    if (TextCtl->SelLength() > 0)
        return false;
    if (m_typing->RefId().compare(RefId, Qt::CaseInsensitive) != 0 || m_typing->RefNo() != RefNo)
        return false;
    if (m_typing->TextCtl() != TextCtl)
        return false;
    // Typing must go on exactly where it stopped: a step begun at 4 with 3 characters continues
    // only at 7.
    if (TextCtl->SelStart() != m_typing->SelStart() + m_typing->NewTextLen())
        return false;
    // Spaces belong to the word before them, and the next non-space starts a new step: typing "ab
    // cd" gives "ab " and "cd".
    const QString typed = m_typing->NewText();
    const bool bKeyIsSpace = sKey.size() == 1 && sKey.at(0).isSpace();
    const bool bEndsWithSpace = !typed.isEmpty() && typed.back().isSpace();
    return !(!bKeyIsSpace && bEndsWithSpace);
}

void clsUndoStack::KeyPress(abiUndoTextBox* TextCtl, char32_t& KeyAscii, const QString& RefId, int32_t RefNo)
{
    const char32_t key = KeyAscii;
    // Cleared before any check, so refused characters are used up too.
    KeyAscii = 0;
    if (!IsEditable(TextCtl))
        return;
    if (key == 8) {
        // Keeps Backspace at the start of the box from pushing a step that changes nothing.
        if (CanBackspace(TextCtl)) {
            m_typing.reset();
            NewItem(TextCtl, ukBackspace, QString(), RefId, RefNo);
        }
        return;
    }
    if (key == 13) {
        m_typing.reset();
        NewItem(TextCtl, ukInsert, QStringLiteral("\n"), RefId, RefNo);
        return;
    }
    if (!IsTypedCharacter(key))
        return;
    const QString sKey = QString::fromUcs4(&key, 1);
    // Lengthening needs no StateChanged: while m_typing is set, its step is the newest one and can
    // already be undone.
    if (ExtendsTypingStep(TextCtl, sKey, RefId, RefNo))
        m_typing->AppendKey(sKey);
    else
        m_typing = NewItem(TextCtl, ukInsert, sKey, RefId, RefNo);
}
