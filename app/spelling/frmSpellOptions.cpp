/*
 * Shows the modal dialog that edits the spelling settings held by a clsOptions object lent to
 * ShowForm. Form_Load copies the settings into the controls, clicks by the user set mbDataChanged,
 * and ApplySpellOptions writes the controls back and saves. OK applies at once, while Cancel, Esc
 * and the close box go through QueryUnload, which asks first when there are unapplied changes.
 * mbClosing marks a close that is already decided, so a late reject or close event does not ask
 * again. The dictionary editor opened from here works on its own, and its result does not wait for
 * OK.
 */
#include "app/spelling/frmSpellOptions.h"

#include "app/project/clsOptions.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/frmDictionaryEdit.h"
#include "app/spelling/modSpellingTools.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int32_t kHelpContext = 2019;

} // namespace

frmSpellOptions::frmSpellOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSpellOptions"));
    setWindowTitle(QStringLiteral("Spelling Options"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    chkUseCustomerDictionary = new QCheckBox(QStringLiteral("Use the Tessaly Custom Dictionary"), this);
    chkSpellIgnoreInternetAndFileAddresses = new QCheckBox(QStringLiteral("Ignore Internet And File Addresses"), this);
    chkIgnoreAllCaps = new QCheckBox(QStringLiteral("Ignore words in UPPERCASE"), this);
    auto* label1 = new QLabel(QStringLiteral("Spelling Options for Words Containing Numbers:"), this);
    frmWordsWithNumbers = new QFrame(this);
    frmWordsWithNumbers->setFrameShape(QFrame::NoFrame);
    grpWordsWithNumbers = new QButtonGroup(this);
    auto* frameLayout = new QVBoxLayout(frmWordsWithNumbers);
    const char* texts[] = {"Ignore all words with numbers", "Do not ignore words with numbers or numbers in words",
                           "Ignore all numbers in words", "Ignore leading and trailing numbers in words"};
    for (int i = 0; i < 4; ++i) {
        optWordsWithNumbers[i] = new QRadioButton(QString::fromLatin1(texts[i]), frmWordsWithNumbers);
        // The button's id is its index, and the same number is the stored mode, so checkedId() can
        // be saved as it is: the third button saves 2. Reordering the texts would change the
        // meaning of saved settings.
        grpWordsWithNumbers->addButton(optWordsWithNumbers[i], i);
        frameLayout->addWidget(optWordsWithNumbers[i]);
    }
    cmdTestSpellingTools = new QPushButton(QStringLiteral("Test"), this);
    cmdTestSpellingTools->setToolTip(QStringLiteral("Test Spelling Tools"));
    cmdEditDictionary = new QPushButton(QStringLiteral("Edit"), this);
    cmdEditDictionary->setToolTip(QStringLiteral("Edit Custom Dictionary"));
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    // Push buttons in a QDialog take Enter when they have the focus unless autoDefault is off.
    // With it off here, Enter goes to Ok.
    for (QPushButton* b : {cmdTestSpellingTools, cmdEditDictionary, cmdCancel, cmdHelp})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    auto* dictRow = new QHBoxLayout;
    dictRow->addWidget(chkUseCustomerDictionary, 1);
    dictRow->addWidget(cmdEditDictionary);
    dictRow->addWidget(cmdTestSpellingTools);
    layout->addLayout(dictRow);
    layout->addWidget(chkSpellIgnoreInternetAndFileAddresses);
    layout->addWidget(chkIgnoreAllCaps);
    layout->addWidget(label1);
    layout->addWidget(frmWordsWithNumbers);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    layout->addLayout(buttons);

    // The handlers below hang on clicked signals, which Qt sends for user clicks but not for
    // setChecked(), so loading does not count as an edit. mbLoading guards the same rule a second
    // time.
    auto changed = [this] {
        if (!mbLoading)
            mbDataChanged = true;
    };
    connect(chkUseCustomerDictionary, &QCheckBox::clicked, this, [this, changed] {
        UpdateControls();
        changed();
    });
    connect(chkSpellIgnoreInternetAndFileAddresses, &QCheckBox::clicked, this, changed);
    connect(chkIgnoreAllCaps, &QCheckBox::clicked, this, changed);
    connect(grpWordsWithNumbers, &QButtonGroup::idClicked, this, changed);
    // When saving fails, the dialog stays open with the user's choices still in the controls. The
    // flags are set before accept(), so that reject() and closeEvent() find the close already
    // decided.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (!ApplySpellOptions())
            return;
        mbApplied = true;
        mbCancel = false;
        mbDataChanged = false;
        mbClosing = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        mbCancel = true;
        if (QueryUnload()) {
            mbClosing = true;
            done(QDialog::Rejected);
        }
    });
    connect(cmdTestSpellingTools, &QPushButton::clicked, this, &frmSpellOptions::cmdTestSpellingTools_Click);
    connect(cmdEditDictionary, &QPushButton::clicked, this, &frmSpellOptions::cmdEditDictionary_Click);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(0, GetHelpFilePath(), kHelpContext); });
}

