#include "app/build/ctlGenerateOptions.h"

#include "app/build/modBuildOutputs.h"
#include "app/controls/BuddyBox.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modViewFields.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsProject.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <cmath>
#include <exception>

namespace {

const QString kCaption = QStringLiteral("Build Options");
// The fields are as wide as the page less a small margin (the captions need the room).
constexpr int32_t kFieldWidth = ctlGenerateOptions::kWidthTwips - 75;

} // namespace

ctlGenerateOptions::ctlGenerateOptions(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctlGenerateOptions"));
    m_busy = true;
    Label1 = new QLabel(QStringLiteral("Build Options:"), this);
    ctl::Move(*Label1, 0, 60, 2400, 255);
    ToggleButton1 = new ToggleButton(this);
    ToggleButton1->setCaption(QStringLiteral("Defaults"));
    ctl::Move(*ToggleButton1, kWidthTwips - 810, 15, 795, 270);

    auto check = [this](int i, const QString& caption, int32_t top) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(QStringLiteral("Check1_%1").arg(i));
        ctl::Move(*box, 0, top, kFieldWidth, 255);
        Check1[size_t(i)] = box;
    };
    auto combo = [this](int i, int32_t top, const QString& label, int32_t labelLeft) {
        auto* cmb = new QComboBox(this);
        cmb->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        ctl::Move(*cmb, 240, top, kFieldWidth - 240, 315);
        Combo1[size_t(i)] = cmb;
        ComboBoxLabel[size_t(i)] = new QLabel(label, this);
        ctl::Move(*ComboBoxLabel[size_t(i)], labelLeft, top, 1800, 255);
    };
    check(1, QStringLiteral("Delete Unused Output Images && Formats"), 390);
    check(2, QStringLiteral("Convert All Images to JPEG"), 705);
    check(3, QStringLiteral("Copy Project File to Output Folder"), 1020);
    check(4, QStringLiteral("Copy ReadMe File to Output Folder"), 1335);
    check(5, QStringLiteral("Copy AutoRun Files to Output Folder"), 1650);
    combo(1, 1965, QStringLiteral("Hidden Auto Run Target:"), kWidthTwips + 420);
    check(6, QStringLiteral("Limit Image Resizing to Specified Percent"), 2385);
    bubUpDown1 = new BuddyBox(this);
    bubUpDown1->setObjectName(QStringLiteral("bubUpDown1_1"));
    ctl::Move(*bubUpDown1, 240, 2700, 1200, 315);
    bubUpDownLabel = new QLabel(QStringLiteral("%"), this);
    ctl::Move(*bubUpDownLabel, 1500, 2730, 300, 255);
    check(9, QStringLiteral("Auto Rename Image Files"), 3120);
    bubFileName1 = new BuddyBox(this);
    bubFileName1->setObjectName(QStringLiteral("bubFileName1_1"));
    ctl::Move(*bubFileName1, 240, 3435, kFieldWidth - 240, 315);
    check(7, QStringLiteral("Over-Ride Title Capitalization"), 3855);
    combo(2, 4170, QStringLiteral("Hidden Title Cap Options:"), kWidthTwips + 405);
    check(8, QStringLiteral("Leave Existing Capitals \"As Is\""), 4590);
    picFocus = new QWidget(this);
    picFocus->setFocusPolicy(Qt::StrongFocus);
    ctl::Move(*picFocus, 3600, 0, 300, 300);
    m_busy = false;
    InitControls();
    resize(ctl::TwipsToPixelsRounded(kWidthTwips), ctl::TwipsToPixelsRounded(kHeightTwips));

    for (int i = 1; i <= 8; ++i)
        connect(Check1[size_t(i)], &QCheckBox::clicked, this, [this] { OptionsChanged(); });
    for (int i = 1; i <= 2; ++i)
        connect(Combo1[size_t(i)], qOverload<int>(&QComboBox::activated), this, [this] { OptionsChanged(); });
    connect(bubUpDown1, &BuddyBox::UpDownChangeByMouse, this, [this] { OptionsChanged(); });
    connect(bubUpDown1, &BuddyBox::Change, this, [this](const QString&, bool bySetByCode) {
        if (!bySetByCode)
            OptionsChanged();
    });
    connect(Check1[9], &QCheckBox::clicked, this, [this] { EnableControl(bubFileName1, GetCheckValue(Check1[9])); });
    connect(bubFileName1, &BuddyBox::Click, this, [this](int32_t&) {
        if (bubFileName1->isEnabled())
            Ui().MsgBox(QStringLiteral("Auto Image Renaming will be implemented in the next version."), vbInformation,
                        QStringLiteral("Generate Options"));
    });
    connect(ToggleButton1, &ToggleButton::Click, this, &ctlGenerateOptions::RunDefaults);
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
    Combo1[1]->clear();
    const char* targets[] = {"AutoRunTarget: Home-Page",     "AutoRunTarget: Slide-Show",
                             "AutoRunTarget: Trip-Report",   "AutoRunTarget: HiRes-Gallery",
                             "AutoRunTarget: MeRes-Gallery", "AutoRunTarget: LoRes-Gallery",
                             "AutoRunTarget: Project Index"};
    for (int i = 0; i < 7; ++i)
        Combo1[1]->addItem(QString::fromLatin1(targets[i]), i);
    Combo1[2]->clear();
    Combo1[2]->addItem(QStringLiteral("Capitalize First Word"), int(CapitalizeFirstWord));
    Combo1[2]->addItem(QStringLiteral("Capitalize Each Word"), int(CapitalizeEachWord));
    Combo1[2]->addItem(QStringLiteral("Capitalize All Letters"), int(CapitalizeAllLetters));
    Combo1[2]->addItem(QStringLiteral("Capitalize None"), int(CapitalizeNone));
    m_busy = false;
}

