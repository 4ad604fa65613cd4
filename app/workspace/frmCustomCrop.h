#pragma once
// The manual-crop window "Manual Crop Dialog": one project image shown with every
// edit but its crop, fitted at no more than 100 % and centred; a selection drawn
// with the mouse or preset; crop steps each inside the one before, with undo and
// redo; copying to the clipboard; the crop written back into the image or saved by
// the owner as a new image. Rectangles are in pixels of the picture shown unless
// said otherwise; placement inside the picture area is in twips (15 per pixel).
#include "app/workspace/clsCropUndo.h"
#include "controls/selection/SelectionRect.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class clsImage;
class clsImageEditor;
class EditorImage;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;
namespace imaging {
class PictureView;
}

// The nine crop options, kept in section "CropDialog" of the user-defaults file.
struct CropOptions {
    int32_t PercentSize = 80;
    int32_t TargetScreenW = 1600;
    int32_t TargetScreenH = 1200;
    bool bAddPercent = false;
    int32_t AddPercent = 10;
    int32_t TargetW = 1024;
    int32_t TargetH = 768;
    bool HideErrMsgOnSelTooLarge = false;
    int32_t InitialSelection = 3;
    // A value missing or not convertible takes its default.
    static CropOptions Read();
    void Write() const;
    bool operator==(const CropOptions&) const = default;
};

class frmCustomCrop : public QDialog {
    Q_OBJECT
public:
    explicit frmCustomCrop(QWidget* parent = nullptr);
    ~frmCustomCrop() override;

    // Loads and shows the window modally; True only after a save from "Save" or the save menu.
    bool ShowForm(QWidget* owner);
    // Pointer number (2 cross, 6, 7, 8, 9 sizing, 43 move) for a direction of the selection.
    static int32_t GetImxMousePointer(int32_t lDirection);
    // Size and point texts; scales are those of EScaleModes (1 twips, 3 pixels, 5 inches, 7 cm).
    static QString ImageSizeStr(double w, double h, int32_t from, int32_t to, bool bWithUnits);
    static QString ImagePointStr(double x, double y, int32_t from, int32_t to);
    static QString ISizeFmtStr(int32_t scale);
    static QString UOMName(int32_t scale);
    void setcImage(std::shared_ptr<clsImage> image) { m_image = std::move(image); }
    // The image: after a successful save as a new image, the new image.
    std::shared_ptr<clsImage> cImage() const { return m_image; }
    bool ImageSaved() const { return mbImageSaved; }
    void setBGroundImageCtl(imaging::PictureView* ctl) { m_work = ctl; }
    void setclsImageEditor(clsImageEditor* editor) { m_editor = editor; }
    // The help file whose topic 2024 "Help" opens.
    void setHelpFile(const QString& sFile) { msHelpFile = sFile; }
    static constexpr int32_t kHelpContextId = 2024;
    // Loading alone (ShowForm loads, then shows modally): False when loading failed.
    bool LoadForm();
    // The owner's save of a cropped copy: the source image in, the new image out.
    std::function<void(std::shared_ptr<clsImage>& image, const clsCoordinates& crop, bool& bSaved)> SaveCroppedImage;

    // Converts a rectangle between the unrotated source (W x H when bToShown) and the
    // shown picture (W x H when not): the order of mirror, flip and quarter turns of
    // the image editor. False (with a message) on an overflow.
    static bool ConvertCropCoordinates(const EditorImage& image, const clsCoordinates& in, int32_t W, int32_t H,
                                       clsCoordinates& out, bool bToShown, bool bQuiet = false);

    // Commands (the menus, the toolbar and the keys run these).
    bool CropImage();
    void UndoCrop();
    void RedoCrop();
    // Undo also brings back a selection that Deselect cleared.
    bool CanUndoCrop() const { return (m_undo && m_undo->CanUndo()) || m_cleared.has_value(); }
    bool SaveImage(int32_t iMode);
    void SelectAll();
    void SelectNone();
    void SelectPercentSize();
    void SelectScreenSize();
    void SelectTargetSize();
    void CopyImage();
    void ShowCropOptions();
    void ShowHelp();
    void mnuSelectOpt_Click(int iIndex);
    void mnuContextOpts_Click(int iIndex);
    // Fills the captions and enabling of the Select and the context menus.
    void mnuSelect_Click();
    void mnuContext_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    // Pops up a menu under a toolbar control and answers the item chosen (nullptr: none).
    std::function<QAction*(QMenu*, const QPoint&)> PopupMenu;

    // Selection.
    void SelectArea(const clsCoordinates& rect, bool bCenter, bool bShowMessages);
    bool GetValidSelection(clsCoordinates& rect, bool bShowMessage);
    double GetPercentSize(double w, double h, int32_t from, int32_t to) const;
    bool CropIsDirty() const { return mbCropIsDirty; }
    const clsCoordinates& CurrentCrop() const { return m_crop; }
    int32_t ShownWidth() const { return mlShownW; }
    int32_t ShownHeight() const { return mlShownH; }
    int32_t SourceWidth() const { return mlSourceW; }
    int32_t SourceHeight() const { return mlSourceH; }
    const CropOptions& Options() const { return m_opt; }
    void setOptions(const CropOptions& o) { m_opt = o; }
    clsCropUndo* UndoStack() const { return m_undo.get(); }
    QString DesignedCaption() const { return msDesignedCaption; }

