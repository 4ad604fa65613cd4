#pragma once
// NoFocButton: a self-drawn picture button that never takes the keyboard focus, so
// that clicking it leaves the focus, caret and selection where they were. It draws a
// button frame, a picture near its right edge shifted by two offsets, and an optional
// caption. Lengths are twips (15 per pixel).
#include "controls/misc/ButtonStyles.h"
#include "controls/misc/PictureButtonBase.h"

#include <QPointF>
#include <cstdint>

class NoFocButton : public PictureButtonBase {
    Q_OBJECT
public:
    explicit NoFocButton(QWidget* parent = nullptr);

    // Value, ToolTipText, IconUp, IconDn and IconDisabled: see PictureButtonBase.
    // ClickOnOnly_tgl, ClickOnAndOff_tgl or StandardButton_tgl.
    int32_t ButtonStyle() const { return m_buttonStyle; }
    void setButtonStyle(int32_t e);
    // Caption, Alignment and Enabled: see PictureButtonBase.
    int16_t RightIOffset() const { return m_rightOffset; }
    void setRightIOffset(int16_t i);
    int16_t TopIOffset() const { return m_topOffset; }
    void setTopIOffset(int16_t i);
    void Refresh();

    // Where the picture's top left corner goes, in twips, for a button innerWidth wide
    // and a picture pictureWidth wide; false when the pressed position overflows.
    bool PicturePosition(double innerWidth, double pictureWidth, bool pressed, QPointF& at) const;
    // Where the caption's top left corner goes, in twips.
    static QPointF CaptionPosition(int32_t alignment, bool value, double innerWidth, double innerHeight, double w,
                                   double h);
    // The picture position of the last paint (twips); null when no picture was drawn.
    QPointF LastPicturePosition() const { return m_lastPicture; }

    void readProperties(const ctl::PropertyBag& bag);
    void writeProperties(ctl::PropertyBag& bag) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int32_t m_buttonStyle = StandardButton_tgl;
    int16_t m_rightOffset = 60;
    int16_t m_topOffset = 30;
    QPointF m_lastPicture;
};
