#pragma once
// The TIFF reader behind the codecs: libtiff, reading from the bytes in memory or from
// the open file a band at a time (a strip, or a row of tiles), never the whole picture.
// Only the compressions listed in TiffReader.cpp are read; any other is refused at the
// header as a format not supported, its number in the information's compression.
#include "platform/imaging/Reader.h"

#include <QString>

#include <cstddef>

namespace imaging::codec {

// The dispatcher's entry for TIFF.
extern const Reader kTiffReader;

// Whether the bytes begin as a TIFF or a BigTIFF does.
bool TiffMagic(const uchar* data, size_t len);

// For the information of a TIFF whose compression is none that is read, why, in a
// sentence naming it; empty for any other.
QString TiffRefusal(const KitFileInfo& info);

} // namespace imaging::codec
