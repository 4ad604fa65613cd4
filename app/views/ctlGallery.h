#pragma once
// ctlGallery: the settings page of one thumbnail gallery (views 6 to 8): whether it
// is built, the captions under the thumbnails, the index-page layout and the image
// sizes of the index and picture pages.
#include "app/views/ctlSettingViewBase.h"
#include "model/clsGallery.h"

#include <array>

class BuddyBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class ToggleButton;

class ctlGallery : public SettingViewOf<clsGallery> {
    Q_OBJECT
public:
    explicit ctlGallery(QWidget* parent = nullptr);

    // "High Res. Gallery Enabled:", "Medium Res. Gallery Enabled:", "Low Res. Gallery Enabled:".
    QString TitleText() const override;
    QString ViewCaption() const override;
    // The gallery's name in the defaults questions, by its type.
    QString GalleryName() const;
    bool ReadyToGenerate() override { return true; }
    bool IsValid() override;

    ToggleButton* ToggleButton1 = nullptr;
    std::array<QCheckBox*, 12> Check1{};
    std::array<BuddyBox*, 7> YNBuddy1{};
    std::array<QLabel*, 7> YNBuddyLabel{};
    std::array<QComboBox*, 4> Combo1{};
    std::array<QLabel*, 4> ComboBoxLabel{};
    std::array<BuddyBox*, 4> bubUpDown1{};
    std::array<QLabel*, 4> bubUpDownLabel{};
    std::array<BuddyBox*, 2> bubColor1{};
    std::array<QLabel*, 2> bubColorLabel{};
    std::array<QToolButton*, 2> cmdEditHexColor{};
    std::array<QLineEdit*, 6> Text1{};
    std::array<QLabel*, 6> TextBoxLabel{};
    std::array<QToolButton*, 2> Command1{};
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;

protected:
    void LoadFrom(clsGallery& m) override;
    void SaveTo(clsGallery& m) override;
    std::shared_ptr<clsGallery> FreshModel() override;
    void UpdateControlStates() override;

    void SetViewEnabled(bool on) override;

private:
    bool ValidateFields(int index, bool bAll);
};
