#pragma once
// What the selection rectangle reads from its target: the target's extent in the
// container (twips) and, from a picture view of the imaging toolkit, the zoom factor
// and the image's size in pixels.
#include "platform/widgets/ControlSupport.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

class abiSelectionTarget {
public:
    virtual ~abiSelectionTarget() = default;
    // Extent in the container, twips.
    virtual int32_t Left() const = 0;
    virtual int32_t Top() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // True when the target is a picture view that reports a zoom factor; otherwise the
    // zoom is taken as 1.
    virtual bool IsPictureView() const = 0;
    // Factor between image pixels and displayed pixels.
    virtual float IPZoomF() const = 0;
    // The image's width and height in pixels.
    virtual int32_t IWidth() const = 0;
    virtual int32_t IHeight() const = 0;
};

// A target over a widget of the container: the extent is the widget's geometry, the
// picture facts come from the given functions (no zoom function: not a picture view).
class clsWidgetSelectionTarget : public abiSelectionTarget {
public:
    clsWidgetSelectionTarget(QWidget* widget, std::function<float()> zoom, std::function<int32_t()> imageWidth,
                             std::function<int32_t()> imageHeight)
        : m_widget(widget), m_zoom(std::move(zoom)), m_width(std::move(imageWidth)), m_height(std::move(imageHeight))
    {}
    int32_t Left() const override { return m_widget ? ctl::Left(*m_widget) : 0; }
    int32_t Top() const override { return m_widget ? ctl::Top(*m_widget) : 0; }
    int32_t Width() const override { return m_widget ? ctl::Width(*m_widget) : 0; }
    int32_t Height() const override { return m_widget ? ctl::Height(*m_widget) : 0; }
    bool IsPictureView() const override { return bool(m_zoom); }
    float IPZoomF() const override { return m_zoom ? m_zoom() : 1.0f; }
    int32_t IWidth() const override { return m_width ? m_width() : 0; }
    int32_t IHeight() const override { return m_height ? m_height() : 0; }

private:
    QPointer<QWidget> m_widget;
    std::function<float()> m_zoom;
    std::function<int32_t()> m_width;
    std::function<int32_t()> m_height;
};
