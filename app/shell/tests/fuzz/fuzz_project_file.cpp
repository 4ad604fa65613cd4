// Feeds arbitrary bytes to the project-file reader of both programs. Nothing may
// crash; a file that is read must save again, and its saved form must read back
// and save to the same bytes.
#include "app/shell/ProjectFileCore.h"
#include "model/clsImage.h"
#include "model/clsImages.h"
#include "model/clsPropertiesEx.h"
#include "platform/core/NumberedError.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The bytes a decoded file saves to, or empty when it cannot be saved.
QByteArray resave(const QByteArray& bytes, const ProjectFilePolicy& policy)
{
    clsImages images;
    const projectfile::Decoded d = projectfile::DecodeProjectFile(bytes, policy, &images);
    if (d.errNumber)
        return {};
    // The model keeps an image's name up to its last point and takes the extension
    // from the source path, so a name with points and a path without extension
    // loses a part at every save: the name is held fixed here.
    for (const auto& image : images)
        image->setFilename(QStringLiteral("name"));
    try {
        return projectfile::EncodeProjectFile(*d.properties, images, policy.appVersionText);
    } catch (const NumberedError& e) {
        // Only a text that grew past 65535 bytes when turned into UTF-8.
        if (e.Number() != 5)
            std::abort();
        return {};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ProjectFilePolicy policies[] = {TessalyProjectFilePolicy(),
                                                 OmbrellProjectFilePolicy(QStringLiteral("Tessaly"))};
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const ProjectFilePolicy& policy : policies) {
        const QByteArray first = resave(bytes, policy);
        if (first.isEmpty())
            continue;
        if (resave(first, policy) != first)
            std::abort();
    }
    return 0;
}
