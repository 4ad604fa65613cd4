#include "FolderView.h"

#include "common/modSortListView.h"
#include "filecontrols/FolderListing.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/filetool_volumes.h"
#include "tools/gclZqkToolErrors.h"
#include "visualtools/RetrySteps.h"
#include "visualtools/clsMsgBoxEx.h"
#include "visualtools/clsOrviFileTool.h"
#include "visualtools/gclZqkOrviToolErrors.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace pellory {

constexpr int kIconRole = Qt::UserRole + 1;
constexpr int kCheckSeenRole = Qt::UserRole + 3;
constexpr int kColumnCount = 5;
// Sort kinds by column number (1 to 5): 0 text, 1 date, 2 size.
constexpr int32_t kSortKinds[kColumnCount + 1] = {0, 0, 2, 0, 1, 0};

// Sorts the list by a column (from 1) and kind. Folder rows (their text begins with
// one blank) come before every file in an ascending sort by name and after them in a
// descending one, whatever the collation makes of the blank.
void SortFolderList(QTreeWidget& lv, int16_t iColumn, int32_t kind, bool bAscending)
{
    SortListView(&lv, iColumn, kind, bAscending);
    lv.header()->setSectionsClickable(true); // the headers still sort
    if (iColumn != 1)
        return;
    QTreeWidgetItem* root = lv.invisibleRootItem();
    QTreeWidgetItem* current = lv.currentItem();
    const QList<QTreeWidgetItem*> selected = lv.selectedItems();
    QList<QTreeWidgetItem*> rows = root->takeChildren();
    std::stable_partition(rows.begin(), rows.end(),
                          [bAscending](QTreeWidgetItem* it) { return it->text(0).startsWith(' ') == bAscending; });
    root->addChildren(rows);
    for (QTreeWidgetItem* it : selected)
        it->setSelected(true);
    if (current)
        lv.setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

bool IsMoveKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

// The mouse and key events both views pass to the control, in the list's own order:
// MouseDown, then ItemClick or ItemCheck, then Click.
template <class Base>
class FolderViewInput : public Base {
public:
    explicit FolderViewInput(FolderView* owner) : Base(owner), m_owner(owner) {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint pos = e->position().toPoint();
        m_pressIndex = this->indexAt(pos);
        m_pressSinceRelease = true;
        m_owner->onMouseDown(ctl::MouseButtonOf(e->button()), ctl::ShiftOf(e->modifiers()), pos);
        Base::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        m_pressSinceRelease = false;
        m_owner->m_checkedDuringRelease = false;
        Base::mouseReleaseEvent(e);
        const QModelIndex idx = this->indexAt(e->position().toPoint());
        if (!m_owner->m_checkedDuringRelease && m_pressIndex.isValid() && idx.isValid() &&
            idx.row() == m_pressIndex.row())
            m_owner->onItemClick(m_owner->itemOf(idx));
        m_owner->onClick();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // The press that opened this double click is not a new MouseDown.
        if (m_pressSinceRelease) {
            m_owner->m_itemHit = m_owner->m_prevItemHit;
            m_owner->m_outOfDateAtClick = m_owner->m_outOfDateBeforePress;
        }
        e->accept();
        m_owner->onDblClick();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const QModelIndex before = this->currentIndex();
        const bool wasSelected = before.isValid() && this->selectionModel()->isSelected(before);
        Base::keyPressEvent(e);
        const QModelIndex after = this->currentIndex();
        // An arrow, Home or End on an item that the keys rest on unselected (the first
        // item of a list just reached by Tab) selects it, as a click on it would.
        if (after.isValid() && after == before && !wasSelected && IsMoveKey(e->key()) &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) &&
            this->selectionMode() != QAbstractItemView::NoSelection)
            this->selectionModel()->setCurrentIndex(after,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // A move onto an item, or Space on the one the keys rest on, chooses it.
        const bool chosen = after != before || !wasSelected;
        if (after.isValid() && chosen && this->selectionModel()->isSelected(after))
            m_owner->onItemClick(m_owner->itemOf(after));
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        Base::keyReleaseEvent(e);
        m_owner->onKeyUp(e->key(), ctl::ShiftOf(e->modifiers()));
    }

private:
    FolderView* m_owner;
    QPersistentModelIndex m_pressIndex;
    bool m_pressSinceRelease = false;
};

class FolderViewTree : public FolderViewInput<QTreeWidget> {
public:
    using FolderViewInput<QTreeWidget>::FolderViewInput;
    QTreeWidgetItem* item(const QModelIndex& i) const { return itemFromIndex(i); }
    QModelIndex index(QTreeWidgetItem* it) const { return indexFromItem(it); }
};

class FolderViewList : public FolderViewInput<QListView> {
public:
    using FolderViewInput<QListView>::FolderViewInput;
};

// In-place renaming: the control decides whether the new text is taken.
class FolderViewDelegate : public QStyledItemDelegate {
public:
    explicit FolderViewDelegate(FolderView* owner) : QStyledItemDelegate(owner), m_owner(owner) {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit)
            return;
        QString text = edit->text();
        bool cancel = false;
        m_owner->AfterLabelEdit(m_owner->itemOf(index), cancel, text);
        if (!cancel) {
            model->setData(index, text, Qt::EditRole);
            m_owner->resort();
        }
    }

private:
    FolderView* m_owner;
};

} // namespace pellory

using namespace pellory;
using retrysteps::Next;

namespace {

clsFileTool& FT()
{
    return clsFileTool::instance();
}

// "<description> (<code>)." two line breaks and the closing sentence.
QString UnexpectedText(const NumberedError& e, const QString& closing)
{
    return e.Description() + QStringLiteral(" (") + QString::number(modErrors::GetErrorCode(e.Number())) +
           QStringLiteral(").\r\n\r\n") + closing;
}

bool IsDriveOrAccessError(int32_t n)
{
    return n == modErrors::ApiError(19) || n == enuvbeDiskNotReady || n == enuvbeDeviceUnavailable ||
           n == enuvbeDeviceIOError || n == enuvbePermissionDenied;
}

} // namespace

