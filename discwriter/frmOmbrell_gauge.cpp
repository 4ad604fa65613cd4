// The capacity gauge of frmOmbrell (how much of the disc the project fills) and
// the drawn Update button under it.
#include "discwriter/frmOmbrell.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Rounding.h"
#include "platform/core/Twips.h"
#include "platform/core/UiServices.h"
#include "tools/clsUtilityTool.h"
#include "tools/modFormat.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <qdrawutil.h>

#include <cmath>

namespace {

// The gauge's layout inside picGauge, in twips.
constexpr int kLabelRowTwips = 480;
constexpr int kFrameHeightTwips = 300;
constexpr int kLowLabelWidthTwips = 600;
constexpr int kCapacityWidthTwips = 2400;
// The size of the drawn shape alone; LayoutUpdateButton adds 15 twips each way for the widget
// round it.
constexpr int kShapeWidthTwips = 720;
constexpr int kShapeHeightTwips = 255;

int Px(double twips)
{
    return platform::TwipsToPixelsRounded(twips);
}
// The inverse of Px, but unrounded, so positions can be worked out in twips and rounded once at
// the end.
double Tw(double pixels)
{
    return pixels * platform::kTwipsPerPixel;
}

// The number rounded half to even to the decimals, as plain text without trailing zeros.
QString PlainDecimal(double value, int decimals)
{
    const double p = std::pow(10.0, decimals);
    const double rounded = platform::BankersRound(value * p) / p;
    QString text = QString::number(rounded, 'f', decimals);
    // The test for a point protects whole numbers: "1.50" becomes "1.5" and "2.00" becomes "2",
    // but "100" without decimals must not shrink to "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

clsCapacityFrame::clsCapacityFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shpProgressFrame"));
}

void clsCapacityFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QColor(0, 0, 0));
    // A one-pixel pen draws drawRect one pixel wider and higher than the rectangle, so without the
    // adjustment the right and bottom lines would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

clsUpdateButton::clsUpdateButton(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picUpdateButton"));
    shpUpdateButton = new QWidget(this);
    shpUpdateButton->setObjectName(QStringLiteral("shpUpdateButton"));
    // This child paints nothing itself; its geometry tells paintEvent where to draw and the hover
    // timer where to look. Clicks pass through it to the button.
    shpUpdateButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setPointSize(7);
    f.setBold(false);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
}

void clsUpdateButton::paintEvent(QPaintEvent*)
{
    ++m_paints;
    QPainter p(this);
    const QRect shape = shpUpdateButton->geometry();
    const int one = Px(15);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::NoBrush);
    // Shifted up and left by the 15 twips LayoutUpdateButton leaves before the shape, so the
    // outline starts at the widget's corner.
    p.drawRect(QRect(shape.left() - one, shape.top() - one, shape.width(), shape.height()).adjusted(0, 0, -1, -1));
    if (m_lit) {
        // The order matters: the panel's edges go over the white fill, and the text is drawn last
        // so that neither covers it.
        p.fillRect(QRect(shape.left(), shape.top(), shape.width() - Px(30), shape.height() - Px(30)), Qt::white);
        qDrawWinPanel(&p, shape.adjusted(0, 0, -one, -one), palette(), false);
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(shape, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral("Update"));
}

void clsUpdateButton::mouseReleaseEvent(QMouseEvent* e)
{
    // Qt sends the release here even when the pointer has left the widget, so the position is
    // checked: dragging off before letting go cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
    QWidget::mouseReleaseEvent(e);
}

