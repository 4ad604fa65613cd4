#pragma once
// SrollBox: a container that scrolls the document widget placed in it. It shows a
// vertical and a horizontal scroll bar as needed, moves the document when the bars
// move, scrolls it from the keyboard while the document has the focus, and fills the
// corner between the two bars. Lengths are twips (15 per pixel).
#include "platform/widgets/ControlSupport.h"

#include <QFrame>
#include <QPointer>
#include <QScrollBar>
#include <cstdint>

enum BBBorderStyle_zqk : int32_t { NoBorder_zqk = 0, Border3D_zqk = 1, Border3DThin_zqk = 2 };
enum eScrollBarConstants_zqk : int32_t { lcAuto_sbc = 0, lcFalse_sbc = 1, lcTrue_sbc = 2 };

class SrollBox : public QFrame {
    Q_OBJECT
public:
    explicit SrollBox(QWidget* parent = nullptr);

    BBBorderStyle_zqk BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(BBBorderStyle_zqk e);
    bool KeyboardScrolling() const { return m_keyboardScrolling; }
    void setKeyboardScrolling(bool b);
    int32_t ScrollBarSize() const { return m_scrollBarSize; }
    void setScrollBarSize(int32_t twips);
    eScrollBarConstants_zqk ScrollBarVert() const { return m_vertMode; }
    void setScrollBarVert(eScrollBarConstants_zqk e);
    eScrollBarConstants_zqk ScrollBarHoriz() const { return m_horizMode; }
    void setScrollBarHoriz(eScrollBarConstants_zqk e);

    // The scrolled document: the first widget placed in the box, taken when it is shown.
    QWidget* Document() const { return mpicDoc; }
    QScrollBar* VScroll1() const { return m_vbar; }
    QScrollBar* HScroll1() const { return m_hbar; }
    QWidget* picCornerFill() const { return m_corner; }

    void readProperties(const ctl::PropertyBag& bag);
    void writeProperties(ctl::PropertyBag& bag) const;

signals:
    void propertyChanged(const QString& sName);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void applyBorder();
    void layoutBox();
    void scrollTo(QScrollBar* bar, int value);
    void moveDocument();
    QRect innerTwips() const;

    BBBorderStyle_zqk m_borderStyle = Border3D_zqk;
    bool m_keyboardScrolling = true;
    int32_t m_scrollBarSize = 255;
    eScrollBarConstants_zqk m_vertMode = lcAuto_sbc;
    eScrollBarConstants_zqk m_horizMode = lcAuto_sbc;
    QScrollBar* m_vbar = nullptr;
    QScrollBar* m_hbar = nullptr;
    QWidget* m_corner = nullptr;
    QPointer<QWidget> mpicDoc;
};
