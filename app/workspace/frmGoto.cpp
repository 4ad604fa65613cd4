/*
 * Runs the modal box that asks for an image number and keeps the answer for the caller. The image
 * count has to be set before ShowForm, which fills the status text, runs the dialog and returns
 * whether a number was confirmed; ImageNo is meant to be read after a true result. Typed keys are
 * filtered on the way into the box, but the range is checked in cmdOk_Click alone. Cancel, Escape
 * and closing the window all end with mbCancel set.
 */
#include "app/workspace/frmGoto.h"

#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>

frmGoto::frmGoto(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Goto Image"));
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Image Number:"), this);
    txtImageNo = new QLineEdit(this);
    txtImageNo->setObjectName(QStringLiteral("txtImageNo"));
    label->setBuddy(txtImageNo);
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    grid->addWidget(label, 0, 0);
    grid->addWidget(txtImageNo, 0, 1);
    grid->addWidget(cmdOk, 1, 0);
    grid->addWidget(cmdCancel, 1, 1);
    grid->addWidget(StatusBar1, 2, 0, 1, 2);
    txtImageNo->installEventFilter(this);
    connect(cmdOk, &QPushButton::clicked, this, &frmGoto::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGoto::cmdCancel_Click);
}

QString frmGoto::StatusText(int32_t lImageCount)
{
    return QStringLiteral("Enter a number 1 to ") + QLocale().toString(lImageCount) + QStringLiteral(".");
}

void frmGoto::LoadForm()
{
    Ui().SetMousePointer(vbHourglass);
    setProperty("HelpContextID", 0);
    txtImageNo->setMaxLength(6);
    StatusBar1->showMessage(StatusText(m_imageCount));
    Ui().SetMousePointer(vbDefault);
    QApplication::processEvents();
}

bool frmGoto::ShowForm(QWidget* owner)
{
    try {
        // setParent with a parent alone would drop the window type and make the dialog a child
        // widget inside owner, so the present flags are passed along.
        if (owner && owner != parentWidget())
            setParent(owner, windowFlags());
        LoadForm();
        exec();
        return !mbCancel;
    } catch (const NumberedError& e) {
        Ui().MsgBox(e.Description() + QStringLiteral(" - (") + QString::number(e.Number()) + QStringLiteral(")"),
                    vbExclamation, QStringLiteral("Goto"));
    } catch (const std::exception& e) {
        Ui().MsgBox(QString::fromUtf8(e.what()) + QStringLiteral(" - (0)"), vbExclamation, QStringLiteral("Goto"));
    }
    return false;
}

void frmGoto::cmdOk_Click()
{
    bool ok = false;
    const qlonglong n = txtImageNo->text().trimmed().toLongLong(&ok);
    // With no images the range 1 to 0 is empty and no number is accepted. The value is narrowed to
    // int32_t only after the range check.
    if (ok && n >= 1 && n <= m_imageCount) {
        m_imageNo = int32_t(n);
        mbCancel = false;
        mbClosingOwn = true;
        accept();
        return;
    }
    Ui().MsgBox(QStringLiteral("Please enter a number between 1 and ") + QString::number(m_imageCount) +
                    QStringLiteral(", inclusive."),
                vbExclamation, QStringLiteral("Goto"));
}

void frmGoto::cmdCancel_Click()
{
    mbCancel = true;
    mbClosingOwn = true;
    // The base class is called by name, because a plain reject() would come back here through the
    // override without end.
    QDialog::reject();
}

// Escape reaches the dialog through this virtual method, so the key takes the same path as the
// Cancel button.
void frmGoto::reject()
{
    cmdCancel_Click();
}

void frmGoto::closeEvent(QCloseEvent* e)
{
    if (!mbClosingOwn)
        mbCancel = true;
    QDialog::closeEvent(e);
}

bool frmGoto::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtImageNo && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QString text = k->text();
        if (k->key() == Qt::Key_Backspace || text.isEmpty() || text.at(0).category() == QChar::Other_Control)
            return false; // Backspace, moves and commands
        // Image numbers are whole and toLongLong reads no group separators. Returning true
        // swallows the key before the box sees it.
        if (text == QStringLiteral(".") || text == QStringLiteral(","))
            return true;
        const QChar c = text.at(0);
        // Characters from 0x8000 up do not fit in int16_t and go to the filter as 0.
        const int16_t key = c.unicode() < 0x8000 ? int16_t(c.unicode()) : int16_t(0);
        return clsFileTool::instance().NumericFilter(key, false) == 0;
    }
    return QDialog::eventFilter(watched, event);
}
