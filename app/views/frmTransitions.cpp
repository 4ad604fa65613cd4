/*
 * Drives a two-list dialog that moves transition names between the catalogue's unused entries and
 * an ordered selection. ShowForm runs LoadForm, which reads the catalogue and fills both lists,
 * and then blocks in exec until the dialog closes. Moves touch only the list widgets and set
 * m_changed; ApplyChanges alone writes the selection back into the shared m_edited list. Names in
 * the widgets are turned back into full entries through CatalogEntry, so m_catalog must be loaded
 * before anything is applied, previewed or saved as defaults. Ok applies and accepts, while Cancel
 * and closing the window go through reject and QueryUnload.
 */
#include "app/views/frmTransitions.h"

#include "app/generator/clsFile.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "app/views/modTransitions.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsStartUp.h"
#include "model/clsTransitions.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"

#include <QCloseEvent>
#include <QCollator>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString kTitle = QStringLiteral("Transition Dialog");
const QString kMoveMsg = QStringLiteral("Please select a transition to move.");

// Runs f and drops a standard exception, so a failure in an optional step, or in one entry of a
// loop, does not stop what follows it.
template <class F>
void step(F f)
{
    try {
        f();
    } catch (const std::exception&) {}
}

// Builds the description followed by the number. The caller's sep must end with the opening
// bracket, because only the closing one is added here: sep " -- (" and number 5 give "... -- (5)".
// An exception that is not a NumberedError is shown with number 0.
QString errorText(const std::exception& e, const QString& sep)
{
    if (const auto* n = dynamic_cast<const NumberedError*>(&e))
        return n->Description() + sep + QString::number(n->Number()) + QStringLiteral(")");
    return QString::fromUtf8(e.what()) + sep + QStringLiteral("0)");
}

// Gives an empty string for a row outside the list, where QListWidget::item returns null.
QString itemText(const QListWidget* l, int row)
{
    const auto* it = l->item(row);
    return it ? it->text() : QString();
}

} // namespace

