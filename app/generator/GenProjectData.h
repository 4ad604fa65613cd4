#pragma once
// The generator's picture of a project for one build: one record per model object,
// with the model's member names and enumerations, taken from the model when the
// build starts (GenDataFromProject). A build reads only this picture, and writes its
// results into it: the images' TitleDisplay, TitleFormatted and DateTaken, the
// image sizes' and outputs' ImageIsDirty (and ImageSizeChange), the home page's
// IsDirty. They go back into the model once, when the build's steps are done.
#include "app/imaging/clsImageEdits.h"
#include "model/clsCatalog.h"
#include "model/clsGallery.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsTmpFile.h"
#include "model/clsTripReport.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

struct GenImage {
    QString Key;
    QString InFullPath;
    QString Filename;
    QString FilenameNoExt;
    QString FilenameConvt;
    QString Title;
    QString Description;
    QString TitleDisplay;   // written by a build
    QString TitleFormatted; // written by a build
    QString DateTaken;      // written by a build
    // One entry per image size, in the sizes' order: whether the output goes
    // through the image editor (rather than being copied), and its edits.
    struct Output {
        bool Rendered = false;
        clsImageEdits Edits;
    };
    QList<Output> Outputs;
};

struct GenSelImageSize {
    int16_t ImageSizeIdx = 1;
    int32_t ContainerW = -1;
    int32_t ContainerH = -1;
};

struct GenImageSize {
    QString Key;
    int16_t ImageSizeIdx = 1;
    bool Generate = true;
    QString OutFolder; // ends in "/"
    int32_t BackColor = 0xFFFFFF;
    bool ImageIsUsed = false;     // some output shows images of this size
    bool ImageIsDirty = false;    // written by a build
    bool ImageSizeChange = false; // written by a build
};

struct GenTmpFile {
    QString TmpName;
    QString Filename;
    int32_t TmpType = TemplateFile_zqk;
    QString TmpString;
};
using GenTmpFiles = QList<GenTmpFile>;

// What the three page sets share.
struct GenPageSet {
    bool Generate = false;
    bool UseTemplate = false;
    QString IndexPageTmpName;
    QString PicturePageTmpName;
    GenTmpFiles TmpFiles;
    QString OutFolder;         // ends in "/"
    QString OutResourceFolder; // OutFolder & "Resources/"
    QString OutPrefix;
    int32_t PicPageNavOption = 0;
    GenSelImageSize ThumbPageImage;
    GenSelImageSize PicPageImage;
    bool SinglePage = false;
    int16_t FirstBackLinkRow = 0;
    bool ImageIsDirty = false;
};

struct GenGallery : GenPageSet {
    QString Key; // "HR", "MR" or "LR"
    QString TmpName_ImageItem(bool bUCase) const
    {
        const QString s = QStringLiteral("ImageItemTmp") + Key;
        return bUCase ? s.toUpper() : s;
    }
    QString TmpName_TextItem(bool bUCase) const
    {
        const QString s = QStringLiteral("TextItemTmp") + Key;
        return bUCase ? s.toUpper() : s;
    }
    int16_t ImagesPerRow = 4;
    int32_t RowsPerPage = 3;
    bool UseFullWidth = false;
    int32_t TitleAlignment = Center_GalTitle_KVQ;
    bool Title = true;
    bool TitleBold = false;
    bool TitleUnderline = false;
    bool TitlePreserveSpace = false;
    bool ColonAfterTitle = false;
    bool Desc = false;
    bool DescBold = false;
    bool DescPreserveSpace = false;
    int32_t DescLines = 1;
    bool DescAllLines = false;
    bool Filename = false;
    int32_t FilenameColor = 0;
};

struct GenColumn {
    int32_t ColumnType = 0;
    bool Selected = false;
};

