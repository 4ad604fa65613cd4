#pragma once
// One edit step of one text box, and what a step needs of the box it belongs to.
#include <QString>
#include <cstdint>

// What an undo step needs of a text box: the caret, the selection and its text, the
// whole text, and whether typing may change it. Line breaks are one "\n".
class abiUndoTextBox {
public:
    virtual ~abiUndoTextBox() = default;
    // Start of the selection (the caret when nothing is selected).
    virtual int32_t SelStart() const = 0;
    // Moves the caret; nothing stays selected.
    virtual void setSelStart(int32_t lPos) = 0;
    virtual int32_t SelLength() const = 0;
    // Selects lLen characters from SelStart on.
    virtual void setSelLength(int32_t lLen) = 0;
    virtual QString SelText() const = 0;
    // Replaces the selection; the caret ends after the inserted text.
    virtual void setSelText(const QString& sText) = 0;
    virtual QString Text() const = 0;
    virtual bool Enabled() const = 0;
    virtual bool Locked() const = 0;
    virtual void SetFocus() = 0;
};

// The kinds of step that Init makes.
enum UndoKeyType : int32_t {
    ukInsert = 0,    // the text replaces the selection (a typed character, Enter)
    ukDelete = 1,    // the Delete key
    ukBackspace = 2, // the Backspace key
};

class clsUndoItem {
public:
    // Puts OldText back in place of NewText.
    void Undo();
    void ReDo();
    // Puts NewText in place of OldText at SelStart.
    void Apply();
    // Typing that extends this step: Key goes into the box at the caret.
    void AppendKey(const QString& Key);
    void Init(abiUndoTextBox* TextCtl, int32_t KeyType, const QString& NewText, const QString& RefId, int32_t RefNo);

    int32_t NewTextLen() const { return static_cast<int32_t>(m_newText.size()); }
    QString NewText() const { return m_newText; }
    void setNewText(const QString& s) { m_newText = s; }
    QString OldText() const { return m_oldText; }
    void setOldText(const QString& s) { m_oldText = s; }
    QString RefId() const { return m_refId; }
    void setRefId(const QString& s) { m_refId = s; }
    int32_t RefNo() const { return m_refNo; }
    void setRefNo(int32_t l) { m_refNo = l; }
    int32_t SelStart() const { return m_selStart; }
    void setSelStart(int32_t l) { m_selStart = l; }
    // The box outlives its steps: the window that owns the box owns the stack.
    abiUndoTextBox* TextCtl() const { return m_textCtl; }
    void setTextCtl(abiUndoTextBox* box) { m_textCtl = box; }
    // Where undo leaves the caret: 1 after the restored text, 0 at its start.
    int32_t CursorLocation() const { return m_cursorLocation; }
    void setCursorLocation(int32_t l) { m_cursorLocation = l; }

private:
    void InitInsert(const QString& Text);
    void InitBackspace();
    void InitDelete();
    void Replace(int32_t lLength, const QString& sText);

    abiUndoTextBox* m_textCtl = nullptr;
    QString m_refId;
    int32_t m_refNo = 0;
    int32_t m_selStart = 0;
    QString m_newText;
    QString m_oldText;
    int32_t m_cursorLocation = 1;
};
