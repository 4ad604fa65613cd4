/*
 * Edits one caption and one folder path in a modal dialog and keeps the answer in members that the
 * caller reads afterwards. The caller sets the properties first and then calls ShowForm, which has
 * Load copy them into the boxes and runs the dialog. Show passes through ValidateInput, the one
 * place where edited text goes back into m_caption and m_folder; Hide and Cancel leave both as
 * they were. m_cancel and m_show carry the outcome out of the button handlers.
 */
#include "frmCustomFolderButton.h"

#include "dialogs/frmBrowseForFolder.h"
#include "dialogs/modFormHelpers.h"
#include "filecontrols/PathView.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/filetool_volumes.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Custom Folder Button");
clsFileTool& FT()
{
    return clsFileTool::instance();
}
} // namespace

frmCustomFolderButton::frmCustomFolderButton(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kTitle);
    auto* picture = new QLabel(this);
    picture->setPixmap(PathView::Image(PathView::kClosedFolder).pixmap(32, 32));
    m_lblCaption = new QLabel(QStringLiteral("My Folder"), this);
    m_txtCaption = new QLineEdit(QStringLiteral("My Folder"), this);
    m_txtFolder = new QLineEdit(this);
    m_cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    m_cmdBrowse->setToolTip(QStringLiteral("Browse For Folder"));
    // In a QDialog a focused auto-default button takes over Enter. Switching that off here and on
    // Hide, Cancel and Help keeps Enter for Show.
    m_cmdBrowse->setAutoDefault(false);
    m_cmdOk = new QPushButton(QStringLiteral("Show"), this);
    m_cmdOk->setToolTip(QStringLiteral("Show My Custom Button"));
    m_cmdOk->setDefault(true);
    m_cmdHide = new QPushButton(QStringLiteral("Hide"), this);
    m_cmdHide->setToolTip(QStringLiteral("Hide My Custom Button"));
    m_cmdHide->setAutoDefault(false);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setAutoDefault(false);
    m_cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    m_cmdHelp->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    auto* preview = new QHBoxLayout;
    preview->addWidget(picture);
    preview->addWidget(m_lblCaption, 1);
    grid->addLayout(preview, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Button Caption"), this), 1, 0, 1, 2);
    grid->addWidget(m_txtCaption, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Target Folder Path"), this), 3, 0, 1, 2);
    grid->addWidget(m_txtFolder, 4, 0);
    grid->addWidget(m_cmdBrowse, 4, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_cmdOk, m_cmdHide, m_cmdCancel, m_cmdHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 5, 1);
    grid->setColumnMinimumWidth(0, 260);

    connect(m_txtCaption, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_changed = true;
        m_lblCaption->setText(t);
    });
    connect(m_txtFolder, &QLineEdit::textChanged, this, [this] { m_changed = true; });
    connect(m_cmdBrowse, &QPushButton::clicked, this, &frmCustomFolderButton::onBrowse);
    connect(m_cmdOk, &QPushButton::clicked, this, &frmCustomFolderButton::onShow);
    connect(m_cmdHide, &QPushButton::clicked, this, &frmCustomFolderButton::onHide);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmCustomFolderButton::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(0, m_helpFile, m_helpId); });
    // findChildren returns just the widgets that exist now, so this loop comes last; a widget
    // created after it would not pass F1 to eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void frmCustomFolderButton::Load()
{
    setProperty("HelpContextID", m_helpId);
    m_txtFolder->setText(m_folder);
    m_txtCaption->setText(m_caption);
    // Cleared after the two setText calls, because each may fire textChanged and raise the flag;
    // cleared earlier, an untouched dialog would already count as edited.
    m_changed = false;
    m_closingByCode = false;
}

bool frmCustomFolderButton::ShowForm(QWidget* fOwner)
{
    Load();
    if (fOwner) {
        // Passing windowFlags() keeps this a window of its own; setParent with the owner alone
        // would turn it into a plain child inside the owner.
        setParent(fOwner, windowFlags());
        setWindowModality(Qt::WindowModal);
    }
    exec();
    return !m_cancel;
}

