/*
 * Shows the execution log as it stood when the window was built, and remembers whether the user
 * went on or cancelled. A caller sets prompt, alignment and help first, then calls ShowModal, and
 * reads Continue or Cancel once that returns. Keys typed in the text box or on a button come
 * through the event filter to the same handler as the dialog's own keys. The controls are placed
 * again at each resize and after the prompt or alignment changes.
 */
#include "common/frmExecLog.h"

#include "common/modExecLog.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"
#include "tools/clsFileTool.h"
#include "visualtools/FormMetrics.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>

namespace {
constexpr int kGap = 45;     // twips between the buttons and under them
constexpr int kTextGap = 90; // twips between the text and the buttons' height
constexpr int kButtonWidth = 1125;
constexpr int kButtonHeight = 330;
} // namespace

frmExecLog::frmExecLog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Execution Log"));
    setSizeGripEnabled(true);
    Text1 = new QPlainTextEdit(this);
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdContinue = new QPushButton(QStringLiteral("Continue"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // The buttons keep their designed size unless a caption needs more at the font.
    QSize button(ctl::TwipsToPixelsRounded(kButtonWidth), ctl::TwipsToPixelsRounded(kButtonHeight));
    for (QPushButton* b : {cmdContinue, cmdCancel})
        button = button.expandedTo(b->sizeHint());
    for (QPushButton* b : {cmdContinue, cmdCancel}) {
        // Otherwise Enter could press one of them as the dialog's default button.
        b->setAutoDefault(false);
        b->resize(button);
        b->hide();
    }
    // These starting places count: an alignment other than 1 to 3 keeps the left edges given here.
    cmdContinue->move(0, 0);
    cmdCancel->move(cmdContinue->width(), 0);
    setTabOrder(Text1, cmdContinue);
    setTabOrder(cmdContinue, cmdCancel);
    connect(cmdContinue, &QPushButton::clicked, this, [this] { CloseByCode(false); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CloseByCode(true); });
    // The window sees keys before its controls.
    for (QWidget* w :
         {static_cast<QWidget*>(Text1), static_cast<QWidget*>(cmdContinue), static_cast<QWidget*>(cmdCancel)})
        w->installEventFilter(this);

    // Loading: topic 1 and the whole log, its CR LF shown as line breaks.
    mlHelpContextId = 1;
    // A copy, so the log itself keeps its CR LF and text appended later does not appear here.
    QString text = ExecLogText();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Text1->setPlainText(text);
    // The designed size, or more where the font is larger or a line of the log longer: room
    // for a few lines and the longest line whole, as far as the screen's available area goes
    // (a longer line scrolls).
    const QFontMetrics fm = Text1->fontMetrics();
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    const int bar = Text1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Text1);
    // What a line needs beside its own width: both frame edges, the vertical scroll bar, the
    // document's margin on both sides and 2 pixels to spare.
    const int around = 2 * Text1->frameWidth() + bar + 2 * int(Text1->document()->documentMargin()) + 2;
    const QSize want(std::max({ctl::TwipsToPixelsRounded(5400), 50 * fm.averageCharWidth(), widest + around}),
                     std::max(ctl::TwipsToPixelsRounded(4020), 12 * fm.lineSpacing() + button.height()));
    // The screen's limit comes last, so it wins even over the designed size.
    resize(want.boundedTo(formmetrics::AvailableClientSize(this)));
}

void frmExecLog::setButtonAlignment(int32_t lAlignment)
{
    mlButtonAlignment = lAlignment;
    LayoutControls();
}

void frmExecLog::setShowContinuePrompt(bool bShow)
{
    mbShowContinuePrompt = bShow;
    LayoutControls();
}

void frmExecLog::ShowModal()
{
    LayoutControls();
    exec();
}

