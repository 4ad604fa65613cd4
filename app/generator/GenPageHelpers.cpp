// Page helpers: writing pages, escaping, page titles and file names, image paths
// and displayed sizes.
#include "app/generator/clsGenerate.h"

#include "tools/clsFileTool.h"

#include "app/project/modColorCode.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>

// Saves filled pages and supplies the escaped text, names, paths and sizes that go into them.
// SavePage reads and clears mbFillFailed first, so a failed fill affects one page only; a page
// that can't be saved is logged, not thrown, and its path still goes to Produced. GetImageSrc
// chains GetImageOutPath, RelativeUrl and EncodeUrlPath. Much here depends on m_page, above all on
// mlLevel, where 1 picks the picture page's settings and 2 the thumbnail's, so the level must be
// right before these methods are called.
void clsGenerate::SavePage(const QString& sText, const QString& sPath)
{
    const bool fillFailed = mbFillFailed;
    mbFillFailed = false;
    // A page whose fill failed does not replace the last good page of that name.
    if (fillFailed && QFileInfo::exists(sPath)) {
        Produced(sPath);
        return;
    }
    try {
        CheckOutputFile(sPath);
        platform::AtomicFileWriter file(sPath, platform::Remakeable);
        if (file.Open() != 0) {
            const QFileInfo info(sPath);
            // Error 75 means the folder is there but the file could not be opened; 76 means the
            // folder itself is missing.
            RaiseError(info.dir().exists() ? 75 : 76, QStringLiteral("SavePage"));
        }
        int err = file.Write(sText.toUtf8() + QByteArrayLiteral("\r\n"));
        // Commit runs only after a write that returned 0, and err carries whichever step failed to
        // the check below.
        if (err == 0)
            err = file.Commit();
        // A full disk and a used-up quota share error 61; other write failures become 57.
        if (err != 0)
            RaiseError(err == ENOSPC || err == EDQUOT ? 61 : 57, QStringLiteral("SavePage"));
        Produced(sPath);
    } catch (const NumberedError& e) {
        Produced(sPath); // the last good page of that name stays
        LogWriteError(QStringLiteral("Could not save Html generated for '") + GetTemplateName() +
                      QStringLiteral("' to '") + sPath + QStringLiteral("' -- ") + e.Description() +
                      QStringLiteral(". (SavePage)"));
    }
}

// Goes through the source once and builds a new string, so the ampersand of an entity just added
// is not escaped again.
QString clsGenerate::EncodeHtml(const QString& sText)
{
    QString s;
    s.reserve(sText.size() + 16);
    for (QChar c : sText) {
        switch (c.unicode()) {
        case '"': s += QStringLiteral("&#34;"); break;
        case '>': s += QStringLiteral("&#62;"); break;
        case '<': s += QStringLiteral("&#60;"); break;
        case '&': s += QStringLiteral("&#38;"); break;
        case '(': s += QStringLiteral("&#40;"); break;
        case ')': s += QStringLiteral("&#41;"); break;
        case '\'': s += QStringLiteral("&#39;"); break;
        default: s += c; break;
        }
    }
    // Must follow the loop, which would otherwise escape the tag's own brackets. A line feed
    // without a carriage return stays as it is.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    // Works on pairs: three spaces become two fixed ones and a plain one, and a single space stays
    // plain so that lines can still wrap.
    s.replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"));
    return s;
}

QString clsGenerate::AppendColon(const QString& sTitle)
{
    QString s = sTitle.trimmed();
    if (!s.isEmpty() && !s.endsWith(QLatin1Char(':')))
        s += QLatin1Char(':');
    return s;
}

QString clsGenerate::EscapeSlashes(const QString& sText)
{
    return QString(sText).replace(QLatin1Char('/'), QStringLiteral("%2f"));
}

// Encodes the parts between slashes one by one, so the slashes survive: "a b/c#1.jpg" becomes
// "a%20b/c%231.jpg". The input must not be encoded yet, as a percent sign is encoded too, and a
// scheme such as "http:" would lose its colon.
QString clsGenerate::EncodeUrlPath(const QString& sUrl)
{
    const QStringList parts = sUrl.split(QLatin1Char('/'));
    QStringList out;
    out.reserve(parts.size());
    for (const QString& part : parts) {
        // Empty parts keep leading and doubled slashes, and the dot parts keep their meaning as
        // folder steps.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            out << part;
        else
            out << QString::fromLatin1(QUrl::toPercentEncoding(part));
    }
    return out.join(QLatin1Char('/'));
}