FolderView::FolderView(QWidget* parent) : QWidget(parent)
{
    m_tree = new FolderViewTree(this);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setAllColumnsShowFocus(true);
    m_listView = new FolderViewList(this);
    m_listView->setModel(m_tree->model());
    m_listView->setSelectionModel(m_tree->selectionModel());
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setResizeMode(QListView::Adjust);
    // One delegate per view: each view takes the edits of its own editors.
    m_delegate = new FolderViewDelegate(this);
    m_tree->setItemDelegate(m_delegate);
    m_listView->setItemDelegate(new FolderViewDelegate(this));
    m_tree->setProperty("Tag", QStringLiteral("0"));
    connect(m_tree, &QTreeWidget::itemChanged, this, &FolderView::onItemChanged);
    connect(m_tree->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        const int column = section + 1;
        SortByColumn(column, !m_sortDirections[column]);
    });

    m_popup = new QMenu(QStringLiteral("PopUp"), this);
    m_popupNewMenu = new QMenu(QStringLiteral("&New"), m_popup);
    m_mnuNew = m_popup->addMenu(m_popupNewMenu);
    m_mnuNewFolder = m_popupNewMenu->addAction(QStringLiteral("&Folder"));
    m_mnuRename = m_popup->addAction(QStringLiteral("Rename"));
    m_mnuSep = m_popup->addSeparator();
    m_mnuDelete = m_popup->addAction(QStringLiteral("Delete"));
    m_mnuSep1 = m_popup->addSeparator();
    m_mnuRefresh = m_popup->addAction(QStringLiteral("&Refresh"));
    connect(m_mnuNewFolder, &QAction::triggered, this, [this] { CreateNewFolder(); });
    connect(m_mnuRename, &QAction::triggered, this, [this] { ReName(); });
    connect(m_mnuDelete, &QAction::triggered, this, [this] { DeleteItems(); });
    connect(m_mnuRefresh, &QAction::triggered, this, [this] { RefreshFileList(); });

    m_tmrAfterLabelEdit = new QTimer(this);
    m_tmrAfterLabelEdit->setInterval(50);
    m_tmrAfterLabelEdit->setSingleShot(true);
    connect(m_tmrAfterLabelEdit, &QTimer::timeout, this, [this] { applyMultiSelect(m_multiSelect); });

    InitColumns();
    setView(m_view);
}

FolderView::~FolderView() = default;

QIcon FolderView::SmallIcon(int32_t index)
{
    static const char* files[] = {"fv_folder", "fv_unknown", "fv_jpg", "fv_bmp", "fv_gif", "fv_pic", "fv_ljp",
                                  "fv_pcx",    "fv_png",     "fv_ppm", "fv_tga", "fv_tif", "fv_wpg"};
    if (index < 1 || index > kIconCount)
        return {};
    const QString own = QStringLiteral(":/pellory/pictures/%1.xpm").arg(QLatin1String(files[index - 1]));
    if (index == kIconFolder)
        return QIcon::fromTheme(QStringLiteral("folder"), QIcon(own));
    if (index == kIconUnknown)
        return QIcon::fromTheme(QStringLiteral("text-x-generic"), QIcon(own));
    return QIcon(own);
}

void FolderView::InitColumns()
{
    struct Col {
        const char* header;
        int width;
        Qt::Alignment align;
    };
    static const Col cols[kColumnCount] = {{"Name", 2000, Qt::AlignLeft},
                                           {"Size", 850, Qt::AlignRight},
                                           {"Type", 950, Qt::AlignLeft},
                                           {"Modified", 1790, Qt::AlignLeft},
                                           {"Attributes", 550, Qt::AlignRight}};
    m_tree->setColumnCount(kColumnCount);
    QStringList headers;
    for (const Col& c : cols)
        headers << QString::fromLatin1(c.header);
    m_tree->setHeaderLabels(headers);
    for (int i = 0; i < kColumnCount; ++i) {
        m_tree->setColumnWidth(i, ctl::TwipsToPixelsRounded(cols[i].width));
        m_tree->headerItem()->setTextAlignment(i, cols[i].align | Qt::AlignVCenter);
    }
    m_tree->header()->setSortIndicatorShown(true);
    m_tree->header()->setSectionsClickable(true);
    m_tree->header()->setSortIndicator(0, Qt::AscendingOrder);
    for (bool& b : m_sortDirections)
        b = false;
    m_sortDirections[1] = true;
}

// ---- Properties -----------------------------------------------------------------

QString FolderView::Drive() const
{
    return filetool::DriveOf(m_currFolder).root;
}

bool FolderView::IsRootFolder() const
{
    return FT().IsRootDirectory(m_currFolder);
}

QString FolderView::CurrFolderParent(bool* bIsRootFolder) const
{
    const bool root = FT().IsRootDirectory(m_currFolder);
    if (bIsRootFolder)
        *bIsRootFolder = root;
    return root ? QString() : FT().ParentFolder(m_currFolder);
}

void FolderView::setView(int32_t v)
{
    if (v < 0 || v > 3)
        return;
    m_view = v;
    const bool report = v == 3;
    m_tree->setVisible(report);
    m_listView->setVisible(!report);
    if (!report) {
        m_listView->setViewMode(v == 0 ? QListView::IconMode : QListView::ListMode);
        m_listView->setFlow(v == 2 ? QListView::TopToBottom : QListView::LeftToRight);
        m_listView->setWrapping(true);
        m_listView->setIconSize(v == 0 ? QSize(32, 32) : QSize(16, 16));
    }
    markChanged(QStringLiteral("View"));
}

bool FolderView::HideColumnHeaders() const
{
    return m_tree->isHeaderHidden();
}

void FolderView::setHideColumnHeaders(bool b)
{
    m_tree->setHeaderHidden(b);
    markChanged(QStringLiteral("HideColumnHeaders"));
}

void FolderView::setCausesValidation(bool b)
{
    m_causesValidation = b;
    markChanged(QStringLiteral("CausesValidation"));
}

void FolderView::setCannotCheckFolders(bool b)
{
    m_cannotCheckFolders = b;
    markChanged(QStringLiteral("CannotCheckFolders"));
}

void FolderView::setForeColor(ctl::OleColor c)
{
    m_foreColor = c;
    for (QAbstractItemView* v :
         {static_cast<QAbstractItemView*>(m_tree), static_cast<QAbstractItemView*>(m_listView)}) {
        QPalette pal = v->palette();
        pal.setColor(QPalette::Text, ctl::ToQColor(c));
        v->setPalette(pal);
    }
    markChanged(QStringLiteral("ForeColor"));
}

