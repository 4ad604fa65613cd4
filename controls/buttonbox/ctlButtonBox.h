#pragma once
// ctlButtonBox: a column of up to five picture-and-caption buttons inside a sunken
// frame. Buttons rise under the pointer (a 100 ms hover poll), stay pressed once clicked
// or selected, and report their index and key when clicked. They stand one under the
// other from the top, at their own height or sharing the box's height. Lengths are twips.
#include "controls/buttonbox/ctlButton.h"
#include "platform/widgets/ControlSupport.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>

enum eButtonSizes : int32_t { lcExpandButtonWidthToBox = 0, lcExpandButtonsToBox = 1 };
enum eButtonCount : int32_t {
    lcOneButton = 1,
    lcTwoButtons = 2,
    lcThreeButtons = 3,
    lcFourButtons = 4,
    lcFiveButtons = 5,
};

class ctlButtonBox : public QWidget {
    Q_OBJECT
public:
    explicit ctlButtonBox(QWidget* parent = nullptr);
    ~ctlButtonBox() override;

    // The hover check; the timer calls it.
    void MouseOver();
    ctl::OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(ctl::OleColor c);
    ctl::OleColor BackColor() const { return m_backColor; }
    void setBackColor(ctl::OleColor c);
    eButtonSizes ButtonSize() const { return m_buttonSize; }
    void setButtonSize(eButtonSizes v);
    bool ButtonVisible(const QString& Key) const;
    void setButtonVisible(const QString& Key, bool bVisible, bool bRefresh = true);
    int32_t ButtonHeight() const { return m_buttonHeight; }
    void setButtonHeight(int32_t h);
    QString SelectedButtonKey() const;
    bool ButtonSelected(const QString& Key) const;
    void setButtonSelected(const QString& Key, bool bValue);
    // Index 0 to 4; any other index throws the control array's error (340).
    QString ButtonCaption(int16_t Index) const;
    void setButtonCaption(int16_t Index, const QString& s);
    QString ButtonKey(int16_t Index) const;
    void setButtonKey(int16_t Index, const QString& s);
    void setButtonPicture(int16_t Index, const QPixmap& pic);
    eButtonCount ButtonCount() const { return m_buttonCount; }
    void setButtonCount(eButtonCount n) { m_buttonCount = n; }

    // The control array of the five buttons.
    ctlButton* ctlButtons(int16_t Index) const;
    bool HoverTimerActive() const { return m_timer.isActive(); }

    void readProperties(const ctl::PropertyBag& bag);
    void writeProperties(ctl::PropertyBag& bag) const;

    // Buttons of their own height stacked in the box need its height for all that show.
    QSize minimumSizeHint() const override;

signals:
    void ButtonClick(int16_t Index, const QString& Key);
    void MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void Click();
    void propertyChanged(const QString& sName);

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    ctlButton* buttonAt(int16_t Index) const;
    ctlButton* firstWithKey(const QString& Key, bool visibleOnly) const;
    // The position of a button's mouse event in the box's container.
    void forward(const ctlButton* b, int16_t Button, int16_t Shift, float X, float Y,
                 void (ctlButtonBox::*signal)(int16_t, int16_t, float, float));

    std::array<ctlButton*, 5> m_buttons{};
    eButtonCount m_buttonCount = lcFiveButtons;
    int32_t m_buttonHeight = 0;
    eButtonSizes m_buttonSize = lcExpandButtonWidthToBox;
    bool m_shown = false;
    ctl::OleColor m_foreColor = 0xFFFFFF;
    ctl::OleColor m_backColor = 0x808080;
    QTimer m_timer;
    bool m_pressedOnBox = false;
};
