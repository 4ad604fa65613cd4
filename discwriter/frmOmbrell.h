#pragma once
// The disc writer's main window: the drive list, the project box, the volume
// label and options, the status of the chosen drive and disc, and the drive and
// medium check that every command runs first.
#include "platform/burning/DiscBurning.h"

#include <QWidget>
#include <memory>
#include <vector>

class BuddyBox;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;

using RecorderPtr = std::shared_ptr<burning::DiscRecorder>;
using WriterPtr = std::shared_ptr<burning::DataWriter>;

// The window's values, shared by its parts.
struct OmbrellState {
    bool mbFirstActivate = true;
    QString msProjectsFolder;
    QString msProjectFullPath;
    QString msHomePageFullPath;
    double mdProjectSizeMB = 0;
    double mdDiscCapacityMB = 0;
    int32_t mlFileCount = 0;
    int32_t mlFolderCount = 0;
    int32_t mlLoadErrNumber = 0;
    QString msLoadErrDescription;
    QString msLoadErrSource;
    bool mbAutoPlayDisabled = false;
    bool mbCanLoadMedia = false;
    bool mbCustomHomePage = false;
    bool mbMouseOverUpdate = false;
    bool mbUpdateButtonHot = false;
    std::vector<RecorderPtr> mcolRecorders;
    WriterPtr mobjWriter;
    std::shared_ptr<burning::FileSystemImage> mobjFSI;
    QString msHelpFile;
};

class frmOmbrell : public QWidget {
    Q_OBJECT
public:
    explicit frmOmbrell(QWidget* parent = nullptr);
    ~frmOmbrell() override;

    OmbrellState m;

    // Controls.
    QComboBox* cmbRecorders = nullptr;
    BuddyBox* bubSelectedProject = nullptr;
    QLineEdit* txtVolumeName = nullptr;
    QCheckBox* chkEjectWhenDone = nullptr;
    QCheckBox* chkDisableAutoPlay = nullptr;
    QToolButton* chkProjectProperties = nullptr;
    QToolButton* optOptions = nullptr;
    QPushButton* cmdBurn = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdHelp = nullptr;
    QToolButton* cmdDisplayHomePage = nullptr;
    QPushButton* cmdOpenWebRoot = nullptr;
    QPushButton* cmdShowSupportedMedia = nullptr;
    QWidget* picUpdateButton = nullptr;
    QLabel* lblMediaStatus = nullptr;
    QLabel* lblCurrentAction = nullptr;
    QWidget* picFocus = nullptr;
    QWidget* fraProperties = nullptr;
    QProgressBar* prgBurn = nullptr;
    QLabel* lblItemsRemaining = nullptr;
    QLabel* lblItemsRemainingLabel = nullptr;
    QMenu* mnuOptions = nullptr;
    std::vector<QAction*> mnuOptionsOpts;
    QAction* mnuOptionsAbout = nullptr;

    // The window's life.
    void Form_Load();
    void Form_Activate();
    bool Form_QueryUnload(); // False: the window stays open
    void Form_Unload();

    // Handlers.
    void cmbRecorders_Click();
    void chkDisableAutoPlay_Click();
    void chkProjectProperties_Click();
    void cmdHelp_Click();
    void cmdShowSupportedMedia_Click();

    void SetAutoPlay(bool bDisable);
    bool RefreshMediaStatus(RecorderPtr& recorder, WriterPtr& writer, bool bForBurn, bool bQuiet);
    bool UpdateMediaStatus(RecorderPtr& recorder, WriterPtr& writer, bool bForBurn, bool bQuiet);
    bool GetMediaBlankState(burning::DataWriter& writer, burning::DiscRecorder& recorder, bool& bBlank,
                            const QString& sDriveTag, bool bQuiet);
    bool IsWriteProtected(burning::DiscRecorder& recorder, const QString& sDriveTag, bool bQuiet);
    QString CurrentMediaTypeName(burning::DataWriter& writer, const QString& sFallback);
    static QString MediaTypeName(int32_t lType);
    QString MediaProfileName(int32_t lProfile, bool bReset);
    void EjectDisc(burning::DiscRecorder* recorder);
    QString DriveErrorText(int32_t lErrNumber, const QString& sDrive, bool bShowStatus);
    QString DriveErrorText(int32_t lErrNumber, int32_t lDrive, bool bShowStatus);
    static QString DriveOfListEntry(const QString& sEntry);
    static double ARound(double dValue, int16_t iDecimals);
    void OpenFolder(const QString& sFolder, int32_t hWnd, bool bPositioned);
    void CheckMenuOption(std::vector<QAction*>& group, int32_t iIndex);

    // The burn.
    void cmdBurn_Click();
    void BurnDisc(RecorderPtr& recorder, WriterPtr& writer, const QString& sFolder);
    void mobjFSI_Update(burning::FileSystemImage& object, const QString& currentFile, int32_t copiedSectors,
                        int32_t totalSectors);
    void mobjWriter_Update(burning::DataWriter& object, const burning::WriteProgress& progress);
    void ShowItemsRemaining(double dCount, const QString& sUnit, bool bShow);
    void ShowProgress(int32_t lMin, int32_t lMax, int32_t lValue, bool bShow);
    void AdvanceProgress(int32_t n);
    void EndBurn(RecorderPtr recorder, bool bResetDisplay);
    void ResetBurnDisplay();
    void ReleaseRecorder(burning::DiscRecorder* recorder);
    static QString CleanVolumeLabel(const QString& sText);
    // What keeps the computer awake during a burn (tests install a fake).
    void setSleepInhibitor(class SleepInhibitor* inhibitor) { m_inhibitor = inhibitor; }

    QLabel* lblEstimatedTime = nullptr;
    QLabel* lblTimeRemaining = nullptr;

    // Hooks of the capacity display, the summary and the Update button.
    void LayoutUpdateButton();
    void DrawCapacityGauge(double dProjectSizeMB, int32_t lFreeSectors, bool bReset);
    void ShowProjectSummary(const QString& sProjectPath);

    // Whether a check or a burn runs (the window refuses to close meanwhile).
    bool Busy() const { return m_busy > 0; }
    // Calls of DrawCapacityGauge so far (for tests).
    int GaugeCalls() const { return m_gaugeCalls; }
    // The window widths in twips.
    static constexpr int kWideTwips = 9360;
    static constexpr int kNarrowTwips = 5190;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QString EntryId(int index) const;
    int m_busy = 0;
    int m_gaugeCalls = 0;
    bool m_unloaded = false;
    bool m_profileFlags[3] = {false, false, false};
    class SleepInhibitor* m_inhibitor = nullptr;
};
