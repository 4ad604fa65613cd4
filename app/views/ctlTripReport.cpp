/*
 * Edits the trip report options and keeps the trip's own title, description and date apart from
 * the project's. Check1[2] decides which set is shown: ticked, ShowTitleFields shows the project's
 * values, otherwise msTripTitle, msTripDestination and mdTripDate. The field handlers write to
 * these members only while the box is off, and SaveTo stores the members, not the fields, so the
 * trip's own values survive switching back and forth. Loading() silences the handlers while code
 * fills the page. IsValid checks the six number boxes, and ReadyToGenerate requires a title in the
 * model.
 */
#include "app/views/ctlTripReport.h"

#include "app/controls/BuddyBox.h"
#include "app/project/clsOptions.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modViewFields.h"
#include "app/views/modViewSpellTools.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsProject.h"
#include "model/clsSelImageSize.h"
#include "platform/core/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

const QString kCaption = QStringLiteral("Trip Report");

// Shows the busy pointer for a scope, and the normal one on every way out.
class BusyPointer {
public:
    BusyPointer() { Ui().SetMousePointer(vbHourglass); }
    ~BusyPointer() { Ui().SetMousePointer(vbDefault); }
};

// Reduces line ends to a bare \n first, so that pairs already present are not doubled: "a\r\nb\nc"
// becomes "a\nb\nc" and then "a\r\nb\r\nc". With the second step alone, the first break would turn
// into "\r\r\n".
QString toModelText(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

// The reverse of toModelText, for text going into the description box, which works with bare \n
// breaks.
QString toWidgetText(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

} // namespace

ctlTripReport::ctlTripReport(QWidget* parent) : SettingViewOf<clsTripReport>(parent)
{
    // Keeps the page in the loading state until the constructor ends, so that filling the lists
    // and fields below is not taken for an edit.
    LoadingScope guard(*this);
    auto* grid = NewPageGrid();
    const QStringList checks = {QString(),
                                QStringLiteral("Enable Trip Report:"),
                                QStringLiteral("Use Project Title, Description and Date"),
                                QStringLiteral("Show Title:"),
                                QStringLiteral("Show Description:"),
                                QStringLiteral("Single Page"),
                                QStringLiteral("Scale Width:"),
                                QStringLiteral("Scale Height:"),
                                QStringLiteral("Scale Width:"),
                                QStringLiteral("Scale Height:")};
    for (int i = 1; i <= 9; ++i) {
        Check1[i] = new QCheckBox(checks[i], this);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
    }
    MakeBold(Check1[1]);
    setTitleSetter([this](const QString& s) { Check1[1]->setText(s); });
    ToggleButton1 = NewDefaultsButton();

    txtTitle = new QLineEdit(this);
    // The title and the description have members of their own but take the object names 1 and 2 of
    // the Text1 series; the number boxes continue it from 3.
    txtTitle->setObjectName(QStringLiteral("Text1_1"));
    txtDescription = new QPlainTextEdit(this);
    txtDescription->setObjectName(QStringLiteral("Text1_2"));
    FitLines(txtDescription, 3, 60);
    // Tab goes on to the next field: a description has no use for a tab character.
    txtDescription->setTabChangesFocus(true);
    TextBoxLabel[1] = new QLabel(QStringLiteral("Title:"), this);
    TextBoxLabel[2] = new QLabel(QStringLiteral("Description:"), this);
    DatePicker1 = new QDateEdit(this);
    DatePicker1->setCalendarPopup(true);
    DatePickerLabel = new QLabel(QStringLiteral("Date:"), this);
    const QStringList numberLabels = {QString(),
                                      QString(),
                                      QString(),
                                      QStringLiteral("Hidden IndexPageScaleWidth"),
                                      QStringLiteral("Hidden IndexPageScaleHeight"),
                                      QStringLiteral("Hidden PicPageScaleWidth"),
                                      QStringLiteral("Hidden PicPageScaleHeight"),
                                      QStringLiteral("Images per Page:"),
                                      QStringLiteral("First Back Link Row:")};
    for (int i = 3; i <= 8; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        TextBoxLabel[i] = new QLabel(numberLabels[i], this);
        // Boxes 3 to 6 stand beside the scale check boxes, which already caption them. Their
        // labels are hidden and never put into the grid, but they exist, so code that enables a
        // box together with its label works for all six.
        if (i <= 6)
            TextBoxLabel[i]->hide();
        // The lambda captures i by value because it runs long after the loop has ended. It passes
        // false, so this check names no go-to target.
        SetupNumberBox(Text1[i], i <= 6 ? 5 : 0, [this, i](QLineEdit*) { return CheckBox(i, false); });
    }
    const QStringList yn = {QString(), QStringLiteral("Bold Title:"), QStringLiteral("Underline Title:"),
                            QStringLiteral("Colon After Title:"), QStringLiteral("Show Indicator Arrow:")};
    for (int i = 1; i <= 4; ++i) {
        YNBuddy1[i] = new BuddyBox(this, QStringLiteral("YNBuddy1_%1").arg(i));
        YNBuddyLabel[i] = new QLabel(yn[i], this);
        SetupYesNoBox(YNBuddy1[i]);
    }
    const QStringList combos = {QString(),
                                QStringLiteral("Title Location:"),
                                QStringLiteral("Desc Location:"),
                                QStringLiteral("Picture Page Style:"),
                                QStringLiteral("Index Page Image:"),
                                QStringLiteral("Picture Page Image:")};
    for (int i = 1; i <= 5; ++i) {
        Combo1[i] = NewListField(QStringLiteral("Combo1_%1").arg(i), combos[i], ComboBoxLabel[i]);
    }
    FillImageSizeCombo(Combo1[4], 3);
    FillImageSizeCombo(Combo1[5], 2);
    // The stored numbers have a gap: the three positions carry 0, 2 and 3. Code must therefore go
    // by the item's number, not by its position.
    Combo1[1]->addItem(QStringLiteral("Above Image"), 0);
    Combo1[1]->addItem(QStringLiteral("Line Above Desc"), 2);
    Combo1[1]->addItem(QStringLiteral("Same Line As Desc"), 3);
    Combo1[2]->addItem(QStringLiteral("Above Image"), 0);
    Combo1[2]->addItem(QStringLiteral("Below Image"), 1);
    // Listed in display order, not in number order: the second entry stores 2 and the third stores
    // 1.
    Combo1[3]->addItem(QStringLiteral("Back Nav Only"), 0);
    Combo1[3]->addItem(QStringLiteral("Full Nav"), 2);
    Combo1[3]->addItem(QStringLiteral("PopWin - Scroll to Pan"), 1);
    Combo1[3]->addItem(QStringLiteral("PopWin - Drag to Pan"), 3);
    const QStringList tips = {
        QStringLiteral("Spell Check Trip Title."), QStringLiteral("Spell Check Trip Description."),
        QStringLiteral("Copy the current preview size for the Index Page Scale Width and Scale Height."),
        QStringLiteral("Copy the current preview size for the Picture Page Scale Width and Scale Height.")};
    // Buttons 0 and 1 check the spelling of title and description; 2 and 3 copy the preview size
    // into the index page and picture page scale boxes. The texts, the tips and the connections
    // below rely on this order.
    for (int i = 0; i <= 3; ++i) {
        Command1[i] = new QToolButton(this);
        Command1[i]->setText(i <= 1 ? QStringLiteral("abc") : QStringLiteral("<>"));
        Command1[i]->setToolTip(tips[i]);
    }
    Label1[0] = new QLabel(QStringLiteral("Index Page Layout:"), this);
    Label1[1] = new QLabel(QStringLiteral("Picture Page Layout:"), this);

    int row = 0;
    // The rows appear in the order of these calls, since AddGridRow moves row on each time; the
    // last value of row then names the empty row that takes the stretch.
    auto addRow = [&](QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) { AddGridRow(grid, row, a, b, c); };
    addRow(Check1[1], nullptr, ToggleButton1);
    addRow(Check1[2]);
    addRow(TextBoxLabel[1], txtTitle, Command1[0]);
    addRow(TextBoxLabel[2], txtDescription, Command1[1]);
    addRow(DatePickerLabel, DatePicker1);
    addRow(Check1[3]);
    for (int i = 1; i <= 3; ++i)
        addRow(YNBuddyLabel[i], YNBuddy1[i]);
    addRow(ComboBoxLabel[1], Combo1[1]);
    addRow(YNBuddyLabel[4], YNBuddy1[4]);
    addRow(Check1[4]);
    addRow(ComboBoxLabel[2], Combo1[2]);
    addRow(Label1[0]);
    addRow(TextBoxLabel[7], Text1[7], Check1[5]);
    addRow(TextBoxLabel[8], Text1[8]);
    addRow(ComboBoxLabel[4], Combo1[4]);
    addRow(Check1[6], Text1[3], Command1[2]);
    addRow(Check1[7], Text1[4]);
    addRow(Label1[1]);
    addRow(ComboBoxLabel[3], Combo1[3]);
    addRow(ComboBoxLabel[5], Combo1[5]);
    addRow(Check1[8], Text1[5], Command1[3]);
    addRow(Check1[9], Text1[6]);
    grid->setRowStretch(row, 1);

    for (int i = 1; i <= 9; ++i) {
        // The clicked signal comes from the user's action and not from setChecked, so ticking a
        // box in LoadFrom does not run this code.
        connect(Check1[i], &QCheckBox::clicked, this, [this, i](bool checked) {
            if (Loading())
                return;
            if (i == 1) {
                SetViewEnabled(checked);
                ReportOutputSwitch(checked);
            } else if (i == 2) {
                // ShowTitleFields sets up to three fields, and each would report a change of its
                // own. The guard silences them and ends with this branch, so the single Changed()
                // below runs in the normal state.
                LoadingScope quiet(*this);
                ShowTitleFields();
            }
            Changed();
        });
    }
    connect(txtTitle, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (Loading())
            return;
        // With the box ticked, the field shows the project's title, which must not overwrite the
        // trip's own.
        if (!Check1[2]->isChecked())
            msTripTitle = t;
        Changed();
    });
    connect(txtDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (Loading())
            return;
        if (!Check1[2]->isChecked())
            msTripDestination = DescriptionText();
        Changed();
    });
    connect(DatePicker1, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (Loading())
            return;
        // The picker edits the day only, so the time is carried over: a stored 14:30 stays 14:30
        // when the day changes. Without a valid stored date, the time starts at midnight.
        if (!Check1[2]->isChecked())
            mdTripDate = QDateTime(d, mdTripDate.isValid() ? mdTripDate.time() : QTime(0, 0));
        Changed();
    });
    connect(Command1[0], &QToolButton::clicked, this, [this] { SpellCheckField(1); });
    connect(Command1[1], &QToolButton::clicked, this, [this] { SpellCheckField(2); });
    connect(Command1[2], &QToolButton::clicked, this, [this] { CopyPreviewSize(Text1[3], Text1[4], kCaption); });
    connect(Command1[3], &QToolButton::clicked, this, [this] { CopyPreviewSize(Text1[5], Text1[6], kCaption); });
    connect(ToggleButton1, &ToggleButton::Click, this,
            [this] { RunDefaultsMenu(ToggleButton1, kCaption, QStringLiteral("'Trip Report Format'")); });
    setViewType(0);
}

