// The members of the picture view that the dialogs' viewer needs: file facts, a
// shown picture it does not own, the view offset in image pixels, pointer numbers
// and the mouse events in twips.
#include "platform/imaging/PictureView.h"

#include "platform/imaging/Codecs.h"

#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace imaging {

bool WholePictureFits(const KitFileInfo& info)
{
    return codec::SizeProduct({info.width, info.height, 4}) <= codec::kMaxWholeDecodeBytes;
}

void PictureView::LoadFile(const QString& path, QSize bound)
{
    m_facts = ImageFileFacts{};
    m_pan = QPoint();
    if (bound.isEmpty()) {
        // The photo's own pixels, unless its whole picture would take more than a whole decode
        // may hold (a file made to take the machine's memory): that one is loaded reduced to
        // the view's screen, whichever way it is turned.
        Picture probe;
        const KitFileInfo info = probe.FileInformation(path);
        if (probe.ResultCode() == kitOK && !WholePictureFits(info))
            bound = ScreenBound();
    }
    m_pic.SetLoadBound(bound);
    m_pic.SetFileName(path);
    m_pic.SetLoadBound(QSize());
    if (m_pic.ResultCode() != kitOK || !m_pic.HasImage())
        return;
    m_facts = SniffImageFile(path);
    // What the decoder read is of its type, whatever the header's reading made of it.
    if (m_facts.format == kitFmtUnknown) {
        Picture probe;
        const KitFileInfo info = probe.FileInformation(path);
        if (probe.ResultCode() == kitOK && info.fileType != 0) {
            m_facts.format = info.fileType; // a format code: kitFileJpeg, kitFileGif and kitFilePng are theirs
            m_facts.width = info.width;
            m_facts.height = info.height;
            m_facts.colorDepth = info.bitsPerPixel;
        }
    }
}

QSize PictureView::ScreenBound() const
{
    const QScreen* s = screen();
    const QSize area = s ? s->availableSize() : QSize();
    const int side = std::max(area.width(), area.height());
    return side > 0 ? QSize(side, side) : QSize();
}

void PictureView::SetDib(const QImage& image)
{
    m_facts = ImageFileFacts{};
    m_pan = QPoint();
    m_pic.SetHandle(image);
}

void PictureView::ReleaseDib()
{
    m_facts = ImageFileFacts{};
    m_pan = QPoint();
    m_pic.SetHandle(QImage());
}

QImage PictureView::CopyDib() const
{
    return m_pic.Handle().copy();
}

float PictureView::CropX() const
{
    const double z = ZoomFactor();
    return z > 0 ? float(m_pan.x() / z) : 0.0f;
}

float PictureView::CropY() const
{
    const double z = ZoomFactor();
    return z > 0 ? float(m_pan.y() / z) : 0.0f;
}

void PictureView::SetCrop(float x, float y)
{
    const double z = ZoomFactor();
    SetPan(QPoint(int(std::lround(x * z)), int(std::lround(y * z))));
}

void PictureView::SetMousePointer(int32_t pointer)
{
    m_pointer = pointer;
    switch (pointer) {
    case 0: unsetCursor(); break;
    case 11: setCursor(Qt::WaitCursor); break;
    case 20: setCursor(Qt::PointingHandCursor); break;
    case 43: setCursor(Qt::SizeAllCursor); break;
    default: setCursor(Qt::ArrowCursor); break;
    }
}

void PictureView::emitMouse(const QMouseEvent& e, void (PictureView::*signal)(int16_t, int16_t, float, float))
{
    const Qt::MouseButtons held = e.type() == QEvent::MouseMove ? e.buttons() : Qt::MouseButtons(e.button());
    int16_t button = 0;
    if (held & Qt::LeftButton)
        button |= 1;
    if (held & Qt::RightButton)
        button |= 2;
    if (held & Qt::MiddleButton)
        button |= 4;
    int16_t shift = 0;
    if (e.modifiers() & Qt::ShiftModifier)
        shift |= 1;
    if (e.modifiers() & Qt::ControlModifier)
        shift |= 2;
    if (e.modifiers() & Qt::AltModifier)
        shift |= 4;
    emit(this->*signal)(button, shift, float(e.position().x() * kTwipsPerPixel),
                        float(e.position().y() * kTwipsPerPixel));
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* e)
{
    emit DblClick();
    e->accept(); // the view's host does not see the same double click again
}

} // namespace imaging
