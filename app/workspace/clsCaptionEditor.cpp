/*
 * Ties the title and description boxes, the Edit menu, the text buttons and the image list to one
 * undo stack and the open project. Typing passes through the hooks AttachBoxes puts on the boxes,
 * while cut, paste and delete go through ReplaceSelectedText, which applies an undo item and then
 * adds it to the stack. Either way the box's textChanged leads to CaptionChanged, which stores the
 * text in the image and its row. Before a step is undone or redone, SelectUndoImage brings its
 * image back. mbEditBusy keeps these commands from running inside one another.
 */
#include "app/workspace/clsCaptionEditor.h"

#include "app/shellforms/modTextHelpers.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/workspace/clsImageWorkspace.h"
#include "app/workspace/frmFindText.h"
#include "app/textundo/clsUndoStack.h"
#include "app/textundo/clsUndoTextBox.h"
#include "controls/misc/NoFocButton.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "platform/core/UiServices.h"
#include "tools/clsUtilityTool.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {
// Besides their text, two columns carry hidden data under Qt::UserRole: colRef holds the image key
// and colTitle the batch number.
enum Column { colRef = 0, colFileName = 1, colTitle = 2, colDesc = 3 };
// Line break of a description as the image stores it; the description box itself works with LF.
const QString kCrLf = QStringLiteral("\r\n");

// A busy flag held for one command.
class FlagScope {
public:
    // The flag does not count: a nested scope would clear it while the outer command is still
    // running. Commands therefore test the flag and return before they create a scope.
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};
} // namespace

clsCaptionEditor::clsCaptionEditor(abiWorkspaceWindow& host, abiCaptionWindow& window, clsImageWorkspace& workspace,
                                   const Widgets& widgets)
    : QObject(widgets.Window), m_host(host), m_window(window), m_ws(workspace), m_w(widgets)
{
    SpellerFactory = [] { return CreateSpellCheck(); };
    // Comes before the connections because the menu and undo handlers use mclsUndoStack without a
    // null check.
    ResetUndoStack();
    connect(m_w.txtImageTitle, &QLineEdit::textChanged, this, [this] { CaptionChanged(m_w.txtImageTitle); });
    connect(m_w.txtImageDesc, &QPlainTextEdit::textChanged, this, [this] { CaptionChanged(m_w.txtImageDesc); });
    if (m_w.mnuEdit)
        connect(m_w.mnuEdit, &QMenu::aboutToShow, this, &clsCaptionEditor::mnuEdit_Click);
    const std::pair<const char*, void (clsCaptionEditor::*)()> commands[] = {
        {"mnuEditUndo", &clsCaptionEditor::mnuEditUndo_Click},   {"mnuEditRedo", &clsCaptionEditor::mnuEditRedo_Click},
        {"mnuEditCut", &clsCaptionEditor::mnuEditCut_Click},     {"mnuEditCopy", &clsCaptionEditor::mnuEditCopy_Click},
        {"mnuEditPaste", &clsCaptionEditor::mnuEditPaste_Click}, {"mnuEditDelete", &clsCaptionEditor::mnuEditDelete_Click},
        {"mnuEditSelectAll", &clsCaptionEditor::mnuEditSelectAll_Click},
    };
    // An action missing from the menu is skipped, so a window may offer just some of the commands.
    for (const auto& [name, handler] : commands)
        if (QAction* a = EditAction(QString::fromUtf8(name)))
            connect(a, &QAction::triggered, this, handler);
    if (QAction* a = EditAction(QStringLiteral("mnuEditFind")))
        connect(a, &QAction::triggered, this, [this] { EditFind(false); });
    if (QAction* a = EditAction(QStringLiteral("mnuEditReplace")))
        connect(a, &QAction::triggered, this, [this] { EditFind(true); });
    const std::pair<NoFocButton*, int32_t> buttons[] = {
        {m_w.cmdUndoText, tbUndo},   {m_w.cmdRedoText, tbRedo},   {m_w.cmdCutText, tbCut},
        {m_w.cmdCopyText, tbCopy},   {m_w.cmdPasteText, tbPaste}, {m_w.cmdDeleteText, tbDelete},
    };
    // The index is copied into the lambda by an init-capture, as a structured binding cannot be
    // captured by plain name before C++20. Buttons the window did not supply are skipped.
    for (const auto& [button, index] : buttons)
        if (button)
            connect(button, &NoFocButton::MouseUp, this, [this, i = index] { TextButton_MouseUp(i); });
    if (m_w.cmdSpellCheck)
        connect(m_w.cmdSpellCheck, &NoFocButton::MouseUp, this, &clsCaptionEditor::cmdSpellCheck_MouseUp);
    CreateCellMenu();
    // Both viewports are remembered as plain QObject pointers, so eventFilter can compare against
    // them without calling into the list or the box.
    m_listViewport = m_w.ListView1->viewport();
    m_descViewport = m_w.txtImageDesc->viewport();
    m_listViewport->installEventFilter(this);
    // itemClicked does not tell which button was used, so mlListButton decides. The find dialog
    // counts images from 1: the row at index 0 is passed as 1.
    connect(m_w.ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) {
        if (mlListButton != Qt::RightButton && mfrmFindText && mfrmFindText->IsActive())
            mfrmFindText->UpdateImageNo(m_w.ListView1->indexOfTopLevelItem(row) + 1);
    });
    // The clipboard is looked at by polling, four times a second.
    UpdateClipBoard.setInterval(250);
    connect(&UpdateClipBoard, &QTimer::timeout, this, &clsCaptionEditor::UpdateClipBoard_Timer);
    UpdateClipBoard.start();
    TestRegExpAvailable();
}

