// The spelling commands of the main window: every caption, the selected image's
// captions, and the custom dictionary. Each corrected word is one undo step.
#include "app/project/clsOptions.h"
#include "app/shell/modSlideShow.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/frmDictionaryEdit.h"
#include "app/spelling/modSpellingTools.h"
#include "app/workspace/clsCaptionEditor.h"
#include "app/workspace/clsImageWorkspace.h"
#include "app/textundo/clsUndoStack.h"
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
enum Column { colRef = 0, colTitle = 2, colDesc = 3 };
// Image descriptions use this line end, while the description box and the speller work with a
// plain line feed; CheckField converts both ways.
const QString kCrLf = QStringLiteral("\r\n");

// Returns the description and sets number; an exception without its own number counts as 5.
QString ErrorText(const std::exception& e, int32_t& number)
{
    const auto* ne = dynamic_cast<const NumberedError*>(&e);
    number = ne ? ne->Number() : 5;
    return ne ? ne->Description() : QString::fromUtf8(e.what());
}

// The window's busy state for the length of a run over all images.
class BusyScope {
public:
    // The destructor enables the commands again even when an exception leaves the block. Copying
    // is barred because a second object would enable them too early.
    explicit BusyScope(abiCaptionWindow& w) : m_w(w) { m_w.EnableWindowCommands(false); }
    ~BusyScope() { m_w.EnableWindowCommands(true); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    abiCaptionWindow& m_w;
};
} // namespace

// Puts one change on the undo stack, with the image key and number that tell where it belongs. A
// box without an undo wrapper is skipped without a message.
void clsCaptionEditor::AddTextUndoItem(QWidget* box, const QString& NewText, const QString& OldText, int32_t SelStart,
                                       const QString& RefId, int32_t RefNo)
{
    abiUndoTextBox* t = clsUndoTextBox::Of(box);
    if (!t)
        return;
    auto item = std::make_shared<clsUndoItem>();
    item->setTextCtl(t);
    item->setSelStart(SelStart);
    item->setOldText(OldText);
    item->setNewText(NewText);
    item->setRefId(RefId);
    item->setRefNo(RefNo);
    mclsUndoStack->AddItem(item);
}

// Creates a speller for one run and hooks it to the window. Its callbacks use this editor, and the
// run keeps it in mclsSpell until EndSpellRun releases it.
std::unique_ptr<abiSpellCheck> clsCaptionEditor::StartSpeller()
{
    auto speller = SpellerFactory();
    // The run shows a wait cursor, so the arrow is put back while the user works in the dialog;
    // AfterShowDialog returns to waiting.
    speller->BeforeShowDialog = [this] {
        if (m_w.ImagXpress1)
            m_w.ImagXpress1->setCursor(Qt::ArrowCursor);
        Ui().SetMousePointer(vbDefault);
    };
    speller->AfterShowDialog = [this] {
        if (m_w.ImagXpress1)
            m_w.ImagXpress1->setCursor(Qt::WaitCursor);
        Ui().SetMousePointer(vbHourglass);
    };
    speller->SpellingChanged = [this](const QString& NewWord, const QString& OldWord, int32_t SelStart,
                                      int32_t TextBoxRefNo, const QString& RefId, int32_t RefNo) {
        // TextBoxRefNo is the field number CheckField hands to SpellCheck: 0 for the title, 1 for
        // the description.
        QWidget* box = TextBoxRefNo != 0 ? static_cast<QWidget*>(m_w.txtImageDesc)
                                         : static_cast<QWidget*>(m_w.txtImageTitle);
        AddTextUndoItem(box, NewWord, OldWord, SelStart, RefId, RefNo);
    };
    speller->setCustDictAvail(ProgramCustDictAvail());
    speller->InitClass();
    return speller;
}

