// The crop window's selection: the mouse passed on to the selection rectangle, the
// rubber band, border and handles painted over the picture, the selection summary in
// the caption, the preset selections, the minimum and maximum checks and the copy to
// the clipboard.
#include "app/imaging/ImagingErrorText.h"
#include "app/workspace/frmCustomCrop.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Rounding.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PictureView.h"
#include "tools/clsUtilityTool.h"
#include "visualtools/clsCheckedMsgBox.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// SelectArea subtracts this base from a caught error's number; what remains is compared with
// enuSelectionIsTooLarge and enuSelectionIsTooSmall.
constexpr int32_t kObjErrorBase = static_cast<int32_t>(0x80040000u);

// Twips per unit of a scale.
double TwipsPer(int32_t scale)
{
    // Conversions go through twips, with a pixel fixed at 15, so an inch is 1440 / 15 = 96 pixels
    // whatever the screen reports. An unlisted scale raises error 5: ImageSizeStr and
    // ImagePointStr turn it into N/A text, GetPercentSize lets it through to its caller.
    switch (scale) {
    case vbTwips: return 1;
    case vbPixels: return 15;
    case vbInches: return 1440;
    case vbCentimeters: return 1440 / 2.54;
    default: RaiseError(5);
    }
}

QString FormatNumber(double v, int32_t scale)
{
    // Whole numbers are rounded half to even, so 2.5 gives 2 and 3.5 gives 4; the same rounding
    // places centred selections, which keeps captions and placed pixels in step.
    if (frmCustomCrop::ISizeFmtStr(scale) == QLatin1String("0"))
        return QString::number(platform::BankersRound(v), 'f', 0);
    return QString::number(v, 'f', 2);
}

QColor KitColor(int32_t c)
{
    // Red sits in the lowest byte and blue in the third, so 0x0000FF is red; QColor's own integer
    // form has them the other way round.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QRect PixelRect(const AreaRect& r)
{
    // Twips to screen pixels at 15 each. Position and size are rounded separately, halves away
    // from zero: 22 twips give 1 pixel, 23 give 2.
    return QRect(int(std::lround(r.Left / 15.0)), int(std::lround(r.Top / 15.0)), int(std::lround(r.Width / 15.0)),
                 int(std::lround(r.Height / 15.0)));
}
} // namespace

// ---- texts ----

QString frmCustomCrop::ISizeFmtStr(int32_t scale)
{
    return scale == vbPixels ? QStringLiteral("0") : QStringLiteral("0.00");
}

QString frmCustomCrop::UOMName(int32_t scale)
{
    switch (scale) {
    case vbPixels: return QStringLiteral("pixels");
    case vbInches: return QStringLiteral("inches");
    case vbCentimeters: return QStringLiteral("cm.");
    default: return QString();
    }
}

QString frmCustomCrop::ImageSizeStr(double w, double h, int32_t from, int32_t to, bool bWithUnits)
{
    try {
        // The factor goes from source unit to twips to target unit. Inches to pixels is 1440 / 15
        // = 96, so 2 by 1.5 inches reads "192w x 144h".
        const double f = TwipsPer(from) / TwipsPer(to);
        QString s = FormatNumber(w * f, to) + QStringLiteral("w x ") + FormatNumber(h * f, to) + QStringLiteral("h");
        if (bWithUnits)
            s += QLatin1Char(' ') + UOMName(to).toLower();
        return s;
    } catch (const std::exception&) {
        // Reached when either scale is unknown. The unit is capitalised here, "Pixels", where the
        // normal path writes it in lower case; an unknown target unit leaves just the trailing
        // space.
        QString s = QStringLiteral("N/A w x N/A h");
        if (bWithUnits) {
            const QString u = UOMName(to);
            s += QLatin1Char(' ') + (u.isEmpty() ? u : u.left(1).toUpper() + u.mid(1));
        }
        return s;
    }
}

QString frmCustomCrop::ImagePointStr(double x, double y, int32_t from, int32_t to)
{
    try {
        const double f = TwipsPer(from) / TwipsPer(to);
        return FormatNumber(x * f, to) + QStringLiteral(", ") + FormatNumber(y * f, to);
    } catch (const std::exception&) {
        return QStringLiteral("N/A,N/A");
    }
}