    // The status panel of a key ("ImageSize", "AspectRatio", "Filename", "PercentSize", "Zoom", "Position").
    QLabel* Panel(const QString& sKey) const;
    // The toolbar button of a key ("Crop", "Undo", "Redo", "Help").
    QAction* ToolButton(const QString& sKey) const;

    // Controls.
    QToolBar* Toolbar1 = nullptr;
    QPushButton* cmdOk = nullptr;
    QToolButton* optSaveOptions = nullptr;
    QPushButton* cmdCancel = nullptr;
    QToolButton* optSelection = nullptr;
    QCheckBox* chkPreserveAR = nullptr;
    QWidget* picDocument = nullptr;
    imaging::PictureView* imxPrimaryImage = nullptr;
    SelectionRect* SelectionRect1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* mnuSelect = nullptr;
    QMenu* mnuContext = nullptr;
    QMenu* mnuSave = nullptr;
    std::vector<QAction*> mnuSelectOpt, mnuContextOpts, mnuSaveOpts;

    // What the picture area paints over the picture: the rubber band while drawing,
    // then the border with its four handles (twips of the picture area).
    bool RubberBandShown() const { return mbBandOn; }
    AreaRect RubberBand() const { return m_band; }
    bool BorderShown() const;
    AreaRect Border() const { return m_border; }
    void PaintSelection(class QPainter& p) const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    static bool CtrlHeld(const QKeyEvent* e);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void Form_Load();
    void Form_Activate();
    void CreateControls();
    void PlaceControls();
    void ReloadImage();
    void FitImage();
    bool ApplyCrop(const clsCoordinates& rect);
    void UpdateImageStatus();
    void SetSelectionActive(bool bActive);
    void ResetSelection();
    void CopyToClipboard(imaging::PictureView* source, imaging::PictureView* work, const clsCoordinates& rect,
                         bool bUseRect);
    void SelectionRect1_Draw(const AreaRect& prev, const AreaRect& curr, int32_t mode);
    void SelectionRect1_DrawBorder(const AreaRect& r, int32_t c1, int32_t c2);
    void SelectionRect1_SelectedArea(const AreaRect& r, bool bIsSelected);
    // The caption's report of a selection at x, y of w x h in the unit from (twips of the
    // picture at its actual size, or pixels), its aspect ratio given.
    void ShowSelectionSummary(double x, double y, double w, double h, double ratio, int32_t from);
    void SelectionRect1_SetCursor(int32_t direction);
    void ShowContextMenu(const QPoint& global);
    // The "Position" panel: the pointer at (x, y), twips of the picture area, in picture pixels.
    void ShowPointerPosition(double x, double y);
    bool PictureMouse(QEvent* event);
    bool DocumentMouse(QEvent* event);
    bool Form_QueryUnload();
    void Form_Unload();
    void mclsCropUndo_StateChanged(bool bCanUndo, bool bCanRedo);
    void Toolbar1_ButtonClick(const QString& sKey);
    void optSaveOptions_Released();
    void optSelection_Released();
    QAction* Popup(QMenu* menu, QWidget* below);
    QAction* PopupAt(QMenu* menu, const QPoint& global);
    void UpdateUndoButtons();
    void RepaintOverlay();
    bool SelectionHeld() const;
    void Unload();

    std::shared_ptr<clsImage> m_image;
    clsImageEditor* m_editor = nullptr;
    imaging::PictureView* m_work = nullptr;
    QWidget* m_owner = nullptr;
    QWidget* m_overlay = nullptr;
    std::unique_ptr<clsCropUndo> m_undo;
    std::map<QString, QLabel*> m_panels;
    std::map<QString, QAction*> m_buttons;
    CropOptions m_opt;
    clsCoordinates m_crop;
    // The selection Deselect cleared, until another selection, crop, undo or redo.
    std::optional<clsCoordinates> m_cleared;
    // A popup menu took the last key press: its release is not a command here.
    bool m_pressTakenByMenu = false;
    // Whether Ctrl was held as each key now down went down, by key.
    std::map<int, bool> m_ctrlAtPress;
    QString msDesignedCaption;
    QString msHelpFile;
    // The rectangle last placed by code, exact in pixels, until the user changes the selection.
    clsCoordinates m_placed;
    bool mbPlacedValid = false;
    bool mbPlacing = false;
    bool mbImageSaved = false;
    bool mbCancelled = true;
    bool mbCropIsDirty = false;
    bool mbLoading = false;
    bool mbFirstActivation = true;
    bool mbLeftButtonDown = false;
    bool mbUnloading = false;
    bool mbUnloaded = false;
    int32_t mlLoadError = 0;
    QString msLoadErrorSource, msLoadErrorDesc;
    int32_t mlSourceW = 0, mlSourceH = 0;
    int32_t mlShownW = 0, mlShownH = 0;
    bool mbBandOn = false;
    AreaRect m_band;
    bool mbBorderOn = false;
    AreaRect m_border;
    int32_t mlColor1 = 0xFFFFFF, mlColor2 = 0;
};
