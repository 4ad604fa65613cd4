/*
 * Edits the slide show options as check boxes, yes/no boxes, lists and number fields, and moves
 * their values to and from a clsSlideShow. The constructor builds the controls and the grid,
 * LoadFrom fills them from a model, and SaveTo writes them back. Transitions travel apart from the
 * other fields: LoadData and SetDefaults copy them into m_transitions, the dialog edits that copy,
 * and SaveTo puts its entries into the model. IsValid checks the space reserved for text, while
 * ReadyToGenerate checks that browser transitions, if switched on, have at least one entry.
 */
#include "app/views/ctlSlideShow.h"

#include "app/controls/BuddyBox.h"
#include "app/shell/modProgramFolders.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modViewFields.h"
#include "app/views/frmTransitions.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsSelImageSize.h"
#include "model/clsTransitions.h"
#include "platform/core/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Shared by the view caption, the defaults menu, the number check and the message box, so a change
// here reaches all four.
const QString kCaption = QStringLiteral("Slide Show");

} // namespace

ctlSlideShow::ctlSlideShow(QWidget* parent) : SettingViewOf<clsSlideShow>(parent)
{
    // Building the page fills lists and sets selections. The guard marks the page as loading until
    // the constructor ends, so that this does not count as an edit.
    LoadingScope guard(*this);
    auto* grid = NewPageGrid();
    const QStringList checks = {QString(), QStringLiteral("Slide Show:"), QStringLiteral("Show Title:"),
                                QStringLiteral("Show Description:")};
    for (int i = 1; i <= 3; ++i) {
        Check1[i] = NewCheckBox(checks[i], QStringLiteral("Check1_%1").arg(i), i == 1);
    }
    MakeBold(Check1[1]);
    setTitleSetter([this](const QString& s) { Check1[1]->setText(s); });
    ToggleButton1 = NewDefaultsButton();

    const std::array<const char*, 10> yn = {"",
                                            "Bold Title:",
                                            "Underline Title:",
                                            "Colon After Title:",
                                            "Show Title in List:",
                                            "Show Filename in List:",
                                            "Show Border Around Text:",
                                            "",
                                            "",
                                            "Use Browser Transitions:"};
    // Slots 0, 7 and 8 stay null in both arrays, so a loop over them must list its indexes, as
    // here, or stay within 1 to 6.
    for (int i : {1, 2, 3, 4, 5, 6, 9}) {
        YNBuddy1[i] = new BuddyBox(this, QStringLiteral("YNBuddy1_%1").arg(i));
        YNBuddyLabel[i] = new QLabel(QString::fromLatin1(yn[i]), this);
        SetupYesNoBox(YNBuddy1[i]);
    }
    const QStringList combos = {QStringLiteral("Lock Options:"), QStringLiteral("Desc Location:"),
                                QStringLiteral("Slide Show Page Image:"), QStringLiteral("Picture Page Image:")};
    for (int i = 0; i <= 3; ++i) {
        Combo1[i] = NewListField(QStringLiteral("Combo1_%1").arg(i), combos[i], ComboBoxLabel[i]);
    }
    // The number after each text is what the model stores, and it need not match the position:
    // here position 0 carries 1 and position 1 carries 2. Loading and saving go by this number, so
    // entries can be reordered freely, but renumbering them changes the meaning of values already
    // in a model.
    Combo1[1]->addItem(QStringLiteral("Same Line as Title"), 1);
    Combo1[1]->addItem(QStringLiteral("Line Below Title"), 2);
    Combo1[1]->setCurrentIndex(0);
    Combo1[0]->addItem(QStringLiteral("No Locking"), 0);
    Combo1[0]->addItem(QStringLiteral("View Locking"), 1);
    Combo1[0]->addItem(QStringLiteral("View and Zoom Locking"), 2);
    Combo1[0]->setCurrentIndex(2);
    FillImageSizeCombo(Combo1[2], 2);
    FillImageSizeCombo(Combo1[3], 1);

    Label1 = new QLabel(QStringLiteral("Other Slide Show Options:"), this);
    bubUpDown1 = new BuddyBox(this, QStringLiteral("bubUpDown1_1"));
    bubUpDownLabel = new QLabel(QStringLiteral("Slide Show Interval:"), this);
    SetupNumberBuddy(bubUpDown1, 0, 300);
    FocusSinkOnClick(bubUpDownLabel);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1_1"));
    TextBoxLabel = new QLabel(QStringLiteral("Space Reserved for Text:"), this);
    // The check tied to the box passes false and so names no go-to target; IsValid runs the same
    // range check with one.
    SetupNumberBox(Text1, 0, [this](QLineEdit*) { return CheckSpace(false); });
    FocusSinkOnClick(TextBoxLabel);
    cmdTransitions = new QToolButton(this);
    cmdTransitions->setText(QStringLiteral("..."));
    cmdTransitions->setToolTip(QStringLiteral("Edit Transitions"));

    int row = 0;
    // AddGridRow moves row on, so the order of the calls below is the order on screen, whatever
    // the array indexes are.
    auto addRow = [&](QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) { AddGridRow(grid, row, a, b, c); };
    addRow(Check1[1], nullptr, ToggleButton1);
    addRow(Check1[2]);
    for (int i = 1; i <= 3; ++i)
        addRow(YNBuddyLabel[i], YNBuddy1[i]);
    addRow(Check1[3]);
    addRow(ComboBoxLabel[1], Combo1[1]);
    addRow(Label1);
    addRow(bubUpDownLabel, bubUpDown1);
    addRow(TextBoxLabel, Text1);
    addRow(YNBuddyLabel[6], YNBuddy1[6]);
    addRow(YNBuddyLabel[4], YNBuddy1[4]);
    addRow(YNBuddyLabel[5], YNBuddy1[5]);
    addRow(ComboBoxLabel[0], Combo1[0]);
    addRow(YNBuddyLabel[9], YNBuddy1[9], cmdTransitions);
    addRow(ComboBoxLabel[2], Combo1[2]);
    addRow(ComboBoxLabel[3], Combo1[3]);
    // By now row is past the last filled row. Giving it the stretch lets it take the spare height,
    // which keeps the fields together at the top.
    grid->setRowStretch(row, 1);

    connect(cmdTransitions, &QToolButton::clicked, this, &ctlSlideShow::EditTransitions);
    connect(ToggleButton1, &ToggleButton::Click, this,
            [this] { RunDefaultsMenu(ToggleButton1, kCaption, QStringLiteral("'Slide Show Format'")); });
    setViewType(0);
}

