// Feeds arbitrary bytes to the image decoders: the header read, the whole decode, the
// row decode on one core and on four, and for a JPEG of several scans its copy in one
// scan. Whatever the input, nothing may crash or leak; where the whole decode and a row
// decode both give a picture they give the same pixels; and a copy, where one is made,
// gives the photo's own pixels at every scale, whole and in rows on four cores: a copy
// that gives other pixels (or a picture where the photo gives none) aborts.
#include "platform/imaging/Codecs.h"

#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

using namespace imaging;

namespace {

// Larger pictures are left out: their decodes take the fuzzer's time, not its reach.
constexpr int64_t kMaxPixels = int64_t(1) << 18;

// The rows of a decode gathered into a picture.
class Gather : public codec::RowSink {
public:
    bool Begin(int width, int height) override
    {
        img = QImage(width, height, QImage::Format_RGB32);
        img.fill(0u);
        return !img.isNull();
    }
    uint32_t* Row(int y) override { return reinterpret_cast<uint32_t*>(img.scanLine(y)); }
    void RowDone(int) override {}
    QImage img;
};

int32_t rowsOf(const uint8_t* data, size_t size, int denom, int threads, QImage& out)
{
    Gather g;
    const int32_t rc = codec::DecodeRows(data, size, denom, g, threads);
    out = rc == kitOK ? g.img : QImage();
    return rc;
}

// A file of the bytes given, in memory.
std::FILE* memoryFile(const uint8_t* data, size_t size)
{
    const int fd = ::memfd_create("fuzz", 0);
    if (fd < 0)
        return nullptr;
    std::FILE* f = ::fdopen(fd, "w+b");
    if (!f) {
        ::close(fd);
        return nullptr;
    }
    if ((size && std::fwrite(data, 1, size, f) != size) || std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

// The copy in one scan that threads decoders make of the photo; empty when none is made.
QByteArray copyOf(const uint8_t* data, size_t size, int threads)
{
    QByteArray copy;
    std::FILE* in = memoryFile(data, size);
    std::FILE* out = memoryFile(nullptr, 0);
    if (in && out && codec::JpegInOneScan(in, out, threads) == kitOK && std::fflush(out) == 0 &&
        std::fseek(out, 0, SEEK_SET) == 0) {
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;)
            copy.append(buf, qsizetype(n));
    }
    if (in)
        std::fclose(in);
    if (out)
        std::fclose(out);
    return copy;
}

void require(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_image_decoders: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const codec::Kind kind = codec::Sniff(data, size);
    if (kind != codec::Kind::Jpeg && kind != codec::Kind::Png && kind != codec::Kind::Gif)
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
        const QByteArray copy = copyOf(data, size, threads);
        if (copy.isEmpty())
            continue;
        const auto* c = reinterpret_cast<const uint8_t*>(copy.constData());
        const auto n = size_t(copy.size());
        for (const int denom : {1, 2, 8}) {
            QImage own, fromCopy, rows;
            require(codec::Decode(data, size, denom, own) == kitOK, "a copy was made of a photo that fails");
            require(codec::Decode(c, n, denom, fromCopy) == kitOK, "the copy fails");
            require(fromCopy == own, "the copy gives other pixels than the photo");
            require(rowsOf(c, n, denom, 4, rows) == kitOK, "the copy's rows on four cores fail");
            require(rows == own, "the copy's rows on four cores are not the photo's pixels");
        }
    }
    return 0;
}
