/*
 * Fills a list with one row per output folder and a total row, then only reorders it as headers
 * are clicked. The first show event runs LoadList, which reads the statistics object the caller
 * must have set by then; HeaderClicked later sorts the same rows without reading it again. Column
 * position ties the parts together: kColumns, the cells from RowTexts and the directions in
 * mbSortAsc share one index from 0, while SortListView is given it counted from 1.
 */
#include "app/build/frmProjectStats.h"

#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "common/clsStats.h"
#include "common/modSortListView.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"
#include "tools/clsFileTool.h"
#include "tools/modFormat.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

namespace {
const QString kSizeFormat = QStringLiteral("###,###,###0.000");
const QString kPercentFormat = QStringLiteral("0.00%");
constexpr int kHelpTopic = 2008;

struct Column {
    const char* header;
    int widthTwips;
    Qt::Alignment alignment;
};
// A new column also needs a cell in RowTexts and a direction in mbSortAsc, whose size limits the
// clicks HeaderClicked accepts.
const Column kColumns[] = {
    {"Folder", 3000, Qt::AlignLeft},     {"Files", 1000, Qt::AlignRight},      {"MegaBytes", 1100, Qt::AlignRight},
    {"GigaBytes", 1100, Qt::AlignRight}, {"% of Total", 1100, Qt::AlignRight},
};

// The five cells of one row; no percentage when the total is 0.
QStringList RowTexts(const QString& folder, int32_t files, double mb, double gb, double totalMb)
{
    QStringList cells = {folder, QString::number(files), FormatNumber(mb, kSizeFormat), FormatNumber(gb, kSizeFormat)};
    // The share goes in as a fraction, 25 of 200 megabytes as 0.125. With a total of 0 the list
    // stays at four cells and the last column is blank.
    if (totalMb != 0)
        cells << FormatNumber(mb / totalMb, kPercentFormat);
    return cells;
}
} // namespace

frmProjectStats::frmProjectStats(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Project Output Stats by Folder - [Click Headers to Sort]"));
    setSizeGripEnabled(true);
    lvStats = new QTreeWidget(this);
    lvStats->setRootIsDecorated(false);
    lvStats->setUniformRowHeights(true);
    lvStats->setAllColumnsShowFocus(true);
    lvStats->setAlternatingRowColors(true);
    lvStats->setSelectionMode(QAbstractItemView::SingleSelection);
    lvStats->header()->setSectionsClickable(true);
    connect(lvStats->header(), &QHeaderView::sectionClicked, this, &frmProjectStats::HeaderClicked);
    resize(ctl::TwipsToPixelsRounded(7800), ctl::TwipsToPixelsRounded(4200));
}

void frmProjectStats::showEvent(QShowEvent* event)
{
    // A window hidden and shown again gets another show event, which would add the rows and the
    // title suffix twice. The flag is set before loading because LoadList runs DoEvents.
    if (!mbLoaded) {
        mbLoaded = true;
        LoadList();
    }
    QDialog::showEvent(event);
}

void frmProjectStats::LoadList()
{
    setWindowTitle(windowTitle() + QStringLiteral(" - [F1 For Help]"));
    QStringList headers;
    for (const Column& c : kColumns)
        headers << QString::fromLatin1(c.header);
    lvStats->setColumnCount(static_cast<int>(std::size(kColumns)));
    lvStats->setHeaderLabels(headers);
    for (int i = 0; i < lvStats->columnCount(); ++i) {
        lvStats->setColumnWidth(i, ctl::TwipsToPixelsRounded(kColumns[i].widthTwips));
        lvStats->headerItem()->setTextAlignment(i, kColumns[i].alignment | Qt::AlignVCenter);
    }
    // The headers are already in place, so without statistics the list is labelled but empty and
    // m_total stays null.
    if (!mclsStats)
        return;
    auto addRow = [this](const QStringList& cells) {
        auto* item = new QTreeWidgetItem(lvStats, cells);
        for (int i = 0; i < lvStats->columnCount(); ++i)
            item->setTextAlignment(i, kColumns[i].alignment | Qt::AlignVCenter);
        return item;
    };
    // If the sum fails it stays 0, and RowTexts then leaves the percentages out.
    double totalMb = 0;
    try {
        totalMb = mclsStats->MegaBytes();
    } catch (const NumberedError&) {}
    for (const auto& stat : *mclsStats)
        addRow(RowTexts(stat->Folder(), stat->FileCount(), stat->MegaBytes(), stat->GigaBytes(), totalMb));
    Ui().DoEvents();
    int32_t totalFiles = 0;
    try {
        totalFiles = mclsStats->FileCount();
    } catch (const NumberedError&) {
        // A count beyond the 32-bit range leaves the cell at 0 rather than the window unshown.
    }
    m_total =
        addRow(RowTexts(QStringLiteral("Total Project Output"), totalFiles, totalMb, mclsStats->GigaBytes(), totalMb));
    // Marked before the first sort below, so that sort already keeps the row last.
    m_total->setData(0, kSortPinnedLastRole, true);
    QFont bold = m_total->font(0);
    bold.setBold(true);
    for (int i = 0; i < lvStats->columnCount(); ++i)
        m_total->setFont(i, bold);
    // Column 3 is MegaBytes, ascending, so the largest folder stands just above the total. This
    // agrees with mbSortAsc[2], so a first click there reverses the order.
    SortListView(lvStats, 3, lvSortSize, true);
    FitColumnsToHeaders();
    QTreeWidgetItem* last = lvStats->topLevelItem(lvStats->topLevelItemCount() - 1);
    if (last) {
        lvStats->scrollToItem(last);
        lvStats->setCurrentItem(last);
    }
}

void frmProjectStats::FitColumnsToHeaders()
{
    // Each column at least as wide as its caption and a sort mark need (a right-aligned
    // caption cut short loses its first letters), and the window as wide as the columns.
    QHeaderView* header = lvStats->header();
    int total = 0;
    for (int i = 0; i < lvStats->columnCount(); ++i) {
        lvStats->setColumnWidth(i, std::max(lvStats->columnWidth(i), header->sectionSizeHint(i)));
        total += lvStats->columnWidth(i);
    }
    // Room for both frame edges and a vertical scroll bar; the window is only ever widened here,
    // not narrowed.
    const int frame = 2 * lvStats->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (width() < total + frame)
        resize(total + frame, height());
}

void frmProjectStats::HeaderClicked(int iSection)
{
    if (iSection < 0 || iSection >= static_cast<int>(mbSortAsc.size()))
        return;
    bool& asc = mbSortAsc[static_cast<size_t>(iSection)];
    asc = !asc;
    // Only Folder sorts as text; as text, a count of 1000 would come before 20.
    SortListView(lvStats, static_cast<int16_t>(iSection + 1), iSection == 0 ? lvSortText : lvSortSize, asc);
    Ui().DoEvents();
}

void frmProjectStats::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The list is in no layout, so it follows the window's size only through this call.
    lvStats->setGeometry(rect());
}

void frmProjectStats::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(0, GetHelpFilePath(), kHelpTopic);
        return;
    }
    // QDialog would close the window on the press itself, so the key is kept from it.
    if (event->key() == Qt::Key_Escape)
        return; // Escape closes on its release
    QDialog::keyPressEvent(event);
}

void frmProjectStats::keyReleaseEvent(QKeyEvent* event)
{
    // A held key can send repeated releases; only the real one closes.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        reject();
        return;
    }
    QDialog::keyReleaseEvent(event);
}
