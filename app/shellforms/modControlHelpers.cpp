/*
 * Reads, checks and sets form controls, often through plain QWidget pointers whose real type is
 * found with qobject_cast. Mind the opposite return values: ValidateNumeric and
 * ValidateNumberRange return true for a good value, while ValidateRequired and ValidateSelection
 * return true when the field still needs input. Those two first bring the field's tab forward,
 * then show the message and move the focus. The item data helpers share one wrapper for combo
 * boxes and list widgets.
 */
#include "app/shellforms/modControlHelpers.h"

#include "app/controls/BuddyBox.h"
#include "app/shell/modSlideShow.h"
#include "platform/core/UiServices.h"
#include "tools/clsUtilityTool.h"
#include "tools/modFormat.h"
#include "visualtools/UtilityControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <cmath>
#include <memory>

namespace {

// Gives null for other widget types and for a null pointer, so callers must test the result. The
// const_cast lets GetComboItemData pass its const widget.
std::unique_ptr<QtListControl> listControl(const QWidget* w)
{
    if (auto* c = qobject_cast<QComboBox*>(const_cast<QWidget*>(w)))
        return std::make_unique<QtListControl>(c);
    if (auto* l = qobject_cast<QListWidget*>(const_cast<QWidget*>(w)))
        return std::make_unique<QtListControl>(l);
    return nullptr;
}

} // namespace

// An empty optional means the widget holds no text this function knows, which ValidateRequired
// must tell apart from a blank field.
std::optional<QString> ControlText(const QWidget* ctl)
{
    if (auto* e = qobject_cast<const QLineEdit*>(ctl))
        return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(ctl))
        return e->toPlainText();
    if (auto* e = qobject_cast<const QTextEdit*>(ctl))
        return e->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(ctl))
        return c->currentText();
    if (auto* b = qobject_cast<const BuddyBox*>(ctl))
        return b->Text();
    return std::nullopt;
}

bool ValidateNumeric(const QString& sValue, const QString& sCaption, bool bQuiet)
{
    if (Variant(sValue).IsNumeric())
        return true;
    if (!bQuiet)
        Ui().MsgBox(QStringLiteral("Please enter a numeric value."), vbCritical + vbOKOnly, sCaption);
    return false;
}

bool ValidateNumberRange(const Variant& vValue, float fMin, float fMax, const QString& sUnit, const QString& sCaption,
                         QString& sFormat, bool bQuiet)
{
    // sFormat is a reference, so the caller's "-1" becomes "0.00" even when the value passes.
    if (sFormat == QLatin1String("-1"))
        sFormat = QStringLiteral("0.00");
    // Empty input fails whatever the range, before a conversion is tried.
    bool fails = vValue.IsEmpty() || (vValue.VarType() == vbString && vValue.ToString().isEmpty());
    if (!fails) {
        try {
            const double v = vValue.ToDouble();
            // Both limits are themselves allowed: with 1 to 10, 10 passes and 10.5 fails.
            fails = v < fMin || v > fMax;
        } catch (const NumberedError&) {
            // Text that can't be converted is reported like a number out of range.
            fails = true;
        }
    }
    if (!fails)
        return true;
    if (!bQuiet)
        Ui().MsgBox(QStringLiteral("Please enter a number between ") + FormatNumber(fMin, sFormat) +
                        QStringLiteral(" and ") + FormatNumber(fMax, sFormat) + QLatin1Char(' ') + sUnit +
                        QLatin1Char('.'),
                    vbCritical + vbOKOnly, sCaption);
    return false;
}

// iTabIndex counts from 1, so 3 selects Qt's index 2. Zero, an index past the end or a null strip
// leaves the current tab alone.
void SelectTab(QWidget* tabStrip, int32_t iTabIndex)
{
    if (auto* bar = qobject_cast<QTabBar*>(tabStrip)) {
        if (iTabIndex >= 1 && iTabIndex <= bar->count())
            bar->setCurrentIndex(iTabIndex - 1);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(tabStrip)) {
        if (iTabIndex >= 1 && iTabIndex <= tabs->count())
            tabs->setCurrentIndex(iTabIndex - 1);
    }
}

bool ValidateRequired(QWidget* ctl, const QString& sFieldName, const QString& sCaption, QWidget* tabStrip,
                      int16_t iTabIndex, int32_t lStyle)
{
    // A BuddyBox is never reported as missing, even though ControlText could read it.
    if (qobject_cast<BuddyBox*>(ctl))
        return false;
    const auto text = ControlText(ctl);
    // Text of spaces alone counts as blank; a control without readable text passes.
    if (!text || !text->trimmed().isEmpty())
        return false;
    SelectTab(tabStrip, iTabIndex);
    Ui().MsgBox(sFieldName + QStringLiteral(" is a required field."), lStyle, sCaption);
    clsUtilityTool::instance().SetFoc(ctl);
    return true;
}

