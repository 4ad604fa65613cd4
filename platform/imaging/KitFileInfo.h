#pragma once
// What the readers and the picture tell each other: the toolkit's result codes, the
// types a file's information gives, the viewer's format codes and the information a
// reader reads from a picture's header without decoding it.
#include <cstdint>

namespace imaging {

// Result codes of the toolkit (ResultCode()).
enum EKitResult : int32_t {
    kitOK = 0,
    kitCannotOpenFile = -1,
    kitUnknownFileType = -2,
    kitReadError = -6,
    kitOutOfMemory = -7,
    kitCannotCreateFile = -9,
    kitWriteError = -10,
    kitInvalidFormat = -11,
    kitInvalidOption = -12,
    kitFormatNotSupported = -17,
    kitNoImage = -25,
    kitInvalidAngle = -27,
    kitInvalidPropertyValue = -31,
    kitInvalidFileName = -34,
    kitUnableToCrop = -40,
};

// Save file types (SaveFileType()), and the types a file's information gives.
enum EKitFileType : int32_t {
    kitFileGif = 3,
    kitFileTiff = 4,
    kitFileJpeg = 8,
    kitFilePng = 10,
};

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

// What the file-information call reads from a file's header without decoding it.
struct KitFileInfo {
    // kitFileJpeg, kitFileGif, kitFilePng, kitFileTiff, or the format code of a BMP, Targa
    // or any-map (ImageFormat.h); 0 for another type.
    int32_t fileType = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    bool progressive = false; // a progressive JPEG
    bool interlaced = false;  // an interlaced PNG or GIF
    bool ownGamma = false;    // a PNG with a gamma of its own, which a decode corrects whole
    // The coefficients of the whole photo, which a decode of a JPEG of several scans
    // holds until its last scan is read (bytes; 0 for a JPEG of one scan).
    int64_t coefficientBytes = 0;
    // What a decode of a TIFF holds at once besides its output: a strip or a row of
    // tiles, decoded, and its pixels (bytes).
    int64_t bandBytes = 0;
    // A TIFF's compression (the number its header gives).
    int32_t compression = 0;
};

} // namespace imaging
