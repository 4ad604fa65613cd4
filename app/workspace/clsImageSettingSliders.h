#pragma once
// The image-settings sliders of the main window's panel: brightness, contrast, the
// three colour levels, gamma and sharpening, with their level labels, Reset buttons
// and the gamma and sharpen boxes. A slider never writes the image itself: it ends
// in the window's SettingChange with the setting's code. Whether the preview follows
// a slider while it moves or once it has stopped is the scroll option
// ("ApplicationSettings"/"BCCScrollAction": 0 while, 1 after scrolling).
//
// The quiet setters put values into the panel's controls with the quiet flag raised
// (saved, set and put back, so nested use keeps the outer state): the controls'
// change handlers still run and do nothing.
#include <QObject>
#include <array>
#include <functional>

class QAbstractButton;
class QAbstractSlider;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QRadioButton;
class QSlider;
class QWidget;

class clsImageSettingSliders : public QObject {
    Q_OBJECT
public:
    enum Slider : int { sBrightness = 0, sContrast, sRed, sGreen, sBlue, sGamma, sSharpen, SliderCount };

    struct Controls {
        std::array<QSlider*, SliderCount> sliders{};
        std::array<QLabel*, SliderCount> labels{};
        std::array<QAbstractButton*, SliderCount> resets{};
        QCheckBox* chkGamma = nullptr;
        QCheckBox* chkSharpen = nullptr;
        // Where the focus goes when a gamma or sharpen box is clicked.
        QWidget* picColorCtls = nullptr;
    };
    // bQuiet is the window's quiet flag, which SettingChange also obeys.
    clsImageSettingSliders(const Controls& controls, bool& bQuiet, std::function<void(int)> settingChange,
                           QObject* parent = nullptr);

    // The View menu's "SliderBar &Scroll Options", popped up by a right click on a slider.
    void setScrollMenu(QMenu* menu) { m_scrollMenu = menu; }
    // True for "Execute &after scrolling (Faster)".
    void setAfterScrolling(bool bAfter);
    bool AfterScrolling() const { return mbAfterScrolling; }
    bool MouseDown() const { return mbMouseDown; }

    // The setting code each slider ends in.
    static int SettingCode(int iSlider);
    // The value at start and after Reset.
    static int DefaultValue(int iSlider);

    void ApplyBrightness();
    void ApplyContrast();
    void ApplyColorLevel(int16_t iIndex);
    void ApplyGamma(int16_t iCheck);
    void ApplySharpen(int16_t iCheck);
    // The slider's own apply procedure (gamma and sharpen with the box ticked).
    void Apply(int iSlider);
    void Reset(int iSlider);

    void SetTextQuiet(QWidget* control, const QString& sText);
    void SetListIndexQuiet(QComboBox* control, int16_t iIndex);
    void SetCheckQuiet(QAbstractButton* control, bool bValue);
    void SetOptionQuiet(const std::array<QRadioButton*, 4>& options, int32_t lIndex);
    void SetValueQuiet(QAbstractSlider* control, int32_t lValue);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IndexOf(const QObject* o) const;
    void Show(int iSlider, int iValue);
    void Scroll(int iSlider);
    void Change(int iSlider);
    void Quietly(const std::function<void()>& assign);

    Controls m_c;
    bool& mbQuiet;
    std::function<void(int)> m_settingChange;
    QMenu* m_scrollMenu = nullptr;
    bool mbAfterScrolling = false;
    bool mbMouseDown = false;
    int miKeyDown = -1; // the slider whose key is held
    int miWheel = -1;   // the slider the wheel is turning
};
