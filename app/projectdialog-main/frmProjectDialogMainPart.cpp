// Installs the main program's modes, wizard and editing into the project dialog.
#include "app/projectdialog-main/ProjectDialogMainPart.h"
#include "app/projectdialog/frmProjectDialog.h"

// A part that is already installed is left in place. The lambdas capture nothing and forward to
// the dialog they are handed, so one part can serve several dialogs; dialogKey alone passes a
// result back.
void InstallProjectDialogMainPart()
{
    if (ProjectDialogMainPartInstalled())
        return;
    ProjectDialogMainPart part;
    part.buildWizardPages = [](frmProjectDialog& d) { d.BuildWizardPages(); };
    part.connectModes = [](frmProjectDialog& d) { d.ConnectMainModes(); };
    part.buildEditMenu = [](frmProjectDialog& d) { d.BuildEditMenu(); };
    part.hookTextBoxes = [](frmProjectDialog& d) { d.HookTextBoxes(); };
    part.loadMode = [](frmProjectDialog& d) { d.LoadMainMode(); };
    part.dialogKey = [](frmProjectDialog& d, QObject* o, QKeyEvent* ke) { return d.MainDialogKey(o, ke); };
    SetProjectDialogMainPart(std::move(part));
}
