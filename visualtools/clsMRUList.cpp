/*
 * Keeps recent texts in a fixed number of slots, with the used slots in front and empty ones
 * behind. Initialize sets size and store and must come first; AddItem changes memory only, so
 * callers follow it with SaveList. Slots are stored under their index as name, and the first empty
 * one ends both reading and writing.
 */
#include "visualtools/clsMRUList.h"

#include "visualtools/abiPropertyReadWrite.h"

void clsMRUList::Initialize(const QString& sAppTitle, const QString& sListName, int32_t lListSize,
                            int32_t eSaveLocation, const QString& sFilename, bool bReadList)
{
    m_appTitle = sAppTitle;
    m_listName = sListName;
    m_size = lListSize < 1 ? 1 : lListSize; // a list holds at least one item
    m_saveLocation = eSaveLocation;
    m_fileName = sFilename;
    m_items = QStringList(m_size, QString());
    if (bReadList)
        ReadList();
}

int32_t clsMRUList::FindItem(const QString& text) const
{
    for (int32_t i = 0; i < m_size; ++i)
        if (m_items[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    // An unknown text gets the last slot, so AddItem overwrites the oldest item.
    return m_size - 1;
}

void clsMRUList::AddItem(QString Item)
{
    Item = Item.trimmed();
    if (Item.isEmpty() || m_size < 1)
        return;
    // Shifts the items before the found slot down by one. With a, b, c, d, adding C finds slot 2
    // and gives C, a, b, d; adding e gives e, a, b, c.
    for (int32_t i = FindItem(Item); i >= 1; --i)
        m_items[i] = m_items[i - 1];
    m_items[0] = Item;
}

void clsMRUList::ResetList()
{
    for (QString& s : m_items)
        s.clear();
    SaveList();
}

QString clsMRUList::ListItem(int32_t Index) const
{
    if (Index < 0 || Index >= m_size)
        return QString();
    return m_items[Index];
}

void clsMRUList::ReadItems(abiPropertyReadWrite& store)
{
    for (int32_t i = 0; i < m_size; ++i) {
        try {
            m_items[i] = store.ReadProperty(m_appTitle, m_listName, QString::number(i), QString()).trimmed();
        } catch (...) {}
        if (m_items[i].isEmpty())
            break;
    }
}

void clsMRUList::WriteItems(abiPropertyReadWrite& store)
{
    for (int32_t i = 0; i < m_size; ++i) {
        try {
            store.WriteProperty(m_appTitle, m_listName, QString::number(i), m_items[i], QString());
        } catch (...) {}
        // Stops only after the empty item has been written, as it marks the end for ReadItems.
        if (m_items[i].isEmpty())
            break;
    }
}

void clsMRUList::ReadList()
{
    try {
        if (m_saveLocation == PropertyBag_qep) {
            clsPropertyBagIO store;
            // Called without raising or messages, so a file that cannot be read stays silent.
            store.ReadPropertyFile(m_fileName, false, true);
            ReadItems(store);
        } else if (m_saveLocation == File_qep) {
            clsPropertyFileIO store;
            store.ReadPropertyFile(m_fileName, false, true);
            ReadItems(store);
        } else {
            clsPropertyRegIO store;
            ReadItems(store);
        }
    } catch (...) {}
}

void clsMRUList::SaveList()
{
    try {
        if (m_saveLocation == PropertyBag_qep) {
            clsPropertyBagIO store;
            WriteItems(store);
            store.SavePropertyFile(m_fileName, false, true);
        } else if (m_saveLocation == File_qep) {
            clsPropertyFileIO store;
            WriteItems(store);
            store.SavePropertyFile(m_fileName, false, true);
        } else {
            clsPropertyRegIO store;
            WriteItems(store);
        }
    } catch (...) {}
}
