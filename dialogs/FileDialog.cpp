/*
 * Runs the open and save forms for a caller: copies the stored settings into a form, runs it with
 * exec, then copies the user's choices back into the return fields. ShowOpen can keep its form
 * between calls, so it either loads a new one or reapplies the settings to a loaded one, while
 * ShowSave builds its form on the stack. Both first turn the initial folder into a usable one and
 * count the lack of one as a cancel. After a success the chosen folder goes to LockFolder.
 */
#include "dialogs/FileDialog.h"

#include "dialogs/frmOpenDialog.h"
#include "dialogs/frmSaveDialog.h"
#include "tools/clsFileTool.h"
#include "visualtools/clsOrviFileTool.h"

FileDialog::FileDialog() = default;

// m_form is null when ShowOpen has already deleted its form, and deleting null does nothing.
FileDialog::~FileDialog()
{
    // A form kept hidden goes with its dialog, and stores its settings then.
    delete m_form;
}

void FileDialog::ShowOpen()
{
    if (!m_form)
        m_form = new frmOpenDialog;
    frmOpenDialog& f = *m_form;
    f.setAllowDupes(m_allowDupes);
    f.setIncludeZeroLenFiles(m_includeZero);
    f.setHelpContextId2(m_helpId);
    f.setHelpContextIdCustomFolderButton2(m_customHelpId);
    f.setHelpContextIdBrowseForFolder2(m_browseHelpId);
    f.setHelpContextIdPreviewDialog2(m_previewHelpId);
    if (m_flags & UseClientHelpFile)
        f.setHelpFile(m_helpFile);
    f.setMaxMultiSelect(m_maxMultiSelect);
    f.setCaptionText(m_caption);
    f.setFilterIndex(m_filterIndex);
    f.setFilter(m_filter);
    f.setSortKeyOpt(m_sortKeyOpt);
    f.setSortDescending(m_sortDescending);
    // The checked folder replaces the caller's, so InitialFolder tells afterwards where the form
    // started, and the next call begins there.
    m_initialFolder = clsOrviFileTool::instance().GetValidDefaultFolder(m_initialFolder, true, {}, 0, 0);
    if (!m_initialFolder.isEmpty()) {
        f.setInitialFolder(m_initialFolder);
        f.setInitialOpenFileName(m_initialFile);
        f.setFileDialogFlags(m_flags);
        f.setAttrExclusionMask(m_mask);
        if (f.Loaded())
            f.Reapply();
        else
            f.Load();
        f.exec();
        m_cancel = f.Cancel();
    } else {
        m_cancel = true;
    }
    // Read after a cancel too, so a sort order the user changed is kept for the next call. f
    // refers to *m_form: the results must be copied before the delete below.
    m_sortKeyOpt = f.SortKeyOpt();
    m_sortDescending = f.SortDescending();
    if (m_cancel) {
        m_returnFolder.clear();
        m_returnFileName.clear();
        m_returnFileNames.clear();
        m_returnFileExt.clear();
        m_mirror = false;
        m_rotationAngle = 0;
    } else {
        m_returnFolder = f.ReturnFolder();
        m_returnFileName = f.ReturnFileName();
        m_returnFileNames = f.ReturnFileNames();
        m_returnFileExt = f.ReturnFileExt();
        m_mirror = f.Mirror();
        m_rotationAngle = f.RotationAngle();
        clsFileTool::instance().LockFolder(m_returnFolder);
    }
    // With the flag set the form stays in m_form, and the next ShowOpen calls Reapply on it
    // instead of Load.
    if (!(m_flags & HideDoNotUnload_ofd)) {
        // A form that never loaded has no choices of the user to store.
        if (f.Loaded())
            f.Unload();
        delete m_form;
        m_form = nullptr;
    }
}

void FileDialog::ShowSave()
{
    frmSaveDialog f; // a new form for every call
    f.setHelpContextId2(m_helpId);
    f.setHelpContextIdCustomFolderButton2(m_customHelpId);
    f.setHelpContextIdBrowseForFolder2(m_browseHelpId);
    if (m_flags & UseClientHelpFile)
        f.setHelpFile(m_helpFile);
    f.setCaptionText(m_caption);
    f.setFilterIndex(m_filterIndex);
    f.setFilter(m_filter);
    m_initialFolder = clsOrviFileTool::instance().GetValidDefaultFolder(m_initialFolder, true, {}, 0, 0);
    if (!m_initialFolder.isEmpty()) {
        f.setInitialFolder(m_initialFolder);
        f.setDefaultSaveFileName(m_defaultSaveFileName);
        f.setFileDialogFlags(m_flags);
        f.setCreateThumbNail(m_createThumbNail);
        f.setAttrExclusionMask(m_mask);
        f.Load();
        f.exec();
        m_cancel = f.Cancel();
        m_skip = f.Skip();
        m_createThumbNail = f.CreateThumbNail();
    } else {
        m_cancel = true;
    }
    // A save has one name at most: the list holds it after a success and is empty after a cancel.
    m_returnFileNames.clear();
    if (m_cancel) {
        m_returnFolder.clear();
        m_returnFileName.clear();
        m_returnFileExt.clear();
    } else {
        m_returnFolder = f.ReturnFolder();
        m_returnFileName = f.ReturnFileName();
        m_returnFileNames = QStringList{m_returnFileName};
        m_returnFileExt = f.ReturnFileExt();
        clsFileTool::instance().LockFolder(m_returnFolder);
    }
}