// Gives the description with the \r\n breaks used in msTripDestination, so stored text keeps one
// form whichever way it was entered.
QString ctlTripReport::DescriptionText() const
{
    return toModelText(txtDescription->toPlainText());
}

// Callers hold the loading state, so the field handlers do not react to the texts set here. With
// the box ticked but no project, title and description are emptied.
void ctlTripReport::ShowTitleFields()
{
    if (Check1[2]->isChecked()) {
        txtTitle->setText(m_project ? m_project->ProjectTitleDisplay() : QString());
        txtDescription->setPlainText(toWidgetText(m_project ? m_project->ProjectDesc() : QString()));
        // An invalid date is not passed on; the picker keeps the day it shows. The same holds for
        // the trip's own date below.
        if (m_project && m_project->ProjectDate().isValid())
            DatePicker1->setDate(m_project->ProjectDate().date());
    } else {
        txtTitle->setText(msTripTitle);
        txtDescription->setPlainText(toWidgetText(msTripDestination));
        if (mdTripDate.isValid())
            DatePicker1->setDate(mdTripDate.date());
    }
}

// Writes the trip's own title, description and date into the given model before the base class
// takes the defaults from it, so a reset changes the format but not what the user wrote. The
// caller's model is changed by this.
void ctlTripReport::SetDefaults(const ViewModel& model)
{
    if (auto* p = std::get_if<std::shared_ptr<clsTripReport>>(&model); p && *p) {
        (*p)->setTripTile(msTripTitle);
        (*p)->setTripDestination(msTripDestination);
        (*p)->setTripDate(mdTripDate);
    }
    SettingViewOf<clsTripReport>::SetDefaults(model);
}

