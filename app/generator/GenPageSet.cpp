// What the page sets (galleries, project index, trip report) share: set-up, paging
// and the index-page and picture-page writers.
#include "app/generator/clsGenerate.h"

#include "app/project/clsOptions.h"
#include "platform/core/NumberedError.h"

#include <cmath>

// Prepares and writes the index and picture pages of a page set. PageSetSetUp comes first: it
// copies the set's settings into m_page, which the other methods and the page helpers read, and
// ComputePaging then sets the page count and goes to page 1. The methods for each kind of set fill
// in titles and dates, then pass on to WriteIndexPage or WritePicturePage, which fill a template
// and save it. An error raised there is logged, so the next page can still be written.
bool clsGenerate::PageSetSetUp(const GenPageSet& cSet, int32_t lNavOption)
{
    InitInnerProgress(ImageCount());
    // Logging is opened again for each set, because the page writers close it after their first
    // page.
    m_page.mbLogIndexLevel = m_page.mbLogPictureLevel = m_page.mbLogImageLevel = true;
    m_page.msIndexPageTmpName = cSet.IndexPageTmpName;
    m_page.msPicturePageTmpName = cSet.PicturePageTmpName;
    m_page.msIndexPageTmpFile.clear();
    m_page.msPicturePageTmpFile.clear();
    // Both names are tested for each file, so one file can serve both pages. Case is ignored, the
    // last match wins, and a name without a match leaves its file empty.
    for (const GenTmpFile& f : cSet.TmpFiles) {
        if (f.TmpName.compare(cSet.IndexPageTmpName, Qt::CaseInsensitive) == 0)
            m_page.msIndexPageTmpFile = f.Filename;
        if (f.TmpName.compare(cSet.PicturePageTmpName, Qt::CaseInsensitive) == 0)
            m_page.msPicturePageTmpFile = f.Filename;
    }
    // After a false return m_page still holds the earlier folders, prefix and sizes, so no page of
    // this set may be written.
    if (!LoadTemplates(cSet.TmpFiles))
        return false;
    m_page.msResourceUrl = RelativeUrl(cSet.OutResourceFolder, cSet.OutFolder);
    m_page.msOutPrefix = cSet.OutPrefix;
    m_page.msOutFolder = cSet.OutFolder;
    m_page.msOutResourceFolder = cSet.OutResourceFolder;
    m_page.mclsThumbPageImage = cSet.ThumbPageImage;
    m_page.mclsPicPageImage = cSet.PicPageImage;
    m_page.mbSinglePage = cSet.SinglePage;
    m_page.miFirstBackLinkRow = cSet.FirstBackLinkRow;
    m_page.miPicPageNavOption = lNavOption;
    return true;
}

void clsGenerate::ComputePaging(const GenPageSet& cSet, int32_t lEntriesPerPage)
{
    const int32_t n = ImageCount();
    if (cSet.SinglePage) {
        m_page.miPageCnt = n >= 1 ? 1 : 0;
    } else {
        // At least one entry per page keeps the division below from dividing by zero.
        const int32_t per = std::max<int32_t>(lEntriesPerPage, 1);
        // Rounds up: 10 images at 4 per page give (10 + 3) / 4 = 3 pages, and no images give 0.
        // The sum is made in 64 bits so that a large page size cannot overflow it.
        m_page.miPageCnt = static_cast<int16_t>((int64_t(n) + per - 1) / per);
    }
    m_page.miPageNo = 1;
}

// sPrefix must end with an open quote, which the text after the template name closes; sSuffix
// brings its own full stop.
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
        // The name comes from miPageNo, which is not advanced here; the caller must do that, or
        // the next page replaces this one.
        SavePage(page, GetPageFilename(cSet.OutFolder, cSet.OutPrefix, false));
        // Skipped when an error was raised, so the next index page still logs its problems.
        m_page.mbLogIndexLevel = false;
    } catch (const NumberedError& e) {
        LogPageSetError(QStringLiteral("Could not build Index-Page '"), e.Description(), sProc);
    }
}

void clsGenerate::WritePicturePage(const GenPageSet& cSet, const GenImage& cImage, const QString& sTitleSource,
                                   const QString& sProc)
{
    try {
        // Set before the fill, because GetPageTitle returns this title at level 1.
        m_page.msPicturePageTitle = sTitleSource.trimmed().isEmpty() ? cImage.FilenameConvt : sTitleSource;
        const QString tmpl = GetTemplate(cSet.PicturePageTmpName, true);
        const QString page = FillTemplate(tmpl, 1);
        // The page is named after its image, so the index page's number is left out.
        SavePage(page, GetPageFilename(cSet.OutFolder, cImage.FilenameNoExt, true));
        m_page.mbLogPictureLevel = false;
    } catch (const NumberedError& e) {
        LogPageSetError(QStringLiteral("Could not build Picture-Page '"), e.Description(), sProc);
    }
}

void clsGenerate::GenGalleryIndexPage(::GenGallery& cGallery)
{
    const QString title = mclsProject->ProjectTitleDisplay.left(75);
    m_page.msIndexPageTitle =
        title.isEmpty() ? QStringLiteral("[") + cGallery.Key + QStringLiteral("-Gallery]") : title;
    WriteIndexPage(cGallery, QStringLiteral(". (GenGalleryIndexPage)."));
}

void clsGenerate::GenGalleryPicturePage(const GenImage& cImage, ::GenGallery& cGallery)
{
    WritePicturePage(cGallery, cImage, mclsProject->ProjectTitleDisplay, QStringLiteral(". (GenGalleryPicturePage)."));
}

void clsGenerate::GenProjectIndexIndexPage()
{
    const GenProjectData& p = *mclsProject;
    m_page.msIndexPageTitle =
        p.ProjectTitleDisplay.trimmed().isEmpty() ? QStringLiteral("Project Index") : p.ProjectTitleDisplay;
    // The page fields must be complete before WriteIndexPage, which fills the template at once.
    m_page.msTitle = m_page.msIndexPageTitle;
    m_page.msDesc = p.ProjectDesc;
    m_page.msDate = FormatOptionDate(p.ProjectDate, 2);
    m_page.msDatePrepared = FormatOptionDate(p.DatePrepared, 3);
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
        m_page.msTitle =
            p.ProjectTitleDisplay.trimmed().isEmpty() ? QStringLiteral("Trip Report") : p.ProjectTitleDisplay;
        m_page.msDesc = p.ProjectDesc;
        m_page.msDate = FormatOptionDate(p.ProjectDate, 2);
    } else {
        m_page.msTitle = tr.TripTile.trimmed().isEmpty() ? QStringLiteral("Trip Report") : tr.TripTile;
        m_page.msDesc = tr.TripDestination;
        m_page.msDate = FormatOptionDate(tr.TripDate, 2);
    }
    m_page.msIndexPageTitle = m_page.msTitle;
    // The preparation date is the project's, even when the report has its own title and date.
    m_page.msDatePrepared = FormatOptionDate(p.DatePrepared, 3);
    WriteIndexPage(tr, QStringLiteral(". (GenTripReportIndexPage)."));
}

void clsGenerate::GenTripReportPicturePage(const GenImage& cImage)
{
    const GenProjectData& p = *mclsProject;
    // A blank title here gives way to the image's file name in WritePicturePage, not to "Trip
    // Report" as on the index page.
    const QString source = p.TripReport.UseProjectTitle ? p.ProjectTitleDisplay : p.TripReport.TripTile;
    WritePicturePage(p.TripReport, cImage, source, QStringLiteral(". (GenTripReportPicturePage)."));
}
