#pragma once
// The window shown while the main window loads: the program title, the version and
// one line of load progress. It loads its client window, stays up at least
// TimeOutInterval seconds from the start of its load, then closes and shows it.
#include "app/mainwindow/clsOpenProject.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class frmSlideShow;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(const abiClock* clock = nullptr, QWidget* parent = nullptr);

    void setClientForm(frmSlideShow* form) { m_client = form; }
    float TimeOutInterval() const { return m_timeOut; }
    void setTimeOutInterval(float seconds) { m_timeOut = seconds; }
    // Shows the splash, loads the client window and starts the close timer.
    void Load();
    void ShowProgressCallBack(const QString& sText);
    bool ClientLoaded() const { return m_clientLoaded; }
    // One tick of the close timer.
    void Timer1_Timer();
    static QString VersionText();

    QLabel* lblTitle[2] = {nullptr, nullptr};
    QLabel* lblVersion = nullptr;
    QLabel* lblAppLoadProgress = nullptr;
    QLabel* picIcon = nullptr;
    QTimer Timer1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void UnloadSplash();

    MonotonicClock m_ownClock;
    const abiClock* m_clock;
    QPointer<frmSlideShow> m_client;
    float m_timeOut = 2;
    double m_start = 0;
    bool m_clientLoaded = false;
};

// The program's icon: its desktop entry's from the icon theme, else drawn by the program itself.
class QIcon;
QIcon TessalyIcon();
