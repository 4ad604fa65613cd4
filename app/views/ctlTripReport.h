#pragma once
// ctlTripReport: the settings page of the project's trip report (view 5): its own or
// the project's title, description and date, the captions, and the layout of the
// index and picture pages.
#include "app/views/ctlSettingViewBase.h"
#include "model/clsTripReport.h"

#include <QDateTime>
#include <array>

class BuddyBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class ToggleButton;

class ctlTripReport : public SettingViewOf<clsTripReport> {
    Q_OBJECT
public:
    explicit ctlTripReport(QWidget* parent = nullptr);

    void setclsProject(std::shared_ptr<clsProject> project) override { m_project = std::move(project); }
    QString TitleText() const override { return QStringLiteral("Trip Report Enabled:"); }
    QString ViewCaption() const override;
    bool ReadyToGenerate() override;
    bool IsValid() override;
    void SetDefaults(const ViewModel& model) override;
    // The spelling check of the title (1) or the description (2).
    void SpellCheckField(int iField);

    ToggleButton* ToggleButton1 = nullptr;
    std::array<QCheckBox*, 10> Check1{};
    QLineEdit* txtTitle = nullptr;            // Text1(1)
    QPlainTextEdit* txtDescription = nullptr; // Text1(2)
    std::array<QLineEdit*, 9> Text1{};        // 3 to 8: the number boxes
    std::array<QLabel*, 9> TextBoxLabel{};
    QDateEdit* DatePicker1 = nullptr;
    QLabel* DatePickerLabel = nullptr;
    std::array<BuddyBox*, 5> YNBuddy1{};
    std::array<QLabel*, 5> YNBuddyLabel{};
    std::array<QComboBox*, 6> Combo1{};
    std::array<QLabel*, 6> ComboBoxLabel{};
    std::array<QToolButton*, 4> Command1{};
    std::array<QLabel*, 2> Label1{};

protected:
    void LoadFrom(clsTripReport& m) override;
    void SaveTo(clsTripReport& m) override;
    std::shared_ptr<clsTripReport> FreshModel() override { return std::make_shared<clsTripReport>(); }
    void UpdateControlStates() override;

    void SetViewEnabled(bool on) override;

private:
    void ShowTitleFields();
    bool CheckBox(int i, bool bGoto);
    QString DescriptionText() const;

    std::shared_ptr<clsProject> m_project;
    QString msTripTitle;
    QString msTripDestination;
    QDateTime mdTripDate;
    bool mbSpellBusy = false;
};
