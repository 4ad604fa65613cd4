#pragma once
// The open form of the file dialog: one folder's list with sorting and check boxes,
// the path bar, the filter box and the file-name box; Open checks the choice and
// hands back one file or several, Cancel and the close box hand back nothing.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class FilterView;
class FolderView;
class PathView;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class NumberedError;

// The flags of FileDialog.
enum EFileDialogFlagConstants : int32_t {
    HideDoNotUnload_ofd = 1,
    HideThumbNailCtls_ofd = 2,
    DoNotDisplayGifs_ofd = 4,
    UseClientHelpFile = 8,
    UseSingleSelectMode_ofd = 16,
    ShowSkipButton_ofd = 32,
    ShowSkipButtonDisabled_ofd = 64,
};

class frmOpenDialog : public QDialog {
    Q_OBJECT
public:
    explicit frmOpenDialog(QWidget* parent = nullptr);
    ~frmOpenDialog() override;

    bool Cancel() const { return m_cancel; }
    void setCaptionText(const QString& s) { m_captionText = s; }
    void setFilterIndex(int16_t i) { m_filterIndex = i; }
    void setFilter(const QString& s) { m_filter = s; }
    QString InitialFolder() const { return m_initialFolder; }
    void setInitialFolder(const QString& s) { m_initialFolder = s; }
    void setInitialOpenFileName(const QString& s) { m_initialFile = s; }
    QString ReturnFileName() const { return m_returnFileName; }
    // The chosen names as a list (a name may hold "|").
    QStringList ReturnFileNames() const { return m_returnFileNames; }
    QString ReturnFileExt() const { return m_returnFileExt; }
    QString ReturnFolder() const { return m_returnFolder; }
    void setFileDialogFlags(int32_t f) { m_flags = f; }
    int32_t AttrExclusionMask() const { return m_mask; }
    void setAttrExclusionMask(int32_t m) { m_mask = m; }
    int32_t MaxMultiSelect() const { return m_maxMultiSelect; }
    void setMaxMultiSelect(int32_t n) { m_maxMultiSelect = n; }
    void setHelpFile(const QString& s) { m_helpFile = s; }
    void setHelpContextId2(int32_t id) { m_helpId = id; }
    bool IncludeZeroLenFiles() const { return m_includeZero; }
    void setIncludeZeroLenFiles(bool b) { m_includeZero = b; }
    int32_t SortKeyOpt() const { return m_sortKeyOpt; }
    void setSortKeyOpt(int32_t v) { m_sortKeyOpt = v; }
    bool SortDescending() const { return m_sortDescending; }
    void setSortDescending(bool b) { m_sortDescending = b; }
    void setAllowDupes(bool b) { m_allowDupes = b; }

    // What loading the form does; the stored settings are written by Unload.
    void Load();
    void Unload();
    bool Loaded() const { return m_loaded; }
    // Applies the call's caption, folder, filter and file to a form kept loaded.
    void Reapply();

