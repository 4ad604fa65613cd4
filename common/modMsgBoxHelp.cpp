/*
 * Gives the UI services a handler that opens a help topic and shows a NumberedError from it as a
 * message.
 */
#include "common/modMsgBoxHelp.h"

#include "platform/core/NumberedError.h"
#include "platform/qtui/QtUiServices.h"
#include "tools/clsFileTool.h"

void InstallMsgBoxHelp(QtUiServices& ui)
{
    // The handler keeps a reference to ui, so ui must exist whenever it runs.
    ui.setHelpHandler([&ui](const QString& helpFile, int32_t helpContext) {
        try {
            clsFileTool::instance().ShowHelpForId(0, helpFile, helpContext);
        } catch (const NumberedError& e) {
            ui.MsgBox(e.Description(), vbExclamation, QStringLiteral("Html Help"));
        }
    });
}