// The base class load runs first because the transitions are then taken from m_model. Without a
// model the page keeps the list it had.
void ctlSlideShow::LoadData(const ViewModel& model)
{
    SettingViewOf<clsSlideShow>::LoadData(model);
    if (m_model)
        LoadTransitions(m_model->clsTransitions());
}

// Fills the page from the given model and reports a change, so the new values count as an edit. A
// variant of another type or a null pointer leaves the page as it is. With bResetTransitions
// false, m_transitions is not touched.
void ctlSlideShow::SetDefaults(const ViewModel& model, bool bResetTransitions)
{
    auto* p = std::get_if<std::shared_ptr<clsSlideShow>>(&model);
    if (!p || !*p)
        return;
    Fill(**p);
    if (bResetTransitions)
        LoadTransitions((*p)->clsTransitions());
    Changed();
}

void ctlSlideShow::ResetToDefaults(bool bUser)
{
    std::shared_ptr<clsSlideShow> fresh;
    {
        // The scope covers the making of the model and nothing more; it has ended by the time the
        // page is filled.
        ScopedOriginalDefaults original(!bUser);
        fresh = FreshModel();
    }
    // False keeps the current transition list, so a reset of the options does not discard the
    // transitions chosen in the dialog.
    if (fresh)
        SetDefaults(ViewModel(fresh), false);
}

