#pragma once
// The project-index settings of a project.
// This holds what the project root relies on (its template switch, its two
// image-size choices, its output folder and first page); its own settings are
// still to come.
#include "model/clsSelImageSize.h"
#include "model/clsSettingsObject.h"

#include <QString>
#include <memory>

class clsCatalog : public clsSettingsObject {
public:
    clsCatalog();

    void setUseTemplate(bool v) { m_useTemplate = v; }
    bool UseTemplate() const { return m_useTemplate; }
    void setPicPageImage(std::shared_ptr<clsSelImageSize> v) { m_picPageImage = std::move(v); }
    std::shared_ptr<clsSelImageSize> PicPageImage() const { return m_picPageImage; }
    void setThumbPageImage(std::shared_ptr<clsSelImageSize> v) { m_thumbPageImage = std::move(v); }
    std::shared_ptr<clsSelImageSize> ThumbPageImage() const { return m_thumbPageImage; }
    QString OutFolder() const { return m_outFolder; }
    // The first page: the output folder followed by "index.html".
    QString OutFNamePage1() const;

    // Library-internal.
    void SetOutFolder(const QString& v) { m_outFolder = v; }
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

protected:
    QString FullSection() const override { return QStringLiteral("PPI"); }

private:
    bool m_useTemplate = false;
    std::shared_ptr<clsSelImageSize> m_picPageImage;
    std::shared_ptr<clsSelImageSize> m_thumbPageImage;
    QString m_outFolder;
};
