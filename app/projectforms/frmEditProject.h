#pragma once
// frmEditProject: the modal dialog "Project Properties" in which the user edits who
// prepared the open project and when, its title, description and date, and whether
// the project name serves as its title. The dialog writes into the project it is
// lent when the user applies, and reports through ProjectIsDirty whether it did.
// Its three text boxes have their own undo and redo, clipboard commands (menu, keys
// and icon buttons) and a spell check of the title and the description.
#include "app/spelling/abiSpellCheck.h"

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class NoFocButton;
class ToggleButton;
class clsDictionary;
class clsProject;
class clsUndoStack;

class frmEditProject : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t kHelpTopic = 2003;
    explicit frmEditProject(QWidget* parent = nullptr);
    ~frmEditProject() override;

    void ShowForm(QWidget* owner, bool& bResult);
    bool ProjectIsDirty() const { return mbProjectIsDirty; }
    bool Cancel() const { return mbCancel; }
    std::shared_ptr<clsProject> Project() const { return m_project; }
    void setProject(std::shared_ptr<clsProject> p) { m_project = std::move(p); }
    void setSpellingAvail(bool b) { mbSpellingAvail = b; }

    // The spell checker of one check (the caption spelling check unless replaced).
    void setSpellerFactory(std::function<std::unique_ptr<abiSpellCheck>()> f) { m_makeSpeller = std::move(f); }
    // The custom-dictionary editor: True when it saved; dictionary receives its words.
    using DictionaryEditor =
        std::function<bool(QWidget* owner, const QString& sFilePath, std::shared_ptr<clsDictionary>& dictionary)>;
    void setDictionaryEditor(DictionaryEditor f) { m_editDictionary = std::move(f); }

    // The loading steps (ShowForm runs them; tests may too).
    void LoadForm();
    bool DataChanged() const { return mbDataChanged; }
    clsUndoStack* UndoStack() const { return mclsUndoStack; }

    QLineEdit* txtPreparedBy = nullptr;
    QDateEdit* dtpDatePrepared = nullptr;
    QLineEdit* txtProjectTitle = nullptr;
    QCheckBox* chkUseProjectName = nullptr;
    QPlainTextEdit* txtProjectDesc = nullptr;
    QDateEdit* dtpProjectDate = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;
    ToggleButton* tglOptions = nullptr;
    NoFocButton* cmdUndoText = nullptr;
    NoFocButton* cmdRedoText = nullptr;
    NoFocButton* cmdCutText = nullptr;
    NoFocButton* cmdCopyText = nullptr;
    NoFocButton* cmdPasteText = nullptr;
    NoFocButton* cmdSpellCheck = nullptr;
    QMenu* mnuOptions = nullptr;
    QAction* mnuOptionsUseProjectNameByDefault = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditUndo = nullptr;
    QAction* mnuEditRedo = nullptr;
    QAction* mnuEditCut = nullptr;
    QAction* mnuEditCopy = nullptr;
    QAction* mnuEditPaste = nullptr;
    QAction* mnuEditSelectAll = nullptr;
    QAction* mnuEditSpellCheck = nullptr;
    QAction* mnuEditDictionary = nullptr;
    QTimer tmrClipBoard;

    // The commands, as the menu, keys and buttons run them.
    bool ApplyChanges();
    void EditUndo();
    void EditRedo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    void EditSelectAll();
    void SpellCheckFields();
    void EditDictionary();
    bool CanSpellCheck() const;
    // The Edit menu's states as they are set just before it shows.
    void UpdateEditMenu();
    void tmrClipBoard_Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void BuildForm();
    void setDataChanged(bool b);
    bool ValidateFields();
    void chkUseProjectName_Click();
    void CutText(QWidget* box, bool bDeleteOnly);
    void PasteText(QWidget* box, const QString& sText);
    // One undo step that puts sNewText in place of the box's selection.
    void ReplaceSelection(QWidget* box, const QString& sNewText, bool bCopyFirst);
    QWidget* ActiveTextBox() const;
    bool HandleFormKey(QKeyEvent* e);
    bool DictionaryUsable() const;
    void Unload();

    std::shared_ptr<clsProject> m_project;
    bool mbCancel = true;
    bool mbSpellingAvail = false;
    bool mbSpellRunning = false;
    bool mbEditRunning = false;
    bool mbDataChanged = false;
    bool mbProjectIsDirty = false;
    bool mbLoading = false;
    bool mbClosingOwn = false;
    bool mbUnloaded = false;
    QString msKeptTitle;
    int32_t mlLoadError = 0;
    QString msLoadError;
    clsUndoStack* mclsUndoStack = nullptr;
    std::function<std::unique_ptr<abiSpellCheck>()> m_makeSpeller;
    DictionaryEditor m_editDictionary;
    QWidget* m_lastBox = nullptr;
};