int32_t frmCustomCrop::GetImxMousePointer(int32_t lDirection)
{
    // These numbers are the link to SelectionRect1_SetCursor, which switches on them to choose the
    // Qt cursor; a changed number has to change there too. Opposite corners and opposite sides
    // share a pointer, and any other direction gets the cross.
    switch (lDirection) {
    case ocNorthWest:
    case ocSouthEast: return 8;
    case ocNorthEast:
    case ocSouthWest: return 6;
    case ocNorth:
    case ocSouth: return 7;
    case ocEast:
    case ocWest: return 9;
    case ocMove: return 43;
    default: return 2;
    }
}

double frmCustomCrop::GetPercentSize(double w, double h, int32_t from, int32_t to) const
{
    // The result is the smaller of the width and height fractions. A 400 by 150 selection of an
    // 800 by 600 picture gives min(0.5, 0.25) = 0.25. The target scale must be the unit of
    // mlShownW and mlShownH, and 0 comes back while either of these is not positive.
    const double f = TwipsPer(from) / TwipsPer(to);
    if (mlShownW <= 0 || mlShownH <= 0)
        return 0;
    return float(std::min(w * f / mlShownW, h * f / mlShownH));
}

// ---- switching the rectangle ----

void frmCustomCrop::SetSelectionActive(bool bActive)
{
    // Asking for the state already in force does nothing, which is why ResetSelection has to
    // switch off before it switches on.
    if (SelectionRect1->Active() == bActive)
        return;
    if (bActive) {
        picDocument->setCursor(Qt::CrossCursor);
        imxPrimaryImage->setCursor(Qt::CrossCursor);
    } else {
        picDocument->unsetCursor();
        imxPrimaryImage->unsetCursor();
    }
    SelectionRect1->setActive(bActive);
}

void frmCustomCrop::ResetSelection()
{
    // Switching off first makes the second call take effect even when the rectangle was already
    // active. The placed pixels and the border are dropped as well, so nothing of the old
    // selection is read or painted later.
    SetSelectionActive(false);
    SetSelectionActive(true);
    mbPlacedValid = false;
    mbBorderOn = false;
    RepaintOverlay();
}

bool frmCustomCrop::SelectionHeld() const
{
    // An active rectangle is not enough: it must also be visible and hold a finished selection.
    return SelectionRect1->Visible() && SelectionRect1->Selected();
}

// ---- placing and reading ----

