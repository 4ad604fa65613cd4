/*
 * Turns the image-size groups in SizeCounts into a sorted table and shows it modally. ShowForm
 * runs LoadForm before the modal loop starts, so SizeCounts must be filled by then; later changes
 * do not reach the rows. LoadForm asks MostFrequent which group gets the star, works out each
 * ratio and its orientation word, then sorts the rows and fits columns and window to them. Escape
 * is shared by the two key handlers: the press is swallowed and the release closes the window.
 */
#include "app/project/frmAspectRatio.h"

#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "model/clsImage.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// A tree row that orders the "Count" column as a number.
class CountRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares the numbers kept under Qt::UserRole, because as text a count of 9 would rank above
    // 10. The other columns use the ordinary item comparison.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // A row that is not in a tree has no sort column, so it is compared by count.
        const int col = treeWidget() ? treeWidget()->sortColumn() : 1;
        if (col == 1)
            return data(1, Qt::UserRole).toLongLong() < other.data(1, Qt::UserRole).toLongLong();
        return QTreeWidgetItem::operator<(other);
    }
};

// "###,###": grouped digits, nothing at all for 0.
QString Grouped(int32_t l)
{
    return l == 0 ? QString() : QLocale().toString(l);
}
} // namespace

frmAspectRatio::frmAspectRatio(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Image Size and Aspect Ratio Analysis  (* = Suggested Aspect Ratio)"));
    setWindowFlag(Qt::Tool, true);
    setSizeGripEnabled(true);
    resize(496, 264);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(ListView1);
}

// LoadForm passes 0.0 when a size has no usable height, so that test must come before the one for
// Portrait. 1600 x 1200 gives 1.333, Landscape; 1200 x 1600 gives 0.75, Portrait. Equal sides
// divide to exactly 1.0, so no tolerance is needed.
QString frmAspectRatio::GetOrientation(double dAR)
{
    if (dAR == 0.0)
        return QStringLiteral("Undefined");
    if (dAR > 1.0)
        return QStringLiteral("Landscape");
    if (dAR < 1.0)
        return QStringLiteral("Portrait");
    return QStringLiteral("Square");
}

int frmAspectRatio::MostFrequent(const SizeCountList& counts)
{
    int best = -1;
    int32_t most = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        // The strict comparison keeps the first of equal counts: 3, 7, 7 gives position 1. As most
        // starts at 0, a group with count 0 is never chosen.
        if (counts[i] && counts[i]->count > most) {
            most = counts[i]->count;
            best = int(i);
        }
    }
    return best;
}

void frmAspectRatio::LoadForm()
{
    setProperty("HelpContextID", kHelpTopic);
    // Loading again starts from an empty list, so rows are not doubled.
    ListView1->clear();
    const struct {
        const char* heading;
        int twips;
        Qt::Alignment align;
    } cols[] = {{"*", 300, Qt::AlignLeft},
                {"Count", 600, Qt::AlignRight},
                {"Width", 800, Qt::AlignRight},
                {"Height", 800, Qt::AlignRight},
                {"AR", 900, Qt::AlignRight},
                {"Orientation", 1000, Qt::AlignRight},
                {"1st Instance Filename", 3800, Qt::AlignLeft}};
    QStringList headings;
    for (const auto& c : cols)
        headings << QString::fromUtf8(c.heading);
    ListView1->setColumnCount(int(headings.size()));
    ListView1->setHeaderLabels(headings);
    for (int i = 0; i < int(std::size(cols)); ++i) {
        // 15 twips make one pixel at 96 dpi, so 600 twips become 40 pixels.
        ListView1->setColumnWidth(i, cols[i].twips / 15);
        ListView1->headerItem()->setTextAlignment(i, cols[i].align | Qt::AlignVCenter);
    }
    // This is a position in SizeCounts, not a row number. It is compared with i below, so skipped
    // null entries do not shift the star.
    const int best = MostFrequent(SizeCounts);
    QLocale loc;
    for (size_t i = 0; i < SizeCounts.size(); ++i) {
        const auto& sc = SizeCounts[i];
        if (!sc)
            continue;
        const double ar = sc->Height > 0 ? double(sc->Width) / double(sc->Height) : 0.0;
        QLocale plain = loc;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        auto* row = new CountRow();
        row->setText(0, int(i) == best ? QStringLiteral("*") : QString());
        row->setText(1, QString::number(sc->count));
        // The text is for the eye; this number is what CountRow sorts by, and both must come from
        // the same count.
        row->setData(1, Qt::UserRole, qlonglong(sc->count));
        row->setText(2, Grouped(sc->Width));
        row->setText(3, Grouped(sc->Height));
        row->setText(4, plain.toString(ar, 'f', 3));
        row->setText(5, GetOrientation(ar));
        row->setText(6, sc->cImage ? sc->cImage->Filename() : QString());
        for (int c = 0; c < int(std::size(cols)); ++c)
            row->setTextAlignment(c, cols[c].align | Qt::AlignVCenter);
        ListView1->addTopLevelItem(row);
    }
    // Most frequent first; equal counts keep the order they came in.
    ListView1->setSortingEnabled(true);
    ListView1->sortByColumn(1, Qt::DescendingOrder);
    // Each column as wide as its design, or as its heading and contents need.
    for (int i = 0; i < int(std::size(cols)); ++i) {
        ListView1->resizeColumnToContents(i);
        // The design width is the lower limit. If "Count" needs 50 pixels, it gets 58 instead of
        // its designed 40.
        ListView1->setColumnWidth(i, std::max(cols[i].twips / 15, ListView1->columnWidth(i) + 8));
    }
    // The window as wide as its columns (within the screen) and high enough for a few rows.
    int columns = 2 * ListView1->frameWidth() + ListView1->verticalScrollBar()->sizeHint().width();
    for (int i = 0; i < int(std::size(cols)); ++i)
        columns += ListView1->columnWidth(i);
    const int rows = ListView1->header()->sizeHint().height() + 8 * ListView1->fontMetrics().height();
    int screenW = columns;
    if (const QScreen* screen = this->screen())
        screenW = screen->availableGeometry().width();
    // The window only grows here. The designed columns alone add up to 545 pixels, more than the
    // 496 set in the constructor; the screen limits that growth.
    resize(std::max(width(), std::min(columns, screenW)), std::max(height(), rows));
    // After the sort this is a row with the highest count; with no groups it is null and nothing
    // is selected.
    if (QTreeWidgetItem* first = ListView1->topLevelItem(0)) {
        ListView1->scrollToItem(first);
        ListView1->setCurrentItem(first);
        first->setSelected(true);
    }
}

void frmAspectRatio::ShowForm()
{
    LoadForm();
    exec();
}

void frmAspectRatio::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // QDialog would already reject the dialog on the press, so the event is not passed on.
        e->accept(); // closed on release
        return;
    }
    if (e->key() == Qt::Key_F1) {
        ShowHelpTopic(0, GetHelpFilePath(), kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmAspectRatio::keyReleaseEvent(QKeyEvent* e)
{
    // A held key can send repeated releases; only the real one closes the window.
    if (e->key() == Qt::Key_Escape && !e->isAutoRepeat()) {
        close();
        return;
    }
    QDialog::keyReleaseEvent(e);
}
