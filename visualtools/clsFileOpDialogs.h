#pragma once
// The windows a file operation shows: its questions through the extended message
// box, and a small progress window with a Cancel button.
#include "tools/clsSHFileOp.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window: title, the item being worked on, a bar and Cancel.
// It is not modal, so the program's other windows keep repainting.
class frmFileOpProgress : public QDialog {
    Q_OBJECT
public:
    explicit frmFileOpProgress(QWidget* parent = nullptr);

    // Shows the item's name (when names are shown) and how far the work is;
    // a total of 0 (not known) or one already passed shows a busy bar.
    void SetProgress(const QString& item, int32_t done);
    void SetShowNames(bool b);
    void SetTotal(int32_t total) { m_total = total; }
    bool Cancelled() const { return m_cancelled; }

    QLabel* lblItem() const { return m_item; }
    QProgressBar* barProgress() const { return m_bar; }
    QPushButton* cmdCancel() const { return m_cancel; }

protected:
    // Escape and the window frame's close ask to stop as the Cancel button does.
    void reject() override;

private:
    QLabel* m_item = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    int32_t m_total = 0;
    bool m_showNames = true;
    bool m_cancelled = false;
};

class clsFileOpDialogs : public abiFileOpUi {
public:
    ~clsFileOpDialogs() override;

    int32_t Confirm(int32_t hParentWnd, const QString& prompt, const QString& title, bool bAllowAll) override;
    void BeginProgress(int32_t hParentWnd, const QString& title, bool bShowNames, int32_t total) override;
    bool StepProgress(const QString& item, int32_t done) override;
    void EndProgress() override;

    // The progress window while an operation runs, else nullptr.
    frmFileOpProgress* ProgressWindow() const { return m_progress; }

private:
    QPointer<frmFileOpProgress> m_progress;
};

// Makes file operations ask and show progress with these windows; called once at start-up.
void InstallFileOpDialogs();
