#pragma once
// The site generator: builds a project's pages from the HTML templates, with the
// template output log. One object per build.
#include "app/generator/GenDriver.h"
#include "app/generator/GenProjectData.h"
#include "app/generator/GenServices.h"
#include "app/generator/clsFile.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSet>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class clsImageEditor;
class GenImageJobs;

// The state of the page being built: its level, page and image numbers, templates,
// folders, image choices and titles, and which levels log their markers.
struct GenPageState {
    int32_t mlLevel = 0;
    int16_t miPageCnt = 0;
    int16_t miPageNo = 0;
    int16_t miImageNo = 0;
    int16_t miRowNo = 0;
    QString msPageBody;
    QString msIndexPageTmpName;
    QString msPicturePageTmpName;
    QString msIndexPageTmpFile;
    QString msPicturePageTmpFile;
    QString msItemTmpName;
    QString msOutFolder;
    QString msOutResourceFolder;
    QString msOutPrefix;
    QString msResourceUrl;
    GenSelImageSize mclsThumbPageImage;
    GenSelImageSize mclsPicPageImage;
    QString msIndexPageTitle;
    QString msPicturePageTitle;
    QString msTitle;
    QString msDesc;
    QString msDate;
    QString msDatePrepared;
    QString msFilenameFontSize;
    int16_t miFirstBackLinkRow = 0;
    int32_t miPicPageNavOption = 0;
    bool mbSinglePage = false;
    ::GenGallery* mclsGallery = nullptr;
    bool mbLogIndexLevel = false;
    bool mbLogPictureLevel = false;
    bool mbLogImageLevel = false;
};

class clsGenerate {
public:
    clsGenerate();
    ~clsGenerate();
    clsGenerate(const clsGenerate&) = delete;
    clsGenerate& operator=(const clsGenerate&) = delete;

    // ---- set-up of a build -------------------------------------------------------
    void setProject(GenProjectData* project) { mclsProject = project; }
    GenProjectData* Project() const { return mclsProject; }
    void setHost(abiGeneratorHost* host) { mHost = host; }
    void setMeasurer(abiTextMeasurer* measurer) { mfrmParent = measurer; }
    void setInnerProgress(QProgressBar* bar) { moInnerProgress = bar; }
    void setOuterProgress(QProgressBar* bar) { moOuterProgress = bar; }
    void setOuterProcessLabel(QLabel* label) { mlblOuterProcessLabel = label; }
    bool ProjectIsDirty() const { return mbProjectIsDirty; }
    void setProjectIsDirty(bool b) { mbProjectIsDirty = b; }
    int32_t ErrorCount() const { return mlErrorCnt; }
    // The page being built (set by the page builders; tests set it up directly).
    GenPageState& Page() { return m_page; }
    const GenPageState& Page() const { return m_page; }
    // Whether every log line is written, whatever the page levels say.
    void setLogAlways(bool b) { mbLogAlways = b; }
    // Whether warnings open the build log at the end of a build.
    void setLogWarnings(bool b) { mbLogWarnings = b; }
    int32_t WarningCount() const { return mlWarningCnt; }

    // ---- the build driver --------------------------------------------------------
    void setProjectFullPath(const QString& s) { msProjectFullPath = s; }
    void setCancelBuild(bool b) { mbCancelBuild = b; }
    void setDeleteOutputForDisabledOptions(bool b) { mbDeleteOutputForDisabledOptions = b; }
    void InitializeGenerator(abiGenerateParent* fParentForm, clsProject* cProject, clsImageEditor* cImageEditor,
                             QProgressBar* oInnerProgress, QProgressBar* oOuterProgress, QLabel* lblOuterProcessLabel);
    // The project model of the build. Its picture for the page builders is taken
    // from it when the build starts, unless one was given with setProject.
    void setProject(clsProject* cProject) { mclsModel = cProject; }
    void setImageEditor(clsImageEditor* cImageEditor) { mclsImageEditor = cImageEditor; }
    // Runs the whole build; True when it ran to its end.
    bool Generate(int16_t iOuterProcessCnt, bool bOkToAutoSave);
    // The output images of the image size at iSize in the picture's list.
    bool GenerateSizeImages(int32_t iSize);
    bool GeneratePic(const GenImage& cImage, int32_t iSize);
    // Decides which outputs of which photos the build makes and hands them to the
    // workers (when an image editor is there); StopImageJobs cancels what is left.
    void StartImageJobs();
    void StopImageJobs();
    // The output file name of an image in every size (made unique in the build).
    static QString OutputName(const GenImage& cImage) { return cImage.FilenameConvt; }
    // Unique output names, in project order: each is a plain file name (a name a
    // project file gives with folders, "../x.jpg" say, keeps its last part only, and
    // one with no name left is "image"); names are compared without case, and a
    // name whose picture page would take an index page's name is renumbered too. A
    // name whose image or picture page would pass the 255-byte name limit is cut
    // (keeping its extension) and numbered like a colliding one when that is needed.
    static QStringList UniqueOutputNames(const QStringList& names, const QStringList& reservedPrefixes);

