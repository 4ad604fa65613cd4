#pragma once
// The TIFF reader behind the codecs: libtiff, reading from the bytes in memory a band
// at a time (a strip, or a row of tiles), never the whole picture.
#include "platform/imaging/Picture.h"

#include <cstddef>

namespace imaging::codec {

class RowSink;

// Whether the bytes begin as a TIFF or a BigTIFF does.
bool TiffMagic(const uchar* data, size_t len);

// The type, size and depth of the first directory's picture, and bandBytes: what a
// decode of it holds at once. kitUnknownFileType for a picture of a kind the reader
// does not convert.
int32_t TiffInfo(const uchar* data, size_t len, KitFileInfo& info);

// Decodes the first directory's picture row by row into the sink (Format_RGB32,
// transparent parts on white). One whose band does not fit the decode's limits is
// refused as out of memory before anything of it is allocated.
int32_t TiffRows(const uchar* data, size_t len, RowSink& sink);

} // namespace imaging::codec
