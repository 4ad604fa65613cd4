#pragma once
// What the EXIF block of a photo tells: when it was taken and how the camera was
// held. Nothing is applied to the pixels; the kit's pictures are always the
// unrotated source.
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace imaging {

struct ExifInfo {
    bool present = false;    // the file carries an EXIF block
    QDateTime taken;         // DateTimeOriginal, else DateTime; invalid when neither is readable
    int32_t orientation = 0; // 1..8 as stored, 0 when absent
};

// Reads the EXIF block of an image file; a file without one (or unreadable) gives
// an ExifInfo with present false.
ExifInfo ReadExif(const QString& path);

} // namespace imaging
