// Navigation links: targets of the page and picture links, the navigation-button
// table, row anchors and the pop-up viewer attribute.
#include "app/generator/clsGenerate.h"

#include "tools/clsFileTool.h"

namespace {

// The navigation button pictures, below a relative path.
struct clsNavButtons {
    // Must end with its separator, or be empty, because the file names are appended to it
    // directly. GetNavLinks sets it from the page's resource URL.
    QString RelPath;
    QString First() const { return RelPath + QStringLiteral("first.png"); }
    QString Prior() const { return RelPath + QStringLiteral("prior.png"); }
    QString Nexxt() const { return RelPath + QStringLiteral("next.png"); }
    QString Last() const { return RelPath + QStringLiteral("last.png"); }
    QString Home() const { return RelPath + QStringLiteral("home.png"); }
    QString Back() const { return RelPath + QStringLiteral("back.png"); }
    QString First_Disabled() const { return RelPath + QStringLiteral("firstd.png"); }
    QString Prior_Disabled() const { return RelPath + QStringLiteral("priord.png"); }
    QString Nexxt_Disabled() const { return RelPath + QStringLiteral("nextd.png"); }
    QString Last_Disabled() const { return RelPath + QStringLiteral("lastd.png"); }
};

QString Closing(const char* name, bool bEnabled)
{
    // The text starts with the quote that ends the src attribute, so the caller must leave that
    // attribute open. The enabled form also closes the link around the picture; the disabled form
    // has no link to close. The name goes in unescaped, which suits the fixed words GetNavLinks
    // passes.
    const QString n = QString::fromLatin1(name);
    if (bEnabled)
        return QStringLiteral("\" border=\"0\" alt=\"") + n + QStringLiteral("\" title=\"") + n +
               QStringLiteral("\"></a>");
    return QStringLiteral("\" border=\"0\" alt=\"") + n + QStringLiteral("[disabled]\" title=\"") + n +
           QStringLiteral("[disabled]\">");
}

} // namespace

QString clsGenerate::GetNavHRef(int32_t lKind)
{
    // Kinds 0 to 3 are first, prior, next and last, 4 is home, 5 is back to the index and 6 is the
    // link of a picture. Only 0 to 3 depend on the level: on level 1, a picture page, they step
    // through photos, elsewhere through index pages. Kinds 5 and 6 give an empty string when used
    // on the wrong level.
    switch (lKind) {
    case 4: return GetHomePageHRef();
    case 5: return CheckPicturePageLevel(QStringLiteral("BACKHREF")) ? GetIndexPageHRef(5) : QString();
    case 6: return CheckNotIndexPageLevel(QStringLiteral("IMAGELINKHREF")) ? GetPicturePageHRef(6) : QString();
    default: return m_page.mlLevel == 1 ? GetPicturePageHRef(lKind) : GetIndexPageHRef(lKind);
    }
}

QString clsGenerate::GetIndexPageHRef(int32_t lKind)
{
    // Page numbers count from 1 and are held within the range: prior on page 1 stays at 1, and
    // next on page 3 of 3 stays at 3.
    int32_t n = 1;
    QString bookmark;
    switch (lKind) {
    case 0: n = 1; break;
    case 1: n = m_page.miPageNo >= 2 ? m_page.miPageNo - 1 : 1; break;
    case 2: n = m_page.miPageNo < m_page.miPageCnt ? m_page.miPageNo + 1 : m_page.miPageCnt; break;
    case 3: n = m_page.miPageCnt; break;
    case 5:
        // Back leads to the index page the photo is on, and to its row when row bookmarks apply.
        n = m_page.miPageNo;
        bookmark = GetRowBookmark();
        break;
    default: break;
    }
    QString s = EncodeUrlPath(m_page.msOutPrefix);
    // The first page carries no number: with the prefix "index" the pages are index.html,
    // index2.html, index3.html.
    if (n != 1)
        s += QString::number(n);
    return s + QStringLiteral(".html") + bookmark;
}

QString clsGenerate::GetPicturePageHRef(int32_t lKind)
{
    // Steps through the photos as GetIndexPageHRef does through pages, held between 1 and the
    // count. With 10 photos, next on photo 10 stays at 10.
    const int32_t count = ImageCount();
    int32_t n = 1;
    switch (lKind) {
    case 0: n = 1; break;
    case 1: n = m_page.miImageNo >= 2 ? m_page.miImageNo - 1 : 1; break;
    case 2: n = m_page.miImageNo < count ? m_page.miImageNo + 1 : count; break;
    case 3: n = count; break;
    case 6: n = m_page.miImageNo; break;
    default: break;
    }
    // A picture page is named after its photo, not numbered, so the number has to be turned into a
    // photo first.
    const GenImage* image = ImageAt(n);
    return EncodeUrlPath(image ? image->FilenameNoExt : QString()) + QStringLiteral(".html");
}