    // ---- output images, home page and disc extras --------------------------------
    void RemoveUnusedImages(const GenImageSize& cImageSize);
    // An output of the size stands for a photo that is gone: the size stays marked changed.
    void MarkSizeImagesStale(GenImageSize& cImageSize);
    void DeleteOldFiles(const QString& sFolder, const QString& sName);
    bool CopyFolder(const QString& sSrc, const QString& sDest, const QString& sName, bool bFilesOnly,
                    bool bIncludeSubFolders);
    void DeleteHomePageFiles(const ::GenHomePage& cHomePage);
    void GenHomePage();
    void copyHomePageFile(const QString& sSrc, const QString& sTarget, const QString& sName);
    void CreateHomePageResourceFolder(const QString& sFolder, const QString& sName);
    bool WriteTextFile(const QString& sText, const QString& sPath, const QString& sName);
    QString GetDefaultHomePage() const;
    void WriteDiscExtras();
    void DeleteFilesMatching(const QString& sPattern);
    QString GetReadMeText() const;
    QString GetAutoRunInfText(bool bReadMe) const;
    QString GetAutoRunTarget() const;
    // The canonical output root, or an empty text when the output folder is no real
    // folder (a link, say) lying strictly inside the folder that holds it.
    QString CanonicalOutputRoot() const;
    // True when sFolder is a real folder (not a link) lying strictly inside the
    // project's output root, judged on canonical paths; every emptying or removal
    // of output passes this first.
    bool IsInsideOutputRoot(const QString& sFolder) const;
    // Raises 70 (the folder error) unless IsInsideOutputRoot(sFolder): before emptying.
    void CheckInsideOutputRoot(const QString& sFolder) const;
    // Raises 70 (the folder error) unless sFolder is the output root itself or a
    // folder inside it as IsInsideOutputRoot judges; every write of output passes this first.
    void CheckOutputFolder(const QString& sFolder) const;
    // Raises 70 unless sPath names a plain file name in a folder CheckOutputFolder
    // accepts: every output file passes this before it is written.
    void CheckOutputFile(const QString& sPath) const;
    // Notes a file (or a folder copied whole) this build wrote, or kept as the last good one.
    void Produced(const QString& sPath);
    // Logs a failed write of output as an error, whatever the page's log level: every
    // one is counted.
    void LogWriteError(const QString& sText);
    // Removes what sFolder holds that this build did not produce: run at the end of
    // a step, so that an old output goes only once its replacement is written.
    void RemoveStaleFiles(const QString& sFolder, const QString& sName);
    // Empties a folder strictly inside the output root; with bKeepProduced, of what
    // this build did not produce only.
    void ClearOutputFolder(const QString& sFolder, const QString& sName, bool bKeepProduced);

    // ---- display titles ----------------------------------------------------------
    void SetDisplayTitles();
    static QString CapitalizeTitle(const QString& sText, int32_t lMode, bool bLeaveExistingCaps);

    // ---- progress ----------------------------------------------------------------
    void InitOuterProgress(int32_t n);
    void StepOuterProgress();
    void SetProcessLabel(const QString& sText);
    void HideOuterProgress();
    void InitInnerProgress(int32_t n);
    void StepInnerProgress();
    void HideInnerProgress();
    // While the images are made: the outer bar at the outputs finished of every size, the
    // label naming the first size (in order) that still has outputs to make; no label
    // once none has.
    void ShowImageProgress();

    // ---- templates and markers ---------------------------------------------------
    bool LoadTemplates(const GenTmpFiles& cTmpFiles);
    void AddTemplate(const QString& sName, const QString& sText);
    static QString ReadTemplateFile(const QString& sPath);
    QString GetTemplate(const QString& sName, bool bRaiseErr);
    void LoadDefaultItemTemplates();
    QString GetNextTag(const QString& sText, const QString& sStartMarker, const QString& sEndMarker, int32_t& lStart,
                       int32_t& lEnd, bool& bBadTag);
    QString GetLevelName() const;
    QString GetTemplateName() const;
    QString GetTemplateFilename() const;
    bool CheckNotIndexPageLevel(const QString& sTag);
    bool CheckPicturePageLevel(const QString& sTag);
    static QString BadTagMessage(const QString& sTag);

    // ---- template fill -----------------------------------------------------------
    QString FillTemplate(const QString& sTemplate, int32_t lLevel);

    // ---- slide show --------------------------------------------------------------
    void GenSlideShow();
    QString FillSlideShow(const QString& sTemplate, int32_t lLevel);
    // The script block of the slide show (lines 1 to 15).
    QString SlideShowBlock();