void ctlGenerateOptions::OptionsChanged()
{
    if (m_busy)
        return;
    UpdateEnabledStates();
    if (m_directSave)
        SaveData();
    if (m_hub)
        IgnoreErrors([&] { m_hub->DataChanged(); });
    UpdateView();
}

void ctlGenerateOptions::UpdateEnabledStates()
{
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
    WriteToProject(project);
}

void ctlGenerateOptions::SetDefaults(clsProject& project)
{
    LoadFromProject(project);
    OptionsChanged();
}

void ctlGenerateOptions::LoadData(std::shared_ptr<clsProject>& project)
{
    m_project = project;
    if (project)
        LoadFromProject(*project);
}

void ctlGenerateOptions::WriteToProject(clsProject& p)
{
    IgnoreErrors([&] { p.setDeleteUnusedOutput(GetCheckValue(Check1[1])); });
    IgnoreErrors([&] { p.setConvertToJpg(GetCheckValue(Check1[2])); });
    IgnoreErrors([&] { p.setCopyProjectFilesToOutFolder(GetCheckValue(Check1[3])); });
    IgnoreErrors([&] { p.setWriteReadMeTextToProjectOutFolder(GetCheckValue(Check1[4])); });
    IgnoreErrors([&] { p.setWriteAutoRunInfToProjectOutFolder(GetCheckValue(Check1[5])); });
    IgnoreErrors([&] { p.setAutoRunTarget(GetComboItemData(Combo1[1])); });
    IgnoreErrors([&] { p.setLimitScaling(GetCheckValue(Check1[6])); });
    IgnoreErrors([&] {
        bool ok = false;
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
    UpdateEnabledStates();
    UpdateView();
    m_busy = false;
}

void ctlGenerateOptions::RunDefaults()
{
    try {
        int32_t choice = 0;
        const int x =
            int(std::lround((ctl::Left(*ToggleButton1) + ctl::Width(*ToggleButton1)) / double(ctl::kTwipsPerPixel)));
        const int y =
            int(std::lround((ctl::Top(*ToggleButton1) + ctl::Height(*ToggleButton1)) / double(ctl::kTwipsPerPixel)));
        const QPoint screen = mapToGlobal(QPoint(x, y));
        if (m_hub)
            m_hub->ShowDefaultsMenu(screen.x(), screen.y(), choice);
        ToggleButton1->setValue(false);
        switch (choice) {
        case 1: SaveAsUserDefaults(); break;
        case 2: ResetToDefaults(true); break;
        case 3: ResetToDefaults(false); break;
        default: break;
        }
    } catch (const std::exception& e) {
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
    clsProject fresh;
    WriteToProject(fresh);
    fresh.SaveAsDefaults();
}

void ctlGenerateOptions::ResetToDefaults(bool bUser)
{
    if (const auto fresh = AskForDefaultsProject(
            QStringLiteral("Are you sure you want to reset the 'Build Options' to @ Defaults?"), bUser, kCaption))
        SetDefaults(*fresh);
}

void ctlGenerateOptions::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_busy)
        return;
    m_busy = true;
    if (height() != ctl::TwipsToPixelsRounded(kHeightTwips))
        resize(width(), ctl::TwipsToPixelsRounded(kHeightTwips));
    m_busy = false;
}
