// The commands of frmOmbrell: choosing a project, the home page and output
// folder buttons, the Options menu and the About box.
#include "app/controls/BuddyBox.h"
#include "app/shell/modLaunch.h"
#include "discwriter/frmOmbrell.h"
#include "discwriter/frmOmbrellAbout.h"
#include "discwriter/modOmbrell.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>

// Only the button part opens the chooser; clicks on other parts of the box do nothing.
void frmOmbrell::bubSelectedProject_Click(int32_t part)
{
    if (part == BuddyBox::haButton)
        SelectProject();
}

void frmOmbrell::SelectProject()
{
    try {
        // A factory set on the window takes precedence over the standard chooser. Either way the
        // unique_ptr owns the dialog and deletes it at the end of the block.
        std::unique_ptr<abiProjectDialog> chooser =
            m_chooserFactory ? m_chooserFactory(*this) : std::unique_ptr<abiProjectDialog>(CreateProjectChooser(this));
        chooser->setProjectFullPath(m.msProjectFullPath);
        chooser->setProjectsFolder(m.msProjectsFolder);
        chooser->setSpellingAvail(false);
        if (chooser->ShowForm(this, 5, App().HostAppTitle())) {
            m.msProjectFullPath = chooser->ProjectFullPath();
            // The new path is already stored at this point. The disc is examined only if the
            // summary succeeds, and the recorder found is dropped again, while the writer stays in
            // m.mobjWriter.
            if (ShowProjectSummary(m.msProjectFullPath)) {
                RecorderPtr recorder;
                RefreshMediaStatus(recorder, m.mobjWriter, false, true);
            }
        }
    } catch (const NumberedError& e) {
        Ui().MsgBox(e.Description() + QStringLiteral(" - (") + QString::number(e.Number()) + QStringLiteral(")"),
                    vbExclamation, QStringLiteral("OpenProject"));
    }
}

void frmOmbrell::cmdDisplayHomePage_Click()
{
    try {
        picFocus->setFocus();
        if (clsFileTool::instance().FileExists(m.msHomePageFullPath))
            OpenOutputFile(m.msHomePageFullPath, 0, QStringLiteral("Home Page"));
        else
            Ui().MsgBox(QStringLiteral("Project Home-Page file not found.") + QStringLiteral("\r\n\r\n") +
                            QStringLiteral("The project is probably not built."),
                        vbExclamation, kOmbrellWindowTitle);
    } catch (const NumberedError&) {}
}

void frmOmbrell::cmdOpenWebRoot_Click()
{
    try {
        picFocus->setFocus();
        // The folder is derived from the home page's path, so it follows whatever project was
        // summarised last.
        OpenFolder(clsFileTool::instance().parsePath(m.msHomePageFullPath).Dir, 0, true);
    } catch (const NumberedError&) {}
}

void frmOmbrell::optOptions_MouseDown()
{
    picFocus->setFocus();
    // The bottom left corner of chkProjectProperties. Its coordinates are relative to its parent,
    // so the parent has to map them to the screen.
    const QPoint at(chkProjectProperties->x(), chkProjectProperties->y() + chkProjectProperties->height());
    mnuOptions->exec(chkProjectProperties->parentWidget()->mapToGlobal(at));
    // exec returns only when the menu has closed, so the button looks pressed for as long as the
    // menu is open.
    optOptions->setDown(false);
}

void frmOmbrell::mnuOptions_Click()
{
    mnuOptionsAbout->setText(QStringLiteral("&About ") + kOmbrellTitle + QStringLiteral("..."));
}

void frmOmbrell::mnuOptionsOpts_Click(int index)
{
    CheckMenuOption(mnuOptionsOpts, index);
}

void frmOmbrell::mnuOptionsAbout_Click()
{
    // Lives on the stack: exec blocks until the box is closed, and the dialog is destroyed on
    // return.
    frmOmbrellAbout about(this);
    about.exec();
}
