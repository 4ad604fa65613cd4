/*
 * Builds a modal dialog in code, fills it from an options object lent for one showing, and writes
 * the entries back on Ok or Apply. ShowForm drives it: the pointer is stored, LoadForm reads the
 * settings, exec runs, and the pointer is dropped. Editing signals set one changed flag, which
 * governs the Apply button and whether leaving asks a question. Ok, Cancel and Escape end in
 * Unload, while the window's close button goes through closeEvent; both consult QueryUnload, which
 * relies on mbCancelled having been set first.
 */
#include "app/projectforms/frmOptions.h"

#include "app/project/clsOptions.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "platform/core/UiServices.h"
#include "platform/core/Variant.h"
#include "tools/clsFileTool.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int32_t kHelpTopic = 2006;
const QString kTitle = QStringLiteral("Options");
// The position in this table is the value stored for the time format: a stored 2 shows "hh:mm
// 24Hr". Reordering the labels would change the meaning of saved settings, and FillFormatLists
// expects four entries.
const char* const kTimeLabels[] = {"hh:mm am/pm", "hh:mm:ss am/pm", "hh:mm 24Hr", "hh:mm:ss 24Hr"};
} // namespace

frmOptions::frmOptions(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kTitle);
    msHelpFile = GetHelpFilePath();
    auto* grid = new QGridLayout;
    int row = 0;
    chkAutoBackupEnabled = new QCheckBox(QStringLiteral("Enable Auto Backup"), this);
    grid->addWidget(chkAutoBackupEnabled, row++, 0, 1, 2);
    lblAutoBackupInterval = new QLabel(QStringLiteral("Auto Backup Interval (minutes)"), this);
    txtAutoBackupInterval = new QLineEdit(this);
    lblAutoBackupInterval->setBuddy(txtAutoBackupInterval);
    grid->addWidget(lblAutoBackupInterval, row, 0);
    grid->addWidget(txtAutoBackupInterval, row++, 1);
    chkMaximizeOnStartUp = new QCheckBox(QStringLiteral("Maximize on Start Up"), this);
    grid->addWidget(chkMaximizeOnStartUp, row++, 0, 1, 2);
    chkOpenMRUOnStartup = new QCheckBox(QStringLiteral("Open Most Recent Project on Startup"), this);
    grid->addWidget(chkOpenMRUOnStartup, row++, 0, 1, 2);
    lblProjectSaveOpts = new QLabel(QStringLiteral("Project Save Options:"), this);
    grid->addWidget(lblProjectSaveOpts, row++, 0, 1, 2);
    grpProjectSaveOpts = new QButtonGroup(this);
    optProjectSaveOpts[0] = new QRadioButton(QStringLiteral("Prompt to Save Project before Build"), this);
    optProjectSaveOpts[1] = new QRadioButton(QStringLiteral("Auto Save Project before Build  (Default)"), this);
    for (int i = 0; i < 2; ++i) {
        // The button id equals the array index, so checkedId() later yields the value to store
        // without any mapping.
        grpProjectSaveOpts->addButton(optProjectSaveOpts[static_cast<size_t>(i)], i);
        grid->addWidget(optProjectSaveOpts[static_cast<size_t>(i)], row++, 0, 1, 2);
    }
    // Takes the combo pointer by reference so that the member itself is assigned. The label leaves
    // row as it is and the combo advances it, which keeps the pair on one grid line.
    auto addList = [&](const char* label, QComboBox*& cmb) {
        auto* lbl = new QLabel(QString::fromLatin1(label), this);
        cmb = new QComboBox(this);
        cmb->setEditable(false);
        lbl->setBuddy(cmb);
        grid->addWidget(lbl, row, 0);
        grid->addWidget(cmb, row++, 1);
    };
    addList("Date Taken Format:", cmbDateTakenFmts);
    addList("Time Taken Format:", cmbTimeTakenFmts);
    addList("Project (Trip) Date Format:", cmbProjectDateFmts);
    addList("Date Prepared Format:", cmbDatePreparedFmts);

    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setToolTip(QStringLiteral("Apply Unsaved Changes & Close Dialog"));
    cmdOk->setDefault(true);
    cmdApply = new QPushButton(QStringLiteral("&Apply"), this);
    cmdApply->setToolTip(QStringLiteral("Apply Unsaved Changes"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setToolTip(QStringLiteral("Cancel Unsaved Changes & Close Dialog"));
    cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdOk, cmdApply, cmdCancel, cmdHelp}) {
        // Push buttons in a dialog are auto-default, so a focused one would take over the Enter
        // key. Switching that off for the others keeps Enter on Ok.
        if (b != cmdOk)
            b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Every edit marks a change; the backup switch also enables the interval box.
    auto changed = [this] { setDataChanged(true); };
    // Fires only when the state really changes, which is why LoadForm sets the enabled state again
    // itself.
    connect(chkAutoBackupEnabled, &QCheckBox::toggled, this, [this](bool on) {
        EnableControl(txtAutoBackupInterval, on);
        EnableControl(lblAutoBackupInterval, on);
        setDataChanged(true);
    });
    connect(chkMaximizeOnStartUp, &QCheckBox::toggled, this, changed);
    connect(chkOpenMRUOnStartup, &QCheckBox::toggled, this, changed);
    connect(grpProjectSaveOpts, &QButtonGroup::idToggled, this, changed);
    connect(txtAutoBackupInterval, &QLineEdit::textChanged, this, changed);
    for (QComboBox* cmb : {cmbDateTakenFmts, cmbTimeTakenFmts, cmbProjectDateFmts, cmbDatePreparedFmts})
        connect(cmb, &QComboBox::currentIndexChanged, this, changed);
    txtAutoBackupInterval->installEventFilter(this);

    connect(cmdOk, &QPushButton::clicked, this, [this] {
        // A failed apply leaves the dialog open with the entries intact. After success mbCancelled
        // must be false before Unload, since QueryUnload then lets the dialog close without asking
        // and ShowForm reports True.
        if (!ApplyChanges())
            return;
        mbCancelled = false;
        setDataChanged(false);
        Unload();
    });
    // A successful apply clears the changed flag and so disables the button; a failed one keeps
    // both set for another try.
    connect(cmdApply, &QPushButton::clicked, this, [this] { setDataChanged(!ApplyChanges()); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        mbCancelled = true;
        Unload();
    });
    connect(cmdHelp, &QPushButton::clicked, this, &frmOptions::ShowHelp);
    setDataChanged(false);
}