void frmExecLog::LayoutControls()
{
    const int32_t w = ctl::PixelsToTwips(width());
    const int32_t h = ctl::PixelsToTwips(height());
    if (!mbShowContinuePrompt) {
        cmdContinue->hide();
        cmdCancel->hide();
        Text1->setGeometry(0, 0, width(), height());
        return;
    }
    cmdContinue->show();
    cmdCancel->show();
    // In twips, with a height of 4020 and buttons 330 high, the buttons start at 3645 and the text
    // ends at 3600: one gap of 45 above the buttons and one below.
    const int32_t top = h - ctl::Height(*cmdContinue) - kGap;
    int32_t contLeft = ctl::Left(*cmdContinue);
    int32_t cancelLeft = ctl::Left(*cmdCancel);
    // With a width of 5400 and buttons of 1125, centring puts Continue at 1552 and Cancel at 2722;
    // aligned right, they stand at 3105 and 4275.
    switch (mlButtonAlignment) {
    case 1:
        contLeft = (w - ctl::Width(*cmdContinue) - ctl::Width(*cmdCancel) - kGap) / 2;
        cancelLeft = contLeft + ctl::Width(*cmdContinue) + kGap;
        break;
    case 2:
        contLeft = 0;
        cancelLeft = contLeft + ctl::Width(*cmdContinue) + kGap;
        break;
    case 3:
        cancelLeft = w - ctl::Width(*cmdCancel);
        contLeft = cancelLeft - ctl::Width(*cmdContinue) - kGap;
        break;
    // The left edges read above are kept; only the top follows the window's height.
    default: break;
    }
    ctl::Move(*cmdContinue, contLeft, top);
    ctl::Move(*cmdCancel, cancelLeft, top);
    // Not below zero in a window lower than its buttons.
    const int32_t textHeight = std::max(0, h - ctl::Height(*cmdContinue) - kTextGap);
    ctl::Move(*Text1, 0, 0, w, textHeight);
}

void frmExecLog::CloseByCode(bool bCancel)
{
    // The answer is set before closing, and the flag stays up while the base class closes, so that
    // a reject or closeEvent reached on the way cannot turn Continue into Cancel.
    mbCancel = bCancel;
    mbClosingByCode = true;
    if (bCancel)
        QDialog::reject();
    else
        QDialog::accept();
    mbClosingByCode = false;
}

void frmExecLog::reject()
{
    // Escape pressed through the dialog's own handling, or the close box.
    if (!mbClosingByCode)
        mbCancel = true;
    QDialog::reject();
}

void frmExecLog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

void frmExecLog::closeEvent(QCloseEvent* event)
{
    // QDialog's closeEvent itself calls reject() on a visible dialog; marking the cancel twice
    // does no harm.
    if (!mbClosingByCode)
        mbCancel = true;
    QDialog::closeEvent(event);
}

// True means the key is used up and goes no further. Releases that come from auto-repeat are
// swallowed without closing, so a held Escape acts once, when it is let go.
bool frmExecLog::HandleKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape acts when it is released; its press must not close the dialog early.
        if (event->type() == QEvent::KeyRelease && !event->isAutoRepeat())
            CloseByCode(true);
        return true;
    }
    if (event->key() == Qt::Key_F1 && event->type() == QEvent::KeyPress) {
        // Without a help file F1 does nothing but is still used up. A numbered error becomes a
        // message here, since exceptions must not pass through Qt's event handling.
        if (!msHelpFile.trimmed().isEmpty()) {
            try {
                clsFileTool::instance().ShowHelpForId(0, msHelpFile, mlHelpContextId);
            } catch (const NumberedError& e) {
                Ui().MsgBox(e.Description(), vbExclamation, windowTitle());
            }
        }
        return true;
    }
    return false;
}

void frmExecLog::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event))
        QDialog::keyPressEvent(event);
}

void frmExecLog::keyReleaseEvent(QKeyEvent* event)
{
    if (!HandleKey(event))
        QDialog::keyReleaseEvent(event);
}

bool frmExecLog::eventFilter(QObject* watched, QEvent* event)
{
    // The type test makes the cast below valid. Keys not used up go on to the control, so the log
    // can still be scrolled from the keyboard.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (HandleKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
