#pragma once
// The execution-log window: the whole log in a read-only text box, and, when asked,
// Continue and Cancel buttons under it. Escape (on release), the close box and every
// other way of closing count as Cancel.
#include <QDialog>
#include <QString>
#include <cstdint>

class QPlainTextEdit;
class QPushButton;

class frmExecLog : public QDialog {
    Q_OBJECT
public:
    explicit frmExecLog(QWidget* parent = nullptr);

    // 1 centred, 2 left, 3 right; any other value leaves the buttons where they stand.
    void setButtonAlignment(int32_t lAlignment);
    void setShowContinuePrompt(bool bShow);
    bool Continue() const { return !mbCancel; }
    bool Cancel() const { return mbCancel; }

    // What F1 opens: a topic of a help file (topic 1 unless set).
    void setHelpFile(const QString& sHelpFile) { msHelpFile = sHelpFile; }
    void setHelpContextId(int32_t lTopic) { mlHelpContextId = lTopic; }
    int32_t HelpContextId() const { return mlHelpContextId; }

    // Shows the window modally; returns when it has closed.
    void ShowModal();

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdContinue = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutControls();
    void CloseByCode(bool bCancel);
    bool HandleKey(QKeyEvent* event);

    bool mbShowContinuePrompt = false;
    bool mbCancel = false;
    bool mbClosingByCode = false;
    int32_t mlButtonAlignment = 0;
    int32_t mlHelpContextId = 1;
    QString msHelpFile;
};
