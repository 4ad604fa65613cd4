#pragma once
// What every form of the dialogs library shares: giving a control the focus without
// failing, opening a help topic, the desktop's work area in twips, and the message
// of a library error that the file forms' Open and Save buttons report.
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

class NumberedError;
class QLabel;
class QWidget;

// Gives a control the focus; a hidden or disabled control (or none) is left alone.
void SafeSetFocus(QWidget* control);
// Opens a help topic; a failure is shown in a message box titled "Html Help", never raised.
void ShowHelpTopic(int32_t hWnd, const QString& helpFile, int32_t contextId);

struct WorkArea {
    int32_t left = 0, top = 0, width = 0, height = 0; // twips
};
// The work area of a screen whose free part is `available` (pixels); an empty
// rectangle stands for a failed query and gives the whole screen.
WorkArea WorkAreaOf(const QRect& available, const QSize& screen);
// The primary screen's work area, in twips.
void GetWorkArea(int32_t& left, int32_t& top, int32_t& width, int32_t& height);

// Shows the free space of the volume of a path in a label, "(Free Disk Space:1.50GB)";
// the label is hidden when the free space cannot be read.
void ShowFreeDiskSpace(QLabel* label, const QString& path);

// Shows the message for an error of the Open or Save button under the title; 2 for a
// known library error, 3 for any other.
int32_t ReportFileDialogError(const NumberedError& err, const QString& folder, const QString& name,
                              const QString& title);

// Runs one step of a form's command. A failure is shown by DirErrors with the given
// choices (or, with reportOwnErrors, a library's own error by ReportFileDialogError),
// and Retry runs the step again. False when the user gave up. With allowGoOn, an
// answer to go on (Yes to replacing a file) skips the step, and a write-protected disk
// goes to DirErrors even though its number is a library's.
bool RunRetryingStep(const std::function<void()>& step, const QString& folder, const QString& file,
                     const QString& title, int32_t choices, bool reportOwnErrors, bool allowGoOn = false);
