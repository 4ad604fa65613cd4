#pragma once
// PopSlider: a slider on a small raised panel that a host shows beside a buddy control
// on demand and that writes its value into that buddy while the user drags it. Beside
// the slider it can show a value label and a small reset button; a timer can hold back
// the final report of a drag until the user pauses; it hides itself when the focus
// leaves it.
//
// The panel lays itself out in twips (15 to a pixel); its placement beside the buddy
// works in the units of the buddy's container (pixels).
#include "platform/widgets/ControlSupport.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class PopSliderTrack;
class SliderBuddy;

// The delay timer of a drag: an interval and an enabled switch, reporting each tick.
// Hosts never replace it; tests put in one whose ticks they raise themselves.
class SliderTimer : public QObject {
    Q_OBJECT
public:
    explicit SliderTimer(QObject* parent = nullptr);
    virtual int Interval() const;
    virtual void SetInterval(int ms);
    virtual bool Enabled() const;
    virtual void SetEnabled(bool on);

signals:
    void Timer();

private:
    QTimer* m_timer = nullptr;
};

class PopSlider : public QWidget {
    Q_OBJECT
public:
    // Synchronisation of the value when a buddy is bound.
    enum ESyncOption : int32_t { SliderToBuddy = 0, BuddyToSlider = 1, BuddyToSliderClamped = 2 };

    explicit PopSlider(QWidget* parent = nullptr);
    ~PopSlider() override;

    // Members, in the control's order.
    QWidget* hWnd_Slider() const;
    QWidget* hWnd_ParentWindow() const { return const_cast<PopSlider*>(this); }
    bool Enabled() const;
    void SetEnabled(bool v);
    void Refresh();
    int32_t Max() const;
    void SetMax(int32_t v);
    int32_t Min() const;
    void SetMin(int32_t v);
    int32_t MousePointer() const { return m_mousePointer; }
    void SetMousePointer(int32_t v);
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void SetMouseIcon(const QPixmap& v);
    int32_t Orientation() const;
    void SetOrientation(int32_t v);
    int32_t SmallChange() const;
    void SetSmallChange(int32_t v);
    int32_t TickFrequency() const;
    void SetTickFrequency(int32_t v);
    int32_t TickStyle() const { return m_tickStyle; }
    void SetTickStyle(int32_t v);
    QString ToolTipText() const;
    void SetToolTipText(const QString& v);
    int32_t Value() const;
    // Raises 380 for a value outside Min to Max.
    void SetValue(int32_t v);
    int32_t GetNumTicks() const;
    // Scale conversions of the control's own scale (scale codes: 0 own, 1 twips, 2 points,
    // 3 pixels, 4 characters, 5 inches, 6 millimetres, 7 centimetres).
    float ScaleX(int32_t Width, int32_t FromScale, int32_t ToScale) const;
    float ScaleY(float Height, int32_t FromScale, int32_t ToScale) const;
    void Slider1_LostFocus() {}
    // Binds the buddy (nullptr unbinds). A BuddyBox, a line edit ("TextBox"), a label
    // ("Label") and a SmallCombo are accepted; any other widget is placed beside but
    // exchanges no value. Errors: 380 for a value out of range, 438 for a member the
    // buddy lacks.
    void BuddyCtl(QWidget* buddy, int32_t eSyncOption = BuddyToSliderClamped, const QVariant& vValue = {});
    int32_t BuddyAlignment() const { return m_alignment; }
    void SetBuddyAlignment(int32_t v);
    int16_t Padding() const { return m_margin; }
    void SetPadding(int16_t v);
    int16_t BuddySpacer() const { return int16_t(m_spacer); }
    void SetBuddySpacer(int16_t v);
    int32_t LargeChange() const;
    void SetLargeChange(int32_t v);
    bool ShowValueLabel() const { return m_showValueLabel; }
    void SetShowValueLabel(bool v);
    void ShowPopCtl(QWidget* ctlBuddyCtl = nullptr, const QVariant& Value = {},
                    int32_t eSyncOption = BuddyToSliderClamped);
    bool HideOnLostFocus() const { return m_hideOnLostFocus; }
    void SetHideOnLostFocus(bool v);
    int16_t ScrollExecutionDelay() const { return m_delay; }
    void SetScrollExecutionDelay(int16_t v);
    bool ShowScrollCursor() const { return m_showScrollCursor; }
    void SetShowScrollCursor(bool v);
    int32_t ResetValue() const { return m_resetValue; }
    void SetResetValue(int32_t v);
    bool ShowResetButton() const { return m_showResetButton; }
    void SetShowResetButton(bool v);

    // Saved properties with the host form.
    void ReadProperties(const ctl::PropertyBag& bag);
    void WriteProperties(ctl::PropertyBag& bag) const;

    // Constituent controls.
    QSlider* Slider1() const;
    QLabel* lblSliderValue() const { return m_label; }
    QPushButton* cmdReset() const { return m_reset; }
    SliderTimer* Timer1() const { return m_timer; }
    // Replaces the delay timer (the control takes ownership).
    void SetTimer1(SliderTimer* timer);
    // The buddy's type name as binding decided it ("" with no buddy).
    QString BuddyTypeName() const;

signals:
    void Click();
    void Change(int32_t Value, bool bSliderChangedByCode);
    void Scroll(int32_t Value, bool bAfterDelay);
    void KeyDown(int16_t& KeyCode, int16_t& Shift);
    void KeyPress(int16_t& KeyAscii);
    void KeyUp(int16_t& KeyCode, int16_t& Shift);
    void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void PropertyChanged(const QString& PropertyName);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class PopSliderTrack;
    void InitProperties();
    void Layout();
    void SelfSize();
    void UpdateBuddy(bool scrollReport, bool afterDelay);
    void OnSliderScroll();
    void OnSliderChange();
    void OnTimer();
    void OnReset();
    void OnFocusChanged(QWidget* old, QWidget* now);
    // Gives the focus back to the buddy (which closes the pop-up); false when there is none.
    bool ReturnToBuddy();
    void ApplyMousePointer(int32_t v);
    void SetValueLabel(const QString& caption);

    PopSliderTrack* m_slider = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_reset = nullptr;
    SliderTimer* m_timer = nullptr;

    std::unique_ptr<SliderBuddy> m_buddy;
    QPointer<QWidget> m_buddyWidget;
    bool m_buddyAccepted = false;
    int32_t m_alignment = 0;
    int32_t m_spacer = 0;
    int16_t m_margin = 45;
    bool m_showValueLabel = false;
    bool m_hideOnLostFocus = false;
    int16_t m_delay = 0;
    bool m_showScrollCursor = false;
    bool m_showResetButton = false;
    int32_t m_resetValue = 0;
    int32_t m_mousePointer = 0;
    QPixmap m_mouseIcon;
    int32_t m_tickStyle = 0;
    bool m_loading = false;
    bool m_suppress = false;
    bool m_changedByCode = false;
    bool m_inLayout = false;
};