// Only builds and connects the widgets. The lists stay empty until LoadForm fills them, and the
// starting button states are set there too.
frmTransitions::frmTransitions(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Slide Show (Browser) Transitions"));
    setObjectName(QStringLiteral("frmTransitions"));
    auto* grid = new QGridLayout(this);
    lblAll = new QLabel(QStringLiteral("Available Transitions:"), this);
    lstAll = new QListWidget(this);
    lstAll->setObjectName(QStringLiteral("lstAll"));
    lblSelected = new QLabel(QStringLiteral("Selected Transitions:"), this);
    lstSelected = new QListWidget(this);
    lstSelected->setObjectName(QStringLiteral("lstSelected"));
    for (auto* l : {lstAll, lstSelected})
        l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // No catalogue is loaded yet, so this call sets just the design size; FillLists calls it again
    // once the names are known.
    FitLists();
    auto* middle = new QVBoxLayout;
    cmdRightOne = new QPushButton(QStringLiteral(">"), this);
    cmdRightAll = new QPushButton(QStringLiteral(">>"), this);
    cmdLeftOne = new QPushButton(QStringLiteral("<"), this);
    cmdLeftAll = new QPushButton(QStringLiteral("<<"), this);
    cmdUp = new QPushButton(this);
    cmdUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    cmdUp->setToolTip(QStringLiteral("Move Up"));
    cmdDown = new QPushButton(this);
    cmdDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    cmdDown->setToolTip(QStringLiteral("Move Down"));
    for (auto* b : {cmdRightOne, cmdRightAll, cmdLeftOne, cmdLeftAll})
        middle->addWidget(b);
    middle->addStretch();
    middle->addWidget(cmdUp);
    middle->addWidget(cmdDown);
    auto* right = new QVBoxLayout;
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    cmdPreview = new QPushButton(QStringLiteral("Preview"), this);
    tglDefaultOpts = new ToggleButton(this);
    tglDefaultOpts->setCaption(QStringLiteral("Defaults"));
    tglDefaultOpts->setFixedHeight(cmdOk->sizeHint().height());
    for (QWidget* b : std::initializer_list<QWidget*>{cmdOk, cmdApply, cmdCancel, cmdHelp, cmdPreview})
        right->addWidget(b);
    right->addStretch();
    right->addWidget(tglDefaultOpts);
    // Push buttons in a QDialog are auto-default, so the focused one would take over the Enter
    // key. Turning that off keeps Ok as the default button wherever the focus is among the lists.
    for (auto* b : {cmdRightOne, cmdRightAll, cmdLeftOne, cmdLeftAll, cmdUp, cmdDown, cmdOk, cmdApply, cmdCancel,
                    cmdHelp, cmdPreview})
        b->setAutoDefault(false);
    cmdOk->setDefault(true);
    grid->addWidget(lblAll, 0, 0);
    grid->addWidget(lblSelected, 0, 2);
    grid->addWidget(lstAll, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(lstSelected, 1, 2);
    grid->addLayout(right, 1, 3);
    // Tab goes down each column in turn: the left list, the buttons that move entries,
    // the chosen list, the dialog's buttons.
    QWidget* prev = lstAll;
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdRightOne, cmdRightAll, cmdLeftOne, cmdLeftAll, cmdUp, cmdDown, lstSelected,
                                         cmdOk, cmdApply, cmdCancel, cmdHelp, cmdPreview, tglDefaultOpts}) {
        // setTabOrder links one pair at a time, so the pairs must be made in sequence, each
        // starting from the widget that ended the previous one.
        setTabOrder(prev, w);
        prev = w;
    }
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    connect(cmdRightOne, &QPushButton::clicked, this, &frmTransitions::MoveRight);
    connect(cmdLeftOne, &QPushButton::clicked, this, &frmTransitions::MoveLeft);
    connect(cmdRightAll, &QPushButton::clicked, this, &frmTransitions::MoveAllRight);
    connect(cmdLeftAll, &QPushButton::clicked, this, &frmTransitions::MoveAllLeft);
    connect(cmdUp, &QPushButton::clicked, this, [this] { MoveUpDown(-1); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { MoveUpDown(1); });
    connect(lstAll, &QListWidget::itemDoubleClicked, this, &frmTransitions::MoveRight);
    connect(lstSelected, &QListWidget::itemDoubleClicked, this, &frmTransitions::MoveLeft);
    connect(lstAll, &QListWidget::itemSelectionChanged, this, &frmTransitions::EnableButtons);
    connect(lstSelected, &QListWidget::itemSelectionChanged, this, &frmTransitions::EnableButtons);
    connect(cmdApply, &QPushButton::clicked, this, [this] { ApplyChanges(); });
    // The dialog closes only if applying succeeded; after an error it stays open with the user's
    // selection. m_cancelled is cleared before accept because ShowForm reads it as soon as exec
    // returns.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (ApplyChanges()) {
            m_cancelled = false;
            QDialog::accept();
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, &frmTransitions::reject);
    connect(cmdHelp, &QPushButton::clicked, this,
            [] { step([] { ShowHelpTopic(0, GetHelpFilePath(), kHelpTopic); }); });
    connect(cmdPreview, &QPushButton::clicked, this, &frmTransitions::Preview);
    connect(tglDefaultOpts, &ToggleButton::Click, this, &frmTransitions::DefaultsMenu);
}

frmTransitions::~frmTransitions() = default;

