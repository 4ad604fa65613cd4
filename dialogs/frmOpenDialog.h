#pragma once
// The open form of the file dialog: one folder's list with sorting and check boxes,
// the path bar, the filter box, the shortcut strip and the file-name box; a thumbnail
// of the selected image with its facts, which can be mirrored, turned and enlarged;
// Open checks the choice and hands back one file or several, Cancel and the close box
// hand back nothing.
#include "dialogs/frmFileForm.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QToolButton;
class frmPreview;
namespace imaging {
class PictureView;
}

// The names of the viewer's format codes 0 to 29.
QStringList GetImageFormatNames();
// A path whose name was not valid text (UTF-8): a listing shows it with stand-ins for the
// bytes it cannot read, which no longer name the file.
bool NameIsNotText(const QString& path);
// Why such a file cannot be opened, as the thumbnail and the adding of images say it.
QString NameIsNotTextReason();

class frmOpenDialog : public frmFileForm {
    Q_OBJECT
public:
    explicit frmOpenDialog(QWidget* parent = nullptr);
    ~frmOpenDialog() override;

    void setInitialOpenFileName(const QString& s) { m_initialFile = s; }
    // The chosen names as a list (a name may hold "|").
    QStringList ReturnFileNames() const { return m_returnFileNames; }
    int32_t MaxMultiSelect() const { return m_maxMultiSelect; }
    void setMaxMultiSelect(int32_t n) { m_maxMultiSelect = n; }
    void setHelpContextIdPreviewDialog2(int32_t id) { m_previewHelpId = id; }
    bool IncludeZeroLenFiles() const { return m_includeZero; }
    void setIncludeZeroLenFiles(bool b) { m_includeZero = b; }
    int32_t SortKeyOpt() const { return m_sortKeyOpt; }
    void setSortKeyOpt(int32_t v) { m_sortKeyOpt = v; }
    bool SortDescending() const { return m_sortDescending; }
    void setSortDescending(bool b) { m_sortDescending = b; }
    void setAllowDupes(bool b) { m_allowDupes = b; }
    // The user's orientation of the thumbnail handled last.
    bool Mirror() const { return m_mirror; }
    int16_t RotationAngle() const { return int16_t(m_quarterTurns * 90); }
    void ResetImageOrientation();

    // What loading the form does; the stored settings are written by Unload.
    void Load();
    void Unload();
    bool Loaded() const { return m_loaded; }
    // Applies the call's caption, folder, filter and file to a form kept loaded.
    void Reapply();