frmOptions::~frmOptions()
{
    // The options object is borrowed, so the pointer is only cleared and nothing is deleted.
    m_options = nullptr;
}

void frmOptions::setDataChanged(bool b)
{
    mbDataChanged = b;
    cmdApply->setEnabled(b);
}

void frmOptions::ShowForm(QWidget* owner, clsOptions& options, bool& bResult)
{
    // Must be set before LoadForm, which dereferences it. It stays valid through exec() because
    // Apply and Ok write through it, and is cleared on both ways out.
    m_options = &options;
    LoadForm();
    Ui().DoEvents();
    if (m_loadError) {
        mbCancelled = true;
        bResult = false;
        Ui().MsgBox(m_loadError->Description(), vbOKOnly, {});
        m_options = nullptr;
        return;
    }
    // The flags are passed along because setParent without them would clear the window flag and
    // embed the dialog in its owner as a plain child widget.
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    exec();
    m_options = nullptr;
    bResult = !mbCancelled;
}

void frmOptions::LoadForm()
{
    UiServices& ui = Ui();
    // Each loading reads the settings anew: an earlier failure is forgotten.
    m_loadError.reset();
    // An error is kept in m_loadError instead of being shown here; ShowForm reports it once the
    // mouse pointer is back to normal.
    try {
        ui.SetMousePointer(vbHourglass);
        clsOptions& o = *m_options;
        o.GetSettings();
        txtAutoBackupInterval->setText(QString::number(o.AutoBackupInterval()));
        SetCheckValue(chkAutoBackupEnabled, o.AutoBackupEnabled());
        SetCheckValue(chkMaximizeOnStartUp, o.MaximizeOnStartUp());
        const int32_t save = o.ProjectSaveOptions();
        // Only indexes 0 and 1 exist, so a stored 2 must be stopped here before it is used as an
        // array index.
        if (save < 0 || save > 1)
            RaiseError(340, {}, QStringLiteral("Control array element '%1' doesn't exist").arg(save));
        optProjectSaveOpts[static_cast<size_t>(save)]->setChecked(true);
        // The lists must be filled before a stored format can be selected by its item data.
        FillFormatLists();
        SetComboByItemData(cmbDateTakenFmts, o.DateTakenFmt(), true);
        SetComboByItemData(cmbTimeTakenFmts, o.TimeTakenFmt(), true);
        SetComboByItemData(cmbProjectDateFmts, o.ProjectDateFmt(), true);
        SetComboByItemData(cmbDatePreparedFmts, o.DatePreparedFmt(), true);
        SetCheckValue(chkOpenMRUOnStartup, o.OpenMRUOnStartup());
        // Needed even though the toggled handler does the same: if the stored value equals the
        // box's present state, no signal comes. A new, unchecked box loaded with False would
        // otherwise leave the interval enabled.
        const bool on = GetCheckValue(chkAutoBackupEnabled);
        EnableControl(txtAutoBackupInterval, on);
        EnableControl(lblAutoBackupInterval, on);
        // Filling the controls has fired the change signals, so the flag is reset last; otherwise
        // an untouched dialog would ask about unapplied changes.
        setDataChanged(false);
        ui.SetMousePointer(vbDefault);
        ui.DoEvents();
    } catch (const NumberedError& e) {
        m_loadError = e;
        ui.SetMousePointer(vbDefault);
    }
}

