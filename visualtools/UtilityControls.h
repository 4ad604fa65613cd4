#pragma once
// Adapters that let the utility tool work on Qt widgets: combo and list boxes (the
// attached number of an item is its Qt::UserRole data), check boxes, and control
// arrays of menu actions or option buttons kept by their index. Also the desktop
// services (mouse, keyboard, clipboard, window order) that the utility tool needs,
// installed when this library loads.
#include "platform/core/NumberedError.h"
#include "tools/clsUtilityTool.h"

#include <QAbstractButton>
#include <QAction>

#include <QPointer>
#include <map>

class QCheckBox;
class QComboBox;
class QListWidget;
class QWidget;

class QtListControl : public abiListControl {
public:
    explicit QtListControl(QComboBox* combo);
    explicit QtListControl(QListWidget* list);

    int32_t ListIndex() const override;
    void SetListIndex(int32_t i) override;
    int32_t ListCount() const override;
    int32_t ItemData(int32_t i) const override;
    int32_t Left() const override;
    int32_t Top() const override;
    int32_t Width() const override;
    void MoveWindow(int32_t x, int32_t y, int32_t cx, int32_t cy, bool bRepaint) override;
    void SetDroppedWidth(int32_t cx) override;

private:
    QWidget* widget() const;
    QPointer<QComboBox> m_combo;
    QPointer<QListWidget> m_list;
};

class QtCheckControl : public abiCheckControl {
public:
    explicit QtCheckControl(QCheckBox* chk) : m_chk(chk) {}
    int16_t Value() const override;
    void SetValue(int16_t v) override;

private:
    QPointer<QCheckBox> m_chk;
};

// A control array of checkable controls keyed by index: menu items (QAction, their
// checked state) or option buttons (QAbstractButton, selected).
template <class Control>
class QtCheckedArray : public abiControlArray {
public:
    explicit QtCheckedArray(std::map<int16_t, Control*> items) : m_items(std::move(items)) {}
    int32_t Count() const override { return int32_t(m_items.size()); }
    int16_t Index(int32_t pos) const override { return entry(pos).first; }
    bool Value(int32_t pos) const override { return control(pos)->isChecked(); }
    void SetValue(int32_t pos, bool b) override
    {
        Control* c = control(pos);
        c->setCheckable(true);
        c->setChecked(b);
    }

private:
    const std::pair<const int16_t, Control*>& entry(int32_t pos) const
    {
        if (pos < 0 || pos >= Count())
            RaiseError(9);
        return *std::next(m_items.begin(), pos);
    }
    Control* control(int32_t pos) const
    {
        Control* c = entry(pos).second;
        if (!c)
            RaiseError(91); // object variable not set
        return c;
    }
    std::map<int16_t, Control*> m_items;
};

using QtMenuArray = QtCheckedArray<QAction>;
using QtOptionArray = QtCheckedArray<QAbstractButton>;

// The Qt desktop services of the utility tool.
class QtUtilityDesktop : public abiUtilityDesktop {
public:
    bool CursorPosIn(const QObject* container, QPoint& pos) override;
    int32_t KeyModifiers() override;
    bool SetClipboardFiles(const QStringList& files, int32_t dropEffect) override;
    bool SetTopMost(QObject* window, bool bTopMost) override;
};