void frmCustomCrop::SelectArea(const clsCoordinates& rect, bool bCenter, bool bShowMessages)
{
    SetSelectionActive(true);
    const int32_t picW = imxPrimaryImage->Pic().Width(), picH = imxPrimaryImage->Pic().Height();
    // A negative width or height asks for the whole picture; SelectAll passes -1 for both.
    const bool whole = rect.Width < 0 || rect.Height < 0;
    // While this is set, SelectionRect1_SelectedArea leaves mbPlacedValid alone, so an event
    // raised by the placing itself is not taken for a selection drawn by the user.
    mbPlacing = true;
    try {
        SelectionRect1->SelectTargetEx(rect.Width, rect.Height, rect.Left, rect.Top, bCenter);
        mbPlacing = false;
        // m_placed repeats the placing in picture pixels. Centring rounds half to even: a 303 wide
        // area in an 800 wide picture starts at 497 / 2 = 248.5, which becomes 248.
        if (whole)
            m_placed = {0, 0, picW, picH};
        else if (bCenter)
            m_placed = {int32_t(platform::BankersRound((picW - rect.Width) / 2.0)),
                        int32_t(platform::BankersRound((picH - rect.Height) / 2.0)), rect.Width, rect.Height};
        else
            m_placed = rect;
        // From here on GetValidSelection returns m_placed rather than the rectangle's own area,
        // until a drawn selection, a press beside the picture or a reset clears the flag.
        mbPlacedValid = true;
        // The rectangle on the screen is held to the screen's pixels; the selection is the
        // very pixels asked for, and the caption tells them.
        if (m_placed.Width >= 1 && m_placed.Height >= 1)
            ShowSelectionSummary(m_placed.Left, m_placed.Top, m_placed.Width, m_placed.Height,
                                 double(m_placed.Width) / m_placed.Height, vbPixels);
    } catch (const NumberedError& e) {
        // The flag has to fall on the error paths too, or later drawn selections would keep
        // returning the old placed pixels.
        mbPlacing = false;
        const int32_t n = e.Number() - kObjErrorBase;
        // A request that is too large falls back to the whole picture, and this happens even when
        // messages are switched off. The max guards the ratio against a picture of zero height.
        if (n == enuSelectionIsTooLarge) {
            m_placed = {0, 0, picW, picH};
            mbPlacedValid = true;
            ShowSelectionSummary(0, 0, picW, picH, double(picW) / std::max(1, picH), vbPixels);
        }
        if (!bShowMessages)
            return;
        if (n == enuSelectionIsTooLarge) {
            if (!m_opt.HideErrMsgOnSelTooLarge) {
                // The tick goes out through this local and is then stored in the options, so later
                // oversized requests are reduced without a message.
                bool checked = m_opt.HideErrMsgOnSelTooLarge;
                clsCheckedMsgBox().ShowMsg(QStringLiteral("Your selection request (") +
                                               ImageSizeStr(rect.Width, rect.Height, vbPixels, vbPixels, true) +
                                               QStringLiteral(") was reduced,\r\nbecause it exceeded the size of the "
                                                              "image."),
                                           vbExclamation, &checked, QStringLiteral("Don't show this message again."),
                                           QStringLiteral("Crop Dialog"));
                m_opt.HideErrMsgOnSelTooLarge = checked;
            }
        } else if (n == enuSelectionIsTooSmall) {
            Ui().MsgBox(QStringLiteral("The image is too small to select."), vbExclamation,
                        QStringLiteral("Select Image"));
        }
    } catch (const std::exception&) {
        mbPlacing = false;
    }
}

bool frmCustomCrop::GetValidSelection(clsCoordinates& rect, bool bShowMessage)
{
    // There are three outcomes: true with the area filled in, false when nothing is selected, or
    // error 7000 when the selection is too small. Clearing the result first keeps a caller's old
    // area from surviving the last two.
    rect = {};
    AreaRect a;
    EdgeDelta d;
    const bool has = SelectionRect1->GetSelection(a, d);
    // The exact pixels asked for win over the rectangle's area, which is held to screen pixels and
    // can differ slightly on a zoomed picture.
    if (has && mbPlacedValid)
        a = {m_placed.Left, m_placed.Top, m_placed.Width, m_placed.Height};
    // Both minimums must be met: 4 by 8 passes, while 3 by 100 goes on to the error.
    if (has && a.Width >= 4 && a.Height >= 8) {
        rect = {a.Left, a.Top, a.Width, a.Height};
        return true;
    }
    // This is raised whatever bShowMessage says, so a caller passing false must still catch it.
    // SelectNone ignores the error and CopyImage shows its text.
    if (has)
        RaiseError(7000, QStringLiteral("frmCustomCrop"),
                   QStringLiteral("The area selected is too small. [The minimum is ") +
                       ImageSizeStr(4, 8, vbPixels, vbPixels, true) + QStringLiteral(".] (7000)"));
    if (bShowMessage)
        Ui().MsgBox(QStringLiteral("Please select the area to crop."), vbExclamation, QStringLiteral("Crop Image"));
    return false;
}

// ---- presets ----

void frmCustomCrop::SelectAll()
{
    picDocument->update();
    SelectArea({0, 0, -1, -1}, false, true);
}

void frmCustomCrop::SelectNone()
{
    picDocument->update();
    // The selection is saved in m_cleared before the reset, because ResetSelection drops the
    // placed pixels. A selection that is too small raises an error here, and m_cleared then keeps
    // its earlier value.
    if (SelectionHeld()) {
        clsCoordinates sel;
        try {
            if (GetValidSelection(sel, false))
                m_cleared = sel;
        } catch (const std::exception&) {}
    }
    ResetSelection();
    UpdateUndoButtons();
}

