#pragma once
// Tiny image files whose headers say they are far larger than they are, a cap on the
// memory a test may take while it decodes them, and pictures loaded from files.
#include "platform/imaging/Picture.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace fixture {

// A picture of w x h pixels, each its own colour.
QImage detail(int w, int h);
// A 16 x 16 JPEG (its colour at half the size each way) whose frame says w x h.
QByteArray jpegSaying(int w, int h, bool progressive);
// A 2 x 2 PNG whose header says w x h (and interlaced, if so), its checksum made again;
// with a gamma (in libpng's fixed point, 100000 for 1.0), a gAMA chunk of it after that
// in place of its sRGB chunk.
QByteArray pngSaying(uint32_t w, uint32_t h, bool interlaced = false, uint32_t gamma = 0);
// A grey PNG of w x h pixels, its upper half (h / 2 rows) of one shade and the rest of
// another, its rows compressed as they come.
QByteArray greyPng(uint32_t w, uint32_t h, uint8_t upper = 0, uint8_t lower = 0);
// A GIF whose screen is w x h, holding one frame of a single pixel.
QByteArray gifScreen(uint16_t w, uint16_t h);
// A grey TIFF of four bytes in one strip, uncompressed, whose header says w x h; its
// directory holds the entries a TIFF needs, in order, and then the more (tag, value).
QByteArray tiffSaying(uint32_t w, uint32_t h, const std::vector<std::pair<uint16_t, uint32_t>>& more = {});
// A 24-bit BMP of one pixel whose header says w x h.
QByteArray bmpSaying(int32_t w, int32_t h);

// A little-endian TIFF of w x h, its one strip the bytes given, as the header says they
// are compressed.
QByteArray tiffSaying(uint32_t w, uint32_t h, uint16_t compression, uint16_t samples, uint16_t bits,
                      uint16_t photometric, const QByteArray& strip);

// The picture of the file at path, loaded with the option, its pixels waiting or not.
imaging::Picture loaded(const QString& path, int option, bool deferred);

// The result, width and height of the photo at path through each way a photo is loaded:
// the build's, the preview's, the thumbnail's and the file's information.
struct Loads {
    int32_t code;
    int width, height;
};
std::vector<std::pair<const char*, Loads>> EveryLoad(const QString& path);

// Holds the data the process may map to what it maps now and headroomMiB more while it
// lives: a decoder that allocated what a rewritten header says fails there instead of
// taking the machine's memory. (Not under the sanitizers, whose own memory it would
// refuse.)
class DataCap {
public:
    explicit DataCap(int headroomMiB = 512);
    ~DataCap();
    DataCap(const DataCap&) = delete;
    DataCap& operator=(const DataCap&) = delete;

private:
    rlimit m_old{};
    bool m_set = false;
};

} // namespace fixture
