#pragma once
// The root of one web photo project: it creates and owns every other object of
// the model, holds the project's own texts and dates and the build options of the
// whole project, computes the folder layout of the built output, and loads and
// saves the whole tree through a settings store.
#include "model/clsSettingsObject.h"
#include "model/modEvents.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Variant.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class clsImages;
class clsImageSizes;
class clsSlideShow;
class clsTripReport;
class clsGalleries;
class clsCatalog;
class clsHomePage;

enum eAutoRunTargets : int32_t {
    eHomePage = 0,
    eSlideShow = 1,
    eTripReport = 2,
    eHiResGallery = 3,
    eMeResGallery = 4,
    eLoResGallery = 5,
    eProjectIndex = 6,
};

enum eCaseConversionOpts : int32_t {
    CapitalizeFirstWord = 1,
    CapitalizeEachWord = 2,
    CapitalizeAllLetters = 3,
    CapitalizeNone = 4,
};

class clsProject : public clsSettingsObject {
public:
    clsProject();
    ~clsProject() override;
    clsProject(const clsProject&) = delete;
    clsProject& operator=(const clsProject&) = delete;

    // True when an image size is shown by the output: size 1 always, another
    // when a gallery, the trip report, the slide show or the project index uses
    // a template and shows it on its thumbnails or picture pages.
    bool ImageIsUsed(int32_t eImageSize) const;
    // Computes the folder layout of the built output below sProjectFolder.
    void InitOutFolders(const QString& sProjectFolder);
    // Checks whether the built output is on disc; when something is missing asks
    // the user whether to go on. True means "stop": the project counts as
    // unbuilt (the user answered No, or the check itself failed).
    bool ProjectIsUnBuilt(const QString& sCaption);

    bool UseProjectName() const { return m_useProjectName; }
    void setUseProjectName(bool v) { m_useProjectName = v; }
    bool DeleteUnusedOutput() const { return m_deleteUnusedOutput; }
    void setDeleteUnusedOutput(bool v) { m_deleteUnusedOutput = v; }
    void setProjectDate(const QDateTime& v) { m_projectDate = v; }
    QDateTime ProjectDate() const { return m_projectDate; }
    // The bytes of the old texts of the file the project was read from (null when it held
    // none): a text the user did not change is saved as it stood.
    const std::shared_ptr<const platform::OldTextBytes>& OldTextBytes() const { return m_oldTextBytes; }
    void setOldTextBytes(std::shared_ptr<const platform::OldTextBytes> v) { m_oldTextBytes = std::move(v); }
    void setProjectTitle(const QString& v) { m_projectTitle = v; }
    QString ProjectTitle() const { return m_projectTitle; }
    // ProjectName when UseProjectName, otherwise ProjectTitle.
    QString ProjectTitleDisplay() const { return m_useProjectName ? m_projectName : m_projectTitle; }
    void setProjectDesc(const QString& v) { m_projectDesc = v; }
    QString ProjectDesc() const { return m_projectDesc; }
    void setDatePrepared(const QDateTime& v) { m_datePrepared = v; }
    QDateTime DatePrepared() const { return m_datePrepared; }
    int32_t AutoRunTarget() const { return m_autoRunTarget; }
    void setAutoRunTarget(int32_t v) { m_autoRunTarget = v; }
    bool WriteReadMeTextToProjectOutFolder() const { return m_writeReadMe; }
    void setWriteReadMeTextToProjectOutFolder(bool v) { m_writeReadMe = v; }
    bool WriteAutoRunInfToProjectOutFolder() const { return m_writeAutoRun; }
    void setWriteAutoRunInfToProjectOutFolder(bool v) { m_writeAutoRun = v; }
    QString OutputFolderName() const { return QStringLiteral("WebRoot"); }
    bool LimitScaling() const { return m_limitScaling; }
    void setLimitScaling(bool v) { m_limitScaling = v; }
    double ScalingLimitPercent() const { return m_scalingLimitPercent; }
    void setScalingLimitPercent(double v) { m_scalingLimitPercent = v; }
    bool ConvertToJpg() const { return m_convertToJpg; }
    void setConvertToJpg(bool v) { m_convertToJpg = v; }
    bool ReplaceSpacesWithUnderScores() const { return m_replaceSpaces; }
    void setReplaceSpacesWithUnderScores(bool v) { m_replaceSpaces = v; }
    bool LowerCaseFilenames() const { return m_lowerCaseFilenames; }
    void setLowerCaseFilenames(bool v) { m_lowerCaseFilenames = v; }
    bool OutFoldersInitialized() const { return m_outFoldersInitialized; }
    std::shared_ptr<class clsCatalog> clsCatalog() const { return m_catalog; }
    void setclsCatalog(std::shared_ptr<class clsCatalog> v) { m_catalog = std::move(v); }
    std::shared_ptr<class clsTripReport> clsTripReport() const { return m_tripReport; }
    void setclsTripReport(std::shared_ptr<class clsTripReport> v) { m_tripReport = std::move(v); }
    std::shared_ptr<class clsHomePage> clsHomePage() const { return m_homePage; }
    void setclsHomePage(std::shared_ptr<class clsHomePage> v) { m_homePage = std::move(v); }
    void setPreparedBy(const QString& v) { m_preparedBy = v; }
    QString PreparedBy() const { return m_preparedBy; }
    void setProjectName(const QString& v) { m_projectName = v; }
    QString ProjectName() const { return m_projectName; }
    std::shared_ptr<class clsSlideShow> clsSlideShow() const { return m_slideShow; }
    void setclsSlideShow(std::shared_ptr<class clsSlideShow> v) { m_slideShow = std::move(v); }
    std::shared_ptr<class clsGalleries> clsGalleries() const { return m_galleries; }
    void setclsGalleries(std::shared_ptr<class clsGalleries> v) { m_galleries = std::move(v); }
    QString OutFolder() const { return m_outFolder; }
    QString OutProjectFilesFolder() const { return m_outProjectFilesFolder; }
    QString OutProjectRecoveryFileFullPath() const { return m_outProjectFilesFolder + OutProjectRecoveryFilename(); }
    QString OutProjectRecoveryFilename() const { return QStringLiteral("ProjectRecovery.dat"); }
    QString ImagesOutFolder() const { return m_imagesOutFolder; }
    std::shared_ptr<class clsImages> clsImages() const { return m_images; }
    void setclsImages(std::shared_ptr<class clsImages> v) { m_images = std::move(v); }
    std::shared_ptr<class clsImageSizes> clsImageSizes() const { return m_imageSizes; }
    void setclsImageSizes(std::shared_ptr<class clsImageSizes> v) { m_imageSizes = std::move(v); }
    void setReferenceImageKey(const QString& v) { m_referenceImageKey = v; }
    QString ReferenceImageKey() const { return m_referenceImageKey; }
    QString HtmlFileExt() const { return QStringLiteral(".html"); }
    void setTitleCaps(int32_t v) { m_titleCaps = v; }
    int32_t TitleCaps() const { return m_titleCaps; }
    void setCopyProjectFilesToOutFolder(bool v) { m_copyProjectFiles = v; }
    bool CopyProjectFilesToOutFolder() const { return m_copyProjectFiles; }
    void setLeaveExistingCaps(bool v) { m_leaveExistingCaps = v; }
    bool LeaveExistingCaps() const { return m_leaveExistingCaps; }
    void setOverRideTitleCaps(bool v) { m_overRideTitleCaps = v; }
    bool OverRideTitleCaps() const { return m_overRideTitleCaps; }

