/*
 * Builds the columns of one format, then loads and saves them as a list of levels. Initialize must
 * run before reading, since reading only fills columns that already exist. After each load the
 * types are compared, and a duplicate makes the whole set load again from the built-in source.
 */
#include "model/clsColumns.h"

#include "model/clsPageSettings.h"
#include "model/clsPropertyDefIOEx.h"

void clsColumns::Initialize(int32_t eColumnFmt)
{
    m_columnFmt = eColumnFmt;
    int32_t n = 0;
    switch (eColumnFmt) {
    case TwoColumn_kvq: n = 2; break;
    case ThreeColumn_kvq: n = 3; break;
    case FourColumn_kvq: n = 4; break;
    default: break;
    }
    for (int32_t i = 1; i <= n; ++i)
        AddColumn(i);
}

void clsColumns::AddColumn(int32_t columnNum)
{
    auto column = std::make_shared<clsColumn>();
    column->SetColumnFmt(m_columnFmt);
    column->SetColumnNum(columnNum);
    m_items.Add(column);
}

void clsColumns::ReadColumns(abiPropertyIO& s, int32_t mode)
{
    ReadLevels(m_items, s, mode);
}

void clsColumns::CheckColumnTypes(int32_t mode)
{
    for (int32_t i = 1; i < Count(); ++i)
        for (int32_t j = i + 1; j <= Count(); ++j)
            if (Item(i)->ColumnType() == Item(j)->ColumnType()) {
                clsPropertyDefIOEx builtIn;
                // Calls ReadColumns, not ReadImpl, so the types are not checked again and the
                // reload cannot recurse. Selected is reread along with the type.
                ReadColumns(builtIn, mode);
                return;
            }
}

void clsColumns::ReadImpl(abiPropertyIO& s, int32_t mode)
{
    ReadColumns(s, mode);
    CheckColumnTypes(mode);
}

void clsColumns::WriteImpl(abiPropertyIO& s, int32_t mode)
{
    WriteLevels(m_items, s, mode);
}
