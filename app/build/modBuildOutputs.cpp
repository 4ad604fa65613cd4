/*
 * Ties the build page's check boxes to the project model, so a caller can read or set an output's
 * flags without knowing which object holds them. The lookups return pointers into the one table of
 * BuildOutputs, and the flag functions take such a row. They pick the object in a fixed order: an
 * image size, then a gallery, then by check box number. A model object that is missing ends in
 * error 91, thrown by need.
 */
#include "app/build/modBuildOutputs.h"

#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsStartUp.h"
#include "model/clsTripReport.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"

#include <cstring>

namespace {

// Check box numbers of the outputs that are neither image size nor gallery.
enum : int16_t { kSlideShow = 5, kTripReport = 6, kIndex = 10, kHome = 11 };

// Turns a null pointer into an exception rather than a crash. The reference does not keep the
// object alive: use it within the same expression when the pointer passed in is a temporary.
template <class T>
T& need(const std::shared_ptr<T>& p)
{
    if (!p)
        throw NumberedError(91, QStringLiteral("Build"), QStringLiteral("Object variable not set"));
    return *p;
}

std::shared_ptr<clsGallery> galleryByKey(clsProject& p, const BuildOutput& o)
{
    return need(p.clsGalleries()).Item(QString::fromLatin1(o.sGallery));
}

std::shared_ptr<clsImageSize> imageSize(clsProject& p, const BuildOutput& o)
{
    return need(p.clsImageSizes()).Item(o.lImageSize);
}

bool galleryOn(clsProject& p, int32_t item)
{
    return need(need(p.clsGalleries()).Item(item)).UseTemplate();
}

} // namespace

const std::array<BuildOutput, 11>& BuildOutputs()
{
    // Built on the first call and kept until the program ends, so pointers to its rows stay valid.
    // Rows must stand in check box order without gaps, because OutputOfCheck uses the number less
    // 1 as the index.
    static const std::array<BuildOutput, 11> outputs = {{
        {1, "Re-Build FullSize Images ", 0, 1, "", 0},
        {2, "Re-Build Large Images ", 3, 2, "", 0},
        {3, "Re-Build Medium Images ", 2, 3, "", 0},
        {4, "Re-Build Small Images ", 1, 4, "", 0},
        {5, "Slideshow (Flex) ", 4, 0, "", 0},
        {6, "Trip Report ", 5, 0, "", 0},
        {7, "Low Resolution Gallery ", 8, 0, "LR", 3},
        {8, "Medium Resolution Gallery ", 7, 0, "MR", 2},
        {9, "High Resolution Gallery ", 6, 0, "HR", 1},
        {10, "Project Index ", 9, 0, "", 0},
        {11, "Project Home Page ", 10, 0, "", 0},
    }};
    return outputs;
}

const BuildOutput* OutputOfCheck(int32_t iCheck)
{
    // The range is tested before indexing: 7 gives index 6, the "LR" row, while 0 and 12 give
    // nullptr.
    return iCheck >= 1 && iCheck <= 11 ? &BuildOutputs()[size_t(iCheck - 1)] : nullptr;
}

const BuildOutput* OutputOfView(int32_t lView)
{
    // A view of 0 in the table means none, so without this test a request for 0 would find the
    // full size images.
    if (lView < 1)
        return nullptr;
    for (const BuildOutput& o : BuildOutputs())
        if (o.lView == lView)
            return &o;
    return nullptr;
}

const BuildOutput* OutputOfImageSize(int32_t lImageSizeIdx)
{
    // 0 marks a row that is no image size; unless skipped, index 0 would find the slide show, the
    // first such row.
    for (const BuildOutput& o : BuildOutputs())
        if (o.lImageSize != 0 && o.lImageSize == lImageSizeIdx)
            return &o;
    return nullptr;
}

const BuildOutput* OutputOfGalleryType(int32_t lGalleryType)
{
    // Likewise 0 marks a row that is no gallery. Type 1 finds check box 9, high resolution, since
    // the positions run against the check box order.
    for (const BuildOutput& o : BuildOutputs())
        if (o.lGalleryPos != 0 && o.lGalleryPos == lGalleryType)
            return &o;
    return nullptr;
}

bool OutputHasSwitch(const BuildOutput& o)
{
    return o.lImageSize == 0 && o.iCheck != kHome;
}

bool OutputGenerate(clsProject& p, const BuildOutput& o)
{
    if (o.lImageSize)
        return need(imageSize(p, o)).Generate();
    if (o.lGalleryPos)
        return need(galleryByKey(p, o)).Generate();
    // Only rows without image size and gallery position may get this far: the default takes
    // whatever is left as the home page.
    switch (o.iCheck) {
    case kSlideShow: return need(p.clsSlideShow()).Generate();
    case kTripReport: return need(p.clsTripReport()).Generate();
    case kIndex: return need(p.clsCatalog()).Generate();
    default: return need(p.clsHomePage()).Generate();
    }
}

