/*
 * Builds the column sets of the project index and moves all its settings to and from a property
 * store. The constructor makes the sets first and then loads the defaults. ReadImpl and WriteImpl
 * mirror each other: flags, selected format, column sets in sub-levels, image sizes, then the
 * plain fields. A key, type or default changed in one has to be changed in the other, or saved
 * projects stop loading as they were written.
 */
#include "model/clsCatalog.h"

#include "model/modPageFlags.h"
#include "platform/core/NumberedError.h"

using namespace modPropertyIO;

namespace {
// Shared by ReadPair and WritePair, so both sides work from the same defaults.
const clsSelImageSize::PairDefaults kPairDefaults{240, 240, true, true, 4, 980, 558, true, true, 1};
}

clsCatalog::clsCatalog()
{
    // Creation goes on past a failing step.
    const std::pair<std::shared_ptr<clsColumns>*, int32_t> sets[] = {
        {&m_fourColumns, FourColumn_kvq}, {&m_threeColumns, ThreeColumn_kvq}, {&m_twoColumns, TwoColumn_kvq}};
    for (const auto& [set, fmt] : sets) {
        // One try per set, so a failure leaves that set null and the others are still made. The
        // member is assigned only after Initialize succeeds, so a half-prepared set is not kept.
        try {
            auto columns = std::make_shared<clsColumns>();
            columns->Initialize(fmt);
            *set = columns;
        } catch (const NumberedError&) {}
    }
    // Runs after the sets are made, because ReadImpl passes over a null set. If it raises, fields
    // not yet loaded keep the header's initial values, such as a ThumbnailWd of 0 where ReadImpl
    // would default to 150.
    try {
        InitDefaults();
    } catch (const NumberedError&) {}
}

// Null also comes back for a valid format whose set failed in the constructor, so callers have to
// test the result.
std::shared_ptr<clsColumns> clsCatalog::Columns(int32_t ColumnFmt) const
{
    switch (ColumnFmt) {
    case TwoColumn_kvq: return m_twoColumns;
    case ThreeColumn_kvq: return m_threeColumns;
    case FourColumn_kvq: return m_fourColumns;
    default: return nullptr;
    }
}

// The pointers are borrowed from the members and can be null. Each code is appended directly to
// the store's section, so "PPI" becomes "PPI4C" for four columns; changing a code would leave
// saved values under the old section unread.
std::vector<std::pair<QString, clsColumns*>> clsCatalog::columnLevels() const
{
    return {{QStringLiteral("4C"), m_fourColumns.get()},
            {QStringLiteral("3C"), m_threeColumns.get()},
            {QStringLiteral("2C"), m_twoColumns.get()}};
}

std::shared_ptr<clsTmpFiles> clsCatalog::TmpFiles()
{
    // The template names are constants, so the list built first stays valid for the life of the
    // object.
    if (!m_tmpFiles)
        m_tmpFiles = TemplateFiles({IndexPageTmpName(), PicturePageTmpName()});
    return m_tmpFiles;
}

// The mode matters only to the flags, the column sets and what they call; the other fields are
// read alike in every mode.
void clsCatalog::ReadImpl(abiPropertyIO& s, int32_t mode)
{
    modPageFlags::ReadFlags(s, mode, m_generate, m_imageIsDirty, QStringLiteral("ImageIsDirty"));
    // The number is taken without a range check. One outside the three formats is kept, and
    // Columns() then gives null for it.
    m_selColumnFmt = ReadLong(s, QStringLiteral("SelColumnFmt"), FourColumn_kvq);
    for (const auto& [code, set] : columnLevels())
        if (set)
            set->ReadImpl(*SubLevel(s, code), mode);
    // Both image objects are dereferenced here, so they must exist before any read or write.
    clsSelImageSize::ReadPair(s, *ThumbPageImage(), *PicPageImage(), kPairDefaults);
    m_useTemplate = ReadBoolean(s, QStringLiteral("UseTemplate"), true);
    m_titleBold = ReadBoolean(s, QStringLiteral("TitleBold"), true);
    m_titleUnderline = ReadBoolean(s, QStringLiteral("TitleUnderline"), true);
    m_titleColonAfter = ReadBoolean(s, QStringLiteral("TitleColonAfter"), true);
    m_titleDescOpts = ReadLong(s, QStringLiteral("TitleDescOpts"), TitleAndDescDiffLines_cat);
    m_titleMaxLen = ReadLong(s, QStringLiteral("TitleMaxLen"), 30);
    m_titleFullLen = ReadBoolean(s, QStringLiteral("TitleFullLen"), true);
    m_descMaxLen = ReadLong(s, QStringLiteral("DescMaxLen"), 250);
    m_descFullLen = ReadBoolean(s, QStringLiteral("DescFullLen"), true);
    m_singlePage = ReadBoolean(s, QStringLiteral("SinglePage"), false);
    m_imagesPerPage = ReadLong(s, QStringLiteral("ImagesPerPage"), 50);
    m_firstBackLinkRow = ReadLong(s, QStringLiteral("FirstBackLinkRow"), 1);
    // The key is shorter than the property's name. It is what projects are saved under, so it must
    // stay equal to the one in WriteImpl; the same goes for UseSmFontForFileDate below.
    m_picPageNavOption = ReadLong(s, QStringLiteral("PPNavOption"), BackButtonOnlyWPopUpScript_zqk);
    m_thumbnailWd = ReadLong(s, QStringLiteral("ThumbnailWd"), 150);
    m_sortOptions = ReadLong(s, QStringLiteral("SortOptions"), SortNone_kvq);
    m_sortAscending = ReadBoolean(s, QStringLiteral("SortAscending"), true);
    m_fileAndDateUseSmType = ReadBoolean(s, QStringLiteral("UseSmFontForFileDate"), true);
    m_hideFileTime = ReadBoolean(s, QStringLiteral("HideFileTime"), false);
}

