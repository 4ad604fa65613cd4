#pragma once
// Moving a zoomed picture inside its viewer by dragging it with the left button: the
// picture follows the mouse and the part in view never leaves the picture. It also
// says which pointer the viewer shows: the move pointer while the view is away from
// the picture's top-left corner, the default one at the corner.
#include <cstdint>

// What the panning reads and writes of a viewer.
class PanTarget {
public:
    virtual ~PanTarget() = default;
    // The view offset: the picture point at the viewer's top-left corner (image pixels).
    virtual float CropX() const = 0;
    virtual float CropY() const = 0;
    virtual void SetCrop(float x, float y) = 0;
    virtual float ZoomF() const = 0;  // screen pixels per image pixel
    virtual float IWidth() const = 0; // image pixels
    virtual float IHeight() const = 0;
    virtual float WidthTw() const = 0; // the viewer's size in twips
    virtual float HeightTw() const = 0;
};

class clsImxPanImageEx {
public:
    // x, y: the event's position in twips relative to the viewer.
    void MouseDown(int16_t Button, float x, float y);
    // One pan step; the pointer number the viewer should show.
    int32_t MouseMove2(PanTarget& imxMaster, int16_t Button, float x, float y);
    void MousePointers(int32_t DefaultPtr, int32_t MovePtr);

private:
    float m_tppX = 15;
    float m_tppY = 15;
    float m_lastX = 0;
    float m_lastY = 0;
    int32_t m_movePtr = 43;
    int32_t m_defaultPtr = 0;
};
