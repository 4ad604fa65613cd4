/*
 * Finds a picture for an icon name: the theme's own where it has one, otherwise one painted from a
 * table of small drawing functions. These work on a grid of 32 by 32 units, which Drawn scales to
 * each icon size. Apart from Arrow, the shared helpers leave their pen and brush set on the
 * painter, so a drawing must choose its own before it goes on. The theme has to be settled before
 * icons are asked for, as IdentifyProgram does before it looks up the window icon.
 */
#include "common/modDesktopIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cstdio>
#include <functional>
#include <map>

namespace desktopicons {

namespace {

const QColor kInk(60, 60, 60);
const QColor kPaper(250, 250, 250);
const QColor kGreen(60, 150, 70);
const QColor kBlue(50, 100, 180);
const QColor kYellow(235, 185, 60);
const QColor kRed(200, 50, 40);

using Drawing = std::function<void(QPainter&)>;

void Page(QPainter& p, const QRectF& r)
{
    // A sheet with its top right corner folded.
    const qreal fold = r.width() * 0.3;
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawPath(sheet);
    // The two creases of the fold. For a sheet at (6, 3) of 18 by 24 the fold is 5.4, so the cut
    // runs from (18.6, 3) to (24, 8.4) and the creases meet at (18.6, 8.4).
    p.drawPolyline(QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                              QPointF(r.right(), r.top() + fold)}));
}

void Lines(QPainter& p, const QRectF& r, int count)
{
    p.setPen(QPen(kInk, 1.5));
    for (int i = 0; i < count; ++i) {
        // Each line lies in the middle of its own band, and every second one ends a quarter short,
        // like written text. Four lines in a height of 14 from 11 lie at 12.75, 16.25, 19.75 and
        // 23.25.
        const qreal y = r.top() + (i + 0.5) * r.height() / count;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right() - (i % 2) * r.width() / 4, y));
    }
}

void Plus(QPainter& p, const QPointF& c, qreal half, const QColor& colour)
{
    // The round caps reach past the ends by half the pen's width: with half at 6 the pen is 3.3
    // wide and the arms reach 7.65 from the centre.
    p.setPen(QPen(colour, half * 0.55, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half));
}

void Magnifier(QPainter& p)
{
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    // The handle comes first because it starts inside the lens, about 8.5 from a centre whose
    // radius is 9; the lens then covers that end.
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(QPen(kInk, 2.5));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(QPointF(13, 13), 9, 9);
}

void Disc(QPainter& p)
{
    p.setPen(QPen(kInk, 1.5));
    // The light's centre lies up and left of the disc's centre, which gives the sheen.
    QRadialGradient shine(QPointF(12, 12), 16);
    shine.setColorAt(0, QColor(245, 245, 250));
    shine.setColorAt(1, QColor(170, 180, 200));
    p.setBrush(shine);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    // The hole is painted in the paper colour, not cut out, so the background does not show
    // through it.
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
}

void Arrow(QPainter& p, bool forward)
{
    // A curved arrow: back (undo) turns to the left, forward (redo) to the right.
    p.save();
    if (forward) {
        // Together these map x to 32 - x, so the arrow's tip moves from 3 to 29. Without the shift
        // the mirrored arrow would fall left of the grid. The save and restore around it keep the
        // mirroring from whatever the caller draws next.
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    QPainterPath bend;
    bend.moveTo(26, 24);
    bend.cubicTo(26, 10, 14, 8, 8, 14);
    p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::RoundCap));
    // An open path is filled as if it were closed, so without this the brush left by Magnifier
    // would colour the bend in edit-find-replace.
    p.setBrush(Qt::NoBrush);
    p.drawPath(bend);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(3, 9), QPointF(13, 10), QPointF(6, 19)}));
    p.restore();
}

