/*
 * Builds a small picture and reads whole files for tests.
 */
#include "app/imaging/tests/fixture_images.h"

#include <QFile>

namespace fixture {

QImage Asymmetric()
{
    QImage img(2, 3, QImage::Format_RGB32);
    const QRgb px[6] = {qRgb(200, 0, 0),   qRgb(0, 200, 0),   qRgb(0, 0, 200),
                        qRgb(200, 200, 0), qRgb(0, 200, 200), qRgb(200, 0, 200)};
    // Fills row by row: i = 3 lands at column 1, row 1.
    for (int i = 0; i < 6; ++i)
        img.setPixel(i % 2, i / 2, px[i]);
    return img;
}

// A file that cannot be opened gives an empty array, just like an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace fixture
