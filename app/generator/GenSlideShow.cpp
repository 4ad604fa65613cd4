// The slide show page: one template with a generated script block that holds the album.
#include "app/generator/clsGenerate.h"

#include "app/project/clsOptions.h"
#include "platform/core/NumberedError.h"
#include "tools/clsFileTool.h"

#include <QDateTime>

namespace {

// Turns the project's images and slide show settings into one script text and puts it into a page
// template. GenSlideShow loads the templates, keeps the script from SlideShowBlock in
// m_page.msPageBody, and then has FillSlideShow replace the template's markers, one of which
// stands for that script. The script sets its variables first, then adds the photos to the album,
// then the transitions.
const QString kCrLf = QStringLiteral("\r\n");

// A stored number written into the script as a number, never as text of its own.
QString ScriptNumber(const QString& sValue)
{
    // Fractions are cut off, not rounded: "3000.9" gives 3000. A text that does not parse, such as
    // an empty one or "3,5", gives 0, so the script assignment still has a value.
    bool ok = false;
    const double d = sValue.trimmed().toDouble(&ok);
    return ok ? QString::number(static_cast<qlonglong>(d)) : QStringLiteral("0");
}

} // namespace

QString clsGenerate::SlideShowBlock()
{
    // The leading colons are needed because inside clsGenerate the plain name GenSlideShow means
    // the method and hides the record type.
    const ::GenSlideShow& ss = mclsProject->SlideShow;
    auto str = [](const QString& s) { return EscapeScriptString(s); };
    QString b;
    b += QStringLiteral("<SCRIPT LANGUAGE=\"JavaScript\">") + kCrLf;
    b += QStringLiteral("var imgDesc = \"\"") + kCrLf;
    b += QStringLiteral("g_textAreaHeight = ") + ScriptNumber(ss.SpaceReservedForText) + kCrLf;
    if (ss.LockOption == ViewLock_kvq)
        b += QStringLiteral("g_bViewIsLockable = true") + kCrLf + QStringLiteral("g_bZoomIsLockable = false") + kCrLf;
    else if (ss.LockOption == ViewAndZoomLock_kvq)
        b += QStringLiteral("g_bViewIsLockable = true") + kCrLf + QStringLiteral("g_bZoomIsLockable = true") + kCrLf;
    if (ss.UseTransitions)
        b += QStringLiteral("g_bUseIETransitions = true") + kCrLf;
    if (mclsProject->LimitScaling)
        b += QStringLiteral("g_bLockBestFit = false") + kCrLf;
    if (ss.DrawTextBox)
        b += QStringLiteral("g_bAddBorderToText = true") + kCrLf;
    b += QStringLiteral("g_loop_interval = ") + ScriptNumber(ss.Interval_MilliSeconds) + kCrLf;
    if (mclsProject->HomePage.Enabled)
        b += QStringLiteral("g_HomePageURL = \"") + str(GetHomePageHRef()) + QLatin1Char('"') + kCrLf;

    const GenImageSize* thumb = PresetOf(ss.ThumbPageImage);
    const GenImageSize* large = PresetOf(ss.PicPageImage);
    // This path is relative to the folder of the page itself, the large one below to its resource
    // folder. A size without a preset gives an empty path.
    b += QStringLiteral("g_imagePath=\"") + str(thumb ? RelativeUrl(thumb->OutFolder, ss.OutFolder) : QString()) +
         QLatin1Char('"') + kCrLf;
    b += QStringLiteral("g_imagePathLarge=\"") +
         str(large ? EscapeSlashes(RelativeUrl(large->OutFolder, ss.OutResourceFolder)) : QString()) +
         QLatin1Char('"') + kCrLf;
    // GetScaledImageSize is passed no size choice, so both choices have to be in m_page before the
    // loop.
    m_page.mclsThumbPageImage = ss.ThumbPageImage;
    m_page.mclsPicPageImage = ss.PicPageImage;
    b += QStringLiteral("g_album = new Album()") + kCrLf;

    for (int32_t n = 1; n <= ImageCount(); ++n) {
        GenImage& image = *ImageAtMutable(n);
        int32_t w = 0, h = 0, aw = 0, ah = 0;
        GetScaledImageSize(image, w, h, aw, ah);
        const QString T = image.TitleDisplay.isEmpty() ? QString() : EncodeHtml(image.TitleDisplay);
        // Image 3 is listed as "Image 3", or as "3 -- beach.jpg -- Sunset" with both options on. A
        // missing name or title is left out together with its dashes.
        QString list = (ss.AddFilenameToList || ss.AddTitleToList) ? QString::number(n)
                                                                   : QStringLiteral("Image ") + QString::number(n);
        if (ss.AddFilenameToList && !image.FilenameConvt.isEmpty())
            list += QStringLiteral(" -- ") + EncodeHtml(image.FilenameConvt);
        if (ss.AddTitleToList && !T.isEmpty())
            list += QStringLiteral(" -- ") + T;

        // The project index writes the same field, so without this an old value would show up here
        // when the title is off or empty.
        image.TitleFormatted.clear();
        if (ss.ShowTitle && !T.isEmpty()) {
            QString f = T;
            if (ss.UnderlineTitle)
                f = QStringLiteral("<u>") + f + QStringLiteral("</u>");
            if (ss.ColonAfterTitle && !image.TitleDisplay.endsWith(QLatin1Char(':')))
                f += QLatin1Char(':');
            if (ss.BoldTitle)
                f = QStringLiteral("<b>") + f + QStringLiteral("</b>");
            // The spaces that set off the description are part of the stored title, even when no
            // description follows.
            f += QStringLiteral("&nbsp;&nbsp;");
            if (ss.DescLocation == LineBelowTitle_kvq)
                f += QStringLiteral("<br>");
            image.TitleFormatted = f;
        }
        QString D;
        if (ss.ShowDesc) {
            D = image.Description.trimmed();
            if (!D.isEmpty())
                D = EncodeHtml(D);
        }
        // Escaping comes last, over the joined HTML, because the whole text sits inside one quoted
        // script string. The Photo line below passes the variable, so it has to be assigned first.
        b += QStringLiteral("imgDesc = \"") + str(image.TitleFormatted + D) + QLatin1Char('"') + kCrLf;
        b += QStringLiteral("g_album.add(new Photo(\"") + str(EncodeUrlPath(image.FilenameConvt)) +
             QStringLiteral("\",\"") + str(list) + QStringLiteral("\", imgDesc,\"") + QString::number(w) +
             QStringLiteral("\",\"") + QString::number(h) + QStringLiteral("\"))") + kCrLf;
        StepInnerProgress();
    }
    // The list is written only when transitions are on, in its stored order.
    if (ss.UseTransitions) {
        b += QStringLiteral("g_Transitions = new Transitions()") + kCrLf;
        for (const QString& tran : ss.Transitions)
            b += QStringLiteral("g_Transitions.add(\"") + str(tran) + QStringLiteral("\")") + kCrLf;
    }
    b += QStringLiteral("</SCRIPT>") + kCrLf;
    return b;
}

