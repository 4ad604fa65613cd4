#pragma once
// The project dialog: the list of the projects folder's projects, the scan of a
// project folder for its project files, the properties panel and the layout of
// every mode. One class serves both programs: the main program's dialog and the
// disc writer's project chooser (select mode), configured by a variant that holds
// what differs between them. The main program's modes, editing and spelling live
// in app/projectdialog-main, which only the main program links; it installs
// them through ProjectDialogMainPart (InstallProjectDialogMainPart).
#include "app/projectdialog/abiProjectDialog.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class BuddyBox;
class NoFocButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ToggleButton;
class clsProject;
class clsUndoStack;
class QKeyEvent;
class QTimer;

// Who reads project files for the dialog: the owning program's reader.
class abiProjectDialogOwner {
public:
    virtual ~abiProjectDialogOwner() = default;
    // As the program's OpenProject2New: a project or nothing; lErrNumber the error
    // that stopped the reading; iImageCnt the file's image count or -1. Quiet: no message.
    virtual std::shared_ptr<clsProject> OpenProject2New(const QString& sPath, bool bQuiet, bool bReadImages,
                                                        int32_t& lErrNumber, QString& sVersionText,
                                                        int32_t& iImageCnt) = 0;
};

// What differs between the main program's dialog and the disc writer's chooser.
struct ProjectDialogVariant {
    QString skipIntroKey;  // "SkpIntro" / "SkipIntro"
    QString makeUniqueKey; // "MkeUniq" / "MakeUnique"
    QString appendTypeDefault;
    QString appendTextDefault;
    bool dateColumnModified = true; // "Modified" with the last write, else "Created" with the creation time
    bool hasDeleteButton = true;
    bool hasOptionsToggle = true;
    bool hasEditButtons = true; // the six editing buttons; else the two hidden spell buttons
    QString propertiesFrameName;
    QString descLabel;
    QString contextMenuName;
    // The program's own application title (used when ShowForm's title is blank).
    std::function<QString()> ownAppTitle;
    // The output-folder step of the main program's modes; the chooser's does nothing.
    std::function<bool(clsProject& cProject)> createProjectOutFolder;
    // The help topic of every mode when not 0 (the chooser's); else the mode's own.
    int32_t helpTopic = 0;
};

ProjectDialogVariant MainProjectDialogVariant();
ProjectDialogVariant DiscWriterProjectDialogVariant();

// The read status of a project file, as the panel shows it.
enum EProjectReadStatus : int16_t {
    prsRead = 0,
    prsNotFound = 1,
    prsInvalid = 2,
    prsNewerVersion = 3,
    prsOtherError = 4,
};
// The status a read's error number gives; bFromDropList turns "file not found" (53) into prsNotFound.
int16_t ReadStatusForError(int32_t lErrNumber, bool bFromDropList);
// The name box's text for a status other than prsRead.
QString ReadStatusText(int16_t iStatus);
// "/../<parent name>/<folder name>/", or the folder itself when its parent is the root.
QString ShortFolderDisplay(const QString& sFolder);
// Why a project name cannot be the name of a project's folder and file (empty when it can):
// one folder name, without "/", "\\", ":", the reserved characters and control
// characters, not "." or "..", not ending in a point or a blank.
QString ProjectNameProblem(const QString& sName);
// The name with the text added at its end or in front, unless it already ends or
// starts so (without regard to case); room is made for the text within iMaxLen.
// True when the folder is the path or one of the folders above it (exact comparison,
// as the file system resolves both).
bool FolderIsOrContains(const QString& sFolder, const QString& sPath);
// The path as the file system resolves it: canonical when it exists, else cleaned.
QString ResolvedPath(const QString& sPath);
QString ApplyAppendText(const QString& sName, const QString& sText, bool bAtEnd, int iMaxLen = 32);
// The wizard's texts, in one place.
struct RecoveryWizardTexts {
    QString dialogTitle, pageTitle[3], copyingTitle;
    QString intro1, intro2, skipIntro, hint[3], mastHead;
    QString appendCaption, appendTypeLabel, makeUnique, namingNote;
    QString back, next, finish;
    QString noFileChosen, operationWord, homePageWord, continueWord, folderWord, completionWord;
    QString appendTypeWord[2];
};
const RecoveryWizardTexts& WizardTexts();

