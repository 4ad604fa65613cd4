/*
 * Shows the project's build options and carries them between the controls and a project.
 * LoadFromProject and WriteToProject are the two directions, and loading, saving, taking defaults
 * and resetting all go through them. A change by the user ends in OptionsChanged, which sets the
 * dependent controls, saves in direct save mode and tells the hub. m_busy blocks that path while
 * code fills the controls. The "Defaults" button opens a menu through the hub and acts on the
 * number that comes back.
 */
#include "app/build/ctlGenerateOptions.h"

#include "app/build/modBuildLayout.h"
#include "app/build/modBuildOutputs.h"
#include "app/controls/BuddyBox.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modViewFields.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsProject.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

const QString kCaption = QStringLiteral("Build Options");

} // namespace

ctlGenerateOptions::ctlGenerateOptions(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctlGenerateOptions"));
    m_busy = true;
    Label1 = new QLabel(QStringLiteral("Build Options:"), this);
    ToggleButton1 = new ToggleButton(this);
    ToggleButton1->setCaption(QStringLiteral("Defaults"));

    // The number is the place in Check1, by which the loading, saving and enabling code finds the
    // box. It does not give the position on the page.
    auto check = [this](int i, const QString& caption) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(QStringLiteral("Check1_%1").arg(i));
        Check1[size_t(i)] = box;
    };
    auto combo = [this](int i, const QString& label) {
        auto* cmb = new QComboBox(this);
        cmb->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        Combo1[size_t(i)] = cmb;
        // The list's name for what reads the window; never shown.
        ComboBoxLabel[size_t(i)] = new QLabel(label, this);
        ComboBoxLabel[size_t(i)]->hide();
    };
    // The controls are made in the order they stand on the page, with 9 between 6 and 7, because
    // Qt moves the Tab key through widgets in the order of their creation.
    check(1, QStringLiteral("Delete Unused Output Images && Formats"));
    check(2, QStringLiteral("Convert All Images to JPEG"));
    check(3, QStringLiteral("Copy Project File to Output Folder"));
    check(4, QStringLiteral("Copy ReadMe File to Output Folder"));
    check(5, QStringLiteral("Copy AutoRun Files to Output Folder"));
    combo(1, QStringLiteral("Hidden Auto Run Target:"));
    check(6, QStringLiteral("Limit Image Resizing to Specified Percent"));
    bubUpDown1 = new BuddyBox(this);
    bubUpDown1->setObjectName(QStringLiteral("bubUpDown1_1"));
    bubUpDownLabel = new QLabel(QStringLiteral("%"), this);
    check(9, QStringLiteral("Auto Rename Image Files"));
    bubFileName1 = new BuddyBox(this);
    bubFileName1->setObjectName(QStringLiteral("bubFileName1_1"));
    check(7, QStringLiteral("Over-Ride Title Capitalization"));
    combo(2, QStringLiteral("Hidden Title Cap Options:"));
    check(8, QStringLiteral("Leave Existing Capitals \"As Is\""));
    // Outside the page: it only takes the focus.
    picFocus = new QWidget(this);
    // Takes the focus from code only, never by Tab: the keyboard never lands on nothing.
    picFocus->setFocusPolicy(Qt::ClickFocus);
    picFocus->setGeometry(-10, -10, 1, 1);
    LayOut();
    // Cleared before InitControls, which returns at once while the flag is set and would leave
    // both lists empty.
    m_busy = false;
    InitControls();

    // Box 9 is left out: it has a handler of its own below.
    for (int i = 1; i <= 8; ++i)
        connect(Check1[size_t(i)], &QCheckBox::clicked, this, [this] { OptionsChanged(); });
    // activated comes only when the user picks an entry, so selecting one by code while loading
    // does not count as a change.
    for (int i = 1; i <= 2; ++i)
        connect(Combo1[size_t(i)], qOverload<int>(&QComboBox::activated), this, [this] { OptionsChanged(); });
    connect(bubUpDown1, &BuddyBox::UpDownChangeByMouse, this, [this] { OptionsChanged(); });
    // Text that code puts into the box is passed over; otherwise showing a project's value would
    // be reported as an edit of it.
    connect(bubUpDown1, &BuddyBox::Change, this, [this](const QString&, bool bySetByCode) {
        if (!bySetByCode)
            OptionsChanged();
    });
    // Only switches the name box. This mark is not among the values WriteToProject stores, so
    // neither a save nor a report to the hub follows.
    connect(Check1[9], &QCheckBox::clicked, this, [this] { EnableControl(bubFileName1, GetCheckValue(Check1[9])); });
    connect(bubFileName1, &BuddyBox::Click, this, [this](int32_t&) {
        if (bubFileName1->isEnabled())
            Ui().MsgBox(QStringLiteral("Auto Image Renaming will be implemented in the next version."), vbInformation,
                        QStringLiteral("Generate Options"));
    });
    connect(ToggleButton1, &ToggleButton::Click, this, &ctlGenerateOptions::RunDefaults);
    // Brings the dependent controls in line with the boxes before a project has been loaded.
    UpdateEnabledStates();
}

