/*
 * Lets the user edit a colour code beside a live sample and gives the code back only through Ok.
 * The codes are handed in before ShowForm; LoadForm picks the first that validates, and each
 * change of the text runs UpdateColorSample. Ok calls ApplyColorCode, which checks the text again
 * and stores it in m_code for the caller to read. m_cancelled is set at the start of ShowForm and
 * cleared only by a successful Ok, so the other ways out report False.
 */
#include "app/project/frmEditHexColor.h"

#include "app/project/modColorCode.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "visualtools/FormMetrics.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Edit HexColorCode");

} // namespace

frmEditHexColor::frmEditHexColor(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kTitle);
    setObjectName(QStringLiteral("frmEditHexColor"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("HexColorCode (ex. #FFFFFFF):"), this));
    txtHexColorCode = new QLineEdit(this);
    txtHexColorCode->setObjectName(QStringLiteral("txtHexColorCode"));
    // A fixed "#" and six letters or digits, shown in capitals; "_" marks an unfilled place.
    txtHexColorCode->setInputMask(QStringLiteral("\\#>NNNNNN;_"));
    // Key presses go to the box and not to the dialog, so the filter is needed to see them first.
    txtHexColorCode->installEventFilter(this);
    row->addWidget(txtHexColorCode);
    lblColorSample = new QLabel(this);
    lblColorSample->setObjectName(QStringLiteral("lblColorSample"));
    lblColorSample->setFrameShape(QFrame::Box);
    lblColorSample->setAutoFillBackground(true);
    lblColorSample->setMinimumSize(60, 22);
    lblColorSample->setAlignment(Qt::AlignCenter);
    row->addWidget(lblColorSample);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("Rules for HexColorCodes:"), this));
    layout->addWidget(new QLabel(QStringLiteral("1) Starts with #"), this));
    layout->addWidget(new QLabel(QStringLiteral("2) Contain letters A to F and/or numbers 0 to 9"), this));
    layout->addWidget(new QLabel(QStringLiteral("3) Seven charaters long (including #)"), this));
    auto* buttons = new QHBoxLayout;
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    layout->addLayout(buttons);
    // The size hint covers only what is already in the layout, so this must follow the last row
    // added.
    formmetrics::FixFormSize(this, sizeHint());

    connect(txtHexColorCode, &QLineEdit::textChanged, this,
            [this](const QString& t) { UpdateColorSample(t.trimmed()); });
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        try {
            // A refused code leaves the dialog open with m_cancelled still set, so the user can
            // correct the text or leave.
            if (ApplyColorCode()) {
                m_cancelled = false;
                accept();
            }
        } catch (const NumberedError& e) {
            Ui().MsgBox(e.Description(), vbOKOnly, kTitle);
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] {
        try {
            ShowHelpTopic(0, GetHelpFilePath(), kHelpTopic);
        } catch (const std::exception&) {}
    });
}

// Tries the current code, then the default code, and falls back to white when neither validates,
// so the box does not open with a rejected code.
void frmEditHexColor::LoadForm()
{
    QString code = QStringLiteral("#FFFFFF");
    if (ValidateHexColorCode(m_code, true))
        code = m_code;
    else if (ValidateHexColorCode(m_codeDef, true))
        code = m_codeDef;
    txtHexColorCode->setText(code);
    txtHexColorCode->setCursorPosition(int(txtHexColorCode->text().size()));
    // The box signals only a real change of text. Loading the code it already holds would leave
    // the sample untouched without this call.
    UpdateColorSample(txtHexColorCode->text().trimmed());
}

void frmEditHexColor::ShowForm(QWidget* owner, bool& bResult)
{
    m_cancelled = true;
    // Set before loading, so that the early return after a load error also reports False.
    bResult = false;
    try {
        LoadForm();
    } catch (const NumberedError& e) {
        Ui().MsgBox(e.Description(), vbOKOnly, kTitle);
        return;
    }
    if (owner && owner != parentWidget())
        setParent(owner, windowFlags());
    setModal(true);
    exec();
    bResult = !m_cancelled;
}

// Keeps the painted colour, the label's text and m_sampleColor in step, so RGBColor matches what
// is shown.
void frmEditHexColor::UpdateColorSample(const QString& sCode)
{
    QPalette p = lblColorSample->palette();
    if (ValidateHexColorCode(sCode, true)) {
        int16_t r = 0, g = 0, b = 0;
        // One call gives both forms: the packed value for RGBColor and the three parts for the
        // palette. For #FF8000 the parts are 255, 128 and 0, which in the order 0x00BBGGRR is
        // 0x000080FF.
        m_sampleColor = uint32_t(HexCodeToColor(sCode, r, g, b));
        p.setColor(QPalette::Window, QColor(r, g, b));
        lblColorSample->setText(QString());
    } else {
        // While the code is incomplete or wrong, RGBColor gives white, the same as for #FFFFFF;
        // only the "<error>" text tells them apart.
        m_sampleColor = 0xFFFFFF;
        p.setColor(QPalette::Window, Qt::white);
        lblColorSample->setText(QStringLiteral("<error>"));
    }
    lblColorSample->setPalette(p);
}

// m_code changes only after the check, so a refused text leaves the earlier code in place. The
// check is needed although the box has a mask, since the mask also allows half-filled codes and
// letters beyond F.
bool frmEditHexColor::ApplyColorCode()
{
    const QString code = txtHexColorCode->text().trimmed();
    if (!ValidateHexColorCode(code, false))
        return false;
    m_code = code;
    return true;
}

bool frmEditHexColor::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtHexColorCode) {
        if (e->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(e)->text();
            if (t.size() == 1) {
                const QChar c = t.at(0).toUpper();
                // The mask takes every letter, so G to Z are stopped here in either case: "g"
                // beeps and is dropped, "f" passes and is shown as "F". Pasted text does not come
                // this way and is left to the check on Ok.
                if (c >= u'G' && c <= u'Z') {
                    Ui().Beep();
                    return true;
                }
            }
        } else if (e->type() == QEvent::FocusIn) {
            // Selecting at once would be undone by the mouse click that gave the focus, as it
            // places the cursor afterwards. The zero timer waits until the current event is done,
            // and with the box as its context it does not fire once the box is gone.
            QTimer::singleShot(0, txtHexColorCode, [box = txtHexColorCode] { box->selectAll(); });
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmEditHexColor::closeEvent(QCloseEvent* e)
{
    m_cancelled = true;
    QDialog::closeEvent(e);
}

// Escape and the Cancel button both end here.
void frmEditHexColor::reject()
{
    m_cancelled = true;
    QDialog::reject();
}