class frmProjectDialog;
// What only the main program adds to the dialog: its modes 1 to 3, the recovery
// wizard, the text editing and spelling of the title and description. Without it
// (the disc writer) the dialog is the project chooser.
struct ProjectDialogMainPart {
    std::function<void(frmProjectDialog&)> buildWizardPages; // at construction
    std::function<void(frmProjectDialog&)> connectModes;     // at construction
    std::function<void(frmProjectDialog&)> buildEditMenu;    // at construction, with edit buttons
    std::function<void(frmProjectDialog&)> hookTextBoxes;    // at every load
    std::function<void(frmProjectDialog&)> loadMode;         // the load of modes other than Open
    // A key of the dialog once the text boxes are hooked; True when it was handled.
    std::function<bool(frmProjectDialog&, QObject*, QKeyEvent*)> dialogKey;
};
// Dialogs constructed afterwards use it.
void SetProjectDialogMainPart(ProjectDialogMainPart part);
bool ProjectDialogMainPartInstalled();

class frmProjectDialog : public QDialog, public abiProjectDialog {
    Q_OBJECT
public:
    explicit frmProjectDialog(ProjectDialogVariant variant, QWidget* parent = nullptr);
    ~frmProjectDialog() override;

    // abiProjectDialog.
    void setProjectFullPath(const QString& sPath) override { m_sProjectFullPath = sPath; }
    void setProjectsFolder(const QString& sFolder) override;
    void setSpellingAvail(bool bAvail) override { m_bSpellingAvail = bAvail; }
    void setProject(std::shared_ptr<clsProject> cProject) override { m_cProject = std::move(cProject); }
    bool ShowForm(QWidget* owner, int16_t iMode, const QString& sCaption) override;
    QString ProjectFullPath() const override { return m_sProjectFullPath; }
    std::shared_ptr<clsProject> Project() const override { return m_cProject; }
    QString ProjectFullPathOld() const override { return m_sProjectFullPathOld; }
    QString ProjectNameOld() const override { return m_sProjectNameOld; }

    // The reader of project files; the caller keeps it.
    void setOwnerReader(abiProjectDialogOwner* reader) { m_reader = reader; }
    bool Cancel() const { return m_bCancelled; }
    QString ProjectsFolder() const { return m_sProjectsFolder; }
    const ProjectDialogVariant& Variant() const { return m_variant; }

    // What the dialog shows (public so that callers and tests can drive it).
    int16_t Mode() const { return m_iMode; }
    bool SelectFlag() const { return m_bSelect; }
    QString DialogTitle() const { return m_sDialogTitle; }
    QString SettingsAppName() const { return m_sAppName; }
    QString ChosenFile() const { return m_sChosenFile; }
    QString ChosenFileDisplay() const { return m_sChosenFileDisplay; }
    int16_t ReadStatus() const { return m_iReadStatus; }
    int32_t ImageCount() const { return m_iImageCnt; }
    QString HomePagePath() const { return m_sHomePagePath; }
    QString RememberedTitle() const { return m_sRememberedTitle; }
    QString ShortProjectsFolder() const { return m_sShortProjectsFolder; }
    int32_t LoadFailure() const { return m_lLoadErr; }
    QString LoadFailureText() const { return m_sLoadErrText; }

