#pragma once
// The disc writer's about box: its title with a shadow, the version, the legal
// notice, OK and the desktop's system-information program.
#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QPushButton;

class frmOmbrellAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmOmbrellAbout(QWidget* parent = nullptr);

    // lblTitle[0] is the shadow, 25 twips right of and below lblTitle[1].
    std::array<QLabel*, 2> lblTitle{};
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblMaker = nullptr;
    QFrame* shpBorder = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
