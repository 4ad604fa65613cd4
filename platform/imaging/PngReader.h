#pragma once
// The PNG reader and encoder (libpng): the header and its colour profile, the rows (an
// interlaced picture, or one with a gamma of its own, decoded whole first), and the
// encoder, with a colour profile.
#include "platform/imaging/Reader.h"

#include <QByteArray>
#include <QImage>

namespace imaging::codec {

// The dispatcher's entry for PNG.
extern const Reader kPngReader;

int32_t EncodePng(const QImage& img, QByteArray& out, const QByteArray& icc = {});

} // namespace imaging::codec
