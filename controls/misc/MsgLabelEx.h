#pragma once
// MsgLabelEx: a self-drawn multi-line prompt label. It draws its lines inside a margin
// (Offset), optionally framed by a border that grows one pixel thicker while the label
// has the focus, and sizes itself to its text whenever Caption is assigned. Lengths are
// twips of the holding form (15 per pixel).
#include "platform/widgets/ControlSupport.h"

#include <QStringList>
#include <QWidget>
#include <cstdint>

class MsgLabelEx : public QWidget {
    Q_OBJECT
public:
    // sName is the control's name as its container knows it: the caption a newly
    // placed label shows, and the default of its saved lines.
    explicit MsgLabelEx(QWidget* parent = nullptr, const QString& sName = QStringLiteral("MsgLabelEx1"));

    QString Caption() const;
    void setCaption(const QString& sCaption);
    ctl::OleColor BackColor() const { return m_backColor; }
    void setBackColor(ctl::OleColor c);
    ctl::OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(ctl::OleColor c);
    bool Border() const { return m_border; }
    void setBorder(bool b);
    int16_t Offset() const { return m_offset; }
    void setOffset(int16_t iOffset);
    ctl::OleColor BorderColor() const { return m_borderColor; }
    void setBorderColor(ctl::OleColor c);
    bool ShowFocus() const { return m_showFocus; }
    void setShowFocus(bool b);
    void Refresh();

    // Measured when the text was assigned, in twips.
    int32_t WidestLine() const { return m_widestLine; }
    int32_t LineHeight() const { return m_lineHeight; }
    int16_t LastLineIndex() const { return m_lastLine; }
    // True while the frame is drawn thickened for the focus.
    bool HasFocusFrame() const { return m_hasFocus; }

    // Saved properties, as the host form keeps them.
    void readProperties(const ctl::PropertyBag& bag);
    void writeProperties(ctl::PropertyBag& bag) const;

signals:
    void MouseDown(int16_t Button, int16_t Shift, float x, float y);
    void MouseUp(int16_t Button, int16_t Shift, float x, float y);
    // The container is told that a saved property changed.
    void propertyChanged(const QString& sName);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QString m_name;
    QStringList m_lines;
    int16_t m_lastLine = 0;
    int32_t m_widestLine = 0;
    int32_t m_lineHeight = 0;
    int16_t m_offset = 0;
    bool m_border = true;
    ctl::OleColor m_borderColor = 0;
    ctl::OleColor m_backColor = ctl::RGB(255, 255, 255);
    ctl::OleColor m_foreColor = 0;
    bool m_showFocus = true;
    bool m_hasFocus = false;
    // The pen width of the frame (the control's draw width), in pixels.
    static constexpr int kDrawWidth = 1;
};
