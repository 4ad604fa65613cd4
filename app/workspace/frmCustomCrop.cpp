// The crop window: loading, fitting the picture, the crop steps with undo and redo,
// the conversion of crop rectangles and saving. The selection is in
// frmCustomCrop_selection.cpp, the controls, commands and status in
// frmCustomCrop_commands.cpp.
#include "app/workspace/frmCustomCrop.h"

#include "app/imaging/ImagingErrorText.h"
#include "app/imaging/ProjectImageSettings.h"
#include "app/imaging/clsImageEditor.h"
#include "model/clsImage.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Rounding.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PictureView.h"
#include "visualtools/FormMetrics.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// A NumberedError carries its own description; for other exceptions the text of what() is read as
// UTF-8.
QString ErrorText(const std::exception& e)
{
    if (const auto* n = dynamic_cast<const NumberedError*>(&e))
        return n->Description();
    return QString::fromUtf8(e.what());
}
int32_t ErrorNumber(const std::exception& e)
{
    if (const auto* n = dynamic_cast<const NumberedError*>(&e))
        return n->Number();
    // The fallback has to be non-zero, because LoadForm and ShowForm read mlLoadError == 0 as a
    // load that succeeded.
    return 5;
}

// The part of the rectangle inside a w x h picture, by the rule the picture's own crop clips by.
clsCoordinates ClipToPicture(const clsCoordinates& r, int32_t w, int32_t h)
{
    // The edges are worked out in 64 bits so that Left + Width cannot overflow. In a 100 x 60
    // picture the rectangle (80, 10, 50, 20) has its right edge cut from 130 to 100 and comes back
    // as (80, 10, 20, 20).
    const int64_t l = std::max<int64_t>(r.Left, 0), t = std::max<int64_t>(r.Top, 0);
    const int64_t right = std::min<int64_t>(int64_t(r.Left) + r.Width, w);
    const int64_t bottom = std::min<int64_t>(int64_t(r.Top) + r.Height, h);
    // A rectangle without area, or one wholly outside the picture, gives an empty result instead
    // of a negative size.
    if (r.Width < 1 || r.Height < 1 || right <= l || bottom <= t)
        return {};
    return {int32_t(l), int32_t(t), int32_t(right - l), int32_t(bottom - t)};
}
} // namespace

frmCustomCrop::frmCustomCrop(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCustomCrop"));
    setWindowTitle(QStringLiteral("Manual Crop Dialog"));
    setSizeGripEnabled(true);
    CreateControls();
}

frmCustomCrop::~frmCustomCrop() = default;

// Loads, then runs the dialog modally, and answers True only when mbCancelled was cleared, which
// cmdOk_Click does after a successful save.
bool frmCustomCrop::ShowForm(QWidget* owner)
{
    m_owner = owner;
    try {
        LoadForm();
        Ui().DoEvents();
        // Form_Load keeps a failure in mlLoadError instead of letting it out. Throwing it again
        // here sends load errors through the one message below, and exec() is never reached.
        if (mlLoadError)
            throw NumberedError(mlLoadError, msLoadErrorSource, msLoadErrorDesc);
        exec();
        return !mbCancelled;
    } catch (const std::exception& e) {
        Ui().MsgBox(ErrorText(e), vbExclamation, QStringLiteral("Error Loading Crop Dialog"));
        // Marks the window as already unloaded, so a later close event is accepted without asking
        // about changes.
        mbUnloaded = true;
        hide();
        return false;
    }
}

bool frmCustomCrop::LoadForm()
{
    Form_Load();
    return mlLoadError == 0;
}

