#pragma once
// ctlGenerateOptions: the "Build Options" page of the build dialog: the project-wide
// build options (unused output, JPEG conversion, extra files in the output, the
// disc's auto-run page, the enlarging limit, title capitals) with its own Defaults
// button. "Auto Rename Image Files" is shown but not stored yet.
#include "app/views/clsConnection.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class BuddyBox;
class QCheckBox;
class QComboBox;
class QLabel;
class ToggleButton;
class clsProject;

class ctlGenerateOptions : public QWidget {
    Q_OBJECT
public:
    explicit ctlGenerateOptions(QWidget* parent = nullptr);
    ~ctlGenerateOptions() override;

    bool DirectSaveMode() const { return m_directSave; }
    void setDirectSaveMode(bool b) { m_directSave = b; }
    void setConnection(std::shared_ptr<clsConnection> hub) { m_hub = std::move(hub); }
    int32_t ViewType() const { return m_viewType; }
    void setViewType(int32_t l) { m_viewType = l; }
    bool ReadyToGenerate() const { return true; }
    bool IsValid() const { return true; }
    void SaveData();
    void GetCurrentSettings(clsProject& project);
    void SetDefaults(clsProject& project);
    void LoadData(std::shared_ptr<clsProject>& project);
    void UpdateView() {}

    QLabel* Label1 = nullptr;
    std::array<QCheckBox*, 10> Check1{}; // 1 to 9
    std::array<QComboBox*, 3> Combo1{};  // 1 and 2
    std::array<QLabel*, 3> ComboBoxLabel{};
    BuddyBox* bubUpDown1 = nullptr;
    QLabel* bubUpDownLabel = nullptr;
    BuddyBox* bubFileName1 = nullptr;
    ToggleButton* ToggleButton1 = nullptr;
    QWidget* picFocus = nullptr;

protected:
    void changeEvent(QEvent* e) override;

private:
    void LayOut();
    void FitToFont();
    void InitControls();
    void OptionsChanged();
    void UpdateEnabledStates();
    void WriteToProject(clsProject& project);
    void LoadFromProject(clsProject& project);
    void RunDefaults();
    void SaveAsUserDefaults();
    void ResetToDefaults(bool bUser);

    std::shared_ptr<clsConnection> m_hub;
    std::shared_ptr<clsProject> m_project;
    bool m_busy = false;
    bool m_directSave = false;
    int32_t m_viewType = 0;
};