void ctlTripReport::LoadFrom(clsTripReport& m)
{
    LoadSelImageSize(m.ThumbPageImage().get(), {Combo1[4], Text1[3], Text1[4], Check1[6], Check1[7]});
    LoadSelImageSize(m.PicPageImage().get(), {Combo1[5], Text1[5], Text1[6], Check1[8], Check1[9]});
    Step([&] { Check1[2]->setChecked(m.UseProjectTitle()); });
    // These members and the state of Check1[2] must be set before ShowTitleFields runs, as it
    // reads both to choose and fill the fields.
    msTripTitle = m.TripTile();
    msTripDestination = m.TripDestination();
    mdTripDate = m.TripDate();
    Step([&] { ShowTitleFields(); });
    Step([&] { Check1[3]->setChecked(m.TitleShow()); });
    Step([&] { SetYesNoValue(YNBuddy1[1], m.TitleBold()); });
    Step([&] { SetYesNoValue(YNBuddy1[2], m.UnderlineTitle()); });
    Step([&] { SetYesNoValue(YNBuddy1[3], m.ColonAfterTitle()); });
    Step([&] { SetComboByItemData(Combo1[1], m.TitleLocation(), true); });
    Step([&] { SetYesNoValue(YNBuddy1[4], m.ShowIndicatorArrow()); });
    Step([&] { Check1[4]->setChecked(m.DescShow()); });
    Step([&] { SetComboByItemData(Combo1[2], m.DescLocation(), true); });
    Step([&] { Text1[7]->setText(QString::number(m.ImagesPerPage())); });
    Step([&] { Check1[5]->setChecked(m.SinglePage()); });
    Step([&] { Text1[8]->setText(QString::number(m.FirstBackLinkRow())); });
    Step([&] { SetComboByItemData(Combo1[3], m.PicPageNavOption(), true); });
    Step([&] { Check1[1]->setChecked(m.UseTemplate()); });
    Step([&] { SetViewEnabled(m.UseTemplate()); });
    // Tells the hub the state that came with the model, because no click handler runs during a
    // load.
    if (auto* hub = Connection())
        hub->ViewEnabled(ViewType(), m.UseTemplate());
    setDirtyFlag(m.ImageIsDirty());
}