void frmOptions::FillFormatLists()
{
    auto fillDates = [](QComboBox* cmb) {
        cmb->clear();
        // The bound is inclusive, giving eleven patterns, 0 to 10. Each item carries its own
        // number as data, and that number is what gets stored.
        for (int32_t i = 0; i <= 10; ++i)
            cmb->addItem(clsOptions::DateFormatString(i), i);
    };
    fillDates(cmbDateTakenFmts);
    cmbTimeTakenFmts->clear();
    for (int32_t i = 0; i < 4; ++i)
        cmbTimeTakenFmts->addItem(QString::fromLatin1(kTimeLabels[i]), i);
    fillDates(cmbProjectDateFmts);
    fillDates(cmbDatePreparedFmts);
}

// Returns true only after SaveSettings has come back; a missing interval or a NumberedError gives
// false, which keeps the dialog open for the callers.
bool frmOptions::ApplyChanges()
{
    if (ValidateRequired(txtAutoBackupInterval, QStringLiteral("Auto Backup Interval"), kTitle, nullptr, 0, vbOKOnly))
        return false;
    try {
        clsOptions& o = *m_options;
        // Converted before the first setter runs, so an interval that fails to convert leaves the
        // options object untouched.
        const int32_t interval = Variant(txtAutoBackupInterval->text()).ToLong();
        o.setAutoBackupInterval(interval);
        o.setAutoBackupEnabled(GetCheckValue(chkAutoBackupEnabled));
        o.setMaximizeOnStartUp(GetCheckValue(chkMaximizeOnStartUp));
        o.setDateTakenFmt(GetComboItemData(cmbDateTakenFmts));
        o.setTimeTakenFmt(GetComboItemData(cmbTimeTakenFmts));
        o.setProjectDateFmt(GetComboItemData(cmbProjectDateFmts));
        o.setDatePreparedFmt(GetComboItemData(cmbDatePreparedFmts));
        // checkedId() is -1 when no button is checked; 1, the choice labelled as the default, is
        // stored then.
        o.setProjectSaveOptions(grpProjectSaveOpts->checkedId() < 0 ? 1 : grpProjectSaveOpts->checkedId());
        o.setOpenMRUOnStartup(GetCheckValue(chkOpenMRUOnStartup));
        o.SaveSettings();
        return true;
    } catch (const NumberedError& e) {
        // Number 13 is the type mismatch error, which gets the wording about numeric fields; other
        // errors show their own description and number.
        if (e.Number() == 13)
            Ui().MsgBox(QStringLiteral("Please check your entries, a required numeric field is missing or invalid."),
                        vbOKOnly, {});
        else
            Ui().MsgBox(QStringLiteral("Please check your entries, a required field is missing or invalid.\r\n\r\n") +
                            e.Description() + QStringLiteral(" (") + QString::number(e.Number()) + QStringLiteral(")"),
                        vbOKOnly, {});
        return false;
    }
}