void FolderView::setHideSelection(bool b)
{
    m_hideSelection = b;
    for (QAbstractItemView* v :
         {static_cast<QAbstractItemView*>(m_tree), static_cast<QAbstractItemView*>(m_listView)}) {
        QPalette pal = v->palette();
        const QPalette app = QApplication::palette();
        pal.setColor(QPalette::Inactive, QPalette::Highlight,
                     b ? pal.color(QPalette::Inactive, QPalette::Base)
                       : app.color(QPalette::Inactive, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     b ? pal.color(QPalette::Inactive, QPalette::Text)
                       : app.color(QPalette::Inactive, QPalette::HighlightedText));
        v->setPalette(pal);
    }
    markChanged(QStringLiteral("HideSelection"));
}

void FolderView::setAttrExclusionMask(int32_t m)
{
    m_attrExclusionMask = m;
    markChanged(QStringLiteral("AttrExclusionMask"));
}

void FolderView::setIncludeZeroLenFiles(bool b)
{
    m_includeZeroLenFiles = b;
    markChanged(QStringLiteral("IncludeZeroLenFiles"));
}

void FolderView::Refresh()
{
    update();
    activeView()->viewport()->update();
}

QTreeWidget* FolderView::reportView() const
{
    return m_tree;
}

QListView* FolderView::iconView() const
{
    return m_listView;
}

QAbstractItemView* FolderView::activeView() const
{
    return m_view == 3 ? static_cast<QAbstractItemView*>(m_tree) : static_cast<QAbstractItemView*>(m_listView);
}

int FolderView::itemCount() const
{
    return m_tree->topLevelItemCount();
}

QString FolderView::itemText(int row, int column) const
{
    const QTreeWidgetItem* it = itemAt(row);
    return it ? it->text(column) : QString();
}

int FolderView::itemIcon(int row) const
{
    const QTreeWidgetItem* it = itemAt(row);
    return it ? it->data(0, kIconRole).toInt() : 0;
}

QTreeWidgetItem* FolderView::itemAt(int row) const
{
    return row >= 0 && row < m_tree->topLevelItemCount() ? m_tree->topLevelItem(row) : nullptr;
}

QTreeWidgetItem* FolderView::itemOf(const QModelIndex& index) const
{
    return index.isValid() ? m_tree->item(m_tree->model()->index(index.row(), 0)) : nullptr;
}

bool FolderView::isItemSelected(const QTreeWidgetItem* it) const
{
    // The item's own flag misses a range the icon view selected by keys.
    return it && m_tree->selectionModel()->isSelected(m_tree->index(const_cast<QTreeWidgetItem*>(it)));
}

QTreeWidgetItem* FolderView::selectedItem() const
{
    QTreeWidgetItem* cur = m_tree->currentItem();
    if (cur && isItemSelected(cur))
        return cur;
    const QList<QTreeWidgetItem*> sel = m_tree->selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

void FolderView::deselectAll()
{
    m_tree->selectionModel()->clearSelection();
}

void FolderView::applyMultiSelect(bool multi)
{
    const auto mode = multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    m_tree->setSelectionMode(mode);
    m_listView->setSelectionMode(mode);
}

void FolderView::applyCheckboxes(bool on)
{
    m_checkboxes = on;
}

// ---- Help -------------------------------------------------------------------------

void FolderView::WhatsThisHelp(const QString& sWhatsThisHelpFile, int32_t lWhatsThisHelpId)
{
    m_whatsThisHelpFile = sWhatsThisHelpFile;
    m_whatsThisId = lWhatsThisHelpId;
    m_tree->setProperty("Tag", QString::number(lWhatsThisHelpId));
    m_tree->setProperty("WhatsThisHelpID", lWhatsThisHelpId);
    setProperty("WhatsThisHelpID", lWhatsThisHelpId);
    if (m_whatsThisMode)
        setProperty("HelpFile", m_whatsThisHelpFile);
}

void FolderView::StdHelp(const QString& sStdHelpFile, int32_t lHelpContextId)
{
    m_stdHelpFile = sStdHelpFile;
    m_tree->setProperty("HelpContextID", lHelpContextId);
    setProperty("HelpContextID", lHelpContextId);
    if (!m_whatsThisMode)
        setProperty("HelpFile", m_stdHelpFile);
}

void FolderView::setbWhatsThisHelp(bool b)
{
    m_whatsThisMode = b;
    const int32_t id = b ? m_tree->property("Tag").toString().toInt() : 0;
    m_tree->setProperty("WhatsThisHelpID", id);
    setProperty("WhatsThisHelpID", id);
    setProperty("HelpFile", b ? m_whatsThisHelpFile : m_stdHelpFile);
}

// ---- Saved properties ---------------------------------------------------------------

void FolderView::readProperties(const ctl::PropertyBag& bag)
{
    using ctl::ReadProperty;
    InitColumns();
    m_filter = QStringLiteral("*.*");
    m_includeZeroLenFiles = ReadProperty(bag, QStringLiteral("IncludeZeroLenFiles"), true);
    m_selectionStyle = ReadProperty(bag, QStringLiteral("SelectionStyle"), int32_t(SingleSelectWv));
    setHideColumnHeaders(ReadProperty(bag, QStringLiteral("HideColumnHeaders"), false));
    setCannotCheckFolders(ReadProperty(bag, QStringLiteral("CannotCheckFolders"), false));
    setCausesValidation(ReadProperty(bag, QStringLiteral("CausesValidation"), false));
    setView(ReadProperty(bag, QStringLiteral("View"), int32_t(2)));
    setForeColor(ReadProperty(bag, QStringLiteral("ForeColor"), ctl::vbWindowText));
    m_attrExclusionMask = ReadProperty(bag, QStringLiteral("AttrExclusionMask"), int32_t(6));
    setHideSelection(ReadProperty(bag, QStringLiteral("HideSelection"), false));
    m_calcSelFileSize = ReadProperty(bag, QStringLiteral("CalcSelFileSize"), false);
    m_tree->setProperty("Tag", QStringLiteral("0"));
}

void FolderView::writeProperties(ctl::PropertyBag& bag) const
{
    using ctl::WriteProperty;
    WriteProperty(bag, QStringLiteral("IncludeZeroLenFiles"), m_includeZeroLenFiles, true);
    WriteProperty(bag, QStringLiteral("SelectionStyle"), m_selectionStyle, int32_t(SingleSelectWv));
    WriteProperty(bag, QStringLiteral("HideColumnHeaders"), HideColumnHeaders(), false);
    WriteProperty(bag, QStringLiteral("CannotCheckFolders"), m_cannotCheckFolders, false);
    WriteProperty(bag, QStringLiteral("CausesValidation"), m_causesValidation, false);
    WriteProperty(bag, QStringLiteral("View"), m_view, int32_t(2));
    WriteProperty(bag, QStringLiteral("ForeColor"), m_foreColor, ctl::vbWindowText);
    WriteProperty(bag, QStringLiteral("AttrExclusionMask"), m_attrExclusionMask, int32_t(6));
    WriteProperty(bag, QStringLiteral("HideSelection"), m_hideSelection, false);
    WriteProperty(bag, QStringLiteral("CalcSelFileSize"), m_calcSelFileSize, false);
}

// ---- Showing and listing -----------------------------------------------------------

void FolderView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    try {
        if (m_initSelectionStyle != InitSelectionStyleNotSet) {
            m_selectionStyle = m_initSelectionStyle;
            setSelectionStyle(m_selectionStyle);
        }
        ShowInitialFolder();
    } catch (const NumberedError&) {}
    m_shown = true;
}

void FolderView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (width() > 0 && height() > 0) {
        m_tree->setGeometry(0, 0, width(), height());
        m_listView->setGeometry(0, 0, width(), height());
    }
}

