#pragma once
// The shape the page sets of a project share (the galleries, the slide show, the
// project index, the trip report): a switch that builds them from their
// templates, the image-size choices of their thumbnails and of their picture
// pages, and their output folder with its first page.
#include "model/clsSelImageSize.h"
#include "model/clsSettingsObject.h"
#include "model/clsTmpFile.h"

#include <QString>
#include <QStringList>
#include <memory>

class clsPageSettings : public clsSettingsObject {
public:
    clsPageSettings();

    void setUseTemplate(bool v) { m_useTemplate = v; }
    bool UseTemplate() const { return m_useTemplate; }
    void setPicPageImage(std::shared_ptr<clsSelImageSize> v) { m_picPageImage = std::move(v); }
    std::shared_ptr<clsSelImageSize> PicPageImage() const { return m_picPageImage; }
    void setThumbPageImage(std::shared_ptr<clsSelImageSize> v) { m_thumbPageImage = std::move(v); }
    std::shared_ptr<clsSelImageSize> ThumbPageImage() const { return m_thumbPageImage; }
    QString OutFolder() const { return m_outFolder; }
    // The first page: the output folder (with a trailing "/" when it has none)
    // followed by "index.html".
    virtual QString OutFNamePage1() const;

    // True when the pages are built from templates and show image size
    // eImageSize on their thumbnails or picture pages.
    bool ShowsImageSize(int32_t eImageSize) const;

    // The resources of the built pages: the output folder followed by "Resources/".
    QString OutResourceFolder() const;
    // The resources of the templates (<template source folder>/Templates/Resources/).
    QString TmpResourceFolder() const;

    // Library-internal: set by the project's output folder layout.
    void SetOutFolder(const QString& v) { m_outFolder = v; }

protected:
    // A template list holding the page templates of these names, each the file
    // <template source folder>/Templates/<name>.html, in this order.
    static std::shared_ptr<clsTmpFiles> TemplateFiles(const QStringList& names);

    bool m_useTemplate = false;

private:
    std::shared_ptr<clsSelImageSize> m_picPageImage;
    std::shared_ptr<clsSelImageSize> m_thumbPageImage;
    QString m_outFolder;
};

// Library-internal: reads or writes the members of a list, each at the level
// of its position (1, 2, ...).
template <class Items>
void ReadLevels(const Items& items, abiPropertyIO& store, int32_t mode)
{
    int32_t i = 0;
    for (const auto& item : items)
        item->ReadImpl(*modPropertyIO::SubLevel(store, QString::number(++i)), mode);
}

template <class Items>
void WriteLevels(const Items& items, abiPropertyIO& store, int32_t mode)
{
    int32_t i = 0;
    for (const auto& item : items)
        item->WriteImpl(*modPropertyIO::SubLevel(store, QString::number(++i)), mode);
}
