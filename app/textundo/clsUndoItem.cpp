/*
 * Makes one edit in a text box and reverses it. Init reads the caret and selection, notes the old
 * and the new text and makes the change at once through Apply; Undo and ReDo later swap the two
 * texts at the stored start. The swap goes by position and length alone, so steps must be undone
 * newest first and redone in their old order.
 */
#include "app/textundo/clsUndoItem.h"

#include <algorithm>

void clsUndoItem::Replace(int32_t lLength, const QString& sText)
{
    // The order matters: moving the caret clears the selection, and the length then counts from
    // the new caret.
    m_textCtl->setSelStart(m_selStart);
    m_textCtl->setSelLength(lLength);
    m_textCtl->setSelText(sText);
}

void clsUndoItem::Apply()
{
    if (!m_textCtl)
        return;
    Replace(static_cast<int32_t>(m_oldText.size()), m_newText);
    m_textCtl->SetFocus();
}

void clsUndoItem::ReDo()
{
    Apply();
}

void clsUndoItem::Undo()
{
    if (!m_textCtl)
        return;
    // Uses the present length of the new text, which AppendKey may have extended since Init.
    Replace(NewTextLen(), m_oldText);
    // The caret now stands after the restored text. If Delete removed the b of abc at 1, undo
    // leaves it at 2, and 2 - 1 puts it back at 1.
    if (m_cursorLocation == 0)
        m_textCtl->setSelStart(m_textCtl->SelStart() - static_cast<int32_t>(m_oldText.size()));
    m_textCtl->SetFocus();
}

void clsUndoItem::AppendKey(const QString& Key)
{
    // Start and old text stay as they are, so one undo removes the whole typed run.
    m_newText += Key;
    if (m_textCtl)
        m_textCtl->setSelText(Key);
}

void clsUndoItem::Init(abiUndoTextBox* TextCtl, int32_t KeyType, const QString& NewText, const QString& RefId,
                       int32_t RefNo)
{
    m_textCtl = TextCtl;
    m_refId = RefId;
    m_refNo = RefNo;
    switch (KeyType) {
    case ukInsert:
        m_cursorLocation = 1;
        InitInsert(NewText);
        Apply();
        break;
    case ukDelete:
        m_cursorLocation = 0;
        InitDelete();
        Apply();
        break;
    case ukBackspace:
        m_cursorLocation = 1;
        InitBackspace();
        Apply();
        break;
    // Another kind stores the box and record but leaves the text alone.
    default: break;
    }
}

void clsUndoItem::InitInsert(const QString& Text)
{
    m_newText = Text;
    m_selStart = m_textCtl->SelStart();
    m_oldText = m_textCtl->SelText();
}

// The character after the caret is taken whole: a carriage return with its line feed,
// a letter outside the basic plane with both of its halves.
void clsUndoItem::InitDelete()
{
    // Without a selection, the character to delete is selected first, so that the lines below read
    // it as the old text.
    if (m_textCtl->SelLength() == 0) {
        const QString text = m_textCtl->Text();
        const int32_t pos = m_textCtl->SelStart();
        int32_t len = 0;
        if (pos < text.size()) {
            len = 1;
            if (pos + 1 < text.size()) {
                const QChar c = text.at(pos), next = text.at(pos + 1);
                if ((c == u'\r' && next == u'\n') || (c.isHighSurrogate() && next.isLowSurrogate()))
                    len = 2;
            }
        }
        m_textCtl->setSelStart(pos);
        m_textCtl->setSelLength(len);
    }
    m_newText.clear();
    m_selStart = m_textCtl->SelStart();
    m_oldText = m_textCtl->SelText();
}

void clsUndoItem::InitBackspace()
{
    if (m_textCtl->SelLength() == 0) {
        const QString text = m_textCtl->Text();
        // Keeps the caret within the text, so that the indexes below are valid. With a two-half
        // letter before caret 3, len is 2 and the selection starts at 1.
        const int32_t pos = std::min<int32_t>(m_textCtl->SelStart(), static_cast<int32_t>(text.size()));
        int32_t len = pos > 0 ? 1 : 0;
        if (pos > 1) {
            const QChar prev = text.at(pos - 2), c = text.at(pos - 1);
            if ((prev == u'\r' && c == u'\n') || (prev.isHighSurrogate() && c.isLowSurrogate()))
                len = 2;
        }
        m_textCtl->setSelStart(pos - len);
        m_textCtl->setSelLength(len);
    }
    m_newText.clear();
    m_selStart = m_textCtl->SelStart();
    m_oldText = m_textCtl->SelText();
}
