#pragma once
// The merge sort of the image list: every image of the open project re-ordered by one
// key (the image file's last-write time, the file name, the title or the description),
// ascending or descending, and the order from before put back by UndoMergeSort.
//
// The rows are sorted in code (a stable sort, case-insensitive in the user's locale),
// rebuilt in the new order and the project's images re-sequenced to match; the list
// never sorts itself, so rows inserted or moved later stay where they are put. Each
// row keeps its position from before the sort, which the undo reads.
#include <QString>
#include <cstdint>
#include <functional>

class QTreeWidget;
class clsProject;

// The last-write time of an image file (local time, as a date serial); raises the
// numbered error 53 for a missing file.
using ImageFileTime = std::function<double(const QString& sPath)>;

// The file times through the general tools library.
ImageFileTime DefaultImageFileTime();

// Sort key 0 file date, 1 file name, 2 title, 3 description. False when it failed:
// its message has been shown and the project's order is unchanged (the list may
// not be: the caller refills it).
bool MergeSortImages(QTreeWidget* list, clsProject& project, int16_t iSortKey, bool bAscending,
                     const ImageFileTime& fileTime, const QString& sHelpFile);
bool UndoMergeSort(QTreeWidget* list, clsProject& project);

// "YYYYMMDDHhNnSs" of a date serial: text order is time order.
QString MergeDateKey(double dSerial);
