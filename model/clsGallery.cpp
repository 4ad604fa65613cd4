/*
 * Derives a gallery's output paths and template names from its key, prefix and output folder, and
 * loads and saves its settings. The gallery type selects both the settings section and the size
 * defaults, so it has to be set before any reading. ReadImpl and WriteImpl are a pair: they use
 * the same key strings, some of which differ from the member names, and a key changed in one must
 * change in the other.
 */
#include "model/clsGallery.h"

#include "model/modUtilityCode.h"
#include "tools/clsFileTool.h"

using namespace modPropertyIO;

namespace {

// The defaults that differ between gallery types; the other settings share one default, given
// directly in ReadImpl.
struct KindDefaults {
    int16_t imagesPerRow;
    clsSelImageSize::PairDefaults pair;
};

// HR, MR, LR.
const KindDefaults kKinds[] = {
    {4, {240, 240, true, true, 4, 980, 558, true, true, 2}},
    {4, {180, 180, true, true, 4, 760, 390, true, true, 2}},
    {3, {180, 180, true, true, 4, 590, 279, true, true, 3}},
};

// Types count from 1 and the table from 0: type 2 takes kKinds[1], with 4 images per row, and type
// 3 takes kKinds[2], with 3. A gallery whose type is still 0 gets kKinds[0].
const KindDefaults& kindDefaults(int32_t type)
{
    // A type outside 1 to 3 takes the high-resolution defaults.
    return kKinds[(type >= 1 && type <= 3) ? type - 1 : 0];
}

// The three colour bytes are equal, so the value is the same grey whether red or blue comes first.
constexpr int32_t kFilenameGrey = 0x4F4F4F;

} // namespace

QString clsGallery::OutFNamePage1() const
{
    return clsFileTool::instance().PreparePath(OutFolder()) + m_outPrefix + QStringLiteral(".html");
}

// The qualifier goes between prefix and extension: with the prefix "index" the file is
// "indexLSS.html", next to the "index.html" of OutFNamePage1.
QString clsGallery::OutFNamePage1LSS() const
{
    return clsFileTool::instance().PreparePath(OutFolder()) + m_outPrefix + OutLSSQualifier() + QStringLiteral(".html");
}

// For the key "HR" this gives "ImageItemTmpHR", or "IMAGEITEMTMPHR" with bUCase. TmpFiles
// registers the upper-case form, so a search of that list by exact text needs bUCase set.
QString clsGallery::TmpName_ImageItem(bool bUCase) const
{
    const QString name = QStringLiteral("ImageItemTmp") + Key;
    return bUCase ? name.toUpper() : name;
}

QString clsGallery::TmpName_TextItem(bool bUCase) const
{
    const QString name = QStringLiteral("TextItemTmp") + Key;
    return bUCase ? name.toUpper() : name;
}

QString clsGallery::OutResourceFolder() const
{
    return clsFileTool::instance().PreparePath(OutFolder()) + QStringLiteral("Resources/");
}

QString clsGallery::TmpResourceFolder() const
{
    return modUtilityCode::TemplateResourceFolder();
}

// The list is built from Key as it stands at the first call. A later change of Key alters the name
// methods but not the entries already registered here.
std::shared_ptr<clsTmpFiles> clsGallery::TmpFiles()
{
    if (!m_tmpFiles) {
        auto list = std::make_shared<clsTmpFiles>();
        list->Add(IndexPageTmpName(), modUtilityCode::TemplatePath(IndexPageTmpName()), TemplateFile_zqk);
        list->Add(PicturePageTmpName(), modUtilityCode::TemplatePath(PicturePageTmpName()), TemplateFile_zqk);
        // The two item templates are short HTML strings held in the code, so their path is empty
        // and the text is passed as the last argument. The page templates above are files and pass
        // a path instead.
        list->Add(TmpName_ImageItem(true), QString(), TemplateString_zqk,
                  QStringLiteral("<a href=\"<!--@ImageLinkHRef-->\"><img src=\"<!--@ImageSrc-->\" "
                                 "width=\"<!--@ImageWidth-->\" height=\"<!--@ImageHeight-->\" "
                                 "alt=\"Click Image to Enlarge\" border=\"0\"></a>"));
        list->Add(TmpName_TextItem(true), QString(), TemplateString_zqk,
                  QStringLiteral("<!--@BeginTitleWrap--><!--@THUMBNAILTEXT--><!--@EndTitleWrap-->"));
        // Stored only once all four entries are in, so an exception on the way leaves no
        // half-filled list and the next call starts again.
        m_tmpFiles = list;
    }
    return m_tmpFiles;
}

// Type 1 gives the section "PGA1", type 3 "PGA3". Changing the type therefore changes where the
// settings are kept.
QString clsGallery::FullSection() const
{
    return QStringLiteral("PGA%1").arg(m_galleryType);
}

