#pragma once
// The warning "Add Images" shown while images are being added when they cannot
// safely stay where they are: mode 1, they lie inside a project's output folder
// (which a build overwrites); mode 2, they lie on a removable disk. The choice comes
// back as 1 continue without copying, 2 copy the images first, 3 cancel.
#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;

class frmCopyInputFiles : public QDialog {
    Q_OBJECT
public:
    explicit frmCopyInputFiles(QWidget* parent = nullptr);

    // Shows the warning modally over the owner; lChoice receives ReturnValue.
    void ShowForm(QWidget* owner, int32_t lMode, int32_t& lChoice);
    // Loading alone (ShowForm loads, then shows modally).
    bool LoadForm(int32_t lMode);
    int32_t ReturnValue() const { return m_return; }
    int32_t HelpTopic() const { return m_helpTopic; }
    void setHelpFile(const QString& s) { m_helpFile = s; }
    static QString MessageText(int32_t lMode);

    QLabel* Image1 = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdContinue = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void Choose(int32_t lValue);

    int32_t m_mode = 1;
    int32_t m_return = 3;
    int32_t m_helpTopic = 5011;
    bool m_closing = false;
    int32_t m_loadError = 0;
    QString m_loadErrorSource, m_loadErrorDesc, m_helpFile;
};