// Fills the three arguments with the state that EndSpellRun needs to restore, so every call must
// be paired with one to EndSpellRun.
void clsCaptionEditor::BeginSpellRun(QWidget*& active, int32_t& selStart, QCursor& previewCursor)
{
    if (m_w.ImagXpress1) {
        previewCursor = m_w.ImagXpress1->cursor();
        m_w.ImagXpress1->setCursor(Qt::WaitCursor);
    }
    Ui().SetMousePointer(vbHourglass);
    // Both timers rest during the run; otherwise they would keep ticking while a spelling dialog
    // is open.
    UpdateClipBoard.stop();
    m_ws.UpdateMoveButtons.stop();
    active = ActiveControl();
    const abiUndoTextBox* t = clsUndoTextBox::Of(active);
    // A control without an undo wrapper, or no control at all, gives caret position 0.
    selStart = t ? t->SelStart() : 0;
}

// Undoes BeginSpellRun. Both callers catch errors before this point, so the timers and cursors
// come back after a failed run too.
void clsCaptionEditor::EndSpellRun(QWidget* active, int32_t selStart, const QCursor& previewCursor, bool bChanged)
{
    mclsSpell.reset();
    mbSpellBusy = false;
    if (bChanged)
        m_host.SetDirty(true);
    if (m_w.ImagXpress1)
        m_w.ImagXpress1->setCursor(previewCursor);
    Ui().SetMousePointer(vbDefault);
    UpdateClipBoard.start();
    m_ws.UpdateMoveButtons.start();
    if (active) {
        clsUtilityTool::instance().SetFoc(active);
        if (abiUndoTextBox* t = clsUndoTextBox::Of(active))
            t->setSelStart(selStart);
    }
}

// Checks one caption; True when the run goes on. A failure still stores the text
// corrected so far, so the box, the row, the image and the undo steps agree.
bool clsCaptionEditor::CheckField(abiSpellCheck& speller, int32_t iImage, int32_t iField, bool bSelected,
                                  bool& bChanged)
{
    const auto p = m_host.WorkspaceProject();
    const auto img = p->clsImages()->Item(iImage);
    const QString text =
        iField == 0 ? img->Title() : QString(img->Description()).replace(kCrLf, QStringLiteral("\n"));
    // Starts equal to the original, so a failure before the first correction stores nothing.
    QString newText = text;
    const clsOptions& o = clsOptions::instance();
    auto store = [&] {
        if (newText == text)
            return;
        bChanged = true;
        // For the selected image only the box is set here; any update of the image and its row has
        // to follow from the change in the box.
        if (bSelected) {
            if (iField == 0)
                m_w.txtImageTitle->setText(newText);
            else
                m_w.txtImageDesc->setPlainText(newText);
            return;
        }
        // Other images are not in the boxes, so the image and its list row are written directly. A
        // missing row does not stop the image from being updated.
        QTreeWidgetItem* row = RowOfKey(img->Key, Qt::CaseInsensitive);
        if (iField == 0)
            img->setTitle(newText);
        else
            img->setDescription(QString(newText).replace(QLatin1Char('\n'), kCrLf));
        // Reads the caption back from the image, so the list shows exactly what was stored.
        if (row)
            row->setText(iField == 0 ? colTitle : colDesc, iField == 0 ? img->Title() : img->Description());
        // The built pages must not keep the old spelling.
        m_ws.MarkOutputsImageDirty();
    };
    try {
        speller.SpellCheck(text, newText, m_w.Window, o.SpellIgnoreAllCaps(), o.SpellWordsWithNumbers(),
                           o.SpellIgnoreInternetAndFileAddresses(), true, iField, img->Key, img->LayerNo());
    } catch (...) {
        store();
        // Passed on after storing, so the calling run stops and shows the error.
        throw;
    }
    store();
    // Status 3 ends the whole run, not only this caption: the callers then check no further field.
    return speller.StatusFlag() != 3;
}