ctlGenerateOptions::~ctlGenerateOptions() = default;

void ctlGenerateOptions::InitControls()
{
    if (m_busy)
        return;
    m_busy = true;
    IgnoreErrors([&] {
        SetupBuddyBox(bubFileName1, 2, 0, 0);
        bubFileName1->SetText(QStringLiteral("No Name Selected"), false);
    });
    IgnoreErrors([&] { SetupBuddyBox(bubUpDown1, 1, 100, 1000); });
    // Emptied before filling, so that another call would not double the entries.
    Combo1[1]->clear();
    const char* targets[] = {"AutoRunTarget: Home-Page",     "AutoRunTarget: Slide-Show",
                             "AutoRunTarget: Trip-Report",   "AutoRunTarget: HiRes-Gallery",
                             "AutoRunTarget: MeRes-Gallery", "AutoRunTarget: LoRes-Gallery",
                             "AutoRunTarget: Project Index"};
    // The entry's position is also the number stored as the project's target: "AutoRunTarget:
    // Trip-Report" is 2. An entry put in the middle would change what the numbers in existing
    // projects mean, so the order must stay.
    for (int i = 0; i < 7; ++i)
        Combo1[1]->addItem(QString::fromLatin1(targets[i]), i);
    Combo1[2]->clear();
    // These entries carry the value of their constant, so their order in the list can change
    // without changing what is stored.
    Combo1[2]->addItem(QStringLiteral("Capitalize First Word"), int(CapitalizeFirstWord));
    Combo1[2]->addItem(QStringLiteral("Capitalize Each Word"), int(CapitalizeEachWord));
    Combo1[2]->addItem(QStringLiteral("Capitalize All Letters"), int(CapitalizeAllLetters));
    Combo1[2]->addItem(QStringLiteral("Capitalize None"), int(CapitalizeNone));
    m_busy = false;
}

void ctlGenerateOptions::OptionsChanged()
{
    // Reports that come while the controls are being filled end here; without this a half-loaded
    // page could be written back to the project.
    if (m_busy)
        return;
    UpdateEnabledStates();
    // Comes before the hub is told, so that a listener that reads the project finds the new values
    // there.
    if (m_directSave)
        SaveData();
    if (m_hub)
        IgnoreErrors([&] { m_hub->DataChanged(); });
    UpdateView();
}

void ctlGenerateOptions::UpdateEnabledStates()
{
    // Each group follows the box that governs it: 5 the target list, 6 the percent box, 7 the
    // capitals list and box 8, and 9 the name box. The groups are wrapped separately, so that one
    // that fails leaves the others right.
    IgnoreErrors([&] {
        EnableControl(Combo1[1], GetCheckValue(Check1[5]));
        ComboBoxLabel[1]->setEnabled(GetCheckValue(Check1[5]));
    });
    IgnoreErrors([&] {
        EnableControl(bubUpDown1, GetCheckValue(Check1[6]));
        bubUpDownLabel->setEnabled(GetCheckValue(Check1[6]));
    });
    IgnoreErrors([&] {
        EnableControl(Combo1[2], GetCheckValue(Check1[7]));
        ComboBoxLabel[2]->setEnabled(GetCheckValue(Check1[7]));
    });
    // Box 8 is only disabled and keeps its mark, which WriteToProject stores even while box 7 is
    // off.
    IgnoreErrors([&] { Check1[8]->setEnabled(GetCheckValue(Check1[7])); });
    IgnoreErrors([&] { EnableControl(bubFileName1, GetCheckValue(Check1[9])); });
}

void ctlGenerateOptions::SaveData()
{
    if (!m_busy && m_project)
        WriteToProject(*m_project);
}

void ctlGenerateOptions::GetCurrentSettings(clsProject& project)
{
    // Writes into the caller's project, which need not be the loaded one, and does so whatever
    // m_busy or the save mode says.
    WriteToProject(project);
}

void ctlGenerateOptions::SetDefaults(clsProject& project)
{
    // The given project serves only as the source of the values; m_project stays the loaded one.
    // OptionsChanged then treats them like the user's own input, so in direct save mode they reach
    // m_project, and otherwise they wait in the controls.
    LoadFromProject(project);
    OptionsChanged();
}

