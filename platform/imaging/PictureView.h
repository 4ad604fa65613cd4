#pragma once
// The picture control: a widget that shows a Picture, at its actual size (with a
// zoom factor and panning by dragging when it is larger than the widget) or fitted
// into the widget, with an optional crop frame drawn over it. The picture is drawn
// from the widget's top-left corner. Lengths named ...Tw are twips (15 per pixel).
#include "platform/core/Twips.h"
#include "platform/imaging/ImageFormat.h"
#include "platform/imaging/Picture.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace imaging {

using platform::kTwipsPerPixel;

// Whether a view may hold the whole picture of the photo whose header gave info: its pixels
// within what a whole decode may hold. A larger one is shown reduced.
bool WholePictureFits(const KitFileInfo& info);

class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    Picture& Pic() { return m_pic; }
    const Picture& Pic() const { return m_pic; }

    // Display mode: kitDisplayNormal, kitDisplayActualSize or kitDisplayFit.
    void SetDisplayMode(int32_t mode);
    int32_t DisplayMode() const { return m_mode; }
    // Zoom of the actual-size mode (1.0 = one image pixel per screen pixel).
    void SetZoom(double zoom);
    // The zoom at which the picture is shown now (the widget's pixels per image pixel).
    double ZoomFactor() const;
    // The zoom as the screen draws it: its own pixels per image pixel (on a scaled screen
    // a widget's pixel covers several of the screen's).
    double DrawnZoom() const { return ZoomFactor() * devicePixelRatioF(); }
    // Extent of the shown picture in twips.
    int32_t ExtentWidth() const;
    int32_t ExtentHeight() const;
    // Panning offset of the actual-size mode, in screen pixels.
    void SetPan(QPoint pan);
    QPoint Pan() const { return m_pan; }

    // The crop frame, in screen pixels of the widget: shown with its top-left corner,
    // then given its bottom-right corner (inclusive).
    void ShowCropFrame(bool show, int32_t left, int32_t top);
    void SetCropFrameEnd(int32_t right, int32_t bottom);
    bool CropFrameShown() const { return m_frameOn; }
    QRect CropFrame() const { return QRect(QPoint(m_frameL, m_frameT), QPoint(m_frameR, m_frameB)); }

    // Scroll bars are not drawn; the switch only allows panning by dragging.
    void SetScrollBars(bool on) { m_scrollBars = on; }
    bool ScrollBars() const { return m_scrollBars; }
    // A picture set by the host, shown behind an empty control while this is on.
    void SetHostPictureOn(bool on);
    bool HostPictureOn() const { return m_hostOn; }
    void SetHostPicture(const QPixmap& p);
    void ClearHostPicture();

    // Position and size in twips.
    int32_t LeftTw() const { return x() * kTwipsPerPixel; }
    int32_t TopTw() const { return y() * kTwipsPerPixel; }
    int32_t WidthTw() const { return width() * kTwipsPerPixel; }
    int32_t HeightTw() const { return height() * kTwipsPerPixel; }
    void MoveTw(int32_t left, int32_t top, int32_t width, int32_t height);
    void MoveTw(int32_t left, int32_t top);

    // --- the viewer's members as the dialogs use them ----------------------
    // Loads a file (regular files only) and reads its facts from its header. The photo's
    // own pixels are loaded, unless bound is given (a thumbnail: a larger photo is loaded
    // reduced to fit it) or the photo's whole picture would not fit (WholePictureFits): such
    // a photo is loaded reduced to the view's screen. Pic().PhotoSize() is its own size.
    void LoadFile(const QString& path, QSize bound = QSize());
    // The most of a photo the view's screen shows, whichever way the photo is turned.
    QSize ScreenBound() const;
    // Whether the picture holds the photo reduced (its PhotoSize larger than the picture).
    bool Reduced() const
    {
        return !m_pic.PhotoSize().isEmpty() && m_pic.PhotoSize() != QSize(m_pic.Width(), m_pic.Height());
    }
    // 0 after a good load, else the toolkit's failure code.
    int32_t LoadResult() const { return m_pic.ResultCode(); }
    // The facts of the loaded file: format code (0 to 29), colour depth in bits per
    // pixel and the file's length in bytes; 0 while no file is loaded.
    int32_t ImageFormat() const { return m_facts.format; }
    int32_t ColorDepth() const { return m_facts.colorDepth; }
    int64_t FileSize() const { return m_facts.fileSize; }
    int32_t IWidth() const { return m_pic.Width(); }
    int32_t IHeight() const { return m_pic.Height(); }
    // A picture shown without being owned: the image is shared, never copied, and
    // ReleaseDib lets go of it. CopyDib is a picture of its own for another window.
    void SetDib(const QImage& image);
    void ReleaseDib();
    bool HasDib() const { return m_pic.HasImage(); }
    QImage CopyDib() const;
    // The view offset: the image point at the view's top-left corner, image pixels.
    float CropX() const;
    float CropY() const;
    void SetCrop(float x, float y);
    void SetCropX(float x) { SetCrop(x, CropY()); }
    void SetCropY(float y) { SetCrop(CropX(), y); }
    // Pointer numbers: 0 default, 11 hourglass, 20 pointing hand, 43 move.
    void SetMousePointer(int32_t pointer);
    int32_t MousePointer() const { return m_pointer; }

signals:
    // Buttons 1 left, 2 right, 4 middle; shift state 1 Shift, 2 Ctrl, 4 Alt;
    // positions in twips from the view's top-left corner.
    void MouseDown(int16_t Button, int16_t Shift, float x, float y);
    void MouseMove(int16_t Button, int16_t Shift, float x, float y);
    void DblClick();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QSize shownSize() const;
    void clampPan();
    void emitMouse(const QMouseEvent& e, void (PictureView::*signal)(int16_t, int16_t, float, float));

    Picture m_pic;
    int32_t m_mode = kitDisplayActualSize;
    double m_zoom = 1.0;
    QPoint m_pan;
    bool m_frameOn = false;
    int32_t m_frameL = 0, m_frameT = 0, m_frameR = -1, m_frameB = -1;
    bool m_scrollBars = true;
    bool m_hostOn = true;
    QPixmap m_host;
    bool m_dragging = false;
    QPoint m_dragStart, m_panStart;
    // The shown picture scaled for the screen, kept until the picture or size changes.
    QImage m_scaled;
    qint64 m_scaledKey = 0;
    ImageFileFacts m_facts;
    int32_t m_pointer = 0;
};

} // namespace imaging
