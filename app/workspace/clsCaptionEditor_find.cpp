// Find and replace from the main window: opening the dialog at the current row and
// caption selection, and carrying out what it reports.
#include "app/shellforms/modTextHelpers.h"
#include "app/shell/modSlideShow.h"
#include "app/workspace/clsCaptionEditor.h"
#include "app/workspace/clsImageWorkspace.h"
#include "app/workspace/frmFindText.h"
#include "app/textundo/clsUndoTextBox.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/clsUtilityTool.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {
// Just the columns whose user data is read here: the image key in colRef and the undo number in
// colTitle.
enum Column { colRef = 0, colTitle = 2 };
}

frmFindText* clsCaptionEditor::FindDialog() const
{
    return mfrmFindText.data();
}

void clsCaptionEditor::TestRegExpAvailable()
{
    // The pattern search is built in.
    mbRegExpAvailable = true;
}

bool clsCaptionEditor::FindAvailable() const
{
    return mbRegExpAvailable && HasImages();
}

void clsCaptionEditor::EditFind(bool bShowReplace)
{
    if (!mbRegExpAvailable || !HasImages())
        return;
    try {
        // The dialog is kept between calls, and the signal is connected only on creation;
        // connecting again on each call would handle every result twice.
        if (!mfrmFindText) {
            mfrmFindText = new frmFindText(m_w.Window);
            connect(mfrmFindText.data(), &frmFindText::DisplayResult, this, &clsCaptionEditor::mfrmFindText_DisplayResult);
        }
        frmFindText* f = mfrmFindText.data();
        f->setbShowReplace(bShowReplace);
        f->setcImages(m_host.WorkspaceProject()->clsImages());
        // The editor owns the search and replace lists together with the dialog, so they outlive
        // it until CloseFindDialog is called with bClear.
        if (!m_searchBuffer)
            m_searchBuffer = std::make_shared<QStringList>();
        if (!m_replaceBuffer)
            m_replaceBuffer = std::make_shared<QStringList>();
        f->setSearchMRUBuffer(m_searchBuffer);
        f->setReplaceMRUBuffer(m_replaceBuffer);
        if (QTreeWidgetItem* row = m_w.ListView1->currentItem()) {
            // Images count from 1 and rows from 0, so the first row gives image 1.
            f->setInitialImageNo(m_w.ListView1->indexOfTopLevelItem(row) + 1);
            QWidget* active = ActiveControl();
            const abiUndoTextBox* box = clsUndoTextBox::Of(active);
            // A start position and search text are passed only if the focus is in one of the
            // caption boxes.
            if (box && (active == m_w.txtImageTitle || active == m_w.txtImageDesc)) {
                f->setInitialLocationNo(active == m_w.txtImageTitle ? 1 : 2);
                // The dialog counts characters from 1: a caret at offset 4 is passed as 5. Without
                // a selection, the word at the caret becomes the search text.
                f->setInitialTextPos(box->SelStart() + 1);
                f->setInitialSearchStr(box->SelLength() > 0 ? box->SelText() : GetWordAt(active, box->SelStart() + 1));
            }
        }
        f->ShowForm(m_w.Window);
    } catch (const std::exception& e) {
        // Exceptions that carry no number of their own are shown with number 5.
        const auto* ne = dynamic_cast<const NumberedError*>(&e);
        Ui().MsgBox((ne ? ne->Description() : QString::fromUtf8(e.what())) + QStringLiteral(" (") +
                        QString::number(ne ? ne->Number() : 5) + QStringLiteral(") - EditFind"),
                    vbOKOnly, ShellAppTitle());
    }
}

void clsCaptionEditor::CloseFindDialog(bool bClear)
{
    if (frmFindText* f = mfrmFindText.data()) {
        // Cleared before close, so code that runs during closing no longer finds the dialog.
        // deleteLater puts off the destruction until control is back in the event loop, which
        // matters if the dialog itself is the caller.
        mfrmFindText = nullptr;
        f->close();
        f->deleteLater();
    }
    if (bClear) {
        m_searchBuffer.reset();
        m_replaceBuffer.reset();
    }
}

void clsCaptionEditor::mfrmFindText_DisplayResult(const QString& sImageKey, int32_t Location, int32_t MatchTextPos,
                                                  int32_t MatchLength, bool bReplace, const QString& sReplacement,
                                                  const QString& sNewText, const QString& sOldText)
{
    QTreeWidgetItem* row = m_w.ListView1->currentItem();
    // The row is changed only when the match lies in another image; keys are compared without
    // regard to case. A key with no row ends the call.
    if (!row || row->data(colRef, Qt::UserRole).toString().compare(sImageKey, Qt::CaseInsensitive) != 0) {
        row = RowOfKey(sImageKey, Qt::CaseInsensitive);
        if (!row)
            return;
        ShowRow(row);
    }
    // The numbers match those of setInitialLocationNo in EditFind: 1 is the title, 2 the
    // description.
    QWidget* box = Location == 1   ? static_cast<QWidget*>(m_w.txtImageTitle)
                   : Location == 2 ? static_cast<QWidget*>(m_w.txtImageDesc)
                                   : nullptr;
    if (!box)
        return;
    // sReplacement becomes the whole text of the box, while the undo step gets sNewText, sOldText
    // and the position counted from 0.
    if (bReplace) {
        if (box == m_w.txtImageTitle)
            m_w.txtImageTitle->setText(sReplacement);
        else
            m_w.txtImageDesc->setPlainText(sReplacement);
        AddTextUndoItem(box, sNewText, sOldText, MatchTextPos - 1, sImageKey, row->data(colTitle, Qt::UserRole).toInt());
    }
    // Comes after the replacement, because setting the text of a box drops its selection. A match
    // at position 5 is selected from offset 4.
    if (abiUndoTextBox* t = clsUndoTextBox::Of(box)) {
        t->setSelStart(MatchTextPos - 1);
        t->setSelLength(MatchLength);
    }
    clsUtilityTool::instance().SetFoc(box);
    if (bReplace)
        m_host.SetDirty(true);
}
