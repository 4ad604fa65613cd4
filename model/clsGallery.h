/*
 * Declares a gallery as a set of plain values behind setters that neither check ranges nor mark
 * anything dirty. The zero and false initialisers are only a starting state; the working defaults
 * are supplied by ReadImpl. The owner sets Key, type and output prefix first, because section,
 * defaults and template names are derived from them.
 */
#pragma once
// The settings of one thumbnail gallery ("HR" high, "MR" medium, "LR" low
// resolution): what an image entry shows and how, the page grid, the two
// image-size choices, and the names of its output files and templates.
#include "model/clsPageSettings.h"
#include "model/clsTmpFile.h"

#include <QString>
#include <cstdint>
#include <memory>

// The numbers matter beyond this enum: they form the section name and, less one, the index into
// the table of defaults. Renumbering would detach settings already stored.
enum eGalleryType : int32_t {
    HighRes = 1,
    MediumRes = 2,
    LowRes = 3,
};

// Stored as a number under "TextAlign", so existing values must keep their meaning.
// Center_GalTitle_KVQ is the default.
enum eTnTitleAlignment_KVQ : int32_t {
    Left_GalTitle_KVQ = 1,
    Center_GalTitle_KVQ = 2,
    Right_GalTitle_KVQ = 3,
};

class clsGallery : public clsPageSettings {
public:
    // Part of each template name, so it must be set before the first TmpFiles call. It is not read
    // from or written to the store.
    QString Key;

    // Saved with the project only; loading either kind of defaults sets it to true, and a new
    // project starts with false.
    void setImageIsDirty(bool v) { m_imageIsDirty = v; }
    bool ImageIsDirty() const { return m_imageIsDirty; }
    void setLegacySSFlag(int32_t v) { m_legacySSFlag = v; }
    int32_t LegacySSFlag() const { return m_legacySSFlag; }
    void setColonAfterTitle(bool v) { m_colonAfterTitle = v; }
    bool ColonAfterTitle() const { return m_colonAfterTitle; }
    void setUseFullWidth(bool v) { m_useFullWidth = v; }
    bool UseFullWidth() const { return m_useFullWidth; }
    void setGenerate(bool v) { m_generate = v; }
    bool Generate() const { return m_generate; }
    void setSinglePage(bool v) { m_singlePage = v; }
    bool SinglePage() const { return m_singlePage; }
    // Defaults to 4 for the high and medium galleries and 3 for the low one.
    void setImagesPerRow(int16_t v) { m_imagesPerRow = v; }
    int16_t ImagesPerRow() const { return m_imagesPerRow; }
    void setRowsPerPage(int32_t v) { m_rowsPerPage = v; }
    int32_t RowsPerPage() const { return m_rowsPerPage; }
    // Defaults to 2 and is stored independently of RowsPerPage; neither setter adjusts the other.
    void setFirstBackLinkRow(int32_t v) { m_firstBackLinkRow = v; }
    int32_t FirstBackLinkRow() const { return m_firstBackLinkRow; }
    int32_t GalleryType() const { return m_galleryType; }
    QString OutFNamePage1LSS() const;
    QString OutLSSQualifier() const { return QStringLiteral("LSS"); }
    QString OutFNamePage1() const override;
    QString OutPrefix() const { return m_outPrefix; }
    // For "HR" this is "IndexPageTmpHR". The same text names the entry in TmpFiles and is used to
    // find the template's path.
    QString IndexPageTmpName() const { return QStringLiteral("IndexPageTmp") + Key; }
    QString PicturePageTmpName() const { return QStringLiteral("PicturePageTmp") + Key; }
    // Built on the first call and kept.
    std::shared_ptr<clsTmpFiles> TmpFiles();
    QString TmpName_ImageItem(bool bUCase = false) const;
    QString TmpName_TextItem(bool bUCase = false) const;
    QString OutResourceFolder() const;
    QString TmpResourceFolder() const;
    void setTitleAlignment(int32_t v) { m_titleAlignment = v; }
    int32_t TitleAlignment() const { return m_titleAlignment; }
    void setTitle(bool v) { m_title = v; }
    bool Title() const { return m_title; }
    void setTitleBold(bool v) { m_titleBold = v; }
    bool TitleBold() const { return m_titleBold; }
    void setTitleUnderline(bool v) { m_titleUnderline = v; }
    bool TitleUnderline() const { return m_titleUnderline; }
    void setTitlePreserveSpace(bool v) { m_titlePreserveSpace = v; }
    bool TitlePreserveSpace() const { return m_titlePreserveSpace; }
    void setDesc(bool v) { m_desc = v; }
    bool Desc() const { return m_desc; }
    void setDescBold(bool v) { m_descBold = v; }
    bool DescBold() const { return m_descBold; }
    void setDescPreserveSpace(bool v) { m_descPreserveSpace = v; }
    bool DescPreserveSpace() const { return m_descPreserveSpace; }
    // Defaults to 1. DescAllLines is a separate flag, and setting it leaves this number as it is.
    void setDescLines(int32_t v) { m_descLines = v; }
    int32_t DescLines() const { return m_descLines; }
    void setDescAllLines(bool v) { m_descAllLines = v; }
    bool DescAllLines() const { return m_descAllLines; }
    void setFilename(bool v) { m_filename = v; }
    bool Filename() const { return m_filename; }
    void setFilenameColor(int32_t v) { m_filenameColor = v; }
    int32_t FilenameColor() const { return m_filenameColor; }

    // Library-internal.
    void SetGalleryType(int32_t v) { m_galleryType = v; }
    // The prefix is not part of the stored settings, so whoever creates the gallery has to supply
    // it.
    void SetOutPrefix(const QString& v) { m_outPrefix = v; }
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

protected:
    QString FullSection() const override;

private:
    // 0 means not yet set: the section would be "PGA0" and the defaults those of the
    // high-resolution gallery.
    int32_t m_galleryType = 0;
    QString m_outPrefix;
    int16_t m_imagesPerRow = 0;
    int32_t m_rowsPerPage = 0;
    int32_t m_firstBackLinkRow = 0;
    // Empty until TmpFiles is first called. Callers receive the same list, not a copy, so a change
    // made by one is seen by the others.
    std::shared_ptr<clsTmpFiles> m_tmpFiles;
    bool m_generate = false;
    bool m_singlePage = false;
    bool m_useFullWidth = false;
    int32_t m_legacySSFlag = 0;
    int32_t m_titleAlignment = 0;
    bool m_title = false;
    bool m_titleBold = false;
    bool m_titleUnderline = false;
    bool m_colonAfterTitle = false;
    bool m_titlePreserveSpace = false;
    bool m_desc = false;
    bool m_descBold = false;
    bool m_descPreserveSpace = false;
    int32_t m_descLines = 0;
    bool m_descAllLines = false;
    bool m_filename = false;
    int32_t m_filenameColor = 0;
    bool m_imageIsDirty = false;
};
