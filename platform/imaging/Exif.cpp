/*
 * Takes the orientation and the capture time of a photo from its EXIF block through libexif,
 * checking an entry's format and size before its bytes are read.
 */
#include "platform/imaging/Exif.h"

#include <QFile>

extern "C" {
#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>
}

namespace imaging {

namespace {
QString asciiOf(ExifData* d, ExifIfd ifd, ExifTag tag)
{
    ExifEntry* e = exif_content_get_entry(d->ifd[ifd], tag);
    if (!e || e->format != EXIF_FORMAT_ASCII || !e->data || e->size == 0)
        return {};
    // The text may lack a closing zero, so the entry's size bounds the search for one.
    return QString::fromLatin1(reinterpret_cast<const char*>(e->data),
                               int(qstrnlen(reinterpret_cast<const char*>(e->data), e->size)));
}
} // namespace

ExifInfo ReadExif(const QString& path)
{
    ExifInfo info;
    ExifData* d = exif_data_new_from_file(QFile::encodeName(path).constData());
    if (!d)
        return info;
    info.present = true;
    if (ExifEntry* e = exif_content_get_entry(d->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
        e && e->format == EXIF_FORMAT_SHORT && e->components >= 1 && e->size >= 2)
        info.orientation = exif_get_short(e->data, exif_data_get_byte_order(d));
    QString when = asciiOf(d, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
    if (when.isEmpty())
        when = asciiOf(d, EXIF_IFD_0, EXIF_TAG_DATE_TIME);
    // Parses text such as "2021:05:03 14:07:09"; empty or otherwise shaped text gives an invalid
    // date.
    info.taken = QDateTime::fromString(when.trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    exif_data_unref(d);
    return info;
}

} // namespace imaging
