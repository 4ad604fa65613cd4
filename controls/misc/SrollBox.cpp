/*
 * Scrolls one document widget by turning scroll bar values into its position. The constructor
 * makes the bars and the corner square; showEvent sizes the bars, finds the document and watches
 * its keys; layoutBox then decides which bars show, fits the document's width and sets the maxima.
 * From there the bar values are in charge: keys and a double click on the corner only change a
 * value, and valueChanged leads to moveDocument. Values and inner sizes are twips while widget
 * geometry is pixels, so lengths are converted between the two.
 */
#include "controls/misc/SrollBox.h"

#include <QKeyEvent>
#include <limits>

namespace {
// Bar maxima must fit 16 bits; callers keep the maximum they have when a value does not. In twips
// the limit comes early: 2184 pixels are 32760 and pass, 2185 pixels are 32775 and do not.
bool fits16(int64_t v)
{
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}
} // namespace

SrollBox::SrollBox(QWidget* parent) : QFrame(parent)
{
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_corner = new QWidget(this);
    m_corner->setAutoFillBackground(true);
    m_corner->setBackgroundRole(QPalette::Button);
    m_corner->installEventFilter(this);
    // Focus never stays on the bars or the corner: it belongs to the document.
    for (QWidget* w : {static_cast<QWidget*>(m_vbar), static_cast<QWidget*>(m_hbar), m_corner}) {
        w->setFocusPolicy(Qt::NoFocus);
        w->hide();
    }
    connect(m_vbar, &QScrollBar::valueChanged, this, [this] { moveDocument(); });
    connect(m_hbar, &QScrollBar::valueChanged, this, [this] { moveDocument(); });
    // Comes last because it lays the box out, which needs both bars and the corner.
    setBorderStyle(Border3D_zqk);
}

QRect SrollBox::innerTwips() const
{
    const QRect c = contentsRect();
    return {ctl::PixelsToTwips(c.x()), ctl::PixelsToTwips(c.y()), ctl::PixelsToTwips(c.width()),
            ctl::PixelsToTwips(c.height())};
}

void SrollBox::setBorderStyle(BBBorderStyle_zqk e)
{
    m_borderStyle = e;
    // The frame must change before the layout, because its width alters contentsRect, the source
    // of all inner measures.
    applyBorder();
    layoutBox();
    update();
    emit propertyChanged(QStringLiteral("BorderStyle"));
}

void SrollBox::applyBorder()
{
    switch (m_borderStyle) {
    case Border3D_zqk: // a single border inside a sunken client edge
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
        break;
    case Border3DThin_zqk: // a thin static edge
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
        break;
    default: setFrameStyle(QFrame::NoFrame); break;
    }
}

void SrollBox::setKeyboardScrolling(bool b)
{
    m_keyboardScrolling = b;
    emit propertyChanged(QStringLiteral("KeyboardScrolling"));
}

void SrollBox::setScrollBarSize(int32_t twips)
{
    m_scrollBarSize = twips;
    emit propertyChanged(QStringLiteral("ScrollBarSize"));
}

// The new mode is only stored here; the next layoutBox call acts on it.
void SrollBox::setScrollBarVert(eScrollBarConstants_zqk e)
{
    m_vertMode = e;
    emit propertyChanged(QStringLiteral("ScrollBarVert"));
}

void SrollBox::setScrollBarHoriz(eScrollBarConstants_zqk e)
{
    m_horizMode = e;
    emit propertyChanged(QStringLiteral("ScrollBarHoriz"));
}

void SrollBox::showEvent(QShowEvent* e)
{
    QFrame::showEvent(e);
    const QRect inner = innerTwips();
    const int step = int(ctl::TextHeight(font()));
    // The thickness goes on the bars before the layout, which reads it back from their sizes. The
    // default of 255 twips makes 17 pixels.
    const int barPx = ctl::TwipsToPixelsRounded(m_scrollBarSize);
    m_hbar->resize(m_hbar->width(), barPx);
    m_vbar->resize(barPx, m_vbar->height());
    // This range is provisional: once there is a document, layoutBox sets the maximum. A step is
    // one line of text, a page the visible length.
    m_hbar->setRange(0, fits16(inner.width()) ? inner.width() : m_hbar->maximum());
    m_hbar->setSingleStep(step);
    m_hbar->setPageStep(inner.width());
    m_hbar->hide();
    m_vbar->setRange(0, fits16(inner.height()) ? inner.height() : m_vbar->maximum());
    m_vbar->setSingleStep(step);
    m_vbar->setPageStep(inner.height());
    m_vbar->hide();

    // The document is the first widget placed in the box.
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == m_vbar || w == m_hbar || w == m_corner)
            continue;
        // Showing the box again with the same document skips this set-up. mpicDoc is a QPointer,
        // so it is null if the former document was destroyed.
        if (mpicDoc != w) {
            if (mpicDoc)
                mpicDoc->removeEventFilter(this);
            mpicDoc = w;
            if (auto* f = qobject_cast<QFrame*>(w))
                f->setFrameShape(QFrame::NoFrame);
            QPalette pal = palette();
            pal.setColor(QPalette::Window, w->palette().color(w->backgroundRole()));
            setPalette(pal);
            setAutoFillBackground(true);
            w->installEventFilter(this);
        }
        layoutBox();
        break;
    }
}