void clsGallery::ReadImpl(abiPropertyIO& s, int32_t mode)
{
    // Generate and the dirty flag are read from the store only in project mode; the other modes
    // set them here or leave them alone. Own defaults mark the images dirty but keep the present
    // Generate, while all defaults also switch Generate on.
    switch (mode) {
    case enuModeNewProject:
        m_generate = true;
        m_imageIsDirty = false;
        break;
    case enuModeProject:
        m_generate = ReadBoolean(s, QStringLiteral("Generate"), true);
        m_imageIsDirty = ReadBoolean(s, QStringLiteral("IsDirty"), false);
        break;
    case enuModeOwnDefaults: m_imageIsDirty = true; break;
    case enuModeAllDefaults:
        m_generate = true;
        m_imageIsDirty = true;
        break;
    default: break;
    }
    // From here on the settings are read in every mode, each with the default that applies when
    // the store has no value.
    m_useTemplate = ReadBoolean(s, QStringLiteral("Enabled"), true);
    m_title = ReadBoolean(s, QStringLiteral("Title"), true);
    m_titleBold = ReadBoolean(s, QStringLiteral("TitleBold"), true);
    m_titleUnderline = ReadBoolean(s, QStringLiteral("TitleUnderline"), false);
    m_colonAfterTitle = ReadBoolean(s, QStringLiteral("ColonAfterTitle"), true);
    m_titlePreserveSpace = ReadBoolean(s, QStringLiteral("TitlePreserveSp"), false);
    m_titleAlignment = ReadLong(s, QStringLiteral("TextAlign"), Center_GalTitle_KVQ);
    m_desc = ReadBoolean(s, QStringLiteral("Desc"), true);
    m_descBold = ReadBoolean(s, QStringLiteral("DescBold"), false);
    m_descPreserveSpace = ReadBoolean(s, QStringLiteral("DescPreserveSp"), false);
    m_descLines = ReadLong(s, QStringLiteral("MaxDescLines"), 1);
    m_descAllLines = ReadBoolean(s, QStringLiteral("DescAllLines"), false);
    m_filename = ReadBoolean(s, QStringLiteral("FileName"), false);
    m_filenameColor = ReadLong(s, QStringLiteral("FilenameColor"), kFilenameGrey);
    m_legacySSFlag = ReadLong(s, QStringLiteral("LegacySSFlag"), 0);

    // Looked up at each read, so the defaults follow the type the gallery has at that moment.
    const KindDefaults& d = kindDefaults(m_galleryType);
    m_imagesPerRow = ReadInteger(s, QStringLiteral("ImagesPerRow"), d.imagesPerRow);
    m_rowsPerPage = ReadLong(s, QStringLiteral("RowsPerPage"), 8);
    m_useFullWidth = ReadBoolean(s, QStringLiteral("UseFullWidth"), true);
    m_singlePage = ReadBoolean(s, QStringLiteral("SinglePage"), false);
    m_firstBackLinkRow = ReadLong(s, QStringLiteral("FirstBackLinkRow"), 2);
    // Fills both image-size objects in place; d.pair carries the defaults for the thumbnail page
    // and the picture page together.
    clsSelImageSize::ReadPair(s, *ThumbPageImage(), *PicPageImage(), d.pair);
}

void clsGallery::WriteImpl(abiPropertyIO& s, int32_t mode)
{
    // These two flags describe the state of one project, so they are written only in project mode
    // and stay out of saved defaults.
    if (mode == enuModeProject) {
        s.WriteProperty(QStringLiteral("Generate"), Variant(m_generate));
        s.WriteProperty(QStringLiteral("IsDirty"), Variant(m_imageIsDirty));
    }
    s.WriteProperty(QStringLiteral("Enabled"), Variant(m_useTemplate));
    s.WriteProperty(QStringLiteral("Title"), Variant(m_title));
    s.WriteProperty(QStringLiteral("TitleBold"), Variant(m_titleBold));
    s.WriteProperty(QStringLiteral("TitleUnderline"), Variant(m_titleUnderline));
    s.WriteProperty(QStringLiteral("ColonAfterTitle"), Variant(m_colonAfterTitle));
    s.WriteProperty(QStringLiteral("TitlePreserveSp"), Variant(m_titlePreserveSpace));
    s.WriteProperty(QStringLiteral("TextAlign"), Variant(m_titleAlignment));
    s.WriteProperty(QStringLiteral("Desc"), Variant(m_desc));
    s.WriteProperty(QStringLiteral("DescBold"), Variant(m_descBold));
    s.WriteProperty(QStringLiteral("DescPreserveSp"), Variant(m_descPreserveSpace));
    s.WriteProperty(QStringLiteral("MaxDescLines"), Variant(m_descLines));
    s.WriteProperty(QStringLiteral("DescAllLines"), Variant(m_descAllLines));
    s.WriteProperty(QStringLiteral("FileName"), Variant(m_filename));
    s.WriteProperty(QStringLiteral("FilenameColor"), Variant(m_filenameColor));
    s.WriteProperty(QStringLiteral("LegacySSFlag"), Variant(m_legacySSFlag));

    const KindDefaults& d = kindDefaults(m_galleryType);
    s.WriteProperty(QStringLiteral("ImagesPerRow"), Variant(m_imagesPerRow));
    s.WriteProperty(QStringLiteral("RowsPerPage"), Variant(m_rowsPerPage));
    s.WriteProperty(QStringLiteral("UseFullWidth"), Variant(m_useFullWidth));
    s.WriteProperty(QStringLiteral("SinglePage"), Variant(m_singlePage));
    s.WriteProperty(QStringLiteral("FirstBackLinkRow"), Variant(m_firstBackLinkRow));
    clsSelImageSize::WritePair(s, *ThumbPageImage(), *PicPageImage(), d.pair);
}
