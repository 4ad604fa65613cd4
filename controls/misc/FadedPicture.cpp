/*
 * Draws a copy of a picture at 35 percent opacity.
 */
#include "controls/misc/FadedPicture.h"

#include <QPainter>

QPixmap FadedPicture(const QPixmap& pic)
{
    QPixmap faded(pic.size());
    faded.setDevicePixelRatio(pic.devicePixelRatio());
    // A new pixmap holds undefined pixels until it is filled.
    faded.fill(Qt::transparent);
    QPainter p(&faded);
    p.setOpacity(0.35);
    p.drawPixmap(0, 0, pic);
    p.end();
    return faded;
}
