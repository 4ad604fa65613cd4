/*
 * Checks shared by the picture readers: header sizes against the decode limits, colour profiles
 * before they are kept, and decoded rows cropped on their way to a sink.
 */
#include "platform/imaging/Reader.h"

#include "platform/imaging/PixelMemory.h"

#include <algorithm>
#include <cstring>

namespace imaging::codec {

bool ImageSink::Begin(int width, int height)
{
    m_out = NewPixels(width, height);
    return !m_out.isNull();
}

bool SizeAllowed(int64_t w, int64_t h)
{
    return w > 0 && h > 0 && w * h <= kMaxPixels && w < 65536 * 4 && h < 65536 * 4;
}

bool RgbProfile(const uchar* p, size_t n)
{
    return n >= 132 && std::memcmp(p + 16, "RGB ", 4) == 0 && std::memcmp(p + 36, "acsp", 4) == 0;
}

void KeepRgbProfile(const uchar* p, size_t n, QByteArray& out)
{
    // A refused profile leaves out as it was.
    if (RgbProfile(p, n) && n <= size_t(kMaxColorProfileBytes))
        out = QByteArray(reinterpret_cast<const char*>(p), qsizetype(n));
}

void OfferRow(RowSink& sink, const QRect& want, int y, const uint32_t* row)
{
    // An empty want lets no row through, so a sink's empty Wanted(), meaning all, must become the
    // full rectangle before this call.
    if (y < want.top() || y > want.bottom())
        return;
    const uint32_t* s = row + want.left();
    std::copy(s, s + want.width(), sink.Row(y));
    sink.RowDone(y);
}

bool DecodeFits(const KitFileInfo& info, int denom)
{
    // Only a JPEG shrinks, its sides rounded up: 4001 at 1/8 counts as 501.
    const int64_t d = info.fileType == kitFileJpeg ? std::max(denom, 1) : 1;
    // At 4 bytes a pixel these stop at 201326592 pixels, well below kMaxPixels.
    const bool whole = info.fileType == kitFilePng && (info.interlaced || info.ownGamma);
    return SizeAllowed((int64_t(info.width) + d - 1) / d, (int64_t(info.height) + d - 1) / d) &&
           info.coefficientBytes <= kMaxCoefficientBytes && info.bandBytes <= kMaxWholeDecodeBytes &&
           (!whole || SizeProduct({info.width, info.height, 4}) <= kMaxWholeDecodeBytes);
}

} // namespace imaging::codec
