#pragma once
// ToggleButton: a self-drawn push button with a picture at its right end and a one-line
// caption, which stays pressed after a left press until its host (or, in the on-and-off
// style, a second press) releases it. Lengths are twips (15 per pixel).
#include "controls/misc/ButtonStyles.h"
#include "controls/misc/PictureButtonBase.h"

#include <QPointF>
#include <cstdint>

enum EToggleButtonStyle2Constants : int32_t { TextOnly_tgl = 0, TextLeftOFIcon_tgl = 1 };

class ToggleButton : public PictureButtonBase {
    Q_OBJECT
public:
    explicit ToggleButton(QWidget* parent = nullptr);

    float CaptionRight() const;
    // Value, ToolTipText, IconUp, IconDn and IconDisabled: see PictureButtonBase.
    EToggleButtonStyleConstants ButtonStyle() const { return m_buttonStyle; }
    void setButtonStyle(EToggleButtonStyleConstants e);
    EToggleButtonStyle2Constants ButtonStyle2() const { return m_buttonStyle2; }
    void setButtonStyle2(EToggleButtonStyle2Constants e);
    // Caption, Alignment and Enabled: see PictureButtonBase.
    QFont Font() const { return font(); }
    void setButtonFont(const QFont& f);
    int16_t EdgeAdjLeft() const { return m_edgeAdjLeft; }
    void setEdgeAdjLeft(int16_t i);

    // Where the caption's top left corner goes, in twips: by alignment and style 2,
    // for a caption w wide and h high on a button innerWidth × innerHeight with its
    // picture at iconLeft.
    static QPointF CaptionPosition(int32_t alignment, int32_t style2, double innerWidth, double innerHeight, double w,
                                   double h, double iconLeft);
    // Left of the picture, as the last paint computed it (twips).
    float IconLeft() const { return m_iconLeft; }
    // The area handed to the frame drawing, in pixels.
    QRect ButtonRect() const { return m_buttonRect; }

    void readProperties(const ctl::PropertyBag& bag);
    void writeProperties(ctl::PropertyBag& bag) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Space presses the button as a left click on its middle does: MouseDown as it goes
    // down, MouseUp and Click as it comes up.
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void computeButtonRect();
    void press(int16_t shift, float x, float y);

    EToggleButtonStyleConstants m_buttonStyle = ClickOnOnly_tgl;
    EToggleButtonStyle2Constants m_buttonStyle2 = TextOnly_tgl;
    int16_t m_edgeAdjLeft = 0;
    float m_iconLeft = 0;
    float m_iconTop = 0;
    QRect m_buttonRect;
    bool m_spaceDown = false;
};
