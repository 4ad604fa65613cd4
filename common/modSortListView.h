#pragma once
// Sorting a report list (QTreeWidget) by one of its columns, as text, as dates or as
// sizes, in either direction. The shown texts never change: the sortable key of a
// cell lives in its kSortKeyRole data. A row whose first cell carries
// kSortPinnedLastRole = true stays last in either direction and on every column.
#include <Qt>
#include <cstdint>

class QTreeWidget;

enum ESortKind : int32_t {
    lvSortText = 0, // case-insensitive text in the user's locale
    lvSortDate = 1, // the cell's text read as a date and time in the user's locale
    lvSortSize = 2, // numbers formatted alike: the text zero-padded to 13 characters
};

// The key a date or size sort gives each cell of its column.
constexpr int kSortKeyRole = Qt::UserRole + 0x51;
// On column 0 of a row: the row stays last whatever the order.
constexpr int kSortPinnedLastRole = Qt::UserRole + 0x52;

// Sorts the list's top-level rows by column iColumn (counted from 1); any other sort
// kind sorts as text. A column the list does not have leaves it as it is. The
// header shows the sorted column and direction; no error leaves the procedure.
void SortListView(QTreeWidget* lvListView, int16_t iColumn, int32_t iSortKind, bool bAscending);

class QString;
// The date key of a text, "YYYYMMDDHhNnSs"; the text itself when it does not read as
// a date in the user's locale.
QString SortDateKey(const QString& sText);
// The size key of a text: "0" put in front until it is 13 characters long.
QString SortSizeKey(const QString& sText);
