/*
 * Draws a picture into a widget, scaled and panned, and lets the pointer drag it. ZoomFactor turns
 * the mode and the two sizes into one scale, from which shownSize gives the extent that limits
 * panning and paintEvent the size to draw. A new picture, mode or zoom drops the cached scaled
 * image, clamps the pan to the new extent and asks for a repaint; painting then rebuilds the cache
 * when it needs it.
 */
#include "platform/imaging/PictureView.h"

#include "platform/imaging/Resample.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace imaging {

PictureView::PictureView(QWidget* parent) : QWidget(parent)
{
    m_pic.onChanged = [this] {
        m_scaled = QImage();
        clampPan();
        update();
    };
}

void PictureView::SetDisplayMode(int32_t mode)
{
    // An unknown mode becomes actual size. The normal mode is kept as given but scales by m_zoom
    // too, since ZoomFactor singles out only the fitted one.
    m_mode = mode == kitDisplayFit || mode == kitDisplayNormal ? mode : kitDisplayActualSize;
    m_scaled = QImage();
    clampPan();
    update();
}

void PictureView::SetZoom(double zoom)
{
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negatives.
    if (!(zoom > 0.0))
        return;
    m_zoom = std::clamp(zoom, 0.01, 64.0);
    m_scaled = QImage();
    clampPan();
    update();
}

double PictureView::ZoomFactor() const
{
    if (!m_pic.HasImage())
        return 1.0;
    if (m_mode == kitDisplayFit) {
        if (width() < 1 || height() < 1)
            return 0.0;
        // The smaller ratio keeps the whole picture visible: 1600 x 900 in an 800 x 600 widget
        // gives min(0.5, 0.67) = 0.5, shown as 800 x 450.
        return std::min(double(width()) / m_pic.Width(), double(height()) / m_pic.Height());
    }
    return m_zoom;
}

QSize PictureView::shownSize() const
{
    if (!m_pic.HasImage())
        return {0, 0};
    const double z = ZoomFactor();
    return {std::max(0, int(std::lround(m_pic.Width() * z))), std::max(0, int(std::lround(m_pic.Height() * z)))};
}

int32_t PictureView::ExtentWidth() const
{
    return shownSize().width() * kTwipsPerPixel;
}
int32_t PictureView::ExtentHeight() const
{
    return shownSize().height() * kTwipsPerPixel;
}

void PictureView::clampPan()
{
    const QSize s = shownSize();
    // A picture 1000 wide in a widget 400 wide pans from 0 to 600; one narrower than the widget
    // stays at 0.
    m_pan.setX(std::clamp(m_pan.x(), 0, std::max(0, s.width() - width())));
    m_pan.setY(std::clamp(m_pan.y(), 0, std::max(0, s.height() - height())));
}

void PictureView::SetPan(QPoint pan)
{
    m_pan = pan;
    clampPan();
    update();
}

void PictureView::ShowCropFrame(bool show, int32_t left, int32_t top)
{
    m_frameOn = show;
    m_frameL = left;
    m_frameT = top;
    update();
}

void PictureView::SetCropFrameEnd(int32_t right, int32_t bottom)
{
    m_frameR = right;
    m_frameB = bottom;
    update();
}

void PictureView::SetHostPictureOn(bool on)
{
    m_hostOn = on;
    update();
}

void PictureView::SetHostPicture(const QPixmap& p)
{
    m_host = p;
    update();
}

void PictureView::ClearHostPicture()
{
    m_host = QPixmap();
    update();
}

void PictureView::MoveTw(int32_t left, int32_t top, int32_t w, int32_t h)
{
    // Division drops part pixels: 100 twips become 6 pixels.
    setGeometry(left / kTwipsPerPixel, top / kTwipsPerPixel, std::max(0, w / kTwipsPerPixel),
                std::max(0, h / kTwipsPerPixel));
    m_scaled = QImage();
    clampPan();
}

void PictureView::MoveTw(int32_t left, int32_t top)
{
    move(left / kTwipsPerPixel, top / kTwipsPerPixel);
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!m_pic.HasImage()) {
        if (m_hostOn && !m_host.isNull())
            p.drawPixmap(0, 0, m_host);
        return;
    }
    const QSize s = shownSize();
    if (s.isEmpty())
        return;
    // The picture is made at the size the screen draws it, in the screen's own pixels: on a
    // scaled screen a picture at one image pixel per screen pixel is drawn as it is.
    const double dpr = devicePixelRatioF();
    const double z = ZoomFactor() * dpr;
    const QSize drawn(std::max(1, int(std::lround(m_pic.Width() * z))),
                      std::max(1, int(std::lround(m_pic.Height() * z))));
    // Placed at a whole pixel of the screen's: each of the picture's pixels on one of its own.
    const QPointF at(-std::round(m_pan.x() * dpr) / dpr, -std::round(m_pan.y() * dpr) / dpr);
    if (drawn == QSize(m_pic.Width(), m_pic.Height())) {
        // The ratio is set on a local QImage, so the picture's own handle keeps its ratio.
        QImage same = m_pic.Handle();
        same.setDevicePixelRatio(dpr);
        p.drawImage(at, same);
    } else if (drawn.width() * qint64(drawn.height()) <= qint64(4096) * 4096) {
        // cacheKey changes with the pixels. The size is compared as well, because different inputs
        // can mix to the same key.
        const qint64 key = m_pic.Handle().cacheKey() ^ (qint64(drawn.width()) << 32) ^ drawn.height();
        if (m_scaled.isNull() || m_scaledKey != key || m_scaled.size() != drawn) {
            m_scaled = Resample(m_pic.Handle(), drawn.width(), drawn.height());
            m_scaled.setDevicePixelRatio(dpr);
            m_scaledKey = key;
        }
        p.drawImage(at, m_scaled);
    } else {
        // Above 4096 x 4096 pixels the painter scales while drawing, so a high zoom keeps no huge
        // copy.
        p.drawImage(QRect(QPoint(-m_pan.x(), -m_pan.y()), s), m_pic.Handle());
    }
    // Both corners are inclusive; the initial end of -1 keeps a frame at 0 or beyond hidden until
    // its end is set.
    if (m_frameOn && m_frameR >= m_frameL && m_frameB >= m_frameT) {
        QPen pen(Qt::white, 1, Qt::DashLine);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(QRect(QPoint(m_frameL, m_frameT), QPoint(m_frameR, m_frameB)));
        // White dashes over a black line show on light and dark pixels alike.
        p.setPen(pen);
        p.drawRect(QRect(QPoint(m_frameL, m_frameT), QPoint(m_frameR, m_frameB)));
    }
}

void PictureView::mousePressEvent(QMouseEvent* e)
{
    // Emitted before the drag test, so listeners also hear the press that starts a drag.
    emitMouse(*e, &PictureView::MouseDown);
    const QSize s = shownSize();
    if (m_scrollBars && e->button() == Qt::LeftButton && (s.width() > width() || s.height() > height())) {
        m_dragging = true;
        m_dragStart = e->position().toPoint();
        m_panStart = m_pan;
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void PictureView::mouseMoveEvent(QMouseEvent* e)
{
    emitMouse(*e, &PictureView::MouseMove);
    if (m_dragging) {
        // Measured from the press, not the last move, so clamping loses nothing: from pan 100,
        // dragging 30 left gives 130.
        SetPan(m_panStart - (e->position().toPoint() - m_dragStart));
        e->accept();
        return;
    }
    QWidget::mouseMoveEvent(e);
}

void PictureView::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_dragging && e->button() == Qt::LeftButton) {
        m_dragging = false;
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

} // namespace imaging