void clsCatalog::WriteImpl(abiPropertyIO& s, int32_t mode)
{
    modPageFlags::WriteFlags(s, mode, m_generate, m_imageIsDirty, QStringLiteral("ImageIsDirty"));
    // The third argument suppresses nothing: stores ignore it, so a value equal to its default is
    // written too. The cast turns the enumerator into the same 32-bit type as the field.
    s.WriteProperty(QStringLiteral("SelColumnFmt"), Variant(m_selColumnFmt), Variant(int32_t(FourColumn_kvq)));
    // A null set writes nothing, just as ReadImpl reads nothing for it, so the other sets keep
    // their own sections.
    for (const auto& [code, set] : columnLevels())
        if (set)
            set->WriteImpl(*SubLevel(s, code), mode);
    clsSelImageSize::WritePair(s, *ThumbPageImage(), *PicPageImage(), kPairDefaults);
    s.WriteProperty(QStringLiteral("UseTemplate"), Variant(m_useTemplate), Variant(true));
    s.WriteProperty(QStringLiteral("TitleBold"), Variant(m_titleBold), Variant(true));
    s.WriteProperty(QStringLiteral("TitleUnderline"), Variant(m_titleUnderline), Variant(true));
    s.WriteProperty(QStringLiteral("TitleColonAfter"), Variant(m_titleColonAfter), Variant(true));
    s.WriteProperty(QStringLiteral("TitleDescOpts"), Variant(m_titleDescOpts),
                    Variant(int32_t(TitleAndDescDiffLines_cat)));
    // TitleMaxLen is written even when TitleFullLen is on, so the length survives a save while the
    // full text is selected. DescMaxLen and DescFullLen work the same way.
    s.WriteProperty(QStringLiteral("TitleMaxLen"), Variant(m_titleMaxLen), Variant(int32_t(30)));
    s.WriteProperty(QStringLiteral("TitleFullLen"), Variant(m_titleFullLen), Variant(true));
    s.WriteProperty(QStringLiteral("DescMaxLen"), Variant(m_descMaxLen), Variant(int32_t(250)));
    s.WriteProperty(QStringLiteral("DescFullLen"), Variant(m_descFullLen), Variant(true));
    s.WriteProperty(QStringLiteral("SinglePage"), Variant(m_singlePage), Variant(false));
    s.WriteProperty(QStringLiteral("ImagesPerPage"), Variant(m_imagesPerPage), Variant(int32_t(50)));
    s.WriteProperty(QStringLiteral("FirstBackLinkRow"), Variant(m_firstBackLinkRow), Variant(int32_t(1)));
    s.WriteProperty(QStringLiteral("PPNavOption"), Variant(m_picPageNavOption),
                    Variant(int32_t(BackButtonOnlyWPopUpScript_zqk)));
    s.WriteProperty(QStringLiteral("ThumbnailWd"), Variant(m_thumbnailWd), Variant(int32_t(150)));
    s.WriteProperty(QStringLiteral("SortOptions"), Variant(m_sortOptions), Variant(int32_t(SortNone_kvq)));
    s.WriteProperty(QStringLiteral("SortAscending"), Variant(m_sortAscending), Variant(true));
    s.WriteProperty(QStringLiteral("UseSmFontForFileDate"), Variant(m_fileAndDateUseSmType), Variant(true));
    s.WriteProperty(QStringLiteral("HideFileTime"), Variant(m_hideFileTime), Variant(false));
}
