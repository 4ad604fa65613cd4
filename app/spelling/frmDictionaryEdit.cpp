/*
 * Shows a dialog for editing the word list of a dictionary file. ShowForm loads the file, runs the
 * dialog modally and reports whether anything was saved. The words live in three places that have
 * to change together: the dictionary inside m_dictFile, the rows of ListView1, and m_items, which
 * maps a word's key to its row. Edits stay in memory until ApplyEdits writes the file and keeps a
 * copy in m_saved. The Ok and Cancel buttons, Escape and the window frame all end in CloseByCode,
 * which asks about pending edits on a cancel.
 */
#include "app/spelling/frmDictionaryEdit.h"

#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "app/shellforms/modTextHelpers.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/modSpellingTools.h"
#include "platform/core/Settings.h"
#include "platform/core/Twips.h"
#include "platform/core/UiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int32_t kHelpContext = 2020;
const QString kSection = QStringLiteral("DictionaryEdit");
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

QString BoolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}
// Reads what BoolText writes, and also "1", "-1" and "0". Other text, such as a damaged setting,
// gives the default.
bool TextBool(const QString& s, bool bDefault)
{
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1") ||
        s == QLatin1String("-1"))
        return true;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
        return false;
    return bDefault;
}

// The list sorts as the user reads: without regard to case.
class WordItem : public QTreeWidgetItem {
public:
    // Passing the list to the base constructor appends the row at once and makes the list its
    // owner.
    WordItem(QTreeWidget* list, const QString& word) : QTreeWidgetItem(list, QStringList{word}) {}
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int c = text(0).compare(other.text(0), Qt::CaseInsensitive);
        // Words that differ only in case still need a fixed order: "Polish" and "polish" compare
        // equal at first, then the plain comparison puts the capital first.
        return c != 0 ? c < 0 : text(0) < other.text(0);
    }
};

} // namespace

