#pragma once
// The outputs a build can make, as the Build page lists them: one table that the
// page, the checks before a build and the view events all read. The order of the
// page's check boxes is not the order of the settings views: the image sizes run
// full size to small while the views run small to large, and the galleries run low
// to high while the views run high to low.
#include <QString>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>

class clsProject;

// Runs one step of a procedure that goes on after a failing step.
template <class F>
void IgnoreErrors(F f)
{
    try {
        f();
    } catch (const std::exception&) {}
}

// Asks sQuestion (its "@" replaced by "[User]" or "Original") and, unless the
// answer is No, returns a new project made from the user's or the built-in defaults.
std::shared_ptr<clsProject> AskForDefaultsProject(QString sQuestion, bool bUser, const QString& sCaption);

struct BuildOutput {
    int16_t iCheck;       // the page's check box (1 to 11)
    const char* sLabel;   // its caption, ending in a blank
    int32_t lView;        // the settings view that edits it; 0 none
    int32_t lImageSize;   // image size item (1 to 4), 0 for the others
    const char* sGallery; // gallery key, empty for the others
    int32_t lGalleryPos;  // the gallery's place in the list (for its changed flag)
};

// The eleven outputs, by check box.
const std::array<BuildOutput, 11>& BuildOutputs();
// The output of a check box (1 to 11), of a settings view (1 to 10), of an image size
// index (1 to 4) or of a gallery type (1 to 3); nullptr when there is none.
const BuildOutput* OutputOfCheck(int32_t iCheck);
const BuildOutput* OutputOfView(int32_t lView);
const BuildOutput* OutputOfImageSize(int32_t lImageSizeIdx);
const BuildOutput* OutputOfGalleryType(int32_t lGalleryType);

// The model's flags of one output. Each throws when its model object is missing.
bool OutputGenerate(clsProject& p, const BuildOutput& o);
void SetOutputGenerate(clsProject& p, const BuildOutput& o, bool b);
bool OutputChanged(clsProject& p, const BuildOutput& o);
void SetOutputChanged(clsProject& p, const BuildOutput& o, bool b);
// Whether the output is switched on in its settings (image sizes and the home page always).
bool OutputSwitchedOn(clsProject& p, const BuildOutput& o);
// Whether the output has a switch of its own (slide show, trip report, galleries, index).
bool OutputHasSwitch(const BuildOutput& o);

// The auto-run targets: what must be switched on and the name the message gives.
struct AutoRunTarget {
    int32_t lTarget;
    const char* sName;
    bool (*switchedOn)(clsProject&);
};
const std::array<AutoRunTarget, 7>& AutoRunTargets();
