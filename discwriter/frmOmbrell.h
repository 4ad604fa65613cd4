#pragma once
// The disc writer's main window: the drive list, the project box, the volume
// label and options, the status of the chosen drive and disc, and the drive and
// medium check that every command runs first.
#include "app/projectdialog/frmProjectDialog.h"
#include "app/shell/modProjectFile.h"
#include "platform/burning/DiscBurning.h"

#include <QColor>
#include <QDate>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class BuddyBox;
class clsProject;
class QAction;
class QPlainTextEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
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

// The drawn Update button: a dark-grey outlined box with its caption, lit (a white
// face with a raised edge) while the pointer is over it. shpUpdateButton, a child
// without a look of its own, gives its size and the area that reacts to the pointer.
class clsUpdateButton : public QWidget {
    Q_OBJECT
public:
    explicit clsUpdateButton(QWidget* parent = nullptr);
    QWidget* shpUpdateButton = nullptr;
    bool Lit() const { return m_lit; }
    void setLit(bool b) { m_lit = b; }
    // Paint events so far (tests).
    int PaintCount() const { return m_paints; }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool m_lit = false;
    int m_paints = 0;
};

// The gauge's frame and bar (the end labels and the warning are labels above them).
class clsCapacityFrame : public QWidget {
    Q_OBJECT
public:
    explicit clsCapacityFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

class frmOmbrell;

// The chooser the window opens (tests put a stand-in in its place).
using ProjectChooserFactory = std::function<std::unique_ptr<abiProjectDialog>(frmOmbrell& owner)>;

class frmOmbrell : public QWidget, public abiProjectDialogOwner {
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
    clsUpdateButton* picUpdateButton = nullptr;
    QWidget* shpUpdateButton = nullptr;
    QTimer* tmrUpdateButton = nullptr;
    QLabel* lblMediaStatus = nullptr;
    QLabel* lblCurrentAction = nullptr;
    QWidget* picFocus = nullptr;
    QWidget* fraProperties = nullptr;
    // The summary panel.
    QLineEdit* txtProjectName = nullptr;
    QLineEdit* txtProjectTitle = nullptr;
    QLineEdit* txtPreparedBy = nullptr;
    QLineEdit* txtProjectDate = nullptr;
    QLineEdit* txtDatePrepared = nullptr;
    QLineEdit* txtProjectOutputSize = nullptr;
    QPlainTextEdit* txtProjectDesc = nullptr;
    QLabel* lblImageCnt = nullptr;
    // The capacity gauge.
    QWidget* picGauge = nullptr;
    clsCapacityFrame* shpProgressFrame = nullptr;
    QWidget* shpProgressBar = nullptr;
    QLabel* lblMediaGaugeLowValue = nullptr;
    QLabel* lblDiscCapacity = nullptr;
    QLabel* lblDiscFullMsg = nullptr;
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
    // The drive an entry of the drive list names: the address it was made from (sId),
    // whole, when the entry starts with it (an image file's address may hold blanks);
    // otherwise the entry up to its first blank.
    static QString DriveOfListEntry(const QString& sEntry, const QString& sId);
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
    // The phase caption of the burn (empty when none); each change is told by CurrentActionShown.
    void ShowCurrentAction(const QString& sCaption);
    static QString CleanVolumeLabel(const QString& sText);
    // Whether a file or folder of the site (its name, without folder) stays off the
    // disc: what a build killed while writing left behind is no part of the site. The
    // burn and the project's file count both go by it.
    static bool StaysOffTheDisc(const QString& name);
    // What keeps the computer awake during a burn (tests install a fake).
    void setSleepInhibitor(class SleepInhibitor* inhibitor) { m_inhibitor = inhibitor; }

    QLabel* lblEstimatedTime = nullptr;
    QLabel* lblTimeRemaining = nullptr;

    // Reading a project file and the summary panel.
    std::shared_ptr<clsProject> OpenProject2New(const QString& sFilename, bool bQuiet, bool bReadImages,
                                                int32_t& lErrorRetVal, QString& sFileVersionInfo,
                                                int32_t& iImageCnt) override;
    std::shared_ptr<clsProject> ShowProjectSummary(const QString& sFilename);
    // What reads the file under OpenProject2New (tests).
    void setProjectFileReader(ProjectFileReader reader) { m_reader = std::move(reader); }

    // The capacity gauge and the project's size.
    void UpdateProjectStats(const QString& sFolder, double& dSizeMB, bool bQuiet);
    void DrawCapacityGauge(double dProjectSizeMB, int32_t lFreeSectors, bool bReset);
    // "700MB", "4.4GB", "1.5TB"; with bSetLowLabel the gauge's low label takes the unit.
    QString FormatCapacity(double dMB, int16_t iDigits, bool bSetLowLabel = true);
    void PlaceMediaStatus();
    // The bar's colours.
    static constexpr QRgb kBarFits = 0x80FF80;
    static constexpr QRgb kBarFull = 0xFF0000;
    QColor BarColor() const;

    // The Update button and the volume label.
    void LayoutUpdateButton();
    // Makes the gauge as wide as its column when the window's texts widen it.
    void WidenGauge(int width);
    // Sets the window's width for its texts and whether the properties show.
    void FitWidth();
    // Holds the window to the screen's available area, its body scrolling where it is lower.
    void FitHeight();
    // Makes each box of the summary as wide as its value (as far as the screen allows),
    // its start in view.
    void FitSummaryBoxes();
    QWidget* m_leftColumn = nullptr;
    // The scrolling page the window's panels lie on.
    QScrollArea* m_body = nullptr;
    void tmrUpdateButton_Timer();
    void picUpdateButton_Click();
    // The label box's key filter: the key as it goes in, or 0 when refused.
    static int16_t txtVolumeName_KeyPress(int16_t KeyAscii);
    // An edit of the label box that is not typing (a paste, a drop).
    void txtVolumeName_Edited(const QString& sText);
    QString DefaultVolumeLabel(const clsProject& project);
    // "mmm_dd_yyyy" with the locale's month abbreviation.
    static QString VolumeDate(const QDate& date);

    // The commands.
    void bubSelectedProject_Click(int32_t part);
    void SelectProject();
    void cmdDisplayHomePage_Click();
    void cmdOpenWebRoot_Click();
    void optOptions_MouseDown();
    void mnuOptions_Click();
    void mnuOptionsOpts_Click(int index);
    void mnuOptionsAbout_Click();
    void setProjectChooserFactory(ProjectChooserFactory factory) { m_chooserFactory = std::move(factory); }
    // Today for the "Current Date" label (tests pin it).
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    // Whether a check or a burn runs (the window refuses to close meanwhile).
    bool Busy() const { return m_busy > 0; }
    // Calls of DrawCapacityGauge so far (for tests).
    int GaugeCalls() const { return m_gaugeCalls; }
    // The window widths in twips.
    static constexpr int kWideTwips = 9360;
    static constexpr int kNarrowTwips = 5190;

signals:
    void CurrentActionShown(const QString& sCaption);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildSummaryPanel();
    void BuildGauge(QWidget* parent);
    int MarkedLabelSource() const;
    QDate Today() const { return m_today ? m_today() : QDate::currentDate(); }
    ProjectFileReader m_reader;
    ProjectChooserFactory m_chooserFactory;
    std::function<QDate()> m_today;
    QString EntryId(int index) const;
    int m_busy = 0;
    int m_gaugeCalls = 0;
    bool m_unloaded = false;
    bool m_cleaningLabel = false; // the label box is being given the cleaned text of an edit
    bool m_profileFlags[3] = {false, false, false};
    class SleepInhibitor* m_inhibitor = nullptr;
};