void frmCustomCrop::SelectPercentSize()
{
    // 50 percent gives 0.5, so an 801 by 600 picture asks for 400.5 by 300, rounded half to even
    // to 400 by 300.
    const double f = m_opt.PercentSize / 100.0;
    SelectArea({0, 0, int32_t(platform::BankersRound(imxPrimaryImage->Pic().Width() * f)),
                int32_t(platform::BankersRound(imxPrimaryImage->Pic().Height() * f))},
               true, true);
}

void frmCustomCrop::SelectScreenSize()
{
    int32_t w = m_opt.TargetScreenW, h = m_opt.TargetScreenH;
    // The percentage is added on top of the screen size: 10 turns 1920 by 1080 into 2112 by 1188.
    // If that is too large for the picture, SelectArea selects all of it.
    if (m_opt.bAddPercent) {
        const double f = m_opt.AddPercent / 100.0 + 1;
        w = int32_t(platform::BankersRound(w * f));
        h = int32_t(platform::BankersRound(h * f));
    }
    SelectArea({0, 0, w, h}, true, true);
}

void frmCustomCrop::SelectTargetSize()
{
    SelectArea({0, 0, m_opt.TargetW, m_opt.TargetH}, true, true);
}

// ---- the rectangle's events ----

void frmCustomCrop::SelectionRect1_Draw(const AreaRect&, const AreaRect& curr, int32_t mode)
{
    m_band = curr;
    // The band stays on until the end mode arrives, and meanwhile BorderShown holds the border
    // back so that the two are not painted together.
    mbBandOn = mode != EndDraw_zqk;
    RepaintOverlay();
}

void frmCustomCrop::SelectionRect1_DrawBorder(const AreaRect& r, int32_t c1, int32_t c2)
{
    // Only the values are stored here; PaintSelection uses them at the next repaint. The border
    // then stays on until ResetSelection.
    m_border = r;
    mlColor1 = c1;
    mlColor2 = c2;
    mbBorderOn = true;
    RepaintOverlay();
}

bool frmCustomCrop::BorderShown() const
{
    return mbBorderOn && !mbBandOn && SelectionRect1->Visible();
}

void frmCustomCrop::SelectionRect1_SelectedArea(const AreaRect& r, bool)
{
    // A selection that did not come from SelectArea makes the placed pixels out of date.
    if (!mbPlacing)
        mbPlacedValid = false;
    const double z = imxPrimaryImage->ZoomFactor();
    // The area arrives in twips of the zoomed picture, and dividing by the zoom brings it back to
    // full size: 3000 twips at zoom 0.5 are 6000, shown as 400 pixels. An empty area or a zoom of
    // zero restores the plain caption.
    if (r.Width >= 1 && r.Height >= 1 && z > 0)
        ShowSelectionSummary(platform::BankersRound(r.Left / z), platform::BankersRound(r.Top / z),
                             platform::BankersRound(r.Width / z), platform::BankersRound(r.Height / z),
                             double(r.Width) / r.Height, vbTwips);
    else
        setWindowTitle(msDesignedCaption);
    mbCropIsDirty = true;
    RepaintOverlay();
}

void frmCustomCrop::ShowSelectionSummary(double x, double y, double w, double h, double ratio, int32_t from)
{
    // The fraction is shown as a percentage, and its inverse as the pseudo zoom: 0.25 gives 25.0%
    // and 400.0%. With a fraction of 0 the zoom figure stays blank instead of being divided by
    // zero.
    const double p = GetPercentSize(w, h, from, vbPixels);
    setWindowTitle(msDesignedCaption + QStringLiteral("     Selection -> [Size: ") +
                   ImageSizeStr(w, h, from, vbPixels, true) + QStringLiteral(",  AspectRatio: ") +
                   QString::number(ratio, 'f', 4) + QStringLiteral(",  PercentSize: ") +
                   QString::number(p * 100, 'f', 1) + QStringLiteral("%,  PseudoZoom: ") +
                   (p > 0 ? QString::number(100 / p, 'f', 1) : QString()) + QStringLiteral("%,  Left,Top: ") +
                   ImagePointStr(x, y, from, vbPixels) + QStringLiteral("]"));
}

