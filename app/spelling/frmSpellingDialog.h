#pragma once
// The spelling dialog: the text with its unknown word in red, a replacement box,
// the suggestions and the commands of the check. The object outlives its window:
// its results stay readable after it closed.
#include "app/spelling/clsSpell.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTextEdit;
class QTimer;

class frmSpellingDialog : public QDialog, public abiSpellingDialog {
    Q_OBJECT
public:
    explicit frmSpellingDialog(QWidget* parent = nullptr);
    ~frmSpellingDialog() override;

    // abiSpellingDialog, in the order of the dialog's members.
    QString ReplacementWord() const override { return msReplacementWord.trimmed(); }
    int32_t ReturnValue() const override { return mlReturnValue; }
    void setNotInDictionaryTheWord(const QString& sWord) override { msNotInDictionaryTheWord = sWord; }
    void setWordApplication(std::shared_ptr<platform::WordApplication> objWord) override
    {
        m_objWord = std::move(objWord);
    }
    void setSelStart(int32_t lStart) override { mlSelStart = lStart; }
    void setSelLength(int32_t lLength) override { mlSelLength = lLength; }
    void AddToSuggestions(const QString& sWord, int32_t& lNewCount);
    void setCustDictWordObj(std::shared_ptr<platform::WordDictionary> objDict) override
    {
        m_objCustDict = std::move(objDict);
    }
    std::shared_ptr<platform::WordDictionary> CustDictWordObj() const override { return m_objCustDict; }
    void setNotInDictionaryText(const QString& sText) override;
    void setAddEnabled(bool bEnabled) override;
    void setSuggestions(const QStringList& suggestions) override;
    void ShowModal(QWidget* fOwner) override;

    // The activation step (each time the dialog becomes the active window).
    void Form_Activate();
    QString CaptionText() const { return msCaption; }

    // Controls, public for the holders' tests.
    QTextEdit* txtNotInDictionary;
    QLineEdit* txtReplace;
    QListWidget* lstSuggestions;
    QLineEdit* txtNoSuggestions;
    QPushButton* cmdIgnore;
    QPushButton* cmdIgnoreAll;
    QPushButton* cmdChange;
    QPushButton* cmdChangeAll;
    QPushButton* cmdNextImage;
    QPushButton* cmdCancel;
    QPushButton* cmdSuggest;
    QPushButton* cmdAdd;
    QPushButton* cmdOptions;
    QPushButton* cmdHelp;
    QTimer* tmrSuggestions;
    QMenu* mnuEdit;

public slots:
    void reject() override;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The box's position of a position in the text given to setNotInDictionaryText.
    int32_t BoxPosition(int32_t lTextPos) const;
    void ShowNoSuggestions(bool bNone);
    void CopySuggestion();
    void ChangeWord(int32_t lValue);
    void CloseDialog(int32_t lValue);
    void cmdSuggest_Click();
    void cmdAdd_Click();
    void cmdOptions_Click();
    void tmrSuggestions_Timer();

    QString msNotInDictionaryTheWord;
    QString msNotInDictionaryText;
    std::shared_ptr<platform::WordApplication> m_objWord;
    std::shared_ptr<platform::WordDictionary> m_objCustDict;
    int32_t mlSelStart = 0;
    int32_t mlSelLength = 0;
    int32_t mlReturnValue = 0;
    QString msReplacementWord;
    QString msCaption = QStringLiteral("Spelling");
    bool mbClosingByCode = false;
};
