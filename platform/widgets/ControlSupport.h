#pragma once
// Small helpers every drawn control shares (the control libraries, the visual tools
// and the program's own controls link PlatformWidgets for them): the container's
// view of a control's position and size in twips (15 per pixel, platform/core/Twips.h),
// colours as stored 32-bit values (0x00BBGGRR, or 0x800000nn for system colour nn),
// frames, the mouse arguments of the controls' MouseDown, MouseMove and MouseUp
// events, and the property bag. Header-only, so linking it adds no code of its own.
#include "platform/core/Twips.h"

#include <QApplication>
#include <QColor>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <qdrawutil.h>

namespace ctl {

using platform::kTwipsPerPixel;
using platform::PixelsToTwips;
using platform::TwipsToPixels;
using platform::TwipsToPixelsRounded;

// The control's extent as its container reports it, in twips.
inline int32_t Left(const QWidget& w)
{
    return PixelsToTwips(w.x());
}
inline int32_t Top(const QWidget& w)
{
    return PixelsToTwips(w.y());
}
inline int32_t Width(const QWidget& w)
{
    return PixelsToTwips(w.width());
}
inline int32_t Height(const QWidget& w)
{
    return PixelsToTwips(w.height());
}

// Moves and sizes a control by twips, as a container's Move does; a negative
// width or height keeps the current one.
inline void Move(QWidget& w, double left, double top, double width = -1, double height = -1)
{
    const int pw = width < 0 ? w.width() : TwipsToPixelsRounded(width);
    const int ph = height < 0 ? w.height() : TwipsToPixelsRounded(height);
    w.setGeometry(TwipsToPixelsRounded(left), TwipsToPixelsRounded(top), pw, ph);
}

// A colour as the controls store it.
using OleColor = uint32_t;
constexpr OleColor kSystemColorFlag = 0x80000000u;
constexpr OleColor vbButtonFace = 0x8000000Fu;
constexpr OleColor vbButtonText = 0x80000012u;
constexpr OleColor vbWindowBackground = 0x80000005u;
constexpr OleColor vbWindowText = 0x80000008u;

inline constexpr OleColor RGB(int r, int g, int b)
{
    return OleColor(r & 0xFF) | (OleColor(g & 0xFF) << 8) | (OleColor(b & 0xFF) << 16);
}

// The system colour nn of the current palette.
inline QColor SystemColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 0: return pal.color(QPalette::Button);          // scroll bar
    case 1: return pal.color(QPalette::Window);          // desktop
    case 2: return pal.color(QPalette::Highlight);       // active caption
    case 3: return pal.color(QPalette::Mid);             // inactive caption
    case 4: return pal.color(QPalette::Window);          // menu
    case 5: return pal.color(QPalette::Base);            // window background
    case 6: return pal.color(QPalette::Shadow);          // window frame
    case 7: return pal.color(QPalette::WindowText);      // menu text
    case 8: return pal.color(QPalette::Text);            // window text
    case 9: return pal.color(QPalette::HighlightedText); // caption text
    case 10: return pal.color(QPalette::Window);         // active border
    case 11: return pal.color(QPalette::Window);         // inactive border
    case 12: return pal.color(QPalette::Dark);           // application workspace
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);                   // button face
    case 16: return pal.color(QPalette::Dark);                     // button shadow
    case 17: return pal.color(QPalette::Disabled, QPalette::Text); // grey text
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::Disabled, QPalette::WindowText); // inactive caption text
    case 20: return pal.color(QPalette::Light);                          // button highlight
    case 21: return pal.color(QPalette::Shadow);                         // 3-D dark shadow
    case 22: return pal.color(QPalette::Midlight);                       // 3-D light
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    default: return pal.color(QPalette::Window);
    }
}

