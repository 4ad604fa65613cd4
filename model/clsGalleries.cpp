/*
 * Creates the three galleries in a fixed order and passes reads and writes on to them.
 */
#include "model/clsGalleries.h"

#include "model/clsPageSettings.h"

clsGalleries::clsGalleries()
{
    // The row order gives the positions: HR lands at 1, MR at 2 and LR at 3, equal to their
    // eGalleryType values.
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
    ReadLevels(m_items, store, mode);
}

void clsGalleries::WriteImpl(abiPropertyIO& store, int32_t mode)
{
    WriteLevels(m_items, store, mode);
}
