/*
 * Runs a modeless find and replace dialog that collects text and options, hands each search to
 * m_engine and reports how it ended. ShowForm starts it: Form_Load restores options and recent
 * texts from settings and buffers, then InitSearch gives the engine its starting point before the
 * window appears. The controls write into m_engine.Options, and edits to the text or the search
 * check boxes begin a new search cycle. Matches come back through callbacks set in the
 * constructor, one of which becomes the DisplayResult signal. Cancelling or closing goes through
 * Form_Unload, which saves the options.
 */
#include "app/workspace/frmFindText.h"

#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modTextHelpers.h"
#include "model/clsImages.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// Form_Load reads and Form_Unload writes under this one name; changing it would leave a user's
// saved options unread.
const QString kSection = QStringLiteral("FindText");
const QString kCrLf = QStringLiteral("\r\n");

QString Setting(const QString& key, const QString& def)
{
    return platform::GetSetting(ShellAppTitle(), kSection, key, def);
}

bool BoolSetting(const QString& key, bool def)
{
    // True and False are accepted in any case, and otherwise a number counts as true unless it is
    // zero: "-1" is true, "0" false. Text that is neither gives the default.
    const QString v = Setting(key, def ? QStringLiteral("True") : QStringLiteral("False")).trimmed();
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d != 0 : def;
}

QString BoolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

