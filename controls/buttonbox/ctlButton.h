#pragma once
// ctlButton: one picture-and-caption button of the button box. It rises under the
// pointer and stays pressed once clicked or selected. Only the box uses it.
#include "platform/widgets/ControlSupport.h"

#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <cstdint>

class ctlButton : public QWidget {
    Q_OBJECT
public:
    explicit ctlButton(QWidget* parent, const QString& sName);

    bool MouseOver() const { return m_mouseOver; }
    void setMouseOver(bool b);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap& pic);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& s);
    bool Value() const { return m_value; }
    void setValue(bool b);
    QFont Font() const { return font(); }
    void setButtonFont(const QFont& f);
    ctl::OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(ctl::OleColor c);
    ctl::OleColor BackColor() const { return m_backColor; }
    void setBackColor(ctl::OleColor c);
    QString Key() const { return m_key; }
    void setKey(const QString& s);
    bool CtlVisible() const { return m_ctlVisible; }
    void setCtlVisible(bool b);

    // The button's extent in the box, twips.
    int32_t Left() const { return m_L; }
    int32_t Top() const { return m_T; }
    int32_t Width() const { return m_W; }
    int32_t Height() const { return m_H; }
    void Move(int32_t L, int32_t T, int32_t W, int32_t H);

    // Where the picture and the caption's text line go in a button width × height
    // (twips), for a caption capW × capH and a picture picW × picH (0 for none).
    static void ContentLayout(double width, double height, double capW, double capH, double picW, double picH,
                              QPointF& picture, QPointF& text);
    int16_t CaptionWidth() const { return m_capW; }
    int16_t CaptionHeight() const { return m_capH; }

signals:
    void ButtonClick(ctlButton* button);
    void MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void propertyChanged(const QString& sName);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // Caption width and height with the font of the moment.
    void measureCaption();

    bool m_mouseOver = false;
    QPixmap m_picture;
    int16_t m_picW = 0, m_picH = 0;
    QString m_caption;
    int16_t m_capW = 0, m_capH = 0;
    bool m_value = false;
    ctl::OleColor m_foreColor = 0xFFFFFF;
    ctl::OleColor m_backColor = 0x808080;
    QString m_key;
    bool m_ctlVisible = true;
    // As designed: 1155 twips high until the box lays the buttons out.
    int32_t m_L = 0, m_T = 0, m_W = 0, m_H = 1155;
};