// mfrmFindText is a QPointer and turns null when the dialog is destroyed elsewhere, so it is not
// deleted twice.
clsCaptionEditor::~clsCaptionEditor()
{
    // The window's widgets may be gone already; the boxes' hooks follow the stack themselves.
    if (mfrmFindText)
        delete mfrmFindText.data();
}

// Looks through the menu's direct entries, not inside submenus. The result is null without an Edit
// menu or a match, so callers test it.
QAction* clsCaptionEditor::EditAction(const QString& sName) const
{
    if (!m_w.mnuEdit)
        return nullptr;
    for (QAction* a : m_w.mnuEdit->actions()) {
        if (a->objectName() == sName)
            return a;
        // An entry that opens a submenu can also be found by the submenu's own object name.
        if (a->menu() && a->menu()->objectName() == sName)
            return a;
    }
    return nullptr;
}

// ---- caption boxes ----

void clsCaptionEditor::ResetUndoStack()
{
    auto stack = std::make_unique<clsUndoStack>();
    stack->SetStackSize(225, 25);
    // The slot's answer goes back through the reference parameter valid. This needs a direct
    // connection, since the stack reads the value once the signal returns.
    connect(stack.get(), &clsUndoStack::BeforeUndo, this,
            [this](const QString& id, int32_t no, bool& valid) { valid = SelectUndoImage(id, no); });
    connect(stack.get(), &clsUndoStack::BeforeRedo, this,
            [this](const QString& id, int32_t no, bool& valid) { valid = SelectUndoImage(id, no); });
    connect(stack.get(), &clsUndoStack::StateChanged, this, [this](bool bCanUndo, bool bCanRedo) {
        if (m_w.cmdUndoText)
            m_w.cmdUndoText->setEnabled(bCanUndo);
        if (m_w.cmdRedoText)
            m_w.cmdRedoText->setEnabled(bCanRedo);
        // Ctrl+Z and Ctrl+Y from anywhere in the window follow the stack too; a busy
        // window keeps its menus off.
        if (m_w.mnuEdit && m_w.mnuEdit->isEnabled()) {
            if (QAction* a = EditAction(QStringLiteral("mnuEditUndo")))
                a->setEnabled(bCanUndo && HasImages());
            if (QAction* a = EditAction(QStringLiteral("mnuEditRedo")))
                a->setEnabled(bCanRedo && HasImages());
        }
    });
    // The old stack is destroyed here. AttachBoxes must follow, because it hands the pointer of
    // the new stack to both boxes.
    mclsUndoStack = std::move(stack);
    AttachBoxes();
    // The new stack is empty, so both buttons go off at once instead of waiting for its first
    // StateChanged.
    if (m_w.cmdUndoText)
        m_w.cmdUndoText->setEnabled(false);
    if (m_w.cmdRedoText)
        m_w.cmdRedoText->setEnabled(false);
}

