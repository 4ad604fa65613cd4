#pragma once
// What the generator asks of the window that starts a build.
#include <QString>
#include <cstdint>

class abiTextMeasurer;

class abiGenerateParent {
public:
    virtual ~abiGenerateParent() = default;
    // Marks the open project changed, saves it to its file without a dialog and
    // returns the project's changed flag afterwards (False after a good save).
    virtual bool SaveProjectCallBack() = 0;
    // The measurer of thumbnail texts; none means the generator's own.
    virtual abiTextMeasurer* TextMeasurer() = 0;
    // The window handle that owns messages of file operations.
    virtual int32_t hWnd() const = 0;
    // Shows the build log over the template output log, modally; returns whether the
    // user chose to continue.
    virtual bool ShowLogForm(bool bAllowContinue, int16_t iShowTab) = 0;
};
