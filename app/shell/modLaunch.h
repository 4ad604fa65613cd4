#pragma once
// Starting other programs and opening what a build produced: the disc writer
// Ombrell with a project, whether a disc recorder can be used, a built page or
// file opened with the desktop's program for it (with the program's own messages),
// which outputs of a project exist, and the text of a system error code.
#include "tools/clsFileTool.h"

#include <QString>
#include <cstdint>

class clsProject;

// Starts Ombrell (beside this program) with the project path as its one argument,
// or with none when the trimmed path is empty; never through a shell. A missing
// program, or one that cannot start, is reported.
void LaunchOmbrell(const QString& sProjectPath);

// Whether the disc layer finds a recorder service; the layer installs its probe.
class DiscRecorderProbe {
public:
    virtual ~DiscRecorderProbe() = default;
    virtual bool RecorderServiceIsAvailable() = 0;
};
// Installs a probe; the caller keeps ownership; nullptr: no disc layer (False).
void SetDiscRecorderProbe(DiscRecorderProbe* probe);
bool DiscRecorderIsAvailable();

// Opens a built file, or tells that it has not been built yet.
void OpenOutputFile(const QString& sFile, int32_t hWnd, const QString& sOutputName);
// The file opened with its program, failures reported (see ShellExecuteFile).
void ShellOpenFile(const QString& sFile, int32_t hWnd, const QString& sCaption);
// Runs the verb on the file through the desktop. No associated program: offers the
// choice of one; out of memory: says so; file not found: nothing; any other error:
// kept as "FireFoxErrNo" and worded by the file-error messages.
void ShellExecuteFile(const QString& sFile, int32_t hWnd, int32_t lVerb, int32_t lShowCmd, const QString& sParameters,
                      const QString& sWorkingFolder, const QString& sCaption);

// For a project, whether the first page of each output exists; a null project
// leaves the six values as they are.
void GetBuiltOutputs(const clsProject* project, bool& bHiRes, bool& bMedRes, bool& bLowRes, bool& bSlideShow,
                     bool& bTripReport, bool& bProjectIndex);

// The system's message of an error code without its trailing line break; empty
// when the system has none.
QString GetSystemErrorText(int32_t lErrCode);
// The text without carriage returns and line feeds among its last two characters.
QString StripTrailingLineBreaks(const QString& sText);
