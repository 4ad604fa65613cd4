/*
 * Saves a project together with its image list in one property file and builds a project from such
 * a file. The project's own properties are written first; the images follow in the kImages section
 * as numbered records such as "1.Key" and "1.Filename", with a Count that tells the reader how
 * many to expect. Section and field names must therefore stay the same in both functions. Neither
 * lets a std::exception out: the writer answers with a code, the reader with a null pointer.
 */
#include "app/shell/main/modProjectFileStandIn.h"

#include "model/clsImage.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsPropertyFileIOEx.h"
#include "model/clsStartUp.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"

#include <QFileInfo>

namespace {
const QString kImages = QStringLiteral("~Images.");
}

int32_t WriteProjectFile(clsProject& cProject, const QString& sPath, bool bBackup)
{
    try {
        clsPropertyFileIOEx store;
        cProject.WriteProperties(store);
        // Set after the project has written its properties, so that they stay out of the image
        // section.
        store.setSection(kImages);
        int32_t n = 0;
        for (const auto& img : *cProject.clsImages()) {
            // Numbering starts at 1, as in the reader's loop, and leaves n as the number of images
            // for Count; an empty list writes 0.
            ++n;
            const QString p = QString::number(n) + QLatin1Char('.');
            store.WriteProperty(p + QStringLiteral("Key"), img->Key);
            store.WriteProperty(p + QStringLiteral("Filename"), img->Filename());
            store.WriteProperty(p + QStringLiteral("InFullPathRaw"), img->InFullPathRaw());
            store.WriteProperty(p + QStringLiteral("Title"), img->Title());
            store.WriteProperty(p + QStringLiteral("Description"), img->Description());
        }
        store.WriteProperty(QStringLiteral("Count"), n);
        store.WritePropertyFile(sPath, QStringLiteral("Save Project"), true);
        return 0;
    } catch (const std::exception& e) {
        // A failed backup is reported by the code alone; the question is only for a save that is
        // not a backup.
        if (bBackup)
            return 1;
        const int32_t answer = Ui().MsgBox(
            QStringLiteral("Error: ") + QString::fromUtf8(e.what()) + QStringLiteral("\r\n\r\n") + sPath +
                QStringLiteral("\r\n\r\nThe project could not be Saved.\r\n\r\nDo you want to continue without saving?"),
            vbYesNo + vbCritical + vbDefaultButton2, QStringLiteral("Save Project"));
        // The second button, No, is the default, so pressing Enter gives 1 and going on without
        // saving takes a deliberate Yes.
        return answer == vbYes ? 2 : 1;
    }
}

std::shared_ptr<clsProject> OpenProject2New(const QString& sPath, bool bQuiet, bool bLoadImages)
{
    // Lower case lets "Trip.QXZ" through as well.
    const QString ext = QFileInfo(sPath).suffix().toLower();
    if (ext != QStringLiteral("qxz") && ext != QStringLiteral("kvq")) {
        if (!bQuiet)
            Ui().MsgBox(QStringLiteral("The selected file is not a Tessaly (*.qxz) project file.\r\n\r\n") +
                            QFileInfo(sPath).fileName(),
                        vbExclamation, QStringLiteral("Open Project"));
        return nullptr;
    }
    try {
        clsPropertyFileIOEx store;
        store.ReadPropertyFile(sPath, QStringLiteral("Open Project"), true);
        // Lives to the end of the try block, so it covers both the making of the project and
        // ReadProperties.
        ScopedOriginalDefaults original;
        auto project = std::make_shared<clsProject>();
        if (bLoadImages) {
            store.setSection(kImages);
            // A Count that is not a number becomes 0, and the loop is skipped.
            const int32_t n = store.ReadProperty(QStringLiteral("Count"), int32_t(0)).ToString().toInt();
            for (int32_t i = 1; i <= n; ++i) {
                const QString p = QString::number(i) + QLatin1Char('.');
                auto field = [&](const char* name) {
                    return store.ReadProperty(p + QLatin1String(name), QString()).ToString();
                };
                // An image that Add refuses is left out and the next ones still load, so the
                // project can end up with fewer images than Count.
                try {
                    project->clsImages()->Add(field("Filename"), field("InFullPathRaw"), field("Title"),
                                              field("Description"), field("Key"));
                } catch (const std::exception&) {
                }
            }
        }
        // The store has to leave the image section before the project reads its own properties.
        store.setSection(QString());
        project->ReadProperties(store);
        return project;
    } catch (const std::exception& e) {
        if (!bQuiet)
            Ui().MsgBox(QStringLiteral("Cannot read the project file: '") + QFileInfo(sPath).fileName() +
                            QStringLiteral("'.\r\n\r\n") + QString::fromUtf8(e.what()),
                        vbExclamation, QStringLiteral("Open Project"));
        return nullptr;
    }
}
