#include "platform/imaging/ListedPicture.h"

#include "platform/imaging/AnyMapReader.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/ImageFormat.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/PixelMemory.h"

#include <QByteArray>

#include <algorithm>
#include <new>

#include <sys/stat.h>

namespace imaging {

namespace {

constexpr int64_t kHeadBytes = int64_t(64) << 10;

bool isJpegFormat(int32_t format)
{
    return format == kitFmtJpeg || format == kitFmtJpegProgressive || format == kitFmtExif ||
           format == kitFmtExifProgressive || format == kitFmtLosslessJpeg;
}

// Whether the sniffer's facts and the header read's information name one picture of
// the kind read.
bool agree(codec::Kind read, const ImageFileFacts& facts, const KitFileInfo& info)
{
    bool kind = false;
    switch (read) {
    case codec::Kind::Jpeg: kind = isJpegFormat(facts.format) && info.fileType == kitFileJpeg; break;
    case codec::Kind::Png: kind = facts.format == kitFmtPng && info.fileType == kitFilePng; break;
    case codec::Kind::Gif: kind = facts.format == kitFmtGif && info.fileType == kitFileGif; break;
    case codec::Kind::Tiff: kind = info.fileType == kitFileTiff; break;
    // The sniffer took these by their listed formats; their readers give that format.
    case codec::Kind::Bmp:
    case codec::Kind::Targa:
    case codec::Kind::Pnm: kind = info.fileType != 0 && !isJpegFormat(facts.format); break;
    case codec::Kind::Unknown: break;
    }
    const bool sized =
        facts.width <= 0 || facts.height <= 0 || (facts.width == info.width && facts.height == info.height);
    return kind && sized && info.width > 0 && info.height > 0;
}

// The first n bytes of fd, or an empty array when they cannot be read (or held).
QByteArray readStart(int fd, int64_t n)
{
    QByteArray bytes;
    try {
        bytes = QByteArray(qsizetype(n), Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        return {};
    }
    return ReadFully(fd, bytes.data(), size_t(n)) ? bytes : QByteArray();
}

// Whether the bytes start an any-map's header that runs on past them.
bool anyMapHeaderRunsOn(const QByteArray& bytes)
{
    codec::PnmHeaderParse parse;
    for (const char c : bytes)
        if (!parse.Take(uint8_t(c)))
            return false;
    return true;
}

} // namespace

bool IsListedPicture(int fd, int64_t size)
{
    if (fd < 0 || size <= 0)
        return false;
    // An any-map's comments may run on past the first bytes: its header is read to its
    // end, as far as the most it may take.
    int64_t headBytes = std::min(size, kHeadBytes);
    QByteArray bytes = readStart(fd, headBytes);
    if (bytes.isEmpty())
        return false;
    if (headBytes < size && anyMapHeaderRunsOn(bytes)) {
        headBytes = std::min(size, int64_t(codec::kPnmHeaderMost) + kHeadBytes);
        bytes = readStart(fd, headBytes);
        if (bytes.isEmpty())
            return false;
    }
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const ImageFileFacts facts = SniffImageHeader(fd, data, size_t(bytes.size()), size);
    if (facts.format == kitFmtUnknown || facts.format == 9)
        return false;
    KitFileInfo info;
    if (codec::ReadInfo(data, size_t(bytes.size()), info) != kitOK) {
        // A header that lies behind the first bytes (a JPEG's after long metadata, a TIFF's
        // directory at its end): the whole file, as far as it went when it was opened.
        if (headBytes == size)
            return false;
        if (const codec::Kind kind = codec::InPlaceKind(data, size_t(bytes.size())); kind != codec::Kind::Unknown) {
            // Read where it lies, never held whole.
            struct stat st {};
            if (::fstat(fd, &st) != 0 || int64_t(st.st_size) != size)
                return false;
            info = KitFileInfo{};
            return codec::ReadInfo(OpenFile(fd, st), kind, info) == kitOK && agree(kind, facts, info);
        }
        bytes = readStart(fd, size);
        if (bytes.isEmpty())
            return false;
        data = reinterpret_cast<const uchar*>(bytes.constData());
        info = KitFileInfo{};
        if (codec::ReadInfo(data, size_t(bytes.size()), info) != kitOK)
            return false;
    }
    return agree(codec::Sniff(data, size_t(bytes.size())), facts, info);
}

} // namespace imaging