// Runs again for each new stack. Attach and the key filter are repeated for both boxes, while the
// event filters are installed just the first time, when a box has no hook yet.
void clsCaptionEditor::AttachBoxes()
{
    for (QWidget* box : {static_cast<QWidget*>(m_w.txtImageTitle), static_cast<QWidget*>(m_w.txtImageDesc)}) {
        const bool first = clsUndoTextBox::Of(box) == nullptr;
        // The hook calls this to learn which image a typed step belongs to. Without a selected row
        // the step gets an empty key and number 0.
        clsUndoTextBox* hook = clsUndoTextBox::Attach(box, mclsUndoStack.get(), [this](QString& id, int32_t& no) {
            if (!SelectedRecord(id, no))
                id.clear(), no = 0;
        });
        const bool title = box == m_w.txtImageTitle;
        // Setting c to 0 drops the character. This happens when there is no image to edit, after
        // CanEditCaption has told the user why.
        hook->setKeyFilter([this, title](char32_t& c) {
            if (!CanEditCaption()) {
                c = 0;
                return;
            }
            // A carriage return (13) in the description passes unfiltered, because that box takes
            // line breaks. In the title it goes through FilterTextKey like other characters.
            if (!(c == 13 && !title))
                c = char32_t(FilterTextKey(int32_t(c)));
        });
        if (first) {
            // After the hook, so this filter sees the events first.
            box->installEventFilter(this);
            if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
                plain->viewport()->installEventFilter(this);
        }
    }
}

abiUndoTextBox* clsCaptionEditor::TextBoxOf(QWidget* box) const
{
    return clsUndoTextBox::Of(box);
}

// The window's focusWidget still names its focused child while a popup menu is open or the window
// is inactive, so menu commands reach the right box. The application's focus widget serves when no
// window was given.
QWidget* clsCaptionEditor::ActiveControl() const
{
    return m_w.Window ? m_w.Window->focusWidget() : QApplication::focusWidget();
}

bool clsCaptionEditor::HasImages() const
{
    const auto p = m_host.WorkspaceProject();
    return p && p->clsImages() && p->clsImages()->Count() > 0;
}

// A null row and a row without a stored number both give 0.
int32_t clsCaptionEditor::BatchOf(const QTreeWidgetItem* row) const
{
    return row ? row->data(colTitle, Qt::UserRole).toInt() : 0;
}

// On False both outputs are left as they were, so callers set them to an empty key and 0
// beforehand.
bool clsCaptionEditor::SelectedRecord(QString& RefId, int32_t& RefNo) const
{
    QTreeWidgetItem* row = m_w.ListView1->currentItem();
    if (!row)
        return false;
    RefId = row->data(colRef, Qt::UserRole).toString();
    RefNo = BatchOf(row);
    return true;
}

// Goes through the rows from the top and returns the first match, or null when no row has the key.
QTreeWidgetItem* clsCaptionEditor::RowOfKey(const QString& sKey, Qt::CaseSensitivity cs) const
{
    for (int i = 0; i < m_w.ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_w.ListView1->topLevelItem(i);
        if (row->data(colRef, Qt::UserRole).toString().compare(sKey, cs) == 0)
            return row;
    }
    return nullptr;
}

void clsCaptionEditor::ShowRow(QTreeWidgetItem* row)
{
    {
        // With the list's signals blocked, its selection slots do not run for this change; the
        // image's settings are shown once, by the direct call below.
        const QSignalBlocker quiet(m_w.ListView1);
        m_w.ListView1->setCurrentItem(row);
        row->setSelected(true);
    }
    m_w.ListView1->scrollToItem(row);
    m_ws.ShowImageSettings(row, false);
}

// Checks in order for a project, listed images and a selected row, and names the first one
// missing. It opens a message box on failure, so it belongs in answers to user input and not in
// silent state checks.
bool clsCaptionEditor::CanEditCaption()
{
    QString msg;
    if (!m_host.WorkspaceProject())
        msg = QStringLiteral("Please open a project (or create a new one).");
    else if (m_w.ListView1->topLevelItemCount() == 0)
        msg = QStringLiteral("Please add images to the project.");
    else if (!m_w.ListView1->currentItem())
        msg = QStringLiteral("Please select an item from the 'Image' list.");
    if (msg.isEmpty())
        return true;
    Ui().MsgBox(msg, vbOKOnly, QStringLiteral("Tessaly"));
    return false;
}

