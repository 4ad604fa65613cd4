/*
 * Sets flags on the given project's own objects and writes nothing to disc. Galleries, catalog,
 * trip report and slide show get both the template and the generate flag, while the home page gets
 * the generate flag alone.
 */
#pragma once
// Switches every output of a project on and marks it for building (whole-site tests
// and the whole-build benchmark).
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"

inline void SwitchEveryOutputOn(clsProject& project)
{
    for (const auto& g : *project.clsGalleries()) {
        g->setUseTemplate(true);
        g->setGenerate(true);
    }
    // The casts give the braced list one element type, which the loop needs to deduce it from
    // three different classes.
    for (clsPageSettings* page : {static_cast<clsPageSettings*>(project.clsCatalog().get()),
                                  static_cast<clsPageSettings*>(project.clsTripReport().get()),
                                  static_cast<clsPageSettings*>(project.clsSlideShow().get())})
        page->setUseTemplate(true);
    project.clsCatalog()->setGenerate(true);
    project.clsTripReport()->setGenerate(true);
    project.clsSlideShow()->setGenerate(true);
    project.clsHomePage()->setGenerate(true);
}