bool ValidateSelection(QComboBox* cmb, const QString& sFieldName, const QString&, QWidget* tabStrip, int16_t iTabIndex)
{
    // A null combo box passes, as does one with a current item.
    if (!cmb || cmb->currentIndex() != -1)
        return false;
    SelectTab(tabStrip, iTabIndex);
    Ui().MsgBox(QStringLiteral("Please select the ") + sFieldName + QLatin1Char('.'), vbOKOnly, ShellAppTitle());
    clsUtilityTool::instance().SetFoc(cmb);
    return true;
}

int32_t Ceiling(double dValue)
{
    // Adds one to the floor unless the value is whole: 2.1 gives 3, 3.0 gives 3 and -2.5 gives -3
    // + 1 = -2. The result must fit in int32_t.
    const double f = std::floor(dValue);
    return static_cast<int32_t>(f) + (f != dValue ? 1 : 0);
}

bool GetCheckValue(const QWidget* chk)
{
    // Must come before the QAbstractButton test, which a check box would also match. A partially
    // checked box counts as false here, whereas isChecked() would report true.
    if (auto* c = qobject_cast<const QCheckBox*>(chk))
        return c->checkState() == Qt::Checked;
    if (auto* b = qobject_cast<const QAbstractButton*>(chk))
        return b->isChecked();
    return false;
}

void SetCheckValue(QWidget* chk, bool bValue)
{
    if (auto* c = qobject_cast<QCheckBox*>(chk))
        c->setCheckState(bValue ? Qt::Checked : Qt::Unchecked);
    else if (auto* b = qobject_cast<QAbstractButton*>(chk))
        b->setChecked(bValue);
}

// Returns the Index of the first ticked entry, not its position in the array, or -99 when none is
// ticked or a NumberedError occurs.
int16_t GetMenuOption(abiControlArray& menu)
{
    try {
        for (int32_t i = 0; i < menu.Count(); ++i)
            if (menu.Value(i))
                return menu.Index(i);
    } catch (const NumberedError&) {}
    return -99;
}

// Clears the ticks and sets none; a caller that wants an entry ticked does so afterwards.
void SetMenuOption(abiControlArray& menu)
{
    try {
        for (int32_t i = 0; i < menu.Count(); ++i)
            menu.SetValue(i, false);
    } catch (const NumberedError&) {}
}

// Returns the position of the first match, so the lower one wins among duplicates. Without a
// match, bFallback picks position 0 if the list has items; otherwise the result is -1.
int16_t FindComboItemData(QWidget* list, int32_t lItemData, bool bFallback)
{
    const auto l = listControl(list);
    if (!l)
        return -1;
    try {
        for (int32_t i = 0; i < l->ListCount(); ++i)
            if (l->ItemData(i) == lItemData)
                return static_cast<int16_t>(i);
        return bFallback && l->ListCount() > 0 ? 0 : -1;
    } catch (const NumberedError&) {
        return -1;
    }
}

void SetComboByItemData(QWidget* list, int32_t lItemData, bool bFallback)
{
    if (const auto l = listControl(list))
        l->SetListIndex(FindComboItemData(list, lItemData, bFallback));
}

// No selection gives 0, which looks the same as a selected item whose data is 0.
int32_t GetComboItemData(const QWidget* list)
{
    const auto l = listControl(list);
    if (!l)
        return 0;
    try {
        const int32_t i = l->ListIndex();
        return i < 0 ? 0 : l->ItemData(i);
    } catch (const NumberedError&) {
        return 0;
    }
}

void EnableControl(QWidget* ctl, bool bEnabled)
{
    if (!ctl)
        return;
    ctl->setEnabled(bEnabled);
    QPalette p = ctl->palette();
    // Base is the background of entry fields. Taking both colours from the application palette
    // gives a disabled field the button colour and restores the normal one on enabling.
    p.setColor(QPalette::Base, QApplication::palette().color(bEnabled ? QPalette::Base : QPalette::Button));
    ctl->setPalette(p);
}

// Removes one dot at most: ".jpg" becomes "jpg", and "..a" becomes ".a".
QString StripLeadingDot(const QString& sText)
{
    return sText.startsWith(QLatin1Char('.')) ? sText.mid(1) : sText;
}
