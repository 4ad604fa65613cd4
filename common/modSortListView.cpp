/*
 * Sorts the top-level rows of a tree widget: it builds one key per row, sorts a vector of rows and
 * puts the same items back in the new order. Date cells go through SortDateKey, which tries the
 * locale's formats until one reads, and size cells through SortSizeKey, so that a plain character
 * comparison gives the wanted order. Selection and current item are noted before the items are
 * taken out and restored once they are back.
 */
#include "common/modSortListView.h"

#include "platform/core/UiServices.h"

#include <QCollator>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {
// The length of the size format "###,###,##0KB" that the keys are padded to.
constexpr int kSizeKeyLength = 13;

// A two-digit year reads as 1930..2029, as the runtime's date conversion did.
QDateTime FixTwoDigitYear(const QDateTime& dt, const QString& format)
{
    if (format.contains(QLatin1String("yyyy")) || !format.contains(QLatin1String("yy")))
        return dt;
    // Only the last two digits of the parsed year count, whatever century the parser chose: 29
    // gives 2029 and 30 gives 1930.
    const int yy = dt.date().year() % 100;
    const int year = yy < 30 ? 2000 + yy : 1900 + yy;
    return QDateTime(QDate(year, dt.date().month(), dt.date().day()), dt.time());
}

bool ReadLocalDateTime(const QString& text, QDateTime& out)
{
    const QLocale loc;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    QStringList dateFormats = {loc.dateFormat(QLocale::ShortFormat), loc.dateFormat(QLocale::LongFormat)};
    const QString shortYear = loc.dateFormat(QLocale::ShortFormat);
    // A short format with a two-digit year gets a four-digit twin: "M/d/yy" adds "M/d/yyyy", so
    // that "3/5/2024" reads as well.
    if (!shortYear.contains(QLatin1String("yyyy")) && shortYear.contains(QLatin1String("yy")))
        dateFormats << QString(shortYear).replace(QLatin1String("yy"), QLatin1String("yyyy"));
    const QStringList timeFormats = {
        QStringLiteral("h:mm AP"),           QStringLiteral("h:mm:ss AP"), loc.timeFormat(QLocale::ShortFormat),
        loc.timeFormat(QLocale::LongFormat), QStringLiteral("H:mm"),       QStringLiteral("H:mm:ss")};
    // The first format that reads the whole text wins, so the order of both lists decides how an
    // ambiguous text is taken.
    for (const QString& df : dateFormats) {
        for (const QString& tf : timeFormats) {
            const QString f = df + QLatin1Char(' ') + tf;
            const QDateTime dt = loc.toDateTime(t, f);
            if (dt.isValid()) {
                out = FixTwoDigitYear(dt, df);
                return true;
            }
        }
        // A date without a time counts as midnight and so sorts ahead of later times on that day.
        const QDate d = loc.toDate(t, df);
        if (d.isValid()) {
            out = FixTwoDigitYear(QDateTime(d, QTime(0, 0)), df);
            return true;
        }
    }
    return false;
}

struct Row {
    QTreeWidgetItem* item;
    QString key;
    bool isKey; // key holds a built date or size key rather than the shown text
    bool pinned;
};
} // namespace

QString SortDateKey(const QString& sText)
{
    QDateTime dt;
    if (!ReadLocalDateTime(sText, dt))
        return sText;
    // Fixed width with the largest unit first makes character order equal time order: 5 March
    // 2024, 2:07 PM gives "20240305140700".
    return dt.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString SortSizeKey(const QString& sText)
{
    // A text of 13 or more characters is returned uncut, which also keeps the count of zeros below
    // positive. "12KB" gets nine zeros and becomes "00000000012KB".
    if (sText.size() >= kSizeKeyLength)
        return sText;
    return QString(kSizeKeyLength - sText.size(), QLatin1Char('0')) + sText;
}

void SortListView(QTreeWidget* lvListView, int16_t iColumn, int32_t iSortKind, bool bAscending)
{
    if (!lvListView || iColumn < 1 || iColumn > lvListView->columnCount())
        return;
    const int col = iColumn - 1;
    UiServices& ui = Ui();
    const int32_t oldPointer = ui.MousePointer();
    ui.SetMousePointer(vbHourglass);
    const bool updates = lvListView->updatesEnabled();
    lvListView->setUpdatesEnabled(false);
    // The list's own sorting orders by shown text; it goes off, the headers stay clickable.
    if (lvListView->isSortingEnabled()) {
        lvListView->setSortingEnabled(false);
        lvListView->header()->setSectionsClickable(true);
    }

    QTreeWidgetItem* root = lvListView->invisibleRootItem();
    QTreeWidgetItem* current = lvListView->currentItem();
    const QList<QTreeWidgetItem*> selected = lvListView->selectedItems();
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(root->childCount()));
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* item = root->child(i);
        const QString text = item->text(col);
        Row r{item, text, false, item->data(0, kSortPinnedLastRole).toBool()};
        if (iSortKind == lvSortDate) {
            r.key = SortDateKey(text);
            // A key that differs from the text means that a date was read. A blank cell counts as
            // a key too, so it compares as an empty string and comes before every date when
            // ascending.
            r.isKey = r.key != text || text.isEmpty();
        } else if (iSortKind == lvSortSize) {
            r.key = SortSizeKey(text);
            r.isKey = true;
        }
        if (iSortKind == lvSortDate || iSortKind == lvSortSize)
            item->setData(col, kSortKeyRole, r.key);
        rows.push_back(r);
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    auto compare = [&](const Row& a, const Row& b) {
        // Built keys compare as they stand; a text that gave no key compares as text.
        if (a.isKey && b.isKey)
            return a.key.compare(b.key);
        return collator.compare(a.key, b.key);
    };
    // The sort is stable, so rows with equal keys keep their present order: sorting by name and
    // then by date leaves the names in order within each date.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        // Decided before the direction is looked at, so a descending sort does not bring pinned
        // rows to the top.
        if (a.pinned != b.pinned)
            return b.pinned;
        const int c = compare(a, b);
        // Both directions use a strict comparison, as stable_sort requires; equal rows must give
        // false either way.
        return bAscending ? c < 0 : c > 0;
    });

    // takeChildren detaches the items without deleting them, and rows already holds the same
    // pointers. Until addChildren hands them back, nothing else owns them.
    const QList<QTreeWidgetItem*> taken = root->takeChildren();
    Q_UNUSED(taken);
    QList<QTreeWidgetItem*> ordered;
    ordered.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& r : rows)
        ordered.append(r.item);
    root->addChildren(ordered);
    // Taking the items out of the tree dropped their selection, so it is set again.
    for (QTreeWidgetItem* item : selected)
        item->setSelected(true);
    // NoUpdate moves the current item without touching the selection just restored.
    if (current)
        lvListView->setCurrentItem(current, col, QItemSelectionModel::NoUpdate);

    QHeaderView* header = lvListView->header();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(col, bAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Puts back the earlier state rather than true, so a caller that had switched updates off
    // keeps them off.
    lvListView->setUpdatesEnabled(updates);
    ui.SetMousePointer(oldPointer);
}