    // Loads the dialog for the mode set by ShowForm (or by PrepareForMode); a
    // failure is stored as the load failure.
    void PrepareForMode(int16_t iFormMode, const QString& sAppTitle);
    void LoadProjectInfo(const QString& sName);
    void DisplayProjectProperties(const std::shared_ptr<clsProject>& project);
    void ShowImageCount(int32_t iCount);
    // The Delete button's and the context menu's deletion of a row.
    void DeleteProject(QTreeWidgetItem* row);
    void ShowProgress(int32_t lMin, int32_t lMax, int32_t lValue, bool bShow);
    void StepProgress();
    // Sorts by a column (from 1) as its header click does.
    void ColumnClick(int iColumn);
    // Writes the settings the unload writes.
    void SaveDialogSettings();
    // The Select/Open check of the chosen file; True when the dialog closed with it.
    bool CheckChosenProject();
    // The width switch: 10785 or 6885 twips.
    void ApplyPropertiesWidth();
    // The pop-up menus: when set, answers instead of showing the menu (True: its item was chosen).
    std::function<bool(QMenu*)> menuHook;
    // The help file the Help button opens (empty: the program's).
    QString helpFile;
    int32_t HelpTopic() const { return m_lHelpTopic; }

    // The main program's modes: confirming New, Save As and the wizard's Finish.
    void cmdOk_Click();
    bool ApplyDialogFields();
    bool PrepareProjectFolder();
    void CopyCachedAndRecoveredFiles();
    // The name box's change: the folder display shows "<prefix><name>/<name>.qxz".
    void ProjectNameChange();
    void ShowTextButtons(bool bShow);
    bool TextButtonsShown() const { return m_bTextButtonsShown; }

    // The recovery wizard.
    void WizardForward(int iPage);
    void WizardPrior(int iPage);
    void WizardCancel(int iPage);
    void ShowWizardPage(int iPage);
    int WizardPage() const { return m_iWizardPage; }
    void ChooseRecoveryFile(int32_t lArea);
    void ShowWizardFileName(const QString& sPath);
    void AppendTypeToggle();
    void AppendClick();
    bool AppendAtEnd() const;
    QString GetRecoveredProjectName(const QString& sName) const;
    QString MakeUniqueProjectName(const QString& sName, int iMaxLen = 32) const;
    bool OptionsChanged() const { return m_bOptionsChanged; }
    void setChosenFile(const QString& sFile) { m_sRecoveryFile = sFile; }
    QString RecoveryFile() const { return m_sRecoveryFile; }
    QString LastReadFile() const { return m_sLastReadFile; }
    QString OutputRoot() const { return m_sOutRoot; }
    QString FullSizeFolder() const { return m_sFullSizeFolder; }
    std::shared_ptr<clsProject> GetRDObj();
    bool GetRDLoad(const QString& sTitle, bool bQuiet);
    // The Open dialog of the file choice: when set, answers instead of showing it.
    std::function<bool(QString& sFile)> openFileHook;

    // Text editing of the main program's dialog: commands 1 cut, 2 copy, 3 paste,
    // 4 select all, 5 undo, 6 redo on the active control.
    void DoEditCommand(int iCommand);
    void mnuEditUndo_Click();
    void mnuEditRedo_Click();
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditSelectAll_Click();
    // The Edit menu opens: its items' states.
    void mnuEdit_Click();
    void ShowEditMenu(const QPoint& globalPos);
    void tmrClipBoard_Timer();
    // The spelling check of the title and description, and the dictionary editor.
    void SpellCheckProject();
    void EditDictionary();
    bool CanSpellCheck(QWidget* ctl, bool bFocusRequired) const;
    bool SpellFieldsReady() const;
    bool DictionaryCommandAllowed() const;
    bool SpellRunning() const { return m_bSpellRunning; }
    clsUndoStack* UndoStack() const;
    // The control the editing commands act on.
    QWidget* ActiveControl() const;