void clsCaptionEditor::CaptionChanged(QWidget* box)
{
    // While the workspace sets this flag, a text change is neither written back to the image nor
    // marks the project as changed.
    if (m_ws.mbQuietUpdate)
        return;
    // This runs as a slot, and an exception must not escape into Qt's event loop. If the image
    // lookup throws, the row and the changed flag stay untouched.
    try {
        if (m_ws.NoImageSelected(false))
            return;
        QTreeWidgetItem* row = m_w.ListView1->currentItem();
        const auto img = m_host.WorkspaceProject()->clsImages()->Item(row->data(colRef, Qt::UserRole).toString());
        if (box == m_w.txtImageTitle) {
            img->setTitle(m_w.txtImageTitle->text());
            // The row takes the text back from the image, so the list shows what was really
            // stored.
            row->setText(colTitle, img->Title());
        } else {
            // The box gives LF and the image gets CR LF: "a", LF, "b" is 3 characters in the box
            // and 4 in the image.
            img->setDescription(m_w.txtImageDesc->toPlainText().replace(QLatin1Char('\n'), kCrLf));
            row->setText(colDesc, img->Description());
        }
        m_host.SetDirty(true);
        m_ws.MarkOutputsImageDirty();
    } catch (const std::exception&) {
    }
}

// A step is valid only if its image is still listed with the same batch number. For a step of key
// K and batch 2, a row K that now has batch 3 gives False, and the selection does not move. An
// exception also counts as False.
bool clsCaptionEditor::SelectUndoImage(const QString& RefId, int32_t RefNo)
{
    try {
        QTreeWidgetItem* cur = m_w.ListView1->currentItem();
        // If the image is already selected, nothing is shown anew and the batch number alone
        // decides.
        if (cur && cur->data(colRef, Qt::UserRole).toString() == RefId)
            return BatchOf(cur) == RefNo;
        QTreeWidgetItem* row = RowOfKey(RefId, Qt::CaseSensitive);
        if (!row || BatchOf(row) != RefNo)
            return false;
        ShowRow(row);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Hiding records the visibility of each item after Select All, and showing restores it, so an item
// that was hidden before stays hidden. The calls must come in pairs: a second hide in a row would
// record the items as already invisible and lose their real state.
void clsCaptionEditor::ShowEditMenuItems(bool bShow)
{
    if (!m_w.mnuEdit)
        return;
    if (!bShow) {
        m_hiddenItems.clear();
        bool after = false;
        for (QAction* a : m_w.mnuEdit->actions()) {
            if (after) {
                m_hiddenItems[a] = a->isVisible();
                a->setVisible(false);
            }
            if (a->objectName() == QLatin1String("mnuEditSelectAll"))
                after = true;
        }
        return;
    }
    for (auto& [a, visible] : m_hiddenItems)
        a->setVisible(visible);
    m_hiddenItems.clear();
}

void clsCaptionEditor::ShowCaptionMenu(QWidget* box, const QPoint& globalPos)
{
    if (!m_w.mnuEdit)
        return;
    // Focus moves first, because the menu's states and its commands both go by ActiveControl.
    clsUtilityTool::instance().SetFoc(box);
    ShowEditMenuItems(false);
    // exec returns once the menu is closed, so the full menu is restored right after it for use
    // from the menu bar.
    m_w.mnuEdit->exec(globalPos);
    ShowEditMenuItems(true);
}

void clsCaptionEditor::BoxClicked(QWidget* box)
{
    if (!mfrmFindText || !mfrmFindText->IsActive() || !m_w.ListView1->currentItem())
        return;
    const abiUndoTextBox* t = TextBoxOf(box);
    if (!t)
        return;
    // The dialog counts from 1. With the caret before the third character of the title in the
    // second row, SelStart 2 and row index 1 go out as field 1, position 3, image 2.
    mfrmFindText->UpdateTextPos(box == m_w.txtImageTitle ? 1 : 2, t->SelStart() + 1,
                                m_w.ListView1->indexOfTopLevelItem(m_w.ListView1->currentItem()) + 1);
}

// True swallows the key; False lets it go on to the hook and the box.
bool clsCaptionEditor::BoxKeyPress(QWidget* box, int key, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    // The editing keys the stack takes without the character filter.
    if (key != Qt::Key_Backspace && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Delete)
        return false;
    if (!CanEditCaption())
        return true;
    // Enter is swallowed in the single-line title after FilterTextKey has been called with 13,
    // whose result is not used here.
    if (box == m_w.txtImageTitle && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        FilterTextKey(13);
        return true;
    }
    return false;
}

bool clsCaptionEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Compared, never followed: the widgets may be on their way out.
    QWidget* box = nullptr;
    if (watched == m_w.txtImageTitle || watched == m_w.txtImageDesc)
        box = static_cast<QWidget*>(watched);
    else if (watched == m_descViewport)
        box = m_w.txtImageDesc;
    if (box) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Ctrl+Z, Y, X, C, V and A belong to the Edit menu, whose states follow this moment.
            auto* e = static_cast<QKeyEvent*>(event);
            // The menu states are refreshed first because the shortcut of a disabled action does
            // not fire. Returning True with the event ignored keeps the box from claiming the key,
            // so Qt goes on to the menu's shortcut.
            if ((e->modifiers() & Qt::ControlModifier) && watched == box) {
                switch (e->key()) {
                case Qt::Key_Z:
                case Qt::Key_Y:
                case Qt::Key_X:
                case Qt::Key_C:
                case Qt::Key_V:
                case Qt::Key_A:
                    mnuEdit_Click();
                    e->ignore();
                    return true;
                default: break;
                }
            }
            break;
        }
        case QEvent::KeyPress:
            if (watched == box) {
                auto* e = static_cast<QKeyEvent*>(event);
                return BoxKeyPress(box, e->key(), e->modifiers());
            }
            break;
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::RightButton) {
                ShowCaptionMenu(box, e->globalPosition().toPoint());
                return true;
            }
            // Queued, so the box handles the release first and BoxClicked reads the final caret
            // position.
            if (e->button() == Qt::LeftButton)
                QMetaObject::invokeMethod(this, [this, box] { BoxClicked(box); }, Qt::QueuedConnection);
            break;
        }
        default: break;
        }
        return false;
    }
    if (watched == m_listViewport) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            ListView1_MouseDown(e->button(), e->position().toPoint());
            // A right press opens the cell menu and selects nothing.
            return e->button() == Qt::RightButton;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            auto* e = static_cast<QMouseEvent*>(event);
            // Qt sends a double click in place of the second press, so the press handler is called
            // by hand before the double-click handler. Without Ctrl the event takes its normal
            // way.
            if (e->modifiers() & Qt::ControlModifier) {
                ListView1_MouseDown(e->button(), e->position().toPoint());
                ListView1_DblClick(e->modifiers());
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- Edit menu ----

clsCaptionEditor::EditState clsCaptionEditor::GetEditState(const QWidget* ctl) const
{
    // Reads states without changing anything, so it can be called for menus and buttons alike. A
    // null control is passed on to GetTextBoxEditState.
    EditState s;
    s.HasProject = m_host.WorkspaceProject() != nullptr;
    s.HasImages = HasImages();
    GetTextBoxEditState(ctl, s.CanCut, s.CanCopy, s.CanPaste, s.CanSelectAll);
    return s;
}

void clsCaptionEditor::mnuEdit_Click()
{
    const EditState s = GetEditState(ActiveControl());
    auto set = [this](const char* name, bool on) {
        if (QAction* a = EditAction(QString::fromUtf8(name)))
            a->setEnabled(on);
    };
    set("mnuEditUndo", mclsUndoStack->CanUndo() && s.HasImages);
    set("mnuEditRedo", mclsUndoStack->CanRedo() && s.HasImages);
    set("mnuEditCut", s.HasImages && s.CanCut);
    set("mnuEditCopy", s.HasImages && s.CanCopy);
    set("mnuEditPaste", s.HasImages && s.CanPaste);
    set("mnuEditDelete", s.HasImages && s.CanCut);
    set("mnuEditSelectAll", s.HasImages && s.CanSelectAll);
    // Find and Replace need rows in the list as well as images in the project, and a regular
    // expression engine found by TestRegExpAvailable.
    const bool find = m_w.ListView1->topLevelItemCount() > 0 && mbRegExpAvailable && s.HasImages;
    set("mnuEditFind", find);
    set("mnuEditFindNext", find);
    set("mnuEditReplace", find);
    set("mnuEditGoto", s.HasImages);
    set("mnuEditProjectProperties", s.HasProject);
    set("mnuEditMerge", m_ws.MergeSortEnabled() && s.HasImages);
    set("mnuEditUndoMerge", !m_ws.MergeSortEnabled() && s.HasImages);
}

void clsCaptionEditor::mnuEditUndo_Click()
{
    if (mbEditBusy)
        return;
    // Undoing changes a box's text and may select another row; the flag turns away any edit
    // command that arrives meanwhile.
    const FlagScope busy(mbEditBusy);
    mclsUndoStack->Undo();
    m_host.SetDirty(true);
}

void clsCaptionEditor::mnuEditRedo_Click()
{
    if (mbEditBusy)
        return;
    const FlagScope busy(mbEditBusy);
    mclsUndoStack->ReDo();
    m_host.SetDirty(true);
}

void clsCaptionEditor::mnuEditCut_Click()
{
    QString id;
    int32_t no = 0;
    // The answer is not tested: without a selected row the step carries an empty key and number 0.
    SelectedRecord(id, no);
    RemoveSelectedText(ActiveControl(), id, no, false);
}

void clsCaptionEditor::mnuEditDelete_Click()
{
    QString id;
    int32_t no = 0;
    SelectedRecord(id, no);
    RemoveSelectedText(ActiveControl(), id, no, true);
}

void clsCaptionEditor::mnuEditCopy_Click()
{
    CopySelectedText();
}

void clsCaptionEditor::mnuEditPaste_Click()
{
    QString id;
    int32_t no = 0;
    SelectedRecord(id, no);
    ReplaceSelectedText(ActiveControl(), QApplication::clipboard()->text(), id, no);
}

void clsCaptionEditor::mnuEditSelectAll_Click()
{
    if (auto* line = qobject_cast<QLineEdit*>(ActiveControl()))
        line->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(ActiveControl()))
        plain->selectAll();
}