// Prepares everything that does not depend on the window's final size. Fitting the picture and
// making the first selection wait for Form_Activate, when the layout is known.
void frmCustomCrop::Form_Load()
{
    Ui().SetMousePointer(vbHourglass);
    try {
        mbFirstActivation = true;
        // DoEvents below can deliver events in the middle of loading; showEvent checks this flag
        // so that activation does not run on a half-loaded form.
        mbLoading = true;
        m_crop = {};
        imxPrimaryImage->hide();
        SelectionRect1->hide();
        SelectionRect1->setUseRubberBand(true);
        SelectionRect1->setAnimate(true); // the border's two colours march
        PlaceControls();
        if (!m_image || !m_editor)
            RaiseError(91, QStringLiteral("frmCustomCrop"));
        chkPreserveAR->setChecked(true);
        SelectionRect1->setPreserveAspectRatio(true);
        Panel(QStringLiteral("Filename"))->setText(m_image->InFilename());
        m_opt = CropOptions::Read();
        m_editor->ResetPreparedImage();
        ReloadImage();
        Ui().DoEvents();
        // The size of the uncropped picture as shown, taken before any crop can shrink it.
        // SaveImage needs it to convert m_crop back, since m_crop is measured in this picture.
        mlShownW = imxPrimaryImage->Pic().Width();
        mlShownH = imxPrimaryImage->Pic().Height();
        imaging::PictureView* pic = imxPrimaryImage;
        // The target gets functions, not values, so zoom and picture size are read when asked for
        // and stay right after a crop or a new fit.
        SelectionRect1->setTarget(std::make_shared<clsWidgetSelectionTarget>(
            pic, [pic] { return float(pic->ZoomFactor()); }, [pic] { return pic->Pic().Width(); },
            [pic] { return pic->Pic().Height(); }));
        SelectionRect1->setCaller1(picDocument);
        m_undo = std::make_unique<clsCropUndo>();
        connect(m_undo.get(), &clsCropUndo::StateChanged, this, &frmCustomCrop::mclsCropUndo_StateChanged);
        msDesignedCaption = windowTitle();
        formmetrics::FillWorkArea(this); // the picture is fitted again when the frame comes
        mbLoading = false;
        Ui().SetMousePointer(vbDefault);
        Ui().DoEvents();
    } catch (const std::exception& e) {
        mlLoadError = ErrorNumber(e);
        msLoadErrorDesc = ErrorText(e);
        if (const auto* n = dynamic_cast<const NumberedError*>(&e))
            msLoadErrorSource = n->Source();
        mbLoading = false;
        Ui().SetMousePointer(vbDefault);
    }
}

void frmCustomCrop::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Activation runs once, on the first show after a good load; later shows must not replace the
    // user's selection.
    if (mbFirstActivation && !mbLoading && !mlLoadError)
        Form_Activate();
}

void frmCustomCrop::Form_Activate()
{
    mbFirstActivation = false;
    try {
        // Forces the pending layout through, because FitImage reads the width and height of
        // picDocument.
        if (layout())
            layout()->activate();
        FitImage();
        SetSelectionActive(true);
        // Without a stored crop the option decides the first selection. With one, the stored
        // rectangle is in source pixels and is converted to the picture as shown, flipped and
        // turned.
        if (m_image->CropW() < 1 || m_image->CropH() < 1) {
            mnuSelectOpt_Click(m_opt.InitialSelection);
        } else {
            clsCoordinates shown;
            const clsCoordinates old(m_image->CropL(), m_image->CropT(), m_image->CropW(), m_image->CropH());
            // Quiet conversion: if it fails, no message appears and the stored crop is simply not
            // selected.
            if (ConvertCropCoordinates(ProjectImageSettings(*m_image), old, mlSourceW, mlSourceH, shown, true))
                SelectArea(shown, false, false);
        }
        UpdateImageStatus();
        imxPrimaryImage->show();
        // Cleared last, so that setting up the first selection does not count as a change to be
        // saved.
        mbCropIsDirty = false;
    } catch (const std::exception& e) {
        imxPrimaryImage->show();
        Ui().MsgBox(ErrorText(e), vbExclamation, QStringLiteral("Manual Crop Dialog"));
    }
}

// Loads the whole picture again through the editor with the image's current settings. ApplyCrop
// starts from this each time, so crop rectangles refer to the uncropped picture and not to the
// result of the previous crop.
void frmCustomCrop::ReloadImage()
{
    imxPrimaryImage->Pic().ReleaseImage();
    clsImageEditor::Control* target = imxPrimaryImage;
    const int32_t result = m_editor->LoadCropImage(target, ProjectImageSettings(*m_image));
    if (result != 0)
        RaiseError(5, QStringLiteral("frmCustomCrop"), GetImagingErrorText(result));
    // The size of the editor's input, which Form_Activate uses as the base when it converts the
    // stored crop to the shown picture.
    mlSourceW = m_editor->InputImageWidth();
    mlSourceH = m_editor->InputImageHeight();
}