const std::map<QString, Drawing>& Drawings()
{
    // Built at the first call and kept for the program's life. The map sorts by name, which also
    // sets the order of DrawnNames.
    static const std::map<QString, Drawing> drawings = {
        {QStringLiteral("document-new"),
         [](QPainter& p) {
             Page(p, QRectF(6, 3, 18, 24));
             Plus(p, QPointF(23, 23), 6, kGreen);
         }},
        {QStringLiteral("document-open"),
         [](QPainter& p) {
             QPainterPath folder;
             folder.moveTo(3, 8);
             folder.lineTo(12, 8);
             folder.lineTo(15, 11);
             folder.lineTo(29, 11);
             folder.lineTo(29, 26);
             folder.lineTo(3, 26);
             folder.closeSubpath();
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(kYellow);
             p.drawPath(folder);
             p.setBrush(kYellow.lighter(120));
             // The front of the folder leans: it shares the back's bottom left corner, but its top
             // edge runs to 31, past the back's right side at 29.
             p.drawPolygon(QPolygonF({QPointF(7, 15), QPointF(31, 15), QPointF(27, 26), QPointF(3, 26)}));
         }},
        {QStringLiteral("document-save"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(kBlue);
             p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
             p.setBrush(kPaper);
             p.drawRect(QRectF(9, 4, 14, 9));
             p.setBrush(QColor(200, 200, 210));
             p.drawRect(QRectF(8, 18, 16, 10));
         }},
        {QStringLiteral("document-save-as"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(kBlue);
             // Smaller than in document-save, 22 units against 24, and nearer the corner, which
             // leaves room for the yellow stroke at the lower right.
             p.drawRoundedRect(QRectF(3, 3, 22, 22), 2, 2);
             p.setBrush(kPaper);
             p.drawRect(QRectF(8, 3, 12, 8));
             p.setPen(QPen(kYellow.darker(130), 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(18, 28), QPointF(29, 17));
         }},
        {QStringLiteral("document-properties"),
         [](QPainter& p) {
             Page(p, QRectF(6, 3, 20, 26));
             Lines(p, QRectF(10, 11, 12, 14), 4);
         }},
        {QStringLiteral("document-page-setup"),
         [](QPainter& p) {
             Page(p, QRectF(5, 3, 22, 26));
             p.setPen(Qt::NoPen);
             const QColor bars[] = {kBlue, kGreen, kRed};
             const qreal heights[] = {8, 14, 5};
             for (int i = 0; i < 3; ++i) {
                 p.setBrush(bars[i]);
                 // All bars stand on the line at 25, so the top is 25 less the height: the middle
                 // one starts at 11. They are 4 wide and 5.5 apart from left edge to left edge.
                 p.drawRect(QRectF(9 + i * 5.5, 25 - heights[i], 4, heights[i]));
             }
         }},
        {QStringLiteral("list-add"), [](QPainter& p) { Plus(p, QPointF(16, 16), 11, kGreen); }},
        {QStringLiteral("system-run"),
         [](QPainter& p) {
             // A gear: eight teeth round a wheel with a hole.
             QPainterPath gear;
             for (int i = 0; i < 8; ++i) {
                 QTransform t;
                 // The turn acts on the tooth before the shift does, so each tooth is turned about
                 // the origin and then carried to the middle of the grid.
                 t.translate(16, 16);
                 t.rotate(i * 45);
                 gear.addPolygon(t.map(QPolygonF(QRectF(-3, -14, 6, 8))));
             }
             gear.addEllipse(QPointF(16, 16), 9.5, 9.5);
             p.setPen(QPen(kInk, 1.2));
             p.setBrush(QColor(150, 160, 175));
             // Teeth and wheel overlap; simplified() joins them into one outline. Drawn as they
             // are, the overlaps would show inner lines and, under the path's odd-even filling, be
             // left empty.
             p.drawPath(gear.simplified());
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(16, 16), 4, 4);
         }},
        {QStringLiteral("media-optical"), [](QPainter& p) { Disc(p); }},
        {QStringLiteral("media-optical-burn"),
         [](QPainter& p) {
             Disc(p);
             QPainterPath flame;
             // The flame starts and ends at (25, 31) and is painted over the disc's lower right
             // edge.
             flame.moveTo(25, 31);
             flame.cubicTo(17, 31, 18, 23, 23, 17);
             flame.cubicTo(23, 22, 27, 22, 27, 19);
             flame.cubicTo(32, 24, 31, 31, 25, 31);
             p.setPen(QPen(kRed.darker(120), 1));
             p.setBrush(QColor(240, 120, 30));
             p.drawPath(flame);
         }},
        {QStringLiteral("edit-find"), [](QPainter& p) { Magnifier(p); }},
        {QStringLiteral("edit-find-replace"),
         [](QPainter& p) {
             Magnifier(p);
             Arrow(p, true);
         }},
        {QStringLiteral("zoom-in"),
         [](QPainter& p) {
             Magnifier(p);
             Plus(p, QPointF(13, 13), 5, kInk);
         }},
        {QStringLiteral("zoom-fit-best"),
         [](QPainter& p) {
             Magnifier(p);
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(8.5, 8.5, 9, 9));
         }},
        {QStringLiteral("tools-check-spelling"),
         [](QPainter& p) {
             Lines(p, QRectF(3, 4, 20, 14), 3);
             p.setPen(QPen(kGreen, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolyline(QPolygonF({QPointF(10, 22), QPointF(16, 28), QPointF(29, 13)}));
         }},
        {QStringLiteral("help-contents"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawEllipse(QPointF(16, 16), 14, 14);
             QPainterPath hook;
             hook.moveTo(11, 12);
             hook.cubicTo(11, 5, 22, 5, 21, 12);
             hook.cubicTo(21, 16, 16, 16, 16, 20);
             p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             p.drawPath(hook);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(16, 25), 2, 2);
         }},
        {QStringLiteral("edit-cut"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
             // The blades cross at x = 16, so each one leads to the ring on the side opposite its
             // tip.
             p.drawLine(QPointF(10, 4), QPointF(21, 21));
             p.drawLine(QPointF(22, 4), QPointF(11, 21));
             p.setPen(QPen(kRed, 2.5));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(9, 25), 4, 4);
             p.drawEllipse(QPointF(23, 25), 4, 4);
         }},
        {QStringLiteral("edit-copy"),
         [](QPainter& p) {
             Page(p, QRectF(4, 3, 16, 20));
             // Painted second, so the nearer sheet hides part of the first.
             Page(p, QRectF(12, 9, 16, 20));
         }},
        {QStringLiteral("edit-paste"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(QColor(190, 140, 90));
             p.drawRoundedRect(QRectF(5, 5, 20, 24), 2, 2);
             p.setBrush(QColor(200, 200, 210));
             p.drawRoundedRect(QRectF(10, 2, 10, 6), 1.5, 1.5);
             Page(p, QRectF(14, 12, 14, 18));
         }},
        {QStringLiteral("edit-delete"),
         [](QPainter& p) {
             p.setPen(QPen(kRed, 4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(8, 8), QPointF(24, 24));
             p.drawLine(QPointF(24, 8), QPointF(8, 24));
         }},
        {QStringLiteral("edit-undo"), [](QPainter& p) { Arrow(p, false); }},
        {QStringLiteral("edit-redo"), [](QPainter& p) { Arrow(p, true); }},
    };
    return drawings;
}

} // namespace

