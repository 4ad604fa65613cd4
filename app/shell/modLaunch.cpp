/*
 * Runs other programs and reports what went wrong when they do not start. Opening a built file
 * passes through three steps: OpenOutputFile checks that it exists, ShellOpenFile fills in the
 * open verb and fixed arguments, and ShellExecuteFile makes the call and turns a NumberedError
 * into a message or, for a file that is not found, into silence. The recorder answer comes from
 * one process-wide probe pointer, which has to be installed before DiscRecorderIsAvailable can
 * return true. GetBuiltOutputs and the two text functions show no messages themselves.
 */
#include "app/shell/modLaunch.h"

#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "platform/core/ErrnoMap.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/gclZqkToolErrors.h"
#include "visualtools/clsOrviFileTool.h"
#include "visualtools/gclZqkOrviToolErrors.h"

#include <QFileInfo>
#include <QProcess>
#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// Returns a reference to the pointer, so that the setter can assign through it; it is null until a
// probe is installed.
DiscRecorderProbe*& discProbe()
{
    static DiscRecorderProbe* probe = nullptr;
    return probe;
}

} // namespace

void LaunchOmbrell(const QString& sProjectPath)
{
    const QString program = GetAppPath() + QStringLiteral("Ombrell");
    if (!clsFileTool::instance().FileExists(program)) {
        Ui().MsgBox(QStringLiteral("Cannot find the Ombrell application. The file has been moved or deleted.") +
                        kCrLf2 + program,
                    vbExclamation, ShellAppTitle());
        return;
    }
    QProcess process;
    process.setProgram(program);
    // Trimming serves only the test for emptiness; the path is passed on untrimmed. As one list
    // element it reaches the program as a single argument, so "/home/My Trip/a b" is not split at
    // its spaces.
    if (!sProjectPath.trimmed().isEmpty())
        process.setArguments({sProjectPath});
    if (process.startDetached())
        return;
    // A failed start is told apart by the execute permission: a runnable file gives number 5 with
    // the text from QProcess, any other gives 70 with its standard text, so that message contains
    // " -- (70)".
    const bool runnable = QFileInfo(program).isExecutable();
    const int32_t number = runnable ? 5 : 70;
    const QString description = runnable ? process.errorString() : StandardErrorText(70);
    Ui().MsgBox(QStringLiteral("Could not open the Ombrell.") + kCrLf2 + description + QStringLiteral(" -- (") +
                    QString::number(number) + QStringLiteral(")") + kCrLf2 + program,
                vbExclamation, ShellAppTitle());
}

void SetDiscRecorderProbe(DiscRecorderProbe* probe)
{
    discProbe() = probe;
}

bool DiscRecorderIsAvailable()
{
    // The catch-all makes a probe that throws count as no recorder, just as a null probe does, so
    // callers need no handler.
    try {
        return discProbe() && discProbe()->RecorderServiceIsAvailable();
    } catch (...) {
        return false;
    }
}

void OpenOutputFile(const QString& sFile, int32_t hWnd, const QString& sOutputName)
{
    if (clsFileTool::instance().FileExists(sFile)) {
        Ui().SetMousePointer(vbHourglass);
        ShellOpenFile(sFile, hWnd, QStringLiteral("Open File"));
        Ui().SetMousePointer(vbDefault);
        return;
    }
    Ui().MsgBox(QStringLiteral("Cannot find the ") + sOutputName + QStringLiteral(" output file.") + kCrLf2 + sFile +
                    kCrLf2 + QStringLiteral("This file has not been built yet."),
                vbExclamation, QStringLiteral("Open Output File"));
}

void ShellOpenFile(const QString& sFile, int32_t hWnd, const QString& sCaption)
{
    ShellExecuteFile(sFile, hWnd, lcSHOpen, 1, QStringLiteral("1"), QStringLiteral("1"), sCaption);
}

void ShellExecuteFile(const QString& sFile, int32_t hWnd, int32_t lVerb, int32_t lShowCmd, const QString& sParameters,
                      const QString& sWorkingFolder, const QString& sCaption)
{
    const clsFileTool& ft = clsFileTool::instance();
    try {
        ft.SHExecuteOnName(sFile, hWnd, lVerb, lShowCmd, sParameters, sWorkingFolder);
    } catch (const NumberedError& e) {
        if (e.Number() == modErrors::ObjError(enuobeNoAppAssociatedWithFileType)) {
            const QString prompt = QStringLiteral("Your computer has no application registered") + kCrLf +
                                   QStringLiteral("for opening files with the '") + ft.GetFileExt(sFile) +
                                   QStringLiteral("' file extension.") + kCrLf2 +
                                   QStringLiteral("Would you like to try to find an application") + kCrLf +
                                   QStringLiteral("to open this file?");
            if (Ui().MsgBox(prompt, vbExclamation + vbYesNo, sCaption) == vbYes)
                clsOrviFileTool::instance().OpenWithDialog(sFile);
        } else if (e.Number() == enuvbeOutOfMemory7) {
            Ui().MsgBox(QStringLiteral("Out of memory, close any unnecessary") + kCrLf +
                            QStringLiteral("applications and documents that are open."),
                        vbCritical, sCaption);
        } else if (e.Number() != enuvbeFileNotFound) {
            // Each error that reaches this branch is recorded first and shown second. The inner
            // try keeps a failed settings write from suppressing the message.
            try {
                platform::SaveSetting(ShellAppTitle(), QStringLiteral("ctlGenerate"), QStringLiteral("FireFoxErrNo"),
                                      QString::number(e.Number()));
            } catch (const NumberedError&) {}
            const TPath_Spec spec = ft.parsePath(sFile);
            gclZqkOrviToolErrors::instance().DirErrors(e, spec.Dir, spec.FName, sCaption, AllChoices_zqk);
        }
    }
}

void GetBuiltOutputs(const clsProject* project, bool& bHiRes, bool& bMedRes, bool& bLowRes, bool& bSlideShow,
                     bool& bTripReport, bool& bProjectIndex)
{
    if (!project)
        return;
    const clsFileTool& ft = clsFileTool::instance();
    const auto galleries = project->clsGalleries();
    // The project must hold galleries under these three keys, since each result is dereferenced
    // directly.
    bHiRes = ft.FileExists(galleries->Item(QStringLiteral("HR"))->OutFNamePage1());
    bMedRes = ft.FileExists(galleries->Item(QStringLiteral("MR"))->OutFNamePage1());
    bLowRes = ft.FileExists(galleries->Item(QStringLiteral("LR"))->OutFNamePage1());
    bSlideShow = ft.FileExists(project->clsSlideShow()->OutFNamePage1());
    bTripReport = ft.FileExists(project->clsTripReport()->OutFNamePage1());
    bProjectIndex = ft.FileExists(project->clsCatalog()->OutFNamePage1());
}

QString GetSystemErrorText(int32_t lErrCode)
{
    return StripTrailingLineBreaks(platform::WinErrorMessage(lErrCode));
}

QString StripTrailingLineBreaks(const QString& sText)
{
    // Only the last two characters are filtered; earlier line breaks stay. "Denied.\r\n" has 9
    // characters, so 7 are copied as they are and both others dropped. For a text shorter than two
    // characters the maximum keeps the start at 0.
    const qsizetype tail = std::max<qsizetype>(0, sText.size() - 2);
    QString out = sText.left(tail);
    for (qsizetype i = tail; i < sText.size(); ++i)
        if (sText[i] != QLatin1Char('\r') && sText[i] != QLatin1Char('\n'))
            out += sText[i];
    return out;
}