// Creates the gauge's widgets but does not finish their layout: LayoutUpdateButton places the
// button, and DrawCapacityGauge with bReset gives the bar and the full-disc message their
// geometry. Both have to run before the gauge is of use.
void frmOmbrell::BuildGauge(QWidget* parent)
{
    picGauge = new QWidget(parent);
    picGauge->setObjectName(QStringLiteral("picGauge"));
    // A fixed minimum width is preferred, as the parent's current width may not be its final one
    // before the window is laid out.
    const int width = parent->minimumWidth() > 0 ? parent->minimumWidth() : parent->width();
    // The label row holds two lines of the media status at the window's font.
    const int labelRow = std::max(Px(kLabelRowTwips), 2 * QFontMetrics(parent->font()).lineSpacing() + 4);
    // Below the label row come the frame, a gap of 60, the button's shape and its 15: 300 + 60 +
    // 255 + 15 = 630 twips. LayoutUpdateButton uses the same 60 and 15, so change them together.
    const int height = labelRow + Px(kFrameHeightTwips + 60 + kShapeHeightTwips + 15);
    picGauge->setFixedSize(width, height);

    lblMediaGaugeLowValue = new QLabel(QStringLiteral("0MB"), picGauge);
    lblMediaGaugeLowValue->setObjectName(QStringLiteral("lblMediaGaugeLowValue"));
    int lowWidth = Px(kLowLabelWidthTwips);
    // Sized for the widest of the three units, so the label need not grow when FormatCapacity
    // changes its text.
    for (const char* low : {"0MB", "0GB", "0TB"})
        lowWidth = std::max(lowWidth, QFontMetrics(parent->font()).horizontalAdvance(QLatin1String(low)) + 2);
    lblMediaGaugeLowValue->setGeometry(0, 0, lowWidth, labelRow);
    lblMediaGaugeLowValue->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lblDiscCapacity = new QLabel(QStringLiteral("0MB"), picGauge);
    lblDiscCapacity->setObjectName(QStringLiteral("lblDiscCapacity"));
    lblDiscCapacity->setGeometry(width - Px(kCapacityWidthTwips), 0, Px(kCapacityWidthTwips), labelRow);
    lblDiscCapacity->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    lblMediaStatus = new QLabel(picGauge);
    lblMediaStatus->setObjectName(QStringLiteral("lblMediaStatus"));
    lblMediaStatus->setWordWrap(true);
    lblMediaStatus->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    lblMediaStatus->setGeometry(lblMediaGaugeLowValue->geometry().right() + 1, 0, 10, labelRow);

    shpProgressFrame = new clsCapacityFrame(picGauge);
    // A drawn outline the bar fills: the mouse goes to the gauge under it.
    shpProgressFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    shpProgressFrame->setGeometry(0, labelRow, width, Px(kFrameHeightTwips));
    // Created after the frame, so it is stacked above it; its size stays unset until the first
    // reset.
    shpProgressBar = new QWidget(picGauge);
    shpProgressBar->setObjectName(QStringLiteral("shpProgressBar"));
    shpProgressBar->setAutoFillBackground(true);
    shpProgressBar->setVisible(false);
    lblDiscFullMsg = new QLabel(QStringLiteral("Use higher capacity disc or reduce project size."), picGauge);
    lblDiscFullMsg->setObjectName(QStringLiteral("lblDiscFullMsg"));
    lblDiscFullMsg->setAlignment(Qt::AlignCenter);
    lblDiscFullMsg->setAttribute(Qt::WA_TranslucentBackground);
    lblDiscFullMsg->setVisible(false);

    picUpdateButton = new clsUpdateButton(picGauge);
    shpUpdateButton = picUpdateButton->shpUpdateButton;
    shpUpdateButton->setGeometry(0, 0, Px(kShapeWidthTwips), Px(kShapeHeightTwips));
}

// Only ever widens; a smaller or equal width changes nothing.
void frmOmbrell::WidenGauge(int width)
{
    if (width <= picGauge->width())
        return;
    const int more = width - picGauge->width();
    picGauge->setFixedWidth(width);
    shpProgressFrame->resize(width, shpProgressFrame->height());
    // Moved by the added width, so its right edge stays at the gauge's. PlaceMediaStatus keeps
    // that edge as its anchor and must therefore run after this.
    lblDiscCapacity->move(lblDiscCapacity->x() + more, lblDiscCapacity->y());
    LayoutUpdateButton();
    PlaceMediaStatus();
}

