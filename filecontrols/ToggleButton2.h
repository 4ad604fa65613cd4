#pragma once
// ToggleButton2: a self-drawn push button with a caption and an icon in its top right
// corner that keeps an on/off Value. A press switches it on, or toggles it in the
// on-and-off style; the frame is drawn raised when off and pressed in when on.
// Lengths are twips (15 per pixel).
#include "filecontrols/PelloryTypes.h"
#include "platform/widgets/ControlSupport.h"

#include <QPixmap>
#include <QWidget>
#include <cstdint>

class ToggleButton2 : public QWidget {
    Q_OBJECT
public:
    explicit ToggleButton2(QWidget* parent = nullptr);

    bool Value() const { return m_value; }
    void setValue(bool b);
    QString ToolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString& s);
    // Assigning no picture stores the empty background picture.
    QPixmap IconUp() const { return m_iconUp; }
    void setIconUp(const QPixmap& p);
    QPixmap IconDn() const { return m_iconDn; }
    void setIconDn(const QPixmap& p);
    QPixmap IconDisabled() const { return m_iconDisabled; }
    void setIconDisabled(const QPixmap& p);
    int32_t ButtonStyle() const { return m_buttonStyle; }
    void setButtonStyle(int32_t s);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& s);
    int32_t Alignment() const { return m_alignment; }
    void setAlignment(int32_t a);
    bool Enabled() const { return isEnabled(); }
    void setEnabledState(bool b);
    int16_t RightIOffset() const { return m_rightIOffset; }
    void setRightIOffset(int16_t v);
    int16_t TopIOffset() const { return m_topIOffset; }
    void setTopIOffset(int16_t v);

    // Where the last paint put the icon and the caption, in twips, and whether it drew
    // the frame pressed.
    QPointF IconPosition() const { return m_iconPos; }
    QPointF CaptionPosition() const { return m_captionPos; }
    bool PaintedPressed() const { return m_paintedPressed; }
    QColor PaintedCaptionColor() const { return m_paintedCaptionColor; }
    // The caption's left edge for an alignment, in twips.
    static double CaptionLeft(int32_t alignment, double innerWidth, double textWidth, double previous = 0);

    void readProperties(const ctl::PropertyBag& bag);
    void writeProperties(ctl::PropertyBag& bag) const;

signals:
    void Click();
    void MouseDown(int16_t Button, int16_t Shift, float x, float y);
    void MouseUp(int16_t Button, int16_t Shift, float x, float y);
    void propertyChanged(const QString& sName);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void assignIcon(QPixmap& slot, float& width, const QPixmap& p, const QString& key);

    bool m_value = false;
    QString m_caption;
    int32_t m_alignment = 0;
    QString m_toolTipText;
    int32_t m_buttonStyle = ClickOnOnly_tgl2;
    QPixmap m_iconUp, m_iconDn, m_iconDisabled;
    float m_upWidth = 0, m_dnWidth = 0, m_disabledWidth = 0;
    int16_t m_rightIOffset = 60;
    int16_t m_topIOffset = 30;
    QRect m_frame;
    QPointF m_iconPos;
    QPointF m_captionPos;
    double m_lastCaptionLeft = 0;
    bool m_paintedPressed = false;
    QColor m_paintedCaptionColor;
};
