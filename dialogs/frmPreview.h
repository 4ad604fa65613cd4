#pragma once
// The image preview window: one picture in a window that fills the work area, at
// actual size, best fit, full fit or shrink to fit, panned by dragging, closed with
// Esc, a double click or the close box. The zoom chosen in the "Default Zoom" menu is
// remembered for the next preview; the toolbar's zoom buttons change this one only.
#include "dialogs/clsImxPanImageEx.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class ToggleButton;
namespace imaging {
class PictureView;
}

// The inputs and the result of one zoom layout; lengths in twips unless named pixels.
struct ZoomInput {
    int32_t imageW = 0, imageH = 0; // pixels
    double clientW = 0;             // the window's inner width
    double innerH = 0;              // the window's inner height
    int32_t toolbarH = 0;
    int32_t barH = 0; // toolbar and status bar together
    int32_t zoomOpt = 3;
    bool first = true;
    int32_t currentMode = 0; // the mode on screen before this layout
    QPoint viewOffset;       // where the user panned to, image pixels
    QPoint actualOffset, fullOffset;
    double dpr = 1; // the screen's pixels to one of the window's (a scaled screen: more than 1)
};
struct ZoomResult {
    QRect viewer; // the viewer's place
    float factor = 1; // the window's pixels per image pixel
    int32_t mode = 0; // 0 actual size, 1 best fit, 2 full fit
    QPoint offset;    // the view offset to set, image pixels
    QPoint actualOffset, fullOffset;
    QString modeName;
};
ZoomResult ZoomLayout(const ZoomInput& in);
// "0% " of a zoom factor: "50% ".
QString ZoomPercentText(double factor);
// The stored default zoom: 0 to 3, a text that is no number gives Shrink to Fit (3).
int32_t PreviewZoomFromText(const QString& text);

class frmPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmPreview(QWidget* parent = nullptr);
    ~frmPreview() override;

    void setCaptionText(const QString& s) { m_captionText = s; }
    // A picture the caller keeps owning; the window lets go of it when it closes.
    void sethDib(const QImage& image) { m_dib = image; }
    // The size of the photo a picture shows, when the picture holds it reduced (turned as
    // the picture is).
    void setImageSize(const QSize& size) { m_imageSize = size; }
    void setImageFormat(const QString& s) { m_imageFormat = s; }
    void setHelpFile(const QString& s) { m_helpFile = s; }
    void setHelpContextId2(int32_t id) { m_helpId = id; }
    void setFilename(const QString& s) { m_fileName = s; }

    // What loading the window does (the first layout included), without showing it modally.
    void Load();
    void ZoomImage(int32_t ZoomOpt);

    imaging::PictureView* viewer() const { return m_viewer; }
    QAction* zoomButton(int i) const { return m_zoomButtons[i]; } // 0 actual, 1 best, 2 full
    QAction* helpButton() const { return m_helpButton; }
    QAction* zoomOption(int i) const { return m_zoomOpt[i]; }
    ToggleButton* defZoomButton() const { return m_tglDefZoom; }
    QMenu* zoomMenu() const { return m_mnuZoom; }
    QLabel* panel(int i) const { return m_panels[i]; }
    int32_t CurrentMode() const { return m_currentMode; }
    // The view offset in image pixels.
    QPoint ViewOffset() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void done(int r) override;

private:
    void ShowHelp();
    void SetViewOffset(QPoint p);
    void layoutBars();

    QToolBar* m_toolbar = nullptr;
    QAction* m_zoomButtons[3] = {};
    QActionGroup* m_zoomGroup = nullptr;
    QAction* m_helpButton = nullptr;
    QAction* m_defZoomPlace = nullptr;
    ToggleButton* m_tglDefZoom = nullptr;
    QMenu* m_mnuZoom = nullptr;
    QAction* m_zoomOpt[4] = {};
    imaging::PictureView* m_viewer = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_panels[4] = {};
    clsImxPanImageEx m_pan;

    QString m_captionText;
    QImage m_dib;
    QSize m_imageSize;
    QString m_imageFormat;
    QString m_helpFile;
    int32_t m_helpId = 0;
    QString m_fileName;
    int32_t m_toolbarH = 0;
    int32_t m_barH = 0;
    QPoint m_actualOffset, m_fullOffset;
    int32_t m_currentMode = 0;
    bool m_first = true;
    // The picture's width over the photo's own (below 1 for a photo shown reduced).
    double m_photoScale = 1.0;
    bool m_reduced = false;
};

// The public face of the preview.
class clsImagePreview {
public:
    void ImagePreview();
    void setPicFileName(const QString& s) { m_picFileName = s; }
    void setHelpContextId(int32_t id) { m_helpId = id; }
    void setHelpFile(const QString& s) { m_helpFile = s; }
    void sethDib(const QImage& image) { m_dib = image; }
    // The size of the photo the picture shows, when the picture holds it reduced.
    void setImageSize(const QSize& size) { m_imageSize = size; }
    void setCaption(const QString& s) { m_caption = s; }
    void setImageFormat(const QString& s) { m_imageFormat = s; }

private:
    QString m_picFileName;
    int32_t m_helpId = 0;
    QString m_helpFile;
    QImage m_dib;
    QSize m_imageSize;
    QString m_caption;
    QString m_imageFormat;
};
