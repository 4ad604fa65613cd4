#pragma once
// Memory for the large pictures of a build. Every output image decodes, resamples
// and encodes pictures of many megapixels one after another; their pixel blocks are
// kept for the next picture instead of being mapped afresh (and cleared by the
// system) each time. Pictures are otherwise ordinary images.
#include <QImage>

#include <cstdint>

namespace imaging {

// A Format_RGB32 image of width x height (its pixels not set) whose block goes back
// for reuse once the image and all its copies are gone; a null image when memory
// runs out.
QImage NewPixels(int width, int height);

// The memory kept for reuse that no picture holds: idle blocks and the heap's free
// memory (bytes, about).
int64_t KeptMemory();
// Hands the memory kept for reuse back to the system.
void ReleaseKeptMemory();
// Hands back only the idle pixel blocks, not the heap's free memory (which the
// decoders' own buffers reuse).
void ReleaseIdleBlocks();

} // namespace imaging
