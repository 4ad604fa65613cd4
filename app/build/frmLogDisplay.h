#pragma once
// The build log window: shows the template output log "OutLog.txt" of the last
// build, one of three pages at a time (the page strip stays hidden), with "Copy to
// Clipboard" and "Close", or "Continue Execution" and "Cancel Execution".
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QFrame;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

class frmLogDisplay : public QDialog {
    Q_OBJECT
public:
    explicit frmLogDisplay(QWidget* parent = nullptr);

    // Shows the window modally on page iShowTab (1 "Template Input Errors", 2
    // "Template Output Errors", 3 "All Errors"; any other value 1). True only when
    // the user chose "Continue Execution".
    bool ShowForm(bool bAllowContinue, int16_t iShowTab);

    // The page shown (0 to 2) and its text as read.
    int CurrentPage() const { return miCurrentPage; }
    QString PageText(int iPage) const;

    QTabBar* tabErrors = nullptr;
    QStackedWidget* stkPages = nullptr;
    std::array<QFrame*, 3> fraPage{};
    std::array<QPlainTextEdit*, 3> txtPage{};
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdContinue = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadForm();
    void SelectPage(int iPage);
    void LayoutPages();
    void CopyToClipboard();
    void Finish(bool bContinue);

    bool mbContinue = false;
    bool mbAllowContinue = false;
    int16_t miShowTab = 1;
    int miCurrentPage = 0;
    int32_t mlOldPointer = 0;
    std::array<QString, 3> msPageText;
};
