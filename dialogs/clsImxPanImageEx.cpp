/*
 * Turns left-button drags, given in twips, into a new crop offset: MouseDown stores the start
 * point, and MouseMove2 pans by the distance from the last point and stores the new one.
 */
#include "clsImxPanImageEx.h"

#include <algorithm>

void clsImxPanImageEx::MouseDown(int16_t Button, float x, float y)
{
    if (Button & 1) {
        m_lastX = x / m_tppX;
        m_lastY = y / m_tppY;
    }
}

int32_t clsImxPanImageEx::MouseMove2(PanTarget& v, int16_t Button, float x, float y)
{
    if (Button & 1) {
        const float z = v.ZoomF();
        const float mx = x / m_tppX;
        const float my = y / m_tppY;
        float nx = v.CropX() + (m_lastX - mx) / z;
        float ny = v.CropY() + (m_lastY - my) / z;
        const float maxX = (v.IWidth() * z - v.WidthTw() / m_tppX) / z;
        const float maxY = (v.IHeight() * z - v.HeightTw() / m_tppY) / z;
        // The zero bound comes last, so a picture smaller than the viewer stays at 0: 640 pixels
        // at zoom 1 in an 800 pixel viewer give a maxX of -160.
        nx = std::max(std::min(nx, maxX), 0.0f);
        ny = std::max(std::min(ny, maxY), 0.0f);
        v.SetCrop(nx, ny);
        m_lastX = mx;
        m_lastY = my;
    }
    return v.CropX() == 0 && v.CropY() == 0 ? m_defaultPtr : m_movePtr;
}

void clsImxPanImageEx::MousePointers(int32_t DefaultPtr, int32_t MovePtr)
{
    m_defaultPtr = DefaultPtr;
    m_movePtr = MovePtr;
}
