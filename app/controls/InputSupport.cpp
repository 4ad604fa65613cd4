/*
 * Translates keyboard input between Qt and the forms runtime, and turns held QVariant values into
 * the runtime's Variant. VbKeyCode and QtKeyFromVb read one table in opposite directions.
 * PassKeyDown relies on QtKeyFromVb and QtModifiers to build a replacement key press when a
 * handler has changed the key code. The functions keep no state between calls.
 */
#include "app/controls/InputSupport.h"

#include "platform/core/NumberedError.h"

#include <QKeyEvent>

namespace inputctl {

namespace {
struct KeyPair {
    int qt;
    int16_t vb;
};
// Letters, digits and F1 to F16 are missing here because both lookups compute them before they
// search.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},     {Qt::Key_Backtab, 9},   {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},    {Qt::Key_Enter, 13},  {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},       {Qt::Key_Pause, 19},  {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},     {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
    {Qt::Key_Home, 36},      {Qt::Key_Left, 37},   {Qt::Key_Up, 38},       {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},      {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},   {Qt::Key_Help, 47},
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 189},   {Qt::Key_Period, 190},
    {Qt::Key_Comma, 188},    {Qt::Key_Slash, 191}, {Qt::Key_NumLock, 144}, {Qt::Key_ScrollLock, 145},
};
} // namespace

int16_t VbKeyCode(const QKeyEvent* e)
{
    const int k = e->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return int16_t(k);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F16)
        return int16_t(112 + (k - Qt::Key_F1));
    for (const auto& p : kKeys)
        if (p.qt == k)
            return p.vb;
    return 0;
}

int QtKeyFromVb(int16_t keyCode)
{
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9'))
        return keyCode;
    if (keyCode >= 112 && keyCode < 128)
        return Qt::Key_F1 + (keyCode - 112);
    // The first match wins, so 13 comes back as Key_Return and never as Key_Enter, and 9 as
    // Key_Tab.
    for (const auto& p : kKeys)
        if (p.vb == keyCode)
            return p.qt;
    return Qt::Key_unknown;
}

int16_t VbKeyAscii(const QKeyEvent* e)
{
    const int k = e->key();
    if (k == Qt::Key_Backspace)
        return 8;
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        return 13;
    if (k == Qt::Key_Escape)
        return 27;
    // Tested ahead of the general Ctrl and Alt exit, which would otherwise return 0 for Ctrl+A
    // instead of 1.
    if ((e->modifiers() & Qt::ControlModifier) && k >= Qt::Key_A && k <= Qt::Key_Z)
        return int16_t(k - Qt::Key_A + 1);
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return 0;
    const QString t = e->text();
    if (t.isEmpty())
        return 0;
    const char16_t c = t.at(0).unicode();
    if (c < 32 || c == 127)
        return 0;
    // The result is the first UTF-16 unit of the text, not a code page value: the euro sign gives
    // 8364.
    return int16_t(c);
}

// The bits combine, so 3 gives Shift with Ctrl; bits above 4 are ignored.
Qt::KeyboardModifiers QtModifiers(int16_t shift)
{
    Qt::KeyboardModifiers m;
    if (shift & 1)
        m |= Qt::ShiftModifier;
    if (shift & 2)
        m |= Qt::ControlModifier;
    if (shift & 4)
        m |= Qt::AltModifier;
    return m;
}

Variant ToVariant(const QVariant& v)
{
    if (!v.isValid())
        return Variant();
    switch (v.typeId()) {
    case QMetaType::Bool: return Variant(v.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Int: return Variant(int32_t(v.toInt()));
    // These integer types can exceed int32_t, so they travel as double: an unsigned 3000000000
    // keeps its value. 64-bit values beyond 2^53 may lose their last digits.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return Variant(v.toDouble());
    case QMetaType::Float: return Variant(v.toFloat());
    default: break;
    }
    // A QVariant that already holds a Variant is unpacked as it is, before the text fallback can
    // flatten it. The exact type comparison keeps out types that are merely convertible.
    if (v.canConvert<Variant>() && v.metaType() == QMetaType::fromType<Variant>())
        return v.value<Variant>();
    // Texts arrive here as well; a type that QVariant cannot convert to text yields an empty one.
    return Variant(v.toString());
}

void RaiseMemberMissing(const QString& source)
{
    RaiseError(438, source);
}
void RaiseNamedArgumentMissing(const QString& source)
{
    // Supplies its own message text, while the other two pass only number and source.
    RaiseError(448, source, QStringLiteral("Named argument not found"));
}
void RaiseInvalidPropertyValue(const QString& source)
{
    RaiseError(380, source);
}

} // namespace inputctl
