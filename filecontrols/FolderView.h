#pragma once
// FolderView: the list of the sub-folders and files of one folder, with the columns
// Name, Size, Type, Modified and Attributes. It lists what the host allows, keeps the
// item the user picked, sorts by any column, and deletes, creates and renames items
// from its pop-up menu. The report view is a tree widget; the list and icon views
// show the same model and selection.
#include "filecontrols/PelloryTypes.h"
#include "platform/widgets/ControlSupport.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class QAbstractItemView;
class QListView;
class QMenu;
class QAction;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QModelIndex;

namespace pellory {
template <class Base>
class FolderViewInput;
class FolderViewTree;
class FolderViewList;
class FolderViewDelegate;
struct FolderRow;
} // namespace pellory

class FolderView : public QWidget {
    Q_OBJECT
public:
    explicit FolderView(QWidget* parent = nullptr);
    ~FolderView() override;

    // Sorting.
    int32_t SortColumn() const;
    bool SortAscending() const;
    void SortFiles(int32_t Column);
    void SortFilesEx(int32_t Column, bool bAscending);
    // The number of chosen items; lFileSizeInK receives their size in KB (-1 without CalcSelFileSize).
    int32_t GetSelectionCnt(int32_t* lFileSizeInK = nullptr);
    void CreateNewFolder();
    void RefreshFileList();
    void ReName();
    QString SelectedFile() const { return m_selectedFile; }
    QString SelectedFolder() const { return m_selectedFolder; }
    // The mount point that holds the current folder.
    QString Drive() const;
    QString CurrFolder() const { return m_currFolder; }
    // Moves the list to a folder; v receives the prepared full path. A failure is
    // reported to the user and raised as 1028.
    void setCurrFolder(QString& v, QString* sErrMsgTitle = nullptr, bool bForceListUpdate = false,
                       bool bUserEntered = false, bool bKeepCurSelection = false);
    void setCurrFolder(const QString& v, const QString& sErrMsgTitle = {}, bool bForceListUpdate = false,
                       bool bUserEntered = false, bool bKeepCurSelection = false);
    QString CurrFolderParent(bool* bIsRootFolder = nullptr) const;
    void UpOneLevel();
    bool IsRootFolder() const;
    // 0 large icons, 1 small icons, 2 list, 3 report.
    int32_t View() const { return m_view; }
    void setView(int32_t v);
    void FindFileInCurrFolder(const QString& sFileName);
    void InitFileAndFolder(QString& sFolder, const QString& sFileName = {});
    bool HideColumnHeaders() const;
    void setHideColumnHeaders(bool b);
    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool b);
    bool CannotCheckFolders() const { return m_cannotCheckFolders; }
    void setCannotCheckFolders(bool b);
    QString Filter() const { return m_filter; }
    void setFilter(const QString& v);
    void Refresh();
    // Items numbered from 1 in list order; an index outside the list raises 35600.
    bool Selected(int16_t Index) const;
    void setSelected(int16_t Index, bool b);
    bool Checked(int16_t Index) const;
    void setChecked(int16_t Index, bool b);
    bool MultiItemsSelected() const;
    bool NoneChecked() const;
    // The chosen supported files as "|a|b" (1026, 1027 when there are none).
    QString FileNameList() const;
    // The same names as a list (a name may hold "|").
    QStringList FileNames() const;
    static bool FmtIsSupported(const QString& sFExt, const QString& sFilterString);
    void AllClear(bool bClearChecks = false, bool bRaiseItemSelected = false);
    void AllSelect();
    QString SupportedFmts() const { return m_supportedFmts; }
    void setSupportedFmts(const QString& s) { m_supportedFmts = s; }
    ctl::OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(ctl::OleColor c);
    int32_t AttrExclusionMask() const { return m_attrExclusionMask; }
    void setAttrExclusionMask(int32_t m);
    void Delete();
    int32_t InitSelectionStyle() const { return m_initSelectionStyle; }
    void setInitSelectionStyle(int32_t s) { m_initSelectionStyle = s; }
    int32_t SelectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(int32_t s);
    bool HideSelection() const { return m_hideSelection; }
    void setHideSelection(bool b);
    bool CalcSelFileSize() const { return m_calcSelFileSize; }
    void setCalcSelFileSize(bool b) { m_calcSelFileSize = b; }
    bool IncludeZeroLenFiles() const { return m_includeZeroLenFiles; }
    void setIncludeZeroLenFiles(bool b);
    void WhatsThisHelp(const QString& sWhatsThisHelpFile, int32_t lWhatsThisHelpId);
    void StdHelp(const QString& sStdHelpFile, int32_t lHelpContextId);
    bool bWhatsThisHelp() const { return m_whatsThisMode; }
    void setbWhatsThisHelp(bool b);

    void readProperties(const ctl::PropertyBag& bag);
    void writeProperties(ctl::PropertyBag& bag) const;

    // The constituent views and the pop-up menu (the host's forms and tests reach them).
    QTreeWidget* reportView() const;
    QListView* iconView() const;
    QAbstractItemView* activeView() const;
    QMenu* popupMenu() const { return m_popup; }
    QAction* menuNew() const { return m_mnuNew; }
    QAction* menuRename() const { return m_mnuRename; }
    QAction* menuSep() const { return m_mnuSep; }
    QAction* menuDelete() const { return m_mnuDelete; }
    QAction* menuSep1() const { return m_mnuSep1; }
    QAction* menuRefresh() const { return m_mnuRefresh; }
    // The row of an item in list order, from 0; -1 for none.
    int itemCount() const;
    QString itemText(int row, int column = 0) const;
    int itemIcon(int row) const;
    // The icon of a small-icon index, 1 to 13.
    static QIcon SmallIcon(int32_t index);

