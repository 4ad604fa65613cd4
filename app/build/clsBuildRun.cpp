/*
 * Runs one build of a project from start to end. OuterStepCount decides beforehand whether there
 * is anything to do, and its number goes on to the generator as the length of the outer progress.
 * BuildProject then takes the lock on the site, makes the output folders and only after that
 * creates the generator, so a refusal at any of these stages returns before generating starts. The
 * generator lives in mclsGenerate just while BuildProject runs; CancelBuild and IsBuilding rely on
 * that.
 */
#include "app/build/clsBuildRun.h"

#include "app/generator/clsGenerate.h"
#include "app/shell/modSlideShow.h"
#include "common/modSiteLock.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "platform/core/UiServices.h"

clsBuildRun::clsBuildRun() = default;
clsBuildRun::~clsBuildRun() = default;

int16_t clsBuildRun::OuterStepCount(clsProject& cProject)
{
    // An output that is switched off still costs a step when its old files are to be removed,
    // whether or not it is marked for building.
    const bool removeOld = cProject.DeleteUnusedOutput();
    int32_t steps = 0;
    auto count = [&](bool bSwitchedOn, bool bGenerate) {
        if ((!bSwitchedOn && removeOld) || (bSwitchedOn && bGenerate))
            ++steps;
    };
    if (const auto galleries = cProject.clsGalleries())
        for (const auto& g : *galleries)
            count(g->UseTemplate(), g->Generate());
    count(cProject.clsSlideShow()->UseTemplate(), cProject.clsSlideShow()->Generate());
    count(cProject.clsTripReport()->UseTemplate(), cProject.clsTripReport()->Generate());
    count(cProject.clsHomePage()->Enabled(), cProject.clsHomePage()->Generate());
    count(cProject.clsCatalog()->UseTemplate(), cProject.clsCatalog()->Generate());
    bool anySizeMarked = false;
    const auto sizes = cProject.clsImageSizes();
    for (int32_t i = 1; sizes && i <= sizes->Count() && !anySizeMarked; ++i)
        anySizeMarked = sizes->Item(i)->Generate();
    // The sizes count together or not at all. With four sizes, two counted outputs give 2 + 4 = 6
    // steps, and one marked size with no counted output gives 0 + 4 = 4. Without either the result
    // is 0, which BuildProject takes as nothing to build.
    if (sizes && (anySizeMarked || steps >= 1))
        steps += sizes->Count();
    return static_cast<int16_t>(steps);
}

bool clsBuildRun::BuildProject(abiGenerateParent* fOwner, clsProject& cProject, clsImageEditor* cImageEditor,
                               const QString& sProjectFullPath, bool bOkToAutoSave, QProgressBar* pgbInnerProgress,
                               QProgressBar* pgbOuterProgress, QLabel* lblOuterProcessLabel, bool& bProjectIsDirty)
{
    // Cleared first, so that FoldersFailed speaks of this call even when it returns early.
    mbFoldersFailed = false;
    const int16_t steps = OuterStepCount(cProject);
    if (steps == 0)
        return false;
    // A burn of the site (or another build of it) keeps this build off it: nothing is
    // made or written while another holds the site.
    clsSiteLock siteLock;
    QString heldBy;
    if (!siteLock.Acquire(cProject.OutFolder(), QStringLiteral("Tessaly (building the site)"), heldBy)) {
        Ui().MsgBox(QStringLiteral("The project cannot be built now: its site is in use by ") + heldBy +
                        QStringLiteral(".\r\n\r\n") + cProject.clsHomePage()->OutFolder() +
                        QStringLiteral("\r\n\r\nNothing was built. Build the project again once that has ended."),
                    vbExclamation, QStringLiteral("Build Dialog"));
        return false;
    }
    // A folder that cannot be made is named to the user (with Retry), and nothing is built.
    if (!CreateOutputFolders(cProject, fOwner ? fOwner->hWnd() : 0, false)) {
        mbFoldersFailed = true;
        return false;
    }
    mclsGenerate = std::make_unique<clsGenerate>();
    // Empties mclsGenerate on every way out, an exception included, so that IsBuilding cannot stay
    // true. It is declared after siteLock and therefore runs before the lock object is destroyed.
    struct Release {
        std::unique_ptr<clsGenerate>& g;
        ~Release() { g.reset(); }
    } release{mclsGenerate};
    mclsGenerate->InitializeGenerator(fOwner, &cProject, cImageEditor, pgbInnerProgress, pgbOuterProgress,
                                      lblOuterProcessLabel);
    mclsGenerate->setDeleteOutputForDisabledOptions(cProject.DeleteUnusedOutput());
    mclsGenerate->setProjectFullPath(sProjectFullPath);
    const bool ok = mclsGenerate->Generate(steps, bOkToAutoSave);
    // Read while the generator still exists. The early returns above leave the caller's value as
    // it was.
    bProjectIsDirty = mclsGenerate->ProjectIsDirty();
    return ok;
}

void clsBuildRun::CancelBuild()
{
    if (mclsGenerate)
        mclsGenerate->setCancelBuild(true);
}