void FolderView::ShowInitialFolder()
{
    QString folder;
    try {
        m_initialFolder = clsOrviFileTool::instance().GetValidDefaultFolder(m_initialFolder, true, {}, 0, 0);
        folder = m_initialFolder;
        // Nothing usable at all: the list stays empty (an empty folder is no error either).
        if (m_initialFolder.isEmpty())
            return;
        m_currFolder = m_initialFolder;
        Ui().DoEvents();
        emit FolderChange(FT().IsRootDirectory(m_currFolder), false);
        FillFolderList(m_currFolder, true);
    } catch (const NumberedError& e) {
        Ui().SetMousePointer(vbDefault);
        gclZqkOrviToolErrors::instance().DirErrors(e, FT().PreparePath(folder), {},
                                                   QStringLiteral("Directory List Error"), OkOnly_zqk);
    }
}

void FolderView::addRow(const FolderRow& row)
{
    auto* it = new QTreeWidgetItem();
    it->setText(0, row.text);
    it->setText(1, row.sizeText);
    it->setText(2, row.type);
    it->setText(3, row.dateText);
    it->setText(4, row.attrText);
    it->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    it->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    it->setIcon(0, SmallIcon(row.icon));
    it->setData(0, kIconRole, row.icon);
    Qt::ItemFlags flags = it->flags() | Qt::ItemIsEditable;
    if (m_checkboxes) {
        flags |= Qt::ItemIsUserCheckable;
        it->setCheckState(0, Qt::Unchecked);
        it->setData(0, kCheckSeenRole, int(Qt::Unchecked));
    } else {
        flags &= ~Qt::ItemIsUserCheckable;
    }
    it->setFlags(flags);
    m_tree->addTopLevelItem(it);
}

void FolderView::FillFolderList(QString& f, bool bKeep)
{
    Ui().SetMousePointer(vbHourglass);
    m_ignoreItemChanged = true;
    m_currentItem = nullptr;
    m_tree->clear();
    m_ignoreItemChanged = false;
    f = FT().PreparePath(f);
    FT().LockFolder(f);
    QList<FolderRow> rows;
    try {
        rows = ReadFolderRows(f, m_filter, m_attrExclusionMask, m_includeZeroLenFiles);
    } catch (const NumberedError&) {
        Ui().SetMousePointer(vbDefault);
        throw;
    }
    // The rows are placed by the list's sort order in one pass.
    m_ignoreItemChanged = true;
    for (const FolderRow& r : rows)
        addRow(r);
    m_ignoreItemChanged = false;
    resort();
    if (bKeep)
        SelectSavedItem(f);
    else
        SelectNoItem(f);
    Ui().SetMousePointer(vbDefault);
}

void FolderView::SelectSavedItem(const QString& f)
{
    activeView()->viewport()->update();
    applyMultiSelect(false);
    QTreeWidgetItem* found = nullptr;
    if (!m_savedLabel.isEmpty()) {
        for (int i = 0; i < m_tree->topLevelItemCount() && !found; ++i)
            if (m_tree->topLevelItem(i)->text(0) == m_savedLabel)
                found = m_tree->topLevelItem(i);
    }
    if (!found) {
        SelectNoItem(f);
    } else {
        const QModelIndex idx = m_tree->index(found);
        activeView()->scrollTo(idx);
        m_tree->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (isVisible())
            activeView()->setFocus();
        update();
        SelectItem(found);
    }
    applyMultiSelect(m_multiSelect);
}

void FolderView::SelectNoItem(const QString& /*f*/)
{
    if (m_tree->topLevelItemCount() > 0) {
        const QModelIndex first = m_tree->index(m_tree->topLevelItem(0));
        m_tree->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        activeView()->scrollTo(first);
        deselectAll();
    }
    m_selectedFile.clear();
    m_selectedFolder.clear();
    update();
    emit ItemSelected(m_selectedFolder, m_selectedFile, true, false);
    RaiseSelectionCount(-1, -1);
}

void FolderView::SetSelection(const QString& folder, const QString& name, bool bIsFile)
{
    if (bIsFile) {
        m_selectedFolder = folder;
        m_selectedFile = name;
    } else {
        m_selectedFolder = folder + name;
        m_selectedFile.clear();
    }
    emit ItemSelected(m_selectedFolder, m_selectedFile, true, false);
    RaiseSelectionCount(-1, -1);
}

void FolderView::setCurrFolder(const QString& v, const QString& sErrMsgTitle, bool bForceListUpdate, bool bUserEntered,
                               bool bKeepCurSelection)
{
    QString value = v;
    QString title = sErrMsgTitle;
    setCurrFolder(value, &title, bForceListUpdate, bUserEntered, bKeepCurSelection);
}

void FolderView::setCurrFolder(QString& v, QString* sErrMsgTitle, bool bForceListUpdate, bool bUserEntered,
                               bool bKeepCurSelection)
{
    const QString old = m_currFolder;
    QString title = sErrMsgTitle ? *sErrMsgTitle : QString();
    auto handler = [&](const NumberedError& e) -> Next {
        Ui().SetMousePointer(vbDefault);
        if (title.trimmed().isEmpty()) {
            title = QStringLiteral("Error Current Folder");
            if (sErrMsgTitle)
                *sErrMsgTitle = title;
        }
        const int32_t n = e.Number();
        if (n == enuvbePathNotFound && !bUserEntered) {
            Ui().MsgBox(clsOrviFileTool::instance().GetDirOutOfDateMsg(v, false), vbCritical | vbOKOnly, title);
            return Next::Abort;
        }
        if (modErrors::IsObjError(n)) {
            QString text;
            if (n == modErrors::ObjError(enuobePathIsTooLong))
                text = v + QStringLiteral("\r\n\r\nThe path name exceed the ") +
                       QString::number(clsFileTool::kMaxPathLength) + QStringLiteral(" character limit.");
            else
                text =
                    UnexpectedText(e, QStringLiteral("An unexpected error occured while changing the current folder."));
            Ui().MsgBox(text, vbCritical | vbOKOnly, title);
            return Next::Abort;
        }
        switch (gclZqkOrviToolErrors::instance().DirErrors(e, v, {}, title, AllChoices_zqk)) {
        case Resume_fop: return Next::Retry;
        case ResumeNext_fop: return Next::Skip;
        default: return Next::Abort;
        }
    };
    try {
        using retrysteps::RunStep;
        RunStep(
            [&] {
                if (v.trimmed().isEmpty())
                    v = m_currFolder;
            },
            handler);
        RunStep(
            [&] {
                if (!FT().PathNameIsValid(v, false, false))
                    RaiseError(enuvbeBadFileNameOrNumber);
            },
            handler);
        RunStep([&] { v = FT().PreparePath(FT().GetFullPathApi(v, true)); }, handler);
        RunStep([&] { FT().SetAndTestCurrDriveAndDir(v, true); }, handler);
        if (v == m_currFolder && !bForceListUpdate)
            return;
        RunStep(
            [&] {
                m_currFolder = v;
                emit FolderChange(FT().IsRootDirectory(m_currFolder), false);
            },
            handler);
        RunStep([&] { FillFolderList(v, bKeepCurSelection); }, handler);
    } catch (const retrysteps::Aborted&) {
        m_currFolder = old;
        emit FolderChange(FT().IsRootDirectory(old), true);
        modErrors::RaiseObjError(enuobeCantUpdateCurrFolder);
    }
}

