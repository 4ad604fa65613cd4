#pragma once
// What a viewer tells about an image file from its header alone, without decoding
// it: the format code (0 to 29), the size in pixels, the colour depth in bits per
// pixel and the file's length in bytes.
#include <QString>
#include <cstddef>
#include <cstdint>

namespace imaging {

// The viewer's format codes. 0 and 9 are "unknown".
enum EKitImageFormat : int32_t {
    kitFmtUnknown = 0,
    kitFmtTga = 1,
    kitFmtPcx = 2,
    kitFmtGif = 3,
    kitFmtTif = 4,
    kitFmtBmp = 5,
    kitFmtWpg = 6,
    kitFmtWmf = 7,
    kitFmtJpeg = 8,
    kitFmtPng = 10,
    kitFmtJpegProgressive = 11,
    kitFmtRle = 12,
    kitFmtTifCcittRle = 13,
    kitFmtTifG3 = 14,
    kitFmtTifG4 = 15,
    kitFmtTifLzw = 16,
    kitFmtTifPackBits = 17,
    kitFmtTifJpeg = 18,
    kitFmtTifDeflate = 19,
    kitFmtIco = 20,
    kitFmtPpm = 21,
    kitFmtPgm = 22,
    kitFmtPbm = 23,
    kitFmtDcx = 24,
    kitFmtEpic = 25,
    kitFmtTifG3TwoDim = 26,
    kitFmtExif = 27,
    kitFmtExifProgressive = 28,
    kitFmtLosslessJpeg = 29,
};

struct ImageFileFacts {
    int32_t format = kitFmtUnknown;
    int32_t width = 0;
    int32_t height = 0;
    int32_t colorDepth = 0; // bits per pixel
    int64_t fileSize = 0;
};

// Reads the facts from the first bytes of a file (as many as are at hand; a JPEG's
// frame header may lie behind its metadata). fileSize is passed through.
ImageFileFacts SniffImageHeader(const uint8_t* data, size_t len, int64_t fileSize);
// The same for a file; only regular files (after following links) are opened, so a
// pipe or device never blocks. Anything unreadable gives format 0.
ImageFileFacts SniffImageFile(const QString& path);

} // namespace imaging
