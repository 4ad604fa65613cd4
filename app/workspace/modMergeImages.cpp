/*
 * Reorders the rows of the image list by one text per row and carries the new order into the
 * project. MergeSortImages and UndoMergeSort gather the texts (a date key, a cell or a stored
 * position) and leave the rest to SortRows, which rebuilds the list, restores the first column and
 * re-sequences the images. Rows and images must be in the same order on entry, because the date
 * sort finds an image by its row's position. The tag in each row links a sort with its undo.
 */
#include "app/workspace/modMergeImages.h"

#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsUtilityCode.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/core/Variant.h"
#include "tools/clsFileTool.h"

#include <QCollator>
#include <QDir>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

namespace {
constexpr int kTagRole = Qt::UserRole + 7; // a row's position before the last sort or undo
const QString kCrLf = QStringLiteral("\r\n");

QString RowKey(const QTreeWidgetItem* row)
{
    return row->data(0, Qt::UserRole).toString();
}

// The busy pointer and the window's repaint lock for one sort.
struct SortScope {
    QTreeWidget* list;
    explicit SortScope(QTreeWidget* l) : list(l)
    {
        Ui().SetMousePointer(vbHourglass);
        list->setCursor(Qt::WaitCursor);
        // Sorting stays off after the scope ends; with it on, the list would reorder the rows by
        // itself as they are added.
        list->setSortingEnabled(false);
        list->setUpdatesEnabled(false);
    }
    ~SortScope()
    {
        list->setUpdatesEnabled(true);
        list->unsetCursor();
        Ui().SetMousePointer(vbDefault);
    }
};

// The reference mark in the first column again.
void PutBackMarks(QTreeWidget* list, const clsProject& project)
{
    const QString ref = project.ReferenceImageKey();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        // Without a reference image no row is marked, not even one whose key is empty.
        const bool isRef = !ref.isEmpty() && RowKey(row).compare(ref, Qt::CaseInsensitive) == 0;
        row->setText(0, isRef ? QStringLiteral("*") : QString());
    }
}

// The rows in the order of their sort texts (stable), the list rebuilt in that order
// and the project's images re-sequenced to it.
void SortRows(QTreeWidget* list, clsProject& project, const std::vector<QString>& texts, bool bAscending)
{
    const int n = list->topLevelItemCount();
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    QCollator coll;
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    coll.setNumericMode(false);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // Descending swaps the operands instead of reversing the result, so equal rows keep their
        // order: b, a, B gives a, b, B ascending and b, B, a descending.
        return bAscending ? coll.compare(texts[a], texts[b]) < 0 : coll.compare(texts[b], texts[a]) < 0;
    });
    QTreeWidgetItem* current = list->currentItem();
    std::vector<QTreeWidgetItem*> rows;
    rows.reserve(n);
    // Taking from the end leaves the lower indexes valid. After the reverse, rows[i] is again the
    // row that texts[i] belongs to.
    for (int i = n - 1; i >= 0; --i)
        rows.push_back(list->takeTopLevelItem(i));
    std::reverse(rows.begin(), rows.end());
    QList<QTreeWidgetItem*> sorted;
    for (int i : order)
        sorted.push_back(rows[i]);
    list->addTopLevelItems(sorted);
    if (current)
        list->setCurrentItem(current);
    PutBackMarks(list, project);
    const auto images = project.clsImages();
    // The calls run in list order with the first and the last one flagged; a single row gets both
    // flags in one call.
    for (int i = 0; i < n; ++i)
        images->Resequence(RowKey(list->topLevelItem(i)), i == 0, i == n - 1);
}
} // namespace

QString MergeDateKey(double dSerial)
{
    // The width is fixed, as in 20240102030405 for 2 January 2024, 03:04:05. Times within the same
    // second give equal keys, and such rows keep their order.
    return platform::SerialToDate(dSerial).toString(QStringLiteral("yyyyMMddHHmmss"));
}

ImageFileTime DefaultImageFileTime()
{
    return [](const QString& sPath) { return clsFileTool::instance().FileDateTimeEx(sPath, eLastWriteTime, true); };
}

bool MergeSortImages(QTreeWidget* list, clsProject& project, int16_t iSortKey, bool bAscending,
                     const ImageFileTime& fileTime, const QString& sHelpFile)
{
    if (!list || iSortKey < 0 || iSortKey > 3)
        return false;
    SortScope scope(list);
    try {
        const int n = list->topLevelItemCount();
        const auto images = project.clsImages();
        std::vector<QString> texts(n);
        // All texts are gathered before SortRows moves a row, so a file time that raises an error
        // leaves the project's order as it was.
        for (int i = 0; i < n; ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            row->setData(0, kTagRole, i + 1);
            if (iSortKey == 0) {
                const auto img = images->Item(i + 1);
                const QString path = QDir::cleanPath(
                    clsUtilityCode::instance().IfAppendProjectPath(img->InFullPath(), project.OutFolder()));
                texts[i] = MergeDateKey(fileTime(path));
                row->setText(0, texts[i]);
            } else {
                texts[i] = row->text(iSortKey);
            }
        }
        SortRows(list, project, texts, bAscending);
        return true;
    } catch (const std::exception& e) {
        // The date sort writes its keys into the first column, so a failure half-way has to put
        // the marks back.
        PutBackMarks(list, project);
        const auto* ne = dynamic_cast<const NumberedError*>(&e);
        if (ne && ne->Number() == 53) {
            Ui().MsgBox(QStringLiteral("The image list cannot be sorted, because there are one or more source images "
                                       "missing.") +
                            kCrLf + kCrLf + QStringLiteral("For more information, click the help button."),
                        vbExclamation + vbMsgBoxHelpButton, QStringLiteral("Image Sort"), sHelpFile, 9000);
        } else {
            Ui().MsgBox(QStringLiteral("Error sorting images.") + kCrLf + kCrLf + DescriptionAndNumber(e),
                        vbExclamation, QStringLiteral("Image Sort"));
        }
        return false;
    }
}

bool UndoMergeSort(QTreeWidget* list, clsProject& project)
{
    if (!list)
        return false;
    SortScope scope(list);
    try {
        const int n = list->topLevelItemCount();
        std::vector<QString> texts(n);
        for (int i = 0; i < n; ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            // The padding makes text order equal number order: 000002 comes before 000010, while a
            // bare 2 would come after 10.
            texts[i] = QStringLiteral("%1").arg(row->data(0, kTagRole).toInt(), 6, 10, QLatin1Char('0'));
            row->setText(0, texts[i]);
            // The tag takes the position from before this undo, so a second undo reverses the
            // first: C, B, A with tags 3, 2, 1 becomes A, B, C, again with tags 3, 2, 1, and then
            // C, B, A.
            row->setData(0, kTagRole, i + 1);
        }
        SortRows(list, project, texts, true);
        return true;
    } catch (const std::exception&) {
        PutBackMarks(list, project);
        return false;
    }
}
