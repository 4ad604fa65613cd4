#pragma once
// The main window: menus, toolbar, status bar with its progress bar, the two panes
// with their splitters, the help topics, and the open project (clsOpenProject),
// whose host it is.
#include "app/imaging/clsImageEditor.h"
#include "app/mainwindow/clsOpenProject.h"
#include "app/workspace/clsCaptionEditor.h"
#include "app/workspace/clsImageWorkspace.h"
#include "platform/imaging/PictureView.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class clsCropWorkspace;
class clsSplit;
class frmOptions;
class frmSplash;
class NoFocButton;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QToolBar;
class QToolButton;
class QTreeWidget;

class frmSlideShow : public QMainWindow, public abiOpenProjectHost, public abiWorkspaceWindow, public abiCaptionWindow {
    Q_OBJECT
public:
    explicit frmSlideShow(QWidget* parent = nullptr, const abiClock* clock = nullptr);
    ~frmSlideShow() override;

    clsOpenProject& OpenProject() { return *m_project; }
    clsImageEditor& ImageEditor() { return mclsImageEditor; }
    clsImageWorkspace& Workspace() { return *m_workspace; }
    clsCropWorkspace& CropWorkspace() { return *m_cropWorkspace; }
    clsCaptionEditor& Captions() { return *m_captions; }

    // Load and unload.
    void Form_Load();
    bool FormLoading() const { return mbFormLoading; }
    // The query-unload: False when the window must stay open.
    bool QueryUnload();
    void Form_Unload();
    void setSplash(frmSplash* splash);
    void ShowSplashProgress(const QString& sText);
    void ReleaseSplash();
    // The start-up warning after the image measuring of a project never finished.
    static QString LoadCheckWarning(const QString& sProjectName);

    // Commands of the frame.
    void AddImages(bool bAllowDupes);
    void UnloadMainWindow() { close(); }
    void OpenOmbrell(bool bCheck);
    void ApplicationOptions();
    void SpellingOptions();
    void ShowHelpTopic(int32_t lTopic) override;
    // F1: the topic of the focus widget or its first parent that has one.
    int32_t FocusHelpTopic() const;
    // F1 on an open menu: the topic of its highlighted item, else the menu's own.
    static int32_t MenuHelpTopic(const QMenu* menu);
    void ToolbarHelpAt(const QPoint& pos);
    int32_t ToolbarHelpId() const { return mlToolbarHelpId; }

    // State of menus and toolbar.
    void UpdateImageCommands() override;
    void RefreshMenuStates();
    void ShowStatusPanels(bool bVisible);
    void ShowProgressBar(bool bShow, int32_t lMin, int32_t lMax, int32_t lValue) override;
    void StepProgressBar() override;
    bool Busy() const { return m_busyDepth > 0; }

    // The widgets, for the workspace and for tests.
    QAction* Action(const QString& sName) const;
    QAction* ToolButton(const QString& sKey) const;
    QToolButton* ToolButtonWidget(const QString& sKey) const;
    QMenu* Menu(const QString& sName) const;
    QMenu* BuildDropDown() const { return m_buildMenu; }
    QMenu* ToolbarMenu() const { return m_toolbarMenu; }
    QToolBar* Toolbar1 = nullptr;
    QLabel* Panel(const QString& sKey) const;
    // Keeps the window's minimum size at what its status texts and settings panel need.
    void FitMinimumSize();
    // The height the preview's shown message needs in the preview's box (0 while none shows).
    int PreviewMessageHeight() const;
    // Shares the status bar's width among its panels: where it is too narrow for all their
    // texts, the clipboard's, the image size's, the output size's and the crop option's give
    // way in that order, and the image count stays whole.
    void FitStatusPanels();
    QProgressBar* ProgressBar1 = nullptr;
    std::vector<QAction*> mnuFileMRU;
    std::vector<QAction*> mnuAdjBCCScrollActionOpt;
    QWidget* picViewPort = nullptr;
    QWidget* fraTabs0 = nullptr;
    QWidget* picLeft = nullptr;
    QWidget* picRight = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QFrame* fraImageTitle = nullptr;
    QLineEdit* txtImageTitle = nullptr;
    QPlainTextEdit* txtImageDesc = nullptr;
    QFrame* picPreview = nullptr;
    QFrame* fraImageSettings = nullptr;
    imaging::PictureView* ImagXpress1 = nullptr;
    imaging::PictureView* imxCache = nullptr;
    imaging::PictureView* imxBGroundImageCtl = nullptr;
    clsSplit* mclsSplitPanes = nullptr;
    clsSplit* mclsSplitList = nullptr;
    QTimer OpenHtmlPage;