    QPushButton* cmdOpen() const { return m_cmdOpen; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdSelectAll() const { return m_cmdSelectAll; }
    ToggleButton* tglSortOptions() const { return m_tglSortOptions; }
    QAction* menuCheckBoxes() const { return m_mnuViewCheckBoxes; }
    QAction* menuViewSort() const { return m_mnuViewSort; }
    QAction* menuSortKeyOpt(int i) const { return m_menuSortKeyOpt[i]; }
    QAction* menuSortOrderOpt(int i) const { return m_menuSortOrderOpt[i]; }
    QAction* menuViewSortOpt(int i) const { return m_mnuViewSortOpt[i]; }
    QAction* menuViewSortOrder(int i) const { return m_mnuViewSortOrder[i]; }
    QMenu* sortMenu() const { return m_mnuSort; }
    QLabel* lblSelectionCnt() const { return m_lblSelectionCnt; }
    QLabel* lblAllowDupes() const { return m_lblAllowDupes; }
    // The thumbnail panel.
    imaging::PictureView* thumbnail() const { return m_viewer; }
    QFrame* thumbnailFrame() const { return m_frames[1]; }
    QFrame* propertiesFrame() const { return m_frames[0]; }
    QToolButton* imgTNZoom() const { return m_imgTNZoom; }
    QToolButton* cmdOrientation() const { return m_cmdOrientation; }
    QMenu* orientationMenu() const { return m_mnuPopup; }
    // 0 "&Mirror", 2 "&Rotate 90 degrees".
    QAction* menuOrientation(int i) const { return m_mnuOrientation[i == 0 ? 0 : 1]; }
    QLabel* lblImageSize() const { return m_lblImageSize; }
    QLabel* lblFileSize() const { return m_lblFileSize; }
    QLabel* lblColorDepth() const { return m_lblColorDepth; }
    QLabel* lblImageFormat() const { return m_lblImageFormat; }
    QLabel* lblWarningMsg(int i) const { return m_lblWarningMsg[i]; }
    // "3 Checked  (1,234k)  --  Sorted: File Date (Decending)".
    static QString SelectionStatus(int32_t count, int32_t style, const QString& sizeText, int32_t sortColumn,
                                   bool ascending);
    void ShowImageInfo(int32_t width, int32_t height, int64_t size, int16_t colorDepth, int16_t format);
    static QString GetImageFormatName(int16_t format);
    // The thumbnail box: the viewer's place as laid out, in twips.
    QRect ThumbNailBox() const;

    void OpenClicked();
    void ToggleCheckBoxes();
    // The orientation menu's entries by their index (0 mirror, 2 rotate).
    void Orientation(int index);
    // Opens the thumbnail's picture in the preview window (the viewer's double click,
    // the zoom picture and a double click on the thumbnail frame).
    void EnlargeThumbNail();
    // Set by a test: called with the preview window instead of showing it.
    std::function<void(frmPreview&)> onPreview;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void viewMenuForStrip(bool stripOnly) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void finish();
    void onSelectionCount(int16_t iCount, int32_t SelFileSizeInK, int32_t SelStyle);
    void updateSelectionStatus();
    void updateViewSortMenus();
    void viewSortOpt(int index);
    void viewSortOrder(int index);
    void onSelectAll();
    void onItemSelected(const QString& sFolder, const QString& sFile, bool bDirError);
    void ClearThumbNail();
    void HideThumbNail();
    void ResetThumbNailPanel();
    void ClearImageInfo();
    void ShowImageInfoLabels(bool show);
    void ShowImageWarning(int32_t reason, int16_t frame);
    void fitThumbNail();
    // A step of Open; false when the click ends (the error has been reported).
    bool openStep(const QString& folder, const QString& file, const std::function<void()>& step);

    QPushButton* m_cmdOpen = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdSelectAll = nullptr;
    ToggleButton* m_tglSortOptions = nullptr;
    QAction* m_mnuViewCheckBoxes = nullptr;
    QAction* m_sepView2 = nullptr;
    QAction* m_sepView4 = nullptr;
    QAction* m_mnuViewSort = nullptr;
    QAction* m_mnuViewSortOpt[5] = {};
    QAction* m_mnuViewSortOrder[2] = {};
    QMenu* m_mnuSort = nullptr;
    QAction* m_menuSortKeyOpt[3] = {};
    QAction* m_menuSortOrderOpt[2] = {};
    QLabel* m_lblSelectionCnt = nullptr;
    QLabel* m_lblAllowDupes = nullptr;

    imaging::PictureView* m_viewer = nullptr;
    QFrame* m_frames[2] = {};
    QToolButton* m_imgTNZoom = nullptr;
    QToolButton* m_cmdOrientation = nullptr;
    QMenu* m_mnuPopup = nullptr;
    QAction* m_mnuOrientation[2] = {};
    QLabel* m_lblImageSize = nullptr;
    QLabel* m_lblFileSize = nullptr;
    QLabel* m_lblColorDepth = nullptr;
    QLabel* m_lblImageFormat = nullptr;
    QLabel* m_lblResX = nullptr;
    QLabel* m_captions[5] = {};
    QLabel* m_lblWarningMsg[2] = {};

    QString m_initialFile;
    QStringList m_returnFileNames;
    int32_t m_maxMultiSelect = 0;
    int32_t m_previewHelpId = 0;
    bool m_includeZero = false;
    int32_t m_sortKeyOpt = 0;
    bool m_sortDescending = false;
    bool m_allowDupes = false;
    bool m_useCheckBoxes = false;
    bool m_loaded = false;
    bool m_closingByCode = false;
    int32_t m_selCount = 0;
    QString m_selSizeText;
    int32_t m_selStyle = 1;
    QString m_lastItem;
    bool m_mirror = false;
    int m_quarterTurns = 0;
};

#include "dialogs/FileDialog.h"
