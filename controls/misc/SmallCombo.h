#pragma once
// SmallCombo: a compact drop-down list. Its face shows the chosen text and a drawn
// drop-down arrow; pressing the face opens the list below it (the control grows by the
// list's height), and choosing an item closes the list, shows the item on the face and
// raises Click. Every list operation goes to the list box. The control works in pixels.
#include "platform/widgets/ControlSupport.h"

#include <QListWidget>
#include <QRect>
#include <QVariant>
#include <QWidget>
#include <cstdint>

class SmallCombo;

// The closed face: the chosen text and the arrow.
class SmallComboFace : public QWidget {
    Q_OBJECT
public:
    explicit SmallComboFace(SmallCombo* owner);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    SmallCombo* m_owner;
};

// The drop-down list. Taking the focus does not make an item current (that would
// choose it).
class SmallComboList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent* e) override;
};

class SmallCombo : public QWidget {
    Q_OBJECT
public:
    explicit SmallCombo(QWidget* parent = nullptr);
    ~SmallCombo() override;

    static constexpr int kFaceHeight = 17; // pixels

    QString List(int16_t Index) const;
    void setList(int16_t Index, const QString& s);
    int16_t ListIndex() const;
    void setListIndex(int16_t Index);
    void RemoveItem(int16_t Index);
    void Refresh();
    int16_t NewIndex() const { return m_newIndex; }
    int16_t ListCount() const;
    void AddItem(const QString& Item, const QVariant& Index = QVariant());
    void Clear();
    bool Enabled() const { return isEnabled(); }
    ctl::OleColor BackColor() const { return m_backColor; }
    void setBackColor(ctl::OleColor c);
    ctl::OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(ctl::OleColor c);
    void WhatsThisHelp(const QString& sWhatsThisHelpFile, int32_t lWhatsThisHelpId);
    void StdHelp(const QString& sStdHelpFile, int32_t lHelpContextId);
    bool bWhatsThisHelp() const { return m_whatsThisOn; }
    void setbWhatsThisHelp(bool b);

    // The library's help file, as the help members last set it.
    static QString HelpFile();

    // The face text, the arrow's rectangle (pixels of the face) and whether it is drawn
    // pressed, and the two children.
    QString Text() const { return m_text; }
    QRect ArrowRect() const { return m_arrowRect; }
    bool ArrowPressed() const { return m_arrowPressed; }
    SmallComboFace* Picture1() const { return m_face; }
    SmallComboList* List1() const { return m_list; }

    void readProperties(const ctl::PropertyBag& bag);
    void writeProperties(ctl::PropertyBag& bag) const;

signals:
    void Click();
    void propertyChanged(const QString& sName);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class SmallComboFace;
    void facePressed(QMouseEvent* e);
    void faceReleased();
    void paintFace(QPainter& p);
    void chooseItem();
    void closeList();
    void setHelpIds(const char* property, int32_t id);

    SmallComboFace* m_face = nullptr;
    SmallComboList* m_list = nullptr;
    QRect m_arrowRect;
    bool m_arrowPressed = false;
    QString m_text;
    QString m_whatsThisFile;
    QString m_stdHelpFile;
    bool m_whatsThisOn = false;
    int16_t m_newIndex = -1;
    ctl::OleColor m_foreColor = ctl::vbButtonText;
    ctl::OleColor m_backColor = ctl::vbWindowBackground;
    QMetaObject::Connection m_focusWatch;
};
