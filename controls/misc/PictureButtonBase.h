#pragma once
// What the toggle and no-focus buttons share: the pressed value, the caption and its
// alignment, the tool-tip text (stored and saved only) and the up, down and disabled
// pictures, each with its width in twips, and their events.
#include "platform/widgets/ControlSupport.h"

#include <QPixmap>
#include <QWidget>
#include <cstdint>

class PictureButtonBase : public QWidget {
    Q_OBJECT
public:
    bool Value() const { return m_value; }
    void setValue(bool b);
    QString ToolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString& s);
    // Assigning no picture stores the empty picture.
    QPixmap IconUp() const { return m_iconUp; }
    void setIconUp(const QPixmap& pic);
    QPixmap IconDn() const { return m_iconDn; }
    void setIconDn(const QPixmap& pic);
    QPixmap IconDisabled() const { return m_iconDisabled; }
    void setIconDisabled(const QPixmap& pic);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& s);
    int32_t Alignment() const { return m_alignment; }
    void setAlignment(int32_t a);
    // Enabled is the widget's own enabled state (setEnabled repaints).
    bool Enabled() const { return isEnabled(); }

signals:
    void Click();
    void MouseDown(int16_t Button, int16_t Shift, float x, float y);
    void MouseUp(int16_t Button, int16_t Shift, float x, float y);
    // The container is told that a saved property changed.
    void propertyChanged(const QString& sName);

protected:
    explicit PictureButtonBase(QWidget* parent);

    // The picture and its width for the state drawn: disabled, pressed or released.
    const QPixmap& pictureFor(bool enabled, float* width = nullptr) const;
    // Raises MouseUp, then Click for a left release over the button.
    void raiseRelease(QMouseEvent* e);
    void changeEvent(QEvent* e) override;

    // The shared saved properties. Pictures are read directly or, with
    // picturesThroughProperties, through their properties (which notify).
    void readShared(const ctl::PropertyBag& bag, bool picturesThroughProperties);
    void writeShared(ctl::PropertyBag& bag) const;

private:
    void assignPicture(QPixmap& slot, float& width, const QPixmap& pic, const QString& name);

    bool m_value = false;
    int32_t m_alignment = ctl::vbLeftJustify;
    QString m_caption;
    QString m_toolTipText;
    QPixmap m_iconUp, m_iconDn, m_iconDisabled;
    float m_upWidth = 0, m_dnWidth = 0, m_disabledWidth = 0;
};