void FolderView::RefreshFileList()
{
    Ui().DoEvents();
    try {
        setCurrFolder(m_currFolder, QStringLiteral("Error Refreshing List"), true, false, true);
    } catch (const NumberedError&) {}
}

void FolderView::UpOneLevel()
{
    if (FT().IsRootDirectory(m_currFolder)) {
        emit FolderChange(true, false);
        return;
    }
    setCurrFolder(FT().ParentFolder(m_currFolder), QString(), false, false, false);
}

void FolderView::setFilter(const QString& v)
{
    if (v.compare(m_filter, Qt::CaseInsensitive) == 0)
        return;
    const QString old = m_filter;
    m_filter = v.toUpper();
    if (!m_shown)
        return;
    try {
        setCurrFolder(m_currFolder, QStringLiteral("Error Changing Filter"), true, false, false);
    } catch (const NumberedError&) {
        m_filter = old;
        throw;
    }
}

void FolderView::InitFileAndFolder(QString& sFolder, const QString& sFileName)
{
    if (!FT().IsPath(sFolder))
        return;
    sFolder = FT().PreparePath(sFolder);
    if (FT().DirExists(sFolder)) {
        m_initialFolder = sFolder;
        if (!sFileName.isEmpty() && FT().FileExists(sFolder + sFileName))
            m_savedLabel = sFileName;
    }
}

void FolderView::FindFileInCurrFolder(const QString& sFileName)
{
    if (sFileName.isEmpty() || !m_shown)
        return;
    m_savedLabel = sFileName;
    SelectSavedItem(m_currFolder);
}

// ---- Selection ---------------------------------------------------------------------------

void FolderView::onMouseDown(int16_t button, int16_t shift, const QPoint& pos)
{
    m_prevItemHit = m_itemHit;
    m_outOfDateBeforePress = m_outOfDateAtClick;
    m_itemHit = false;
    m_outOfDateAtClick = false;
    m_mouseButton = button;
    m_shift = shift;
    m_mousePos = pos;
}

void FolderView::onItemClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    m_itemClicked = true;
    m_itemHit = true;
    m_currentItem = item;
    if (!(m_shift & ctl::vbShiftMask))
        UpdateSelectedItem();
}

void FolderView::onItemCheck(QTreeWidgetItem* item)
{
    m_currentItem = item;
    m_itemClicked = true;
    m_itemHit = true;
    m_tree->selectionModel()->setCurrentIndex(m_tree->index(item),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!ItemIsFile(item) && m_cannotCheckFolders) {
        m_ignoreItemChanged = true;
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kCheckSeenRole, int(Qt::Unchecked));
        m_ignoreItemChanged = false;
        Ui().Beep();
    }
    UpdateSelectedItem();
}

void FolderView::onItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_ignoreItemChanged || column != 0 || !m_checkboxes || !item)
        return;
    const int state = int(item->checkState(0));
    if (item->data(0, kCheckSeenRole).toInt() == state)
        return;
    item->setData(0, kCheckSeenRole, state);
    m_checkedDuringRelease = true;
    onItemCheck(item);
}

void FolderView::onClick()
{
    emit Click(m_itemHit);
    if (m_itemClicked) {
        m_itemClicked = false;
        if (m_shift & ctl::vbShiftMask)
            UpdateSelectedItem();
        if (!m_itemOutOfDate && m_mouseButton == ctl::vbRightButton)
            ShowPopupMenu(true);
    }
    if (!m_itemHit) {
        if (!(m_shift & (ctl::vbShiftMask | ctl::vbCtrlMask)))
            deselectAll();
        if (m_mouseButton == ctl::vbRightButton)
            ShowPopupMenu(false);
    }
    HandleItemOutOfDate(false);
    RaiseSelectionCount(-1, -1);
}

void FolderView::onDblClick()
{
    if (m_outOfDateAtClick)
        return;
    bool isFile = false;
    try {
        QTreeWidgetItem* sel = selectedItem();
        if (m_itemHit && sel) {
            QString folder, file;
            GetItemPath(sel, folder, file, isFile);
            if (!isFile)
                setCurrFolder(folder, QString(), false, false, false);
        }
        emit DblClick(isFile, m_itemHit);
    } catch (const NumberedError&) {}
}

void FolderView::onKeyUp(int key, int16_t shift)
{
    if (key == Qt::Key_Shift || key == Qt::Key_Control)
        return;
    if (shift == ctl::vbShiftMask && m_itemClicked) {
        m_itemClicked = false;
        UpdateSelectedItem();
    }
    HandleItemOutOfDate(false);
    RaiseSelectionCount(-1, -1);
}

void FolderView::GetItemPath(QTreeWidgetItem* item, QString& folder, QString& file, bool& isFile)
{
    m_currFolder = FT().PreparePath(m_currFolder);
    const QString name = GetItemName(item, isFile);
    if (isFile) {
        folder = m_currFolder;
        file = name;
    } else {
        folder = m_currFolder + name;
        file.clear();
    }
}

QString FolderView::GetItemName(QTreeWidgetItem* item, bool& isFile) const
{
    isFile = ItemIsFile(item);
    const QString text = item->text(0);
    return isFile ? text : text.mid(1);
}

bool FolderView::ItemIsFile(QTreeWidgetItem* item) const
{
    return item->text(2).compare(QLatin1String("Folder"), Qt::CaseInsensitive) != 0;
}

void FolderView::UpdateSelectedItem()
{
    if (!m_currentItem) {
        m_selectedFolder.clear();
        m_selectedFile.clear();
        emit ItemSelected(m_selectedFolder, m_selectedFile, true, false);
        return;
    }
    QString folder, file;
    bool isFile = false;
    GetItemPath(m_currentItem, folder, file, isFile);
    const bool changed = file != m_selectedFile || folder != m_selectedFolder;
    m_selectedFile = file;
    m_selectedFolder = folder;
    bool dirError = false;
    // A name that is not valid text was listed by its own bytes: its stand-ins name no file,
    // and the caller it is handed to says why it cannot take it.
    if (FT().FileOrDirExists(m_selectedFolder + m_selectedFile, isFile) ||
        (isFile && m_selectedFile.contains(QChar::ReplacementCharacter))) {
        m_itemOutOfDate = false;
    } else {
        dirError = true;
        m_itemOutOfDate = FT().IsDeviceReady(folder);
    }
    m_outOfDateAtClick = m_itemOutOfDate;
    emit ItemSelected(m_selectedFolder, m_selectedFile, changed, dirError);
    if (!m_itemOutOfDate && m_currentItem)
        m_savedLabel = m_currentItem->text(0);
}

