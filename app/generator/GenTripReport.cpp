// The trip report: one entry per image, in project order, with its title and
// description above or below it and an optional arrow.
#include "app/generator/clsGenerate.h"

#include <QFileInfo>

#include "platform/core/NumberedError.h"

// Splits title and description into the text before the image (sPre) and after it (sPost). For
// title A and description B below the image, LineAboveDesc_zqk gives "A<br>B<br><br>" in sPost and
// leaves sPre empty. A location other than BelowImage_zqk counts as above.
void clsGenerate::TripReportTexts(bool bT, bool bD, int32_t lTitleLocation, int32_t lDescLocation, const QString& T,
                                  const QString& D, QString& sPre, QString& sPost)
{
    sPre.clear();
    sPost.clear();
    const bool below = lDescLocation == BelowImage_zqk;
    if (bT && bD) {
        if (lTitleLocation == LineAboveDesc_zqk) {
            (below ? sPost : sPre) = T + QStringLiteral("<br>") + D + (below ? QStringLiteral("<br><br>") : QString());
        } else if (lTitleLocation == SameLineDesc_zqk) {
            (below ? sPost : sPre) = T + D + (below ? QStringLiteral("<br><br>") : QString());
        } else if (below) {
            // The remaining title locations separate the two: the title stays before the image and
            // the description follows it.
            sPre = T;
            sPost = D + QStringLiteral("<br><br>");
        } else {
            sPre = T + QStringLiteral("<br>") + D;
        }
    } else if (bT) {
        // Without a description the title goes before the image, whatever the two locations say.
        sPre = T;
    } else if (bD) {
        if (below)
            sPost = D + QStringLiteral("<br><br>");
        else
            sPre = D;
    }
}

// Builds each index page's rows in m_page.msPageBody and makes the picture pages along the way. A
// NumberedError is passed to LogPageSetError and not rethrown here.
void clsGenerate::GenTripReport()
{
    const QString crlf = QStringLiteral("\r\n");
    try {
        if (!mclsProject)
            RaiseError(91, QStringLiteral("GenTripReport"));
        ::GenTripReport& tr = mclsProject->TripReport;
        if (!PageSetSetUp(tr, tr.PicPageNavOption))
            return;
        // The arrow pictures, when the resource folder holds them.
        QString upArrow, downArrow;
        if (tr.ShowIndicatorArrow) {
            // At most one arrow is set: up when the description is below the image and the title
            // is not above it, otherwise down.
            if (tr.DescLocation == BelowImage_zqk && tr.TitleLocation != AboveImage_zqk) {
                if (QFileInfo(tr.OutResourceFolder + QStringLiteral("tripreport_uparrow.gif")).isFile())
                    upArrow = QStringLiteral("<img src=\"") + m_page.msResourceUrl +
                              QStringLiteral("tripreport_uparrow.gif\" border=\"0\">");
            } else if (QFileInfo(tr.OutResourceFolder + QStringLiteral("tripreport_downarrow.gif")).isFile()) {
                downArrow = QStringLiteral("<img src=\"") + m_page.msResourceUrl +
                            QStringLiteral("tripreport_downarrow.gif\" border=\"0\" alt=\"\">");
            }
        }
        const QString itemName = tr.ItemTmpName(true);
        // Raising on a missing template here stops the build before its first row.
        const QString item = GetTemplate(itemName, true);
        const int32_t n = ImageCount();
        // The lower bound of 1 keeps a zero or negative setting from producing pages without rows.
        const int32_t perPage = tr.SinglePage ? n : (tr.ImagesPerPage >= 1 ? tr.ImagesPerPage : 1);
        ComputePaging(tr, perPage);
        m_page.miImageNo = 1;
        for (m_page.miPageNo = 1; m_page.miPageNo <= m_page.miPageCnt; ++m_page.miPageNo) {
            m_page.msPageBody = QStringLiteral("<table border=\"0\">") + crlf + crlf;
            // miImageNo runs on across pages while miRowNo restarts. With 25 images and 10 per
            // page the pages get 10, 10 and 5 rows.
            for (m_page.miRowNo = 1; m_page.miRowNo <= perPage && m_page.miImageNo <= n; ++m_page.miRowNo) {
                m_page.msItemTmpName = itemName;
                const QString imagePart = FillTemplate(item, 2);
                // The loop condition keeps miImageNo between 1 and the image count, the range in
                // which ImageAtMutable returns an image and not null.
                GenImage& image = *ImageAtMutable(m_page.miImageNo);
                const bool bT = tr.TitleShow && !image.TitleDisplay.isEmpty();
                const bool bD = tr.DescShow && !image.Description.trimmed().isEmpty();
                // The formatted title is stored in the project's image, so a value from an earlier
                // build must be cleared when no title is shown now.
                image.TitleFormatted.clear();
                if (bT) {
                    QString f = EncodeHtml(image.TitleDisplay);
                    if (tr.UnderlineTitle)
                        f = QStringLiteral("<u>") + f + QStringLiteral("</u>");
                    // The test uses the plain title because f may already end in a closing tag.
                    // With all options on, "Lake" becomes "<b><u>Lake</u>:</b>" plus two hard
                    // spaces, so the colon is bold but not underlined.
                    if (tr.ColonAfterTitle && !image.TitleDisplay.endsWith(QLatin1Char(':')))
                        f += QLatin1Char(':');
                    if (tr.TitleBold)
                        f = QStringLiteral("<b>") + f + QStringLiteral("</b>");
                    image.TitleFormatted = f + QStringLiteral("&nbsp;&nbsp;");
                }
                QString pre, post;
                TripReportTexts(bT, bD, tr.TitleLocation, tr.DescLocation, image.TitleFormatted,
                                EncodeHtml(image.Description), pre, post);
                const bool text = bT || bD;
                m_page.msPageBody += QStringLiteral("<tr><td class=\"tripitem\">") + GetRowAnchor() +
                                     (text ? downArrow : QString()) + pre + imagePart + (text ? upArrow : QString()) +
                                     post + QStringLiteral("</td></tr>") + crlf + crlf;
                // Has to run before miImageNo advances, while the page state still points at this
                // image and its formatted title is set.
                GenTripReportPicturePage(image);
                StepInnerProgress();
                ++m_page.miImageNo;
                m_page.mbLogImageLevel = false;
                DoEvents();
            }
            m_page.msPageBody += QStringLiteral("</table>") + crlf;
            // Needs the finished table in msPageBody, which the next pass of the loop starts
            // afresh.
            GenTripReportIndexPage();
            // Ends the build once the images run out, even if the page count would allow another
            // page.
            if (m_page.miImageNo > n)
                break;
        }
        m_page.msPageBody.clear();
        m_page.miPageNo = 0;
        m_page.miImageNo = 0;
        // The change is handed on to the project's flag only after a full build; on an error the
        // trip report keeps its own flag.
        if (tr.ImageIsDirty) {
            tr.ImageIsDirty = false;
            mbProjectIsDirty = true;
        }
    } catch (const NumberedError& e) {
        m_page.msPageBody.clear();
        m_page.miPageNo = 0;
        m_page.miImageNo = 0;
        LogPageSetError(QStringLiteral("Could not build '"), e.Description(), QStringLiteral(". (GenTripReport)"));
    }
}