void ctlGenerateOptions::LoadData(std::shared_ptr<clsProject>& project)
{
    // Kept even when null. The controls then keep what they showed, and SaveData has nothing to
    // write to.
    m_project = project;
    if (project)
        LoadFromProject(*project);
}

void ctlGenerateOptions::WriteToProject(clsProject& p)
{
    // Every value has a wrapper of its own, so that a setter that refuses its value does not keep
    // the later ones from being written.
    IgnoreErrors([&] { p.setDeleteUnusedOutput(GetCheckValue(Check1[1])); });
    IgnoreErrors([&] { p.setConvertToJpg(GetCheckValue(Check1[2])); });
    IgnoreErrors([&] { p.setCopyProjectFilesToOutFolder(GetCheckValue(Check1[3])); });
    IgnoreErrors([&] { p.setWriteReadMeTextToProjectOutFolder(GetCheckValue(Check1[4])); });
    IgnoreErrors([&] { p.setWriteAutoRunInfToProjectOutFolder(GetCheckValue(Check1[5])); });
    IgnoreErrors([&] { p.setAutoRunTarget(GetComboItemData(Combo1[1])); });
    IgnoreErrors([&] { p.setLimitScaling(GetCheckValue(Check1[6])); });
    IgnoreErrors([&] {
        bool ok = false;
        // The box shows percent while the project holds a factor: "115" is stored as 1.15. Text
        // that is empty or no number leaves ok False, and the project keeps its former limit.
        const double percent = bubUpDown1->Text().trimmed().toDouble(&ok);
        if (ok)
            p.setScalingLimitPercent(percent / 100.0);
    });
    IgnoreErrors([&] { p.setOverRideTitleCaps(GetCheckValue(Check1[7])); });
    IgnoreErrors([&] { p.setTitleCaps(GetComboItemData(Combo1[2])); });
    IgnoreErrors([&] { p.setLeaveExistingCaps(GetCheckValue(Check1[8])); });
}

void ctlGenerateOptions::LoadFromProject(clsProject& p)
{
    if (m_busy)
        return;
    // Stays set until all values are in and the view is updated, so that no report from a control
    // saves the page in between.
    m_busy = true;
    IgnoreErrors([&] { SetCheckValue(Check1[1], p.DeleteUnusedOutput()); });
    IgnoreErrors([&] { SetCheckValue(Check1[2], p.ConvertToJpg()); });
    IgnoreErrors([&] { SetCheckValue(Check1[3], p.CopyProjectFilesToOutFolder()); });
    IgnoreErrors([&] { SetCheckValue(Check1[4], p.WriteReadMeTextToProjectOutFolder()); });
    IgnoreErrors([&] { SetCheckValue(Check1[5], p.WriteAutoRunInfToProjectOutFolder()); });
    IgnoreErrors([&] { SetComboByItemData(Combo1[1], p.AutoRunTarget(), true); });
    IgnoreErrors([&] { SetCheckValue(Check1[6], p.LimitScaling()); });
    // A whole number: 1.15 × 100 is a hair below 115 in binary.
    IgnoreErrors([&] { bubUpDown1->SetText(QString::number(std::lround(p.ScalingLimitPercent() * 100.0)), false); });
    IgnoreErrors([&] { SetCheckValue(Check1[7], p.OverRideTitleCaps()); });
    IgnoreErrors([&] { SetComboByItemData(Combo1[2], p.TitleCaps(), true); });
    IgnoreErrors([&] { SetCheckValue(Check1[8], p.LeaveExistingCaps()); });
    // Needed here because setting the marks by code does not run OptionsChanged, which would
    // otherwise do it.
    UpdateEnabledStates();
    UpdateView();
    m_busy = false;
}

void ctlGenerateOptions::RunDefaults()
{
    try {
        // Stays 0 when there is no hub or the menu sets nothing, and 0 falls through to the
        // default case, which does nothing.
        int32_t choice = 0;
        // The control helpers measure in twips and mapToGlobal takes pixels, so the button's
        // bottom right corner is converted first. At 15 twips per pixel, a left of 3000 and a
        // width of 1200 give x = 280.
        const int x =
            int(std::lround((ctl::Left(*ToggleButton1) + ctl::Width(*ToggleButton1)) / double(ctl::kTwipsPerPixel)));
        const int y =
            int(std::lround((ctl::Top(*ToggleButton1) + ctl::Height(*ToggleButton1)) / double(ctl::kTwipsPerPixel)));
        const QPoint screen = mapToGlobal(QPoint(x, y));
        if (m_hub)
            m_hub->ShowDefaultsMenu(screen.x(), screen.y(), choice);
        // The button stays down while the menu is open and is released before the choice is
        // carried out, so it is already up when a question appears.
        ToggleButton1->setValue(false);
        switch (choice) {
        case 1: SaveAsUserDefaults(); break;
        case 2: ResetToDefaults(true); break;
        case 3: ResetToDefaults(false); break;
        default: break;
        }
    } catch (const std::exception& e) {
        // An error that carries a number is shown with its own description and number, any other
        // exception with its plain text and 0.
        const auto* ne = dynamic_cast<const NumberedError*>(&e);
        Ui().MsgBox((ne ? ne->Description() : QString::fromUtf8(e.what())) + QStringLiteral(" -- (") +
                        QString::number(ne ? ne->Number() : 0) + QStringLiteral(")"),
                    vbExclamation, QStringLiteral("Defaults"));
    }
}