    // ---- template output log -----------------------------------------------------
    void DeleteOutLog();
    void StartOutLog();
    void WriteOutLog(const QString& sText, int32_t lSeverity, bool bIndent);
    static QString GetSeverityName(int32_t lSeverity);
    void EndOutLog();

    // ---- navigation links --------------------------------------------------------
    QString GetNavLinks();
    QString GetNavHRef(int32_t lKind);
    QString GetIndexPageHRef(int32_t lKind);
    QString GetPicturePageHRef(int32_t lKind);
    QString GetHomePageHRef();
    QString GetRowAnchor() const;
    QString GetRowBookmark() const;
    QString GetPopWindowAttr(const GenImage& cImage);

    // ---- thumbnail text and text fitting -----------------------------------------
    QString GetThumbnailText(const GenImage& cImage, abiTextMeasurer* frmMeasure, int32_t lWidth);
    static QString GetAlignName(int32_t lAlign);
    static QString TruncateText(abiTextMeasurer* frmMeasure, const clsRefFont& cRefFont, const QString& sText,
                                int32_t lWidth, int32_t lLines, bool bEllipsisInText, QString& sSuffix);
    static QString FitTextToWidth(abiTextMeasurer* frmMeasure, const clsRefFont& cRefFont, const QString& sText,
                                  const QString& sSuffix, double lMaxWidth);

    // ---- page helpers ------------------------------------------------------------
    void SavePage(const QString& sText, const QString& sPath);
    static QString EncodeHtml(const QString& sText);
    static QString AppendColon(const QString& sTitle);
    static QString EscapeSlashes(const QString& sText);
    // Percent-encodes each segment of a relative URL ("../" and "./" stay).
    static QString EncodeUrlPath(const QString& sUrl);
    // Escapes a text for a script string literal in double or single quotes.
    static QString EscapeScriptString(const QString& sText);
    QString GetPageTitle() const;
    QString GetBackColor() const;
    QString GetPageFilename(const QString& sFolder, const QString& sPrefix, bool bNoPageNo) const;
    QString GetImageOutPath(const GenImage& cImage, bool bPicPage) const;
    QString GetImageSrc(const GenImage& cImage);
    void GetScaledImageSize(const GenImage& cImage, int32_t& lWidth, int32_t& lHeight, int32_t& lActWidth,
                            int32_t& lActHeight);
    void GetImageScaledSizeAt(int32_t& lWidth, int32_t& lHeight, int32_t lLevel);
    // The relative, percent-encoded URL of target as seen from a folder.
    QString RelativeUrl(const QString& sTarget, const QString& sFromFolder);

    // ---- page sets ---------------------------------------------------------------
    void GenGallery(::GenGallery& cGallery);
    void GenProjectIndex();
    void GenTripReport();
    void GenGalleryIndexPage(::GenGallery& cGallery);
    void GenGalleryPicturePage(const GenImage& cImage, ::GenGallery& cGallery);
    void GenProjectIndexIndexPage();
    void GenProjectIndexPicturePage(const GenImage& cImage);
    void GenTripReportIndexPage();
    void GenTripReportPicturePage(const GenImage& cImage);
    static QString TruncateToLength(const QString& sText, int32_t lMaxLen, bool bFullLen);
    // The project index's table head for the shown columns.
    QString ProjectIndexHead() const;
    // The text before and after the image of a trip-report entry.
    static void TripReportTexts(bool bT, bool bD, int32_t lTitleLocation, int32_t lDescLocation, const QString& T,
                                const QString& D, QString& sPre, QString& sPost);
    // The sort key of a date-time text: fixed width, growing with the date-time.
    static QString DateSortKey(const QString& sDateTaken);
    // The text form of DateTaken, and its reading back.
    static QString DateTakenText(const QDateTime& dt);
    static QDateTime DateTakenValue(const QString& sDateTaken);

private:
    // The marker loop shared by both fills; lookup gives the replacement of one tag.
    using TagLookup = std::function<QString(const QString& sTag, bool& bKnown)>;
    QString RunMarkerLoop(const QString& sTemplate, const QString& sProc, const TagLookup& lookup);
    // Replaces one tag of the page fill.
    QString FillTag(const QString& sTagAsWritten, const GenImage* image, int32_t dispW, int32_t dispH, int32_t actW,
                    int32_t actH, bool& bTitleWrapOpen, bool& bKnown);
    const GenImage* ImageAt(int32_t lPos) const;
    GenImage* ImageAtMutable(int32_t lPos);
    int32_t ImageCount() const;
    const GenImageSize* PresetOf(const GenSelImageSize& sel) const;
    void DoEvents();
    // The set-up every page set shares; False when its templates could not be loaded.
    bool PageSetSetUp(const GenPageSet& cSet, int32_t lNavOption);
    // Paging: the number of index pages for a number of entries per page.
    void ComputePaging(const GenPageSet& cSet, int32_t lEntriesPerPage);
    // Fills and writes the current index page, or the picture page of an image.
    void WriteIndexPage(const GenPageSet& cSet, const QString& sProc);
    void WritePicturePage(const GenPageSet& cSet, const GenImage& cImage, const QString& sTitleSource,
                          const QString& sProc);
    // Logs an error of a page-set operation with its prefix and suffix.
    void LogPageSetError(const QString& sPrefix, const QString& sDescription, const QString& sSuffix);
    QString FormatOptionDate(const QDateTime& dt, int32_t eDateType) const;
    // Set when a fill ended in an error: its page is not written over the last good one.
    bool mbFillFailed = false;

