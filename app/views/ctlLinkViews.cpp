/*
 * Builds a column of ten clickable titles under two headings, with one selected at a time, and
 * scrolls it when it is taller than the widget. A press on a title or its bullet goes through the
 * event filter to ChooseLink, which asks listeners through BeforeSelection, recolours the titles
 * and then emits LinkSelected. Positions are kept in twips and turned into pixels by a factor
 * worked out from the font, so PlaceContent has to set that factor before Layout uses it. View
 * indexes run from 1 to 10, and a selection of 0 stands for none.
 */
#include "app/views/ctlLinkViews.h"

#include "platform/widgets/ControlSupport.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// Tops in twips by view index, slot 0 unused. Views 4 to 10 fill the upper group from 360 and
// views 1 to 3 the lower one from 2715, so index order is not screen order. Neighbours are at
// least 255 apart, which keeps rows of 240 from overlapping.
constexpr std::array<int32_t, 11> kBulletTops = {0, 2715, 2985, 3240, 360, 630, 885, 1155, 1425, 1680, 1950};

// The two bullets: a filled mark for an output that is on, a dimmed ring for one that is off.
const QPixmap& bullet(bool on)
{
    static QPixmap onPic, offPic;
    if (onPic.isNull()) {
        for (int k = 0; k < 2; ++k) {
            QPixmap pm(16, 16);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            if (k == 0) {
                p.setPen(QPen(QColor(0, 128, 0), 1));
                p.setBrush(QColor(0, 170, 0));
            } else {
                p.setPen(QPen(QColor(160, 160, 160), 1));
                p.setBrush(Qt::NoBrush);
            }
            p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
            p.end();
            (k == 0 ? onPic : offPic) = pm;
        }
    }
    return on ? onPic : offPic;
}

} // namespace

QString ctlLinkViews::Title(int32_t ViewIndex)
{
    static const std::array<const char*, 11> titles = {"",
                                                       " Small Size ",
                                                       " Medium Size ",
                                                       " Large Size ",
                                                       " Slide Show ",
                                                       " Trip Report ",
                                                       " High Resolution Gallery ",
                                                       " Medium Resolution Gallery ",
                                                       " Low Resolution Gallery ",
                                                       " Project Index ",
                                                       " Project Home Page "};
    // The range test comes before the array access and gives a null string outside 1 to 10.
    return ViewIndex >= 1 && ViewIndex <= 10 ? QString::fromLatin1(titles[ViewIndex]) : QString();
}

ctlLinkViews::ctlLinkViews(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ctl::SystemColor(5));
    setPalette(pal);
    LinkView = new QWidget(this);
    LinkView->setObjectName(QStringLiteral("LinkView"));
    LinkView->setAutoFillBackground(true);
    LinkView->setPalette(pal);
    LinkView->setFocusPolicy(Qt::StrongFocus);
    LinkView->installEventFilter(this);
    fraSettings = new QWidget(LinkView);
    fraSettings->setAutoFillBackground(true);
    fraSettings->setPalette(pal);
    fraSettings->installEventFilter(this);
    Label6 = new QLabel(QStringLiteral("Output Formats:"), fraSettings);
    Label1 = new QLabel(QStringLiteral("Created Images:"), fraSettings);
    for (int32_t i = 1; i <= 10; ++i) {
        imgBullets[i] = new QLabel(fraSettings);
        imgBullets[i]->setPixmap(bullet(true));
        imgBullets[i]->setAlignment(Qt::AlignCenter);
        imgBullets[i]->installEventFilter(this);
        Links[i] = new QLabel(Title(i), fraSettings);
        Links[i]->setObjectName(QStringLiteral("Links_%1").arg(i));
        Links[i]->setAutoFillBackground(true);
        Links[i]->adjustSize();
        Links[i]->installEventFilter(this);
        m_enabled[i] = true;
    }
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setFocusPolicy(Qt::NoFocus);
    // Scrolling moves the whole LinkView up by the bar's value, so its children travel with it and
    // need no new positions.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) { LinkView->move(LinkView->x(), -v); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { HoverAt(QCursor::pos()); });

    // No slot can be connected yet, so this first selection cannot be refused. SelectLink marks
    // the column as focused, which the next call undoes by painting link 1 in the unfocused
    // colours.
    SelectLink(1);
    setHasFocus(false);
    PlaceContent();
}

