#pragma once
// BuddyBox: a one-line text box with a buddy at its right end (a drawn scroll-arrow,
// three-dot or picture button acting as push or toggle button, an up-down that steps
// a whole number, or nothing), an optional colour swatch at its left end, a key filter
// for whole numbers and one value of any type kept for the host (DataValue).
//
// All coordinates inside the control are pixels of its inner area (the area inside
// its border). Mouse and click events report which part was hit:
// 1 the drawn text, 2 the text box, 4 the button, 8 the swatch, 16 elsewhere, 32 the
// up-down.
#include "platform/widgets/ControlSupport.h"
#include "tools/clsUtilityTool.h"

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <cstdint>

class QLineEdit;
class UpDownControl;
class BuddyTextBox;

class BuddyBox : public QWidget {
    Q_OBJECT
public:
    enum EHitArea : int32_t {
        haText = 1,
        haTextBox = 2,
        haButton = 4,
        haSwatch = 8,
        haElsewhere = 16,
        haUpDown = 32,
    };
    enum EButtonStyle : int32_t {
        bsArrowDown = 0,
        bsArrowRight = 1,
        bsArrowUp = 2,
        bsArrowLeft = 3,
        bsThreeDots = 4,
        bsPicture = 5,
        bsNone = 6,
        bsUpDown = 7,
    };
    // Frame-state flags of the drawn arrow button.
    enum EFrameState : int32_t { fsInactive = 0x100, fsPushed = 0x200 };
    enum EEdge : int32_t { edgeRaised = 5, edgeSunken = 10 };

    // A new instance as placed on a form: the design-time defaults, its text its name.
    explicit BuddyBox(QWidget* parent = nullptr, const QString& name = QStringLiteral("BuddyBox1"));
    ~BuddyBox() override;

    // Members, in the control's order.
    void SelectAllText();
    void InsertAtEndOfText();
    QString Text() const;
    // Raises Change only while bRaiseChangeEvent is set. With the up-down buddy the text
    // must be a number inside its range (errors 13, 6 and 380 reach the caller).
    void SetText(const QString& text, bool bRaiseChangeEvent = true);
    int32_t Style() const { return m_style; }
    void SetStyle(int32_t v);
    int32_t ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(int32_t v);
    bool ShowSelColor() const { return m_showSelColor; }
    void SetShowSelColor(bool v);
    uint32_t SelColor() const { return m_selColor; }
    void SetSelColor(uint32_t v);
    int32_t ButtonAction() const { return m_buttonAction; }
    void SetButtonAction(int32_t v);
    bool ToggledDown() const { return (m_frameState & fsPushed) != 0; }
    void SetToggledDown(bool v);
    void Refresh();
    QWidget* hWnd_TextBox() const;
    QWidget* hWnd_ParentWindow() const { return const_cast<BuddyBox*>(this); }
    bool LockText() const;
    void SetLockText(bool v);
    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap& v);
    int32_t ButtonSize() const { return m_buttonSize; }
    void SetButtonSize(int32_t v);
    // The control's own switch, whatever its host form's state.
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void SetEnabled(bool v);
    uint32_t BackColor() const { return m_backColor; }
    void SetBackColor(uint32_t v);
    uint32_t ForeColor() const { return m_foreColor; }
    void SetForeColor(uint32_t v);
    bool AutoSelectNewText() const { return m_autoSelect; }
    void SetAutoSelectNewText(bool v);
    QFont Font() const { return m_font; }
    void SetFont(const QFont& v);
    int32_t BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int32_t v);
    bool CenterTextBox() const { return m_centerTextBox; }
    void SetCenterTextBox(bool v);
    QVariant DataValue() const { return m_dataValue; }
    void SetDataValue(const QVariant& v);
    int32_t UpDown_Max() const;
    void SetUpDown_Max(int32_t v);
    int32_t UpDown_Min() const;
    void SetUpDown_Min(int32_t v);
    bool UpDown_Wrap() const;
    void SetUpDown_Wrap(bool v);
    int32_t FilterStyle() const { return m_filterStyle; }
    void SetFilterStyle(int32_t v);
    QString ToolTipText2() const;
    void SetToolTipText2(const QString& v);

    // Saved properties with the host form.
    void InitProperties();
    void ReadProperties(const ctl::PropertyBag& bag);
    void WriteProperties(ctl::PropertyBag& bag) const;

    // Constituent controls and drawing state, for hosts that need them.
    QLineEdit* Text1() const;
    UpDownControl* UpDown1() const { return m_upDown; }
    int32_t FrameState() const { return m_frameState; }
    int32_t Edge() const { return m_edge; }
    int32_t HitArea() const { return m_hitArea; }
    int16_t ButtonWidth() const { return m_buttonWidth; }
    int16_t BorderInset() const { return m_borderInset; }
    RECT ButtonRect() const { return m_buttonRect; }
    RECT TextRect() const { return m_textRect; }
    RECT SwatchRect() const { return m_swatchRect; }
    QString ShownText() const { return m_shownText; }
    // The inner area: the control without its border.
    QSize InnerSize() const;
    // Which part a point of the inner area lies on.
    int32_t HitTest(int x, int y) const;
    // The extent of the drawn picture of the picture button: its size and top left corner.
    QRect PictureRect() const;

