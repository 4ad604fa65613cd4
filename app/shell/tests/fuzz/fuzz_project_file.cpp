// Feeds arbitrary bytes to the project-file reader of both programs. Nothing may
// crash; a file that is read is taken into a project as the program opens it and
// saved; that save is opened and saved again, and the two saves must be equal.
#include "app/shell/ProjectFileCore.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The bytes a file opened as a project saves to, or empty when it is refused or
// cannot be saved.
QByteArray openAndSave(const QByteArray& bytes, const ProjectFilePolicy& policy)
{
    // A message a value shows goes to a recorder of this load alone, not to the
    // process-wide one that would keep every message of every run.
    ScopedScriptedUi ui;
    ScopedOriginalDefaults originals(true);
    clsProject project;
    const projectfile::Decoded d = projectfile::DecodeProjectFile(bytes, policy, project.clsImages().get());
    if (d.errNumber)
        return {};
    projectfile::ApplyDecodedSettings(project, d);
    try {
        return projectfile::EncodeProject(project, policy);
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
        const QByteArray first = openAndSave(bytes, policy);
        if (first.isEmpty())
            continue;
        if (openAndSave(first, policy) != first)
            std::abort();
    }
    return 0;
}
