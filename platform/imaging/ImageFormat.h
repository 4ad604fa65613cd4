#pragma once
// What a viewer tells about an image file from its header alone, without decoding
// it: the format code (0 to 29), the size in pixels, the colour depth in bits per
// pixel and the file's length in bytes.
#include "platform/imaging/KitFileInfo.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace imaging {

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
// The same for the open file fd of fileSize bytes that starts with them: a TIFF's
// directory, which often lies at its end, is read where it lies (the file's offset left
// alone), never the file up to it.
ImageFileFacts SniffImageHeader(int fd, const uint8_t* data, size_t len, int64_t fileSize);
// The same for a file; only regular files (after following links) are opened, so a
// pipe or device never blocks. Anything unreadable gives format 0.
ImageFileFacts SniffImageFile(const QString& path);

} // namespace imaging