    FolderView* folderView() const { return m_folderView; }
    PathView* pathView() const { return m_pathView; }
    FilterView* filterView() const { return m_filterView; }
    QLineEdit* txtFileName() const { return m_txtFileName; }
    QPushButton* cmdOpen() const { return m_cmdOpen; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdSelectAll() const { return m_cmdSelectAll; }
    QAction* menuCheckBoxes() const { return m_mnuViewCheckBoxes; }
    QAction* menuViewStyle(int i) const { return m_mnuViewStyle[i]; }
    QCheckBox* chkView() const { return m_chkView; }
    QLabel* lblSelectionCnt() const { return m_lblSelectionCnt; }
    QLabel* lblAllowDupes() const { return m_lblAllowDupes; }
    // "3 Checked  (1,234k)  --  Sorted: File Date (Decending)".
    static QString SelectionStatus(int32_t count, int32_t style, const QString& sizeText, int32_t sortColumn,
                                   bool ascending);

    void OpenClicked();
    void ViewStyle(int index);
    void ToggleCheckBoxes();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void finish();
    void clearResults();
    void onSelectionCount(int16_t iCount, int32_t SelFileSizeInK, int32_t SelStyle);
    void updateSelectionStatus();
    void onSelectAll();
    // A step of Open; false when the click ends (the error has been reported).
    bool openStep(const QString& folder, const QString& file, const std::function<void()>& step);

    FolderView* m_folderView = nullptr;
    PathView* m_pathView = nullptr;
    FilterView* m_filterView = nullptr;
    QLineEdit* m_txtFileName = nullptr;
    QPushButton* m_cmdOpen = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdSelectAll = nullptr;
    QPushButton* m_cmdUpOneLevel = nullptr;
    QPushButton* m_cmdNewFolder = nullptr;
    QPushButton* m_cmdRefresh = nullptr;
    QCheckBox* m_chkView = nullptr;
    QPushButton* m_cmdView = nullptr;
    QMenu* m_mnuView = nullptr;
    QAction* m_mnuViewStyle[2] = {};
    QAction* m_mnuViewCheckBoxes = nullptr;
    QLabel* m_lblSelectionCnt = nullptr;
    QLabel* m_lblAllowDupes = nullptr;

    bool m_cancel = false;
    QString m_captionText;
    int16_t m_filterIndex = 0;
    QString m_filter;
    QString m_initialFolder;
    QString m_initialFile;
    QString m_returnFileName;
    QStringList m_returnFileNames;
    QString m_returnFileExt;
    QString m_returnFolder;
    int32_t m_flags = 0;
    int32_t m_mask = 0;
    int32_t m_maxMultiSelect = 0;
    QString m_helpFile;
    int32_t m_helpId = 0;
    bool m_includeZero = false;
    int32_t m_sortKeyOpt = 0;
    bool m_sortDescending = false;
    bool m_allowDupes = false;
    int16_t m_viewStyle = 0;
    bool m_useCheckBoxes = false;
    bool m_folderViewHasFocus = false;
    bool m_guard = false;
    bool m_loaded = false;
    bool m_closingByCode = false;
    int32_t m_selCount = 0;
    QString m_selSizeText;
    int32_t m_selStyle = 1;
};

// The public file dialog: settings in, ShowOpen, results out.
class FileDialog {
public:
    FileDialog();
    ~FileDialog();

    void ShowOpen();
    bool Cancel() const { return m_cancel; }
    void setFilterIndex(int16_t i) { m_filterIndex = i; }
    void setFilter(const QString& s) { m_filter = s; }
    QString ReturnFileName() const { return m_returnFileName; }
    QStringList ReturnFileNames() const { return m_returnFileNames; }
    QString ReturnFileExt() const { return m_returnFileExt; }
    QString ReturnFolder() const { return m_returnFolder; }
    void setInitialOpenFileName(const QString& s) { m_initialFile = s; }
    QString InitialFolder() const { return m_initialFolder; }
    void setInitialFolder(const QString& s) { m_initialFolder = s; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString& s) { m_caption = s; }
    void setFileDialogFlags(int32_t f) { m_flags = f; }
    int32_t AttrExclusionMask() const { return m_mask; }
    void setAttrExclusionMask(int32_t m) { m_mask = m; }
    int32_t MaxMultiSelect() const { return m_maxMultiSelect; }
    void setMaxMultiSelect(int32_t n) { m_maxMultiSelect = n; }
    void setHelpContextId(int32_t id) { m_helpId = id; }
    void setHelpFile(const QString& s) { m_helpFile = s; }
    int32_t SortKeyOpt() const { return m_sortKeyOpt; }
    void setSortKeyOpt(int32_t v) { m_sortKeyOpt = v; }
    bool SortDescending() const { return m_sortDescending; }
    void setSortDescending(bool b) { m_sortDescending = b; }
    bool IncludeZeroLenFiles() const { return m_includeZero; }
    void setIncludeZeroLenFiles(bool b) { m_includeZero = b; }
    void setAllowDupes(bool b) { m_allowDupes = b; }
    // The open form (tests and a caller that keeps it).
    frmOpenDialog* openForm() const { return m_form; }

private:
    frmOpenDialog* m_form = nullptr;
    bool m_cancel = false;
    int16_t m_filterIndex = 0;
    QString m_filter;
    QString m_returnFileName;
    QStringList m_returnFileNames;
    QString m_returnFileExt;
    QString m_returnFolder;
    QString m_initialFile;
    QString m_initialFolder;
    QString m_caption;
    int32_t m_flags = 0;
    int32_t m_mask = 0;
    int32_t m_maxMultiSelect = 0;
    int32_t m_helpId = 0;
    QString m_helpFile;
    int32_t m_sortKeyOpt = 0;
    bool m_sortDescending = false;
    bool m_includeZero = false;
    bool m_allowDupes = false;
};