signals:
    void Click(int32_t& HitArea);
    void DblClick(int32_t& HitArea);
    void Change(const QString& CurrentText, bool SetByCode);
    void UpDownChangeByMouse(int32_t UpDownValue);
    void KeyDown(int16_t& KeyCode, int16_t& Shift, bool& FromTextBox);
    void KeyPress(int16_t& KeyAscii, bool& FromTextBox);
    void KeyUp(int16_t& KeyCode, int16_t& Shift, bool& FromTextBox);
    void Toggle(bool& IsDown);
    void PreToggle(int32_t& ToggleAreas);
    void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y, int32_t& HitArea);
    void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y, int32_t& HitArea);
    void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y, int32_t& HitArea);
    // A saved property changed (the host records its design-time data again).
    void PropertyChanged(const QString& PropertyName);

protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    friend class BuddyTextBox;
    void Layout();
    void Paint(QPainter& p);
    void SetLook(bool pressed);
    void ApplyColors();
    QPoint InnerOrigin() const;
    void OnText1Change();
    void OnText1EnterFocus();
    // A typed number outside UpDown_Min..UpDown_Max comes back into the range.
    void OnText1LeaveFocus();
    // Raises Change for the user's own editing of Text1.
    void OnText1Typed();
    // A whole-number box the user edits (filtered, text box shown, not locked).
    bool TakesNumbers() const;
    // Up, Down, Page Up and Page Down step a number box with the up-down; true when stepped.
    bool StepByKey(int key);
    // The key filter for whole numbers; returns the key Text1 gets (0 swallows it).
    int16_t FilterKey(int16_t keyAscii);
    // Text1's key press after the filter: the key Text1 gets.
    int16_t Text1KeyPress(int16_t keyAscii);
    void RaiseMouse(int kind, const QMouseEvent* e, QPointF pos, int32_t& hitArea);

    BuddyTextBox* m_text1 = nullptr;
    UpDownControl* m_upDown = nullptr;

    int32_t m_style = 0;
    int32_t m_buttonStyle = 0;
    int32_t m_buttonAction = 0;
    bool m_showSelColor = false;
    uint32_t m_selColor = 0;
    QPixmap m_picture;
    int32_t m_buttonSize = 0;
    int16_t m_buttonWidth = 16;
    int32_t m_borderStyle = 0;
    int16_t m_borderInset = 0;
    bool m_autoSelect = false;
    bool m_centerTextBox = false;
    int32_t m_filterStyle = 0;
    QVariant m_dataValue;
    QString m_shownText;
    int32_t m_frameType = 3;
    int32_t m_frameState = 1;
    int32_t m_edge = edgeRaised;
    RECT m_buttonRect;
    RECT m_textRect;
    RECT m_swatchRect;
    int32_t m_hitArea = 0;
    bool m_raiseChange = false;
    bool m_setByCode = false;
    bool m_inLayout = false;
    bool m_ownFont = false;
    uint32_t m_backColor = 0x80000005u;
    uint32_t m_foreColor = 0x80000008u;
    QFont m_font;
    bool m_pressedHere = false;
    bool m_afterDblClick = false;
};