void frmOptions::ShowHelp()
{
    ShowHelpTopic(0, msHelpFile, kHelpTopic);
}

// Decides whether the dialog may close. It asks only when the user is cancelling with unapplied
// changes: Yes closes if applying succeeds, No drops the edits, and Cancel keeps the dialog open.
// No is the preselected button.
bool frmOptions::QueryUnload()
{
    if (m_loadError || !mbCancelled || !mbDataChanged)
        return true;
    switch (Ui().MsgBox(QStringLiteral("Do you want to Apply changes?"),
                        vbYesNoCancel + vbExclamation + vbDefaultButton2, QStringLiteral("Unapplied Changes"))) {
    case vbYes: return ApplyChanges();
    case vbNo: return true;
    default: return false;
    }
}

void frmOptions::Unload()
{
    if (!QueryUnload())
        return;
    // Raised only around done(), so that a close event arriving meanwhile is accepted without
    // asking the question a second time.
    mbClosingByCode = true;
    done(mbCancelled ? Rejected : Accepted);
    mbClosingByCode = false;
}

void frmOptions::reject()
{
    // Escape acts as the Cancel button.
    mbCancelled = true;
    Unload();
}

void frmOptions::closeEvent(QCloseEvent* event)
{
    if (mbClosingByCode) {
        event->accept();
        return;
    }
    // Set before QueryUnload because the flag starts out false, and with false the edits would be
    // dropped without a question. It also makes ShowForm report False.
    mbCancelled = true;
    if (!QueryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    mbClosingByCode = true;
    done(Rejected);
    mbClosingByCode = false;
}

// Screens key presses in the interval box before the line edit sees them; returning true swallows
// the key.
bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtAutoBackupInterval && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        // These keys can carry a control character as text, so they are let through by key code
        // before the numeric test. Enter, Escape and Tab thus keep their dialog meaning.
        case Qt::Key_Delete: return QDialog::eventFilter(watched, event);
        default: break;
        }
        const QString text = ke->text();
        if (text.isEmpty())
            return QDialog::eventFilter(watched, event); // keys that type nothing (arrows, Home)
        // The filter takes a signed 16-bit code, so characters from 0x8000 up become 0 instead of
        // turning negative: '7' gives 55, a full-width seven (0xFF17) gives 0.
        int16_t key = text.at(0).unicode() < 0x8000 ? static_cast<int16_t>(text.at(0).unicode()) : int16_t(0);
        // The interval is stored as a whole number, so both decimal and grouping marks are turned
        // into 0 before the filter is asked.
        if (key == '.' || key == ',')
            key = 0;
        if (clsFileTool::instance().NumericFilter(key, false) == 0)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmOptions::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelp();
        return;
    }
    // The base class must still get the other keys, as it turns Escape into reject() and Enter
    // into a click on the default button.
    QDialog::keyPressEvent(event);
}