QString clsGenerate::EscapeScriptString(const QString& sText)
{
    QString s;
    s.reserve(sText.size() + 8);
    for (qsizetype i = 0; i < sText.size(); ++i) {
        const QChar c = sText.at(i);
        switch (c.unicode()) {
        case '\\': s += QStringLiteral("\\\\"); break;
        case '"': s += QStringLiteral("\\\""); break;
        case '\'': s += QStringLiteral("\\'"); break;
        case '\r': s += QStringLiteral("\\r"); break;
        case '\n': s += QStringLiteral("\\n"); break;
        // Older JavaScript treats these two separators as line ends, which would break off a
        // quoted string.
        case 0x2028: s += QStringLiteral("\\u2028"); break;
        case 0x2029: s += QStringLiteral("\\u2029"); break;
        case '<':
            // "</script" and "<!--" must not appear inside a script.
            if (i + 1 < sText.size() && (sText.at(i + 1) == QLatin1Char('/') || sText.at(i + 1) == QLatin1Char('!')))
                s += QStringLiteral("\\x3c");
            else
                s += c;
            break;
        default: s += c; break;
        }
    }
    return s;
}

QString clsGenerate::GetPageTitle() const
{
    return m_page.mlLevel == 1 ? m_page.msPicturePageTitle : m_page.msIndexPageTitle;
}

QString clsGenerate::GetBackColor() const
{
    const GenImageSize* preset = PresetOf(m_page.mlLevel == 1 ? m_page.mclsPicPageImage : m_page.mclsThumbPageImage);
    return ColorToHexCode(preset ? preset->BackColor : 0xFFFFFF);
}

// Page 1 carries no number: the prefix "index" gives "index.html" for page 1 and "index3.html" for
// page 3. HtmlFileExt must bring its own dot, since none is added.
QString clsGenerate::GetPageFilename(const QString& sFolder, const QString& sPrefix, bool bNoPageNo) const
{
    QString s = clsFileTool::instance().PreparePath(sFolder) + sPrefix;
    if (!bNoPageNo && m_page.miPageNo != 1)
        s += QString::number(m_page.miPageNo);
    return s + (mclsProject ? mclsProject->HtmlFileExt : QStringLiteral(".html"));
}

// bPicPage asks for the picture page's size whatever the level. At level 0 without it no size
// applies, and the path is empty.
QString clsGenerate::GetImageOutPath(const GenImage& cImage, bool bPicPage) const
{
    const GenSelImageSize* sel = nullptr;
    if (bPicPage || m_page.mlLevel == 1)
        sel = &m_page.mclsPicPageImage;
    else if (m_page.mlLevel == 2)
        sel = &m_page.mclsThumbPageImage;
    if (!sel)
        return {};
    const GenImageSize* preset = PresetOf(*sel);
    if (!preset)
        return {};
    return clsFileTool::instance().PreparePath(preset->OutFolder) + cImage.FilenameConvt;
}

QString clsGenerate::RelativeUrl(const QString& sTarget, const QString& sFromFolder)
{
    if (!mHost)
        RaiseError(91, QStringLiteral("RelativeUrl"));
    return EncodeUrlPath(mHost->GetRelativeUrl(sTarget, sFromFolder));
}

QString clsGenerate::GetImageSrc(const GenImage& cImage)
{
    return RelativeUrl(GetImageOutPath(cImage, false), m_page.msOutFolder);
}

void clsGenerate::GetScaledImageSize(const GenImage& cImage, int32_t& lWidth, int32_t& lHeight, int32_t& lActWidth,
                                     int32_t& lActHeight)
{
    try {
        int32_t cw = 0, ch = 0;
        if (m_page.mlLevel == 2) {
            cw = m_page.mclsThumbPageImage.ContainerW;
            ch = m_page.mclsThumbPageImage.ContainerH;
        } else if (m_page.mlLevel == 1) {
            cw = m_page.mclsPicPageImage.ContainerW;
            ch = m_page.mclsPicPageImage.ContainerH;
        }
        if (!mHost)
            return;
        const QString err = mHost->GetScaledSize(GetImageOutPath(cImage, false), cw, ch, lWidth, lHeight, lActWidth,
                                                 lActHeight, mclsProject && mclsProject->LimitScaling,
                                                 mclsProject ? mclsProject->ScalingLimitPercent : 1.0);
        // The host reports failure as text, and a blank text means success. The failure is logged
        // and the caller goes on.
        if (!err.trimmed().isEmpty())
            WriteOutLog(QStringLiteral("Could not scale image -- ") + err + QStringLiteral(". (GetScaledImageSize)"), 2,
                        true);
    } catch (const NumberedError&) {
        // Passed over: the sizes stay as they are.
    }
}

// Measures the last image as if the page were at lLevel. The level is swapped because
// GetScaledImageSize and GetImageOutPath both read it from m_page, and it is put back because
// titles, colors and the log filter depend on it too.
void clsGenerate::GetImageScaledSizeAt(int32_t& lWidth, int32_t& lHeight, int32_t lLevel)
{
    const int32_t saved = m_page.mlLevel;
    m_page.mlLevel = lLevel;
    int32_t aw = 0, ah = 0;
    if (const GenImage* last = ImageAt(ImageCount()))
        GetScaledImageSize(*last, lWidth, lHeight, aw, ah);
    m_page.mlLevel = saved;
}
