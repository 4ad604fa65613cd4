/*
 * Loads and saves one column's type and its selected flag. The fallback type comes from a table
 * indexed by format and position, so both must be set before ReadImpl runs.
 */
#include "model/clsColumn.h"

using namespace modPropertyIO;

int32_t clsColumn::DefaultColumnType(int32_t eColumnFmt, int32_t columnNum)
{
    static const int32_t kTypes[3][4] = {
        {ThumbnailType_kvq, TitleFilenameDate_kvq, 0, 0},
        {ThumbnailType_kvq, TitleType_kvq, FilenameDate_kvq, 0},
        {ThumbnailType_kvq, TitleType_kvq, FilenameType_kvq, FileDateType_kvq},
    };
    if (eColumnFmt < TwoColumn_kvq || eColumnFmt > FourColumn_kvq || columnNum < 1 || columnNum > 4)
        return 0;
    // Format values start at 0 and positions at 1: ThreeColumn_kvq with column 3 reads
    // kTypes[1][2], FilenameDate_kvq.
    return kTypes[eColumnFmt][columnNum - 1];
}

void clsColumn::ReadImpl(abiPropertyIO& s, int32_t)
{
    m_columnType = ReadLong(s, QStringLiteral("ColumnType"), DefaultColumnType());
    m_selected = ReadBoolean(s, QStringLiteral("Selected"), true);
}

void clsColumn::WriteImpl(abiPropertyIO& s, int32_t)
{
    s.WriteProperty(QStringLiteral("ColumnType"), Variant(m_columnType), Variant(DefaultColumnType()));
    s.WriteProperty(QStringLiteral("Selected"), Variant(m_selected), Variant(true));
}