QIcon Drawn(const QString& sName)
{
    const auto it = Drawings().find(sName);
    if (it == Drawings().end())
        return {};
    QIcon icon;
    // Each size is painted anew instead of being scaled from one bitmap. At 48 pixels the factor
    // is 1.5 and a pen of 1.5 becomes 2.25 pixels wide; at 16 it becomes 0.75.
    for (int size : {16, 22, 32, 48}) {
        QPixmap pm(size, size);
        // A new pixmap's content is undefined until it is filled.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        it->second(p);
        // The painter lets go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon Icon(const QString& sName)
{
    // Decided for each name by itself, so a theme with gaps gives a mixture of its own icons and
    // drawn ones.
    if (QIcon::hasThemeIcon(sName))
        return QIcon::fromTheme(sName);
    return Drawn(sName);
}

QStringList DrawnNames()
{
    QStringList names;
    for (const auto& [name, drawing] : Drawings())
        names << name;
    return names;
}

void UseDesktopTheme()
{
    // hicolor is the common fallback theme, so its name is treated like having no theme; any other
    // theme is left as it is.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

void IdentifyProgram(const QString& sName, const QString& sEntry)
{
    QGuiApplication::setApplicationName(sName);
    QGuiApplication::setDesktopFileName(sEntry);
    // The start-up checks have the program say the name it gave itself, which they look
    // for among the desktop entries.
    if (qEnvironmentVariableIsSet("TESSALY_SAY_DESKTOP_ENTRY"))
        std::fprintf(stderr, "desktop entry: %s\n", qPrintable(QGuiApplication::desktopFileName()));
    UseDesktopTheme();
    // The search uses the theme settled just above. If it lacks the entry's icon, the window icon
    // stays unchanged.
    if (QIcon::hasThemeIcon(sEntry))
        QGuiApplication::setWindowIcon(QIcon::fromTheme(sEntry));
}

} // namespace desktopicons
