#pragma once
// The project-index settings of a project: the tabular page that lists the
// images with a running number and two, three or four columns, each image linked
// to a picture page of its own. It holds the layout choices, the three column
// sets, the two image-size choices, and the names of its output files and
// templates.
#include "model/clsColumns.h"
#include "model/clsPageSettings.h"
#include "model/clsTmpFile.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

enum ESortInputFilesConstants_kvq : int32_t {
    SortInputFName_kvq = 0,
    SortInputDate_kvq = 1,
    SortInputDateFName_kvq = 2,
    SortNone_kvq = 3,
};

enum eTitleAndDescOpts_kvq : int32_t {
    TitleOnly_cat = 0,
    DescOnly_cat = 1,
    TitleAndDescDiffLines_cat = 2,
    TitleAndDescSameLine_cat = 3,
};

enum ePicPageNavOptions : int32_t {
    BackButtonOnly_zqk = 0,
    BackButtonOnlyWPopUpScript_zqk = 1,
    FullNavigation_zqk = 2,
    BackButtonOnlyWPopUpWDragScript_zqk = 3,
};

class clsCatalog : public clsPageSettings {
public:
    clsCatalog();

    // ResetDefaults and SaveAsDefaults come from clsSettingsObject.
    void setImageIsDirty(bool v) { m_imageIsDirty = v; }
    bool ImageIsDirty() const { return m_imageIsDirty; }
    void setSelColumnFmt(int32_t v) { m_selColumnFmt = v; }
    int32_t SelColumnFmt() const { return m_selColumnFmt; }
    // The column set of a format; none for a value outside the formats.
    std::shared_ptr<clsColumns> Columns(int32_t ColumnFmt) const;
    void setHideFileTime(bool v) { m_hideFileTime = v; }
    bool HideFileTime() const { return m_hideFileTime; }
    void setFileAndDateUseSmType(bool v) { m_fileAndDateUseSmType = v; }
    bool FileAndDateUseSmType() const { return m_fileAndDateUseSmType; }
    void setSortAscending(bool v) { m_sortAscending = v; }
    bool SortAscending() const { return m_sortAscending; }
    void setTitleColonAfter(bool v) { m_titleColonAfter = v; }
    bool TitleColonAfter() const { return m_titleColonAfter; }
    void setTitleBold(bool v) { m_titleBold = v; }
    bool TitleBold() const { return m_titleBold; }
    void setTitleUnderline(bool v) { m_titleUnderline = v; }
    bool TitleUnderline() const { return m_titleUnderline; }
    void setTitleDescOpts(int32_t v) { m_titleDescOpts = v; }
    int32_t TitleDescOpts() const { return m_titleDescOpts; }
    void setSortOptions(int32_t v) { m_sortOptions = v; }
    int32_t SortOptions() const { return m_sortOptions; }
    void setThumbnailWd(int32_t v) { m_thumbnailWd = v; }
    int32_t ThumbnailWd() const { return m_thumbnailWd; }
    void setTitleMaxLen(int32_t v) { m_titleMaxLen = v; }
    int32_t TitleMaxLen() const { return m_titleMaxLen; }
    void setDescMaxLen(int32_t v) { m_descMaxLen = v; }
    int32_t DescMaxLen() const { return m_descMaxLen; }
    void setTitleFullLen(bool v) { m_titleFullLen = v; }
    bool TitleFullLen() const { return m_titleFullLen; }
    void setDescFullLen(bool v) { m_descFullLen = v; }
    bool DescFullLen() const { return m_descFullLen; }
    void setGenerate(bool v) { m_generate = v; }
    bool Generate() const { return m_generate; }
    void setPicPageNavOption(int32_t v) { m_picPageNavOption = v; }
    int32_t PicPageNavOption() const { return m_picPageNavOption; }
    void setFirstBackLinkRow(int32_t v) { m_firstBackLinkRow = v; }
    int32_t FirstBackLinkRow() const { return m_firstBackLinkRow; }
    // PicPageImage, ThumbPageImage and UseTemplate come from clsPageSettings.
    void setImagesPerPage(int32_t v) { m_imagesPerPage = v; }
    int32_t ImagesPerPage() const { return m_imagesPerPage; }
    void setSinglePage(bool v) { m_singlePage = v; }
    bool SinglePage() const { return m_singlePage; }
    // OutFolder and OutFNamePage1 (the folder followed by "index.html") come from clsPageSettings.
    QString OutPrefix() const { return QStringLiteral("index"); }
    QString IndexPageTmpName() const { return QStringLiteral("IndexPageTmpCAT"); }
    QString PicturePageTmpName() const { return QStringLiteral("PicturePageTmpCAT"); }
    // Built on the first call and kept.
    std::shared_ptr<clsTmpFiles> TmpFiles();
    // OutResourceFolder and TmpResourceFolder come from clsPageSettings.

    // Library-internal. The column sets are read and written in every mode.
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

protected:
    QString FullSection() const override { return QStringLiteral("PPI"); }

private:
    // The column sets with their level codes, in their order.
    std::vector<std::pair<QString, clsColumns*>> columnLevels() const;

    std::shared_ptr<clsColumns> m_fourColumns;
    std::shared_ptr<clsColumns> m_threeColumns;
    std::shared_ptr<clsColumns> m_twoColumns;
    std::shared_ptr<clsTmpFiles> m_tmpFiles;
    bool m_imageIsDirty = false;
    int32_t m_selColumnFmt = 0;
    bool m_hideFileTime = false;
    bool m_fileAndDateUseSmType = false;
    bool m_sortAscending = false;
    bool m_titleColonAfter = false;
    bool m_titleBold = false;
    bool m_titleUnderline = false;
    int32_t m_titleDescOpts = 0;
    int32_t m_sortOptions = 0;
    int32_t m_thumbnailWd = 0;
    int32_t m_titleMaxLen = 0;
    int32_t m_descMaxLen = 0;
    bool m_titleFullLen = false;
    bool m_descFullLen = false;
    bool m_generate = false;
    int32_t m_picPageNavOption = 0;
    int32_t m_firstBackLinkRow = 0;
    int32_t m_imagesPerPage = 0;
    bool m_singlePage = false;
};