void frmCustomCrop::SelectionRect1_SetCursor(int32_t direction)
{
    switch (GetImxMousePointer(direction)) {
    case 8: imxPrimaryImage->setCursor(Qt::SizeFDiagCursor); break;
    case 6: imxPrimaryImage->setCursor(Qt::SizeBDiagCursor); break;
    case 7: imxPrimaryImage->setCursor(Qt::SizeVerCursor); break;
    case 9: imxPrimaryImage->setCursor(Qt::SizeHorCursor); break;
    case 43: imxPrimaryImage->setCursor(Qt::SizeAllCursor); break;
    default: imxPrimaryImage->setCursor(Qt::CrossCursor); break;
    }
}

// ---- painting over the picture ----

void frmCustomCrop::RepaintOverlay()
{
    // The overlay is a separate widget and may not exist when events call this.
    if (m_overlay)
        m_overlay->update();
}

void frmCustomCrop::PaintSelection(QPainter& p) const
{
    // The band takes the place of border and handles while a drag is under way. Black dots over a
    // solid white line keep it visible on dark and light pictures alike; normalized copes with
    // negative sizes.
    if (mbBandOn) {
        const QRect r = PixelRect(m_band).normalized();
        p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        p.drawRect(r);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(r);
        return;
    }
    if (!BorderShown())
        return;
    const QRect r = PixelRect(m_border);
    p.setPen(QPen(KitColor(mlColor1), 1, Qt::SolidLine));
    p.drawRect(r);
    p.setPen(QPen(KitColor(mlColor2), 1, Qt::DotLine));
    p.drawRect(r);
    // Handles: 75 twips, outlined in white, holding a black square of 45 twips 15 from each side.
    const int hs = 5, inner = 3, off = 1;
    // Handles lie inside the border. QRect counts its last pixel, so with left 10 and width 100,
    // right() is 109 and the right handles start at 105, covering 105 to 109.
    const QPoint corners[] = {r.topLeft(), QPoint(r.left(), r.bottom() - hs + 1), QPoint(r.right() - hs + 1, r.top()),
                              QPoint(r.right() - hs + 1, r.bottom() - hs + 1)};
    for (const QPoint& c : corners) {
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::NoBrush);
        // A one pixel pen paints one pixel beyond the rectangle's size, so a 4 by 4 rectangle is
        // drawn to cover 5 by 5.
        p.drawRect(QRect(c, QSize(hs, hs)).adjusted(0, 0, -1, -1));
        p.fillRect(QRect(c + QPoint(off, off), QSize(inner, inner)), Qt::black);
    }
}

// ---- mouse ----

void frmCustomCrop::ShowContextMenu(const QPoint& global)
{
    mnuContext_Click();
    // The chosen action's position in mnuContextOpts is the index passed on, so the list's order
    // must match what mnuContextOpts_Click expects.
    if (QAction* chosen = PopupAt(mnuContext, global))
        mnuContextOpts_Click(
            int(std::find(mnuContextOpts.begin(), mnuContextOpts.end(), chosen) - mnuContextOpts.begin()));
}

void frmCustomCrop::ShowPointerPosition(double x, double y)
{
    // The picture's corner is subtracted, then zoom and twips are divided out: x 1500 with the
    // corner at 300 and zoom 0.5 gives 1200 / 0.5 / 15 = 160. Floor makes a point just left of the
    // picture -1 rather than 0.
    const double z = imxPrimaryImage->ZoomFactor();
    if (z <= 0)
        return;
    Panel(QStringLiteral("Position"))
        ->setText(QStringLiteral("%1, %2")
                      .arg(int32_t(std::floor((x - imxPrimaryImage->LeftTw()) / z / 15)))
                      .arg(int32_t(std::floor((y - imxPrimaryImage->TopTw()) / z / 15))));
}