frmDictionaryEdit::frmDictionaryEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDictionaryEdit"));
    setWindowTitle(QStringLiteral("Edit Custom Dictionary"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* label1 = new QLabel(QStringLiteral("New Word:"), this);
    txtNewWord = new QLineEdit(this);
    // eventFilter sees each key press here before the line edit does.
    txtNewWord->installEventFilter(this);
    auto* label3 = new QLabel(QStringLiteral("(Case Sensitive)"), this);
    chkAutoSelect = new QCheckBox(QStringLiteral("Auto Search"), this);
    auto* label2 = new QLabel(QStringLiteral("Existing Words:"), this);
    ListView1 = new QTreeWidget(this);
    ListView1->setColumnCount(1);
    ListView1->setHeaderLabels({QStringLiteral("Word")});
    ListView1->header()->hide();
    ListView1->setColumnWidth(0, platform::TwipsToPixelsRounded(4000));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setAllColumnsShowFocus(true);
    // Mouse events of a scrolling widget arrive at its viewport, so the filter for the context
    // menu has to sit there and not on the list.
    ListView1->viewport()->installEventFilter(this);

    auto button = [this](const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        // Push buttons in a QDialog are auto-default, so one with the focus would take the Enter
        // key. With this off, Enter keeps meaning Add.
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd = button("Add");
    cmdAdd->setDefault(true);
    cmdRemove = button("Remove");
    cmdRemoveAll = button("Remove All");
    cmdOk = button("Ok");
    cmdApply = button("Save");
    cmdCancel = button("Cancel");
    cmdOptions = button("Options");
    cmdHelp = button("Help");
    cmdDictionaryPath = button("Path");
    cmdDictionaryPath->setToolTip(QStringLiteral("Display Path to Custom Dictionary"));
    optSort[0] = new QRadioButton(QStringLiteral("Sort ASC"), this);
    optSort[1] = new QRadioButton(QStringLiteral("Sort DSC"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(label3, 0, 1);
    grid->addWidget(txtNewWord, 1, 0, 1, 2);
    grid->addWidget(chkAutoSelect, 1, 2);
    grid->addWidget(label2, 2, 0);
    grid->addWidget(ListView1, 3, 0, 1, 2);
    auto* column = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAdd, cmdRemove, cmdRemoveAll, cmdOk, cmdApply, cmdCancel,
                                                      cmdOptions, cmdHelp, cmdDictionaryPath, optSort[0], optSort[1]})
        column->addWidget(w);
    column->addStretch(1);
    grid->addLayout(column, 3, 2);
    // Its design size, or more where the font needs it; the user may make it larger.
    resize(QSize(460, 420).expandedTo(sizeHint()));

    mnuEdit = new QMenu(QStringLiteral("Edit"), this);
    QAction* copy = mnuEdit->addAction(QStringLiteral("Copy"));
    mnuEdit->addSeparator();
    QAction* remove = mnuEdit->addAction(QStringLiteral("Remove"));
    connect(copy, &QAction::triggered, this, [this] {
        // A row can be current without being selected, so both are tested. Only the current word
        // is copied, even when several rows are selected.
        if (QTreeWidgetItem* item = ListView1->currentItem(); item && item->isSelected()) {
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(item->text(0));
        }
    });
    // Goes through the button, so the menu asks the same confirmation.
    connect(remove, &QAction::triggered, cmdRemove, &QPushButton::click);

    mnuOptions = new QMenu(QStringLiteral("Options"), this);
    const char* opts[] = {"Clear New Word after Add", "Select New Word after Add", "Keep New Word after Add"};
    for (int i = 0; i < 3; ++i) {
        mnuOptionOpts[i] = mnuOptions->addAction(QString::fromLatin1(opts[i]));
        mnuOptionOpts[i]->setCheckable(true);
        // A checkable action toggles itself when clicked; setAfterAddOption then sets all three
        // marks again, so that exactly one stays on, even when the chosen one was on already.
        connect(mnuOptionOpts[i], &QAction::triggered, this, [this, i] { setAfterAddOption(i); });
    }
    mnuOptions->addSeparator();
    const char* search[] = {"Auto Search is Case Sensitive", "Auto Search is Case Insensitive"};
    for (int i = 0; i < 2; ++i) {
        mnuOptionAutoSearch[i] = mnuOptions->addAction(QString::fromLatin1(search[i]));
        mnuOptionAutoSearch[i]->setCheckable(true);
        connect(mnuOptionAutoSearch[i], &QAction::triggered, this, [this, i] {
            setAutoSearchIsCaseSensitive(i == 0);
            AutoSearch();
        });
    }

    // textChanged also fires when code sets the text; mbQuiet is what holds the search back in
    // those places.
    connect(txtNewWord, &QLineEdit::textChanged, this, [this] { AutoSearch(); });
    // clicked, unlike toggled, does not fire on setChecked, so Form_Load can set the box without
    // starting a search.
    connect(chkAutoSelect, &QCheckBox::clicked, this, [this] {
        mbAutoSelect = chkAutoSelect->isChecked();
        if (mbAutoSelect)
            AutoSearch();
        else
            ListView1->clearSelection();
    });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Without mbQuiet the new text would start a search and could move the selection away from
        // the row just double-clicked.
        mbQuiet = true;
        txtNewWord->setText(item->text(0));
        mbQuiet = false;
    });
    connect(cmdAdd, &QPushButton::clicked, this, &frmDictionaryEdit::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmDictionaryEdit::cmdRemove_Click);
    connect(cmdRemoveAll, &QPushButton::clicked, this, &frmDictionaryEdit::cmdRemoveAll_Click);
    connect(cmdApply, &QPushButton::clicked, this, [this] {
        try {
            ApplyEdits();
        } catch (const NumberedError& e) {
            ShowError(e);
        }
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        try {
            // If the save raises an error, CloseByCode is not reached and the dialog stays open
            // with the edits.
            ApplyEdits();
            CloseByCode(false);
        } catch (const NumberedError& e) {
            ShowError(e);
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CloseByCode(true); });
    connect(cmdOptions, &QPushButton::clicked, this,
            [this] { mnuOptions->popup(cmdOptions->mapToGlobal(QPoint(0, cmdOptions->height()))); });
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(0, GetHelpFilePath(), kHelpContext); });
    connect(cmdDictionaryPath, &QPushButton::clicked, this, [] {
        Ui().MsgBox(ProgramDictionaryFile()->FilePath(), vbOKOnly, QStringLiteral("Custom Dictionary Path"));
    });
    for (int i = 0; i < 2; ++i) {
        optSort[i]->installEventFilter(this);
        connect(optSort[i], &QRadioButton::clicked, this, [this] {
            txtNewWord->setFocus();
            Ui().DoEvents();
        });
    }
}

