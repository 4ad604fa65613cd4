/*
 * Asks what to do with images that should not be added from where they lie, and hands the answer
 * back as a number. ShowForm has LoadForm set text, help topic and buttons for the mode, runs the
 * dialog modally and then copies m_return to the caller. The buttons answer through Choose, while
 * Escape and the close box go through reject and closeEvent. m_closing tells those two that an
 * answer has already been given and must not be replaced by cancel.
 */
#include "app/project/frmCopyInputFiles.h"

#include "app/shell/modHelpAndKeys.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

frmCopyInputFiles::frmCopyInputFiles(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCopyInputFiles"));
    setWindowTitle(QStringLiteral("Add Images"));
    auto* g = new QGridLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Image1->setAlignment(Qt::AlignTop);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    lblMsg->setMinimumWidth(420);
    g->addWidget(Image1, 0, 0);
    g->addWidget(lblMsg, 0, 1);
    auto* buttons = new QHBoxLayout;
    cmdCopy = new QPushButton(QStringLiteral("Copy"), this);
    cmdContinue = new QPushButton(QStringLiteral("Continue without Copy"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdContinue->setObjectName(QStringLiteral("cmdContinue"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    buttons->addStretch(1);
    for (QPushButton* b : {cmdCopy, cmdContinue, cmdCancel, cmdHelp}) {
        // Enter then presses whichever of these buttons has the focus.
        b->setAutoDefault(true);
        buttons->addWidget(b);
    }
    g->addLayout(buttons, 1, 0, 1, 2);
    setLayout(g);
    // The window follows the layout's size, so it adapts to the longer or shorter message and the
    // user cannot resize it.
    g->setSizeConstraint(QLayout::SetFixedSize);
    // The numbers do not follow the order on screen: Copy stands first but answers 2.
    connect(cmdContinue, &QPushButton::clicked, this, [this] { Choose(1); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { Choose(2); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Choose(3); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] {
        // An exception must not escape from a slot into Qt's event loop, so a failing help call
        // simply leaves the dialog open. The help file is the one given through setHelpFile.
        try {
            ShowHelpTopic(0, m_helpFile, m_helpTopic);
        } catch (...) {}
    });
}

// Only mode 2 is tested; any other value gets the output-folder text, in line with LoadForm, which
// also treats such a value as not removable.
QString frmCopyInputFiles::MessageText(int32_t lMode)
{
    const QString gap = QStringLiteral("\r\n\r\n");
    if (lMode == 2)
        return QStringLiteral("WARNING: The images you selected are located on a removable-disk (i.e. floppy, cd, "
                              "dvd), you should copy them to your hard-drive before adding them to a project.") +
               gap +
               QStringLiteral("If you continue without copying, you will have to leave the disk in place until your "
                              "project is complete, and reinsert it anytime the project is reopened. Click Help for "
                              "more information.");
    return QStringLiteral("WARNING: You cannot add images directly from project output folders, because these folders "
                          "are over-written when projects are generated.") +
           gap +
           QStringLiteral("To use these images, you must first copy them to a non-output folder. You can do this "
                          "manually using your file manager, or use the copy button below. Click Help for more "
                          "information.");
}

// Errors derived from std::exception do not leave this method. They are kept in the m_loadError
// fields and reported by the result false; ShowForm throws them again to show them.
bool frmCopyInputFiles::LoadForm(int32_t lMode)
{
    m_mode = lMode;
    Ui().SetMousePointer(vbHourglass);
    try {
        const bool removable = lMode == 2;
        // Images in an output folder leave only Copy or Cancel, as a build would overwrite them.
        cmdContinue->setEnabled(removable);
        m_helpTopic = removable ? 5010 : 5011;
        setWhatsThis(QString::number(m_helpTopic));
        lblMsg->setText(MessageText(lMode));
        Ui().SetMousePointer(vbDefault);
        Ui().DoEvents();
    } catch (const std::exception& e) {
        const auto* n = dynamic_cast<const NumberedError*>(&e);
        // An exception without a number of its own is stored as 5, so that m_loadError is not 0
        // and counts as a failure.
        m_loadError = n ? n->Number() : 5;
        m_loadErrorSource = n ? n->Source() : QString();
        m_loadErrorDesc = n ? n->Description() : QString::fromUtf8(e.what());
        // The pointer must be restored on this path too, or the hourglass would stay.
        Ui().SetMousePointer(vbDefault);
    }
    cmdCopy->setDefault(true);
    cmdCopy->setFocus();
    return m_loadError == 0;
}

void frmCopyInputFiles::ShowForm(QWidget* owner, int32_t lMode, int32_t& lChoice)
{
    try {
        LoadForm(lMode);
        if (m_loadError)
            throw NumberedError(m_loadError, m_loadErrorSource, m_loadErrorDesc);
        // setParent without flags would turn the dialog into a plain child inside the owner, so
        // its window flags are passed along. It also hides the widget, so it has to come before
        // exec.
        if (owner && owner != parentWidget())
            setParent(owner, windowFlags());
        exec();
        lChoice = m_return;
    } catch (const std::exception& e) {
        // A failure counts as cancel, so the caller does not go on with the images.
        lChoice = 3;
        const auto* n = dynamic_cast<const NumberedError*>(&e);
        Ui().MsgBox(n ? n->Description() : QString::fromUtf8(e.what()), vbExclamation, windowTitle());
        hide();
    }
}

void frmCopyInputFiles::Choose(int32_t lValue)
{
    // m_return must be set before done, which ends the modal loop in ShowForm, where it is read
    // next.
    m_return = lValue;
    m_closing = true;
    done(lValue == 3 ? QDialog::Rejected : QDialog::Accepted);
}

// For a visible dialog the base class goes on to call reject, which then marks the dialog as
// closing.
void frmCopyInputFiles::closeEvent(QCloseEvent* e)
{
    if (!m_closing)
        m_return = 3;
    QDialog::closeEvent(e);
}

void frmCopyInputFiles::reject()
{
    // Escape and the close box: Cancel.
    if (!m_closing)
        m_return = 3;
    m_closing = true;
    QDialog::reject();
}