    // Layout (twips).
    void LayoutPanes();
    void LayoutLeftPane();
    void LayoutRightPane();
    int32_t RightPanelWidth() const;

    // abiOpenProjectHost
    QWidget* OwnerWindow() override { return this; }
    void SetWindowCaption(const QString& sCaption) override;
    void SetSaveButtonEnabled(bool bEnabled) override;
    void SetStatusPanelText(const QString& sKey, const QString& sText) override;
    void UpdateProjectCommands() override;
    void EnableWindowCommands(bool bEnable) override;
    void CloseFindDialog(bool bClear) override;
    void ResetImageWorkspace() override;
    void ClearImageList() override;
    bool PreviewSize(int32_t& lWidth, int32_t& lHeight) override;
    bool SpellingAvailable() const override;
    void ShowMRUList(const QStringList& paths) override;
    std::unique_ptr<abiProjectDialog> CreateProjectDialog() override;
    abiBuildDialog* BuildDialog() override;
    void ShowProjectStatsWindow(std::shared_ptr<clsStats> cStats) override;
    void ClearCropOptionStatus() override;
    void EnableMergeSort(bool bEnable) override;
    void UpdateReferenceAR() override;
    void RefreshPreviewImage() override;
    void UpdateDisplayedAR() override;
    bool EditProjectProperties(clsProject& cProject, bool bSpellingAvail) override;

    // abiWorkspaceWindow
    std::shared_ptr<clsProject> WorkspaceProject() const override { return m_project->Project(); }
    void SetDirty(bool bDirty) override { m_project->SetDirty(bDirty); }
    void EnableAutoBackupTimer(bool bEnable) override { m_project->EnableAutoBackupTimer(bEnable); }
    void UpdateWindowCaption() override { m_project->UpdateWindowCaption(); }
    void EnableZoomButton(bool bEnable) override;
    void ResetUndoStack() override;
    QString HelpFile() const override;
    QString ImageFilter() const override;
    void SetLoadCheck(const QString& sProjectName, int32_t lFlag) override;
    // Edit > Goto and the image-size analysis (Tools menu, toolbar).
    void GotoImage();
    void ShowAspectRatios();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An options dialog with the backup timer off; a failure shown under the title.
    void RunOptionsDialog(const QString& sTitle, const std::function<void()>& show);
    void CreateMenus();
    void CreateToolbar();
    void CreateStatusBar();
    void CreatePanes();
    void CreateWorkspace();
    void CreateCaptionEditor();
    void PaintGrabHandles(QWidget* on);
    void SetHelpContextIds();
    void ReopenAtStartUp(int32_t lFlag);
    void Toolbar1_ButtonClick(const QString& sKey);
    void Toolbar1_ButtonDropDown();
    QAction* AddMenuItem(QMenu* menu, const QString& sName, const QString& sCaption, const QKeySequence& shortcut = {});

    std::unique_ptr<clsOpenProject> m_project;
    clsImageEditor mclsImageEditor;
    clsImageWorkspace* m_workspace = nullptr;
    clsCropWorkspace* m_cropWorkspace = nullptr;
    clsCaptionEditor* m_captions = nullptr;
    std::unique_ptr<abiBuildDialog> mfrmGenerate;
    std::unique_ptr<frmOptions> mfrmOptions;
    QPointer<frmSplash> mfrmSplash;
    bool mbFormLoading = false;
    bool mbQuietUpdate = false;
    bool mbUnloaded = false;
    int m_busyDepth = 0;
    int32_t mlToolbarHelpId = 4000;
    QString msOpenProjectPath;
    QString msMRUInputImageFolder;
    int32_t m_rightPanelWidth = 7305;
    int32_t m_captionFrameHeight = 2670;
    // Where the caption frame's row of text buttons ends (pixels).
    int m_captionRowWidth = 0;
    std::map<QString, QAction*> m_actions;
    std::map<QString, QMenu*> m_menus;
    std::map<QString, QAction*> m_buttons;
    std::map<QString, QLabel*> m_panels;
    QMenu* m_buildMenu = nullptr;
    QMenu* m_addMenu = nullptr;
    QMenu* m_toolbarMenu = nullptr;
    QAction* m_sepFileMRU = nullptr;
    QAction* m_mruAnchor = nullptr;
    QLabel* m_progressPanel = nullptr;
};
