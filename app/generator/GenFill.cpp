// The template fill: replaces every marker of a template by its value.
#include "app/generator/clsGenerate.h"

#include "app/project/clsOptions.h"
#include "platform/core/NumberedError.h"

#include <QDateTime>

// A template is filled in three layers: FillTemplate sets the level and fetches the current image
// with its sizes, RunMarkerLoop walks the markers and copies the text between them, and FillTag
// turns one tag into text. The loop knows no tags itself; it asks the lookup it is handed. Titles,
// numbers and page body are read from m_page, so the caller must set them before a fill. A bad or
// unknown tag is logged and the fill goes on, while a NumberedError ends it with an empty text and
// mbFillFailed set.
QString clsGenerate::RunMarkerLoop(const QString& sTemplate, const QString& sProc, const TagLookup& lookup)
{
    static const QString kStart = QStringLiteral("<!--@");
    static const QString kEnd = QStringLiteral("-->");
    auto logBad = [&](const QString& tag) {
        WriteOutLog(BadTagMessage(tag) + QStringLiteral(" in '") + GetTemplateName() +
                        QStringLiteral("' template. Level: '") + GetLevelName() + QStringLiteral("' (") + sProc +
                        QLatin1Char(')'),
                    2, true);
    };
    QString page;
    // Positions count from 1, as GetNextTag reports them, hence the -1 in the mid() calls. In
    // "A<!--@X-->B" the marker runs from 2 to 10: mid(0, 1) copies A, copyPos becomes 11, and
    // mid(10) after the loop copies B.
    int32_t copyPos = 1;
    int32_t lStart = 0, lEnd = 0;
    bool bad = false;
    QString tag = GetNextTag(sTemplate, kStart, kEnd, lStart, lEnd, bad);
    if (bad)
        logBad(tag);
    while (!tag.isEmpty()) {
        page += sTemplate.mid(copyPos - 1, lStart - copyPos);
        bool known = true;
        // For an unknown tag too, what the lookup returned is added; from FillTag that is empty,
        // so the marker vanishes from the page.
        page += lookup(tag, known);
        if (!known)
            WriteOutLog(QStringLiteral("Invalid tag '") + tag + QStringLiteral("' in '") + GetTemplateName() +
                            QStringLiteral("' template. Level: '") + GetLevelName() + QStringLiteral("' (") + sProc +
                            QLatin1Char(')'),
                        2, true);
        copyPos = lEnd + 1;
        // The text is passed only on the first call; the empty one here carries on with it behind
        // the marker just handled.
        tag = GetNextTag({}, kStart, kEnd, lStart, lEnd, bad);
        if (bad)
            logBad(tag);
    }
    page += sTemplate.mid(copyPos - 1);
    return page;
}

QString clsGenerate::FillTemplate(const QString& sTemplate, int32_t lLevel)
{
    m_page.mlLevel = lLevel;
    // The mark tells the next SavePage about this fill only: a failed item fill
    // inside an index page must not hold back the picture page written after it.
    mbFillFailed = false;
    // Declared outside the try so that the handler can name the tag that failed; it stays empty
    // when the error came before the first one.
    QString currentTag;
    try {
        const GenImage* image = nullptr;
        int32_t dispW = 0, dispH = 0, actW = 0, actH = 0;
        // Other levels leave the pointer null and the sizes 0, so ACTIMAGEWIDTH gives 0 there
        // rather than an error.
        if (lLevel == 1 || lLevel == 2) {
            image = ImageAt(m_page.miImageNo);
            if (image)
                GetScaledImageSize(*image, dispW, dispH, actW, actH);
        }
        // Kept for the whole fill: FillTag sets it at BEGINTITLEWRAP and clears it at
        // ENDTITLEWRAP, so if it is still set after the loop a table was left unclosed. That is
        // only logged; the page is returned as it is.
        bool titleWrapOpen = false;
        QString page = RunMarkerLoop(sTemplate, QStringLiteral("FillTemplate"), [&](const QString& tag, bool& known) {
            currentTag = tag;
            return FillTag(tag, image, dispW, dispH, actW, actH, titleWrapOpen, known);
        });
        if (titleWrapOpen)
            WriteOutLog(QStringLiteral("Missing TitleWrap 'End' tag in '") + GetTemplateName() +
                            QStringLiteral("' template. Level: '") + GetLevelName() +
                            QStringLiteral("' (FillTemplate)"),
                        2, true);
        return page;
    } catch (const NumberedError& e) {
        WriteOutLog(QStringLiteral("Could not build '") + GetTemplateName() + QStringLiteral("' template. Param: '") +
                        currentTag + QStringLiteral("' Level: '") + GetLevelName() + QStringLiteral("' -- ") +
                        e.Description() + QStringLiteral(". (FillTemplate)"),
                    2, true);
        mbFillFailed = true;
        return {};
    }
}