void ctlTripReport::SaveTo(clsTripReport& m)
{
    SaveSelImageSize(m.ThumbPageImage().get(), {Combo1[4], Text1[3], Text1[4], Check1[6], Check1[7]});
    SaveSelImageSize(m.PicPageImage().get(), {Combo1[5], Text1[5], Text1[6], Check1[8], Check1[9]});
    m.setUseProjectTitle(Check1[2]->isChecked());
    // Saved from the members because the fields may be showing the project's values at this
    // moment.
    m.setTripTile(msTripTitle);
    m.setTripDestination(msTripDestination);
    m.setTripDate(mdTripDate);
    Step([&] { m.setTitleShow(Check1[3]->isChecked()); });
    Step([&] { m.setTitleBold(YesNoValue(YNBuddy1[1])); });
    Step([&] { m.setUnderlineTitle(YesNoValue(YNBuddy1[2])); });
    Step([&] { m.setColonAfterTitle(YesNoValue(YNBuddy1[3])); });
    Step([&] { m.setTitleLocation(GetComboItemData(Combo1[1])); });
    Step([&] { m.setShowIndicatorArrow(YesNoValue(YNBuddy1[4])); });
    Step([&] { m.setDescShow(Check1[4]->isChecked()); });
    Step([&] { m.setDescLocation(GetComboItemData(Combo1[2])); });
    // A number that cannot be read leaves the model's value alone: " 12 " is trimmed and stored as
    // 12, while an empty box or "12a" changes nothing. The flag is set anew by each toInt call, so
    // both boxes can share it.
    bool ok = false;
    if (const int v = Text1[7]->text().trimmed().toInt(&ok); ok)
        m.setImagesPerPage(v);
    Step([&] { m.setSinglePage(Check1[5]->isChecked()); });
    if (const int v = Text1[8]->text().trimmed().toInt(&ok); ok)
        m.setFirstBackLinkRow(v);
    Step([&] { m.setPicPageNavOption(GetComboItemData(Combo1[3])); });
    Step([&] { m.setUseTemplate(Check1[1]->isChecked()); });
    m.setImageIsDirty(IsDirtyFlag());
}

