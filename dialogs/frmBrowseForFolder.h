#pragma once
// The folder browser: a volume box, a folder list (the shown folder's ancestors, then
// its sub-folders) and, on request, a read-only list of its files under a filter box;
// shortcut buttons to the desktop, documents and pictures folders, the free space,
// and creating, renaming and deleting folders. FolderDialog shows it and hands back
// the chosen folder.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class FilterView;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;
class QPushButton;
class QGroupBox;
class NumberedError;

class frmBrowseForFolder : public QDialog {
    Q_OBJECT
public:
    explicit frmBrowseForFolder(QWidget* parent = nullptr);

    void setCaptionText(const QString& s) { m_caption = s; }
    void setFilterIndex(int16_t i) { m_filterIndex = i; }
    void setFilter(const QString& s) { m_filter = s; }
    void setInitialFolder(const QString& s) { m_initialFolder = s; }
    void setAttrExclusionMask(int32_t m) { m_mask = m; }
    void setHelpFile(const QString& s) { m_helpFile = s; }
    void setHelpContextId2(int32_t id) { m_helpId = id; }
    bool Cancel() const { return m_cancelled; }
    QString ReturnFolder() const { return m_returnFolder; }

    // The window's start-up (what loading it does), without showing it.
    void Load();

    // The shown folder, ending with "/".
    QString FolderPath() const { return m_path; }
    QListWidget* folderList() const { return m_dir1; }
    QListWidget* fileList() const { return m_file1; }
    QComboBox* driveBox() const { return m_drive1; }
    FilterView* filterBox() const { return m_filter1; }
    QLabel* freeSpaceLabel() const { return m_lblFreeDiskSpace; }
    QCheckBox* showFilesBox() const { return m_chkShowFileList; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdNew() const { return m_cmdNew; }
    QPushButton* shortcutButton(int i) const { return m_cmdShortcut[i]; }
    QMenu* folderMenu() const { return m_mnuFile; }
    QAction* menuRename() const { return m_mnuRename; }
    QAction* menuDelete() const { return m_mnuDelete; }
    QAction* menuSep() const { return m_sepFile1; }

    void NewFolder();
    void RenameFolder();
    void DeleteFolder();
    // Opens the entry of a folder list row, as a click on it does.
    void ClickFolder(int row);
    void ChooseDrive(int index);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void ChangeFolder(const QString& folder);
    void ShowFreeSpace(const QString& path);
    void ArrangeFileList(bool show);
    void fitToScreen(bool reshape);
    void fillFolderList();
    void fillDrives();
    void fillFileList();
    void setFolderListPath(const QString& path);
    void onOk();
    void onShowFiles(bool ticked);
    void onFilterChange();
    void showFolderMenu(const QPoint& pos);
    // The folder Rename and Delete act on: the list's current row.
    QString CommandFolder() const;
    void SelectFolderRow(const QString& path);
    void refreshAll();
    // Runs a step; a failure goes to DirErrors (Retry and Cancel) under the caption,
    // naming folder. False when the user cancelled.
    bool retrying(const QString& folder, const std::function<void()>& step);

    QComboBox* m_drive1 = nullptr;
    QListWidget* m_dir1 = nullptr;
    QListWidget* m_file1 = nullptr;
    FilterView* m_filter1 = nullptr;
    QLabel* m_lblFiles = nullptr;
    QLabel* m_lblFilters = nullptr;
    QLabel* m_lblFreeDiskSpace = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdShortcut[3] = {};
    QPushButton* m_cmdNew = nullptr;
    QPushButton* m_cmdRefresh = nullptr;
    QCheckBox* m_chkShowFileList = nullptr;
    QPushButton* m_cmdHelp = nullptr;
    QMenu* m_mnuFile = nullptr;
    QAction* m_mnuNewFolder = nullptr;
    QAction* m_mnuRename = nullptr;
    QAction* m_sepFile1 = nullptr;
    QAction* m_mnuDelete = nullptr;
    QAction* m_mnuRefresh = nullptr;

    QString m_caption;
    int16_t m_filterIndex = 0;
    QString m_filter;
    QString m_initialFolder;
    int32_t m_mask = 0;
    QString m_helpFile;
    int32_t m_helpId = 0;
    QString m_special[3];
    bool m_busy = false;
    // The width the widest rows shown so far ask of the folder list.
    int m_folderRowsWidth = 0;
    bool m_cancelled = false;
    bool m_closingByCode = false;
    QString m_returnFolder;
    QString m_path;
    QString m_patterns = QStringLiteral("*.*");
};

// The public face of the folder browser.
class FolderDialog {
public:
    void BrowseForFolder();
    bool Cancel() const { return m_cancelled; }
    void setFilterIndex(int16_t i) { m_filterIndex = i; }
    void setFilter(const QString& s) { m_filter = s; }
    QString ReturnFolder() const { return m_returnFolder; }
    void setInitialFolder(const QString& s) { m_initialFolder = s; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString& s) { m_caption = s; }
    void setAttrExclusionMask(int32_t m) { m_mask = m; }
    void setHelpContextId(int32_t id) { m_helpId = id; }
    void setHelpFile(const QString& s) { m_helpFile = s; }

private:
    bool m_cancelled = false;
    int16_t m_filterIndex = 0;
    QString m_filter;
    QString m_returnFolder;
    QString m_initialFolder;
    QString m_caption;
    int32_t m_mask = 0;
    int32_t m_helpId = 0;
    QString m_helpFile;
};