void frmCustomCrop::FitImage()
{
    imaging::Picture& p = imxPrimaryImage->Pic();
    // Sizes are counted at fifteen units to the pixel, the scale passed to MoveTw.
    const double picW = double(p.Width()) * 15, picH = double(p.Height()) * 15;
    if (picW <= 0 || picH <= 0)
        return;
    const double areaW = double(picDocument->width()) * 15, areaH = double(picDocument->height()) * 15;
    // The 60 units leave 4 pixels in all, 2 on each side. A 1600 x 900 picture in an 800 x 600
    // area gives the smaller of 11940 / 24000 and 8940 / 13500, so the zoom is 0.4975.
    double zoom = std::min((areaW - 60) / picW, (areaH - 60) / picH);
    // The upper limit keeps small pictures at their real size; the lower one covers an area under
    // 4 pixels, where the quotient would be zero or negative.
    zoom = std::clamp(zoom, 0.01, 1.0);
    imxPrimaryImage->SetDisplayMode(imaging::kitDisplayActualSize);
    imxPrimaryImage->SetZoom(zoom);
    imxPrimaryImage->SetPan(QPoint());
    const double w = picW * zoom, h = picH * zoom;
    imxPrimaryImage->MoveTw(int32_t(std::lround((areaW - w) / 2)), int32_t(std::lround((areaH - h) / 2)),
                            int32_t(std::lround(w)), int32_t(std::lround(h)));
}

// Turns the current selection into one undo step. False means that no valid selection was found or
// that the crop failed.
bool frmCustomCrop::CropImage()
{
    auto step = std::make_shared<clsCropUndoItem>();
    try {
        if (!GetValidSelection(*step->Selection(), true))
            return false;
        imxPrimaryImage->hide();
        // The new step starts from the crop now in force, which is the current step's NextCrop. It
        // must be set before NextCrop is read below.
        if (m_undo->CanUndo())
            step->setPriorCrop(m_undo->CurrentItem()->NextCrop());
        bool ok = false;
        if (ApplyCrop(*step->NextCrop())) {
            m_cleared.reset();
            // Added only after the crop has worked, so a failed crop leaves no step in the
            // history.
            m_undo->AddItem(step);
            SelectAll();
            ok = true;
        }
        imxPrimaryImage->show();
        return ok;
    } catch (const std::exception& e) {
        imxPrimaryImage->show();
        Ui().MsgBox(QStringLiteral("The following error occurred cropping the image.") + kCrLf2 + ErrorText(e),
                    vbExclamation, QStringLiteral("Crop Image"));
        return false;
    }
}

// Puts the picture into the state described by one rectangle in uncropped pixels; CropImage,
// UndoCrop and RedoCrop all go through it. A rectangle with a negative corner or no area means no
// crop, which is how undoing the first step shows the whole picture again.
bool frmCustomCrop::ApplyCrop(const clsCoordinates& rect)
{
    // Reset before loading, so that a failure on the way does not leave m_crop describing a crop
    // the picture does not have.
    m_crop = {};
    mbPlacedValid = false;
    SelectionRect1->setActive(false);
    ReloadImage();
    if (rect.Left >= 0 && rect.Top >= 0 && rect.Width >= 1 && rect.Height >= 1) {
        imaging::Picture& p = imxPrimaryImage->Pic();
        // Clipped before the call to Crop, because afterwards the picture has its new size.
        const clsCoordinates applied = ClipToPicture(rect, p.Width(), p.Height());
        p.Crop(rect.Left, rect.Top, rect.Width, rect.Height);
        if (const int32_t code = p.ResultCode())
            RaiseError(5, QStringLiteral("frmCustomCrop"), GetImagingErrorText(code));
        m_crop = applied;
    }
    mbCropIsDirty = true;
    FitImage();
    UpdateImageStatus();
    return true;
}

void frmCustomCrop::UndoCrop()
{
    // The first undo after a Deselect brings the selection back, unless a new one was drawn.
    if (const std::optional<clsCoordinates> cleared = std::exchange(m_cleared, std::nullopt)) {
        // If a new selection is held, the remembered one is dropped and the same call goes on to
        // undo a crop step.
        if (!SelectionHeld()) {
            SelectArea(*cleared, false, false);
            UpdateUndoButtons();
            return;
        }
        UpdateUndoButtons();
    }
    if (!m_undo || !m_undo->CanUndo())
        return;
    imxPrimaryImage->hide();
    try {
        const auto step = m_undo->Undo();
        if (ApplyCrop(*step->PriorCrop())) {
            Ui().DoEvents();
            // The selection was drawn on the picture as it was before this step, so it can return
            // only after ApplyCrop has restored that picture; ApplyCrop also switches the
            // selection off.
            SelectArea(*step->Selection(), false, false);
        }
    } catch (const std::exception& e) {
        Ui().MsgBox(QStringLiteral("The following error occurred undoing the last crop operation.") + kCrLf2 +
                        ErrorText(e),
                    vbExclamation, QStringLiteral("Undo Crop"));
    }
    imxPrimaryImage->show();
}

