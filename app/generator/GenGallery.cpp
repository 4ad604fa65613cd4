// Thumbnail galleries: index pages with a grid of linked thumbnails and their
// captions, and one picture page per image.
#include "app/generator/clsGenerate.h"

#include "platform/core/NumberedError.h"

#include <algorithm>
#include <cstdint>

// Walks the gallery's images once, filling a table page by page: each image gets its picture and
// caption cells and its own picture page on the way, and GenGalleryIndexPage is called once a
// page's table is closed. The page, row and image numbers and the page body live in m_page, where
// FillTemplate reads them, so they must be right before each call and are reset at the end.
// PageSetSetUp must succeed first, and ComputePaging must run before the page loop.
void clsGenerate::GenGallery(::GenGallery& cGallery)
{
    const QString crlf = QStringLiteral("\r\n");
    try {
        if (!mclsProject)
            RaiseError(91, QStringLiteral("GenGallery"));
        if (!PageSetSetUp(cGallery, FullNavigation_zqk))
            return;
        m_page.mclsGallery = &cGallery;
        m_page.msDatePrepared = FormatOptionDate(mclsProject->DatePrepared, 3);
        const QString imageItemName = cGallery.TmpName_ImageItem(true);
        const QString textItemName = cGallery.TmpName_TextItem(true);
        const QString imageItem = GetTemplate(imageItemName, true);
        const QString textItem = GetTemplate(textItemName, true);

        const int32_t n = ImageCount();
        // At least 1, as it divides below and a row of no cells would never advance the image
        // number.
        const int32_t perRow = cGallery.ImagesPerRow > 0 ? cGallery.ImagesPerRow : 1;
        int32_t rowsPerPage = 1;
        // Rounds up: 10 images at 4 per row give (10 + 3) / 4 = 3 rows, the last with two filler
        // cells.
        if (cGallery.SinglePage)
            rowsPerPage = (n + perRow - 1) / perRow;
        else if (cGallery.RowsPerPage >= 1)
            rowsPerPage = cGallery.RowsPerPage;
        // Counted wide: a large page must not wrap round to a small one.
        ComputePaging(cGallery, static_cast<int32_t>(std::min<int64_t>(int64_t(rowsPerPage) * perRow, INT32_MAX)));
        m_page.miImageNo = 1;

        for (m_page.miPageNo = 1; m_page.miPageNo <= m_page.miPageCnt; ++m_page.miPageNo) {
            if (GenImage* first = ImageAtMutable(m_page.miImageNo))
                first->TitleFormatted.clear();
            m_page.msPageBody = QStringLiteral("<table border=\"0\"") +
                                (cGallery.UseFullWidth ? QStringLiteral(" width=\"100%\"") : QString()) +
                                QStringLiteral(">") + crlf;
            // With 10 images, 4 per row and 2 rows per page, page 1 takes images 1 to 8 and page 2
            // stops after one row.
            for (m_page.miRowNo = 1; m_page.miRowNo <= rowsPerPage; ++m_page.miRowNo) {
                QString pictureCells, captionCells;
                for (int32_t c = 1; c <= perRow; ++c) {
                    QString picture, caption;
                    if (m_page.miImageNo <= n) {
                        m_page.msItemTmpName = imageItemName;
                        picture = FillTemplate(imageItem, 2);
                        m_page.msItemTmpName = textItemName;
                        caption = FillTemplate(textItem, 2);
                        // Must come before the step to the next image, as the picture page belongs
                        // to the same miImageNo as the two fills.
                        GenGalleryPicturePage(*ImageAt(m_page.miImageNo), cGallery);
                    } else {
                        // Past the last image, dot.gif holds the cell open at the size
                        // GetImageScaledSizeAt gives, and the caption stays empty.
                        int32_t w = 0, h = 0;
                        GetImageScaledSizeAt(w, h, 2);
                        picture = QStringLiteral("<img src=\"") + m_page.msResourceUrl +
                                  QStringLiteral("dot.gif\" width=\"") + QString::number(w) +
                                  QStringLiteral("\" height=\"") + QString::number(h) +
                                  QStringLiteral("\" alt=\"\" border=\"0\">");
                    }
                    pictureCells += QStringLiteral("<td align=\"center\" valign=\"top\">") +
                                    (c == 1 ? GetRowAnchor() : QString()) + picture + QStringLiteral("</td>") + crlf;
                    captionCells += QStringLiteral("<td align=\"center\" valign=\"top\">") + caption +
                                    QStringLiteral("</td>") + crlf;
                    StepInnerProgress();
                    // Counts filler cells too: 10 images in rows of 4 end at 13, so the tests
                    // below ask for more than n, not n + 1.
                    ++m_page.miImageNo;
                }
                m_page.msPageBody += crlf + QStringLiteral("<tr>") + crlf + pictureCells + QStringLiteral("</tr><tr>") +
                                     crlf + captionCells + QStringLiteral("</tr>") + crlf;
                m_page.mbLogImageLevel = false;
                DoEvents();
                if (m_page.miImageNo > n)
                    break;
            }
            m_page.msPageBody += QStringLiteral("</table>");
            GenGalleryIndexPage(cGallery);
            m_page.msPageBody.clear();
            if (m_page.miImageNo > n)
                break;
        }
        m_page.msPageBody.clear();
        m_page.miImageNo = 0;
        m_page.miPageNo = 0;
        // Passes the change mark from the gallery to the generator and clears it here, so that it
        // is handed on once.
        if (cGallery.ImageIsDirty) {
            cGallery.ImageIsDirty = false;
            mbProjectIsDirty = true;
        }
        m_page.mclsGallery = nullptr;
    } catch (const NumberedError& e) {
        // The same reset as after a good run; mclsGallery points at the caller's gallery and must
        // not outlast this call.
        m_page.msPageBody.clear();
        m_page.miPageNo = 0;
        m_page.miImageNo = 0;
        m_page.mclsGallery = nullptr;
        LogPageSetError(QStringLiteral("Could not build '"), e.Description(), QStringLiteral(". (GenGallery)."));
    }
}
