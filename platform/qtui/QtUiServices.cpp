/*
 * Carries out message boxes, mouse pointers, event processing and beeps with Qt for callers that
 * use Visual Basic's numbers. MsgBox() lets BuildMessageBox() make a box whose buttons carry their
 * answer as a property, and reads that property from the button clicked. m_overridden tells
 * whether this object has a cursor on Qt's override stack; SetMousePointer() and the destructor
 * use it to keep pushes and pops balanced.
 */
#include "platform/qtui/QtUiServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <vector>

namespace {
struct ButtonSpec {
    QMessageBox::StandardButton button;
    int32_t answer;
};

std::vector<ButtonSpec> buttonsOf(int32_t style)
{
    switch (style & 7) {
    case vbOKCancel: return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel: return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    // Any other value gets OK alone, so the list is never empty, which the choice of the default
    // button relies on.
    default: return {{QMessageBox::Ok, vbOK}};
    }
}

QMessageBox::Icon iconOf(int32_t style)
{
    // The icon is a number within these bits, not a set of flags, so the field is compared as a
    // whole.
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

Qt::CursorShape shapeOf(int32_t pointer)
{
    switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case vbHourglass: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    case 15: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}
} // namespace

QtUiServices::~QtUiServices()
{
    if (m_overridden)
        QGuiApplication::restoreOverrideCursor();
}

QMessageBox* QtUiServices::BuildMessageBox(const QString& prompt, int32_t style, const QString& title,
                                           const QString& helpFile, int32_t helpContext, const HelpHandler& onHelp)
{
    auto* box = new QMessageBox(QApplication::activeWindow());
    QString text = prompt;
    // The pairs go first; a lone-CR pass before them would turn each CRLF into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    box->setText(text);
    box->setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    box->setIcon(iconOf(style));
    const auto specs = buttonsOf(style);
    for (const ButtonSpec& spec : specs) {
        QAbstractButton* b = box->addButton(spec.button);
        b->setProperty("answer", spec.answer);
    }
    // Counts from 0. Style 292 is 4 + 32 + 256: Yes and No, the question icon, and button 1, which
    // is No. An index past the last button falls back to the first.
    const size_t def = static_cast<size_t>((style >> 8) & 3);
    box->setDefaultButton(specs[def < specs.size() ? def : 0].button);
    if (style & vbMsgBoxHelpButton) {
        // The Help button opens the topic and leaves the box open: it is taken off the
        // box's own click handling, which would close it.
        QAbstractButton* help = box->addButton(QMessageBox::Help);
        // Must come before the connect below, as it drops every receiver of this signal.
        QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::connect(help, &QAbstractButton::clicked, box, [onHelp, helpFile, helpContext] {
            if (onHelp)
                onHelp(helpFile, helpContext);
        });
    }
    // Escape (and closing the window) is left to QMessageBox: Cancel where there is
    // one, else the single button, No, or Abort.
    return box;
}

int32_t QtUiServices::MsgBox(const QString& prompt, int32_t style, const QString& title, const QString& helpFile,
                             int32_t helpContext)
{
    std::unique_ptr<QMessageBox> box(BuildMessageBox(prompt, style, title, helpFile, helpContext, m_helpHandler));
    // The box is modal whatever the pointer; show the arrow while it waits.
    const bool busy = m_overridden;
    // The flag was copied before exec(), whose event loop can run code that changes m_overridden;
    // push and pop thus stay paired.
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    box->exec();
    if (busy)
        QGuiApplication::restoreOverrideCursor();
    QAbstractButton* clicked = box->clickedButton();
    if (clicked)
        return clicked->property("answer").toInt();
    // Closed without a button: the answer of the escape button, else Cancel.
    QAbstractButton* esc = box->escapeButton();
    return esc ? esc->property("answer").toInt() : int32_t(vbCancel);
}

void QtUiServices::SetMousePointer(int32_t pointer)
{
    // Kept as given, even when shapeOf() knows no such number and shows an arrow.
    m_pointer = pointer;
    if (pointer == vbDefault) {
        if (m_overridden)
            QGuiApplication::restoreOverrideCursor();
        m_overridden = false;
        return;
    }
    // setOverrideCursor() pushes and changeOverrideCursor() swaps the top, so hourglass, then
    // cross, then default needs just one restore.
    if (m_overridden)
        QGuiApplication::changeOverrideCursor(QCursor(shapeOf(pointer)));
    else
        QGuiApplication::setOverrideCursor(QCursor(shapeOf(pointer)));
    m_overridden = true;
}

void QtUiServices::DoEvents()
{
    // Handlers run before this returns, so the caller's state may have changed by then.
    QCoreApplication::processEvents();
}

void QtUiServices::Beep()
{
    QApplication::beep();
}
