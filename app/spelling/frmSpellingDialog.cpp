/*
 * Shows one word that is not in the dictionary and hands back the user's decision in
 * mlReturnValue, with msReplacementWord filled for the two replace choices. The text, the marked
 * range, the suggestions and m_objWord have to be set before ShowModal, as Form_Activate builds
 * the display from them. The buttons end in CloseDialog, which clears the replacement, or in
 * ChangeWord, which requires one; both store the result before the window closes. Suggest and Add
 * keep the dialog open while they work, and Add closes it unless the dictionary is full or an
 * error occurs. ShowModal lets go of m_objWord at its end, so it must be set anew for each
 * showing.
 */
#include "app/spelling/frmSpellingDialog.h"

#include "app/project/clsOptions.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/frmSpellOptions.h"
#include "app/spelling/modSpellingTools.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/spelling/WordApplication.h"
#include "tools/clsUtilityTool.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int32_t kHelpContext = 2018;
const QString kNeedReplacement = QStringLiteral("Please enter or select a Replacement Word.");

} // namespace

frmSpellingDialog::frmSpellingDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSpellingDialog"));
    setWindowTitle(msCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* label1 = new QLabel(QStringLiteral("Not in Dictionary:"), this);
    txtNotInDictionary = new QTextEdit(this);
    txtNotInDictionary->setObjectName(QStringLiteral("txtNotInDictionary"));
    txtNotInDictionary->setReadOnly(true);
    txtNotInDictionary->setAcceptRichText(false);
    // The box's own context menu is switched off because eventFilter opens mnuEdit on a right
    // click.
    txtNotInDictionary->setContextMenuPolicy(Qt::NoContextMenu);
    txtNotInDictionary->setToolTip(QStringLiteral("The word highlighted in red is not in the dictionary."));
    txtNotInDictionary->setFixedHeight(txtNotInDictionary->fontMetrics().lineSpacing() * 4 + 12);
    // In a scrolling widget the mouse events go to the viewport, not to the widget itself, so the
    // filter is installed there. The same holds for the list below.
    txtNotInDictionary->viewport()->installEventFilter(this);

    auto* label3 = new QLabel(QStringLiteral("Replacement Word:"), this);
    txtReplace = new QLineEdit(this);
    txtReplace->setObjectName(QStringLiteral("txtReplace"));
    auto* label2 = new QLabel(QStringLiteral("Suggestions:"), this);
    lstSuggestions = new QListWidget(this);
    lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
    lstSuggestions->viewport()->installEventFilter(this);
    txtNoSuggestions = new QLineEdit(this);
    txtNoSuggestions->setObjectName(QStringLiteral("txtNoSuggestions"));
    txtNoSuggestions->setReadOnly(true);
    txtNoSuggestions->setText(QStringLiteral("No Suggestions"));
    txtNoSuggestions->hide();

    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromUtf8(name));
        // No button is a default one, so Enter in the replacement box or in the list does not
        // close the dialog. That leaves Enter free to take a suggestion.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    cmdIgnore = button("cmdIgnore", "&Ignore");
    cmdIgnoreAll = button("cmdIgnoreAll", "I&gnore All");
    cmdChange = button("cmdChange", "&Replace");
    cmdChangeAll = button("cmdChangeAll", "Replace &All");
    cmdNextImage = button("cmdNextImage", "&Next");
    cmdNextImage->setToolTip(QStringLiteral("Skip to Next Title or Description"));
    cmdCancel = button("cmdCancel", "&Cancel");
    cmdSuggest = button("cmdSuggest", "&Suggest");
    cmdSuggest->setToolTip(QStringLiteral("Spell check your Replacement Word"));
    cmdAdd = button("cmdAdd", "A&dd");
    cmdOptions = button("cmdOptions", "&Options");
    cmdHelp = button("cmdHelp", "&Help");

    auto* grid = new QGridLayout(this);
    grid->addWidget(label1, 0, 0, 1, 3);
    grid->addWidget(txtNotInDictionary, 1, 0, 1, 3);
    grid->addWidget(label3, 2, 0);
    grid->addWidget(txtReplace, 3, 0);
    grid->addWidget(label2, 4, 0);
    // The list and the "No Suggestions" box take the same place, so that the buttons
    // beside them stay where they are from one word to the next.
    auto* listPlace = new QWidget(this);
    auto* listLayout = new QStackedLayout(listPlace);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(lstSuggestions);
    auto* nonePlace = new QWidget(listPlace);
    auto* noneLayout = new QVBoxLayout(nonePlace);
    noneLayout->setContentsMargins(0, 0, 0, 0);
    // The box sits in a page of its own with a stretch below it, so it keeps the height of one
    // line instead of filling the list's place. ShowNoSuggestions reaches the page through this
    // parent.
    txtNoSuggestions->setParent(nonePlace);
    noneLayout->addWidget(txtNoSuggestions);
    noneLayout->addStretch(1);
    listLayout->addWidget(nonePlace);
    grid->addWidget(listPlace, 5, 0, 4, 1);
    QPushButton* rows[][2] = {{cmdIgnore, cmdIgnoreAll},
                              {cmdChange, cmdChangeAll},
                              {cmdNextImage, cmdCancel},
                              {cmdSuggest, cmdAdd},
                              {cmdOptions, cmdHelp}};
    for (int r = 0; r < 5; ++r) {
        // The five button rows take grid rows 3 to 7, beside the replacement box and the list. The
        // list spans rows 5 to 8.
        grid->addWidget(rows[r][0], 3 + r, 1);
        grid->addWidget(rows[r][1], 3 + r, 2);
    }
    // Its design size, or more where the font needs it; the user may make it larger.
    grid->setColumnStretch(0, 1);
    // Row 8 holds no buttons, so extra height goes to the list and does not pull the button rows
    // apart.
    grid->setRowStretch(8, 1);
    resize(QSize(520, 360).expandedTo(sizeHint()));

    tmrSuggestions = new QTimer(this);
    tmrSuggestions->setSingleShot(true);
    connect(tmrSuggestions, &QTimer::timeout, this, &frmSpellingDialog::tmrSuggestions_Timer);

    mnuEdit = new QMenu(QStringLiteral("Edit"), this);
    QAction* copyWord = mnuEdit->addAction(QStringLiteral("Copy (Red) Word"));
    copyWord->setObjectName(QStringLiteral("mnuEditCopyMisspelledWord"));
    mnuEdit->addSeparator();
    QAction* copySel = mnuEdit->addAction(QStringLiteral("&Copy Selection"));
    copySel->setObjectName(QStringLiteral("mnuEditCopy"));
    // Copies the whole word in question, whatever is selected in the box.
    connect(copyWord, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(msNotInDictionaryTheWord); });
    connect(copySel, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(txtNotInDictionary->textCursor().selectedText()); });
    connect(mnuEdit, &QMenu::aboutToShow, this,
            [this, copySel] { copySel->setEnabled(txtNotInDictionary->textCursor().hasSelection()); });

    connect(cmdIgnore, &QPushButton::clicked, this, [this] { CloseDialog(clsSpell::rvIgnore); });
    connect(cmdIgnoreAll, &QPushButton::clicked, this, [this] { CloseDialog(clsSpell::rvIgnoreAll); });
    connect(cmdNextImage, &QPushButton::clicked, this, [this] { CloseDialog(clsSpell::rvNext); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CloseDialog(clsSpell::rvCancel); });
    connect(cmdChange, &QPushButton::clicked, this, [this] { ChangeWord(clsSpell::rvReplace); });
    connect(cmdChangeAll, &QPushButton::clicked, this, [this] { ChangeWord(clsSpell::rvReplaceAll); });
    // A suggestion clicked in the list is the replacement at once (see eventFilter); one reached
    // with the arrow keys leaves what the user typed in the replacement box until Enter takes it.
    connect(lstSuggestions, &QListWidget::itemActivated, this, [this] { CopySuggestion(); });
    // The copy has to come first: ChangeWord prefers the text of the replacement box, and an older
    // entry there would win over the row clicked.
    connect(lstSuggestions, &QListWidget::itemDoubleClicked, this, [this] {
        CopySuggestion();
        ChangeWord(clsSpell::rvReplace);
    });
    connect(cmdSuggest, &QPushButton::clicked, this, &frmSpellingDialog::cmdSuggest_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmSpellingDialog::cmdAdd_Click);
    connect(cmdOptions, &QPushButton::clicked, this, &frmSpellingDialog::cmdOptions_Click);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(0, GetHelpFilePath(), kHelpContext); });
}

