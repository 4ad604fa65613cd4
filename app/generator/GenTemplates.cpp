// Templates and markers: the output's template collection, the built-in item
// templates, the marker scanner and the level checks.
#include "app/generator/clsGenerate.h"

#include "platform/core/NumberedError.h"

#include <QFileInfo>

namespace {

const QString kTripItem = QStringLiteral(
    "<table class=\"tripimage\"><tr><td><a href=\"<!--@ImageLinkHRef-->\" <!--@PopWindow-->><img "
    "src=\"<!--@ImageSrc-->\" width=\"<!--@ImageWidth-->\" height=\"<!--@ImageHeight-->\" alt=\"Click to "
    "Enlarge\"></a><br><div class=\"enlarge\" style=\"float: right; margin-top: 5px;\"><a "
    "href=\"<!--@IMAGELINKHREF-->\" <!--@PopWindow-->><img src=\"Resources/enlarge.gif\" title=\"Click to Enlarge\" "
    "alt=\"Click to Enlarge\"></a></div>&nbsp;</td></tr></table>");
const QString kGalleryImageItem =
    QStringLiteral("<a href=\"<!--@ImageLinkHRef-->\"><img src=\"<!--@ImageSrc-->\" width=\"<!--@ImageWidth-->\" "
                   "height=\"<!--@ImageHeight-->\" alt=\"Click Image to Enlarge\" border=\"0\"></a>");
const QString kGalleryTextItem = QStringLiteral("<!--@BeginTitleWrap--><!--@THUMBNAILTEXT--><!--@EndTitleWrap-->");

} // namespace

// Keys are the upper-cased names, so two names that differ only in case are duplicates and raise
// error 457. The catch below turns that, and an error from ReadTemplateFile, into a log entry and
// False. Entries inserted before the failure stay, so after False the collection may hold part of
// the set.
bool clsGenerate::LoadTemplates(const GenTmpFiles& cTmpFiles)
{
    mcolTemplates.clear();
    // Declared outside the try block so that the log entry can still name the file being loaded
    // when the error came.
    QString sFilename;
    try {
        for (const GenTmpFile& item : cTmpFiles) {
            sFilename = item.Filename;
            const QString key = item.TmpName.toUpper();
            if (mcolTemplates.contains(key))
                RaiseError(457, QStringLiteral("LoadTemplates"));
            // Entries of type TemplateFile_zqk are read from disk; for the others TmpString is
            // itself the template text.
            const QString text = item.TmpType == TemplateFile_zqk ? ReadTemplateFile(item.Filename) : item.TmpString;
            mcolTemplates.insert(key, text);
        }
        return true;
    } catch (const NumberedError& e) {
        WriteOutLog(QStringLiteral("Error loading template '") + GetTemplateName() + QStringLiteral("' from '") +
                        sFilename + QStringLiteral("' -- ") + e.Description() + QStringLiteral(". (LoadTemplates)"),
                    2, true);
        return false;
    }
}

// Must come after LoadTemplates, which empties the collection first. Unlike there, the duplicate
// error 457 goes on to the caller.
void clsGenerate::AddTemplate(const QString& sName, const QString& sText)
{
    const QString key = sName.toUpper();
    if (mcolTemplates.contains(key))
        RaiseError(457, QStringLiteral("AddTemplate"));
    mcolTemplates.insert(key, sText);
}

QString clsGenerate::ReadTemplateFile(const QString& sPath)
{
    if (sPath.isEmpty() || !QFileInfo(sPath).isFile())
        RaiseError(53, QStringLiteral("ReadTemplateFile"), QStringLiteral("Template File Not Found"));
    clsFile file;
    file.OpenFile(sPath, false, true);
    const QString text = file.ReadAll(true);
    file.CloseFile();
    // Both tests must hold for a file to count as empty. Three spaces are rejected, but a lone
    // line break is accepted, because it is still there after the spaces are removed.
    if (text.trimmed().isEmpty() && QString(text).remove(QLatin1Char(' ')).isEmpty())
        RaiseError(321, QStringLiteral("ReadTemplateFile"),
                   QStringLiteral("Invalid File Format - Template File is Empty"));
    return text;
}

// Loaded templates are searched before the built-in ones, so a loaded template replaces the
// built-in item of the same name. A missing name either raises error 5 or, with bRaiseErr False,
// is logged and gives an empty text.
QString clsGenerate::GetTemplate(const QString& sName, bool bRaiseErr)
{
    const QString key = sName.toUpper();
    auto it = mcolTemplates.constFind(key);
    if (it != mcolTemplates.constEnd())
        return it.value();
    it = mcolDefaultTemplates.constFind(key);
    if (it != mcolDefaultTemplates.constEnd())
        return it.value();
    const QString message = QStringLiteral("Template '") + sName +
                            QStringLiteral("' not found in template collection -- ") + StandardErrorText(5) +
                            QStringLiteral(". (GetTemplate)");
    if (bRaiseErr)
        RaiseError(5, QStringLiteral("GetTemplate"), message);
    WriteOutLog(message, 2, true);
    return {};
}

