/*
 * Moves the trip-report settings between the object and a property store, and supplies the
 * report's templates. ReadImpl and WriteImpl mirror each other: a setting has the same key and the
 * same default in both, so a change to either must be made on both sides. The build flags are
 * delegated to modPageFlags and the two image sizes to clsSelImageSize. The mode matters to the
 * flags and to the trip's own title, destination and date; the layout settings are handled alike
 * in every mode.
 */
#include "model/clsTripReport.h"

#include "model/modPageFlags.h"

using namespace modPropertyIO;

namespace {
// Given to both ReadPair and WritePair, so that the sizes are read and written against one set of
// defaults.
const clsSelImageSize::PairDefaults kPairDefaults{600, 320, true, true, 3, 760, 390, true, true, 1};
const QString kDefaultTitle = QStringLiteral("Trip Report");
} // namespace

clsTripReport::clsTripReport()
{
    // Called from this class's own constructor because virtual calls made while a base constructor
    // runs would not reach the overrides here. The field initialisers in the class are just zero
    // and false; real defaults such as 10 images per page stand in ReadImpl.
    InitDefaults();
}

// TmpFiles registers the item template under the upper-case form, "TRIPREPORTITEMTMP"; without an
// argument the mixed-case form comes back.
QString clsTripReport::ItemTmpName(bool bUCase) const
{
    const QString name = QStringLiteral("TripReportItemTmp");
    return bUCase ? name.toUpper() : name;
}

QString clsTripReport::ItemTemplate()
{
    // The pieces join into one text without line breaks, so the blanks at their ends separate HTML
    // attributes and must stay. The link placeholder occurs in two spellings, ImageLinkHRef and
    // IMAGELINKHREF; a replacement that minds case would fill just one of them.
    return QStringLiteral(
        "<table class=\"tripimage\"><tr><td><a href=\"<!--@ImageLinkHRef-->\" <!--@PopWindow-->>"
        "<img src=\"<!--@ImageSrc-->\" width=\"<!--@ImageWidth-->\" height=\"<!--@ImageHeight-->\" "
        "alt=\"Click to Enlarge\"></a><br><div class=\"enlarge\"><a href=\"<!--@IMAGELINKHREF-->\" "
        "<!--@PopWindow-->><img src=\"Resources/enlarge.gif\" title=\"Click to Enlarge\" alt=\"Click to Enlarge\">"
        "</a></div>&nbsp;</td></tr></table>");
}

std::shared_ptr<clsTmpFiles> clsTripReport::TmpFiles()
{
    if (!m_tmpFiles) {
        auto list = TemplateFiles({IndexPageTmpName(), PicturePageTmpName()});
        // The item template is entered with its text and an empty second argument, unlike the two
        // page templates, which are given by name alone.
        list->Add(ItemTmpName(true), QString(), TemplateString_zqk, ItemTemplate());
        // Stored last: if building the list throws, the member stays null and the next call starts
        // again. Later callers share this same list.
        m_tmpFiles = list;
    }
    return m_tmpFiles;
}