// The value of one tag; bKnown is cleared for a tag the table lacks. Tags that need an
// image give an empty text when their level check fails.
QString clsGenerate::FillTag(const QString& sTag, const GenImage* image, int32_t dispW, int32_t dispH, int32_t actW,
                             int32_t actH, bool& bTitleWrapOpen, bool& bKnown)
{
    bKnown = true;
    const QString t = sTag.toUpper();
    auto num = [](int64_t v) { return QString::number(v); };
    // Two cases differ here: the wrong level gives null and so an empty value, but the right level
    // without an image raises 91, which ends the whole fill in FillTemplate's handler.
    auto needImage = [&]() -> const GenImage* {
        if (!CheckNotIndexPageLevel(sTag))
            return nullptr;
        if (!image)
            RaiseError(91, QStringLiteral("FillTemplate"));
        return image;
    };
    const GenProjectData* p = mclsProject;

    if (t == QLatin1String("PAGETITLE"))
        return EncodeHtml(GetPageTitle());
    if (t == QLatin1String("PAGENUMBER"))
        return num(m_page.miPageNo);
    if (t == QLatin1String("PAGECOUNT"))
        return num(m_page.miPageCnt);
    if (t == QLatin1String("NAVLINKS"))
        return GetNavLinks();
    if (t == QLatin1String("FIRSTHREF"))
        return GetNavHRef(0);
    if (t == QLatin1String("PRIORHREF"))
        return GetNavHRef(1);
    if (t == QLatin1String("NEXTHREF"))
        return GetNavHRef(2);
    if (t == QLatin1String("LASTHREF"))
        return GetNavHRef(3);
    if (t == QLatin1String("HOMEHREF"))
        return GetNavHRef(4);
    if (t == QLatin1String("BACKHREF"))
        return CheckPicturePageLevel(sTag) ? GetNavHRef(5) : QString();
    if (t == QLatin1String("FILENAMEFONTSIZE"))
        return m_page.msFilenameFontSize;
    if (t == QLatin1String("TRIPTITLE") || t == QLatin1String("PROJECTTITLE"))
        return EncodeHtml(m_page.msTitle);
    if (t == QLatin1String("TRIPDESTINATION") || t == QLatin1String("PROJECTDESC") ||
        t == QLatin1String("PROJECTDESCRIPTION"))
        return EncodeHtml(m_page.msDesc);
    if (t == QLatin1String("TRIPDATE") || t == QLatin1String("PROJECTDATE"))
        return m_page.msDate;
    // Goes in without EncodeHtml because it is already markup; GenGallery, for one, builds its
    // table there.
    if (t == QLatin1String("TRIPREPORT") || t == QLatin1String("GALLERY") || t == QLatin1String("CATALOG"))
        return m_page.msPageBody;
    if (t == QLatin1String("LASTUPDATE"))
        return FormatLongDate(QDateTime::currentDateTime());
    if (t == QLatin1String("COLSPACING"))
        return QStringLiteral(" width=\"100%\" ");
    if (t == QLatin1String("BACKCOLOR"))
        return GetBackColor();
    if (t == QLatin1String("PREPAREDBY"))
        return EncodeHtml(p ? p->PreparedBy : QString());
    if (t == QLatin1String("ACTIMAGEWIDTH"))
        return num(actW);
    if (t == QLatin1String("ACTIMAGEHEIGHT"))
        return num(actH);
    if (t == QLatin1String("BLIMITSCALING"))
        return p && p->LimitScaling ? QStringLiteral("true") : QStringLiteral("false");
    if (t == QLatin1String("DATEPREPARED"))
        return m_page.msDatePrepared;
    if (t == QLatin1String("BFULLNAV"))
        return m_page.miPicPageNavOption == FullNavigation_zqk ? QStringLiteral("true") : QStringLiteral("false");

    // A tag listed here also needs a branch below: one without falls through to the end and comes
    // out as ENDTITLEWRAP's closing table. Checking the list before needImage keeps an unknown tag
    // from being handled as an image tag at the wrong level.
    static const QStringList imageTags = {
        "POPWINDOW",          "IMAGELINKHREF", "IMAGESRC",       "IMAGENUMBER",         "IMAGECOUNT",
        "DESCWIDTH",          "IMAGEWIDTH",    "IMAGEHEIGHT",    "IMAGEFILENAME",       "FILENAME",
        "IMAGEFILENAMENOEXT", "FILENAMENOEXT", "IMAGETITLE",     "FORMATTEDIMAGETITLE", "IMAGETITLE:",
        "IMAGEDESC",          "THUMBNAILTEXT", "BEGINTITLEWRAP", "ENDTITLEWRAP"};
    if (!imageTags.contains(t)) {
        bKnown = false;
        return {};
    }
    const GenImage* img = needImage();
    if (!img)
        return {};
    if (t == QLatin1String("POPWINDOW"))
        return GetPopWindowAttr(*img);
    if (t == QLatin1String("IMAGELINKHREF"))
        return GetNavHRef(6);
    if (t == QLatin1String("IMAGESRC"))
        return GetImageSrc(*img);
    if (t == QLatin1String("IMAGENUMBER"))
        return num(m_page.miImageNo);
    if (t == QLatin1String("IMAGECOUNT"))
        return num(ImageCount());
    if (t == QLatin1String("DESCWIDTH") || t == QLatin1String("IMAGEWIDTH"))
        return num(dispW);
    if (t == QLatin1String("IMAGEHEIGHT"))
        return num(dispH);
    if (t == QLatin1String("IMAGEFILENAME") || t == QLatin1String("FILENAME"))
        return EncodeHtml(img->FilenameConvt);
    if (t == QLatin1String("IMAGEFILENAMENOEXT") || t == QLatin1String("FILENAMENOEXT"))
        return EncodeHtml(img->FilenameNoExt);
    if (t == QLatin1String("IMAGETITLE"))
        return EncodeHtml(img->TitleDisplay);
    // Inserted as it stands, unlike IMAGETITLE, so markup in it reaches the page.
    if (t == QLatin1String("FORMATTEDIMAGETITLE"))
        return img->TitleFormatted;
    if (t == QLatin1String("IMAGETITLE:"))
        return EncodeHtml(AppendColon(img->TitleDisplay));
    if (t == QLatin1String("IMAGEDESC"))
        return EncodeHtml(img->Description);
    if (t == QLatin1String("THUMBNAILTEXT"))
        return GetThumbnailText(*img, mfrmParent, dispW);
    if (t == QLatin1String("BEGINTITLEWRAP")) {
        bTitleWrapOpen = true;
        // Two wider than the scaled picture: 200 gives 202. The sum is made in 64 bits so that it
        // cannot overflow.
        return QStringLiteral("<table class=\"titlewrap\" width=\"") + num(int64_t(dispW) + 2) +
               QStringLiteral("\"><tr><td>");
    }
    // Only ENDTITLEWRAP is left here, every other listed tag having returned above.
    bTitleWrapOpen = false;
    return QStringLiteral("</td></tr></table>");
}
