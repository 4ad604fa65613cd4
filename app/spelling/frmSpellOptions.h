#pragma once
// The spelling options dialog: the custom dictionary switch, the three word
// options, the test of the spelling tools and the opening of the dictionary editor.
#include <QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QPushButton;
class QRadioButton;
class clsDictionary;
class clsOptions;

class frmSpellOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmSpellOptions(QWidget* parent = nullptr);

    // Shows the dialog modally; True when the options were applied (OK, or Yes
    // to the closing question). A failed load is raised.
    bool ShowForm(QWidget* fOwner, clsOptions& cOptions);
    bool Cancel() const { return mbCancel; }
    void setDisableTestButton(bool b) { mbTestDisabled = b; }

    QCheckBox* chkUseCustomerDictionary;
    QCheckBox* chkSpellIgnoreInternetAndFileAddresses;
    QCheckBox* chkIgnoreAllCaps;
    QFrame* frmWordsWithNumbers;
    QRadioButton* optWordsWithNumbers[4];
    QButtonGroup* grpWordsWithNumbers;
    QPushButton* cmdTestSpellingTools;
    QPushButton* cmdEditDictionary;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    bool ApplySpellOptions();
    void UpdateControls();
    // The closing question; False keeps the dialog open.
    bool QueryUnload();
    void cmdTestSpellingTools_Click();
    void cmdEditDictionary_Click();

    clsOptions* m_options = nullptr;
    bool mbCancel = true;
    bool mbDataChanged = false;
    bool mbTestDisabled = false;
    bool mbApplied = false;
    bool mbLoading = false;
    bool mbClosing = false;
};