frmDictionaryEdit::~frmDictionaryEdit() = default;

// The Save button follows the flag, so it is enabled just while there are unsaved edits; change
// the flag only through here.
void frmDictionaryEdit::setDataChanged(bool b)
{
    mbDataChanged = b;
    cmdApply->setEnabled(b);
}

void frmDictionaryEdit::setAfterAddOption(int32_t l)
{
    // A stored number outside 0 to 2 falls back to 0.
    mlAfterAddOption = (l >= 0 && l <= 2) ? l : 0;
    for (int i = 0; i < 3; ++i)
        mnuOptionOpts[i]->setChecked(i == mlAfterAddOption);
}

void frmDictionaryEdit::setAutoSearchIsCaseSensitive(bool b)
{
    mbAutoSearchIsCaseSensitive = b;
    mnuOptionAutoSearch[0]->setChecked(b);
    mnuOptionAutoSearch[1]->setChecked(!b);
}

// After a save this is the saved copy, even if more edits followed. Before one it is the live
// dictionary with its pending edits, or null if nothing was loaded yet.
std::shared_ptr<clsDictionary> frmDictionaryEdit::Dictionary() const
{
    if (m_saved)
        return m_saved;
    return m_dictFile ? m_dictFile->Dictionary() : nullptr;
}

bool frmDictionaryEdit::ShowForm(QWidget* fOwner, bool& bResult)
{
    bResult = false;
    // The form can be shown again: a copy left from an earlier showing would make this one report
    // a save.
    m_saved.reset();
    mbCancel = true;
    mbClosing = false;
    Form_Load();
    Ui().DoEvents();
    // Form_Load keeps its error instead of throwing, so that the mouse pointer is reset first.
    // Thrown from here, the error reaches the caller and the dialog is never run.
    if (m_loadError)
        throw *m_loadError;
    setWindowModality(fOwner ? Qt::WindowModal : Qt::ApplicationModal);
    if (fOwner)
        move(fOwner->geometry().center() - rect().center());
    exec();
    // Tells whether a save happened, not how the dialog was closed: Save followed by Cancel still
    // gives true.
    bResult = m_saved != nullptr;
    return bResult;
}

void frmDictionaryEdit::Form_Load()
{
    Ui().SetMousePointer(vbHourglass);
    m_loadError.reset();
    try {
        m_dictFile = std::make_shared<clsDictionaryFile>();
        m_dictFile->setFilePath(msFilePath);
        m_dictFile->LoadDictionary(true);
        LoadWordList();
        const QString app = ShellAppTitle();
        mbAutoSelect =
            TextBool(platform::GetSetting(app, kSection, QStringLiteral("AutoSelect"), QStringLiteral("True")), true);
        bool ok = false;
        const int32_t after = platform::GetSetting(app, kSection, QStringLiteral("AfterAddOption"), QStringLiteral("0"))
                                  .trimmed()
                                  .toInt(&ok);
        // Text that is no number counts as 0.
        setAfterAddOption(ok ? after : 0);
        setAutoSearchIsCaseSensitive(TextBool(
            platform::GetSetting(app, kSection, QStringLiteral("AutoSearchIsCaseSensitive"), QStringLiteral("True")),
            true));
        mbSettingsRead = true;
        chkAutoSelect->setChecked(mbAutoSelect);
        setDataChanged(false);
    } catch (const NumberedError& e) {
        m_loadError = e;
    }
    // Reached after success and after a caught error alike, so the hourglass does not stay.
    Ui().SetMousePointer(vbDefault);
}

