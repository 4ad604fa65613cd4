/*
 * Converts between the forms runtime's values (colours, twips, numbers, key, shift and button
 * codes) and Qt's, and stores a control's named properties. The number conversions form a chain:
 * ToLong hands ToNumber's result to RoundToInt, and ToNumber reads texts through TextToNumber; a
 * value that fails leaves as a numbered error, not as a return code. The two key code functions
 * search one shared table in opposite directions. PropertyBag stands apart from these and works on
 * its own list of items.
 */
#include "app/controls/ControlSupport.h"

#include "platform/core/NumberedError.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPalette>
#include <cmath>
#include <limits>

namespace ctl {

QColor OleColor(uint32_t value, const QPalette& palette)
{
    // The top bit alone marks a system colour, and its number is the low byte. The Active group is
    // named outright so that colours stay the same when the window loses focus; only 0x11, the
    // greyed text, reads the Disabled group.
    if (value & 0x80000000u) {
        switch (value & 0xFFu) {
        case 0x05: return palette.color(QPalette::Active, QPalette::Base);
        case 0x08: return palette.color(QPalette::Active, QPalette::Text);
        case 0x0F: return palette.color(QPalette::Active, QPalette::Button);
        case 0x10: return palette.color(QPalette::Active, QPalette::Dark);
        case 0x11: return palette.color(QPalette::Disabled, QPalette::Text);
        case 0x12: return palette.color(QPalette::Active, QPalette::ButtonText);
        case 0x14: return palette.color(QPalette::Active, QPalette::Light);
        case 0x0D: return palette.color(QPalette::Active, QPalette::Highlight);
        case 0x0E: return palette.color(QPalette::Active, QPalette::HighlightedText);
        case 0x15: return palette.color(QPalette::Active, QPalette::Shadow);
        case 0x0C: return palette.color(QPalette::Active, QPalette::Window);
        default: return palette.color(QPalette::Active, QPalette::Window);
        }
    }
    // Red sits in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

double RoundHalfEven(double v)
{
    // The default floating-point rounding mode rounds halves to even.
    return std::nearbyint(v);
}

int32_t RoundToInt(double v)
{
    const double r = RoundHalfEven(v);
    // The range is tested after rounding, so 2147483647.4 still fits while 2147483647.5 rounds up
    // and raises 6. The test is negated so that NaN, which fails every comparison, raises 6 too
    // instead of reaching the cast.
    if (!(r >= double(std::numeric_limits<int32_t>::min()) && r <= double(std::numeric_limits<int32_t>::max())))
        RaiseError(6);
    return int32_t(r);
}

// The fraction is kept: 100 twips give about 6.67 pixels, and rounding is left to the caller.
double TwipsToPixels(double twips) { return twips / kTwipsPerPixel; }
double PixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }

namespace {
// The content of out counts only when the result is true; a failed parse may have overwritten it.
bool TextToNumber(const QString& text, double& out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // The C locale goes first, so "1.5" reads the same on every system. A text it refuses, such as
    // "1234,56", gets a second try with the default locale, where a decimal comma may be valid.
    out = QLocale::c().toDouble(t, &ok);
    if (!ok)
        out = QLocale().toDouble(t, &ok);
    // The parser accepts texts such as "inf" and "nan"; they do not count as numbers here.
    return ok && std::isfinite(out);
}
}

bool IsNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Bool: case QMetaType::Char: case QMetaType::UChar: case QMetaType::SChar:
        return true;
    case QMetaType::QString: {
        double d = 0;
        return TextToNumber(v.toString(), d);
    }
    default:
        return false;
    }
}

double ToNumber(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        if (!TextToNumber(v.toString(), d))
            RaiseError(13);
        return d;
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (!IsNumeric(v))
        RaiseError(13);
    return v.toDouble();
}

int32_t ToLong(const QVariant& v) { return RoundToInt(ToNumber(v)); }

int16_t VbShift(Qt::KeyboardModifiers m)
{
    int16_t s = 0;
    if (m & Qt::ShiftModifier) s |= 1;
    if (m & Qt::ControlModifier) s |= 2;
    if (m & Qt::AltModifier) s |= 4;
    return s;
}