    // Controls (design names).
    QWidget* picFocus = nullptr;
    QLabel* lblProjectName = nullptr;
    QLineEdit* txtProjectName = nullptr;
    QLineEdit* txtDisplayProjectName = nullptr;
    QLabel* lblPreparedBy = nullptr;
    QLineEdit* txtPreparedBy = nullptr;
    QComboBox* cmbProjectFiles = nullptr;
    QLineEdit* txtProjectFolderDisplay = nullptr;
    QLabel* lblImageCnt = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QToolButton* chkView = nullptr;
    QToolButton* chkShowProperties = nullptr;
    QToolButton* cmdDelete = nullptr;
    QToolButton* cmdDisplayHomePage = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;
    QFrame* fraProjectProperties = nullptr;
    QDateEdit* dtpProjectDate = nullptr;
    QDateEdit* dtpDatePrepared = nullptr;
    QLineEdit* txtProjectTitle = nullptr;
    QCheckBox* chkUseProjectName = nullptr;
    QPlainTextEdit* txtProjectDesc = nullptr;
    QLabel* lblProjectDesc = nullptr;
    NoFocButton* cmdEdit[6] = {};       // cut, copy, paste, undo, redo, spell check (main program)
    NoFocButton* cmdSpellCheck[2] = {}; // the chooser's hidden title and description buttons
    ToggleButton* tglOptions = nullptr;
    QMenu* mnuOptions = nullptr;
    QAction* mnuOptionsUseProjectNameByDefault = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditOpts0 = nullptr;
    QFrame* fraTabs[3] = {};
    QPushButton* cmdPrior[3] = {};
    QPushButton* cmdForward[3] = {};
    QPushButton* cmdCancelWiz[3] = {};
    QPushButton* cmdHelpWiz[3] = {};
    QCheckBox* chkSkpIntro = nullptr;
    QCheckBox* chkMkeUniq = nullptr;
    QCheckBox* chkAppend = nullptr;
    BuddyBox* bubAppendType = nullptr;
    QLineEdit* txtAppendText = nullptr;
    BuddyBox* bubFileName1 = nullptr;
    QLabel* lblHint[2] = {};
    // The banner of the first two wizard pages: the white shape, the picture, the
    // title and the footer line under the list's bottom edge.
    QFrame* shpMastHead[2] = {};
    QLabel* picIcon[2] = {};
    QLabel* lblMastHead[2] = {};
    QFrame* linFoot[2] = {};
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* lblAOption = nullptr;
    QLabel* Label14 = nullptr;
    QFrame* fraProgress = nullptr;
    QProgressBar* pgbProgress = nullptr;
    QMenu* mnuTextEdit = nullptr; // the Edit menu of the title and description ("mnuEdit")
    QAction* mnuEditUndo = nullptr;
    QAction* mnuEditRedo = nullptr;
    QAction* mnuEditCut = nullptr;
    QAction* mnuEditCopy = nullptr;
    QAction* mnuEditPaste = nullptr;
    QAction* mnuEditSelectAll = nullptr;
    QAction* mnuEditSpellCheck = nullptr;
    QAction* mnuEditDictionary = nullptr;
    QTimer* tmrClipBoard = nullptr;

