#pragma once
// The quantiser that the GIF encoder gives its palette by.
#include <QImage>

#include <cstdint>
#include <vector>

namespace imaging::codec {

// Quantises an image to at most 256 colours (exact when it has no more), giving
// the palette and one index per pixel (row-major, width x height).
void Quantize(const QImage& img, std::vector<uint32_t>& palette, std::vector<uint8_t>& indexes);

} // namespace imaging::codec