void frmDictionaryEdit::Form_Unload()
{
    // Only options that were read are written back.
    if (!mbSettingsRead)
        return;
    const QString app = ShellAppTitle();
    platform::SaveSetting(app, kSection, QStringLiteral("AutoSelect"), BoolText(mbAutoSelect));
    platform::SaveSetting(app, kSection, QStringLiteral("AfterAddOption"), QString::number(mlAfterAddOption));
    platform::SaveSetting(app, kSection, QStringLiteral("AutoSearchIsCaseSensitive"),
                          BoolText(mbAutoSearchIsCaseSensitive));
}

void frmDictionaryEdit::LoadWordList()
{
    ListView1->clear();
    // clear() has deleted the rows, so the pointers in m_items are dangling and must go before the
    // list is refilled.
    m_items.clear();
    const auto dict = m_dictFile->Dictionary();
    auto add = [this](const QString& word) {
        auto* item = new WordItem(ListView1, word);
        m_items.insert(WordToKey(word), item);
    };
    // The dictionary keeps two 1-based lists; the rows need the words of both, in their original
    // spelling.
    for (int32_t i = 1; i <= dict->CountLowers(); ++i)
        add(dict->ItemLowers(i).Original());
    for (int32_t i = 1; i <= dict->CountUppers(); ++i)
        add(dict->ItemUppers(i).Original());
    optSort[0]->setChecked(true);
    SortWordList(true);
    Ui().DoEvents();
    ListView1->clearSelection();
    ListView1->setCurrentItem(nullptr);
}

void frmDictionaryEdit::SortWordList(bool bAscending)
{
    // Sorting stays switched on, so a row added later moves to its sorted place by itself and row
    // numbers may shift with it.
    ListView1->setSortingEnabled(true);
    ListView1->sortItems(0, bAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

QStringList frmDictionaryEdit::ListedWords() const
{
    QStringList words;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        words << ListView1->topLevelItem(i)->text(0);
    return words;
}

// Walks the rows, so the words come in display order and not in the order they were selected.
QStringList frmDictionaryEdit::SelectedWords() const
{
    QStringList words;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->isSelected())
            words << ListView1->topLevelItem(i)->text(0);
    return words;
}

void frmDictionaryEdit::AutoSearch()
{
    if (mbQuiet || !mbAutoSelect)
        return;
    // Cleared before the search, so an empty text or one without a match leaves nothing selected.
    ListView1->clearSelection();
    const QString text = txtNewWord->text();
    if (text.isEmpty())
        return;
    const Qt::CaseSensitivity cs = mbAutoSearchIsCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        // The first match in display order wins: with "car" and "cat" listed, "ca" selects "car"
        // when ascending and "cat" when descending.
        if (item->text(0).startsWith(text, cs)) {
            item->setSelected(true);
            ListView1->scrollToItem(item);
            return;
        }
    }
}

