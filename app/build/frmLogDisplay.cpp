/*
 * Shows the generator's output log in a modal dialog and, when a build is waiting on the answer,
 * asks whether to go on. ShowForm notes the mouse pointer and the request, has LoadForm read the
 * log and set up the buttons, then blocks in exec until the dialog ends. The answer travels in
 * mbContinue rather than in the dialog's result code, and only the Continue button makes it true.
 * Page texts are kept twice: msPageText holds them as read, the text boxes hold a copy with plain
 * line feeds.
 */
#include "app/build/frmLogDisplay.h"

#include "app/generator/clsFile.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"
#include "tools/clsFileTool.h"
#include "visualtools/FormMetrics.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// The designed inner size and the buttons, in twips.
constexpr int kInnerWidth = 10470;
constexpr int kInnerHeight = 7290;
constexpr int kButtonWidth = 1575;
constexpr int kButtonHeight = 375;
constexpr int kButtonGap = 30;
// Also the margin left and right of the two execution buttons, not just the space below the row.
constexpr int kBottomGap = 60;
constexpr int kPageGap = 90;
constexpr int kHelpTopic = 1;

// Gives the box the application's button colour as background, which LoadForm uses to mark a page
// without log text of its own.
void SetGrey(QPlainTextEdit* box, bool bGrey)
{
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, QApplication::palette().color(bGrey ? QPalette::Button : QPalette::Base));
    box->setPalette(pal);
}
} // namespace

