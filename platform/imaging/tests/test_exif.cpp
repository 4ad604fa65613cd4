// The EXIF block of a photo: taken time and orientation.
#include "platform/imaging/Exif.h"
#include "platform/imaging/Picture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void put16(QByteArray& b, int v)
{
    b.append(char(v & 255)).append(char(v >> 8 & 255));
}
void put32(QByteArray& b, int v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16 & 0xffff);
}

// An APP1 segment: IFD0 with the orientation and a pointer to the EXIF IFD, which
// holds DateTimeOriginal (little-endian TIFF).
QByteArray app1(int orientation, const char* when)
{
    QByteArray t("II*\0", 4);
    put32(t, 8);
    put16(t, 2); // IFD0: 2 entries at 8
    put16(t, 0x0112);
    put16(t, 3);
    put32(t, 1);
    put16(t, orientation);
    put16(t, 0);
    put16(t, 0x8769);
    put16(t, 4);
    put32(t, 1);
    put32(t, 8 + 2 + 24 + 4);
    put32(t, 0);
    put16(t, 1); // EXIF IFD: 1 entry at 38
    put16(t, 0x9003);
    put16(t, 2);
    put32(t, 20);
    put32(t, 38 + 2 + 12 + 4);
    put32(t, 0);
    t.append(when, 19).append('\0');
    QByteArray seg("\xff\xe1", 2);
    const int len = 2 + 6 + int(t.size());
    seg.append(char(len >> 8)).append(char(len & 255)).append("Exif\0\0", 6).append(t);
    return seg;
}

} // namespace

TEST(Exif, TakenTimeAndOrientation)
{
    QTemporaryDir dir;
    imaging::Picture p;
    p.NewImage(8, 8, 24, 0x808080);
    const QString plain = dir.filePath("plain.jpg");
    p.SetSaveFileName(plain);
    p.Save();
    ASSERT_EQ(p.ResultCode(), 0);
    EXPECT_FALSE(imaging::ReadExif(plain).present);
    EXPECT_FALSE(imaging::ReadExif(dir.filePath("missing.jpg")).present);

    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray jpg = f.readAll();
    jpg.insert(2, app1(6, "2021:07:04 13:45:10"));
    const QString tagged = dir.filePath("tagged.jpg");
    QFile g(tagged);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(jpg);
    g.close();

    const imaging::ExifInfo info = imaging::ReadExif(tagged);
    EXPECT_TRUE(info.present);
    EXPECT_EQ(info.orientation, 6);
    EXPECT_EQ(info.taken, QDateTime(QDate(2021, 7, 4), QTime(13, 45, 10)));
    // The pixels stay unrotated.
    imaging::Picture q;
    q.SetFileName(tagged);
    EXPECT_EQ(q.Width(), 8);
}
