// The main program's project dialog: typing filters of its boxes, the undo and
// redo of the title and description, cut, copy, paste and select all from the
// keys, the Edit menu and the small buttons, and the spelling and dictionary
// commands for the title and description.
#include "app/projectdialog/frmProjectDialog.h"

#include "app/controls/BuddyBox.h"
#include "app/project/clsOptions.h"
#include "app/projectdialog/modDialogSteps.h"
#include "app/shellforms/modTextHelpers.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/clsSpell.h"
#include "app/spelling/frmDictionaryEdit.h"
#include "app/spelling/modSpellingTools.h"
#include "app/textundo/clsUndoItem.h"
#include "app/textundo/clsUndoStack.h"
#include "app/textundo/clsUndoTextBox.h"
#include "controls/misc/FadedPicture.h"
#include "controls/misc/NoFocButton.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/clsUtilityTool.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using dialogsteps::step;

namespace {

// The faces of the six small buttons.
QPixmap EditFace(int kind)
{
    QPixmap pm(16, 12);
    // A new pixmap has undefined contents, so it has to be cleared before the strokes are drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    switch (kind) {
    case 0: // cut: scissors
        p.drawEllipse(QRectF(2, 7, 4, 4));
        p.drawEllipse(QRectF(10, 7, 4, 4));
        p.drawLine(QPointF(5, 7), QPointF(11, 1));
        p.drawLine(QPointF(11, 7), QPointF(5, 1));
        break;
    case 1: // copy: two pages
        p.drawRect(QRectF(2, 1, 7, 8));
        p.drawRect(QRectF(6, 3, 7, 8));
        break;
    case 2: // paste: a board with a page
        p.drawRect(QRectF(2, 2, 9, 9));
        // The white fill hides the lines of the board behind the page.
        p.fillRect(QRectF(7, 5, 7, 6), Qt::white);
        p.drawRect(QRectF(7, 5, 7, 6));
        break;
    case 3: // undo: an arrow to the left
    case 4: { // redo: to the right
        const bool left = kind == 3;
        // Qt counts arc angles in sixteenths of a degree, anticlockwise when positive. Undo starts
        // at the right and sweeps 160 degrees over the top to the left; redo starts at 180 degrees
        // and sweeps the other way.
        p.drawArc(QRectF(3, 3, 10, 10), left ? 0 : 180 * 16, left ? 160 * 16 : -160 * 16);
        const QPointF tip = left ? QPointF(3, 6) : QPointF(13, 6);
        p.drawLine(tip, tip + QPointF(left ? 3 : -3, -3));
        p.drawLine(tip, tip + QPointF(left ? 3 : -3, 1));
        break;
    }
    default: // spelling: "abc" with a tick
        p.setFont(QFont(QStringLiteral("Sans"), 5, QFont::Bold));
        p.drawText(QRectF(0, 0, 16, 7), Qt::AlignCenter, QStringLiteral("abc"));
        p.setPen(QPen(Qt::darkGreen, 1.5));
        p.drawLine(QPointF(5, 9), QPointF(7, 11));
        p.drawLine(QPointF(7, 11), QPointF(12, 7));
        break;
    }
    return pm;
}

// A null pointer or a widget of another kind gives an empty text.
QString BoxText(const QWidget* box)
{
    if (const auto* le = qobject_cast<const QLineEdit*>(box))
        return le->text();
    if (const auto* pe = qobject_cast<const QPlainTextEdit*>(box))
        return pe->toPlainText();
    return {};
}

// Replacing the whole text also clears Qt's own undo history of the box and moves the caret, which
// is why the spelling run saves the caret and sets it again.
void SetBoxText(QWidget* box, const QString& text)
{
    if (auto* le = qobject_cast<QLineEdit*>(box))
        le->setText(text);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(box))
        pe->setPlainText(text);
}

// The result -1 means that the widget is no text box. SetCaret ignores negative positions, so the
// two can be used as a pair on whatever has the focus.
int32_t CaretOf(const QWidget* box)
{
    if (const auto* le = qobject_cast<const QLineEdit*>(box))
        return le->cursorPosition();
    if (const auto* pe = qobject_cast<const QPlainTextEdit*>(box))
        return pe->textCursor().position();
    return -1;
}

void SetCaret(QWidget* box, int32_t pos)
{
    if (pos < 0)
        return;
    if (auto* le = qobject_cast<QLineEdit*>(box)) {
        le->setCursorPosition(pos);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(box)) {
        QTextCursor c = pe->textCursor();
        // The text may have become shorter since the position was taken, and a QTextCursor does
        // not move to a position beyond the end.
        c.setPosition(std::min<int>(pos, int(pe->toPlainText().size())));
        pe->setTextCursor(c);
    }
}

