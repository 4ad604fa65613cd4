#pragma once
// Twips arithmetic shared by the library's dialogs: a fixed 15 twips per pixel, and
// the fixed frame of a dialog window (borders and title bar), so a window laid out
// by its outer size in twips gets the same client area on every screen.
#include "platform/core/Rounding.h"
#include "platform/core/Twips.h"

#include <QMargins>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

class MsgLabelEx;
class QDialog;
class QWidget;

namespace formmetrics {

using platform::kTwipsPerPixel;
// Left plus right border of a fixed dialog, and top border, title bar and bottom border.
constexpr int32_t kNonClientWidth = 6 * kTwipsPerPixel;
constexpr int32_t kNonClientHeight = 27 * kTwipsPerPixel;

// To the nearest whole number, halves to the even neighbour.
inline int32_t RoundEven(double v)
{
    return static_cast<int32_t>(platform::BankersRound(v));
}

// Whole pixels (the dialogs place by whole pixels).
inline int TwipsToPixels(double twips)
{
    return platform::TwipsToPixelsRounded(twips);
}

// Places a control by twips.
void PlaceTwips(QWidget* w, double left, double top, double width, double height);
// Width and height of a control in twips.
double WidthTwips(const QWidget* w);
double HeightTwips(const QWidget* w);

// What a window's frame (its title bar and borders) adds around its client area: the
// frame the desktop gave it once shown, before that the one the last shown window had
// (none before the first).
QMargins FrameMargins(const QWidget* form);
// The largest client area the window's screen leaves beside the window's frame (as
// FrameMargins gives it): what a window that fits the available area may be at most.
QSize AvailableClientSize(const QWidget* form);
// Fixes the size of a window the user does not resize: want, held to what the screen's
// available area leaves beside the window's frame (the form lets its content scroll where
// it may be held), and asks the window manager for no maximise button. Returns the size given.
QSize FixFormSize(QWidget* form, const QSize& want);
// Moves a shown window whose frame reaches out of the screen's available area back into it.
void KeepFrameInWorkArea(QWidget* form);
// Makes a window's frame fill the screen's available area, its client area the area less
// the frame (its least size kept). Until the desktop has given the window its frame that is
// the frame FrameMargins guesses; once shown with another, the window is filled again and
// refilled (when given) runs after it.
void FillWorkArea(QWidget* form, const std::function<void()>& refilled = {});

// Makes a dialog a fixed-size modal message form and gives it its prompt label
// (without a frame, on the button-face colour) at a place in twips.
MsgLabelEx* SetUpMessageForm(QDialog* form, const QString& name, double promptLeft, double promptTop);

} // namespace formmetrics
