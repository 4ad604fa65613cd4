#pragma once
// What the dialogs and settings pages share to check what the user typed and to
// read and set common controls. The numeric checks answer True when the value is
// valid; the required-field checks answer True when the field is MISSING (after
// their message). Controls are taken as widgets: a text box is a QLineEdit,
// QPlainTextEdit or QTextEdit, a combo box a QComboBox, a list box a QListWidget,
// a check box any QAbstractButton (a QCheckBox's partial state counts as not
// checked), a tab strip a QTabBar or QTabWidget with its tabs counted from 1.
#include "platform/core/Variant.h"

#include <QString>
#include <cstdint>
#include <optional>

class QComboBox;
class QWidget;
class abiControlArray;

// "Please enter a numeric value." unless bQuiet; the focus stays where it is.
bool ValidateNumeric(const QString& sValue, const QString& sCaption, bool bQuiet);
// True when the value is not empty and lies from fMin to fMax. The format "-1"
// becomes "0.00" (in the caller's variable too).
bool ValidateNumberRange(const Variant& vValue, float fMin, float fMax, const QString& sUnit, const QString& sCaption,
                         QString& sFormat, bool bQuiet);
// For a text box or combo box whose trimmed text is empty: brings the tab to the
// front (when a strip is given), shows "<field> is a required field." with the
// style and caption, focuses the control and answers True. Anything else: False.
bool ValidateRequired(QWidget* ctl, const QString& sFieldName, const QString& sCaption, QWidget* tabStrip,
                      int16_t iTabIndex, int32_t lStyle);
// For a combo box without a selection: "Please select the <field>." (program's
// title), focus, True. sCaption is not used.
bool ValidateSelection(QComboBox* cmb, const QString& sFieldName, const QString& sCaption, QWidget* tabStrip,
                       int16_t iTabIndex);
// Selects the tab with the 1-based index when the strip has it.
void SelectTab(QWidget* tabStrip, int32_t iTabIndex);

// The smallest whole number not below the value.
int32_t Ceiling(double dValue);
bool GetCheckValue(const QWidget* chk);
void SetCheckValue(QWidget* chk, bool bValue);
// The index of the first checked item, or -99.
int16_t GetMenuOption(abiControlArray& menu);
// Clears every item's check mark.
void SetMenuOption(abiControlArray& menu);
// The position of the first item whose item value equals lItemData; none: 0 with
// bFallback when the list has items, else -1; -1 for anything but a list.
int16_t FindComboItemData(QWidget* list, int32_t lItemData, bool bFallback);
// Selects that item (none: -1).
void SetComboByItemData(QWidget* list, int32_t lItemData, bool bFallback);
// The item value of the selected item; 0 when nothing is selected.
int32_t GetComboItemData(const QWidget* list);
// Enables or disables the control and gives it the window background when
// enabled, the button face when disabled.
void EnableControl(QWidget* ctl, bool bEnabled);
// The text without a leading ".".
QString StripLeadingDot(const QString& sText);

// The text of a text box, combo box or BuddyBox; nullopt for any other control.
std::optional<QString> ControlText(const QWidget* ctl);