// The options object is borrowed: it has to live until this call returns, and the pointer is
// cleared after exec(). The result is mbApplied and not the code of exec(), because Yes to the
// closing question applies the settings and still ends with Rejected.
bool frmSpellOptions::ShowForm(QWidget* fOwner, clsOptions& cOptions)
{
    m_options = &cOptions;
    mbCancel = true;
    mbApplied = false;
    mbClosing = false;
    Form_Load();
    Ui().DoEvents();
    setWindowModality(fOwner ? Qt::WindowModal : Qt::ApplicationModal);
    // Puts the dialog's centre on the owner's. With the owner's centre at (500, 400) and a dialog
    // of 300 x 200, rect().center() is (149, 99) and the dialog moves to (351, 301).
    if (fOwner)
        move(fOwner->geometry().center() - rect().center());
    exec();
    m_options = nullptr;
    // Applied by OK or by Yes to the closing question.
    return mbApplied;
}

// Fills the controls from freshly read settings. The mouse pointer and mbLoading are put back on
// both ways out, and an error goes on to the caller of ShowForm before the dialog is shown.
void frmSpellOptions::Form_Load()
{
    const int32_t pointer = Ui().MousePointer();
    Ui().SetMousePointer(vbHourglass);
    mbLoading = true;
    try {
        cmdTestSpellingTools->setEnabled(!mbTestDisabled);
        m_options->GetSettings();
        chkSpellIgnoreInternetAndFileAddresses->setChecked(m_options->SpellIgnoreInternetAndFileAddresses());
        chkIgnoreAllCaps->setChecked(m_options->SpellIgnoreAllCaps());
        const int32_t mode = m_options->SpellWordsWithNumbers();
        // A stored mode outside 0 to 3 would index past the array, so it leaves the radio buttons
        // as they are.
        if (mode >= 0 && mode < 4)
            optWordsWithNumbers[mode]->setChecked(true);
        chkUseCustomerDictionary->setChecked(m_options->SpellUseCustDict());
        UpdateControls();
    } catch (const NumberedError&) {
        mbLoading = false;
        Ui().SetMousePointer(pointer);
        throw;
    }
    mbLoading = false;
    mbDataChanged = false;
    Ui().SetMousePointer(pointer);
}

// Edit needs both a dictionary that loaded and a ticked box. A failed load greys the box but keeps
// its tick, so the stored setting is not changed by it.
void frmSpellOptions::UpdateControls()
{
    const bool errorOnLoad = ProgramDictionaryFile()->ErrorOnLoad();
    chkUseCustomerDictionary->setEnabled(!errorOnLoad);
    cmdEditDictionary->setEnabled(!errorOnLoad && chkUseCustomerDictionary->isChecked());
}

