#pragma once
// A most-recently-used list of texts (typically file paths) of fixed length, newest
// first, kept in the per-user settings, a property-bag file or a name=value file.
#include <QString>
#include <QStringList>
#include <cstdint>

enum ePropertySaveLocations : int32_t {
    Registry_qep = 0,
    PropertyBag_qep = 1,
    File_qep = 2,
};

class abiPropertyReadWrite;

class clsMRUList {
public:
    void Initialize(const QString& sAppTitle, const QString& sListName, int32_t lListSize = 10,
                    int32_t eSaveLocation = Registry_qep, const QString& sFilename = {}, bool bReadList = true);
    void AddItem(QString Item);
    void ResetList();
    QStringList ListMRU() const { return m_items; }
    int32_t ListUBound() const { return m_size - 1; }
    QString ListItem(int32_t Index) const;
    void ReadList();
    void SaveList();

private:
    int32_t FindItem(const QString& text) const;
    void ReadItems(abiPropertyReadWrite& store);
    void WriteItems(abiPropertyReadWrite& store);

    QStringList m_items;
    QString m_listName;
    int32_t m_size = 0;
    QString m_appTitle;
    QString m_fileName;
    int32_t m_saveLocation = Registry_qep;
};
