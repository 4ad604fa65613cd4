// The project index: a table of the project's images, one row per image.
#include "app/generator/clsGenerate.h"

#include "app/project/clsOptions.h"
#include "platform/core/NumberedError.h"
#include "tools/clsFileTool.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

// Builds an HTML table of the project's images, split over one or more index pages, and drives the
// picture page of each image. GenProjectIndex dates the images first, because sorting and the date
// cells read those texts, then sorts a list of image numbers, so the images stay in place. Page,
// row and image numbers are set in m_page before the link, anchor and page methods are called, and
// each finished table body goes there before its index page is made. The helpers cut texts and
// convert dates to stored text, back, and to sort keys.
QString clsGenerate::TruncateToLength(const QString& sText, int32_t lMaxLen, bool bFullLen)
{
    if (bFullLen)
        return sText;
    // The dots come on top of the limit: with a limit of 5, "Sunset" (6 characters) becomes
    // "Sunse...", while a text of 5 or fewer is left alone. The limit is raised to 0 for the cut
    // because QString::left returns the whole string for a negative count.
    if (sText.size() > lMaxLen)
        return sText.left(std::max(lMaxLen, 0)) + QStringLiteral("...");
    return sText;
}

QString clsGenerate::DateTakenText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Reads back what DateTakenText wrote, ignoring outer spaces, then tries the ISO form, such as a
// text with a T between date and time. A text that fits neither gives an invalid date, which
// DateSortKey checks for.
QDateTime clsGenerate::DateTakenValue(const QString& sDateTaken)
{
    QDateTime dt = QDateTime::fromString(sDateTaken.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(sDateTaken.trimmed(), Qt::ISODate);
    return dt;
}

// Gives 14 digits in both cases: 2024-03-05 14:07:09 becomes 20240305140709, and an unreadable
// date becomes 14 zeros, which sorts ahead of real dates in ascending order.
QString clsGenerate::DateSortKey(const QString& sDateTaken)
{
    const QDateTime dt = DateTakenValue(sDateTaken);
    // Fixed width, so that comparing the keys as text orders them by date and time.
    return dt.isValid() ? dt.toString(QStringLiteral("yyyyMMddHHmmss")) : QString(14, QLatin1Char('0'));
}

// Picks the columns in the same order and with the same Selected test as the row loop in
// GenProjectIndex, so a column type added here needs a matching case there. mclsProject must be
// set; the caller checks it first.
QString clsGenerate::ProjectIndexHead() const
{
    const GenCatalog& cat = mclsProject->Catalog;
    QString head =
        QStringLiteral("<table class=\"projectindex\" border=\"0\" cellpadding=\"3\" cellspacing=\"0\" width=\"100%\">"
                       "<thead><tr valign=\"top\"><th class=\"filenohd\" width=\"5\"><nobr>No.</nobr></th>");
    for (const GenColumn& col : cat.Columns) {
        if (!col.Selected)
            continue;
        switch (col.ColumnType) {
        case TitleType_kvq:
            if (cat.TitleDescOpts == TitleOnly_cat)
                head += QStringLiteral("<th class=\"titlehd\">Title</th>");
            else if (cat.TitleDescOpts == DescOnly_cat)
                head += QStringLiteral("<th class=\"titlehd\">Description</th>");
            else if (cat.TitleDescOpts == TitleAndDescDiffLines_cat || cat.TitleDescOpts == TitleAndDescSameLine_cat)
                head += QStringLiteral("<th class=\"titlehd\">Title and Description</th>");
            break;
        case FilenameType_kvq:
            head += QStringLiteral("<th class=\"filenamehd\" width=\"5\"><nobr>Filename</nobr></th>");
            break;
        case FileDateType_kvq:
            head += QStringLiteral("<th class=\"filedatehd\" width=\"5\"><nobr>File Date</nobr></th>");
            break;
        case ThumbnailType_kvq: head += QStringLiteral("<th class=\"thumbnailhd\" width=\"5\">Thumbnail</th>"); break;
        case TitleFilenameDate_kvq: head += QStringLiteral("<th class=\"titlehd\">Title and Description</th>"); break;
        case FilenameDate_kvq:
            head += QStringLiteral("<th class=\"filenamehd\" width=\"5\"><nobr>Filename &amp; Date</nobr></th>");
            break;
        default: break;
        }
    }
    return head + QStringLiteral("</tr></thead>\r\n\r\n<tbody>");
}

void clsGenerate::GenProjectIndex()
{
    const QString crlf = QStringLiteral("\r\n");
    // Kept outside the try so that the catch block can put the font size back too.
    const QString savedFontSize = m_page.msFilenameFontSize;
    try {
        if (!mclsProject)
            RaiseError(91, QStringLiteral("GenProjectIndex"));
        GenProjectData& p = *mclsProject;
        GenCatalog& cat = p.Catalog;
        if (!PageSetSetUp(cat, cat.PicPageNavOption))
            return;
        const int32_t n = ImageCount();
        // A single page takes all n images. Otherwise a stored count below 1 is raised to 1, so
        // that a page takes at least one image and the paging moves on.
        const int32_t perPage = cat.SinglePage ? n : (cat.ImagesPerPage >= 1 ? cat.ImagesPerPage : 1);
        ComputePaging(cat, perPage);

        // Dates taken: the source file's time, else the full-size copy's, else the project date.
        for (GenImage& image : p.Images) {
            QDateTime when;
            const QFileInfo source(image.InFullPath);
            // The full-size copy is looked for in the folder of the first image size, under its
            // converted name. With no image sizes the path is empty and the project date remains
            // as the last resort.
            const QFileInfo copy(p.ImageSizes.isEmpty()
                                     ? QString()
                                     : clsFileTool::instance().PreparePath(p.ImageSizes.first().OutFolder) +
                                           image.FilenameConvt);
            if (!image.InFullPath.isEmpty() && source.isFile())
                when = source.lastModified();
            else if (!image.FilenameConvt.isEmpty() && copy.isFile())
                when = copy.lastModified();
            else
                when = p.ProjectDate;
            // Has to be done for all images before the entries are built, since DateSortKey reads
            // DateTaken. An earlier text is replaced.
            image.DateTaken = DateTakenText(when);
        }

        // The order of the entries.
        struct Entry {
            int16_t OrigIdx;
            QString Key;
        };
        std::vector<Entry> entries;
        for (int32_t i = 1; i <= n; ++i) {
            const GenImage& image = *ImageAt(i);
            QString key;
            switch (cat.SortOptions) {
            case SortInputFName_kvq: key = image.FilenameConvt; break;
            case SortInputDate_kvq: key = DateSortKey(image.DateTaken); break;
            // The date part is 14 characters wide, so names decide only between images of the same
            // second: 20240305140709beach.jpg comes before 20240305140709cliff.jpg.
            case SortInputDateFName_kvq: key = DateSortKey(image.DateTaken) + image.FilenameConvt; break;
            default: key = QString::number(i); break;
            }
            entries.push_back({static_cast<int16_t>(i), key});
        }
        // With no sorting the entries keep the image order. Sorting their number keys would
        // compare them as text and put 10 ahead of 2.
        if (cat.SortOptions != SortNone_kvq) {
            const bool ascending = cat.SortAscending;
            // Stable, so images with equal keys keep their project order. Descending order turns
            // the test round instead of reversing the list, which keeps ties in that order too.
            std::stable_sort(entries.begin(), entries.end(), [ascending](const Entry& a, const Entry& b) {
                const int c = a.Key.compare(b.Key, Qt::CaseInsensitive);
                return ascending ? c < 0 : c > 0;
            });
        }

        const QString head = ProjectIndexHead();
        m_page.msFilenameFontSize = cat.FileAndDateUseSmType ? QStringLiteral("8pt") : QStringLiteral("10pt");
        const QString dateFmt = clsOptions::instance().DateTypeFormatString(1);
        const QString timeFmt = clsOptions::instance().TimeTakenFmtString();
        const QString thumbLink = QStringLiteral("<a href=\"<!--@ImageLinkHRef-->\" <!--@PopWindow-->><img "
                                                 "src=\"<!--@ImageSrc-->\" border=\"0\" width=\"") +
                                  QString::number(cat.ThumbnailWd) + QStringLiteral("\" alt=\"Click to Enlarge\"></a>");

        int32_t pos = 1;
        // pos runs on across the pages and can end both loops. With 25 images and 10 per page, the
        // pages take positions 1 to 10, 11 to 20 and 21 to 25. With no images, no page is made.
        for (m_page.miPageNo = 1; m_page.miPageNo <= m_page.miPageCnt && pos <= n; ++m_page.miPageNo) {
            QString body = head;
            for (m_page.miRowNo = 1; pos <= n && m_page.miRowNo <= perPage; ++m_page.miRowNo, ++pos) {
                // entries counts from 0 and pos from 1. FillTemplate and GetRowAnchor are not
                // passed the image, so its number has to be in m_page before they are called.
                m_page.miImageNo = entries[pos - 1].OrigIdx;
                GenImage& image = *ImageAtMutable(m_page.miImageNo);
                const QString link = FillTemplate(thumbLink, 2);
                // The number shown is the place in the sorted table, not the image number.
                // Position 7 shows as 007, and from 1000 on the text grows wider.
                QString row = QStringLiteral("<tr valign=\"top\"><td class=\"fileno\" width=\"5\">") + GetRowAnchor() +
                              QStringLiteral("<nobr>") + QStringLiteral("%1").arg(pos, 3, 10, QLatin1Char('0')) +
                              QStringLiteral("</nobr></td>");
                const QDateTime taken = DateTakenValue(image.DateTaken);
                QString dateText = FormatDatePattern(taken, dateFmt);
                if (!cat.HideFileTime)
                    dateText += QLatin1Char(' ') + FormatDatePattern(taken, timeFmt);
                const QString fileName = EncodeHtml(image.FilenameConvt);
                for (const GenColumn& col : cat.Columns) {
                    if (!col.Selected)
                        continue;
                    switch (col.ColumnType) {
                    case FilenameType_kvq:
                        row += QStringLiteral("<td class=\"filename\" width=\"5\"><nobr>") + fileName +
                               QStringLiteral("</nobr></td>");
                        break;
                    case FileDateType_kvq:
                        row += QStringLiteral("<td class=\"filedate\" width=\"5\"><nobr>") + dateText +
                               QStringLiteral("</nobr></td>");
                        break;
                    case ThumbnailType_kvq:
                        row += QStringLiteral("<td class=\"thumbnail\" width=\"5\">") + link + QStringLiteral("</td>");
                        break;
                    case FilenameDate_kvq:
                        row += QStringLiteral("<td class=\"filename\" width=\"5\"><nobr>") + fileName +
                               QStringLiteral("</nobr><br><nobr>") + dateText + QStringLiteral("</nobr></td>");
                        break;
                    case TitleType_kvq:
                    case TitleFilenameDate_kvq: {
                        if (image.Title.isEmpty()) {
                            image.TitleFormatted.clear();
                        } else {
                            // Cut first and encode second, so that the cut cannot fall inside an
                            // HTML entity such as the one for an ampersand. The tags come last, so
                            // they are neither counted nor encoded.
                            QString f =
                                EncodeHtml(TruncateToLength(image.TitleDisplay, cat.TitleMaxLen, cat.TitleFullLen));
                            if (cat.TitleUnderline)
                                f = QStringLiteral("<u>") + f + QStringLiteral("</u>");
                            // The test looks at the whole title, not the cut one. The colon falls
                            // outside the underline but inside the bold.
                            if (cat.TitleColonAfter && !image.TitleDisplay.endsWith(QLatin1Char(':')))
                                f += QLatin1Char(':');
                            if (cat.TitleBold)
                                f = QStringLiteral("<b>") + f + QStringLiteral("</b>");
                            image.TitleFormatted = f;
                        }
                        const QString desc =
                            EncodeHtml(TruncateToLength(image.Description.trimmed(), cat.DescMaxLen, cat.DescFullLen));
                        const QString fileBlock = col.ColumnType == TitleFilenameDate_kvq
                                                      ? QStringLiteral("<br><br><div class=\"filename\">") + fileName +
                                                            QStringLiteral("<br>") + dateText + QStringLiteral("</div>")
                                                      : QString();
                        QString content;
                        switch (cat.TitleDescOpts) {
                        case TitleOnly_cat: content = image.TitleFormatted + fileBlock; break;
                        case DescOnly_cat: content = desc + fileBlock; break;
                        case TitleAndDescDiffLines_cat:
                            content = image.TitleFormatted + (desc.isEmpty() ? QString() : QStringLiteral("<br>")) +
                                      desc + fileBlock;
                            break;
                        case TitleAndDescSameLine_cat:
                            content = image.TitleFormatted +
                                      (cat.TitleColonAfter ? QStringLiteral("&nbsp;&nbsp;")
                                                           : QStringLiteral("&nbsp;-&nbsp;")) +
                                      desc + fileBlock;
                            break;
                        default: break;
                        }
                        if (content.trimmed().isEmpty())
                            content = QStringLiteral("&nbsp;");
                        row += QStringLiteral("<td class=\"title\">") + content + QStringLiteral("</td>");
                        break;
                    }
                    default: break;
                    }
                }
                body += row + QStringLiteral("</tr>") + crlf;
                // Called while m_page still holds this image's number, and after the row has
                // renewed TitleFormatted if a title column is selected.
                GenProjectIndexPicturePage(image);
                StepInnerProgress();
                m_page.mbLogImageLevel = false;
                DoEvents();
            }
            body += QStringLiteral("</tbody>") + crlf + QStringLiteral("</table>") + crlf;
            // GenProjectIndexIndexPage takes no arguments, so the table has to be in m_page before
            // the call.
            m_page.msPageBody = body;
            GenProjectIndexIndexPage();
            m_page.msPageBody.clear();
        }
        m_page.msPageBody.clear();
        m_page.miPageNo = 0;
        m_page.msFilenameFontSize = savedFontSize;
        // Reached only when the pages went through without a NumberedError; otherwise the flag
        // stays set.
        if (cat.ImageIsDirty) {
            cat.ImageIsDirty = false;
            mbProjectIsDirty = true;
        }
    } catch (const NumberedError& e) {
        // Resets the same page state as the normal end. Pages made before the error are not
        // removed here.
        m_page.msFilenameFontSize = savedFontSize;
        m_page.msPageBody.clear();
        m_page.miPageNo = 0;
        LogPageSetError(QStringLiteral("Could not build '"), e.Description(), QStringLiteral(". (GenProjectIndex)"));
    }
}
