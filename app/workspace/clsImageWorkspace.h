#pragma once
// The image workspace of the main window: the image list with its navigation,
// reordering, adding, deleting and merge sorting; the image settings panel, the
// live preview with its warnings, the crop alignment, the zoom window and the
// copy of the preview. Row i of the list is always image i of the project.
#include "app/workspace/abiWorkspaceWindow.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class clsImage;
class clsImageEditor;
class clsImageSettingSliders;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
namespace imaging {
class PictureView;
}

// The kinds of preview warning.
enum PreviewErrorKind : int32_t {
    peUnsupportedFormat = 0,
    peUnknownFormat = 1,
    peErrorInImage = 2,
    peFileNotFound = 3,
};

class clsImageWorkspace : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QTreeWidget* ListView1 = nullptr;
        QLineEdit* txtImageTitle = nullptr;
        QPlainTextEdit* txtImageDesc = nullptr;
        QFrame* picPreview = nullptr;
        QFrame* fraImageSettings = nullptr;
        imaging::PictureView* ImagXpress1 = nullptr;
    };
    clsImageWorkspace(abiWorkspaceWindow& host, const Widgets& widgets, clsImageEditor& editor);
    ~clsImageWorkspace() override;

    void setFileDialog(std::unique_ptr<abiImageFileDialog> dialog) { m_fileDialog = std::move(dialog); }
    // The check of the chosen files' folder (output folder, removable disc); True goes on.
    void setSourceFolderCheck(std::function<bool(QStringList&, QString&)> check) { m_checkSource = std::move(check); }

    // The list.
    void InitListColumns();
    void FillImageList();
    // Fill, reference mark, first row shown, count text and caption.
    void RefillImageList() { FillImageList(); }
    void AddListRow(const clsImage& image);
    QTreeWidgetItem* InsertListRow(const clsImage& image, bool bSelect, int iPosition);
    void FillListRow(QTreeWidgetItem* row, const clsImage& image);
    void AddImageToProject(const QString& sKey, const QString& sFileName, const QString& sPath, int16_t iBatch);
    void ShowImageCount();
    void ListView1_ItemClick(QTreeWidgetItem* row);
    // The reference image and its ratio into every image size, its row marked "*".
    void UpdateReferenceImage();
    std::shared_ptr<clsImage> SelectedImage() const;
    int16_t miNextAddBatch = 2;

    // Navigation and reordering.
    void NavigateList(int16_t iCode);
    int RowsPerPage() const;
    void UpdateNavButtons();
    static int16_t GetMoveStep();
    static QString GetMoveButtonCaption(bool bUp);
    void UpdateMoveButtons_Timer();
    void cmdListButtons_Click(int iIndex);
    void MoveUp();
    void DownOne();

    // Adding.
    void AddImages(bool bAllowDupes);
    bool OpenBatchDialog(QString& sFirstKey, bool bAllowDupes);
    QString msMRUInputImageFolder;

    // Deleting.
    void DeleteSelectedImage();
    void DeleteAllImages();
    void ClearImageList();
    void MarkOutputsImageDirty();

    // Merge sort.
    void EnableMergeSort(bool bEnable);
    bool MergeSortEnabled() const { return mbMergeEnabled; }
    void setMergeMenu(QMenu* merge, QAction* undo);
    void mnuEditMergeDirection_Click(int iIndex);
    void mnuEditMergeOpts_Click(int iKey);
    void mnuEditUndoMerge_Click();
    bool MergeAscending() const { return mbMergeAscending; }
    // The sort itself (replaceable by tests): False when it failed and changed nothing.
    std::function<bool(int16_t, bool)> MergeSortImages;
    std::function<bool()> UndoMergeSortImages;

    // The settings panel.
    void SettingChange(int iCode);
    void ShowImageSettings(QTreeWidgetItem* item, bool bForceReload);
    void EnableImageControls(bool bEnable);
    // The panel's controls filled from the image, quietly.
    void FillImageControls(const clsImage& image);
    // Up, Down, Del, Del All and the navigation: on while the list has an image.
    void UpdateListButtons();
    bool NoImageSelected(bool bQuiet);
    static int32_t ShowSliderValue(QLabel* label, int32_t lValue);
    void MarkImageSizesChanged(bool bCropToAspectOnly);
    void MarkImageSizesDirty();
    void ClearCaptionBoxes();
    void SetSliderMode(bool bWhileScrolling);
    bool mbQuietUpdate = false;
    bool mbImageControlsEnabled = false;
    // The sliders' events, Reset buttons and quiet setters.
    clsImageSettingSliders* Sliders = nullptr;

    // The preview.
    void ShowPreviewError(int32_t lKind, const clsImage& image);
    static int32_t PreviewErrorKindOf(int32_t lResult);
    static QStringList PreviewWarningLines(int32_t lKind, const QString& sPath);
    void HideWarningMsg();
    void ClearPreview();
    void RefreshPreviewImage();
    void ShowPreviewSize(int32_t lWidth, int32_t lHeight);
    static QString PreviewSizeText(int32_t lWidth, int32_t lHeight);
    int32_t mePreviewError = -1;

    // The aspect-ratio analysis: every image measured and grouped by size; the ratio of
    // the most common size into every image size's RecommendedAR; the first image of
    // that size back (none without images). bShowDialog shows the groups.
    std::shared_ptr<clsImage> AnalyzeAspectRatios(double& dAR, bool bShowDialog);
    void SetReferenceImage(const QString& sKey);
    void ShowCropStatus();
    void ClearCropStatus();
    static QString CropOptionText(int32_t lCropOption);
    static QString AspectRatioText(double dAR);
    // Row lImageNo (1-based) selected and shown (the go-to command).
    void ShowImageNo(int32_t lImageNo);
    // The control that gets the focus back after a navigation: the focused one when it
    // is the list or a caption box, else fDefault.
    QWidget* GetReturnFocusControl(QWidget* fDefault) const;
    // Preview and caption boxes cleared, the list refilled (after a project is opened).
    void ResetImageWorkspace();
    // How many image files the analysis has read (an unchanged file is read once).
    int32_t mlImagesMeasured = 0;

    // Crop alignment, zoom and copy.
    void cmbCropAlignmentOpts_Click();
    void ShowCropFrame();
    void ShowZoomPreview();
    // Copy Image as Bitmap: the picture the zoom window shows, at its own size.
    void CopyPreview();

    // The controls of the panel and the list buttons.
    std::array<QToolButton*, 8> cmdNav{};
    std::array<QPushButton*, 5> cmdListButtons{};
    QCheckBox* chkCrop = nullptr;
    QLabel* lblCropSelection = nullptr;
    QToolButton* nfoManualCrop = nullptr;
    QComboBox* cmbCropAlignmentOpts = nullptr;
    std::array<QRadioButton*, 4> optRotate{};
    QButtonGroup* grpRotate = nullptr;
    QCheckBox* chkMirrorHoriz = nullptr;
    QCheckBox* chkFlipVert = nullptr;
    QCheckBox* chkNegative = nullptr;
    QCheckBox* chkBlackAndWhite = nullptr;
    QSlider* sldBrightnessLevel = nullptr;
    QLabel* lblBrightnessLevel = nullptr;
    QSlider* sldContrastLevel = nullptr;
    QLabel* lblContrastLevel = nullptr;
    std::array<QSlider*, 3> sldColorLevel{};
    std::array<QLabel*, 3> lblColorLevel{};
    QCheckBox* chkSharpen = nullptr;
    QSlider* sldSharpenLevel = nullptr;
    QLabel* lblSharpenLevel = nullptr;
    QCheckBox* chkGamma = nullptr;
    QSlider* sldGammaLevel = nullptr;
    QLabel* lblGammaLevel = nullptr;
    QToolButton* chkPeekWithOutColorAdj = nullptr;
    QToolButton* imgTNZoom = nullptr;
    QLabel* lblWarningMsg = nullptr;
    QMenu* mnuHiddenCopy = nullptr;
    QTimer UpdateMoveButtons;
    // Shows the selected image again once the preview area has stopped growing.
    QTimer mReshowPreview;