void frmDictionaryEdit::cmdAdd_Click()
{
    try {
        const QString word = txtNewWord->text().trimmed();
        // The trimmed text goes back into the box, so what the user sees is what gets added.
        txtNewWord->setText(word);
        // Returns void, which lets the checks below report and leave in one statement.
        auto refuse = [this](const QString& sText) {
            Ui().MsgBox(sText, vbExclamation, QStringLiteral("Add"));
            txtNewWord->setFocus();
        };
        if (word.isEmpty())
            return refuse(QStringLiteral("Please enter a New Word to Add."));
        bool numeric = false;
        // "12.5" reads as a number and is refused; "12a" does not and passes.
        const double value = word.toDouble(&numeric);
        // "nan" and "inf" read as numbers, but they are words.
        if (numeric && std::isfinite(value))
            return refuse(QStringLiteral("Words must contain at least one letter."));
        if (ContainsWhitespace(word))
            return refuse(QStringLiteral("Words cannot contain spaces."));
        ListView1->setCurrentItem(nullptr);
        // Asked before a row or an entry is made, so a refusal leaves list and dictionary as they
        // were.
        if (m_dictFile->DictionaryIsFull(word, false))
            return;
        ListView1->clearSelection();
        const QString key = WordToKey(word);
        // The list shows the dictionary's words: one it holds already under another
        // spelling of the same key ("cafÉ" beside "café") is the word already there.
        const auto dict = m_dictFile->Dictionary();
        QTreeWidgetItem* existing = m_items.value(key);
        // Only a word without capitals is looked up through ItemLowers, and only once Exists has
        // confirmed it. The entry's Original() is the spelling under which its row was filed in
        // m_items.
        if (!existing && clsDictionary::HasNoCapitals(word) && dict->Exists(word))
            existing = m_items.value(WordToKey(dict->ItemLowers(word).Original()));
        if (existing || dict->Exists(word)) {
            // The dictionary may know the word although no row was found for it; then only the
            // message appears.
            if (existing) {
                existing->setSelected(true);
                ListView1->scrollToItem(existing);
            }
            Ui().MsgBox(QStringLiteral("The word is already in the dictionary."), vbExclamation, QStringLiteral("Add"));
            return;
        }
        auto* item = new WordItem(ListView1, word);
        m_items.insert(key, item);
        m_dictFile->Dictionary()->Add(word, word, false);
        // Clearing the box would start AutoSearch.
        mbQuiet = true;
        if (mlAfterAddOption == 0)
            txtNewWord->clear();
        mbQuiet = false;
        txtNewWord->setFocus();
        ListView1->clearSelection();
        item->setSelected(true);
        ListView1->scrollToItem(item);
        // With option 1 the word stays selected in the box, so the next typing overwrites it; with
        // option 2 it stays as it is.
        if (mlAfterAddOption == 1)
            txtNewWord->selectAll();
        setDataChanged(true);
    } catch (const NumberedError& e) {
        ShowError(e);
    }
}

void frmDictionaryEdit::cmdRemove_Click()
{
    try {
        if (ListView1->selectedItems().isEmpty()) {
            Ui().MsgBox(QStringLiteral("Please select one or more words to Remove."), vbExclamation,
                        QStringLiteral("Remove"));
            return;
        }
        const int32_t answer =
            Ui().MsgBox(QStringLiteral("This will Remove the Selected Word(s) from the Dictionary.") + kCrLf2 +
                            QStringLiteral("Are You Sure?"),
                        vbYesNo + vbExclamation, QStringLiteral("Remove"));
        ListView1->setFocus();
        if (answer == vbNo)
            return;
        int last = 0;
        // Goes from the bottom up, because deleting a row moves the ones below it. last therefore
        // ends as the 1-based position of the topmost selected row.
        for (int i = ListView1->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* item = ListView1->topLevelItem(i);
            if (!item->isSelected())
                continue;
            last = i + 1;
            // The row goes only if the dictionary gave up the word, which keeps the two in step.
            // The key is read from the row's text, so m_items has to be updated before the delete.
            if (m_dictFile->Dictionary()->Remove(item->text(0), true)) {
                m_items.remove(WordToKey(item->text(0)));
                delete item;
                setDataChanged(true);
            }
        }
        const int count = ListView1->topLevelItemCount();
        if (count > 0) {
            const int index = last - 1;
            // Picks the row above the topmost selected one, or the first row if there is none.
            // With rows 2 and 4 of five removed, last is 2, index is 1 and count is 3, so row 0 is
            // selected.
            QTreeWidgetItem* item = ListView1->topLevelItem(index >= 1 && index <= count ? index - 1 : 0);
            ListView1->clearSelection();
            ListView1->setCurrentItem(item);
            item->setSelected(true);
            ListView1->scrollToItem(item);
        }
    } catch (const NumberedError& e) {
        ShowError(e);
    }
}

void frmDictionaryEdit::cmdRemoveAll_Click()
{
    try {
        // The second button, No, is the default, so a hasty Enter does not empty the dictionary.
        const int32_t answer = Ui().MsgBox(QStringLiteral("This will Remove All words in the Dictionary.") + kCrLf2 +
                                               QStringLiteral("Are You Sure?"),
                                           vbYesNo + vbExclamation + vbDefaultButton2, QStringLiteral("Remove All"));
        if (answer == vbNo)
            return;
        // The rows and their map are cleared only once the dictionary reports success; both go
        // together, since m_items points at the rows.
        if (m_dictFile->Dictionary()->RemoveAll(true)) {
            ListView1->clear();
            m_items.clear();
            setDataChanged(true);
        }
    } catch (const NumberedError& e) {
        ShowError(e);
    }
}

