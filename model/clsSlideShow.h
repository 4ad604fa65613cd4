#pragma once
// The slide-show settings of a project: one page that shows the images one after
// the other at a fixed interval, with their texts and, optionally, a transition
// between slides; which texts are shown and how, the lock option of the page,
// the two image-size choices, and the names of its output file and template.
#include "model/clsPageSettings.h"
#include "model/clsTmpFile.h"

#include <QString>
#include <cstdint>
#include <memory>

class clsTransitions;

enum eDescLocation_kvq : int32_t {
    SameLineAsTitle_kvq = 1,
    LineBelowTitle_kvq = 2,
};

enum eSSLockOptions : int32_t {
    NoLock_kvq = 0,
    ViewLock_kvq = 1,
    ViewAndZoomLock_kvq = 2,
};

class clsSlideShow : public clsPageSettings {
public:
    clsSlideShow();
    ~clsSlideShow() override;

    // ResetDefaults and SaveAsDefaults come from clsSettingsObject; neither touches
    // the transition list, which has defaults of its own.
    void setImageIsDirty(bool v) { m_imageIsDirty = v; }
    bool ImageIsDirty() const { return m_imageIsDirty; }
    void setGenerate(bool v) { m_generate = v; }
    bool Generate() const { return m_generate; }
    void setAddFilenameToList(bool v) { m_addFilenameToList = v; }
    bool AddFilenameToList() const { return m_addFilenameToList; }
    void setAddTitleToList(bool v) { m_addTitleToList = v; }
    bool AddTitleToList() const { return m_addTitleToList; }
    void setLockOption(int32_t v) { m_lockOption = v; }
    int32_t LockOption() const { return m_lockOption; }
    void setDrawTextBox(bool v) { m_drawTextBox = v; }
    bool DrawTextBox() const { return m_drawTextBox; }
    void setUnderlineTitle(bool v) { m_underlineTitle = v; }
    bool UnderlineTitle() const { return m_underlineTitle; }
    void setShowTitle(bool v) { m_showTitle = v; }
    bool ShowTitle() const { return m_showTitle; }
    void setShowDesc(bool v) { m_showDesc = v; }
    bool ShowDesc() const { return m_showDesc; }
    void setBoldTitle(bool v) { m_boldTitle = v; }
    bool BoldTitle() const { return m_boldTitle; }
    void setColonAfterTitle(bool v) { m_colonAfterTitle = v; }
    bool ColonAfterTitle() const { return m_colonAfterTitle; }
    void setDescLocation(int32_t v) { m_descLocation = v; }
    int32_t DescLocation() const { return m_descLocation; }
    // PicPageImage, ThumbPageImage and UseTemplate come from clsPageSettings.
    void setSpaceReservedForText(const QString& v) { m_spaceReservedForText = v; }
    QString SpaceReservedForText() const { return m_spaceReservedForText; }
    // Seconds per slide, as typed ("4", "2.5").
    void setInterval(const QString& v) { m_interval = v; }
    QString Interval() const { return m_interval; }
    // The number at the start of Interval times 1000, as text: "2.5" gives "2500";
    // a text that does not start with a number gives "0".
    QString Interval_MilliSeconds() const;
    void setUseTransitions(bool v) { m_useTransitions = v; }
    bool UseTransitions() const { return m_useTransitions; }
    std::shared_ptr<::clsTransitions> clsTransitions() const { return m_transitions; }
    void setclsTransitions(std::shared_ptr<::clsTransitions> v) { m_transitions = std::move(v); }
    // OutFolder comes from clsPageSettings; OutFNamePage1 is it followed by "index.html".
    QString OutFilename() const { return QStringLiteral("index.html"); }
    QString IndexPageTmpName() const { return QStringLiteral("IndexPageTmpSS"); }
    // Built on the first call and kept.
    std::shared_ptr<clsTmpFiles> TmpFiles();
    // OutResourceFolder and TmpResourceFolder come from clsPageSettings.

    // Library-internal.
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

protected:
    QString FullSection() const override { return QStringLiteral("PSS"); }

private:
    std::shared_ptr<::clsTransitions> m_transitions;
    std::shared_ptr<clsTmpFiles> m_tmpFiles;
    QString m_spaceReservedForText;
    QString m_interval;
    bool m_addFilenameToList = false;
    bool m_addTitleToList = false;
    int32_t m_lockOption = 0;
    bool m_generate = false;
    bool m_useTransitions = false;
    int32_t m_descLocation = 0;
    bool m_colonAfterTitle = false;
    bool m_boldTitle = false;
    bool m_underlineTitle = false;
    bool m_showTitle = false;
    bool m_showDesc = false;
    bool m_drawTextBox = false;
    bool m_imageIsDirty = false;
};

namespace modSlideShow {
// The number at the start of a text as the runtime's Val read it: blanks, tabs
// and line feeds anywhere are skipped, a sign, digits with one "." and an
// exponent are taken, and reading stops at the first other character; 0 when the
// text does not start with a number.
double LeadingNumber(const QString& text);
} // namespace modSlideShow
