#pragma once
// frmGoto: the small modal dialog "Goto Image" that asks for an image number from 1 to
// the number of images, so that the main window can jump to that image.
#include <QDialog>
#include <cstdint>

class QLineEdit;
class QPushButton;
class QStatusBar;

class frmGoto : public QDialog {
    Q_OBJECT
public:
    explicit frmGoto(QWidget* parent = nullptr);

    void setImageCount(int32_t l) { m_imageCount = l; }
    int32_t ImageNo() const { return m_imageNo; }
    bool Cancel() const { return mbCancel; }
    // Modal over owner; True when the user confirmed a number in range.
    bool ShowForm(QWidget* owner);
    // The loading steps: the box's limit and the status text.
    void LoadForm();
    // "Enter a number 1 to 1,234."
    static QString StatusText(int32_t lImageCount);

    QLineEdit* txtImageNo = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    int32_t m_imageCount = 0;
    int32_t m_imageNo = 0;
    bool mbCancel = true;
    bool mbClosingOwn = false;
};
