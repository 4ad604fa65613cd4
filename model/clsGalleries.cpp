#include "model/clsGalleries.h"

clsGalleries::clsGalleries()
{
    const struct {
        const char* key;
        eGalleryType type;
    } rows[] = {{"HR", HighRes}, {"MR", MediumRes}, {"LR", LowRes}};
    for (const auto& row : rows) {
        auto g = std::make_shared<clsGallery>();
        g->Key = QString::fromLatin1(row.key);
        g->SetGalleryType(row.type);
        g->SetOutPrefix(QStringLiteral("index"));
        m_items.Add(g, g->Key);
        // The defaults depend on the type, so they come after it.
        g->InitDefaults();
    }
}

void clsGalleries::ReadImpl(abiPropertyIO& store, int32_t mode)
{
    for (int32_t i = 1; i <= Count(); ++i)
        m_items.Item(i)->ReadImpl(*modPropertyIO::SubLevel(store, QString::number(i)), mode);
}

void clsGalleries::WriteImpl(abiPropertyIO& store, int32_t mode)
{
    for (int32_t i = 1; i <= Count(); ++i)
        m_items.Item(i)->WriteImpl(*modPropertyIO::SubLevel(store, QString::number(i)), mode);
}
