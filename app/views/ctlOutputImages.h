#pragma once
// ctlOutputImages: the settings page of one output image size (views 1 to 3): the
// target box, the auto-crop ratio, the compression, a border and a drop shadow.
#include "app/views/ctlSettingViewBase.h"
#include "model/clsImageSize.h"

#include <array>

class BuddyBox;
class PopSlider;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class ToggleButton;

class ctlOutputImages : public SettingViewOf<clsImageSize> {
    Q_OBJECT
public:
    static constexpr int16_t kCompressionMin = 1;
    static constexpr int16_t kCompressionMax = 127;

    explicit ctlOutputImages(QWidget* parent = nullptr);

    // "Small Image [TN] Settings:", "Medium Image Settings:", "Large Image Settings:".
    QString Caption() const;
    QString TitleText() const override { return Caption(); }
    QString ViewCaption() const override;
    bool ReadyToGenerate() override;
    bool IsValid() override;

    // The aspect-ratio text of a ratio: " [Undefined]", " [1.6 Landscape]", ...
    static QString AspectRatioText(double r);
    // The size name of the defaults questions, by the size's index.
    QString SizeName() const;

    // Fields (arrays keep the page's indexes; slot 0 is unused where the page starts at 1).
    QLabel* lblTitle = nullptr;
    ToggleButton* ToggleButton1 = nullptr;
    std::array<QCheckBox*, 8> Check1{};
    std::array<QLineEdit*, 3> Text1{};
    std::array<QLabel*, 3> TextBoxLabel{};
    QToolButton* Command1 = nullptr;
    QLabel* ListLabel = nullptr;
    QListWidget* List1 = nullptr;
    BuddyBox* bubWPopSlider1 = nullptr;
    PopSlider* PopSlider1 = nullptr;
    std::array<BuddyBox*, 7> bubUpDown1{};
    std::array<QLabel*, 7> bubUpDownLabel{};
    std::array<BuddyBox*, 5> bubColor1{};
    std::array<QLabel*, 5> bubColorLabel{};
    std::array<QToolButton*, 5> cmdEditHexColor{};

protected:
    void LoadFrom(clsImageSize& m) override;
    void SaveTo(clsImageSize& m) override;
    std::shared_ptr<clsImageSize> FreshModel() override;
    void UpdateControlStates() override;
    void RefreshView() override;

private:
    bool ValidateBox(int i, bool bGoto);
    void ShowSlider();
};