frmSpellingDialog::~frmSpellingDialog() = default;

// The text is also kept as it came in, because the box changes the line ends and BoxPosition has
// to count the original ones.
void frmSpellingDialog::setNotInDictionaryText(const QString& sText)
{
    msNotInDictionaryText = sText;
    // The new text comes in plain: the mark of the word before does not spread over it.
    txtNotInDictionary->setCurrentCharFormat(QTextCharFormat());
    txtNotInDictionary->setPlainText(sText);
}

// Turns a position in the original text into one in the box. In "ab", CR LF, "cd", the "c" is at
// 4; one line end stands before it, so its place in the box is 3.
int32_t frmSpellingDialog::BoxPosition(int32_t lTextPos) const
{
    // The box holds a line end of CR LF as one character.
    const QString before = msNotInDictionaryText.left(lTextPos);
    return lTextPos - static_cast<int32_t>(before.count(QStringLiteral("\r\n")));
}

void frmSpellingDialog::setAddEnabled(bool bEnabled)
{
    cmdAdd->setEnabled(bEnabled);
}

void frmSpellingDialog::setSuggestions(const QStringList& suggestions)
{
    lstSuggestions->clear();
    lstSuggestions->addItems(suggestions);
}

// The object can be shown again for the next word, so the result, the replacement and
// mbClosingByCode are cleared first. A flag left from the last close would make reject() do
// nothing, and Esc would no longer work.
void frmSpellingDialog::ShowModal(QWidget* fOwner)
{
    mlReturnValue = 0;
    msReplacementWord.clear();
    mbClosingByCode = false;
    txtReplace->clear();
    setWindowModality(fOwner ? Qt::WindowModal : Qt::ApplicationModal);
    if (fOwner)
        move(fOwner->geometry().center() - rect().center());
    exec();
    // The window's unload lets go of the word processor.
    m_objWord.reset();
}