void ctlGenerateOptions::SaveAsUserDefaults()
{
    if (Ui().MsgBox(QStringLiteral("Are you sure you want to save the current 'Build Options' as [User] Defaults?"),
                    vbYesNo + vbExclamation, kCaption) == vbNo)
        return;
    // The options go into a new project, and that one is saved as the defaults. So what this page
    // does not cover comes from a new project and not from the open one, which stays unchanged.
    clsProject fresh;
    WriteToProject(fresh);
    fresh.SaveAsDefaults();
}

void ctlGenerateOptions::ResetToDefaults(bool bUser)
{
    // Without a project in the answer nothing is changed.
    if (const auto fresh = AskForDefaultsProject(
            QStringLiteral("Are you sure you want to reset the 'Build Options' to @ Defaults?"), bUser, kCaption))
        SetDefaults(*fresh);
}

void ctlGenerateOptions::LayOut()
{
    // One column: each list and box under the check box that switches it, in line with
    // the check box's caption; "Defaults" at the right of the page's title. The page keeps
    // the size its controls need at the font.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto* title = new QHBoxLayout;
    title->addWidget(Label1);
    title->addStretch(1);
    title->addWidget(ToggleButton1);
    column->addLayout(title);
    // The width of the check mark plus the gap behind it is where a caption begins. If the style
    // gives 13 and 6, the dependent fields start 19 pixels in.
    const int indent =
        style()->pixelMetric(QStyle::PM_IndicatorWidth) + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    // Adds an indented row. With stretch the first field takes the free width, as the lists do;
    // without it the fields keep their size and the blank at the end takes the rest, so "%" stays
    // close to its number.
    auto under = [&](std::initializer_list<QWidget*> fields, bool stretch) {
        auto* row = new QHBoxLayout;
        row->addSpacing(indent);
        for (QWidget* f : fields)
            row->addWidget(f, stretch && f == *fields.begin() ? 1 : 0);
        if (!stretch)
            row->addStretch(1);
        column->addLayout(row);
    };
    for (int i : {1, 2, 3, 4, 5})
        column->addWidget(Check1[size_t(i)]);
    under({Combo1[1]}, true);
    column->addWidget(Check1[6]);
    under({bubUpDown1, bubUpDownLabel}, false);
    column->addWidget(Check1[9]);
    under({bubFileName1}, true);
    column->addWidget(Check1[7]);
    under({Combo1[2]}, true);
    column->addWidget(Check1[8]);
    column->addStretch(1);
    // Called once all controls exist and the layout is in place; changeEvent repeats it later.
    FitToFont();
}

void ctlGenerateOptions::FitToFont()
{
    // The controls that have no size of their own: "Defaults" as a button with its caption,
    // the boxes as high as a text box, the number box wide enough for "1000" and its arrows.
    ToggleButton1->setFixedSize(buildlayout::CaptionButtonSize(*ToggleButton1, ToggleButton1->Caption()));
    const int field = buildlayout::FieldHeight(*this);
    const QFontMetrics fm = fontMetrics();
    // The larger of a fixed least width and the room for five digits, the arrows and a margin. If
    // 1200 twips are 80 pixels, digits of 35 and arrows of 17 need 35 + 17 + 8 = 60, and 80 is
    // taken; digits of 70 need 95, and the box grows to that.
    bubUpDown1->setFixedSize(
        std::max(ctl::TwipsToPixelsRounded(1200),
                 fm.horizontalAdvance(QStringLiteral("00000")) + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8),
        field);
    bubFileName1->setFixedHeight(field);
    // Only a least width, so the box can still fill its row; the text it starts with fits, with
    // two field heights to spare.
    bubFileName1->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("No Name Selected")) + 2 * field);
}

void ctlGenerateOptions::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The layout is created after all the controls, so the test for it keeps an early event from
    // reaching controls that do not exist yet. The sizes are fixed numbers taken from the font and
    // style and would otherwise stay at the old ones.
    if ((e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) && layout())
        FitToFont();
}
