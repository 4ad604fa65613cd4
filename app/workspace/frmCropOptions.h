#pragma once
// The crop options dialog "Crop Options": the size of the percent-size selection,
// the screen size with an optional extra percentage, the target size, whether the
// message about a selection larger than the picture is hidden, and the selection the
// crop window makes when it opens. The caller sets the nine options, shows the
// dialog and reads them back only when ShowForm answers True; the dialog reads and
// writes no file.
#include <QDialog>
#include <QString>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class frmCropOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmCropOptions(QWidget* parent = nullptr);

    // Loads the dialog and shows it modally: True after OK (or Yes to the apply question).
    bool ShowForm(QWidget* owner);
    // Loading alone (ShowForm loads, then shows modally).
    bool LoadForm();

    int32_t PercentSize() const { return m_percentSize; }
    void setPercentSize(int32_t v) { m_percentSize = v; }
    int32_t TargetScreenW() const { return m_screenW; }
    void setTargetScreenW(int32_t v) { m_screenW = v; }
    int32_t TargetScreenH() const { return m_screenH; }
    void setTargetScreenH(int32_t v) { m_screenH = v; }
    bool bAddPercent() const { return m_addOn; }
    void setbAddPercent(bool v) { m_addOn = v; }
    int32_t AddPercent() const { return m_addPercent; }
    void setAddPercent(int32_t v) { m_addPercent = v; }
    int32_t TargetW() const { return m_targetW; }
    void setTargetW(int32_t v) { m_targetW = v; }
    int32_t TargetH() const { return m_targetH; }
    void setTargetH(int32_t v) { m_targetH = v; }
    bool HideErrMsgOnSelTooLarge() const { return m_hideErr; }
    void setHideErrMsgOnSelTooLarge(bool v) { m_hideErr = v; }
    int32_t InitialSelection() const { return m_initial; }
    void setInitialSelection(int32_t v) { m_initial = v; }
    bool ChangesPending() const { return m_changesPending; }
    void setChangesPending(bool v) { m_changesPending = v; }
    void setHelpFile(const QString& s) { m_helpFile = s; }
    static constexpr int32_t kHelpContextId = 2025;

    // The ten screen sizes, and the row whose leading "WxH" is the size (row 0 when none is).
    static QStringList ScreenSizeRows();
    static int FindScreenSizeRow(int32_t w, int32_t h);
    // Checks in order and reports the first failure; True when all pass.
    bool ValidateOptions();
    bool ApplyOptions();

    QLineEdit* txtPercentSize = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QComboBox* cmbScreenSizes = nullptr;
    QCheckBox* chkAddOnPercentage = nullptr;
    QLineEdit* txtAddOnPercentage = nullptr;
    QScrollBar* VScroll2 = nullptr;
    QLineEdit* txtTargetWidth = nullptr;
    QLineEdit* txtTargetHeight = nullptr;
    QLabel* lblTargetSizeAR = nullptr;
    QCheckBox* chkHideErrMsgOnSelTooLarge = nullptr;
    QComboBox* cmbInitialSelection = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;
    QWidget* picFocus = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void Form_Load();
    void SetPercentSize(int32_t v);
    void SetAddPercent(int32_t v);
    void ShowPercentText(int32_t v);
    void ShowAddPercentText(int32_t v);
    void ShowTargetAspectRatio();
    void chkAddOnPercentage_Click();
    bool Form_QueryUnload();
    void Unload();

    int32_t m_percentSize = 80, m_screenW = 1600, m_screenH = 1200, m_addPercent = 10, m_targetW = 1024,
            m_targetH = 768, m_initial = 3;
    bool m_addOn = false, m_hideErr = false;
    bool m_loading = false, m_cancel = true, m_changesPending = false, m_unloaded = false, m_asking = false;
    int32_t m_loadError = 0;
    QString m_loadErrorSource, m_loadErrorDesc, m_helpFile;
};