// Activation comes on first showing and again when the user returns from another window, such as a
// message box. Form_Activate therefore has to bear being run more than once in a showing.
bool frmSpellingDialog::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

// Sets the caption, marks the word and chooses what gets the focus: the first suggestion if there
// is one, else the replacement box.
void frmSpellingDialog::Form_Activate()
{
    msCaption = QStringLiteral("Spelling");
    if (m_objWord) {
        // The language name is only decoration, so an error while reading it leaves the plain
        // caption.
        try {
            msCaption = QStringLiteral("Spelling ") + m_objWord->LanguageNameLocal(m_objWord->Language());
        } catch (const NumberedError&) {}
    }
    setWindowTitle(msCaption);
    if (mlSelLength > 0) {
        QTextCursor cursor(txtNotInDictionary->document());
        const int32_t start = BoxPosition(mlSelStart);
        cursor.setPosition(start);
        // Both ends are converted on their own, since line ends may also lie inside the range. In
        // the text "ab", CR LF, "cd", start 4 and length 2 become 3 and 5 in the box.
        cursor.setPosition(BoxPosition(mlSelStart + mlSelLength), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(QColor(255, 0, 0));
        format.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(format);
        // Moving without KeepAnchor drops the selection, so the red word is not covered by the
        // selection colour.
        cursor.setPosition(start);
        txtNotInDictionary->setTextCursor(cursor);
    }
    if (lstSuggestions->count() > 0) {
        ShowNoSuggestions(false);
        // The row must be current before CopySuggestion runs, because that reads the current item.
        lstSuggestions->setCurrentRow(0);
        clsUtilityTool::instance().SetFoc(lstSuggestions);
        CopySuggestion();
    } else {
        ShowNoSuggestions(true);
        clsUtilityTool::instance().SetFoc(txtReplace);
    }
}

// The cast relies on the list's parent being the widget that the constructor gave a
// QStackedLayout. The box is shown by its own call as well, because the layout switches only the
// page around it and the constructor hid the box.
void frmSpellingDialog::ShowNoSuggestions(bool bNone)
{
    auto* place = static_cast<QStackedLayout*>(lstSuggestions->parentWidget()->layout());
    place->setCurrentWidget(bNone ? txtNoSuggestions->parentWidget() : lstSuggestions);
    txtNoSuggestions->setVisible(bNone);
}

// A row can be current without being selected, and then it does not count as a choice and the box
// keeps its text.
void frmSpellingDialog::CopySuggestion()
{
    if (QListWidgetItem* item = lstSuggestions->currentItem(); item && item->isSelected())
        txtReplace->setText(item->text().trimmed());
}

// Text in the replacement box wins over the list; the selected suggestion serves only when the box
// is empty or blank. With neither, a message appears and the dialog stays open, and the value
// stored here is overwritten by whichever way it closes later.
void frmSpellingDialog::ChangeWord(int32_t lValue)
{
    mlReturnValue = lValue;
    txtReplace->setText(txtReplace->text().trimmed());
    QListWidgetItem* selected = lstSuggestions->currentItem();
    if (selected && !selected->isSelected())
        selected = nullptr;
    if (txtReplace->text().isEmpty() && !selected) {
        Ui().MsgBox(kNeedReplacement, vbExclamation, QStringLiteral("Change"));
        return;
    }
    msReplacementWord = !txtReplace->text().isEmpty() ? txtReplace->text() : selected->text().trimmed();
    // Set before accept(), so that a reject or close event on the way out does not turn the result
    // into a Cancel.
    mbClosingByCode = true;
    accept();
}

// The result is stored first, then the flag makes sure that done() is called only once in a
// showing.
void frmSpellingDialog::CloseDialog(int32_t lValue)
{
    mlReturnValue = lValue;
    msReplacementWord.clear();
    if (!mbClosingByCode) {
        mbClosingByCode = true;
        done(QDialog::Rejected);
    }
}

void frmSpellingDialog::reject()
{
    // Esc, the close box, the system: Cancel.
    if (!mbClosingByCode)
        CloseDialog(clsSpell::rvCancel);
}

// The result is set to Cancel before the base class runs, as that may call reject() for a window
// still visible. A close started by the code keeps its result.
void frmSpellingDialog::closeEvent(QCloseEvent* e)
{
    if (!mbClosingByCode) {
        mlReturnValue = clsSpell::rvCancel;
        msReplacementWord.clear();
    }
    QDialog::closeEvent(e);
}

bool frmSpellingDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (watched == lstSuggestions->viewport()) {
            // The filter sees the release before the list does. The copy waits for the next turn
            // of the event loop, when the list has dealt with the click and its current row is up
            // to date.
            QTimer::singleShot(0, this, [this] { CopySuggestion(); });
        } else if (watched == txtNotInDictionary->viewport() && me->button() == Qt::RightButton) {
            mnuEdit->popup(txtNotInDictionary->viewport()->mapToGlobal(me->position().toPoint()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Puts a word at the top of the list and counts it only if it is new, ignoring case. With "cat,
// cot" in the list, "Cot" moves up as "Cot, cat" and lNewCount stays. A word already on top is
// left as it is. In a batch the last word added stands first.
void frmSpellingDialog::AddToSuggestions(const QString& sWord, int32_t& lNewCount)
{
    for (int i = 0; i < lstSuggestions->count(); ++i) {
        if (lstSuggestions->item(i)->text().compare(sWord, Qt::CaseInsensitive) != 0)
            continue;
        if (i == 0)
            return;
        // takeItem() gives the item to the caller, so it has to be deleted here.
        delete lstSuggestions->takeItem(i);
        lstSuggestions->insertItem(0, sWord);
        lstSuggestions->setCurrentRow(0);
        return;
    }
    ++lNewCount;
    QListWidgetItem* current = lstSuggestions->currentItem();
    // Read before the insertion, so that the selected row can be made current again after the new
    // one pushed it down.
    const bool wasSelected = current && current->isSelected();
    lstSuggestions->insertItem(0, sWord);
    if (current && wasSelected)
        lstSuggestions->setCurrentItem(current);
}

// Checks the word typed as replacement and adds what comes back to the list, without taking any of
// it over into the box. The outcome shows in the caption for a while.
void frmSpellingDialog::cmdSuggest_Click()
{
    txtReplace->setText(txtReplace->text().trimmed());
    if (txtReplace->text().isEmpty()) {
        Ui().MsgBox(kNeedReplacement, vbExclamation, QStringLiteral("Suggest"));
        return;
    }
    std::shared_ptr<platform::WordDocument> doc;
    try {
        // Without the word processor nothing below can run, as the object is used without a
        // further check.
        if (!m_objWord)
            RaiseError(91);
        // A document is made only when none is open, and doc stays empty otherwise. So only a
        // document made here is closed at the end, never one that was open before.
        if (m_objWord->DocumentsCount() == 0)
            doc = m_objWord->DocumentsAdd();
        const platform::SpellingSuggestions result = m_objWord->GetSpellingSuggestions(txtReplace->text());
        int32_t counter = 0;
        QString status;
        const QSignalBlocker typedStays(lstSuggestions); // the typed replacement stays in its box
        if (result.SpellingErrorType != 0) {
            for (const QString& s : result.Items)
                AddToSuggestions(s, counter);
            // Only words not yet in the list count: 0 gives "No New Suggestions", 1 gives "1 New
            // Suggestion" and 3 gives "3 New Suggestions".
            status = counter == 0 ? QStringLiteral("No New Suggestions")
                                  : QString::number(counter) + QStringLiteral(" New Suggestion") +
                                        (counter == 1 ? QString() : QStringLiteral("s"));
        } else {
            AddToSuggestions(txtReplace->text(), counter);
            status = QStringLiteral("Replacement Word is in Dictionary");
        }
        ShowNoSuggestions(lstSuggestions->count() == 0);
        if (lstSuggestions->count() > 0) {
            lstSuggestions->setCurrentRow(0);
            lstSuggestions->scrollToTop(); // the new suggestions stand first
        }
        // Built from msCaption and not from the current title, so repeated clicks do not pile up
        // messages. Starting the timer again gives each message its full four seconds.
        setWindowTitle(msCaption + QStringLiteral(" - (") + status + QStringLiteral(")"));
        tmrSuggestions->start(4000);
    } catch (const NumberedError& e) {
        Ui().MsgBox(e.Description() + QStringLiteral(" - (") + QString::number(e.Number()) + QStringLiteral(")"),
                    vbExclamation, ShellAppTitle());
    }
    // Stands after the catch, so the temporary document is closed after an error as well.
    if (doc)
        doc->Close(0);
}

void frmSpellingDialog::tmrSuggestions_Timer()
{
    setWindowTitle(msCaption);
    tmrSuggestions->stop();
}

// Adds the word in question, not the replacement, to the custom dictionary and closes with rvAdd.
// A full dictionary or an error leaves the dialog open, so the user can choose something else.
// AddWord returning False still closes with rvAdd, and only the renewal of m_objCustDict is
// skipped.
void frmSpellingDialog::cmdAdd_Click()
{
    const int32_t pointer = Ui().MousePointer();
    Ui().SetMousePointer(vbHourglass);
    try {
        const auto dictFile = ProgramDictionaryFile();
        if (dictFile->DictionaryIsFull(msNotInDictionaryTheWord, false)) {
            Ui().SetMousePointer(pointer);
            return;
        }
        if (dictFile->AddWord(msNotInDictionaryTheWord, true)) {
            // The custom dictionary is removed from the word processor and added again from its
            // file once the word went in. Without m_objWord the pointer simply stays empty.
            if (m_objCustDict)
                m_objCustDict->Delete();
            Ui().DoEvents();
            m_objCustDict.reset();
            if (m_objWord)
                m_objCustDict = m_objWord->CustomDictionariesAdd(dictFile->FilePath());
        }
    } catch (const NumberedError&) {
        // The hourglass is taken off while the message waits for an answer; afterwards the pointer
        // found on entry comes back.
        Ui().SetMousePointer(vbDefault);
        Ui().MsgBox(QStringLiteral("The word could not be added."), vbExclamation, QStringLiteral("Add"));
        Ui().SetMousePointer(pointer);
        return;
    }
    Ui().SetMousePointer(pointer);
    CloseDialog(clsSpell::rvAdd);
}

void frmSpellingDialog::cmdOptions_Click()
{
    frmSpellOptions options;
    // Has to be set before ShowForm, because the options dialog reads it while loading.
    options.setDisableTestButton(true);
    if (options.ShowForm(this, clsOptions::instance()))
        Ui().MsgBox(QStringLiteral("Option changes do not take effect until the\r\nnext time SpellCheck is run."),
                    vbInformation, QStringLiteral("Spelling Options"));
}