void frmCustomCrop::RedoCrop()
{
    if (!m_undo || !m_undo->CanRedo())
        return;
    m_cleared.reset();
    imxPrimaryImage->hide();
    try {
        const auto step = m_undo->ReDo();
        if (ApplyCrop(*step->NextCrop())) {
            // Shows the area the next redo would cut, which was drawn on exactly the picture now
            // restored. After the last step the whole picture is selected.
            if (m_undo->CanRedo())
                SelectArea(*m_undo->NextItem()->Selection(), false, false);
            else
                SelectAll();
        }
    } catch (const std::exception& e) {
        Ui().MsgBox(QStringLiteral("The following error occurred redoing the crop operation.") + kCrLf2 + ErrorText(e),
                    vbExclamation, QStringLiteral("Redo Crop"));
    }
    imxPrimaryImage->show();
}

// Converts a rectangle between source and shown pixels by way of its four margins, which makes a
// flip or a quarter turn a mere exchange of values. W and H are the size of the picture that the
// input belongs to: the source when bToShown is set, otherwise the uncropped shown picture.
bool frmCustomCrop::ConvertCropCoordinates(const EditorImage& image, const clsCoordinates& in, int32_t W, int32_t H,
                                           clsCoordinates& out, bool bToShown, bool bQuiet)
{
    try {
        // A margin outside the 32-bit range raises an error, which the handler below turns into
        // False.
        const auto whole = [](int64_t v) {
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                RaiseError(6);
            return float(v);
        };
        float L = whole(in.Left), T = whole(in.Top);
        float R = whole(int64_t(W) - in.Left - in.Width), B = whole(int64_t(H) - in.Top - in.Height);
        int32_t w = W, h = H;
        // Brings the angle, counted in quarter turns, into 0 to 3, also when negative: -1 becomes
        // 3.
        const int turns = image.Rotate() ? ((image.RotateSelAngle() % 4) + 4) % 4 : 0;
        if (bToShown) {
            if (image.FlipVert())
                std::swap(T, B);
            if (image.MirrorHoriz())
                std::swap(L, R);
            // One turn, traced: in a 400 x 300 source, (10, 20, 100, 50) has margins L 10, T 20, R
            // 290, B 230. They become L 20, T 290, R 230, B 10 in a 300 x 400 picture, so the
            // result is (20, 290, 50, 100).
            for (int i = 0; i < turns; ++i) {
                std::swap(w, h);
                const float l = L, t = T, r = R, b = B;
                L = t, T = r, R = b, B = l;
            }
        } else {
            // The way back undoes the turns first and the flips after them, the reverse of the
            // order above. Changing either order alone would break the round trip for pictures
            // both turned and flipped.
            for (int i = 0; i < turns; ++i) {
                std::swap(w, h);
                const float l = L, t = T, r = R, b = B;
                L = b, T = l, R = t, B = r;
            }
            if (image.FlipVert())
                std::swap(T, B);
            if (image.MirrorHoriz())
                std::swap(L, R);
        }
        out.Left = platform::RoundToInt32(L);
        out.Top = platform::RoundToInt32(T);
        out.Width = platform::RoundToInt32(double(w) - out.Left - R);
        out.Height = platform::RoundToInt32(double(h) - out.Top - B);
        return true;
    } catch (const std::exception& e) {
        if (!bQuiet)
            Ui().MsgBox(QStringLiteral("The following error occurred rotating the crop coordinates:") + kCrLf2 +
                            ErrorText(e) + QStringLiteral(" (") + QString::number(ErrorNumber(e)) + QStringLiteral(")"),
                        vbExclamation, QStringLiteral("Crop Dialog"));
        return false;
    }
}

