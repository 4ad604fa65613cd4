// Feeds arbitrary bytes to the image decoders: the header read, the whole decode, the
// row decode on one core and on four, and for a JPEG of several scans its copy in one
// scan. Whatever the input, nothing may crash or leak; where the whole decode and a row
// decode both give a picture they give the same pixels; and a copy, where one is made,
// decodes as the photo does at every scale, whole and in rows on four cores: the same
// pixels, or the same failure. A copy that decodes otherwise aborts. A kind read where it
// lies in its open file (a JPEG, PNG, GIF, TIFF) is also read so, from a file of the bytes: the same
// header as from the bytes, and where both give a picture the same pixels.
#include "platform/imaging/Codecs.h"
#include "platform/imaging/PixelMemory.h"
#include "platform/imaging/tests/CopyInOneScan.h"
#include "platform/imaging/tests/GatherRows.h"

#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace imaging;
using fixtures::Gather;

namespace {

// Larger pictures are left out: their decodes take the fuzzer's time, not its reach.
constexpr int64_t kMaxPixels = int64_t(1) << 18;

int32_t rowsOf(const uint8_t* data, size_t size, int denom, int threads, QImage& out)
{
    Gather g;
    const int32_t rc = codec::DecodeRows(data, size, denom, g, threads);
    out = rc == kitOK ? g.img : QImage();
    return rc;
}

void require(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_image_decoders: %s\n", what);
    std::abort();
}

// The bytes read where they lie in a file of them, as a load reads such a kind: the
// same results as from the bytes.
void inPlace(const uint8_t* data, size_t size)
{
    // Only where the bytes' sniffer names the kind too: a TIFF whose first directory it
    // cannot place is none from the bytes, and read by libtiff from the file.
    const codec::Kind kind = codec::InPlaceKind(data, size);
    if (kind == codec::Kind::Unknown || codec::Sniff(data, size) != kind)
        return;
    const int fd = ::memfd_create("photo", 0);
    require(fd >= 0 && ::write(fd, data, size) == ssize_t(size), "no file of the bytes");
    struct stat st {};
    require(::fstat(fd, &st) == 0, "no file of the bytes");
    const OpenFile file(fd, st);
    KitFileInfo fromBytes, fromFile;
    QByteArray bytesIcc, fileIcc;
    const int32_t rc = codec::ReadInfo(data, size, fromBytes, &bytesIcc);
    require(codec::ReadInfo(file, kind, fromFile, &fileIcc) == rc && fileIcc == bytesIcc,
            "the header read from the file is not the bytes'");
    if (rc == kitOK && fromFile.width > 0 && int64_t(fromFile.width) * fromFile.height <= kMaxPixels) {
        require(fromFile.width == fromBytes.width && fromFile.height == fromBytes.height,
                "the file's size is not the bytes'");
        QImage bytesWhole, fileWhole;
        for (const int denom : {1, 4}) {
            if (denom > 1 && kind != codec::Kind::Jpeg)
                break;
            // A strip that says it runs past the end of the bytes fails there; from a file,
            // libtiff reads no more of it than its rows take.
            const int32_t whole = codec::Decode(data, size, denom, bytesWhole);
            const int32_t fromFile = codec::Decode(file, kind, denom, fileWhole);
            require(whole != kitOK || fromFile != kitOK || fileWhole == bytesWhole,
                    "the file decodes to other pixels than its bytes");
            Gather g;
            const int32_t rows = codec::DecodeRows(file, kind, denom, g);
            require(rows == fromFile && (rows != kitOK || g.img == fileWhole),
                    "the file's rows are not its whole decode's pixels");
        }
    }
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const codec::Kind kind = codec::Sniff(data, size);
    inPlace(data, size);
    if (kind == codec::Kind::Unknown)
        return 0;
    KitFileInfo info;
    QByteArray icc;
    if (codec::ReadInfo(data, size, info, &icc) != kitOK)
        return 0;
    if (info.width <= 0 || info.height <= 0 || int64_t(info.width) * info.height > kMaxPixels)
        return 0;
    const bool jpeg = kind == codec::Kind::Jpeg;
    for (const int denom : {1, 4}) {
        if (denom > 1 && !jpeg)
            break;
        QImage whole, one, four;
        const int32_t rc = codec::Decode(data, size, denom, whole, &icc);
        const int32_t rcOne = rowsOf(data, size, denom, 1, one);
        const int32_t rcFour = rowsOf(data, size, denom, 4, four);
        if (rc == kitOK && rcOne == kitOK)
            require(one == whole, "the rows on one core are not the whole decode's pixels");
        if (rcOne == kitOK && rcFour == kitOK)
            require(four == one, "the rows on four cores are not those on one");
    }
    if (!jpeg || !info.progressive)
        return 0;
    for (const int threads : {1, 4}) {
        const QByteArray copy = fixtures::CopyInOneScan(data, size, threads);
        if (copy.isEmpty())
            continue;
        const auto* c = reinterpret_cast<const uint8_t*>(copy.constData());
        const auto n = size_t(copy.size());
        for (const int denom : {1, 2, 8}) {
            QImage own, fromCopy, rows;
            const int32_t rc = codec::Decode(data, size, denom, own);
            require(codec::Decode(c, n, denom, fromCopy) == rc, "the copy decodes where the photo fails, or fails");
            require(fromCopy == own, "the copy gives other pixels than the photo");
            require(rowsOf(c, n, denom, 4, rows) == rc, "the copy's rows on four cores fail, or the photo's do");
            require(rows == own, "the copy's rows on four cores are not the photo's pixels");
        }
    }
    return 0;
}
