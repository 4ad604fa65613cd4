#pragma once
// The save form of the file dialog: a folder and a name to save one file under, with
// the extension completed from the chosen type, the replace question, the write test,
// an optional Skip button and the "Create ThumbNail" choice. The form never writes the
// file itself: it hands the choice back and the caller saves.
#include "dialogs/frmFileForm.h"

class QLabel;

class frmSaveDialog : public frmFileForm {
    Q_OBJECT
public:
    explicit frmSaveDialog(QWidget* parent = nullptr);
    ~frmSaveDialog() override;

    void setDefaultSaveFileName(const QString& s) { m_defaultName = s; }
    bool CreateThumbNail() const { return m_createThumbNail; }
    void setCreateThumbNail(bool b) { m_createThumbNail = b; }
    bool Skip() const { return m_skip; }
    void setSkip(bool b) { m_skip = b; }

    // What loading the form does; Unload stores the list style.
    void Load();
    void Unload();

    QPushButton* cmdSave() const { return m_cmdSave; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdSkip() const { return m_cmdSkip; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }
    QCheckBox* chkCreateThumbNail() const { return m_chkCreateThumbNail; }
    QLabel* lblFreeDiskSpace() const { return m_lblFreeDiskSpace; }

    void SaveClicked();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void helpKeyReleased() override;
    void showEvent(QShowEvent* e) override;

private:
    void ArrangeSkipButton();
    void endWithoutResult();

    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdSkip = nullptr;
    QPushButton* m_cmdHelp = nullptr;
    QPushButton* m_cmdThumbNailProperties = nullptr;
    QCheckBox* m_chkCreateThumbNail = nullptr;
    QLabel* m_lblFreeDiskSpace = nullptr;
    QString m_defaultName;
    bool m_createThumbNail = false;
    bool m_skip = false;
    bool m_closingByCode = false;
    bool m_loaded = false;
    QString m_lastFolder, m_lastFile;
};