// Puts the button under the frame, flush with its right edge. The shape's size is read first and
// set again at the end, so repeated calls do not make it grow: a shape of 720 by 255 twips gives a
// widget of 735 by 270, and taking off 15 gives 720 by 255 again.
void frmOmbrell::LayoutUpdateButton()
{
    const QRect frame = shpProgressFrame->geometry();
    const double shapeW = Tw(shpUpdateButton->width());
    const double shapeH = Tw(shpUpdateButton->height());
    const double left = Tw(frame.x()) + Tw(frame.width()) - (shapeW + 15);
    const double top = Tw(frame.y()) + Tw(frame.height()) + 60;
    picUpdateButton->setGeometry(Px(left), Px(top), Px(shapeW + 15), Px(shapeH + 15));
    const double innerW = Tw(picUpdateButton->width());
    const double innerH = Tw(picUpdateButton->height());
    shpUpdateButton->setGeometry(Px(15), Px(15), Px(innerW - 15), Px(innerH - 15));
}

void frmOmbrell::tmrUpdateButton_Timer()
{
    // During a burn the window is disabled, and the button keeps its last look.
    if (!isEnabled())
        return;
    try {
        m.mbMouseOverUpdate = clsUtilityTool::instance().MouseOver(shpUpdateButton, picUpdateButton,
                                                                   platform::kTwipsPerPixel, platform::kTwipsPerPixel);
    } catch (const NumberedError&) {
        return;
    }
    // The timer polls the pointer, so the button is repainted only when the state has changed, not
    // on each tick.
    if (m.mbMouseOverUpdate != m.mbUpdateButtonHot) {
        m.mbUpdateButtonHot = m.mbMouseOverUpdate;
        picUpdateButton->setLit(m.mbMouseOverUpdate);
        picUpdateButton->repaint();
    }
}

void frmOmbrell::picUpdateButton_Click()
{
    // The recorder is dropped on return and only the writer is kept. This call may replace
    // m.mobjWriter, which is why BurnDisc works with its own copy of the pointer.
    RecorderPtr recorder;
    RefreshMediaStatus(recorder, m.mobjWriter, false, false);
}

QColor frmOmbrell::BarColor() const
{
    return shpProgressBar->palette().color(QPalette::Window);
}

QString frmOmbrell::FormatCapacity(double dMB, int16_t iDigits, bool bSetLowLabel)
{
    // At least 1, so that the digits - 1 decimals used for megabytes never become negative.
    const int digits = std::max<int>(1, iDigits);
    QString text;
    QString low;
    // The limits are exclusive: 1024 stays "1024MB", while 1536 with one digit becomes "1.5GB".
    // Megabytes get one decimal fewer than the larger units, so 700.4 with one digit reads
    // "700MB".
    if (dMB > 1024.0 * 1024.0) {
        text = PlainDecimal(dMB / (1024.0 * 1024.0), digits) + QStringLiteral("TB");
        low = QStringLiteral("0TB");
    } else if (dMB > 1024.0) {
        text = PlainDecimal(dMB / 1024.0, digits) + QStringLiteral("GB");
        low = QStringLiteral("0GB");
    } else {
        text = PlainDecimal(dMB, digits - 1) + QStringLiteral("MB");
        low = QStringLiteral("0MB");
    }
    if (bSetLowLabel)
        lblMediaGaugeLowValue->setText(low);
    return text;
}

