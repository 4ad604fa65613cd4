#pragma once
// What the generator reads of the project, and the fields a build writes back (the
// images' TitleDisplay, TitleFormatted and DateTaken, the outputs' ImageIsDirty and
// the home page's IsDirty): one record per model object, with the model's member
// names and enumerations. Every value comes from the model: the caller fills the
// records from the project before a build and copies the written fields back
// afterwards.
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
    QString TitleDisplay;    // written by a build
    QString TitleFormatted;  // written by a build
    QString DateTaken;       // written by a build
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
    QString OutFolder;  // ends in "/"
    int32_t BackColor = 0xFFFFFF;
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
    QString OutFolder;          // ends in "/"
    QString OutResourceFolder;  // OutFolder & "Resources/"
    QString OutPrefix;
    int32_t PicPageNavOption = 0;
    GenSelImageSize ThumbPageImage;
    GenSelImageSize PicPageImage;
    bool SinglePage = false;
    int16_t FirstBackLinkRow = 0;
    bool ImageIsDirty = false;
};

struct GenGallery : GenPageSet {
    QString Key;  // "HR", "MR" or "LR"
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
    QList<GenColumn> Columns;  // the column set of SelColumnFmt, in stored order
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
    QString OutFolder;          // ends in "/"
    QString OutFilename;
    QString OutResourceFolder;  // OutFolder & "Resources/"
    GenSelImageSize ThumbPageImage;
    GenSelImageSize PicPageImage;
    QString SpaceReservedForText;
    int32_t LockOption = 0;
    bool UseTransitions = false;
    QStringList Transitions;  // the filter text (Tran) of each transition, in list order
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
    QString OutFolder;  // the output root, ends in "/"
    QString OutFilename;
    // What the home-page step and the disc extras read.
    bool Generate = false;
    bool HomePageIsCustom = false;
    QString InFullPath;             // the custom page
    QString InResourceFolder;       // the "WebSite" folder beside it, ends in "/"
    QString DefaultResourceFolder;  // the built-in page's resources, ends in "/"
    QString OutResourceFolder;      // "WebSite/" in the output root
    bool ShowBrowserRecs = false;
    bool IsDirty = false;
};

struct GenProjectData {
    QList<GenImage> Images;
    QList<GenImageSize> ImageSizes;  // presets 1..4
    QList<GenGallery> Galleries;     // "HR", "MR", "LR"
    GenCatalog Catalog;
    GenTripReport TripReport;
    GenSlideShow SlideShow;
    GenHomePage HomePage;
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
