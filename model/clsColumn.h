#pragma once
// One column of a project-index column set: what it shows and whether it is
// shown. Its position in the set and the set's format are fixed when the set
// creates it; the built-in type of the column depends on both.
#include "model/clsSettingsObject.h"

#include <cstdint>

enum eColumnFmts_kvq : int32_t {
    TwoColumn_kvq = 0,
    ThreeColumn_kvq = 1,
    FourColumn_kvq = 2,
};

enum eColumnType_kvq : int32_t {
    TitleType_kvq = 1,
    FilenameType_kvq = 2,
    FileDateType_kvq = 3,
    ThumbnailType_kvq = 4,
    TitleFilenameDate_kvq = 5,
    FilenameDate_kvq = 6,
};

class clsColumn : public abiSettingsLevel {
public:
    void setSelected(bool v) { m_selected = v; }
    bool Selected() const { return m_selected; }
    int32_t ColumnNum() const { return m_columnNum; }
    void setColumnType(int32_t v) { m_columnType = v; }
    int32_t ColumnType() const { return m_columnType; }

    // Library-internal: set once by the column set that creates the column.
    void SetColumnFmt(int32_t v) { m_columnFmt = v; }
    void SetColumnNum(int32_t v) { m_columnNum = v; }
    // The mode is not used: the column is read and written in every mode.
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

    // The built-in type of a column of a format at a position (1-based); 0 for a
    // pair that has none.
    static int32_t DefaultColumnType(int32_t eColumnFmt, int32_t columnNum);

private:
    int32_t DefaultColumnType() const { return DefaultColumnType(m_columnFmt, m_columnNum); }

    bool m_selected = false;
    int32_t m_columnNum = 0;
    int32_t m_columnType = 0;
    int32_t m_columnFmt = 0;
};