inline QColor ToQColor(OleColor c)
{
    if (c & kSystemColorFlag)
        return SystemColor(static_cast<int>(c & 0xFFu));
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Mouse buttons and shift states as the controls' events pass them.
enum EMouseButton : int16_t { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
enum EShiftState : int16_t { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

inline int16_t MouseButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}

// For a move: every button held down.
inline int16_t MouseButtonsOf(Qt::MouseButtons bs)
{
    int16_t r = 0;
    if (bs & Qt::LeftButton)
        r |= vbLeftButton;
    if (bs & Qt::RightButton)
        r |= vbRightButton;
    if (bs & Qt::MiddleButton)
        r |= vbMiddleButton;
    return r;
}

inline int16_t ShiftOf(Qt::KeyboardModifiers m)
{
    int16_t r = 0;
    if (m & Qt::ShiftModifier)
        r |= vbShiftMask;
    if (m & Qt::ControlModifier)
        r |= vbCtrlMask;
    if (m & Qt::AltModifier)
        r |= vbAltMask;
    return r;
}

// The arguments of a mouse event: Button, Shift and the position in twips.
struct MouseArgs {
    int16_t Button = 0;
    int16_t Shift = 0;
    float x = 0;
    float y = 0;
};

inline MouseArgs MouseArgsOf(const QMouseEvent& e)
{
    MouseArgs a;
    a.Button = e.type() == QEvent::MouseMove ? MouseButtonsOf(e.buttons()) : MouseButtonOf(e.button());
    a.Shift = ShiftOf(e.modifiers());
    a.x = static_cast<float>(e.position().x() * kTwipsPerPixel);
    a.y = static_cast<float>(e.position().y() * kTwipsPerPixel);
    return a;
}

// Key/value bag of a control's saved properties, as its host form keeps them.
using PropertyBag = QVariantMap;

// Stores a value unless it equals its default (the property-bag rule).
template <typename T>
inline void WriteProperty(PropertyBag& bag, const QString& key, const T& value, const T& defaultValue)
{
    if (value == defaultValue)
        bag.remove(key);
    else
        bag.insert(key, QVariant::fromValue(value));
}

// A picture is stored unless it is the empty picture.
inline void WritePicture(PropertyBag& bag, const QString& key, const QPixmap& pic)
{
    if (pic.isNull())
        bag.remove(key);
    else
        bag.insert(key, pic);
}

template <typename T>
inline T ReadProperty(const PropertyBag& bag, const QString& key, const T& defaultValue)
{
    const auto it = bag.constFind(key);
    if (it == bag.constEnd() || !it->canConvert<T>())
        return defaultValue;
    return it->value<T>();
}

// Text extent in twips, as the forms runtime's TextWidth and TextHeight measure it.
inline double TextWidth(const QFont& f, const QString& s)
{
    return QFontMetricsF(f).horizontalAdvance(s) * kTwipsPerPixel;
}
inline double TextHeight(const QFont& f)
{
    return QFontMetricsF(f).height() * kTwipsPerPixel;
}

// Prints a text with its top left corner at (x, y) twips.
inline void PrintText(QPainter& p, const QFont& f, double x, double y, const QString& s)
{
    p.setFont(f);
    p.drawText(QPointF(TwipsToPixels(x), TwipsToPixels(y) + QFontMetricsF(f).ascent()), s);
}

// A standard push-button frame, raised or pushed, in the style of the widget.
inline void DrawButtonFrame(QPainter& p, const QWidget* w, const QRect& r, bool pushed)
{
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.rect = r;
    opt.state &= ~QStyle::State_HasFocus;
    opt.state |= pushed ? (QStyle::State_Sunken | QStyle::State_On) : QStyle::State_Raised;
    w->style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, w);
}

// A thin one-pixel edge round a box: sunken or raised.
inline void DrawThinEdge(QPainter& p, const QRect& r, const QPalette& pal, bool sunken)
{
    qDrawShadeRect(&p, r, pal, sunken, 1, 0, nullptr);
}

// A two-pixel sunken edge (both borders sunken) round a box.
inline void DrawSunkenEdge(QPainter& p, const QRect& r, const QPalette& pal)
{
    qDrawWinPanel(&p, r, pal, true, nullptr);
}

// A picture's width and height in twips (pictures are taken at their pixel size).
inline double PictureWidth(const QPixmap& pic)
{
    return pic.isNull() ? 0.0 : double(pic.width()) * kTwipsPerPixel / pic.devicePixelRatio();
}
inline double PictureHeight(const QPixmap& pic)
{
    return pic.isNull() ? 0.0 : double(pic.height()) * kTwipsPerPixel / pic.devicePixelRatio();
}

// Forms runtime alignment constants.
enum EAlignment : int32_t { vbLeftJustify = 0, vbRightJustify = 1, vbCenter = 2 };

} // namespace ctl
