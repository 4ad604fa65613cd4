#pragma once
// NoFocButton: a self-drawn picture button that never takes the keyboard focus, so
// that clicking it leaves the focus, caret and selection where they were. It draws a
// button frame, a picture near its right edge shifted by two offsets, and an optional
// caption. Lengths are twips (15 per pixel).
#include "controls/misc/ButtonStyles.h"
#include "controls/misc/ControlSupport.h"

#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <cstdint>

class NoFocButton : public QWidget {
    Q_OBJECT
public:
    explicit NoFocButton(QWidget* parent = nullptr);

    bool Value() const { return m_value; }
    void setValue(bool b);
    QString ToolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString& s);
    QPixmap IconUp() const { return m_iconUp; }
    void setIconUp(const QPixmap& pic);
    QPixmap IconDn() const { return m_iconDn; }
    void setIconDn(const QPixmap& pic);
    QPixmap IconDisabled() const { return m_iconDisabled; }
    void setIconDisabled(const QPixmap& pic);
    // ClickOnOnly_tgl, ClickOnAndOff_tgl or StandardButton_tgl.
    int32_t ButtonStyle() const { return m_buttonStyle; }
    void setButtonStyle(int32_t e);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& s);
    int32_t Alignment() const { return m_alignment; }
    void setAlignment(int32_t a);
    // Enabled is the widget's own enabled state (setEnabled repaints).
    bool Enabled() const { return isEnabled(); }
    int16_t RightIOffset() const { return m_rightOffset; }
    void setRightIOffset(int16_t i);
    int16_t TopIOffset() const { return m_topOffset; }
    void setTopIOffset(int16_t i);
    void Refresh();

    // Where the picture's top left corner goes, in twips, for a button innerWidth wide
    // and a picture pictureWidth wide; false when the pressed position overflows.
    bool PicturePosition(double innerWidth, double pictureWidth, bool pressed, QPointF& at) const;
    // Where the caption's top left corner goes, in twips.
    static QPointF CaptionPosition(int32_t alignment, bool value, double innerWidth, double innerHeight,
                                   double w, double h);
    // The picture position of the last paint (twips); null when no picture was drawn.
    QPointF LastPicturePosition() const { return m_lastPicture; }

    void readProperties(const ctl::PropertyBag& bag);
    void writeProperties(ctl::PropertyBag& bag) const;

signals:
    void Click();
    void MouseDown(int16_t Button, int16_t Shift, float x, float y);
    void MouseUp(int16_t Button, int16_t Shift, float x, float y);
    void propertyChanged(const QString& sName);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Stores a picture (the empty picture for none) and its width.
    void assignPicture(QPixmap& slot, float& width, const QPixmap& pic, const char* name);

    bool m_value = false;
    int32_t m_buttonStyle = StandardButton_tgl;
    int32_t m_alignment = ctl::vbLeftJustify;
    QString m_caption;
    QString m_toolTipText;
    QPixmap m_iconUp, m_iconDn, m_iconDisabled;
    float m_upWidth = 0, m_dnWidth = 0, m_disabledWidth = 0;
    int16_t m_rightOffset = 60;
    int16_t m_topOffset = 30;
    QPointF m_lastPicture;
};