QString clsGenerate::GetHomePageHRef()
{
    if (!mclsProject)
        return {};
    // The link is relative to the folder of the page being written, so the output still works when
    // moved as a whole.
    return RelativeUrl(clsFileTool::instance().PreparePath(mclsProject->HomePage.OutFolder) +
                           mclsProject->HomePage.OutFilename,
                       m_page.msOutFolder);
}

QString clsGenerate::GetRowAnchor() const
{
    // The name must match the one GetRowBookmark links to: "row" and the row number.
    return QStringLiteral("<a name=\"row") + QString::number(m_page.miRowNo) + QStringLiteral("\"></a>");
}

QString clsGenerate::GetRowBookmark() const
{
    // A first row below 1 turns bookmarks off. With 3, rows 1 and 2 link to the top of the page
    // and row 3 gives #row3.
    if (m_page.miFirstBackLinkRow >= 1 && m_page.miRowNo >= m_page.miFirstBackLinkRow)
        return QStringLiteral("#row") + QString::number(m_page.miRowNo);
    return {};
}

QString clsGenerate::GetPopWindowAttr(const GenImage& cImage)
{
    if (m_page.miPicPageNavOption != BackButtonOnlyWPopUpScript_zqk &&
        m_page.miPicPageNavOption != BackButtonOnlyWPopUpWDragScript_zqk)
        return {};
    QString arg = EscapeSlashes(RelativeUrl(GetImageOutPath(cImage, true), m_page.msOutResourceFolder));
    // Appended to the same string after a comma, so the script receives one argument, not two. The
    // attribute's "return false" keeps the browser from following the link as well.
    if (m_page.miPicPageNavOption == BackButtonOnlyWPopUpWDragScript_zqk)
        arg += QStringLiteral(",noscrollbars");
    // The argument is a script string inside an attribute: escaped for both.
    return QStringLiteral(" onclick=\"imageViewer('") + EncodeHtml(EscapeScriptString(arg)) +
           QStringLiteral("');return false;\"");
}

QString clsGenerate::GetNavLinks()
{
    clsNavButtons buttons;
    buttons.RelPath = m_page.msResourceUrl;
    const bool picturePage = m_page.mlLevel == 1;
    // From here c is the current position and l the last one, counted in photos on a picture page
    // and in pages on an index page, so the button logic below serves both.
    const int32_t c = picturePage ? m_page.miImageNo : m_page.miPageNo;
    const int32_t l = picturePage ? ImageCount() : m_page.miPageCnt;
    // On a picture page each button is followed by a new table row, which stacks them; on an index
    // page they stay side by side in one row.
    const QString s = picturePage ? QStringLiteral("</tr><tr>\r\n") : QStringLiteral("\r\n");

    // The ending is a parameter, unlike in the disabled form, so that the last button of the table
    // can leave out the row break.
    auto enabled = [&](int32_t kind, const QString& img, const char* name, const QString& end) {
        return QStringLiteral("<td><a href=\"") + GetNavHRef(kind) + QStringLiteral("\"><img src=\"") + img +
               Closing(name, true) + QStringLiteral("</td>") + end;
    };
    auto disabled = [&](const QString& img, const char* name) {
        return QStringLiteral("<td><img src=\"") + img + Closing(name, false) + QStringLiteral("</td>") + s;
    };

    QString text = QStringLiteral("\r\n<table class=\"navbuttons\" cellspacing=\"0\" cellpadding=\"0\"><tr>\r\n");
    // Picture pages have the four stepping buttons only with full navigation, index pages only
    // when the output is spread over several pages.
    const bool pageButtons = picturePage ? m_page.miPicPageNavOption == FullNavigation_zqk : !m_page.mbSinglePage;
    if (pageButtons) {
        // On position 1 of 5, First and Prior are disabled, or left out if disabled buttons are
        // not shown, while Next and Last are links. On 1 of 1 both pairs are disabled.
        if (c < 2) {
            if (mbShowDisabledNavButtons)
                text += disabled(buttons.First_Disabled(), "First") + disabled(buttons.Prior_Disabled(), "Prior");
        } else {
            text += enabled(0, buttons.First(), "First", s) + enabled(1, buttons.Prior(), "Prior", s);
        }
        if (c < l)
            text += enabled(2, buttons.Nexxt(), "Next", s) + enabled(3, buttons.Last(), "Last", s);
        else if (mbShowDisabledNavButtons)
            text += disabled(buttons.Nexxt_Disabled(), "Next") + disabled(buttons.Last_Disabled(), "Last");
    }
    const bool homeEnabled = mclsProject && mclsProject->HomePage.Enabled;
    // A picture page without stepping buttons gets no Home either, which leaves Back alone. On an
    // index page Home is the final button and so takes an empty ending.
    if (homeEnabled && !(picturePage && !pageButtons))
        text += enabled(4, buttons.Home(), "Home", picturePage ? s : QString());
    // Back closes the table of a picture page; a row break after it would leave an empty row
    // before the closing tags.
    if (picturePage)
        text += enabled(5, buttons.Back(), "Back", QString());
    return text + QStringLiteral("\r\n</tr></table>\r\n");
}