// Goes through the title and description of each image in order. An error or a stop ends the loop,
// but corrections made until then stay and still mark the project dirty.
void clsCaptionEditor::SpellCheckAllImages()
{
    // mbSpellBusy keeps a second run from starting while the first one has a dialog open.
    if (!HasImages() || !m_window.SpellingAvailable() || mbSpellBusy)
        return;
    mbSpellBusy = true;
    QWidget* active = nullptr;
    int32_t selStart = 0;
    QCursor previewCursor;
    BeginSpellRun(active, selStart, previewCursor);
    bool changed = false;
    {
        // The inner block ends this scope before EndSpellRun, so the commands are enabled again by
        // the time the focus is put back.
        BusyScope busy(m_window);
        try {
            const auto images = m_host.WorkspaceProject()->clsImages();
            const int32_t n = int32_t(images->Count());
            // Two steps per image, one for each field: 10 images give a range of 0 to 20.
            m_window.ShowProgressBar(true, 0, 2 * n, 0);
            mclsSpell = StartSpeller();
            QTreeWidgetItem* cur = m_w.ListView1->currentItem();
            // The selected image is recognised by its key. With no current row the key is empty
            // and every image is written directly.
            const QString selectedKey = cur ? cur->data(colRef, Qt::UserRole).toString() : QString();
            bool goOn = true;
            for (int32_t i = 1; i <= n && goOn; ++i) {
                const bool selected =
                    !selectedKey.isEmpty() && images->Item(i)->Key.compare(selectedKey, Qt::CaseInsensitive) == 0;
                for (int32_t field = 0; field <= 1 && goOn; ++field) {
                    goOn = CheckField(*mclsSpell, i, field, selected, changed);
                    m_window.StepProgressBar();
                }
            }
        } catch (const std::exception& e) {
            ShowSpellCheckError(e, 5);
        }
    }
    m_window.ShowProgressBar(false, 0, 1, 0);
    EndSpellRun(active, selStart, previewCursor, changed);
}

// Checks only the current image, so CheckField is told that it is selected and writes to the
// boxes.
void clsCaptionEditor::cmdSpellCheck_MouseUp()
{
    if (!m_window.SpellingAvailable() || !HasImages() || mbSpellBusy)
        return;
    QTreeWidgetItem* row = m_w.ListView1->currentItem();
    if (!row)
        return;
    mbSpellBusy = true;
    QWidget* active = nullptr;
    int32_t selStart = 0;
    QCursor previewCursor;
    BeginSpellRun(active, selStart, previewCursor);
    bool changed = false;
    try {
        // The list rows must be in the same order as the images, since the row index plus 1 is
        // used as the image number.
        const int32_t image = m_w.ListView1->indexOfTopLevelItem(row) + 1;
        mclsSpell = StartSpeller();
        bool goOn = true;
        if (!m_w.txtImageTitle->text().trimmed().isEmpty())
            goOn = CheckField(*mclsSpell, image, 0, true, changed);
        // The result is not needed, as no field follows the description.
        if (goOn && !m_w.txtImageDesc->toPlainText().trimmed().isEmpty())
            CheckField(*mclsSpell, image, 1, true, changed);
    } catch (const std::exception& e) {
        ShowSpellCheckError(e, 5);
    }
    EndSpellRun(active, selStart, previewCursor, changed);
}

void clsCaptionEditor::EditCustomDictionary()
{
    try {
        const auto dict = ProgramDictionaryFile();
        if (!dict || dict->ErrorOnLoad()) {
            Ui().MsgBox(QStringLiteral("The Custom Dictionary is not Avaliable.") + kCrLf + kCrLf +
                            QStringLiteral("Click the Test button for more information."),
                        vbExclamation + vbOKOnly, QStringLiteral("Edit Dictionary"));
            return;
        }
        frmDictionaryEdit editor(m_w.Window);
        editor.setFilePath(dict->FilePath());
        bool result = false;
        editor.ShowForm(m_w.Window, result);
        // The dictionary is replaced only if the form reports a result; otherwise the edits are
        // dropped.
        if (result)
            dict->setDictionary(editor.Dictionary());
        Ui().DoEvents();
    } catch (const std::exception& e) {
        int32_t number = 0;
        const QString desc = ErrorText(e, number);
        Ui().MsgBox(desc + QStringLiteral(" (") + QString::number(number) + QStringLiteral(")"), vbOKOnly,
                    ShellAppTitle());
    }
}