int ctlLinkViews::At(int32_t twips) const
{
    return int(std::lround(twips * m_pixelsPerTwip));
}

void ctlLinkViews::PlaceContent()
{
    // The links in the control's own font (the dialog's), the headings larger by the
    // ratio of the design's 9.75 to 8.25 points, and bold.
    QFont heading = font();
    constexpr double kHeadingScale = 9.75 / 8.25;
    // A font set in pixels reports a point size of -1, so it is scaled by its pixel size instead:
    // 11 pixels become 13.
    if (heading.pointSizeF() > 0)
        heading.setPointSizeF(heading.pointSizeF() * kHeadingScale);
    else
        heading.setPixelSize(int(std::lround(heading.pixelSize() * kHeadingScale)));
    heading.setBold(true);
    for (QLabel* l : {Label6, Label1})
        l->setFont(heading);
    int linkHeight = 0;
    for (int32_t i = 1; i <= 10; ++i)
        linkHeight = std::max(linkHeight, Links[i]->sizeHint().height());
    // The design's positions, spread as far as a bullet's row needs for a link and the
    // space above a heading's first row for the heading; never closer than designed.
    const int bulletPx = bullet(true).height();
    // The largest need wins: a link 24 pixels high asks for 24 / 240 = 0.1 pixel per twip, a
    // heading 33 high for 33 / 300 = 0.11. At multiplies by this factor, so it must be set before
    // the first position below.
    m_pixelsPerTwip = std::max({1.0 / ctl::kTwipsPerPixel, double(std::max(bulletPx, linkHeight)) / 240.0,
                                Label6->sizeHint().height() / 300.0});
    Label6->move(At(60), At(30));
    Label1->move(At(60), At(2370));
    for (int32_t i = 1; i <= 10; ++i) {
        const QRect box(0, At(kBulletTops[i]), At(240), At(240));
        imgBullets[i]->setGeometry(box);
        Links[i]->adjustSize();
        Links[i]->move(box.right() + 1, box.top() + (box.height() - Links[i]->height()) / 2);
    }
    for (QLabel* l : {Label6, Label1})
        l->adjustSize();
    Layout();
}

// Takes the rightmost edge inside fraSettings and adds 100 twips for the 50 that Layout leaves on
// either side of it. The width of a scroll bar is not included.
int ctlLinkViews::ContentWidth() const
{
    int right = 0;
    for (QLabel* l : {Label6, Label1})
        right = std::max(right, l->geometry().right() + 1);
    for (int32_t i = 1; i <= 10; ++i)
        right = std::max(right, Links[i]->geometry().right() + 1);
    return right + At(100);
}

void ctlLinkViews::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        PlaceContent();
        updateGeometry();
    }
}

void ctlLinkViews::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Timer1->start();
}

void ctlLinkViews::drawLink(int32_t i, const QColor& text, const QColor& back)
{
    QPalette p = Links[i]->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Window, back);
    Links[i]->setPalette(p);
}

// A listener can veto through bCancel, and then focus, colours and selection stay as they were. An
// index outside 1 to 10 clears the selection and still returns true.
bool ctlLinkViews::SelectLink(int32_t ViewIndex)
{
    bool bCancel = false;
    emit BeforeSelection(m_selected, bCancel);
    if (bCancel)
        return false;
    // Focus moves first: the FocusIn it may cause repaints the old selection as highlighted, and
    // the loop below then wipes that.
    LinkView->setFocus();
    for (int32_t i = 1; i <= 10; ++i)
        drawLink(i, ctl::SystemColor(7), ctl::SystemColor(5));
    if (ViewIndex >= 1 && ViewIndex <= 10) {
        drawLink(ViewIndex, ctl::SystemColor(5), ctl::SystemColor(13));
        m_selected = ViewIndex;
    } else {
        m_selected = 0;
    }
    m_hasFocus = true;
    return true;
}

void ctlLinkViews::setHasFocus(bool bFocus)
{
    m_hasFocus = bFocus;
    if (m_selected < 1)
        return;
    if (bFocus)
        drawLink(m_selected, ctl::SystemColor(5), ctl::SystemColor(13));
    else
        drawLink(m_selected, ctl::SystemColor(7), ctl::SystemColor(4));
}

