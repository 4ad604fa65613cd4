#pragma once
// What the buddy box and the pop-up slider share beyond the drawn controls' helpers:
// the forms runtime's key codes, the conversion of a held value to the runtime's
// variant for numeric tests, and the runtime's errors for a member a bound object lacks.
#include "platform/core/Variant.h"
#include "platform/widgets/ControlSupport.h"

#include <QKeyEvent>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace inputctl {

// The forms runtime's key code of a key (letters and digits as their upper-case
// character, arrows 37 to 40, F1 112, ...); 0 for a key it has no code for.
int16_t VbKeyCode(const QKeyEvent* e);
// The character code a key press delivers (backspace 8, enter 13, escape 27, Ctrl with
// a letter 1 to 26); 0 for a key that produces no character.
int16_t VbKeyAscii(const QKeyEvent* e);
// The Qt key of a key code, Qt::Key_unknown when there is none.
int QtKeyFromVb(int16_t keyCode);
// The modifiers of a shift state (1 Shift, 2 Ctrl, 4 Alt).
Qt::KeyboardModifiers QtModifiers(int16_t shift);

// A held value as the runtime's variant: empty, a number, a Boolean or a text; any
// other value as its text.
Variant ToVariant(const QVariant& v);

// The runtime's errors for a member or a named argument a bound object lacks (438,
// 448), and for a property value out of range (380).
[[noreturn]] void RaiseMemberMissing(const QString& source);
[[noreturn]] void RaiseNamedArgumentMissing(const QString& source);
[[noreturn]] void RaiseInvalidPropertyValue(const QString& source);

// Runs one step of work that goes on with the next step when it fails.
template <typename F>
void Step(F&& f)
{
    try {
        f();
    } catch (...) {}
}

// Passes a key press on after the host's KeyDown handler had the key code: unchanged,
// swallowed when the handler set the code to 0, or as the key of the code it set.
template <typename Deliver>
void PassKeyDown(QKeyEvent* e, int16_t original, int16_t code, int16_t shift, Deliver&& deliver)
{
    if (code == 0 && original != 0) {
        e->accept();
    } else if (code != original) {
        QKeyEvent changed(QEvent::KeyPress, QtKeyFromVb(code), QtModifiers(shift));
        deliver(&changed);
        e->accept();
    } else {
        deliver(e);
    }
}

} // namespace inputctl
