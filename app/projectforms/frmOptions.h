#pragma once
// The options dialog: automatic backup, the start-up choices, saving before a build
// and the four date and time patterns of built pages. It works on the program's one
// options object: what the user applies is written into it and saved at once.
#include "platform/core/NumberedError.h"

#include <QDialog>
#include <array>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsOptions;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    // Loads the dialog from the stored options and shows it modally over owner;
    // bResult receives True when the user left through Ok. An error while loading is
    // shown in a message box and the dialog is not shown.
    void ShowForm(QWidget* owner, clsOptions& options, bool& bResult);

    // The program's help file ("Tessaly.chm" beside the program unless set).
    void setHelpFile(const QString& sHelpFile) { msHelpFile = sHelpFile; }

    bool DataChanged() const { return mbDataChanged; }

    QCheckBox* chkAutoBackupEnabled = nullptr;
    QLabel* lblAutoBackupInterval = nullptr;
    QLineEdit* txtAutoBackupInterval = nullptr;
    QCheckBox* chkMaximizeOnStartUp = nullptr;
    QCheckBox* chkOpenMRUOnStartup = nullptr;
    QLabel* lblProjectSaveOpts = nullptr;
    std::array<QRadioButton*, 2> optProjectSaveOpts{};
    QButtonGroup* grpProjectSaveOpts = nullptr;
    QComboBox* cmbDateTakenFmts = nullptr;
    QComboBox* cmbTimeTakenFmts = nullptr;
    QComboBox* cmbProjectDateFmts = nullptr;
    QComboBox* cmbDatePreparedFmts = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setDataChanged(bool b);
    void LoadForm();
    void FillFormatLists();
    bool ApplyChanges();
    void ShowHelp();
    // Closes the dialog from its own code; the closing question still applies.
    void Unload();
    bool QueryUnload();

    clsOptions* m_options = nullptr;
    bool mbCancelled = false;
    bool mbDataChanged = false;
    bool mbClosingByCode = false;
    std::optional<NumberedError> m_loadError;
    QString msHelpFile;
};