void ctlTripReport::SetViewEnabled(bool on)
{
    EnableWholePage(on, Check1[1], ToggleButton1);
}

// Leaves a switched-off page alone, so that the single rules below do not enable fields on it
// again.
void ctlTripReport::UpdateControlStates()
{
    if (!Check1[1]->isChecked())
        return;
    auto both = [](QWidget* box, QLabel* label, bool on) {
        EnableControl(box, on);
        if (label)
            label->setEnabled(on);
    };
    // The fields, their labels and the spelling buttons are usable only for the trip's own text;
    // the project's values are shown but cannot be edited here.
    const bool own = !Check1[2]->isChecked();
    both(txtTitle, TextBoxLabel[1], own);
    both(txtDescription, TextBoxLabel[2], own);
    DatePicker1->setEnabled(own);
    DatePickerLabel->setEnabled(own);
    Command1[0]->setEnabled(own);
    Command1[1]->setEnabled(own);
    const bool title = Check1[3]->isChecked();
    for (int i = 1; i <= 4; ++i)
        both(YNBuddy1[i], YNBuddyLabel[i], title);
    both(Combo1[1], ComboBoxLabel[1], title);
    both(Combo1[2], ComboBoxLabel[2], Check1[4]->isChecked());
    // Works in reverse to the others: a ticked Single Page box disables the number of images per
    // page.
    both(Text1[7], TextBoxLabel[7], !Check1[5]->isChecked());
    // Scale box i belongs to check box i + 3, so Check1[6] controls Text1[3] and Check1[9]
    // controls Text1[6].
    for (int i = 3; i <= 6; ++i)
        both(Text1[i], TextBoxLabel[i], Check1[3 + i]->isChecked());
}

// Takes box numbers 3 to 8. The first three table entries are empty so that the box number can
// serve as the index directly, which means that a new box needs its entry at its own number.
bool ctlTripReport::CheckBox(int i, bool bGoto)
{
    static const std::array<NumberField, 9> fields = {{{},
                                                       {},
                                                       {},
                                                       {"Scale Width", 75, 10000, "pixels"},
                                                       {"Scale Height", 75, 10000, "pixels"},
                                                       {"Scale Width", 75, 10000, "pixels"},
                                                       {"Scale Height", 75, 10000, "pixels"},
                                                       {"Images per Page", 1, 32000, ""},
                                                       {"First Back Link Row", 0, 32000, ""}}};
    if (bGoto)
        GotoTarget(Text1[i]);
    return ValidateNumberBox(Text1[i], fields[i], kCaption, Connection());
}

