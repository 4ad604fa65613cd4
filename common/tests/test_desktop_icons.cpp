#include "common/modDesktopIcons.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <map>

// Where the desktop has no icon theme each named icon is a picture of its own: drawn,
// neither blank nor a filled tile, and unlike every other one.
TEST(DesktopIcons, EveryDrawnIconIsAPictureOfItsOwn)
{
    std::map<QByteArray, QString> seen;
    for (const QString& name : desktopicons::DrawnNames()) {
        SCOPED_TRACE(name.toStdString());
        const QImage img = desktopicons::Drawn(name).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(img.size(), QSize(32, 32));
        int opaque = 0, clear = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                (qAlpha(img.pixel(x, y)) > 128 ? opaque : clear) += 1;
        EXPECT_GT(opaque, 40); // something is drawn
        EXPECT_GT(clear, 100); // a shape, not a filled square
        const QByteArray bits(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
        const auto [it, fresh] = seen.emplace(bits, name);
        EXPECT_TRUE(fresh) << "looks like " << it->second.toStdString();
    }
    EXPECT_TRUE(desktopicons::Drawn(QStringLiteral("no-such-icon")).isNull());
}
