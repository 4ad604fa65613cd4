// What may go into a site as it is: a picture of a listed kind, as its header tells it to
// the sniffer and to its kind's own reader alike; read no further than the size given.
#include "platform/imaging/ListedPicture.h"

#include "platform/imaging/AnyMapReader.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/tests/fixture_headers.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

QImage sample()
{
    QImage img(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 5, y * 7, (x + y) * 3));
    return img;
}

QByteArray encoded(const char* format)
{
    const QImage img = sample();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return bytes;
}

QByteArray gif()
{
    QByteArray bytes;
    imaging::codec::EncodeGif(sample(), false, bytes);
    return bytes;
}

} // namespace

TEST(ListedPicture, OnlyAPictureWhoseHeaderBothReadersTakeIsOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray jpeg = encoded("JPG");
    struct Case {
        const char* what;
        QByteArray bytes;
        bool listed;
        qint64 size; // -1: the file's own
    };
    const Case cases[] = {
        {"a JPEG", jpeg, true, -1},
        {"a PNG", encoded("PNG"), true, -1},
        {"a GIF", gif(), true, -1},
        {"a BMP", encoded("BMP"), true, -1},
        {"a TIFF", encoded("TIFF"), true, -1},
        {"a PPM", encoded("PPM"), true, -1},
        {"a PPM whose comments run on past the first bytes", "P6\n#" + QByteArray(100000, 'c') + "\n1 1 255\nabc", true,
         -1},
        {"a PBM whose header runs on past the most it may take",
         "P1" + QByteArray(qsizetype(imaging::codec::kPnmHeaderMost), ' ') + "1 1\n1", false, -1},
        {"a TIFF made here", fixture::tiffSaying(2, 2), true, -1},
        // The sniffer reads the last width, libtiff the first.
        {"a TIFF whose last entry is a second width", fixture::tiffSaying(2, 2, {{256, 3}}), false, -1},
        {"a text", QByteArray("This is a note about the trip, not a photograph.\n"), false, -1},
        {"a JPEG's first bytes and then text", QByteArray("\xFF\xD8\xFF\xE0 not really a photograph"), false, -1},
        {"a file of no length", QByteArray(), false, -1},
        {"a JPEG read no further than its first bytes", jpeg, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(imaging::IsListedPicture(fd, c.size < 0 ? c.bytes.size() : c.size), c.listed);
        ::close(fd);
    }
    // A device whose reads never end, taken for a file of no length, is read no further.
    const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(zero, 0);
    EXPECT_FALSE(imaging::IsListedPicture(zero, 0));
    ::close(zero);
}