// The names depend on the project's trip report and gallery keys, so a change to those needs
// another call before GetTemplate can find the built-in items under the new names.
void clsGenerate::LoadDefaultItemTemplates()
{
    mcolDefaultTemplates.clear();
    const QString tripName =
        mclsProject ? mclsProject->TripReport.ItemTmpName(true) : QStringLiteral("TRIPREPORTITEMTMP");
    mcolDefaultTemplates.insert(tripName.toUpper(), kTripItem);
    static const char* const keys[] = {"HR", "MR", "LR"};
    // g serves only to derive template names from a key. With one gallery in the project, position
    // 0 takes that gallery's key and positions 1 and 2 fall back to MR and LR; a fourth gallery
    // gets no built-in items.
    for (int i = 0; i < 3; ++i) {
        ::GenGallery g;
        g.Key = (mclsProject && i < mclsProject->Galleries.size()) ? mclsProject->Galleries.at(i).Key
                                                                   : QString::fromLatin1(keys[i]);
        mcolDefaultTemplates.insert(g.TmpName_ImageItem(true), kGalleryImageItem);
        mcolDefaultTemplates.insert(g.TmpName_TextItem(true), kGalleryTextItem);
    }
}

// A non-empty sText starts a new scan; an empty one continues the scan kept in mtTagScan, so two
// texts cannot be scanned in turns. With markers "<!--@" and "-->", the text "a<!--@X-->b" gives
// the tag X, lStart 2 and lEnd 10, and the next call resumes at 11. Test lStart, not the returned
// text, for the end of a scan, since a well-formed tag can be empty.
QString clsGenerate::GetNextTag(const QString& sText, const QString& sStartMarker, const QString& sEndMarker,
                                int32_t& lStart, int32_t& lEnd, bool& bBadTag)
{
    TagScan& s = mtTagScan;
    if (!sText.isEmpty()) {
        s.Text = sText;
        s.Length = static_cast<int32_t>(sText.size());
        s.Position = 1;
    } else if (s.Text.isEmpty()) {
        bBadTag = false;
        return {};
    }
    // Positions are 1-based as in the scanner's description; 0 means not found.
    auto find = [&](const QString& what, int32_t from) -> int32_t {
        if (from < 1 || from > s.Length)
            return 0;
        const qsizetype i = s.Text.indexOf(what, from - 1, Qt::CaseSensitive);
        return i < 0 ? 0 : static_cast<int32_t>(i) + 1;
    };
    lStart = find(sStartMarker, s.Position);
    if (lStart == 0) {
        // Dropping the text ends the scan, so a further call with an empty sText returns at once.
        s.Text.clear();
        bBadTag = false;
        return {};
    }
    s.Position = lStart + static_cast<int32_t>(sStartMarker.size());
    // The next start marker limits where the end marker may lie. In "<!--@A <!--@B-->" the second
    // start is at 8 and the first end marker at 14, so the first tag is bad instead of swallowing
    // the second.
    int32_t N = find(sStartMarker, s.Position);
    if (N == 0)
        N = s.Length;
    const int32_t E = find(sEndMarker, s.Position);
    lEnd = E;
    QString tag;
    if (E != 0 && E <= N) {
        bBadTag = false;
        tag = s.Text.mid(s.Position - 1, E - s.Position).trimmed();
        lEnd = E + static_cast<int32_t>(sEndMarker.size()) - 1;
    } else {
        // A bad tag ends the whole scan: lEnd moves to the last character, so the next call finds
        // nothing. Up to 30 characters from the start marker are returned to identify the place.
        bBadTag = true;
        lEnd = s.Length;
        tag = s.Text.mid(lStart - 1, 30);
    }
    s.Position = lEnd + 1;
    return tag;
}

QString clsGenerate::GetLevelName() const
{
    switch (m_page.mlLevel) {
    case 0: return QStringLiteral("Index Page Level");
    case 1: return QStringLiteral("Picture Page Level");
    case 2: return QStringLiteral("Image Level");
    default: return {};
    }
}

QString clsGenerate::GetTemplateName() const
{
    switch (m_page.mlLevel) {
    case 0: return m_page.msIndexPageTmpName;
    case 1: return m_page.msPicturePageTmpName;
    case 2: return m_page.msItemTmpName;
    default: return {};
    }
}

// Differs from GetTemplateName at levels 0 and 1 only; an item template is given by its name at
// level 2 in both.
QString clsGenerate::GetTemplateFilename() const
{
    switch (m_page.mlLevel) {
    case 0: return m_page.msIndexPageTmpFile;
    case 1: return m_page.msPicturePageTmpFile;
    case 2: return m_page.msItemTmpName;
    default: return {};
    }
}

// Lets levels 1 and 2 pass. The level is the one in m_page, so it has to be set before tags are
// checked.
bool clsGenerate::CheckNotIndexPageLevel(const QString& sTag)
{
    if (m_page.mlLevel != 0)
        return true;
    WriteOutLog(QStringLiteral("Image-Level or Picture-Page-Level tag '") + sTag +
                    QStringLiteral("' found at Index-Page-Level in template '") + GetTemplateFilename() +
                    QStringLiteral("'."),
                2, true);
    return false;
}

// Stricter than CheckNotIndexPageLevel: only level 1 passes, and level 2 is refused as well.
bool clsGenerate::CheckPicturePageLevel(const QString& sTag)
{
    if (m_page.mlLevel == 1)
        return true;
    WriteOutLog(QStringLiteral("Picture-Page tag '") + sTag + QStringLiteral("' found in Index-Page template '") +
                    GetTemplateFilename() + QStringLiteral("'."),
                2, true);
    return false;
}

QString clsGenerate::BadTagMessage(const QString& sTag)
{
    return QStringLiteral("Invalid tag '") + sTag + QStringLiteral("'. (Tag not properly formed.)");
}
