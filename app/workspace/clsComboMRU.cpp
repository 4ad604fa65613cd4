/*
 * Keeps the entries of a combo box in most recently used order and shares them through a string
 * list. SetCombo fills the box from that list, AddToComboMRU brings an entry to the top, and the
 * destructor writes the entries back.
 */
#include "app/workspace/clsComboMRU.h"

#include <QComboBox>

clsComboMRU::clsComboMRU() : m_buffer(std::make_shared<QStringList>()) {}

clsComboMRU::~clsComboMRU()
{
    SaveToBuffer();
}

void clsComboMRU::SetCombo(const MRUBuffer& buffer, QComboBox* combo)
{
    m_combo = combo;
    mbAttached = combo != nullptr;
    if (buffer)
        m_buffer = buffer;
    LoadFromBuffer();
}

void clsComboMRU::AddToComboMRU(const QString& sItem)
{
    if (!m_combo)
        return;
    const int i = FindInList(sItem);
    if (i >= 0)
        MoveItemToTop(sItem, i);
    else
        AddNewItem(sItem);
}

// Case is ignored, so a match moved to the top takes on the newly typed spelling.
int clsComboMRU::FindInList(const QString& sItem) const
{
    for (int i = 0; i < m_combo->count(); ++i)
        if (m_combo->itemText(i).compare(sItem, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void clsComboMRU::MoveItemToTop(const QString& sItem, int iIndex)
{
    if (iIndex == 0)
        return;
    m_combo->removeItem(iIndex);
    m_combo->insertItem(0, sItem);
    m_combo->setCurrentIndex(0);
}

void clsComboMRU::AddNewItem(const QString& sItem)
{
    // An insert into an empty list would make the new entry current; the text stays.
    const QString text = m_combo->currentText();
    const int current = m_combo->currentIndex();
    m_combo->insertItem(0, sItem);
    // Trims from the bottom after the insert, so the oldest entries go first.
    for (int i = m_combo->count() - 1; i >= miMaxMRU && i >= 0; --i)
        m_combo->removeItem(i);
    if (current < 0 && m_combo->isEditable())
        m_combo->setEditText(text);
}

void clsComboMRU::LoadFromBuffer()
{
    if (!m_combo)
        return;
    // Runs backwards because each entry is added on top: a list A, B, C is added as C, B, A and
    // shows as A, B, C.
    for (qsizetype i = m_buffer->size() - 1; i >= 0; --i)
        AddToComboMRU(m_buffer->at(i));
}

void clsComboMRU::SaveToBuffer()
{
    // Without a combo the buffer keeps its entries instead of being emptied.
    if (!mbAttached || !m_combo)
        return;
    m_buffer->clear();
    for (int i = 0; i < m_combo->count(); ++i)
        m_buffer->append(m_combo->itemText(i));
}
