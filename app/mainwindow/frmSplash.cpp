/*
 * Shows a small frameless window while the main window loads, then hands the screen over to it.
 * Load() puts the splash up, runs the client's Form_Load within the same call and only then starts
 * a repeating timer. Progress texts arrive through ShowProgressCallBack. Each tick compares the
 * clock with the start time, and once the time-out has passed the splash hides, shows the client
 * and deletes itself. The client has to be set before Load(), which otherwise shows the splash
 * with nothing to load.
 */
#include "app/mainwindow/frmSplash.h"

#include "app/mainwindow/frmSlideShow.h"
#include "platform/core/UiServices.h"

#include "TessalyVersion.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

QIcon TessalyIcon()
{
    // The desktop entry's icon where the icon theme has it (an installed program),
    // else a drawing of our own.
    const QString entry = QStringLiteral("org.tessaly.Tessaly");
    if (QIcon::hasThemeIcon(entry))
        return QIcon::fromTheme(entry);
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 110, 170));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 60, 60, 10, 10);
    // Three small photos, one behind the other.
    const QColor photos[] = {QColor(250, 210, 90), QColor(140, 200, 120), QColor(245, 245, 245)};
    // Each photo is shifted by 8 pixels, so the corners fall at 12, 20 and 28; the last one ends
    // at 56 by 50, still within the rounded tile.
    for (int i = 0; i < 3; ++i) {
        p.setBrush(photos[i]);
        p.drawRect(12 + i * 8, 12 + i * 8, 28, 22);
    }
    return QIcon(pm);
}

// A clock passed in is not owned and must outlive the splash; without one the member clock is
// used.
frmSplash::frmSplash(const abiClock* clock, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_clock(clock ? clock : &m_ownClock)
{
    setObjectName(QStringLiteral("frmSplash"));
    // A one-pixel frame round the icon, the title with its shadow and the version, and
    // the loading progress below; the window takes the size its text needs.
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    picIcon = new QLabel(border);
    picIcon->setPixmap(TessalyIcon().pixmap(40, 40));
    picIcon->setFixedSize(40, 40);
    QFont big = font();
    big.setPointSizeF(font().pointSizeF() * 2);
    big.setBold(true);
    auto* title = new QWidget(border);
    for (int i = 0; i < 2; ++i) {
        lblTitle[i] = new QLabel(title);
        lblTitle[i]->setFont(big);
    }
    // The shadow (index 0) two pixels right of and below the title in front (index 1).
    lblTitle[0]->setStyleSheet(QStringLiteral("color: #a0a0a0"));
    lblTitle[0]->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblVersion = new QLabel(border);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblAppLoadProgress = new QLabel(border);
    lblAppLoadProgress->setMinimumWidth(fontMetrics().averageCharWidth() * 32);
    auto* grid = new QGridLayout(border);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(0);
    grid->addWidget(picIcon, 0, 0, 2, 1, Qt::AlignVCenter);
    grid->addWidget(title, 0, 1);
    grid->addWidget(lblVersion, 0, 2);
    grid->addWidget(lblAppLoadProgress, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(border);
    // Ties the window to its layout's size hint, so the user cannot resize it and a longer
    // progress text widens it.
    frame->setSizeConstraint(QLayout::SetFixedSize);
    Timer1.setInterval(25);
    connect(&Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
}

QString frmSplash::VersionText()
{
    return QStringLiteral("v") + QString::number(tessalyversion::kMajor) + QLatin1Char('.') +
           QString::number(tessalyversion::kMinor) + QLatin1Char('.') + QString::number(tessalyversion::kPatch);
}

// The start time is taken before the client loads, so loading counts towards the time-out: with 2
// seconds and a load of 1.5 the splash stays about half a second more, and after a load of 3 it
// closes at the first tick.
void frmSplash::Load()
{
    lblVersion->setText(VersionText());
    lblAppLoadProgress->clear();
    m_start = m_clock->Seconds();
    lblTitle[1]->raise();
    for (QLabel* l : lblTitle)
        l->setText(AppTitle());
    const QSize need = lblTitle[1]->sizeHint();
    lblTitle[1]->setGeometry(0, 0, need.width(), need.height());
    lblTitle[0]->setGeometry(2, 2, need.width(), need.height());
    // The title labels are placed by hand, without a layout, so their parent must be told its
    // size: a text of 200 by 40 needs 202 by 42 with the shadow's offset.
    lblTitle[1]->parentWidget()->setMinimumSize(need + QSize(2, 2));
    show();
    // Paints at once, because Form_Load below runs before control returns to the event loop.
    repaint();
    if (m_client) {
        m_client->setSplash(this);
        m_client->Form_Load();
    }
    m_clientLoaded = true;
    Timer1.start();
}

// setText alone only schedules a paint, which a busy load would hold up, hence the direct repaint.
// The events let through afterwards can run other code before the caller goes on.
void frmSplash::ShowProgressCallBack(const QString& sText)
{
    lblAppLoadProgress->setText(sText);
    lblAppLoadProgress->repaint();
    Ui().DoEvents();
}

void frmSplash::Timer1_Timer()
{
    const double elapsed = m_clock->Seconds() - m_start;
    // An elapsed time equal to the time-out still waits; with a time-out of 0 the first tick at
    // which the clock has moved closes the splash.
    if (elapsed <= double(m_timeOut))
        return;
    Timer1.stop();
    UnloadSplash();
}

void frmSplash::UnloadSplash()
{
    // Until Form_Load has returned, the client must not be shown.
    if (!m_clientLoaded)
        return;
    Timer1.stop();
    hide();
    if (m_client)
        m_client->show();
    // Deletion is deferred because this runs inside the timeout signal of Timer1, a member of this
    // object.
    deleteLater();
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    // F1 is swallowed here, and its release below; other keys get the default handling.
    if (event->key() == Qt::Key_F1)
        return event->accept();
    QWidget::keyPressEvent(event);
}

void frmSplash::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        return event->accept();
    QWidget::keyReleaseEvent(event);
}
