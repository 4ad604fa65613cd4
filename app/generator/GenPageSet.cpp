// What the page sets (galleries, project index, trip report) share: set-up, paging
// and the index-page and picture-page writers.
#include "app/generator/clsGenerate.h"

#include "app/project/clsOptions.h"
#include "platform/core/NumberedError.h"

#include <cmath>

bool clsGenerate::PageSetSetUp(const GenPageSet& cSet, int32_t lNavOption)
{
    InitInnerProgress(ImageCount());
    mbLogIndexLevel = mbLogPictureLevel = mbLogImageLevel = true;
    msIndexPageTmpName = cSet.IndexPageTmpName;
    msPicturePageTmpName = cSet.PicturePageTmpName;
    msIndexPageTmpFile.clear();
    msPicturePageTmpFile.clear();
    for (const GenTmpFile& f : cSet.TmpFiles) {
        if (f.TmpName.compare(cSet.IndexPageTmpName, Qt::CaseInsensitive) == 0)
            msIndexPageTmpFile = f.Filename;
        if (f.TmpName.compare(cSet.PicturePageTmpName, Qt::CaseInsensitive) == 0)
            msPicturePageTmpFile = f.Filename;
    }
    if (!LoadTemplates(cSet.TmpFiles))
        return false;
    msResourceUrl = RelativeUrl(cSet.OutResourceFolder, cSet.OutFolder);
    msOutPrefix = cSet.OutPrefix;
    msOutFolder = cSet.OutFolder;
    msOutResourceFolder = cSet.OutResourceFolder;
    mclsThumbPageImage = cSet.ThumbPageImage;
    mclsPicPageImage = cSet.PicPageImage;
    mbSinglePage = cSet.SinglePage;
    miFirstBackLinkRow = cSet.FirstBackLinkRow;
    miPicPageNavOption = lNavOption;
    return true;
}

void clsGenerate::ComputePaging(const GenPageSet& cSet, int32_t lEntriesPerPage)
{
    const int32_t n = ImageCount();
    if (cSet.SinglePage) {
        miPageCnt = n >= 1 ? 1 : 0;
    } else {
        const int32_t per = std::max<int32_t>(lEntriesPerPage, 1);
        miPageCnt = static_cast<int16_t>((int64_t(n) + per - 1) / per);
    }
    miPageNo = 1;
}

void clsGenerate::LogPageSetError(const QString& sPrefix, const QString& sDescription, const QString& sSuffix)
{
    WriteOutLog(sPrefix + GetTemplateName() + QStringLiteral("' template. Level: '") + GetLevelName() +
                    QStringLiteral("' -- ") + sDescription + sSuffix,
                2, true);
}

QString clsGenerate::FormatOptionDate(const QDateTime& dt, int32_t eDateType) const
{
    return FormatDatePattern(dt, clsOptions::instance().DateTypeFormatString(eDateType));
}

void clsGenerate::WriteIndexPage(const GenPageSet& cSet, const QString& sProc)
{
    try {
        const QString tmpl = GetTemplate(cSet.IndexPageTmpName, true);
        const QString page = FillTemplate(tmpl, 0);
        SavePage(page, GetPageFilename(cSet.OutFolder, cSet.OutPrefix, false));
        mbLogIndexLevel = false;
    } catch (const NumberedError& e) {
        LogPageSetError(QStringLiteral("Could not build Index-Page '"), e.Description(), sProc);
    }
}

void clsGenerate::WritePicturePage(const GenPageSet& cSet, const GenImage& cImage, const QString& sTitleSource,
                                   const QString& sProc)
{
    try {
        msPicturePageTitle = sTitleSource.trimmed().isEmpty() ? cImage.FilenameConvt : sTitleSource;
        const QString tmpl = GetTemplate(cSet.PicturePageTmpName, true);
        const QString page = FillTemplate(tmpl, 1);
        SavePage(page, GetPageFilename(cSet.OutFolder, cImage.FilenameNoExt, true));
        mbLogPictureLevel = false;
    } catch (const NumberedError& e) {
        LogPageSetError(QStringLiteral("Could not build Picture-Page '"), e.Description(), sProc);
    }
}

void clsGenerate::GenGalleryIndexPage(::GenGallery& cGallery)
{
    const QString title = mclsProject->ProjectTitleDisplay.left(75);
    msIndexPageTitle = title.isEmpty() ? QStringLiteral("[") + cGallery.Key + QStringLiteral("-Gallery]") : title;
    WriteIndexPage(cGallery, QStringLiteral(". (GenGalleryIndexPage)."));
}

void clsGenerate::GenGalleryPicturePage(const GenImage& cImage, ::GenGallery& cGallery)
{
    WritePicturePage(cGallery, cImage, mclsProject->ProjectTitleDisplay, QStringLiteral(". (GenGalleryPicturePage)."));
}

void clsGenerate::GenProjectIndexIndexPage()
{
    const GenProjectData& p = *mclsProject;
    msIndexPageTitle = p.ProjectTitleDisplay.trimmed().isEmpty() ? QStringLiteral("Project Index") : p.ProjectTitleDisplay;
    msTitle = msIndexPageTitle;
    msDesc = p.ProjectDesc;
    msDate = FormatOptionDate(p.ProjectDate, 2);
    msDatePrepared = FormatOptionDate(p.DatePrepared, 3);
    WriteIndexPage(p.Catalog, QStringLiteral(". (GenProjectIndex-IndexPage)."));
}

void clsGenerate::GenProjectIndexPicturePage(const GenImage& cImage)
{
    WritePicturePage(mclsProject->Catalog, cImage, mclsProject->ProjectTitleDisplay,
                     QStringLiteral(". (GenProjectIndexPicturePage)."));
}

void clsGenerate::GenTripReportIndexPage()
{
    const GenProjectData& p = *mclsProject;
    const ::GenTripReport& tr = p.TripReport;
    if (tr.UseProjectTitle) {
        msTitle = p.ProjectTitleDisplay.trimmed().isEmpty() ? QStringLiteral("Trip Report") : p.ProjectTitleDisplay;
        msDesc = p.ProjectDesc;
        msDate = FormatOptionDate(p.ProjectDate, 2);
    } else {
        msTitle = tr.TripTile.trimmed().isEmpty() ? QStringLiteral("Trip Report") : tr.TripTile;
        msDesc = tr.TripDestination;
        msDate = FormatOptionDate(tr.TripDate, 2);
    }
    msIndexPageTitle = msTitle;
    msDatePrepared = FormatOptionDate(p.DatePrepared, 3);
    WriteIndexPage(tr, QStringLiteral(". (GenTripReportIndexPage)."));
}

void clsGenerate::GenTripReportPicturePage(const GenImage& cImage)
{
    const GenProjectData& p = *mclsProject;
    const QString source = p.TripReport.UseProjectTitle ? p.ProjectTitleDisplay : p.TripReport.TripTile;
    WritePicturePage(p.TripReport, cImage, source, QStringLiteral(". (GenTripReportPicturePage)."));
}
