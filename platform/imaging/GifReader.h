#pragma once
// The GIF reader and encoder (giflib): the first frame on its white screen, in rows (an
// interlaced one held as colour indexes until its last pass), and the encoder.
#include "platform/imaging/Reader.h"

#include <QByteArray>
#include <QImage>

namespace imaging::codec {

// The dispatcher's entry for GIF.
extern const Reader kGifReader;

int32_t EncodeGif(const QImage& img, bool interlaced, QByteArray& out);

} // namespace imaging::codec
