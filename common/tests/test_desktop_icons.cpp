#include "common/modDesktopIcons.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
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

// The program names itself and its desktop entry, and its windows take the entry's icon
// from the icon theme (here a theme of one icon).
TEST(DesktopIcons, AProgramNamesItsDesktopEntryAndTakesItsIcon)
{
    QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    const QString apps = themes.filePath(QStringLiteral("plain/48x48/apps"));
    ASSERT_TRUE(QDir().mkpath(apps));
    QFile index(themes.filePath(QStringLiteral("plain/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=plain\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    index.close();
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    ASSERT_TRUE(picture.save(apps + QStringLiteral("/org.example.Viewer.png")));
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName(), oldName = QGuiApplication::applicationName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("plain"));

    desktopicons::IdentifyProgram(QStringLiteral("Viewer"), QStringLiteral("org.example.Viewer"));
    EXPECT_EQ(QGuiApplication::applicationName(), QStringLiteral("Viewer"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.example.Viewer"));
    QWidget window;
    EXPECT_EQ(window.windowIcon().pixmap(48, 48).toImage().pixelColor(24, 24), QColor(10, 200, 30));

    QGuiApplication::setWindowIcon(QIcon());
    QGuiApplication::setDesktopFileName(QString());
    QGuiApplication::setApplicationName(oldName);
    QIcon::setThemeSearchPaths(oldPaths);
    QIcon::setThemeName(oldTheme);
}