    // ResetDefaults (this object's option fields) and SaveAsDefaults come from
    // clsSettingsObject; these take the whole tree (mode 8).
    void ResetAllDefaults(bool bOriginal);
    // Reads the whole project (mode 2) from a store, at section "P".
    void ReadProperties(abiPropertyIO& cPropertyIO);
    void SaveAllAsDefaults();
    // Writes the whole project (mode 2) into a store, at section "P"; a record
    // store must be fresh (a key written twice raises 457).
    void WriteProperties(abiPropertyIO& cPropertyIO);

    // Events, each with an empty Progress value: after a whole project was read or written.
    EventHandlers<Variant&> ReadPropertiesEvent;
    EventHandlers<Variant&> WritePropertiesEvent;

    // Library-internal.
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

protected:
    QString FullSection() const override { return QStringLiteral("P"); }

private:
    std::shared_ptr<const platform::OldTextBytes> m_oldTextBytes;
    // Creates every owned object; the one place where the tree is put together.
    void createChildren();
    // The owned objects that are read and written below the project, with their
    // level codes, in their order.
    std::vector<std::pair<QString, abiSettingsLevel*>> subLevels() const;
    bool checkProjectIsUnBuilt(const QString& sCaption);

    std::shared_ptr<class clsImages> m_images;
    std::shared_ptr<class clsImageSizes> m_imageSizes;
    std::shared_ptr<class clsSlideShow> m_slideShow;
    std::shared_ptr<class clsTripReport> m_tripReport;
    std::shared_ptr<class clsGalleries> m_galleries;
    std::shared_ptr<class clsCatalog> m_catalog;
    std::shared_ptr<class clsHomePage> m_homePage;

    bool m_convertToJpg = false;
    bool m_copyProjectFiles = true;
    bool m_writeReadMe = true;
    bool m_writeAutoRun = true;
    int32_t m_autoRunTarget = eHomePage;
    bool m_limitScaling = true;
    double m_scalingLimitPercent = 1.0;
    bool m_overRideTitleCaps = false;
    int32_t m_titleCaps = CapitalizeEachWord;
    bool m_leaveExistingCaps = true;
    bool m_replaceSpaces = false;
    bool m_lowerCaseFilenames = false;
    bool m_deleteUnusedOutput = true;

    bool m_useProjectName = false;
    QString m_referenceImageKey;
    QString m_projectName;
    QString m_projectTitle;
    QString m_projectDesc;
    QDateTime m_projectDate;
    QString m_preparedBy;
    QDateTime m_datePrepared;

    QString m_outFolder;
    QString m_imagesOutFolder;
    QString m_outProjectFilesFolder;
    bool m_outFoldersInitialized = false;
};
