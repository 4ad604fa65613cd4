#pragma once
// Memory for the large pictures of a build. Every output image decodes, resamples
// and encodes pictures of many megapixels one after another; their pixel blocks are
// kept for the next picture instead of being mapped afresh (and cleared by the
// system) each time. Pictures are otherwise ordinary images.
#include <QImage>

namespace imaging {

// A Format_RGB32 image of width x height (its pixels not set) whose block goes back
// for reuse once the image and all its copies are gone; a null image when memory
// runs out.
QImage NewPixels(int width, int height);

} // namespace imaging
