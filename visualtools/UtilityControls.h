#pragma once
// Adapters that let the utility tool work on Qt widgets: combo and list boxes (the
// attached number of an item is its Qt::UserRole data), check boxes, and control
// arrays of menu actions or option buttons kept by their index. Also the desktop
// services (mouse, keyboard, clipboard, window order) that the utility tool needs,
// installed when this library loads.
#include "tools/clsUtilityTool.h"

#include <QPointer>
#include <map>

class QAbstractButton;
class QAction;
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

// A control array of menu items (their checked state) keyed by index.
class QtMenuArray : public abiControlArray {
public:
    explicit QtMenuArray(std::map<int16_t, QAction*> items) : m_items(std::move(items)) {}
    int32_t Count() const override { return int32_t(m_items.size()); }
    int16_t Index(int32_t pos) const override;
    bool Value(int32_t pos) const override;
    void SetValue(int32_t pos, bool b) override;

private:
    QAction* at(int32_t pos) const;
    std::map<int16_t, QAction*> m_items;
};

// A control array of option buttons (radio buttons) keyed by index.
class QtOptionArray : public abiControlArray {
public:
    explicit QtOptionArray(std::map<int16_t, QAbstractButton*> items) : m_items(std::move(items)) {}
    int32_t Count() const override { return int32_t(m_items.size()); }
    int16_t Index(int32_t pos) const override;
    bool Value(int32_t pos) const override;
    void SetValue(int32_t pos, bool b) override;

private:
    QAbstractButton* at(int32_t pos) const;
    std::map<int16_t, QAbstractButton*> m_items;
};

// The Qt desktop services of the utility tool.
class QtUtilityDesktop : public abiUtilityDesktop {
public:
    bool CursorPosIn(const QObject* container, QPoint& pos) override;
    int32_t KeyModifiers() override;
    bool SetClipboardFiles(const QStringList& files, int32_t dropEffect) override;
    bool SetTopMost(QObject* window, bool bTopMost) override;
};