void FolderView::HandleItemOutOfDate(bool bQuiet)
{
    if (!m_itemOutOfDate)
        return;
    m_itemOutOfDate = false;
    if (!bQuiet) {
        const bool isFile = !m_selectedFile.trimmed().isEmpty();
        Ui().MsgBox(clsOrviFileTool::instance().GetDirOutOfDateMsg(m_selectedFolder + m_selectedFile, isFile),
                    vbCritical | vbOKOnly,
                    (isFile ? QStringLiteral("File") : QStringLiteral("Folder")) + QStringLiteral(" Select"));
    }
    if (m_checkboxes && m_currentItem) {
        m_ignoreItemChanged = true;
        m_currentItem->setCheckState(0, Qt::Unchecked);
        m_currentItem->setData(0, kCheckSeenRole, int(Qt::Unchecked));
        m_ignoreItemChanged = false;
    }
    deselectAll();
    m_savedLabel.clear();
    emit ItemOutOfDate();
}

void FolderView::SelectItem(QTreeWidgetItem* item)
{
    m_itemClicked = true;
    m_currentItem = item;
    UpdateSelectedItem();
    HandleItemOutOfDate(true);
    RaiseSelectionCount(-1, -1);
    m_itemClicked = false;
}

void FolderView::RaiseSelectionCount(int32_t count, int32_t size)
{
    const int32_t n = CountSelection(count, size);
    emit SelectionCount(int16_t(n), size, m_selectionStyle);
}

int32_t FolderView::CountSelection(int32_t count, int32_t& size) const
{
    int32_t total = 0;
    int32_t n = 0;
    auto addLength = [&](QTreeWidgetItem* it) {
        ++n;
        if (!m_calcSelFileSize || !ItemIsFile(it))
            return;
        total += int32_t(FT().GetFileLen(FT().PreparePath(m_currFolder) + it->text(0)) / 1024);
    };
    if (count < 0) {
        if (m_checkboxes) {
            for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
                if (m_tree->topLevelItem(i)->checkState(0) == Qt::Checked)
                    addLength(m_tree->topLevelItem(i));
        } else if (m_calcSelFileSize) {
            for (QTreeWidgetItem* it : m_tree->selectedItems())
                addLength(it);
        } else {
            n = selectedRowCount();
        }
    } else {
        n = count;
        if (size >= -1)
            total = size;
    }
    if (!m_calcSelFileSize)
        total = -1;
    size = total;
    return n;
}

int32_t FolderView::GetSelectionCnt(int32_t* lFileSizeInK)
{
    int32_t size = -1;
    const int32_t n = CountSelection(-1, size);
    if (lFileSizeInK)
        *lFileSizeInK = size;
    return n;
}

void FolderView::setSelectionStyle(int32_t s)
{
    const int32_t oldStyle = m_selectionStyle;
    const bool oldMulti = m_tree->selectionMode() == QAbstractItemView::ExtendedSelection;
    const bool oldChecks = m_checkboxes;
    m_selectionStyle = s;
    bool relist = false;
    switch (s) {
    case SingleSelectWv:
        m_multiSelect = false;
        applyMultiSelect(false);
        applyCheckboxes(false);
        relist = oldChecks;
        break;
    case MultiSelectWv:
        m_multiSelect = true;
        applyMultiSelect(true);
        applyCheckboxes(false);
        relist = oldChecks;
        break;
    case CheckBoxesWv:
        m_multiSelect = false;
        applyMultiSelect(false);
        applyCheckboxes(true);
        relist = true;
        break;
    default: break;
    }
    Ui().DoEvents();
    if (m_shown && relist) {
        try {
            setCurrFolder(m_currFolder, QStringLiteral("CheckBox Error"), true, false, true);
        } catch (const NumberedError&) {
            m_selectionStyle = oldStyle;
            m_multiSelect = oldMulti;
            applyMultiSelect(oldMulti);
            applyCheckboxes(oldChecks);
            throw;
        }
    }
    markChanged(QStringLiteral("SelectionStyle"));
}

static void RaiseIndexOutOfBounds()
{
    RaiseError(35600, QStringLiteral("Pellory"), QStringLiteral("Index out of bounds"));
}

bool FolderView::Selected(int16_t Index) const
{
    QTreeWidgetItem* it = itemAt(Index - 1);
    if (!it)
        RaiseIndexOutOfBounds();
    return isItemSelected(it);
}

void FolderView::setSelected(int16_t Index, bool b)
{
    QTreeWidgetItem* it = itemAt(Index - 1);
    if (!it)
        RaiseIndexOutOfBounds();
    it->setSelected(b);
}

bool FolderView::Checked(int16_t Index) const
{
    QTreeWidgetItem* it = itemAt(Index - 1);
    if (!it)
        RaiseIndexOutOfBounds();
    return m_checkboxes && it->checkState(0) == Qt::Checked;
}

void FolderView::setChecked(int16_t Index, bool b)
{
    QTreeWidgetItem* it = itemAt(Index - 1);
    if (!it)
        RaiseIndexOutOfBounds();
    if (!m_checkboxes)
        return;
    m_ignoreItemChanged = true;
    it->setCheckState(0, b ? Qt::Checked : Qt::Unchecked);
    it->setData(0, kCheckSeenRole, int(it->checkState(0)));
    m_ignoreItemChanged = false;
}

int32_t FolderView::selectedRowCount() const
{
    // The list and icon views select the first column only, the report view whole rows.
    QSet<int> rows;
    for (const QModelIndex& i : m_tree->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    return int32_t(rows.size());
}

bool FolderView::MultiItemsSelected() const
{
    return selectedRowCount() >= 2;
}

bool FolderView::NoneChecked() const
{
    if (!m_checkboxes)
        return true;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->checkState(0) == Qt::Checked)
            return false;
    return true;
}

bool FolderView::FmtIsSupported(const QString& sFExt, const QString& sFilterString)
{
    if (sFExt.isEmpty())
        return false;
    QString key = sFExt.startsWith('.') ? sFExt : '.' + sFExt;
    while (key.size() < 4)
        key += ' ';
    return sFilterString.contains(key, Qt::CaseInsensitive);
}

