#pragma once
// frmGenerate: the build dialog. It borrows the open project and the image editor
// from the main window, edits every output setting on two tab pages ("Build", with
// the Build Options, and "Optional Settings" with the ten settings views), applies
// the edits on request, saves through the main window and runs a build with two
// progress bars, a step label and "Cancel Build". Created once and kept: ShowForm
// shows it modally, closing hides it.
#include "app/build/abiBuildDialog.h"
#include "app/build/clsBuildRun.h"
#include "app/generator/GenDriver.h"
#include "app/views/clsConnection.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabBar;
class ToggleButton;
class ctlGenerate;
class ctlGenerateOptions;
class ctlLinkViews;
class ctlSettingViews;

class frmGenerate : public QDialog, public abiBuildDialog, private abiConnectionListener {
    Q_OBJECT
public:
    static constexpr int32_t kBuildTopic = 1006;

    // saveCallBack saves the open project for the generator at the end of a build and
    // returns the project's changed flag afterwards.
    explicit frmGenerate(std::function<bool()> saveCallBack = {}, QWidget* parent = nullptr);
    ~frmGenerate() override;

    // abiBuildDialog
    void setHost(abiBuildDialogHost* host) override { m_host = host; }
    void setProjectIsDirty(bool bDirty) override;
    bool ProjectIsDirty() const override { return mbProjectIsDirty; }
    void setProjectFullPath(const QString& sPath) override { m_projectFullPath = sPath; }
    void setProject(std::shared_ptr<clsProject> cProject) override { m_project = std::move(cProject); }
    void setImageEditor(clsImageEditor* cEditor) override { m_editor = cEditor; }
    void ShowForm(QWidget* owner) override;
    bool Cancel() const override { return mbCancel; }

    // Writes every page into the project after the settings views checked their fields.
    bool ApplyChanges();
    // Whether the project may be built as it stands (messages and the execution log say why not).
    bool ValidateBuild();
    bool CheckAutoRunTarget();
    bool ChangesPending() const { return mbChangesPending; }
    bool Building() const { return mbBuilding; }
    // The help topic of what is shown.
    int32_t HelpTopic() const;
    int CurrentTab() const { return miCurrentTab; }
    // Whether the last ShowForm met a load error (and reported it instead of showing).
    bool LoadFailed() const { return m_loadError.number != 0; }

    QTabBar* TabStrip1 = nullptr;
    std::array<QWidget*, 2> picTabs{};
    // The area the pages share, scrolling where the screen is too small for them.
    QScrollArea* scrPages = nullptr;
    QWidget* picPages = nullptr;
    ctlGenerate* ctlGenerate1 = nullptr;
    QGroupBox* fraGenOptions = nullptr;
    ctlGenerateOptions* ctlGenerateOptions1 = nullptr;
    ctlLinkViews* ctlLinkViews1 = nullptr;
    ctlSettingViews* ctlSettingViews1 = nullptr;
    QFrame* fraButtonStrip = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdSaveToFile = nullptr;
    ToggleButton* tglOptions = nullptr;
    QWidget* picFocus = nullptr;
    QFrame* picProgress = nullptr;
    QProgressBar* pgbInnerProgress = nullptr;
    QProgressBar* pgbOuterProgress = nullptr;
    QLabel* lblOuterProcessLabel = nullptr;
    QPushButton* cmdCancelBuild = nullptr;
    QMenu* mnuDefaults = nullptr;
    std::array<QAction*, 4> mnuDefaultOpts{};
    QMenu* mnuProjectLvlDefaults = nullptr;
    std::array<QAction*, 6> mnuProjectLvlDefaultOpts{};
    QAction* mnuDefaultsShowOmbrell = nullptr;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    class GenerateParent;
    enum class CloseBy { Code, User };

    // Hub events.
    void Generate() override;
    void PreviewSize(int32_t& lWidth, int32_t& lHeight, bool& bSuccess) override;
    void SpellCheck(QString& sTargetText, bool& bCancel) override;
    void TransitionsDlgClosed() override;
    void ViewEnabled(int32_t eViewType, bool bEnabled) override;
    void ViewChanged(int32_t ViewIndex) override;
    void DataChanged() override;
    void ShowDefaultsMenu(int32_t X, int32_t Y, int32_t& SelectedMenu) override;

    void FormLoad();
    void LoadDialog();
    void LoadPages();
    void UpdateShownPage();
    void SelectTab(int iTab);
    // Shows the page iStep places on (back when negative) in the dialog's order of pages:
    // the Build page, then the settings views as the link list lists them, round again.
    void StepPage(int iStep);
    void SetChangesPending(bool bPending);
    void UpdateCaption(bool bDirty);
    void ShowHelp();
    void OptionsMenu();
    void SaveAllAsUserDefaults();
    void ResetAllSettings(bool bUser);
    void ShowBuildLog();
    void SaveToFile();
    void Focus();
    void LayOut();
    void FitToFont();
    // Fixes the dialog's size at what its largest page needs, and never below the design's;
    // bGrowOnly keeps the size unless the pages no longer fit in it.
    void FixSize(bool bGrowOnly);
    // What the largest page asks for: its size hint, or its least size.
    QSize PagesNeed(bool bHint) const;
    // Whether the hidden Build page keeps its room beside the shown settings (see the .cpp).
    void KeepPagesRoom();
    // Where the dialog was when last hidden (its frame's place), once it has been shown.
    std::optional<QPoint> m_lastPlace;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // What the pages asked for when the size was last fixed.
    QSize m_pagesNeed;
    // The dialog's design size in twips: its size when it first opens, unless the font
    // needs more.
    static constexpr int32_t kDesignWidth = 8400;
    static constexpr int32_t kDesignHeight = 6765;

    // The close rules; True when the dialog was hidden.
    bool QueryClose(CloseBy by);
    void EnableControls(bool bEnable);
    void BuildProject();
    void ShowProgressPanel(bool bShow);
    // The Build page's controls the progress panel hides while it shows.
    std::vector<QPointer<QWidget>> m_coveredByProgress;
    void MarkProjectChanged();
    void ShowError(const std::exception& e, const QString& sSeparator);

    struct LoadError {
        int32_t number = 0;
        QString description;
        QString source;
    };

    std::unique_ptr<GenerateParent> m_parent;
    abiBuildDialogHost* m_host = nullptr;
    std::shared_ptr<clsProject> m_project;
    clsImageEditor* m_editor = nullptr;
    QWidget* mfrmOwner = nullptr;
    QString m_projectFullPath;
    bool mbProjectIsDirty = false;
    int miCurrentTab = 0;
    bool mbCancel = false;
    bool mbChangesPending = false;
    bool mbBuilding = false;
    bool mbLoading = false;
    LoadError m_loadError;
    std::shared_ptr<clsConnection> mclsConnection;
    clsConnection::Subscription m_subscription;
    clsBuildRun m_run;
};
