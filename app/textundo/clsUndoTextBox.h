#pragma once
// A caption or project-text box (QLineEdit or QPlainTextEdit) hooked to an undo
// stack: every key that would change its text goes through the stack, typed text
// committed by an input method too, and the box's own undo, redo, cut, paste,
// word deletion, drag and drop, middle-click paste and context menu are off.
#include "app/textundo/clsUndoStack.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QInputMethodEvent;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class clsUndoTextBox : public QObject, public abiUndoTextBox {
    Q_OBJECT
public:
    // The record the box shows, asked for at each key: the RefId and RefNo of its steps.
    using RecordSource = std::function<void(QString& RefId, int32_t& RefNo)>;
    // A last say over a typed character before the stack gets it: set it to 0 to drop it.
    using KeyFilter = std::function<void(char32_t& KeyAscii)>;

    // Hooks box (a QLineEdit or QPlainTextEdit) to stack; hooking it again changes the
    // stack and the record source. Without a source every step carries " " and 1.
    static clsUndoTextBox* Attach(QWidget* box, clsUndoStack* stack, RecordSource source = {});
    // The hook of box, none when it is not hooked.
    static clsUndoTextBox* Of(const QWidget* box);
    // Takes the hook off again; the box edits as it would on its own.
    static void Detach(QWidget* box);

    QWidget* Box() const { return m_box; }
    clsUndoStack* UndoStack() const { return m_stack; }
    void setUndoStack(clsUndoStack* stack) { m_stack = stack; }
    void setRecordSource(RecordSource source) { m_source = std::move(source); }
    void setKeyFilter(KeyFilter filter) { m_filter = std::move(filter); }

    // abiUndoTextBox
    int32_t SelStart() const override;
    void setSelStart(int32_t lPos) override;
    int32_t SelLength() const override;
    void setSelLength(int32_t lLen) override;
    QString SelText() const override;
    void setSelText(const QString& sText) override;
    QString Text() const override;
    bool Enabled() const override;
    bool Locked() const override;
    void SetFocus() override;

signals:
    // The right mouse button was released over the box (its own menu never opens):
    // a window with an Edit menu of its own pops that up here.
    void RightButtonReleased(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit clsUndoTextBox(QWidget* box);
    void SwitchOffOwnEditing(bool bOff);
    bool HandleKey(QKeyEvent* event);
    bool HandleInputMethod(QObject* watched, QInputMethodEvent* event);
    void Record(QString& RefId, int32_t& RefNo) const;
    // Sends each character of sText through the stack as typing.
    void TypeText(const QString& sText);

    QWidget* m_box = nullptr;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    QPointer<clsUndoStack> m_stack;
    RecordSource m_source;
    KeyFilter m_filter;
    bool m_forwarding = false;
};
