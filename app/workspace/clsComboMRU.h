#pragma once
// The most recent entries of an editable drop-down combo box: the newest on top, no
// two equal when case is ignored, at most MaxMRU of them. The entries live in a
// buffer that the owner keeps while the combo box's window comes and goes; the
// combo box's list is the working copy, written back when the object ends.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QComboBox;

using MRUBuffer = std::shared_ptr<QStringList>;

class clsComboMRU {
public:
    clsComboMRU();
    ~clsComboMRU();
    clsComboMRU(const clsComboMRU&) = delete;
    clsComboMRU& operator=(const clsComboMRU&) = delete;

    // Attaches the combo box, adopts the buffer unless it is null and fills the list.
    void SetCombo(const MRUBuffer& buffer, QComboBox* combo);
    void setMaxMRU(int16_t i) { miMaxMRU = i; }
    int16_t MaxMRU() const { return miMaxMRU; }
    void AddToComboMRU(const QString& sItem);
    const MRUBuffer& Buffer() const { return m_buffer; }

private:
    int FindInList(const QString& sItem) const;
    void MoveItemToTop(const QString& sItem, int iIndex);
    void AddNewItem(const QString& sItem);
    void LoadFromBuffer();
    void SaveToBuffer();

    QPointer<QComboBox> m_combo;
    bool mbAttached = false;
    MRUBuffer m_buffer;
    int16_t miMaxMRU = 8;
};