// Undo and redo go straight to their commands. The other four check the state of the focused
// control at the moment of the click, and nothing happens if the action does not fit.
void clsCaptionEditor::TextButton_MouseUp(int32_t iButton)
{
    if (iButton == tbUndo)
        return mnuEditUndo_Click();
    if (iButton == tbRedo)
        return mnuEditRedo_Click();
    const EditState s = GetEditState(ActiveControl());
    if (!s.HasImages)
        return;
    if (iButton == tbCut && s.CanCut)
        mnuEditCut_Click();
    else if (iButton == tbCopy && s.CanCopy)
        mnuEditCopy_Click();
    else if (iButton == tbPaste && s.CanPaste)
        mnuEditPaste_Click();
    else if (iButton == tbDelete && s.CanCut)
        mnuEditDelete_Click();
}

// Cut and delete differ only in the copy to the clipboard. The busy test comes before it, so a
// refused cut leaves the clipboard alone.
void clsCaptionEditor::RemoveSelectedText(QWidget* box, const QString& RefId, int32_t RefNo, bool bDelete)
{
    if (mbEditBusy)
        return;
    // The copy reads ActiveControl and not box; the callers here pass ActiveControl as box, so
    // both mean the same control.
    if (!bDelete)
        CopySelectedText();
    // Replacing the selection with empty text is the deletion, which makes it one undo step.
    ReplaceSelectedText(box, QString(), RefId, RefNo);
}

