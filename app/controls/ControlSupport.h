#pragma once
// Small pieces the program's own controls share: the forms runtime's colour values,
// key, shift and mouse-button codes, twip conversion, the numeric conversions the
// controls apply to their values, and the property bag that saves a placed control's
// design-time properties with its host form.
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

class QKeyEvent;
class QPalette;
class QWidget;

namespace ctl {

// A fixed 15 twips to one screen pixel.
constexpr int kTwipsPerPixel = 15;

// Colour values of the forms runtime: 0x00BBGGRR for a plain colour, 0x800000nn for
// system colour nn.
enum ESystemColor : uint32_t {
    kWindowBackground = 0x80000005u,
    kWindowText = 0x80000008u,
    kButtonFace = 0x8000000Fu,
    kGrayText = 0x80000011u,
    kButtonText = 0x80000012u,
};
// The colour a value stands for, system colours taken from the palette.
QColor OleColor(uint32_t value, const QPalette& palette);

// Nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double v);
int32_t RoundToInt(double v);
double TwipsToPixels(double twips);
double PixelsToTwips(double pixels);

// True when the value is a number, or a text that reads as one.
bool IsNumeric(const QVariant& v);
// The value as a number; raises 13 (type mismatch) when it is not numeric.
double ToNumber(const QVariant& v);
// The value as a 32-bit integer (halves to even); raises 13 when it is not numeric and
// 6 (overflow) when it does not fit.
int32_t ToLong(const QVariant& v);

// Key and mouse codes of the forms runtime.
int16_t VbKeyCode(const QKeyEvent* e);
// Shift 1, Ctrl 2, Alt 4.
int16_t VbShift(Qt::KeyboardModifiers m);
// The character code a key press delivers (backspace 8, enter 13, escape 27, Ctrl with
// a letter 1 to 26); 0 for a key that produces no character.
int16_t VbKeyAscii(const QKeyEvent* e);
// The Qt key of a key code (the reverse of VbKeyCode), Qt::Key_unknown when none.
int QtKeyFromVb(int16_t keyCode);
// Left 1, right 2, middle 4.
int16_t VbButton(Qt::MouseButtons b);

// Message texts of the forms runtime for members a bound object lacks.
[[noreturn]] void RaiseMemberMissing(const QString& source);          // 438
[[noreturn]] void RaiseNamedArgumentMissing(const QString& source);   // 448
[[noreturn]] void RaiseInvalidPropertyValue(const QString& source);   // 380

} // namespace ctl

// The key/value store in which a host form keeps the design-time properties of one
// placed control. Keys keep the order in which they were first written; a value equal
// to its default is not stored, and a missing key reads as its default.
class PropertyBag {
public:
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = {});
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = {}) const;
    bool Contains(const QString& name) const;
    QStringList Keys() const;
    void Clear() { m_items.clear(); }

private:
    QList<QPair<QString, QVariant>> m_items;
};