frmFindText::frmFindText(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFindText"));
    // Modeless, so the rest of the program stays usable while the dialog is open; UpdateTextPos
    // and UpdateImageNo let the engine follow what happens there.
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(QStringLiteral("Find What:"), this);
    cmbSearch = new QComboBox(this);
    cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
    Label5 = new QLabel(QStringLiteral("Replace With:"), this);
    cmbReplace = new QComboBox(this);
    cmbReplace->setObjectName(QStringLiteral("cmbReplace"));
    // NoInsert keeps Enter from adding entries, which is left to the clsComboMRU objects. The
    // filter goes on the inner line edit because that is what receives the focus events
    // eventFilter waits for.
    for (QComboBox* c : {cmbSearch, cmbReplace}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(8);
        c->lineEdit()->installEventFilter(this);
    }
    Label1->setBuddy(cmbSearch);
    Label5->setBuddy(cmbReplace);

    fraSearchOptions = new QFrame(this);
    fraSearchOptions->setObjectName(QStringLiteral("fraSearchOptions"));
    fraSearchOptions->setFrameShape(QFrame::NoFrame);
    auto* loc = new QGroupBox(QStringLiteral("Search Location:"), fraSearchOptions);
    auto* locRows = new QVBoxLayout(loc);
    const char* locs[] = {"Titles", "Descriptions", "All"};
    // The buttons are numbered from 1 because the index is also the option's value: 1 to 3 is what
    // the engine takes and what is saved as Location. Scope below works the same way with 1 and 2.
    for (int i = 1; i <= 3; ++i) {
        optLocation[i] = new QRadioButton(QString::fromUtf8(locs[i - 1]), loc);
        optLocation[i]->setObjectName(QStringLiteral("optLocation%1").arg(i));
        locRows->addWidget(optLocation[i]);
        // User choices reach the engine through mouse releases caught in eventFilter. A setChecked
        // from code causes none, so Form_Load and the LocationChanged callback can set a button
        // without calling the engine back.
        optLocation[i]->installEventFilter(this);
    }
    auto* scope = new QGroupBox(QStringLiteral("Search Scope:"), fraSearchOptions);
    auto* scopeRows = new QVBoxLayout(scope);
    const char* scopes[] = {"Current Image", "All Images"};
    for (int i = 1; i <= 2; ++i) {
        optScope[i] = new QRadioButton(QString::fromUtf8(scopes[i - 1]), scope);
        optScope[i]->setObjectName(QStringLiteral("optScope%1").arg(i));
        scopeRows->addWidget(optScope[i]);
        optScope[i]->installEventFilter(this);
    }
    const char* opts[] = {"Find Whole Words Only", "Match Case", "Use Pattern Matching"};
    for (int i = 1; i <= 3; ++i) {
        chkSearchOpts[i] = new QCheckBox(QString::fromUtf8(opts[i - 1]), fraSearchOptions);
        chkSearchOpts[i]->setObjectName(QStringLiteral("chkSearchOpts%1").arg(i));
        // One handler serves the three boxes. The clicked signal comes from user action and not
        // from setChecked, so loading the saved values does not set it off.
        connect(chkSearchOpts[i], &QCheckBox::clicked, this, &frmFindText::ReadSearchOpts);
    }
    chkReturnToStart = new QCheckBox(QStringLiteral("Return After Search"), fraSearchOptions);
    chkReturnToStart->setObjectName(QStringLiteral("chkReturnToStart"));
    chkAutoDetectLocation = new QCheckBox(QStringLiteral("Auto Detect Location"), fraSearchOptions);
    chkAutoDetectLocation->setObjectName(QStringLiteral("chkAutoDetectLocation"));
    // Unlike the three search boxes, this one and the next change their option without starting a
    // new search cycle.
    connect(chkReturnToStart, &QCheckBox::clicked, this, [this] {
        if (!mbLoading)
            m_engine.Options.ReturnToStart = GetCheckValue(chkReturnToStart);
    });
    connect(chkAutoDetectLocation, &QCheckBox::clicked, this, [this] {
        if (!mbLoading)
            m_engine.Options.AutoDetectLocation = GetCheckValue(chkAutoDetectLocation);
    });

    // The empty first entry fills slot 0, so a button's index is the number cmdSearch_Click
    // receives: 1 finds, 2 replaces.
    const char* caps[] = {"", "Find &Next", "Replace..."};
    for (int i = 1; i <= 2; ++i) {
        cmdSearch[i] = new QPushButton(QString::fromUtf8(caps[i]), this);
        cmdSearch[i]->setObjectName(QStringLiteral("cmdSearch%1").arg(i));
        connect(cmdSearch[i], &QPushButton::clicked, this, [this, i] { cmdSearch_Click(i); });
    }
    // Enter runs Find Next. The other buttons have autoDefault turned off so that none of them
    // takes over Enter when it gets the focus.
    cmdSearch[1]->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFindText::reject);
    const char* helps[] = {"Help", "Patterns"};
    for (int i = 0; i < 2; ++i) {
        cmdHelp[i] = new QPushButton(QString::fromUtf8(helps[i]), this);
        cmdHelp[i]->setObjectName(QStringLiteral("cmdHelp%1").arg(i));
        cmdHelp[i]->setAutoDefault(false);
    }
    cmdSearch[2]->setAutoDefault(false);

    // The text rows and the options on the left, the buttons in a column on the right;
    // the window takes the size its text needs, with or without the replace row.
    auto* texts = new QGridLayout;
    texts->addWidget(Label1, 0, 0);
    texts->addWidget(cmbSearch, 0, 1);
    texts->addWidget(Label5, 1, 0);
    texts->addWidget(cmbReplace, 1, 1);
    texts->setColumnStretch(1, 1);
    for (QComboBox* c : {cmbSearch, cmbReplace})
        c->setMinimumWidth(fontMetrics().averageCharWidth() * 28);
    auto* options = new QGridLayout(fraSearchOptions);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(loc, 0, 0);
    options->addWidget(scope, 1, 0);
    auto* checks1 = new QVBoxLayout;
    for (int i = 1; i <= 3; ++i)
        checks1->addWidget(chkSearchOpts[i]);
    checks1->addStretch();
    options->addLayout(checks1, 0, 1);
    auto* checks2 = new QVBoxLayout;
    checks2->addStretch();
    checks2->addWidget(chkReturnToStart);
    checks2->addWidget(chkAutoDetectLocation);
    options->addLayout(checks2, 1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(texts);
    left->addWidget(fraSearchOptions);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdSearch[1]);
    buttons->addWidget(cmdSearch[2]);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    buttons->addWidget(cmdHelp[0]);
    buttons->addWidget(cmdHelp[1]);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(buttons);
    // The window is tied to the layout's size hint, so it grows or shrinks by itself when
    // SetDialogMode shows or hides the replace row, and the user cannot resize it.
    all->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdHelp[0], &QPushButton::clicked, this,
            [this] { ::ShowHelpTopic(int32_t(winId()), GetHelpFilePath(), 2017); });
    // F1 anywhere in the dialog opens its topic too.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, cmdHelp[0], &QPushButton::click);
    connect(cmdHelp[1], &QPushButton::clicked, this,
            [] { Ui().MsgBox(PatternHelpText(), vbInformation, QStringLiteral("Pattern Matching Help")); });
    // Both signals are needed: picking the list entry whose text is already in the box changes no
    // text, yet it should start a new cycle too.
    connect(cmbSearch, &QComboBox::editTextChanged, this, [this] { UpdateFindButton(); });
    connect(cmbSearch, &QComboBox::activated, this, [this] { UpdateFindButton(); });

    m_engine.DisplayResult = [this](const QString& key, int32_t loc, int32_t pos, int32_t len, bool rep,
                                    const QString& whole, const QString& newText, const QString& oldText) {
        emit DisplayResult(key, loc, pos, len, rep, whole, newText, oldText);
    };
    // The range check protects the array index, as only slots 1 to 3 hold buttons.
    m_engine.LocationChanged = [this](int32_t loc) {
        if (loc >= 1 && loc <= 3)
            optLocation[loc]->setChecked(true);
    };
    setProperty("HelpContextID", 2017);
}