namespace {
struct KeyPair {
    int qt;
    int16_t vb;
};
// Searched from the top in both directions, so the order matters where a code occurs twice: 9 goes
// back to Tab, not Backtab, and 13 to Return, not Enter.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9}, {Qt::Key_Backtab, 9}, {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Shift, 16}, {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18}, {Qt::Key_Pause, 19}, {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32}, {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
    {Qt::Key_Home, 36}, {Qt::Key_Left, 37}, {Qt::Key_Up, 38}, {Qt::Key_Right, 39},
    {Qt::Key_Down, 40}, {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46}, {Qt::Key_Help, 47},
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 189}, {Qt::Key_Period, 190},
    {Qt::Key_Comma, 188}, {Qt::Key_Slash, 191}, {Qt::Key_NumLock, 144}, {Qt::Key_ScrollLock, 145},
};
}

int16_t VbKeyCode(const QKeyEvent* e)
{
    const int k = e->key();
    // Qt's values for letters and digits equal their upper-case character codes, so they pass
    // through unchanged.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return int16_t(k);
    // Function keys are consecutive in both numberings: F5 is 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F16)
        return int16_t(112 + (k - Qt::Key_F1));
    for (const auto& p : kKeys)
        if (p.qt == k)
            return p.vb;
    return 0;
}

// Expects key codes, not characters: 112 is F1 although it is also the character 'p', and a
// lower-case 'a' (97) finds no key.
int QtKeyFromVb(int16_t keyCode)
{
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9'))
        return keyCode;
    if (keyCode >= 112 && keyCode < 128)
        return Qt::Key_F1 + (keyCode - 112);
    for (const auto& p : kKeys)
        if (p.vb == keyCode)
            return p.qt;
    return Qt::Key_unknown;
}

int16_t VbKeyAscii(const QKeyEvent* e)
{
    const int k = e->key();
    // These three come before the modifier tests, so they keep their codes even with Ctrl or Alt
    // held.
    if (k == Qt::Key_Backspace) return 8;
    if (k == Qt::Key_Return || k == Qt::Key_Enter) return 13;
    if (k == Qt::Key_Escape) return 27;
    // Must precede the next test, which drops other Ctrl combinations: Ctrl+C gives 67 - 65 + 1 =
    // 3.
    if ((e->modifiers() & Qt::ControlModifier) && k >= Qt::Key_A && k <= Qt::Key_Z)
        return int16_t(k - Qt::Key_A + 1);
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return 0;
    const QString t = e->text();
    if (t.isEmpty())
        return 0;
    const char16_t c = t.at(0).unicode();
    // Control characters that Qt delivers as text, such as Tab's 9, count as no character.
    if (c < 32 || c == 127)
        return 0;
    return int16_t(c);
}

int16_t VbButton(Qt::MouseButtons b)
{
    int16_t r = 0;
    if (b & Qt::LeftButton) r |= 1;
    if (b & Qt::RightButton) r |= 2;
    if (b & Qt::MiddleButton) r |= 4;
    return r;
}

void RaiseMemberMissing(const QString& source) { RaiseError(438, source); }
void RaiseNamedArgumentMissing(const QString& source)
{
    RaiseError(448, source, QStringLiteral("Named argument not found"));
}
void RaiseInvalidPropertyValue(const QString& source) { RaiseError(380, source); }

} // namespace ctl

namespace {
// Names match without regard to case, so each lookup in the bag treats "backcolor" and "BackColor"
// as one key.
int indexOf(const QList<QPair<QString, QVariant>>& items, const QString& name)
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    const int i = indexOf(m_items, name);
    // Two invalid values count as equal, and an invalid one never equals a valid one. With no
    // default given, writing an invalid value therefore removes the key.
    const bool isDefault = value.isValid() == defaultValue.isValid() && (!value.isValid() || value == defaultValue);
    if (isDefault) {
        // An earlier value has to go, or the next read would return it instead of the default. A
        // key removed here and written again later moves to the end of the list.
        if (i >= 0)
            m_items.removeAt(i);
        return;
    }
    if (i >= 0)
        m_items[i].second = value;
    else
        m_items.append({name, value});
}

// Pass the same default as when writing: 16 written with default 16 is not stored, so reading it
// with default 0 returns 0.
QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    const int i = indexOf(m_items, name);
    return i >= 0 ? m_items[i].second : defaultValue;
}

bool PropertyBag::Contains(const QString& name) const { return indexOf(m_items, name) >= 0; }

QStringList PropertyBag::Keys() const
{
    QStringList keys;
    for (const auto& it : m_items)
        keys << it.first;
    return keys;
}
