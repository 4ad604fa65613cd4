/*
 * Holds the steps that the file forms share, and keeps failures inside them: an error of a step
 * ends in a message box and a plain return value. RunRetryingStep is the outer layer. It runs a
 * command's step, and on a failure either hands a library's own error to ReportFileDialogError or
 * lets the answer from DirErrors decide between another try, going on and giving up. The work area
 * is split in two, so that the arithmetic can be checked without a real screen.
 */
#include "modFormHelpers.h"

#include <QLabel>
#include <QLayout>

#include "dialogs/QuorrinTypes.h"
#include "filecontrols/PelloryTypes.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"
#include "visualtools/RetrySteps.h"
#include "visualtools/gclZqkOrviToolErrors.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void SafeSetFocus(QWidget* control)
{
    // Qt counts a control as visible only once its window is shown, so a call made before the form
    // appears does nothing.
    if (control && control->isVisible() && control->isEnabled())
        control->setFocus();
}

void ShowHelpTopic(int32_t hWnd, const QString& helpFile, int32_t contextId)
{
    try {
        clsFileTool::instance().ShowHelpForId(hWnd, helpFile, contextId);
    } catch (const NumberedError& e) {
        Ui().MsgBox(e.Description(), vbExclamation | vbOKOnly, QStringLiteral("Html Help"));
    }
}

WorkArea WorkAreaOf(const QRect& available, const QSize& screen)
{
    // Both edges are converted first and the size is their difference: left 100 and width 800 give
    // 900 * t - 100 * t = 800 * t.
    constexpr int32_t t = ctl::kTwipsPerPixel;
    WorkArea a;
    // Left and top keep their zeros here, so the whole screen starts at the origin.
    if (available.isEmpty()) {
        a.width = screen.width() * t;
        a.height = screen.height() * t;
        return a;
    }
    a.left = available.left() * t;
    a.top = available.top() * t;
    a.width = (available.left() + available.width()) * t - a.left;
    a.height = (available.top() + available.height()) * t - a.top;
    return a;
}

void GetWorkArea(int32_t& left, int32_t& top, int32_t& width, int32_t& height)
{
    // Without a primary screen the four results are all 0.
    WorkArea a;
    if (QScreen* s = QGuiApplication::primaryScreen())
        a = WorkAreaOf(s->availableGeometry(), s->geometry().size());
    left = a.left;
    top = a.top;
    width = a.width;
    height = a.height;
}

int32_t ReportFileDialogError(const NumberedError& err, const QString& folder, const QString& name,
                              const QString& title)
{
    const int32_t code = modErrors::GetErrorCode(err.Number());
    // The code alone does not tell whose error it is, so each library case also asks for own; a
    // foreign error with an equal code falls through to the last branch.
    const bool own = modErrors::IsObjError(err.Number());
    QString text;
    if (own && code == enuobePathIsTooLong) {
        // Folder and name are joined as they come, so the folder has to bring its closing
        // separator.
        text = folder + name + QStringLiteral("\r\n\r\nThe path name exceed the ") +
               QString::number(clsFileTool::kMaxPathLength) + QStringLiteral(" character limit.");
    } else if (own && code == enuobeUnsupportedPicFmt) {
        text = name + QStringLiteral("\r\n\r\nUnsupported image format.");
    } else if (own && code == enuobeFilesSelectedAreNotSupported) {
        text = QStringLiteral("None of the items selected have supported formats.");
    } else if (own && code == enuobeCantUpdateCurrFolder) {
        return 2; // the folder list has reported it itself
    } else {
        Ui().MsgBox(err.Description() + QStringLiteral(" (") + QString::number(code) + ')', vbExclamation | vbOKOnly,
                    title);
        return 3;
    }
    Ui().MsgBox(text, vbExclamation | vbOKOnly, title);
    return 2;
}

void ShowFreeDiskSpace(QLabel* label, const QString& path)
{
    const QString s = clsFileTool::instance().DiskSpaceStr(path);
    if (!s.isEmpty())
        label->setText(QStringLiteral("(Free Disk Space:") + s + ')');
    // Set on each call, so a label hidden for one path comes back for the next readable one.
    label->setVisible(!s.isEmpty());
    // Showing or hiding the label changes the space needed; this lays the form out now instead of
    // at the next event.
    if (QWidget* w = label->parentWidget(); w && w->layout())
        w->layout()->activate();
}

bool RunRetryingStep(const std::function<void()>& step, const QString& folder, const QString& file,
                     const QString& title, int32_t choices, bool reportOwnErrors, bool allowGoOn)
{
    auto handler = [&](const NumberedError& e) {
        // Restores the pointer before a message can appear, in case the step had changed it.
        Ui().SetMousePointer(vbDefault);
        const bool writeProtected = allowGoOn && e.Number() == modErrors::ApiError(19);
        if (reportOwnErrors && modErrors::IsObjError(e.Number()) && !writeProtected) {
            ReportFileDialogError(e, folder, file, title);
            return retrysteps::Next::Abort;
        }
        const int32_t answer = gclZqkOrviToolErrors::instance().DirErrors(e, folder, file, title, choices);
        if (answer == Resume_fop)
            return retrysteps::Next::Retry;
        // Without allowGoOn an answer to go on counts as giving up, like the remaining answers.
        return allowGoOn && answer == ResumeNext_fop ? retrysteps::Next::Skip : retrysteps::Next::Abort;
    };
    try {
        retrysteps::RunStep(step, handler);
        return true;
    } catch (const retrysteps::Aborted&) {
        return false;
    }
}