frmLogDisplay::frmLogDisplay(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Build Error Log"));
    setSizeGripEnabled(true);
    tabErrors = new QTabBar(this);
    for (const char* name : {"Template Input Errors", "Template Output Errors", "All Errors"})
        tabErrors->addTab(QString::fromLatin1(name));
    stkPages = new QStackedWidget(this);
    for (int i = 0; i < 3; ++i) {
        fraPage[i] = new QFrame(stkPages);
        auto* lay = new QVBoxLayout(fraPage[i]);
        lay->setContentsMargins(0, 0, 0, 0);
        txtPage[i] = new QPlainTextEdit(fraPage[i]);
        txtPage[i]->setReadOnly(true);
        txtPage[i]->setLineWrapMode(QPlainTextEdit::NoWrap);
        lay->addWidget(txtPage[i]);
        stkPages->addWidget(fraPage[i]);
    }
    cmdCopy = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdContinue = new QPushButton(QStringLiteral("Continue Execution"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel Execution"), this);
    // The buttons are their designed size, or larger where their text needs it at the font.
    QSize button(ctl::TwipsToPixelsRounded(kButtonWidth), ctl::TwipsToPixelsRounded(kButtonHeight));
    // Two passes: the largest need must be known before any button is resized. The common size
    // lets the layout code measure cmdClose on behalf of the others.
    for (QPushButton* b : {cmdCopy, cmdClose, cmdContinue, cmdCancel})
        button = button.expandedTo(b->sizeHint());
    for (QPushButton* b : {cmdCopy, cmdClose, cmdContinue, cmdCancel}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // one and end the dialog by accident.
        b->setAutoDefault(false);
        b->resize(button);
    }
    connect(cmdClose, &QPushButton::clicked, this, [this] { Finish(false); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Finish(false); });
    connect(cmdContinue, &QPushButton::clicked, this, [this] { Finish(true); });
    connect(cmdCopy, &QPushButton::clicked, this, &frmLogDisplay::CopyToClipboard);
    resize(ctl::TwipsToPixelsRounded(kInnerWidth), ctl::TwipsToPixelsRounded(kInnerHeight));
}

// Returns the text with its original line endings; an index outside 0 to 2 gives an empty string.
QString frmLogDisplay::PageText(int iPage) const
{
    return iPage >= 0 && iPage < 3 ? msPageText[static_cast<size_t>(iPage)] : QString();
}

bool frmLogDisplay::ShowForm(bool bAllowContinue, int16_t iShowTab)
{
    UiServices& ui = Ui();
    mlOldPointer = ui.MousePointer();
    // A busy pointer from the running build would otherwise stay over the dialog. The old one is
    // put back on the way out, by Finish, closeEvent or the Escape key.
    ui.SetMousePointer(vbDefault);
    mbAllowContinue = bAllowContinue;
    miShowTab = iShowTab;
    // Cleared before each show, so an earlier Continue can't leak into this answer.
    mbContinue = false;
    LoadForm();
    exec();
    return mbContinue;
}

void frmLogDisplay::LoadForm()
{
    cmdContinue->setVisible(mbAllowContinue);
    cmdCancel->setVisible(mbAllowContinue);
    cmdClose->setVisible(!mbAllowContinue);
    // Room for the pair of buttons in the middle and the execution buttons at the two ends.
    const QSize button = cmdClose->size();
    // Four button widths plus 4 * 60 + 30 = 270 twips of gaps when execution may continue, two
    // widths otherwise, so the row doesn't overlap.
    setMinimumSize((mbAllowContinue ? 4 : 2) * button.width() + ctl::TwipsToPixelsRounded(4 * kBottomGap + kButtonGap),
                   4 * button.height());
    // The designed size, held to what the screen leaves beside the frame: the log scrolls.
    resize(size().boundedTo(formmetrics::AvailableClientSize(this)).expandedTo(minimumSize()));
    // iShowTab counts from 1: 2 selects page 1, the output log, while 0 or 4 falls back to page 0.
    const int page = (miShowTab >= 1 && miShowTab <= 3) ? miShowTab - 1 : 0;
    SelectPage(page);
    LayoutPages();
    // With the strip hidden, the page picked from iShowTab is the one the user stays on.
    tabErrors->hide();
    SetGrey(txtPage[0], true);
    // Stays false when the log is missing or won't open, which greys the combined page below. A
    // log that was read but is empty still counts as read.
    bool bRead = false;
    try {
        const QString path = GetOutLogPath();
        if (clsFileTool::instance().FileExists(path)) {
            clsFile file;
            if (file.OpenFile(path, false, false)) {
                msPageText[1] = file.ReadAll(true);
                bRead = true;
            }
        }
    } catch (const NumberedError&) {
        // An unreadable log leaves its page empty.
    }
    // Only the box's copy loses its carriage returns; msPageText keeps them for the clipboard.
    txtPage[1]->setPlainText(QString(msPageText[1]).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    if (bRead) {
        msPageText[2] = msPageText[0] + msPageText[1];
        txtPage[2]->setPlainText(QString(msPageText[2]).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    } else {
        SetGrey(txtPage[2], true);
    }
}

void frmLogDisplay::SelectPage(int iPage)
{
    // The index must stay within 0 to 2, since CopyToClipboard uses miCurrentPage to index
    // msPageText unchecked.
    if (iPage < 0 || iPage > 2)
        iPage = 0;
    miCurrentPage = iPage;
    tabErrors->setCurrentIndex(iPage);
    stkPages->setCurrentIndex(iPage);
}

// Fills the space above the buttons. It measures from cmdClose's top, so the button row has to be
// placed first, as resizeEvent does; the lower bound of 0 covers a very small window.
void frmLogDisplay::LayoutPages()
{
    const int32_t w = ctl::PixelsToTwips(width());
    const int32_t bottom = ctl::Top(*cmdClose) - kPageGap;
    ctl::Move(*stkPages, 0, 0, w, std::max<int32_t>(0, bottom));
    stkPages->setCurrentIndex(miCurrentPage);
}

void frmLogDisplay::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int32_t w = ctl::PixelsToTwips(width());
    const int32_t h = ctl::PixelsToTwips(height());
    const int32_t both = ctl::Width(*cmdClose) + kButtonGap + ctl::Width(*cmdCopy);
    // Centres Close and Copy as a pair. At the designed width and button size: (10470 - 3180) / 2
    // = 3645 for Close, and 3645 + 1575 + 30 = 5250 for Copy.
    const int32_t left = (w - both) / 2;
    const int32_t top = h - kBottomGap - ctl::Height(*cmdClose);
    ctl::Move(*cmdClose, left, top);
    ctl::Move(*cmdCopy, left + ctl::Width(*cmdClose) + kButtonGap, top);
    // The two execution buttons: bottom left and bottom right.
    ctl::Move(*cmdContinue, kBottomGap, top);
    ctl::Move(*cmdCancel, w - kBottomGap - ctl::Width(*cmdCancel), top);
    LayoutPages();
}

void frmLogDisplay::CopyToClipboard()
{
    try {
        QClipboard* clip = QGuiApplication::clipboard();
        if (!clip)
            RaiseError(5, {}, QStringLiteral("The clipboard is not available."));
        // Takes the whole page, whatever is selected in the box.
        clip->setText(msPageText[static_cast<size_t>(miCurrentPage)]);
    } catch (const NumberedError& e) {
        Ui().MsgBox(e.Description() + QStringLiteral(" - ") + QString::number(e.Number()), vbExclamation,
                    QStringLiteral("CopyToClipboard"));
    }
}

// Common end for the Close, Cancel and Continue buttons. accept() is called for a refusal too, so
// callers must go by ShowForm's return value.
void frmLogDisplay::Finish(bool bContinue)
{
    mbContinue = bContinue;
    accept();
    Ui().SetMousePointer(mlOldPointer);
}

void frmLogDisplay::closeEvent(QCloseEvent* event)
{
    // Closing the window counts as not continuing.
    mbContinue = false;
    Ui().SetMousePointer(mlOldPointer);
    QDialog::closeEvent(event);
}

void frmLogDisplay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(0, GetHelpFilePath(), kHelpTopic);
        return;
    }
    // QDialog's own handler rejects the dialog on Escape without passing through Finish, so the
    // answer and the pointer are settled here before the key is handed on.
    if (event->key() == Qt::Key_Escape) {
        mbContinue = false;
        Ui().SetMousePointer(mlOldPointer);
    }
    QDialog::keyPressEvent(event);
}