frmFindText::~frmFindText()
{
    // The buffers outlive the dialog: its entries go back into them first.
    m_searchMRU.reset();
    m_replaceMRU.reset();
}

QString frmFindText::PatternHelpText()
{
    return QStringLiteral("Pattern characters may be used for pattern searching.") + kCrLf +
           QStringLiteral("Use an asterisk \" * \" to search for word-patterns or ") + kCrLf +
           QStringLiteral("a hashmark \" # \" to search for phrase-patterns.") + kCrLf + kCrLf +
           QStringLiteral("Example: \"The red fox jumped over the brown dog.\"") + kCrLf +
           QStringLiteral("Searching for \"b*n\" finds the word \"brown\", while searching") + kCrLf +
           QStringLiteral("for \"red#over\" finds the phrase \"red fox jumped over\".") + kCrLf + kCrLf +
           QStringLiteral("[Remember to select \"Use Pattern Matching\".]");
}

void frmFindText::setcImages(std::shared_ptr<clsImages> images)
{
    // The engine is given a plain pointer, so m_source must keep the object alive and setSource
    // has to follow whenever m_source is replaced.
    m_source = ImagesFindSource(std::move(images));
    m_engine.setSource(m_source.get());
}

void frmFindText::Form_Load()
{
    // Filling the controls sends the same signals as typing; while this flag is set,
    // UpdateFindButton starts no new cycle and the option handlers leave the engine alone.
    mbLoading = true;
    setWindowTitle(msModeCaption);
    cmdSearch[1]->setEnabled(false);
    m_searchMRU = std::make_unique<clsComboMRU>();
    m_replaceMRU = std::make_unique<clsComboMRU>();
    // Form_Load runs again after every Form_Unload, so entries left from the last time are removed
    // before the buffers, which persist in between, are attached.
    cmbSearch->clear();
    cmbReplace->clear();
    m_searchMRU->SetCombo(m_searchBuffer, cmbSearch);
    m_replaceMRU->SetCombo(m_replaceBuffer, cmbReplace);
    FindOptions& o = m_engine.Options;
    // Both values index the button arrays a few lines down, so they must end up within 1 to 3 and
    // 1 to 2. Without saved settings they read 3 and 2, which are "All" and "All Images".
    o.Location = ValueInRange(1, 3, 3, Variant(Setting(QStringLiteral("Location"), QStringLiteral("3"))));
    o.Scope = ValueInRange(1, 2, 2, Variant(Setting(QStringLiteral("Scope"), QStringLiteral("2"))));
    o.WholeWords = BoolSetting(QStringLiteral("WholeWords"), false);
    o.MatchCase = BoolSetting(QStringLiteral("MatchCase"), false);
    o.PatternMatch = BoolSetting(QStringLiteral("PatternMatch"), false);
    o.ReturnToStart = BoolSetting(QStringLiteral("ReturnToStart"), false);
    o.AutoDetectLocation = BoolSetting(QStringLiteral("AutoDetectLocation"), true);
    // The controls are set from the options only after all of these have been read, so the dialog
    // shows what the engine will use.
    optLocation[o.Location]->setChecked(true);
    optScope[o.Scope]->setChecked(true);
    SetCheckValue(chkSearchOpts[1], o.WholeWords);
    SetCheckValue(chkSearchOpts[2], o.MatchCase);
    SetCheckValue(chkSearchOpts[3], o.PatternMatch);
    SetCheckValue(chkReturnToStart, o.ReturnToStart);
    SetCheckValue(chkAutoDetectLocation, o.AutoDetectLocation);
    // Set last, so a load that fails halfway leaves it false and Form_Unload then saves nothing.
    mbLoaded = true;
    mbLoading = false;
}