signals:
    void FolderChange(bool bIsRootFolder, bool bError);
    void ItemSelected(const QString& sFolder, const QString& sFile, bool bSelectionChanged, bool bDirError);
    void Click(bool bItemSelected);
    void DblClick(bool bIsFile, bool bItemSelected);
    void SelectionCount(int16_t iCount, int32_t SelFileSizeInK, int32_t SelStyle);
    void ItemOutOfDate();
    void ListSorted(int32_t eSortColumn, bool bSortAscending);
    // The container is told that a saved property changed.
    void propertyChanged(const QString& sName);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    template <class Base>
    friend class pellory::FolderViewInput;
    friend class pellory::FolderViewTree;
    friend class pellory::FolderViewList;
    friend class pellory::FolderViewDelegate;

    void InitColumns();
    void ShowInitialFolder();
    void FillFolderList(QString& f, bool bKeep);
    void SelectSavedItem(const QString& f);
    void SelectNoItem(const QString& f);
    void SetSelection(const QString& folder, const QString& name, bool bIsFile);
    void SortByColumn(int column, bool bAscending);
    void SelectItem(QTreeWidgetItem* item);
    void RaiseSelectionCount(int32_t count, int32_t size);
    int32_t CountSelection(int32_t count, int32_t& size) const;
    void UpdateSelectedItem();
    void HandleItemOutOfDate(bool bQuiet);
    void GetItemPath(QTreeWidgetItem* item, QString& folder, QString& file, bool& isFile);
    QString GetItemName(QTreeWidgetItem* item, bool& isFile) const;
    bool ItemIsFile(QTreeWidgetItem* item) const;
    void ShowPopupMenu(bool bOnItem);
    void SetPopupMenu(bool bOnItem);
    void DeleteItems();
    // Ends an in-place edit: cancel tells the view to keep the old text.
    void AfterLabelEdit(QTreeWidgetItem* item, bool& cancel, QString& newString);
    void StartLabelEdit(QTreeWidgetItem* item);
    void addRow(const pellory::FolderRow& row);
    void resort();
    void applyMultiSelect(bool multi);
    void applyCheckboxes(bool on);
    bool checkboxes() const { return m_checkboxes; }
    QTreeWidgetItem* selectedItem() const;
    // Whether the item is selected, as the views' shared selection holds it.
    bool isItemSelected(const QTreeWidgetItem* it) const;
    int32_t selectedRowCount() const;
    QTreeWidgetItem* itemAt(int row) const;
    QTreeWidgetItem* itemOf(const QModelIndex& index) const;
    void deselectAll();
    void markChanged(const QString& name) { emit propertyChanged(name); }

    // The list's own events, as the two views report them.
    void onMouseDown(int16_t button, int16_t shift, const QPoint& pos);
    void onItemClick(QTreeWidgetItem* item);
    void onItemCheck(QTreeWidgetItem* item);
    void onClick();
    void onDblClick();
    void onKeyUp(int key, int16_t shift);
    void onItemChanged(QTreeWidgetItem* item, int column);

    pellory::FolderViewTree* m_tree = nullptr;
    pellory::FolderViewList* m_listView = nullptr;
    pellory::FolderViewDelegate* m_delegate = nullptr;
    QMenu* m_popup = nullptr;
    QMenu* m_popupNewMenu = nullptr;
    QAction* m_mnuNew = nullptr;
    QAction* m_mnuNewFolder = nullptr;
    QAction* m_mnuRename = nullptr;
    QAction* m_mnuSep = nullptr;
    QAction* m_mnuDelete = nullptr;
    QAction* m_mnuSep1 = nullptr;
    QAction* m_mnuRefresh = nullptr;
    QTimer* m_tmrAfterLabelEdit = nullptr;

    // Listing state.
    QString m_currFolder;
    QString m_selectedFolder;
    QString m_selectedFile;
    QString m_savedLabel;
    QString m_initialFolder;
    bool m_shown = false;
    QString m_supportedFmts;
    bool m_multiSelect = false;
    bool m_checkboxes = false;
    bool m_includeZeroLenFiles = true;
    bool m_cannotCheckFolders = false;
    bool m_causesValidation = false;
    QString m_filter = QStringLiteral("*.*");
    int32_t m_attrExclusionMask = 6;
    int32_t m_selectionStyle = SingleSelectWv;
    int32_t m_initSelectionStyle = InitSelectionStyleNotSet;
    int32_t m_view = 2;
    ctl::OleColor m_foreColor = ctl::vbWindowText;
    bool m_hideSelection = false;
    bool m_calcSelFileSize = false;
    QString m_stdHelpFile;
    QString m_whatsThisHelpFile;
    int32_t m_whatsThisId = 0;
    bool m_whatsThisMode = false;
    bool m_sortDirections[6] = {false, true, false, false, false, false};

    // Selection state.
    QTreeWidgetItem* m_currentItem = nullptr;
    bool m_itemClicked = false;
    bool m_itemHit = false;
    bool m_itemOutOfDate = false;
    bool m_outOfDateAtClick = false;
    bool m_outOfDateBeforePress = false;
    bool m_prevItemHit = false;
    int16_t m_mouseButton = 0;
    int16_t m_shift = 0;
    QPoint m_mousePos;
    bool m_checkedDuringRelease = false;
    bool m_ignoreItemChanged = false;
};