// Copies name and Tran value of each entry into a new list, so edits made in the dialog stay out
// of the model until SaveTo runs. A null argument gives an empty list, not a null one, and so
// still lets EditTransitions open its dialog.
void ctlSlideShow::LoadTransitions(const std::shared_ptr<clsTransitions>& cTransitions)
{
    auto list = std::make_shared<clsTransitions>();
    list->Clear();
    if (cTransitions)
        for (const auto& t : *cTransitions)
            list->Add(t->Name(), t->Tran());
    m_transitions = list;
}

void ctlSlideShow::LoadFrom(clsSlideShow& m)
{
    Step([&] { SetComboByItemData(Combo1[1], m.DescLocation(), true); });
    Step([&] { SetYesNoValue(YNBuddy1[1], m.BoldTitle()); });
    Step([&] { SetYesNoValue(YNBuddy1[2], m.UnderlineTitle()); });
    Step([&] { SetYesNoValue(YNBuddy1[3], m.ColonAfterTitle()); });
    Step([&] { Check1[2]->setChecked(m.ShowTitle()); });
    Step([&] { Check1[3]->setChecked(m.ShowDesc()); });
    Step([&] { SetYesNoValue(YNBuddy1[4], m.AddTitleToList()); });
    Step([&] { SetYesNoValue(YNBuddy1[5], m.AddFilenameToList()); });
    Step([&] { SetYesNoValue(YNBuddy1[6], m.DrawTextBox()); });
    Step([&] { SetComboByItemData(Combo1[0], m.LockOption(), true); });
    Step([&] { SetYesNoValue(YNBuddy1[9], m.UseTransitions()); });
    Step([&] { Text1->setText(m.SpaceReservedForText()); });
    Step([&] { bubUpDown1->SetText(m.Interval(), false); });
    // The model may have no image object; the list then keeps its selection, and SaveTo skips the
    // value in the same way.
    Step([&] {
        if (m.ThumbPageImage())
            SetComboByItemData(Combo1[2], m.ThumbPageImage()->ImageSizeIdx(), true);
    });
    Step([&] {
        if (m.PicPageImage())
            SetComboByItemData(Combo1[3], m.PicPageImage()->ImageSizeIdx(), true);
    });
    Step([&] { Check1[1]->setChecked(m.UseTemplate()); });
    Step([&] { SetViewEnabled(m.UseTemplate()); });
    // A load can change the on/off state without a click, so the hub is told here too. A page
    // without a hub still loads.
    if (auto* hub = Connection())
        hub->ViewEnabled(ViewType(), m.UseTemplate());
    // Read from m_model, not from m: when the page is filled from another model, such as a set of
    // defaults, the flag still follows the page's own. No model counts as not dirty.
    setDirtyFlag(m_model ? m_model->ImageIsDirty() : false);
}

void ctlSlideShow::SaveTo(clsSlideShow& m)
{
    // Refills the model's own list object, so whoever else holds it sees the new entries; one is
    // made only if the model has none. Clearing before copying needs target and m_transitions to
    // be separate lists, which LoadTransitions ensures. With one shared list, the entries would be
    // gone before the loop began.
    Step([&] {
        auto target = m.clsTransitions();
        if (!target) {
            target = std::make_shared<clsTransitions>();
            m.setclsTransitions(target);
        }
        target->Clear();
        if (m_transitions)
            for (const auto& t : *m_transitions)
                target->Add(t->Name(), t->Tran());
    });
    Step([&] { m.setDescLocation(GetComboItemData(Combo1[1])); });
    Step([&] { m.setLockOption(GetComboItemData(Combo1[0])); });
    Step([&] { m.setBoldTitle(YesNoValue(YNBuddy1[1])); });
    Step([&] { m.setUnderlineTitle(YesNoValue(YNBuddy1[2])); });
    Step([&] { m.setColonAfterTitle(YesNoValue(YNBuddy1[3])); });
    Step([&] { m.setAddTitleToList(YesNoValue(YNBuddy1[4])); });
    Step([&] { m.setAddFilenameToList(YesNoValue(YNBuddy1[5])); });
    Step([&] { m.setDrawTextBox(YesNoValue(YNBuddy1[6])); });
    Step([&] { m.setUseTransitions(YesNoValue(YNBuddy1[9])); });
    Step([&] { m.setShowTitle(Check1[2]->isChecked()); });
    Step([&] { m.setShowDesc(Check1[3]->isChecked()); });
    Step([&] { m.setSpaceReservedForText(Text1->text()); });
    Step([&] { m.setInterval(bubUpDown1->Text()); });
    Step([&] {
        if (m.ThumbPageImage())
            m.ThumbPageImage()->setImageSizeIdx(GetComboItemData(Combo1[2]));
    });
    Step([&] {
        if (m.PicPageImage())
            m.PicPageImage()->setImageSizeIdx(GetComboItemData(Combo1[3]));
    });
    Step([&] { m.setUseTemplate(Check1[1]->isChecked()); });
    m.setImageIsDirty(IsDirtyFlag());
}

