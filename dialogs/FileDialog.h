/*
 * Holds a file dialog's settings and results between the caller's setters, a ShowOpen or ShowSave
 * call, and the getters. The setters just store: nothing reaches a form until a Show call copies
 * it there. Results stay until a later Show call replaces them, so Cancel is the first thing to
 * read. Some fields work both ways: the initial folder, the sort order and the thumbnail choice go
 * in as settings and may come back changed.
 */
#pragma once
// The public file dialog: settings in, ShowOpen or ShowSave, results out.
#include <QString>
#include <QStringList>
#include <cstdint>

// A forward declaration is enough for the pointer here, but deleting it needs the full type, so
// the destructor is defined in the .cpp.
class frmOpenDialog;

class FileDialog {
public:
    FileDialog();
    ~FileDialog();
    // m_form is an owning raw pointer: a copy would delete the same form twice.
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    void ShowSave();
    void ShowOpen();
    bool Cancel() const { return m_cancel; }
    void setFilterIndex(int16_t i) { m_filterIndex = i; }
    void setFilter(const QString& s) { m_filter = s; }
    QString ReturnFileName() const { return m_returnFileName; }
    QStringList ReturnFileNames() const { return m_returnFileNames; }
    QString ReturnFileExt() const { return m_returnFileExt; }
    QString ReturnFolder() const { return m_returnFolder; }
    void setDefaultSaveFileName(const QString& s) { m_defaultSaveFileName = s; }
    void setInitialOpenFileName(const QString& s) { m_initialFile = s; }
    QString InitialFolder() const { return m_initialFolder; }
    void setInitialFolder(const QString& s) { m_initialFolder = s; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString& s) { m_caption = s; }
    void setFileDialogFlags(int32_t f) { m_flags = f; }
    bool CreateThumbNail() const { return m_createThumbNail; }
    void setCreateThumbNail(bool b) { m_createThumbNail = b; }
    bool Mirror() const { return m_mirror; }
    int16_t RotationAngle() const { return m_rotationAngle; }
    int32_t AttrExclusionMask() const { return m_mask; }
    void setAttrExclusionMask(int32_t m) { m_mask = m; }
    int32_t MaxMultiSelect() const { return m_maxMultiSelect; }
    void setMaxMultiSelect(int32_t n) { m_maxMultiSelect = n; }
    void setHelpContextId(int32_t id) { m_helpId = id; }
    void setHelpContextIdCustomFolderButton(int32_t id) { m_customHelpId = id; }
    void setHelpContextIdBrowseForFolder(int32_t id) { m_browseHelpId = id; }
    void setHelpContextIdPreviewDialog2(int32_t id) { m_previewHelpId = id; }
    void setHelpFile(const QString& s) { m_helpFile = s; }
    int32_t SortKeyOpt() const { return m_sortKeyOpt; }
    void setSortKeyOpt(int32_t v) { m_sortKeyOpt = v; }
    bool SortDescending() const { return m_sortDescending; }
    void setSortDescending(bool b) { m_sortDescending = b; }
    bool IncludeZeroLenFiles() const { return m_includeZero; }
    void setIncludeZeroLenFiles(bool b) { m_includeZero = b; }
    bool Skip() const { return m_skip; }
    void setSkip(bool b) { m_skip = b; }
    void setAllowDupes(bool b) { m_allowDupes = b; }
    // The open form (tests and a caller that keeps it).
    frmOpenDialog* openForm() const { return m_form; }

private:
    // Owned. Null until ShowOpen, and null again after it unless m_flags has HideDoNotUnload_ofd.
    frmOpenDialog* m_form = nullptr;
    // Also true when no usable initial folder was found and no form was shown.
    bool m_cancel = false;
    int16_t m_filterIndex = 0;
    QString m_filter;
    QString m_returnFileName;
    QStringList m_returnFileNames;
    QString m_returnFileExt;
    QString m_returnFolder;
    QString m_defaultSaveFileName;
    QString m_initialFile;
    QString m_initialFolder;
    QString m_caption;
    // Passed whole to the form. Here UseClientHelpFile decides whether m_helpFile is handed over,
    // and HideDoNotUnload_ofd whether ShowOpen keeps its form.
    int32_t m_flags = 0;
    bool m_createThumbNail = false;
    bool m_mirror = false;
    int16_t m_rotationAngle = 0;
    int32_t m_mask = 0;
    int32_t m_maxMultiSelect = 0;
    int32_t m_helpId = 0;
    int32_t m_customHelpId = 0;
    int32_t m_browseHelpId = 0;
    int32_t m_previewHelpId = 0;
    QString m_helpFile;
    int32_t m_sortKeyOpt = 0;
    bool m_sortDescending = false;
    bool m_includeZero = false;
    // Taken from the save form when one was shown; ShowOpen leaves it alone.
    bool m_skip = false;
    bool m_allowDupes = false;
};
