#pragma once
// The about box: the program's title, version and copyright, the address of the
// local help index (a click opens it), and buttons for the support and attribution
// help topics and the desktop's system-information program.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // The program's help file ("Tessaly.chm" beside the program unless set).
    void setHelpFile(const QString& sHelpFile);

    // Shared with the disc writer's about box.
    static void StartSysInfo();
    static bool GetKeyValue(int32_t KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);

    QLabel* picIcon = nullptr;
    std::array<QLabel*, 2> lblTitle{};
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblWebSiteUrl = nullptr;
    QFrame* Shape2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdContactInfo = nullptr;
    QPushButton* cmdAttributions = nullptr;
    QPushButton* cmdSysInfo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Grows the controls to their texts at the font and the box around them.
    void FitToTexts();
    void SetLinkBold(bool bBold);
    void OpenHelpIndex();

    QString msHelpFile;
};
