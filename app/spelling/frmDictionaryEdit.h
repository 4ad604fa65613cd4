#pragma once
// The custom dictionary editor: lists the words of a dictionary file, adds,
// removes, finds and sorts them, and saves the list to the file. The object
// outlives its window: its results stay readable after it closed.
#include "platform/core/NumberedError.h"

#include <QDialog>
#include <QHash>
#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;
class clsDictionary;
class clsDictionaryFile;

class frmDictionaryEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmDictionaryEdit(QWidget* parent = nullptr);
    ~frmDictionaryEdit() override;

    // Loads and shows the editor modally; bResult True when the file was saved in
    // this session (Ok, Save, or Yes to the closing question). A failed load is raised.
    bool ShowForm(QWidget* fOwner, bool& bResult);
    bool DataChanged() const { return mbDataChanged; }
    void setDataChanged(bool b);
    void setFilePath(const QString& s) { msFilePath = s; }
    // The list as last saved when the session saved, else the edited list.
    std::shared_ptr<clsDictionary> Dictionary() const;

    int32_t AfterAddOption() const { return mlAfterAddOption; }
    void setAfterAddOption(int32_t l);
    bool AutoSearchIsCaseSensitive() const { return mbAutoSearchIsCaseSensitive; }
    void setAutoSearchIsCaseSensitive(bool b);
    // The words in the list's order.
    QStringList ListedWords() const;
    QStringList SelectedWords() const;

    QLineEdit* txtNewWord;
    QCheckBox* chkAutoSelect;
    QTreeWidget* ListView1;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QPushButton* cmdRemoveAll;
    QPushButton* cmdOk;
    QPushButton* cmdApply;
    QPushButton* cmdCancel;
    QPushButton* cmdOptions;
    QPushButton* cmdHelp;
    QPushButton* cmdDictionaryPath;
    QRadioButton* optSort[2];
    QMenu* mnuEdit;
    QMenu* mnuOptions;
    QAction* mnuOptionOpts[3];
    QAction* mnuOptionAutoSearch[2];

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void Form_Unload();
    void LoadWordList();
    void AutoSearch();
    void SortWordList(bool bAscending);
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void ApplyEdits();
    bool QueryUnload();
    void CloseByCode(bool bCancel);
    void ShowError(const NumberedError& e);
    static QString WordToKey(const QString& sWord) { return QStringLiteral("K") + sWord; }

    std::shared_ptr<clsDictionaryFile> m_dictFile;
    std::shared_ptr<clsDictionary> m_saved; // the list as last saved in this session
    QString msFilePath;
    QHash<QString, QTreeWidgetItem*> m_items; // key -> row
    bool mbQuiet = false;
    bool mbAutoSelect = true;
    int32_t mlAfterAddOption = 0;
    bool mbAutoSearchIsCaseSensitive = true;
    bool mbDataChanged = false;
    bool mbCancel = true;
    bool mbClosing = false;
    bool mbSettingsRead = false;
    std::optional<NumberedError> m_loadError;
};