void frmOmbrell::DrawCapacityGauge(double dProjectSizeMB, int32_t lFreeSectors, bool bReset)
{
    ++m_gaugeCalls;
    const QRect frame = shpProgressFrame->geometry();
    const auto setColour = [this](QRgb rgb) {
        QPalette pal = shpProgressBar->palette();
        pal.setColor(QPalette::Window, QColor(rgb));
        shpProgressBar->setPalette(pal);
    };
    if (bReset) {
        lblDiscCapacity->setText(QStringLiteral("0MB"));
        lblMediaGaugeLowValue->setText(QStringLiteral("0MB"));
        lblDiscFullMsg->setVisible(false);
        shpProgressBar->setVisible(false);
        setColour(kBarFits);
        // Sets the bar's position and height, inset by 30 twips on each side. The branches below
        // change only its width and reuse this height, so a reset has to come before the first
        // real drawing.
        shpProgressBar->setGeometry(frame.x() + Px(30), frame.y() + Px(30), 0, frame.height() - Px(60));
        const int h = lblDiscFullMsg->sizeHint().height();
        // The message is centred on the frame at its natural height, which may be more than the
        // frame's.
        lblDiscFullMsg->setGeometry(frame.x(), frame.y() + (frame.height() - h) / 2, frame.width(), h);
        PlaceMediaStatus();
        return;
    }
    // The factor is 1/512, for sectors of 2048 bytes: 358400 free sectors make 700 MB.
    // cmdBurn_Click compares the project's size with this stored figure.
    m.mdDiscCapacityMB = double(lFreeSectors) * 0.001953125;
    // No free space counts as 0 percent instead of dividing by zero, which hides the bar below.
    const double P = m.mdDiscCapacityMB > 0 ? dProjectSizeMB / m.mdDiscCapacityMB * 100.0 : 0.0;
    QString T;
    // Fewer decimals as the figure grows. The second test uses the rounded value, so 99.97 is
    // shown as "100%" and not as "100.0%".
    if (P < 10)
        T = FormatNumber(ARound(P, 2), QStringLiteral("##0.00")) + QLatin1Char('%');
    else if (ARound(P, 1) < 100)
        T = FormatNumber(ARound(P, 1), QStringLiteral("##0.0")) + QLatin1Char('%');
    else
        T = FormatNumber(ARound(P, 0), QStringLiteral("##0")) + QLatin1Char('%');
    lblDiscCapacity->setText(T + QStringLiteral(" of ") + FormatCapacity(m.mdDiscCapacityMB, 1));
    const int inner = frame.width() - Px(60);
    if (P <= 0) {
        lblDiscFullMsg->setVisible(false);
        shpProgressBar->setVisible(false);
        shpProgressBar->resize(Px(15), shpProgressBar->height());
    } else if (P <= 100) {
        // 25 percent of an inner width of 400 pixels gives a bar of 100.
        shpProgressBar->resize(int(std::lround(P / 100.0 * inner)), shpProgressBar->height());
        setColour(kBarFits);
        lblDiscFullMsg->setVisible(false);
        shpProgressBar->setVisible(true);
    } else {
        // The bar stops at the frame's inner width however large the project is; the colour and
        // the message, raised above the bar, show the excess.
        shpProgressBar->resize(inner, shpProgressBar->height());
        setColour(kBarFull);
        shpProgressBar->setVisible(true);
        lblDiscFullMsg->setVisible(true);
        lblDiscFullMsg->raise();
    }
    Ui().DoEvents();
    PlaceMediaStatus();
}

void frmOmbrell::PlaceMediaStatus()
{
    // Needs the capacity text already set, so each caller that changes that text or the gauge's
    // width calls this afterwards.
    const double wt = Tw(QFontMetricsF(lblDiscCapacity->font()).horizontalAdvance(lblDiscCapacity->text()));
    // The capacity label as wide as its text, at the gauge's right: the status lies beside it.
    const int capRight = lblDiscCapacity->geometry().right();
    // The right edge is kept and the left one moves with the text. The outer limit stops the label
    // at the gauge's left edge when the text is wider than the room.
    const int capWidth = std::min(capRight + 1, std::max(lblDiscCapacity->sizeHint().width(), Px(wt) + 1));
    lblDiscCapacity->setGeometry(capRight + 1 - capWidth, lblDiscCapacity->y(), capWidth, lblDiscCapacity->height());
    const QRect cap = lblDiscCapacity->geometry();
    const QRect low = lblMediaGaugeLowValue->geometry();
    // The room between the low label and the capacity text, less 30 twips on either side. With the
    // low label ending at 600, the right edge at 6000 and a text of 1500, it is 6000 - 600 - 1500
    // - 60 = 3840.
    const double w = std::floor((Tw(cap.x()) + Tw(cap.width())) - (Tw(low.x()) + Tw(low.width())) - wt - 60);
    const int statusLeft = low.x() + low.width() + Px(30);
    // A negative width becomes 0 when the labels meet, and the upper limit keeps the status from
    // running under the capacity label.
    lblMediaStatus->setGeometry(statusLeft, lblMediaStatus->y(),
                                std::clamp(Px(w), 0, std::max(0, cap.x() - statusLeft)), lblMediaStatus->height());
    lblMediaStatus->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
}