// Failures are not thrown on to the caller: they are kept in the m_loadErr fields and reported as
// false, so ShowForm can show the message after the mouse pointer has been restored.
bool frmTransitions::LoadForm()
{
    m_loadFailed = false;
    Ui().SetMousePointer(vbHourglass);
    try {
        m_iniPath = GetTransitionsIniPath();
        // Checked before the catalogue is read, so that a missing file gets its own error number,
        // which ShowForm recognises through ObjError and answers with a message naming the path.
        if (!clsFileTool::instance().FileExists(m_iniPath))
            gclZqkToolErrors::instance().RaiseObjErrorEx(
                kErrIniMissing, QStringLiteral("frmTransitions"),
                QStringLiteral("Somebody moved or deleted the 'Transitions.ini' file."));
        // Without a list from setclsTransitions the dialog works on one of its own. ApplyChanges
        // dereferences m_edited without a test and relies on this.
        if (!m_edited)
            m_edited = std::make_shared<clsTransitions>();
        FillLists(*m_edited);
        EnableButtons();
        // Clears a changed state left from an earlier showing and disables Apply, since the lists
        // now mirror m_edited.
        SetChanged(false);
    } catch (const NumberedError& e) {
        m_loadFailed = true;
        m_loadErrNumber = e.Number();
        m_loadErrDesc = e.Description();
    } catch (const std::exception& e) {
        m_loadFailed = true;
        m_loadErrNumber = 0;
        m_loadErrDesc = QString::fromUtf8(e.what());
    }
    // Placed after the handlers, with no return before it, so the pointer is reset on success and
    // on failure alike.
    Ui().SetMousePointer(vbDefault);
    step([] { Ui().DoEvents(); });
    return !m_loadFailed;
}

// m_cancelled starts as true and only Ok clears it, so every other way out gives False. That
// includes Apply followed by Cancel: m_edited has then been updated although bResult is False, and
// ProjectIsDirty is what tells the caller about the change.
void frmTransitions::ShowForm(bool& bResult)
{
    m_cancelled = true;
    bResult = false;
    if (!LoadForm()) {
        if (m_loadErrNumber == gclZqkToolErrors::instance().ObjError(kErrIniMissing))
            Ui().MsgBox(QStringLiteral("Somebody moved or deleted the 'Transitions.ini' file.\r\n\r\n") + m_iniPath +
                            QStringLiteral("\r\n\r\nPlease restore this file and try again."),
                        vbExclamation, kTitle);
        else
            Ui().MsgBox(m_loadErrDesc + QStringLiteral(" -- (") + QString::number(m_loadErrNumber) +
                            QStringLiteral(")"),
                        vbExclamation, kTitle);
        return;
    }
    exec();
    bResult = !m_cancelled;
}