void clsGenerate::GenSlideShow()
{
    try {
        if (!mclsProject)
            RaiseError(91, QStringLiteral("GenSlideShow"));
        ::GenSlideShow& ss = mclsProject->SlideShow;
        // One step per image, matched by the StepInnerProgress call in the loop of SlideShowBlock.
        InitInnerProgress(ImageCount());
        m_page.mbLogIndexLevel = m_page.mbLogPictureLevel = m_page.mbLogImageLevel = true;
        m_page.msIndexPageTmpName = ss.IndexPageTmpName;
        // Cleared first, so that a name without a match does not keep the file of an earlier page
        // set. The loop runs to the end, so the last of several matching entries wins.
        m_page.msIndexPageTmpFile.clear();
        for (const GenTmpFile& f : ss.TmpFiles) {
            if (f.TmpName.compare(ss.IndexPageTmpName, Qt::CaseInsensitive) == 0)
                m_page.msIndexPageTmpFile = f.Filename;
        }
        if (!LoadTemplates(ss.TmpFiles))
            return;
        m_page.mlLevel = 2;
        const QString tmpl = GetTemplate(ss.IndexPageTmpName, true);
        m_page.msOutFolder = ss.OutFolder;
        // Has to come before FillSlideShow, whose SLIDESHOW marker returns this text.
        m_page.msPageBody = SlideShowBlock();
        const QString page = FillSlideShow(tmpl, 0);
        SavePage(page, clsFileTool::instance().PreparePath(ss.OutFolder) + ss.OutFilename);
        if (ss.ImageIsDirty) {
            ss.ImageIsDirty = false;
            mbProjectIsDirty = true;
        }
    } catch (const NumberedError& e) {
        WriteOutLog(QStringLiteral("Could not build SlideShow -- ") + e.Description() +
                        QStringLiteral(". (GenSlideShow)"),
                    2, true);
    }
}

// Handles a NumberedError itself: it logs the error, sets mbFillFailed and returns an empty text.
// The flag, not the text, tells a failure from an empty page.
QString clsGenerate::FillSlideShow(const QString& sTemplate, int32_t lLevel)
{
    m_page.mlLevel = lLevel;
    mbFillFailed = false;
    // Declared outside the try so that the error message can name the marker being filled.
    QString currentTag;
    try {
        const ::GenSlideShow* ss = mclsProject ? &mclsProject->SlideShow : nullptr;
        return RunMarkerLoop(sTemplate, QStringLiteral("FillSlideShow"), [&](const QString& tag, bool& known) {
            currentTag = tag;
            const QString t = tag.toUpper();
            known = true;
            // Returned without encoding, because it is finished script and HTML encoding would
            // break it.
            if (t == QLatin1String("SLIDESHOW"))
                return m_page.msPageBody;
            if (t == QLatin1String("SLIDESHOWINTERVAL") || t == QLatin1String("INTERVAL"))
                return EncodeHtml(ss ? ss->Interval : QString());
            if (t == QLatin1String("LASTUPDATE"))
                return FormatLongDate(QDateTime::currentDateTime());
            // Tells RunMarkerLoop that the marker is not one handled here; the empty text carries
            // no meaning of its own.
            known = false;
            return QString();
        });
    } catch (const NumberedError& e) {
        WriteOutLog(QStringLiteral("Could not build '") + GetTemplateName() + QStringLiteral("' template. Param: '") +
                        currentTag + QStringLiteral("' Level: '") + GetLevelName() + QStringLiteral("' -- ") +
                        e.Description() + QStringLiteral(". (FillSlideShow)"),
                    2, true);
        mbFillFailed = true;
        return {};
    }
}