    // ---- members set up for a build ----------------------------------------------
    abiGenerateParent* mfrmMain = nullptr;
    clsProject* mclsModel = nullptr;
    clsImageEditor* mclsImageEditor = nullptr;
    GenProjectData mcData;                      // the picture taken from the model
    std::unique_ptr<abiGeneratorHost> mOwnHost; // when none was given
    std::unique_ptr<abiTextMeasurer> mOwnMeasurer;
    abiTextMeasurer* mfrmParent = nullptr;
    abiGeneratorHost* mHost = nullptr;
    GenProjectData* mclsProject = nullptr;
    QPointer<QProgressBar> moInnerProgress;
    int32_t mlInnerValue = 0;                         // where the inner bar has come to
    QElapsedTimer mInnerPainted;                      // since the inner bar was last moved on screen
    std::unique_ptr<QTimer> mInnerLate;               // shows a step that came too soon after the last
    static constexpr qint64 kInnerPaintInterval = 16; // ms, about a frame of the screen
    void ShowInnerValue();
    QPointer<QProgressBar> moOuterProgress;
    QPointer<QLabel> mlblOuterProcessLabel;
    QString msProjectFullPath;
    bool mbCancelBuild = false;
    bool mbDeleteOutputForDisabledOptions = false;
    bool mbProjectIsDirty = false;
    bool mbOkToAutoSave = false;
    int32_t mlRecoveryFlags = 0;
    bool mbAnyPageOutputEnabled = false;
    bool mbShowDisabledNavButtons = true;
    bool mbLogWarnings = true;
    bool mbLogAlways = false;

    GenPageState m_page;
    QSet<QString> m_produced;        // cleaned paths of what this build wrote
    QSet<QString> m_producedFolders; // the folders that hold some of it

    // ---- templates ---------------------------------------------------------------
    QHash<QString, QString> mcolTemplates;        // keys in upper case
    QHash<QString, QString> mcolDefaultTemplates; // keys in upper case
    struct TagScan {
        QString Text;
        int32_t Length = 0;
        int32_t Position = 0;
    } mtTagScan;

    // ---- output images on the workers --------------------------------------------
    // The log of a photo's output in its place: the worker's result, or the output
    // made here when the workers have none.
    bool TakePic(int32_t lImage, int32_t iSize);
    // Logs, once a build, that a photo's pictures are made without its colour profile
    // (as the worker that made them found, or as the photo's file tells when not given).
    void NoteColorProfileLeftOff(const GenImage& cImage, int32_t iSize, std::optional<bool> leftOff = {});
    QSet<QString> m_profilesChecked; // the photos whose profile this build has looked at
    struct LogLine {
        QString Text;
        int32_t Severity = 0;
        bool Indent = false;
    };
    std::unique_ptr<GenImageJobs> m_jobs;
    // The outer bar during the images: its value before them, and the outputs handled
    // here when no workers make them.
    int32_t m_outerImageBase = -1;
    int32_t m_imagesHandledHere = 0;
    int32_t m_imageUnits = 0; // the outputs the images stage makes
    bool m_labelHeld = false; // the label tells of other work meanwhile
    // Runs work off the window's thread, the window's events going on meanwhile.
    void RunOffWindow(const std::function<void()>& work);
    // The copies left to it go to the disc in one sync of the output's file system, off
    // the window's thread: started once the images are made, waited for (and a failure
    // logged) before the build ends.
    void StartSyncOutput();
    void FinishSyncOutput();
    bool m_unsyncedHere = false; // a copy was left to the sync
    std::thread m_sync;
    QString m_syncRoot;
    std::atomic<int> m_syncError{0};
    std::atomic<bool> m_syncDone{false};
    QList<QList<LogLine>> m_sizeLogs;        // what emptying each size's folder logged
    QList<LogLine>* m_pLogCapture = nullptr; // while set, log lines are kept here

    // ---- template output log -----------------------------------------------------
    std::unique_ptr<clsFile> mclsOutLog;
    int32_t mlErrorCnt = 0;
    int32_t mlWarningCnt = 0;
};
