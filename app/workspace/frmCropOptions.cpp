/*
 * Runs a modal dialog that edits a set of crop settings held in member variables. Form_Load copies
 * the members into the controls, and ApplyOptions validates the controls and copies them back,
 * while the two scroll bars also write their own member as soon as they move. The OK button, the
 * Cancel button, the Escape key and the window's close button all end in the same closing state:
 * m_cancel holds the outcome, m_changesPending decides whether Form_QueryUnload asks first, and
 * m_asking and m_unloaded stop a close from running twice. ShowForm loads, shows and returns true
 * only when the form was not cancelled.
 */
#include "app/workspace/frmCropOptions.h"

#include "app/shellforms/modControlHelpers.h"
#include "app/shell/modHelpAndKeys.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>

namespace {
// The whole number the text starts with (after blanks); 0 when none.
int32_t LeadingNumber(const QString& s)
{
    // Only digits count, so "90.0% (111.1%)" gives 90 and "-5" gives 0. A run of digits too large
    // for an int also gives 0, because toInt fails.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*(\\d+)")).match(s);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}
// Puts the value, or the fallback when it lies outside lo to hi, on a bar that runs
// upside down (moving it up raises the value).
int32_t SetOnInvertedBar(QScrollBar* bar, int32_t lo, int32_t hi, int32_t fallback, int32_t v)
{
    // The range goes first because setValue clamps to the range in force. The position mirrors the
    // value: with 25 to 100, a value of 90 sits at 100 + 25 - 90 = 35, and 100 sits at 25, the
    // top.
    bar->setRange(lo, hi);
    if (v < lo || v > hi)
        v = fallback;
    bar->setValue(hi + lo - v);
    return v;
}
// Parses with the C locale whatever the user's settings: "1.5" and "1e3" pass, "1,000" and an
// empty text fail. Texts such as "nan" pass as well, so callers need their own range test.
bool IsNumeric(const QString& s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}
} // namespace

// Builds the controls and wires them, but fills in no settings; Form_Load does that. In each label
// and field pair the label uses row as it stands and the field advances it, which keeps both on
// one grid line.
frmCropOptions::frmCropOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCropOptions"));
    setWindowTitle(QStringLiteral("Crop Options"));
    auto* g = new QGridLayout(this);
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("Percent Size: (Pseudo Zoom)"), this), row, 0);
    txtPercentSize = new QLineEdit(this);
    txtPercentSize->setObjectName(QStringLiteral("txtPercentSize"));
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setFixedSize(18, std::max(34, txtPercentSize->sizeHint().height()));
    auto* pct = new QHBoxLayout;
    pct->addWidget(txtPercentSize);
    pct->addWidget(VScroll1);
    g->addLayout(pct, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("Screen Size (in pixels):"), this), row, 0);
    cmbScreenSizes = new QComboBox(this);
    cmbScreenSizes->setObjectName(QStringLiteral("cmbScreenSizes"));
    g->addWidget(cmbScreenSizes, row++, 1);
    chkAddOnPercentage = new QCheckBox(QStringLiteral("Add Extra to Screen Size for Zooming"), this);
    chkAddOnPercentage->setObjectName(QStringLiteral("chkAddOnPercentage"));
    g->addWidget(chkAddOnPercentage, row, 0);
    txtAddOnPercentage = new QLineEdit(this);
    txtAddOnPercentage->setObjectName(QStringLiteral("txtAddOnPercentage"));
    VScroll2 = new QScrollBar(Qt::Vertical, this);
    VScroll2->setObjectName(QStringLiteral("VScroll2"));
    VScroll2->setFixedSize(18, std::max(34, txtAddOnPercentage->sizeHint().height()));
    auto* add = new QHBoxLayout;
    add->addWidget(txtAddOnPercentage);
    add->addWidget(VScroll2);
    g->addLayout(add, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("Target Size (in pixels):"), this), row++, 0);
    auto* size = new QHBoxLayout;
    size->addWidget(new QLabel(QStringLiteral("Width:"), this));
    txtTargetWidth = new QLineEdit(this);
    txtTargetWidth->setObjectName(QStringLiteral("txtTargetWidth"));
    size->addWidget(txtTargetWidth);
    size->addWidget(new QLabel(QStringLiteral("Height:"), this));
    txtTargetHeight = new QLineEdit(this);
    txtTargetHeight->setObjectName(QStringLiteral("txtTargetHeight"));
    size->addWidget(txtTargetHeight);
    g->addLayout(size, row++, 0, 1, 2);
    lblTargetSizeAR = new QLabel(this);
    lblTargetSizeAR->setObjectName(QStringLiteral("lblTargetSizeAR"));
    g->addWidget(lblTargetSizeAR, row++, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("(Digital images typically have a 4:3 (1.333) Aspect Ratio.)"), this), row++,
                 0, 1, 2);
    chkHideErrMsgOnSelTooLarge =
        new QCheckBox(QStringLiteral("Don't Show Error when Selection is Larger than Image."), this);
    chkHideErrMsgOnSelTooLarge->setObjectName(QStringLiteral("chkHideErrMsgOnSelTooLarge"));
    g->addWidget(chkHideErrMsgOnSelTooLarge, row++, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Default Initial Selection:"), this), row, 0);
    cmbInitialSelection = new QComboBox(this);
    cmbInitialSelection->setObjectName(QStringLiteral("cmbInitialSelection"));
    g->addWidget(cmbInitialSelection, row++, 1);
    auto* buttons = new QHBoxLayout;
    picFocus = new QWidget(this);
    picFocus->setObjectName(QStringLiteral("picFocus"));
    // Takes the focus from code only, never by Tab: the keyboard never lands on nothing.
    picFocus->setFocusPolicy(Qt::ClickFocus);
    picFocus->setFixedSize(1, 1);
    buttons->addWidget(picFocus);
    buttons->addStretch(1);
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    for (QPushButton* b : {cmdOk, cmdCancel, cmdHelp}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box
        // would then press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    g->addLayout(buttons, row++, 0, 1, 2);
    // Ties the window to the layout's size hint, so the user can't resize it.
    g->setSizeConstraint(QLayout::SetFixedSize);

    // The scroll bars run upside down: moving one up raises its value.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int pos) {
        // Setting the range while loading can itself move the bar: going from position 0 to a
        // range of 25 to 100 forces it to 25, which would read here as a user choice of 100.
        if (m_loading)
            return;
        picFocus->setFocus();
        // Undoes the mirroring of SetOnInvertedBar with the same sum: position 35 on a 25 to 100
        // bar gives 90.
        m_percentSize = VScroll1->maximum() + VScroll1->minimum() - pos;
        ShowPercentText(m_percentSize);
        m_changesPending = true;
    });
    connect(VScroll2, &QScrollBar::valueChanged, this, [this](int pos) {
        if (m_loading)
            return;
        picFocus->setFocus();
        m_addPercent = VScroll2->maximum() + VScroll2->minimum() - pos;
        ShowAddPercentText(m_addPercent);
        m_changesPending = true;
    });
    // The activated signal comes from a user's choice only, so filling the list and setting its
    // row from code does not count as a change.
    connect(cmbScreenSizes, qOverload<int>(&QComboBox::activated), this, [this] { m_changesPending = true; });
    connect(chkAddOnPercentage, &QCheckBox::clicked, this, &frmCropOptions::chkAddOnPercentage_Click);
    connect(chkHideErrMsgOnSelTooLarge, &QCheckBox::clicked, this, [this] { m_changesPending = true; });
    // Unlike clicked and activated, textChanged also fires when code sets the text, so loading
    // runs this handler too and gets its first ratio from it.
    connect(txtTargetWidth, &QLineEdit::textChanged, this, &frmCropOptions::ShowTargetAspectRatio);
    connect(txtTargetHeight, &QLineEdit::textChanged, this, &frmCropOptions::ShowTargetAspectRatio);
    for (QWidget* w : std::initializer_list<QWidget*>{txtTargetWidth, txtTargetHeight, VScroll1, VScroll2})
        w->installEventFilter(this);
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (ApplyOptions()) {
            // Must be cleared before Unload, or Form_QueryUnload would take this for a cancel and
            // ask about changes that were just applied.
            m_cancel = false;
            Unload();
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_cancel = true;
        Unload();
    });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(0, m_helpFile, kHelpContextId); });
}

