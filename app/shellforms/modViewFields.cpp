/*
 * Checks typed values, asks questions and sets up BuddyBoxes for settings fields. A failed field
 * check works in a fixed order: tab, hub, message, focus. The two colour functions read the box's
 * colour, run a modal window and write text and colour back after confirmation; one gets its
 * window from a replaceable factory, the one piece of state kept here. The set-up functions pass
 * each property through a guard, so a property that fails with a NumberedError leaves the others
 * applied. Colours travel as 0x00BBGGRR and become a QColor just for the colour dialog.
 */
#include "app/shellforms/modViewFields.h"

#include "app/controls/BuddyBox.h"
#include "app/project/frmEditHexColor.h"
#include "app/project/modColorCode.h"
#include "app/shell/modProgramFolders.h"
#include "app/shellforms/modControlHelpers.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/clsUtilityTool.h"
#include "tools/modFormat.h"

#include <QColorDialog>
#include <QComboBox>

namespace {

// The program's hex colour editor behind the colour buttons' interface.
class HexColorEditorForm : public abiHexColorEditor {
public:
    void setHexColorCode(const QString& sCode) override { m_form.setHexColorCode(sCode); }
    QString HexColorCode() const override { return m_form.HexColorCode(); }
    void setHexColorCodeDef(const QString& sCode) override { m_form.setHexColorCodeDef(sCode); }
    uint32_t RGBColor() const override { return m_form.RGBColor(); }
    bool ShowForm(QWidget* owner) override
    {
        // Starts as False, so a form that leaves its out argument untouched counts as not
        // confirmed.
        bool bResult = false;
        m_form.ShowForm(owner, bResult);
        return bResult;
    }

private:
    frmEditHexColor m_form;
};

// Returns a reference to a static built on first use, so SetHexColorEditorFactory can replace the
// stored factory by assigning to the result.
HexColorEditorFactory& editorFactory()
{
    static HexColorEditorFactory factory = [] { return std::make_unique<HexColorEditorForm>(); };
    return factory;
}

// Runs one set-up statement; a failing one is passed over.
template <class F>
void step(F f)
{
    // Other exception types still pass through to the caller.
    try {
        f();
    } catch (const NumberedError&) {}
}

// The lowest byte is red: 0x0000FF gives red 255, green 0, blue 0. Bits above the 24th are
// ignored.
QColor toQColor(uint32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
// The inverse of toQColor; alpha is dropped, so the top byte of the result is 0.
uint32_t fromQColor(const QColor& c)
{
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

} // namespace

void SetHexColorEditorFactory(HexColorEditorFactory factory)
{
    editorFactory() = std::move(factory);
}

bool ValidateViewField(QWidget* ctl, const QString& sFieldName, float fMin, float fMax, const QString& sUnit,
                       const QString& sCaption, const QString& sFormat, QWidget* tabStrip, int16_t iTabIndex,
                       abiGotoCtlHub* hub, int32_t lStyle, bool bQuiet)
{
    const auto text = ControlText(ctl);
    if (!text)
        return false;
    const Variant value(*text);
    // Blank text is ruled out here whatever IsNumeric says of it, so it fails the check and later
    // gets the "required" message.
    const bool numeric = value.IsNumeric() && !text->trimmed().isEmpty();
    if (numeric) {
        const double v = value.ToDouble();
        // Both bounds are inclusive: with 1 and 100, the values 1 and 100 pass and 100.5 fails.
        if (v >= fMin && v <= fMax)
            return true;
    }
    if (bQuiet)
        return false;
    const QString format = sFormat == QLatin1String("-1") ? QStringLiteral("0.00") : sFormat;
    // The tab and the hub's go-to come before the message, so the field is already in view while
    // the user reads it.
    SelectTab(tabStrip, iTabIndex);
    if (hub && hub->GotoCtlIsReady())
        hub->GotoCtl();
    // The unit goes into brackets after the upper bound: "pixels" gives "between 1.00 and 100.00
    // (pixels) for 'Width'." A blank unit adds nothing, not even a space.
    const QString unit =
        sUnit.trimmed().isEmpty() ? QString() : QStringLiteral(" (") + sUnit.trimmed() + QLatin1Char(')');
    QString prompt;
    if (text->trimmed().isEmpty())
        prompt = QLatin1Char('\'') + sFieldName + QStringLiteral("' is a required field.");
    else if (numeric)
        prompt = QStringLiteral("Please enter a number between ") + FormatNumber(fMin, format) +
                 QStringLiteral(" and ") + FormatNumber(fMax, format) + unit + QStringLiteral(" for '") + sFieldName +
                 QStringLiteral("'.");
    else
        prompt = QStringLiteral("Please enter a numeric value for '") + sFieldName + QStringLiteral("'.");
    Ui().MsgBox(prompt, lStyle, sCaption);
    // Focus is set after the message has closed, because a modal box takes the focus while it is
    // open.
    clsUtilityTool::instance().SetFoc(ctl);
    return false;
}

// Despite the name, True means that both sizes are in range. 75 and 10000 pass, 74 and 10001 do
// not; with 20 by 50 the message names just the width.
bool ShowImageSizeRangeError(int32_t lWidth, int32_t lHeight, const QString& sCaption)
{
    const auto outside = [](int32_t v) { return v < 75 || v > 10000; };
    QString which, value;
    if (outside(lWidth))
        which = QStringLiteral("width"), value = QString::number(lWidth);
    else if (outside(lHeight))
        which = QStringLiteral("height"), value = QString::number(lHeight);
    else
        return true;
    Ui().MsgBox(QStringLiteral("The selected image ") + which + QStringLiteral(" '") + value +
                    QStringLiteral("' is out of range. Please enter\r\na ") + which +
                    QStringLiteral(" between '75' and '10000' (pixels)."),
                vbExclamation + vbOKOnly, sCaption);
    return false;
}

bool ConfirmCopyPreviewImageSize(const QString& sPrompt)
{
    return Ui().MsgBox(sPrompt, vbOKCancel + vbExclamation + vbMsgBoxHelpButton,
                       QStringLiteral("Copy Preview Image Size"), GetHelpFilePath(), 5007) == vbOK;
}

// The item data runs from 4 down to 1 and is not the index: in a combo box that was empty, lSize 3
// selects index 1. Entries are appended, so those already there stay in front.
void FillImageSizeCombo(QComboBox* cmb, int32_t lSize)
{
    if (!cmb)
        return;
    cmb->addItem(QStringLiteral("Small Size"), 4);
    cmb->addItem(QStringLiteral("Medium Size"), 3);
    cmb->addItem(QStringLiteral("Large Size"), 2);
    cmb->addItem(QStringLiteral("Full Size"), 1);
    SetComboByItemData(cmb, lSize, true);
}

bool EditHexColorBuddyBox(BuddyBox* box)
{
    // The factory is tested before the call because calling an empty std::function throws
    // std::bad_function_call, which the handler below does not catch.
    if (!box || !editorFactory())
        return false;
    try {
        // The first pair of brackets fetches the stored factory, the second runs it. The editor
        // belongs to this call and is destroyed on every way out.
        const auto editor = editorFactory()();
        if (!editor)
            return false;
        editor->setHexColorCode(ColorToHexCode(int32_t(box->SelColor())));
        editor->setHexColorCodeDef(QStringLiteral("#FFFFFF"));
        if (!editor->ShowForm(nullptr))
            return false;
        // Guarded on its own, so a text the box refuses does not keep the colour from being set.
        step([&] { box->SetText(editor->HexColorCode(), true); });
        box->SetSelColor(editor->RGBColor());
        return true;
    } catch (const NumberedError&) {
        return false;
    }
}

bool PickColorBuddyBox(BuddyBox* box, QWidget* parent, const QString& sPrefix)
{
    if (!box)
        return false;
    QColorDialog dialog(toQColor(box->SelColor()), parent);
    // Asks for Qt's own dialog rather than the one of the desktop.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Text and colour are both made from this one value, so they agree. Here a failure while
    // setting the text also skips the colour, unlike in EditHexColorBuddyBox.
    const uint32_t color = fromQColor(dialog.selectedColor());
    try {
        box->SetText(sPrefix + ColorToHexCode(int32_t(color)), true);
        box->SetSelColor(color);
    } catch (const NumberedError&) {
        return false;
    }
    return true;
}

void SetupBuddyBox(BuddyBox* box, int32_t lKind, int16_t iMin, int16_t iMax, int32_t)
{
    if (!box)
        return;
    // The common part comes first and the kinds then override it: the number kinds undo the lock,
    // and kind 4 replaces style 0 by 1. An unknown kind keeps just this common part.
    step([&] { box->SetStyle(0); });
    step([&] { box->SetCenterTextBox(true); });
    step([&] { box->SetAutoSelectNewText(false); });
    step([&] { box->InsertAtEndOfText(); });
    step([&] { box->SetLockText(true); });
    // The number boxes take typed whole numbers; the others are set through their button.
    if (lKind == 1 || lKind == 3) {
        step([&] { box->SetLockText(false); });
        // The sign of the lower bound picks the filter: iMin -10 gives style 1, iMin 0 gives style
        // 2.
        step([&] { box->SetFilterStyle(iMin < 0 ? 1 : 2); });
    }
    switch (lKind) {
    case 0:
        step([&] { box->SetButtonStyle(BuddyBox::bsThreeDots); });
        step([&] { box->SetButtonAction(0); });
        step([&] { box->SetShowSelColor(true); });
        step([&] { box->SetText(QStringLiteral("#FFFFFF"), true); });
        // White reads the same in either byte order, so this colour matches the text set above.
        step([&] { box->SetSelColor(0xFFFFFF); });
        break;
    case 1:
        step([&] { box->SetButtonStyle(BuddyBox::bsUpDown); });
        step([&] { box->SetUpDown_Max(iMax); });
        step([&] { box->SetUpDown_Min(iMin); });
        // The field starts at its lower bound: iMin 5 shows "5".
        step([&] { box->SetText(QString::number(iMin), true); });
        break;
    case 2:
        step([&] { box->SetButtonStyle(BuddyBox::bsThreeDots); });
        step([&] { box->SetButtonAction(0); });
        step([&] { box->SetText(QString(), true); });
        break;
    case 3:
        step([&] { box->SetButtonStyle(BuddyBox::bsArrowDown); });
        step([&] { box->SetButtonAction(1); });
        step([&] { box->SetButtonSize(0); });
        step([&] { box->SetUpDown_Min(iMin); });
        step([&] { box->SetUpDown_Max(iMax); });
        step([&] { box->SetText(QString::number(iMin), true); });
        break;
    // The lock from the common part stays on, since SetupTextBuddyBox does not touch it.
    case 4: SetupTextBuddyBox(box, QStringLiteral("Yes")); break;
    default: break;
    }
}

void SetupYesBuddyBox(BuddyBox* box)
{
    SetupTextBuddyBox(box, QStringLiteral("Yes"));
}

// Leaves the lock as it finds it: a box set up directly through here keeps its earlier lock state,
// while one that comes through SetupBuddyBox is locked.
void SetupTextBuddyBox(BuddyBox* box, const QString& sText)
{
    if (!box)
        return;
    step([&] { box->SetStyle(1); });
    step([&] { box->SetButtonStyle(BuddyBox::bsArrowDown); });
    step([&] { box->SetButtonAction(0); });
    step([&] { box->SetText(sText, true); });
    step([&] { box->SetAutoSelectNewText(false); });
}