QStringList FolderView::FileNames() const
{
    if (m_checkboxes && m_tree->selectionMode() == QAbstractItemView::ExtendedSelection)
        modErrors::RaiseObjError(enuobeCantUseMultiSelectAndCheckBoxesTogether);
    QStringList names;
    const bool multi = m_tree->selectionMode() == QAbstractItemView::ExtendedSelection;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = m_tree->topLevelItem(i);
        const bool chosen = multi ? isItemSelected(it) : (m_checkboxes && it->checkState(0) == Qt::Checked);
        if (!chosen || !ItemIsFile(it))
            continue;
        // "*" (or "*.*") stands for every type.
        if (m_supportedFmts.contains('*') || FmtIsSupported(FT().GetFileExt(it->text(0)), m_supportedFmts))
            names << it->text(0);
    }
    if (names.isEmpty())
        modErrors::RaiseObjErrorEx(enuobeFilesSelectedAreNotSupported, {},
                                   QStringLiteral("None of the items selected have supported types"));
    return names;
}

QString FolderView::FileNameList() const
{
    QString list;
    for (const QString& n : FileNames())
        list += '|' + n;
    return list;
}

void FolderView::AllSelect()
{
    int32_t n = 0, total = 0;
    const bool multi = m_tree->selectionMode() == QAbstractItemView::ExtendedSelection;
    if (multi || m_checkboxes) {
        m_ignoreItemChanged = true;
        // The rows are selected in one change of the selection: one item at a time
        // makes the view rework the whole selection for each of them.
        QItemSelection rows;
        const QAbstractItemModel* model = m_tree->model();
        int first = -1;
        const int count = m_tree->topLevelItemCount();
        for (int i = 0; i <= count; ++i) {
            QTreeWidgetItem* it = i < count ? m_tree->topLevelItem(i) : nullptr;
            const bool chosen = it && (ItemIsFile(it) || !m_cannotCheckFolders);
            if (chosen && first < 0)
                first = i;
            if (!chosen && first >= 0) {
                rows.select(model->index(first, 0), model->index(i - 1, model->columnCount() - 1));
                first = -1;
            }
            if (!chosen)
                continue;
            if (!multi) {
                it->setCheckState(0, Qt::Checked);
                it->setData(0, kCheckSeenRole, int(Qt::Checked));
            }
            ++n;
            if (m_calcSelFileSize && ItemIsFile(it))
                total += int32_t(FT().GetFileLen(FT().PreparePath(m_currFolder) + it->text(0)) / 1024);
        }
        if (multi)
            m_tree->selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_ignoreItemChanged = false;
    }
    if (!m_calcSelFileSize)
        total = -1;
    RaiseSelectionCount(n, total);
}

void FolderView::AllClear(bool bClearChecks, bool bRaiseItemSelected)
{
    if (!m_shown)
        return;
    if (QTreeWidgetItem* sel = selectedItem())
        m_savedLabel = sel->text(0);
    if (m_tree->selectionMode() == QAbstractItemView::ExtendedSelection) {
        deselectAll();
    } else if (m_checkboxes && bClearChecks) {
        m_ignoreItemChanged = true;
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
            m_tree->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
            m_tree->topLevelItem(i)->setData(0, kCheckSeenRole, int(Qt::Unchecked));
        }
        m_ignoreItemChanged = false;
    }
    deselectAll();
    m_selectedFolder.clear();
    m_selectedFile.clear();
    if (bRaiseItemSelected)
        emit ItemSelected(QString(), QString(), true, false);
    RaiseSelectionCount(-1, -1);
}

// ---- Sorting -------------------------------------------------------------------------

int32_t FolderView::SortColumn() const
{
    return m_tree->header()->sortIndicatorSection();
}

void FolderView::resort()
{
    // The list stays sorted as the last sort left it.
    const int column = SortColumn() + 1;
    m_ignoreItemChanged = true;
    SortFolderList(*m_tree, int16_t(column), kSortKinds[column], SortAscending());
    m_ignoreItemChanged = false;
}

bool FolderView::SortAscending() const
{
    return m_tree->header()->sortIndicatorOrder() == Qt::AscendingOrder;
}

void FolderView::SortByColumn(int column, bool bAscending)
{
    if (column >= 1 && column <= kColumnCount) {
        m_sortDirections[column] = bAscending;
        m_ignoreItemChanged = true;
        SortFolderList(*m_tree, int16_t(column), kSortKinds[column], bAscending);
        m_ignoreItemChanged = false;
    }
    emit ListSorted(SortColumn(), SortAscending());
    Ui().DoEvents();
}

void FolderView::SortFiles(int32_t Column)
{
    if (Column < 0 || Column >= kColumnCount)
        return;
    SortByColumn(Column + 1, !m_sortDirections[Column + 1]);
}

void FolderView::SortFilesEx(int32_t Column, bool bAscending)
{
    SortByColumn(Column + 1, bAscending);
}

// ---- Item operations ------------------------------------------------------------------

void FolderView::SetPopupMenu(bool bOnItem)
{
    if (bOnItem) {
        m_mnuDelete->setVisible(true);
        m_mnuNew->setVisible(false);
        const bool single = !MultiItemsSelected();
        m_mnuRename->setVisible(single);
        m_mnuSep->setVisible(single);
    } else {
        m_mnuNew->setVisible(true);
        m_mnuRename->setVisible(false);
        m_mnuSep->setVisible(false);
        m_mnuDelete->setVisible(false);
    }
    m_mnuSep1->setVisible(true);
    m_mnuRefresh->setVisible(true);
}

void FolderView::ShowPopupMenu(bool bOnItem)
{
    SetPopupMenu(bOnItem);
    m_popup->popup(activeView()->viewport()->mapToGlobal(m_mousePos));
}

void FolderView::Delete()
{
    DeleteItems();
}

