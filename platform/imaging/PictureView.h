#pragma once
// The picture control: a widget that shows a Picture, at its actual size (with a
// zoom factor and panning by dragging when it is larger than the widget) or fitted
// into the widget, with an optional crop frame drawn over it. The picture is drawn
// from the widget's top-left corner. Lengths named ...Tw are twips (15 per pixel).
#include "platform/core/Twips.h"
#include "platform/imaging/Picture.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace imaging {

using platform::kTwipsPerPixel;

class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    Picture& Pic() { return m_pic; }
    const Picture& Pic() const { return m_pic; }

    // Display mode: kitDisplayActualSize or kitDisplayFit.
    void SetDisplayMode(int32_t mode);
    int32_t DisplayMode() const { return m_mode; }
    // Zoom of the actual-size mode (1.0 = one image pixel per screen pixel).
    void SetZoom(double zoom);
    // The zoom at which the picture is shown now (screen pixels per image pixel).
    double ZoomFactor() const;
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

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QSize shownSize() const;
    void clampPan();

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
};

} // namespace imaging
