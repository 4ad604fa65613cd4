#include "app/mainwindow/frmSplash.h"

#include "app/mainwindow/frmSlideShow.h"
#include "platform/core/UiServices.h"

#include "TessalyVersion.h"

#include <QCoreApplication>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

QIcon TessalyIcon()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 110, 170));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 60, 60, 10, 10);
    // Three small photos, one behind the other.
    const QColor photos[] = {QColor(250, 210, 90), QColor(140, 200, 120), QColor(245, 245, 245)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(photos[i]);
        p.drawRect(12 + i * 8, 12 + i * 8, 28, 22);
    }
    return QIcon(pm);
}

frmSplash::frmSplash(const abiClock* clock, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_clock(clock ? clock : &m_ownClock)
{
    setObjectName(QStringLiteral("frmSplash"));
    // 3930 x 915 twips inside a one-pixel frame.
    setFixedSize(262 + 2, 61 + 2);
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setGeometry(0, 0, width(), height());
    picIcon = new QLabel(this);
    picIcon->setPixmap(TessalyIcon().pixmap(40, 40));
    picIcon->setGeometry(8, 10, 40, 40);
    QFont big = font();
    big.setPointSize(18);
    big.setBold(true);
    for (int i = 0; i < 2; ++i) {
        lblTitle[i] = new QLabel(this);
        lblTitle[i]->setFont(big);
    }
    // The shadow (index 0) 30 twips right and down of the title in front (index 1).
    lblTitle[1]->setGeometry(54, 4, 151, 38);
    lblTitle[0]->setGeometry(56, 6, 151, 38);
    lblTitle[0]->setStyleSheet(QStringLiteral("color: #a0a0a0"));
    lblVersion = new QLabel(this);
    lblVersion->setGeometry(200, 12, 60, 20);
    lblAppLoadProgress = new QLabel(this);
    lblAppLoadProgress->setGeometry(56, 42, 204, 18);
    Timer1.setInterval(25);
    connect(&Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
}

QString frmSplash::VersionText()
{
    return QStringLiteral("v") + QString::number(tessalyversion::kMajor) + QLatin1Char('.') +
           QString::number(tessalyversion::kMinor) + QLatin1Char('.') + QString::number(tessalyversion::kPatch);
}

void frmSplash::Load()
{
    lblVersion->setText(VersionText());
    lblAppLoadProgress->clear();
    m_start = m_clock->Seconds();
    lblTitle[1]->raise();
    for (QLabel* l : lblTitle)
        l->setText(AppTitle());
    show();
    repaint();
    if (m_client) {
        m_client->setSplash(this);
        m_client->Form_Load();
    }
    m_clientLoaded = true;
    Timer1.start();
}

void frmSplash::ShowProgressCallBack(const QString& sText)
{
    lblAppLoadProgress->setText(sText);
    lblAppLoadProgress->repaint();
    Ui().DoEvents();
}

void frmSplash::Timer1_Timer()
{
    const double elapsed = m_clock->Seconds() - m_start;
    if (elapsed <= double(m_timeOut))
        return;
    Timer1.stop();
    UnloadSplash();
}

void frmSplash::UnloadSplash()
{
    if (!m_clientLoaded)
        return;
    Timer1.stop();
    hide();
    if (m_client)
        m_client->show();
    deleteLater();
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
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