void frmFindText::Form_Unload()
{
    // Makes a second call harmless. Closing the window can lead here twice, and without this the
    // settings would be written again.
    if (!mbLoaded)
        return;
    // Position updates from outside stop reaching the engine from here on.
    mbActive = false;
    mbLoaded = false;
    m_searchMRU.reset();
    m_replaceMRU.reset();
    // The values saved are the engine's options, not the state of the controls, so a location that
    // the engine changed itself is kept only if it also changed the option.
    const FindOptions& o = m_engine.Options;
    const QString app = ShellAppTitle();
    platform::SaveSetting(app, kSection, QStringLiteral("WholeWords"), BoolText(o.WholeWords));
    platform::SaveSetting(app, kSection, QStringLiteral("MatchCase"), BoolText(o.MatchCase));
    platform::SaveSetting(app, kSection, QStringLiteral("PatternMatch"), BoolText(o.PatternMatch));
    platform::SaveSetting(app, kSection, QStringLiteral("Location"), QString::number(o.Location));
    platform::SaveSetting(app, kSection, QStringLiteral("Scope"), QString::number(o.Scope));
    platform::SaveSetting(app, kSection, QStringLiteral("ReturnToStart"), BoolText(o.ReturnToStart));
    platform::SaveSetting(app, kSection, QStringLiteral("AutoDetectLocation"), BoolText(o.AutoDetectLocation));
}

void frmFindText::ShowForm(QWidget* fOwner)
{
    try {
        // Gives the error box below a title should Form_Load fail; InitSearch then sets the
        // caption that fits the mode.
        msModeCaption = QStringLiteral("Find");
        // Calling this while the dialog is open keeps the options and lists as they are and only
        // restarts the search from the new initial values.
        if (!mbLoaded)
            Form_Load();
        InitSearch();
        // Set before DoEvents, so position changes handled during that call already reach the
        // engine.
        mbActive = true;
        Ui().DoEvents();
        // setParent hides a widget and would make it a plain child without window flags, so the
        // flags are passed again and show() has to come afterwards.
        if (fOwner && parentWidget() != fOwner)
            setParent(fOwner, windowFlags() | Qt::Dialog);
        show();
        raise();
        activateWindow();
    } catch (const std::exception& e) {
        mbActive = false;
        const auto* ne = dynamic_cast<const NumberedError*>(&e);
        Ui().MsgBox(ne ? ne->Description() : QString::fromUtf8(e.what()), vbExclamation, msModeCaption);
        // Saves the options and releases the lists if loading had finished, and otherwise returns
        // at once.
        Form_Unload();
        hide();
    }
}

void frmFindText::InitSearch()
{
    SetDialogMode();
    // The engine receives image, location, position and the length of the initial text, so it
    // knows the stretch the search starts from.
    m_engine.InitSearch(mlInitialImageNo, mlInitialLocationNo, mlInitialTextPos, int32_t(msInitialSearch.size()));
    // Keeps the text set below from starting a new cycle and undoing the start just given to the
    // engine.
    mbLoading = true;
    // Without an initial text the first list entry is offered; an empty list leaves the box as it
    // is.
    if (msInitialSearch.isEmpty()) {
        if (cmbSearch->count() > 0)
            cmbSearch->setCurrentIndex(0);
    } else {
        cmbSearch->setEditText(msInitialSearch);
    }
    mbLoading = false;
    // Set directly, because text that did not change sends no signal and UpdateFindButton would
    // not run.
    cmdSearch[1]->setEnabled(!cmbSearch->currentText().isEmpty());
}

void frmFindText::SetDialogMode()
{
    const bool replace = mbShowReplace;
    msModeCaption = replace ? QStringLiteral("Replace") : QStringLiteral("Find");
    cmdSearch[2]->setText(replace ? QStringLiteral("Replace") : QStringLiteral("Replace..."));
    Label5->setVisible(replace);
    cmbReplace->setVisible(replace);
    setWindowTitle(msModeCaption);
}

