#pragma once
// frmEditHexColor: the small modal dialog "Edit HexColorCode" in which the user types
// an HTML colour code ("#" and two hexadecimal digits each of red, green and blue)
// and sees its colour in a sample.
#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class frmEditHexColor : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t kHelpTopic = 2002;

    explicit frmEditHexColor(QWidget* parent = nullptr);

    // Modal; bResult is True when the dialog was left through Ok.
    void ShowForm(QWidget* owner, bool& bResult);
    QString HexColorCode() const { return m_code; }
    void setHexColorCode(const QString& sCode) { m_code = sCode; }
    void setHexColorCodeDef(const QString& sCode) { m_codeDef = sCode; }
    // The sample's colour (0x00BBGGRR).
    uint32_t RGBColor() const { return m_sampleColor; }

    // Fills the box from the codes handed in (the form's loading steps).
    void LoadForm();

    QLineEdit* txtHexColorCode = nullptr;
    QLabel* lblColorSample = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void UpdateColorSample(const QString& sCode);
    bool ApplyColorCode();

    QString m_code;
    QString m_codeDef;
    uint32_t m_sampleColor = 0xFFFFFF;
    bool m_cancelled = true;
};