void SetOutputGenerate(clsProject& p, const BuildOutput& o, bool b)
{
    if (o.lImageSize)
        return need(imageSize(p, o)).setGenerate(b);
    if (o.lGalleryPos)
        return need(galleryByKey(p, o)).setGenerate(b);
    switch (o.iCheck) {
    case kSlideShow: return need(p.clsSlideShow()).setGenerate(b);
    case kTripReport: return need(p.clsTripReport()).setGenerate(b);
    case kIndex: return need(p.clsCatalog()).setGenerate(b);
    default: return need(p.clsHomePage()).setGenerate(b);
    }
}

bool OutputChanged(clsProject& p, const BuildOutput& o)
{
    if (o.lImageSize)
        return need(imageSize(p, o)).ImageIsDirty();
    // The changed flag is reached by the gallery's position, the generate flag by its key. Each
    // table row must name the same gallery both ways, or one check box would act on two galleries.
    if (o.lGalleryPos)
        return need(need(p.clsGalleries()).Item(o.lGalleryPos)).ImageIsDirty();
    switch (o.iCheck) {
    case kSlideShow: return need(p.clsSlideShow()).ImageIsDirty();
    case kTripReport: return need(p.clsTripReport()).ImageIsDirty();
    case kIndex: return need(p.clsCatalog()).ImageIsDirty();
    // The home page's flag is read through IsDirty, where the other outputs use ImageIsDirty; the
    // setter below follows the same split.
    default: return need(p.clsHomePage()).IsDirty();
    }
}

void SetOutputChanged(clsProject& p, const BuildOutput& o, bool b)
{
    if (o.lImageSize)
        return need(imageSize(p, o)).setImageIsDirty(b);
    if (o.lGalleryPos)
        return need(need(p.clsGalleries()).Item(o.lGalleryPos)).setImageIsDirty(b);
    switch (o.iCheck) {
    case kSlideShow: return need(p.clsSlideShow()).setImageIsDirty(b);
    case kTripReport: return need(p.clsTripReport()).setImageIsDirty(b);
    case kIndex: return need(p.clsCatalog()).setImageIsDirty(b);
    default: return need(p.clsHomePage()).setIsDirty(b);
    }
}

bool OutputSwitchedOn(clsProject& p, const BuildOutput& o)
{
    // Must come first: image sizes and the home page have no case below, and the default here
    // means the index, not the home page as in the functions above.
    if (!OutputHasSwitch(o))
        return true;
    if (o.lGalleryPos)
        return need(galleryByKey(p, o)).UseTemplate();
    switch (o.iCheck) {
    case kSlideShow: return need(p.clsSlideShow()).UseTemplate();
    case kTripReport: return need(p.clsTripReport()).UseTemplate();
    default: return need(p.clsCatalog()).UseTemplate();
    }
}

const std::array<AutoRunTarget, 7>& AutoRunTargets()
{
    // The lambdas capture nothing, which lets them be stored as plain function pointers; each
    // reads the project's switch when called, not when the table is built.
    static const std::array<AutoRunTarget, 7> targets = {{
        {eHomePage, "Home-Page", [](clsProject&) { return true; }},
        {eSlideShow, "Slide-Show", [](clsProject& p) { return need(p.clsSlideShow()).UseTemplate(); }},
        {eTripReport, "Trip-Report", [](clsProject& p) { return need(p.clsTripReport()).UseTemplate(); }},
        {eHiResGallery, "High-Resolution Thumbnail Gallery", [](clsProject& p) { return galleryOn(p, 1); }},
        {eMeResGallery, "Medium-Resolution Thumbnail Gallery", [](clsProject& p) { return galleryOn(p, 2); }},
        {eLoResGallery, "Low-Resolution Thumbnail Gallery", [](clsProject& p) { return galleryOn(p, 3); }},
        {eProjectIndex, "Project Index", [](clsProject& p) { return need(p.clsCatalog()).UseTemplate(); }},
    }};
    return targets;
}

std::shared_ptr<clsProject> AskForDefaultsProject(QString sQuestion, bool bUser, const QString& sCaption)
{
    // The question is taken by value, so the caller's text keeps its "@".
    sQuestion.replace(QLatin1Char('@'), bUser ? QStringLiteral("[User]") : QStringLiteral("Original"));
    if (Ui().MsgBox(sQuestion, vbYesNo + vbExclamation, sCaption) == vbNo)
        return nullptr;
    // Must exist before the project is made and until it is finished, since it decides which
    // defaults the new project takes; it ends on return.
    ScopedOriginalDefaults original(!bUser);
    return std::make_shared<clsProject>();
}
