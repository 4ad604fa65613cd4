/*
 * Edits a project's title, description, dates and author in a modal dialog. ShowForm runs
 * LoadForm, which copies the project into the controls, then exec(); ApplyChanges copies the
 * controls back, and closeEvent decides whether unapplied changes are asked about before Unload
 * releases the hooks. The three text boxes share one undo stack, so typing hooks, cut, paste and
 * spelling corrections form a single history across them. Toolbar buttons, menu items and keys all
 * end in the same Edit methods, which act on whichever box has the focus. The project must be set
 * before ShowForm, or loading fails with a message.
 */
#include "app/projectforms/frmEditProject.h"

#include "app/project/clsOptions.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modTextHelpers.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/frmDictionaryEdit.h"
#include "app/spelling/modSpellingTools.h"
#include "app/textundo/clsUndoTextBox.h"
#include "app/textundo/modSubClass.h"
#include "controls/misc/NoFocButton.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsProject.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/clsUtilityTool.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The project keeps line breaks in the description as CR LF, while the edit box uses a bare LF;
// LoadForm and ApplyChanges convert between them.
const QString kCrLf = QStringLiteral("\r\n");
// This and kRefNo tag the undo items made by ReplaceSelection and are also handed to the speller.
const QString kRefId = QStringLiteral(" ");
constexpr int32_t kRefNo = 1;

// The icon buttons' pictures, drawn here.
QPixmap DrawIcon(int kind, bool enabled)
{
    // The kind numbers are those passed by the icon calls in BuildForm, 0 to 5; a number outside 0
    // to 4 draws the spell check picture.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = enabled ? QColor(30, 60, 140) : QColor(150, 150, 150);
    p.setPen(QPen(ink, 1.6));
    switch (kind) {
    case 0:   // undo: an arrow bending back to the left
    case 1: { // redo: the same, mirrored
        if (kind == 1) {
            // Together these turn x into 16 - x, so the arrow tip at x = 2 lands at x = 14.
            p.translate(16, 0);
            p.scale(-1, 1);
        }
        QPainterPath path;
        path.moveTo(13, 12);
        path.cubicTo(13, 5, 7, 4, 4, 7);
        p.drawPath(path);
        // Set only after the curve is drawn, since drawPath would fill the curve with the brush
        // too.
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(6, 9), QPointF(1.5, 9.5)}));
        break;
    }
    case 2: // cut: two blades crossing
        p.drawLine(QPointF(4, 2), QPointF(11, 11));
        p.drawLine(QPointF(12, 2), QPointF(5, 11));
        p.drawEllipse(QPointF(4, 13), 2, 2);
        p.drawEllipse(QPointF(12, 13), 2, 2);
        break;
    case 3: // copy: two sheets
        p.drawRect(QRectF(2, 2, 8, 9));
        // The white fill hides the part of the first sheet that lies behind the second.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 5, 8, 9));
        break;
    case 4: // paste: a board with a sheet
        p.drawRect(QRectF(2, 3, 10, 12));
        p.drawRect(QRectF(5, 1, 4, 3));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 7, 7, 8));
        break;
    default: { // spell check: "abc" and a tick
        QFont f = p.font();
        f.setPixelSize(7);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 16, 8), Qt::AlignCenter, QStringLiteral("abc"));
        p.setPen(QPen(enabled ? QColor(20, 140, 40) : ink, 2));
        p.drawPolyline(QPolygonF({QPointF(3, 11), QPointF(7, 15), QPointF(14, 8)}));
        break;
    }
    }
    return pm;
}

// Gives the empty string for a null pointer or a widget that is neither kind of text box. Breaks
// in the description come back as LF.
QString BoxText(const QWidget* box)
{
    if (auto* l = qobject_cast<const QLineEdit*>(box))
        return l->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(box))
        return p->toPlainText();
    return QString();
}

void SetBoxText(QWidget* box, const QString& s)
{
    if (auto* l = qobject_cast<QLineEdit*>(box))
        l->setText(s);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box))
        p->setPlainText(s);
}

// Lets callers treat both kinds of exception alike: a NumberedError brings its own number, and
// other exceptions report 0 with their what() text.
QString Describe(const std::exception& e, int32_t& lNumber)
{
    if (const auto* ne = dynamic_cast<const NumberedError*>(&e)) {
        lNumber = ne->Number();
        return ne->Description();
    }
    lNumber = 0;
    return QString::fromUtf8(e.what());
}

// A project without a valid date shows today, because a QDateEdit cannot show an empty date.
QDate DateOf(const QDateTime& dt)
{
    return dt.isValid() ? dt.date() : QDate::currentDate();
}
} // namespace

// The speller and the dictionary editor are held as callables, and SpellCheckFields and
// EditDictionary go through these rather than naming the classes. The editor's dialog lives only
// for the call; dictionary is replaced only after a save, and the shared pointer keeps the words
// alive once the dialog is gone.
frmEditProject::frmEditProject(QWidget* parent) : QDialog(parent)
{
    BuildForm();
    m_makeSpeller = [] { return CreateSpellCheck(); };
    m_editDictionary = [](QWidget* owner, const QString& sFilePath, std::shared_ptr<clsDictionary>& dictionary) {
        frmDictionaryEdit dlg(owner);
        dlg.setFilePath(sFilePath);
        bool bResult = false;
        const bool saved = dlg.ShowForm(owner, bResult);
        if (saved)
            dictionary = dlg.Dictionary();
        return saved;
    };
}

