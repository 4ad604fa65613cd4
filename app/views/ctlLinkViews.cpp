#include "app/views/ctlLinkViews.h"

#include "platform/widgets/ControlSupport.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

namespace {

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
    QFont heading(QStringLiteral("Liberation Sans"));
    heading.setPointSizeF(9.75);
    heading.setBold(true);
    Label6 = new QLabel(QStringLiteral("Output Formats:"), fraSettings);
    Label1 = new QLabel(QStringLiteral("Created Images:"), fraSettings);
    for (auto* l : {Label6, Label1}) {
        l->setFont(heading);
        l->adjustSize();
    }
    ctl::Move(*Label6, 60, 30);
    ctl::Move(*Label1, 60, 2370);
    QFont linkFont(QStringLiteral("Liberation Sans"));
    linkFont.setPointSizeF(8.25);
    for (int32_t i = 1; i <= 10; ++i) {
        imgBullets[i] = new QLabel(fraSettings);
        imgBullets[i]->setPixmap(bullet(true));
        imgBullets[i]->setAlignment(Qt::AlignCenter);
        ctl::Move(*imgBullets[i], 0, kBulletTops[i], 240, 240);
        imgBullets[i]->installEventFilter(this);
        Links[i] = new QLabel(Title(i), fraSettings);
        Links[i]->setObjectName(QStringLiteral("Links_%1").arg(i));
        Links[i]->setFont(linkFont);
        Links[i]->setAutoFillBackground(true);
        Links[i]->adjustSize();
        Links[i]->installEventFilter(this);
        m_enabled[i] = true;
    }
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setFocusPolicy(Qt::NoFocus);
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) { LinkView->move(LinkView->x(), -v); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { HoverAt(QCursor::pos()); });

    SelectLink(1);
    setHasFocus(false);
    for (int32_t i = 1; i <= 10; ++i) {
        const int32_t top = ctl::Top(*imgBullets[i]) + (ctl::Height(*imgBullets[i]) - ctl::Height(*Links[i])) / 2;
        ctl::Move(*Links[i], ctl::Left(*imgBullets[i]) + ctl::Width(*imgBullets[i]), top);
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

bool ctlLinkViews::SelectLink(int32_t ViewIndex)
{
    bool bCancel = false;
    emit BeforeSelection(m_selected, bCancel);
    if (bCancel)
        return false;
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

void ctlLinkViews::setSelected(int32_t ViewIndex)
{
    SelectLink(ViewIndex);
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
    Links[ViewIndex]->setText(Title(ViewIndex) + (bDirty ? QStringLiteral("*") : QString()));
    Links[ViewIndex]->adjustSize();
}

bool ctlLinkViews::IsDirty(int32_t ViewIndex) const
{
    return ViewIndex >= 1 && ViewIndex <= 10 && Links[ViewIndex]->text().contains(QLatin1Char('*'));
}

void ctlLinkViews::HoverAt(const QPoint& globalPos)
{
    for (int32_t i = 1; i <= 10; ++i) {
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
                if (SelectLink(i)) {
                    int32_t idx = i;
                    emit LinkSelected(idx);
                }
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
    const int32_t W = ctl::Width(*this);
    const int32_t H = ctl::Height(*this);
    if (W <= 0 || H <= 0)
        return;
    int32_t areaH = H;
    const bool bar = H <= kContentHeight;
    if (bar) {
        const int32_t barW = ctl::Width(*VScroll1);
        ctl::Move(*VScroll1, W - barW, 0, barW, H);
        VScroll1->setMaximum(int(std::lround(double(kContentHeight - H) / ctl::kTwipsPerPixel)));
        VScroll1->setPageStep(int(std::lround(H * 0.9 / ctl::kTwipsPerPixel)));
        VScroll1->setValue(0);
        VScroll1->show();
        areaH = kContentHeight;
    } else {
        VScroll1->setValue(0);
        VScroll1->hide();
    }
    ctl::Move(*LinkView, 0, 0, W, areaH);
    ctl::Move(*fraSettings, 50, 100, W - 100 - (bar ? ctl::Width(*VScroll1) : 0), areaH - 100);
}