void frmDictionaryEdit::ApplyEdits()
{
    // Saving comes first: if it raises an error, m_saved keeps its former value and the edits
    // still count as unsaved.
    m_dictFile->SaveDictionary(true);
    // The caller gets the list as it stands in the file.
    m_saved = std::make_shared<clsDictionary>(*m_dictFile->Dictionary());
    setDataChanged(false);
}

void frmDictionaryEdit::ShowError(const NumberedError& e)
{
    Ui().MsgBox(e.Description() + QStringLiteral(" - (") + QString::number(e.Number()) + QStringLiteral(")"), vbOKOnly,
                ShellAppTitle());
}

// Returns true when the dialog may close. The question comes only on a cancel with pending edits,
// and not after a failed load. No, the default answer, closes and drops the edits; Cancel keeps
// the dialog open.
bool frmDictionaryEdit::QueryUnload()
{
    if (m_loadError || !(mbCancel && mbDataChanged))
        return true;
    const int32_t answer =
        Ui().MsgBox(QStringLiteral("Do you want to Apply changes?"), vbYesNoCancel + vbExclamation + vbDefaultButton2,
                    QStringLiteral("Unapplied Changes"));
    if (answer == vbCancel)
        return false;
    if (answer == vbYes) {
        try {
            ApplyEdits();
        } catch (const NumberedError&) {
            // A failed save keeps the dialog open, so the edits are not lost.
            return false;
        }
    }
    return true;
}

void frmDictionaryEdit::CloseByCode(bool bCancel)
{
    // Must be set before QueryUnload, which reads it to tell Cancel from Ok.
    mbCancel = bCancel;
    if (!QueryUnload())
        return;
    // Set before done(), so a reject() or close event arriving from then on neither asks again nor
    // ends the dialog twice.
    mbClosing = true;
    // The options are stored on Cancel as well; cancelling concerns only the words.
    Form_Unload();
    done(bCancel ? QDialog::Rejected : QDialog::Accepted);
}

// QDialog calls this for Escape; the base version would close without asking about pending edits.
void frmDictionaryEdit::reject()
{
    if (!mbClosing)
        CloseByCode(true);
}

void frmDictionaryEdit::closeEvent(QCloseEvent* e)
{
    if (mbClosing) {
        QDialog::closeEvent(e);
        return;
    }
    // The event is refused because the user may still decide to stay. If closing goes ahead,
    // done() in CloseByCode ends the dialog.
    e->ignore();
    reject();
}

bool frmDictionaryEdit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtNewWord && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const QString text = ke->text();
        // Ctrl shortcuts and control characters below 32, such as Backspace and Enter, go on to
        // the box unfiltered.
        if (!(ke->modifiers() & Qt::ControlModifier) && text.size() == 1 && text.at(0).unicode() >= 32) {
            // 0 swallows the key, an unchanged code lets the box handle it normally, and a
            // different code is typed in its place. insert() replaces selected text just as typing
            // does.
            const int32_t code = FilterTextKey(text.at(0).unicode());
            if (code == 0)
                return true;
            if (code != text.at(0).unicode()) {
                txtNewWord->insert(QString(QChar(code)));
                return true;
            }
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (watched == ListView1->viewport() && me->button() == Qt::RightButton) {
            // The event position is relative to the viewport, so the viewport has to map it to the
            // screen.
            mnuEdit->popup(ListView1->viewport()->mapToGlobal(me->position().toPoint()));
            return true;
        }
        for (int i = 0; i < 2; ++i) {
            // Index 0 is the ascending button. The event is not consumed here, so the radio button
            // still gets its release and checks itself.
            if (watched == optSort[i]) {
                Ui().SetMousePointer(vbHourglass);
                SortWordList(i == 0);
                Ui().SetMousePointer(vbDefault);
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}
