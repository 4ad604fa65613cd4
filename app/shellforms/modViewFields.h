#pragma once
// What the settings views of the build dialog and the project dialogs share for
// their input fields: the field check that leads the user to a failed field, the
// preview-size check and question, the image-size combo box, the colour editing of
// a colour BuddyBox and the BuddyBox set-up for each kind of field.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class BuddyBox;
class QComboBox;
class QWidget;

// What a field check needs of the build dialog's event hub: whether a go-to target
// was recorded, and the go-to itself (the view host shows the view and the field).
class abiGotoCtlHub {
public:
    virtual ~abiGotoCtlHub() = default;
    virtual bool GotoCtlIsReady() const = 0;
    virtual void GotoCtl() = 0;
};

// What the colour buttons need of the hex colour editor.
class abiHexColorEditor {
public:
    virtual ~abiHexColorEditor() = default;
    virtual void setHexColorCode(const QString& sCode) = 0;
    virtual QString HexColorCode() const = 0;
    virtual void setHexColorCodeDef(const QString& sCode) = 0;
    // The accepted colour (0x00BBGGRR).
    virtual uint32_t RGBColor() const = 0;
    // Modal; True when the user confirmed.
    virtual bool ShowForm(QWidget* owner) = 0;
};
using HexColorEditorFactory = std::function<std::unique_ptr<abiHexColorEditor>()>;
// The program's editor (frmEditHexColor) unless another is installed; an empty
// factory leaves the colour as it is.
void SetHexColorEditorFactory(HexColorEditorFactory factory);

// True when the text of the text box, combo box or BuddyBox is a number from fMin
// to fMax. Otherwise (unless bQuiet) selects the tab (1-based, when the strip has
// it), asks the hub to go to the field, shows the required, range or numeric
// message with the style and caption (numbers in sFormat; "-1" stands for "0.00",
// as in ValidateNumberRange), focuses the control, and answers False.
// Any other kind of control: False, nothing shown.
bool ValidateViewField(QWidget* ctl, const QString& sFieldName, float fMin, float fMax, const QString& sUnit,
                       const QString& sCaption, const QString& sFormat, QWidget* tabStrip, int16_t iTabIndex,
                       abiGotoCtlHub* hub, int32_t lStyle, bool bQuiet);
// True when width and height lie from 75 to 10000 pixels; else one message (the
// width checked first) and False.
bool ShowImageSizeRangeError(int32_t lWidth, int32_t lHeight, const QString& sCaption);
// The question before the preview size is copied (with help); True for OK.
bool ConfirmCopyPreviewImageSize(const QString& sPrompt);
// "Small Size" (4), "Medium Size" (3), "Large Size" (2), "Full Size" (1), and selects lSize (else the first).
void FillImageSizeCombo(QComboBox* cmb, int32_t lSize);
// The box's colour edited in the hex colour editor; True when confirmed.
bool EditHexColorBuddyBox(BuddyBox* box);
// The box's colour picked in the colour dialog; True when a colour was chosen.
bool PickColorBuddyBox(BuddyBox* box, QWidget* parent, const QString& sPrefix);
// Kinds: 0 colour, 1 number with up-down, 2 push-button field, 3 number without a
// button, 4 yes/no. lUnused is not used.
void SetupBuddyBox(BuddyBox* box, int32_t lKind, int16_t iMin, int16_t iMax, int32_t lUnused = 0);
void SetupYesBuddyBox(BuddyBox* box);
void SetupTextBuddyBox(BuddyBox* box, const QString& sText);