void SrollBox::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    layoutBox();
}

// Settles the vertical bar first, from the document's height against the full inner height; the
// width that bar takes then counts in the choice of the horizontal one. In automatic mode with
// 3000 twips inside, a vertical bar of 255 leaves 2745, so a document 2800 wide gets a horizontal
// bar too.
void SrollBox::layoutBox()
{
    if (!m_vbar)
        return;
    const QRect inner = innerTwips();
    int32_t vsb = 0, hsb = 0;
    if (mpicDoc) {
        const int32_t docH = ctl::Height(*mpicDoc);
        const int32_t docW0 = ctl::Width(*mpicDoc);
        bool showV = false;
        if (m_vertMode == lcAuto_sbc)
            showV = docH > inner.height();
        else if (m_vertMode == lcTrue_sbc)
            showV = true;
        m_vbar->setVisible(showV);
        if (showV)
            vsb = ctl::Width(*m_vbar);

        // Without a horizontal bar the document is resized to the width left over; with one it
        // keeps its own width.
        int32_t docW = inner.width() - vsb;
        bool showH = false;
        if (m_horizMode == lcAuto_sbc) {
            showH = inner.width() - vsb < docW0;
            docW = showH ? docW0 : inner.width() - vsb;
        } else if (m_horizMode == lcTrue_sbc) {
            showH = true;
            docW = docW0;
        }
        m_hbar->setVisible(showH);
        if (showH)
            hsb = ctl::Height(*m_hbar);

        mpicDoc->resize(ctl::TwipsToPixelsRounded(docW), mpicDoc->height());
        // The far end must clear the other bar: a document 6000 high in a height of 3000, with a
        // horizontal bar of 255, scrolls to 3255. A negative result means the document is shorter
        // than the view, and half its length is used instead, such as 500 for 1000.
        const int64_t vmax = int64_t(docH) - inner.height() + hsb;
        const int64_t hmax = int64_t(docW) - inner.width() + vsb;
        const int64_t vm = vmax >= 0 ? vmax : docH / 2;
        const int64_t hm = hmax >= 0 ? hmax : docW / 2;
        if (fits16(vm))
            m_vbar->setMaximum(int(vm));
        if (fits16(hm))
            m_hbar->setMaximum(int(hm));
        // Needed even if no value changed, since a bar that has come or gone alters the offset.
        moveDocument();
    }
    const int px = ctl::TwipsToPixelsRounded(inner.x()), py = ctl::TwipsToPixelsRounded(inner.y());
    const int pw = ctl::TwipsToPixelsRounded(inner.width()), ph = ctl::TwipsToPixelsRounded(inner.height());
    const int vsbPx = ctl::TwipsToPixelsRounded(vsb), hsbPx = ctl::TwipsToPixelsRounded(hsb);
    // Each bar is shortened by the other's thickness and raised, since the document can reach
    // under both.
    m_vbar->setGeometry(px + pw - m_vbar->width(), py, m_vbar->width(), std::max(0, ph - hsbPx));
    m_vbar->raise();
    m_hbar->setGeometry(px, py + ph - m_hbar->height(), std::max(0, pw - vsbPx), m_hbar->height());
    m_hbar->raise();
    if (vsb > 0 && hsb > 0) {
        m_corner->setGeometry(m_vbar->x(), m_hbar->y(), vsbPx, hsbPx);
        m_corner->show();
        m_corner->raise();
    } else {
        // The square would otherwise stay over the document once a bar is gone.
        m_corner->hide();
    }
}