// Covers a dialog destroyed without a close event; after a normal close Unload has already run and
// returns at once.
frmEditProject::~frmEditProject()
{
    Unload();
}

// Creates and wires the controls but reads nothing from a project; that is LoadForm's work. The
// change signals are connected here already, so filling the boxes later marks the data as changed
// until LoadForm resets it.
void frmEditProject::BuildForm()
{
    setWindowTitle(QStringLiteral("Project Properties"));
    setObjectName(QStringLiteral("frmEditProject"));
    auto* grid = new QGridLayout(this);
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    txtPreparedBy = new QLineEdit(this);
    txtPreparedBy->setObjectName(QStringLiteral("txtPreparedBy"));
    dtpDatePrepared = new QDateEdit(this);
    dtpDatePrepared->setObjectName(QStringLiteral("dtpDatePrepared"));
    txtProjectTitle = new QLineEdit(this);
    txtProjectTitle->setObjectName(QStringLiteral("txtProjectTitle"));
    chkUseProjectName = new QCheckBox(QStringLiteral("Use Project Name"), this);
    chkUseProjectName->setObjectName(QStringLiteral("chkUseProjectName"));
    txtProjectDesc = new QPlainTextEdit(this);
    txtProjectDesc->setObjectName(QStringLiteral("txtProjectDesc"));
    txtProjectDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dtpProjectDate = new QDateEdit(this);
    dtpProjectDate->setObjectName(QStringLiteral("dtpProjectDate"));
    // A QDateEdit keeps its value inside these limits, so an earlier or later project date is
    // shown as the nearest limit.
    for (QDateEdit* d : {dtpDatePrepared, dtpProjectDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        d->setMinimumDate(QDate(1601, 1, 1));
        d->setMaximumDate(QDate(9999, 12, 31));
    }
    grid->addWidget(label("Prepared By:"), 0, 0);
    grid->addWidget(txtPreparedBy, 0, 1, 1, 2);
    grid->addWidget(label("Date Prepared:"), 0, 3);
    grid->addWidget(dtpDatePrepared, 0, 4);
    grid->addWidget(label("Project Title:"), 1, 0);
    grid->addWidget(txtProjectTitle, 1, 1, 1, 3);
    grid->addWidget(chkUseProjectName, 1, 4);
    grid->addWidget(label("Project Descriptions:"), 2, 0);
    grid->addWidget(txtProjectDesc, 3, 0, 1, 5);
    grid->addWidget(label("Project Date:"), 4, 3);
    grid->addWidget(dtpProjectDate, 4, 4);

    auto* tools = new QHBoxLayout();
    // Takes the pointer by reference, so that one call both creates the button and stores it in
    // its member.
    auto icon = [this, tools](NoFocButton*& b, const char* name, const char* tip, int kind) {
        b = new NoFocButton(this);
        b->setObjectName(QString::fromUtf8(name));
        b->setToolTipText(QString::fromUtf8(tip));
        b->setIconUp(DrawIcon(kind, true));
        b->setIconDn(DrawIcon(kind, true));
        b->setIconDisabled(DrawIcon(kind, false));
        b->setFixedSize(24, 24);
        tools->addWidget(b);
    };
    icon(cmdUndoText, "cmdUndoText", "Undo (Title and Desc)", 0);
    icon(cmdRedoText, "cmdRedoText", "Redo (Title and Desc)", 1);
    icon(cmdCutText, "cmdCutText", "Cut", 2);
    icon(cmdCopyText, "cmdCopyText", "Copy", 3);
    icon(cmdPasteText, "cmdPasteText", "Paste", 4);
    icon(cmdSpellCheck, "cmdSpellCheck", "Spell Check (Title and Desc)", 5);
    // They start greyed out: the undo stack's StateChanged signal enables the first two, and the
    // clipboard timer the other three.
    for (NoFocButton* b : {cmdUndoText, cmdRedoText, cmdCutText, cmdCopyText, cmdPasteText})
        b->setEnabled(false);
    tools->addStretch(1);
    grid->addLayout(tools, 4, 0, 1, 3);

    auto* buttons = new QHBoxLayout();
    tglOptions = new ToggleButton(this);
    tglOptions->setObjectName(QStringLiteral("tglOptions"));
    tglOptions->setCaption(QStringLiteral("Options"));
    tglOptions->setMinimumSize(70, 24);
    auto button = [this, buttons](const char* text, const char* name, const char* tip) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromUtf8(name));
        if (*tip)
            b->setToolTip(QString::fromUtf8(tip));
        // Keeps a push button from acting as the default button when Enter is pressed in the
        // dialog.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    buttons->addWidget(tglOptions);
    buttons->addStretch(1);
    cmdOk = button("Ok", "cmdOk", "Apply Changes and Close Dialog");
    cmdApply = button("Apply", "cmdApply", "Apply Changes");
    cmdCancel = button("Cancel", "cmdCancel", "Cancel Changes");
    cmdHelp = button("Help", "cmdHelp", "");
    grid->addLayout(buttons, 5, 0, 1, 5);

    mnuOptions = new QMenu(QStringLiteral("options"), this);
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuOptionsUseProjectNameByDefault = mnuOptions->addAction(QStringLiteral("Use Project Name for Title by Default"));
    mnuOptionsUseProjectNameByDefault->setObjectName(QStringLiteral("mnuOptionsUseProjectNameByDefault"));
    mnuOptionsUseProjectNameByDefault->setCheckable(true);

    mnuEdit = new QMenu(QStringLiteral("&Edit"), this);
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    auto item = [this](const char* text, const char* name, QKeySequence keys) {
        QAction* a = mnuEdit->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromUtf8(name));
        // Shown in the menu; the dialog's own key handling acts on it.
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        return a;
    };
    mnuEditUndo = item("&Undo", "mnuEditUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuEditRedo = item("&Redo", "mnuEditRedo", QKeySequence(Qt::CTRL | Qt::Key_Y));
    mnuEdit->addSeparator();
    mnuEditCut = item("Cu&t", "mnuEditCut", QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEditCopy = item("&Copy", "mnuEditCopy", QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditPaste = item("&Paste", "mnuEditPaste", QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuEdit->addSeparator();
    mnuEditSelectAll = item("Select &All", "mnuEditSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuEdit->addSeparator();
    mnuEditSpellCheck = item("&Spell Check", "mnuEditSpellCheck", QKeySequence(Qt::Key_F7));
    mnuEditDictionary = item("&Edit Dictionary", "mnuEditDictionary", QKeySequence(Qt::CTRL | Qt::Key_F7));

    // The items' enabled states are worked out afresh each time the menu opens, from the focused
    // box at that moment.
    connect(mnuEdit, &QMenu::aboutToShow, this, &frmEditProject::UpdateEditMenu);
    connect(mnuEditUndo, &QAction::triggered, this, &frmEditProject::EditUndo);
    connect(mnuEditRedo, &QAction::triggered, this, &frmEditProject::EditRedo);
    connect(mnuEditCut, &QAction::triggered, this, &frmEditProject::EditCut);
    connect(mnuEditCopy, &QAction::triggered, this, &frmEditProject::EditCopy);
    connect(mnuEditPaste, &QAction::triggered, this, &frmEditProject::EditPaste);
    connect(mnuEditSelectAll, &QAction::triggered, this, &frmEditProject::EditSelectAll);
    connect(mnuEditSpellCheck, &QAction::triggered, this, &frmEditProject::SpellCheckFields);
    connect(mnuEditDictionary, &QAction::triggered, this, &frmEditProject::EditDictionary);

    // The dialog closes only if ApplyChanges succeeded. mbCancel is cleared before close(), and
    // mbClosingOwn tells closeEvent to leave it so; otherwise closeEvent would take this for the
    // window's own close button and report a cancel.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        try {
            if (ApplyChanges()) {
                mbCancel = false;
                mbClosingOwn = true;
                close();
                mbClosingOwn = false;
            }
        } catch (const std::exception& e) {
            Ui().MsgBox(QString::fromUtf8(e.what()), vbExclamation, QString());
        }
    });
    // The result is not needed here: the dialog stays open either way, and ApplyChanges shows its
    // own message when writing fails.
    connect(cmdApply, &QPushButton::clicked, this, [this] {
        try {
            ApplyChanges();
        } catch (const std::exception&) {}
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdHelp, &QPushButton::clicked, this, [] {
        try {
            ShowHelpTopic(0, GetHelpFilePath(), kHelpTopic);
        } catch (const std::exception&) {}
    });
    connect(tglOptions, &ToggleButton::Click, this, [this] {
        // Opens the menu below the button with their right edges in line. With the button's right
        // edge at x = 370 and a menu 200 wide, the menu starts at x = 170.
        mnuOptions->exec(tglOptions->mapToGlobal(QPoint(tglOptions->width(), tglOptions->height())) -
                         QPoint(mnuOptions->sizeHint().width(), 0));
        // exec() returns only when the menu has closed, so the toggle stays down as long as the
        // menu is open.
        tglOptions->setValue(false);
    });

    // Drops the four mouse arguments. The button is also the connection's context, so the
    // connection ends with it.
    const auto up = [](NoFocButton* b, std::function<void()> f) {
        QObject::connect(b, &NoFocButton::MouseUp, b, [f = std::move(f)](int16_t, int16_t, float, float) { f(); });
    };
    up(cmdUndoText, [this] { EditUndo(); });
    up(cmdRedoText, [this] { EditRedo(); });
    // The state is asked again at the click, because the button's look may be up to one timer
    // interval old.
    const auto editState = [this](int which) {
        bool cut = false, copy = false, paste = false, all = false;
        GetTextBoxEditState(ActiveTextBox(), cut, copy, paste, all);
        return which == 0 ? cut : (which == 1 ? copy : paste);
    };
    up(cmdCutText, [this, editState] {
        if (editState(0))
            EditCut();
    });
    up(cmdCopyText, [this, editState] {
        if (editState(1))
            EditCopy();
    });
    up(cmdPasteText, [this, editState] {
        if (editState(2))
            EditPaste();
    });
    up(cmdSpellCheck, [this] { SpellCheckFields(); });

    // Changes.
    connect(txtPreparedBy, &QLineEdit::textChanged, this, [this] { setDataChanged(true); });
    connect(txtProjectDesc, &QPlainTextEdit::textChanged, this, [this] { setDataChanged(true); });
    connect(dtpDatePrepared, &QDateEdit::dateChanged, this, [this] { setDataChanged(true); });
    connect(dtpProjectDate, &QDateEdit::dateChanged, this, [this] { setDataChanged(true); });
    // The box holds the user's own title only while the check box is clear. When it is ticked the
    // box shows the project name, which must not overwrite the kept title.
    connect(txtProjectTitle, &QLineEdit::textChanged, this, [this](const QString& s) {
        if (!chkUseProjectName->isChecked())
            msKeptTitle = s;
        setDataChanged(true);
    });
    connect(chkUseProjectName, &QCheckBox::toggled, this, [this] { chkUseProjectName_Click(); });

    // There is no single signal for focus, selection and clipboard together, so the buttons are
    // refreshed by polling four times a second. LoadForm starts the timer once the boxes are
    // filled.
    tmrClipBoard.setInterval(250);
    connect(&tmrClipBoard, &QTimer::timeout, this, &frmEditProject::tmrClipBoard_Timer);
    setFixedSize(sizeHint().expandedTo(QSize(560, 330)));
}

// Keeps the flag and the Apply button in step; closeEvent reads the same flag to decide whether to
// ask about unapplied changes.
void frmEditProject::setDataChanged(bool b)
{
    mbDataChanged = b;
    cmdApply->setEnabled(b);
}

// Lets no standard exception out: a failure is kept in mlLoadError and msLoadError, and ShowForm
// raises it again. The order matters in two places: the hooks must exist before key filters are
// set on them, and the change flag is reset only after the last field is filled.
void frmEditProject::LoadForm()
{
    Ui().SetMousePointer(vbHourglass);
    mbLoading = true;
    try {
        setProperty("HelpContextID", kHelpTopic);
        SubclassProjectTitleBox(txtProjectTitle);
        SubclassProjectDescBox(txtProjectDesc);
        SubclassPreparedByBox(txtPreparedBy);
        // The dialog is the parent and so deletes the stack.
        mclsUndoStack = new clsUndoStack(this);
        mclsUndoStack->SetStackSize(225, 25);
        connect(mclsUndoStack, &clsUndoStack::StateChanged, this, [this](bool bCanUndo, bool bCanRedo) {
            cmdUndoText->setEnabled(bCanUndo);
            cmdRedoText->setEnabled(bCanRedo);
        });
        // All three boxes are attached to the same stack, so Undo steps back through edits in the
        // order they were made, whichever box they were in. The event filters further down must be
        // installed after this, since Qt runs the filter installed last first.
        for (QWidget* box : std::initializer_list<QWidget*>{txtPreparedBy, txtProjectTitle, txtProjectDesc}) {
            clsUndoTextBox* hook = clsUndoTextBox::Attach(box, mclsUndoStack);
            connect(hook, &clsUndoTextBox::RightButtonReleased, this, [this, box](const QPoint& at) {
                // The menu's commands act on the focused box, so a right click has to move the
                // focus there before the menu appears.
                clsUtilityTool::instance().SetFoc(box);
                m_lastBox = box;
                mnuEdit->popup(at);
            });
        }
        // Lets a hyphen and Enter (13) through and sends the rest to AlphaNumFilter, which takes
        // 16 bits; a character above U+FFFF, such as U+1F600, becomes 0 and is refused. Going back
        // through uint16_t stops a negative int16_t from widening into a huge code.
        clsUndoTextBox::Of(txtPreparedBy)->setKeyFilter([](char32_t& c) {
            if (c != U'-' && c != 13)
                c = c <= 0xFFFF ? char32_t(uint16_t(clsUtilityTool::instance().AlphaNumFilter(int16_t(c)))) : 0;
        });
        // Selected text is not counted, since the typed character replaces it: with 75 characters
        // and 5 selected the count is 70, and the key is accepted. Backspace (8) passes even when
        // the title is full.
        clsUndoTextBox::Of(txtProjectTitle)->setKeyFilter([this](char32_t& c) {
            c = char32_t(FilterTextKey(int32_t(c)));
            // At most 75 characters: a character that would not fit is refused.
            if (c != 0 && c != 8 && txtProjectTitle->text().size() - txtProjectTitle->selectedText().size() >= 75) {
                Ui().Beep();
                c = 0;
            }
        });
        // Enter skips the filter here, because the description may have several lines.
        clsUndoTextBox::Of(txtProjectDesc)->setKeyFilter([](char32_t& c) {
            if (c != 13)
                c = char32_t(FilterTextKey(int32_t(c)));
        });
        // The dialog sees the keys before the focused control, its boxes' hooks included.
        for (QWidget* w : findChildren<QWidget*>())
            w->installEventFilter(this);
        txtPreparedBy->installEventFilter(this);
        // The option is stored as the text True or False; a missing entry counts as False. Unload
        // writes it back.
        mnuOptionsUseProjectNameByDefault->setChecked(
            platform::GetSetting(clsOptions::AppTitle(), QStringLiteral("MiscOptions"),
                                 QStringLiteral("UseProjectNameByDefault"), QStringLiteral("False"))
                .compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0);
        cmdSpellCheck->setEnabled(mbSpellingAvail);
        // The key filter sees typed characters only; this limit also cuts text set by the program.
        txtProjectTitle->setMaxLength(75);
        if (!m_project)
            RaiseError(91, QStringLiteral("frmEditProject"), QStringLiteral("No project to edit."));
        msKeptTitle = m_project->ProjectTitle();
        SetCheckValue(chkUseProjectName, m_project->UseProjectName());
        // Called directly as well, because toggled is not sent when the project's value equals the
        // state the box already had.
        chkUseProjectName_Click();
        txtPreparedBy->setText(m_project->PreparedBy());
        dtpDatePrepared->setDate(DateOf(m_project->DatePrepared()));
        txtProjectTitle->setText(m_project->ProjectTitleDisplay());
        // Set a second time because filling the title box fires textChanged, which may have
        // replaced the kept title with the displayed one, cut to 75 characters.
        msKeptTitle = m_project->ProjectTitle();
        // The replacement works on a copy, so the project's own text keeps its CR LF breaks.
        txtProjectDesc->setPlainText(QString(m_project->ProjectDesc()).replace(kCrLf, QStringLiteral("\n")));
        dtpProjectDate->setDate(DateOf(m_project->ProjectDate()));
        tmrClipBoard.start();
        Ui().SetMousePointer(vbDefault);
        // Must follow the setters above, each of which can mark the data as changed.
        setDataChanged(false);
        QApplication::processEvents();
    } catch (const std::exception& e) {
        // ShowForm takes 0 to mean success, so an exception without a number is given 5.
        msLoadError = Describe(e, mlLoadError);
        if (mlLoadError == 0)
            mlLoadError = 5;
        Ui().SetMousePointer(vbDefault);
    }
    mbLoading = false;
}

// Reports true only when the dialog was closed with Ok; Apply followed by Cancel gives false. An
// error while loading or running is shown as text and number, and the dialog is then unloaded
// here, since no close event may have done it.
void frmEditProject::ShowForm(QWidget* owner, bool& bResult)
{
    bResult = false;
    try {
        // The flags are passed along because setParent without them would turn the dialog into a
        // child widget drawn inside the owner.
        if (owner && owner != parentWidget())
            setParent(owner, windowFlags());
        LoadForm();
        if (mlLoadError != 0)
            RaiseError(mlLoadError, QStringLiteral("frmEditProject"), msLoadError);
        exec();
        bResult = !mbCancel;
    } catch (const std::exception& e) {
        mbCancel = true;
        bResult = false;
        int32_t n = 0;
        const QString d = Describe(e, n);
        Ui().MsgBox(d + QStringLiteral(" - (") + QString::number(n) + QStringLiteral(")"), vbExclamation, QString());
        Unload();
    }
}

// Swaps what the title box shows and locks it while ticked. With the kept title "Bridge" and the
// project name "Job7", ticking shows "Job7" and clearing brings "Bridge" back, because the
// textChanged handler leaves msKeptTitle alone while the box is ticked. The toggle can also come
// before a project is set, hence the null test.
void frmEditProject::chkUseProjectName_Click()
{
    if (!m_project)
        return;
    const bool ticked = chkUseProjectName->isChecked();
    txtProjectTitle->setText(ticked ? m_project->ProjectName() : msKeptTitle);
    EnableControl(txtProjectTitle, !ticked);
}

// Trims the three boxes in place, then requires only Prepared By to be filled. A box is rewritten
// only if trimming changes it, as setting the text moves the caret and marks the data as changed.
// ValidateRequired returns true for a refused field, so its answer is negated.
bool frmEditProject::ValidateFields()
{
    for (QWidget* box : std::initializer_list<QWidget*>{txtPreparedBy, txtProjectTitle, txtProjectDesc}) {
        const QString text = BoxText(box);
        if (text.trimmed() != text)
            SetBoxText(box, text.trimmed());
    }
    return !ValidateRequired(txtPreparedBy, QStringLiteral("PreparedBy"), windowTitle(), nullptr, 0, vbOKOnly);
}

// Returns false, with the dialog left open, when a field is refused or a step throws. Nothing is
// rolled back: setters that ran before an exception keep their effect, and the change flag stays
// set so the user can apply again.
bool frmEditProject::ApplyChanges()
{
    try {
        if (!ValidateFields())
            return false;
        // Whatever is written from here on is in the project, even if a later step fails.
        if (mbDataChanged)
            mbProjectIsDirty = true;
        m_project->setPreparedBy(txtPreparedBy->text());
        // The dialog edits dates only, so the time of day is stored as midnight.
        m_project->setDatePrepared(QDateTime(dtpDatePrepared->date(), QTime(0, 0)));
        // Taken from the kept title and not the box, which shows the project name while the check
        // box is ticked. ValidateFields trimmed only the box, so this is trimmed separately.
        m_project->setProjectTitle(msKeptTitle.trimmed());
        m_project->setProjectDesc(txtProjectDesc->toPlainText().replace(QStringLiteral("\n"), kCrLf));
        m_project->setProjectDate(QDateTime(dtpProjectDate->date(), QTime(0, 0)));
        m_project->setUseProjectName(GetCheckValue(chkUseProjectName));
        platform::SaveSetting(clsOptions::AppTitle(), QStringLiteral("ProjectDialog"), QStringLiteral("MRUPreparedBy"),
                              m_project->PreparedBy());
        setDataChanged(false);
        return true;
    } catch (const std::exception& e) {
        int32_t n = 0;
        Ui().MsgBox(Describe(e, n), vbExclamation, QString());
        return false;
    }
}

// Reached from the Cancel button and from Escape, which QDialog turns into reject(). It goes
// through close() so that closeEvent can ask about unapplied changes and may keep the dialog open.
void frmEditProject::reject()
{
    mbCancel = true;
    mbClosingOwn = true;
    close();
    mbClosingOwn = false;
}

// The one way out for Ok, Cancel, Escape and the window's close button. QDialog's own handler is
// not called, since it would lead back into reject(), which itself calls close().
void frmEditProject::closeEvent(QCloseEvent* e)
{
    if (!mbClosingOwn)
        mbCancel = true;
    // Nothing is asked after Ok or when loading failed. No is the preselected answer and closes
    // without writing; Cancel, or a Yes whose changes are refused, keeps the dialog open.
    if (mlLoadError == 0 && mbCancel && mbDataChanged) {
        const int32_t answer =
            Ui().MsgBox(QStringLiteral("Do you want to Apply changes?"),
                        vbYesNoCancel + vbExclamation + vbDefaultButton2, QStringLiteral("Unapplied Changes"));
        if (answer == vbCancel || (answer == vbYes && !ApplyChanges())) {
            e->ignore();
            return;
        }
    }
    e->accept();
    Unload();
    // Ends exec() in ShowForm, which then reads mbCancel.
    done(mbCancel ? QDialog::Rejected : QDialog::Accepted);
}

// Runs its work once, though closeEvent, a failed ShowForm and the destructor all call it. Without
// an undo stack LoadForm never got as far as the hooks, so there is nothing to release. The menu
// option is saved even when the dialog is cancelled.
void frmEditProject::Unload()
{
    if (mbUnloaded || !mclsUndoStack)
        return;
    mbUnloaded = true;
    tmrClipBoard.stop();
    try {
        platform::SaveSetting(
            clsOptions::AppTitle(), QStringLiteral("MiscOptions"), QStringLiteral("UseProjectNameByDefault"),
            mnuOptionsUseProjectNameByDefault->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    } catch (const std::exception&) {}
    UnsubclassProjectTitleBox();
    UnsubclassProjectDescBox();
    UnsubclassPreparedByBox();
}

// The focus may sit on a child inside a box, so ancestors are tested too. Gives null when the
// focus is elsewhere, for example in a date field.
QWidget* frmEditProject::ActiveTextBox() const
{
    QWidget* f = QApplication::focusWidget();
    for (QWidget* box : std::initializer_list<QWidget*>{txtPreparedBy, txtProjectTitle, txtProjectDesc})
        if (f == box || (f && box->isAncestorOf(f)))
            return box;
    return nullptr;
}

// Prepared By does not count, because SpellCheckFields looks only at the title and the
// description.
bool frmEditProject::CanSpellCheck() const
{
    return mbSpellingAvail && (!txtProjectTitle->text().isEmpty() || !txtProjectDesc->toPlainText().isEmpty());
}

bool frmEditProject::DictionaryUsable() const
{
    const auto dict = ProgramDictionaryFile();
    return dict && !dict->ErrorOnLoad() && clsOptions::instance().SpellUseCustDict();
}

void frmEditProject::UpdateEditMenu()
{
    bool cut = false, copy = false, paste = false, all = false;
    GetTextBoxEditState(ActiveTextBox(), cut, copy, paste, all);
    mnuEditUndo->setEnabled(mclsUndoStack && mclsUndoStack->CanUndo());
    mnuEditRedo->setEnabled(mclsUndoStack && mclsUndoStack->CanRedo());
    mnuEditCut->setEnabled(cut);
    mnuEditCopy->setEnabled(copy);
    mnuEditPaste->setEnabled(paste);
    mnuEditSelectAll->setEnabled(all);
    // Greyed while Prepared By has the focus, though the F7 key and the toolbar button go by
    // CanSpellCheck alone.
    mnuEditSpellCheck->setEnabled(CanSpellCheck() && ActiveTextBox() != txtPreparedBy);
    mnuEditDictionary->setEnabled(DictionaryUsable());
}

// Touches a button only when its state has to change, so an idle dialog does no work on the
// buttons at each tick. Exceptions stop here because Qt does not support them leaving a slot.
void frmEditProject::tmrClipBoard_Timer()
{
    try {
        bool cut = false, copy = false, paste = false, all = false;
        GetTextBoxEditState(ActiveTextBox(), cut, copy, paste, all);
        const std::pair<NoFocButton*, bool> wanted[] = {
            {cmdCutText, cut}, {cmdCopyText, copy}, {cmdPasteText, paste}, {cmdSpellCheck, CanSpellCheck()}};
        for (const auto& [b, on] : wanted)
            if (b->isEnabled() != on)
                b->setEnabled(on);
    } catch (const std::exception&) {}
}

// mbEditRunning is shared with EditRedo and ReplaceSelection, so no undo, redo or replacement can
// start inside another. An undo counts as a change even if it brings back the loaded text.
void frmEditProject::EditUndo()
{
    if (mbEditRunning || !mclsUndoStack)
        return;
    mbEditRunning = true;
    try {
        mclsUndoStack->Undo();
        setDataChanged(true);
    } catch (const std::exception&) {}
    mbEditRunning = false;
}

void frmEditProject::EditRedo()
{
    if (mbEditRunning || !mclsUndoStack)
        return;
    mbEditRunning = true;
    try {
        mclsUndoStack->ReDo();
        setDataChanged(true);
    } catch (const std::exception&) {}
    mbEditRunning = false;
}

// Cut, delete and paste all come down to this: one undo item that swaps the selection for new
// text. With "cat dog" and "dog" selected, pasting "fox" records start 4, old text "dog" and new
// text "fox". The copy has to come before Apply, while the selection still exists, and the item is
// stacked only if Apply did not throw.
void frmEditProject::ReplaceSelection(QWidget* box, const QString& sNewText, bool bCopyFirst)
{
    clsUndoTextBox* hook = clsUndoTextBox::Of(box);
    if (mbEditRunning || !hook)
        return;
    mbEditRunning = true;
    try {
        if (bCopyFirst)
            EditCopy();
        auto item = std::make_shared<clsUndoItem>();
        item->setTextCtl(hook);
        item->setSelStart(hook->SelStart());
        item->setOldText(hook->SelText());
        item->setNewText(sNewText);
        item->setRefId(kRefId);
        item->setRefNo(kRefNo);
        item->Apply();
        mclsUndoStack->AddItem(item);
        setDataChanged(true);
    } catch (const std::exception&) {}
    mbEditRunning = false;
}

// A cut is a replacement by nothing; with bDeleteOnly the clipboard is left as it was.
void frmEditProject::CutText(QWidget* box, bool bDeleteOnly)
{
    ReplaceSelection(box, QString(), !bDeleteOnly);
}

void frmEditProject::PasteText(QWidget* box, const QString& sText)
{
    clsUndoTextBox* hook = clsUndoTextBox::Of(box);
    if (!hook)
        return;
    QString text = sText;
    // Done before the single breaks are replaced, so that a CR LF pair becomes one space and not a
    // stray CR and a space: "a", CR LF, "b" gives "a b" in the title.
    text.replace(kCrLf, QStringLiteral("\n"));
    if (box != txtProjectDesc) {
        // One line in a one-line box, and no more than the title holds.
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Room is 75 less the text that stays: a title of 70 with 10 selected leaves 75 - 60 = 15
        // characters. The max matters because QString::left returns the whole string for a
        // negative count.
        if (box == txtProjectTitle)
            text = text.left(std::max<qsizetype>(0, 75 - (txtProjectTitle->text().size() - hook->SelLength())));
    }
    ReplaceSelection(box, text, false);
}

void frmEditProject::EditCut()
{
    if (QWidget* box = ActiveTextBox())
        CutText(box, false);
}

// Does not look at mbEditRunning, which lets ReplaceSelection call it while that flag is set.
void frmEditProject::EditCopy()
{
    if (clsUndoTextBox* hook = clsUndoTextBox::Of(ActiveTextBox())) {
        QClipboard* clip = QApplication::clipboard();
        clip->clear();
        clip->setText(hook->SelText());
    }
}

void frmEditProject::EditPaste()
{
    if (QWidget* box = ActiveTextBox())
        PasteText(box, QApplication::clipboard()->text());
}

void frmEditProject::EditSelectAll()
{
    if (clsUndoTextBox* hook = clsUndoTextBox::Of(ActiveTextBox())) {
        hook->setSelStart(0);
        hook->setSelLength(int32_t(hook->Text().size()));
    }
}

// Checks the title, then the description, skipping blank ones. The speller works on a copy of the
// text and reports each correction through SpellingChanged, which only records an undo item;
// putBack then writes the corrected text to the box in one go. Focus and caret are noted first and
// restored at the end, as the speller's dialogs take the focus.
void frmEditProject::SpellCheckFields()
{
    if (!mbSpellingAvail || mbSpellRunning || !m_makeSpeller)
        return;
    mbSpellRunning = true;
    Ui().SetMousePointer(vbHourglass);
    QWidget* active = QApplication::focusWidget();
    clsUndoTextBox* activeHook = clsUndoTextBox::Of(ActiveTextBox());
    // -1 means that none of the three boxes had the focus, so there is no caret to restore.
    const int32_t caret = activeHook ? activeHook->SelStart() : -1;
    std::unique_ptr<abiSpellCheck> speller;
    QWidget* checking = nullptr;
    QString sNewText;
    // The text corrected so far reaches its box, also when the check stops half way.
    const auto putBack = [&](QWidget* box) {
        if (box && BoxText(box) != sNewText) {
            setDataChanged(true);
            SetBoxText(box, sNewText);
        }
    };
    try {
        speller = m_makeSpeller();
        // The hourglass shows while words are checked and gives way to the normal pointer while
        // the user answers a dialog.
        speller->BeforeShowDialog = [] { Ui().SetMousePointer(vbDefault); };
        speller->AfterShowDialog = [] { Ui().SetMousePointer(vbHourglass); };
        speller->SpellingChanged = [this](const QString& NewWord, const QString& OldWord, int32_t SelStart,
                                          int32_t TextBoxRefNo, const QString& RefId, int32_t RefNo) {
            // Only added, not applied, because the new text reaches the box through putBack.
            // TextBoxRefNo is the field number from the table below: 0 for the title, 1 for the
            // description.
            auto item = std::make_shared<clsUndoItem>();
            item->setTextCtl(clsUndoTextBox::Of(TextBoxRefNo != 0 ? static_cast<QWidget*>(txtProjectDesc)
                                                                  : static_cast<QWidget*>(txtProjectTitle)));
            item->setSelStart(SelStart);
            item->setOldText(OldWord);
            item->setNewText(NewWord);
            item->setRefId(RefId);
            item->setRefNo(RefNo);
            mclsUndoStack->AddItem(item);
        };
        speller->setCustDictAvail(ProgramCustDictAvail());
        speller->InitClass();
        const clsOptions& o = clsOptions::instance();
        const std::pair<QWidget*, int32_t> fields[] = {{txtProjectTitle, 0}, {txtProjectDesc, 1}};
        for (const auto& [box, field] : fields) {
            const QString text = BoxText(box);
            if (text.trimmed().isEmpty())
                continue;
            // Tells the catch block which box was in progress. sNewText starts equal to the box's
            // text, so a failure before the first correction leaves the box untouched.
            checking = box;
            sNewText = text;
            if (speller->SpellCheck(text, sNewText, this, o.SpellIgnoreAllCaps(), o.SpellWordsWithNumbers(),
                                    o.SpellIgnoreInternetAndFileAddresses(), true, field, kRefId, kRefNo))
                putBack(box);
            checking = nullptr;
        }
    } catch (const std::exception& e) {
        putBack(checking);
        Ui().SetMousePointer(vbDefault);
        ShowSpellCheckError(e);
    }
    // The speller goes before the running flag is cleared, so a new check cannot start while the
    // old speller still exists.
    speller.reset();
    mbSpellRunning = false;
    Ui().SetMousePointer(vbDefault);
    if (active) {
        clsUtilityTool::instance().SetFoc(active);
        if (activeHook && caret >= 0)
            activeHook->setSelStart(caret);
    }
}

// Opens the editor on the program's dictionary file and, if the user saved, hands the edited words
// to the dictionary object in memory. The words stay null when the editor was cancelled, and the
// dictionary is then left alone.
void frmEditProject::EditDictionary()
{
    try {
        const auto dict = ProgramDictionaryFile();
        if (!dict || dict->ErrorOnLoad()) {
            Ui().MsgBox(QStringLiteral("The Custom Dictionary is not Avaliable.") + kCrLf + kCrLf +
                            QStringLiteral("Click the Test button for more information."),
                        vbExclamation, QStringLiteral("Edit Dictionary"));
            return;
        }
        std::shared_ptr<clsDictionary> words;
        if (m_editDictionary && m_editDictionary(this, dict->FilePath(), words) && words)
            dict->setDictionary(words);
        QApplication::processEvents();
    } catch (const std::exception& e) {
        int32_t n = 0;
        const QString d = Describe(e, n);
        Ui().MsgBox(d + QStringLiteral(" (") + QString::number(n) + QStringLiteral(")"), vbOKOnly, QString());
    }
}

// Returns true for its own keys even when the command is not available, so that the key goes no
// further. Otherwise the box's built-in undo, cut or paste would run and bypass the shared undo
// stack.
bool frmEditProject::HandleFormKey(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    bool cut = false, copy = false, paste = false, all = false;
    GetTextBoxEditState(ActiveTextBox(), cut, copy, paste, all);
    if (ctrl) {
        switch (e->key()) {
        case Qt::Key_Z:
            if (mclsUndoStack && mclsUndoStack->CanUndo())
                EditUndo();
            return true;
        case Qt::Key_Y:
            if (mclsUndoStack && mclsUndoStack->CanRedo())
                EditRedo();
            return true;
        case Qt::Key_X:
            if (cut)
                EditCut();
            return true;
        case Qt::Key_C:
            if (copy)
                EditCopy();
            return true;
        case Qt::Key_V:
            if (paste)
                EditPaste();
            return true;
        case Qt::Key_A:
            if (all)
                EditSelectAll();
            return true;
        case Qt::Key_F7:
            if (DictionaryUsable())
                EditDictionary();
            return true;
        default: return false;
        }
    }
    if (e->key() == Qt::Key_F7) {
        if (CanSpellCheck())
            SpellCheckFields();
        return true;
    }
    return false;
}

// Sees keys before the focused control does. Qt first sends ShortcutOverride to ask whether the
// widget wants a key for itself; accepting it makes the real KeyPress follow, and that goes to
// HandleFormKey.
bool frmEditProject::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        const int key = k->key();
        // Has to list the same keys as HandleFormKey: a key missing here never reaches that
        // method.
        const bool ours = key == Qt::Key_F7 || (ctrl && (key == Qt::Key_Z || key == Qt::Key_Y || key == Qt::Key_X ||
                                                         key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_A));
        if (ours) {
            if (type == QEvent::ShortcutOverride) {
                k->accept(); // no other shortcut: the key press comes to us
                return true;
            }
            return HandleFormKey(k);
        }
        // Enter makes no line in a one-line box.
        if (type == QEvent::KeyPress && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (watched == txtPreparedBy || watched == txtProjectTitle)) {
            Ui().Beep();
            return true;
        }
    }
    // Entering the field selects its text, so typing replaces the name. The event still goes on,
    // as the box needs it to take the focus.
    if (watched == txtPreparedBy && type == QEvent::FocusIn)
        clsUtilityTool::instance().SelectText(txtPreparedBy);
    return QDialog::eventFilter(watched, event);
}