struct GenCatalog : GenPageSet {
    int32_t ImagesPerPage = 0;
    int32_t SortOptions = 0;
    bool SortAscending = false;
    int32_t SelColumnFmt = 0;
    QList<GenColumn> Columns; // the column set of SelColumnFmt, in stored order
    bool FileAndDateUseSmType = false;
    int32_t ThumbnailWd = 0;
    bool HideFileTime = false;
    int32_t TitleMaxLen = 0;
    bool TitleFullLen = false;
    bool TitleUnderline = false;
    bool TitleColonAfter = false;
    bool TitleBold = false;
    int32_t DescMaxLen = 0;
    bool DescFullLen = false;
    int32_t TitleDescOpts = 0;
};

struct GenTripReport : GenPageSet {
    QString ItemTmpName(bool bUCase) const
    {
        const QString s = QStringLiteral("TripReportItemTmp");
        return bUCase ? s.toUpper() : s;
    }
    int32_t ImagesPerPage = 0;
    bool ShowIndicatorArrow = false;
    int32_t TitleLocation = 0;
    int32_t DescLocation = 0;
    bool TitleShow = false;
    bool DescShow = false;
    bool UnderlineTitle = false;
    bool ColonAfterTitle = false;
    bool TitleBold = false;
    bool UseProjectTitle = false;
    QString TripTile;
    QString TripDestination;
    QDateTime TripDate;
};

struct GenSlideShow {
    bool Generate = false;
    bool UseTemplate = false;
    QString IndexPageTmpName;
    GenTmpFiles TmpFiles;
    QString OutFolder; // ends in "/"
    QString OutFilename;
    QString OutResourceFolder; // OutFolder & "Resources/"
    GenSelImageSize ThumbPageImage;
    GenSelImageSize PicPageImage;
    QString SpaceReservedForText;
    int32_t LockOption = 0;
    bool UseTransitions = false;
    QStringList Transitions; // the filter text (Tran) of each transition, in list order
    bool DrawTextBox = false;
    QString Interval;
    QString Interval_MilliSeconds;
    bool AddFilenameToList = false;
    bool AddTitleToList = false;
    bool ShowTitle = false;
    bool UnderlineTitle = false;
    bool ColonAfterTitle = false;
    bool BoldTitle = false;
    int32_t DescLocation = 0;
    bool ShowDesc = false;
    bool ImageIsDirty = false;
};

struct GenHomePage {
    bool Enabled = false;
    QString OutFolder; // the output root, ends in "/"
    QString OutFilename;
    // What the home-page step and the disc extras read.
    bool Generate = false;
    bool HomePageIsCustom = false;
    QString InFullPath;            // the custom page
    QString InResourceFolder;      // the "WebSite" folder beside it, ends in "/"
    QString DefaultResourceFolder; // the built-in page's resources, ends in "/"
    QString OutResourceFolder;     // "WebSite/" in the output root
    bool ShowBrowserRecs = false;
    bool IsDirty = false;
};

// The start-up files of a disc, and the project's copy in the output.
struct GenDiscExtras {
    bool WriteAutoRunInf = false;
    bool WriteReadMeText = false;
    bool CopyProjectFiles = false;
    QString OutProjectFilesFolder; // ends in "/"
    QString OutProjectRecoveryFile;
    int32_t AutoRunTarget = 0; // eAutoRunTargets
    QString AutoRunPage;       // the first page of that output (not the home page's)
};

struct GenProjectData {
    QList<GenImage> Images;
    QList<GenImageSize> ImageSizes; // presets 1..4
    QList<GenGallery> Galleries;    // "HR", "MR", "LR"
    GenCatalog Catalog;
    GenTripReport TripReport;
    GenSlideShow SlideShow;
    GenHomePage HomePage;
    GenDiscExtras DiscExtras;
    bool LimitScaling = false;
    double ScalingLimitPercent = 1.0;
    bool OverRideTitleCaps = false;
    int32_t TitleCaps = CapitalizeEachWord;
    bool LeaveExistingCaps = true;
    QString ProjectTitleDisplay;
    QString ProjectDesc;
    QString PreparedBy;
    QDateTime ProjectDate;
    QDateTime DatePrepared;
    QString HtmlFileExt = QStringLiteral(".html");
};