// A hidden bar counts as zero although it keeps its value, so a document that needs no bar returns
// to the contents corner. A value of 300 twips moves the document 20 pixels.
void SrollBox::moveDocument()
{
    if (!mpicDoc)
        return;
    const QRect c = contentsRect();
    const int left = m_hbar->isVisibleTo(this) ? m_hbar->value() : 0;
    const int top = m_vbar->isVisibleTo(this) ? m_vbar->value() : 0;
    mpicDoc->move(c.x() - ctl::TwipsToPixelsRounded(left), c.y() - ctl::TwipsToPixelsRounded(top));
}

void SrollBox::scrollTo(QScrollBar* bar, int value)
{
    bar->setValue(value);
}

// Returning true keeps the event from the watched widget. A scroll key is therefore taken from the
// document only while the matching bar shows; otherwise the document gets it.
bool SrollBox::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_corner && e->type() == QEvent::MouseButtonDblClick) {
        if (m_vbar->isVisibleTo(this))
            m_vbar->setValue(m_vbar->minimum());
        if (m_hbar->isVisibleTo(this))
            m_hbar->setValue(m_hbar->minimum());
        return true;
    }
    if (watched == mpicDoc && e->type() == QEvent::KeyPress && m_keyboardScrolling) {
        const auto* k = static_cast<QKeyEvent*>(e);
        QScrollBar* v = m_vbar->isVisibleTo(this) ? m_vbar : nullptr;
        QScrollBar* h = m_hbar->isVisibleTo(this) ? m_hbar : nullptr;
        const int m = innerTwips().height();
        // Stops at the ends: from 100, a step of -195 would give -95, so the value becomes the
        // minimum, 0.
        const auto stepBy = [](QScrollBar* bar, int delta) {
            const int to = bar->value() + delta;
            bar->setValue(delta < 0 ? (to > bar->minimum() ? to : bar->minimum())
                                    : (to < bar->maximum() ? to : bar->maximum()));
        };
        switch (k->key()) {
        case Qt::Key_Home:
            if (v)
                scrollTo(v, v->minimum());
            return bool(v);
        case Qt::Key_End:
            if (v)
                scrollTo(v, v->maximum());
            return bool(v);
        case Qt::Key_PageUp:
            if (v)
                stepBy(v, -m);
            return bool(v);
        case Qt::Key_PageDown:
            if (v)
                stepBy(v, m);
            return bool(v);
        case Qt::Key_Up:
            if (v)
                stepBy(v, -v->singleStep());
            return bool(v);
        case Qt::Key_Down:
            if (v)
                stepBy(v, v->singleStep());
            return bool(v);
        case Qt::Key_Left:
            if (h)
                stepBy(h, -h->singleStep());
            return bool(h);
        case Qt::Key_Right:
            if (h)
                stepBy(h, h->singleStep());
            return bool(h);
        default: break;
        }
    }
    return QFrame::eventFilter(watched, e);
}

void SrollBox::readProperties(const ctl::PropertyBag& bag)
{
    using ctl::ReadProperty;
    // The border goes through its setter, which notifies and lays out; the other properties are
    // stored without notice for later use.
    setBorderStyle(BBBorderStyle_zqk(ReadProperty<int32_t>(bag, QStringLiteral("BorderStyle"), Border3D_zqk)));
    m_keyboardScrolling = ReadProperty<bool>(bag, QStringLiteral("KeyboardScrolling"), true);
    m_scrollBarSize = ReadProperty<int32_t>(bag, QStringLiteral("ScrollBarSize"), 255);
    m_vertMode = eScrollBarConstants_zqk(ReadProperty<int32_t>(bag, QStringLiteral("ScrollBarVert"), lcAuto_sbc));
    m_horizMode = eScrollBarConstants_zqk(ReadProperty<int32_t>(bag, QStringLiteral("ScrollBarHoriz"), lcAuto_sbc));
}

void SrollBox::writeProperties(ctl::PropertyBag& bag) const
{
    using ctl::WriteProperty;
    WriteProperty<int32_t>(bag, QStringLiteral("BorderStyle"), m_borderStyle, Border3D_zqk);
    WriteProperty<bool>(bag, QStringLiteral("KeyboardScrolling"), m_keyboardScrolling, true);
    WriteProperty<int32_t>(bag, QStringLiteral("ScrollBarSize"), m_scrollBarSize, 255);
    WriteProperty<int32_t>(bag, QStringLiteral("ScrollBarVert"), m_vertMode, lcAuto_sbc);
    WriteProperty<int32_t>(bag, QStringLiteral("ScrollBarHoriz"), m_horizMode, lcAuto_sbc);
}