// The row text doubles as data: FindScreenSizeRow compares the part before the first blank, and
// ApplyOptions reads both numbers from it. A new row must therefore start with width, "x", height
// and a blank.
QStringList frmCropOptions::ScreenSizeRows()
{
    return {QStringLiteral("640x480   (4:3=1.333)"),           QStringLiteral("800x600   (4:3=1.333)"),
            QStringLiteral("1024x768  (4:3=1.333) 15\""),      QStringLiteral("1600x1200 (4:3=1.333) 15\"+"),
            QStringLiteral("1280x1024 (5:4=1.25)  17\"-19\""), QStringLiteral("1280x800  (16:10=1.6) 15\"-19\""),
            QStringLiteral("1440x900  (16:10=1.6) 15\"-19\""), QStringLiteral("1680x1050 (16:10=1.6) 20\"-22\""),
            QStringLiteral("1920x1200 (16:10=1.6) 23\"-28\""), QStringLiteral("2560x1600 (16:10=1.6) 30\"+")};
}

int frmCropOptions::FindScreenSizeRow(int32_t w, int32_t h)
{
    // For 1280 and 800 this looks for "1280x800" and returns row 5. A size that is not listed
    // falls back to row 0, 640x480, and pressing OK then stores that size.
    const QString want = QStringLiteral("%1x%2").arg(w).arg(h);
    const QStringList rows = ScreenSizeRows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].section(QLatin1Char(' '), 0, 0).compare(want, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

// Loads the settings, runs the dialog modally and reports whether it was accepted. A failure is
// shown in a message box and returned as false, just like a cancel.
bool frmCropOptions::ShowForm(QWidget* owner)
{
    try {
        Form_Load();
        // Form_Load keeps its errors in members instead of throwing, so they are raised again here
        // to reach the handler below and stop the form from being shown.
        if (m_loadError)
            throw NumberedError(m_loadError, m_loadErrorSource, m_loadErrorDesc);
        if (owner && owner != parentWidget())
            setParent(owner, windowFlags());
        exec();
        return !m_cancel;
    } catch (const std::exception& e) {
        const auto* n = dynamic_cast<const NumberedError*>(&e);
        Ui().MsgBox(n ? n->Description() : QString::fromUtf8(e.what()), vbExclamation, QStringLiteral("Crop Options"));
        // Marks the form as finished, so a later close or reject goes straight through without a
        // question.
        m_unloaded = true;
        hide();
        return false;
    }
}

// Fills the form without showing it. On false the error details stay in the members and no message
// about them appears.
bool frmCropOptions::LoadForm()
{
    Form_Load();
    return m_loadError == 0;
}

void frmCropOptions::Form_Load()
{
    // Keeps the scroll bar handlers quiet while code moves the bars; both the normal and the error
    // path must clear it, or the bars would stop responding.
    m_loading = true;
    Ui().SetMousePointer(vbHourglass);
    try {
        // With both percentage boxes read-only, their text comes from the Show methods alone, and
        // the bars are the user's way to change it.
        txtPercentSize->setReadOnly(true);
        txtAddOnPercentage->setReadOnly(true);
        SetPercentSize(m_percentSize);
        cmbScreenSizes->clear();
        cmbScreenSizes->addItems(ScreenSizeRows());
        cmbScreenSizes->setCurrentIndex(FindScreenSizeRow(m_screenW, m_screenH));
        SetCheckValue(chkAddOnPercentage, m_addOn);
        // Setting a check box from code emits no clicked signal, so the handler is called directly
        // to enable or disable the percentage controls.
        chkAddOnPercentage_Click();
        SetAddPercent(m_addPercent);
        txtTargetWidth->setText(QString::number(m_targetW));
        txtTargetHeight->setText(QString::number(m_targetH));
        SetCheckValue(chkHideErrMsgOnSelTooLarge, m_hideErr);
        cmbInitialSelection->clear();
        // The number stored in m_initial is the item data, not the row: "Select All" is row 1 but
        // carries 0. Rows can be reordered freely as long as each keeps its number.
        const std::pair<const char*, int> rows[] = {
            {"No Selection", 1}, {"Select All", 0}, {"Percent Size", 3}, {"Screen Size", 4}, {"Target Size", 5}};
        for (const auto& [text, data] : rows)
            cmbInitialSelection->addItem(QString::fromLatin1(text), data);
        cmbInitialSelection->setCurrentIndex(FindComboItemData(cmbInitialSelection, m_initial, false));
        Ui().SetMousePointer(vbDefault);
        Ui().DoEvents();
        m_loading = false;
        // Has to come last, since the check box handler and the text changes above have already
        // set the flag.
        m_changesPending = false;
    } catch (const std::exception& e) {
        const auto* n = dynamic_cast<const NumberedError*>(&e);
        // The number must not be zero here, because zero in m_loadError means that loading
        // succeeded.
        m_loadError = n ? n->Number() : 5;
        m_loadErrorSource = n ? n->Source() : QString();
        m_loadErrorDesc = n ? n->Description() : QString::fromUtf8(e.what());
        m_loading = false;
        Ui().SetMousePointer(vbDefault);
    }
}

// Accepts 25 to 100 and replaces anything else with 90, so a stored 20 becomes 90 in the member,
// on the bar and in the box.
void frmCropOptions::SetPercentSize(int32_t v)
{
    try {
        m_percentSize = SetOnInvertedBar(VScroll1, 25, 100, 90, v);
        ShowPercentText(m_percentSize);
    } catch (const std::exception&) {
        // Loading goes on with the box as it was.
        Ui().MsgBox(QStringLiteral("Error assigning PercentSize."), vbExclamation, {});
    }
}

// Accepts 0 to 50 and otherwise uses 10: a value of 60 becomes 10, which puts the bar at position
// 40.
void frmCropOptions::SetAddPercent(int32_t v)
{
    try {
        m_addPercent = SetOnInvertedBar(VScroll2, 0, 50, 10, v);
        ShowAddPercentText(m_addPercent);
    } catch (const std::exception&) {
        Ui().MsgBox(QStringLiteral("Error assigning Add Percentage."), vbExclamation, {});
    }
}

// Shows the size and its reciprocal: 90 gives "90.0% (111.1%)", as 10000 / 90 is 111.1. Zero
// leaves the bracket without a number to avoid the division. The size must stay first, because
// LeadingNumber reads it back from this text.
void frmCropOptions::ShowPercentText(int32_t v)
{
    txtPercentSize->setText(QString::number(double(v), 'f', 1) + QStringLiteral("% (") +
                            (v ? QString::number(10000.0 / v, 'f', 1) : QString()) + QStringLiteral("%)"));
}

void frmCropOptions::ShowAddPercentText(int32_t v)
{
    txtAddOnPercentage->setText(QString::number(v) + QStringLiteral("%"));
}

// Recomputed at each edit of either box: 1024 by 768 shows 1.3333. An empty or non-numeric box, or
// a height of zero or less, shows "Undefined".
void frmCropOptions::ShowTargetAspectRatio()
{
    const QString w = txtTargetWidth->text(), h = txtTargetHeight->text();
    QString ar = QStringLiteral("Undefined");
    if (IsNumeric(w) && IsNumeric(h) && h.trimmed().toDouble() > 0)
        ar = QString::number(w.trimmed().toDouble() / h.trimmed().toDouble(), 'f', 4);
    lblTargetSizeAR->setText(QStringLiteral("Target Size Aspect Ratio = ") + ar);
    m_changesPending = true;
}

// Changes only whether the percentage can be edited. Its value stays, and is still validated and
// stored when the box is unticked.
void frmCropOptions::chkAddOnPercentage_Click()
{
    picFocus->setFocus();
    const bool on = GetCheckValue(chkAddOnPercentage);
    EnableControl(txtAddOnPercentage, on);
    EnableControl(VScroll2, on);
    m_changesPending = true;
}

// Stops at the first problem, reports it and returns false, so the user sees one message at a
// time. It changes no settings, which lets ApplyOptions call it before copying anything.
bool frmCropOptions::ValidateOptions()
{
    const QString pct = txtPercentSize->text().trimmed(), w = txtTargetWidth->text().trimmed(),
                  h = txtTargetHeight->text().trimmed(), add = txtAddOnPercentage->text().trimmed();
    const auto required = [](QWidget* ctl, const QString& name) {
        Ui().MsgBox(name + QStringLiteral(" is a required field."), vbExclamation, name);
        ctl->setFocus();
        return false;
    };
    const auto selection = [](QWidget* ctl, const QString& name) {
        Ui().MsgBox(QStringLiteral("Please select the ") + name + QStringLiteral("."), vbExclamation, name);
        ctl->setFocus();
        return false;
    };
    const auto range = [](int32_t v, int32_t lo, int32_t hi, const QString& unit, const QString& name) {
        if (v >= lo && v <= hi)
            return true;
        Ui().MsgBox(QStringLiteral("Please enter a number between %1 and %2 %3.").arg(lo).arg(hi).arg(unit), vbCritical,
                    name);
        return false;
    };
    if (pct.isEmpty())
        return required(txtPercentSize, QStringLiteral("PercentSize"));
    // The limits come from the bar itself, so the range set in SetPercentSize is the single place
    // that defines them.
    if (!range(LeadingNumber(pct), VScroll1->minimum(), VScroll1->maximum(), QString(), QStringLiteral("PercentSize")))
        return false;
    if (cmbScreenSizes->currentIndex() < 0)
        return selection(cmbScreenSizes, QStringLiteral("Target Screen Size"));
    if (add.isEmpty())
        return required(txtAddOnPercentage, QStringLiteral("AddPercentage"));
    if (!range(LeadingNumber(add), VScroll2->minimum(), VScroll2->maximum(), QString(),
               QStringLiteral("AddPercentage")))
        return false;
    if (w.isEmpty())
        return required(txtTargetWidth, QStringLiteral("TargetWidth"));
    if (h.isEmpty())
        return required(txtTargetHeight, QStringLiteral("TargetHeight"));
    if (!IsNumeric(w)) {
        Ui().MsgBox(QStringLiteral("Please enter a numeric value."), vbCritical, QStringLiteral("TargetWidth"));
        return false;
    }
    if (!IsNumeric(h)) {
        Ui().MsgBox(QStringLiteral("Please enter a numeric value."), vbCritical, QStringLiteral("TargetHeight"));
        return false;
    }
    const double wv = w.toDouble(), hv = h.toDouble();
    // Compared as doubles before any cast, so a huge entry is refused rather than overflowing an
    // int, and the negated form also refuses NaN. The -1 is simply below the lower limit, which
    // makes range show its message and return false.
    if (!(wv >= 180 && wv <= 32000))
        return range(-1, 180, 32000, QStringLiteral("Pixels"), QStringLiteral("TargetWidth"));
    if (!(hv >= 210 && hv <= 32000))
        return range(-1, 210, 32000, QStringLiteral("Pixels"), QStringLiteral("TargetHeight"));
    if (cmbInitialSelection->currentIndex() < 0)
        return selection(cmbInitialSelection, QStringLiteral("Default Initial Selection"));
    return true;
}

// Copies the controls into the members only after all checks pass, so a refused entry leaves the
// members alone. It does not close the form; the caller does that after a true result.
bool frmCropOptions::ApplyOptions()
{
    try {
        if (!ValidateOptions())
            return false;
        m_percentSize = LeadingNumber(txtPercentSize->text());
        const QString screen = cmbScreenSizes->currentText();
        // Splits at the first "x": "1280x800  (16:10=1.6)" gives "1280" on the left, and on the
        // right a text starting with "800", where LeadingNumber stops at the blank.
        const int x = screen.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
        m_screenW = LeadingNumber(screen.left(x));
        m_screenH = LeadingNumber(screen.mid(x + 1));
        m_addOn = GetCheckValue(chkAddOnPercentage);
        m_addPercent = LeadingNumber(txtAddOnPercentage->text());
        // The cast drops any fraction, so 1024.7 is stored as 1024. Validation has already limited
        // the value to 32000, so it fits.
        m_targetW = int32_t(txtTargetWidth->text().trimmed().toDouble());
        m_targetH = int32_t(txtTargetHeight->text().trimmed().toDouble());
        m_hideErr = GetCheckValue(chkHideErrMsgOnSelTooLarge);
        m_initial = cmbInitialSelection->currentData().toInt();
        return true;
    } catch (const std::exception& e) {
        Ui().MsgBox(QString::fromUtf8(e.what()), vbExclamation, QStringLiteral("Crop Options"));
        return false;
    }
}

bool frmCropOptions::eventFilter(QObject* watched, QEvent* event)
{
    // Hands the focus on whenever a bar receives it; the event itself still goes to the base
    // class.
    if ((watched == VScroll1 || watched == VScroll2) && event->type() == QEvent::FocusIn)
        picFocus->setFocus();
    if ((watched == txtTargetWidth || watched == txtTargetHeight) && event->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(event)->text();
        // Backspace, arrows and shortcuts carry no single printable character and pass through.
        // That includes the paste shortcut, so pasted text is first checked in ValidateOptions.
        if (t.size() == 1 && t[0].isPrint()) {
            // Returning true swallows the key. Point and comma vanish silently, while other
            // non-digits, including blank and minus, also beep.
            if (t == QLatin1String(".") || t == QLatin1String(","))
                return true;
            if (!t[0].isDigit()) {
                Ui().Beep();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCropOptions::keyPressEvent(QKeyEvent* e)
{
    // QDialog would call reject on this press. It is held back because closing happens when the
    // key is released.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmCropOptions::keyReleaseEvent(QKeyEvent* e)
{
    // A held key can produce repeated releases; only the real one closes the form.
    if (e->key() == Qt::Key_Escape && !e->isAutoRepeat()) {
        e->accept();
        m_cancel = true;
        Unload();
        return;
    }
    QDialog::keyReleaseEvent(e);
}

// Decides whether the form may close, and asks only for a cancel with pending changes on a form
// that loaded properly. No closes and keeps m_cancel set, Cancel keeps the form open, and Yes
// applies the changes and turns the cancel into an acceptance, unless validation fails and the
// form stays open.
bool frmCropOptions::Form_QueryUnload()
{
    if (m_loadError || !m_cancel || !m_changesPending)
        return true;
    // While the question is up, Unload and closeEvent check this flag and refuse, so a second
    // close request can't open another question.
    m_asking = true;
    const int32_t answer =
        Ui().MsgBox(QStringLiteral("Do you want to Apply changes?"), vbYesNoCancel + vbQuestion + vbDefaultButton2,
                    QStringLiteral("Unapplied Changes"));
    m_asking = false;
    if (answer == vbCancel)
        return false;
    if (answer == vbYes) {
        if (!ApplyOptions())
            return false;
        m_cancel = false;
    }
    return true;
}

void frmCropOptions::Unload()
{
    if (m_unloaded || m_asking || !Form_QueryUnload())
        return;
    // Set before done, so any close request that follows is let through without asking again. The
    // result is read after Form_QueryUnload because a Yes there changes m_cancel.
    m_unloaded = true;
    done(m_cancel ? QDialog::Rejected : QDialog::Accepted);
}

void frmCropOptions::closeEvent(QCloseEvent* e)
{
    if (m_unloaded) {
        e->accept();
        return;
    }
    // Closing the window counts as Cancel, so the same question about pending changes applies.
    m_cancel = true;
    if (m_asking || !Form_QueryUnload()) {
        e->ignore();
        return;
    }
    m_unloaded = true;
    e->accept();
    // Ends the modal loop with the right result. The base closeEvent is not called, as it would go
    // through reject and mark the form as cancelled.
    QDialog::done(m_cancel ? QDialog::Rejected : QDialog::Accepted);
}

void frmCropOptions::reject()
{
    if (m_unloaded) {
        QDialog::reject();
        return;
    }
    // Sends Qt's own reject requests down the same path as the Cancel button instead of closing at
    // once.
    m_cancel = true;
    Unload();
}