std::shared_ptr<clsSlideShow> ctlSlideShow::FreshModel()
{
    return std::make_shared<clsSlideShow>();
}

void ctlSlideShow::SetViewEnabled(bool on)
{
    EnableWholePage(on, Check1[1], ToggleButton1);
}

// Does nothing while the page is off; otherwise a ticked Show Title box would enable its three
// style fields again on a disabled page.
void ctlSlideShow::UpdateControlStates()
{
    if (!Check1[1]->isChecked())
        return;
    for (int i = 1; i <= 3; ++i) {
        EnableControl(YNBuddy1[i], Check1[2]->isChecked());
        YNBuddyLabel[i]->setEnabled(Check1[2]->isChecked());
    }
    EnableControl(Combo1[1], Check1[3]->isChecked());
    ComboBoxLabel[1]->setEnabled(Check1[3]->isChecked());
}

// The old target is cleared in both modes, but the box becomes the new one only with bGoto.
bool ctlSlideShow::CheckSpace(bool bGoto)
{
    GotoClear();
    if (bGoto)
        GotoTarget(Text1);
    return ValidateNumberBox(Text1, {"Space Reserved for Text", 0, 32000, "pixels"}, kCaption, Connection());
}

bool ctlSlideShow::IsValid()
{
    return CheckSpace(true);
}

bool ctlSlideShow::ReadyToGenerate()
{
    // A null list counts as empty, so with the option at Yes it leads to the message just as a
    // list without entries does.
    if (!YesNoValue(YNBuddy1[9]) || (m_transitions && m_transitions->Count() > 0))
        return true;
    GotoClear();
    GotoTarget(YNBuddy1[9]);
    if (auto* hub = Connection(); hub && hub->GotoCtlIsReady())
        GotoNow();
    // Lets pending events run, so that the jump to the field can be drawn before the message box
    // blocks the page.
    Ui().DoEvents();
    Ui().MsgBox(
        QStringLiteral("At least one transition must be selected when the 'Use Browser Transitions' option is "
                       "set to 'Yes'.\r\n\r\nEither set 'Use Browser Transition' to 'No', or use the Transitions "
                       "Dialog to add one or more transitions.\r\n(To avoid this problem in the future, save at "
                       "least one transition as the default.)"),
        vbOKOnly + vbExclamation + vbMsgBoxHelpButton, kCaption, GetHelpFilePath(), 5016);
    GotoRestore();
    return false;
}

// The dialog works on m_transitions itself, so its changes are in the page's copy at once and
// reach the model with the next SaveTo.
void ctlSlideShow::EditTransitions()
{
    picFocus()->setFocus();
    if (!m_transitions)
        return;
    // Declared outside the block because the dialog is destroyed at its end, before the hub hears
    // that it closed, while the result is still needed afterwards.
    bool dirty = false;
    {
        frmTransitions dlg(window());
        dlg.setclsTransitions(m_transitions);
        bool result = false;
        dlg.ShowForm(result);
        dirty = dlg.ProjectIsDirty();
    }
    if (auto* hub = Connection())
        hub->TransitionsDlgClosed();
    Ui().DoEvents();
    if (dirty)
        Changed();
}

QString ctlSlideShow::ViewCaption() const
{
    return kCaption;
}