void frmFindText::cmdSearch_Click(int iIndex)
{
    // The first press of "Replace..." only opens the replace row and renames the button; replacing
    // starts with the next press.
    if (iIndex == 2 && !mbShowReplace) {
        mbShowReplace = true;
        SetDialogMode();
        return;
    }
    // Find Next is disabled while the box is empty, but the replace button is not, so the check is
    // needed here.
    if (cmbSearch->currentText().isEmpty()) {
        Ui().MsgBox(QStringLiteral("Please enter text to search for in the \"Find What\" box."), vbExclamation,
                    msModeCaption);
        return;
    }
    // A click that arrives while a search is still running is dropped, so the engine is not
    // entered twice.
    if (mbBusy)
        return;
    mbBusy = true;
    // Both texts are taken before AddToComboMRU touches the lists, so the search uses exactly what
    // the user saw.
    const QString search = cmbSearch->currentText();
    const QString replace = cmbReplace->currentText();
    try {
        Ui().SetMousePointer(vbHourglass);
        m_searchMRU->AddToComboMRU(search);
        bool replaced = false;
        const auto result = m_engine.Click(search, replace, iIndex == 2, replaced);
        // The replacement is remembered only if something was replaced, whereas the search text is
        // stored before the outcome is known. The pointer is checked because it is null if
        // Form_Unload ran during the search.
        if (replaced && m_replaceMRU)
            m_replaceMRU->AddToComboMRU(replace);
        Ui().SetMousePointer(vbDefault);
        // Any other result shows no box here; matches are reported through DisplayResult.
        if (result == clsFindEngine::crNotFound)
            Ui().MsgBox(QStringLiteral("Search Text Not Found"), vbExclamation, msModeCaption);
        else if (result == clsFindEngine::crRegionSearched)
            Ui().MsgBox(QStringLiteral("The specified region has been Searched"), vbExclamation, msModeCaption);
    } catch (const std::exception& e) {
        Ui().SetMousePointer(vbDefault);
        const auto* ne = dynamic_cast<const NumberedError*>(&e);
        // Errors without a number of their own are shown as 5, for example "text (5) - Search".
        Ui().MsgBox((ne ? ne->Description() : QString::fromUtf8(e.what())) + QStringLiteral(" (") +
                        QString::number(ne ? ne->Number() : 5) + QStringLiteral(") - Search"),
                    vbOKOnly, ShellAppTitle());
    }
    // Reached after success and after a caught error alike; otherwise the dialog would ignore
    // every later click.
    mbBusy = false;
}

void frmFindText::UpdateFindButton()
{
    cmdSearch[1]->setEnabled(!cmbSearch->currentText().isEmpty());
    // The button's state is kept right even while loading, but only later changes restart the
    // search.
    if (!mbLoading)
        m_engine.setNewCycle();
}

void frmFindText::ReadSearchOpts()
{
    if (mbLoading)
        return;
    // All three boxes are read whichever was clicked. Matches found under the old rules no longer
    // count, hence the new cycle.
    m_engine.Options.WholeWords = GetCheckValue(chkSearchOpts[1]);
    m_engine.Options.MatchCase = GetCheckValue(chkSearchOpts[2]);
    m_engine.Options.PatternMatch = GetCheckValue(chkSearchOpts[3]);
    m_engine.setNewCycle();
}

void frmFindText::UpdateTextPos(int32_t eLocation, int32_t lTextPos, int32_t lImageNo)
{
    // Updates count only between ShowForm and Form_Unload, so callers may send them whether or not
    // the dialog is open.
    if (mbActive)
        m_engine.UpdateTextPos(eLocation, lTextPos, lImageNo);
}

void frmFindText::UpdateImageNo(int32_t lImageNo)
{
    if (mbActive)
        m_engine.UpdateImageNo(lImageNo);
}

bool frmFindText::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && !mbLoading) {
        // The filter sees the release before the button does, so the button is checked here
        // explicitly. The comma keeps both calls under the one if.
        for (int i = 1; i <= 3; ++i)
            if (watched == optLocation[i])
                m_engine.SetLocation(i), optLocation[i]->setChecked(true);
        for (int i = 1; i <= 2; ++i)
            if (watched == optScope[i])
                m_engine.SetScope(i), optScope[i]->setChecked(true);
    }
    // Queued, so the text is selected after the mouse press that brought the focus has been
    // handled; done at once, that press would place the caret and lose the selection.
    if (e->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, e);
}

void frmFindText::reject()
{
    // Cancel and Esc both arrive here; the options are saved before the dialog is hidden.
    Form_Unload();
    QDialog::reject();
}

void frmFindText::closeEvent(QCloseEvent* e)
{
    // QDialog's own handler calls reject() for a visible dialog, so Form_Unload runs a second time
    // there and returns at its first check.
    Form_Unload();
    QDialog::closeEvent(e);
}