bool frmCustomCrop::PictureMouse(QEvent* event)
{
    // The cast and MouseArgsOf come before the type is looked at, so only mouse events may be
    // passed in.
    auto* me = static_cast<QMouseEvent*>(event);
    const auto a = ctl::MouseArgsOf(*me);
    int16_t button = a.Button, shift = a.Shift;
    float x = a.x, y = a.y;
    const float left = float(imxPrimaryImage->LeftTw()), top = float(imxPrimaryImage->TopTw());
    try {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (me->button() == Qt::LeftButton) {
                // The button state is tracked even while the rectangle is inactive; PictureMouse
                // uses it to leave the position panel alone during a drag.
                mbLeftButtonDown = true;
                if (SelectionRect1->Active())
                    SelectionRect1->Draw_MouseDown(button, shift, x, y, left, top);
            } else if (me->button() == Qt::RightButton) {
                ShowContextMenu(me->globalPosition().toPoint());
            }
            return true;
        case QEvent::MouseMove:
            if (SelectionRect1->Active()) {
                SelectionRect1->Draw_MouseMove(button, shift, x, y, left, top);
                if (!mbLeftButtonDown)
                    ShowPointerPosition(x, y);
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (me->button() == Qt::LeftButton) {
                mbLeftButtonDown = false;
                if (SelectionRect1->Active())
                    SelectionRect1->Draw_MouseUp(button, shift, x, y, left, top);
            }
            return true;
        default: return false;
        }
    } catch (const std::exception&) {
        // An error raised by the rectangle or the menu ends here, and the event still counts as
        // handled.
        return true;
    }
}

bool frmCustomCrop::DocumentMouse(QEvent* event)
{
    auto* me = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press beside the picture, with any button, resets the draw mode and forgets the placed
        // pixels, so a selection still held is then read from the rectangle itself.
        SelectionRect1->ResetDrawMode();
        mbPlacedValid = false;
        if (me->button() == Qt::LeftButton)
            mbLeftButtonDown = true;
        return true;
    case QEvent::MouseButtonRelease:
        if (me->button() == Qt::LeftButton)
            mbLeftButtonDown = false;
        return true;
    default: return false;
    }
}

// ---- copying ----

void frmCustomCrop::CopyImage()
{
    picDocument->update();
    clsCoordinates rect;
    bool use = false;
    try {
        // The area must be read before ResetSelection clears it. With nothing selected the whole
        // picture is copied; one that is too small raises its error here, so nothing is reset or
        // copied.
        if (SelectionHeld())
            use = GetValidSelection(rect, false);
        ResetSelection();
        Ui().DoEvents();
        CopyToClipboard(imxPrimaryImage, m_work, rect, use);
    } catch (const std::exception& e) {
        const auto* n = dynamic_cast<const NumberedError*>(&e);
        Ui().MsgBox(n ? n->Description() : QString::fromUtf8(e.what()), vbExclamation, QStringLiteral("CopyImage"));
    }
}

void frmCustomCrop::CopyToClipboard(imaging::PictureView* source, imaging::PictureView* work,
                                    const clsCoordinates& rect, bool bUseRect)
{
    Ui().SetMousePointer(vbHourglass);
    // Stands in as the working picture when the caller passes none. Cropping is done on the
    // working copy, so the source keeps its full image.
    imaging::Picture local;
    imaging::Picture& w = work ? work->Pic() : local;
    try {
        w.ReleaseImage();
        w.SetHandle(source->Pic().CopyHandle());
        if (const int32_t code = source->Pic().ResultCode())
            RaiseError(5, QStringLiteral("frmCustomCrop"), GetImagingErrorText(code));
        if (bUseRect) {
            w.Crop(rect.Left, rect.Top, rect.Width, rect.Height);
            if (const int32_t code = w.ResultCode())
                RaiseError(5, QStringLiteral("frmCustomCrop"), GetImagingErrorText(code));
        }
        // The clipboard is cleared only after copy and crop have succeeded, so a failure before
        // this leaves its earlier contents in place.
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setImage(w.Handle());
    } catch (const std::exception& e) {
        const auto* n = dynamic_cast<const NumberedError*>(&e);
        Ui().MsgBox(QStringLiteral("The following error occurred copying the image:\r\n\r\n") +
                        (n ? n->Description() : QString::fromUtf8(e.what())),
                    vbExclamation, QStringLiteral("CopyToClipboard"));
    }
    // The catch above does not rethrow, so the pointer and the working image are restored and
    // released after an error too.
    Ui().SetMousePointer(vbDefault);
    w.ReleaseImage();
}
