/*
 * Asks for one name and hands it back only once the file tool accepts it. Prepare loads the values
 * of the call, eventFilter screens single keys, and onOk tests the whole text against the parent
 * folder. m_name has two roles: during the dialog it holds the old name, needed for the rename
 * test and the messages, and on closing it holds the result, with empty text meaning cancelled.
 * EditName wraps this in a form built afresh for each call.
 */
#include "frmEditName.h"

#include "dialogs/modFormHelpers.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"
#include "visualtools/clsOrviFileTool.h"
#include "visualtools/gclZqkOrviToolErrors.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmEditName::frmEditName(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New Name"));
    m_txtName = new QLineEdit(this);
    m_txtName->setObjectName(QStringLiteral("txtName"));
    m_cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    m_cmdOk->setDefault(true);
    m_cmdOk->setAutoDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    m_cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_cmdHelp->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_txtName, 0, 0, Qt::AlignTop);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdOk);
    buttons->addWidget(m_cmdCancel);
    buttons->addWidget(m_cmdHelp);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 1);
    grid->setColumnMinimumWidth(0, 240);
    connect(m_cmdOk, &QPushButton::clicked, this, &frmEditName::onOk);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmEditName::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(0, m_helpFile, m_helpId); });
    // The window sees the keys first: F1 anywhere, and the name filter in the box.
    for (QWidget* w : {static_cast<QWidget*>(m_txtName), static_cast<QWidget*>(m_cmdOk),
                       static_cast<QWidget*>(m_cmdCancel), static_cast<QWidget*>(m_cmdHelp)})
        w->installEventFilter(this);
    installEventFilter(this);
}

void frmEditName::Prepare(const QString& NameToEdit, const QString& Path, const QString& Caption, bool bIsFile,
                          int32_t ValidateOption)
{
    setWindowTitle(Caption);
    m_name = NameToEdit;
    // The parent is later joined to a name with no separator added, so PreparePath's result has to
    // end in one.
    m_parent = clsFileTool::instance().PreparePath(Path);
    m_isFile = bIsFile;
    m_option = ValidateOption;
    m_txtName->setText(m_name);
    // The whole old name is selected, so the first typed character replaces it.
    m_txtName->setSelection(0, int(m_name.size()));
    setProperty("HelpContextID", m_helpId);
    // Lowered again so that a form used for a second call still takes its close box as a cancel.
    m_closingByCode = false;
}

QString frmEditName::GetValidName(const QString& NameToEdit, const QString& Path, const QString& Caption, bool bIsFile,
                                  int32_t ValidateOption)
{
    Prepare(NameToEdit, Path, Caption, bIsFile, ValidateOption);
    exec();
    return m_name;
}

bool frmEditName::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F1) {
            ShowHelpTopic(0, m_helpFile, m_helpId);
            return true;
        }
        // Enter is handled and swallowed here; let through, it would also reach the dialog, which
        // presses the default button itself.
        if (o == m_txtName && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            m_cmdOk->click(); // Ok is the default button
            return true;
        }
        // Backspace or Ctrl+V carry a control character or no text, so isPrint lets them pass to
        // the box. Pasted text therefore skips this filter and is first tested in onOk. The limit
        // of 0x8000 keeps the cast to int16_t from going negative: 'A' is 65 and is tested, U+AC00
        // is not.
        if (o == m_txtName && !k->text().isEmpty() && k->text().at(0).isPrint()) {
            // Each typed character goes through the name filter (folder names allowed).
            for (const QChar c : k->text())
                if (c.unicode() < 0x8000 && clsFileTool::instance().FileNameFilter(int16_t(c.unicode()), true) == 0)
                    return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmEditName::onOk()
{
    auto& ft = clsFileTool::instance();
    const QString text = m_txtName->text().trimmed();
    // The trimmed text goes back into the box, so what the user sees is what gets tested.
    m_txtName->setText(text);
    const QString title = QStringLiteral("Rename Error");
    try {
        // The rename test also takes the old name. An option other than ValidateRenamewv is
        // treated as a new item.
        if (m_option != ValidateRenamewv)
            ft.ValidateNewName(m_parent, text, m_isFile, true);
        else
            ft.ValidateReName(m_parent, m_name, text, m_isFile, true);
    } catch (const NumberedError& e) {
        // Three errors get their own text and the rest go to DirErrors. Two of the codes are
        // wrapped in ObjError before the comparison, while the already-exists code is compared as
        // it is, so a new case must match the form in which its error is raised.
        const int32_t n = e.Number();
        if (n == modErrors::ObjError(enuobeNotAccessibleBecauseMovedOrRemoved)) {
            Ui().MsgBox(clsOrviFileTool::instance().GetDirOutOfDateMsg(m_parent + m_name, m_isFile),
                        vbCritical | vbOKOnly, title);
        } else if (n == enuvbeFileAlreadyExists) {
            Ui().MsgBox(QStringLiteral("Cannot rename '") + m_name + QStringLiteral("' to '") + text +
                            QStringLiteral("', the name already exists.\r\n\r\nSpecify a different name."),
                        vbCritical | vbOKOnly, title);
        } else if (n == modErrors::ObjError(enuobePathIsTooLong)) {
            Ui().MsgBox(m_parent + text + QStringLiteral("\r\n\r\nThe Path Name is too long"), vbCritical | vbOKOnly,
                        title);
        } else {
            gclZqkOrviToolErrors::instance().DirErrors(e, m_parent, text, title, OkOnly_zqk);
        }
        // Leaving here keeps the window open with m_name still the old name, so the next try is
        // tested against the same item.
        return;
    }
    m_name = text;
    m_closingByCode = true;
    accept();
}

void frmEditName::reject()
{
    m_name.clear();
    m_closingByCode = true;
    QDialog::reject();
}

void frmEditName::closeEvent(QCloseEvent* e)
{
    // The close box counts as Cancel.
    if (!m_closingByCode)
        m_name.clear();
    QDialog::closeEvent(e);
}

QString EditName::GetValidName(const QString& NameToEdit, const QString& Path, const QString& Caption, bool bIsFile,
                               int32_t ValidateOption)
{
    frmEditName form;
    form.setHelpContextId2(m_helpId);
    form.setHelpFile(m_helpFile);
    return form.GetValidName(NameToEdit, Path, Caption, bIsFile, ValidateOption);
}