void frmCustomFolderButton::onBrowse()
{
    m_txtFolder->setFocus();
    QString typed = m_txtFolder->text();
    FT().FixDoubleSlashes(typed);
    FT().PrepareUserEnteredPath(typed);
    // The tidied path goes back into the box and is also the browser's starting folder. If the
    // browser is cancelled, the tidied text stays.
    m_txtFolder->setText(typed);
    const QString remembered = filetool::CurDir();
    FolderDialog browser;
    browser.setAttrExclusionMask(m_mask);
    browser.setFilter(m_filter);
    browser.setFilterIndex(m_filterIndex);
    browser.setInitialFolder(typed);
    browser.setCaption(QStringLiteral("Select Custom Button Folder"));
    browser.setHelpFile(m_helpFile);
    browser.setHelpContextId(m_browseHelpId);
    browser.BrowseForFolder();
    if (!browser.Cancel())
        m_txtFolder->setText(browser.ReturnFolder());
    m_txtFolder->selectAll();
    FT().LockFolder(remembered);
    Ui().DoEvents();
}

// Succeeds only when both trimmed texts are non-empty and the folder exists. The two members are
// assigned together at that point, so a failed try leaves the earlier values. A NumberedError from
// a file tool call is shown as a message and counts as failure.
bool frmCustomFolderButton::ValidateInput()
{
    try {
        m_txtCaption->setText(m_txtCaption->text().trimmed());
        m_txtFolder->setText(m_txtFolder->text().trimmed());
        if (m_txtCaption->text().isEmpty()) {
            Ui().MsgBox(QStringLiteral("Please enter a button Caption."), vbOKOnly, kTitle);
            SafeSetFocus(m_txtCaption);
            return false;
        }
        const QString folder = m_txtFolder->text();
        if (folder.isEmpty()) {
            Ui().MsgBox(QStringLiteral("Please use the browse button to select a Target Folder Path."), vbOKOnly,
                        kTitle);
            SafeSetFocus(m_txtFolder);
            return false;
        }
        FT().TestDevice(folder);
        if (FT().DirExists(folder)) {
            m_caption = m_txtCaption->text();
            m_folder = folder;
            return true;
        }
        Ui().MsgBox(QStringLiteral("Folder Not Found. \r\n\r\n") + folder, vbOKOnly, kTitle);
        SafeSetFocus(m_txtFolder);
        return false;
    } catch (const NumberedError& e) {
        Ui().MsgBox(e.Description(), vbExclamation | vbOKOnly, kTitle);
        return false;
    }
}

void frmCustomFolderButton::onShow()
{
    if (!ValidateInput())
        return;
    m_cancel = false;
    m_show = true;
    Ui().DoEvents();
    m_closingByCode = true;
    accept();
}

// Hiding skips ValidateInput, so ButtonCaption and CustomFolderPath still return the old values.
// The question comes up only after an edit, and No keeps the dialog open.
void frmCustomFolderButton::onHide()
{
    if (m_changed &&
        Ui().MsgBox(QStringLiteral("If you hide the custom folder button, your changes will not be saved.\r\n\r\n"
                                   "Do you want to continue anyway?"),
                    vbYesNo | vbInformation, kTitle) == vbNo)
        return;
    m_cancel = false;
    m_show = false;
    m_closingByCode = true;
    accept();
}

void frmCustomFolderButton::reject()
{
    // Escape also arrives here, since QDialog calls reject() for it.
    m_cancel = true;
    m_closingByCode = true;
    QDialog::reject();
}

void frmCustomFolderButton::closeEvent(QCloseEvent* e)
{
    // Show and Hide raise the flag first, so a close event cannot turn their m_cancel = false back
    // into a cancel.
    if (!m_closingByCode)
        m_cancel = true;
    QDialog::closeEvent(e);
}

bool frmCustomFolderButton::eventFilter(QObject* o, QEvent* e)
{
    // The number comes from the property that Load set, so F1 and the Help button lead to the same
    // topic. Returning true stops the key from travelling on.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        ShowHelpTopic(0, m_helpFile, property("HelpContextID").toInt());
        return true;
    }
    return QDialog::eventFilter(o, e);
}