// Unlike ChooseLink this emits no LinkSelected; BeforeSelection can still refuse the change, and
// the caller is not told.
void ctlLinkViews::setSelected(int32_t ViewIndex)
{
    SelectLink(ViewIndex);
}

bool ctlLinkViews::ChooseLink(int32_t ViewIndex)
{
    if (!SelectLink(ViewIndex))
        return false;
    int32_t idx = ViewIndex;
    emit LinkSelected(idx);
    return true;
}

void ctlLinkViews::setViewLinkEnabled(int32_t ViewIndex, bool bEnabled)
{
    if (ViewIndex < 1 || ViewIndex > 10)
        return;
    m_enabled[ViewIndex] = bEnabled;
    imgBullets[ViewIndex]->setPixmap(bullet(bEnabled));
}

bool ctlLinkViews::ViewLinkEnabled(int32_t ViewIndex) const
{
    return ViewIndex >= 1 && ViewIndex <= 10 && m_enabled[ViewIndex];
}

void ctlLinkViews::setIsDirty(int32_t ViewIndex, bool bDirty)
{
    if (ViewIndex < 1 || ViewIndex > 10)
        return;
    // The text is rebuilt from Title, so setting the flag twice leaves a single star. IsDirty
    // reads the star back from the label, so no title may contain one.
    Links[ViewIndex]->setText(Title(ViewIndex) + (bDirty ? QStringLiteral("*") : QString()));
    Links[ViewIndex]->adjustSize();
    updateGeometry();
}

bool ctlLinkViews::IsDirty(int32_t ViewIndex) const
{
    return ViewIndex >= 1 && ViewIndex <= 10 && Links[ViewIndex]->text().contains(QLatin1Char('*'));
}

void ctlLinkViews::HoverAt(const QPoint& globalPos)
{
    for (int32_t i = 1; i <= 10; ++i) {
        // The selected link keeps its highlight; the others are repainted on each call, which also
        // clears a hover that has ended.
        if (i == m_selected)
            continue;
        const bool over = Links[i]->rect().contains(Links[i]->mapFromGlobal(globalPos)) ||
                          imgBullets[i]->rect().contains(imgBullets[i]->mapFromGlobal(globalPos));
        drawLink(i, over ? ctl::ToQColor(0xFF0000) : ctl::SystemColor(7), ctl::SystemColor(5));
    }
}

bool ctlLinkViews::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == LinkView) {
        if (e->type() == QEvent::FocusIn)
            setHasFocus(true);
        else if (e->type() == QEvent::FocusOut)
            setHasFocus(false);
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress) {
        if (watched == fraSettings) {
            LinkView->setFocus();
            return false;
        }
        for (int32_t i = 1; i <= 10; ++i) {
            if (watched == Links[i] || watched == imgBullets[i]) {
                ChooseLink(i);
                // The press is consumed even when the selection was refused; passed on, it could
                // reach fraSettings and give LinkView the focus after all.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void ctlLinkViews::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void ctlLinkViews::Layout()
{
    const int W = width();
    const int H = height();
    if (W <= 0 || H <= 0)
        return;
    const int contentHeight = At(kContentHeight);
    int areaH = H;
    const bool bar = H <= contentHeight;
    if (bar) {
        const int barW = VScroll1->sizeHint().width();
        VScroll1->setGeometry(W - barW, 0, barW, H);
        // With a content height of 434 and H of 300 the range is 0 to 134, so the largest value
        // brings the bottom of LinkView to the bottom of the widget.
        VScroll1->setMaximum(contentHeight - H);
        VScroll1->setPageStep(int(std::lround(H * 0.9)));
        // A new layout returns to the top, in step with LinkView being put at y = 0 below.
        VScroll1->setValue(0);
        VScroll1->show();
        areaH = contentHeight;
    } else {
        VScroll1->setValue(0);
        VScroll1->hide();
    }
    const int viewW = W - (bar ? VScroll1->width() : 0);
    LinkView->setGeometry(0, 0, viewW, areaH);
    fraSettings->setGeometry(At(50), At(100), viewW - At(100), areaH - At(100));
}