// Returns False after showing the error, and the callers then keep the dialog open. It needs
// m_options, so it may run only while ShowForm is active.
bool frmSpellOptions::ApplySpellOptions()
{
    try {
        m_options->setSpellIgnoreInternetAndFileAddresses(chkSpellIgnoreInternetAndFileAddresses->isChecked());
        m_options->setSpellIgnoreAllCaps(chkIgnoreAllCaps->isChecked());
        m_options->setSpellUseCustDict(chkUseCustomerDictionary->isChecked());
        ProgramDictionaryFile()->setEnabled(m_options->SpellUseCustDict());
        // checkedId() is -1 when no button is checked; max() turns that into mode 0.
        m_options->setSpellWordsWithNumbers(std::max(0, grpWordsWithNumbers->checkedId()));
        m_options->SaveSettings();
        return true;
    } catch (const NumberedError& e) {
        Ui().MsgBox(e.Description() + QStringLiteral(" (") + QString::number(e.Number()) + QStringLiteral(")"),
                    vbOKOnly, ShellAppTitle());
        return false;
    }
}

// Asks only when the user is cancelling and something changed. Yes applies and closes, No closes
// without applying, Cancel stays, and a Yes whose save fails stays too.
bool frmSpellOptions::QueryUnload()
{
    if (!(mbCancel && mbDataChanged))
        return true;
    const int32_t answer =
        Ui().MsgBox(QStringLiteral("Do you want to Apply changes?"), vbYesNoCancel + vbExclamation + vbDefaultButton2,
                    QStringLiteral("Unapplied Changes"));
    if (answer == vbCancel)
        return false;
    if (answer == vbYes) {
        if (!ApplySpellOptions())
            return false;
        mbApplied = true;
        mbDataChanged = false;
    }
    return true;
}

void frmSpellOptions::reject()
{
    // Esc, the close box, the system: Cancel.
    if (mbClosing)
        return;
    mbCancel = true;
    if (QueryUnload()) {
        mbClosing = true;
        done(QDialog::Rejected);
    }
}

// The event is refused first because the user may still answer Cancel. When the close is agreed,
// reject() ends the dialog through done().
void frmSpellOptions::closeEvent(QCloseEvent* e)
{
    if (mbClosing) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
    reject();
}

// The controls are updated after the test whatever its result, since ErrorOnLoad() may read
// differently once the tools were loaded.
void frmSpellOptions::cmdTestSpellingTools_Click()
{
    int32_t hWnd = 0;
    if (LoadSpellingTools(hWnd, false, true) && !ProgramDictionaryFile()->ErrorOnLoad())
        Ui().MsgBox(QStringLiteral("All Spelling Tools are Loaded and Available."), vbInformation,
                    QStringLiteral("Spelling Tools Test"));
    UpdateControls();
}

void frmSpellOptions::cmdEditDictionary_Click()
{
    const auto dictFile = ProgramDictionaryFile();
    if (dictFile->ErrorOnLoad()) {
        Ui().MsgBox(QStringLiteral("The Custom Dictionary is not Avaliable.\r\n\r\nClick the Test button for more "
                                   "information."),
                    vbExclamation, QStringLiteral("Edit Dictionary"));
        return;
    }
    try {
        frmDictionaryEdit editor(this);
        editor.setFilePath(dictFile->FilePath());
        bool saved = false;
        // The editor keeps its list after its window closed, so it can be read here. The new
        // dictionary goes into use at once, and a later Cancel in this dialog does not take it
        // back.
        if (editor.ShowForm(this, saved) && editor.Dictionary())
            ProgramDictionaryFile()->setDictionary(editor.Dictionary());
    } catch (const NumberedError& e) {
        Ui().MsgBox(e.Description() + QStringLiteral(" - (") + QString::number(e.Number()) + QStringLiteral(")"),
                    vbExclamation, QStringLiteral("Edit Dictionary"));
    }
    Ui().DoEvents();
}
