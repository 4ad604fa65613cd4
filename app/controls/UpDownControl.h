#pragma once
// The up-down buddy of a text box: two auto-repeat arrow buttons that step a whole
// number between a minimum and a maximum (optionally wrapping round) and, while bound,
// write the stepped value into the text box as text.
#include <QPointer>
#include <QWidget>
#include <cstdint>

#include <QLineEdit>
class QToolButton;

class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    int32_t Min() const { return m_min; }
    void SetMin(int32_t v);
    int32_t Max() const { return m_max; }
    void SetMax(int32_t v);
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool v) { m_wrap = v; }
    int32_t Value() const { return m_value; }
    // Raises 380 (invalid property value) for a value outside the range.
    void SetValue(int32_t v);

    // The text box whose text the arrows step, or nullptr.
    QLineEdit* BuddyControl() const { return m_buddy; }
    void SetBuddyControl(QLineEdit* buddy) { m_buddy = buddy; }
    // Whether stepping writes the value into the buddy's text.
    bool SyncBuddy() const { return m_syncBuddy; }
    void SetSyncBuddy(bool v) { m_syncBuddy = v; }

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

    // Steps up (towards the maximum, steps > 0) or down by that many steps, as presses
    // of that arrow do; past an end it stops there or, wrapping, goes to the other end.
    void StepBy(int steps);

signals:
    // The value changed through an arrow.
    void Change();
    // Mouse activity over the arrows, in this control's coordinates.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void clampValue();

    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QPointer<QLineEdit> m_buddy;
    bool m_syncBuddy = false;
    int32_t m_min = 0;
    int32_t m_max = 10;
    int32_t m_value = 0;
    bool m_wrap = false;
};