void FolderView::DeleteItems()
{
    Ui().SetMousePointer(vbHourglass);
    bool first = true, cancelled = false, removed = false, notAllDeleted = false, refresh = false;
    int32_t number = 0;
    m_currFolder = FT().PreparePath(m_currFolder);
    const bool multi = MultiItemsSelected();
    QString firstName, name;
    bool isFile = false;
    if (QTreeWidgetItem* sel = selectedItem())
        firstName = GetItemName(sel, isFile);
    const QString title = QStringLiteral("Error Deleting File(s)");
    auto handler = [&](const NumberedError& e) -> Next {
        Ui().SetMousePointer(vbDefault);
        if (IsDriveOrAccessError(e.Number())) {
            if (gclZqkOrviToolErrors::instance().DirErrors(e, m_currFolder, name, title, RetryCancel_zqk) ==
                Resume_fop) {
                Ui().SetMousePointer(vbHourglass);
                return Next::Retry;
            }
            return Next::Abort;
        }
        Ui().MsgBox(UnexpectedText(e, QStringLiteral("An unexpected error occured while deleting.")),
                    vbCritical | vbOKOnly, title);
        return Next::Abort;
    };
    try {
        using retrysteps::RunStep;
        // From the last row to the first, so that removing a row moves none still to come.
        for (int i = m_tree->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* it = m_tree->topLevelItem(i);
            if (!isItemSelected(it))
                continue;
            ++number;
            name = GetItemName(it, isFile);
            if (first) {
                first = false;
                if (!clsMsgBoxEx::instance().ConfirmDelete(name, isFile, multi)) {
                    cancelled = true;
                    break;
                }
                Ui().SetMousePointer(vbHourglass);
                Ui().DoEvents();
                RunStep([&] { FT().SetAndTestCurrDriveAndDir(m_currFolder, true); }, handler);
                RunStep([&] { FT().TestWrite(m_currFolder, QString(), true, true); }, handler);
            }
            int32_t result = 0;
            RunStep(
                [&] {
                    result = clsOrviFileTool::instance().DeleteItemEx(name, m_currFolder, isFile, multi, number, false,
                                                                      true, false);
                },
                handler);
            if (result == vbYes) {
                removed = true;
                if (m_currentItem == it)
                    m_currentItem = nullptr;
                delete it;
            } else if (result == vbCancel) {
                notAllDeleted = true;
                break;
            } else {
                notAllDeleted = true;
            }
        }
        if (refresh)
            RefreshFileList();
    } catch (const retrysteps::Aborted&) {
        notAllDeleted = true;
    }
    Ui().SetMousePointer(vbDefault);
    if (!cancelled && !notAllDeleted) {
        SetSelection(QString(), QString(), true);
    } else if (removed && notAllDeleted) {
        QTreeWidgetItem* sel = selectedItem();
        bool selIsFile = false;
        if (sel && GetItemName(sel, selIsFile) == firstName) {
            SetSelection(m_currFolder, firstName, selIsFile);
        } else if (multi) {
            QTreeWidgetItem* found = nullptr;
            for (int i = m_tree->topLevelItemCount() - 1; i >= 0 && !found; --i)
                if (isItemSelected(m_tree->topLevelItem(i)))
                    found = m_tree->topLevelItem(i);
            if (found) {
                const QString n = GetItemName(found, selIsFile);
                SetSelection(m_currFolder, n, selIsFile);
            } else {
                SetSelection(QString(), QString(), true);
            }
        }
    }
}

void FolderView::CreateNewFolder()
{
    applyMultiSelect(false);
    QString path;
    auto handler = [&](const NumberedError& e) -> Next {
        Ui().SetMousePointer(vbDefault);
        const int32_t n = e.Number();
        if (IsDriveOrAccessError(n) || n == enuvbePathNotFound) {
            return gclZqkOrviToolErrors::instance().DirErrors(e, m_currFolder, {}, QStringLiteral("New Folder Error"),
                                                              AllChoices_zqk) == Resume_fop
                       ? Next::Retry
                       : Next::Abort;
        }
        Ui().MsgBox(UnexpectedText(e, QStringLiteral("Cannot create new folder.")), vbCritical | vbOKOnly,
                    QStringLiteral("New Folder Error"));
        return Next::Abort;
    };
    try {
        using retrysteps::RunStep;
        RunStep(
            [&] {
                m_currFolder = FT().PreparePath(m_currFolder);
                FT().SetAndTestCurrDriveAndDir(m_currFolder, true);
            },
            handler);
        QString name;
        RunStep(
            [&] {
                // A name that another program takes meanwhile moves on to the next one.
                for (;;) {
                    name = FT().GetUniqueName(QStringLiteral("New Folder"), m_currFolder, false);
                    path = m_currFolder + name;
                    try {
                        FT().MkDirApi(path);
                        return;
                    } catch (const NumberedError& e) {
                        if (e.Number() != enuvbeFileAlreadyExists)
                            throw;
                    }
                }
            },
            handler);
        const FolderRow row = FolderRowOf(name, QFileInfo(path).lastModified(), 0);
        m_ignoreItemChanged = true;
        addRow(row);
        m_ignoreItemChanged = false;
        resort();
        QTreeWidgetItem* added = nullptr;
        for (int i = 0; i < m_tree->topLevelItemCount() && !added; ++i)
            if (m_tree->topLevelItem(i)->text(0) == row.text)
                added = m_tree->topLevelItem(i);
        if (added) {
            const QModelIndex idx = m_tree->index(added);
            activeView()->scrollTo(idx);
            m_tree->selectionModel()->setCurrentIndex(idx,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_currentItem = added;
        }
        SetSelection(path, QString(), false);
        applyMultiSelect(m_multiSelect);
        update();
        if (added)
            StartLabelEdit(added);
    } catch (const retrysteps::Aborted&) {
        applyMultiSelect(m_multiSelect);
    }
}

void FolderView::StartLabelEdit(QTreeWidgetItem* item)
{
    activeView()->setFocus();
    activeView()->edit(m_tree->index(item));
}

void FolderView::ReName()
{
    QTreeWidgetItem* sel = selectedItem();
    if (!sel) {
        Ui().MsgBox(QStringLiteral("No item is selected."), vbExclamation | vbOKOnly, QStringLiteral("Rename Error"));
        return;
    }
    if (MultiItemsSelected()) {
        applyMultiSelect(false);
        m_tree->selectionModel()->setCurrentIndex(m_tree->index(sel),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Ui().DoEvents();
        applyMultiSelect(m_multiSelect);
    }
    bool isFile = false;
    const QString name = GetItemName(sel, isFile);
    if (!FT().FileOrDirExists(FT().PreparePath(m_currFolder) + name, isFile) && FT().IsDeviceReady(m_currFolder)) {
        Ui().MsgBox(clsOrviFileTool::instance().GetDirOutOfDateMsg(m_currFolder + name, isFile), vbCritical | vbOKOnly,
                    QStringLiteral("Rename Error"));
        return;
    }
    StartLabelEdit(sel);
}

void FolderView::AfterLabelEdit(QTreeWidgetItem* item, bool& cancel, QString& newString)
{
    if (!item) {
        cancel = true;
        Ui().MsgBox(QStringLiteral("No item selected."), vbOKOnly, QStringLiteral("Error Renaming File"));
        return;
    }
    try {
        bool isFile = false;
        const QString oldName = GetItemName(item, isFile);
        const QString newName = newString.trimmed();
        m_currFolder = FT().PreparePath(m_currFolder);
        const bool ok = clsOrviFileTool::instance().Rename(m_currFolder, oldName, newName, isFile, true);
        if (ok) {
            // The row names the item as it now is, without the blanks trimmed off.
            newString = isFile ? newName : ' ' + newName;
            m_savedLabel = newString;
            SetSelection(m_currFolder, newName, isFile);
        } else {
            cancel = true;
            applyMultiSelect(false);
            m_tmrAfterLabelEdit->start();
        }
    } catch (const NumberedError& e) {
        applyMultiSelect(m_multiSelect);
        cancel = true;
        Ui().MsgBox(UnexpectedText(e, QStringLiteral("Cannot rename the selected item.")), vbCritical | vbOKOnly,
                    QStringLiteral("Renaming Error"));
    }
}