void clsTripReport::ReadImpl(abiPropertyIO& s, int32_t mode)
{
    modPageFlags::ReadFlags(s, mode, m_generate, m_imageIsDirty, QStringLiteral("ImageIsDirty"));
    // There is no final else: in the defaults modes the three trip fields keep their values, so a
    // reset does not wipe out the trip being described.
    if (mode == enuModeNewProject) {
        m_tripTile = kDefaultTitle;
        m_tripDestination.clear();
        m_tripDate = QDateTime::currentDateTime();
    } else if (mode == enuModeProject) {
        m_tripTile = ReadString(s, QStringLiteral("TripTile"), kDefaultTitle);
        m_tripDestination = ReadString(s, QStringLiteral("TripDestination"), QString());
        m_tripDate = ReadDate(s, QStringLiteral("TripDate"), QDateTime::currentDateTime());
    }
    // From here on the mode is not looked at; the same keys and fallbacks serve new projects,
    // project files and defaults.
    m_useTemplate = ReadBoolean(s, QStringLiteral("UseTemplate"), true);
    m_useProjectTitle = ReadBoolean(s, QStringLiteral("UseProjectTitle"), true);
    m_titleShow = ReadBoolean(s, QStringLiteral("TitleShow"), true);
    m_titleBold = ReadBoolean(s, QStringLiteral("TitleBold"), true);
    m_underlineTitle = ReadBoolean(s, QStringLiteral("UnderlineTitle"), false);
    m_colonAfterTitle = ReadBoolean(s, QStringLiteral("ColonAfterTitle"), true);
    m_titleLocation = ReadLong(s, QStringLiteral("TitleLocation"), SameLineDesc_zqk);
    m_showIndicatorArrow = ReadBoolean(s, QStringLiteral("ShowIndicatorArrow"), true);
    m_descShow = ReadBoolean(s, QStringLiteral("DescShow"), true);
    m_descLocation = ReadLong(s, QStringLiteral("DescLocation"), AboveImage_zqk);
    m_imagesPerPage = ReadLong(s, QStringLiteral("ImagesPerPage"), 10);
    m_singlePage = ReadBoolean(s, QStringLiteral("SinglePage"), false);
    m_firstBackLinkRow = ReadLong(s, QStringLiteral("FirstBackLinkRow"), 1);
    // The key is shorter than the member's name. Renaming it would cut off values already saved
    // under it.
    m_picPageNavOption = ReadLong(s, QStringLiteral("PPNavOption"), BackButtonOnly_zqk);
    clsSelImageSize::ReadPair(s, *ThumbPageImage(), *PicPageImage(), kPairDefaults);
}

void clsTripReport::WriteImpl(abiPropertyIO& s, int32_t mode)
{
    modPageFlags::WriteFlags(s, mode, m_generate, m_imageIsDirty, QStringLiteral("ImageIsDirty"));
    // Saving user defaults skips this block, so one trip's title, destination and date do not
    // become defaults for other projects.
    if (mode == enuModeProject) {
        s.WriteProperty(QStringLiteral("TripTile"), Variant(m_tripTile), Variant(kDefaultTitle));
        s.WriteProperty(QStringLiteral("TripDestination"), Variant(m_tripDestination), Variant(QString()));
        // This default is no constant: it is the clock at the time of writing, as in ReadImpl it
        // is the clock at the time of reading.
        s.WriteProperty(QStringLiteral("TripDate"), Variant::FromDateTime(m_tripDate),
                        Variant::FromDateTime(QDateTime::currentDateTime()));
    }
    s.WriteProperty(QStringLiteral("UseTemplate"), Variant(m_useTemplate), Variant(true));
    s.WriteProperty(QStringLiteral("UseProjectTitle"), Variant(m_useProjectTitle), Variant(true));
    s.WriteProperty(QStringLiteral("TitleShow"), Variant(m_titleShow), Variant(true));
    s.WriteProperty(QStringLiteral("TitleBold"), Variant(m_titleBold), Variant(true));
    s.WriteProperty(QStringLiteral("UnderlineTitle"), Variant(m_underlineTitle), Variant(false));
    s.WriteProperty(QStringLiteral("ColonAfterTitle"), Variant(m_colonAfterTitle), Variant(true));
    // The cast builds the default from int32_t, the type of the member beside it.
    s.WriteProperty(QStringLiteral("TitleLocation"), Variant(m_titleLocation), Variant(int32_t(SameLineDesc_zqk)));
    s.WriteProperty(QStringLiteral("ShowIndicatorArrow"), Variant(m_showIndicatorArrow), Variant(true));
    s.WriteProperty(QStringLiteral("DescShow"), Variant(m_descShow), Variant(true));
    s.WriteProperty(QStringLiteral("DescLocation"), Variant(m_descLocation), Variant(int32_t(AboveImage_zqk)));
    s.WriteProperty(QStringLiteral("ImagesPerPage"), Variant(m_imagesPerPage), Variant(int32_t(10)));
    s.WriteProperty(QStringLiteral("SinglePage"), Variant(m_singlePage), Variant(false));
    s.WriteProperty(QStringLiteral("FirstBackLinkRow"), Variant(m_firstBackLinkRow), Variant(int32_t(1)));
    s.WriteProperty(QStringLiteral("PPNavOption"), Variant(m_picPageNavOption), Variant(int32_t(BackButtonOnly_zqk)));
    clsSelImageSize::WritePair(s, *ThumbPageImage(), *PicPageImage(), kPairDefaults);
}