// Clears the old target once, then stops at the first box that fails, so that this box is the last
// one named as target.
bool ctlTripReport::IsValid()
{
    GotoClear();
    for (int i = 3; i <= 8; ++i)
        if (!CheckBox(i, true))
            return false;
    return true;
}

bool ctlTripReport::ReadyToGenerate()
{
    // Judges the title saved in the model, not the text in the field, so edits must have gone
    // through SaveTo first. A title of blanks alone counts as missing, and using the project's
    // title passes without one.
    if (!m_model || !m_model->TripTile().trimmed().isEmpty() || m_model->UseProjectTitle())
        return true;
    GotoClear();
    GotoTarget(txtTitle);
    GotoNow();
    // Gives the jump to the title field a chance to be drawn before the message box blocks the
    // page.
    Ui().DoEvents();
    Ui().MsgBox(QStringLiteral("Please enter a trip report title."), vbOKOnly + vbExclamation, kCaption);
    // Set once the message is closed, so the user can type the title straight away.
    txtTitle->setFocus();
    GotoRestore();
    return false;
}

// Checks field 1, the title, or field 2, the description. Corrected text is put into the widget,
// whose change handler then updates the trip's own member and reports the edit.
void ctlTripReport::SpellCheckField(int iField)
{
    picFocus()->setFocus();
    bool changed = false;
    const QString text = iField == 1 ? txtTitle->text() : DescriptionText();
    bool custDict = false;
    std::unique_ptr<abiSpellCheck> spell;
    // Blank text needs no check. The busy flag stops a second run from starting while the first
    // one's dialog is open and still lets events through.
    if (!text.trimmed().isEmpty() && !mbSpellBusy)
        spell = NewSpellCheck(custDict);
    if (spell) {
        mbSpellBusy = true;
        BusyPointer busy;
        try {
            const auto& options = clsOptions::instance();
            {
                // The hourglass is meant for the checking, not for the dialog, so the normal
                // pointer returns each time the dialog is shown and the hourglass comes back after
                // it.
                spell->BeforeShowDialog = [] { Ui().SetMousePointer(vbDefault); };
                spell->AfterShowDialog = [] { Ui().SetMousePointer(vbHourglass); };
                spell->setCustDictAvail(custDict);
                spell->InitClass();
                QString newText;
                bool failed = false;
                try {
                    changed = spell->SpellCheck(
                        text, newText, nullptr, options.SpellIgnoreAllCaps(), options.SpellWordsWithNumbers(),
                        options.SpellIgnoreInternetAndFileAddresses(), true, iField, QString(), 0);
                } catch (...) {
                    // What was corrected before the failure is kept.
                    changed = !newText.isEmpty() && newText != text;
                    failed = true;
                    if (changed) {
                        if (iField == 1)
                            txtTitle->setText(newText);
                        else
                            txtDescription->setPlainText(toWidgetText(newText));
                    }
                    // Passes the error on to the outer handler, which reports it once the partial
                    // corrections are in the field.
                    throw;
                }
                if (changed && !failed) {
                    if (iField == 1) {
                        txtTitle->setText(newText);
                        txtTitle->setFocus();
                    } else {
                        txtDescription->setPlainText(toWidgetText(newText));
                        txtDescription->setFocus();
                    }
                }
            }
        } catch (const std::exception& e) {
            // The BusyPointer object lives until the end of the enclosing block, so the normal
            // pointer has to be set by hand before the error is shown.
            Ui().SetMousePointer(vbDefault);
            ShowSpellCheckError(e);
        }
        mbSpellBusy = false;
    }
    if (!changed)
        Changed();
}

QString ctlTripReport::ViewCaption() const
{
    return kCaption;
}
