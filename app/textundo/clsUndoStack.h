#pragma once
// The undo and redo history of a window's caption or project-text boxes. The stack
// makes every keyboard change of a hooked box itself (see clsUndoTextBox), groups
// typing into one step per word, and undoes and redoes steps.
//
// An owner creates one stack, calls SetStackSize(225, 25), hooks its boxes with
// clsUndoTextBox::Attach, builds its own steps for cut, paste, delete and spelling
// corrections and hands them to AddItem, and enables its Undo and Redo commands from
// StateChanged.
#include "app/textundo/clsUndoItem.h"

#include <QObject>
#include <memory>
#include <vector>

class clsUndoStack : public QObject {
    Q_OBJECT
public:
    explicit clsUndoStack(QObject* parent = nullptr);
    ~clsUndoStack() override;

    // Ends the typing step and pushes Item (made by the owner); returns it.
    std::shared_ptr<clsUndoItem> AddItem(std::shared_ptr<clsUndoItem> Item);
    bool CanUndo() const;
    bool CanRedo() const;
    // True when a step was redone or undone.
    bool ReDo();
    bool Undo();
    // The Delete key (Qt::Key_Delete, whatever the modifiers): makes the step and sets
    // KeyCode to 0. Other keys pass untouched.
    void KeyDown(abiUndoTextBox* TextCtl, int32_t& KeyCode, const QString& RefId, int32_t RefNo);
    // A typed character (a code point): 8 Backspace, 13 Enter, any character that is not
    // a control character is typing. KeyAscii is set to 0: the box never sees the key.
    void KeyPress(abiUndoTextBox* TextCtl, char32_t& KeyAscii, const QString& RefId, int32_t RefNo);
    // 1: typing is grouped into words; 0: every character is a step of its own.
    int32_t UndoMode() const { return m_undoMode; }
    void setUndoMode(int32_t lMode) { m_undoMode = lMode; }
    void SetStackSize(int32_t StackCountMax, int32_t StackExtentMin);
    int32_t StackCountMax() const { return m_stackCountMax; }
    int32_t StackExtentMin() const { return m_stackExtentMin; }

    // The steps kept and how many of them are done (the next to undo is number Position).
    int32_t Count() const { return static_cast<int32_t>(m_stack.size()); }
    int32_t Position() const { return m_position; }
    // Step lIndex, 1 the oldest; none outside the stack.
    std::shared_ptr<clsUndoItem> Item(int32_t lIndex) const;

signals:
    // Raised before a step is undone or redone; a handler sets bIsValid to False when
    // the step's record is gone, and the step is dropped for good.
    void BeforeUndo(const QString& RefId, int32_t RefNo, bool& bIsValid);
    void BeforeRedo(const QString& RefId, int32_t RefNo, bool& bIsValid);
    void StateChanged(bool bCanUndo, bool bCanRedo);

private:
    std::shared_ptr<clsUndoItem> NewItem(abiUndoTextBox* TextCtl, int32_t KeyType, const QString& Text,
                                         const QString& RefId, int32_t RefNo);
    std::shared_ptr<clsUndoItem> PushItem(std::shared_ptr<clsUndoItem> Item);
    void RaiseStateChanged();
    void DropItem();
    static bool IsEditable(const abiUndoTextBox* TextCtl);
    static bool CanDelete(const abiUndoTextBox* TextCtl);
    static bool CanBackspace(const abiUndoTextBox* TextCtl);
    void ValidateStackSize();
    bool ExtendsTypingStep(const abiUndoTextBox* TextCtl, const QString& sKey, const QString& RefId,
                           int32_t RefNo) const;

    std::vector<std::shared_ptr<clsUndoItem>> m_stack;
    int32_t m_position = 0;
    int32_t m_stackCountMax = 200;
    int32_t m_stackExtentMin = 25;
    std::shared_ptr<clsUndoItem> m_typing;
    int32_t m_undoMode = 1;
};

// True for a character that typing puts into a box: anything but a control character,
// in every script.
bool IsTypedCharacter(char32_t c);