void clsCaptionEditor::CopySelectedText()
{
    const abiUndoTextBox* t = TextBoxOf(ActiveControl());
    if (!t)
        return;
    SetClipboardText(t->SelText());
}

// Shared path of cut, delete and paste. A control without an undo hook is left alone, so these
// commands change just the hooked boxes.
void clsCaptionEditor::ReplaceSelectedText(QWidget* box, const QString& NewText, const QString& RefId, int32_t RefNo)
{
    abiUndoTextBox* t = TextBoxOf(box);
    if (mbEditBusy || !t)
        return;
    const FlagScope busy(mbEditBusy);
    auto item = std::make_shared<clsUndoItem>();
    item->setTextCtl(t);
    // Position and old text must be read before Apply, which replaces the selection they describe.
    item->setSelStart(t->SelStart());
    item->setOldText(t->SelText());
    // The description box keeps its line breaks as LF.
    item->setNewText(box == m_w.txtImageDesc ? QString(NewText).replace(kCrLf, QStringLiteral("\n")) : NewText);
    item->setRefId(RefId);
    item->setRefNo(RefNo);
    // Apply changes the box, and its textChanged takes the new text into the image and row through
    // CaptionChanged. The item is added to the stack afterwards, already carried out.
    item->Apply();
    mclsUndoStack->AddItem(item);
    m_host.SetDirty(true);
}