// One step of a hooked box: at lSelStart, sOld becomes sNew.
std::shared_ptr<clsUndoItem> MakeStep(clsUndoTextBox* hook, int32_t lSelStart, const QString& sOld,
                                      const QString& sNew, const QString& RefId, int32_t RefNo)
{
    // This only describes the change. The caller has to apply it, as cut and paste do, or change
    // the box in another way, as the spelling run does.
    auto item = std::make_shared<clsUndoItem>();
    item->setTextCtl(hook);
    item->setSelStart(lSelStart);
    item->setOldText(sOld);
    item->setNewText(sNew);
    item->setRefId(RefId);
    item->setRefNo(RefNo);
    return item;
}

} // namespace

clsUndoStack* frmProjectDialog::UndoStack() const
{
    // Null until HookTextBoxes has run, and it stays null in a variant without edit buttons. The
    // dialog keeps the ownership.
    return mclsUndoStack.get();
}

void frmProjectDialog::BuildEditMenu()
{
    mnuTextEdit = new QMenu(QStringLiteral("&Edit"), this);
    mnuTextEdit->setObjectName(QStringLiteral("mnuEdit"));
    auto item = [this](const char* name, const QString& caption, const QKeySequence& keys) {
        QAction* a = mnuTextEdit->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        // The keys act through the dialog's own key handling; the menu only shows them.
        a->setShortcutContext(Qt::WidgetShortcut);
        return a;
    };
    mnuEditUndo = item("mnuEditUndo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuEditRedo = item("mnuEditRedo", QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    mnuTextEdit->addSeparator();
    mnuEditCut = item("mnuEditCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEditCopy = item("mnuEditCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditPaste = item("mnuEditPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuTextEdit->addSeparator();
    mnuEditSelectAll = item("mnuEditSelectAll", QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuTextEdit->addSeparator();
    mnuEditSpellCheck = item("mnuEditSpellCheck", QStringLiteral("Spell Check"), QKeySequence(Qt::Key_F7));
    mnuEditDictionary =
        item("mnuEditDictionary", QStringLiteral("&Edit Dictionary"), QKeySequence(Qt::CTRL | Qt::Key_F7));
    // The enabled states are worked out just before the menu opens, since focus, selection and
    // clipboard may have changed since the last time.
    connect(mnuTextEdit, &QMenu::aboutToShow, this, [this] { mnuEdit_Click(); });
    connect(mnuEditUndo, &QAction::triggered, this, [this] { mnuEditUndo_Click(); });
    connect(mnuEditRedo, &QAction::triggered, this, [this] { mnuEditRedo_Click(); });
    connect(mnuEditCut, &QAction::triggered, this, [this] { mnuEditCut_Click(); });
    connect(mnuEditCopy, &QAction::triggered, this, [this] { mnuEditCopy_Click(); });
    connect(mnuEditPaste, &QAction::triggered, this, [this] { mnuEditPaste_Click(); });
    connect(mnuEditSelectAll, &QAction::triggered, this, [this] { mnuEditSelectAll_Click(); });
    connect(mnuEditSpellCheck, &QAction::triggered, this, [this] { SpellCheckProject(); });
    connect(mnuEditDictionary, &QAction::triggered, this, [this] { EditDictionary(); });

    static const char* const tips[] = {"Cut", "Copy", "Paste", "Undo (Title and Desc)", "Redo (Title and Desc)",
                                       "Spell Check (Title and Desc)"};
    for (int i = 0; i < 6; ++i) {
        // The index is shared by the tips, the faces and the click connections below: 0 cut, 1
        // copy, 2 paste, 3 undo, 4 redo, 5 spelling. An entry may be null.
        NoFocButton* b = cmdEdit[i];
        if (!b)
            continue;
        b->setToolTip(QString::fromLatin1(tips[i]));
        b->setToolTipText(QString::fromLatin1(tips[i]));
        step([&] {
            const QPixmap face = EditFace(i);
            b->setIconUp(face);
            b->setIconDisabled(FadedPicture(face));
        });
        // The first five start disabled: the clipboard timer later sets cut, copy and paste, and
        // the undo stack's signal sets undo and redo.
        if (i < 5)
            b->setEnabled(false);
    }
    // The first button stands for the whole set. Cut, copy and paste go through DoEditCommand,
    // which looks at the focused control; undo and redo go straight to the shared stack, wherever
    // the focus is.
    if (cmdEdit[0]) {
        connect(cmdEdit[0], &NoFocButton::Click, this, [this] { DoEditCommand(1); });
        connect(cmdEdit[1], &NoFocButton::Click, this, [this] { DoEditCommand(2); });
        connect(cmdEdit[2], &NoFocButton::Click, this, [this] { DoEditCommand(3); });
        connect(cmdEdit[3], &NoFocButton::Click, this, [this] { mnuEditUndo_Click(); });
        connect(cmdEdit[4], &NoFocButton::Click, this, [this] { mnuEditRedo_Click(); });
        connect(cmdEdit[5], &NoFocButton::Click, this, [this] { SpellCheckProject(); });
    }
    tmrClipBoard = new QTimer(this);
    tmrClipBoard->setObjectName(QStringLiteral("tmrClipBoard"));
    // The timer is prepared here but not started. Its handler checks the button states four times
    // a second.
    tmrClipBoard->setInterval(250);
    connect(tmrClipBoard, &QTimer::timeout, this, [this] { tmrClipBoard_Timer(); });
}

void frmProjectDialog::HookTextBoxes()
{
    // An existing stack means that the boxes are already hooked; a second pass would replace the
    // stack and lose its history.
    if (!m_variant.hasEditButtons || mclsUndoStack)
        return;
    mclsUndoStack = std::make_shared<clsUndoStack>();
    mclsUndoStack->SetStackSize(225, 25);
    // The undo and redo buttons follow the stack itself and therefore need no polling by the
    // timer.
    connect(mclsUndoStack.get(), &clsUndoStack::StateChanged, this, [this](bool bCanUndo, bool bCanRedo) {
        step([&] { cmdEdit[3]->setEnabled(bCanUndo); });
        step([&] { cmdEdit[4]->setEnabled(bCanRedo); });
    });
    for (QWidget* box : std::initializer_list<QWidget*>{txtProjectTitle, txtProjectDesc}) {
        // Both boxes record on the same stack, so one history covers the title and the description
        // together.
        clsUndoTextBox* hook = clsUndoTextBox::Attach(box, mclsUndoStack.get());
        // The description lets Return (13) past the filter because it holds several lines. The
        // title has no such exception.
        if (box == txtProjectTitle)
            hook->setKeyFilter([](char32_t& key) { key = char32_t(FilterTextKey(int32_t(key))); });
        else
            hook->setKeyFilter([](char32_t& key) {
                if (key != 13)
                    key = char32_t(FilterTextKey(int32_t(key)));
            });
        connect(hook, &clsUndoTextBox::RightButtonReleased, this, [this, box](const QPoint& at) {
            // The menu commands act on the control that has the focus, so the clicked box must
            // have it before the menu opens.
            step([&] { clsUtilityTool::instance().SetFoc(box); });
            ShowEditMenu(at);
        });
    }
    // The dialog sees every key before its controls (and before the boxes' hooks).
    for (QWidget* w : findChildren<QWidget*>()) {
        // Widgets that cannot take the focus get no typed keys and are skipped, except for the
        // viewport of the description.
        if (w->focusPolicy() == Qt::NoFocus && w != txtProjectDesc->viewport())
            continue;
        // Qt calls the filter installed last before the others, so this loop has to come after the
        // hooks are attached; in the other order a hook could act on a key before the dialog had
        // judged it.
        w->removeEventFilter(this);
        w->installEventFilter(this);
    }
    ListView1->viewport()->removeEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
}

void frmProjectDialog::ShowEditMenu(const QPoint& globalPos)
{
    if (!mnuTextEdit)
        return;
    // With a hook set, the menu is handed over and not opened, so aboutToShow does not fire and
    // the states must be refreshed by a direct call.
    if (menuHook) {
        mnuEdit_Click();
        menuHook(mnuTextEdit);
        return;
    }
    mnuTextEdit->exec(globalPos);
}

QWidget* frmProjectDialog::ActiveControl() const
{
    QWidget* w = QApplication::focusWidget();
    // When the focus is in another window or nowhere, the dialog's own remembered focus widget is
    // used, so a command still finds its box.
    if (!w || w->window() != this)
        w = focusWidget();
    // The viewport inside a plain text edit can be the widget found; the callers compare with the
    // edit itself, so its parent is returned.
    if (w && w->parentWidget() && qobject_cast<QPlainTextEdit*>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

bool frmProjectDialog::IsTitleOrDescBox(const QWidget* ctl) const
{
    // Without a stack the answer is false even for these two boxes, and DoEditCommand then treats
    // them like any box with its own undo.
    return ctl && (ctl == txtProjectTitle || ctl == txtProjectDesc) && mclsUndoStack;
}

bool frmProjectDialog::EditCommandAllowed(const QWidget* ctl) const
{
    // The title and description can be edited only while the properties are shown; other controls
    // do not depend on that check box.
    if (ctl == txtProjectTitle || ctl == txtProjectDesc)
        return chkShowProperties->isChecked();
    return true;
}

void frmProjectDialog::GetUndoState(QWidget* ctl, bool bOwnUndo, bool& bCanUndo, bool& bCanRedo) const
{
    bCanUndo = bCanRedo = false;
    if (!qobject_cast<QLineEdit*>(ctl) && !qobject_cast<QPlainTextEdit*>(ctl))
        return;
    if (bOwnUndo) {
        // A box with its own undo has one answer for both directions, which fits DoEditCommand,
        // where commands 5 and 6 both lead to TextBoxUndo.
        bCanUndo = bCanRedo = TextBoxCanUndo(ctl);
    } else if (mclsUndoStack) {
        bCanUndo = mclsUndoStack->CanUndo();
        bCanRedo = mclsUndoStack->CanRedo();
    }
}

// The commands are 1 cut, 2 copy, 3 paste, 4 select all, 5 undo and 6 redo, the same numbers that
// MainDialogKey and the buttons pass. The title and description go through the menu handlers, so
// that their changes are recorded on the shared stack; other boxes are changed directly by the
// text helpers.
void frmProjectDialog::DoEditCommand(int iCommand)
{
    step([&] {
        // The control is looked up at the time of the command. A return in here leaves only the
        // step, not the method around it.
        QWidget* ctl = ActiveControl();
        if (!ctl || !EditCommandAllowed(ctl))
            return;
        const bool bOwnUndo = !IsTitleOrDescBox(ctl);
        bool bCut = false, bCopy = false, bPaste = false, bAll = false;
        GetTextBoxEditState(ctl, bCut, bCopy, bPaste, bAll);
        bool bUndo = false, bRedo = false;
        GetUndoState(ctl, bOwnUndo, bUndo, bRedo);
        if (bOwnUndo) {
            switch (iCommand) {
            case 1:
                if (bCut)
                    TextBoxCut(ctl);
                break;
            case 2:
                if (bCopy)
                    TextBoxCopy(ctl);
                break;
            case 3:
                if (bPaste)
                    TextBoxPaste(ctl);
                break;
            // Select all changes no text and needs no undo record, so both paths use the same
            // handler.
            case 4:
                if (bAll)
                    mnuEditSelectAll_Click();
                break;
            case 5:
            case 6:
                if (bUndo)
                    TextBoxUndo(ctl);
                break;
            default: break;
            }
            return;
        }
        switch (iCommand) {
        case 1:
            if (bCut)
                mnuEditCut_Click();
            break;
        case 2:
            if (bCopy)
                mnuEditCopy_Click();
            break;
        case 3:
            if (bPaste)
                mnuEditPaste_Click();
            break;
        case 4:
            if (bAll)
                mnuEditSelectAll_Click();
            break;
        case 5:
            if (bUndo)
                mnuEditUndo_Click();
            break;
        case 6:
            if (bRedo)
                mnuEditRedo_Click();
            break;
        default: break;
        }
    });
}

void frmProjectDialog::mnuEditUndo_Click()
{
    StackStep(true);
}

void frmProjectDialog::mnuEditRedo_Click()
{
    StackStep(false);
}

// Undo or redo on the stack, unless another edit is being applied.
void frmProjectDialog::StackStep(bool bUndo)
{
    // Cut, paste, undo and redo share this flag. It keeps a second edit from starting while one is
    // still changing a box, which would put the box and the recorded steps out of line.
    if (m_bEditing || !mclsUndoStack)
        return;
    m_bEditing = true;
    step([&] { bUndo ? mclsUndoStack->Undo() : mclsUndoStack->ReDo(); });
    m_bEditing = false;
}

void frmProjectDialog::mnuEditCut_Click()
{
    // Paste and the spelling run pass the same pair, a space and 1, so their steps carry the same
    // reference as those of a cut.
    CutText(ActiveControl(), QStringLiteral(" "), 1, false);
}

void frmProjectDialog::mnuEditCopy_Click()
{
    CopyText();
}

void frmProjectDialog::mnuEditPaste_Click()
{
    PasteText(ActiveControl(), QApplication::clipboard()->text(), QStringLiteral(" "), 1);
}

void frmProjectDialog::mnuEditSelectAll_Click()
{
    step([&] {
        QWidget* ctl = ActiveControl();
        if (auto* le = qobject_cast<QLineEdit*>(ctl))
            le->selectAll();
        else if (auto* pe = qobject_cast<QPlainTextEdit*>(ctl))
            pe->selectAll();
    });
}

void frmProjectDialog::CutText(QWidget* box, const QString& RefId, int32_t RefNo, bool bNoCopy)
{
    // Only a box attached to an undo hook can be cut here; for another control, or for none, the
    // hook is null and nothing happens.
    clsUndoTextBox* hook = clsUndoTextBox::Of(box);
    if (m_bEditing || !hook || !mclsUndoStack)
        return;
    m_bEditing = true;
    step([&] {
        // CopyText takes its text from the active control, not from the box argument, so the two
        // must be the same when a copy is wanted.
        if (!bNoCopy)
            CopyText();
        // Start and selected text have to be read before Apply removes them. Cutting "world" from
        // "Hello world" gives start 6, old text "world" and an empty new text.
        auto item = MakeStep(hook, hook->SelStart(), hook->SelText(), QString(), RefId, RefNo);
        item->Apply();
        // The step is added only after it was applied; if Apply throws, the stack holds no step
        // for a change that was not completed.
        mclsUndoStack->AddItem(item);
    });
    m_bEditing = false;
}

void frmProjectDialog::CopyText()
{
    step([&] {
        QWidget* ctl = ActiveControl();
        QString text;
        // A hooked box gives the selection in the form its undo steps use. For a plain text edit
        // without a hook, Qt marks line ends in the selection with a paragraph separator, which
        // other programs may not take as a new line, so it is replaced.
        if (const clsUndoTextBox* hook = clsUndoTextBox::Of(ctl))
            text = hook->SelText();
        else if (auto* le = qobject_cast<QLineEdit*>(ctl))
            text = le->selectedText();
        else if (auto* pe = qobject_cast<QPlainTextEdit*>(ctl))
            text = pe->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        // The clipboard is overwritten whatever the selection holds, so DoEditCommand tests bCopy
        // before it comes here.
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(text);
    });
}

void frmProjectDialog::PasteText(QWidget* box, const QString& text, const QString& RefId, int32_t RefNo)
{
    clsUndoTextBox* hook = clsUndoTextBox::Of(box);
    if (m_bEditing || !hook || !mclsUndoStack)
        return;
    m_bEditing = true;
    step([&] {
        QString pasted = text;
        if (auto* le = qobject_cast<QLineEdit*>(box)) {
            // One line, and no more than the box takes: the step must match the box.
            pasted.replace(QLatin1String("\r\n"), QLatin1String(" "));
            // Pairs of carriage return and line feed were replaced first, so that one line end
            // becomes one space and not two.
            pasted.replace(QLatin1Char('\n'), QLatin1Char(' '));
            pasted.replace(QLatin1Char('\r'), QLatin1Char(' '));
            // The selected text will be replaced, so its length counts as free. With a limit of
            // 50, 48 characters in the box and 5 selected, the room is 50 - 48 + 5 = 7.
            const int room = le->maxLength() - int(le->text().size()) + int(hook->SelLength());
            // The lower bound matters: with a negative length, left() would return the whole text.
            pasted = pasted.left(std::max(0, room));
        } else {
            // The edit counts a line end as one character, so a pair left in the step would make
            // its text longer than what the box holds.
            pasted.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        }
        auto item = MakeStep(hook, hook->SelStart(), hook->SelText(), pasted, RefId, RefNo);
        item->Apply();
        mclsUndoStack->AddItem(item);
    });
    m_bEditing = false;
}

void frmProjectDialog::mnuEdit_Click()
{
    step([&] {
        QWidget* ctl = ActiveControl();
        bool bCut = false, bCopy = false, bPaste = false, bAll = false;
        GetTextBoxEditState(ctl, bCut, bCopy, bPaste, bAll);
        mnuEditCut->setEnabled(bCut);
        mnuEditCopy->setEnabled(bCopy);
        mnuEditPaste->setEnabled(bPaste);
        mnuEditSelectAll->setEnabled(bAll);
        // The menu entry asks for the focus to be in the title or description; F7 and the button
        // pass false and work from any control.
        mnuEditSpellCheck->setEnabled(CanSpellCheck(ctl, true));
        mnuEditDictionary->setEnabled(DictionaryCommandAllowed());
        // Undo and redo show the state of the shared stack even when another control has the
        // focus, because their handlers act on that stack.
        mnuEditUndo->setEnabled(mclsUndoStack && mclsUndoStack->CanUndo());
        mnuEditRedo->setEnabled(mclsUndoStack && mclsUndoStack->CanRedo());
    });
}

void frmProjectDialog::tmrClipBoard_Timer()
{
    step([&] {
        // While the properties are hidden the buttons keep their last state.
        if (!chkShowProperties->isChecked() || !cmdEdit[0])
            return;
        QWidget* active = ActiveControl();
        // These three buttons serve the title and description only, so a focus elsewhere is passed
        // on as null.
        QWidget* ctl = IsTitleOrDescBox(active) ? active : nullptr;
        bool bCut = false, bCopy = false, bPaste = false, bAll = false;
        GetTextBoxEditState(ctl, bCut, bCopy, bPaste, bAll);
        const bool states[3] = {bCut, bCopy, bPaste};
        // A button is touched only when its state differs, which spares needless updates at four
        // checks a second.
        for (int i = 0; i < 3; ++i)
            if (cmdEdit[i]->isEnabled() != states[i])
                cmdEdit[i]->setEnabled(states[i]);
        // Spelling covers both boxes at once, so the real active control is passed and no focus in
        // them is required.
        const bool spell = CanSpellCheck(active, false);
        if (cmdEdit[5]->isEnabled() != spell)
            cmdEdit[5]->setEnabled(spell);
    });
}

bool frmProjectDialog::SpellFieldsReady() const
{
    // Both boxes must be open to changes, because one spelling run may rewrite the two of them.
    return chkShowProperties->isChecked() && txtProjectTitle->isEnabled() && !txtProjectTitle->isReadOnly() &&
           txtProjectDesc->isEnabled() && !txtProjectDesc->isReadOnly();
}

bool frmProjectDialog::CanSpellCheck(QWidget* ctl, bool bFocusRequired) const
{
    try {
        if (bFocusRequired && ctl != txtProjectTitle && ctl != txtProjectDesc)
            return false;
        // One box with text is enough. Spaces count as text here, although SpellCheckProject later
        // skips a box that holds nothing else.
        const bool bothEmpty = txtProjectTitle->text().isEmpty() && txtProjectDesc->toPlainText().isEmpty();
        return !bothEmpty && m_bSpellingAvail && SpellFieldsReady();
    } catch (...) {
        // An exception counts as a no, so that the timer and the menu, which call this often, only
        // see a disabled command.
        return false;
    }
}

bool frmProjectDialog::DictionaryCommandAllowed() const
{
    try {
        const auto file = ProgramDictionaryFile();
        // The null test has to stand before the load test. The option to use the custom dictionary
        // must be on as well.
        return SpellFieldsReady() && file && !file->ErrorOnLoad() && clsOptions::instance().SpellUseCustDict();
    } catch (...) {
        return false;
    }
}

void frmProjectDialog::AddSpellingUndoStep(QWidget* box, const QString& sNewWord, const QString& sOldWord,
                                           int32_t lSelStart, const QString& RefId, int32_t RefNo)
{
    step([&] {
        clsUndoTextBox* hook = clsUndoTextBox::Of(box);
        if (!hook || !mclsUndoStack)
            return;
        // The step is recorded without being applied: the checker works on a copy of the text, and
        // SpellCheckProject puts the finished text into the box. Applying it here too would make
        // the change twice.
        mclsUndoStack->AddItem(MakeStep(hook, lSelStart, sOldWord, sNewWord, RefId, RefNo));
    });
}

void frmProjectDialog::SpellCheckProject()
{
    // The checker can show a dialog of its own, and a second request may arrive while it is open;
    // the flag turns that one away.
    if (!m_bSpellingAvail || m_bSpellRunning)
        return;
    m_bSpellRunning = true;
    Ui().SetMousePointer(vbHourglass);
    auto report = [](const std::exception& e) {
        Ui().MsgBox(QStringLiteral("Error: Could not complete spell check.\r\n\r\n") + dialogsteps::ErrorText(e, false) +
                        QStringLiteral("- (") + QString::number(dialogsteps::ErrorNumber(e)) + QLatin1Char(')'),
                    vbExclamation, QStringLiteral("Spell Check"));
    };
    // Focus and caret are noted before the run, since the checker's dialog and the replaced text
    // can move both.
    QWidget* active = ActiveControl();
    const int32_t caret = CaretOf(active);
    bool bIgnoreCaps = false, bAddresses = false;
    int32_t lNumbers = 0;
    std::unique_ptr<clsSpell> spell;
    int corrections[2] = {0, 0};
    // If the options cannot be read, the error is reported and the check goes on with the values
    // set above, or with those read before the failure.
    try {
        const clsOptions& o = clsOptions::instance();
        bIgnoreCaps = o.SpellIgnoreAllCaps();
        lNumbers = o.SpellWordsWithNumbers();
        bAddresses = o.SpellIgnoreInternetAndFileAddresses();
    } catch (const std::exception& e) {
        report(e);
    }
    try {
        // If the construction fails, the pointer stays null and the loop over the boxes does not
        // run.
        spell = std::make_unique<clsSpell>();
        // The wait pointer gives way to the normal one while the checker's dialog is open, and
        // returns once it has closed.
        spell->BeforeShowDialog.connect([] { Ui().SetMousePointer(vbDefault); });
        spell->AfterShowDialog.connect([] { Ui().SetMousePointer(vbHourglass); });
        spell->SpellingChanged.connect([this, &corrections](const QString& sNew, const QString& sOld, int32_t lStart,
                                                            int32_t lBoxNo, const QString& RefId, int32_t RefNo) {
            // The box number is the loop index handed to SpellCheck below: 0 for the title, 1 for
            // the description. The counters are captured by reference, so the checker must not
            // outlive this call.
            ++corrections[lBoxNo != 0 ? 1 : 0];
            AddSpellingUndoStep(lBoxNo != 0 ? static_cast<QWidget*>(txtProjectDesc) : txtProjectTitle, sNew, sOld,
                                lStart, RefId, RefNo);
        });
        const auto file = ProgramDictionaryFile();
        spell->setCustDictAvail(file && file->Available());
        spell->InitClass();
    } catch (const std::exception& e) {
        report(e);
    }
    QWidget* boxes[2] = {txtProjectTitle, txtProjectDesc};
    for (int i = 0; i < 2 && spell; ++i) {
        const QString text = BoxText(boxes[i]);
        // A box that is empty or holds only white space is skipped, and the run goes on with the
        // next one.
        if (text.trimmed().isEmpty())
            continue;
        QString sNewText;
        try {
            // The box is rewritten only when the checker returns true. Its corrections have been
            // recorded as steps by then, through the SpellingChanged handler.
            if (spell->SpellCheck(text, sNewText, this, bIgnoreCaps, lNumbers, bAddresses, true, i,
                                  QStringLiteral(" "), 1))
                SetBoxText(boxes[i], sNewText);
        } catch (const std::exception& e) {
            // The corrections made before the failure are recorded as steps: the box
            // takes them too, so that the box and its steps agree.
            if (corrections[i] > 0)
                step([&] { SetBoxText(boxes[i], sNewText); });
            report(e);
        }
    }
    // The checker is released while the counters its handler refers to still exist.
    step([&] { spell.reset(); });
    m_bSpellRunning = false;
    Ui().SetMousePointer(vbDefault);
    if (active) {
        // The focus goes back first and the caret after it, so that taking the focus cannot
        // disturb the position. The caret may land on another letter if corrections changed the
        // length of the text before it.
        step([&] { clsUtilityTool::instance().SetFoc(active); });
        step([&] { SetCaret(active, caret); });
    }
}

void frmProjectDialog::EditDictionary()
{
    try {
        const auto file = ProgramDictionaryFile();
        // A missing dictionary and one that failed to load end with the same message, before the
        // editor is built.
        if (!file || file->ErrorOnLoad()) {
            Ui().MsgBox(QStringLiteral("The Custom Dictionary is not Avaliable.\r\n\r\nClick the Test button for more "
                                       "information."),
                        vbExclamation, QStringLiteral("Edit Dictionary"));
            return;
        }
        frmDictionaryEdit editor;
        editor.setFilePath(file->FilePath());
        bool bSaved = false;
        editor.ShowForm(this, bSaved);
        // The shared dictionary object takes the edited words only if the editor reports a save;
        // after a cancel it stays as it was.
        if (bSaved)
            file->setDictionary(editor.Dictionary());
        Ui().DoEvents();
    } catch (const std::exception& e) {
        Ui().MsgBox(dialogsteps::ErrorText(e, false) + QStringLiteral(" (") +
                        QString::number(dialogsteps::ErrorNumber(e)) + QLatin1Char(')'),
                    vbOKOnly, m_variant.ownAppTitle());
    }
}

// The dialog's own key handling (it sees each key before the control that has the
// focus): the Ctrl commands, F7 and Ctrl+F7, and the typing filters of the boxes.
bool frmProjectDialog::MainDialogKey(QObject* o, QKeyEvent* ke)
{
    // The result true means that the key is used up and the control does not see it; false passes
    // it on. A key may arrive at the viewport of a plain text edit, so it is traced to the edit
    // before the comparisons below.
    QWidget* box = qobject_cast<QWidget*>(o);
    if (box && box->parentWidget() && qobject_cast<QPlainTextEdit*>(box->parentWidget()))
        box = box->parentWidget();
    const int key = ke->key();
    const bool ctrl = ke->modifiers() & Qt::ControlModifier;
    // Qt asks with this event before it triggers a shortcut. Accepting it makes Qt send the key as
    // an ordinary key press, which then reaches the commands further down.
    if (ke->type() == QEvent::ShortcutOverride) {
        if ((ctrl && (key == Qt::Key_Z || key == Qt::Key_Y || key == Qt::Key_X || key == Qt::Key_C ||
                      key == Qt::Key_V || key == Qt::Key_A)) ||
            key == Qt::Key_F7) {
            ke->accept();
            return true;
        }
        return false;
    }
    // F7 is used up even when neither command is allowed at the moment, so the control does not
    // get it.
    if (key == Qt::Key_F7) {
        if (ctrl) {
            if (DictionaryCommandAllowed())
                EditDictionary();
        } else if (CanSpellCheck(ActiveControl(), false)) {
            SpellCheckProject();
        }
        return true;
    }
    // A known command is used up even if DoEditCommand finds nothing to do. If Ctrl+V went on to
    // the title box, Qt's own paste would change the text without passing through PasteText and
    // its recorded step. Other Ctrl keys are left to the control.
    if (ctrl) {
        int command = 0;
        switch (key) {
        case Qt::Key_Z: command = 5; break;
        case Qt::Key_Y: command = 6; break;
        case Qt::Key_X: command = 1; break;
        case Qt::Key_C: command = 2; break;
        case Qt::Key_V: command = 3; break;
        case Qt::Key_A: command = 4; break;
        default: break;
        }
        if (command == 0)
            return false;
        DoEditCommand(command);
        return true;
    }
    // Typed characters; keys that type nothing are left to the control.
    const int32_t code = dialogsteps::TypedCode(ke->text());
    if (code == 0)
        return false;
    // The title has a single line, so Return and line feed are refused with a beep; in the
    // description they pass to the control.
    if (box == txtProjectTitle && (code == 13 || code == 10)) {
        Ui().Beep();
        return true;
    }
    // Control codes such as Tab and Escape go to the control unfiltered. Backspace (8) is the
    // exception and runs through the filters below.
    if (code < 32 && code != 8)
        return false;
    if (box == txtProjectName || box == txtAppendText) {
        // A project's name is also the name of its folder and file, on every system
        // the project goes to: the characters those names cannot hold are dropped.
        static const QString kNotInNames = QStringLiteral("\"*/:<>?\\|");
        // A code above 0xFFFF does not fit into one QChar, and the size test stops it from being
        // cut down to some other character. A typed "?" is found in the list, so it beeps and is
        // dropped.
        bool dropped = code <= 0xFFFF && kNotInNames.contains(QChar(char16_t(code)));
        if (dropped)
            Ui().Beep();
        else if (code <= 0x7FFF) {
            // The name filter takes a 16-bit signed number, so only codes up to 0x7FFF are put to
            // it; a result of 0 drops the key.
            int16_t k = int16_t(code);
            dropped = clsFileTool::instance().FileNameFilter(k, false) == 0;
        }
        if (box == txtAppendText)
            m_bOptionsChanged = true;
        return dropped;
    }
    if (box == txtPreparedBy) {
        // The hyphen is accepted before the letter and digit filter is asked.
        if (code == '-')
            return false;
        // Codes that do not fit the 16-bit filter are judged by FilterTextKey, which takes the
        // full number; 0 means drop in both.
        if (code > 0x7FFF)
            return FilterTextKey(code) == 0;
        int16_t k = int16_t(code);
        return clsUtilityTool::instance().AlphaNumFilter(k) == 0;
    }
    // Keys for other boxes pass here. Those of the title and description still meet the key
    // filters set in HookTextBoxes.
    return false;
}
