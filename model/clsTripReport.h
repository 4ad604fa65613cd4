#pragma once
// The trip-report settings of a project: pages that tell a trip in pictures,
// each image with its title and description and linked to a picture page of its
// own, under a report title, a destination and a date. It holds the texts and
// layout choices, the two image-size choices, and the names of its output files
// and templates, among them an item template held as text.
#include "model/clsCatalog.h"
#include "model/clsPageSettings.h"
#include "model/clsTmpFile.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

enum eLocationConstants_zqk : int32_t {
    AboveImage_zqk = 0,
    BelowImage_zqk = 1,
    LineAboveDesc_zqk = 2,
    SameLineDesc_zqk = 3,
};

class clsTripReport : public clsPageSettings {
public:
    clsTripReport();

    // ResetDefaults and SaveAsDefaults come from clsSettingsObject; neither touches
    // the trip's title, destination and date.
    void setImageIsDirty(bool v) { m_imageIsDirty = v; }
    bool ImageIsDirty() const { return m_imageIsDirty; }
    void setUseProjectTitle(bool v) { m_useProjectTitle = v; }
    bool UseProjectTitle() const { return m_useProjectTitle; }
    void setShowIndicatorArrow(bool v) { m_showIndicatorArrow = v; }
    bool ShowIndicatorArrow() const { return m_showIndicatorArrow; }
    void setUnderlineTitle(bool v) { m_underlineTitle = v; }
    bool UnderlineTitle() const { return m_underlineTitle; }
    void setColonAfterTitle(bool v) { m_colonAfterTitle = v; }
    bool ColonAfterTitle() const { return m_colonAfterTitle; }
    void setGenerate(bool v) { m_generate = v; }
    bool Generate() const { return m_generate; }
    void setPicPageNavOption(int32_t v) { m_picPageNavOption = v; }
    int32_t PicPageNavOption() const { return m_picPageNavOption; }
    void setFirstBackLinkRow(int32_t v) { m_firstBackLinkRow = v; }
    int32_t FirstBackLinkRow() const { return m_firstBackLinkRow; }
    // PicPageImage, ThumbPageImage and UseTemplate come from clsPageSettings.
    void setImagesPerPage(int32_t v) { m_imagesPerPage = v; }
    int32_t ImagesPerPage() const { return m_imagesPerPage; }
    // The report's title (the name is spelled so in the project file too).
    void setTripTile(const QString& v) { m_tripTile = v; }
    QString TripTile() const { return m_tripTile; }
    void setTripDestination(const QString& v) { m_tripDestination = v; }
    QString TripDestination() const { return m_tripDestination; }
    void setTripDate(const QDateTime& v) { m_tripDate = v; }
    QDateTime TripDate() const { return m_tripDate; }
    void setSinglePage(bool v) { m_singlePage = v; }
    bool SinglePage() const { return m_singlePage; }
    void setDescLocation(int32_t v) { m_descLocation = v; }
    int32_t DescLocation() const { return m_descLocation; }
    void setDescShow(bool v) { m_descShow = v; }
    bool DescShow() const { return m_descShow; }
    void setTitleLocation(int32_t v) { m_titleLocation = v; }
    int32_t TitleLocation() const { return m_titleLocation; }
    void setTitleShow(bool v) { m_titleShow = v; }
    bool TitleShow() const { return m_titleShow; }
    void setTitleBold(bool v) { m_titleBold = v; }
    bool TitleBold() const { return m_titleBold; }
    // OutFolder and OutFNamePage1 (the folder followed by "index.html") come from clsPageSettings.
    QString OutPrefix() const { return QStringLiteral("index"); }
    QString IndexPageTmpName() const { return QStringLiteral("IndexPageTmpTR"); }
    QString PicturePageTmpName() const { return QStringLiteral("PicturePageTmpTR"); }
    QString ItemTmpName(bool bUCase = false) const;
    // Built on the first call and kept.
    std::shared_ptr<clsTmpFiles> TmpFiles();
    // OutResourceFolder and TmpResourceFolder come from clsPageSettings.

    // The text of the item template (one image of a report page).
    static QString ItemTemplate();

    // Library-internal.
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

protected:
    QString FullSection() const override { return QStringLiteral("PTR"); }

private:
    std::shared_ptr<clsTmpFiles> m_tmpFiles;
    bool m_imageIsDirty = false;
    bool m_useProjectTitle = false;
    bool m_showIndicatorArrow = false;
    bool m_underlineTitle = false;
    bool m_colonAfterTitle = false;
    bool m_generate = false;
    int32_t m_picPageNavOption = 0;
    int32_t m_firstBackLinkRow = 0;
    int32_t m_imagesPerPage = 0;
    QString m_tripTile;
    QString m_tripDestination;
    QDateTime m_tripDate;
    bool m_singlePage = false;
    int32_t m_descLocation = 0;
    bool m_descShow = false;
    int32_t m_titleLocation = 0;
    bool m_titleShow = false;
    bool m_titleBold = false;
};