// Mode 1 stores the crop in the image's settings, mode 2 hands it to the SaveCroppedImage
// callback. Both first convert m_crop to source pixels.
bool frmCustomCrop::SaveImage(int32_t iMode)
{
    mbImageSaved = false;
    try {
        // A selection still standing is cropped first, so the user need not apply it before
        // saving. If that fails, nothing is stored.
        if (SelectionRect1->Selected()) {
            if (!CropImage())
                return false;
        } else if (!m_undo->CanUndo()) {
            m_crop = {};
        }
        clsCoordinates src;
        mbImageSaved = ConvertCropCoordinates(ProjectImageSettings(*m_image), m_crop, mlShownW, mlShownH, src, false);
        if (!mbImageSaved)
            return false;
        if (iMode == 1) {
            m_image->setCropL(src.Left);
            m_image->setCropT(src.Top);
            m_image->setCropW(src.Width);
            m_image->setCropH(src.Height);
            // An empty crop converts to a size of zero, which switches cropping off for the image.
            m_image->setCrop(src.Width > 0 && src.Height > 0);
        } else if (iMode == 2) {
            if (m_undo->CanUndo() || SelectionRect1->Selected()) {
                bool saved = false;
                // The callback works on a local pointer; m_image takes it over only when the save
                // is reported as done and the pointer is not null. Without a callback, saved stays
                // false.
                std::shared_ptr<clsImage> image = m_image;
                if (SaveCroppedImage)
                    SaveCroppedImage(image, src, saved);
                mbImageSaved = saved;
                if (saved && image)
                    m_image = image;
            } else {
                mbImageSaved = false;
                Ui().MsgBox(QStringLiteral("Please select the area to crop."), vbExclamation,
                            QStringLiteral("Save Cropped Image As:"));
                return false;
            }
        }
        return mbImageSaved;
    } catch (const std::exception& e) {
        Ui().MsgBox(QStringLiteral("The following error occurred while saving the cropped image.") + kCrLf2 +
                        ErrorText(e) + QStringLiteral(" (") + QString::number(ErrorNumber(e)) + QStringLiteral(")"),
                    vbExclamation, QStringLiteral("SaveImage()"));
        return mbImageSaved;
    }
}

// ---- closing ----

void frmCustomCrop::cmdOk_Click()
{
    picDocument->setFocus();
    // A failed save keeps the window open. The flag must be cleared before Unload, since it
    // suppresses the question about changes and selects the Accepted result.
    if (SaveImage(1)) {
        mbCancelled = false;
        Unload();
    }
}

void frmCustomCrop::cmdCancel_Click()
{
    picDocument->setFocus();
    mbCancelled = true;
    Unload();
}

// The window's own unload: the cancelled flag is as the caller left it.
void frmCustomCrop::Unload()
{
    // The second flag stops a nested call while the question about unsaved changes is on the
    // screen.
    if (mbUnloaded || mbUnloading)
        return;
    if (!Form_QueryUnload())
        return;
    Form_Unload();
    done(mbCancelled ? QDialog::Rejected : QDialog::Accepted);
}

// Decides whether the window may close. It asks only when the user is cancelling, the load
// succeeded and a crop was applied, undone or redone.
bool frmCustomCrop::Form_QueryUnload()
{
    if (!mbCancelled || mlLoadError || !mbCropIsDirty)
        return true;
    mbUnloading = true;
    const int32_t answer =
        Ui().MsgBox(QStringLiteral("Do you want to Save changes?"), vbYesNoCancel + vbExclamation + vbDefaultButton2,
                    QStringLiteral("Unsaved Changes"));
    mbUnloading = false;
    if (answer == vbCancel)
        return false;
    // Yes closes the window only if the save succeeds.
    if (answer == vbYes)
        return SaveImage(1);
    return true;
}

void frmCustomCrop::Form_Unload()
{
    // Set before the clean-up, so closing events that follow are accepted at once. The two steps
    // below have separate handlers, so a failure to release the picture does not keep the options
    // from being written.
    mbUnloaded = true;
    try {
        imxPrimaryImage->Pic().ReleaseImage();
    } catch (...) {}
    try {
        m_opt.Write();
    } catch (...) {}
}

void frmCustomCrop::closeEvent(QCloseEvent* e)
{
    if (mbUnloaded) {
        e->accept();
        return;
    }
    // The close box, the system menu or the session ending.
    mbCancelled = true;
    // Ignoring the event keeps the window open, both while the question is already showing and
    // when the answer is to stay.
    if (mbUnloading || !Form_QueryUnload()) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
    // Ends the modal loop started by exec(); Unload is not used here because its work has just
    // been done.
    QDialog::done(QDialog::Rejected);
}

void frmCustomCrop::reject()
{
    // Escape belongs to Deselect; only a close from outside reaches here.
    if (mbUnloaded) {
        QDialog::reject();
        return;
    }
    mbCancelled = true;
    Unload();
}
