#pragma once
// ctlSlideShow: the settings page of the project's slide show (view 4), with its own
// copy of the transition list that the transitions dialog edits.
#include "app/views/ctlSettingViewBase.h"
#include "model/clsSlideShow.h"

#include <array>

class BuddyBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class ToggleButton;
class clsTransitions;

class ctlSlideShow : public SettingViewOf<clsSlideShow> {
    Q_OBJECT
public:
    explicit ctlSlideShow(QWidget* parent = nullptr);

    QString TitleText() const override { return QStringLiteral("Slide Show Enabled:"); }
    QString ViewCaption() const override;
    bool ReadyToGenerate() override;
    bool IsValid() override;
    void LoadData(const ViewModel& model) override;
    void SetDefaults(const ViewModel& model) override { SetDefaults(model, true); }
    void SetDefaults(const ViewModel& model, bool bResetTransitions);
    // The page gets its own copy of the list's entries.
    void LoadTransitions(const std::shared_ptr<clsTransitions>& cTransitions);
    std::shared_ptr<clsTransitions> Transitions() const { return m_transitions; }
    // The "Edit Transitions" button's work: the dialog over the page's own list.
    void EditTransitions();

    ToggleButton* ToggleButton1 = nullptr;
    std::array<QCheckBox*, 4> Check1{};
    std::array<BuddyBox*, 10> YNBuddy1{};
    std::array<QLabel*, 10> YNBuddyLabel{};
    std::array<QComboBox*, 4> Combo1{};
    std::array<QLabel*, 4> ComboBoxLabel{};
    QLabel* Label1 = nullptr;
    BuddyBox* bubUpDown1 = nullptr;
    QLabel* bubUpDownLabel = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* TextBoxLabel = nullptr;
    QToolButton* cmdTransitions = nullptr;

protected:
    void LoadFrom(clsSlideShow& m) override;
    void SaveTo(clsSlideShow& m) override;
    std::shared_ptr<clsSlideShow> FreshModel() override;
    void UpdateControlStates() override;
    void ResetToDefaults(bool bUser) override;

    void SetViewEnabled(bool on) override;

private:
    bool CheckSpace(bool bGoto);

    std::shared_ptr<clsTransitions> m_transitions;
};