signals:
    // The crop window is asked for (the manual-crop button).
    void ManualCropRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreatePanel();
    void SelectRow(QTreeWidgetItem* row, bool bShow);
    void MoveSelected(bool bUp);
    void AfterMove(QTreeWidgetItem* row, int iNewPos, const clsImage& image);
    // The rows again from the collection, and the first one shown.
    void RebuildRows();
    void ShowFirstRow();
    std::shared_ptr<clsProject> Project() const { return m_host.WorkspaceProject(); }
    void MeasureImage(const clsImage& image, int32_t& lWidth, int32_t& lHeight);
    // The selected image's whole picture as the zoom window shows it; photo is the size of
    // the photo it shows.
    QImage WholePicture(QSize& photo);

    abiWorkspaceWindow& m_host;
    Widgets m_w;
    clsImageEditor& m_editor;
    std::unique_ptr<abiImageFileDialog> m_fileDialog;
    std::function<bool(QStringList&, QString&)> m_checkSource;
    bool mbListButtonsBusy = false;
    // Clicks on Up and Down that came while another list button was handled, in their order.
    std::deque<int> m_pendingListClicks;
    bool mbNavBusy = false;
    bool mbDeleteBusy = false;
    bool mbMergeEnabled = true;
    bool mbMergeAscending = true;
    int miPreviewButton = 0;
    bool m_zoomPreviewOpen = false;
    QMenu* m_mergeMenu = nullptr;
    QAction* m_undoMerge = nullptr;
    std::shared_ptr<class clsImageSizeCache> m_sizeCache;
};

// One window of a kind at a time (the crop window, the zoomed preview): a request
// while one is opening or open (the second click of a double-click arrives while
// the first one's window loads) brings that window to the front instead.
class OneWindowAtATime {
public:
    explicit OneWindowAtATime(bool& bOpen);
    ~OneWindowAtATime();
    OneWindowAtATime(const OneWindowAtATime&) = delete;
    OneWindowAtATime& operator=(const OneWindowAtATime&) = delete;
    // False when a window of the kind was open already.
    bool Granted() const { return m_granted; }

private:
    bool& m_open;
    bool m_granted;
};

// The key and output file name a chosen file gets: blanks, backslashes and control
// characters become "_", and a name that would be "." or ".." gets a "_" in front.
QString SafeOutputName(const QString& sName);