// Looks an entry up by the key derived from its name, ignoring case. Returns null when no
// catalogue is loaded or no key matches; callers skip such names.
std::shared_ptr<clsTransition> frmTransitions::CatalogEntry(const QString& sName) const
{
    if (!m_catalog)
        return nullptr;
    const QString key = TransitionKey(sName);
    for (const auto& t : *m_catalog)
        if (t->Key.compare(key, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

// Splits the catalogue between the two lists. The chosen names keep the order of the given list,
// while the rest are sorted. A name in the list that the catalogue lacks appears on neither side,
// so it is gone from m_edited after the next apply.
void frmTransitions::FillLists(const clsTransitions& list)
{
    m_catalog = ReadTransitionCatalog(m_iniPath);
    lstAll->clear();
    lstSelected->clear();
    for (const auto& t : list) {
        step([&] {
            if (auto entry = CatalogEntry(t->Name())) {
                // The tag marks the entry as chosen, which keeps it out of the left list in the
                // loop below.
                entry->Tag = 1;
                lstSelected->addItem(t->Name());
            }
        });
    }
    for (const auto& t : *m_catalog) {
        // The pointer form of any_cast yields null for a tag of another type, so the value form
        // after it cannot throw.
        const bool chosen = t->Tag.has_value() && std::any_cast<int>(&t->Tag) && std::any_cast<int>(t->Tag) == 1;
        if (!chosen)
            AddSorted(t->Name());
    }
    FitLists();
}

void frmTransitions::FitLists()
{
    // Both lists as large as their design size, and wide enough for every transition's
    // name in the dialog's font without a sideways scroll bar.
    const QFontMetrics fm(lstAll->font());
    int widest = 0;
    if (m_catalog)
        for (const auto& t : *m_catalog)
            widest = std::max(widest, fm.horizontalAdvance(t->Name()));
    // Room beyond the text itself: both borders, a vertical scroll bar and four average characters
    // of slack.
    const int frame =
        2 * lstAll->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * fm.averageCharWidth();
    // The larger of the design size and the measured need wins. At 15 twips to a pixel, 2610 by
    // 4155 twips is 174 by 277 pixels; a widest name plus frame of 210 pixels would raise the
    // width to 210. The height also has to hold twelve lines of text.
    const QSize least(std::max(ctl::TwipsToPixelsRounded(2610), widest + frame),
                      std::max(ctl::TwipsToPixelsRounded(4155), 12 * fm.height() + 2 * lstAll->frameWidth()));
    for (auto* l : {lstAll, lstSelected})
        l->setMinimumSize(least);
}

void frmTransitions::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // The measured widths depend on the font and style, so they are taken again when either
    // changes. The null test covers change events that arrive while the constructor has not yet
    // created the list.
    if (lstAll && (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange))
        FitLists();
}

// Inserts before the first name that sorts after sName, which relies on the list being sorted
// already; removing rows elsewhere keeps it so. With "Blinds" and "Fade" present, "Dissolve"
// passes row 0, stops at row 1 and goes in there. Equal names go after the existing one. The new
// row becomes current, so callers that want another selection must set it afterwards.
void frmTransitions::AddSorted(const QString& sName)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    int row = 0;
    while (row < lstAll->count() && collator.compare(lstAll->item(row)->text(), sName) <= 0)
        ++row;
    lstAll->insertItem(row, sName);
    lstAll->setCurrentRow(row);
}

// Derives every button state but Apply's from the lists. The current item in a QListWidget need
// not be selected, so both are tested and -1 stands for no selection. With three chosen entries,
// row 0 allows only Down, row 1 both directions and row 2 only Up.
void frmTransitions::EnableButtons()
{
    const int allRow = lstAll->currentItem() && lstAll->currentItem()->isSelected() ? lstAll->currentRow() : -1;
    const int selRow =
        lstSelected->currentItem() && lstSelected->currentItem()->isSelected() ? lstSelected->currentRow() : -1;
    cmdRightOne->setEnabled(allRow >= 0);
    cmdRightAll->setEnabled(lstAll->count() > 0);
    cmdLeftOne->setEnabled(selRow >= 0);
    cmdLeftAll->setEnabled(lstSelected->count() > 0);
    cmdUp->setEnabled(selRow >= 1);
    cmdDown->setEnabled(selRow >= 0 && selRow < lstSelected->count() - 1);
    cmdPreview->setEnabled(lstSelected->count() > 0);
}

// Keeps m_changed and the Apply button in step, so the flag should not be set directly.
void frmTransitions::SetChanged(bool b)
{
    m_changed = b;
    cmdApply->setEnabled(b);
}

namespace {

// Selects the row, or none when the list is empty.
void selectRow(QListWidget* l, int row)
{
    // Must come before the clamp: with no rows its upper bound would be -1, below the lower bound
    // 0, and std::clamp is undefined for that.
    if (l->count() == 0) {
        l->setCurrentRow(-1);
        return;
    }
    // After a removal the same index holds the following entry. If the last of five rows (4) was
    // removed, the clamp gives 3, the new last row.
    l->setCurrentRow(std::clamp(row, 0, l->count() - 1));
}

} // namespace

// Appends the selected name to the end of the chosen list, so the order of moving is the order of
// the show until Up or Down changes it.
void frmTransitions::MoveRight()
{
    if (lstAll->count() == 0)
        return;
    const int row = lstAll->currentItem() && lstAll->currentItem()->isSelected() ? lstAll->currentRow() : -1;
    if (row < 0) {
        Ui().MsgBox(kMoveMsg, vbExclamation, kTitle);
        return;
    }
    const QString name = itemText(lstAll, row);
    lstSelected->addItem(name);
    // takeItem hands ownership to the caller, so the item has to be deleted here.
    delete lstAll->takeItem(row);
    selectRow(lstAll, row);
    lstSelected->setCurrentRow(lstSelected->count() - 1);
    SetChanged(true);
    EnableButtons();
}

void frmTransitions::MoveLeft()
{
    if (lstSelected->count() == 0)
        return;
    const int row =
        lstSelected->currentItem() && lstSelected->currentItem()->isSelected() ? lstSelected->currentRow() : -1;
    if (row < 0) {
        Ui().MsgBox(kMoveMsg, vbExclamation, kTitle);
        return;
    }
    // The text is copied first because the item is deleted on the next line.
    const QString name = itemText(lstSelected, row);
    delete lstSelected->takeItem(row);
    AddSorted(name);
    selectRow(lstSelected, row);
    SetChanged(true);
    EnableButtons();
}

// The remaining names are appended in their sorted order behind those already chosen.
void frmTransitions::MoveAllRight()
{
    for (int i = 0; i < lstAll->count(); ++i)
        lstSelected->addItem(lstAll->item(i)->text());
    lstAll->clear();
    selectRow(lstSelected, 0);
    SetChanged(true);
    EnableButtons();
}

void frmTransitions::MoveAllLeft()
{
    // The names are collected before clear, which deletes the items that hold them.
    QStringList names;
    for (int i = 0; i < lstSelected->count(); ++i)
        names << lstSelected->item(i)->text();
    lstSelected->clear();
    for (const auto& n : names)
        AddSorted(n);
    // AddSorted leaves the last inserted name current, so the selection is put back to the top
    // afterwards.
    selectRow(lstAll, 0);
    SetChanged(true);
    EnableButtons();
}

void frmTransitions::MoveUpDown(int delta)
{
    const int row =
        lstSelected->currentItem() && lstSelected->currentItem()->isSelected() ? lstSelected->currentRow() : -1;
    if (row < 0) {
        Ui().MsgBox(kMoveMsg, vbExclamation, kTitle);
        return;
    }
    // The target is the index after the row has been taken out. In A, B, C, moving row 0 by 1
    // leaves B, C and inserts A at 1, giving B, A, C. A target beyond either end is refused before
    // anything is removed.
    const int target = row + delta;
    if (target < 0 || target >= lstSelected->count())
        return;
    auto* item = lstSelected->takeItem(row);
    lstSelected->insertItem(target, item);
    // Taking the item out shifts the current row, so it is set again; the moved entry stays
    // selected and can be moved further with repeated clicks.
    lstSelected->setCurrentRow(target);
    SetChanged(true);
    EnableButtons();
}

// Builds a separate list from what the dialog shows now, unapplied moves included, and leaves
// m_edited alone. Preview and saving as defaults use it.
std::shared_ptr<clsTransitions> frmTransitions::SelectedList() const
{
    auto list = std::make_shared<clsTransitions>();
    // A newly made clsTransitions can already hold the defaults, which DefaultsMenu relies on, so
    // it is emptied before the selection is added.
    list->Clear();
    for (int i = 0; i < lstSelected->count(); ++i)
        if (auto entry = CatalogEntry(lstSelected->item(i)->text()))
            list->Add(entry->Name(), entry->Tran());
    return list;
}

// Rewrites m_edited in place rather than replacing it, because the owner that passed it in shares
// the same object. Returns false after showing the error, which keeps Ok and a closing dialog from
// going on.
bool frmTransitions::ApplyChanges()
{
    try {
        // What the edited list held, to tell whether applying changes it.
        QStringList before;
        for (const auto& t : *m_edited)
            before << t->Name() + QLatin1Char('\n') + t->Tran();
        m_edited->Clear();
        QStringList after;
        for (int i = 0; i < lstSelected->count(); ++i) {
            // Name and Tran are joined with a line feed so that a difference in either one shows
            // up in the comparison.
            if (auto entry = CatalogEntry(lstSelected->item(i)->text())) {
                m_edited->Add(entry->Name(), entry->Tran());
                after << entry->Name() + QLatin1Char('\n') + entry->Tran();
            }
        }
        // The comparison catches changes made without a move. If m_edited held A and B but the
        // catalogue lacks B, before has two entries and after has one, so the project becomes
        // dirty even though m_changed is false.
        if (m_changed || before != after)
            m_projectIsDirty = true;
        SetChanged(false);
        return true;
    } catch (const std::exception& e) {
        Ui().MsgBox(errorText(e, QStringLiteral(" (")), vbExclamation, kTitle);
        return false;
    }
}

// Offers saving the shown selection as defaults or refilling the lists from defaults. A reset
// changes only the widgets; m_edited keeps its content until the user applies.
void frmTransitions::DefaultsMenu()
{
    try {
        // The toggle's lower right corner in dialog coordinates. The menu is later shifted left by
        // its own width, so its right edge lines up with the button.
        const QPoint corner(tglDefaultOpts->x() + tglDefaultOpts->width(),
                            tglDefaultOpts->y() + tglDefaultOpts->height());
        int choice = -1;
        if (m_chooser) {
            choice = m_chooser(corner);
        } else {
            QMenu menu(this);
            QAction* save = menu.addAction(QStringLiteral("Save as [User] Defaults"));
            menu.addSeparator();
            QAction* user = menu.addAction(QStringLiteral("Reset to [User] Defaults"));
            QAction* original = menu.addAction(QStringLiteral("Reset to Original Defaults"));
            const QPoint at = mapToGlobal(corner) - QPoint(menu.sizeHint().width(), 0);
            QAction* chosen = menu.exec(at);
            // exec returns null when the menu is dismissed, which matches none of the actions and
            // becomes -1.
            choice = chosen == save ? 0 : chosen == user ? 2 : chosen == original ? 3 : -1;
        }
        // Released before a question is shown, so the button does not stay pressed while the
        // message box is open or when nothing was chosen.
        tglDefaultOpts->setValue(false);
        if (choice == 0) {
            if (Ui().MsgBox(
                    QStringLiteral(
                        "Are you sure you want to save the current 'Slide Show Transitions' as [User] Defaults?"),
                    vbYesNo + vbExclamation, kTitle) != vbNo)
                SelectedList()->SaveAsDefaults();
        } else if (choice == 2 || choice == 3) {
            QString q = QStringLiteral("Are you sure you want to reset the 'Slide Show Transitions' to @ Defaults?");
            q.replace(QLatin1Char('@'), choice == 2 ? QStringLiteral("[User]") : QStringLiteral("Original"));
            if (Ui().MsgBox(q, vbYesNo + vbExclamation, kTitle) != vbNo) {
                std::shared_ptr<clsTransitions> fresh;
                {
                    // The guard has to be alive while the list is constructed, since that is when
                    // the defaults are picked up. The inner block ends its effect before the lists
                    // are filled. For choice 2 it is given false.
                    ScopedOriginalDefaults original(choice == 3);
                    fresh = std::make_shared<clsTransitions>();
                }
                FillLists(*fresh);
                // The lists now differ from what was applied: Apply has something to do.
                SetChanged(true);
                EnableButtons();
            }
        }
    } catch (const std::exception& e) {
        Ui().MsgBox(errorText(e, QStringLiteral(" -- (")), vbExclamation, kTitle);
    }
}

// Writes a page for the shown selection, applied or not, from the template and opens it in the
// browser. The browser, the template and a non-empty selection are checked first, each with its
// own message.
void frmTransitions::Preview()
{
    auto& browser = TransitionBrowser();
    if (!browser.available()) {
        Ui().MsgBox(QStringLiteral("Could not load the web browser."), vbExclamation, kTitle);
        return;
    }
    const QString templatePath = GetTransitionPreviewTemplatePath();
    if (!clsFileTool::instance().FileExists(templatePath)) {
        Ui().MsgBox(QStringLiteral("Could not find the Transition Preview template file.\r\n\r\n") + templatePath +
                        QStringLiteral("\r\n\r\nSomebody moved or deleted this file."),
                    vbExclamation, kTitle);
        return;
    }
    const auto list = SelectedList();
    if (list->Count() == 0) {
        Ui().MsgBox(QStringLiteral("Please select one or more transitions to preview."), vbExclamation, kTitle);
        return;
    }
    // stepNo and path follow the progress for the error handler: 0 while reading the template and
    // building the page, 1 while writing the result, 2 while opening it. stepNo indexes the
    // message table, so a new stage needs a new entry there.
    int stepNo = 0;
    QString path = templatePath;
    try {
        clsFile in;
        in.OpenFile(templatePath, false, true);
        const QString text = in.ReadAll(true);
        in.CloseFile();
        const QString page = BuildTransitionPreviewPage(text, *list);
        stepNo = 1;
        path = GetTransPreviewPath(0, false);
        clsFile out;
        out.OpenFile(path, true, true);
        out.WriteFile(page + QStringLiteral("\r\n"), true);
        out.CloseFile();
        stepNo = 2;
        // 10000 by 8200 twips, centred on the screen.
        QRect screen(0, 0, 1024, 768);
        if (auto* s = QGuiApplication::primaryScreen())
            screen = s->geometry();
        const int w = ctl::TwipsToPixelsRounded(10000), h = ctl::TwipsToPixelsRounded(8200);
        // On a 1920 by 1080 screen at 15 twips to a pixel the window is 667 by 547 and its corner
        // lies at 626, 266.
        const QRect rect((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
        // A refused open is turned into an exception so that it is reported by the same handler as
        // the file errors.
        if (!browser.open(path, rect))
            throw NumberedError(5, QStringLiteral("frmTransitions"), QStringLiteral("The page could not be opened."));
    } catch (const std::exception& e) {
        static const char* what[] = {"Could not read the Transition Preview template file.",
                                     "Could not update the Transition Preview template file.",
                                     "Could not open the Transition Preview template file in the web browser."};
        Ui().MsgBox(QString::fromLatin1(what[stepNo]) + QStringLiteral("\r\n\r\n") + path + QStringLiteral("\r\n\r\n") +
                        errorText(e, QStringLiteral(" -- (")),
                    vbExclamation, kTitle);
    }
}

// Returns whether the dialog may close. It asks only when the user is leaving without Ok, the load
// succeeded and there are unapplied changes. No is the preselected answer and closes without
// applying; Yes closes only if applying worked.
bool frmTransitions::QueryUnload()
{
    if (!m_cancelled || m_loadFailed || !m_changed)
        return true;
    switch (Ui().MsgBox(QStringLiteral("Do you want to Apply changes?"),
                        vbYesNoCancel + vbExclamation + vbDefaultButton2, QStringLiteral("Unapplied Changes"))) {
    case vbCancel: return false;
    case vbYes: return ApplyChanges();
    default: return true;
    }
}

// The common way out for the Cancel button, the Escape key and the window's close box. Answering
// Yes to the question applies the changes but leaves m_cancelled true, so ShowForm still gives
// False.
void frmTransitions::reject()
{
    m_cancelled = true;
    if (QueryUnload())
        QDialog::reject();
}

// The event is ignored so that the window does not close by itself; reject decides, and hides the
// dialog if QueryUnload agrees.
void frmTransitions::closeEvent(QCloseEvent* e)
{
    e->ignore();
    reject();
}