    // Twips at 15 a pixel.
    static int Tw(int twips) { return twips / 15; }

signals:
    // The main program's modes attach here: OK and the wizard's Finish.
    void OkRequested();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

public slots:
    void reject() override;

private:
    friend void InstallProjectDialogMainPart();
    void BuildControls();
    void FillProjectList();
    void ReadSettings();
    void ReadChosenFile(bool bFromDropList, std::shared_ptr<clsProject>& project, int32_t& lErr);
    void PlaceFolderDisplay(bool bSeveralFiles);
    void ListItemClick(QTreeWidgetItem* item);
    void ListMouseUp(Qt::MouseButton button, const QPoint& pos);
    void UseProjectNameClick();
    void ApplyView();
    void DialogLayout();
    void Unload(bool bCancelled);
    bool IsOpenProjectFolder(const QString& sTag) const;
    void BuildWizardPages();
    void ConnectMainModes();
    void LoadMainMode();
    // The title and description boxes' undo stack and hooks.
    void HookTextBoxes();
    void BuildEditMenu();
    bool MainDialogKey(QObject* o, QKeyEvent* ke);
    bool IsTitleOrDescBox(const QWidget* ctl) const;
    bool EditCommandAllowed(const QWidget* ctl) const;
    void GetUndoState(QWidget* ctl, bool bOwnUndo, bool& bCanUndo, bool& bCanRedo) const;
    void CutText(QWidget* box, const QString& RefId, int32_t RefNo, bool bNoCopy);
    void CopyText();
    void StackStep(bool bUndo);
    void PasteText(QWidget* box, const QString& text, const QString& RefId, int32_t RefNo);
    void AddSpellingUndoStep(QWidget* box, const QString& sNewWord, const QString& sOldWord, int32_t lSelStart,
                             const QString& RefId, int32_t RefNo);
    std::shared_ptr<clsProject> CreateDummyProject() const;
    void ShowError(const std::exception& e, bool bWithNumber) const;
    QString CheckedDeleteTarget(const QString& sTag) const;
    void SetBusy(bool b) { m_bBusy = b; }

    ProjectDialogVariant m_variant;
    // The layout: the main area (left part, properties, buttons), its button row and
    // the wizard's strip over that row.
    QWidget* m_mainArea = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QHBoxLayout* m_wizardRow = nullptr;
    bool m_bSized = false;   // the first sizing is done
    bool m_bWide = false;    // the properties frame is shown
    int m_iWideExtra = 0;    // the width it added
    bool m_bPlacing = false; // DialogLayout is running
    bool m_bSeveralFiles = false;
    abiProjectDialogOwner* m_reader = nullptr;
    QWidget* m_owner = nullptr;
    QString m_sAppName;
    int16_t m_iMode = pdmOpen;
    bool m_bSelect = false;
    bool m_bCancelled = false;
    bool m_bOwnUnload = false;
    bool m_bLoading = false;
    bool m_bBusy = false;
    bool m_bSpellingAvail = false;
    bool m_bOptionsChanged = false;
    int32_t m_lLoadErr = 0;
    QString m_sLoadErrText;
    std::shared_ptr<clsProject> m_cProject;
    QString m_sProjectsFolder;
    QString m_sProjectFullPath;
    QString m_sOpenProjectPath;
    QString m_sProjectFullPathOld;
    QString m_sProjectNameOld;
    QString m_sShortProjectsFolder;
    QString m_sDialogTitle;
    bool m_bSortAsc[3] = {false, true, false};
    QString m_sProjectFolder;
    QString m_sChosenFile;
    QString m_sChosenFileDisplay;
    int16_t m_iReadStatus = prsRead;
    int32_t m_iImageCnt = 0;
    QString m_sHomePagePath;
    QString m_sRememberedTitle;
    int32_t m_lHelpTopic = 0;
    std::shared_ptr<clsUndoStack> mclsUndoStack; // shared: the chooser need not know how to delete it
    bool m_bEditing = false;
    bool m_bSpellRunning = false;
    bool m_bTextButtonsShown = false;
    int m_iWizardPage = -1;
    QString m_sRecoveryFile;
    QString m_sLastReadFile;
    QString m_sOutRoot;
    QString m_sFullSizeFolder;
    QString m_sProjectFilesName;
    QString m_sRecoveryFileName;
    QHash<QString, QTreeWidgetItem*> m_rows; // the list's keys: path -> row
};

// The main program's reader of project files (its OpenProject2New).
abiProjectDialogOwner& MainProgramProjectReader();
// The main program's project dialog, reading through MainProgramProjectReader.
std::unique_ptr<frmProjectDialog> CreateMainProjectDialog(QWidget* parent = nullptr);

// The disc writer's project chooser: select mode, its variant, reading through `reader`.
std::unique_ptr<frmProjectDialog> CreateProjectChooser(abiProjectDialogOwner* reader, QWidget* parent = nullptr);
